/*
 * Describes one one-degree terrain tile, a DTED level 1 or SRTM height file or an empty
 * placeholder, and turns it into cached files for display. loadFileInfo reads only the headers or
 * the file name to learn type, corner and grid. convertData later reads all heights, reduces them
 * to block means, derives a shaded colour image and a thinned height field, and writes a PNG
 * texture and then a binary VTK mesh. loadCachedData reads both back into an actor and keeps the
 * mesh, so getElevationAtLocation can sample it from another thread. The working arrays exist only
 * during convertData.
 */
#include "ZEVATerrainFile.h"

#include "ZEVALog.h"
#include "ZEVAStagedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkColorTransferFunction.h>
#include <vtkErrorCode.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkImageImport.h>
#include <vtkImageResample.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyDataReader.h>
#include <vtkPolyDataWriter.h>
#include <vtkProperty.h>
#include <vtkStripper.h>
#include <vtkTexture.h>
#include <vtkTriangleFilter.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// DTED level 1 layout.
int const DTED_UHL_SIZE = 80;
int const DTED_DSI_SIZE = 648;
int const DTED_DATA_OFFSET = 3428;
int const DTED_RECORD_HEADER = 8;
int const DTED_RECORD_EXTRA = 6;  // record header and checksum, in heights

// Side lengths of the two square SRTM grids; the file size decides which applies.
unsigned int const SRTM3_SIDE = 1201;
unsigned int const SRTM1_SIDE = 3601;

void logError(QString const& text)
{
    ZEVALog::Instance()->logError(text);
}

// High byte first, combined into a signed 16-bit height.
qint16 bigEndianSample(char const* bytes)
{
    return static_cast<qint16>((static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]));
}

// The ASCII digits of a header field, each taken as its byte minus '0'.
int headerNumber(QByteArray const& header, int offset, int length)
{
    int value = 0;
    for (int i = 0; i < length; ++i)
        value = value * 10 + (header.at(offset + i) - '0');
    return value;
}

double headerDegrees(QByteArray const& header, int offset)
{
    // Three digits of degrees, two of minutes and two of seconds: e.g. the digits 0243000 give 24
    // + 30/60 = 24.5.
    return headerNumber(header, offset, 3) + headerNumber(header, offset + 3, 2) / 60.0
        + headerNumber(header, offset + 5, 2) / 3600.0;
}

