/*
 * Exercises ZEVATerrainFile through its stages. loadFileInfo reads corner, type and grid from an
 * SRTM file's name and size or from a DTED1 file's headers. loadOriginalDataSRTM or
 * loadOriginalDataDTED1 average the samples into a 601 by 601 height grid, with rules for voids
 * and negatives. convertData colours that grid, writes a 61 by 61 point mesh and a 256 by 256
 * texture into the cache, then frees the grid; loadCachedData reads both back into a textured
 * actor that answers getElevationAtLocation. The tests call loadFileInfo before any later stage,
 * and an empty tile built from a coordinate takes the same conversion.
 */
#include "ZEVATerrainFile.h"

#include "SampleTerrain.h"
#include "TestLogCapture.h"
#include "ZEVAGeoProjection.h"
#include "ZEVATerrainCache.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkProperty.h>
#include <vtkTexture.h>

#include <cmath>

namespace {

// 1201, the samples per row of an SRTM3 tile.
int const SIDE = SampleTerrain::SRTM3_SIDE;
// The marker value for a missing sample, which the averaging leaves out.
qint16 const VOID = SampleTerrain::VOID_SAMPLE;

// Mesh points are projected with this; its reference lies inside the N60E024 tile.
boost::shared_ptr<const ZEVAGeoProjection> siteProjection()
{
    return boost::shared_ptr<const ZEVAGeoProjection>(
        new ZEVAGeoProjection("aeqd", ZEVACoordinate(60.5, 24.75), 6378137.0, 298.257));
}

// HSV to RGB for the colour stops, from the textbook definition.
void hsvToRgb(double h, double s, double v, double rgb[3])
{
    // h runs over six sectors. For the sea stop h=0.56, s=0.25, v=1 gives sector 3.36, so i=3,
    // f=0.36, p=0.75, q=0.91, and the RGB result is 0.75, 0.91, 1.0.
    double const sector = h * 6.0;
    int const i = static_cast<int>(std::floor(sector)) % 6;
    double const f = sector - std::floor(sector);
    double const p = v * (1 - s);
    double const q = v * (1 - s * f);
    double const t = v * (1 - s * (1 - f));
    double const table[6][3] = { { v, t, p }, { q, v, p }, { p, v, t }, { p, q, v }, { t, p, v }, { v, p, q } };
    for (int k = 0; k < 3; ++k)
        rgb[k] = table[i][k];
}

QRgb stopColour(double h, double s, double v)
{
    double rgb[3];
    hsvToRgb(h, s, v, rgb);
    // Each channel is truncated, not rounded; the stops below must equal heightToColor's bytes
    // exactly.
    return qRgb(int(rgb[0] * 255), int(rgb[1] * 255), int(rgb[2] * 255));
}

class TerrainFileTest : public ::testing::Test
{
protected:
    // _cacheDir is declared before _cache, so the directory exists when forPath receives its path.
    TerrainFileTest()
        : _cache(ZEVATerrainCache::forPath(_cacheDir.path()))
    {
    }

