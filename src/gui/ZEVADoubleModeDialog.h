#ifndef ZEVADOUBLEMODEDIALOG_H
#define ZEVADOUBLEMODEDIALOG_H

#include "ZEVACameraInteractorObserver.h"
#include "ZEVADataFrame.h"
#include "ZEVADisplayState.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVARenderer.h"
#include "ZEVAToolDialogInterface.h"
#include "ZEVAViewAngle.h"
#include "ZEVAVisualization.h"
#include "ZEVAVisualizationObserver.h"

#include <QDialog>

#include <boost/noncopyable.hpp>

#include <memory>

class QCloseEvent;
class Ui_ZEVADoubleModeDialogClass;
class ZEVADialogParentInterface;

// The extra window: a second, independent 3D view. On opening it copies the moment, display state
// and camera of the main view and builds its own data frame and visualization from the same data
// store, on its own renderer; afterwards neither view follows the other.
class ZEVADoubleModeDialog : public QDialog,
                             public ZEVAToolDialogInterface,
                             public ZEVAVisualizationObserver,
                             public ZEVACameraInteractorObserver,
                             private boost::noncopyable
{
    Q_OBJECT

public:
    // The window starts hidden and empty; the parent interface is kept but never consulted.
    ZEVADoubleModeDialog(QWidget* parent, ZEVADialogParentInterface* iface);
    ~ZEVADoubleModeDialog() override;

    // Copies the moment, display state and camera into the window and prepares its visualization
    // without starting it. A frame without 3D data, or a missing state or angle, empties the window.
    void setData(ZEVADataFrame::CPtr dataFrame, ZEVADisplayState::CPtr state, ZEVAViewAngle::CPtr angle);

    void showDialog() override;
    void hideDialog() override;
    bool dialogVisible() const override;
    // Starts the visualization again.
    void updateValues() override;

    void visualizationFinished(ZEVAVisualization* visualization) override;
    ZEVAGeneralSettings::CPtr getVisualizationGeneralSettings() override;
    ZEVADisplayState::CPtr getVisualizationDisplayState() override;

    // The window's camera lives on its own: nothing to pass on.
    void cameraMoved(ZEVACameraInteractor* interactor) override;
    void cameraReset(ZEVACameraInteractor* interactor) override;

    void toggleNightMode(bool night);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void startVisualization();
    void closeVisualization();
    void storePosition();
    void restorePosition();
    // Writes the window's view angle into its camera navigator without a camera event.
    void applyViewAngle();
    // Builds the window's own frame of the given moment; empty when its 3D file has left the index.
    ZEVADataFrame::Ptr buildOwnFrame(ZEVADataFrame const& shown) const;

    ZEVADialogParentInterface* _parentInterface;
    // Generated form, kept out of this header so that users need no generated include.
    std::unique_ptr<Ui_ZEVADoubleModeDialogClass> _ui;
    ZEVARenderer::Ptr _renderer;
    ZEVAGeneralSettings::Ptr _generalSettings;
    ZEVAVisualization::Ptr _visualization;
    ZEVADisplayState::Ptr _displayState;
    ZEVAViewAngle::Ptr _viewAngle;
};

#endif
