// The camera navigator as the interactor style of an off-screen render window: key and mouse events
// sent to the interactor move the camera like the navigator's own moves, within its limits, and
// reach the observer. Needs an X display (run under Xvfb).
#include "ZEVACameraInteractor.h"
#include "ZEVACameraInteractorCallback.h"
#include "ZEVACameraInteractorTestSupport.h"
#include "ZEVARenderTestSupport.h"

#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

#include <cmath>
#include <functional>
#include <string>

using namespace CameraTest;

namespace {

ZEVAPoint3D const START_POSITION(20000, -80000, 30000);
ZEVAPoint3D const START_AIM(5000, 10000, 0);
// Events at (CENTRE_X, CENTRE_Y) land in the middle of the window, which SetUpTestSuite opens at
// twice these sizes, 400 by 300 pixels.
int const CENTRE_X = 200;
int const CENTRE_Y = 150;

// The control and shift flags that send() passes to the interactor with each event.
struct Modifiers
{
    bool control;
    bool shift;
};

Modifiers const NONE{ false, false };
Modifiers const CONTROL{ true, false };
Modifiers const SHIFT{ false, true };

// One off-screen window per test suite: every window is another connection to the X server.
class InteractionTest : public ::testing::Test
{
protected:
    // The window, renderer and interactor are static and live for the whole suite; each test
    // brings its own navigator, reference and counters.
    static void SetUpTestSuite()
    {
        RenderTest::openSuiteWindow(window, renderer, interactor, 2 * CENTRE_X, 2 * CENTRE_Y);
    }

    static void TearDownTestSuite() { RenderTest::closeSuiteWindow(window, renderer, interactor); }

    // The navigator becomes the interactor's style and gets its observers before it is placed, and
    // the reference gets the same placement. The tests then expect the renderer's camera at
    // START_POSITION: InertKeyTest checks it after keys that do nothing.
    void SetUp() override
    {
        navigator->SetDefaultRenderer(renderer);
        interactor->SetInteractorStyle(navigator);

        callback->setObserver(&observer);
        navigator->AddObserver(vtkCommand::UserEvent, callback);
        interactionCounter->SetClientData(&interactions);
        interactionCounter->SetCallback(&countEvent);
        navigator->AddObserver(vtkCommand::InteractionEvent, interactionCounter);
        renderCounter->SetClientData(&renders);
        renderCounter->SetCallback(&countEvent);
        // The interactor outlives each test, so its render observer is removed by tag in TearDown;
        // otherwise later tests would keep counting into the renders field of a fixture already
        // destroyed.
        renderObserverTag = interactor->AddObserver(vtkCommand::RenderEvent, renderCounter);

        place(navigator, START_POSITION, towards(START_POSITION, START_AIM));
        navigator->applyCamera(true);
        place(reference, START_POSITION, towards(START_POSITION, START_AIM));
        // Sets the interactor's last pointer position to the centre, so the first drag measures
        // its difference from there. The render this move causes is then cleared with the other
        // counts.
        moveTo(CENTRE_X, CENTRE_Y, NONE);
        clearCounts();
    }

    // Detaching the style keeps the shared interactor from holding this test's navigator; removing
    // the view props drops the sphere that InertKeyTest adds.
    void TearDown() override
    {
        interactor->RemoveObserver(renderObserverTag);
        interactor->SetInteractorStyle(nullptr);
        renderer->RemoveAllViewProps();
    }

    // One callback serves both counters; clientData points at the int it increments, interactions
    // or renders.
    static void countEvent(vtkObject*, unsigned long, void* clientData, void*) { ++*static_cast<int*>(clientData); }

    void clearCounts()
    {
        observer.events.clear();
        interactions = 0;
        renders = 0;
    }

    // Sets position, modifiers, key code, a repeat count of 0 and keySym, then invokes the event
    // on the interactor itself, as a window system would.
    void send(unsigned long event, int x, int y, Modifiers modifiers, char keyCode = 0, char const* keySym = "")
    {
        interactor->SetEventInformation(x, y, modifiers.control, modifiers.shift, keyCode, 0, keySym);
        interactor->InvokeEvent(event);
    }

    void moveTo(int x, int y, Modifiers modifiers) { send(vtkCommand::MouseMoveEvent, x, y, modifiers); }

