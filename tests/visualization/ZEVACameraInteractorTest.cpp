// Camera navigator arithmetic: placement normalisation, moves, limits, home views and the camera
// events, without a render window.
#include "ZEVACameraInteractor.h"
#include "ZEVACameraInteractorCallback.h"
#include "ZEVACameraInteractorTestSupport.h"

#include "TestLogCapture.h"

#include <gtest/gtest.h>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace CameraTest;

namespace {

// The constants below are the navigator's expected defaults and special inputs. NaN and infinity
// feed the normalisation and reset cases that must fall back to defaults.
double const PI = 3.14159265358979323846;
double const NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
double const INFINITE = std::numeric_limits<double>::infinity();
// Range of a fresh navigator, and of a home view whose position has no usable distance. Zoom steps
// are a share of it, e.g. 0.05 × 4000000 = 200000 m.
double const DEFAULT_RANGE = 4000000.0;
// Target limit that matches the fresh range, as `getMaxTargetDistance` reports it; the reset cases
// show it is 0.6 × a 2000000 m home distance.
double const DEFAULT_TARGET_LIMIT = 1200000.0;

ZEVAPoint3D const ORIGIN(0.0, 0.0, 0.0);
// A camera 100 km south of the origin and 100 km up, looking at the origin.
ZEVAPoint3D const SOUTH_VIEW_POSITION(0.0, -100000.0, 100000.0);

// The navigator's camera events as the renderer's callback reports them.
class NavigatorTest : public ::testing::Test
{
protected:
    // The renderer gives `applyCamera` an active camera to write into. The callback turns the
    // navigator's `UserEvent` into observer calls, so events must be hooked up before any apply.
    void SetUp() override
    {
        navigator->SetDefaultRenderer(renderer);
        callback->setObserver(&observer);
        navigator->AddObserver(vtkCommand::UserEvent, callback);
    }

    // Places the camera 100000 m south and 100000 m up, at 45° pitch with heading north, so the
    // target distance is 100000·√2.
    void lookAtOriginFromSouth() { place(navigator, SOUTH_VIEW_POSITION, towards(SOUTH_VIEW_POSITION, ORIGIN)); }

    vtkNew<vtkRenderer> renderer;
    vtkSmartPointer<ZEVACameraInteractor> navigator = vtkSmartPointer<ZEVACameraInteractor>::New();
    vtkNew<ZEVACameraInteractorCallback> callback;
    RecordingObserver observer;
};

// The home direction tilts 1e-6 north of straight down. From 2000000 m that puts the target at
// 2000000 × 1e-6 = 2 m north of the origin, with pitch π/2 − 1e-6.
TEST_F(NavigatorTest, NewNavigatorLooksAlmostStraightDownFrom2000Km)
{
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), ZEVAPoint3D(0.0, 0.0, 2000000.0), 1e-9));
    EXPECT_TRUE(pointsNear(navigator->getCameraDirection(), unit(ZEVAPoint3D(0.0, 1e-6, -1.0)), 1e-15));
    EXPECT_DOUBLE_EQ(navigator->getRange(), DEFAULT_RANGE);
    EXPECT_DOUBLE_EQ(navigator->getMaxTargetDistance(), DEFAULT_TARGET_LIMIT);
    EXPECT_TRUE(pointsNear(navigator->getTarget(), ZEVAPoint3D(0.0, 2.0, 0.0), 1e-6));
    EXPECT_NEAR(navigator->getTargetDistance(), 2000000.0, 1e-3);
    EXPECT_DOUBLE_EQ(navigator->getHeading(), 0.0);
    EXPECT_NEAR(navigator->getPitch(), PI / 2 - 1e-6, 1e-12);
    // A new navigator starts with a reset pending, so its first non-silent apply reports a reset.
    EXPECT_TRUE(navigator->isResetPending());
}

// The first apply consumes the pending reset and reports `RESET`; later applies report `MOVED`.
// The sender is passed as the interactor.
TEST_F(NavigatorTest, FirstApplyAfterResetReportsResetThenMoves)
{
    navigator->applyCamera(false);
    navigator->applyCamera(false);
    ASSERT_EQ(observer.events.size(), 2u);
    EXPECT_EQ(observer.events[0].kind, RecordingObserver::RESET);
    EXPECT_EQ(observer.events[1].kind, RecordingObserver::MOVED);
    EXPECT_EQ(observer.events[0].interactor, navigator.GetPointer());
    EXPECT_FALSE(navigator->isResetPending());
}

TEST_F(NavigatorTest, SilentApplyReportsNothingButConsumesTheReset)
{
    // A silent apply reports nothing but still clears the pending reset. The next loud apply is
    // therefore `MOVED`, and only a new `resetCamera()` brings back a `RESET`.
    navigator->applyCamera(true);
    EXPECT_TRUE(observer.events.empty());
    navigator->applyCamera(false);
    navigator->resetCamera();
    navigator->applyCamera(false);
    ASSERT_EQ(observer.events.size(), 2u);
    EXPECT_EQ(observer.events[0].kind, RecordingObserver::MOVED);
    EXPECT_EQ(observer.events[1].kind, RecordingObserver::RESET);
}

