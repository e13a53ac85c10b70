/*
 * Runs ZEVAVisualization end to end on frames built from sample data. setSourceData() picks or
 * creates a pipeline item, updateVisualization() starts a generation, and a CountingObserver
 * counts the finished reports and keeps the display state and settings the visualization reads.
 * The tests cover layer order and placement, folding of requests made during a generation, reuse
 * of items, reset, abort in one or two halves, destruction, and the units of ticks and rings. They
 * also check the parameters each layer receives.
 */
#include "ZEVAVisualization.h"

#include "TestLogCapture.h"
#include "VisualizationTestSupport.h"
#include "ZEVALayerParametersGeoLabels.h"
#include "ZEVALayerParametersRadarRings.h"
#include "ZEVASceneLayout.h"

#include <vtkAssembly.h>
#include <vtkMapper.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkPropAssembly.h>
#include <vtkPropCollection.h>

#include <gtest/gtest.h>

#include <QMap>

#include <cmath>
#include <set>

using namespace VisualizationTestSupport;

namespace {

QList<vtkProp*> partsOf(vtkPropAssembly* assembly)
{
    QList<vtkProp*> parts;
    vtkPropCollection* collection = assembly->GetParts();
    collection->InitTraversal();
    while (vtkProp* prop = collection->GetNextProp())
        parts << prop;
    return parts;
}

// The props the result should hold: those of the visible layers of visible groups, by draw order.
QList<vtkProp*> expectedParts(ZEVAVisualizationPipelineItem const& item)
{
    QMap<int, vtkProp*> byOrder;
    for (ZEVADisplayGroup::Ptr const& group : item.getDisplayState()->getMembers()) {
        if (!group->isVisible())
            continue;
        for (ZEVADisplayLayer::Ptr const& layer : group->getMembers())
            if (layer->isVisible() && layer->getElement() && layer->getElement()->getProp())
                byOrder.insert(layer->getDrawOrder(), layer->getElement()->getProp());
    }
    return byOrder.values();
}

vtkProp* outlinePropOf(ZEVAVisualizationPipelineItem const& item)
{
    ZEVADisplayLayer::Ptr const layer = item.getDisplayState()->getLayer(ZEVADisplayState::LAYER_OUTLINE);
    // Returns null when the outline layer has no element.
    return layer->getElement() ? layer->getElement()->getProp().GetPointer() : nullptr;
}

// The altitudes (metres above sea level) the outline's ticks mark.
std::set<long> tickAltitudes(ZEVAVisualizationPipelineItem const& item, double siteAltitude, double dataHeight)
{
    vtkAssembly* outline = vtkAssembly::SafeDownCast(outlinePropOf(item));
    // EXPECT is used instead of ASSERT because gtest's ASSERT macros need a function that returns
    // void.
    EXPECT_TRUE(outline);
    std::set<long> altitudes;
    if (!outline)
        return altitudes;
    // The tick actor is the first part of the outline assembly.
    vtkActor* ticks = vtkActor::SafeDownCast(outline->GetParts()->GetItemAsObject(0));
    vtkPoints* points = vtkPolyData::SafeDownCast(ticks->GetMapper()->GetInput())->GetPoints();
    for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
        altitudes.insert(std::lround(siteAltitude + points->GetPoint(i)[2] * dataHeight));
    return altitudes;
}

class ZEVAVisualizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        volume = exampleVolume();
        product2d = exampleProduct2d(volume);
        frame = fixture.frameOf(volume, &product2d);
        // The frame must carry 3D, 2D, terrain and landmark data, so every layer has input.
        ASSERT_TRUE(frame && frame->getData3d() && frame->getData2d() && frame->getTerrainSet()
                    && frame->getLandmarkSet());
    }

    ZEVAVisualization::Ptr startedVisualization(bool force = true)
    {
        ZEVAVisualization::Ptr const visualization(new ZEVAVisualization(&observer));
        visualization->setSourceData(frame);
        visualization->updateVisualization(force);
        return visualization;
    }

    // A generation with terrain takes seconds of a loaded machine's time.
    ::testing::AssertionResult waitForFinished(int count)
    {
        // Waits up to 30 seconds.
        return TestEnvironment::waitFor([&] { return observer.finished >= count; }, 30000);
    }

    // A visualization whose worker is in the 3D product's step of a volume large enough to be still
    // building when the test goes on; empty when that step was not seen.
    ZEVAVisualization::Ptr buildingALargeVolume(TestLogCapture const& log)
    {
        SampleData::SampleProduct large;
        large.time = large.time.addDays(2);
        ZEVADataFrame::Ptr const largeFrame = fixture.frameOf(large);
        if (!largeFrame)
            return ZEVAVisualization::Ptr();
        ZEVAVisualization::Ptr const visualization(new ZEVAVisualization(&observer));
        visualization->setSourceData(largeFrame);
        visualization->updateVisualization(true);
        // The log line marks entry into the 3D product step, so an abort afterwards meets a
        // generation that is still building.
        bool const building =
            TestEnvironment::waitFor([&] { return log.anyLineContains("layer LAYER_3DPRODUCT (12)-->"); });
        return building ? visualization : ZEVAVisualization::Ptr();
    }

    FrameFixture fixture;
    SampleData::SampleProduct volume;
    SampleData::SampleProduct product2d;
    ZEVADataFrame::Ptr frame;
    CountingObserver observer;
};

}

