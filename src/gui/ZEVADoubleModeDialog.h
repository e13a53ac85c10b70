#ifndef ZEVADOUBLEMODEDIALOG_H
#define ZEVADOUBLEMODEDIALOG_H

#include "ZEVAToolDialogInterface.h"
#include "ZEVADataFrame.h"
#include "ZEVADisplayState.h"
#include "ZEVAViewAngle.h"
#include <QDialog>

class ZEVADialogParentInterface;

// A second, independent 3D view.
class ZEVADoubleModeDialog : public QDialog, public ZEVAToolDialogInterface
{
    Q_OBJECT

public:
    ZEVADoubleModeDialog(QWidget* parent, ZEVADialogParentInterface* iface);

    void showDialog() override;
    void hideDialog() override;
    bool dialogVisible() const override;
    void updateValues() override;

    void setData(ZEVADataFrame::CPtr frame, ZEVADisplayState::CPtr state, ZEVAViewAngle::CPtr angle);

private:
    ZEVADialogParentInterface* _parentInterface;
};

#endif