    // The written byte count is not checked here; the tests judge validity through the file
    // object.
    QString writeTile(QString const& name, QByteArray const& bytes)
    {
        QString const path = _sourceDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Builds a file object only; loadFileInfo is left to the caller because the header tests check
    // its result.
    ZEVATerrainFile::Ptr tile(QString const& name, QByteArray const& bytes)
    {
        return ZEVATerrainFile::Ptr(new ZEVATerrainFile(writeTile(name, bytes), _cache));
    }

    // Writes a full SRTM3 tile and loads its headers, the usual start for the data tests.
    ZEVATerrainFile::Ptr srtm3(QString const& name, SampleTerrain::HeightFunction const& heights)
    {
        ZEVATerrainFile::Ptr t = tile(name, SampleTerrain::srtmBytes(SIDE, heights));
        EXPECT_TRUE(t->loadFileInfo());
        return t;
    }

    // The texture goes beside the mesh under the same name plus .png.
    QString meshPath(QString const& name) const { return _cacheDir.filePath(name + ".vtk"); }

    QTemporaryDir _sourceDir;
    QTemporaryDir _cacheDir;
    ZEVATerrainCache::Ptr _cache;
};

// encodeName gives the path in the local file-name encoding that the VTK reader takes.
vtkSmartPointer<vtkPolyData> readMesh(QString const& path)
{
    vtkNew<vtkPolyDataReader> reader;
    reader->SetFileName(QFile::encodeName(path).constData());
    reader->Update();
    vtkSmartPointer<vtkPolyData> mesh = reader->GetOutput();
    return mesh;
}

qint16 flat(int, int)
{
    return 500;
}

// ---- Headers

struct SrtmNameCase
{
    char const* name;
    qint64 size;
    bool valid;
    double latitude;
    double longitude;
    char const* error; // expected error line, or nullptr for none
};

class SrtmNameTest : public TerrainFileTest, public ::testing::WithParamInterface<SrtmNameCase>
{
};

// Each case gives a name and a size. Valid tiles report their corner, and an invalid one either
// logs its reason followed by the FAILED line or logs nothing at all.
TEST_P(SrtmNameTest, NameAndSizeDecideTheTile)
{
    SrtmNameCase const c = GetParam();
    TestLogCapture log;
    ZEVATerrainFile::Ptr t = tile(c.name, QByteArray(c.size, '\0'));
    EXPECT_EQ(t->loadFileInfo(), c.valid);
    EXPECT_EQ(t->isValid(), c.valid);
    if (c.valid) {
        EXPECT_EQ(t->getCorner().getLat(), c.latitude);
        EXPECT_EQ(t->getCorner().getLon(), c.longitude);
    }
    if (c.error) {
        EXPECT_TRUE(log.hasLine(QString("E: ") + c.error + t->getPath()));
        EXPECT_TRUE(log.hasLine("E: ZEVATerrainFile::loadHeadersSRTM(): FAILED!"));
    } else if (!c.valid) {
        EXPECT_FALSE(log.anyLineContains("E: "));
    }
}

char const* const NOT_CORRECT_SIZE = "ZEVATerrainFile::loadHeadersSRTM(): file not correct size: ";
char const* const PARSING_FAILED = "ZEVATerrainFile::loadHeadersSRTM(): Parsing location from filename failed: ";

// 2884802 is 1201 × 1201 two-byte samples. Only the hgt, HGT and Hgt extensions are taken as SRTM;
// others, such as hGT, .txt or a DTED name, are passed over silently. A taken name whose location
// cannot be read, or whose size is off by even one byte, is logged. Text after the location, as in
// .v2, is ignored.
INSTANTIATE_TEST_SUITE_P(
    Names, SrtmNameTest,
    ::testing::Values(SrtmNameCase{ "N60E024.hgt", 2884802, true, 60, 24, nullptr },
                      SrtmNameCase{ "N60E024.HGT", 2884802, true, 60, 24, nullptr },
                      SrtmNameCase{ "n60e024.Hgt", 2884802, true, 60, 24, nullptr },
                      SrtmNameCase{ "S05W078.hgt", 2884802, true, -5, -78, nullptr },
                      SrtmNameCase{ "S05W078.v2.hgt", 2884802, true, -5, -78, nullptr },
                      SrtmNameCase{ "x12y34.hgt", 2884802, true, 0, 0, nullptr },
                      SrtmNameCase{ "N60E024.txt", 2884802, false, 0, 0, nullptr },
                      SrtmNameCase{ "N60E024.hGT", 2884802, false, 0, 0, nullptr },
                      SrtmNameCase{ "N60.DT1", 2902642, false, 0, 0, nullptr },
                      SrtmNameCase{ "README.hgt", 2884802, false, 0, 0, PARSING_FAILED },
                      SrtmNameCase{ "N60E.hgt", 2884802, false, 0, 0, PARSING_FAILED },
                      SrtmNameCase{ "N99999999999999E1.hgt", 2884802, true, 0, 1, nullptr },
                      SrtmNameCase{ "N60E024.hgt", 2884801, false, 0, 0, NOT_CORRECT_SIZE },
                      SrtmNameCase{ "N60E024.hgt", 2884803, false, 0, 0, NOT_CORRECT_SIZE },
                      SrtmNameCase{ "N60E024.hgt", 0, false, 0, 0, NOT_CORRECT_SIZE }));

// The size picks SRTM3 or SRTM1: 1201 or 3601 lines, with 1200 or 3600 intervals per degree.
TEST_F(TerrainFileTest, SrtmSizesGiveTypeAndGrid)
{
    ZEVATerrainFile::Ptr three = tile("N60E024.hgt", QByteArray(ZEVATerrainFile::SRTM3_FILE_SIZE, '\0'));
    ASSERT_TRUE(three->loadFileInfo());
    EXPECT_EQ(three->getType(), ZEVATerrainFile::TYPE_SRTM3);
    EXPECT_EQ(three->getTypeAsString(), "SRTM3");
    EXPECT_EQ(three->getLonLineCount(), 1201u);
    EXPECT_EQ(three->getLatPointCount(), 1201u);
    EXPECT_DOUBLE_EQ(three->getLonInterval(), 1.0 / 1200);

    ZEVATerrainFile::Ptr one = tile("S34W071.hgt", QByteArray(ZEVATerrainFile::SRTM1_FILE_SIZE, '\0'));
    ASSERT_TRUE(one->loadFileInfo());
    EXPECT_EQ(one->getType(), ZEVATerrainFile::TYPE_SRTM1);
    EXPECT_EQ(one->getLonLineCount(), 3601u);
    EXPECT_DOUBLE_EQ(one->getLatInterval(), 1.0 / 3600);
    EXPECT_EQ(one->getBlockName(), "SRTM1_S34W71");
}

// A directory carrying a valid tile name fails just as a missing file does; only the missing one's
// log line is checked.
TEST_F(TerrainFileTest, SrtmDirectoryAndMissingFileAreNotAvailable)
{
    TestLogCapture log;
    QDir(_sourceDir.path()).mkdir("N61E024.hgt");
    ZEVATerrainFile directory(_sourceDir.filePath("N61E024.hgt"), _cache);
    ZEVATerrainFile missing(_sourceDir.filePath("N62E024.hgt"), _cache);
    EXPECT_FALSE(directory.loadFileInfo());
    EXPECT_FALSE(missing.loadFileInfo());
    EXPECT_TRUE(log.hasLine("E: ZEVATerrainFile::loadHeadersSRTM(): file not available: "
                            + _sourceDir.filePath("N62E024.hgt")));
}

// Corner, spacing and counts come from the DTED headers, which dted1Bytes writes for 60,24.
TEST_F(TerrainFileTest, DtedHeadersGiveCornerIntervalsAndCounts)
{
    ZEVATerrainFile::Ptr t = tile("e024n60.dt1", SampleTerrain::dted1Bytes(60, 24, flat));
    ASSERT_TRUE(t->loadFileInfo());
    EXPECT_EQ(t->getType(), ZEVATerrainFile::TYPE_DTED1);
    EXPECT_EQ(t->getCorner().getLat(), 60.0);
    EXPECT_EQ(t->getCorner().getLon(), 24.0);
    EXPECT_DOUBLE_EQ(t->getLonInterval(), 1.0 / 1200);
    EXPECT_DOUBLE_EQ(t->getLatInterval(), 1.0 / 1200);
    EXPECT_EQ(t->getLonLineCount(), 1201u);
    EXPECT_EQ(t->getLatPointCount(), 1201u);
    EXPECT_EQ(t->getBlockName(), "DTED1_N60E24");

    ZEVATerrainFile::Ptr south = tile("w071s34.Dt1", SampleTerrain::dted1Bytes(-34, -71, flat));
    ASSERT_TRUE(south->loadFileInfo());
    EXPECT_EQ(south->getCorner().getLat(), -34.0);
    EXPECT_EQ(south->getCorner().getLon(), -71.0);
}

TEST_F(TerrainFileTest, DtedSmallHemisphereLetterKeepsTheSign)
{
    // Bytes 11 and 19 hold the longitude and latitude hemisphere letters; lower-case w and s leave
    // both values positive.
    QByteArray bytes = SampleTerrain::dted1Bytes(34, 71, flat);
    bytes[11] = 'w';
    bytes[19] = 's';
    ZEVATerrainFile::Ptr t = tile("small.dT1", bytes);
    ASSERT_TRUE(t->loadFileInfo());
    EXPECT_EQ(t->getCorner().getLat(), 34.0);
    EXPECT_EQ(t->getCorner().getLon(), 71.0);
}

struct BrokenDtedCase
{
    char const* what;
    int sizeChange;
    int corruptOffset; // -1: none
    char const* error;
};

class BrokenDtedTest : public TerrainFileTest, public ::testing::WithParamInterface<BrokenDtedCase>
{
};

TEST_P(BrokenDtedTest, IsLoggedAndRejected)
{
    BrokenDtedCase const c = GetParam();
    QByteArray bytes = SampleTerrain::dted1Bytes(60, 24, flat);
    // A sizeChange of 0 reaches chop(0), which leaves the bytes as they are, and the byte at
    // corruptOffset, when given, becomes X.
    if (c.sizeChange > 0)
        bytes.append(QByteArray(c.sizeChange, '\0'));
    else
        bytes.chop(-c.sizeChange);
    if (c.corruptOffset >= 0)
        bytes[c.corruptOffset] = 'X';
    TestLogCapture log;
    ZEVATerrainFile::Ptr t = tile("broken.dt1", bytes);
    EXPECT_FALSE(t->loadFileInfo()) << c.what;
    EXPECT_TRUE(log.hasLine(QString("E: ZEVATerrainFile::loadHeadersDTED1(): ") + c.error + t->getPath())) << c.what;
    EXPECT_TRUE(log.hasLine("E: ZEVATerrainFile::loadHeadersDTED1(): FAILED!"));
}

// Any size other than the exact one is refused, including a file with 600 fewer column records of
// 2414 bytes. Offsets 0 and 81 break the UHL and DSI headers, and 48 and 54 the line and point
// counts; each is logged as unrecognized headers.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenDtedTest,
    ::testing::Values(BrokenDtedCase{ "one byte longer", 1, -1, "file not correct size: " },
                      BrokenDtedCase{ "one byte shorter", -1, -1, "file not correct size: " },
                      BrokenDtedCase{ "zone of 601 longitude lines", -600 * 2414, -1, "file not correct size: " },
                      BrokenDtedCase{ "no UHL", 0, 0, "DTED1 file headers not recognized: " },
                      BrokenDtedCase{ "no DSI", 0, 81, "DTED1 file headers not recognized: " },
                      BrokenDtedCase{ "garbage line count", 0, 48, "DTED1 file headers not recognized: " },
                      BrokenDtedCase{ "garbage point count", 0, 54, "DTED1 file headers not recognized: " }));

// ---- Block means

TEST_F(TerrainFileTest, SrtmBlocksUseEdgeRowsAloneAndSkipSourceRowOne)
{
    // With height row + col, block 0 of a row or column is sample 0 alone, and block k after it
    // averages source samples 2k and 2k+1, so source row and column 1 are never read. at(0,1) =
    // (2+3)/2 = 2.5, at(1,1) = (4+5+5+6)/4 = 5, and the last block is sample 1200 alone.
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", [](int row, int col) { return qint16(row + col); });
    ASSERT_TRUE(t->loadOriginalDataSRTM());
    ASSERT_EQ(t->getHeightsWidth(), 601u);
    ASSERT_EQ(t->getHeightsHeight(), 601u);
    auto at = [&](int r, int c) { return t->getHeights()[r * 601 + c]; };
    EXPECT_EQ(at(0, 0), 0.0);                // the north-west sample alone
    EXPECT_EQ(at(0, 1), 2.5);                // row 0, columns 2 and 3
    EXPECT_EQ(at(1, 0), 2.5);                // rows 2 and 3, column 0
    EXPECT_EQ(at(1, 1), 5.0);                // rows 2, 3 and columns 2, 3
    EXPECT_EQ(at(300, 300), 1201.0);         // rows 600, 601 and columns 600, 601
    EXPECT_EQ(at(600, 600), 2400.0);         // the south-east sample alone
    EXPECT_EQ(at(600, 599), 1200.0 + 1198.5);
}

TEST_F(TerrainFileTest, SrtmBlockSkipsVoidsAndCountsNegativesAsZero)
{
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", [](int row, int col) -> qint16 {
        if (row == 2 && col == 2)
            return -5;
        if (row == 2 && col == 3)
            return 10;
        if (row == 3 && col == 2)
            return VOID;
        if (row == 3 && col == 3)
            return 20;
        return 100;
    });
    ASSERT_TRUE(t->loadOriginalDataSRTM());
    // Block (1,1) covers source rows and columns 2 and 3: -5 counts as 0 and the void is left out,
    // so (0 + 10 + 20) / 3 = 10.
    EXPECT_EQ(t->getHeights()[1 * 601 + 1], 10.0);
}

