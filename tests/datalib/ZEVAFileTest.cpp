/*
 * Tests how ZEVAFile reads product headers, using files written into a per-test temporary
 * directory. Each file is either a SampleData product or raw bytes patched at fixed header offsets
 * with put32. The tests pin down the status given to missing, short, damaged and implausible
 * files, and the keys taken from the header and from the file name. They also cover the grid
 * geometry in metres, the earth model and projection, the data type used to decode samples, and
 * whether one shared instance answers many threads the same way. Several tests capture log lines
 * and history signals to check the exact messages.
 */
#include "ZEVAFile.h"

#include "ZEVALog.h"

#include "SampleData.h"
#include "SampleGrid.h"
#include "TestLogCapture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using SampleData::BrokenKind;
using SampleData::SampleProduct;

// A 20 × 16 × 3 grid with spacings of 2000 m, 1500 m and 500 m; at one byte per point that is 960
// data bytes after the header.
SampleProduct smallSample()
{
    return SampleGrid().points(20, 16, 3).spacingM(2000, 1500, 500).product();
}

// Stores value little-endian in the four bytes at offset, so 0x01020304 becomes 04 03 02 01. The
// bytes must already exist, because this overwrites and does not append.
void put32(QByteArray& bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

class ZEVAFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    QString path(QString const& name) const { return _dir.filePath(name); }

    // Writes the bytes exactly as given and truncates any earlier content. A failed open or write
    // is recorded as a test failure, but the path is still returned.
    QString write(QString const& name, QByteArray const& bytes) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path(name);
    }

    // With no name given, the file takes the name SampleData derives from the product, so its time
    // key matches the header.
    QString writeProduct(SampleProduct const& sampleFile, QString name = QString()) const
    {
        if (name.isEmpty())
            name = SampleData::productFileName(sampleFile);
        EXPECT_TRUE(SampleData::writeProductFile(path(name), sampleFile));
        return path(name);
    }

    // Removed together with its contents when the fixture is destroyed, so tests that reuse a file
    // name never see another test's files.
    QTemporaryDir _dir;
};

// Each damage kind gets one status: files with nothing usable get NO_DATA, files cut short get
// INCOMPLETE, and files whose contents contradict themselves get INVALID. None of them yields a
// projection.
TEST_F(ZEVAFileTest, StatusOfBrokenFiles)
{
    struct Case
    {
        BrokenKind kind;
        int status;
    } const cases[] = {
        { BrokenKind::Empty, ZEVAFile::STATUS_NO_DATA },
        { BrokenKind::ShortZeros, ZEVAFile::STATUS_NO_DATA },
        { BrokenKind::TruncatedHeader, ZEVAFile::STATUS_INCOMPLETE },
        { BrokenKind::IncompleteData, ZEVAFile::STATUS_INCOMPLETE },
        { BrokenKind::WrongHeaderId, ZEVAFile::STATUS_INVALID },
        { BrokenKind::WrongConfigId, ZEVAFile::STATUS_INVALID },
        { BrokenKind::WrongDataSize, ZEVAFile::STATUS_INVALID },
        { BrokenKind::ZeroGrid, ZEVAFile::STATUS_INVALID },
        { BrokenKind::Garbage, ZEVAFile::STATUS_INVALID },
    };
    for (Case const& c : cases) {
        // The BRK prefix plus the kind's name gives each case its own file.
        QString const name = "BRK" + SampleData::brokenKindName(c.kind);
        ASSERT_TRUE(SampleData::writeBrokenFile(path(name), c.kind, smallSample()));
        ZEVAFile const file(path(name));
        EXPECT_EQ(file.getStatus(), c.status) << name.toStdString();
        EXPECT_FALSE(file.isValid());
        EXPECT_FALSE(file.getGeoProjection());
    }
}