    // A key as the keyboard sends it: press, character, release.
    void typeKey(char const* keySym, char keyCode, Modifiers modifiers)
    {
        send(vtkCommand::KeyPressEvent, CENTRE_X, CENTRE_Y, modifiers, keyCode, keySym);
        send(vtkCommand::CharEvent, CENTRE_X, CENTRE_Y, modifiers, keyCode, keySym);
        send(vtkCommand::KeyReleaseEvent, CENTRE_X, CENTRE_Y, modifiers, keyCode, keySym);
    }

    ZEVAPoint3D cameraPosition() const
    {
        double const* p = renderer->GetActiveCamera()->GetPosition();
        return ZEVAPoint3D(p[0], p[1], p[2]);
    }

    // The reference is a second navigator attached to no renderer, moved only by direct calls, so
    // it gives the placement an event should produce. Positions are tens of kilometres, hence
    // 1e-6. The last check ties the renderer's camera to the navigator.
    void expectSamePlacementAsReference()
    {
        EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), reference->getCameraPosition(), 1e-6));
        EXPECT_TRUE(pointsNear(navigator->getCameraDirection(), reference->getCameraDirection(), 1e-9));
        EXPECT_TRUE(pointsNear(cameraPosition(), navigator->getCameraPosition(), 1e-6));
    }

    // Exactly one observer event, a MOVED from this navigator, one InteractionEvent and at least
    // one render.
    void expectOneReportedMove()
    {
        ASSERT_EQ(observer.events.size(), 1u);
        EXPECT_EQ(observer.events[0].kind, RecordingObserver::MOVED);
        EXPECT_EQ(observer.events[0].interactor, navigator.GetPointer());
        EXPECT_EQ(interactions, 1);
        EXPECT_GE(renders, 1);
    }

    static vtkRenderWindow* window;
    static vtkRenderer* renderer;
    static vtkGenericRenderWindowInteractor* interactor;
    vtkSmartPointer<ZEVACameraInteractor> navigator = vtkSmartPointer<ZEVACameraInteractor>::New();
    vtkSmartPointer<ZEVACameraInteractor> reference = vtkSmartPointer<ZEVACameraInteractor>::New();
    vtkNew<ZEVACameraInteractorCallback> callback;
    vtkNew<vtkCallbackCommand> interactionCounter;
    vtkNew<vtkCallbackCommand> renderCounter;
    RecordingObserver observer;
    unsigned long renderObserverTag = 0;
    int interactions = 0;
    int renders = 0;
};

vtkRenderWindow* InteractionTest::window = nullptr;
vtkRenderer* InteractionTest::renderer = nullptr;
vtkGenericRenderWindowInteractor* InteractionTest::interactor = nullptr;

// expectedMove is applied to the reference to produce the placement the key must give the
// navigator.
struct KeyCase
{
    char const* name;
    char const* keySym;
    Modifiers modifiers;
    std::function<void(ZEVACameraInteractor*)> expectedMove;
};

class KeyTest : public InteractionTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeyTest, KeyMovesTheCameraAndReportsTheMove)
{
    KeyCase const& c = GetParam();
    // Arrow keys are passed with key code 0, so the navigator can only tell them apart by keySym.
    typeKey(c.keySym, 0, c.modifiers);
    c.expectedMove(reference);
    expectSamePlacementAsReference();
    expectOneReportedMove();
}

