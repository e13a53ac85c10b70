// The 3D cursor without a window: bounds arithmetic, markers, caption, observer and style.
#include "ZEVAPointWidget.h"
#include "ZEVAPointWidgetObserver.h"
#include "ZEVAVisualStyle.h"

#include "TestEnvironment.h"
#include "TestLogCapture.h"

#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCaptionActor2D.h>
#include <vtkMapper.h>
#include <vtkPropAssembly.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Records which widget reported as well as the point, so a test can check that the widget passes
// itself.
class RecordingObserver : public ZEVAPointWidgetObserver
{
public:
    void pointWidgetUpdated(ZEVAPointWidget* widget, ZEVAPoint3D const& point) override
    {
        widgets.push_back(widget);
        points.push_back(point);
    }

    std::vector<ZEVAPointWidget*> widgets;
    std::vector<ZEVAPoint3D> points;
};

void expectPoint(ZEVAPoint3D const& actual, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(x, actual.x);
    EXPECT_DOUBLE_EQ(y, actual.y);
    EXPECT_DOUBLE_EQ(z, actual.z);
}

void expectPosition(double const* actual, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(x, actual[0]);
    EXPECT_DOUBLE_EQ(y, actual[1]);
    EXPECT_DOUBLE_EQ(z, actual[2]);
}

// Each test gets a fresh widget, initialised with the recording observer before anything else is
// called on it.
class ZEVAPointWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        widget = vtkSmartPointer<ZEVAPointWidget>::New();
        widget->init(&observer);
    }

    // The style file path is set on the class and outlives a test, so it is cleared after each one
    // to keep the style test's file from affecting later tests.
    void TearDown() override { ZEVAVisualStyle::setStyleFilePath(QString()); }

    // The vector must hold six values: minimum and maximum for x, y and z in turn.
    void setBounds(std::vector<double> const& bounds) { widget->setBounds(bounds.data()); }

    vtkSmartPointer<ZEVAPointWidget> widget;
    RecordingObserver observer;
};

}

// All-zero bounds clamp every coordinate to 0, so the earlier position is dropped and cursor,
// focus and marker all end at the origin.
TEST_F(ZEVAPointWidgetTest, ZeroBoundsPutCursorAndFocusAtTheOrigin)
{
    widget->SetPosition(40.0, 50.0, 60.0);
    setBounds({ 0, 0, 0, 0, 0, 0 });
    expectPoint(widget->getCursorPoint(), 0, 0, 0);
    expectPosition(widget->GetPosition(), 0, 0, 0);
    expectPosition(widget->getPointMarker()->GetPosition(), 0, 0, 0);
}

