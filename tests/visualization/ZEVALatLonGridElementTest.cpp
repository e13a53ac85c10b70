// The latitude/longitude grid without a window: degree labels, parallels and meridians around sites
// at mid latitude, across the date line and near the poles, the frame of the points, the update
// rule and the style.
#include "ZEVALatLonGridElement.h"

#include "FlatLayerTestSupport.h"
#include "TestLogCapture.h"
#include "ZEVALayerParametersRadarRings.h"
#include "ZEVAVisualGroup.h"
#include "ZEVAVisualStyle.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <vtkPoints.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace FlatLayerTest;

namespace {

// The semi-major axis in metres and the inverse flattening of the WGS84 ellipsoid, passed to every
// projection.
double const WGS84_A = 6378137.0;
double const WGS84_RF = 298.257223563;

ZEVAGeoProjection::CPtr projection(QString const& name, double latitude, double longitude)
{
    return ZEVAGeoProjection::CPtr(new ZEVAGeoProjection(name, ZEVACoordinate(latitude, longitude), WGS84_A, WGS84_RF));
}

boost::shared_ptr<ZEVALayerParametersLatLonGrid> grid(ZEVAGeoProjection::CPtr const& projection, double range)
{
    boost::shared_ptr<ZEVALayerParametersLatLonGrid> params(new ZEVALayerParametersLatLonGrid);
    params->setGeoProjection(projection);
    params->setRange(range);
    return params;
}

QStringList degreeLabels(int first, int last, int step, char const* letter)
{
    QStringList labels;
    // For example degreeLabels(16, 34, 2, "E") gives "16E", "18E", up to "34E": ten labels.
    for (int value = first; value <= last; value += step)
        labels << QString::number(value) + letter;
    return labels;
}

// Every label text twice in a row: the two ends of one line.
QStringList twice(QStringList const& labels)
{
    QStringList result;
    for (QString const& label : labels)
        result << label << label;
    return result;
}

class ZEVALatLonGridElementTest : public ::testing::Test
{
protected:
    // The style file path is global state; resetting it stops a style set in one test from
    // reaching the tests after it.
    void TearDown() override { ZEVAVisualStyle::setStyleFilePath(QString()); }

    void update(ZEVALayerParameters::CPtr const& params) { element.update(params, false, noAbort); }

    // The lines are the last part of the prop; every earlier part is a label.
    vtkActor* linesActor() const { return partsOf(element.getProp()).back(); }

    // Whether the grid's lines have a point at (x, y) within the tolerance in metres.
    bool hasPointAt(double x, double y, double tolerance = 1.0) const
    {
        vtkPoints* points = linesOf(linesActor())->GetPoints();
        for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
            double const* p = points->GetPoint(i);
            if (std::fabs(p[0] - x) < tolerance && std::fabs(p[1] - y) < tolerance)
                return true;
        }
        return false;
    }

    // The group and the numbers handed to it and to the element are fixed test values.
    ZEVAVisualGroup::Ptr group = ZEVAVisualGroup::makeGroup(40);
    ZEVALatLonGridElement element{ group.get(), 42 };
    ZEVAVisualElement::AbortFlag noAbort{ false };
};

}

TEST(ZEVALatLonGridElementLabelTest, DegreesWithTheirHemisphereLetter)
{
    struct Case
    {
        double value;
        char const* latitude;
        char const* longitude;
    };
    Case const cases[] = {
        { 61.0, "61N", "61E" },  { -33.0, "33S", "33W" },   { 0.0, "0", "0" },         { 24.0, "24N", "24E" },
        { -75.0, "75S", "75W" }, { 190.0, "190N", "170W" }, { -180.0, "180S", "180" }, { 180.0, "180N", "180" },
        { -190.0, "190S", "170E" }, { 360.0, "360N", "0" }, { 60.5, "60.5N", "60.5E" },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.latitude, ZEVALatLonGridElement::getLatitudeLabel(c.value));
        EXPECT_EQ(c.longitude, ZEVALatLonGridElement::getLongitudeLabel(c.value));
    }
}

