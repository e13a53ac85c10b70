#ifndef ZEVATERRAINFILE_H
#define ZEVATERRAINFILE_H

#include "ZEVACoordinate.h"
#include "ZEVAGeoProjection.h"
#include "ZEVATerrainCache.h"

#include <QString>

#include <vtkSmartPointer.h>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <mutex>
#include <vector>

class vtkActor;
class vtkColorTransferFunction;
class vtkImageData;
class vtkPolyData;

// One terrain tile of 1 x 1 degree: a DTED level 1 file, an SRTM height file (1 or 3 arc seconds)
// or an empty cell at 0 m. Reads its headers when scanned; converts itself into a cached mesh and
// texture for a projection (callers hold the cache lock) and loads them back as a textured actor
// whose mesh answers height queries.
class ZEVATerrainFile : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVATerrainFile> Ptr;

    enum Type { TYPE_UNKNOWN = 0, TYPE_EMPTY = 1, TYPE_DTED1 = 2, TYPE_SRTM1 = 3, TYPE_SRTM3 = 4 };

    static constexpr qint64 DTED1_FILE_SIZE = 2902642;
    static constexpr qint64 SRTM3_FILE_SIZE = 2884802;
    static constexpr qint64 SRTM1_FILE_SIZE = 25934402;
    static constexpr qint16 VOID_HEIGHT = -32768;
    // Sides of the block-mean grid, of the mesh and of the texture.
    static constexpr unsigned int GRID_SIDE = 601;
    static constexpr unsigned int FIELD_STEP = 10;
    static constexpr int TEXTURE_SIDE = 256;

    // A tile of the file at path, identified by loadFileInfo().
    ZEVATerrainFile(QString const& path, ZEVATerrainCache::Ptr cache);
    // An empty tile for the cell with that south-west corner.
    ZEVATerrainFile(ZEVACoordinate corner, ZEVATerrainCache::Ptr cache);
    virtual ~ZEVATerrainFile();

    // Headers, chosen by the file suffix; the result becomes the valid flag.
    bool loadFileInfo();
    bool loadHeadersDTED1();
    bool loadHeadersSRTM();

    // Block means of the whole tile into the heights grid.
    bool loadOriginalDataDTED1();
    bool loadOriginalDataSRTM();
    bool generateEmptyData();

    QString getTypeAsString() const;
    QString getBlockName() const;
    void printDebug() const;

    // Writes the mesh file and its texture (meshFileName + ".png") for the projection, each through a
    // staged file that takes its place when complete; on failure neither file is left behind.
    bool convertData(boost::shared_ptr<const ZEVAGeoProjection> projection, QString const& meshFileName);
    void resetConverterData();
    bool createColorData();
    void heightToColor(double height, double shade, unsigned char& r, unsigned char& g, unsigned char& b);
    bool createHeightField();
    bool convertOriginalData(boost::shared_ptr<const ZEVAGeoProjection> projection,
                             QString const& meshFileName);
    bool convertOriginalDataToTexture(QString const& pngFileName);

    // Actor of the cached mesh, textured when its texture file exists; its mesh becomes the tile's.
    vtkSmartPointer<vtkActor> loadCachedData(QString const& meshFileName);
    // Height in metres of the loaded mesh; 0 outside the tile or before any load. Any thread.
    double getElevationAtLocation(ZEVACoordinate const& location) const;

    QString const& getPath() const { return _path; }
    bool isValid() const { return _valid; }
    int getType() const { return _type; }
    ZEVACoordinate const& getCorner() const { return _corner; }
    double getLonInterval() const { return _lonInterval; }
    double getLatInterval() const { return _latInterval; }
    unsigned int getLonLineCount() const { return _lonLineCount; }
    unsigned int getLatPointCount() const { return _latPointCount; }
    ZEVATerrainCache::Ptr getCache() const { return _cache; }
    bool contains(ZEVACoordinate const& location) const;

    // Working data of a conversion; empty outside one.
    std::vector<double> const& getHeights() const { return _heights; }
    unsigned int getHeightsWidth() const { return _heightsWidth; }
    unsigned int getHeightsHeight() const { return _heightsHeight; }
    std::vector<unsigned char> const& getColors() const { return _colors; }
    std::vector<double> const& getHeightField() const { return _heightField; }
    unsigned int getHeightFieldWidth() const { return _heightFieldWidth; }
    unsigned int getHeightFieldHeight() const { return _heightFieldHeight; }

private:
    bool readHeadersDTED1();
    bool readHeadersSRTM();
    bool readWholeFile(QByteArray& data, char const* reader) const;
    bool loadHeights();
    bool writeCacheFiles(boost::shared_ptr<const ZEVAGeoProjection> projection, QString const& meshFileName);
    vtkSmartPointer<vtkPolyData> readMesh(QString const& meshFileName) const;
    vtkSmartPointer<vtkImageData> readTexture(QString const& pngFileName) const;

    ZEVATerrainCache::Ptr _cache;
    QString _path;
    bool _valid;
    int _type;
    ZEVACoordinate _corner;
    double _lonInterval;
    double _latInterval;
    unsigned int _lonLineCount;
    unsigned int _latPointCount;

    std::vector<double> _heights;
    unsigned int _heightsWidth;
    unsigned int _heightsHeight;
    std::vector<unsigned char> _colors;
    unsigned int _colorsWidth;
    unsigned int _colorsHeight;
    std::vector<double> _heightField;
    unsigned int _heightFieldWidth;
    unsigned int _heightFieldHeight;

    mutable std::mutex _meshMutex;
    vtkSmartPointer<vtkPolyData> _mesh;
    vtkSmartPointer<vtkColorTransferFunction> _colorFunction;
};

#endif
