// Main window: display-state and view-angle presets, and the camera followed into the view angle.
#include "ZEVAGui.h"

#include "ZEVACameraInteractor.h"
#include "ZEVAConfig.h"
#include "ZEVADisplayStateManager.h"
#include "ZEVALog.h"
#include "ZEVAViewAngleManager.h"

namespace {

void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

QString customText()
{
    // Translated on each call, so comparisons see the same text the selector holds.
    return ZEVAGUI::tr("Custom");
}

QString managePresetsText()
{
    return ZEVAGUI::tr("(Manage presets)");
}

// Fills a preset selector: "Custom", the names, "(Manage presets)". A preset selected before stays
// selected by its name (the first of equal names); anything else falls back to "Custom".
void refillPresetSelector(QComboBox* selector, QStringList const& names)
{
    // Taken before clear(), which empties the current text.
    QString previous = selector->currentText();
    selector->clear();
    selector->addItems(QStringList(customText()) + names + QStringList(managePresetsText()));
    int index = selector->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An empty previous text or either fixed entry gives index 0: "Custom".
    bool keep = index >= 0 && !previous.isEmpty() && previous != customText() && previous != managePresetsText();
    selector->setCurrentIndex(keep ? index : 0);
}

void logPresetChoice(QComboBox const* selector, int presets)
{
    logDebug("Current idx=" + QString::number(selector->currentIndex()));
    logDebug("Current combo count=" + QString::number(selector->count()));
    logDebug("Current list count=" + QString::number(presets));
}

}

void ZEVAGUI::updateDisplayStates()
{
    logDebug("ZEVAGUI::updateDisplayStates() called.");
    refillPresetSelector(comboBox_displayState, _generalSettings->getDisplayStateNames());
    logDebug("ZEVAGUI::updateDisplayStates() finished.");
}

void ZEVAGUI::updateViewAngles()
{
    logDebug("ZEVAGUI::updateViewAngles() called.");
    refillPresetSelector(comboBox_viewAngle, _generalSettings->getViewAngleNames());
    logDebug("ZEVAGUI::updateViewAngles() finished.");
}

void ZEVAGUI::comboBoxDisplayState(QString const& state)
{
    logDebug("ZEVAGUI::comboBoxDisplayState() called.");
    logDebug("selected display state: " + state);
    // Layout: 0 "Custom", 1 the built-in default, last the preset manager; each index k between
    // gives preset k - 2.
    int index = comboBox_displayState->currentIndex();
    int last = comboBox_displayState->count() - 1;
    QList<ZEVADisplayState::Ptr> const& presets = _generalSettings->getDisplayStates();
    // Fewer than three entries means the selector holds no usable choice.
    if (last < 2 || index == 0) {
        // "Custom": the state stays as it is.
    } else if (index == 1) {
        // A default-constructed state, named with the translated default text, stands for the
        // built-in default.
        ZEVADisplayState builtIn;
        builtIn.setName(ZEVAConfig::defaultValueTranslated());
        applyDisplayState(builtIn, "Apply default display state");
    } else if (index == last) {
        // The manager runs modally; while it is open its presetItemApplied signal applies a preset
        // at once.
        ZEVADisplayStateManager manager(this);
        connect(&manager, SIGNAL(presetItemApplied(int)), this, SLOT(displayStatePresetItemApplied(int)));
        manager.exec();
        // After the manager closes the selector is refilled and the presets saved, since the
        // manager may have edited them.
        updateDisplayStates();
        saveDisplayStatePresets();
    } else {
        logPresetChoice(comboBox_displayState, presets.size());
        // value() gives a null pointer for an out-of-range position; index 3 maps to preset 1.
        ZEVADisplayState::Ptr preset = presets.value(index - 2);
        if (preset)
            applyDisplayState(*preset, "Apply preset display state: " + preset->getName());
    }
    logDebug("ZEVAGUI::comboBoxDisplayState() finished.");
}

// The presets are re-read first: the manager may have changed them before applying one.
void ZEVAGUI::displayStatePresetItemApplied(int row)
{
    logDebug("ZEVAGUI::displayStatePresetItemApplied() called.");
    updateDisplayStates();
    saveDisplayStatePresets();
    ZEVADisplayState::Ptr preset = _generalSettings->getDisplayStates().value(row);
    if (preset) {
        // Preset row r is selector entry r + 2, after "Custom" and the default.
        comboBox_displayState->setCurrentIndex(row + 2);
        applyDisplayState(*preset, "Apply preset display state: " + preset->getName());
    }
    logDebug("ZEVAGUI::displayStatePresetItemApplied() finished.");
}