// Each case names the direct call one key press must equal: pans of 10, turns of 0.008 and zooms
// of 0.01. Control turns the view, shift orbits the target, and Up gives a negative vertical
// argument to both. The name field becomes the test name.
INSTANTIATE_TEST_SUITE_P(Keys, KeyTest,
    ::testing::Values(
        KeyCase{ "Left_pans", "Left", NONE, [](ZEVACameraInteractor* n) { n->panCamera(-10, 0); } },
        KeyCase{ "Right_pans", "Right", NONE, [](ZEVACameraInteractor* n) { n->panCamera(10, 0); } },
        KeyCase{ "Up_pans_forward", "Up", NONE, [](ZEVACameraInteractor* n) { n->panCamera(0, 10); } },
        KeyCase{ "Down_pans_back", "Down", NONE, [](ZEVACameraInteractor* n) { n->panCamera(0, -10); } },
        KeyCase{ "Ctrl_Left_looks_left", "Left", CONTROL,
                 [](ZEVACameraInteractor* n) { n->rotateCameraView(-0.008, 0); } },
        KeyCase{ "Ctrl_Right_looks_right", "Right", CONTROL,
                 [](ZEVACameraInteractor* n) { n->rotateCameraView(0.008, 0); } },
        KeyCase{ "Ctrl_Up_looks_up", "Up", CONTROL, [](ZEVACameraInteractor* n) { n->rotateCameraView(0, -0.008); } },
        KeyCase{ "Ctrl_Down_looks_down", "Down", CONTROL,
                 [](ZEVACameraInteractor* n) { n->rotateCameraView(0, 0.008); } },
        KeyCase{ "Shift_Left_orbits", "Left", SHIFT, [](ZEVACameraInteractor* n) { n->rotateCameraTarget(-0.008, 0); } },
        KeyCase{ "Shift_Right_orbits", "Right", SHIFT,
                 [](ZEVACameraInteractor* n) { n->rotateCameraTarget(0.008, 0); } },
        KeyCase{ "Shift_Up_orbits", "Up", SHIFT, [](ZEVACameraInteractor* n) { n->rotateCameraTarget(0, -0.008); } },
        KeyCase{ "Shift_Down_orbits", "Down", SHIFT, [](ZEVACameraInteractor* n) { n->rotateCameraTarget(0, 0.008); } },
        KeyCase{ "plus_zooms_in", "plus", NONE, [](ZEVACameraInteractor* n) { n->zoomCamera(0.01); } },
        KeyCase{ "minus_zooms_out", "minus", NONE, [](ZEVACameraInteractor* n) { n->zoomCamera(-0.01); } }),
    [](::testing::TestParamInfo<KeyCase> const& info) { return info.param.name; });

// A reset, not a move, is reported, and it renders exactly once.
TEST_F(InteractionTest, KeyRGoesHomeAndReportsAReset)
{
    typeKey("r", 'r', NONE);
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), navigator->getHomePosition(), 1e-6));
    EXPECT_TRUE(pointsNear(cameraPosition(), navigator->getHomePosition(), 1e-6));
    ASSERT_EQ(observer.events.size(), 1u);
    EXPECT_EQ(observer.events[0].kind, RecordingObserver::RESET);
    EXPECT_EQ(renders, 1);
}

TEST_F(InteractionTest, KeyTAimsAtTheOrigin)
{
    typeKey("t", 't', NONE);
    reference->targetToOrigo();
    expectSamePlacementAsReference();
    ASSERT_EQ(observer.events.size(), 1u);
    EXPECT_EQ(observer.events[0].kind, RecordingObserver::MOVED);
}

class InertKeyTest : public InteractionTest, public ::testing::WithParamInterface<char>
{
};

// The base style would switch every actor to wireframe ('w') or surface ('s').
TEST_P(InertKeyTest, WAndSDoNothingAtAll)
{
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    // Points representation differs from both wireframe and surface, so a switch by either key
    // would show in the check below.
    actor->GetProperty()->SetRepresentationToPoints();
    renderer->AddActor(actor);

    char const key[2] = { GetParam(), '\0' };
    typeKey(key, GetParam(), NONE);
    EXPECT_EQ(actor->GetProperty()->GetRepresentation(), VTK_POINTS);
    // No render, no event and no camera move for either case of either letter.
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(pointsNear(cameraPosition(), START_POSITION, 1e-6));
}

INSTANTIATE_TEST_SUITE_P(Keys, InertKeyTest, ::testing::Values('w', 's', 'W', 'S'));

class SwallowedKeyTest : public InteractionTest, public ::testing::WithParamInterface<char>
{
};

// The base style would reset the renderer's camera ('r', 'R') or fly to the picked point ('f', 'F').
TEST_P(SwallowedKeyTest, CharacterAndReleaseLeaveTheCameraAlone)
{
    char const key[2] = { GetParam(), '\0' };
    // The press itself may act (the navigator's 'r' goes home, and RenderOnlyKeyTest shows 'R',
    // 'f' and 'F' render once over the whole key), so its effect is recorded and the counts
    // cleared. Only the character and release events are checked.
    send(vtkCommand::KeyPressEvent, CENTRE_X, CENTRE_Y, NONE, GetParam(), key);
    ZEVAPoint3D const afterKeyDown = cameraPosition();
    clearCounts();
    send(vtkCommand::CharEvent, CENTRE_X, CENTRE_Y, NONE, GetParam(), key);
    send(vtkCommand::KeyReleaseEvent, CENTRE_X, CENTRE_Y, NONE, GetParam(), key);
    EXPECT_EQ(renders, 0);
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(pointsNear(cameraPosition(), afterKeyDown, 1e-6));
}