TEST_F(NavigatorTest, UserEventCarriesTheEventCodeAsInt)
{
    std::vector<int> codes;
    vtkNew<vtkCallbackCommand> recorder;
    recorder->SetClientData(&codes);
    // The event's call data is read as a pointer to an int code; the `CameraCallbackTest` cases
    // below show which codes the callback acts on.
    recorder->SetCallback([](vtkObject*, unsigned long, void* clientData, void* callData) {
        static_cast<std::vector<int>*>(clientData)->push_back(*static_cast<int*>(callData));
    });
    navigator->AddObserver(vtkCommand::UserEvent, recorder);
    navigator->applyCamera(false);
    navigator->applyCamera(false);
    // Code 1 comes from the first apply (the pending reset) and code 0 from the next (a move).
    EXPECT_EQ(codes, (std::vector<int>{ 1, 0 }));
}

struct NormalisationCase
{
    char const* name;
    ZEVAPoint3D position;
    ZEVAPoint3D direction;
    ZEVAPoint3D expectedPosition;
    ZEVAPoint3D expectedDirection;
};

class NormalisationTest : public NavigatorTest, public ::testing::WithParamInterface<NormalisationCase>
{
};

// Besides the expected placement, every case must meet the general rules: unit direction, height
// at or above the floor, position and target within the range, a finite target on the ground, and
// a target distance that matches.
TEST_P(NormalisationTest, PlacementIsNormalisedWithinTheLimits)
{
    NormalisationCase const c = GetParam();
    place(navigator, c.position, c.direction);

    ZEVAPoint3D const& position = navigator->getCameraPosition();
    ZEVAPoint3D const& direction = navigator->getCameraDirection();
    EXPECT_TRUE(pointsNear(position, c.expectedPosition, 1e-6));
    EXPECT_TRUE(pointsNear(direction, unit(c.expectedDirection), 1e-12));

    EXPECT_NEAR(length(direction), 1.0, 1e-12);
    EXPECT_GE(position.z, ZEVACameraInteractor::FLOOR_HEIGHT);
    EXPECT_LE(length(position), navigator->getRange() * (1 + 1e-12));
    EXPECT_TRUE(isFinite(navigator->getTarget()));
    EXPECT_NEAR(navigator->getTarget().z, 0.0, 1e-6);
    EXPECT_LE(length(navigator->getTarget()), navigator->getRange() * (1 + 1e-12));
    EXPECT_NEAR(navigator->getTargetDistance(), length(difference(position, navigator->getTarget())), 1e-6);

    // Forward is the heading projected onto the ground and made unit length. Side is forward
    // turned a quarter turn clockwise seen from above, e.g. forward (0,1,0) gives side (1,0,0).
    ZEVAPoint3D const& forward = navigator->getForward();
    ZEVAPoint3D const& side = navigator->getSide();
    EXPECT_NEAR(length(forward), 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(forward.z, 0.0);
    EXPECT_TRUE(pointsNear(side, ZEVAPoint3D(forward.y, -forward.x, 0.0), 1e-12));
}

// A direction that is vertical, zero, non-finite, or has a horizontal part at or below about 1e-12
// is replaced by straight down, tilted 1e-6 away from the origin. At (3000,4000) that tilt is
// (0.6e-6, 0.8e-6); over the origin itself it is 1e-6 north. Tiny and huge directions are scaled
// without losing their angle. A height of 500 is lifted to 2000. A position at 5830951.89 m, the
// length of (0,-5e6,3e6), is scaled onto the 4000000 m range. A NaN position goes to the home
// position.
INSTANTIATE_TEST_SUITE_P(Placements, NormalisationTest,
    ::testing::Values(
        NormalisationCase{ "vertical_view_over_origin", { 0, 0, 100000 }, { 0, 0, -1 }, { 0, 1e-6, 100000 },
                           { 0, 1e-6, -1 } },
        NormalisationCase{ "upward_vertical_view", { 3000, 4000, 100000 }, { 0, 0, 5 }, { 3000, 4000, 100000 },
                           { 0.6e-6, 0.8e-6, -1 } },
        NormalisationCase{ "zero_direction", { 3000, 4000, 100000 }, { 0, 0, 0 }, { 3000, 4000, 100000 },
                           { 0.6e-6, 0.8e-6, -1 } },
        NormalisationCase{ "nan_direction", { 3000, 4000, 100000 }, { NOT_A_NUMBER, 0, -1 },
                           { 3000, 4000, 100000 }, { 0.6e-6, 0.8e-6, -1 } },
        NormalisationCase{ "infinite_direction", { 3000, 4000, 100000 }, { INFINITE, 1, -1 },
                           { 3000, 4000, 100000 }, { 0.6e-6, 0.8e-6, -1 } },
        NormalisationCase{ "horizontal_part_below_precision", { 3000, 4000, 100000 }, { 1e-12, 0, -1 },
                           { 3000, 4000, 100000 }, { 0.6e-6, 0.8e-6, -1 } },
        NormalisationCase{ "subnormal_direction", { 3000, 4000, 100000 }, { 1e-310, 0, -1e-310 },
                           { 3000, 4000, 100000 }, { 1, 0, -1 } },
        NormalisationCase{ "huge_direction", { 3000, 4000, 100000 }, { 1e300, 0, -1e300 },
                           { 3000, 4000, 100000 }, { 1, 0, -1 } },
        NormalisationCase{ "below_floor", { 1000, 0, 500 }, { 0, 1, -1 }, { 1000, 0, 2000 }, { 0, 1, -1 } },
        NormalisationCase{ "outside_range", { 0, -5000000, 3000000 }, { 0, 1, -1 },
                           { 0, -5000000 * (DEFAULT_RANGE / 5830951.894845301),
                             3000000 * (DEFAULT_RANGE / 5830951.894845301) },
                           { 0, 1, -1 } },
        NormalisationCase{ "nan_position_goes_home", { NOT_A_NUMBER, 0, 100000 }, { 0, 1, -1 },
                           { 0, 0, 2000000 }, { 0, 1, -1 } }),
    [](::testing::TestParamInfo<NormalisationCase> const& info) { return info.param.name; });

struct ReadoutCase
{
    char const* name;
    ZEVAPoint3D position;
    ZEVAPoint3D direction;
    double heading;
    double pitch;
    ZEVAPoint3D target;
};

class ReadoutTest : public NavigatorTest, public ::testing::WithParamInterface<ReadoutCase>
{
};

// Heading is measured from north (+y) towards east (+x), and pitch is positive looking down. The
// target is where the view line meets the ground plane.
TEST_P(ReadoutTest, HeadingPitchAndTargetFollowThePlacement)
{
    ReadoutCase const c = GetParam();
    place(navigator, c.position, c.direction);
    EXPECT_NEAR(navigator->getHeading(), c.heading, 1e-12);
    EXPECT_NEAR(navigator->getPitch(), c.pitch, 1e-12);
    EXPECT_TRUE(pointsNear(navigator->getTarget(), c.target, 1e-3));
    EXPECT_NEAR(navigator->getTargetDistance(), length(difference(c.position, c.target)), 1e-3);
}

// The far target case meets the ground at y = 1000000 / 0.1 = 10000000 m. That is beyond the
// 4000000 m range, so the target is pulled back to (0, 4000000, 0).
INSTANTIATE_TEST_SUITE_P(Placements, ReadoutTest,
    ::testing::Values(
        ReadoutCase{ "north_down_45", { 0, -10000, 10000 }, { 0, 1, -1 }, 0.0, PI / 4, { 0, 0, 0 } },
        ReadoutCase{ "west_down_45", { 10000, 0, 10000 }, { -1, 0, -1 }, -PI / 2, PI / 4, { 0, 0, 0 } },
        ReadoutCase{ "east_down_45", { -5000, 0, 5000 }, { 1, 0, -1 }, PI / 2, PI / 4, { 0, 0, 0 } },
        ReadoutCase{ "south_down_60", { 0, 10000, 10000 * std::sqrt(3.0) }, { 0, -1, -std::sqrt(3.0) }, PI,
                     PI / 3, { 0, 0, 0 } },
        // Looking up: the ground plane is met behind the camera.
        ReadoutCase{ "north_up_45", { 0, 0, 10000 }, { 0, 1, 1 }, 0.0, -PI / 4, { 0, -10000, 0 } },
        // A target beyond the range is pulled onto the range sphere.
        ReadoutCase{ "far_target_pulled", { 0, 0, 1000000 }, { 0, 1, -0.1 }, 0.0, std::atan(0.1),
                     { 0, DEFAULT_RANGE, 0 } }),
    [](::testing::TestParamInfo<ReadoutCase> const& info) { return info.param.name; });

// A level view never meets the ground. The target becomes the point one range ahead at camera
// height, scaled back onto the range sphere, so it stays finite and lies off the ground.
TEST_F(NavigatorTest, HorizontalViewKeepsAFiniteTargetOneRangeAhead)
{
    place(navigator, ZEVAPoint3D(0, 0, 10000), ZEVAPoint3D(0, 1, 0));
    EXPECT_DOUBLE_EQ(navigator->getPitch(), 0.0);
    ZEVAPoint3D const ahead(0, DEFAULT_RANGE, 10000);
    EXPECT_TRUE(pointsNear(navigator->getTarget(),
                           ZEVAPoint3D(0, ahead.y * DEFAULT_RANGE / length(ahead), ahead.z * DEFAULT_RANGE / length(ahead)),
                           1e-6));
    EXPECT_TRUE(std::isfinite(navigator->getTargetDistance()));
    EXPECT_GT(navigator->getTargetDistance(), 0.0);
}

struct LegalTargetCase
{
    char const* name;
    ZEVAPoint3D position;
    ZEVAPoint3D direction;
    bool legal;
    ZEVAPoint3D target;
};

class LegalTargetTest : public NavigatorTest, public ::testing::WithParamInterface<LegalTargetCase>
{
};

// Unlike the normalised target, legality is judged on the raw ground intersection. It must lie
// ahead of the camera and within the maximum target distance.
TEST_P(LegalTargetTest, TargetIsLegalOnlyAheadAndNearTheOrigin)
{
    LegalTargetCase const c = GetParam();
    place(navigator, c.position, c.direction);
    EXPECT_EQ(navigator->isTargetLegal(), c.legal);
    EXPECT_TRUE(pointsNear(navigator->getTarget(), c.target, 1e-3));
}

// Straight-down views are tilted 1e-6 away from the origin, so from 10000 m the target sits 0.01 m
// farther out, e.g. at 1100000.01. That is within the 1200000 limit; 1300000.01 is beyond it.
INSTANTIATE_TEST_SUITE_P(Placements, LegalTargetTest,
    ::testing::Values(
        LegalTargetCase{ "home_view", { 0, 0, 2000000 }, { 0, 1e-6, -1 }, true, { 0, 2, 0 } },
        LegalTargetCase{ "inside_limit", { 1100000, 0, 10000 }, { 0, 0, -1 }, true, { 1100000.01, 0, 0 } },
        LegalTargetCase{ "beyond_limit", { 1300000, 0, 10000 }, { 0, 0, -1 }, false, { 1300000.01, 0, 0 } },
        // Without the range pull of the normalisation.
        LegalTargetCase{ "beyond_range", { 0, 0, 1000000 }, { 0, 1, -0.1 }, false, { 0, 10000000, 0 } },
        LegalTargetCase{ "behind_camera", { 0, 0, 10000 }, { 0, 1, 1 }, false, { 0, -10000, 0 } }),
    [](::testing::TestParamInfo<LegalTargetCase> const& info) { return info.param.name; });

// When no legal target exists, the target already computed is kept exactly, with zero tolerance.
TEST_F(NavigatorTest, HorizontalViewHasNoLegalTargetAndKeepsItsTarget)
{
    place(navigator, ZEVAPoint3D(0, 0, 10000), ZEVAPoint3D(1, 0, 0));
    ZEVAPoint3D const target = navigator->getTarget();
    EXPECT_FALSE(navigator->isTargetLegal());
    EXPECT_TRUE(pointsNear(navigator->getTarget(), target, 0.0));
}

struct CameraCase
{
    char const* name;
    ZEVAPoint3D position;
    ZEVAPoint3D direction;
};

class ApplyCameraTest : public NavigatorTest, public ::testing::WithParamInterface<CameraCase>
{
};

// `applyCamera` must hand the camera a finite position, focal point and view up even for
// degenerate directions. The focal point lies at the target distance along the view, and the view
// up is perpendicular to the view and never points below the horizon.
TEST_P(ApplyCameraTest, VtkCameraGetsAFiniteNonDegeneratePlacement)
{
    CameraCase const c = GetParam();
    navigator->setCameraPosition(c.position);
    navigator->setCameraDirection(c.direction);
    navigator->applyCamera(true);

    vtkCamera* camera = renderer->GetActiveCamera();
    ZEVAPoint3D const position(camera->GetPosition()[0], camera->GetPosition()[1], camera->GetPosition()[2]);
    ZEVAPoint3D const focal(camera->GetFocalPoint()[0], camera->GetFocalPoint()[1], camera->GetFocalPoint()[2]);
    ZEVAPoint3D const viewUp(camera->GetViewUp()[0], camera->GetViewUp()[1], camera->GetViewUp()[2]);
    ASSERT_TRUE(isFinite(position));
    ASSERT_TRUE(isFinite(focal));
    ASSERT_TRUE(isFinite(viewUp));

    EXPECT_TRUE(pointsNear(position, navigator->getCameraPosition(), 1e-6));
    double const focalDistance = length(difference(focal, position));
    EXPECT_NEAR(focalDistance, navigator->getTargetDistance(), 1e-6 * focalDistance);
    EXPECT_TRUE(pointsNear(unit(difference(focal, position)), navigator->getCameraDirection(), 1e-9));
    EXPECT_NEAR(length(viewUp), 1.0, 1e-9);
    EXPECT_NEAR(dot(viewUp, navigator->getCameraDirection()), 0.0, 1e-9);
    EXPECT_GE(viewUp.z, -1e-9);
    // The near clip is fixed at 100 m and the far clip is twice the range, 8000000 m by default.
    EXPECT_DOUBLE_EQ(camera->GetClippingRange()[0], 100.0);
    EXPECT_DOUBLE_EQ(camera->GetClippingRange()[1], 2 * DEFAULT_RANGE);
}

INSTANTIATE_TEST_SUITE_P(Placements, ApplyCameraTest,
    ::testing::Values(CameraCase{ "home", { 0, 0, 2000000 }, { 0, 1e-6, -1 } },
                      CameraCase{ "oblique", { 20000, -80000, 30000 }, { -0.2, 0.8, -0.3 } },
                      CameraCase{ "straight_down", { 0, 0, 50000 }, { 0, 0, -1 } },
                      CameraCase{ "straight_up", { 1000, 0, 50000 }, { 0, 0, 1 } },
                      CameraCase{ "zero_direction", { 1000, 0, 50000 }, { 0, 0, 0 } },
                      CameraCase{ "nan_direction", { 1000, 0, 50000 }, { NOT_A_NUMBER, 0, 0 } },
                      CameraCase{ "horizontal", { 1000, 0, 50000 }, { 0, 1, 0 } },
                      CameraCase{ "looking_up", { 1000, 0, 50000 }, { 0, 1, 0.5 } },
                      CameraCase{ "at_ground", { 0, 0, 0 }, { 0, 0, -1 } }),
    [](::testing::TestParamInfo<CameraCase> const& info) { return info.param.name; });

// A zero direction reaches the camera as the same 1e-6 north-tilted straight-down view used for
// the home view.
TEST_F(NavigatorTest, ZeroDirectionReachesTheCameraAsStraightDown)
{
    navigator->setCameraPosition(ZEVAPoint3D(0, 0, 50000));
    navigator->setCameraDirection(ZEVAPoint3D(0, 0, 0));
    navigator->applyCamera(true);
    double const* projection = renderer->GetActiveCamera()->GetDirectionOfProjection();
    EXPECT_TRUE(pointsNear(ZEVAPoint3D(projection[0], projection[1], projection[2]), unit(ZEVAPoint3D(0, 1e-6, -1)),
                           1e-9));
}

struct ZoomCase
{
    char const* name;
    double height;
    double factor;
    double expectedStep;
};

class ZoomTest : public NavigatorTest, public ::testing::WithParamInterface<ZoomCase>
{
};

// The step runs along the view direction: a share of the range given by `factor`, raised to one
// metre when shorter. A step that would end below the floor is refused as a whole rather than
// shortened.
TEST_P(ZoomTest, ZoomStepsAlongTheViewAndStopsAboveTheFloor)
{
    ZoomCase const c = GetParam();
    ZEVAPoint3D const start(0, -c.height, c.height);
    ZEVAPoint3D const direction = unit(ZEVAPoint3D(0, 1, -1));
    place(navigator, start, direction);
    navigator->zoomCamera(c.factor);
    ZEVAPoint3D const expected(start.x + direction.x * c.expectedStep, start.y + direction.y * c.expectedStep,
                               start.z + direction.z * c.expectedStep);
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), expected, 1e-6));
}

