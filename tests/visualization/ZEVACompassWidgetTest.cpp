// The compass in an off-screen render window, wired to the navigator as the renderer wires it:
// what it shows, and what pointer presses on its parts do to the camera. Needs an X display (run
// under Xvfb).
#include "ZEVACameraInteractor.h"
#include "ZEVACameraInteractorCallback.h"
#include "ZEVACameraInteractorTestSupport.h"
#include "ZEVACompassInteractionCallback.h"
#include "ZEVACompassTestSupport.h"
#include "ZEVAVisualStyle.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <vtkCommand.h>
#include <vtkCompassWidget.h>
#include <vtkCoordinate.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkImageData.h>
#include <vtkInteractorStyle.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSliderRepresentation.h>
#include <vtkSmartPointer.h>

#include "ZEVARenderTestSupport.h"

#include <QTemporaryDir>

#include <cmath>
#include <string>

using namespace CameraTest;

namespace {

// Converts compass turns to navigator radians: 0.25 turns is PI / 2.
double const PI = 3.14159265358979323846;
// drawnPixels keeps its box inside this window size.
int const WIDTH = 800;
int const HEIGHT = 600;
// 100 km south of the origin and 100 km up. Looking at the origin from here gives heading 0 and a
// 45 degree pitch.
ZEVAPoint3D const START_POSITION(0, -100000, 100000);

struct Pixel
{
    int x;
    int y;
};

// The corners are inclusive display pixels, with (x0, y0) the lower-left and (x1, y1) the
// upper-right.
struct Box
{
    int x0;
    int y0;
    int x1;
    int y1;
};

// One off-screen window per test suite: every window is another connection to the X server.
class CompassWidgetTest : public ::testing::Test
{
protected:
    // The window, renderer and interactor are static and shared by every test in the suite. The
    // black background makes any pixel brighter than 40 in a channel count as drawn.
    static void SetUpTestSuite()
    {
        RenderTest::openSuiteWindow(window, renderer, interactor, WIDTH, HEIGHT);
        renderer->SetBackground(0, 0, 0);
    }

    static void TearDownTestSuite() { RenderTest::closeSuiteWindow(window, renderer, interactor); }

    // The style file gives a yellow day colour (1, 1, 0), which stands out on black. The
    // navigator, compass and widget are made new for each test, but they use the shared window.
    void SetUp() override
    {
        QString const stylePath = _dir.filePath("ZEVA3DVisStyles.ini");
        ASSERT_TRUE(TestEnvironment::writeTextFile(
            stylePath, "[COMPASS_DAY]\ncompass\\color\\r=1.0\ncompass\\color\\g=1.0\ncompass\\color\\b=0.0\n"));
        ZEVAVisualStyle::setStyleFilePath(stylePath);

        navigator = vtkSmartPointer<ZEVACameraInteractor>::New();
        navigator->SetDefaultRenderer(renderer);
        interactor->SetInteractorStyle(navigator);

        compass = vtkSmartPointer<InspectableCompass>::New();
        compass->SetRenderer(renderer);
        widget = vtkSmartPointer<vtkCompassWidget>::New();
        widget->SetInteractor(interactor);
        widget->SetRepresentation(compass);
        widget->EnabledOn();

        follower->setObserver(compass.GetPointer());
        navigator->AddObserver(vtkCommand::UserEvent, follower);
        recorder->setObserver(&observer);
        navigator->AddObserver(vtkCommand::UserEvent, recorder);
        compassInput->setInteractor(navigator);
        widget->AddObserver(vtkCommand::InteractionEvent, compassInput);

        place(navigator, START_POSITION, towards(START_POSITION, ZEVAPoint3D(0, 0, 0)));
        navigator->applyCamera(false);
        // Rendering once lays out the compass, so centreAndRadius and the slider corners have
        // values before a test asks for them.
        window->Render();
        observer.events.clear();
    }

    // The widget is disabled, the style detached and the props removed, so the next test on the
    // shared window starts empty.
    void TearDown() override
    {
        widget->EnabledOff();
        interactor->SetInteractorStyle(nullptr);
        renderer->RemoveAllViewProps();
        ZEVAVisualStyle::setStyleFilePath(QString());
    }

    void send(unsigned long event, int x, int y)
    {
        // Sets the pointer position with no modifier keys and no key, then invokes the event on
        // the interactor directly. No real X events are involved.
        interactor->SetEventInformation(x, y, 0, 0, 0, 0, "");
        interactor->InvokeEvent(event);
    }

