/*
 * Second 3D view in its own window, with its own renderer, settings, display state and view angle.
 * setData copies the shown frame's state and angle and builds a fresh data frame for the same
 * volume. showDialog or updateValues runs the visualization made from that frame, and
 * visualizationFinished puts its results into the renderer and applies the copied camera.
 * hideDialog and closeVisualization drop every per-data object and return the camera to the home
 * view. The position is stored on hide and restored on show.
 */
#include "ZEVADoubleModeDialog.h"

#include "ZEVACameraInteractor.h"
#include "ZEVAConfig.h"
#include "ZEVADialogPlacement.h"
#include "ZEVALog.h"
#include "ui_ZEVADoubleModeDialog.h"

#include <QCloseEvent>

#include <vtkRenderWindow.h>

namespace {

ZEVADialogPlacement placement()
{
    // There is no expanded key, so only the geometry is stored.
    return ZEVADialogPlacement("ZEVADoubleModeDialog", ZEVAConfig::DIALOG_EXTRAWIN_POS);
}

void logDebug(QString const& line)
{
    ZEVALog::Instance()->logDebug(line);
}

// The camera's home view while the window is empty.
ZEVAPoint3D const HOME_POSITION(0.0, 0.0, 2000000.0);
ZEVAPoint3D const HOME_DIRECTION(0.0, 0.000001, -1.0);

// Share of the volume's half diagonal that the window's map layers reach.
double const RANGE_FACTOR = 1.5;

}

ZEVADoubleModeDialog::ZEVADoubleModeDialog(QWidget* parent, ZEVADialogParentInterface* iface)
    : QDialog(parent, Qt::Dialog)
    , _parentInterface(iface)
    , _ui(new Ui_ZEVADoubleModeDialogClass)
{
    logDebug("ZEVADoubleModeDialog::ZEVADoubleModeDialog() called.");
    _ui->setupUi(this);
    setWindowTitle(tr("(No data loaded.)"));

    logDebug("Initializing VTK..");
    vtkRenderWindow* window = _ui->widget_VTK->renderWindow();
    window->SetAlphaBitPlanes(1);
    window->SetMultiSamples(0);

    logDebug("*** Initializing renderer..");
    // The renderer must exist before hideDialog, because its closeVisualization uses the
    // renderer's camera interactor.
    _renderer.reset(new ZEVARenderer(window, this, nullptr, false));

    // The position is restored, then hideDialog stores it straight back, hides the window and
    // renders an empty view, so the dialog starts hidden with the home camera.
    restorePosition();
    hideDialog();
    logDebug("ZEVADoubleModeDialog::ZEVADoubleModeDialog() finished.");
}

ZEVADoubleModeDialog::~ZEVADoubleModeDialog()
{
    logDebug("ZEVADoubleModeDialog::~ZEVADoubleModeDialog() called.");
    // Runs while the renderer still exists, because it resets the renderer's camera and
    // visualization.
    closeVisualization();
    _renderer.reset();
    logDebug("ZEVADoubleModeDialog::~ZEVADoubleModeDialog() finished.");
}

void ZEVADoubleModeDialog::setData(ZEVADataFrame::CPtr dataFrame, ZEVADisplayState::CPtr state,
                                   ZEVAViewAngle::CPtr angle)
{
    logDebug("ZEVADoubleModeDialog::setData() called.");
    // All four inputs are needed; if any is missing, the window is cleared.
    bool const hasData = dataFrame && dataFrame->getData3d() && state && angle;
    ZEVADataFrame::Ptr ownFrame;
    if (hasData) {
        logDebug("Copying current data..");
        logDebug("Initializing general settings..");
        // The time window read in buildOwnFrame comes from this newly made object, not from the
        // main window's settings.
        _generalSettings.reset(new ZEVAGeneralSettings);
        _displayState.reset(new ZEVADisplayState);
        _displayState->copyState(*state);
        _viewAngle.reset(new ZEVAViewAngle);
        *_viewAngle = *angle;
        // Needs _viewAngle, which is set just above.
        applyViewAngle();
        // Runs after _generalSettings is set, since it reads the time window from it.
        ownFrame = buildOwnFrame(*dataFrame);
    }
    // A store without the 3D volume under these keys also reaches the else branch, which discards
    // the objects just made.
    if (ownFrame) {
        _visualization.reset(new ZEVAVisualization(this));
        // The visualization is not started here; showDialog or updateValues runs it.
        _visualization->setSourceData(ownFrame);
        setWindowTitle("Loading: " + dataFrame->getDataId(_generalSettings));
    } else {
        logDebug("No data. Closing current data..");
        closeVisualization();
        // Overrides the title that closeVisualization set.
        setWindowTitle("Loading: " + tr("(No data loaded)"));
    }
    logDebug("ZEVADoubleModeDialog::setData() finished.");
}

