// The 3D cursor on an off-screen window: dragged with the left button it stays within its bounds
// and reports every step; middle and right buttons leave it alone. Needs an X display (Xvfb).
#include "ZEVAPointWidget.h"
#include "ZEVAPointWidgetObserver.h"
#include "ZEVARenderTestSupport.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkInteractorStyleUser.h>
#include <vtkPropAssembly.h>

#include <gtest/gtest.h>

#include <vector>

using namespace RenderTest;

namespace {

int const WIDTH = 400;
int const HEIGHT = 300;
// The bounds the cursor is held to; a drag the full window width from the cursor's focus carries
// it past the east edge, where it stops at x 50000.
double const BOUNDS[6] = { -50000, 50000, -40000, 40000, 0, 20000 };

// Keeps every reported point in order, so a test can count the reports and read the last one.
class RecordingObserver : public ZEVAPointWidgetObserver
{
public:
    void pointWidgetUpdated(ZEVAPointWidget*, ZEVAPoint3D const& point) override { points.push_back(point); }

    std::vector<ZEVAPoint3D> points;
};

class ZEVAPointWidgetInteractionTest : public ::testing::Test
{
protected:
    ZEVAPointWidgetInteractionTest()
        : view(WIDTH, HEIGHT, true)
    {
        view.window->AddRenderer(renderer);
        // A style that ignores every event: the buttons the cursor passes on change nothing.
        view.interactor->SetInteractorStyle(style);
        renderer->SetBackground(0.15, 0.25, 0.3);
        vtkCamera* camera = renderer->GetActiveCamera();
        // With the camera south of and above the origin and z up, screen right is world +x, so a
        // horizontal drag moves the cursor along x only.
        camera->SetPosition(0, -150000, 150000);
        camera->SetFocalPoint(0, 0, 0);
        camera->SetViewUp(0, 0, 1);
        // The camera is about 212132 from the origin, well inside this explicit clipping range.
        camera->SetClippingRange(1000, 1000000);

        cursor->init(&observer);
        cursor->SetInteractor(view.interactor);
        cursor->SetDefaultRenderer(renderer);
        cursor->setBounds(BOUNDS);
        cursor->setHome(ZEVAPoint3D(20000, 20000, 0), "Radar");
        cursor->setMarkerColor(255, 200, 0);
        cursor->resetActors();
        // The interactor and the default renderer are set before enabling; the fixture adds the
        // assembly to the renderer itself, so a test that disables the cursor has to remove it
        // again.
        cursor->SetEnabled(1);
        renderer->AddViewProp(cursor->getPropAssembly());
        cursor->update();
        // The update above sends one report to the observer; clearing afterwards leaves each test
        // only the reports its own events cause.
        observer.points.clear();
        view.window->Render();
    }

    // Projects the cursor's focus to display pixels, so that drags press on the cursor rather than
    // on empty space.
    void focusOnScreen(int display[2])
    {
        double const* focus = cursor->GetPosition();
        worldToDisplay(renderer, focus[0], focus[1], focus[2], display);
    }

    // Presses a button at the cursor's focus, moves the pointer by (dx, dy) in steps, releases.
    void drag(unsigned long press, unsigned long release, int dx, int dy)
    {
        int start[2];
        focusOnScreen(start);
        view.interactor->SetEventInformation(start[0], start[1]);
        view.interactor->InvokeEvent(press);
        // Integer steps: with dx 400, move i goes 20 i pixels right and move 20 lands exactly on
        // start plus dx; the release is sent where the last move left the pointer.
        int const steps = 20;
        for (int i = 1; i <= steps; ++i) {
            view.interactor->SetEventInformation(start[0] + dx * i / steps, start[1] + dy * i / steps);
            view.interactor->InvokeEvent(vtkCommand::MouseMoveEvent);
        }
        view.interactor->InvokeEvent(release);
    }

