// The range rings without a window: ring radii, spokes, label texts and places for metric and
// imperial units, the update rule and the style.
#include "ZEVARadarRingsElement.h"

#include "FlatLayerTestSupport.h"
#include "TestLogCapture.h"
#include "ZEVALayerParametersLatLonGrid.h"
#include "ZEVAVisualGroup.h"
#include "ZEVAVisualStyle.h"

#include <QTemporaryDir>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkPoints.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace FlatLayerTest;

namespace {

// Approximation of pi used for the expected ring and spoke angles; the float tolerance below
// absorbs its error.
double const PI = 3.14159265;
// Factor the tests multiply the range by to get ring radii in imperial units: range 140000 gives
// an outer radius of 140000 × 1.853184 = 259445.76.
double const NM = 1.853184;
// Points are stored in single precision: a few centimetres at hundreds of kilometres.
double const POINT_TOLERANCE = 0.1;

// Builds ring parameters at a fixed site; the expected points in these tests are centred on the
// origin, so the site location does not enter them.
boost::shared_ptr<ZEVALayerParametersRadarRings> rings(double range, bool metric)
{
    boost::shared_ptr<ZEVALayerParametersRadarRings> params(new ZEVALayerParametersRadarRings);
    params->setSiteLocation(ZEVACoordinate(60.1285, 21.6434));
    params->setRange(range);
    params->setMetricUnits(metric);
    return params;
}

class ZEVARadarRingsElementTest : public ::testing::Test
{
protected:
    // Clears any style file a test set, so the next test starts from the built-in look.
    void TearDown() override { ZEVAVisualStyle::setStyleFilePath(QString()); }

    void update(ZEVALayerParameters::CPtr const& params) { element.update(params, false, noAbort); }

    // Part 0 of the element's prop is the one line actor; the eight label actors follow it, giving
    // nine parts in all.
    vtkActor* linesActor() const { return partsOf(element.getProp()).at(0); }
    vtkPolyData* lines() const { return linesOf(linesActor()); }

    ZEVAVisualGroup::Ptr group = ZEVAVisualGroup::makeGroup(40);
    ZEVARadarRingsElement element{ group.get(), 44 };
    ZEVAVisualElement::AbortFlag noAbort{ false };
};

// One table row: the four expected labels run from the outermost ring inwards, at 1, 0.75, 0.5 and
// 0.25 of the range.
struct RingCase
{
    char const* what;
    double range;
    bool metric;
    QStringList labels;
};

// Labels divide the range by 1000 and truncate, whatever the units: 19996 gives 19, 14997 gives
// 14, 9998 gives 9 and 4999 gives 4, and a zero range labels every ring 0.
std::vector<RingCase> const RING_CASES = {
    { "metric 260 km", 260000.0, true, { "260km", "195km", "130km", "65km" } },
    { "metric 100 km", 100000.0, true, { "100km", "75km", "50km", "25km" } },
    { "imperial 140 NM", 140000.0, false, { "140NM", "105NM", "70NM", "35NM" } },
    { "imperial 20 NM", 20000.0, false, { "20NM", "15NM", "10NM", "5NM" } },
    { "fractions are cut off", 19996.0, true, { "19km", "14km", "9km", "4km" } },
    { "zero range", 0.0, false, { "0NM", "0NM", "0NM", "0NM" } },
};

}

// 280 points are expected: 64 per ring plus two per spoke for 12 spokes. There are 268 cells: each
// closed ring has 64 segments, plus the 12 spokes.
TEST_F(ZEVARadarRingsElementTest, FourRingsOf64PointsFromTheOutermostInwards)
{
    for (RingCase const& c : RING_CASES) {
        SCOPED_TRACE(c.what);
        update(rings(c.range, c.metric));
        vtkPolyData* data = lines();
        ASSERT_TRUE(data);
        ASSERT_EQ(4 * 64 + 12 * 2, data->GetNumberOfPoints());
        ASSERT_EQ(4 * 64 + 12, data->GetNumberOfCells());
        // Outer radius in world units: the range itself when metric, or the range times NM when
        // imperial.
        double const outer = c.range * (c.metric ? 1.0 : NM);
        for (int ring = 0; ring < 4; ++ring) {
            // Ring 0 is the outermost; ring 2, for example, lies at half the outer radius.
            double const radius = outer * (1.0 - 0.25 * ring);
            for (int k = 0; k < 64; ++k) {
                double const* p = data->GetPoint(ring * 64 + k);
                // 64 steps of pi/32 (5.625 degrees) each, starting on the +x axis and running
                // counter-clockwise; points are stored ring by ring in this order.
                double const angle = k * PI / 32.0;
                EXPECT_NEAR(radius * std::cos(angle), p[0], POINT_TOLERANCE);
                EXPECT_NEAR(radius * std::sin(angle), p[1], POINT_TOLERANCE);
                EXPECT_EQ(0.0, p[2]);
            }
        }
        // Each ring is closed: its last segment joins point 63 back to point 0.
        vtkNew<vtkIdList> segment;
        // Cell 63 is the 64th segment of ring 0, the one that closes it.
        data->GetCellPoints(63, segment);
        EXPECT_EQ(63, segment->GetId(0));
        EXPECT_EQ(0, segment->GetId(1));
        // Resets the element between cases, so each case builds from its own parameters.
        element.invalidate();
    }
}

