#include "ZEVAGeneralSettingsDialog.h"

ZEVAGeneralSettingsDialog::ZEVAGeneralSettingsDialog(QWidget* parent, ZEVADialogParentInterface* iface)
    : QDialog(parent)
    , _parentInterface(iface)
{
    setWindowTitle(tr("Settings window"));
}

void ZEVAGeneralSettingsDialog::enableSettingControls(bool)
{
}
