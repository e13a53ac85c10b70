/*
 * Turns one data frame at a time into an image file, with a worker thread and the main thread
 * sharing the job through _busy, _written and _cancelled under _handOverLock. The worker calls
 * initVisualization, canVisualize and startVisualization, then blocks in waitUntilReady. The
 * pipeline's visualizationFinished call on the main thread renders the picture off screen, writes
 * it and wakes the worker through finishJob. Display state and view angle come from the presets
 * named in the background settings.
 */
#include "ZEVAOffscreenVisualizer.h"

#include "ZEVAImageFile.h"
#include "ZEVALog.h"
#include "ZEVAOffscreenCapture.h"

#include <QMutexLocker>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

namespace {

// A job still waiting after this long is reported; the wait goes on until the picture is done or
// the service stops.
const unsigned long WAIT_REPORT_MS = 60000;

// Index of the wanted name in a preset name list, 0 (the built-in entry) when it is not there.
int presetIndex(QStringList const& names, QString const& wanted)
{
    int index = names.indexOf(wanted);
    // With three names, a wanted third name gives 2 and an unknown one gives 0; callers take
    // stored preset index - 1, since the stored presets follow the built-in entry.
    return index < 0 ? 0 : index;
}

} // namespace

ZEVAOffscreenVisualizer::ZEVAOffscreenVisualizer()
    : _busy(false)
    , _written(false)
    , _cancelled(false)
{
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::ZEVAOffscreenVisualizer() called.");
    // The visualization is given this object, a ZEVAVisualizationObserver, so it can call
    // visualizationFinished and the settings getters.
    _visualization.reset(new ZEVAVisualization(this));
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::ZEVAOffscreenVisualizer() finished.");
}

ZEVAOffscreenVisualizer::~ZEVAOffscreenVisualizer()
{
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::~ZEVAOffscreenVisualizer() called.");
    // Aborted first, so no pipeline work is left running against this object while its members are
    // destroyed.
    _visualization->abort();
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::~ZEVAOffscreenVisualizer() finished.");
}

void ZEVAOffscreenVisualizer::initVisualization()
{
    // Each call replaces all three settings objects; applyPresetDisplayState needs all three, and
    // canVisualize reads _displayState, so this runs first.
    _generalSettings.reset(new ZEVAGeneralSettings());
    _backgroundSettings.reset(new ZEVABackgroundSettings());
    _displayState.reset(new ZEVADisplayState());
    applyPresetDisplayState();
}

void ZEVAOffscreenVisualizer::applyPresetDisplayState()
{
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::applyPresetDisplayState() called.");
    _generalSettings->loadDisplayStates(_displayState);
    ZEVALog::Instance()->logDebug(QString("Loaded %1 display state presets").arg(_generalSettings->getDisplayStates().size()));

    QStringList names = _generalSettings->getDisplayStateNames();
    int index = presetIndex(names, _backgroundSettings->getDisplayStateName());
    ZEVALog::Instance()->logDebug(QString("Use display state preset: (%1) %2").arg(index).arg(names.value(index)));
    // Index 0 resets to a default display state; any other index n copies stored preset n - 1, so
    // index 2 takes the second stored preset.
    if (index == 0)
        _displayState->copyState(ZEVADisplayState());
    else
        _displayState->copyState(*_generalSettings->getDisplayStates().at(index - 1));

    ZEVALog::Instance()->logDebug("Applied display state:");
    ZEVALog::Instance()->logDebug("---");
    _displayState->printDisplayState();
    ZEVALog::Instance()->logDebug("---");
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::applyPresetDisplayState() finished.");
}

bool ZEVAOffscreenVisualizer::canVisualize(ZEVADataFrame::CPtr frame, bool triggeredBy2D) const
{
    // With the 2D layer on, only a frame carrying 2D data is drawn; with it off, a frame is drawn
    // only when it was not triggered by 2D data.
    if (_displayState->has2DEnabled()) {
        ZEVALog::Instance()->logDebug("2d layer is enabled");
        if (frame->getData2d())
            return true;
        ZEVALog::Instance()->logDebug("Data frame does not have required 2d data");
        return false;
    }
    if (triggeredBy2D) {
        ZEVALog::Instance()->logDebug("Don't want to visualize without 2D data");
        return false;
    }
    return true;
}

void ZEVAOffscreenVisualizer::startVisualization(ZEVADataFrame::CPtr frame, QString const& path)
{
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::startVisualization() called.");
    {
        QMutexLocker locker(&_handOverLock);
        if (_cancelled)
            return;
        // Set before the pipeline starts, so a finish that arrives quickly on the main thread
        // still finds a job; _written is cleared so this job reports only its own result.
        _busy = true;
        _written = false;
    }
    // Set before updateVisualization starts the job, because renderAndWrite on the main thread
    // writes to this path.
    _outputPath = path;
    _visualization->setSourceData(frame);
    _visualization->updateVisualization(true);
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::startVisualization() finished.");
}