TEST_F(ZEVAVisualizationTest, GenerationDeliversVisibleLayersInDrawOrderAndPlacesThem)
{
    ZEVAVisualization::Ptr const visualization = startedVisualization();
    // Results appear only when the generation finishes, not when it starts.
    EXPECT_FALSE(visualization->getResults());
    EXPECT_FALSE(visualization->getVTKDataSet());
    ASSERT_TRUE(waitForFinished(1));
    EXPECT_EQ(visualization.get(), observer.last);

    ZEVAVisualizationPipelineItem::Ptr const result = visualization->getResults();
    ASSERT_TRUE(result && result->getResults());
    EXPECT_FALSE(result->isInUse());
    EXPECT_EQ(frame, visualization->getDataFrame());
    EXPECT_EQ(volume.site, result->getRadarSiteName());
    QList<vtkProp*> const parts = partsOf(result->getResults());
    EXPECT_EQ(expectedParts(*result), parts);
    ASSERT_TRUE(outlinePropOf(*result));
    // The outline has the highest draw order, so it is the last part.
    EXPECT_EQ(outlinePropOf(*result), parts.last());
    EXPECT_GT(parts.size(), 1);

    vtkProp3D* outline = vtkProp3D::SafeDownCast(outlinePropOf(*result));
    EXPECT_DOUBLE_EQ(10000.0, outline->GetScale()[0]);
    EXPECT_DOUBLE_EQ(10000.0, outline->GetScale()[1]);
    // The z scale is the data height times a vertical scale of 5, the same scale the geo labels
    // report in a later test.
    EXPECT_DOUBLE_EQ(4500.0 * 5.0, outline->GetScale()[2]);
    EXPECT_DOUBLE_EQ(500.0, outline->GetPosition()[2]);

    // Hiding a layer: the next generation goes into a fresh item; the shown one stays untouched.
    observer.state->getLayer(ZEVADisplayState::LAYER_OUTLINE)->setVisible(false);
    visualization->updateVisualization(false);
    ASSERT_TRUE(waitForFinished(2));
    ZEVAVisualizationPipelineItem::Ptr const next = visualization->getResults();
    EXPECT_NE(result, next);
    // The next generation goes into a new item, and the earlier result keeps exactly its parts.
    EXPECT_EQ(parts, partsOf(result->getResults()));
    EXPECT_FALSE(partsOf(next->getResults()).contains(outlinePropOf(*next)));
    EXPECT_EQ(expectedParts(*next), partsOf(next->getResults()));
}

