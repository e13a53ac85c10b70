// Main window: history list, status bar, busy state and background-service indicator.
#include "ZEVAGui.h"

#include "DisplayMode.h"
#include "ZEVAGeneralSettingsDialog.h"
#include "ZEVALog.h"
#include "ZEVAProductInformationDialog.h"
#include "ZEVAServiceStatusCheck.h"

#include <QApplication>
#include <QTimer>

// Keeps user feedback in step with the window's state. The history list drops its oldest rows once
// it passes HISTORY_LIMIT, and status messages can be timed. A busy state is derived from running
// visualizations, playback and the pending init timer, and it drives the cursor and which controls
// are enabled. The background service check reports states that are logged only when they change.
// Entering or leaving state 2 flips the export button between its two looks.
void ZEVAGUI::historyAdd(QString const& line)
{
    listWidget_history->addItem(line);
    while (listWidget_history->count() > HISTORY_LIMIT) {
        delete listWidget_history->takeItem(0);
        ZEVALog::Instance()->logDebug("Removed history item. left=" + QString::number(listWidget_history->count()));
    }
    listWidget_history->scrollToBottom();
    listWidget_history->repaint();
}

void ZEVAGUI::historyAdd(QStringList const& lines)
{
    // Each line goes through the log's history channel rather than straight into the list.
    for (QString const& line : lines)
        ZEVALog::Instance()->logHistory(line);
}

void ZEVAGUI::statusAdd(QString const& message, int secs)
{
    // A positive duration shows the message for that many seconds and also logs it; zero or less
    // keeps it until it is replaced.
    if (secs > 0) {
        ZEVALog::Instance()->logDebug("FLASH: " + message);
        statusbar->showMessage(message, secs * 1000);
    } else {
        statusbar->showMessage(message);
    }
}

void ZEVAGUI::stopPlaybackWithoutFrames()
{
    // Playback is stopped only when it is running and fewer than two frames remain.
    if (!_playing || _animation->getFrameCount() >= 2)
        return;
    _animTimer->stop();
    _playing = false;
    updateAnimControls();
}

bool ZEVAGUI::isBusy() const
{
    return _visualizations.visualizationsInProgress() > 0 || _playing || _initTimer != nullptr;
}

void ZEVAGUI::updateBusyState()
{
    // Runs first so that a playback which has lost its frames no longer counts as busy.
    stopPlaybackWithoutFrames();
    bool busy = isBusy();
    // An override cursor that is already set is changed in place instead of being pushed again, so
    // the override stack keeps a single entry.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    else
        QApplication::setOverrideCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    setControlsEnabled(!busy);
}

void ZEVAGUI::setControlsEnabled(bool idle)
{
    int frames = _animation->getFrameCount();
    _productInformation->enableProdSettings(idle);
    _settingsDialog->enableSettingControls(idle);
    for (QAction* action : { importData, closeAction, snapshot, extraWindow })
        action->setEnabled(idle);
    for (QWidget* control : std::initializer_list<QWidget*> {
             comboBox_3DProduct, comboBox_2DProduct, comboBox_liveMode, comboBox_displayState, comboBox_viewAngle,
             groupBox_RadarLayers, groupBox_GEOLayers, comboBox_animTimeSpan, comboBox_animInterval,
             comboBox_animLoopMode, comboBox_animSpeed })
        control->setEnabled(idle);
    // The site selector is enabled only in live mode.
    comboBox_radarSite->setEnabled(idle && _generalSettings->isLiveMode());
    horizontalSlider_animPosition->setEnabled(idle && frames >= 1);
    // While idle, play needs at least two frames; while busy, it stays enabled only during
    // playback with at least two frames.
    toolButton_play->setEnabled(idle ? frames >= 2 : _playing && frames >= 2);
    toolButton_prev->setEnabled(idle && frames >= 2);
    toolButton_next->setEnabled(idle && frames >= 2);
}

void ZEVAGUI::checkBackgroundStatus()
{
    // start() returning false means a check is still running; this one is skipped rather than
    // queued.
    if (!_serviceCheck->start())
        ZEVALog::Instance()->logDebug("Background task check still running; this check is skipped.");
}

void ZEVAGUI::applyBackgroundState(int state)
{
    if (_closing || state == _backgroundState)
        return;
    // The indicator flips whenever state 2 is entered or left, e.g. 1 to 2 and 2 to 0 each toggle
    // once, while 0 to 1 does not.
    if (state == 2 || _backgroundState == 2)
        toggleBackgroundIndicator();
    switch (state) {
    case -1:
        ZEVALog::Instance()->logHistory(tr("Background task activity check failed"));
        break;
    case 0:
        ZEVALog::Instance()->logHistory(tr("Background task is stopped"));
        break;
    case 1:
        ZEVALog::Instance()->logHistory(tr("Background task is running but inactive"));
        break;
    default:
        ZEVALog::Instance()->logHistory(tr("Background task is active"));
        break;
    }
    _backgroundState = state;
}

void ZEVAGUI::toggleBackgroundIndicator()
{
    QString iconKeys[] = { "snapshot", "snapshot_rec" };
    QString texts[] = { tr("Export tool"), tr("Export tool") };
    QString toolTips[] = { tr("Export tool - background output is stopped"),
                           tr("Export tool - background output is active") };
    toggleButton(snapshot, iconKeys, texts, toolTips);
}

void ZEVAGUI::toggleButton(QObject* object, QString* iconKeys, QString* texts, QString* toolTips)
{
    // The object name holds the current icon key. If it equals the first key the second look is
    // used, otherwise the first, so repeated calls alternate.
    int look = object->objectName() == iconKeys[0] ? 1 : 0;
    object->setObjectName(iconKeys[look]);
    if (toolTips)
        object->setProperty("toolTip", toolTips[look]);
    if (texts)
        object->setProperty("text", texts[look]);
    _displayMode->getSingleIcon(object);
}
