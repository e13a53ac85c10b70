/*
 * Converts a compass widget's interaction event into a camera placement: the widget's heading and
 * tilt are turned into radians and, with its distance, handed to the navigator, which then applies
 * the camera and renders.
 */
#include "ZEVACompassInteractionCallback.h"

#include "ZEVACameraInteractor.h"

#include <vtkCompassWidget.h>
#include <vtkObjectFactory.h>

vtkStandardNewMacro(ZEVACompassInteractionCallback);

namespace {
// The widget's heading is in turns and its tilt in degrees.
double const TURN_TO_RADIANS = 2.0 * 3.1415927;
double const DEGREES_TO_RADIANS = 3.14159265 / 180.0;
}

void ZEVACompassInteractionCallback::Execute(vtkObject* caller, unsigned long, void*)
{
    vtkCompassWidget* widget = vtkCompassWidget::SafeDownCast(caller);
    // Does nothing for a caller that is not a compass widget, or before setInteractor() has been
    // called.
    if (!widget || !_interactor)
        return;
    _interactor->setCameraByHPD(widget->GetHeading() * TURN_TO_RADIANS, widget->GetTilt() * DEGREES_TO_RADIANS,
                                widget->GetDistance());
    _interactor->applyCamera(false);
    _interactor->render();
}