TEST_F(TerrainFileTest, SrtmVoidBlocksRepeatTheRowOrTakeTheLowestSampleSoFar)
{
    // Row 0 holds a raw -5; grid row 1 (source rows 2 and 3) is void from column 4 on and whole
    // from column 0 to 3 only in grid row 2.
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", [](int row, int col) -> qint16 {
        if (row == 0 && col == 7)
            return -5;
        if (row == 2 || row == 3)
            return col < 4 ? 40 : VOID;
        if (row == 4 || row == 5)
            return VOID;
        return 60;
    });
    // The lowest sample is tracked on raw values, so the row-0 sample of -5 counts as -5 there,
    // though a mean would use 0 for it.
    ASSERT_TRUE(t->loadOriginalDataSRTM());
    auto at = [&](int r, int c) { return t->getHeights()[r * 601 + c]; };
    EXPECT_EQ(at(1, 1), 40.0);
    EXPECT_EQ(at(1, 2), 40.0);  // void: the block before it in the row
    EXPECT_EQ(at(1, 600), 40.0);
    EXPECT_EQ(at(2, 0), -5.0);  // void at the start of a row: the lowest raw sample read so far
    EXPECT_EQ(at(2, 300), -5.0);
}

TEST_F(TerrainFileTest, SrtmVoidRowsBeforeAnySampleStartAtZero)
{
    // Source rows 0 to 3 are void, so grid rows 0 and 1 find no earlier sample and hold 0; grid
    // row 2 covers source rows 4 and 5 and has 70.
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", [](int row, int) -> qint16 { return row < 4 ? VOID : 70; });
    ASSERT_TRUE(t->loadOriginalDataSRTM());
    EXPECT_EQ(t->getHeights()[0], 0.0);
    EXPECT_EQ(t->getHeights()[601 + 300], 0.0);
    EXPECT_EQ(t->getHeights()[2 * 601], 70.0);
}

