#ifndef ZEVACAMERAINTERACTOR_H
#define ZEVACAMERAINTERACTOR_H

#include "ZEVAPoint3D.h"
#include "ZEVAViewAngle.h"

#include <vtkInteractorStyleUser.h>

class vtkCamera;

// Camera navigator of a 3D view. The view-angle part is the live camera placement (scene metres,
// x east, y north, z up); the navigator keeps the camera above a floor, inside a sphere around the
// origin and aimed at a target on the ground plane z = 0. Every non-silent applyCamera fires
// vtkCommand::UserEvent with an int as call data: MOVED or RESET.
class ZEVACameraInteractor : public ZEVAViewAngle, public vtkInteractorStyleUser
{
public:
    static ZEVACameraInteractor* New();
    vtkTypeMacro(ZEVACameraInteractor, vtkInteractorStyleUser);

    // Assigning a view angle takes its placement and keeps the navigator's name.
    using ZEVAViewAngle::operator=;

    enum CameraEvent { MOVED = 0, RESET = 1 };

    static const double FLOOR_HEIGHT;
    static const double PITCH_LIMIT;
    static const ZEVAPoint3D DEFAULT_HOME_POSITION;
    static const ZEVAPoint3D DEFAULT_HOME_DIRECTION;

    // A new home view (a range or target limit of 0 or less takes its default), then go there.
    void resetCamera(ZEVAPoint3D const& position, ZEVAPoint3D const& direction, double range,
                     double targetLimit);
    // Back to the stored home view.
    void resetCamera();
    // Pushes the placement into the VTK camera; unless silent, reports a move or a pending reset.
    void applyCamera(bool silent);
    void render();

    void panCamera(double sideways, double forward);
    void zoomCamera(double factor);
    void rotateCameraTarget(double horizontal, double vertical);
    void rotateCameraView(double horizontal, double vertical);
    void targetToOrigo();
    void setCameraByHPD(double heading, double pitch, double distance);
    bool isTargetLegal();
    void calculateVectors();
    void printDebug() const;

    double getHeading() const { return _heading; }
    double getPitch() const { return _pitch; }
    double getTargetDistance() const { return _targetDistance; }
    ZEVAPoint3D const& getTarget() const { return _target; }
    ZEVAPoint3D const& getForward() const { return _forward; }
    ZEVAPoint3D const& getSide() const { return _side; }
    ZEVAPoint3D const& getHomePosition() const { return _homePosition; }
    ZEVAPoint3D const& getHomeDirection() const { return _homeDirection; }
    double getRange() const { return _range; }
    double getMaxTargetDistance() const { return _maxTargetDistance; }
    bool isResetPending() const { return _resetPending; }
    bool isLookAround() const { return _lookAround; }

    void OnChar() override;
    void OnMouseMove() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnMiddleButtonDown() override;
    void OnMiddleButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;
    void OnMouseWheelForward() override;
    void OnMouseWheelBackward() override;
    void OnKeyDown() override;
    void OnKeyPress() override;
    void OnKeyRelease() override;

protected:
    ZEVACameraInteractor();
    ~ZEVACameraInteractor() override = default;

private:
    ZEVACameraInteractor(ZEVACameraInteractor const&) = delete;
    void operator=(ZEVACameraInteractor const&) = delete;

    void fetchCamera();
    bool controlHeld() const;
    bool shiftHeld() const;
    void focusPokedRenderer();
    // Reports an interactive move: interaction event, applyCamera(false) and a render.
    void finishInteraction();
    // Orbit about the vertical axis through the target.
    void orbitHorizontally(double degrees);
    // Orbit about the horizontal axis through the target across the line of sight; kept only while
    // the view keeps its side, stays below the horizon and the camera stays above the floor (the
    // new position when checkNewHeight, else the current one).
    void orbitVertically(double degrees, bool checkNewHeight);
    static bool isSwallowedKey(char keyCode);

    vtkCamera* _camera;
    double _panFactor;
    double _rotateFactor;
    double _zoomFactor;
    ZEVAPoint3D _homePosition;
    ZEVAPoint3D _homeDirection;
    double _range;
    double _maxTargetDistance;
    double _pitch;
    double _heading;
    double _targetDistance;
    ZEVAPoint3D _target;
    ZEVAPoint3D _forward;
    ZEVAPoint3D _side;
    bool _resetPending;
    bool _lookAround;
};

#endif
