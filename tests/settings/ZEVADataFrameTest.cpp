/*
 * Tests ZEVADataFrame, which collects for one site and moment a 3D volume leaf from a
 * ZEVADataStore, a 2D product leaf within half the time window, and product settings. It also
 * collects terrain and landmark sets covering a box of whole degrees around the site. The
 * DataFrameTest fixture writes sample 3D and 2D files and builds stores over them. A frame is
 * either built by the full constructor, which loads everything, or made empty, given its keys
 * through setters and loaded by updateData3d() and then updateDataRest(). That order matters:
 * before the 3D load, updateDataRest loads nothing. The tests cover the 2D search, reuse of loaded
 * objects, copies, reset, and frames built on another thread while the store changes.
 */
#include "ZEVADataFrameTestSupport.h"

#include "ZEVAGeneralSettings.h"
#include "ZEVALog.h"

#include "TestLogCapture.h"

#include <QSignalSpy>

#include <QFile>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

using SampleData::PRODUCT_MAX;
using SampleData::PRODUCT_SRI;
using SampleData::PRODUCT_VIL;

// A box of whole degrees; boundsAroundSite fills it from integers.
struct Bounds
{
    ZEVACoordinate min;
    ZEVACoordinate max;
};

// Expected frame bounds for a range. calcLatLonBounds is called from the sample site's
// coordinates, the same ones the legend shows, and gives integer latitude and longitude limits.
// For the roughly 254.6 km range of the first test they span latitudes 56 to 64.
Bounds boundsAroundSite(double range)
{
    int minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
    ZEVACoordinate(60.1285, 21.6434).calcLatLonBounds(range, minLat, maxLat, minLon, maxLon, 4);
    return { ZEVACoordinate(double(minLat), double(minLon)), ZEVACoordinate(double(maxLat), double(maxLon)) };
}

// Exact comparison: the frame's corners are expected to equal these whole-degree bounds, not
// merely come close.
void expectLocation(ZEVACoordinate const& actual, ZEVACoordinate const& expected)
{
    EXPECT_EQ(actual.getLat(), expected.getLat());
    EXPECT_EQ(actual.getLon(), expected.getLon());
}

// Builds a frame with the full constructor, which loads everything at once: site KORPPOO, product
// CAPPI, the fixture's WINDOW and range factor 1.5. The configuration defaults to Z.
ZEVADataFrame::Ptr makeFrame(ZEVADataStore::Ptr const& store, QString const& moment, QString const& product2d,
                             QString const& configuration = QStringLiteral("Z"))
{
    return ZEVADataFrame::Ptr(
        new ZEVADataFrame(store, "KORPPOO", moment, "CAPPI", configuration, product2d, DataFrameTest::WINDOW, 1.5));
}