// The cursor keeps its map position and its relative height; a flat range never divides by zero.
TEST_F(ZEVAPointWidgetTest, NewBoundsKeepMapPositionAndRelativeHeight)
{
    struct Case
    {
        char const* name;
        std::vector<double> before;
        double focus[3];
        std::vector<double> after;
        double expected[3];
    };
    // Traces: 5 is half of 0 to 10, so half of 0 to 50 gives 25; 2 is a fifth of 0 to 10, so a
    // fifth of 100 to 200 gives 120; a flat old range takes the new middle, 25; a flat new range
    // gives its one level, 7; x 400 and y -400 clamp to 100 and 0 while z 10, the top, stays the
    // top; reversed bounds act as ordered ones.
    std::vector<Case> const cases = {
        { "height range grows", { 0, 100, 0, 100, 0, 10 }, { 30, 70, 5 }, { 0, 100, 0, 100, 0, 50 }, { 30, 70, 25 } },
        { "range moves up", { 0, 100, 0, 100, 0, 10 }, { 30, 70, 2 }, { 0, 100, 0, 100, 100, 200 }, { 30, 70, 120 } },
        { "flat before: middle", { 0, 100, 0, 100, 3, 3 }, { 10, 20, 3 }, { 0, 100, 0, 100, 0, 50 }, { 10, 20, 25 } },
        { "flat after: the one level", { 0, 100, 0, 100, 0, 10 }, { 10, 20, 8 }, { 0, 100, 0, 100, 7, 7 }, { 10, 20, 7 } },
        { "both flat", { 0, 100, 0, 100, 0, 0 }, { 10, 20, 0 }, { 0, 100, 0, 100, 0, 0 }, { 10, 20, 0 } },
        { "map position outside new bounds", { -500, 500, -500, 500, 0, 10 }, { 400, -400, 10 },
          { 0, 100, 0, 100, 0, 10 }, { 100, 0, 10 } },
        { "reversed bounds", { 0, 100, 0, 100, 0, 10 }, { 30, 70, 5 }, { 100, 0, 100, 0, 50, 0 }, { 30, 70, 25 } },
    };
    // Bounds are set before the position, so each case's focus is placed within its old bounds
    // before the new bounds move it; setting the old bounds first also clears the previous case.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        setBounds(c.before);
        widget->SetPosition(c.focus[0], c.focus[1], c.focus[2]);
        setBounds(c.after);
        ZEVAPoint3D const& point = widget->getCursorPoint();
        // Checked first and fatal, so a division by a flat range shows up as such rather than as a
        // failed comparison against NaN.
        ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
        expectPoint(point, c.expected[0], c.expected[1], c.expected[2]);
        expectPosition(widget->GetPosition(), c.expected[0], c.expected[1], c.expected[2]);
        expectPosition(widget->getPointMarker()->GetPosition(), c.expected[0], c.expected[1], c.expected[2]);
    }
}

// A position beyond the bounds on every axis comes back from update clamped to the nearest corner,
// in a single report.
TEST_F(ZEVAPointWidgetTest, CursorSourceStaysWithinTheBounds)
{
    setBounds({ -1000, 1000, -2000, 2000, 0, 500 });
    widget->SetPosition(5000.0, -5000.0, 900.0);
    widget->update();
    ASSERT_EQ(1u, observer.points.size());
    expectPoint(observer.points.back(), 1000, -2000, 500);
}

TEST_F(ZEVAPointWidgetTest, NonFiniteBoundsAreRefused)
{
    setBounds({ 0, 100, 0, 100, 0, 10 });
    widget->SetPosition(20.0, 30.0, 4.0);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    // Captures log output from here on, covering the two refused calls below.
    TestLogCapture log;
    // A NaN maximum and an infinite minimum are each refused, and the old bounds and focus stay
    // unchanged.
    setBounds({ 0, 100, 0, nan, 0, 10 });
    setBounds({ 0, 100, 0, 100, -inf, 10 });
    EXPECT_TRUE(log.anyLineContains("ZEVAPointWidget::setBounds(): bounds are not finite, ignored."));
    double bounds[6];
    widget->getBounds(bounds);
    EXPECT_EQ(std::vector<double>({ 0, 100, 0, 100, 0, 10 }), std::vector<double>(bounds, bounds + 6));
    expectPosition(widget->GetPosition(), 20, 30, 4);
}

TEST_F(ZEVAPointWidgetTest, UpdateTellsTheObserverAndPlacesMarkersAndCaption)
{
    setBounds({ 0, 5000, 0, 5000, 0, 2000 });
    widget->setHome(ZEVAPoint3D(1000, 2000, 300), "Vantaa");
    // With a vertical scale of 4, the home height 300 is drawn at 1200, while the cursor point at
    // 700 is reported and drawn as set; the colour 255, 0, 0 comes back as 1, 0, 0.
    widget->setVerticalScale(4.0);
    widget->setMarkerColor(255, 0, 0);
    widget->SetPosition(1500.0, 2500.0, 700.0);
    widget->update();

    ASSERT_EQ(1u, observer.points.size());
    EXPECT_EQ(widget.Get(), observer.widgets.front());
    expectPoint(observer.points.front(), 1500, 2500, 700);
    expectPoint(widget->getCursorPoint(), 1500, 2500, 700);
    expectPosition(widget->getPointMarker()->GetPosition(), 1500, 2500, 700);
    expectPosition(widget->getPointMarker()->GetProperty()->GetColor(), 1, 0, 0);
    EXPECT_TRUE(widget->getPointMarker()->GetVisibility());
    EXPECT_TRUE(widget->getHomeMarker()->GetVisibility());
    expectPosition(widget->getHomeMarker()->GetPosition(), 1000, 2000, 1200);
    expectPosition(widget->getHomeCaption()->GetAttachmentPoint(), 1000, 2000, 1200);
    EXPECT_STREQ("Home: Vantaa", widget->getHomeCaption()->GetCaption());
}

