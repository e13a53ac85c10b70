/*
 * Checks the 3D outline element without a window: a wireframe unit box plus L-shaped tick marks
 * whose heights come from the site altitude, data height and tick interval of a
 * ZEVALayerParameters3dOutline. outline() builds those parameters, and the fixture reads the
 * element's prop as an assembly whose part 0 holds the ticks and part 1 the box. Tick heights are
 * compared as fractions of the box height, (altitude - site) / data height. The style file path is
 * a global setting, so TearDown clears it after every test.
 */
#include "ZEVA3DOutlineElement.h"

#include "TestEnvironment.h"
#include "TestLogCapture.h"
#include "ZEVALayerParameters3dOutline.h"
#include "ZEVAVisualGroup.h"
#include "ZEVAVisualStyle.h"

#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkMapper.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Tick interval for the imperial case; heights are compared to 1e-7, so its value is kept at full
// precision.
double const FEET_10000 = 3047.99999536704;

boost::shared_ptr<ZEVALayerParameters3dOutline> outline(double siteAltitude, double dataHeight, double interval)
{
    boost::shared_ptr<ZEVALayerParameters3dOutline> params(new ZEVALayerParameters3dOutline);
    params->setSiteAltitude(siteAltitude);
    params->setDataHeight(dataHeight);
    params->setTickInterval(interval);
    return params;
}

class ZEVA3DOutlineElementTest : public ::testing::Test
{
protected:
    // Reset to an empty path so a style file set in one test does not reach the next.
    void TearDown() override { ZEVAVisualStyle::setStyleFilePath(QString()); }

    // Part 0 of the assembly is the tick actor and part 1 the box, the order ticks() and box()
    // rely on.
    vtkActor* part(int index) const
    {
        vtkAssembly* assembly = vtkAssembly::SafeDownCast(element.getProp());
        EXPECT_TRUE(assembly);
        return assembly ? vtkActor::SafeDownCast(assembly->GetParts()->GetItemAsObject(index)) : nullptr;
    }
    vtkActor* ticks() const { return part(0); }
    vtkActor* box() const { return part(1); }

    vtkPolyData* tickData() const { return vtkPolyData::SafeDownCast(ticks()->GetMapper()->GetInput()); }

    // The distinct heights of the tick points in the unit box, ascending.
    std::vector<double> tickHeights() const
    {
        // A set drops duplicates and sorts, so the 16 points of each tick level collapse to one
        // ascending height.
        std::set<double> heights;
        vtkPoints* points = tickData()->GetPoints();
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
            heights.insert(points->GetPoint(i)[2]);
        return std::vector<double>(heights.begin(), heights.end());
    }

    ZEVAVisualGroup::Ptr group = ZEVAVisualGroup::makeGroup(10);
    ZEVA3DOutlineElement element{ group.get(), 11 };
    ZEVAVisualElement::AbortFlag noAbort{ false };
};

}

// Ticks sit at altitudes that are multiples of the interval from the site up to site plus data
// height, both ends included. With site 120, height 15000 and interval 2500, the multiples 2500 to
// 15000 fit below 15120, giving 2380/15000 to 14880/15000; at sea level 0 is a tick; with site 500
// and height 4500 the top, 5000, is one.
TEST_F(ZEVA3DOutlineElementTest, TicksMarkAbsoluteAltitudesAboveTheSite)
{
    struct Case
    {
        char const* what;
        double siteAltitude;
        double dataHeight;
        double interval;
        std::vector<double> expected;
    };
    std::vector<double> imperial;
    // The imperial expectations follow the same rule, stepping through multiples of FEET_10000 up
    // to the top at 15120.
    for (double h = FEET_10000; h <= 120.0 + 15000.0; h += FEET_10000)
        imperial.push_back((h - 120.0) / 15000.0);
    Case const cases[] = {
        { "metric above a raised site", 120.0, 15000.0, 2500.0,
          { 2380 / 15000.0, 4880 / 15000.0, 7380 / 15000.0, 9880 / 15000.0, 12380 / 15000.0, 14880 / 15000.0 } },
        { "site at sea level", 0.0, 10000.0, 2500.0, { 0.0, 0.25, 0.5, 0.75, 1.0 } },
        { "top on a multiple", 500.0, 4500.0, 2500.0, { 2000 / 4500.0, 1.0 } },
        { "imperial", 120.0, 15000.0, FEET_10000, imperial },
    };
    for (Case const& c : cases) {
        element.invalidate();
        element.update(outline(c.siteAltitude, c.dataHeight, c.interval), true, noAbort);
        std::vector<double> const heights = tickHeights();
        ASSERT_EQ(c.expected.size(), heights.size()) << c.what;
        for (size_t i = 0; i < heights.size(); ++i)
            EXPECT_NEAR(c.expected[i], heights[i], 1e-7) << c.what << " tick " << i;
        // Each tick level draws an L on each of the four vertical edges: 8 two-point segments, so
        // 16 points and 8 lines.
        EXPECT_EQ(16 * static_cast<vtkIdType>(heights.size()), tickData()->GetNumberOfPoints()) << c.what;
        EXPECT_EQ(8 * static_cast<vtkIdType>(heights.size()), tickData()->GetNumberOfLines()) << c.what;
    }
    // Keeps an empty imperial list from letting that case pass without checking anything.
    EXPECT_EQ(4u, imperial.size());
}