TEST_F(ZEVAVisualizationTest, RequestsDuringAGenerationFoldIntoOneForcedGeneration)
{
    TestLogCapture log;
    ZEVAVisualization::Ptr const visualization = startedVisualization(false);
    // Both requests arrive while the first generation runs. Each is refused with a log line and
    // marks the visualization dirty.
    visualization->updateVisualization(false);
    visualization->updateVisualization(false);
    EXPECT_EQ(2, log.lines().count("D: Already generating visualization! -> return."));
    ASSERT_TRUE(waitForFinished(1));
    TestEnvironment::settle(300);
    // Two generations run, a second forced one for the folded requests, yet the observer hears
    // only one report.
    EXPECT_EQ(1, observer.finished);
    EXPECT_EQ(1, log.lines().count("D: Visualization dirty -> generate again!"));
    EXPECT_EQ(1, log.lines().count("D: Force enabled -> reset layers first!"));
    EXPECT_EQ(2, log.lines().count("D: ---(generating)--->"));
    QStringList const timings = log.lines().filter("D: ..data visualized in ");
    ASSERT_EQ(2, timings.size());
    for (QString const& line : timings)
        EXPECT_TRUE(QRegExp("D: \\.\\.data visualized in \\d+\\.\\d{3} seconds\\.").exactMatch(line)) << line.toStdString();
    EXPECT_TRUE(visualization->getResults());
}

TEST_F(ZEVAVisualizationTest, SetSourceDataReusesAnIdleItemOfTheSameFrame)
{
    TestLogCapture log;
    ZEVAVisualization::Ptr const visualization(new ZEVAVisualization(&observer));
    visualization->setSourceData(frame);
    for (QString const& line :
         QStringList{ "D: Creating a new pipeline item..", "D:  -Different frame!", "D: - No pipeline item!" })
        EXPECT_EQ(1, log.lines().count(line)) << line.toStdString();
    visualization->setSourceData(frame);
    EXPECT_TRUE(log.hasLine("D: Reusing previous pipeline item.."));
    EXPECT_EQ(1, log.lines().count("D: Creating a new pipeline item.."));

    // A copied frame with updated product settings counts as a different frame. An item already
    // exists, so "No pipeline item" is not logged again.
    ZEVADataFrame::Ptr const copy(new ZEVADataFrame(ZEVADataFrame::CPtr(frame)));
    copy->updateProductSettings();
    visualization->setSourceData(copy);
    EXPECT_EQ(2, log.lines().count("D:  -Different frame!"));
    EXPECT_EQ(1, log.lines().count("D: - No pipeline item!"));
}

TEST_F(ZEVAVisualizationTest, ResetDuringAGenerationDropsItsResult)
{
    TestLogCapture log;
    ZEVAVisualization::Ptr const visualization = startedVisualization();
    // Resetting right after the start clears the frame. The generation already running is
    // abandoned, and its result is dropped when it arrives.
    visualization->resetVisualization();
    EXPECT_FALSE(visualization->getDataFrame());
    visualization->setSourceData(frame);
    visualization->updateVisualization(true);
    ASSERT_TRUE(waitForFinished(1));
    TestEnvironment::settle(300);
    // Only the new generation is reported.
    EXPECT_EQ(1, observer.finished);
    EXPECT_TRUE(log.hasLine("D: Result of an abandoned generation dropped."));

    ZEVAVisualizationPipelineItem::Ptr const shown = visualization->getResults();
    visualization->resetVisualization();
    EXPECT_FALSE(visualization->getResults());
    EXPECT_FALSE(visualization->getDataFrame());
    // A reset detaches the shown item from the visualization but leaves that item's assembly
    // intact.
    EXPECT_TRUE(shown->getResults());
}

TEST_F(ZEVAVisualizationTest, AbortDuringAGenerationEndsTheWorkerAndTellsNoOne)
{
    TestLogCapture log;
    ZEVAVisualization::Ptr const visualization = buildingALargeVolume(log);
    ASSERT_TRUE(visualization);
    visualization->abort();
    // abort() returns only after the worker has finished.
    EXPECT_TRUE(visualization->getPipeline()->isFinished());
    // A request after abort() reaches no worker, so nothing is reported and no result appears.
    visualization->updateVisualization(true);
    TestEnvironment::settle(300);
    EXPECT_EQ(0, observer.finished);
    EXPECT_FALSE(visualization->getResults());
    EXPECT_TRUE(log.hasLine("D: ZEVAVisualizationPipelineItem::update(): ABORTED!"));
}

