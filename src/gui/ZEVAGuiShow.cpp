// Main window: showing data in the 3D view.
#include "ZEVAGui.h"

#include "ZEVACameraInteractor.h"
#include "ZEVACursorToolDialog.h"
#include "ZEVALog.h"

#include <QTimer>

#include <cmath>

namespace {

// Turns data frames into what the 3D view shows. updateData either clears the view, re-runs the
// shown visualization, or starts a new ZEVAVisualization for a new frame, and _visualizations
// tracks requests so that only the latest is used. When a visualization reports back,
// visualizationFinished checks that it is still the latest and that its frame is in the animation
// sequence. Only then does setActiveData put it on screen, adopt its frame as _dataFrame and
// refresh the lists and tools; during playback the slider then moves on. Camera resets go through
// the renderer's camera interactor, placed above the radar and looking down.
void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

QString number(double value)
{
    // Six significant digits in the shorter of fixed or exponent form, e.g. 47.123456 logs as
    // 47.1235.
    return QString::number(value, 'g', 6);
}

// Straight down on the radar, slightly tilted north so that the view-up stays defined.
ZEVAPoint3D const TOP_DOWN(0, 0.000001, -1);
// Height of the camera position that clearView uses when nothing is shown.
double const OVERVIEW_HEIGHT_M = 2000000;

}

void ZEVAGUI::updateData(ZEVADataFrame::Ptr newDataFrame)
{
    logDebug("ZEVAGUI::updateData() called.");
    // A missing frame and a frame without 3D data both clear the view; only the second logs that
    // 3D data is missing.
    if (!newDataFrame || !newDataFrame->getData3d()) {
        logDebug("Closing current visualization..");
        if (newDataFrame)
            ZEVALog::Instance()->logHistory(tr("3d data not available."));
        setActiveData(ZEVAVisualization::Ptr());
    } else if (newDataFrame == _dataFrame) {
        logDebug("Updating current visualization..");
        // The same frame pointer re-runs the shown visualization without forcing it; any other
        // frame gets a new visualization.
        updateVisualization(false);
    } else {
        logDebug("Loading new visualization..");
        startVisualization(newDataFrame);
    }
    logDebug("ZEVAGUI::updateData() finished.");
}

void ZEVAGUI::startVisualization(ZEVADataFrame::Ptr dataFrame)
{
    ZEVAFileLeaf::CPtr const leaf = dataFrame->getData3d();
    // A leaf reaching here must carry its file, because logDataDescription dereferences it.
    Q_ASSERT(leaf->getFile());
    logDataDescription(*leaf);
    logDebug("*** Creating visualization..");

    ZEVAVisualization::Ptr const visualization(new ZEVAVisualization(this));
    visualization->setSourceData(dataFrame);
    // Only the latest request is shown: whatever was requested before can go.
    _visualizations.request(visualization);
    // The status message is skipped during playback.
    if (!_playing)
        ZEVALog::Instance()->logStatus(tr("Visualizing data set.."), 2);
    // The new visualization is forced, and updateBusyState follows so the cursor and controls
    // reflect the new request.
    visualization->updateVisualization(true);
    updateBusyState();
}

void ZEVAGUI::logDataDescription(ZEVAFileLeaf const& leaf) const
{
    ZEVAFile::CPtr const file = leaf.getFile();
    ZEVACoordinate const site = file->getSiteCoordinates();
    logDebug("Processing 3d data: " + leaf.getSite() + "." + leaf.getProduct() + "." + leaf.getConfiguration() + "."
             + leaf.getTime());
    logDebug("site: lat=" + number(site.getLat()) + ", lon=" + number(site.getLon()));
    logDebug("size(m): x=" + number(file->getLengthM()) + ", y=" + number(file->getWidthM())
             + ", z=" + number(file->getHeightM()));
    logDebug("size(p): x=" + QString::number(file->getXPoints()) + ", y=" + QString::number(file->getYPoints())
             + ", z=" + QString::number(file->getZPoints()));
    logDebug("site elevation: " + QString::number(file->getRadarElevation()));
    logDebug("ground elevation: " + QString::number(file->getGroundElevation()));
}

void ZEVAGUI::updateVisualization(bool force)
{
    logDebug("ZEVAGUI::updateVisualization() called.");
    ZEVAVisualization::Ptr const shown = _visualizations.activeVisualization();
    if (shown && _dataFrame) {
        ZEVALog::Instance()->logStatus(tr("Visualizing data set.."), 2);
        // A re-run of the shown data is the latest request: a newer frame still building is dropped.
        _visualizations.request(shown);
        shown->setSourceData(_dataFrame);
        shown->updateVisualization(force);
        updateBusyState();
    }
    logDebug("ZEVAGUI::updateVisualization() finished.");
}

void ZEVAGUI::visualizationFinished(ZEVAVisualization* visualization)
{
    if (_closing)
        return;
    logDebug("ZEVAGUI::visualizationFinished() called.");
    // finished() returns the tracked shared pointer for this raw pointer, or null when it is no
    // longer tracked.
    ZEVAVisualization::Ptr const found = _visualizations.finished(visualization);
    if (found)
        logDebug("Visualization found!");
    logDebug("Remaining visualizations: " + QString::number(_visualizations.visualizationsInProgress()));

    if (!found) {
        ZEVALog::Instance()->logError("ZEVAGUI::visualizationFinished(): Visualization not found anymore!");
    } else if (!_visualizations.isLatest(found)) {
        logDebug("Visualization superseded by a newer request -> ignore!");
        updateBusyState();
    } else if (!isInSequence(found->getDataFrame())) {
        logDebug("Visualization not found in sequence -> ignore!");
        updateBusyState();
    } else {
        logDebug("Visualization found in sequence -> use!");
        showFinishedVisualization(found);
        // Playback advances only after a frame is on screen, so each step takes the visualization
        // time plus the timer wait.
        if (_playing && _animation)
            advancePlayback();
    }
    logDebug("ZEVAGUI::visualizationFinished() finished.");
}