TEST_F(ZEVAFileTest, IncompleteFileBecomesValidOnceComplete)
{
    SampleProduct sampleFile = smallSample();
    QByteArray const whole = SampleData::productBytes(sampleFile);
    // The file is one byte short of the size its header declares.
    QString const file = write("KOR240615140000_CAPPI_Z.prd", whole.left(whole.size() - 1));
    {
        TestLogCapture log;
        ZEVAFile const incomplete(file);
        EXPECT_EQ(incomplete.getStatus(), ZEVAFile::STATUS_INCOMPLETE);
        EXPECT_FALSE(incomplete.getGeoProjection());
        // The total size comes from the header, not from the disk, so it still reports the full
        // length.
        EXPECT_EQ(incomplete.getTotalFileSize(), whole.size());
        // This debug line names the directory that holds the file, not the file itself.
        EXPECT_TRUE(log.hasLine("D: DATA FILE SIZE SMALLER THAN SHOULD: " + QDir(_dir.path()).absolutePath()));
        EXPECT_TRUE(log.hasLine("D: Expected size: " + QString::number(whole.size())));
        EXPECT_TRUE(log.hasLine("D: Real size: " + QString::number(whole.size() - 1)));
    }
    // The same path is rewritten whole and opened by a new ZEVAFile, which now reads it as valid.
    write("KOR240615140000_CAPPI_Z.prd", whole);
    ZEVAFile const complete(file);
    EXPECT_EQ(complete.getStatus(), ZEVAFile::STATUS_VALID);
    EXPECT_TRUE(complete.isValid());
    ASSERT_TRUE(complete.getGeoProjection());

    // Bytes beyond the declared size do not matter.
    write("KOR240615140000_CAPPI_Z.prd", whole + QByteArray(10, 'x'));
    EXPECT_TRUE(ZEVAFile(file).isValid());
}

TEST_F(ZEVAFileTest, ValidIdentifiersInShortFileAreNeverValid)
{
    QByteArray const header = SampleData::productHeader(smallSample());
    // Each length, up to 639 (one byte short of the 640-byte header), keeps valid identifiers but
    // is still INCOMPLETE, never INVALID or VALID.
    for (int size : { 14, 120, 300, 639 }) {
        ZEVAFile const file(write("KOR240615140000_short.prd", header.left(size)));
        EXPECT_EQ(file.getStatus(), ZEVAFile::STATUS_INCOMPLETE) << size;
        EXPECT_FALSE(file.getGeoProjection());
    }
    // Only the identifier at 0: no data.
    EXPECT_EQ(ZEVAFile(write("KOR240615140000_ids.prd", header.left(4))).getStatus(), ZEVAFile::STATUS_NO_DATA);
}

// The declared data size must equal the point count times one or two bytes. For 200 × 200 × 10 =
// 400000 points, 400000 bytes gives item size 1 and 800000 gives item size 2, while 400001 and
// 1200000 are refused. Negative counts multiply to the same 400000, so signs must be checked on
// their own. 65536 × 65536 wraps to 0 in 32 bits and would match a zero data size, and the maximum
// counts overflow, so all of these must stay INVALID.
TEST_F(ZEVAFileTest, GridMustMatchDataSizeExactly)
{
    struct Case
    {
        char const* what;
        qint32 x, y, z;
        qint64 dataSize;
        int status;
        int itemSize;
    } const cases[] = {
        { "one byte per point", 200, 200, 10, 400000, ZEVAFile::STATUS_VALID, 1 },
        { "two bytes per point", 200, 200, 10, 800000, ZEVAFile::STATUS_VALID, 2 },
        { "odd size", 200, 200, 10, 400001, ZEVAFile::STATUS_INVALID, 0 },
        { "three bytes", 200, 200, 10, 1200000, ZEVAFile::STATUS_INVALID, 0 },
        { "no points", 200, 0, 10, 0, ZEVAFile::STATUS_INVALID, 0 },
        { "negative count", -200, -200, 10, 400000, ZEVAFile::STATUS_INVALID, 0 },
        { "overflowing counts", 2147483647, 2147483647, 2147483647, 1000, ZEVAFile::STATUS_INVALID, 0 },
        { "wrapping product", 65536, 65536, 1, 0, ZEVAFile::STATUS_INVALID, 0 },
    };
    for (Case const& c : cases) {
        QByteArray bytes = SampleData::productHeader(smallSample());
        put32(bytes, 112, c.x);
        put32(bytes, 116, c.y);
        put32(bytes, 120, c.z);
        // Offset 4 holds the declared total size, which is the 640-byte header plus the data.
        put32(bytes, 4, static_cast<quint32>(640 + c.dataSize));
        // The fill is clamped at zero, so the cases with no data append nothing.
        bytes += QByteArray(static_cast<int>(std::max<qint64>(0, c.dataSize)), '\1');
        ZEVAFile const file(write("KOR240615140000_grid.prd", bytes));
        EXPECT_EQ(file.getStatus(), c.status) << c.what;
        if (c.status == ZEVAFile::STATUS_VALID) {
            EXPECT_EQ(file.getItemSize(), c.itemSize) << c.what;
            EXPECT_EQ(file.getItemCount(), c.x * c.y * c.z);
            EXPECT_EQ(file.getDataSize(), c.dataSize);
        }
    }
    QByteArray negativeTotal = SampleData::productHeader(smallSample());
    // As a signed 32-bit value, 0xfffffff0 is −16, a total size no file can have. It must give
    // INVALID rather than wait as INCOMPLETE.
    put32(negativeTotal, 4, 0xfffffff0u);
    EXPECT_EQ(ZEVAFile(write("KOR240615140000_neg.prd", negativeTotal)).getStatus(), ZEVAFile::STATUS_INVALID);
}

