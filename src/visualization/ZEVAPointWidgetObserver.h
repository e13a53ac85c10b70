#ifndef ZEVAPOINTWIDGETOBSERVER_H
#define ZEVAPOINTWIDGETOBSERVER_H

#include "ZEVAPoint3D.h"

class ZEVAPointWidget;

// Listener of a 3D cursor: told the cursor point (scene coordinates) whenever the cursor moves.
class ZEVAPointWidgetObserver
{
public:
    virtual ~ZEVAPointWidgetObserver() = default;

    virtual void pointWidgetUpdated(ZEVAPointWidget* widget, ZEVAPoint3D const& point) = 0;
};

#endif