TEST_F(TerrainFileTest, Srtm1BlocksAverageSixBySix)
{
    // SRTM1 tiles reduce by 6: after the lone sample 0, block k averages source samples 6k to
    // 6k+5, so at(0,1) is the mean of 6..11, 8.5, and at(1,1) = 8.5 + 8.5 = 17.
    ZEVATerrainFile::Ptr t = tile("N60E024.hgt", SampleTerrain::srtmBytes(SampleTerrain::SRTM1_SIDE, [](int row, int col) {
        return qint16(row + col);
    }));
    ASSERT_TRUE(t->loadFileInfo());
    ASSERT_TRUE(t->loadOriginalDataSRTM());
    ASSERT_EQ(t->getHeightsWidth(), 601u);
    auto at = [&](int r, int c) { return t->getHeights()[r * 601 + c]; };
    EXPECT_EQ(at(0, 0), 0.0);                 // corner: one sample
    EXPECT_EQ(at(0, 1), 8.5);                 // edge: 6 samples along row 0
    EXPECT_EQ(at(1, 1), 17.0);                // inner: rows and columns 6 to 11
    EXPECT_EQ(at(600, 600), 7200.0);
    EXPECT_EQ(at(600, 1), 3600.0 + 8.5);
}

TEST_F(TerrainFileTest, DtedRecordsAreColumnsReadSouthToNorth)
{
    // dted1Bytes stores the function as column records, south to north. Read back, grid row 0 is
    // function row 0, as in SRTM, so at(600,0) = 2·1200, and at(1,1) averages rows and columns 2
    // and 3: 2·2.5 + 2.5.
    ZEVATerrainFile::Ptr t = tile("n60.dt1", SampleTerrain::dted1Bytes(60, 24, [](int row, int col) {
        return qint16(2 * row + col);
    }));
    ASSERT_TRUE(t->loadFileInfo());
    ASSERT_TRUE(t->loadOriginalDataDTED1());
    auto at = [&](int r, int c) { return t->getHeights()[r * 601 + c]; };
    EXPECT_EQ(at(0, 0), 0.0);
    EXPECT_EQ(at(0, 600), 1200.0);
    EXPECT_EQ(at(600, 0), 2400.0);
    EXPECT_EQ(at(1, 1), 2 * 2.5 + 2.5);
}