    void dragWithLeftButton(Pixel from, Pixel to)
    {
        // Moving first lets the widget work out which part is under the pointer before the press.
        send(vtkCommand::MouseMoveEvent, from.x, from.y);
        send(vtkCommand::LeftButtonPressEvent, from.x, from.y);
        // If the navigator is still in VTKIS_NONE after the press, it did not start an interaction
        // of its own, so the compass took the press.
        pressTakenByCompass = navigator->GetState() == VTKIS_NONE;
        send(vtkCommand::MouseMoveEvent, (from.x + to.x) / 2, (from.y + to.y) / 2);
        send(vtkCommand::MouseMoveEvent, to.x, to.y);
        send(vtkCommand::LeftButtonReleaseEvent, to.x, to.y);
    }

    // A pixel of the slider where it reports the wanted part (cap, slider or tube).
    static Pixel findSliderPart(vtkCenteredSliderRepresentation* slider, int part)
    {
        // Scans the column at the slider's middle x, from its lower to its upper corner, and
        // returns the first pixel where the slider reports the wanted part.
        double const* corner1 = slider->GetPoint1Coordinate()->GetValue();
        double const* corner2 = slider->GetPoint2Coordinate()->GetValue();
        int const x = static_cast<int>((corner1[0] + corner2[0]) / 2);
        for (int y = static_cast<int>(std::min(corner1[1], corner2[1]));
             y <= static_cast<int>(std::max(corner1[1], corner2[1])); ++y)
            if (slider->ComputeInteractionState(x, y) == part)
                return Pixel{ x, y };
        // ADD_FAILURE is non-fatal. The caller gets (-1, -1) and its own expectations then fail.
        ADD_FAILURE() << "no pixel of slider part " << part;
        return Pixel{ -1, -1 };
    }

    static Box sliderBox(vtkCenteredSliderRepresentation* slider)
    {
        double const* corner1 = slider->GetPoint1Coordinate()->GetValue();
        double const* corner2 = slider->GetPoint2Coordinate()->GetValue();
        return Box{ static_cast<int>(std::min(corner1[0], corner2[0])), static_cast<int>(std::min(corner1[1], corner2[1])),
                    static_cast<int>(std::max(corner1[0], corner2[0])), static_cast<int>(std::max(corner1[1], corner2[1])) };
    }

    // Pixels of the rendered picture inside the box that are not background.
    int drawnPixels(Box box)
    {
        // Renders first, so the grabbed image shows the current state, for example just after
        // Highlight.
        window->Render();
        vtkSmartPointer<vtkImageData> const image = RenderTest::grab(window);
        int count = 0;
        for (int y = std::max(box.y0, 0); y <= std::min(box.y1, HEIGHT - 1); ++y)
            for (int x = std::max(box.x0, 0); x <= std::min(box.x1, WIDTH - 1); ++x) {
                auto const* rgb = static_cast<unsigned char const*>(image->GetScalarPointer(x, y, 0));
                // Counts a pixel when any channel exceeds 40 on the 0 to 255 scale, which the
                // black background never does.
                if (rgb[0] > 40 || rgb[1] > 40 || rgb[2] > 40)
                    ++count;
            }
        return count;
    }