TEST_F(DataFrameTest, FullConstructorLoadsTheWholeFrame)
{
    QString const moment = write3d(t0());
    write2d(PRODUCT_MAX, t0().addSecs(60));
    write2d(PRODUCT_VIL, t0().addSecs(60));
    ZEVADataStore::Ptr const store = makeStore();

    ZEVADataFrame::Ptr const frame = makeFrame(store, moment, "VIL");

    EXPECT_EQ(frame->getDataStore(), store);
    ASSERT_TRUE(frame->getData3d());
    EXPECT_EQ(frame->getData3d()->getSite(), "KORPPOO");
    EXPECT_EQ(frame->getData3d()->getTime(), moment);
    EXPECT_EQ(frame->getData3d()->getProduct(), "CAPPI");
    EXPECT_EQ(frame->getData3d()->getConfiguration(), "Z");
    ASSERT_TRUE(frame->getData2d());
    EXPECT_EQ(frame->getData2d()->getProduct(), "VIL");
    EXPECT_EQ(frame->getProduct2d(), "VIL");
    EXPECT_EQ(frame->getSite(), "KORPPOO");
    EXPECT_EQ(frame->getMoment(), moment);
    EXPECT_EQ(frame->getTimeWindow(), WINDOW);
    EXPECT_EQ(frame->getProduct(), "CAPPI");
    EXPECT_EQ(frame->getConfiguration(), "Z");
    // The frame's projection is that of the file the 3D leaf comes from.
    EXPECT_EQ(frame->getProjection(), frame->getData3d()->getFile()->getGeoProjection());

    ASSERT_TRUE(frame->getProductSettings());
    EXPECT_EQ(frame->getProductSettings()->getProduct(), "CAPPI");
    EXPECT_EQ(frame->getProductSettings()->getConfiguration(), "Z");

    // 240 km by 240 km with factor 1.5: about 254.6 km.
    EXPECT_NEAR(frame->getGeoRange(), 0.5 * std::sqrt(240.0 * 240.0 * 2.0) * 1.5 * 1000.0, 1e-6);
    // Frame corners, terrain corners and landmark corners all come from the same whole-degree box
    // around the site for the frame's range.
    Bounds const bounds = boundsAroundSite(frame->getGeoRange());
    EXPECT_EQ(bounds.min.getLat(), 56.0);
    EXPECT_EQ(bounds.max.getLat(), 64.0);
    expectLocation(frame->getMinLocation(), bounds.min);
    expectLocation(frame->getMaxLocation(), bounds.max);

    ASSERT_TRUE(frame->getTerrainSet());
    EXPECT_EQ(frame->getTerrainSet()->getProjection(), frame->getProjection());
    expectLocation(frame->getTerrainSet()->getMinCorner(), bounds.min);
    expectLocation(frame->getTerrainSet()->getMaxCorner(), bounds.max);
    EXPECT_FALSE(frame->getTerrainSet()->getBlocks().isEmpty());

    ASSERT_TRUE(frame->getLandmarkSet());
    // The landmark reference point is the projection's reference location.
    expectLocation(frame->getLandmarkSet()->getReference(), frame->getProjection()->getRefLocation());
    expectLocation(frame->getLandmarkSet()->getMinCorner(), bounds.min);
    EXPECT_FALSE(frame->getLandmarkSet()->getLandmarks().isEmpty());
}

TEST_F(DataFrameTest, EmptyProduct2dTakesTheFirstProductWithinHalfTheWindow)
{
    struct Case {
        char const* name;
        // Each pair gives a 2D product to write and its offset from the volume; expected is the
        // product the frame should pick, empty for none.
        QList<QPair<int, int> > files2d; // product, seconds from the volume
        char const* expected;
    };
    // The cases put half the window at 150 seconds: -150 is still taken, 151 and -151 are not.
    // With two products at the same time, MAX is taken before VIL.
    Case const cases[] = {
        { "first in key order", { { PRODUCT_VIL, 60 }, { PRODUCT_MAX, 60 } }, "MAX" },
        { "other product beyond half the window", { { PRODUCT_VIL, 60 }, { PRODUCT_MAX, 151 } }, "VIL" },
        { "edge of half the window", { { PRODUCT_SRI, -150 } }, "SRI" },
        { "nothing within half the window", { { PRODUCT_MAX, 151 }, { PRODUCT_VIL, -151 } }, "" },
        { "no 2D directory", {}, "" },
    };
    QString const moment = write3d(t0());
    int index = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes into its own 2D directory so earlier cases' files cannot be found; the
        // case without files names a directory that is never written.
        QString const dir2d = c.files2d.isEmpty() ? QStringLiteral("absent") : QString("2d-%1").arg(index++);
        for (QPair<int, int> const& file : c.files2d)
            write2d(file.first, t0().addSecs(file.second), dir2d);

        ZEVADataFrame::Ptr const frame = makeFrame(makeStore("3d", dir2d), moment, QString());

        EXPECT_EQ(frame->getProduct2d(), c.expected);
        EXPECT_EQ(frame->getData2d() ? frame->getData2d()->getProduct() : QString(), c.expected);
        // The 3D part loads whether or not a 2D product is found.
        EXPECT_TRUE(frame->getData3d());
    }
}