TEST_F(TerrainFileTest, DtedVoidBlocksRepeatThePreviousBlockOfTheGrid)
{
    ZEVATerrainFile::Ptr t = tile("n60.dt1", SampleTerrain::dted1Bytes(60, 24, [](int row, int col) -> qint16 {
        return row == 600 && col == 600 ? 777 : VOID;
    }));
    ASSERT_TRUE(t->loadFileInfo());
    ASSERT_TRUE(t->loadOriginalDataDTED1());
    std::vector<double> const& heights = t->getHeights();
    // Only source sample 600,600 has a height, and block 300,300 averages rows and columns 600 and
    // 601. Each void block before it has nothing to repeat and holds 0; each one after it in grid
    // order repeats 777, across row ends too.
    size_t const held = 300 * 601 + 300;
    for (size_t i = 0; i < heights.size(); ++i)
        ASSERT_EQ(heights[i], i < held ? 0.0 : 777.0) << i;
}

TEST_F(TerrainFileTest, TileChangedAfterScanFailsToConvert)
{
    TestLogCapture log;
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", flat);
    // The file shrinks after its headers were read; convertData then fails, leaves no mesh or
    // texture behind and frees the heights.
    QFile::resize(t->getPath(), 1000);
    EXPECT_FALSE(t->convertData(siteProjection(), meshPath("changed")));
    EXPECT_FALSE(QFileInfo::exists(meshPath("changed")));
    EXPECT_FALSE(QFileInfo::exists(meshPath("changed") + ".png"));
    EXPECT_TRUE(t->getHeights().empty());
    EXPECT_TRUE(log.hasLine("E: filename: " + t->getPath()));

    QFile::remove(t->getPath());
    // A removed file fails when its data is read.
    EXPECT_FALSE(t->loadOriginalDataSRTM());
    EXPECT_TRUE(log.hasLine("E: ZEVATerrainFile::loadOriginalDataSRTM(): Accessing file failed."));
}

// ---- Colours, mesh and texture

TEST_F(TerrainFileTest, FlatGroundTakesTheColourStops)
{
    struct Stop
    {
        double height;
        QRgb colour;
    };
    // With a slope factor of 1, heightToColor returns each stop height's HSV colour exactly; 6000
    // m keeps the white of 4000 m.
    Stop const stops[] = { { 0.0, stopColour(0.56, 0.25, 1.0) }, { 0.1, stopColour(0.3, 0.3, 0.9) },
                           { 500.0, stopColour(0.1, 0.25, 0.9) }, { 2500.0, stopColour(0.1, 0.0, 0.9) },
                           { 4000.0, stopColour(0.0, 0.0, 1.0) }, { 6000.0, stopColour(0.0, 0.0, 1.0) } };
    // An empty tile gets generateEmptyData and createColorData before heightToColor; no source
    // file is involved.
    ZEVATerrainFile empty(ZEVACoordinate(60.0, 24.0), _cache);
    empty.generateEmptyData();
    empty.createColorData();
    for (Stop const& stop : stops) {
        unsigned char r, g, b;
        empty.heightToColor(stop.height, 1.0, r, g, b);
        EXPECT_EQ(qRgb(r, g, b), stop.colour) << stop.height;
    }
}

