#ifndef ZEVADIALOGPARENTINTERFACE_H
#define ZEVADIALOGPARENTINTERFACE_H

#include "ZEVAColormap.h"
#include "ZEVADataFrame.h"
#include "ZEVADisplayState.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVARenderer.h"
#include "ZEVAViewAngle.h"

#include <vtkDataSet.h>
#include <vtkSmartPointer.h>

// What a dialog may ask the main window: the objects shown at the moment. Handed to a dialog as a
// plain pointer; the main window outlives every dialog.
class ZEVADialogParentInterface
{
public:
    virtual ~ZEVADialogParentInterface() {}

    // Colour map of the product information window, or a fresh default one; never empty.
    virtual ZEVAColormap::CPtr getCurrentColorMap() const = 0;
    // Data frame of the picture in the main view; empty while nothing is shown.
    virtual ZEVADataFrame::CPtr getCurrentDataFrame() const = 0;
    // The main window's one general settings object; callers may change it in place.
    virtual ZEVAGeneralSettings::Ptr getCurrentGeneralSettings() const = 0;
    virtual ZEVADisplayState::CPtr getCurrentDisplayState() const = 0;
    virtual ZEVAViewAngle::CPtr getCurrentViewAngle() const = 0;
    // 3D data set of the current visualization; empty while none is current.
    virtual vtkSmartPointer<vtkDataSet> getCurrentVTK3DDataSet() const = 0;
    virtual ZEVARenderer::Ptr getCurrentRenderer() const = 0;
};

#endif
