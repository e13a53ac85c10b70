#ifndef ZEVACURSORTOOLDIALOG_H
#define ZEVACURSORTOOLDIALOG_H

#include "ZEVAToolDialogInterface.h"
#include "ZEVAPoint3D.h"
#include <QDialog>

class ZEVADialogParentInterface;

// Probes the shown 3D data at the 3D cursor.
class ZEVACursorToolDialog : public QDialog, public ZEVAToolDialogInterface
{
    Q_OBJECT

public:
    ZEVACursorToolDialog(QWidget* parent, ZEVADialogParentInterface* iface);

    void showDialog() override;
    void hideDialog() override;
    bool dialogVisible() const override;
    void updateValues() override;

    void newCursorPosition(ZEVAPoint3D const& point);
    void resetCursor();

private:
    ZEVADialogParentInterface* _parentInterface;
};

#endif