TEST_F(DataFrameTest, UnknownTimeKeyLeavesTheFrameWithoutData)
{
    write3d(t0());
    write2d(PRODUCT_MAX, t0());
    ZEVADataStore::Ptr const store = makeStore();
    // history counts the messages sent for the user; exactly one is expected for the failed load.
    QSignalSpy history(ZEVALog::Instance(), SIGNAL(historyAdd(QString)));
    TestLogCapture log;

    // The time key is not one of the written volumes, so the constructor loads no 3D data and the
    // frame keeps only its keys.
    ZEVADataFrame::Ptr const frame = makeFrame(store, "240615150000", "MAX");

    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.at(0).at(0).toString(), "Requested data not available.");
    EXPECT_TRUE(log.hasLine("D: Loading 3d data failed."));
    EXPECT_TRUE(log.hasLine("D: Loading data frame failed."));
    EXPECT_FALSE(frame->getData3d());
    EXPECT_EQ(frame->getMoment(), "240615150000");
    EXPECT_EQ(frame->getSite(), "KORPPOO");
    EXPECT_TRUE(frame->getProduct2d().isEmpty());
    EXPECT_FALSE(frame->getProjection());
    EXPECT_FALSE(frame->getProductSettings());
    EXPECT_EQ(frame->getGeoRange(), 0.0);

    // With no 3D data, updateDataRest loads neither 2D data nor terrain nor landmarks.
    frame->updateDataRest();
    EXPECT_FALSE(frame->getData2d());
    EXPECT_FALSE(frame->getTerrainSet());
    EXPECT_FALSE(frame->getLandmarkSet());

    ZEVAGeneralSettings::CPtr const settings(new ZEVAGeneralSettings);
    // Legend and id fall back to fixed texts when nothing is loaded.
    EXPECT_EQ(frame->getLegend(settings), QStringList() << "Data not available");
    EXPECT_EQ(frame->getDataId(settings), "(No data loaded)");
}

// A volume that would ask for the terrain of the whole globe never becomes a frame; the widest one
// accepted gets the terrain around its site, as any volume does.
TEST_F(DataFrameTest, TerrainOnlyForVolumesARadarMakes)
{
    // The first spacing is refused when the store is built, which the refusals spy counts once;
    // the second is the widest the test expects to be accepted.
    QString const refused = write3dSpaced(t0(), 2147483647);
    QString const widest = write3dSpaced(t0().addSecs(300), 10000000);
    QSignalSpy history(ZEVALog::Instance(), SIGNAL(historyAdd(QString)));
    QSignalSpy refusals(ZEVALog::Instance(), SIGNAL(historyAdd(QStringList)));
    ZEVADataStore::Ptr const store = makeStore();
    EXPECT_EQ(refusals.count(), 1);

    ZEVADataFrame::Ptr const none = makeFrame(store, refused, "MAX");
    EXPECT_FALSE(none->getData3d());
    EXPECT_FALSE(none->getTerrainSet());
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.at(0).at(0).toString(), "Requested data not available.");

    ZEVADataFrame::Ptr const frame = makeFrame(store, widest, "MAX");
    ASSERT_TRUE(frame->getData3d());
    // Half the diagonal of a 2000 km square, times 1.5: about 2121.3 km.
    EXPECT_NEAR(frame->getGeoRange(), 0.5 * std::sqrt(2.0) * 2000000.0 * 1.5, 1e-6);
    ASSERT_TRUE(frame->getTerrainSet());
    Bounds const bounds = boundsAroundSite(frame->getGeoRange());
    expectLocation(frame->getTerrainSet()->getMinCorner(), bounds.min);
    expectLocation(frame->getTerrainSet()->getMaxCorner(), bounds.max);
    // Even this widest range stays below the pole and under a full turn of longitude.
    EXPECT_LT(bounds.max.getLat(), 90.0);
    EXPECT_LT(bounds.max.getLon() - bounds.min.getLon(), 360.0);
    // One terrain block per whole-degree cell of the box: latitude span times longitude span.
    EXPECT_EQ(frame->getTerrainSet()->getBlocks().size(),
              (bounds.max.getLat() - bounds.min.getLat()) * (bounds.max.getLon() - bounds.min.getLon()));
}