// Spokes are cells 256 to 267, after the 256 ring segments. Spoke 3 at 90 degrees runs from (0,
// 260000) on the outer ring to (0, 65000) on the inner ring, a quarter of the range.
TEST_F(ZEVARadarRingsElementTest, TwelveSpokesEvery30DegreesFromTheInnerToTheOuterRing)
{
    update(rings(260000.0, true));
    vtkPolyData* data = lines();
    ASSERT_TRUE(data);
    vtkNew<vtkIdList> segment;
    for (int spoke = 0; spoke < 12; ++spoke) {
        SCOPED_TRACE(spoke);
        data->GetCellPoints(256 + spoke, segment);
        ASSERT_EQ(2, segment->GetNumberOfIds());
        double const angle = spoke * 30.0 * PI / 180.0;
        double outer[3];
        double inner[3];
        // The first id of each spoke lies on the outer ring and the second on the inner ring.
        data->GetPoint(segment->GetId(0), outer);
        data->GetPoint(segment->GetId(1), inner);
        EXPECT_NEAR(260000.0 * std::cos(angle), outer[0], POINT_TOLERANCE);
        EXPECT_NEAR(260000.0 * std::sin(angle), outer[1], POINT_TOLERANCE);
        EXPECT_NEAR(65000.0 * std::cos(angle), inner[0], POINT_TOLERANCE);
        EXPECT_NEAR(65000.0 * std::sin(angle), inner[1], POINT_TOLERANCE);
    }
}

// Labels come in east/west pairs ring by ring. Label scale is range times unit factor over 40:
// 260000 / 40 = 6500 metric, or 259445.76 / 40 = 6486.144 for 140 NM.
TEST_F(ZEVARadarRingsElementTest, EveryRingIsLabelledOnItsEastAndWestSide)
{
    for (RingCase const& c : RING_CASES) {
        SCOPED_TRACE(c.what);
        update(rings(c.range, c.metric));
        std::vector<vtkActor*> const labels = labelsOf(element.getProp());
        ASSERT_EQ(8u, labels.size());
        ASSERT_EQ(9u, partsOf(element.getProp()).size());
        double const unit = c.metric ? 1.0 : NM;
        double const scale = c.range * unit / 40.0;
        for (int ring = 0; ring < 4; ++ring) {
            vtkActor* east = labels[2 * ring];
            vtkActor* west = labels[2 * ring + 1];
            EXPECT_EQ(c.labels.at(ring), labelText(east));
            EXPECT_EQ(c.labels.at(ring), labelText(west));
            double width = 0.0;
            double height = 0.0;
            textSize(east, width, height);
            double const radius = c.range * (1.0 - 0.25 * ring) * unit;
            EXPECT_NEAR(radius, east->GetPosition()[0], 1e-6);
            // Both labels are raised by 0.3 of the scaled text height above the x axis.
            EXPECT_NEAR(0.3 * height * scale, east->GetPosition()[1], 1e-6);
            // The west label is shifted left by 1.1 scaled text widths beyond -radius, so its text
            // ends just left of the ring.
            EXPECT_NEAR(-radius - 1.1 * width * scale, west->GetPosition()[0], 1e-6);
            EXPECT_NEAR(0.3 * height * scale, west->GetPosition()[1], 1e-6);
            for (vtkActor* label : { east, west }) {
                EXPECT_EQ(0.0, label->GetPosition()[2]);
                EXPECT_NEAR(scale, label->GetScale()[0], 1e-9);
                EXPECT_NEAR(scale, label->GetScale()[1], 1e-9);
                EXPECT_EQ(1.0, label->GetScale()[2]);
            }
        }
        element.invalidate();
    }
}

TEST_F(ZEVARadarRingsElementTest, DistanceLabelsCutFractionsOff)
{
    // Truncation, not rounding: 4999 gives 4 and 5000 gives 5; imperial 999 gives 0NM.
    EXPECT_EQ("4km", ZEVARadarRingsElement::distanceLabel(4999.0, true));
    EXPECT_EQ("5km", ZEVARadarRingsElement::distanceLabel(5000.0, true));
    EXPECT_EQ("35NM", ZEVARadarRingsElement::distanceLabel(35000.0, false));
    EXPECT_EQ("0NM", ZEVARadarRingsElement::distanceLabel(999.0, false));
}

