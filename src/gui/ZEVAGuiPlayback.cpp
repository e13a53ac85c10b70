// Main window: playback and animation controls.
#include "ZEVAGui.h"

#include "ZEVALog.h"

#include <QSignalBlocker>
#include <QTimer>

namespace {

void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

// Each table is indexed by the position of the matching selector, so the orders must match the
// selector entries.
int const SPAN_HOURS[] = { 3, 6, 12, 24 };
int const INTERVAL_MINUTES[] = { 5, 15, 30, 60 };
int const SPEED_SECONDS[] = { 0, 1, 3, 5, 10 };

// The entry of the table at index; 0 outside it (an empty selector gives -1).
template <size_t N>
int tableValue(int const (&table)[N], int index)
{
    // Example: index 2 in SPAN_HOURS gives 12; index -1 or 4 gives 0.
    return index >= 0 && index < int(N) ? table[index] : 0;
}

// Delay before loading a frame after the slider moves other than by dragging; each restart of the
// timer postpones the load.
int const SLIDER_LOAD_DELAY_MS = 500;
// A one-millisecond start, which makes the load happen after the current event has been handled.
int const IMMEDIATE_MS = 1;

}

int ZEVAGUI::getAnimTimeSpanInSecs() const
{
    // Example: index 1 gives 6 hours, 21600 seconds.
    return tableValue(SPAN_HOURS, comboBox_animTimeSpan->currentIndex()) * 3600;
}

int ZEVAGUI::getAnimFrameIntervalInSecs() const
{
    // Example: index 0 gives 5 minutes, 300 seconds.
    return tableValue(INTERVAL_MINUTES, comboBox_animInterval->currentIndex()) * 60;
}

int ZEVAGUI::getAnimSpeedInSecs() const
{
    return tableValue(SPEED_SECONDS, comboBox_animSpeed->currentIndex());
}

// Stopping first makes every call restart the countdown from ms.
void ZEVAGUI::startAnimTimer(int ms)
{
    _animTimer->stop();
    _animTimer->start(ms);
}

void ZEVAGUI::updateAnimIcons()
{
    // Four icons: pause while playing, play otherwise, each in a night and a day variant.
    if (_nightMode)
        toolButton_play->setIcon(_playing ? _iconPauseNight : _iconPlayNight);
    else
        toolButton_play->setIcon(_playing ? _iconPauseDay : _iconPlayDay);
}

void ZEVAGUI::updateAnimControls()
{
    logDebug(" ZEVAGUI::updateAnimControls() called.");
    int const frames = _animation->getFrameCount();
    logDebug("seqLen=" + QString::number(frames));
    logDebug("seqPos=" + QString::number(_animation->getCurrentIndex()));
    QSlider* slider = horizontalSlider_animPosition;
    QString const blank(" ");
    if (frames > 0) {
        // With frames, the slider spans 0 to frames - 1; QSlider moves its value into the new
        // range.
        slider->setRange(0, frames - 1);
        int const value = slider->value();
        // Frames are shown from one: slider value 0 with 10 frames reads "Frame: 1 / 10".
        label_animFrame->setText(tr("Frame:") + " " + QString::number(value + 1) + " / " + QString::number(frames));
        label_animStartTime->setText(_generalSettings->formattedTimeShort(_animation->getStartTime()));
        ZEVAAnimationFrame::Ptr const frame = _animation->getFrameByIndex(value);
        // With no frame at the slider value the frame-time label keeps its earlier text.
        if (frame)
            label_animFrameTime->setText(_generalSettings->formattedTimeShort(frame->getDataTime()));
        // A single frame shows no end time.
        label_animEndTime->setText(frames == 1 ? blank
                                               : _generalSettings->formattedTimeShort(_animation->getEndTime()));
    } else {
        // No frames: the slider is pinned to 0 and every time label is blanked.
        label_animFrame->setText(tr("Frame:") + " 0 / 0");
        slider->setRange(0, 0);
        slider->setValue(0);
        for (QLabel* label : { label_animStartTime, label_animFrameTime, label_animEndTime })
            label->setText(blank);
    }
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksAbove);
    updateAnimIcons();
    logDebug(" ZEVAGUI::updateAnimControls() finished.");
}

