/*
 * Declares the VTK command that forwards a compass widget's events to a camera navigator;
 * instances come from New() and are reference counted, so copying is deleted and construction is
 * protected.
 */
#ifndef ZEVACOMPASSINTERACTIONCALLBACK_H
#define ZEVACOMPASSINTERACTIONCALLBACK_H

#include <vtkCommand.h>

class ZEVACameraInteractor;

// Lets a compass widget's interaction event place the camera of a navigator (not owned).
class ZEVACompassInteractionCallback : public vtkCommand
{
public:
    static ZEVACompassInteractionCallback* New();
    vtkTypeMacro(ZEVACompassInteractionCallback, vtkCommand);

    void setInteractor(ZEVACameraInteractor* interactor) { _interactor = interactor; }
    ZEVACameraInteractor* getInteractor() const { return _interactor; }

    void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

protected:
    ZEVACompassInteractionCallback() = default;
    ~ZEVACompassInteractionCallback() override = default;

private:
    ZEVACompassInteractionCallback(ZEVACompassInteractionCallback const&) = delete;
    void operator=(ZEVACompassInteractionCallback const&) = delete;

    // Null until setInteractor() is called; while it is null, Execute() returns without touching
    // any camera.
    ZEVACameraInteractor* _interactor = nullptr;
};

#endif