TEST_F(ZEVAPointWidgetTest, UpdateWithoutObserverStillMovesTheMarkers)
{
    vtkSmartPointer<ZEVAPointWidget> const lone = vtkSmartPointer<ZEVAPointWidget>::New();
    // With no observer, update still places the markers; with no vertical scale set, the home
    // marker keeps its height of 30.
    lone->init(nullptr);
    double const bounds[6] = { 0, 100, 0, 100, 0, 100 };
    lone->setBounds(bounds);
    lone->setHome(ZEVAPoint3D(10, 20, 30), QString::fromUtf8("Ähtäri"));
    lone->SetPosition(60.0, 70.0, 80.0);
    lone->update();
    expectPosition(lone->getPointMarker()->GetPosition(), 60, 70, 80);
    expectPosition(lone->getHomeMarker()->GetPosition(), 10, 20, 30);
    // The caption holds the name as UTF-8 bytes.
    EXPECT_STREQ("Home: \xc3\x84ht\xc3\xa4ri", lone->getHomeCaption()->GetCaption());
}

TEST_F(ZEVAPointWidgetTest, ResetActorsColoursMarkersAndCentresThePointMarker)
{
    setBounds({ -100, 300, 0, 1000, 50, 150 });
    widget->SetPosition(0.0, 0.0, 60.0);
    // Colour components are divided by 255, so 51 gives 0.2.
    widget->setMarkerColor(0, 255, 51);
    widget->resetActors();
    vtkProperty* point = widget->getPointMarker()->GetProperty();
    expectPosition(point->GetColor(), 0, 1, 0.2);
    EXPECT_DOUBLE_EQ(1.0, point->GetAmbient());
    EXPECT_DOUBLE_EQ(0.4, point->GetDiffuse());
    // The point marker goes to the centre of the bounds, (-100 + 300) / 2, (0 + 1000) / 2 and (50
    // + 150) / 2, while the focus stays where it was and nothing is reported.
    expectPosition(widget->getPointMarker()->GetPosition(), 100, 500, 100);
    expectPosition(widget->GetPosition(), 0, 0, 60);
    vtkProperty* home = widget->getHomeMarker()->GetProperty();
    expectPosition(home->GetColor(), 0.3, 0.3, 0.3);
    EXPECT_DOUBLE_EQ(1.0, home->GetAmbient());
    EXPECT_DOUBLE_EQ(1.0, home->GetDiffuse());
    EXPECT_TRUE(observer.points.empty());
}

TEST_F(ZEVAPointWidgetTest, InitBuildsTheAssemblyAndTheCursorLook)
{
    vtkPropAssembly* assembly = widget->getPropAssembly();
    ASSERT_NE(nullptr, assembly);
    // The assembly has four parts, three of them named here; the two markers share one mapper.
    EXPECT_EQ(4, assembly->GetParts()->GetNumberOfItems());
    EXPECT_TRUE(assembly->GetParts()->IsItemPresent(widget->getPointMarker()));
    EXPECT_TRUE(assembly->GetParts()->IsItemPresent(widget->getHomeMarker()));
    EXPECT_TRUE(assembly->GetParts()->IsItemPresent(widget->getHomeCaption()));
    EXPECT_EQ(widget->getPointMarker()->GetMapper(), widget->getHomeMarker()->GetMapper());
    EXPECT_FALSE(widget->GetOutline());
    EXPECT_TRUE(widget->GetXShadows() && widget->GetYShadows() && widget->GetZShadows());
    // init leaves the widget disabled.
    EXPECT_FALSE(widget->GetEnabled());

    vtkTextProperty* text = widget->getHomeCaption()->GetCaptionTextProperty();
    EXPECT_TRUE(text->GetBold());
    EXPECT_FALSE(text->GetItalic());
    EXPECT_FALSE(text->GetShadow());
    EXPECT_STREQ("Arial", text->GetFontFamilyAsString());
    EXPECT_EQ(8, text->GetFontSize());
    EXPECT_FALSE(widget->getHomeCaption()->GetBorder());
    EXPECT_TRUE(widget->getHomeCaption()->GetLeader());
    EXPECT_TRUE(widget->getHomeCaption()->GetThreeDimensionalLeader());
}