TEST_F(DataFrameTest, StoreWithoutDirectoriesGivesNoData)
{
    // A store given nullptr and no directories: the frame's keys are complete, but updateData3d
    // finds nothing to load.
    ZEVADataStore::Ptr const store(new ZEVADataStore(nullptr));
    ZEVADataFrame frame(store);
    frame.setSite("KORPPOO");
    frame.setMoment("240615140000", WINDOW);
    frame.setDataParams3d("CAPPI", "Z");
    EXPECT_FALSE(frame.updateData3d());
    frame.updateDataRest();
    EXPECT_FALSE(frame.getData3d());
    EXPECT_FALSE(frame.getData2d());
    EXPECT_FALSE(frame.getTerrainSet());
}

TEST_F(DataFrameTest, LegendAndDataIdDescribeTheVolume)
{
    struct Case {
        bool metric;
        QString extents;
        QString siteLine;
    };
    QString const coordinates = QString::fromUtf8("60.1285\u00b0 N, 21.6434\u00b0 E");
    Case const cases[] = {
        { true, "240.0 x 240.0 x 2.0 km", "KORPPOO " + coordinates + ", 55 m ASL" },
        // 240 km is 129.5 NM, 2 km 1.1 NM; 55 m are 180 ft.
        { false, "129.5 x 129.5 x 1.1 NM", "KORPPOO " + coordinates + ", 180 ft ASL" },
    };
    // One frame serves both cases; only the settings passed to getLegend and getDataId change the
    // units.
    ZEVADataFrame::Ptr const frame = makeFrame(makeStore(), write3d(t0()), "MAX");
    for (Case const& c : cases) {
        SCOPED_TRACE(c.metric ? "metric" : "imperial");
        ZEVAGeneralSettings::Ptr const settings(new ZEVAGeneralSettings);
        settings->setMetricUnits(c.metric);
        QString const time = settings->formattedTime(t0());
        // The formatted time must contain the sample volume's time, whatever else the format adds.
        EXPECT_TRUE(time.contains("2024-06-15 14:00")) << time.toStdString();

        // Legend lines: product with unit, time, the volume's extents, then site with coordinates
        // and height.
        EXPECT_EQ(frame->getLegend(settings),
                  QStringList() << "Reflectivity, dBZ" << time << c.extents << c.siteLine);
        EXPECT_EQ(frame->getDataId(settings), "KORPPOO: " + time);
    }
}