// Walks the update rule: first build, same parameters kept, changed units rebuilt, a parameter
// object of another type clears the prop, and the next valid update counts as a new build again.
TEST_F(ZEVARadarRingsElementTest, FollowsTheUpdateRule)
{
    TestLogCapture log;
    update(rings(260000.0, true));
    EXPECT_TRUE(log.hasLine("D: ZEVARadarRingsElement::update(): Creating new  visualization."));
    EXPECT_TRUE(log.hasLine("D: ZEVARadarRingsElement::createVTK() finished."));
    vtkSmartPointer<vtkProp> const first = element.getProp();
    ASSERT_TRUE(first);

    // Equal parameters leave the very same prop in place.
    update(rings(260000.0, true));
    EXPECT_TRUE(log.hasLine("D: ZEVARadarRingsElement::update(): No need to update."));
    EXPECT_EQ(first, element.getProp());

    // Metric to imperial counts as a change; the outer label becomes 260NM because the label value
    // is range / 1000.
    update(rings(260000.0, false));
    EXPECT_TRUE(log.hasLine("D: ZEVARadarRingsElement::update(): Re-creating changed visualization.."));
    EXPECT_NE(first, element.getProp());
    EXPECT_EQ("260NM", labelTexts(element.getProp()).value(0));

    update(boost::shared_ptr<ZEVALayerParametersLatLonGrid>(new ZEVALayerParametersLatLonGrid));
    EXPECT_TRUE(log.hasLine("D: ZEVARadarRingsElement::update(): layer parameters not set."));
    EXPECT_FALSE(element.getProp());
    // One finished line for each of the four updates so far, including the refused one.
    EXPECT_EQ(4, log.lines().count("D: ZEVARadarRingsElement::update() finished."));

    update(rings(260000.0, false));
    EXPECT_EQ(2, log.lines().count("D: ZEVARadarRingsElement::update(): Creating new  visualization."));
    EXPECT_TRUE(element.getProp());
}

// The style is read only when the element builds: a new style file with equal parameters changes
// nothing, and the range change to 240000 forces a build that picks up the file's values.
TEST_F(ZEVARadarRingsElementTest, TakesItsLookFromTheDayGroupAtEveryBuild)
{
    update(rings(260000.0, true));
    expectColour(linesActor()->GetProperty(), 0.3, 0.3, 0.3);
    EXPECT_EQ(1.0f, linesActor()->GetProperty()->GetLineWidth());
    // Built-in label scale is range / 40, here 6500.
    EXPECT_NEAR(260000.0 / 40.0, labelsOf(element.getProp()).at(0)->GetScale()[0], 1e-9);

    QTemporaryDir dir;
    ZEVAVisualStyle::setStyleFilePath(writeStyleFile(dir, "RADARRINGS"));
    update(rings(260000.0, true));
    expectColour(linesActor()->GetProperty(), 0.3, 0.3, 0.3);

    update(rings(240000.0, true));
    expectColour(linesActor()->GetProperty(), 0.1, 0.2, 0.9);
    EXPECT_EQ(3.0f, linesActor()->GetProperty()->GetLineWidth());
    EXPECT_EQ(VTK_WIREFRAME, linesActor()->GetProperty()->GetRepresentation());
    EXPECT_FALSE(linesActor()->GetProperty()->GetLighting());
    vtkActor* label = labelsOf(element.getProp()).at(0);
    expectColour(label->GetProperty(), 0.8, 0.7, 0.6);
    EXPECT_FALSE(label->GetProperty()->GetLighting());
    // With the written style the label scale becomes range / 20: 240000 / 20 = 12000.
    EXPECT_NEAR(240000.0 / 20.0, label->GetScale()[0], 1e-9);
}

// A style path that names no file gives the same values as no style file at all.
TEST_F(ZEVARadarRingsElementTest, MissingStyleFileGivesTheBuiltInLook)
{
    QTemporaryDir dir;
    ZEVAVisualStyle::setStyleFilePath(dir.filePath("missing"));
    update(rings(260000.0, true));
    expectColour(linesActor()->GetProperty(), 0.3, 0.3, 0.3);
    EXPECT_EQ(1.0f, linesActor()->GetProperty()->GetLineWidth());
    vtkActor* label = labelsOf(element.getProp()).at(0);
    expectColour(label->GetProperty(), 0.3, 0.3, 0.3);
    EXPECT_NEAR(260000.0 / 40.0, label->GetScale()[0], 1e-9);
}