    static vtkRenderWindow* window;
    static vtkRenderer* renderer;
    static vtkGenericRenderWindowInteractor* interactor;
    vtkSmartPointer<ZEVACameraInteractor> navigator;
    vtkSmartPointer<InspectableCompass> compass;
    vtkSmartPointer<vtkCompassWidget> widget;
    vtkNew<ZEVACameraInteractorCallback> follower;
    vtkNew<ZEVACameraInteractorCallback> recorder;
    vtkNew<ZEVACompassInteractionCallback> compassInput;
    RecordingObserver observer;
    bool pressTakenByCompass = false;

private:
    QTemporaryDir _dir;
};

vtkRenderWindow* CompassWidgetTest::window = nullptr;
vtkRenderer* CompassWidgetTest::renderer = nullptr;
vtkGenericRenderWindowInteractor* CompassWidgetTest::interactor = nullptr;

struct HeadingCase
{
    char const* name;
    ZEVAPoint3D direction;
    char const* readOut;
};

class HeadingReadOutTest : public CompassWidgetTest, public ::testing::WithParamInterface<HeadingCase>
{
};

// The read-out rounds down to whole degrees: direction (2, 1, -1) is atan2(2, 1) = 63.4 degrees
// from north, shown as 63.
TEST_P(HeadingReadOutTest, ReadOutShowsTheHeadingInWholeDegrees)
{
    HeadingCase const c = GetParam();
    place(navigator, START_POSITION, c.direction);
    navigator->applyCamera(false);
    window->Render();
    EXPECT_EQ(compass->statusText(), c.readOut);
    EXPECT_EQ(compass->northText(), "N");
}

// West shows as 270 and south as 180, so the read-out uses 0 to 359 even where the compass heading
// itself is negative.
INSTANTIATE_TEST_SUITE_P(Headings, HeadingReadOutTest,
    ::testing::Values(HeadingCase{ "north", { 0, 1, -1 }, "Heading 0" },
                      HeadingCase{ "east", { 1, 0, -1 }, "Heading 90" },
                      HeadingCase{ "south", { 0, -1, -1 }, "Heading 180" },
                      HeadingCase{ "west", { -1, 0, -1 }, "Heading 270" },
                      HeadingCase{ "north_east_by_east", { 2, 1, -1 }, "Heading 63" }),
    [](::testing::TestParamInfo<HeadingCase> const& info) { return info.param.name; });

TEST_F(CompassWidgetTest, ReadOutAndDistanceSliderShowOnlyWhileHighlighted)
{
    int centre[2];
    double radius = 0;
    // The ring box is the square of side 2 times the radius around the centre.
    compass->centreAndRadius(centre, radius);
    ASSERT_GT(radius, 10);
    Box const ring{ static_cast<int>(centre[0] - radius), static_cast<int>(centre[1] - radius),
                    static_cast<int>(centre[0] + radius), static_cast<int>(centre[1] + radius) };
    // The lowest fifth of the tilt slider's place holds the title of the distance slider.
    Box tilt = sliderBox(compass->tiltSlider());
    tilt.y0 += (tilt.y1 - tilt.y0) / 5;
    Box const distance = sliderBox(compass->distanceSlider());

    EXPECT_GT(drawnPixels(ring), 0);
    EXPECT_EQ(drawnPixels(distance), 0);
    EXPECT_EQ(drawnPixels(tilt), 0);
    // Counted over the whole window, so the increase after highlighting can be compared with the
    // distance slider's own pixels.
    int const notHighlighted = drawnPixels(Box{ 0, 0, WIDTH - 1, HEIGHT - 1 });

    // Highlight is set directly, without hovering the pointer.
    compass->Highlight(1);
    EXPECT_GT(drawnPixels(distance), 0);
    EXPECT_EQ(drawnPixels(tilt), 0);
    int const highlighted = drawnPixels(Box{ 0, 0, WIDTH - 1, HEIGHT - 1 });
    // The distance slider and the heading read-out appear.
    EXPECT_GT(highlighted - notHighlighted, drawnPixels(distance));
}

TEST_F(CompassWidgetTest, HoveringOverTheCompassShowsTheHeadingReadOut)
{
    place(navigator, START_POSITION, ZEVAPoint3D(1, 0, -1));
    navigator->applyCamera(false);
    int centre[2];
    double radius = 0;
    compass->centreAndRadius(centre, radius);
    // 0.82 of the radius lands on the ring band. For a radius of 50 this is 41 pixels from the
    // centre.
    int const onRing = static_cast<int>(0.82 * radius);

    // Hovering alone, with no press, must bring up the read-out, which shows east as 90.
    send(vtkCommand::MouseMoveEvent, centre[0], centre[1] - onRing);
    window->Render();
    EXPECT_EQ(compass->statusText(), "Heading 90");
    // The text's box relative to its anchor, moved to the anchor's place in the window.
    double bounds[4];
    compass->status()->GetBoundingBox(renderer, bounds);
    int const* anchor = compass->status()->GetPositionCoordinate()->GetComputedDisplayValue(renderer);
    // The bounding box is relative to the text's anchor, so adding the anchor's display position
    // gives the box in window pixels.
    Box const readOut{ anchor[0] + static_cast<int>(bounds[0]), anchor[1] + static_cast<int>(bounds[2]),
                       anchor[0] + static_cast<int>(bounds[1]), anchor[1] + static_cast<int>(bounds[3]) };
    ASSERT_GT(readOut.x1, readOut.x0);
    EXPECT_GT(drawnPixels(readOut), 0);

    // Moving to a corner far from the compass hides the read-out again.
    send(vtkCommand::MouseMoveEvent, 5, 5);
    EXPECT_EQ(drawnPixels(readOut), 0);
}

TEST_F(CompassWidgetTest, DraggingTheRingTurnsTheCameraAroundItsTarget)
{
    int centre[2];
    double radius = 0;
    compass->centreAndRadius(centre, radius);
    int const onRing = static_cast<int>(0.82 * radius);
    double const pitch = navigator->getPitch();
    double const distance = navigator->getTargetDistance();

    // The drag goes from the ring's top (north) to its right (east), a quarter turn clockwise.
    dragWithLeftButton(Pixel{ centre[0], centre[1] - onRing }, Pixel{ centre[0] + onRing, centre[1] });

    EXPECT_TRUE(pressTakenByCompass);
    // std::remainder wraps the heading into -PI to PI, and fabs accepts either sign. The 0.05
    // tolerance allows for whole-pixel pointer positions.
    EXPECT_NEAR(std::fabs(std::remainder(navigator->getHeading(), 2 * PI)), PI / 2, 0.05);
    // The navigator heading in radians must equal the compass heading in turns times 2 PI, modulo
    // a full turn.
    EXPECT_NEAR(std::remainder(navigator->getHeading() - compass->GetHeading() * 2 * PI, 2 * PI), 0.0, 1e-6);
    EXPECT_NEAR(navigator->getPitch(), pitch, 1e-6);
    EXPECT_NEAR(navigator->getTargetDistance(), distance, 1e-3);
    EXPECT_TRUE(pointsNear(navigator->getTarget(), ZEVAPoint3D(0, 0, 0), 1e-3));
    ASSERT_FALSE(observer.events.empty());
    EXPECT_EQ(observer.events.back().kind, RecordingObserver::MOVED);
}

class TiltPlaceTest : public CompassWidgetTest, public ::testing::WithParamInterface<int>
{
};

// Neither the hidden slider nor its end buttons change the tilt, and the press does not reach the
// navigator either.
TEST_P(TiltPlaceTest, PressAndDragOnTheTiltSliderChangeNothing)
{
    // The parameter picks the part to press: the slider handle or one of the two end caps.
    Pixel const press = findSliderPart(compass->tiltSlider(), GetParam());
    ZEVAPoint3D const position = navigator->getCameraPosition();
    ZEVAPoint3D const direction = navigator->getCameraDirection();
    double const tilt = compass->GetTilt();

    // Drags 25 pixels upwards from the pressed part.
    dragWithLeftButton(press, Pixel{ press.x, press.y + 25 });

    EXPECT_TRUE(pressTakenByCompass);
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), position, 1e-6));
    EXPECT_TRUE(pointsNear(navigator->getCameraDirection(), direction, 1e-9));
    EXPECT_NEAR(compass->GetTilt(), tilt, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Parts, TiltPlaceTest,
    ::testing::Values(vtkSliderRepresentation::Slider, vtkSliderRepresentation::LeftCap,
                      vtkSliderRepresentation::RightCap));