// From 2100 m along (0,1,−1)/√2, a 1 m step lowers z by about 0.707 to 2099.3, which is allowed.
// From 2000.5 m the same step ends at 1999.79, below the floor, so it is refused; stepping
// backwards from there is fine. A 0.05 step is 200000 m and is refused at 2100 m.
INSTANTIATE_TEST_SUITE_P(Steps, ZoomTest,
    ::testing::Values(ZoomCase{ "forward_share_of_range", 1000000, 0.05, 200000 },
                      ZoomCase{ "backward_share_of_range", 1000000, -0.05, -200000 },
                      ZoomCase{ "short_step_becomes_one_metre", 1000000, 1e-7, 1 },
                      ZoomCase{ "short_backward_step_becomes_one_metre", 1000000, -1e-7, -1 },
                      ZoomCase{ "zero_step_stays", 1000000, 0.0, 0 },
                      ZoomCase{ "step_to_the_ground_refused", 2100, 0.05, 0 },
                      ZoomCase{ "last_metre_above_floor", 2100, 1e-7, 1 },
                      ZoomCase{ "step_onto_the_floor_refused", 2000.5, 1e-7, 0 },
                      ZoomCase{ "step_up_from_the_floor", 2000.5, -1e-7, -1 }),
    [](::testing::TestParamInfo<ZoomCase> const& info) { return info.param.name; });