ZEVADataFrame::Ptr ZEVADoubleModeDialog::buildOwnFrame(ZEVADataFrame const& shown) const
{
    ZEVAFileLeaf::CPtr const data3d = shown.getData3d();
    ZEVAFileLeaf::CPtr const data2d = shown.getData2d();
    QString const product2d = data2d ? data2d->getProduct() : QString();
    // Uses the same site, time, product and configuration as the shown 3D data, plus the shown 2D
    // product, which is empty when there is none.
    ZEVADataFrame::Ptr frame(new ZEVADataFrame(shown.getDataStore(), data3d->getSite(), data3d->getTime(),
                                               data3d->getProduct(), data3d->getConfiguration(), product2d,
                                               _generalSettings->getTimeWindow(), RANGE_FACTOR));
    if (!frame->getData3d())
        return ZEVADataFrame::Ptr();
    return frame;
}

void ZEVADoubleModeDialog::showDialog()
{
    logDebug("ZEVADoubleModeDialog::showDialog() called.");
    restorePosition();
    show();
    raise();
    activateWindow();
    startVisualization();
    logDebug("ZEVADoubleModeDialog::showDialog() finished.");
}

void ZEVADoubleModeDialog::hideDialog()
{
    logDebug("ZEVADoubleModeDialog::hideDialog() called.");
    // The position is stored before hiding. Then the visualization is dropped and one render shows
    // the emptied view.
    storePosition();
    hide();
    closeVisualization();
    _renderer->render();
    logDebug("ZEVADoubleModeDialog::hideDialog() finished.");
}

bool ZEVADoubleModeDialog::dialogVisible() const
{
    return isVisible();
}

void ZEVADoubleModeDialog::updateValues()
{
    logDebug("ZEVADoubleModeDialog::updateValues() called.");
    startVisualization();
    logDebug("ZEVADoubleModeDialog::updateValues() finished.");
}

void ZEVADoubleModeDialog::startVisualization()
{
    logDebug("ZEVADoubleModeDialog::startVisualization() called.");
    // Does nothing before setData has made a visualization or after it was closed.
    if (_visualization)
        _visualization->updateVisualization(true);
    logDebug("ZEVADoubleModeDialog::startVisualization() finished.");
}

void ZEVADoubleModeDialog::visualizationFinished(ZEVAVisualization* visualization)
{
    logDebug("ZEVADoubleModeDialog::initVisualizer() called.");
    // Release builds skip this check, so the caller must supply a frame and results.
    Q_ASSERT(visualization && visualization->getDataFrame() && visualization->getResults());
    ZEVADataFrame::CPtr const frame = visualization->getDataFrame();
    _renderer->setInfoData(frame, _generalSettings);
    _renderer->toggleLegend(true);
    _renderer->toggleCompass(true);
    _renderer->toggleColorScale(true);
    _renderer->setVisualization(visualization->getResults());
    // The copied view angle is applied again after setVisualization.
    applyViewAngle();
    _renderer->render();
    // Replaces the "Loading: " title set in setData.
    setWindowTitle(frame->getDataId(_generalSettings));
    logDebug("ZEVADoubleModeDialog::initVisualizer() finished.");
}

ZEVAGeneralSettings::CPtr ZEVADoubleModeDialog::getVisualizationGeneralSettings()
{
    return _generalSettings;
}

ZEVADisplayState::CPtr ZEVADoubleModeDialog::getVisualizationDisplayState()
{
    return _displayState;
}

// Camera moves and resets in this window are not passed on.
void ZEVADoubleModeDialog::cameraMoved(ZEVACameraInteractor*)
{
}

void ZEVADoubleModeDialog::cameraReset(ZEVACameraInteractor*)
{
}

void ZEVADoubleModeDialog::toggleNightMode(bool night)
{
    // Lights are updated before the render, so the frame shows the new mode.
    _renderer->setNightMode(night);
    _renderer->updateLights();
    _renderer->render();
}

void ZEVADoubleModeDialog::closeEvent(QCloseEvent* event)
{
    // Closing by the window frame only signals finished(0) and closes; it stores no position and
    // keeps the visualization.
    emit finished(0);
    event->accept();
}

void ZEVADoubleModeDialog::closeVisualization()
{
    logDebug("ZEVADoubleModeDialog::closeVisualization() called.");
    ZEVACameraInteractor* navigator = _renderer->getCameraInteractor();
    // The camera returns to the home view with zero angles before the visualization is removed.
    navigator->resetCamera(HOME_POSITION, HOME_DIRECTION, 0.0, 0.0);
    navigator->applyCamera(false);
    _renderer->removeVisualization();
    // Every per-data object is released, so the getters return empty until the next setData.
    _generalSettings.reset();
    _visualization.reset();
    _displayState.reset();
    _viewAngle.reset();
    setWindowTitle(tr("(No data loaded.)"));
    logDebug("ZEVADoubleModeDialog::closeVisualization() finished.");
}

void ZEVADoubleModeDialog::applyViewAngle()
{
    ZEVACameraInteractor* navigator = _renderer->getCameraInteractor();
    *navigator = *_viewAngle;
    navigator->applyCamera(true);
}

void ZEVADoubleModeDialog::storePosition()
{
    placement().store(*this);
}

void ZEVADoubleModeDialog::restorePosition()
{
    placement().restore(*this);
}
