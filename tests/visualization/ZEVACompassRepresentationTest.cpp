// The compass without a render window: style, colours, read-outs that follow the navigator, its
// parts and the compass callback that places the camera.
#include "ZEVACameraInteractor.h"
#include "ZEVACameraInteractorCallback.h"
#include "ZEVACameraInteractorTestSupport.h"
#include "ZEVACompassInteractionCallback.h"
#include "ZEVACompassTestSupport.h"
#include "ZEVAVisualStyle.h"

#include "TestEnvironment.h"
#include "TestLogCapture.h"

#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkCompassWidget.h>
#include <vtkNew.h>
#include <vtkPropCollection.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <QTemporaryDir>

#include <cmath>

using namespace CameraTest;

namespace {

double const PI = 3.14159265358979323846;

void expectColour(double const* rgb, ZEVAPoint3D const& expected)
{
    EXPECT_DOUBLE_EQ(rgb[0], expected.x);
    EXPECT_DOUBLE_EQ(rgb[1], expected.y);
    EXPECT_DOUBLE_EQ(rgb[2], expected.z);
}

// Each test reads its own style file; without one the built-in defaults apply.
class CompassTest : public ::testing::Test
{
protected:
    // Points the style at a file name in the temporary directory that is never written, so a
    // compass built before useStyleFile reads no file and starts from the built-in defaults: grey
    // 0.3 and both opacities 1.0, as the first test checks.
    void SetUp() override { ZEVAVisualStyle::setStyleFilePath(_dir.filePath("missing")); }
    // Clears the path after each test, because the temporary directory holding this test's style
    // file is removed with the fixture.
    void TearDown() override { ZEVAVisualStyle::setStyleFilePath(QString()); }