TEST_F(ZEVAFileTest, MissingAndUnopenableFiles)
{
    TestLogCapture log;
    QString const missing = path("KOR240615140000_missing.prd");
    ZEVAFile const file(missing);
    // The name is still taken from the path even though the file is absent.
    EXPECT_EQ(file.getStatus(), ZEVAFile::STATUS_MISSING);
    EXPECT_TRUE(log.hasLine("D: ZEVAFile::ZEVAFile(): file does not exist: " + missing));
    EXPECT_TRUE(log.hasLine("E: ZEVAFile does not exist: " + missing));
    EXPECT_EQ(file.getName(), QString("KOR240615140000_missing.prd"));

    QString const directory = path("KOR240615140000_dir.prd");
    ASSERT_TRUE(QDir().mkpath(directory));
    // The path exists but is a directory, so opening fails and the status is CANNOT_OPEN rather
    // than MISSING.
    EXPECT_EQ(ZEVAFile(directory).getStatus(), ZEVAFile::STATUS_CANNOT_OPEN);
    EXPECT_TRUE(log.hasLine("D: ZEVAFile::ZEVAFile(): Cannot open file: " + directory));
    EXPECT_TRUE(log.hasLine("E: Cannot open ZEVAfile: " + directory));
}

TEST_F(ZEVAFileTest, InvalidHeaderIsLogged)
{
    TestLogCapture log;
    ASSERT_TRUE(SampleData::writeBrokenFile(path("garbage"), BrokenKind::Garbage));
    EXPECT_EQ(ZEVAFile(path("garbage")).getStatus(), ZEVAFile::STATUS_INVALID);
    EXPECT_TRUE(log.hasLine("D: DATA LOOKS INVALID: " + QDir(_dir.path()).absolutePath()));
    // The garbage file is 1000 bytes long, and the log reports that size next to the directory
    // path.
    EXPECT_TRUE(log.hasLine("D: File size: 1000"));
}

// Product and configuration come from the header's product type and raw type. Raw types 2 and 9
// give Z, 3 and 10 give V, 13 gives R, and 4 and 11 give W. The last two combinations read back
// empty strings, yet the file stays valid. The raw type itself is returned unchanged.
TEST_F(ZEVAFileTest, KeysFromHeaderAndName)
{
    struct Case
    {
        int productType;
        int rawType;
        char const* product;
        char const* configuration;
    } const cases[] = {
        { SampleData::PRODUCT_PPI, 2, "PPI", "Z" },       { SampleData::PRODUCT_CAPPI, 9, "CAPPI", "Z" },
        { SampleData::PRODUCT_VIL, 3, "VIL", "V" },       { SampleData::PRODUCT_MAX, 10, "MAX", "V" },
        { SampleData::PRODUCT_SRI, 13, "SRI", "R" },      { SampleData::PRODUCT_CAPPI, 4, "CAPPI", "W" },
        { SampleData::PRODUCT_CAPPI, 11, "CAPPI", "W" },  { 2, 12, "", "" },
        { 33, 5, "", "" },
    };
    for (Case const& c : cases) {
        SampleProduct sampleFile = smallSample();
        sampleFile.productType = c.productType;
        sampleFile.rawType = c.rawType;
        ZEVAFile const file(writeProduct(sampleFile));
        ASSERT_TRUE(file.isValid());
        EXPECT_EQ(file.getProduct(), QString(c.product));
        EXPECT_EQ(file.getConfiguration(), QString(c.configuration));
        EXPECT_EQ(file.getRawType(), c.rawType);
    }
}