// Reads an optionally signed decimal integer after optional blanks, as "%d" does; saturates.
bool scanInteger(char const*& p, int& value)
{
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool const negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long long magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
        magnitude = std::min(magnitude * 10 + (*p - '0'), 1000000000LL);
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// Scans "%c%d%c%d": a character, an integer, a character, an integer; returns the fields read.
int scanLocationName(QByteArray const& name, char& latMark, int& latitude, char& lonMark, int& longitude)
{
    // Returns how many fields were read before the first failure, as sscanf does; the caller needs
    // all four.
    char const* p = name.constData();
    if (*p == '\0')
        return 0;
    latMark = *p++;
    if (!scanInteger(p, latitude))
        return 1;
    if (*p == '\0')
        return 2;
    lonMark = *p++;
    if (!scanInteger(p, longitude))
        return 3;
    return 4;
}

double signedDegrees(char mark, int value, char positive, char negative)
{
    // Case-insensitive; any other mark gives 0 degrees rather than a failure.
    char const upper = static_cast<char>(std::toupper(static_cast<unsigned char>(mark)));
    if (upper == positive)
        return value;
    if (upper == negative)
        return -value;
    return 0.0;
}

// How a block without a counted sample is filled.
enum class VoidFill {
    PreviousInGrid,       // the block before it in row-major order, 0 for the first
    PreviousInRowOrMinimum  // the block before it in its row; the first of a row the tile's lowest sample so far
};

// Reduces a rows x cols grid of samples (row 0 north) to block means with the given step. The
// outer grid rows and columns take the edge samples alone, every other block extends step samples
// south and east of its corner sample. Void samples are skipped, negative ones count as 0.
template <typename SampleAt>
void reduceToBlockMeans(SampleAt sampleAt, unsigned int rows, unsigned int cols, unsigned int step,
                        VoidFill fill, std::vector<double>& means, unsigned int& width, unsigned int& height)
{
    // Blocks per axis, edges included: e.g. 1201 columns with step 2 give 601, and 3601 with step
    // 6 also give 601.
    width = (cols - 1) / step + 1;
    height = (rows - 1) / step + 1;
    means.assign(static_cast<size_t>(width) * height, 0.0);
    double previous = 0.0;
    bool haveMinimum = false;
    int minimum = 0;
    for (unsigned int r = 0; r < height; ++r) {
        unsigned int const firstRow = r * step;
        // Edge blocks take a single sample, so the first block lies on row 0 and the last on row
        // (height-1)*step, e.g. row 1200 for 1201 rows with step 2.
        unsigned int const lastRow = std::min(firstRow + ((r == 0 || r == height - 1) ? 1 : step), rows);
        for (unsigned int c = 0; c < width; ++c) {
            unsigned int const firstCol = c * step;
            unsigned int const lastCol = std::min(firstCol + ((c == 0 || c == width - 1) ? 1 : step), cols);
            long sum = 0;
            int count = 0;
            for (unsigned int i = firstRow; i < lastRow; ++i) {
                for (unsigned int j = firstCol; j < lastCol; ++j) {
                    int const sample = sampleAt(i, j);
                    if (sample == ZEVATerrainFile::VOID_HEIGHT)
                        continue;
                    ++count;
                    // A negative sample adds 0 to the sum but still counts toward the mean and may
                    // become the minimum.
                    sum += std::max(sample, 0);
                    if (!haveMinimum || sample < minimum) {
                        minimum = sample;
                        haveMinimum = true;
                    }
                }
            }
            // A block without valid samples copies the value before it, across row ends too; with
            // PreviousInRowOrMinimum the first column takes the lowest sample met so far instead,
            // or 0 when there is none.
            double value = previous;
            if (count > 0)
                value = static_cast<double>(sum) / count;
            else if (fill == VoidFill::PreviousInRowOrMinimum && c == 0)
                value = haveMinimum ? minimum : 0.0;
            means[static_cast<size_t>(r) * width + c] = value;
            previous = value;
        }
    }
}

}

// The tile stays invalid and of unknown type until loadFileInfo succeeds.
ZEVATerrainFile::ZEVATerrainFile(QString const& path, ZEVATerrainCache::Ptr cache)
    : _cache(cache)
    , _path(path)
    , _valid(false)
    , _type(TYPE_UNKNOWN)
    , _corner(0.0, 0.0)
    , _lonInterval(0.0)
    , _latInterval(0.0)
    , _lonLineCount(0)
    , _latPointCount(0)
    , _heightsWidth(0)
    , _heightsHeight(0)
    , _colorsWidth(0)
    , _colorsHeight(0)
    , _heightFieldWidth(0)
    , _heightFieldHeight(0)
{
}

// No path, only a corner; loadHeights gives such a tile a flat grid of zeros.
ZEVATerrainFile::ZEVATerrainFile(ZEVACoordinate corner, ZEVATerrainCache::Ptr cache)
    : ZEVATerrainFile(QString(), cache)
{
    _type = TYPE_EMPTY;
    _corner = corner;
}

ZEVATerrainFile::~ZEVATerrainFile()
{
    resetConverterData();
}

bool ZEVATerrainFile::loadFileInfo()
{
    _valid = false;
    // Only these suffix spellings are recognised; any other path leaves the tile invalid.
    if (_path.endsWith(".dt1") || _path.endsWith(".Dt1") || _path.endsWith(".dT1"))
        _valid = loadHeadersDTED1();
    else if (_path.endsWith(".hgt") || _path.endsWith(".Hgt") || _path.endsWith(".HGT"))
        _valid = loadHeadersSRTM();
    return _valid;
}

bool ZEVATerrainFile::loadHeadersDTED1()
{
    if (readHeadersDTED1())
        return true;
    logError("ZEVATerrainFile::loadHeadersDTED1(): FAILED!");
    return false;
}

