#include "ZEVAProductInformationDialog.h"

ZEVAProductInformationDialog::ZEVAProductInformationDialog(QWidget* parent, ZEVADialogParentInterface* iface)
    : QDialog(parent)
    , _parentInterface(iface)
{
    setWindowTitle(tr("Product information"));
}

void ZEVAProductInformationDialog::showDialog()
{
    show();
    raise();
    activateWindow();
}

void ZEVAProductInformationDialog::hideDialog()
{
    hide();
}

bool ZEVAProductInformationDialog::dialogVisible() const
{
    return isVisible();
}

void ZEVAProductInformationDialog::updateValues()
{
}

ZEVAColormap::CPtr ZEVAProductInformationDialog::getColormap() const
{
    return ZEVAColormap::CPtr();
}

ZEVAProductSettings::Ptr ZEVAProductInformationDialog::getProductSettings() const
{
    return ZEVAProductSettings::Ptr();
}

void ZEVAProductInformationDialog::enableProdSettings(bool)
{
}
