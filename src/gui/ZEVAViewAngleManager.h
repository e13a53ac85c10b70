#ifndef ZEVAVIEWANGLEMANAGER_H
#define ZEVAVIEWANGLEMANAGER_H

#include "ZEVAPresetManager.h"

#include "ui_ViewAngleManager.h"

// Keeper of the view-angle presets: Save copies the camera of the main window's current view angle.
class ZEVAViewAngleManager : public ZEVAPresetManager, public Ui_ViewAngleManager
{
    Q_OBJECT

public:
    explicit ZEVAViewAngleManager(ZEVADialogParentInterface* parent);
    ~ZEVAViewAngleManager() override;

protected:
    QStringList presetNames() const override;
    int removePreset(int index) override;
    void appendCurrent(QString const& name) override;
};

#endif
