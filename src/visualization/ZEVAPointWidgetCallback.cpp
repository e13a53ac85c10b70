/*
 * Forwards a cursor's own interaction event to that cursor's update(); callers that are not
 * cursors are ignored.
 */
#include "ZEVAPointWidgetCallback.h"

#include "ZEVAPointWidget.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(ZEVAPointWidgetCallback);

void ZEVAPointWidgetCallback::Execute(vtkObject* caller, unsigned long, void*)
{
    if (ZEVAPointWidget* widget = ZEVAPointWidget::SafeDownCast(caller))
        widget->update();
}