TEST_F(ZEVA3DOutlineElementTest, TicksAreLShapesOnTheFourVerticalEdges)
{
    // Site 0, height 2500 and interval 2500 give ticks at heights 0 and 1, so 32 points; the first
    // 16 are the level at 0.
    element.update(outline(0.0, 2500.0, 2500.0), true, noAbort);
    vtkPoints* points = tickData()->GetPoints();
    ASSERT_EQ(32, points->GetNumberOfPoints());
    // At each corner, in the order (-x,-y), (+x,-y), (-x,+y), (+x,+y), one segment runs 0.015
    // inward along x and one along y.
    double const expectedAtZero[16][2] = {
        { -0.5, -0.5 }, { -0.485, -0.5 }, { -0.5, -0.5 }, { -0.5, -0.485 },
        { 0.5, -0.5 },  { 0.485, -0.5 },  { 0.5, -0.5 },  { 0.5, -0.485 },
        { -0.5, 0.5 },  { -0.485, 0.5 },  { -0.5, 0.5 },  { -0.5, 0.485 },
        { 0.5, 0.5 },   { 0.485, 0.5 },   { 0.5, 0.5 },   { 0.5, 0.485 },
    };
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(expectedAtZero[i][0], points->GetPoint(i)[0], 1e-7) << i;
        EXPECT_NEAR(expectedAtZero[i][1], points->GetPoint(i)[1], 1e-7) << i;
        EXPECT_EQ(0.0, points->GetPoint(i)[2]) << i;
    }
    double bounds[6];
    box()->GetMapper()->GetBounds(bounds);
    double const unitBox[6] = { -0.5, 0.5, -0.5, 0.5, 0.0, 1.0 };
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(unitBox[i], bounds[i]);
    EXPECT_EQ(VTK_WIREFRAME, box()->GetProperty()->GetRepresentation());
}

TEST_F(ZEVA3DOutlineElementTest, RecordsTheSystemNeverBuildsEndWithoutTicks)
{
    // Zero or negative intervals, zero data height and a tick count near 1e18 must still yield a
    // prop, just one without tick points.
    double const broken[][3] = { { 0.0, 10000.0, 0.0 }, { 0.0, 10000.0, -2500.0 }, { 0.0, 0.0, 2500.0 },
                                 { 0.0, 1e12, 1e-6 } };
    for (auto const& values : broken) {
        element.invalidate();
        element.update(outline(values[0], values[1], values[2]), true, noAbort);
        ASSERT_TRUE(element.getProp());
        EXPECT_EQ(0, tickData()->GetNumberOfPoints());
    }
}

// A hidden build (create false) still makes the prop and loads the style once; the same record
// then keeps both, while a changed interval re-creates the prop.
TEST_F(ZEVA3DOutlineElementTest, UnchangedRecordKeepsThePropAndHiddenLayersAreBuilt)
{
    TestLogCapture log;
    element.update(outline(100.0, 10000.0, 2500.0), false, noAbort);
    vtkSmartPointer<vtkProp> const first = element.getProp();
    ASSERT_TRUE(first);
    EXPECT_EQ(1, log.lines().count("D: ZEVA3DOutlineElement::loadStyle() called."));

    element.update(outline(100.0, 10000.0, 2500.0), true, noAbort);
    EXPECT_EQ(first, element.getProp());
    EXPECT_EQ(1, log.lines().count("D: ZEVA3DOutlineElement::loadStyle() called."));
    EXPECT_TRUE(log.hasLine("D: ZEVA3DOutlineElement::update(): No need to update."));

    element.update(outline(100.0, 10000.0, FEET_10000), true, noAbort);
    EXPECT_NE(first, element.getProp());
    EXPECT_TRUE(log.hasLine("D: ZEVA3DOutlineElement::update(): Re-creating changed visualization.."));
}

TEST_F(ZEVA3DOutlineElementTest, StyleComesFromTheDayGroupAtEveryBuild)
{
    QTemporaryDir dir;
    QString const path = dir.filePath("styles.conf");
    ZEVAVisualStyle::setStyleFilePath(path);

    element.update(outline(0.0, 10000.0, 2500.0), true, noAbort);
    double rgb[3];
    box()->GetProperty()->GetColor(rgb);
    EXPECT_DOUBLE_EQ(0.3, rgb[0]);
    EXPECT_DOUBLE_EQ(2.0, box()->GetProperty()->GetLineWidth());
    EXPECT_DOUBLE_EQ(1.0, ticks()->GetProperty()->GetLineWidth());

    ASSERT_TRUE(TestEnvironment::writeTextFile(path, "[OUTLINE3D_DAY]\n"
                                                     "line\\color\\r=1.0\nline\\width=3\n"
                                                     "tick\\color\\g=0.5\ntick\\width=4\n"
                                                     "[OUTLINE3D_NIGHT]\nline\\width=9\n"));
    // The interval changes so the record differs and the element rebuilds, which loads the style
    // again.
    element.update(outline(0.0, 10000.0, 5000.0), true, noAbort);
    box()->GetProperty()->GetColor(rgb);
    EXPECT_DOUBLE_EQ(1.0, rgb[0]);
    EXPECT_DOUBLE_EQ(0.3, rgb[1]);
    EXPECT_DOUBLE_EQ(3.0, box()->GetProperty()->GetLineWidth());
    ticks()->GetProperty()->GetColor(rgb);
    EXPECT_DOUBLE_EQ(0.5, rgb[1]);
    EXPECT_DOUBLE_EQ(4.0, ticks()->GetProperty()->GetLineWidth());
}