bool ZEVATerrainFile::readHeadersDTED1()
{
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly) || file.error() != QFileDevice::NoError) {
        logError("ZEVATerrainFile::loadHeadersDTED1(): file not available: " + _path);
        return false;
    }
    // The exact size is checked before any header is read, so a truncated file fails early.
    if (file.size() != DTED1_FILE_SIZE) {
        logError("ZEVATerrainFile::loadHeadersDTED1(): file not correct size: " + _path);
        return false;
    }
    QByteArray const uhl = file.read(DTED_UHL_SIZE);
    if (uhl.size() != DTED_UHL_SIZE) {
        logError("ZEVATerrainFile::loadHeadersDTED1(): Reading DTED1 UHL header failed: " + _path);
        return false;
    }
    QByteArray const dsi = file.read(DTED_DSI_SIZE);
    if (dsi.size() != DTED_DSI_SIZE) {
        logError("ZEVATerrainFile::loadHeadersDTED1(): Readinng DTED1 DSI header failed: " + _path);
        return false;
    }
    // Four-digit fields at offsets 47 and 51, used as the count of longitude lines and the count
    // of points on each line.
    int const lonLines = headerNumber(uhl, 47, 4);
    int const latPoints = headerNumber(uhl, 51, 4);
    // The counts must describe the file exactly, or the height reader would leave it.
    bool const countsFit = lonLines > 0 && latPoints > 0
        && DTED_DATA_OFFSET + qint64(lonLines) * 2 * (latPoints + DTED_RECORD_EXTRA) == DTED1_FILE_SIZE;
    if (!uhl.startsWith("UHL") || !dsi.startsWith("DSI") || !countsFit) {
        logError("ZEVATerrainFile::loadHeadersDTED1(): DTED1 file headers not recognized: " + _path);
        return false;
    }
    // Longitude is read at offset 4 with its letter at 11, and latitude at 12 with its letter at
    // 19; any letter other than W or S leaves the value positive.
    double longitude = headerDegrees(uhl, 4);
    if (uhl.at(11) == 'W')
        longitude = -longitude;
    double latitude = headerDegrees(uhl, 12);
    if (uhl.at(19) == 'S')
        latitude = -latitude;
    _corner = ZEVACoordinate(latitude, longitude);
    // E.g. a field of 0030 gives 30/36000 = 1/1200 degree.
    _lonInterval = headerNumber(uhl, 20, 4) / 36000.0;
    _latInterval = headerNumber(uhl, 24, 4) / 36000.0;
    _lonLineCount = static_cast<unsigned int>(lonLines);
    _latPointCount = static_cast<unsigned int>(latPoints);
    _type = TYPE_DTED1;
    return true;
}

bool ZEVATerrainFile::loadHeadersSRTM()
{
    if (readHeadersSRTM())
        return true;
    logError("ZEVATerrainFile::loadHeadersSRTM(): FAILED!");
    return false;
}

bool ZEVATerrainFile::readHeadersSRTM()
{
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly) || file.error() != QFileDevice::NoError) {
        logError("ZEVATerrainFile::loadHeadersSRTM(): file not available: " + _path);
        return false;
    }
    qint64 const size = file.size();
    // Only size and name matter here; readWholeFile reads the data later.
    file.close();
    if (size != SRTM3_FILE_SIZE && size != SRTM1_FILE_SIZE) {
        logError("ZEVATerrainFile::loadHeadersSRTM(): file not correct size: " + _path);
        return false;
    }
    char latMark = 0;
    char lonMark = 0;
    int latitude = 0;
    int longitude = 0;
    // The corner comes from the base name, e.g. N60E024 gives (60, 24) and S01W078 gives (-1,
    // -78).
    if (scanLocationName(QFileInfo(_path).baseName().toLocal8Bit(), latMark, latitude, lonMark, longitude) < 4) {
        logError("ZEVATerrainFile::loadHeadersSRTM(): Parsing location from filename failed: " + _path);
        _corner = ZEVACoordinate(0.0, 0.0);
        return false;
    }
    _corner = ZEVACoordinate(signedDegrees(latMark, latitude, 'N', 'S'), signedDegrees(lonMark, longitude, 'E', 'W'));
    unsigned int const side = size == SRTM1_FILE_SIZE ? SRTM1_SIDE : SRTM3_SIDE;
    _type = size == SRTM1_FILE_SIZE ? TYPE_SRTM1 : TYPE_SRTM3;
    _lonLineCount = side;
    _latPointCount = side;
    // side-1 intervals span the degree, e.g. 1/1200 for 1201 points.
    _lonInterval = 1.0 / (side - 1);
    _latInterval = 1.0 / (side - 1);
    return true;
}