bool ZEVAGUI::isInSequence(ZEVADataFrame::CPtr dataFrame) const
{
    Q_ASSERT(dataFrame);
    bool inSequence = false;
    // Compares frame pointers over the whole sequence without stopping at the first match.
    for (int i = 0; i < _animation->getFrameCount(); ++i)
        inSequence = inSequence || _animation->getDataFrameByIndex(i) == dataFrame;
    return inSequence;
}

void ZEVAGUI::showFinishedVisualization(ZEVAVisualization::Ptr const& visualization)
{
    Q_ASSERT(visualization->getResults());
    setActiveData(visualization);
    _renderer->getCameraInteractor()->applyCamera(true);
    _renderer->render();
    updateToolDialogs();
    updateBusyState();
    if (!_playing)
        ZEVALog::Instance()->logStatus(tr("Done!"), 2);
    logDebug("..total visualization time: " + QString::number(_visualizations.secondsSinceRequest(), 'f', 3)
             + " seconds.");
    updateAnimControls();
}

// The next frame is requested only now that this one is on screen, after the chosen wait.
void ZEVAGUI::advancePlayback()
{
    QSlider* slider = horizontalSlider_animPosition;
    if (slider->value() < slider->maximum()) {
        slider->setValue(slider->value() + 1);
        // The wait is in milliseconds, e.g. a speed of 2 s gives 2001 ms and a speed of 0 still
        // gives 1 ms.
        startAnimTimer(getAnimSpeedInSecs() * 1000 + 1);
    } else if (comboBox_animLoopMode->currentIndex() == 0) {
        logDebug("Animation sequence finished.");
        stopPlayback();
        slider->setValue(slider->maximum());
    } else {
        logDebug("Animation sequence looped.");
        slider->setValue(slider->minimum());
        updateAnimControls();
    }
}

void ZEVAGUI::setActiveData(ZEVAVisualization::Ptr visualization)
{
    logDebug("ZEVAGUI::setActiveData() called.");
    // A visualization without a frame is treated like none and clears the view.
    if (visualization && visualization->getDataFrame())
        showNewVisualization(visualization);
    else
        clearView();
    // Either way, any frame kept has 3D data; the label, tools, lists and animation controls below
    // are refreshed from it.
    Q_ASSERT(!_dataFrame || _dataFrame->getData3d());

    updateDataIdLabel(_dataFrame);
    updateToolDialogs();
    updateAvailableSites();
    updateAvailableProducts();
    updateAnimControls();
    _renderer->render();
    logDebug("ZEVAGUI::setActiveData() finished.");
}

void ZEVAGUI::showNewVisualization(ZEVAVisualization::Ptr const& visualization)
{
    logDebug("New visualization available..");
    ZEVADataFrame::CPtr const newFrame = visualization->getDataFrame();
    ZEVAFileLeaf::CPtr const newLeaf = newFrame->getData3d();
    Q_ASSERT(newLeaf);
    // Computed before _dataFrame is replaced; having no previous frame also counts as a site
    // change.
    bool const siteChanged = !_dataFrame || _dataFrame->getData3d()->getSite() != newLeaf->getSite();

    _visualizations.show(visualization);
    // The frames of the sequence are the main window's own; the visualization sees them as const.
    _dataFrame = boost::const_pointer_cast<ZEVADataFrame>(newFrame);
    _renderer->setVisualization(visualization->getResults());

    if (siteChanged) {
        logDebug("Site changed -> reset view angle & cursor tool.");
        ZEVAFile::CPtr const file = newLeaf->getFile();
        // The camera starts above the radar at twice the grid's horizontal diagonal, e.g. 300000 m
        // by 400000 m gives a diagonal of 500000 m, a height of 1000000 m and a range of 2000000
        // m.
        double const diagonal = std::hypot(file->getLengthM(), file->getWidthM());
        resetCamera(ZEVAPoint3D(0, 0, 2 * diagonal), 4 * diagonal, diagonal);
        _renderer->render();
        _cursorTool->resetCursor();
    }
}

void ZEVAGUI::clearView()
{
    if (_dataFrame)
        ZEVALog::Instance()->logHistory(tr("Current data file closed."));
    logDebug("New visualization not available..");
    // Range and target distance 0 take the navigator's defaults.
    resetCamera(ZEVAPoint3D(0, 0, OVERVIEW_HEIGHT_M), 0, 0);
    _renderer->removeVisualization();
    // The shown visualization drops its results, and then every tracked one is retired.
    if (ZEVAVisualization::Ptr const shown = _visualizations.activeVisualization())
        shown->resetVisualization();
    _visualizations.retireAll();
    _renderer->render();
    _dataFrame.reset();
    // The frame and the animation are reset last, after the renderer has lost the visualization.
    _animation->resetAnimation();
}

// Not silent: the navigator reports the reset, which records the camera as the current view angle.
void ZEVAGUI::resetCamera(ZEVAPoint3D const& position, double range, double maxTargetDistance)
{
    vtkSmartPointer<ZEVACameraInteractor> const navigator = _renderer->getCameraInteractor();
    navigator->resetCamera(position, TOP_DOWN, range, maxTargetDistance);
    navigator->applyCamera(false);
}