// The halves of an abort write the lines of abort(), each once however often they are called.
TEST_F(ZEVAVisualizationTest, AbortInTwoHalvesWritesAbortsLinesOnce)
{
    TestLogCapture log;
    ZEVAVisualization::Ptr const visualization = buildingALargeVolume(log);
    ASSERT_TRUE(visualization);
    visualization->beginAbort();
    EXPECT_TRUE(log.hasLine("D: ZEVAVisualization::abort() called."));
    // endAbort() waits for the worker up to the deadline and reports whether it finished.
    ASSERT_TRUE(visualization->endAbort(QDeadlineTimer(30000)));
    EXPECT_TRUE(visualization->getPipeline()->isFinished());
    EXPECT_TRUE(log.hasLine("D: ZEVAVisualization::abort() finished."));

    visualization->beginAbort();
    // The worker is already finished, so a zero deadline is enough. The repeated halves and
    // abort() log nothing new.
    EXPECT_TRUE(visualization->endAbort(QDeadlineTimer(0)));
    visualization->abort();
    // A late report would come through the event loop.
    TestEnvironment::settle(300);
    EXPECT_EQ(0, observer.finished);
    EXPECT_FALSE(visualization->getResults());
    for (QString const& line :
         QStringList{ "D: ZEVAVisualization::abort() called.", "D: ZEVAVisualization::abort() finished." })
        EXPECT_EQ(1, log.lines().count(line)) << line.toStdString();
}

TEST_F(ZEVAVisualizationTest, DestroyingRightAfterCreatingOrDuringAGenerationReturns)
{
    for (int i = 0; i < 20; ++i)
        ZEVAVisualization::Ptr(new ZEVAVisualization(&observer)).reset();
    for (int i = 0; i < 5; ++i)
        startedVisualization().reset();
    // Gives any late report time to arrive through the event loop. There must be none.
    TestEnvironment::settle(200);
    EXPECT_EQ(0, observer.finished);
}

TEST_F(ZEVAVisualizationTest, OutlineTicksMarkAltitudesInTheChosenUnits)
{
    double const siteAltitude = 100.0;
    double const dataHeight = 4500.0;
    ZEVAVisualization::Ptr const visualization = startedVisualization();
    ASSERT_TRUE(waitForFinished(1));
    EXPECT_EQ((std::set<long>{ 2500 }), tickAltitudes(*visualization->getResults(), siteAltitude, dataHeight));

    observer.settings->setMetricUnits(false);
    visualization->setSourceData(frame);
    visualization->updateVisualization(false);
    ASSERT_TRUE(waitForFinished(2));
    // With metric units off, the single tick moves from 2500 m to 3048 m.
    EXPECT_EQ((std::set<long>{ 3048 }), tickAltitudes(*visualization->getResults(), siteAltitude, dataHeight));
}