bool ZEVATerrainFile::readWholeFile(QByteArray& data, char const* reader) const
{
    QString const prefix = QString("ZEVATerrainFile::%1(): ").arg(reader);
    QFile file(_path);
    if (!file.open(QIODevice::ReadOnly) || file.error() != QFileDevice::NoError) {
        logError(prefix + "Accessing file failed.");
        logError("filename: " + _path);
        return false;
    }
    data = file.readAll();
    // readAll can stop short; comparing with the size on disk and with the size the header implies
    // catches a file that changed since scanning.
    bool const complete = file.error() == QFileDevice::NoError && data.size() == file.size();
    qint64 const expected = _type == TYPE_DTED1
        ? DTED_DATA_OFFSET + qint64(_lonLineCount) * 2 * (_latPointCount + DTED_RECORD_EXTRA)
        : qint64(_lonLineCount) * _latPointCount * 2;
    if (!complete || data.size() != expected) {
        logError(prefix + "File changed or could not be read completely since it was scanned.");
        logError("filename: " + _path);
        data.clear();
        return false;
    }
    return true;
}

bool ZEVATerrainFile::loadOriginalDataDTED1()
{
    QByteArray data;
    if (!readWholeFile(data, "loadOriginalDataDTED1"))
        return false;
    // Skips the file headers and the first record's header; each further record starts
    // recordLength bytes on.
    char const* const records = data.constData() + DTED_DATA_OFFSET + DTED_RECORD_HEADER;
    size_t const recordLength = 2 * (size_t(_latPointCount) + DTED_RECORD_EXTRA);
    unsigned int const lastPoint = _latPointCount - 1;
    // Row 0 is north, so row r reads point lastPoint - r of column col's record, making a record's
    // last point its northernmost.
    auto sampleAt = [&](unsigned int row, unsigned int col) {
        return bigEndianSample(records + col * recordLength + 2 * size_t(lastPoint - row));
    };
    // Step 2 halves the grid; a void block takes the previous block's value, across rows too.
    reduceToBlockMeans(sampleAt, _latPointCount, _lonLineCount, 2, VoidFill::PreviousInGrid, _heights,
                       _heightsWidth, _heightsHeight);
    return true;
}

bool ZEVATerrainFile::loadOriginalDataSRTM()
{
    QByteArray data;
    if (!readWholeFile(data, "loadOriginalDataSRTM"))
        return false;
    char const* const samples = data.constData();
    size_t const columns = _lonLineCount;
    // The samples lie row after row from the north edge, so indexing is direct.
    auto sampleAt = [&](unsigned int row, unsigned int col) {
        return bigEndianSample(samples + 2 * (row * columns + col));
    };
    // SRTM1's 3601 points with step 6 and SRTM3's 1201 with step 2 both give 601 blocks a side.
    unsigned int const step = _type == TYPE_SRTM1 ? 6 : 2;
    reduceToBlockMeans(sampleAt, _latPointCount, _lonLineCount, step, VoidFill::PreviousInRowOrMinimum,
                       _heights, _heightsWidth, _heightsHeight);
    return true;
}

bool ZEVATerrainFile::generateEmptyData()
{
    // Flat zero heights on a GRID_SIDE by GRID_SIDE grid; the colour for height 0 follows in
    // createColorData.
    _heightsWidth = GRID_SIDE;
    _heightsHeight = GRID_SIDE;
    _heights.assign(static_cast<size_t>(GRID_SIDE) * GRID_SIDE, 0.0);
    return true;
}

QString ZEVATerrainFile::getTypeAsString() const
{
    switch (_type) {
    case TYPE_EMPTY:
        return "EMPTY";
    case TYPE_DTED1:
        return "DTED1";
    case TYPE_SRTM1:
        return "SRTM1";
    case TYPE_SRTM3:
        return "SRTM3";
    default:
        return "UNKNOWN";
    }
}

QString ZEVATerrainFile::getBlockName() const
{
    double const lat = _corner.getLat();
    double const lon = _corner.getLon();
    // Degrees are truncated toward zero, e.g. -0.5 gives S0.
    return getTypeAsString() + "_" + (lat < 0 ? "S" : "N") + QString::number(static_cast<int>(std::fabs(lat)))
        + (lon < 0 ? "W" : "E") + QString::number(static_cast<int>(std::fabs(lon)));
}

