#ifndef ZEVAPOINTWIDGETCALLBACK_H
#define ZEVAPOINTWIDGETCALLBACK_H

#include <vtkCommand.h>

// Lets a 3D cursor hear its own interaction event: calls the caller's update().
class ZEVAPointWidgetCallback : public vtkCommand
{
public:
    static ZEVAPointWidgetCallback* New();
    vtkTypeMacro(ZEVAPointWidgetCallback, vtkCommand);

    void Execute(vtkObject* caller, unsigned long eventId, void* callData) override;

protected:
    ZEVAPointWidgetCallback() = default;
    ~ZEVAPointWidgetCallback() override = default;

private:
    ZEVAPointWidgetCallback(ZEVAPointWidgetCallback const&) = delete;
    void operator=(ZEVAPointWidgetCallback const&) = delete;
};

#endif
