#include "ZEVADisplayStateManager.h"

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
    QStringList names;
    for (ZEVADisplayState::Ptr const& preset : parentInterface()->getCurrentGeneralSettings()->getDisplayStates())
        names << preset->getName();
    return names;
}

int ZEVADisplayStateManager::removePreset(int index)
{
    QList<ZEVADisplayState::Ptr>& presets = parentInterface()->getCurrentGeneralSettings()->getDisplayStates();
    if (index < presets.size())
        presets.removeAt(index);
    return presets.size();
}

void ZEVADisplayStateManager::appendCurrent(QString const& name)
{
    QList<ZEVADisplayState::Ptr>& presets = parentInterface()->getCurrentGeneralSettings()->getDisplayStates();
    ZEVADisplayState::Ptr preset(new ZEVADisplayState());
    preset->copyState(*parentInterface()->getCurrentDisplayState());
    preset->setName(name);
    logDebug("add item: " + name);
    preset->printDisplayState();
    logDebug("item count=" + QString::number(presets.size()));
    logDebug("adding item");
    presets.append(preset);
}