TEST_F(TerrainFileTest, SlopesDarkenDownToThreeQuarters)
{
    ZEVATerrainFile empty(ZEVACoordinate(60.0, 24.0), _cache);
    empty.generateEmptyData();
    empty.createColorData();
    unsigned char r, g, b;
    empty.heightToColor(4000.0, 1.0 / 11.0, r, g, b);  // 10 m between neighbours
    // The shade is the slope factor raised to 0.05, in float: (1/11)^0.05 ≈ 0.887, so red is 226
    // of 255.
    EXPECT_EQ(r, int(std::pow(1.0f / 11.0f, 0.05f) * 255.0));
    empty.heightToColor(4000.0, 1e-9, r, g, b);
    // A tiny factor gives 1e-9^0.05 ≈ 0.355, below the floor of 0.75, so red becomes 191.
    EXPECT_EQ(r, int(0.75 * 255));
}

TEST_F(TerrainFileTest, ConversionWritesMeshOfProjectedGridWithTextureCoordinates)
{
    boost::shared_ptr<const ZEVAGeoProjection> projection = siteProjection();
    // Height 1200 − row + col/10 puts the high ground in the north, rising slightly eastward.
    ZEVATerrainFile::Ptr t = tile("n60.dt1", SampleTerrain::dted1Bytes(60, 24, [](int row, int col) {
        return qint16(1200 - row + col / 10);
    }));
    ASSERT_TRUE(t->loadFileInfo());
    QString const mesh = meshPath("dted");
    // A successful conversion frees the height and colour arrays.
    ASSERT_TRUE(t->convertData(projection, mesh));
    EXPECT_TRUE(t->getHeights().empty());
    EXPECT_TRUE(t->getColors().empty());

    vtkSmartPointer<vtkPolyData> data = readMesh(mesh);
    // 3721 points are 61 × 61: every 10th point of the 601-point grid, west to east along each
    // row, rows from south to north.
    ASSERT_EQ(data->GetNumberOfPoints(), 3721);
    vtkDataArray* tcoords = data->GetPointData()->GetTCoords();
    ASSERT_NE(tcoords, nullptr);
    EXPECT_NE(data->GetPointData()->GetNormals(), nullptr);

    struct Corner
    {
        vtkIdType id;
        double lat;
        double lon;
        double u;
        double v;
    };
    // Ids 0, 60, 3660 and 3720 are the south-west, south-east, north-west and north-east points; u
    // runs from 0 to 1 west to east and v from 0 to 1 south to north.
    for (Corner const& c : { Corner{ 0, 60, 24, 0, 0 }, Corner{ 60, 60, 25, 1, 0 }, Corner{ 3660, 61, 24, 0, 1 },
                             Corner{ 3720, 61, 25, 1, 1 } }) {
        ZEVAPoint3D const expected = projection->projectFromLatLon(ZEVACoordinate(c.lat, c.lon));
        double point[3];
        data->GetPoint(c.id, point);
        EXPECT_NEAR(point[0], expected.x, 0.01) << c.id;
        EXPECT_NEAR(point[1], expected.y, 0.01) << c.id;
        EXPECT_EQ(tcoords->GetComponent(c.id, 0), c.u);
        EXPECT_EQ(tcoords->GetComponent(c.id, 1), c.v);
    }
    double south[3], north[3];
    data->GetPoint(0, south);
    data->GetPoint(3660, north);
    EXPECT_EQ(south[2], 0.0);      // source row 1200 alone
    EXPECT_EQ(north[2], 1200.0);   // source row 0 alone

    // The surface is written as triangle strips only; counting two fewer triangles than points in
    // each strip gives 60 × 60 × 2 = 7200.
    EXPECT_EQ(data->GetNumberOfPolys(), 0);
    ASSERT_GT(data->GetNumberOfStrips(), 0);
    vtkIdType triangles = 0;
    vtkCellArray* strips = data->GetStrips();
    for (vtkIdType i = 0; i < strips->GetNumberOfCells(); ++i)
        triangles += strips->GetCellSize(i) - 2;
    EXPECT_EQ(triangles, 7200);
}

TEST_F(TerrainFileTest, EmptyTileGivesFlatMeshAndSingleColourTexture)
{
    ZEVATerrainFile empty(ZEVACoordinate(60.0, 24.0), _cache);
    QString const mesh = meshPath("empty");
    // An empty tile converts, with no source file, into a flat mesh at height 0.
    ASSERT_TRUE(empty.convertData(siteProjection(), mesh));
    vtkSmartPointer<vtkPolyData> data = readMesh(mesh);
    ASSERT_EQ(data->GetNumberOfPoints(), 3721);
    for (vtkIdType i = 0; i < data->GetNumberOfPoints(); ++i)
        ASSERT_EQ(data->GetPoint(i)[2], 0.0);

    QImage const texture(mesh + ".png");
    // The texture is 256 by 256 in the sea colour, checked every 15 pixels with alpha masked off.
    ASSERT_EQ(texture.size(), QSize(256, 256));
    QRgb const sea = stopColour(0.56, 0.25, 1.0);
    for (int y = 0; y < 256; y += 15)
        for (int x = 0; x < 256; x += 15)
            ASSERT_EQ(texture.pixel(x, y) & 0xffffff, sea & 0xffffff) << x << "," << y;
    QStringList const files = QDir(_cacheDir.path()).entryList(QDir::Files);
    // Only the mesh and the texture remain in the cache after conversion.
    EXPECT_EQ(files, QStringList() << "empty.vtk" << "empty.vtk.png");
}