// After a rebuild the slider stands on the current frame, which is already being shown or loaded:
// set silently, or its change would load the frame a second time.
void ZEVAGUI::showSequencePosition()
{
    {
        QSignalBlocker blocker(horizontalSlider_animPosition);
        // qMax keeps the range and value at 0 when the sequence is empty or has no current index.
        horizontalSlider_animPosition->setRange(0, qMax(0, _animation->getFrameCount() - 1));
        horizontalSlider_animPosition->setValue(qMax(0, _animation->getCurrentIndex()));
    }
    updateAnimControls();
}

void ZEVAGUI::animVisibility(int state)
{
    // Any state other than Qt::Checked, including partially checked, hides the dock.
    if (state == Qt::Checked) {
        logDebug("Showing animation dock");
        dockWidget_anim->show();
    } else {
        logDebug("Siding animation dock");
        dockWidget_anim->hide();
    }
}

void ZEVAGUI::animTimerEvent()
{
    logDebug("ZEVAGUI::animTimerEvent() called.");
    logDebug("sliderPos=" + QString::number(horizontalSlider_animPosition->value()));
    logDebug("animPos=" + QString::number(_animation->getCurrentIndex()));
    // The slider value decides which frame is loaded; the sequence follows it and the frame's data
    // is shown.
    _animation->goToFrame(horizontalSlider_animPosition->value());
    updateData(_animation->getCurrentDataFrame());
    logDebug("ZEVAGUI::animTimerEvent() finished.");
}

void ZEVAGUI::toggleAnimControls(bool on)
{
    logDebug(on ? "Enabled." : "Disabled.");
    // Floating and docking again makes the dock take its new size.
    bool const docked = !dockWidget_anim->isFloating();
    if (docked)
        dockWidget_anim->setFloating(true);
    frame_animControls->setVisible(on);
    if (docked)
        dockWidget_anim->setFloating(false);
}

void ZEVAGUI::animPlay()
{
    logDebug("ZEVAGUI::animPlay() called.");
    // Play and stop share one button: while playing, a press stops playback.
    if (_playing) {
        logDebug("Stop.");
        ZEVALog::Instance()->logStatus(tr("Animation stopped."), 2);
        stopPlayback();
    } else {
        logDebug("Play.");
        // Fewer than two frames gives nothing to step through, so playback does not start.
        if (_animation->getFrameCount() < 2) {
            ZEVALog::Instance()->logHistory(tr("Not enough frames to animate."));
        } else {
            ZEVALog::Instance()->logStatus(tr("Animating data set.."), 2);
            _playing = true;
            updateBusyState();
            updateAnimIcons();
            QSlider* slider = horizontalSlider_animPosition;
            // At the last position playback starts again from the first; with a maximum of 9 and a
            // value of 9 the slider goes to 0.
            if (slider->value() >= slider->maximum())
                slider->setValue(slider->minimum());
            updateAnimControls();
            startAnimTimer(IMMEDIATE_MS);
        }
    }
    logDebug("ZEVAGUI::animPlay() finished.");
}

void ZEVAGUI::stopPlayback()
{
    // Cleared before the timer stops, then busy state, icons and controls are refreshed from the
    // stopped state.
    _playing = false;
    _animTimer->stop();
    updateBusyState();
    updateAnimIcons();
    updateAnimControls();
}

void ZEVAGUI::animPrev()
{
    logDebug("ZEVAGUI::animPrev() called.");
    QSlider* slider = horizontalSlider_animPosition;
    // At the first position nothing happens: no wrap-around.
    if (slider->value() > slider->minimum())
        slider->setValue(slider->value() - 1);
    logDebug("ZEVAGUI::animPrev() finished.");
}

void ZEVAGUI::animNext()
{
    logDebug("ZEVAGUI::animNext() called.");
    QSlider* slider = horizontalSlider_animPosition;
    if (slider->value() < slider->maximum())
        slider->setValue(slider->value() + 1);
    logDebug("ZEVAGUI::animNext() finished.");
}