bool ZEVAOffscreenVisualizer::waitUntilReady()
{
    QMutexLocker locker(&_handOverLock);
    // Both flags are re-checked after every wake-up; a timed-out wait only logs (60000 ms shows as
    // 60 s) and waiting goes on.
    while (_busy && !_cancelled) {
        if (!_handOverDone.wait(&_handOverLock, WAIT_REPORT_MS))
            ZEVALog::Instance()->logError(QString("Picture not finished after %1 s, still waiting: %2")
                                              .arg(WAIT_REPORT_MS / 1000)
                                              .arg(_outputPath));
    }
    // True only when the main thread finished the job and wrote the file; a cancel during the job
    // leaves _busy set and gives false.
    return _written && !_busy;
}

void ZEVAOffscreenVisualizer::cancel()
{
    QMutexLocker locker(&_handOverLock);
    // _busy is left alone: a job still in the pipeline is later seen as cancelled in
    // visualizationFinished and is not rendered.
    _cancelled = true;
    _handOverDone.wakeAll();
}

void ZEVAOffscreenVisualizer::finishJob(bool written)
{
    QMutexLocker locker(&_handOverLock);
    _written = written;
    _busy = false;
    _handOverDone.wakeAll();
}

ZEVAGeneralSettings::CPtr ZEVAOffscreenVisualizer::getVisualizationGeneralSettings()
{
    return _generalSettings;
}

ZEVADisplayState::CPtr ZEVAOffscreenVisualizer::getVisualizationDisplayState()
{
    return _displayState;
}

void ZEVAOffscreenVisualizer::visualizationFinished(ZEVAVisualization* visualization)
{
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::visualizationFinished() called.");
    bool cancelled;
    {
        QMutexLocker locker(&_handOverLock);
        // A finish with no job started, or after cancel, skips rendering but still resets and
        // hands over.
        cancelled = _cancelled || !_busy;
    }
    bool written = !cancelled && renderAndWrite(visualization);
    // Reset before finishJob, so the worker is woken only after the previous result is cleared.
    _visualization->resetVisualization();
    finishJob(written);
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::visualizationFinished() finished.");
}

bool ZEVAOffscreenVisualizer::renderAndWrite(ZEVAVisualization* visualization)
{
    ZEVAViewAngle::Ptr viewAngle(new ZEVAViewAngle());
    applyPresetViewAngle(viewAngle);

    // Legend, colour scale and compass keep the Scene defaults (shown, day mode), and shownIn
    // stays null: no on-screen window holds this item.
    ZEVAOffscreenCapture::Scene scene;
    scene.visualization = visualization->getResults();
    scene.frame = visualization->getDataFrame();
    scene.settings = _generalSettings;
    scene.cameraPosition = viewAngle->getCameraPosition();
    scene.cameraDirection = viewAngle->getCameraDirection();
    vtkSmartPointer<vtkImageData> image =
        ZEVAOffscreenCapture::capture(scene, _backgroundSettings->getWidth(), _backgroundSettings->getHeight());

    auto const format = static_cast<ZEVAExportSettings::OutputFormat>(_backgroundSettings->getOutputFormat());
    if (!ZEVAImageFile::write(image, format, _outputPath)) {
        ZEVALog::Instance()->logError("Writing output failed: " + _outputPath);
        return false;
    }
    ZEVALog::Instance()->logDebug("Wrote output file:");
    ZEVALog::Instance()->logDebug(_outputPath);
    return true;
}

void ZEVAOffscreenVisualizer::applyPresetViewAngle(ZEVAViewAngle::Ptr viewAngle)
{
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::applyPresetViewAngle() called.");
    // The data frame is needed because the built-in entry builds a top view from the frame's 3D
    // file length.
    Q_ASSERT_X(_visualization.get() && _visualization->getDataFrame().get(), "applyPresetViewAngle",
               "_visualization.get() && _visualization->getDataFrame().get()");
    _generalSettings->loadViewAngles(viewAngle);
    ZEVALog::Instance()->logDebug(QString("Loaded %1 view angle presets").arg(_generalSettings->getViewAngles().size()));

    QStringList names = _generalSettings->getViewAngleNames();
    int index = presetIndex(names, _backgroundSettings->getViewAngleName());
    ZEVALog::Instance()->logDebug(QString("Use view angle preset: (%1) %2").arg(index).arg(names.value(index)));
    // Index 0 computes a top view from that length; index n copies stored view angle n - 1.
    if (index == 0) {
        *viewAngle = ZEVAViewAngle::topView(_visualization->getDataFrame()->getData3d()->getFile()->getLengthM());
    } else {
        *viewAngle = *_generalSettings->getViewAngles().at(index - 1);
    }

    ZEVALog::Instance()->logDebug("Applied view angle:");
    ZEVALog::Instance()->logDebug("---");
    viewAngle->printViewAngle();
    ZEVALog::Instance()->logDebug("---");
    ZEVALog::Instance()->logDebug("ZEVAOffscreenVisualizer::applyPresetViewAngle() finished.");
}
