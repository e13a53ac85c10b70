/*
 * A VTK interactor style that flies the renderer's active camera over a ground plane at z = 0
 * around the origin. Every move changes the stored camera position and direction and then calls
 * calculateVectors. That call keeps the camera at least FLOOR_HEIGHT up and within _range of the
 * origin, and derives the heading, the pitch, the ground target and the horizontal forward and
 * side vectors that the next move uses. applyCamera copies this state to the vtkCamera and, unless
 * silent, fires a UserEvent whose data is RESET after resetCamera and MOVED otherwise. Left drag
 * orbits the target or turns the view, right drag pans, middle drag and the wheel zoom, and keys
 * repeat these moves.
 */
#include "ZEVACameraInteractor.h"

#include "ZEVALog.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkObjectFactory.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

vtkStandardNewMacro(ZEVACameraInteractor);

// Lowest camera height; moves that would go below it are clamped or refused.
const double ZEVACameraInteractor::FLOOR_HEIGHT = 2000.0;
const double ZEVACameraInteractor::PITCH_LIMIT = 1.56905099575;
const ZEVAPoint3D ZEVACameraInteractor::DEFAULT_HOME_POSITION = ZEVAViewAngle::HOME_POSITION;
const ZEVAPoint3D ZEVACameraInteractor::DEFAULT_HOME_DIRECTION = ZEVAViewAngle::HOME_DIRECTION;