// Each step is a share of the range, not of the height, so repeated steps near the ground must all
// be refused at the floor rather than passing through it.
TEST_F(NavigatorTest, RepeatedZoomNeverGoesBelowTheFloor)
{
    lookAtOriginFromSouth();
    for (int i = 0; i < 200; ++i) {
        navigator->zoomCamera(0.05);
        ASSERT_GT(navigator->getCameraPosition().z, ZEVACameraInteractor::FLOOR_HEIGHT);
    }
}

TEST_F(NavigatorTest, PanMovesSidewaysAndForwardByTargetDistance)
{
    lookAtOriginFromSouth();
    // Pan units are scaled by 0.001 of the target distance: from the south view, 141421 m × 0.001
    // ≈ 141.4 m per unit. Horizontal units move along side (+x) and vertical units along forward
    // (+y), keeping the height.
    double const unitStep = navigator->getTargetDistance() * 0.001;
    navigator->panCamera(10, 0);
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(),
                           ZEVAPoint3D(10 * unitStep, SOUTH_VIEW_POSITION.y, SOUTH_VIEW_POSITION.z), 1e-6));
    navigator->panCamera(-10, 5);
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(),
                           ZEVAPoint3D(0, SOUTH_VIEW_POSITION.y + 5 * unitStep, SOUTH_VIEW_POSITION.z), 1e-6));
}