TEST_F(ZEVAVisualizationTest, LayersGetTheirRecordsAndTheMapLayersTheRadarsPlace)
{
    SampleData::SampleProduct offCentre = exampleVolume();
    offCentre.xRadar = 2000;
    offCentre.yRadar = 8000;
    offCentre.time = offCentre.time.addDays(1);
    ZEVADataFrame::Ptr const offFrame = fixture.frameOf(offCentre);
    ASSERT_TRUE(offFrame);
    // This frame is built without a 2D product, which is why that layer gets no parameters below.
    ASSERT_FALSE(offFrame->getData2d());
    ZEVAVisualization::Ptr const visualization(new ZEVAVisualization(&observer));
    visualization->setSourceData(offFrame);
    visualization->updateVisualization(true);
    ASSERT_TRUE(waitForFinished(1));
    ZEVAVisualizationPipelineItem::Ptr const result = visualization->getResults();
    EXPECT_DOUBLE_EQ(-3500.0, result->getRadarPosition().x);
    EXPECT_DOUBLE_EQ(2500.0, result->getRadarPosition().y);
    EXPECT_DOUBLE_EQ(500.0, result->getRadarPosition().z);

    ZEVADisplayState const& state = *result->getDisplayState();
    boost::shared_ptr<ZEVALayerParametersGeoLabels const> const labels =
        boost::dynamic_pointer_cast<ZEVALayerParametersGeoLabels const>(state.getLayer(ZEVADisplayState::LAYER_GEOLABELS)->getParameters());
    ASSERT_TRUE(labels);
    // The label offsets equal the radar position, and the vertical scale is the same 5 used by the
    // outline.
    EXPECT_DOUBLE_EQ(-3500.0, labels->getSceneOffsetX());
    EXPECT_DOUBLE_EQ(2500.0, labels->getSceneOffsetY());
    EXPECT_DOUBLE_EQ(5.0, labels->getVerticalScale());
    EXPECT_EQ(offFrame->getLandmarkSet(), labels->getLandmarkSet());
    for (int key : { ZEVADisplayState::GROUP_RADAR, ZEVADisplayState::LAYER_OUTLINE, ZEVADisplayState::LAYER_3DPRODUCT, ZEVADisplayState::GROUP_GEO, ZEVADisplayState::LAYER_TERRAIN, ZEVADisplayState::LAYER_LATLONGRID, ZEVADisplayState::LAYER_RANGERINGS })
        EXPECT_TRUE(state.getLayer(key)->getParameters()) << key;
    EXPECT_FALSE(state.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->getParameters());

    QMap<int, ZEVASceneLayout::Placement> const placements =
        ZEVASceneLayout(*offFrame, result->getRadarPosition(), 5.0).getPlacements();
    EXPECT_DOUBLE_EQ(-3500.0, placements[44].position.x);
    EXPECT_DOUBLE_EQ(2500.0, placements[42].position.y);
}

// The outer ring lies at the half diagonal rounded up to 20 km or 20 nautical miles.
TEST_F(ZEVAVisualizationTest, RingRangeRoundsTheHalfDiagonalUp)
{
    struct Case
    {
        int xPoints;
        bool metric;
        double range;
        char const* line;
    };
    Case const cases[] = {
        { 501, true, 260000.0, "D: radius(km)=260" },
        { 481, true, 240000.0, "D: radius(km)=240" },
        { 501, false, 140000.0, "D: radius(NM)=140" },
    };
    // Each case gets its own frame time, so no two cases share a frame.
    int minute = 0;
    for (Case const& c : cases) {
        TestLogCapture log;
        SampleData::SampleProduct wide = exampleVolume();
        wide.xPoints = c.xPoints;
        wide.yPoints = 1;
        wide.zPoints = 2;
        wide.xRadar = -1;
        wide.yRadar = -1;
        wide.time = wide.time.addSecs(3600 + 60 * ++minute);
        ZEVADataFrame::Ptr const wideFrame = fixture.frameOf(wide);
        ASSERT_TRUE(wideFrame);
        observer.settings->setMetricUnits(c.metric);
        ZEVAVisualization::Ptr const visualization(new ZEVAVisualization(&observer));
        visualization->setSourceData(wideFrame);
        // The ring radius is logged by setSourceData(), before any generation. In each case the
        // stored range is the logged number times 1000.
        EXPECT_TRUE(log.hasLine(c.line)) << c.line;
        visualization->updateVisualization(true);
        // The observer is shared across cases, so the wait counts from the reports seen so far.
        int const before = observer.finished;
        ASSERT_TRUE(waitForFinished(before + 1));
        boost::shared_ptr<ZEVALayerParametersRadarRings const> const rings =
            boost::dynamic_pointer_cast<ZEVALayerParametersRadarRings const>(
                visualization->getResults()->getDisplayState()->getLayer(ZEVADisplayState::LAYER_RANGERINGS)->getParameters());
        ASSERT_TRUE(rings);
        EXPECT_DOUBLE_EQ(c.range, rings->getRange()) << c.line;
        EXPECT_EQ(c.metric, rings->getMetricUnits());
    }
}