INSTANTIATE_TEST_SUITE_P(Keys, SwallowedKeyTest, ::testing::Values('r', 'R', 'f', 'F'));

class RenderOnlyKeyTest : public InteractionTest, public ::testing::WithParamInterface<char>
{
};

TEST_P(RenderOnlyKeyTest, KeyOnlyRenders)
{
    char const key[2] = { GetParam(), '\0' };
    typeKey(key, GetParam(), NONE);
    EXPECT_EQ(renders, 1);
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(pointsNear(cameraPosition(), START_POSITION, 1e-6));
}

INSTANTIATE_TEST_SUITE_P(Keys, RenderOnlyKeyTest, ::testing::Values('R', 'f', 'F', 'x'));

// atPress holds the modifiers at the button press and whileMoving those during the move, so shift
// pressed after a plain left press can select panning.
struct DragCase
{
    char const* name;
    unsigned long press;
    unsigned long release;
    Modifiers atPress;
    Modifiers whileMoving;
    std::function<void(ZEVACameraInteractor*)> expectedMove;
};

class DragTest : public InteractionTest, public ::testing::WithParamInterface<DragCase>
{
};

// The pointer moves 10 pixels right and 5 up: dx = -10, dy = -5 (previous minus current).
TEST_P(DragTest, DragMovesTheCameraUntilTheButtonIsReleased)
{
    DragCase const& c = GetParam();
    send(c.press, CENTRE_X, CENTRE_Y, c.atPress);
    moveTo(CENTRE_X + 10, CENTRE_Y + 5, c.whileMoving);
    c.expectedMove(reference);
    expectSamePlacementAsReference();
    expectOneReportedMove();

    // After the release, a further move must leave the camera alone and report nothing, but it
    // still renders once like a bare pointer move.
    send(c.release, CENTRE_X + 10, CENTRE_Y + 5, c.whileMoving);
    clearCounts();
    moveTo(CENTRE_X + 30, CENTRE_Y + 30, c.whileMoving);
    expectSamePlacementAsReference();
    EXPECT_TRUE(observer.events.empty());
    EXPECT_EQ(renders, 1);
}

// With dx = -10 and dy = -5, the expected moves are the orbit (-0.02, -0.01), the look-around
// (0.02, -0.01) with the x sign reversed, the pan (-5, -2.5) at half of (dx, dy) and a dolly of
// 0.025.
INSTANTIATE_TEST_SUITE_P(Drags, DragTest,
    ::testing::Values(
        DragCase{ "left_orbits_a_legal_target", vtkCommand::LeftButtonPressEvent, vtkCommand::LeftButtonReleaseEvent,
                  NONE, NONE, [](ZEVACameraInteractor* n) {
                      // A failing ASSERT inside the lambda only returns from the lambda; the
                      // reference then stays unmoved and the placement comparison fails as well.
                      ASSERT_TRUE(n->isTargetLegal());
                      n->rotateCameraTarget(-0.02, -0.01);
                  } },
        DragCase{ "ctrl_left_looks_around", vtkCommand::LeftButtonPressEvent, vtkCommand::LeftButtonReleaseEvent,
                  CONTROL, NONE, [](ZEVACameraInteractor* n) { n->rotateCameraView(0.02, -0.01); } },
        DragCase{ "shift_during_left_drag_pans", vtkCommand::LeftButtonPressEvent,
                  vtkCommand::LeftButtonReleaseEvent, NONE, SHIFT,
                  [](ZEVACameraInteractor* n) { n->panCamera(-5, -2.5); } },
        DragCase{ "right_pans", vtkCommand::RightButtonPressEvent, vtkCommand::RightButtonReleaseEvent, NONE, NONE,
                  [](ZEVACameraInteractor* n) { n->panCamera(-5, -2.5); } },
        DragCase{ "middle_dollies", vtkCommand::MiddleButtonPressEvent, vtkCommand::MiddleButtonReleaseEvent, NONE,
                  NONE, [](ZEVACameraInteractor* n) { n->zoomCamera(0.025); } }),
    [](::testing::TestParamInfo<DragCase> const& info) { return info.param.name; });

