/*
 * Exposes the compass representation's protected VTK parts through getters, so tests can check
 * colours, opacities, texts and actor lists without changing how the compass behaves. Its New uses
 * VTK's standard factory body, so it can be held by vtkNew and vtkSmartPointer like the base
 * class.
 */
#ifndef ZEVACOMPASSTESTSUPPORT_H
#define ZEVACOMPASSTESTSUPPORT_H

#include "ZEVACompassRepresentation.h"

#include <vtkActor2D.h>
#include <vtkCenteredSliderRepresentation.h>
#include <vtkObjectFactory.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <string>

// The compass with its VTK parts open for inspection.
class InspectableCompass : public ZEVACompassRepresentation
{
public:
    static InspectableCompass* New() { VTK_STANDARD_NEW_BODY(InspectableCompass); }
    vtkTypeMacro(InspectableCompass, ZEVACompassRepresentation);

    // A text actor with no input yet returns null, and building a std::string from null is
    // undefined, hence the empty string in that case.
    std::string statusText() const { return StatusActor->GetInput() ? StatusActor->GetInput() : ""; }
    std::string northText() const { return LabelActor->GetInput() ? LabelActor->GetInput() : ""; }
    vtkTextProperty* statusProperty() const { return StatusProperty; }
    vtkActor2D* ring() const { return RingActor; }
    vtkActor2D* backdrop() const { return Backdrop; }
    vtkTextActor* status() const { return StatusActor; }
    vtkTextActor* northLabel() const { return LabelActor; }
    vtkCenteredSliderRepresentation* tiltSlider() const { return TiltRepresentation; }
    vtkCenteredSliderRepresentation* distanceSlider() const { return DistanceRepresentation; }
    // Forwards to the protected helper. The tests treat the centre as display pixels and the
    // radius as a length in pixels.
    void centreAndRadius(int centre[2], double& radius) { GetCenterAndUnitRadius(centre, radius); }
};

#endif
