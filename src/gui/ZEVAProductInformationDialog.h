#ifndef ZEVAPRODUCTINFORMATIONDIALOG_H
#define ZEVAPRODUCTINFORMATIONDIALOG_H

#include "ZEVAToolDialogInterface.h"
#include "ZEVAColormap.h"
#include "ZEVAProductSettings.h"
#include <QDialog>

class ZEVADialogParentInterface;

// Rendering parameters and colour scale of the shown product.
class ZEVAProductInformationDialog : public QDialog, public ZEVAToolDialogInterface
{
    Q_OBJECT

public:
    ZEVAProductInformationDialog(QWidget* parent, ZEVADialogParentInterface* iface);

    void showDialog() override;
    void hideDialog() override;
    bool dialogVisible() const override;
    void updateValues() override;

    ZEVAColormap::CPtr getColormap() const;
    ZEVAProductSettings::Ptr getProductSettings() const;
    void enableProdSettings(bool enable);

signals:
    void applyChanges();

private:
    ZEVADialogParentInterface* _parentInterface;
};

#endif