TEST_F(InteractionTest, LeftDragLooksAroundWhenTheTargetIsNotLegal)
{
    // The direction points upward (positive z), away from the ground; the test expects a left
    // press with this aim to choose look-around, not orbiting.
    ZEVAPoint3D const upward(0.3, 1, 0.2);
    place(navigator, START_POSITION, upward);
    place(reference, START_POSITION, upward);
    send(vtkCommand::LeftButtonPressEvent, CENTRE_X, CENTRE_Y, NONE);
    EXPECT_TRUE(navigator->isLookAround());
    moveTo(CENTRE_X + 10, CENTRE_Y + 5, NONE);
    reference->rotateCameraView(0.02, -0.01);
    expectSamePlacementAsReference();
    // Looking around turns only the direction: the position stays at the start.
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), START_POSITION, 1e-6));
}

// A move with no button down renders once but sends no InteractionEvent and moves nothing.
TEST_F(InteractionTest, PointerMoveWithoutButtonOnlyRenders)
{
    moveTo(CENTRE_X + 40, CENTRE_Y - 20, NONE);
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(interactions, 0);
    EXPECT_TRUE(observer.events.empty());
    expectSamePlacementAsReference();
}

// One wheel step forward equals zoomCamera(0.05) and one back zoomCamera(-0.05), each reported as
// a single move.
TEST_F(InteractionTest, WheelStepsAlongTheView)
{
    send(vtkCommand::MouseWheelForwardEvent, CENTRE_X, CENTRE_Y, NONE);
    reference->zoomCamera(0.05);
    expectSamePlacementAsReference();
    expectOneReportedMove();

    clearCounts();
    send(vtkCommand::MouseWheelBackwardEvent, CENTRE_X, CENTRE_Y, NONE);
    reference->zoomCamera(-0.05);
    expectSamePlacementAsReference();
    expectOneReportedMove();
}

// While a middle-button dolly is in progress, wheel steps change nothing and report nothing.
TEST_F(InteractionTest, WheelDoesNothingWhileDollying)
{
    send(vtkCommand::MiddleButtonPressEvent, CENTRE_X, CENTRE_Y, NONE);
    clearCounts();
    send(vtkCommand::MouseWheelForwardEvent, CENTRE_X, CENTRE_Y, NONE);
    send(vtkCommand::MouseWheelBackwardEvent, CENTRE_X, CENTRE_Y, NONE);
    expectSamePlacementAsReference();
    EXPECT_TRUE(observer.events.empty());
    EXPECT_EQ(interactions, 0);
}

// Many inputs in a row must stay within the navigator's limits. There are 100 wheel steps forward,
// then 400 orbits down and 400 up, 400 turns up and 400 pans right. Each step is checked at once,
// so the first one out of bounds stops the test.
TEST_F(InteractionTest, RepeatedInputStaysWithinTheLimits)
{
    for (int i = 0; i < 100; ++i) {
        send(vtkCommand::MouseWheelForwardEvent, CENTRE_X, CENTRE_Y, NONE);
        ASSERT_GT(navigator->getCameraPosition().z, ZEVACameraInteractor::FLOOR_HEIGHT);
    }
    for (char const* key : { "Down", "Up" }) {
        for (int i = 0; i < 400; ++i) {
            typeKey(key, 0, SHIFT);
            ASSERT_GE(navigator->getCameraPosition().z, ZEVACameraInteractor::FLOOR_HEIGHT);
            // The orbits must keep the camera looking downward, whatever the vertical rotation.
            ASSERT_LT(navigator->getCameraDirection().z, 0.0);
        }
    }
    for (int i = 0; i < 400; ++i) {
        typeKey("Up", 0, CONTROL);
        // The slack of 1e-12 allows for rounding when the pitch sits at the limit.
        ASSERT_GE(navigator->getPitch(), -ZEVACameraInteractor::PITCH_LIMIT - 1e-12);
    }
    for (int i = 0; i < 400; ++i) {
        typeKey("Right", 0, NONE);
        // The camera's distance from the origin may not exceed the navigator's range, with the
        // same relative slack for rounding.
        ASSERT_LE(length(navigator->getCameraPosition()), navigator->getRange() * (1 + 1e-12));
    }
    EXPECT_TRUE(isFinite(cameraPosition()));
}

} // namespace