TEST_F(ZEVALatLonGridElementTest, MidLatitudeSiteGetsEveryDegreeOfLatitudeAndEverySecondOfLongitude)
{
    ZEVAGeoProjection::CPtr const aeqd = projection("aeqd", 61.0, 25.0);
    update(grid(aeqd, 300000.0));
    // Nine parallels 57N-65N labelled at both ends, then ten meridians 16E-34E at both ends.
    QStringList const expected = twice(degreeLabels(57, 65, 1, "N")) + twice(degreeLabels(16, 34, 2, "E"));
    EXPECT_EQ(expected, labelTexts(element.getProp()));
    std::vector<vtkActor*> const parts = partsOf(element.getProp());
    // Besides the 38 labels there is one more part, the lines actor, which carries no text.
    ASSERT_EQ(static_cast<size_t>(expected.size() + 1), parts.size());
    EXPECT_TRUE(labelText(parts.back()).isEmpty());

    // Parallels every half degree of longitude (a quarter of the step of 2), meridians every quarter
    // degree; one polyline each.
    vtkPolyData* lines = linesOf(linesActor());
    // Each parallel spans 16E to 34E, 18 degrees at two points per degree, 37 points; nine
    // parallels give 333.
    int const parallelPoints = 9 * (18 * 2 + 1);
    // Each meridian spans 57N to 65N, 8 degrees at four points per degree, 33 points; ten
    // meridians give 330.
    int const meridianPoints = 10 * (8 * 4 + 1);
    EXPECT_EQ(parallelPoints + meridianPoints, lines->GetNumberOfPoints());
    // 19 lines in all; the cell count equals one cell per pair of neighbouring points on each
    // line, 663 - 19 = 644.
    EXPECT_EQ(parallelPoints + meridianPoints - 19, lines->GetNumberOfCells());
    for (vtkIdType i = 0; i < lines->GetNumberOfPoints(); ++i)
        EXPECT_EQ(0.0, lines->GetPoint(i)[2]);
}

TEST_F(ZEVALatLonGridElementTest, PointsAreInMetresAroundTheRadar)
{
    for (char const* name : { "aeqd", "merc" }) {
        SCOPED_TRACE(name);
        ZEVAGeoProjection::CPtr const map = projection(name, 61.0, 25.0);
        update(grid(map, 300000.0));
        // Points are relative to the radar's projected position, so the radar itself must sit at
        // (0, 0).
        ZEVAPoint3D const origin = map->projectFromLatLon(ZEVACoordinate(61.0, 25.0));
        // 57N 16E is the south-west corner, where the southern parallel and the western meridian
        // begin.
        ZEVAPoint3D const corner = map->projectFromLatLon(ZEVACoordinate(57.0, 16.0));
        EXPECT_TRUE(hasPointAt(0.0, 0.0));
        EXPECT_TRUE(hasPointAt(corner.x - origin.x, corner.y - origin.y));

        // The west label of the southern parallel ends 0.4 text widths west of the line's start.
        vtkActor* west = labelsOf(element.getProp()).at(0);
        double width = 0.0;
        double height = 0.0;
        textSize(west, width, height);
        // The label's position is 1.4 text widths west of the corner, so with the label's width
        // its right end stops 0.4 widths short of the line, scaled by 10000.
        EXPECT_NEAR(corner.x - origin.x - 1.4 * width * 10000.0, west->GetPosition()[0], 1e-3);
        EXPECT_NEAR(corner.y - origin.y - 0.25 * height * 10000.0, west->GetPosition()[1], 1e-3);
        EXPECT_NEAR(10000.0, west->GetScale()[0], 1e-9);
        // The next projection then builds its grid from scratch.
        element.invalidate();
    }
}

TEST_F(ZEVALatLonGridElementTest, MeridiansAcrossTheDateLineAreLabelledWest)
{
    update(grid(projection("aeqd", 52.0, 178.0), 100000.0));
    // The first 18 labels are the two ends of the nine parallels; the rest are the meridians.
    QStringList const meridians = labelTexts(element.getProp()).mid(2 * 9);
    // Counting on past 179E, 181 and 183 of longitude are labelled 179W and 177W.
    QStringList const expected = twice(QStringList{ "171E", "173E", "175E", "177E", "179E", "179W", "177W", "175W" });
    EXPECT_EQ(expected, meridians);
}

TEST_F(ZEVALatLonGridElementTest, SouthernSiteIsLabelledSouthAndWest)
{
    update(grid(projection("aeqd", -33.9, -70.6), 200000.0));
    QStringList const labels = labelTexts(element.getProp());
    ASSERT_FALSE(labels.isEmpty());
    // Parallels are listed south to north, so the southernmost one, 38S, comes first.
    EXPECT_EQ("38S", labels.first());
    EXPECT_TRUE(labels.contains("30S"));
    EXPECT_TRUE(labels.contains("70W"));
    // No label may end in N or E at a site south of the equator and west of Greenwich.
    EXPECT_TRUE(labels.filter(QRegularExpression("[NE]$")).isEmpty());
}

TEST_F(ZEVALatLonGridElementTest, NearTheNorthPoleMeridiansRunEvery8DegreesAroundTheGlobe)
{
    update(grid(projection("aeqd", 88.0, 10.0), 100000.0));
    // Parallels 84N-90N with their east label only; meridians -180..180 with their south label only.
    QStringList meridians;
    for (int lon = -180; lon <= 180; lon += 8)
        meridians << ZEVALatLonGridElement::getLongitudeLabel(lon);
    QStringList const expected = degreeLabels(84, 90, 1, "N") + meridians;
    EXPECT_EQ(expected, labelTexts(element.getProp()));
    // 360 degrees in steps of 8 gives 45 intervals, so 46 meridians with 180 at both ends.
    EXPECT_EQ(46, meridians.size());
    EXPECT_EQ("180", meridians.first());
    EXPECT_EQ("180", meridians.last());

    // The meridians meet at the pole, 2 degrees of latitude north of the radar; those of the far side
    // start beyond it.
    EXPECT_TRUE(hasPointAt(0.0, 2.0 * 111694.0, 500.0));
    EXPECT_TRUE(hasPointAt(0.0, 8.0 * 111694.0, 5000.0));
}