void ZEVAGUI::applyDisplayState(ZEVADisplayState const& state, QString const& debugLine)
{
    ZEVALog::Instance()->logHistory(tr("Display state: %1").arg(state.getName()));
    logDebug(debugLine);
    state.printDisplayState();
    // The state is copied into the current display state first, then the controls and the view
    // follow it.
    _currentDisplayState->copyState(state);
    updateGUIGroups();
    updateVisualization(false);
}

void ZEVAGUI::comboBoxViewAngle(QString const& angle)
{
    logDebug("ZEVAGUI::comboBoxViewAngle() called.");
    logDebug("selected view angle: " + angle);
    Q_ASSERT(_renderer && _currentViewAngle);
    // Recorded first, so the current view angle holds the camera as it was before this choice.
    recordCamera();
    int index = comboBox_viewAngle->currentIndex();
    int last = comboBox_viewAngle->count() - 1;
    QList<ZEVAViewAngle::Ptr> const& presets = _generalSettings->getViewAngles();
    if (last < 2 || index == 0) {
        // "Custom": the camera stays where it is.
    } else if (index == 1) {
        ZEVALog::Instance()->logHistory(tr("View angle: Default"));
        // Entry 1 resets the camera instead of applying a stored angle.
        _renderer->resetCamera();
        _renderer->render();
    } else if (index == last) {
        ZEVAViewAngleManager manager(this);
        connect(&manager, SIGNAL(presetItemApplied(int)), this, SLOT(viewAnglePresetItemApplied(int)));
        manager.exec();
        updateViewAngles();
        saveViewAnglePresets();
    } else {
        logPresetChoice(comboBox_viewAngle, presets.size());
        ZEVAViewAngle::Ptr preset = presets.value(index - 2);
        if (preset)
            applyViewAngle(*preset);
    }
    logDebug("ZEVAGUI::comboBoxViewAngle() finished.");
}

void ZEVAGUI::viewAnglePresetItemApplied(int row)
{
    logDebug("ZEVAGUI::viewAnglePresetItemApplied() called.");
    updateViewAngles();
    saveViewAnglePresets();
    logDebug("newIndex=" + QString::number(row));
    // Read after the refill, so row indexes the updated preset list.
    ZEVAViewAngle::Ptr preset = _generalSettings->getViewAngles().value(row);
    if (preset) {
        comboBox_viewAngle->setCurrentIndex(row + 2);
        applyViewAngle(*preset);
    }
    logDebug("ZEVAGUI::viewAnglePresetItemApplied() finished.");
}

// Moves the camera silently: the selector stays on the preset and the current view angle keeps the
// camera of the last camera event.
void ZEVAGUI::applyViewAngle(ZEVAViewAngle const& angle)
{
    ZEVALog::Instance()->logHistory(tr("View angle: %1").arg(angle.getName()));
    logDebug("Apply preset view angle:" + angle.getName());
    vtkSmartPointer<ZEVACameraInteractor> navigator = _renderer->getCameraInteractor();
    *navigator = angle;
    navigator->applyCamera(true);
    _renderer->render();
}

// The renderer reports a camera reset from its own constructor, before _renderer is set: the copy
// is skipped until the window is complete.
void ZEVAGUI::recordCamera()
{
    if (!_currentViewAngle || !_renderer)
        return;
    vtkSmartPointer<ZEVACameraInteractor> navigator = _renderer->getCameraInteractor();
    // The current view angle becomes a copy of the interactor's camera.
    if (navigator)
        *_currentViewAngle = *navigator;
}

void ZEVAGUI::cameraMoved(ZEVACameraInteractor*)
{
    recordCamera();
    // A moved camera no longer matches a preset, so the selector goes to "Custom".
    comboBox_viewAngle->setCurrentIndex(0);
}

void ZEVAGUI::cameraReset(ZEVACameraInteractor*)
{
    recordCamera();
    // A reset camera is the default view, entry 1.
    comboBox_viewAngle->setCurrentIndex(1);
}

void ZEVAGUI::saveDisplayStatePresets()
{
    // The current display state is passed along with the presets to be saved.
    if (!_generalSettings->saveDisplayStates(_currentDisplayState))
        ZEVALog::Instance()->logHistory(tr("Display state presets could not be saved."));
}

void ZEVAGUI::saveViewAnglePresets()
{
    if (!_generalSettings->saveViewAngles(_currentViewAngle))
        ZEVALog::Instance()->logHistory(tr("View angle presets could not be saved."));
}
