/*
 * Connects the view-angle preset dialog to the view-angle list of the main window's current
 * general settings. Listing names, removing and appending all act directly on the list that
 * getViewAngles() returns by reference, so every change lands in that settings object.
 */
#include "ZEVAViewAngleManager.h"

#include "ZEVAPresetList.h"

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
    return ZEVAPresetList<ZEVAViewAngle>::names(parentInterface()->getCurrentGeneralSettings()->getViewAngles());
}

int ZEVAViewAngleManager::removePreset(int index)
{
    return ZEVAPresetList<ZEVAViewAngle>::removeAt(parentInterface()->getCurrentGeneralSettings()->getViewAngles(),
                                                   index);
}

void ZEVAViewAngleManager::appendCurrent(QString const& name)
{
    QList<ZEVAViewAngle::Ptr>& presets = parentInterface()->getCurrentGeneralSettings()->getViewAngles();
    // The new preset is a separate object that receives the current view angle's value by
    // assignment, so the list never holds the main window's own pointer.
    ZEVAViewAngle::Ptr preset(new ZEVAViewAngle());
    *preset = *parentInterface()->getCurrentViewAngle();
    // The name is set after the copy, because the assignment would otherwise overwrite it with the
    // current view angle's name.
    preset->setName(name);
    logDebug("add item: " + name);
    logDebug("item count=" + QString::number(presets.size()));
    presets.append(preset);
}