void ZEVATerrainFile::printDebug() const
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("Src file: " + _path);
    log->logDebug("Origin: " + QString::number(_corner.getLat()) + ", " + QString::number(_corner.getLon()));
    log->logDebug("Interval: " + QString::number(_latInterval) + ", " + QString::number(_lonInterval));
    log->logDebug("Resolution: " + QString::number(_latPointCount) + ", " + QString::number(_lonLineCount));
}

bool ZEVATerrainFile::contains(ZEVACoordinate const& location) const
{
    double const lat = location.getLat();
    double const lon = location.getLon();
    // Half-open at the north and east edges, so a point on a shared border belongs to one tile
    // only.
    return _corner.getLat() <= lat && lat < _corner.getLat() + 1.0 && _corner.getLon() <= lon
        && lon < _corner.getLon() + 1.0;
}

bool ZEVATerrainFile::convertData(boost::shared_ptr<const ZEVAGeoProjection> projection,
                                  QString const& meshFileName)
{
    // Resets both before and after, so the working arrays never outlive a conversion, failed or
    // not.
    resetConverterData();
    bool ok = loadHeights();
    if (ok) {
        createColorData();
        createHeightField();
        ok = writeCacheFiles(projection, meshFileName);
    }
    resetConverterData();
    return ok;
}

bool ZEVATerrainFile::loadHeights()
{
    switch (_type) {
    case TYPE_DTED1:
        return loadOriginalDataDTED1();
    case TYPE_SRTM1:
    case TYPE_SRTM3:
        return loadOriginalDataSRTM();
    case TYPE_EMPTY:
        return generateEmptyData();
    default:
        return false;
    }
}

bool ZEVATerrainFile::writeCacheFiles(boost::shared_ptr<const ZEVAGeoProjection> projection,
                                      QString const& meshFileName)
{
    // Makes sure the directory exists before anything is written into it.
    if (_cache)
        _cache->create();
    QString const textureFileName = meshFileName + ".png";
    // The mesh file marks a converted tile, so it takes its place last.
    bool ok = !_colors.empty() && convertOriginalDataToTexture(textureFileName);
    // If the mesh cannot be written, the texture already written is removed, so no texture stays
    // without its mesh.
    if (ok && !convertOriginalData(projection, meshFileName)) {
        QFile::remove(textureFileName);
        ok = false;
    }
    if (!ok)
        logError("ZEVATerrainFile::convertData(): Writing converted terrain files failed: " + meshFileName);
    return ok;
}

void ZEVATerrainFile::resetConverterData()
{
    // Swapping with empty vectors frees the memory, which clear() would keep.
    std::vector<double>().swap(_heights);
    std::vector<unsigned char>().swap(_colors);
    std::vector<double>().swap(_heightField);
    _heightsWidth = _heightsHeight = 0;
    _colorsWidth = _colorsHeight = 0;
    _heightFieldWidth = _heightFieldHeight = 0;
}

bool ZEVATerrainFile::createColorData()
{
    // Built once per tile and reused by later conversions; colour keys are heights 0, 0.1, 500,
    // 2500 and 4000.
    if (!_colorFunction) {
        _colorFunction = vtkSmartPointer<vtkColorTransferFunction>::New();
        _colorFunction->AddHSVPoint(0.0, 0.56, 0.25, 1.0);
        _colorFunction->AddHSVPoint(0.1, 0.3, 0.3, 0.9);
        _colorFunction->AddHSVPoint(500.0, 0.1, 0.25, 0.9);
        _colorFunction->AddHSVPoint(2500.0, 0.1, 0.0, 0.9);
        _colorFunction->AddHSVPoint(4000.0, 0.0, 0.0, 1.0);
    }
    unsigned int const width = _heightsWidth;
    unsigned int const height = _heightsHeight;
    _colorsWidth = width;
    _colorsHeight = height;
    _colors.assign(static_cast<size_t>(width) * height * 3, 0);
    auto heightAt = [&](unsigned int heightsRow, unsigned int col) {
        return _heights[static_cast<size_t>(heightsRow) * width + col];
    };
    for (unsigned int r = 0; r < height; ++r) {
        // Colour row r counts from the south, as texture row 0 is the south edge, so it reads
        // heights row height-1-r.
        unsigned int const row = height - 1 - r;
        for (unsigned int c = 0; c < width; ++c) {
            double const h = heightAt(row, c);
            // At the grid edges a missing neighbour is the centre height itself, giving no slope
            // on that axis.
            double const south = r == 0 ? h : heightAt(row + 1, c);
            double const north = r == height - 1 ? h : heightAt(row - 1, c);
            double const east = c == width - 1 ? h : heightAt(row, c + 1);
            double const west = c == 0 ? h : heightAt(row, c - 1);
            // Flat ground gives 1; e.g. differences of 1 m south to north and 3 m east to west
            // give 1/2 × 1/4 = 0.125.
            double const shade = 1.0 / (1.0 + std::fabs(south - north)) * (1.0 / (1.0 + std::fabs(east - west)));
            unsigned char* rgb = &_colors[(static_cast<size_t>(r) * width + c) * 3];
            heightToColor(h, shade, rgb[0], rgb[1], rgb[2]);
        }
    }
    return true;
}