// The site is trimmed, runs of whitespace including tabs collapse to one space, and it is
// upper-cased. A 16-character name is kept whole. Every case overwrites the same file name.
TEST_F(ZEVAFileTest, SiteNameIsSimplifiedAndUpperCase)
{
    struct Case
    {
        char const* written;
        char const* site;
    } const cases[] = {
        { "  kor  ppoo ", "KOR PPOO" },
        { "Vantaa", "VANTAA" },
        { "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP" },
        { "\tA\t B", "A B" },
    };
    for (Case const& c : cases) {
        SampleProduct sampleFile = smallSample();
        sampleFile.site = c.written;
        ZEVAFile const file(writeProduct(sampleFile, "SIT240615140000.prd"));
        EXPECT_EQ(file.getSite(), QString(c.site));
    }
}

// The time key is up to twelve characters starting at the fourth character of the name,
// upper-cased: kor2406151234ab gives 2406151234AB, KOR12345 gives 12345, and KO gives an empty
// key. The base name ends at the first dot, so a .vol.gz suffix is removed in full.
TEST_F(ZEVAFileTest, TimeKeyAndNamesComeFromFileName)
{
    struct Case
    {
        char const* name;
        char const* time;
        char const* baseName;
    } const cases[] = {
        { "KOR240615123456_CAPPI_Z.prd", "240615123456", "KOR240615123456_CAPPI_Z" },
        { "abc240615123456xyz.vol.gz", "240615123456", "abc240615123456xyz" },
        { "kor2406151234ab", "2406151234AB", "kor2406151234ab" },
        { "KOR12345", "12345", "KOR12345" },
        { "KO", "", "KO" },
    };
    for (Case const& c : cases) {
        QString const file = writeProduct(smallSample(), c.name);
        ZEVAFile const product(file);
        EXPECT_EQ(product.getTime(), QString(c.time)) << c.name;
        EXPECT_EQ(product.getName(), QString(c.name));
        EXPECT_EQ(product.getBaseName(), QString(c.baseName));
        EXPECT_EQ(product.getPath(), QFileInfo(file).absoluteFilePath());
    }
}

TEST_F(ZEVAFileTest, DataTimeIsUtc)
{
    SampleProduct sampleFile = smallSample();
    sampleFile.time = QDateTime(QDate(2023, 12, 31), QTime(12, 34, 56), Qt::UTC);
    ZEVAFile const file(writeProduct(sampleFile));
    EXPECT_EQ(file.getDataTime(), QDateTime(QDate(2023, 12, 31), QTime(12, 34, 56), Qt::UTC));
    EXPECT_EQ(file.getDataTime().timeSpec(), Qt::UTC);
}

TEST_F(ZEVAFileTest, ImpossibleDataTimeIsInvalid)
{
    QByteArray badMonth = SampleData::productBytes(smallSample());
    // A month of 13 at byte 52, and 86400 at offset 44 (one past the last second of a day), each
    // make the data time impossible, so the file is INVALID.
    badMonth[52] = 13;
    EXPECT_EQ(ZEVAFile(write("KOR240615140000_month.prd", badMonth)).getStatus(), ZEVAFile::STATUS_INVALID);
    QByteArray badSeconds = SampleData::productBytes(smallSample());
    put32(badSeconds, 44, 86400);
    EXPECT_EQ(ZEVAFile(write("KOR240615140000_secs.prd", badSeconds)).getStatus(), ZEVAFile::STATUS_INVALID);
}