struct LookAroundCase
{
    char const* name;
    double horizontal;
    double vertical;
    double heading;
    double pitch;
};

class LookAroundTest : public NavigatorTest, public ::testing::WithParamInterface<LookAroundCase>
{
};

// Looking around turns the direction in place. Heading changes by the horizontal amount and pitch
// by the vertical amount, with positive meaning down; the position stays fixed.
TEST_P(LookAroundTest, LookingAroundTurnsTheViewAndLimitsThePitch)
{
    LookAroundCase const c = GetParam();
    lookAtOriginFromSouth();
    navigator->rotateCameraView(c.horizontal, c.vertical);
    // Heading is compared modulo a full turn, since a half-turn may be reported as π or −π.
    EXPECT_NEAR(std::remainder(navigator->getHeading() - c.heading, 2 * PI), 0.0, 1e-9);
    EXPECT_NEAR(navigator->getPitch(), c.pitch, 1e-9);
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), SOUTH_VIEW_POSITION, 1e-9));
}

// From 45° pitch, a vertical turn of 2 or −3 would pass straight down or up. Pitch is clamped to
// ±`PITCH_LIMIT` rather than the turn being refused.
INSTANTIATE_TEST_SUITE_P(Turns, LookAroundTest,
    ::testing::Values(LookAroundCase{ "right", 0.5, 0, 0.5, PI / 4 },
                      LookAroundCase{ "down", 0, 0.1, 0, PI / 4 + 0.1 },
                      LookAroundCase{ "left_and_up", -0.25, -0.5, -0.25, PI / 4 - 0.5 },
                      LookAroundCase{ "half_turn", PI, 0, PI, PI / 4 },
                      LookAroundCase{ "down_stops_at_89_9_degrees", 0, 2, 0, ZEVACameraInteractor::PITCH_LIMIT },
                      LookAroundCase{ "up_stops_at_89_9_degrees", 0, -3, 0, -ZEVACameraInteractor::PITCH_LIMIT }),
    [](::testing::TestParamInfo<LookAroundCase> const& info) { return info.param.name; });

