/*
 * Tests the layer parameter records: their change detection in a table run in both directions,
 * comparison across classes, defaults, resetPars, copy behaviour and printDebug output. Files
 * writes a small set of sample product files once and returns a newly read ZEVAFile on each call.
 * This lets cases separate comparison by file keys from comparison by object identity. ChangeCase
 * rows are built by change(): a stored record is prepared, copied through its class's copy
 * constructor, then altered, and hasChanged must give the same answer both ways.
 */
#include "ZEVADataType.h"
#include "ZEVALayerParameters.h"
#include "ZEVALayerParameters2d.h"
#include "ZEVALayerParameters3d.h"
#include "ZEVALayerParameters3dOutline.h"
#include "ZEVALayerParametersGeoLabels.h"
#include "ZEVALayerParametersLatLonGrid.h"
#include "ZEVALayerParametersRadarRings.h"
#include "ZEVALayerParametersTerrain.h"

#include "SampleData.h"
#include "TestLogCapture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

namespace {

// Product files that differ in one key each from the first; each read twice, as separate objects.
class Files
{
public:
    // A function-local static: the files are written on first use and the temporary directory
    // lasts until program exit.
    static Files const& instance()
    {
        static Files files;
        return files;
    }

    // Each accessor builds a new ZEVAFile from the stored path, so two calls give distinct objects
    // with equal contents.
    ZEVAFile::CPtr cappiZ() const { return read(_cappiZ); }
    ZEVAFile::CPtr cappiV() const { return read(_cappiV); }
    ZEVAFile::CPtr cappiZLater() const { return read(_cappiZLater); }
    ZEVAFile::CPtr cappiZOtherSite() const { return read(_cappiZOtherSite); }
    ZEVAFile::CPtr maxZ() const { return read(_maxZ); }

private:
    // One sample description is changed step by step. Each step undoes the previous change it does
    // not want, so every file differs from _cappiZ in one key.
    Files()
    {
        SampleData::SampleProduct sampleFile;
        sampleFile.xPoints = sampleFile.yPoints = 8;
        sampleFile.zPoints = 2;
        _cappiZ = write(sampleFile);
        // Only the raw type differs: another configuration of the same product and time.
        sampleFile.rawType = SampleData::RAW_VELOCITY8;
        _cappiV = write(sampleFile);
        sampleFile.rawType = SampleData::RAW_DBZ8;
        sampleFile.time = sampleFile.time.addSecs(300);
        // Back to the first raw type, now 300 s later.
        _cappiZLater = write(sampleFile);
        sampleFile.time = sampleFile.time.addSecs(-300);
        // The time is set back, and the product becomes a single-level MAX.
        sampleFile.productType = SampleData::PRODUCT_MAX;
        sampleFile.zPoints = 1;
        _maxZ = write(sampleFile);
        sampleFile.productType = SampleData::PRODUCT_CAPPI;
        sampleFile.zPoints = 2;
        // Same three-letter prefix, so the time key is the same: only the header's site differs.
        sampleFile.site = QStringLiteral("KORSNAS");
        // Written into its own subdirectory, so its path cannot collide with _cappiZ's file even
        // when the file names match.
        _cappiZOtherSite = write(sampleFile, QStringLiteral("other"));
    }

    QString write(SampleData::SampleProduct const& sampleFile, QString const& subdir = QString())
    {
        QDir dir(_dir.path());
        // mkpath(".") for the top-level directory keeps the call the same in both cases.
        dir.mkpath(subdir.isEmpty() ? QStringLiteral(".") : subdir);
        // The file name comes from the sample description, so each variant's path follows from its
        // keys.
        QString const path = QDir(dir.filePath(subdir)).filePath(SampleData::productFileName(sampleFile));
        EXPECT_TRUE(SampleData::writeProductFile(path, sampleFile));
        return path;
    }

