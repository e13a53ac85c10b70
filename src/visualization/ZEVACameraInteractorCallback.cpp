/*
 * Relays the navigator's user event. The int behind the call data selects cameraMoved or
 * cameraReset on the observer, and the caller is downcast to the navigator. Any other value,
 * missing call data or no observer does nothing.
 */
#include "ZEVACameraInteractorCallback.h"

#include "ZEVACameraInteractor.h"
#include "ZEVACameraInteractorObserver.h"

#include <vtkObjectFactory.h>

vtkStandardNewMacro(ZEVACameraInteractorCallback);

void ZEVACameraInteractorCallback::Execute(vtkObject* caller, unsigned long, void* callData)
{
    if (!callData || !_observer)
        return;
    ZEVACameraInteractor* interactor = ZEVACameraInteractor::SafeDownCast(caller);
    switch (*static_cast<int const*>(callData)) {
    case ZEVACameraInteractor::MOVED:
        _observer->cameraMoved(interactor);
        break;
    case ZEVACameraInteractor::RESET:
        _observer->cameraReset(interactor);
        break;
    default:
        break;
    }
}