void ZEVATerrainFile::heightToColor(double height, double shade, unsigned char& r, unsigned char& g,
                                    unsigned char& b)
{
    double color[3];
    _colorFunction->GetColor(height, color);
    // The 0.05 power pulls shade toward 1 and the clamp keeps it in 0.75 to 1, e.g. 0.125 gives
    // about 0.90.
    float const factor = std::min(std::max(powf(static_cast<float>(shade), 0.05f), 0.75f), 1.0f);
    auto channel = [factor](double component) {
        int const value = static_cast<int>(component * factor * 255.0);
        // Each channel is clamped to a byte.
        return static_cast<unsigned char>(std::min(std::max(value, 0), 255));
    };
    r = channel(color[0]);
    g = channel(color[1]);
    b = channel(color[2]);
}

bool ZEVATerrainFile::createHeightField()
{
    // Keeps every FIELD_STEP-th height with both edges, (w-1)/FIELD_STEP+1 points per axis.
    _heightFieldWidth = (_heightsWidth - 1) / FIELD_STEP + 1;
    _heightFieldHeight = (_heightsHeight - 1) / FIELD_STEP + 1;
    _heightField.assign(static_cast<size_t>(_heightFieldWidth) * _heightFieldHeight, 0.0);
    for (unsigned int r = 0; r < _heightFieldHeight; ++r) {
        // Field row 0 is the south edge, taken from the last rows of the heights, which start in
        // the north.
        size_t const sourceRow = static_cast<size_t>(_heightFieldHeight - 1 - r) * FIELD_STEP;
        for (unsigned int c = 0; c < _heightFieldWidth; ++c)
            _heightField[static_cast<size_t>(r) * _heightFieldWidth + c]
                = _heights[sourceRow * _heightsWidth + static_cast<size_t>(c) * FIELD_STEP];
    }
    return true;
}

