#ifndef ZEVATERRAINDIR_H
#define ZEVATERRAINDIR_H

#include "ZEVACoordinate.h"
#include "ZEVAGeoProjection.h"
#include "ZEVATerrainCache.h"
#include "ZEVATerrainFile.h"
#include "ZEVATerrainSet.h"

#include <QMap>
#include <QString>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <mutex>

// Location string of a coordinate, such as N60E24 or S0.5W78: hemisphere letters and absolute
// degrees in general format with 6 significant digits. Keys the tile index and the cache.
QString getLocString(ZEVACoordinate const& location);

// The terrain tiles of the geographic data directory, indexed by the location of their south-west
// corner, and the cache of their converted meshes and textures. Hands out the terrain set of a box
// for a projection, reusing the last one while projection reference and box stay the same.
class ZEVATerrainDir : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVATerrainDir> Ptr;

    static const QString CACHE_KEY_PREFIX;

    // Does not scan; call scanFiles().
    ZEVATerrainDir(QString const& sourcePath, QString cachePath);
    virtual ~ZEVATerrainDir();

    // Stores both paths ("~" in the cache path is the home directory) and creates the cache directory.
    void setPath(QString const& sourcePath, QString cachePath);
    void scanFiles();
    void resetFiles();

    boost::shared_ptr<ZEVATerrainSet> getTerrainSet(boost::shared_ptr<const ZEVAGeoProjection> projection,
                                                    ZEVACoordinate const& min, ZEVACoordinate const& max);

    QString getCacheKey(boost::shared_ptr<const ZEVAGeoProjection> projection, ZEVACoordinate const& location,
                        QString const& typeName) const;
    // Absolute path of the tile's mesh file in the cache; its texture has ".png" appended.
    QString getCachedFilename(boost::shared_ptr<const ZEVAGeoProjection> projection,
                              boost::shared_ptr<ZEVATerrainFile> tile) const;
    QString getFileKey(ZEVACoordinate const& location) const;

    void createCache();
    // Deletes every plain visible file of the cache directory, under the cache lock.
    void clearCache();
    void printDebug() const;

    QString const& getSourcePath() const { return _sourcePath; }
    QString const& getCachePath() const { return _cachePath; }
    ZEVATerrainCache::Ptr getCache() const { return _cache; }
    QMap<QString, boost::shared_ptr<ZEVATerrainFile> > const& getTiles() const { return _tiles; }

private:
    bool isLastSet(boost::shared_ptr<const ZEVAGeoProjection> const& projection, ZEVACoordinate const& southWest,
                   ZEVACoordinate const& northEast) const;
    void addBlocks(ZEVATerrainSet& set, boost::shared_ptr<const ZEVAGeoProjection> const& projection,
                   ZEVACoordinate const& southWest, ZEVACoordinate const& northEast) const;

    QString _sourcePath;
    QString _cachePath;
    ZEVATerrainCache::Ptr _cache;
    mutable std::mutex _lastSetMutex;
    boost::shared_ptr<ZEVATerrainSet> _lastSet;
    QMap<QString, boost::shared_ptr<ZEVATerrainFile> > _tiles;
};

#endif