class DistanceButtonTest : public CompassWidgetTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(DistanceButtonTest, DistanceButtonMovesTheCameraAlongItsLineOfSight)
{
    // Highlighting and rendering first makes the distance slider visible and laid out. The earlier
    // test shows it is drawn only while highlighted.
    compass->Highlight(1);
    window->Render();
    Pixel const press = findSliderPart(compass->distanceSlider(), GetParam());
    double const distance = navigator->getTargetDistance();
    double const heading = navigator->getHeading();
    double const pitch = navigator->getPitch();

    // A press and release on the same pixel, with no drag between them.
    send(vtkCommand::MouseMoveEvent, press.x, press.y);
    send(vtkCommand::LeftButtonPressEvent, press.x, press.y);
    send(vtkCommand::LeftButtonReleaseEvent, press.x, press.y);

    // The distance must change by more than a tenth. The direction is not checked, so both caps
    // pass whichever way each moves.
    EXPECT_GT(std::fabs(navigator->getTargetDistance() - distance), 0.1 * distance);
    // The compass distance must follow the navigator through the UserEvent chain.
    EXPECT_NEAR(navigator->getTargetDistance(), compass->GetDistance(), 1e-3);
    EXPECT_NEAR(navigator->getHeading(), heading, 1e-6);
    EXPECT_NEAR(navigator->getPitch(), pitch, 1e-6);
    EXPECT_TRUE(pointsNear(navigator->getTarget(), ZEVAPoint3D(0, 0, 0), 1e-3));
    ASSERT_FALSE(observer.events.empty());
    EXPECT_EQ(observer.events.back().kind, RecordingObserver::MOVED);
}

// Only the two end caps are tried here, not the slider handle.
INSTANTIATE_TEST_SUITE_P(Buttons, DistanceButtonTest,
    ::testing::Values(vtkSliderRepresentation::LeftCap, vtkSliderRepresentation::RightCap));

} // namespace
