#include "ZEVACursorToolDialog.h"

ZEVACursorToolDialog::ZEVACursorToolDialog(QWidget* parent, ZEVADialogParentInterface* iface)
    : QDialog(parent)
    , _parentInterface(iface)
{
    setWindowTitle(tr("Cursor tool"));
}

void ZEVACursorToolDialog::showDialog()
{
    show();
    raise();
    activateWindow();
}

void ZEVACursorToolDialog::hideDialog()
{
    hide();
}

bool ZEVACursorToolDialog::dialogVisible() const
{
    return isVisible();
}

void ZEVACursorToolDialog::updateValues()
{
}

void ZEVACursorToolDialog::newCursorPosition(ZEVAPoint3D const&)
{
}

void ZEVACursorToolDialog::resetCursor()
{
}