TEST_F(TerrainFileTest, TextureHasNorthAtTheTop)
{
    // Sea (0 m) in the north half, 500 m land in the south half.
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", [](int row, int) -> qint16 { return row < 600 ? 0 : 500; });
    QString const mesh = meshPath("halves");
    ASSERT_TRUE(t->convertData(siteProjection(), mesh));
    QImage const texture(mesh + ".png");
    // In the written PNG, y 10 near the top shows the sea half and y 245 the land half, so the
    // file has north at the top.
    EXPECT_EQ(texture.pixel(128, 10) & 0xffffff, stopColour(0.56, 0.25, 1.0) & 0xffffff);
    EXPECT_EQ(texture.pixel(128, 245) & 0xffffff, stopColour(0.1, 0.25, 0.9) & 0xffffff);

    // Loaded, image row 0 is the south edge, where texture coordinate v is 0.
    vtkSmartPointer<vtkActor> actor = t->loadCachedData(mesh);
    ASSERT_NE(actor->GetTexture(), nullptr);
    vtkImageData* image = actor->GetTexture()->GetInput();
    ASSERT_EQ(image->GetDimensions()[1], 256);
    // Reads the RGB bytes of one pixel straight from the VTK image, counting rows from its row 0.
    auto pixel = [image](int x, int y) {
        unsigned char const* rgb = static_cast<unsigned char const*>(image->GetScalarPointer(x, y, 0));
        return qRgb(rgb[0], rgb[1], rgb[2]);
    };
    EXPECT_EQ(pixel(128, 10), stopColour(0.1, 0.25, 0.9));
    EXPECT_EQ(pixel(128, 245), stopColour(0.56, 0.25, 1.0));
}

TEST_F(TerrainFileTest, UnwritableCacheLeavesNoFileAndLoadsEmpty)
{
    TestLogCapture log;
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", flat);
    // Two directory levels are missing; conversion fails, logs the path and creates neither of
    // them.
    QString const mesh = _sourceDir.filePath("no-such-dir/sub/tile.vtk");
    EXPECT_FALSE(t->convertData(siteProjection(), mesh));
    EXPECT_TRUE(log.anyLineContains("Writing converted terrain files failed: " + mesh));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(mesh).absolutePath()));

    // loadCachedData of a mesh that is not there still returns an actor, without a texture, and
    // the tile then answers 0.
    vtkSmartPointer<vtkActor> actor = t->loadCachedData(mesh);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetTexture(), nullptr);
    EXPECT_EQ(t->getElevationAtLocation(ZEVACoordinate(60.5, 24.5)), 0.0);
}

// A cache folder that others can write: links planted under the files' own names and under
// names a writer could predict lead elsewhere; the conversion writes through none of them.
TEST_F(TerrainFileTest, ConversionWritesThroughNoPlantedLink)
{
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", flat);
    QString const mesh = meshPath("shared");
    QTemporaryDir elsewhere;
    QString const victim = elsewhere.filePath("victim");
    ASSERT_TRUE(SampleTerrain::writeFileAtomically(victim, "precious"));
    // The two final names are links too, not only the temporary ones.
    QStringList planted = { mesh, mesh + ".png" };
    // Names made of the process id and a count of the conversions so far.
    for (int counter = 0; counter < 256; ++counter)
        for (QString const& name : { mesh, mesh + ".png" })
            planted << QString("%1.%2-%3.tmp").arg(name).arg(QCoreApplication::applicationPid()).arg(counter);
    // All 514 names, the two final ones and 256 counters for each, are linked to the same file.
    for (QString const& name : planted)
        ASSERT_TRUE(QFile::link(victim, name)) << name.toStdString();

    // Conversion must still succeed.
    ASSERT_TRUE(t->convertData(siteProjection(), mesh));

    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    // The linked file keeps its content, so nothing was written through a link.
    EXPECT_EQ(victimFile.readAll(), "precious");
    for (QString const& name : { mesh, mesh + ".png" })
        EXPECT_FALSE(QFileInfo(name).isSymLink()) << name.toStdString();
    EXPECT_EQ(readMesh(mesh)->GetNumberOfPoints(), 3721);
    EXPECT_EQ(QImage(mesh + ".png").size(), QSize(256, 256));
}

