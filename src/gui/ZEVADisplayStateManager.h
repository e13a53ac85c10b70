#ifndef ZEVADISPLAYSTATEMANAGER_H
#define ZEVADISPLAYSTATEMANAGER_H

#include "ZEVAPresetManager.h"

#include "ui_DisplayStateManager.h"

// Keeper of the display-state presets: Save copies the main window's current display state.
class ZEVADisplayStateManager : public ZEVAPresetManager, public Ui_DisplayStateManager
{
    Q_OBJECT

public:
    explicit ZEVADisplayStateManager(ZEVADialogParentInterface* parent);
    ~ZEVADisplayStateManager() override;

protected:
    QStringList presetNames() const override;
    int removePreset(int index) override;
    void appendCurrent(QString const& name) override;
};

#endif