    static ZEVAFile::CPtr read(QString const& path)
    {
        // A file that fails to read still is returned, after the EXPECT records the failure with
        // its path.
        ZEVAFile::CPtr file(new ZEVAFile(path));
        EXPECT_TRUE(file->isValid()) << path.toStdString();
        return file;
    }

    // Holds every file written; the paths below point into it.
    QTemporaryDir _dir;
    QString _cappiZ;
    QString _cappiV;
    QString _cappiZLater;
    QString _cappiZOtherSite;
    QString _maxZ;
};

// Each call builds a new projection object with the same arguments. Cases use this to compare
// equal content held by different objects.
ZEVAGeoProjection::CPtr makeProjection()
{
    return ZEVAGeoProjection::CPtr(new ZEVAGeoProjection("aeqd", ZEVACoordinate(60.0, 24.0), 6371000.0, 298.257));
}

// The terrain set spans a box around the projection's reference point.
ZEVATerrainSet::Ptr makeTerrainSet(ZEVAGeoProjection::CPtr const& projection)
{
    return ZEVATerrainSet::Ptr(new ZEVATerrainSet(projection, ZEVACoordinate(56.0, 20.0), ZEVACoordinate(64.0, 28.0)));
}

ZEVALandmarkSet::Ptr makeLandmarkSet()
{
    return ZEVALandmarkSet::Ptr(
        new ZEVALandmarkSet(ZEVACoordinate(60.0, 24.0), ZEVACoordinate(56.0, 20.0), ZEVACoordinate(64.0, 28.0)));
}

// A record, and a copy of it with one change applied; the first is compared against the second.
struct ChangeCase
{
    char const* description;
    // Builds the record that is compared first.
    std::function<ZEVALayerParameters::Ptr()> makeStored;
    // Receives the stored record and returns an altered copy of it.
    std::function<ZEVALayerParameters::Ptr(ZEVALayerParameters const&)> makeNewer;
    // The answer expected from hasChanged in both directions.
    bool changed;
};

// gtest uses this overload to name a parameterised case by its description in output.
void PrintTo(ChangeCase const& c, std::ostream* out)
{
    *out << c.description;
}

template <class Record>
ChangeCase change(char const* description, std::function<void(Record&)> prepare,
                  std::function<void(Record&)> alter, bool changed)
{
    return ChangeCase{ description,
                       [prepare]() {
                           boost::shared_ptr<Record> record(new Record);
                           prepare(*record);
                           return record;
                       },
                       [alter](ZEVALayerParameters const& stored) {
                           // Copy-constructs from the stored record, so fields not touched by
                           // alter keep their stored values and shared objects stay shared. The
                           // cast holds because makeStored built the same Record type.
                           boost::shared_ptr<Record> record(new Record(dynamic_cast<Record const&>(stored)));
                           alter(*record);
                           return record;
                       },
                       changed };
}

template <class Record>
ChangeCase change(char const* description, std::function<void(Record&)> alter, bool changed)
{
    // The short form prepares nothing, so the stored record has its defaults.
    return change<Record>(description, [](Record&) {}, alter, changed);
}

typedef ZEVALayerParameters3d P3d;
typedef ZEVALayerParameters3dOutline POutline;
typedef ZEVALayerParameters2d P2d;
typedef ZEVALayerParametersTerrain PTerrain;
typedef ZEVALayerParametersLatLonGrid PGrid;
typedef ZEVALayerParametersRadarRings PRings;
typedef ZEVALayerParametersGeoLabels PLabels;

// NaN is used in cases where both sides hold NaN: because NaN != NaN, such records are expected to
// count as changed.
double const NaN = std::numeric_limits<double>::quiet_NaN();

// Named preparers for rows that start from a record that already holds a file.
void withCappiZ3d(P3d& r)
{
    r.setDataFile(Files::instance().cappiZ());
}

void withMaxZ2d(P2d& r)
{
    r.setDataFile(Files::instance().maxZ());
}

// Expected rules read from the rows: 3d files are compared by their keys (configuration, time,
// site, product), not by object, while 2d ignores a configuration difference. Terrain sets,
// projections and landmark sets count as changed when the object is new, even with equal contents.
// Iso pairs set in another order are unchanged. NaN on both sides counts as changed.
ChangeCase const CHANGE_CASES[] = {
    change<P3d>("3d unchanged", [](P3d&) {}, false),
    change<P3d>("3d file added", [](P3d& r) { r.setDataFile(Files::instance().cappiZ()); }, true),
    change<P3d>("3d file removed", withCappiZ3d, [](P3d& r) { r.setDataFile(ZEVAFile::CPtr()); }, true),
    change<P3d>("3d same keys, new file object", withCappiZ3d,
                [](P3d& r) { r.setDataFile(Files::instance().cappiZ()); }, false),
    change<P3d>("3d other configuration", withCappiZ3d,
                [](P3d& r) { r.setDataFile(Files::instance().cappiV()); }, true),
    change<P3d>("3d other time", withCappiZ3d,
                [](P3d& r) { r.setDataFile(Files::instance().cappiZLater()); }, true),
    change<P3d>("3d other site", withCappiZ3d,
                [](P3d& r) { r.setDataFile(Files::instance().cappiZOtherSite()); }, true),
    change<P3d>("3d other product", withCappiZ3d, [](P3d& r) { r.setDataFile(Files::instance().maxZ()); }, true),
    change<P3d>("3d rendering type", [](P3d& r) { r.setRenderingType(ZEVAProductSettings::VOLUME); }, true),
    change<P3d>("3d colour scale", [](P3d& r) { r.setColorScaleName("Rain"); }, true),
    change<P3d>("3d horizontal shrink", [](P3d& r) { r.setDataShrinkH(2); }, true),
    change<P3d>("3d vertical shrink", [](P3d& r) { r.setDataShrinkV(2); }, true),
    change<P3d>("3d smoothing", [](P3d& r) { r.setDataSmooth(1.5); }, true),
    change<P3d>("3d smoothing NaN on both sides", [](P3d& r) { r.setDataSmooth(NaN); }, [](P3d&) {}, true),
    change<P3d>("3d iso surface added", [](P3d& r) { r.setSurfacePars({ { 20.0, 50 } }); }, true),
    change<P3d>("3d iso opacity", [](P3d& r) { r.setSurfacePars({ { 20.0, 50 } }); },
                [](P3d& r) { r.setSurfacePars({ { 20.0, 60 } }); }, true),
    change<P3d>("3d iso value", [](P3d& r) { r.setSurfacePars({ { 20.0, 50 } }); },
                [](P3d& r) { r.setSurfacePars({ { 25.0, 50 } }); }, true),
    change<P3d>("3d same iso map", [](P3d& r) { r.setSurfacePars({ { 20.0, 50 }, { 30.0, 80 } }); },
                [](P3d& r) { r.setSurfacePars({ { 30.0, 80 }, { 20.0, 50 } }); }, false),
    change<P3d>("3d volume low value", [](P3d& r) { r.setVolumeValueLow(10.0); }, true),
    change<P3d>("3d volume low opacity", [](P3d& r) { r.setVolumeOpacityLow(5.0); }, true),
    change<P3d>("3d volume high value", [](P3d& r) { r.setVolumeValueHigh(60.0); }, true),
    change<P3d>("3d volume high opacity", [](P3d& r) { r.setVolumeOpacityHigh(90.0); }, true),

    change<POutline>("outline unchanged", [](POutline&) {}, false),
    change<POutline>("outline site altitude", [](POutline& r) { r.setSiteAltitude(55.0); }, true),
    change<POutline>("outline data height", [](POutline& r) { r.setDataHeight(15000.0); }, true),
    change<POutline>("outline tick interval", [](POutline& r) { r.setTickInterval(2000.0); }, true),

    change<P2d>("2d both without file", [](P2d&) {}, false),
    change<P2d>("2d file added", [](P2d& r) { r.setDataFile(Files::instance().maxZ()); }, true),
    change<P2d>("2d same keys, new file object", withMaxZ2d,
                [](P2d& r) { r.setDataFile(Files::instance().maxZ()); }, false),
    change<P2d>("2d other configuration only", [](P2d& r) { r.setDataFile(Files::instance().cappiZ()); },
                [](P2d& r) { r.setDataFile(Files::instance().cappiV()); }, false),
    change<P2d>("2d other product", withMaxZ2d, [](P2d& r) { r.setDataFile(Files::instance().cappiZ()); }, true),
    change<P2d>("2d other time", [](P2d& r) { r.setDataFile(Files::instance().cappiZ()); },
                [](P2d& r) { r.setDataFile(Files::instance().cappiZLater()); }, true),

    change<PTerrain>("terrain same set", [](PTerrain& r) { r.setTerrainSet(makeTerrainSet(makeProjection())); },
                     [](PTerrain&) {}, false),
    change<PTerrain>("terrain equal set, new object",
                     [](PTerrain& r) { r.setTerrainSet(makeTerrainSet(makeProjection())); },
                     [](PTerrain& r) { r.setTerrainSet(makeTerrainSet(r.getTerrainSet()->getProjection())); }, true),

    change<PGrid>("grid unchanged", [](PGrid& r) { r.setGeoProjection(makeProjection()); }, [](PGrid&) {}, false),
    change<PGrid>("grid equal projection, new object", [](PGrid& r) { r.setGeoProjection(makeProjection()); },
                  [](PGrid& r) { r.setGeoProjection(makeProjection()); }, true),
    change<PGrid>("grid range", [](PGrid& r) { r.setRange(250000.0); }, true),

    change<PRings>("rings unchanged", [](PRings&) {}, false),
    change<PRings>("rings latitude", [](PRings& r) { r.setSiteLocation(ZEVACoordinate(60.5, 0.0)); }, true),
    change<PRings>("rings longitude", [](PRings& r) { r.setSiteLocation(ZEVACoordinate(0.0, 24.5)); }, true),
    change<PRings>("rings range", [](PRings& r) { r.setRange(250000.0); }, true),
    change<PRings>("rings range NaN on both sides", [](PRings& r) { r.setRange(NaN); }, [](PRings&) {}, true),
    change<PRings>("rings units", [](PRings& r) { r.setMetricUnits(!r.getMetricUnits()); }, true),

    change<PLabels>("labels unchanged",
                    [](PLabels& r) {
                        // Both objects are set before the copy, so the copy shares them and the
                        // record is expected to be unchanged.
                        r.setGeoProjection(makeProjection());
                        r.setLandmarkSet(makeLandmarkSet());
                    },
                    [](PLabels&) {}, false),
    change<PLabels>("labels new projection object", [](PLabels& r) { r.setGeoProjection(makeProjection()); }, true),
    change<PLabels>("labels new landmark set object", [](PLabels& r) { r.setLandmarkSet(makeLandmarkSet()); }, true),
    change<PLabels>("labels vertical scale", [](PLabels& r) { r.setVerticalScale(5.0); }, true),
    change<PLabels>("labels scene offset x", [](PLabels& r) { r.setSceneOffset(100.0, 0.0); }, true),
    change<PLabels>("labels scene offset y", [](PLabels& r) { r.setSceneOffset(0.0, 100.0); }, true),
};

class ZEVALayerParametersChangeTest : public ::testing::TestWithParam<ChangeCase>
{
};

// The second call swaps the operands, so any comparison that depends on direction makes the case
// fail.
TEST_P(ZEVALayerParametersChangeTest, ReportsChangeInBothDirections)
{
    ChangeCase const& c = GetParam();
    ZEVALayerParameters::Ptr stored = c.makeStored();
    ZEVALayerParameters::Ptr newer = c.makeNewer(*stored);
    EXPECT_EQ(stored->hasChanged(*newer), c.changed);
    EXPECT_EQ(newer->hasChanged(*stored), c.changed);
}

// One test instance per CHANGE_CASES row.
INSTANTIATE_TEST_SUITE_P(Table, ZEVALayerParametersChangeTest, ::testing::ValuesIn(CHANGE_CASES));

TEST(ZEVALayerParametersTest, RecordsOfAnotherClassCompareUnchanged)
{
    std::vector<ZEVALayerParameters::Ptr> records = {
        ZEVALayerParameters::Ptr(new ZEVALayerParameters), ZEVALayerParameters::Ptr(new P3d),
        ZEVALayerParameters::Ptr(new POutline),            ZEVALayerParameters::Ptr(new P2d),
        ZEVALayerParameters::Ptr(new PTerrain),            ZEVALayerParameters::Ptr(new PGrid),
        ZEVALayerParameters::Ptr(new PRings),              ZEVALayerParameters::Ptr(new PLabels),
    };
    // Even a NaN range, which differs from everything of its own class.
    static_cast<PRings&>(*records[6]).setRange(NaN);
    // Every ordered pair of records of different classes must report no change, whatever the field
    // values.
    for (size_t i = 0; i < records.size(); ++i)
        for (size_t j = 0; j < records.size(); ++j)
            if (i != j)
                EXPECT_FALSE(records[i]->hasChanged(*records[j])) << i << " against " << j;
    // A default base record against itself is also unchanged.
    EXPECT_FALSE(records[0]->hasChanged(*records[0]));
}

TEST(ZEVALayerParametersTest, NewRecordsHaveTheirDefaults)
{
    P3d r3d;
    // A new 3d record holds no file, renders as SURFACE with the "Default" scale, uses shrink 4
    // and 1 and smoothing 1.0, has no iso surfaces, and has a volume window from -9999 to 9999
    // with opacities 1 and 100.
    EXPECT_FALSE(r3d.getDataFile());
    EXPECT_EQ(r3d.getRenderingType(), ZEVAProductSettings::SURFACE);
    EXPECT_EQ(r3d.getColorScaleName(), "Default");
    EXPECT_EQ(r3d.getDataShrinkH(), 4);
    EXPECT_EQ(r3d.getDataShrinkV(), 1);
    EXPECT_EQ(r3d.getDataSmooth(), 1.0);
    EXPECT_TRUE(r3d.getSurfacePars().isEmpty());
    EXPECT_EQ(r3d.getVolumeValueLow(), -9999.0);
    EXPECT_EQ(r3d.getVolumeOpacityLow(), 1.0);
    EXPECT_EQ(r3d.getVolumeValueHigh(), 9999.0);
    EXPECT_EQ(r3d.getVolumeOpacityHigh(), 100.0);

    POutline outline;
    EXPECT_EQ(outline.getSiteAltitude(), 0.0);
    EXPECT_EQ(outline.getDataHeight(), 0.0);
    EXPECT_EQ(outline.getTickInterval(), 1000.0);

    PRings rings;
    EXPECT_EQ(rings.getSiteLocation().getLat(), 0.0);
    EXPECT_EQ(rings.getSiteLocation().getLon(), 0.0);
    EXPECT_EQ(rings.getRange(), 0.0);
    EXPECT_TRUE(rings.getMetricUnits());

    EXPECT_EQ(PGrid().getRange(), 0.0);
    EXPECT_FALSE(PGrid().getGeoProjection());
    EXPECT_EQ(PLabels().getVerticalScale(), 1.0);
    EXPECT_FALSE(PLabels().getLandmarkSet());
    EXPECT_FALSE(PTerrain().getTerrainSet());
    EXPECT_FALSE(P2d().getDataFile());
}

TEST(ZEVALayerParametersTest, ResetParsGivesProductDefaultsAndKeepsTheFile)
{
    struct Case {
        char const* name;
        int rawType;
        double low;
        double high;
    };
    // 8-bit reflectivity shows -31.5 to 95 dBZ; the ramp ends at 0.7 of the maximum.
    Case const cases[] = { { "no type", 0, -9999.0, 9999.0 }, { "reflectivity", 2, -31.5, 66.5 } };
    // Every field is first set away from its default, so that resetPars must restore each of them.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ZEVADataType const type(c.rawType);
        P3d r;
        ZEVAFile::CPtr const file = Files::instance().cappiZ();
        r.setDataFile(file);
        r.setRenderingType(ZEVAProductSettings::VOLUME);
        r.setColorScaleName("Rain");
        r.setDataShrinkH(1);
        r.setDataShrinkV(3);
        r.setDataSmooth(0.0);
        r.setSurfacePars({ { 10.0, 20 }, { 30.0, 40 } });
        r.setVolumeValueLow(1.0);
        r.setVolumeOpacityLow(2.0);
        r.setVolumeValueHigh(3.0);
        r.setVolumeOpacityHigh(4.0);

        // A zero raw type passes no data type at all, which gives the ±9999 window.
        r.resetPars(c.rawType ? &type : nullptr);

        // The file must be the same object as before: the reset keeps it.
        EXPECT_EQ(r.getDataFile(), file);
        EXPECT_EQ(r.getRenderingType(), ZEVAProductSettings::SURFACE);
        EXPECT_EQ(r.getColorScaleName(), "Default");
        // The reset leaves a single iso surface at the low value with opacity 100. For
        // reflectivity that is 0.7 × 95 = 66.5 at the top and -31.5 at the bottom.
        EXPECT_EQ(r.getSurfacePars(), (P3d::SurfaceParContainer{ { c.low, 100 } }));
        EXPECT_DOUBLE_EQ(r.getVolumeValueLow(), c.low);
        EXPECT_EQ(r.getVolumeOpacityLow(), 1.0);
        EXPECT_DOUBLE_EQ(r.getVolumeValueHigh(), c.high);
        EXPECT_EQ(r.getVolumeOpacityHigh(), 100.0);
        EXPECT_EQ(r.getDataShrinkH(), 4);
        EXPECT_EQ(r.getDataShrinkV(), 1);
        EXPECT_EQ(r.getDataSmooth(), 1.0);
    }
}