TEST_F(ZEVAPointWidgetTest, StyleComesFromTheDayOrNightGroupWithDefaults)
{
    QTemporaryDir dir;
    QString const path = dir.filePath("ZEVA3DVisStyles.conf");
    // The day group sets some values and the night group others, one of them not a number, so the
    // defaults can be seen filling every gap.
    ASSERT_TRUE(TestEnvironment::writeTextFile(path, "[CURSORTOOL_DAY]\n"
                                                     "line\\selected\\color\\r=0.9\n"
                                                     "line\\selected\\width=4\n"
                                                     "line\\unselected\\width=3\n"
                                                     "marker\\radius=1234\n"
                                                     "home\\label\\color\\g=0.5\n"
                                                     "home\\label\\fontsize=14.7\n"
                                                     "[CURSORTOOL_NIGHT]\n"
                                                     "home\\marker\\color\\b=0.8\n"
                                                     "marker\\radius=oops\n"));
    ZEVAVisualStyle::setStyleFilePath(path);
    vtkSmartPointer<ZEVAPointWidget> const styled = vtkSmartPointer<ZEVAPointWidget>::New();
    styled->init(nullptr);

    ZEVAPointWidget::Style const& day = styled->getStyle();
    // Keys the file leaves out keep their defaults, 0.3 for each colour component here.
    expectPosition(day.selectedLineColor, 0.9, 0.3, 0.3);
    expectPosition(day.unselectedLineColor, 0.3, 0.3, 0.3);
    expectPosition(day.homeLabelColor, 0.3, 0.5, 0.3);
    EXPECT_DOUBLE_EQ(1234.0, day.markerRadius);
    expectPosition(styled->GetSelectedProperty()->GetColor(), 0.9, 0.3, 0.3);
    EXPECT_FLOAT_EQ(4.0f, styled->GetSelectedProperty()->GetLineWidth());
    EXPECT_FLOAT_EQ(3.0f, styled->GetProperty()->GetLineWidth());
    // A font size of 14.7 comes out as 14.
    EXPECT_EQ(14, styled->getHomeCaption()->GetCaptionTextProperty()->GetFontSize());
    expectPosition(styled->getHomeCaption()->GetCaptionTextProperty()->GetColor(), 0.3, 0.5, 0.3);

    // The night group starts again from the defaults: the day group's values do not carry over,
    // and the radius that is not a number gives 0.
    styled->loadStyle(true);
    ZEVAPointWidget::Style const& night = styled->getStyle();
    expectPosition(night.homeMarkerColor, 0.3, 0.3, 0.8);
    expectPosition(night.selectedLineColor, 0.3, 0.3, 0.3);
    EXPECT_DOUBLE_EQ(0.0, night.markerRadius);
    // Defaults seen here: a selected line width of 2 and a label font size of 8.
    EXPECT_DOUBLE_EQ(2.0, night.selectedLineWidth);
    EXPECT_DOUBLE_EQ(8.0, night.homeLabelFontSize);
}

TEST_F(ZEVAPointWidgetTest, DestroyReleasesWhatInitMade)
{
    // After destroy the markers and the assembly are gone, and update neither fails nor reports.
    widget->destroy();
    EXPECT_EQ(nullptr, widget->getPointMarker());
    EXPECT_EQ(nullptr, widget->getPropAssembly().Get());
    widget->update();
    EXPECT_TRUE(observer.points.empty());
}
