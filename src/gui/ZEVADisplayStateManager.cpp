/*
 * Keeps the display-state presets in the main window's general settings. The shared preset dialog
 * calls the three overrides here to list, remove and add entries. Each works on the settings' list
 * in place, so changes land in the settings object itself.
 */
#include "ZEVADisplayStateManager.h"

#include "ZEVAPresetList.h"

ZEVADisplayStateManager::ZEVADisplayStateManager(ZEVADialogParentInterface* parent)
    : ZEVAPresetManager(parent)
{
    logDebug("ZEVADisplayStateManager::ZEVADisplayStateManager() called.");
    setupUi(this);
    setModal(true);
    bindControls({ listWidget_displayStates, pushButton_remove, pushButton_apply, lineEdit_presetName,
                   pushButton_save, pushButton_close });
    logDebug("ZEVADisplayStateManager::ZEVADisplayStateManager() finished.");
}

ZEVADisplayStateManager::~ZEVADisplayStateManager()
{
    logDebug("ZEVADisplayStateManager::~ZEVADisplayStateManager() called.");
    logDebug("ZEVADisplayStateManager::~ZEVADisplayStateManager() finished");
}

QStringList ZEVADisplayStateManager::presetNames() const
{
    return ZEVAPresetList<ZEVADisplayState>::names(parentInterface()->getCurrentGeneralSettings()->getDisplayStates());
}

int ZEVADisplayStateManager::removePreset(int index)
{
    // Index checks are left to the preset list's removeAt, and its return value goes back to the
    // caller unchanged.
    return ZEVAPresetList<ZEVADisplayState>::removeAt(
        parentInterface()->getCurrentGeneralSettings()->getDisplayStates(), index);
}

void ZEVADisplayStateManager::appendCurrent(QString const& name)
{
    // This is a reference, so the append below changes the settings' own list.
    QList<ZEVADisplayState::Ptr>& presets = parentInterface()->getCurrentGeneralSettings()->getDisplayStates();
    ZEVADisplayState::Ptr preset(new ZEVADisplayState());
    // Copies the state into a new object, so later changes in the main view do not alter the
    // preset; the current display state must not be empty.
    preset->copyState(*parentInterface()->getCurrentDisplayState());
    preset->setName(name);
    logDebug("add item: " + name);
    preset->printDisplayState();
    logDebug("item count=" + QString::number(presets.size()));
    logDebug("adding item");
    // No check for an existing preset of the same name happens here.
    presets.append(preset);
}