// Grids no radar makes are refused at the header, before anything could read their samples or
// build terrain for their area, with an error line and the reason in the history; the largest grids
// radars do make stay valid. The files have their full size but no samples on disk.
TEST_F(ZEVAFileTest, GridsNoRadarMakesAreRefused)
{
    // The limits are 2000 km for the larger axis extent, measured as (points − 1) × |spacing|, and
    // 100000000 samples. Worked through: 20 gaps of 100 km are exactly 2000 km and pass, while 20
    // × 100.01 km = 2000.2 km fails. 19 × 21474.83647 km = 408021.9 km, and a negative spacing
    // gives the same figure. 10000 × 10000 points pass, while 10000 × 10001 = 100010000 fail.
    struct Case
    {
        char const* what;
        int xPoints, yPoints, zPoints;
        int xSpacingCm, ySpacingCm;
        QString reason; // empty: valid
    } const cases[] = {
        { "largest real volume", 1000, 1000, 40, 50000, 50000, QString() },
        { "2000 km across", 21, 21, 2, 10000000, 10000000, QString() },
        { "samples at the bound", 10000, 10000, 1, 10000, 10000, QString() },
        { "largest spacing east-west", 20, 16, 3, 2147483647, 150000, "covers 408021.9 km across, more than 2000 km" },
        { "largest spacing north-south", 20, 16, 3, 200000, 2147483647, "covers 322122.5 km across, more than 2000 km" },
        { "negative spacing", 20, 16, 3, -2147483647, 150000, "covers 408021.9 km across, more than 2000 km" },
        { "just over 2000 km", 21, 21, 2, 10001000, 10000000, "covers 2000.2 km across, more than 2000 km" },
        { "2000 x 2000 x 500 samples", 2000, 2000, 500, 50000, 50000, "holds 2000000000 samples, more than 100000000" },
        { "one row beyond the bound", 10000, 10001, 1, 10000, 10000, "holds 100010000 samples, more than 100000000" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        SampleProduct sampleFile = smallSample();
        sampleFile.xPoints = c.xPoints;
        sampleFile.yPoints = c.yPoints;
        sampleFile.zPoints = c.zPoints;
        sampleFile.xSpacingCm = c.xSpacingCm;
        sampleFile.ySpacingCm = c.ySpacingCm;
        // The case's index in the table keeps each file name distinct.
        QString const name = QString("KOR240615140000_%1.prd").arg(&c - cases);
        ASSERT_TRUE(SampleData::writeHollowProductFile(path(name), sampleFile));
        TestLogCapture log;
        // Records every history entry. A refusal must emit exactly one entry with two lines, the
        // file name and then the reason, while the log line carries the full path instead.
        QSignalSpy history(ZEVALog::Instance(), SIGNAL(historyAdd(QStringList)));

        ZEVAFile const file(path(name));

        if (c.reason.isEmpty()) {
            EXPECT_TRUE(file.isValid());
            EXPECT_FALSE(log.anyLineContains("E: "));
            EXPECT_EQ(history.count(), 0);
            continue;
        }
        EXPECT_EQ(file.getStatus(), ZEVAFile::STATUS_INVALID);
        EXPECT_FALSE(file.getGeoProjection());
        EXPECT_TRUE(log.hasLine("E: Product file refused: " + path(name) + ": " + c.reason));
        ASSERT_EQ(history.count(), 1);
        EXPECT_EQ(history.at(0).at(0).toStringList(), QStringList({ "Product file refused: " + name, "- " + c.reason }));
    }

    // A header of such a grid is refused as soon as it is there, not retried until its file is whole.
    SampleProduct huge = smallSample();
    huge.xPoints = huge.yPoints = 2000;
    huge.zPoints = 500;
    huge.xSpacingCm = huge.ySpacingCm = 50000;
    TestLogCapture log;
    // Only the header is written, so the file is far short of its declared size. It is refused as
    // INVALID instead of being treated as INCOMPLETE.
    QString const writing = write("KOR240615140000_writing.prd", SampleData::productHeader(huge));
    EXPECT_EQ(ZEVAFile(writing).getStatus(), ZEVAFile::STATUS_INVALID);
    EXPECT_TRUE(log.hasLine("E: Product file refused: " + writing + ": holds 2000000000 samples, more than 100000000"));
}

TEST_F(ZEVAFileTest, GridGeometryInMetres)
{
    SampleProduct sampleFile = smallSample();
    sampleFile.xRadar = 9500;
    sampleFile.yRadar = 7000;
    sampleFile.zRadar = 1200;
    sampleFile.groundHeightM = 45;
    sampleFile.antennaHeightM = 22;
    ZEVAFile const file(writeProduct(sampleFile));
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(file.getXPoints(), 20);
    EXPECT_EQ(file.getYPoints(), 16);
    EXPECT_EQ(file.getZPoints(), 3);
    // Spacings are kept in centimetres: 2000 m becomes 200000.
    EXPECT_EQ(file.getXScale(), 200000);
    EXPECT_EQ(file.getYScale(), 150000);
    EXPECT_EQ(file.getZScale(), 50000);
    EXPECT_EQ(file.getXRadar(), 9500);
    EXPECT_EQ(file.getYRadar(), 7000);
    EXPECT_EQ(file.getZRadar(), 1200);
    EXPECT_EQ(file.getDimensions(), 3);
    // Extents span the gaps between points: 19 × 2000 = 38000, 15 × 1500 = 22500 and 2 × 500 =
    // 1000.
    EXPECT_DOUBLE_EQ(file.getWidthM(), 38000.0);
    EXPECT_DOUBLE_EQ(file.getLengthM(), 22500.0);
    EXPECT_DOUBLE_EQ(file.getHeightM(), 1000.0);
    // Fractional grid indices scale linearly: 1.5 × 2000, 2 × 1500 and 2 × 500.
    ZEVAPoint3D const p = file.getPointM(1.5, 2.0, 2.0);
    EXPECT_DOUBLE_EQ(p.x, 3000.0);
    EXPECT_DOUBLE_EQ(p.y, 3000.0);
    EXPECT_DOUBLE_EQ(p.z, 1000.0);
    // The elevation depends only on the level, 2 × 500 m, whatever the column.
    EXPECT_DOUBLE_EQ(file.getPointElevationM(7, 9, 2), 1000.0);
    // The radar elevation is the ground height plus the antenna height: 45 + 22 = 67.
    EXPECT_EQ(file.getRadarElevation(), 67);
    EXPECT_EQ(file.getGroundElevation(), 45);
    EXPECT_EQ(file.getNumberElevationAngles(), 1);
    EXPECT_EQ(file.getHeaderSize(), 640);
    EXPECT_EQ(file.getTotalFileSize(), 640 + 20 * 16 * 3);
    EXPECT_EQ(file.getItemSize(), 1);

    sampleFile.zPoints = 1;
    ZEVAFile const flat(writeProduct(sampleFile, "KOR240615140000_flat.prd"));
    // One level makes the product 2D with zero height, while two levels already make it 3D.
    EXPECT_EQ(flat.getDimensions(), 2);
    EXPECT_DOUBLE_EQ(flat.getHeightM(), 0.0);
    sampleFile.zPoints = 2;
    EXPECT_EQ(ZEVAFile(writeProduct(sampleFile, "KOR240615140000_two.prd")).getDimensions(), 3);
}

TEST_F(ZEVAFileTest, EarthModelAndProjection)
{
    SampleProduct sampleFile = smallSample();
    sampleFile.siteLatitude = 60.5;
    sampleFile.siteLongitude = -24.75;
    ZEVAFile const sphere(writeProduct(sampleFile, "KOR240615140000_sphere.prd"));
    ASSERT_TRUE(sphere.isValid());
    // The default header gives a sphere: a radius of 6371000 m and FLT_MAX as the inverse
    // flattening.
    EXPECT_DOUBLE_EQ(sphere.getEarthRadius(), 6371000.0);
    EXPECT_DOUBLE_EQ(sphere.getEarthInvFlattening(), static_cast<double>(FLT_MAX));
    EXPECT_EQ(sphere.getProjectionTypeProj4(), QString("aeqd"));
    EXPECT_EQ(sphere.getProjection(), QString("Azimuthal Equidistant"));
    EXPECT_NEAR(sphere.getSiteCoordinates().getLat(), 60.5, 1e-6);
    EXPECT_NEAR(sphere.getSiteCoordinates().getLon(), -24.75, 1e-6);
    ZEVAGeoProjection::CPtr const projection = sphere.getGeoProjection();
    ASSERT_TRUE(projection);
    EXPECT_EQ(projection->getName(), QString("aeqd"));
    EXPECT_EQ(projection->getRefLocation().getLat(), sphere.getSiteCoordinates().getLat());
    EXPECT_EQ(projection->getRefLocation().getLon(), sphere.getSiteCoordinates().getLon());
    EXPECT_DOUBLE_EQ(projection->getEarthRadius(), 6371000.0);
    // The azimuthal equidistant projection is centred on the site, so the site projects to within
    // 2 cm of the origin.
    ZEVAPoint3D const site = projection->projectFromLatLon(sphere.getSiteCoordinates());
    EXPECT_NEAR(site.x, 0.0, 0.02);
    EXPECT_NEAR(site.y, 0.0, 0.02);

    sampleFile.projectionCode = 1;
    // The radius is stored in centimetres and the inverse flattening in millionths: 637813700 →
    // 6378137 m and 298257223 → 298.257223.
    sampleFile.earthRadiusCm = 637813700u;
    sampleFile.invFlatteningMillionths = 298257223u;
    ZEVAFile const wgs(writeProduct(sampleFile, "KOR240615140000_wgs.prd"));
    ASSERT_TRUE(wgs.isValid());
    EXPECT_DOUBLE_EQ(wgs.getEarthRadius(), 6378137.0);
    EXPECT_DOUBLE_EQ(wgs.getEarthInvFlattening(), 298.257223);
    EXPECT_EQ(wgs.getProjectionTypeProj4(), QString("merc"));
    EXPECT_EQ(wgs.getProjection(), QString("Mercator"));
    ASSERT_TRUE(wgs.getGeoProjection());
    EXPECT_EQ(wgs.getGeoProjection()->getName(), QString("merc"));
}

TEST_F(ZEVAFileTest, HeaderWithoutUsableProjectionIsInvalid)
{
    // An unknown projection code leaves both projection names empty. Like a site latitude beyond
    // the pole, it makes the file INVALID.
    SampleProduct unknownCode = smallSample();
    unknownCode.projectionCode = 7;
    ZEVAFile const unknown(writeProduct(unknownCode, "KOR240615140000_proj.prd"));
    EXPECT_EQ(unknown.getStatus(), ZEVAFile::STATUS_INVALID);
    EXPECT_EQ(unknown.getProjectionTypeProj4(), QString());
    EXPECT_EQ(unknown.getProjection(), QString());
    EXPECT_FALSE(unknown.getGeoProjection());

    SampleProduct beyondPole = smallSample();
    beyondPole.siteLatitude = 120.0;
    ZEVAFile const pole(writeProduct(beyondPole, "KOR240615140000_pole.prd"));
    EXPECT_EQ(pole.getStatus(), ZEVAFile::STATUS_INVALID);
    EXPECT_FALSE(pole.getGeoProjection());
}

TEST_F(ZEVAFileTest, DataTypeCarriesNyquistInputs)
{
    SampleProduct sampleFile = smallSample();
    sampleFile.rawType = SampleData::RAW_VELOCITY8;
    sampleFile.prf = 1200;
    sampleFile.multiPrfMode = 1;
    sampleFile.wavelength = 532;
    sampleFile.nyquistFlag = 2;
    ZEVAFile const file(writeProduct(sampleFile));
    // The data type bundles the raw type with the PRF, multi-PRF mode, wavelength and Nyquist flag
    // from the header. For these values the factor is 15.96.
    EXPECT_EQ(file.getDataType(), ZEVADataType(3, 1200, 1, 532, 2));
    EXPECT_DOUBLE_EQ(file.getDataType().getFactor(), 15.96);

    sampleFile.prf = 0;
    sampleFile.wavelength = 0;
    ZEVAFile const noNyquist(writeProduct(sampleFile, "KOR240615140000_nonyq.prd"));
    // With a zero PRF and wavelength, the factor falls back to 1.0.
    EXPECT_EQ(noNyquist.getDataType().getFactor(), 1.0);
}

// The samples the writer encodes decode through the reader's data type into the storm's values.
TEST_F(ZEVAFileTest, SamplesDecodeToTheStorm)
{
    // A default product is used here, not smallSample, so the writer's own grid is decoded. Only
    // the raw type changes between cases.
    SampleProduct sampleFile;
    sampleFile.time = QDateTime(QDate(2024, 6, 15), QTime(14, 0), Qt::UTC);
    struct Case
    {
        int rawType;
        double low;
        double high;
    } const cases[] = {
        { SampleData::RAW_DBZ8, 45.0, 65.0 },
        { SampleData::RAW_DBZ16, 45.0, 65.0 },
        { SampleData::RAW_VELOCITY8, 10.0, 13.3 },
        { SampleData::RAW_VELOCITY16, 20.0, 80.0 },
        { SampleData::RAW_WIDTH16, 4.0, 6.0 },
        { SampleData::RAW_RAINRATE16, 30.0, 400.0 },
    };
    for (Case const& c : cases) {
        sampleFile.rawType = c.rawType;
        QString const name = SampleData::productFileName(sampleFile);
        ZEVAFile const file(writeProduct(sampleFile, name));
        ASSERT_TRUE(file.isValid()) << name.toStdString();
        QFile data(file.getPath());
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        QByteArray const bytes = data.readAll();
        ASSERT_EQ(bytes.size(), file.getTotalFileSize());
        ZEVADataType const type = file.getDataType();
        double highest = -1e9;
        int echoes = 0;
        for (int n = 0; n < file.getItemCount(); ++n) {
            // Samples start right after the 640-byte header. Two-byte items are little-endian, low
            // byte first.
            unsigned int raw = static_cast<unsigned char>(bytes[640 + n * file.getItemSize()]);
            if (file.getItemSize() == 2)
                raw |= static_cast<unsigned int>(static_cast<unsigned char>(bytes[640 + 2 * n + 1])) << 8;
            // No-data points are skipped. Every other raw value must lie in the type's absolute
            // range.
            if (raw == type.getNoDataValue())
                continue;
            ++echoes;
            EXPECT_GE(raw, type.getMinAbsValue());
            EXPECT_LE(raw, type.getMaxAbsValue());
            // Display values are compared by magnitude, so values of either sign count toward the
            // highest.
            highest = std::max(highest, std::fabs(type.absoluteToDisplayValue(raw)));
        }
        // More than one point in fifty must carry an echo.
        EXPECT_GT(echoes, file.getItemCount() / 50) << name.toStdString();
        EXPECT_GE(highest, c.low) << name.toStdString();
        EXPECT_LE(highest, c.high) << name.toStdString();
    }
}

// Watcher threads make files; the main thread and visualization workers read them at once.
TEST_F(ZEVAFileTest, SharedFileIsReadFromManyThreads)
{
    // One const instance is shared by reference across all threads. The reference values are taken
    // on the main thread before any thread starts.
    ZEVAFile::CPtr const file(new ZEVAFile(writeProduct(smallSample())));
    ASSERT_TRUE(file->isValid());
    QString const name = file->getName();
    QString const path = file->getPath();
    QString const time = file->getTime();
    ZEVAPoint3D const corner = file->getGeoProjection()->projectFromLatLon(ZEVACoordinate(61.0, 22.5));
    // Eight threads each make 2000 rounds of reads. Any read that differs is counted atomically,
    // and the total is checked only after every thread has joined.
    std::atomic<int> mismatches(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                ZEVAPoint3D const p = file->getGeoProjection()->projectFromLatLon(ZEVACoordinate(61.0, 22.5));
                if (file->getName() != name || file->getPath() != path || file->getTime() != time
                    || file->getBaseName().isEmpty() || file->getSite() != "KORPPOO" || p.x != corner.x
                    || !file->getDataTime().isValid())
                    ++mismatches;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

}