TEST_F(DataFrameTest, ChangingTheConfigurationReloadsOnlyThe3dPart)
{
    QString const moment = write3d(t0());
    // A second volume at the same time with velocity data, which the test expects to be loaded
    // once the configuration becomes V.
    write3d(t0(), SampleData::RAW_VELOCITY8);
    write2d(PRODUCT_MAX, t0().addSecs(60));
    ZEVADataFrame::Ptr const frame = makeFrame(makeStore(), moment, "MAX");
    ZEVAFileLeaf::CPtr const leaf3d = frame->getData3d();
    ZEVAFileLeaf::CPtr const leaf2d = frame->getData2d();
    ZEVATerrainSet::Ptr const terrain = frame->getTerrainSet();
    ZEVALandmarkSet::Ptr const landmarks = frame->getLandmarkSet();
    ZEVAProductSettings::Ptr const settings = frame->getProductSettings();
    ASSERT_TRUE(leaf2d && terrain && landmarks && settings);

    {
        TestLogCapture log;
        // Only the configuration changes and the 2D product stays MAX, so the log must show a 3D
        // reload and no 2D or terrain reload.
        frame->setDataParams3d("CAPPI", "V");
        frame->setDataParams2d("MAX");
        ASSERT_TRUE(frame->updateData3d());
        frame->updateDataRest();
        EXPECT_TRUE(log.hasLine("D: 3D data not available or parameters changed -> load new data."));
        EXPECT_FALSE(log.anyLineContains("2D data not available"));
        EXPECT_FALSE(log.anyLineContains("Terrain data not available"));
    }
    EXPECT_EQ(frame->getData3d()->getConfiguration(), "V");
    EXPECT_NE(frame->getData3d(), leaf3d);
    EXPECT_EQ(frame->getProjection(), frame->getData3d()->getFile()->getGeoProjection());
    ASSERT_TRUE(frame->getProductSettings());
    EXPECT_EQ(frame->getProductSettings()->getConfiguration(), "V");
    // 2D data, terrain and landmarks are the very same objects as before.
    EXPECT_EQ(frame->getData2d(), leaf2d);
    EXPECT_EQ(frame->getTerrainSet(), terrain);
    EXPECT_EQ(frame->getLandmarkSet(), landmarks);

    // Same keys: the leaf stays, the product settings are read again.
    ZEVAFileLeaf::CPtr const leafV = frame->getData3d();
    ZEVAProductSettings::Ptr const settingsV = frame->getProductSettings();
    TestLogCapture log;
    ASSERT_TRUE(frame->updateData3d());
    EXPECT_FALSE(log.anyLineContains("3D data not available"));
    EXPECT_EQ(frame->getData3d(), leafV);
    EXPECT_NE(frame->getProductSettings(), settingsV);
}

TEST_F(DataFrameTest, Kept2dFileReachesAWholeWindow)
{
    QString const moment = write3d(t0());
    QString const momentWindow = write3d(t0().addSecs(WINDOW));
    QString const momentBeyond = write3d(t0().addSecs(WINDOW + 1));
    write2d(PRODUCT_MAX, t0());
    // This file is 120 seconds after momentWindow and 119 seconds after momentBeyond, so in both
    // cases it lies within half the window.
    QString const later2d = write2d(PRODUCT_MAX, t0().addSecs(WINDOW + 120));
    // An SRI file at momentBeyond itself, for the product switch at the end.
    write2d(PRODUCT_SRI, t0().addSecs(WINDOW + 1));
    ZEVADataFrame::Ptr const frame = makeFrame(makeStore(), moment, "MAX");
    ZEVAFileLeaf::CPtr const first2d = frame->getData2d();
    ASSERT_TRUE(first2d);
    EXPECT_EQ(first2d->getTime(), moment);

    // Exactly one window away: kept, although a new search would take the later file.
    frame->setMoment(momentWindow, WINDOW);
    ASSERT_TRUE(frame->updateData3d());
    frame->updateDataRest();
    EXPECT_EQ(frame->getData2d(), first2d);

    // One second more: a new search, within half the window.
    frame->setMoment(momentBeyond, WINDOW);
    ASSERT_TRUE(frame->updateData3d());
    frame->updateDataRest();
    ASSERT_TRUE(frame->getData2d());
    EXPECT_EQ(frame->getData2d()->getTime(), later2d);

    // Another 2D product is looked up at once.
    frame->setDataParams2d("SRI");
    frame->updateDataRest();
    ASSERT_TRUE(frame->getData2d());
    EXPECT_EQ(frame->getData2d()->getProduct(), "SRI");
    // No VIL file exists, so the 2D data becomes empty.
    frame->setDataParams2d("VIL");
    frame->updateDataRest();
    EXPECT_FALSE(frame->getData2d());
}