namespace {

double const PI = 3.14159265;
double const DEFAULT_PAN_FACTOR = 0.5;
double const DEFAULT_ROTATE_FACTOR = 0.002;
double const DEFAULT_ZOOM_FACTOR = 0.05;
// Default limit for how far the ground target may lie from the origin for orbiting, as a share of
// the range.
double const DEFAULT_TARGET_LIMIT_SHARE = 0.3;
// Tilt given to a vertical view so that it keeps a heading and a usable view-up.
double const VERTICAL_TILT = 1e-6;
// Views whose horizontal part is shorter than this count as vertical.
double const MIN_HORIZONTAL = 1e-9;
double const PAN_SCALE = 0.001;
double const MIN_ZOOM_STEP = 1.0;
double const NEAR_CLIPPING = 100.0;
double const MIN_FOCAL_DISTANCE = 1.0;
double const POINTER_ZOOM_SCALE = -0.1;
double const KEY_ROTATE_STEPS = 4.0;
double const KEY_PAN_STEPS = 20.0;
double const KEY_ZOOM_SHARE = 0.2;

ZEVAPoint3D const STRAIGHT_DOWN(0.0, 0.0, -1.0);
ZEVAPoint3D const UP(0.0, 0.0, 1.0);
ZEVAPoint3D const ORIGIN;

ZEVAPoint3D operator+(ZEVAPoint3D const& a, ZEVAPoint3D const& b)
{
    return ZEVAPoint3D(a.x + b.x, a.y + b.y, a.z + b.z);
}

ZEVAPoint3D operator-(ZEVAPoint3D const& a, ZEVAPoint3D const& b)
{
    return ZEVAPoint3D(a.x - b.x, a.y - b.y, a.z - b.z);
}

ZEVAPoint3D operator*(ZEVAPoint3D const& a, double s)
{
    return ZEVAPoint3D(a.x * s, a.y * s, a.z * s);
}

// Division rather than multiplication by the inverse, which overflows for subnormal divisors.
ZEVAPoint3D operator/(ZEVAPoint3D const& a, double s)
{
    return ZEVAPoint3D(a.x / s, a.y / s, a.z / s);
}

double dot(ZEVAPoint3D const& a, ZEVAPoint3D const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

ZEVAPoint3D cross(ZEVAPoint3D const& a, ZEVAPoint3D const& b)
{
    return ZEVAPoint3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

bool isFinite(ZEVAPoint3D const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Euclidean length without overflow or underflow in the squares.
double length(ZEVAPoint3D const& p)
{
    // Dividing by the largest component keeps each square within 0..1. A zero or infinite largest
    // component is returned directly.
    double const largest = std::max({ std::fabs(p.x), std::fabs(p.y), std::fabs(p.z) });
    if (!(largest > 0.0) || !std::isfinite(largest))
        return largest;
    ZEVAPoint3D const scaled = p / largest;
    return largest * std::sqrt(dot(scaled, scaled));
}

// The vector scaled to unit length; false (and the vector unchanged) when it has no direction.
bool normalize(ZEVAPoint3D& p)
{
    double const size = length(p);
    if (!(size > 0.0) || !std::isfinite(size))
        return false;
    p = p / size;
    return true;
}

ZEVAPoint3D horizontal(ZEVAPoint3D const& p)
{
    return ZEVAPoint3D(p.x, p.y, 0.0);
}

// A point farther from the origin than the radius is moved onto the sphere of that radius.
ZEVAPoint3D pullIntoSphere(ZEVAPoint3D const& p, double radius)
{
    // E.g. (6000, 8000, 0) with radius 5000 becomes (3000, 4000, 0).
    double const distance = length(p);
    return distance > radius ? p * (radius / distance) : p;
}

// Right-handed turn of a vector about a unit axis.
ZEVAPoint3D turn(ZEVAPoint3D const& v, ZEVAPoint3D const& axis, double degrees)
{
    // Rodrigues' rotation: the part along the axis is kept and the rest turns by the angle. With
    // axis UP and 90 degrees, (1, 0, 0) becomes (0, 1, 0).
    double const angle = vtkMath::RadiansFromDegrees(degrees);
    double const c = std::cos(angle);
    double const s = std::sin(angle);
    return v * c + cross(axis, v) * s + axis * (dot(axis, v) * (1.0 - c));
}

double radiansToDegrees(double radians)
{
    return radians * 180.0 / PI;
}

// The angle brought into -pi..pi.
double wrapAngle(double radians)
{
    // std::remainder subtracts the nearest multiple of 2π, so 3π/2 becomes -π/2.
    return std::remainder(radians, 2.0 * PI);
}

QString coordinatesText(ZEVAPoint3D const& p)
{
    return QString::number(p.x) + ", " + QString::number(p.y) + ", " + QString::number(p.z);
}

} // namespace

ZEVACameraInteractor::ZEVACameraInteractor()
    : _camera(nullptr)
    , _panFactor(DEFAULT_PAN_FACTOR)
    , _rotateFactor(DEFAULT_ROTATE_FACTOR)
    , _zoomFactor(DEFAULT_ZOOM_FACTOR)
    , _range(0.0)
    , _maxTargetDistance(0.0)
    , _pitch(0.0)
    , _heading(0.0)
    , _targetDistance(0.0)
    , _resetPending(false)
    , _lookAround(false)
{
    // No renderer is set yet at construction, so fetchCamera finds none. The home view is stored
    // and reaches a vtkCamera only once applyCamera finds one.
    resetCamera(DEFAULT_HOME_POSITION, DEFAULT_HOME_DIRECTION, 0.0, 0.0);
}

void ZEVACameraInteractor::fetchCamera()
{
    // Takes the default renderer's active camera the first time one is there and keeps it from
    // then on.
    if (!_camera && GetDefaultRenderer())
        _camera = GetDefaultRenderer()->GetActiveCamera();
}

void ZEVACameraInteractor::resetCamera(ZEVAPoint3D const& position, ZEVAPoint3D const& direction,
                                       double range, double targetLimit)
{
    fetchCamera();
    _panFactor = DEFAULT_PAN_FACTOR;
    _rotateFactor = DEFAULT_ROTATE_FACTOR;
    _zoomFactor = DEFAULT_ZOOM_FACTOR;

    // A non-finite home position falls back to the default; a direction without length becomes
    // straight down.
    _homePosition = isFinite(position) ? position : DEFAULT_HOME_POSITION;
    setCameraPosition(_homePosition);
    _homeDirection = direction;
    if (!normalize(_homeDirection))
        _homeDirection = STRAIGHT_DOWN;
    setCameraDirection(_homeDirection);

    // The range defaults to twice the home distance. A home at (0, -30000, 40000) is 50000 from
    // the origin, giving range 100000 and a target limit of 0.3 * 100000 = 30000.
    double const homeDistance = length(_homePosition);
    if (range > 0.0 && std::isfinite(range))
        _range = range;
    else if (homeDistance > 0.0)
        _range = 2.0 * homeDistance;
    else
        _range = 2.0 * length(DEFAULT_HOME_POSITION);
    _maxTargetDistance = targetLimit > 0.0 && std::isfinite(targetLimit)
        ? targetLimit
        : DEFAULT_TARGET_LIMIT_SHARE * _range;

    calculateVectors();
    // Makes the next applyCamera report RESET instead of MOVED.
    _resetPending = true;
}

void ZEVACameraInteractor::resetCamera()
{
    resetCamera(_homePosition, _homeDirection, _range, _maxTargetDistance);
}

void ZEVACameraInteractor::calculateVectors()
{
    ZEVAPoint3D position = isFinite(getCameraPosition()) ? getCameraPosition() : _homePosition;
    ZEVAPoint3D direction = getCameraDirection();
    if (!normalize(direction))
        direction = STRAIGHT_DOWN;

    // A vertical view is tilted by VERTICAL_TILT so that its horizontal part points like the
    // position's, which keeps heading and view-up defined. At the origin the position is first
    // moved along +y, so r is never 0.
    if (length(horizontal(direction)) < MIN_HORIZONTAL) {
        if (position.x == 0.0 && position.y == 0.0)
            position.y = VERTICAL_TILT;
        double const r = length(horizontal(position));
        direction = ZEVAPoint3D(VERTICAL_TILT * position.x / r, VERTICAL_TILT * position.y / r, -1.0);
        normalize(direction);
    }

    // The floor is applied first, then the sphere of radius _range around the origin.
    position.z = std::max(position.z, FLOOR_HEIGHT);
    position = pullIntoSphere(position, _range);

    // Heading is measured from +y towards +x, so direction (1, 0, 0) gives π/2. Pitch is positive
    // when looking down: (0, 0.6, -0.8) gives about 0.927.
    _heading = std::atan2(direction.x, direction.y);
    _pitch = -std::atan2(direction.z, length(horizontal(direction)));

    // A view parallel to the ground never meets it: aim at a point one range ahead instead.
    _target = position + direction * (-position.z / direction.z);
    if (!isFinite(_target))
        _target = position + direction * _range;
    // Every fallback target is kept within _range. The camera-to-target distance then scales
    // panning and sets the focal distance in applyCamera.
    _target = pullIntoSphere(_target, _range);
    _targetDistance = length(position - _target);

    _forward = horizontal(direction);
    normalize(_forward);
    // The side vector is the view turned a right angle clockwise seen from above: looking along +y
    // gives +x.
    _side = ZEVAPoint3D(direction.y, -direction.x, 0.0);
    normalize(_side);

    setCameraPosition(position);
    setCameraDirection(direction);
}

bool ZEVACameraInteractor::isTargetLegal()
{
    ZEVAPoint3D const& position = getCameraPosition();
    ZEVAPoint3D const& direction = getCameraDirection();
    // Unlike calculateVectors, this neither clamps nor falls back. A level view gives a non-finite
    // point and false, and _target changes only when the point is finite. Legal means in front of
    // the camera and no farther than _maxTargetDistance from the origin.
    double const t = -position.z / direction.z;
    ZEVAPoint3D const target = position + direction * t;
    if (!isFinite(target))
        return false;
    _target = target;
    return length(_target) <= _maxTargetDistance && t > 0.0;
}

void ZEVACameraInteractor::panCamera(double sideways, double forward)
{
    // Steps scale with the target distance: at 10000 m, a mouse move of 10 pixels with pan factor
    // 0.5 moves 10 * 0.5 * 10000 * 0.001 = 50 m, horizontally, so the height stays.
    double const scale = _targetDistance * PAN_SCALE;
    setCameraPosition(getCameraPosition() + _side * (sideways * scale) + _forward * (forward * scale));
    calculateVectors();
}

void ZEVACameraInteractor::zoomCamera(double factor)
{
    // A step is a share of the range, at least MIN_ZOOM_STEP in size. A wheel notch with range
    // 100000 moves 0.05 * 100000 = 5000 m along the view.
    double step = factor * _range;
    if (step != 0.0 && std::fabs(step) < MIN_ZOOM_STEP)
        step = std::copysign(MIN_ZOOM_STEP, step);
    ZEVAPoint3D direction = getCameraDirection();
    if (!normalize(direction))
        direction = STRAIGHT_DOWN;
    setCameraDirection(direction);
    ZEVAPoint3D const moved = getCameraPosition() + direction * step;
    // A move that would end at or below FLOOR_HEIGHT is dropped whole, not shortened.
    if (moved.z > FLOOR_HEIGHT)
        setCameraPosition(moved);
    calculateVectors();
}

void ZEVACameraInteractor::rotateCameraView(double horizontal, double vertical)
{
    _heading += horizontal;
    // Heading is left unbounded and pitch is clamped. The direction is rebuilt with the convention
    // calculateVectors reads, so both angles survive the round trip.
    _pitch = std::clamp(_pitch + vertical, -PITCH_LIMIT, PITCH_LIMIT);
    setCameraDirection(ZEVAPoint3D(std::sin(_heading) * std::cos(_pitch),
                                   std::cos(_heading) * std::cos(_pitch), -std::sin(_pitch)));
    calculateVectors();
}

void ZEVACameraInteractor::rotateCameraTarget(double horizontal, double vertical)
{
    orbitHorizontally(-radiansToDegrees(horizontal));
    orbitVertically(-radiansToDegrees(vertical), true);
}

void ZEVACameraInteractor::orbitHorizontally(double degrees)
{
    // Position and direction turn by the same angle about the vertical through the target, so the
    // target stays in view at the same distance.
    setCameraPosition(_target + turn(getCameraPosition() - _target, UP, degrees));
    setCameraDirection(turn(getCameraDirection(), UP, degrees));
    calculateVectors();
}

void ZEVACameraInteractor::orbitVertically(double degrees, bool checkNewHeight)
{
    ZEVAPoint3D const position = getCameraPosition();
    ZEVAPoint3D const direction = getCameraDirection();
    ZEVAPoint3D lineOfSight = _target - position;
    if (!normalize(lineOfSight))
        return;
    // The horizontal axis across the line of sight. A vertical line of sight has no such axis, and
    // the orbit is skipped.
    ZEVAPoint3D axis(lineOfSight.y, -lineOfSight.x, 0.0);
    if (!normalize(axis))
        return;

    ZEVAPoint3D const newPosition = _target + turn(position - _target, axis, degrees);
    ZEVAPoint3D const newDirection = turn(direction, axis, degrees);
    // The turn is refused if it would carry the view over the top (horizontal part reversed), up
    // to or above the horizon, or too low. With checkNewHeight the new position must be at least
    // FLOOR_HEIGHT; otherwise the current position must be above it.
    bool const sameSide = dot(horizontal(newDirection), horizontal(direction)) > 0.0;
    bool const belowHorizon = newDirection.z < 0.0;
    bool const highEnough = checkNewHeight ? newPosition.z >= FLOOR_HEIGHT : position.z > FLOOR_HEIGHT;
    if (!(sameSide && belowHorizon && highEnough))
        return;
    setCameraPosition(newPosition);
    setCameraDirection(newDirection);
    calculateVectors();
}

void ZEVACameraInteractor::setCameraByHPD(double heading, double pitch, double distance)
{
    // Turning the direction by +d degrees about UP lowers the heading by d, hence the negation.
    // The difference is wrapped so the orbit goes the short way: from 170° to -170° it turns 20°,
    // not 340°.
    if (std::isfinite(heading))
        orbitHorizontally(-radiansToDegrees(wrapAngle(heading - _heading)));

    // Turning up about the sideways axis lowers the pitch: turn by (current - wanted) to reach it.
    if (getCameraDirection().z < 0.0 && std::isfinite(pitch))
        orbitVertically(radiansToDegrees(_pitch - pitch), false);

    ZEVAPoint3D away = getCameraPosition() - _target;
    // The camera moves along the line from the target, so distance becomes the camera-to-target
    // distance. A zero current distance, or a non-positive or non-finite request, leaves the
    // position as it is.
    if (_targetDistance > 0.0 && distance > 0.0 && std::isfinite(distance) && normalize(away)) {
        setCameraPosition(_target + away * distance);
        calculateVectors();
    }
}

void ZEVACameraInteractor::targetToOrigo()
{
    // Aims at the origin unless the camera sits there, and lifts the camera to the floor if
    // needed. calculateVectors then recomputes _target from the new view.
    _target = ORIGIN;
    ZEVAPoint3D position = getCameraPosition();
    ZEVAPoint3D direction = ORIGIN - position;
    if (normalize(direction))
        setCameraDirection(direction);
    position.z = std::max(position.z, FLOOR_HEIGHT);
    setCameraPosition(position);
    calculateVectors();
}

void ZEVACameraInteractor::applyCamera(bool silent)
{
    fetchCamera();
    Q_ASSERT(_camera);
    if (!_camera) {
        ZEVALog::Instance()->logError("ZEVACameraInteractor::applyCamera(): no camera to drive.");
        return;
    }
    calculateVectors();

    ZEVAPoint3D const& position = getCameraPosition();
    // The focal point lies on the view ray at the target distance, which is the ground target
    // unless the target was pulled into the range sphere. A zero or invalid distance uses
    // MIN_FOCAL_DISTANCE.
    double focalDistance = std::fabs(_targetDistance);
    if (!(focalDistance > 0.0) || !std::isfinite(focalDistance))
        focalDistance = MIN_FOCAL_DISTANCE;
    ZEVAPoint3D const focalPoint = position + getCameraDirection() * focalDistance;
    _camera->SetPosition(position.x, position.y, position.z);
    _camera->SetFocalPoint(focalPoint.x, focalPoint.y, focalPoint.z);
    // View-up is +z made orthogonal to the view; calculateVectors never leaves the view exactly
    // vertical, so the result is defined.
    _camera->SetViewUp(UP.x, UP.y, UP.z);
    _camera->OrthogonalizeViewUp();
    // Camera and targets stay within _range of the origin, so nothing placed inside that sphere is
    // more than 2 * _range from the camera.
    _camera->SetClippingRange(NEAR_CLIPPING, 2.0 * _range);

    // A silent apply still clears the pending reset, so that RESET is never reported.
    if (!silent) {
        int event = _resetPending ? RESET : MOVED;
        InvokeEvent(vtkCommand::UserEvent, &event);
    }
    _resetPending = false;
}

void ZEVACameraInteractor::render()
{
    if (Interactor)
        Interactor->Render();
}

void ZEVACameraInteractor::printDebug() const
{
    ZEVALog::Instance()->logDebug("Cam: pos=(" + coordinatesText(getCameraPosition()) + "), dir=("
                                  + coordinatesText(getCameraDirection()) + ")");
}

bool ZEVACameraInteractor::controlHeld() const
{
    return Interactor && Interactor->GetControlKey();
}

bool ZEVACameraInteractor::shiftHeld() const
{
    return Interactor && Interactor->GetShiftKey();
}

void ZEVACameraInteractor::finishInteraction()
{
    // Observers get InteractionEvent first, then the UserEvent from applyCamera; only then is the
    // view drawn.
    InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    applyCamera(false);
    render();
}

void ZEVACameraInteractor::OnMouseMove()
{
    if (!Interactor)
        return;
    int const* position = Interactor->GetEventPosition();
    int const* last = Interactor->GetLastEventPosition();
    // Deltas are last minus current, so dragging left or down gives positive values (VTK's y grows
    // upwards).
    double const dx = last[0] - position[0];
    double const dy = last[1] - position[1];

    switch (State) {
    case VTKIS_ROTATE:
        // _lookAround is set at the press, but the target is checked again on each move. An orbit
        // therefore turns into looking around once the target leaves the allowed area.
        if (shiftHeld())
            panCamera(dx * _panFactor, dy * _panFactor);
        else if (!_lookAround && isTargetLegal())
            rotateCameraTarget(dx * _rotateFactor, dy * _rotateFactor);
        else
            rotateCameraView(-dx * _rotateFactor, dy * _rotateFactor);
        break;
    case VTKIS_PAN:
        panCamera(dx * _panFactor, dy * _panFactor);
        break;
    case VTKIS_DOLLY:
        // Dragging up gives a negative dy and so a positive factor, which zooms in: 10 pixels give
        // 10 * 0.05 * 0.1 = 0.05 of the range.
        zoomCamera(dy * _zoomFactor * POINTER_ZOOM_SCALE);
        break;
    default:
        // Outside a drag, a move only renders and sends no event.
        render();
        return;
    }
    finishInteraction();
}

void ZEVACameraInteractor::focusPokedRenderer()
{
    if (!Interactor)
        return;
    int const* position = Interactor->GetEventPosition();
    // The renderer under the pointer becomes the current one, and the style takes the event focus
    // so the rest of the drag comes here.
    FindPokedRenderer(position[0], position[1]);
    GrabFocus(EventCallbackCommand);
}

void ZEVACameraInteractor::OnLeftButtonDown()
{
    // A press with Control held, or while the target is outside the allowed area, makes the drag
    // look around instead of orbiting.
    _lookAround = controlHeld() || !isTargetLegal();
    focusPokedRenderer();
    StartRotate();
}

void ZEVACameraInteractor::OnLeftButtonUp()
{
    // A release that does not end this button's mode is ignored, e.g. the left button let go
    // during a middle-button dolly.
    if (State != VTKIS_ROTATE)
        return;
    _lookAround = controlHeld();
    EndRotate();
    ReleaseFocus();
}

void ZEVACameraInteractor::OnMiddleButtonDown()
{
    _lookAround = controlHeld();
    focusPokedRenderer();
    StartDolly();
}

void ZEVACameraInteractor::OnMiddleButtonUp()
{
    if (State != VTKIS_DOLLY)
        return;
    EndDolly();
    ReleaseFocus();
}

void ZEVACameraInteractor::OnRightButtonDown()
{
    _lookAround = controlHeld();
    focusPokedRenderer();
    StartPan();
}

void ZEVACameraInteractor::OnRightButtonUp()
{
    if (State != VTKIS_PAN)
        return;
    EndPan();
    ReleaseFocus();
}

void ZEVACameraInteractor::OnMouseWheelForward()
{
    // Wheel turns are ignored while a middle-button dolly runs.
    if (State == VTKIS_DOLLY)
        return;
    zoomCamera(_zoomFactor);
    finishInteraction();
}

void ZEVACameraInteractor::OnMouseWheelBackward()
{
    if (State == VTKIS_DOLLY)
        return;
    zoomCamera(-_zoomFactor);
    finishInteraction();
}

void ZEVACameraInteractor::OnKeyDown()
{
    if (!Interactor)
        return;
    bool const control = controlHeld();
    bool const shift = shiftHeld();
    // Pressing Control during a left drag switches it to looking around; OnKeyRelease keeps that
    // until the button is released.
    _lookAround = control;

    char const* keySym = Interactor->GetKeySym();
    QString const key = keySym ? QString::fromLatin1(keySym) : QString();
    // Key steps are 4 * 0.002 = 0.008 rad per rotation and 20 * 0.5 = 10 pan units, i.e. 100 m at
    // a target distance of 10000 m.
    double const rotateStep = KEY_ROTATE_STEPS * _rotateFactor;
    double const panStep = KEY_PAN_STEPS * _panFactor;

    if (key == "Left" || key == "Right") {
        double const sign = key == "Left" ? -1.0 : 1.0;
        if (control)
            rotateCameraView(sign * rotateStep, 0.0);
        else if (shift)
            rotateCameraTarget(sign * rotateStep, 0.0);
        else
            panCamera(sign * panStep, 0.0);
        finishInteraction();
        return;
    }
    if (key == "Up" || key == "Down") {
        // Up pans forward, and with Control it lowers the pitch so the view looks higher; Down
        // does the opposite.
        double const sign = key == "Up" ? -1.0 : 1.0;
        if (control)
            rotateCameraView(0.0, sign * rotateStep);
        else if (shift)
            rotateCameraTarget(0.0, sign * rotateStep);
        else
            panCamera(0.0, -sign * panStep);
        finishInteraction();
        return;
    }
    if (key == "plus" || key == "minus") {
        // Plus and minus move a fifth of a wheel notch: 0.2 * 0.05 = 0.01 of the range.
        zoomCamera((key == "plus" ? 1.0 : -1.0) * KEY_ZOOM_SHARE * _zoomFactor);
        finishInteraction();
        return;
    }

    // Other keys go by character: 'r' returns to the home view and reports RESET, and 't' aims at
    // the origin. 'w' and 's' do nothing and skip the render that every other key gets.
    switch (Interactor->GetKeyCode()) {
    case 'r':
        resetCamera();
        applyCamera(false);
        render();
        break;
    case 't':
        targetToOrigo();
        applyCamera(false);
        render();
        break;
    case 'w':
    case 's':
    case 'W':
    case 'S':
        break;
    default:
        render();
        break;
    }
}

bool ZEVACameraInteractor::isSwallowedKey(char keyCode)
{
    // Letters that vtkInteractorStyle handles itself, such as 'r' resetting its camera or 'w' and
    // 's' switching the representation, never reach it. A key code of 0 is excluded because strchr
    // would match the string's terminator.
    return keyCode != '\0' && std::strchr("rRsSwWfF", keyCode) != nullptr;
}

void ZEVACameraInteractor::OnKeyPress()
{
    if (Interactor && isSwallowedKey(Interactor->GetKeyCode()))
        return;
    Superclass::OnKeyPress();
}

void ZEVACameraInteractor::OnChar()
{
    if (Interactor && isSwallowedKey(Interactor->GetKeyCode()))
        return;
    Superclass::OnChar();
}

void ZEVACameraInteractor::OnKeyRelease()
{
    // During a left drag, the mode chosen at the press or by a Control press stays until the
    // button is released.
    if (State != VTKIS_ROTATE)
        _lookAround = controlHeld();
    Superclass::OnKeyRelease();
}