struct OrbitCase
{
    char const* name;
    ZEVAPoint3D position;
    double horizontal;
    double vertical;
    double headingChange;
    double pitchChange;
};

class OrbitTest : public NavigatorTest, public ::testing::WithParamInterface<OrbitCase>
{
};

// Orbiting moves the camera around the target, keeping the target at the origin and the distance
// the same. Unlike looking around, a vertical step out of bounds is dropped while the horizontal
// step is kept.
TEST_P(OrbitTest, OrbitKeepsTheTargetAndRefusesVerticalStepsOutOfLimits)
{
    OrbitCase const c = GetParam();
    place(navigator, c.position, towards(c.position, ORIGIN));
    double const heading = navigator->getHeading();
    double const pitch = navigator->getPitch();
    double const distance = navigator->getTargetDistance();

    navigator->rotateCameraTarget(c.horizontal, c.vertical);
    EXPECT_NEAR(std::remainder(navigator->getHeading() - heading - c.headingChange, 2 * PI), 0.0, 1e-6);
    EXPECT_NEAR(navigator->getPitch() - pitch, c.pitchChange, 1e-6);
    EXPECT_TRUE(pointsNear(navigator->getTarget(), ORIGIN, 1e-3));
    EXPECT_NEAR(navigator->getTargetDistance(), distance, 1e-3);
    EXPECT_GE(navigator->getCameraPosition().z, ZEVACameraInteractor::FLOOR_HEIGHT);
}

INSTANTIATE_TEST_SUITE_P(Orbits, OrbitTest,
    ::testing::Values(OrbitCase{ "around", SOUTH_VIEW_POSITION, 0.3, 0, 0.3, 0 },
                      OrbitCase{ "down", SOUTH_VIEW_POSITION, 0, 0.1, 0, 0.1 },
                      OrbitCase{ "up", SOUTH_VIEW_POSITION, 0, -0.1, 0, -0.1 },
                      OrbitCase{ "around_and_down", SOUTH_VIEW_POSITION, -0.2, 0.1, -0.2, 0.1 },
                      OrbitCase{ "up_past_horizon_keeps_turn_only", SOUTH_VIEW_POSITION, 0.2, -1.0, 0.2, 0 },
                      OrbitCase{ "down_past_vertical_keeps_turn_only", SOUTH_VIEW_POSITION, 0.2, 1.0, 0.2, 0 },
                      OrbitCase{ "down_below_floor_refused", { 0, -50000, 3000 }, 0, -0.05, 0, 0 }),
    [](::testing::TestParamInfo<OrbitCase> const& info) { return info.param.name; });

struct CompassPlacementCase
{
    char const* name;
    double heading;
    double pitch;
    double distance;
    double expectedHeading;
    double expectedPitch;
    double expectedDistance;
};

class CompassPlacementTest : public NavigatorTest, public ::testing::WithParamInterface<CompassPlacementCase>
{
};

// `setCameraByHPD` places the camera at the given heading, pitch and distance around the current
// target, which stays at the origin here.
TEST_P(CompassPlacementTest, HeadingPitchAndDistanceAreReachedAroundTheTarget)
{
    CompassPlacementCase const c = GetParam();
    lookAtOriginFromSouth();
    navigator->setCameraByHPD(c.heading, c.pitch, c.distance);
    EXPECT_NEAR(std::remainder(navigator->getHeading() - c.expectedHeading, 2 * PI), 0.0, 1e-6);
    EXPECT_NEAR(navigator->getPitch(), c.expectedPitch, 1e-6);
    EXPECT_NEAR(navigator->getTargetDistance(), c.expectedDistance, 1e-3);
    EXPECT_TRUE(pointsNear(navigator->getTarget(), ORIGIN, 1e-3));
}

// Distance from the south view to the origin, kept when the given distance is unusable.
double const SOUTH_VIEW_DISTANCE = 100000 * std::sqrt(2.0);

// A heading of 3π wraps to π. A negative pitch is refused and the old π/4 stays. Zero or NaN
// distances keep the old distance, and NaN heading and pitch keep the old 0 and π/4.
INSTANTIATE_TEST_SUITE_P(Placements, CompassPlacementTest,
    ::testing::Values(
        CompassPlacementCase{ "east_steeper_nearer", PI / 2, 1.2, 50000, PI / 2, 1.2, 50000 },
        CompassPlacementCase{ "south_flatter_farther", -3.0, 0.3, 200000, -3.0, 0.3, 200000 },
        CompassPlacementCase{ "heading_beyond_full_turn", 3 * PI, PI / 4, 100000, PI, PI / 4, 100000 },
        CompassPlacementCase{ "upward_pitch_refused", 0, -0.3, 100000, 0, PI / 4, 100000 },
        CompassPlacementCase{ "zero_distance_ignored", 0.5, PI / 4, 0, 0.5, PI / 4, SOUTH_VIEW_DISTANCE },
        CompassPlacementCase{ "nan_distance_ignored", 0.5, PI / 4, NOT_A_NUMBER, 0.5, PI / 4,
                              SOUTH_VIEW_DISTANCE },
        CompassPlacementCase{ "nan_heading_and_pitch_ignored", NOT_A_NUMBER, NOT_A_NUMBER, 50000, 0, PI / 4,
                              50000 }),
    [](::testing::TestParamInfo<CompassPlacementCase> const& info) { return info.param.name; });