TEST_F(DataFrameTest, CopySharesLoadedObjectsButNotProductSettings)
{
    QString const moment = write3d(t0());
    write2d(PRODUCT_MAX, t0());
    ZEVADataFrame::Ptr const frame = makeFrame(makeStore(), moment, "MAX");
    ASSERT_TRUE(frame->getData2d() && frame->getTerrainSet() && frame->getLandmarkSet());

    ZEVADataFrame::CPtr const original = frame;
    // The copy is made from a const pointer to the loaded frame.
    ZEVADataFrame copy(original);

    EXPECT_EQ(copy.getDataStore(), frame->getDataStore());
    EXPECT_EQ(copy.getData3d(), frame->getData3d());
    EXPECT_EQ(copy.getData2d(), frame->getData2d());
    EXPECT_EQ(copy.getTerrainSet(), frame->getTerrainSet());
    EXPECT_EQ(copy.getLandmarkSet(), frame->getLandmarkSet());
    EXPECT_EQ(copy.getProjection(), frame->getProjection());
    EXPECT_EQ(copy.getSite(), frame->getSite());
    EXPECT_EQ(copy.getMoment(), frame->getMoment());
    EXPECT_EQ(copy.getTimeWindow(), frame->getTimeWindow());
    EXPECT_EQ(copy.getProduct(), frame->getProduct());
    EXPECT_EQ(copy.getConfiguration(), frame->getConfiguration());
    EXPECT_EQ(copy.getProduct2d(), frame->getProduct2d());
    EXPECT_EQ(copy.getGeoRange(), frame->getGeoRange());
    expectLocation(copy.getMinLocation(), frame->getMinLocation());
    expectLocation(copy.getMaxLocation(), frame->getMaxLocation());
    // Product settings are not shared: the copy has none until updateProductSettings makes its
    // own.
    EXPECT_FALSE(copy.getProductSettings());

    copy.updateProductSettings();
    ASSERT_TRUE(copy.getProductSettings());
    EXPECT_NE(copy.getProductSettings(), frame->getProductSettings());

    // Nothing needs loading again: the copy's updates keep the shared objects.
    copy.updateDataRest();
    EXPECT_EQ(copy.getData2d(), frame->getData2d());
    EXPECT_EQ(copy.getTerrainSet(), frame->getTerrainSet());
}

TEST_F(DataFrameTest, EmptyFrameLoadsThroughSettersAndResetEmptiesIt)
{
    QString const moment = write3d(t0());
    write2d(PRODUCT_MAX, t0());
    ZEVADataStore::Ptr const store = makeStore();
    ZEVADataFrame frame(store);
    EXPECT_EQ(frame.getDataStore(), store);
    EXPECT_TRUE(frame.getSite().isEmpty());
    EXPECT_EQ(frame.getTimeWindow(), 0);
    EXPECT_EQ(frame.getGeoRange(), 0.0);
    expectLocation(frame.getMinLocation(), ZEVACoordinate(0.0, 0.0));
    expectLocation(frame.getMaxLocation(), ZEVACoordinate(0.0, 0.0));

    // The setters only record the keys; nothing is loaded yet.
    frame.setSite("KORPPOO");
    frame.setMoment(moment, WINDOW);
    frame.setDataParams3d("CAPPI", "Z");
    frame.setDataParams2d("MAX");
    frame.setDataParamsTerrain(100000.0);
    // Before updateData3d nothing else can load, so 2D data and terrain stay empty.
    frame.updateDataRest();
    EXPECT_FALSE(frame.getData2d());
    EXPECT_FALSE(frame.getTerrainSet());

    ASSERT_TRUE(frame.updateData3d());
    frame.updateDataRest();
    ASSERT_TRUE(frame.getData2d());
    // The range set by setDataParamsTerrain is used as given, not derived from the volume.
    EXPECT_EQ(frame.getGeoRange(), 100000.0);
    Bounds const bounds = boundsAroundSite(100000.0);
    expectLocation(frame.getMinLocation(), bounds.min);
    expectLocation(frame.getMaxLocation(), bounds.max);
    ASSERT_TRUE(frame.getTerrainSet());
    ASSERT_TRUE(frame.getLandmarkSet());

    // A wider area on a loaded frame loads both sets again.
    ZEVATerrainSet::Ptr const terrain = frame.getTerrainSet();
    ZEVALandmarkSet::Ptr const landmarks = frame.getLandmarkSet();
    frame.setDataParamsTerrain(1000000.0);
    frame.updateDataRest();
    Bounds const wide = boundsAroundSite(1000000.0);
    ASSERT_LT(wide.min.getLat(), bounds.min.getLat());
    expectLocation(frame.getMinLocation(), wide.min);
    expectLocation(frame.getTerrainSet()->getMaxCorner(), wide.max);
    EXPECT_NE(frame.getTerrainSet(), terrain);
    EXPECT_NE(frame.getLandmarkSet(), landmarks);

    // resetFrame clears every key and loaded object but keeps the store.
    frame.resetFrame();
    EXPECT_EQ(frame.getDataStore(), store);
    EXPECT_FALSE(frame.getData3d());
    EXPECT_FALSE(frame.getData2d());
    EXPECT_FALSE(frame.getTerrainSet());
    EXPECT_FALSE(frame.getLandmarkSet());
    EXPECT_FALSE(frame.getProjection());
    EXPECT_FALSE(frame.getProductSettings());
    EXPECT_TRUE(frame.getSite().isEmpty() && frame.getMoment().isEmpty() && frame.getProduct().isEmpty()
                && frame.getConfiguration().isEmpty() && frame.getProduct2d().isEmpty());
    EXPECT_EQ(frame.getTimeWindow(), 0);
    EXPECT_EQ(frame.getGeoRange(), 0.0);
    expectLocation(frame.getMinLocation(), ZEVACoordinate(0.0, 0.0));
    expectLocation(frame.getMaxLocation(), ZEVACoordinate(0.0, 0.0));
}

