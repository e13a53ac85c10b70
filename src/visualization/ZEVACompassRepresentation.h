#ifndef ZEVACOMPASSREPRESENTATION_H
#define ZEVACOMPASSREPRESENTATION_H

#include "ZEVACameraInteractorObserver.h"
#include "ZEVAPoint3D.h"

#include <vtkCompassRepresentation.h>

class vtkProp;

// On-screen compass of a 3D view: ring, north label, heading read-out and a distance slider that
// follow the camera navigator. The backdrop and the tilt slider of the VTK compass are never drawn
// and the tilt cannot be changed here. Colours come from the style file's compass groups.
class ZEVACompassRepresentation : public vtkCompassRepresentation, public ZEVACameraInteractorObserver
{
public:
    static ZEVACompassRepresentation* New();
    vtkTypeMacro(ZEVACompassRepresentation, vtkCompassRepresentation);

    // Part of the style file: groups "COMPASS_DAY" and "COMPASS_NIGHT".
    static const char* const STYLE_PART;
    // Distance shown while the navigator has no target distance.
    static const double NO_DISTANCE;

    void GetActors(vtkPropCollection* collection) override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    void BuildRepresentation() override;
    void WidgetInteraction(double eventPos[2]) override;
    int ComputeInteractionState(int x, int y, int modify = 0) override;
    void TiltWidgetInteraction(double eventPos[2]) override;

    void cameraMoved(ZEVACameraInteractor* interactor) override;
    void cameraReset(ZEVACameraInteractor* interactor) override;

    void loadStyle(bool night);
    void toggleDisplayMode(bool night);
    void updateForegroundColor(ZEVAPoint3D const& colour, double opacity);
    void updateColors();

    ZEVAPoint3D const& getForegroundColor() const { return _foregroundColor; }
    double getHighlightedOpacity() const { return _highlightedOpacity; }
    double getNonHighlightedOpacity() const { return _nonHighlightedOpacity; }
    bool isHighlighted() const { return HighlightState != 0; }

protected:
    ZEVACompassRepresentation();
    ~ZEVACompassRepresentation() override;

private:
    ZEVACompassRepresentation(ZEVACompassRepresentation const&) = delete;
    void operator=(ZEVACompassRepresentation const&) = delete;

    bool hasStatusText() const;
    double currentOpacity() const;
    // Draws the parts shown for the current highlight state with one of vtkProp's render passes.
    int renderParts(vtkViewport* viewport, int (vtkProp::*pass)(vtkViewport*));

    ZEVAPoint3D _foregroundColor;
    double _highlightedOpacity;
    double _nonHighlightedOpacity;
};

#endif