    // Writes the text as the style file and points the style at it. It only affects what the
    // compass reads later, at construction or at an explicit loadStyle call.
    void useStyleFile(QString const& text)
    {
        QString const path = _dir.filePath("ZEVA3DVisStyles.ini");
        ASSERT_TRUE(TestEnvironment::writeTextFile(path, text));
        ZEVAVisualStyle::setStyleFilePath(path);
    }

private:
    QTemporaryDir _dir;
};

// Every key has a different value in the two groups, so a test can tell which group was read. Day
// gives colour (0.1, 0.2, 0.4) and opacities 0.9 and 0.5; night gives (0.7, 0.6, 0.5) and 0.8 and
// 0.3. Each doubled backslash is a C++ escape for one backslash in the key.
char const* const TWO_GROUPS = "[COMPASS_DAY]\n"
                           "compass\\color\\r=0.1\ncompass\\color\\g=0.2\ncompass\\color\\b=0.4\n"
                           "compass\\opacity\\highlighted=0.9\ncompass\\opacity\\nonhighlighted=0.5\n"
                           "[COMPASS_NIGHT]\n"
                           "compass\\color\\r=0.7\ncompass\\color\\g=0.6\ncompass\\color\\b=0.5\n"
                           "compass\\opacity\\highlighted=0.8\ncompass\\opacity\\nonhighlighted=0.3\n";

TEST_F(CompassTest, NewCompassHasDefaultStyleAndZoomSlider)
{
    TestLogCapture log;
    vtkSmartPointer<InspectableCompass> compass = vtkSmartPointer<InspectableCompass>::New();
    // A tolerance of 0.0 demands the default colour exactly, not just nearly.
    EXPECT_TRUE(pointsNear(compass->getForegroundColor(), ZEVAPoint3D(0.3, 0.3, 0.3), 0.0));
    EXPECT_DOUBLE_EQ(compass->getHighlightedOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(compass->getNonHighlightedOpacity(), 1.0);
    EXPECT_STREQ(compass->distanceSlider()->GetTitleText(), "zoom");
    expectColour(compass->ring()->GetProperty()->GetColor(), ZEVAPoint3D(0.3, 0.3, 0.3));
    EXPECT_FALSE(compass->isHighlighted());
    // Releasing the only reference destroys the compass here, so the destructor's log line is
    // present before the log is read below.
    compass = nullptr;

    QStringList const lines = log.lines();
    // indexOf gives -1 when the line is absent. ASSERT_GE stops the test before the offsets below
    // are compared with a missing index, and it prints the whole log.
    int const constructed = lines.indexOf("D: ZEVACompassRepresentation::ZEVACompassRepresentation()");
    ASSERT_GE(constructed, 0) << lines.join("\n").toStdString();
    // The two loadStyle lines directly follow the constructor's line, so the style is loaded
    // during construction and nothing is logged in between.
    EXPECT_EQ(lines.indexOf("D: ZEVACompassRepresentation::loadStyle() called."), constructed + 1);
    EXPECT_EQ(lines.indexOf("D: ZEVACompassRepresentation::loadStyle() finished."), constructed + 2);
    EXPECT_TRUE(log.hasLine("D: ZEVACompassRepresentation::~ZEVACompassRepresentation()"));
}

// name becomes the test's suffix, file is the style text, and night selects which group
// toggleDisplayMode reads. The remaining fields are the expected colour and opacities.
struct StyleCase
{
    char const* name;
    char const* file;
    bool night;
    ZEVAPoint3D colour;
    double highlighted;
    double nonHighlighted;
};

class CompassStyleTest : public CompassTest, public ::testing::WithParamInterface<StyleCase>
{
};

TEST_P(CompassStyleTest, StyleComesFromTheDayOrNightGroupWithDefaults)
{
    StyleCase const c = GetParam();
    useStyleFile(c.file);
    vtkNew<InspectableCompass> compass;
    // The third case has no night group, and it expects the defaults rather than the day values.
    // So choosing night never falls back on the day group.
    compass->toggleDisplayMode(c.night);
    EXPECT_TRUE(pointsNear(compass->getForegroundColor(), c.colour, 1e-12));
    EXPECT_DOUBLE_EQ(compass->getHighlightedOpacity(), c.highlighted);
    EXPECT_DOUBLE_EQ(compass->getNonHighlightedOpacity(), c.nonHighlighted);
}

// In missing_keys_take_defaults only green is given, so the colour is (0.3, 0.9, 0.3): each key
// falls back on its own default. The empty file gives all defaults.
INSTANTIATE_TEST_SUITE_P(Styles, CompassStyleTest,
    ::testing::Values(
        StyleCase{ "day", TWO_GROUPS, false, { 0.1, 0.2, 0.4 }, 0.9, 0.5 },
        StyleCase{ "night", TWO_GROUPS, true, { 0.7, 0.6, 0.5 }, 0.8, 0.3 },
        StyleCase{ "night_missing_takes_defaults_not_day",
                   "[COMPASS_DAY]\ncompass\\color\\r=0.1\ncompass\\opacity\\highlighted=0.2\n", true,
                   { 0.3, 0.3, 0.3 }, 1.0, 1.0 },
        StyleCase{ "missing_keys_take_defaults", "[COMPASS_DAY]\ncompass\\color\\g=0.9\n", false,
                   { 0.3, 0.9, 0.3 }, 1.0, 1.0 },
        StyleCase{ "empty_file", "", false, { 0.3, 0.3, 0.3 }, 1.0, 1.0 }),
    [](::testing::TestParamInfo<StyleCase> const& info) { return info.param.name; });

// The compass is built before the style file exists, so it starts grey. loadStyle(true) reads the
// night group, but the ring keeps grey until BuildRepresentation copies the style into the parts.
// After the build, the read-out takes the night non-highlighted opacity 0.3, because a new compass
// is not highlighted.
TEST_F(CompassTest, StyleReachesThePartsAtTheNextBuild)
{
    vtkNew<InspectableCompass> compass;
    useStyleFile(TWO_GROUPS);
    compass->loadStyle(true);
    expectColour(compass->ring()->GetProperty()->GetColor(), ZEVAPoint3D(0.3, 0.3, 0.3));
    compass->BuildRepresentation();
    expectColour(compass->ring()->GetProperty()->GetColor(), ZEVAPoint3D(0.7, 0.6, 0.5));
    EXPECT_DOUBLE_EQ(compass->statusProperty()->GetOpacity(), 0.3);
}

TEST_F(CompassTest, ForegroundColourAndOpacityReachEveryPart)
{
    useStyleFile(TWO_GROUPS);
    vtkNew<InspectableCompass> compass;
    ZEVAPoint3D const red(1.0, 0.0, 0.0);
    // The colour goes to every part. The 0.25 replaces the opacity only of the read-out and the
    // slider handles; the other parts keep the day highlighted opacity 0.9.
    compass->updateForegroundColor(red, 0.25);

    // Ring, selection and north label keep the highlighted opacity: they are drawn at all times.
    EXPECT_DOUBLE_EQ(compass->ring()->GetProperty()->GetOpacity(), 0.9);
    EXPECT_DOUBLE_EQ(compass->GetSelectedProperty()->GetOpacity(), 0.9);
    EXPECT_DOUBLE_EQ(compass->GetLabelProperty()->GetOpacity(), 0.9);
    EXPECT_DOUBLE_EQ(compass->statusProperty()->GetOpacity(), 0.25);
    expectColour(compass->ring()->GetProperty()->GetColor(), red);
    expectColour(compass->GetSelectedProperty()->GetColor(), red);
    expectColour(compass->GetLabelProperty()->GetColor(), red);
    expectColour(compass->statusProperty()->GetColor(), red);

    // Both sliders are checked, even the tilt slider, which GetActors leaves out (see
    // ActorsAreRingLabelReadOutAndDistanceSliderOnly).
    for (vtkCenteredSliderRepresentation* slider : { compass->tiltSlider(), compass->distanceSlider() }) {
        EXPECT_DOUBLE_EQ(slider->GetSliderProperty()->GetOpacity(), 0.25);
        EXPECT_DOUBLE_EQ(slider->GetSelectedProperty()->GetOpacity(), 0.25);
        expectColour(slider->GetTubeProperty()->GetColor(), red);
        expectColour(slider->GetSliderProperty()->GetColor(), red);
        expectColour(slider->GetSelectedProperty()->GetColor(), red);
        expectColour(slider->GetLabelProperty()->GetColor(), red);
    }
}

// updateColors is called after each Highlight to apply the new state. Highlighted gives the
// read-out and the slider the day highlighted opacity 0.9; not highlighted gives 0.5. The ring
// stays at 0.9 in both states.
TEST_F(CompassTest, HighlightSelectsTheOpacityOfTheReadOut)
{
    useStyleFile(TWO_GROUPS);
    vtkNew<InspectableCompass> compass;
    compass->Highlight(1);
    compass->updateColors();
    EXPECT_DOUBLE_EQ(compass->statusProperty()->GetOpacity(), 0.9);
    EXPECT_DOUBLE_EQ(compass->distanceSlider()->GetSliderProperty()->GetOpacity(), 0.9);
    compass->Highlight(0);
    compass->updateColors();
    EXPECT_DOUBLE_EQ(compass->statusProperty()->GetOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(compass->distanceSlider()->GetSliderProperty()->GetOpacity(), 0.5);
    EXPECT_DOUBLE_EQ(compass->ring()->GetProperty()->GetOpacity(), 0.9);
}

// headingTurns is the heading as a fraction of a full turn from north, for example 0.25 for east.
// tiltDegrees is how far the view points below the horizon.
struct ReadOutCase
{
    char const* name;
    ZEVAPoint3D position;
    ZEVAPoint3D direction;
    double headingTurns;
    double tiltDegrees;
};

class CompassReadOutTest : public CompassTest, public ::testing::WithParamInterface<ReadOutCase>
{
};

TEST_P(CompassReadOutTest, CompassFollowsTheNavigator)
{
    ReadOutCase const c = GetParam();
    vtkNew<ZEVACameraInteractor> navigator;
    place(navigator, c.position, c.direction);
    vtkNew<InspectableCompass> compass;

    // cameraMoved copies the navigator's heading, tilt and target distance into the compass.
    compass->cameraMoved(navigator);
    EXPECT_NEAR(compass->GetHeading(), c.headingTurns, 1e-6);
    EXPECT_NEAR(compass->GetTilt(), c.tiltDegrees, 1e-5);
    EXPECT_NEAR(compass->GetDistance(), navigator->getTargetDistance(), 1e-6);

    // A second compass fed through cameraReset must read exactly the same as the first, so the
    // move path and the reset path agree.
    vtkNew<InspectableCompass> resetCompass;
    resetCompass->cameraReset(navigator);
    EXPECT_DOUBLE_EQ(resetCompass->GetHeading(), compass->GetHeading());
    EXPECT_DOUBLE_EQ(resetCompass->GetTilt(), compass->GetTilt());
    EXPECT_DOUBLE_EQ(resetCompass->GetDistance(), compass->GetDistance());
}

// Worked cases: direction (1, 0, -1) points east and 45 degrees down, giving 0.25 turns and 45.
// Direction (-1, 0, -sqrt 3) points west and atan(sqrt 3) = 60 degrees down; west reads as -0.25,
// not 0.75. Direction (1, 1, 0) is level north-east, giving 0.125 turns and a tilt of 0.
INSTANTIATE_TEST_SUITE_P(Placements, CompassReadOutTest,
    ::testing::Values(ReadOutCase{ "north_down_45", { 0, -10000, 10000 }, { 0, 1, -1 }, 0.0, 45.0 },
                      ReadOutCase{ "east_down_45", { -10000, 0, 10000 }, { 1, 0, -1 }, 0.25, 45.0 },
                      ReadOutCase{ "west_down_60", { 10000, 0, 10000 }, { -1, 0, -std::sqrt(3.0) }, -0.25, 60.0 },
                      // Looking up shows no tilt.
                      ReadOutCase{ "north_up_30", { 0, 0, 10000 }, { 0, std::sqrt(3.0), 1 }, 0.0, 0.0 },
                      ReadOutCase{ "level", { 0, 0, 10000 }, { 1, 1, 0 }, 0.125, 0.0 }),
    [](::testing::TestParamInfo<ReadOutCase> const& info) { return info.param.name; });

// With no navigator, neither call may touch the values that were set by hand before it.
TEST_F(CompassTest, NullNavigatorChangesNothing)
{
    vtkNew<InspectableCompass> compass;
    compass->SetHeading(0.1);
    compass->SetTilt(20);
    compass->SetDistance(1234);
    compass->cameraMoved(nullptr);
    compass->cameraReset(nullptr);
    EXPECT_DOUBLE_EQ(compass->GetHeading(), 0.1);
    EXPECT_DOUBLE_EQ(compass->GetTilt(), 20);
    EXPECT_DOUBLE_EQ(compass->GetDistance(), 1234);
}

// Any pointer position on the tilt part leaves the tilt that was set by hand.
TEST_F(CompassTest, TiltCannotBeChangedFromTheCompass)
{
    vtkNew<InspectableCompass> compass;
    compass->SetTilt(30);
    double position[2] = { 10, 10 };
    compass->TiltWidgetInteraction(position);
    EXPECT_DOUBLE_EQ(compass->GetTilt(), 30);
}

// The compass contributes its ring, north label and read-out, plus every actor of the distance
// slider. The count check, together with the presence checks, rules out the backdrop, the tilt
// slider and any extra actor.
TEST_F(CompassTest, ActorsAreRingLabelReadOutAndDistanceSliderOnly)
{
    TestLogCapture log;
    vtkNew<InspectableCompass> compass;
    vtkNew<vtkPropCollection> actors;
    compass->GetActors(actors);
    vtkNew<vtkPropCollection> distanceActors;
    compass->distanceSlider()->GetActors(distanceActors);
    vtkNew<vtkPropCollection> tiltActors;
    compass->tiltSlider()->GetActors(tiltActors);

    EXPECT_EQ(actors->GetNumberOfItems(), 3 + distanceActors->GetNumberOfItems());
    EXPECT_TRUE(actors->IsItemPresent(compass->ring()));
    EXPECT_TRUE(actors->IsItemPresent(compass->northLabel()));
    EXPECT_TRUE(actors->IsItemPresent(compass->status()));
    EXPECT_FALSE(actors->IsItemPresent(compass->backdrop()));
    tiltActors->InitTraversal();
    while (vtkProp* prop = tiltActors->GetNextProp())
        EXPECT_FALSE(actors->IsItemPresent(prop));
    EXPECT_TRUE(log.hasLine("D: ZEVACompassRepresentation::GetActors"));
}

// The compass widget's interaction event, as the renderer wires it, places the camera.
class CompassCallbackTest : public CompassTest
{
protected:
    // The wiring is a chain. A widget interaction event goes to the interaction callback, which
    // moves the navigator. The navigator's UserEvent then reaches both the follower, which updates
    // the compass, and the recorder, which logs to the observer. The start position is 100 km
    // south and 100 km up, looking at the origin: heading 0, pitch 45 degrees, distance 100000
    // sqrt 2.
    void SetUp() override
    {
        CompassTest::SetUp();
        navigator->SetDefaultRenderer(renderer);
        widget->SetRepresentation(compass);
        interaction->setInteractor(navigator);
        widget->AddObserver(vtkCommand::InteractionEvent, interaction);
        follower->setObserver(compass.GetPointer());
        navigator->AddObserver(vtkCommand::UserEvent, follower);
        recorder->setObserver(&observer);
        navigator->AddObserver(vtkCommand::UserEvent, recorder);

        ZEVAPoint3D const position(0, -100000, 100000);
        place(navigator, position, towards(position, ZEVAPoint3D(0, 0, 0)));
        // The event from this call is what gives the compass the values checked in
        // CompassFollowsTheCameraEvents. The recorded events are then cleared, so each test sees
        // only its own.
        navigator->applyCamera(false);
        observer.events.clear();
    }

    vtkNew<vtkRenderer> renderer;
    vtkNew<ZEVACameraInteractor> navigator;
    vtkNew<InspectableCompass> compass;
    vtkNew<vtkCompassWidget> widget;
    vtkNew<ZEVACompassInteractionCallback> interaction;
    vtkNew<ZEVACameraInteractorCallback> follower;
    vtkNew<ZEVACameraInteractorCallback> recorder;
    RecordingObserver observer;
};

TEST_F(CompassCallbackTest, CompassFollowsTheCameraEvents)
{
    EXPECT_NEAR(compass->GetHeading(), 0.0, 1e-9);
    EXPECT_NEAR(compass->GetTilt(), 45.0, 1e-5);
    EXPECT_NEAR(compass->GetDistance(), 100000 * std::sqrt(2.0), 1e-6);
}

// Heading 0.25 turns becomes PI / 2 radians on the navigator. The pitch stays at PI / 4, the
// target stays at the origin, and the renderer's camera lands where the navigator says. Exactly
// one MOVED event follows, and it brings the compass distance back as 50000.
TEST_F(CompassCallbackTest, WidgetChangeTurnsAndMovesTheCamera)
{
    compass->SetHeading(0.25);
    compass->SetDistance(50000);
    widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);

    EXPECT_NEAR(navigator->getHeading(), PI / 2, 1e-6);
    EXPECT_NEAR(navigator->getPitch(), PI / 4, 1e-6);
    EXPECT_NEAR(navigator->getTargetDistance(), 50000, 1e-3);
    EXPECT_TRUE(pointsNear(navigator->getTarget(), ZEVAPoint3D(0, 0, 0), 1e-3));
    double const* camera = renderer->GetActiveCamera()->GetPosition();
    EXPECT_TRUE(pointsNear(ZEVAPoint3D(camera[0], camera[1], camera[2]), navigator->getCameraPosition(), 1e-6));
    ASSERT_EQ(observer.events.size(), 1u);
    EXPECT_EQ(observer.events[0].kind, RecordingObserver::MOVED);
    EXPECT_NEAR(compass->GetDistance(), 50000, 1e-3);
}

// The callback ignores two cases: a call whose caller is the navigator rather than the widget, and
// a widget event after its navigator is cleared. Either way the camera must stay exactly where it
// was and no event may be recorded.
TEST_F(CompassCallbackTest, OtherCallersAndMissingNavigatorAreIgnored)
{
    ZEVAPoint3D const before = navigator->getCameraPosition();
    compass->SetHeading(0.25);
    interaction->Execute(navigator, vtkCommand::InteractionEvent, nullptr);
    interaction->setInteractor(nullptr);
    widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), before, 0.0));
    EXPECT_TRUE(observer.events.empty());
}

} // namespace