TEST(ZEVALayerParametersTest, SetSurfaceParsReplacesTheWholeMap)
{
    P3d r;
    r.setSurfacePars({ { 10.0, 20 }, { 30.0, 40 } });
    // Setting a new container replaces the earlier pairs rather than merging with them.
    r.setSurfacePars({ { 50.0, 60 } });
    EXPECT_EQ(r.getSurfacePars(), (P3d::SurfaceParContainer{ { 50.0, 60 } }));
    // An empty container clears every iso surface.
    r.setSurfacePars(P3d::SurfaceParContainer());
    EXPECT_TRUE(r.getSurfacePars().isEmpty());
}

TEST(ZEVALayerParametersTest, CopiesShareTheHeldObjects)
{
    ZEVAGeoProjection::CPtr const projection = makeProjection();
    PLabels labels;
    labels.setGeoProjection(projection);
    labels.setLandmarkSet(makeLandmarkSet());
    // The copy constructor shares the projection and landmark set objects instead of duplicating
    // them.
    PLabels copy(labels);
    EXPECT_EQ(copy.getGeoProjection(), projection);
    EXPECT_EQ(copy.getLandmarkSet(), labels.getLandmarkSet());

    P3d r3d;
    r3d.setDataFile(Files::instance().cappiZ());
    r3d.setSurfacePars({ { 10.0, 20 } });
    P3d copy3d;
    // Assignment shares the file object, but the surface pairs are a separate container: changing
    // the original afterwards leaves the copy's pairs as they were.
    copy3d = r3d;
    EXPECT_EQ(copy3d.getDataFile(), r3d.getDataFile());
    r3d.setSurfacePars({ { 15.0, 20 } });
    EXPECT_EQ(copy3d.getSurfacePars(), (P3d::SurfaceParContainer{ { 10.0, 20 } }));
}

