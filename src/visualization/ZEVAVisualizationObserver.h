#ifndef ZEVAVISUALIZATIONOBSERVER_H
#define ZEVAVISUALIZATIONOBSERVER_H

#include "ZEVADisplayState.h"
#include "ZEVAGeneralSettings.h"

class ZEVAVisualization;

// The owner of a visualization: gives it the settings and the display state to use and hears when
// a scene is ready. Handed over as a plain pointer, never owned by the visualization.
class ZEVAVisualizationObserver
{
public:
    virtual ~ZEVAVisualizationObserver() {}

    // A generation has ended and its scene is ready (getResults()); on the visualization's thread.
    virtual void visualizationFinished(ZEVAVisualization* visualization) = 0;
    // The general settings the next generation uses; never empty.
    virtual ZEVAGeneralSettings::CPtr getVisualizationGeneralSettings() = 0;
    // The display state the next generation shows; never empty.
    virtual ZEVADisplayState::CPtr getVisualizationDisplayState() = 0;
};

#endif