TEST_F(ZEVALatLonGridElementTest, NearTheSouthPoleMeridiansLoseTheirSouthLabel)
{
    update(grid(projection("aeqd", -87.0, -60.0), 100000.0));
    QStringList meridians;
    for (int lon = -180; lon <= 180; lon += 8)
        meridians << ZEVALatLonGridElement::getLongitudeLabel(lon);
    QStringList parallels;
    // Eight parallels from 90S to 83S, listed starting at the pole.
    for (int lat = -90; lat <= -83; ++lat)
        parallels << ZEVALatLonGridElement::getLatitudeLabel(lat);
    EXPECT_EQ(parallels + meridians, labelTexts(element.getProp()));
    EXPECT_EQ("90S", parallels.first());
}

TEST_F(ZEVALatLonGridElementTest, FollowsTheUpdateRule)
{
    ZEVAGeoProjection::CPtr const aeqd = projection("aeqd", 61.0, 25.0);
    TestLogCapture log;
    update(grid(aeqd, 300000.0));
    EXPECT_TRUE(log.hasLine("D: ZEVALatLonGridElement::update(): Creating new  visualization."));
    vtkSmartPointer<vtkProp> const first = element.getProp();
    ASSERT_TRUE(first);

    // The same projection object again: the prop must be kept, not rebuilt.
    update(grid(aeqd, 300000.0));
    EXPECT_TRUE(log.hasLine("D: ZEVALatLonGridElement::update(): No need to update."));
    EXPECT_EQ(first, element.getProp());

    // An equal but new projection object still forces a rebuild, so the check compares the object,
    // not its values.
    update(grid(projection("aeqd", 61.0, 25.0), 300000.0));
    EXPECT_TRUE(log.hasLine("D: ZEVALatLonGridElement::update(): Re-creating changed visualization.."));
    EXPECT_NE(first, element.getProp());

    // Parameters of another layer type clear the prop.
    update(boost::shared_ptr<ZEVALayerParametersRadarRings>(new ZEVALayerParametersRadarRings));
    EXPECT_TRUE(log.hasLine("D: ZEVALatLonGridElement::update(): layer parameters not set."));
    EXPECT_FALSE(element.getProp());
    // Each of the four updates ends with the same finished line, whichever branch it took.
    EXPECT_EQ(4, log.lines().count("D: ZEVALatLonGridElement::update() finished."));
}

TEST_F(ZEVALatLonGridElementTest, AnAbortedBuildKeepsNothingAndBuildsAnewNextTime)
{
    ZEVAGeoProjection::CPtr const aeqd = projection("aeqd", 61.0, 25.0);
    TestLogCapture log;
    ZEVAVisualElement::AbortFlag const abort{ true };
    // With the flag already set, the build must stop at once and leave no prop behind.
    element.update(grid(aeqd, 300000.0), true, abort);
    EXPECT_TRUE(log.hasLine("D: ZEVALatLonGridElement::update(): ABORTED!"));
    EXPECT_FALSE(element.getProp());

    update(grid(aeqd, 300000.0));
    // After an abort, the next update counts as a fresh build, not as a rebuild.
    EXPECT_EQ(2, log.lines().count("D: ZEVALatLonGridElement::update(): Creating new  visualization."));
    EXPECT_TRUE(element.getProp());
}

TEST_F(ZEVALatLonGridElementTest, TakesItsLookFromTheDayGroup)
{
    QTemporaryDir dir;
    // The style file gives the LATLONGRID group the colours, line width and label scale checked
    // below.
    ZEVAVisualStyle::setStyleFilePath(writeStyleFile(dir, "LATLONGRID"));
    update(grid(projection("aeqd", 61.0, 25.0), 300000.0));
    vtkProperty* lines = linesActor()->GetProperty();
    expectColour(lines, 0.1, 0.2, 0.9);
    EXPECT_EQ(3.0f, lines->GetLineWidth());
    EXPECT_EQ(VTK_WIREFRAME, lines->GetRepresentation());
    vtkActor* label = labelsOf(element.getProp()).at(0);
    expectColour(label->GetProperty(), 0.8, 0.7, 0.6);
    EXPECT_FALSE(label->GetProperty()->GetLighting());
    // The label scale comes from the style, 20000 here against 10000 without one.
    EXPECT_NEAR(20000.0, label->GetScale()[0], 1e-9);
}