bool ZEVATerrainFile::convertOriginalData(boost::shared_ptr<const ZEVAGeoProjection> projection,
                                          QString const& meshFileName)
{
    // With fewer than two points on an axis the divisions below would be by zero and there would
    // be no triangle.
    if (!projection || _heightFieldWidth < 2 || _heightFieldHeight < 2)
        return false;
    unsigned int const width = _heightFieldWidth;
    unsigned int const height = _heightFieldHeight;

    vtkNew<vtkPoints> points;
    points->SetNumberOfPoints(static_cast<vtkIdType>(width) * height);
    vtkNew<vtkFloatArray> textureCoordinates;
    textureCoordinates->SetNumberOfComponents(2);
    textureCoordinates->SetNumberOfTuples(static_cast<vtkIdType>(width) * height);
    textureCoordinates->SetName("TextureCoordinates");
    for (unsigned int r = 0; r < height; ++r) {
        // u and v run from 0 to 1 across the tile, so each point is the corner plus fractional
        // degrees, and the texture coordinates equal those fractions.
        double const v = static_cast<double>(r) / (height - 1);
        for (unsigned int c = 0; c < width; ++c) {
            double const u = static_cast<double>(c) / (width - 1);
            vtkIdType const id = static_cast<vtkIdType>(r) * width + c;
            ZEVAPoint3D const p = projection->projectFromLatLon(
                ZEVACoordinate(_corner.getLat() + v, _corner.getLon() + u));
            // x and y come from the projection; z is the height field value, unscaled.
            points->SetPoint(id, p.x, p.y, _heightField[static_cast<size_t>(id)]);
            textureCoordinates->SetTuple2(id, static_cast<float>(u), static_cast<float>(v));
        }
    }

    vtkNew<vtkCellArray> triangles;
    triangles->AllocateExact(2 * (width - 1) * (height - 1), 6 * (width - 1) * (height - 1));
    for (unsigned int r = 0; r + 1 < height; ++r) {
        for (unsigned int c = 0; c + 1 < width; ++c) {
            vtkIdType const i = static_cast<vtkIdType>(r) * width + c;
            // Each square splits along the diagonal from (r, c) to (r+1, c+1); both triangles turn
            // counter-clockwise when longitude runs along x and latitude along y, which matters
            // because the actor culls back faces.
            vtkIdType const first[3] = { i, i + 1, i + width + 1 };
            vtkIdType const second[3] = { i, i + width + 1, i + width };
            triangles->InsertNextCell(3, first);
            triangles->InsertNextCell(3, second);
        }
    }

    vtkNew<vtkPolyData> grid;
    grid->SetPoints(points);
    grid->SetPolys(triangles);
    grid->GetPointData()->SetTCoords(textureCoordinates);

    vtkNew<vtkPolyDataNormals> normals;
    normals->SetInputData(grid);
    normals->ComputePointNormalsOn();
    normals->SplittingOff();
    normals->ConsistencyOn();
    vtkNew<vtkTriangleFilter> triangleFilter;
    triangleFilter->SetInputConnection(normals->GetOutputPort());
    vtkNew<vtkStripper> stripper;
    stripper->SetInputConnection(triangleFilter->GetOutputPort());
    vtkNew<vtkPolyDataWriter> writer;
    writer->SetInputConnection(stripper->GetOutputPort());
    writer->SetFileTypeToBinary();
    // Written to a string first, so the file reaches disk through a single
    // ZEVAStagedFile::writeWhole call.
    writer->WriteToOutputStringOn();
    return writer->Write() == 1 && writer->GetErrorCode() == vtkErrorCode::NoError
        && ZEVAStagedFile::writeWhole(meshFileName,
                                      QByteArray::fromRawData(writer->GetOutputString(),
                                                              static_cast<int>(writer->GetOutputStringLength())));
}

bool ZEVATerrainFile::convertOriginalDataToTexture(QString const& pngFileName)
{
    if (_colors.empty())
        return false;
    int const width = static_cast<int>(_colorsWidth);
    int const height = static_cast<int>(_colorsHeight);
    vtkNew<vtkImageImport> import;
    import->SetDataScalarTypeToUnsignedChar();
    import->SetNumberOfScalarComponents(3);
    import->SetDataExtent(0, width - 1, 0, height - 1, 0, 0);
    import->SetWholeExtent(0, width - 1, 0, height - 1, 0, 0);
    import->SetImportVoidPointer(_colors.data());

    vtkNew<vtkImageResample> resample;
    resample->SetInputConnection(import->GetOutputPort());
    resample->SetDimensionality(2);
    resample->SetInterpolationModeToCubic();
    // Each axis is scaled to TEXTURE_SIDE pixels whatever the colour grid's size.
    resample->SetAxisMagnificationFactor(0, static_cast<double>(TEXTURE_SIDE) / width);
    resample->SetAxisMagnificationFactor(1, static_cast<double>(TEXTURE_SIDE) / height);
    resample->Update();

    vtkNew<vtkPNGWriter> writer;
    writer->SetInputConnection(resample->GetOutputPort());
    writer->SetFileDimensionality(2);
    writer->WriteToMemoryOn();
    writer->Write();
    vtkUnsignedCharArray* png = writer->GetResult();
    // A failed or empty encoding counts as failure, so no empty PNG is written.
    if (writer->GetErrorCode() != vtkErrorCode::NoError || !png || png->GetNumberOfValues() == 0)
        return false;
    char const* bytes = reinterpret_cast<char const*>(png->GetPointer(0));
    return ZEVAStagedFile::writeWhole(pngFileName,
                                      QByteArray::fromRawData(bytes, static_cast<int>(png->GetNumberOfValues())));
}

