#include "ZEVADoubleModeDialog.h"

ZEVADoubleModeDialog::ZEVADoubleModeDialog(QWidget* parent, ZEVADialogParentInterface* iface)
    : QDialog(parent)
    , _parentInterface(iface)
{
    setWindowTitle(tr("ZEVA Volumer Extra window"));
}

void ZEVADoubleModeDialog::showDialog()
{
    show();
    raise();
    activateWindow();
}

void ZEVADoubleModeDialog::hideDialog()
{
    hide();
}

bool ZEVADoubleModeDialog::dialogVisible() const
{
    return isVisible();
}

void ZEVADoubleModeDialog::updateValues()
{
}

void ZEVADoubleModeDialog::setData(ZEVADataFrame::CPtr, ZEVADisplayState::CPtr, ZEVAViewAngle::CPtr)
{
}