TEST(ZEVALayerParametersTest, PrintDebugWritesHeadingAndFields)
{
    ZEVAGeoProjection::CPtr const projection = makeProjection();
    struct Case {
        char const* name;
        ZEVALayerParameters::Ptr record;
        QStringList lines;
    };

    boost::shared_ptr<P3d> r3d(new P3d);
    r3d->setDataFile(Files::instance().cappiZ());
    // The pairs are inserted out of order; the log lists them sorted by value.
    r3d->setSurfacePars({ { 45.5, 80 }, { 20.0, 50 } });
    // Printed with six significant digits, as 0.123457.
    r3d->setDataSmooth(0.1234567);
    boost::shared_ptr<POutline> outline(new POutline);
    outline->setDataHeight(15000.0);
    boost::shared_ptr<PRings> rings(new PRings);
    rings->setSiteLocation(ZEVACoordinate(60.1285, 21.6434));
    rings->setRange(250000.0);
    rings->setMetricUnits(false);
    boost::shared_ptr<PTerrain> terrain(new PTerrain);
    terrain->setTerrainSet(makeTerrainSet(projection));
    boost::shared_ptr<PGrid> grid(new PGrid);
    grid->setGeoProjection(projection);
    // A range of 1e6 is printed in exponent form, as 1e+06.
    grid->setRange(1e6);
    boost::shared_ptr<PLabels> labels(new PLabels);
    labels->setGeoProjection(projection);
    labels->setLandmarkSet(makeLandmarkSet());
    labels->setSceneOffset(1500.0, -250.0);

    // Each record logs a heading with its class name followed by two-space indented fields; the
    // base record logs a single "(no data)" line.
    Case const cases[] = {
        { "base", ZEVALayerParameters::Ptr(new ZEVALayerParameters), { "D: ZEVALayerParameters: (no data)" } },
        { "3d",
          r3d,
          { "D: ZEVALayerParameters3d: ", "D:   dataFile=KOR240615140000_CAPPI_Z.prd", "D:   colorScaleName=Default",
            "D:   renderingType=1", "D:   dataShrinkH=4", "D:   dataShrinkV=1", "D:   dataSmooth=0.123457",
            "D:   volumeValueLow=-9999", "D:   volumeOpacityLow=1", "D:   volumeValueHigh=9999",
            "D:   volumeOpacityHigh=100", "D:   surfaceIso=20, 50", "D:   surfaceIso=45.5, 80" } },
        { "3d without file", ZEVALayerParameters::Ptr(new P3d), {} },
        { "outline",
          outline,
          { "D: ZEVALayerParameters3dOutline: ", "D:   siteAltitude=0", "D:   dataHeight=15000",
            "D:   tickInterval=1000" } },
        { "2d", ZEVALayerParameters::Ptr(new P2d), { "D: ZEVALayerParameters2d: ", "D:   dataFile=(none)" } },
        { "rings",
          rings,
          { "D: ZEVALayerParametersRadarRings: ", "D:   siteLocation=60.1285, 21.6434", "D:   range=250000",
            "D:   metricUnits=0" } },
        { "terrain",
          terrain,
          { "D: ZEVALayerParametersTerrain: ", "D:   refLocation=60, 24", "D:   minLoc=56, 20", "D:   maxLoc=64, 28" } },
        { "grid", grid, { "D: ZEVALayerParametersLatLonGrid: ", "D:   geoProjection=aeqd", "D:   range=1e+06" } },
        { "labels",
          labels,
          { "D: ZEVALayerParametersGeoLabels: ", "D:   refLocation=60, 24", "D:   geoProjection=aeqd",
            "D:   sceneOffset=1500, -250" } },
    };
    // A new capture for each case, so only that record's lines are compared.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        TestLogCapture capture;
        c.record->printDebug();
        // The row without a file only checks that its file field is printed as "(none)".
        if (c.lines.isEmpty())
            EXPECT_TRUE(capture.hasLine("D:   dataFile=(none)"));
        else
            EXPECT_EQ(capture.lines(), c.lines);
    }
}

}