void ZEVAGUI::animSliderChanged(int value)
{
    logDebug("ZEVAGUI::animSliderChanged() called.");
    logDebug("sliderPos=" + QString::number(value));
    logDebug("sliderMax=" + QString::number(horizontalSlider_animPosition->maximum()));
    // While the handle is held down no frame is loaded; animSliderReleased does that on release.
    if (!horizontalSlider_animPosition->isSliderDown()) {
        logDebug("animPos=" + QString::number(_animation->getCurrentIndex()));
        // A frame is scheduled only when it differs from the current one, after
        // SLIDER_LOAD_DELAY_MS.
        if (value != _animation->getCurrentIndex())
            startAnimTimer(SLIDER_LOAD_DELAY_MS);
    }
    // Labels follow the slider even while it is being dragged.
    updateAnimControls();
    logDebug("ZEVAGUI::animSliderChanged() finished.");
}

void ZEVAGUI::animSliderReleased()
{
    logDebug("ZEVAGUI::animSliderReleased() called.");
    // On release the chosen frame loads at once, unless it is already current.
    if (horizontalSlider_animPosition->value() != _animation->getCurrentIndex())
        startAnimTimer(IMMEDIATE_MS);
    logDebug("ZEVAGUI::animSliderReleased() finished.");
}

// setter is a ZEVAGeneralSettings member that stores the selector index; a failed save is logged,
// and the new value stays in memory.
void ZEVAGUI::storeAnimSelector(void (ZEVAGeneralSettings::*setter)(int), int index)
{
    ((*_generalSettings).*setter)(index);
    if (!_generalSettings->save())
        ZEVALog::Instance()->logError("ZEVAGUI: animation settings could not be saved.");
}

void ZEVAGUI::comboBoxAnimTimeSpan(int index)
{
    logDebug("ZEVAGUI::comboBoxAnimTimeSpan() called.");
    storeAnimSelector(&ZEVAGeneralSettings::setAnimTimeSpan, index);
    ZEVALog::Instance()->logHistory(
        QStringList { tr("Animation time span changed:"), "- " + comboBox_animTimeSpan->currentText() });
    // The sequence position is shown again only when updateTimeParams returns true.
    if (_animation->updateTimeParams(getAnimTimeSpanInSecs(), getAnimFrameIntervalInSecs()))
        showSequencePosition();
    logDebug("ZEVAGUI::comboBoxAnimTimeSpan() finished.");
}

void ZEVAGUI::comboBoxAnimInterval(int index)
{
    logDebug("ZEVAGUI::comboBoxAnimInterval() called.");
    storeAnimSelector(&ZEVAGeneralSettings::setAnimFrameInterval, index);
    ZEVALog::Instance()->logHistory(
        QStringList { tr("Animation interval changed:"), "- " + comboBox_animInterval->currentText() });
    if (_animation->updateTimeParams(getAnimTimeSpanInSecs(), getAnimFrameIntervalInSecs()))
        showSequencePosition();
    logDebug("ZEVAGUI::comboBoxAnimInterval() finished.");
}

void ZEVAGUI::comboBoxAnimLoopMode(int index)
{
    logDebug("ZEVAGUI::comboBoxAnimLoopMode() called.");
    // Loop mode and speed are stored and logged but do not rebuild the sequence.
    storeAnimSelector(&ZEVAGeneralSettings::setAnimLoopMode, index);
    ZEVALog::Instance()->logHistory(tr("Animation loop mode: ") + comboBox_animLoopMode->currentText());
    logDebug("ZEVAGUI::comboBoxAnimLoopMode() finished.");
}

void ZEVAGUI::comboBoxAnimSpeed(int index)
{
    logDebug("ZEVAGUI::comboBoxAnimSpeed() called.");
    storeAnimSelector(&ZEVAGeneralSettings::setAnimSpeed, index);
    ZEVALog::Instance()->logHistory(
        QStringList { tr("Animation speed changed:"), "- " + comboBox_animSpeed->currentText() });
    logDebug("ZEVAGUI::comboBoxAnimSpeed() finished.");
}