// The service's worker builds and updates frames while the store's thread swaps directories and
// the watchers change the 2D index.
TEST_F(DataFrameTest, FramesBuiltOnAnotherThreadWhileTheStoreChanges)
{
    QString const moment = write3d(t0());
    // A copy of the volume at the same time in 3d-b, so the frame's moment exists whichever 3D
    // directory is set.
    write3d(t0(), SampleData::RAW_DBZ8, "3d-b");
    write2d(PRODUCT_MAX, t0());
    ZEVADataStore::Ptr const store = makeStore();

    int const frames = 40;
    std::atomic<bool> done(false);
    std::atomic<int> without3d(0);
    std::atomic<int> withoutTerrain(0);
    // The worker builds 40 frames, switching the 2D product each time, and counts frames missing
    // 3D data or terrain.
    std::thread worker([&]() {
        for (int i = 0; i < frames; ++i) {
            ZEVADataFrame::Ptr const frame = makeFrame(store, moment, "MAX");
            frame->setDataParams2d(i % 2 ? "MAX" : "VIL");
            if (!frame->updateData3d())
                ++without3d;
            frame->updateDataRest();
            if (!frame->getTerrainSet())
                ++withoutTerrain;
        }
        done = true;
    });

    bool other = false;
    int added = 0;
    // Meanwhile the test thread alternates the 3D directory and writes a VIL file one second later
    // each round. Every second of those files is removed again.
    while (!done) {
        other = !other;
        store->setDirectories(path(other ? "3d-b" : "3d"), path("2d"), geoDir(), path("cache"));
        QString const vil = write2d(PRODUCT_VIL, t0().addSecs(++added));
        if (added % 2 == 0)
            QFile::remove(path("2d/KOR" + vil + "_VIL_Z.prd"));
        // Lets queued events on this thread run while the worker is busy.
        QCoreApplication::processEvents();
    }
    worker.join();

    // Every frame must get its 3D data and terrain despite the swaps, and at least one change must
    // have happened.
    EXPECT_EQ(without3d, 0);
    EXPECT_EQ(withoutTerrain, 0);
    EXPECT_GT(added, 0);
}

}