// Only the direction changes: it is aimed at the origin, so the target becomes the origin and the
// target distance becomes the camera's distance from the origin.
TEST_F(NavigatorTest, TargetToOrigoAimsAtTheOrigin)
{
    ZEVAPoint3D const position(50000, 20000, 30000);
    place(navigator, position, ZEVAPoint3D(0, 1, -0.5));
    navigator->targetToOrigo();
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), position, 1e-9));
    EXPECT_TRUE(pointsNear(navigator->getCameraDirection(), towards(position, ORIGIN), 1e-12));
    EXPECT_TRUE(pointsNear(navigator->getTarget(), ORIGIN, 1e-6));
    EXPECT_NEAR(navigator->getTargetDistance(), length(position), 1e-6);
}

// From straight above the origin, the exact direction is vertical. It gets the usual 1e-6 north
// tilt, moving the target about 50000 × 1e-6 = 0.05 m off the origin.
TEST_F(NavigatorTest, TargetToOrigoFromAboveTheOriginStaysFinite)
{
    place(navigator, ZEVAPoint3D(0, 0, 50000), ZEVAPoint3D(0, 1, -1));
    navigator->targetToOrigo();
    EXPECT_TRUE(pointsNear(navigator->getCameraDirection(), unit(ZEVAPoint3D(0, 1e-6, -1)), 1e-12));
    EXPECT_TRUE(pointsNear(navigator->getTarget(), ORIGIN, 0.1));
}

struct ResetCase
{
    char const* name;
    ZEVAPoint3D position;
    ZEVAPoint3D direction;
    double range;
    double targetLimit;
    ZEVAPoint3D expectedPosition;
    ZEVAPoint3D expectedHomeDirection;
    double expectedRange;
    double expectedTargetLimit;
};

class ResetTest : public NavigatorTest, public ::testing::WithParamInterface<ResetCase>
{
};

TEST_P(ResetTest, HomeViewTakesRangeAndTargetLimitOrTheirDefaults)
{
    ResetCase const c = GetParam();
    // The silent apply clears the initial pending reset, so the check below shows that
    // `resetCamera` sets it again.
    navigator->applyCamera(true);
    navigator->resetCamera(c.position, c.direction, c.range, c.targetLimit);
    EXPECT_TRUE(navigator->isResetPending());
    EXPECT_DOUBLE_EQ(navigator->getRange(), c.expectedRange);
    EXPECT_DOUBLE_EQ(navigator->getMaxTargetDistance(), c.expectedTargetLimit);
    EXPECT_TRUE(pointsNear(navigator->getHomeDirection(), unit(c.expectedHomeDirection), 1e-12));
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), c.expectedPosition, 1e-9));
    EXPECT_TRUE(isFinite(navigator->getCameraDirection()));
    EXPECT_TRUE(std::isfinite(navigator->getTargetDistance()));
}

// A range or limit that is zero, negative or non-finite is derived from the home distance instead:
// range = 2 × distance and target limit = 0.6 × distance, e.g. 200000 and 60000 for a home 100000
// m away. A home at the origin has no distance, so the defaults are used and the position is
// normalised to 2000 m. A zero home direction is stored as straight down without the tilt. A NaN
// home position falls back to the default home.
INSTANTIATE_TEST_SUITE_P(HomeViews, ResetTest,
    ::testing::Values(
        ResetCase{ "defaults_from_position", { 0, 0, 100000 }, { 0, 1, -1 }, 0, 0, { 0, 0, 100000 }, { 0, 1, -1 },
                   200000, 60000 },
        ResetCase{ "given_limits", { 0, 0, 100000 }, { 0, 1, -1 }, 500000, 10000, { 0, 0, 100000 }, { 0, 1, -1 },
                   500000, 10000 },
        ResetCase{ "negative_limits", { 0, 0, 100000 }, { 0, 1, -1 }, -1, -1, { 0, 0, 100000 }, { 0, 1, -1 },
                   200000, 60000 },
        ResetCase{ "non_finite_limits", { 0, 0, 100000 }, { 0, 1, -1 }, NOT_A_NUMBER, INFINITE, { 0, 0, 100000 },
                   { 0, 1, -1 }, 200000, 60000 },
        // A home at the origin has no distance to take a range from.
        ResetCase{ "home_at_origin", { 0, 0, 0 }, { 0, 0, -1 }, 0, 0, { 0, 1e-6, 2000 }, { 0, 0, -1 },
                   DEFAULT_RANGE, DEFAULT_TARGET_LIMIT },
        ResetCase{ "zero_home_direction", { 1000, 0, 100000 }, { 0, 0, 0 }, 0, 0, { 1000, 0, 100000 },
                   { 0, 0, -1 }, 2 * length(ZEVAPoint3D(1000, 0, 100000)),
                   0.6 * length(ZEVAPoint3D(1000, 0, 100000)) },
        ResetCase{ "nan_home_position", { NOT_A_NUMBER, 0, 0 }, { 0, 1, -1 }, 0, 0, { 0, 0, 2000000 },
                   { 0, 1, -1 }, DEFAULT_RANGE, DEFAULT_TARGET_LIMIT }),
    [](::testing::TestParamInfo<ResetCase> const& info) { return info.param.name; });

