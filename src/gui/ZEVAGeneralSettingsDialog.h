#ifndef ZEVAGENERALSETTINGSDIALOG_H
#define ZEVAGENERALSETTINGSDIALOG_H

#include <QDialog>

class ZEVADialogParentInterface;

// The non-modal general settings window.
class ZEVAGeneralSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    ZEVAGeneralSettingsDialog(QWidget* parent, ZEVADialogParentInterface* iface);

    void enableSettingControls(bool enable);

signals:
    void applyChanges();
    void clearGeoCache();

private:
    ZEVADialogParentInterface* _parentInterface;
};

#endif
