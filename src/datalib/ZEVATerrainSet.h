#ifndef ZEVATERRAINSET_H
#define ZEVATERRAINSET_H

#include "ZEVACoordinate.h"
#include "ZEVAGeoProjection.h"
#include "ZEVATerrainFile.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <vtkSmartPointer.h>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <mutex>

class vtkAssembly;

// The terrain of one box of whole degrees in one projection: its blocks with their cached mesh
// file names and, once loaded, one assembly of a textured actor per block. Shared by the data
// frames of one area; loaded on visualization workers, one load at a time.
class ZEVATerrainSet : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVATerrainSet> Ptr;

    ZEVATerrainSet(boost::shared_ptr<const ZEVAGeoProjection> projection, ZEVACoordinate const& min,
                   ZEVACoordinate const& max);
    virtual ~ZEVATerrainSet();

    void addBlock(boost::shared_ptr<ZEVATerrainFile> block, QString const& cacheFileName);

    // Converts the blocks without cached mesh and loads every block into a new assembly, which is
    // published only when complete. Returns early, leaving the set unloaded, once abort is set;
    // also while waiting for another thread's load of this set or conversion in the same cache.
    void loadFiles(std::atomic<bool> const& abort);

    // Terrain height at the coordinate from the block whose cell holds it; 0 when none answers.
    double getElevationAtLocation(ZEVACoordinate const& location) const;

    boost::shared_ptr<const ZEVAGeoProjection> getProjection() const { return _projection; }
    ZEVACoordinate const& getMinCorner() const { return _southWest; }
    ZEVACoordinate const& getMaxCorner() const { return _northEast; }
    QVector<boost::shared_ptr<ZEVATerrainFile> > const& getBlocks() const { return _blocks; }
    QStringList const& getCacheFileNames() const { return _cacheFileNames; }
    // Empty until a load has completed; never changes afterwards.
    vtkSmartPointer<vtkAssembly> getAssembly() const;

private:
    int countMissingCacheFiles(std::atomic<bool> const& abort) const;
    bool convertIfMissing(int index, int& converted, int toBeConverted, std::atomic<bool> const& abort);
    void loadAll(std::atomic<bool> const& abort);

    boost::shared_ptr<const ZEVAGeoProjection> _projection;
    ZEVACoordinate _southWest;
    ZEVACoordinate _northEast;
    QVector<boost::shared_ptr<ZEVATerrainFile> > _blocks;
    QStringList _cacheFileNames;

    std::timed_mutex _loadMutex;
    mutable std::mutex _assemblyMutex;
    vtkSmartPointer<vtkAssembly> _assembly;
};

#endif
