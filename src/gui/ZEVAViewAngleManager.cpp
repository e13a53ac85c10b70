#include "ZEVAViewAngleManager.h"

ZEVAViewAngleManager::ZEVAViewAngleManager(ZEVADialogParentInterface* parent)
    : ZEVAPresetManager(parent)
{
    logDebug("ZEVAViewAngleManager::ZEVAViewAngleManager()");
    setupUi(this);
    setModal(true);
    bindControls({ listWidget_viewAngles, pushButton_remove, pushButton_apply, lineEdit_presetName,
                   pushButton_save, pushButton_close });
}

ZEVAViewAngleManager::~ZEVAViewAngleManager()
{
    logDebug("ZEVAViewAngleManager::~ZEVAViewAngleManager()");
}

QStringList ZEVAViewAngleManager::presetNames() const
{
    QStringList names;
    for (ZEVAViewAngle::Ptr const& preset : parentInterface()->getCurrentGeneralSettings()->getViewAngles())
        names << preset->getName();
    return names;
}

int ZEVAViewAngleManager::removePreset(int index)
{
    QList<ZEVAViewAngle::Ptr>& presets = parentInterface()->getCurrentGeneralSettings()->getViewAngles();
    if (index < presets.size())
        presets.removeAt(index);
    return presets.size();
}

void ZEVAViewAngleManager::appendCurrent(QString const& name)
{
    QList<ZEVAViewAngle::Ptr>& presets = parentInterface()->getCurrentGeneralSettings()->getViewAngles();
    ZEVAViewAngle::Ptr preset(new ZEVAViewAngle());
    *preset = *parentInterface()->getCurrentViewAngle();
    preset->setName(name);
    logDebug("add item: " + name);
    logDebug("item count=" + QString::number(presets.size()));
    presets.append(preset);
}