vtkSmartPointer<vtkPolyData> ZEVATerrainFile::readMesh(QString const& meshFileName) const
{
    vtkSmartPointer<vtkPolyData> mesh = vtkSmartPointer<vtkPolyData>::New();
    // A missing or unreadable file gives an empty mesh, not null, so the actor is still built.
    if (!QFileInfo(meshFileName).isFile()) {
        logError("ZEVATerrainFile::loadCachedData(): Cached terrain file missing: " + meshFileName);
        return mesh;
    }
    vtkNew<vtkPolyDataReader> reader;
    reader->SetFileName(QFile::encodeName(meshFileName).constData());
    reader->Update();
    if (reader->GetErrorCode() != vtkErrorCode::NoError || !reader->GetOutput()) {
        logError("ZEVATerrainFile::loadCachedData(): Reading cached terrain file failed: " + meshFileName);
        return mesh;
    }
    mesh->ShallowCopy(reader->GetOutput());
    return mesh;
}

// Decoded on the loading thread with Qt's reader, which rejects truncated or corrupt files cleanly
// (VTK's PNG reader crashes on a truncated file). Image row 0 is the south edge, as the texture
// coordinates of the mesh expect.
vtkSmartPointer<vtkImageData> ZEVATerrainFile::readTexture(QString const& pngFileName) const
{
    // Converting to RGB888 gives three bytes per pixel; rows are copied one by one because QImage
    // scan lines may be padded.
    QImage const file = QImage(pngFileName, "PNG").convertToFormat(QImage::Format_RGB888);
    if (file.isNull())
        return nullptr;
    int const width = file.width();
    int const height = file.height();
    vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(width, height, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    unsigned char* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels + static_cast<size_t>(row) * width * 3, file.constScanLine(height - 1 - row),
                    static_cast<size_t>(width) * 3);
    return image;
}

vtkSmartPointer<vtkActor> ZEVATerrainFile::loadCachedData(QString const& meshFileName)
{
    vtkSmartPointer<vtkPolyData> const mesh = readMesh(meshFileName);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(mesh);
    {
        // Published under the mutex, so getElevationAtLocation on another thread sees either the
        // old or the new mesh.
        std::lock_guard<std::mutex> guard(_meshMutex);
        _mesh = mesh;
    }

    vtkSmartPointer<vtkActor> actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->SetPosition(0.0, 0.0, 0.0);
    actor->SetScale(1.0, 1.0, 1.0);
    vtkProperty* property = actor->GetProperty();
    property->SetDiffuse(0.3);
    property->SetAmbient(1.0);
    property->SetInterpolationToGouraud();
    // Only front faces show, so the triangle winding set in convertOriginalData decides the
    // visible side.
    property->BackfaceCullingOn();
    property->FrontfaceCullingOff();

    QString const textureFileName = meshFileName + ".png";
    // The texture is optional; without a readable PNG the actor keeps the plain mesh.
    if (QFileInfo(textureFileName).isFile()) {
        vtkSmartPointer<vtkImageData> const image = readTexture(textureFileName);
        if (image) {
            vtkNew<vtkTexture> texture;
            texture->SetInputData(image);
            texture->RepeatOff();
            texture->EdgeClampOn();
            texture->InterpolateOn();
            actor->SetTexture(texture);
        } else {
            logError("ZEVATerrainFile::loadCachedData(): Reading terrain texture failed: " + textureFileName);
        }
    }
    return actor;
}

double ZEVATerrainFile::getElevationAtLocation(ZEVACoordinate const& location) const
{
    vtkSmartPointer<vtkPolyData> mesh;
    {
        std::lock_guard<std::mutex> guard(_meshMutex);
        // Takes its own reference under the lock, so the mesh stays alive while it is sampled
        // after the lock is released.
        mesh = _mesh;
    }
    if (!mesh || !contains(location))
        return 0.0;
    double const fLat = location.getLat() - _corner.getLat();
    double const fLon = location.getLon() - _corner.getLon();
    vtkIdType const count = mesh->GetNumberOfPoints();
    // The side is the square root of the point count; e.g. 3721 points give 61, and (0.5, 0.25)
    // from the corner gives index 30*61 + 15 = 1845.
    vtkIdType const side = static_cast<vtkIdType>(std::sqrt(static_cast<double>(count)));
    vtkIdType const index = static_cast<vtkIdType>(std::floor(fLat * side)) * side
        + static_cast<vtkIdType>(std::floor(fLon * side));
    // An index outside the mesh gives 0, as do a missing mesh and a location outside the tile.
    if (index < 0 || index >= count)
        return 0.0;
    double point[3];
    mesh->GetPoint(index, point);
    return point[2];
}