TEST_F(TerrainFileTest, BrokenCacheFilesLoadAsAnEmptyUntexturedBlock)
{
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", flat);
    QString const good = meshPath("good");
    // A good conversion supplies real bytes to cut in half below.
    ASSERT_TRUE(t->convertData(siteProjection(), good));
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    QByteArray const meshBytes = goodFile.readAll();
    QFile goodTexture(good + ".png");
    ASSERT_TRUE(goodTexture.open(QIODevice::ReadOnly));
    QByteArray const textureBytes = goodTexture.readAll();

    struct Case
    {
        char const* name;
        QByteArray mesh;
        QByteArray texture;
    };
    // Random bytes and files cut in half both load as an actor without a texture instead of
    // failing.
    for (Case const& c : { Case{ "garbage", QByteArray(5000, 'x'), QByteArray(300, '\x89') },
                           Case{ "truncated", meshBytes.left(meshBytes.size() / 2), textureBytes.left(textureBytes.size() / 2) } }) {
        QString const mesh = meshPath(c.name);
        ASSERT_TRUE(SampleTerrain::writeFileAtomically(mesh, c.mesh));
        if (!c.texture.isEmpty())
            ASSERT_TRUE(SampleTerrain::writeFileAtomically(mesh + ".png", c.texture));
        vtkSmartPointer<vtkActor> actor = t->loadCachedData(mesh);
        ASSERT_NE(actor, nullptr) << c.name;
        EXPECT_EQ(actor->GetTexture(), nullptr) << c.name;
        double const height = t->getElevationAtLocation(ZEVACoordinate(60.5, 24.5));
        // Either 0 or the flat 500 m is accepted from a broken mesh.
        EXPECT_TRUE(height == 0.0 || height == 500.0) << c.name;
    }
}

TEST_F(TerrainFileTest, LoadedActorIsTexturedAndAnswersHeights)
{
    // Height rises by 1 m per source row southward and 1 m per 10 columns eastward.
    ZEVATerrainFile::Ptr t = srtm3("N60E024.hgt", [](int row, int col) { return qint16(row + 10 * col); });
    QString const mesh = meshPath("heights");
    EXPECT_EQ(t->getElevationAtLocation(ZEVACoordinate(60.0, 24.0)), 0.0);  // nothing loaded yet
    ASSERT_TRUE(t->convertData(siteProjection(), mesh));
    vtkSmartPointer<vtkActor> actor = t->loadCachedData(mesh);
    ASSERT_NE(actor->GetTexture(), nullptr);
    // Loaded actors use diffuse 0.3, full ambient light and backface culling.
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetDiffuse(), 0.3);
    EXPECT_DOUBLE_EQ(actor->GetProperty()->GetAmbient(), 1.0);
    EXPECT_TRUE(actor->GetProperty()->GetBackfaceCulling());

    vtkSmartPointer<vtkPolyData> data = readMesh(mesh);
    auto z = [&](vtkIdType id) { return data->GetPoint(id)[2]; };
    // getElevationAtLocation returns the z of a mesh point: the south-west corner 60,24 is source
    // row 1200, column 0, so 1200.
    EXPECT_EQ(t->getElevationAtLocation(ZEVACoordinate(60.0, 24.0)), z(0));
    EXPECT_EQ(z(0), 1200.0);
    // 60.999 lies 59.94 point spacings north of the corner and rounds to row 60, and 24.999 rounds
    // to column 60, so the answer is the nearest mesh point, not an interpolation.
    EXPECT_EQ(t->getElevationAtLocation(ZEVACoordinate(60.999, 24.0)), z(60 * 61));
    EXPECT_EQ(t->getElevationAtLocation(ZEVACoordinate(60.5, 24.999)), z(30 * 61 + 60));
    // Latitude 61 or longitude 25 exactly, or a point south of the tile, gives 0, so the tile
    // answers only inside its half-open degree.
    EXPECT_EQ(t->getElevationAtLocation(ZEVACoordinate(61.0, 24.5)), 0.0);
    EXPECT_EQ(t->getElevationAtLocation(ZEVACoordinate(60.5, 25.0)), 0.0);
    EXPECT_EQ(t->getElevationAtLocation(ZEVACoordinate(59.99, 24.5)), 0.0);
}

TEST_F(TerrainFileTest, SouthWesternTileAnswersFromRowAndColumnAsANorthernOne)
{
    ZEVATerrainFile::Ptr t = srtm3("S34W071.hgt", [](int row, int col) { return qint16(row + 2 * col); });
    ASSERT_EQ(t->getCorner().getLat(), -34.0);
    QString const mesh = meshPath("south");
    ASSERT_TRUE(t->convertData(siteProjection(), mesh));
    t->loadCachedData(mesh);
    vtkSmartPointer<vtkPolyData> data = readMesh(mesh);
    // From the corner -34,-71, latitude -33.5 is 0.5 degree north, row 30, and longitude -70.25 is
    // 0.75 degree east, column 45; the index is formed the same way as for a northern tile.
    EXPECT_EQ(t->getElevationAtLocation(ZEVACoordinate(-33.5, -70.25)), data->GetPoint(30 * 61 + 45)[2]);
}

}