    OffscreenWindow view;
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkInteractorStyleUser> style;
    vtkSmartPointer<ZEVAPointWidget> cursor = vtkSmartPointer<ZEVAPointWidget>::New();
    RecordingObserver observer;
};

bool withinBounds(ZEVAPoint3D const& p)
{
    // The slack absorbs rounding in clamped coordinates.
    double const slack = 1e-6;
    return p.x >= BOUNDS[0] - slack && p.x <= BOUNDS[1] + slack && p.y >= BOUNDS[2] - slack
        && p.y <= BOUNDS[3] + slack && p.z >= BOUNDS[4] - slack && p.z <= BOUNDS[5] + slack;
}

}

TEST_F(ZEVAPointWidgetInteractionTest, LeftDragMovesTheCursorWithinItsBoundsAndReportsEachStep)
{
    ZEVAPoint3D const before = cursor->getCursorPoint();
    writePicture(grab(view.window), "cursor-before-drag");
    drag(vtkCommand::LeftButtonPressEvent, vtkCommand::LeftButtonReleaseEvent, WIDTH, 0);
    view.window->Render();
    writePicture(grab(view.window), "cursor-after-drag");

    // Fewer reports than moves are allowed; five of the twenty is the minimum.
    ASSERT_GE(observer.points.size(), 5u);
    for (ZEVAPoint3D const& p : observer.points)
        EXPECT_TRUE(withinBounds(p)) << p.x << ", " << p.y << ", " << p.z;
    ZEVAPoint3D const& last = observer.points.back();
    EXPECT_DOUBLE_EQ(BOUNDS[1], last.x) << "dragged far to the right, the cursor stops at the east edge";
    // A horizontal drag leaves the north position and the height within one unit of where they
    // were.
    EXPECT_NEAR(before.y, last.y, 1.0);
    EXPECT_NEAR(before.z, last.z, 1.0);
    double const* marker = cursor->getPointMarker()->GetPosition();
    EXPECT_DOUBLE_EQ(last.x, marker[0]);
    EXPECT_DOUBLE_EQ(last.y, marker[1]);
    EXPECT_DOUBLE_EQ(last.z, marker[2]);
}

TEST_F(ZEVAPointWidgetInteractionTest, MiddleAndRightButtonsLeaveTheCursorAlone)
{
    double before[3];
    cursor->GetPosition(before);
    drag(vtkCommand::MiddleButtonPressEvent, vtkCommand::MiddleButtonReleaseEvent, 120, 60);
    drag(vtkCommand::RightButtonPressEvent, vtkCommand::RightButtonReleaseEvent, -80, 90);
    double after[3];
    cursor->GetPosition(after);
    EXPECT_DOUBLE_EQ(before[0], after[0]);
    EXPECT_DOUBLE_EQ(before[1], after[1]);
    EXPECT_DOUBLE_EQ(before[2], after[2]);
    // Nothing was reported, since the constructor cleared the set-up's report and neither button
    // moved the cursor.
    EXPECT_TRUE(observer.points.empty());
}

TEST_F(ZEVAPointWidgetInteractionTest, DisablingHidesThePointMarkerAndTheCursorLines)
{
    Colour const background{ 0.15, 0.25, 0.3 };
    Region const whole{ 0, 0, 1, 1 };
    double const drawnEnabled = shareNotOf(grab(view.window), whole, background, 0.02);
    cursor->SetEnabled(0);
    EXPECT_FALSE(cursor->getPointMarker()->GetVisibility());
    // The fixture added the assembly to the renderer itself, so it is removed here too before the
    // second picture.
    renderer->RemoveViewProp(cursor->getPropAssembly());
    view.window->Render();
    double const drawnDisabled = shareNotOf(grab(view.window), whole, background, 0.02);
    // On the 400 x 300 window these shares mean more than 600 pixels drawn with the cursor and
    // fewer than 60 without it.
    EXPECT_GT(drawnEnabled, 0.005);
    EXPECT_LT(drawnDisabled, 0.0005);
}