// `resetCamera()` with no arguments restores the stored home position, direction, range and target
// limit after pans and turns, and sets a reset pending again.
TEST_F(NavigatorTest, ResetGoesBackToTheStoredHomeView)
{
    navigator->resetCamera(SOUTH_VIEW_POSITION, ZEVAPoint3D(0, 1, -1), 500000, 10000);
    navigator->applyCamera(false);
    navigator->panCamera(100, 30);
    navigator->rotateCameraView(0.4, 0.1);
    navigator->resetCamera();
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), SOUTH_VIEW_POSITION, 1e-9));
    EXPECT_TRUE(pointsNear(navigator->getCameraDirection(), unit(ZEVAPoint3D(0, 1, -1)), 1e-12));
    EXPECT_DOUBLE_EQ(navigator->getRange(), 500000);
    EXPECT_DOUBLE_EQ(navigator->getMaxTargetDistance(), 10000);
    navigator->applyCamera(false);
    ASSERT_EQ(observer.events.size(), 2u);
    EXPECT_EQ(observer.events[1].kind, RecordingObserver::RESET);
}

// Assigning a view angle copies its placement, normalising the direction (0,2,−2) to unit length,
// but leaves the navigator's own name unchanged.
TEST_F(NavigatorTest, AssignedViewAngleMovesTheCameraAndKeepsTheName)
{
    navigator->setName("Custom");
    ZEVAViewAngle preset;
    preset.setName("Preset");
    preset.setCameraPosition(SOUTH_VIEW_POSITION);
    preset.setCameraDirection(ZEVAPoint3D(0, 2, -2));
    *navigator = preset;
    navigator->applyCamera(true);

    EXPECT_EQ(navigator->getName(), QString("Custom"));
    EXPECT_TRUE(pointsNear(navigator->getCameraPosition(), SOUTH_VIEW_POSITION, 1e-9));
    EXPECT_TRUE(pointsNear(navigator->getCameraDirection(), unit(ZEVAPoint3D(0, 1, -1)), 1e-12));
    double const* position = renderer->GetActiveCamera()->GetPosition();
    EXPECT_TRUE(pointsNear(ZEVAPoint3D(position[0], position[1], position[2]), SOUTH_VIEW_POSITION, 1e-6));
}

TEST_F(NavigatorTest, PrintDebugWritesPositionAndDirection)
{
    TestLogCapture log;
    navigator->printDebug();
    // The log line gives position and direction in shortest float form, with the `D:` prefix of a
    // debug message.
    EXPECT_TRUE(log.hasLine("D: Cam: pos=(0, 0, 2e+06), dir=(0, 1e-06, -1)")) << log.lines().join("\n").toStdString();
}

struct CallbackCase
{
    char const* name;
    int code;
    std::vector<RecordingObserver::Kind> expected;
};

class CameraCallbackTest : public ::testing::TestWithParam<CallbackCase>
{
};

// Calls the callback directly with each code, without going through `applyCamera`, to isolate its
// dispatch: 0 reports a move, 1 a reset, and any other code nothing.
TEST_P(CameraCallbackTest, EventCodeSelectsTheObserverCall)
{
    CallbackCase c = GetParam();
    vtkNew<ZEVACameraInteractor> navigator;
    vtkNew<ZEVACameraInteractorCallback> callback;
    RecordingObserver observer;
    callback->setObserver(&observer);
    callback->Execute(navigator, vtkCommand::UserEvent, &c.code);
    ASSERT_EQ(observer.events.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(observer.events[i].kind, c.expected[i]);
        EXPECT_EQ(observer.events[i].interactor, navigator.GetPointer());
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, CameraCallbackTest,
    ::testing::Values(CallbackCase{ "moved", 0, { RecordingObserver::MOVED } },
                      CallbackCase{ "reset", 1, { RecordingObserver::RESET } },
                      CallbackCase{ "unknown", 2, {} }, CallbackCase{ "negative", -1, {} }),
    [](::testing::TestParamInfo<CallbackCase> const& info) { return info.param.name; });

// With no observer set, or with null call data, nothing is recorded. A caller that is not a
// navigator still produces the event, but with a null interactor.
TEST(CameraCallback, IgnoresMissingDataOrObserverAndPassesForeignCallersAsNull)
{
    vtkNew<vtkCamera> notANavigator;
    vtkNew<ZEVACameraInteractorCallback> callback;
    RecordingObserver observer;
    int moved = 0;

    callback->Execute(notANavigator, vtkCommand::UserEvent, &moved);
    callback->setObserver(&observer);
    callback->Execute(notANavigator, vtkCommand::UserEvent, nullptr);
    EXPECT_TRUE(observer.events.empty());

    callback->Execute(notANavigator, vtkCommand::UserEvent, &moved);
    ASSERT_EQ(observer.events.size(), 1u);
    EXPECT_EQ(observer.events[0].interactor, nullptr);
}

} // namespace
