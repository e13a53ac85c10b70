/*
 * Declares a VTK command that relays the camera navigator's user event to a single observer set by
 * setObserver. The pointer starts null and is not owned, so the observer has to stay alive while
 * it is set. The command is made through New, and copying is disabled.
 */
#ifndef ZEVACAMERAINTERACTORCALLBACK_H
#define ZEVACAMERAINTERACTORCALLBACK_H

#include <vtkCommand.h>

class ZEVACameraInteractorObserver;

// Turns the camera navigator's user event into calls of one observer (not owned, may be null).
class ZEVACameraInteractorCallback : public vtkCommand
{
public:
    static ZEVACameraInteractorCallback* New();
    vtkTypeMacro(ZEVACameraInteractorCallback, vtkCommand);

    void setObserver(ZEVACameraInteractorObserver* observer) { _observer = observer; }
    ZEVACameraInteractorObserver* getObserver() const { return _observer; }

    void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

protected:
    ZEVACameraInteractorCallback() = default;
    ~ZEVACameraInteractorCallback() override = default;

private:
    ZEVACameraInteractorCallback(ZEVACameraInteractorCallback const&) = delete;
    void operator=(ZEVACameraInteractorCallback const&) = delete;

    ZEVACameraInteractorObserver* _observer = nullptr;
};

#endif
