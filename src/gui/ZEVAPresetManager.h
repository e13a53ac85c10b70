#ifndef ZEVAPRESETMANAGER_H
#define ZEVAPRESETMANAGER_H

#include "ZEVADialogParentInterface.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <boost/noncopyable.hpp>

class QLineEdit;
class QListWidget;
class QPushButton;

// Modal keeper of one preset list of the general settings: lists the preset names, stores the main
// window's current state under a new name, removes presets and asks the main window to apply one.
// Row i of the list widget is preset i of the list; both change together. Only the list in memory
// changes here: the main window saves it.
class ZEVAPresetManager : public QDialog, private boost::noncopyable
{
    Q_OBJECT

public:
    ~ZEVAPresetManager() override;

signals:
    // Row of the applied preset, also its index in the preset list.
    void presetItemApplied(int row);

public slots:
    void clickedClose();
    void clickedRemoveSelected();
    void clickedApplySelected();
    void clickedSave();
    void selectedItem();
    void nameChanged(QString const& name);

protected:
    struct Controls
    {
        QListWidget* list;
        QPushButton* remove;
        QPushButton* apply;
        QLineEdit* name;
        QPushButton* save;
        QPushButton* close;
    };

    explicit ZEVAPresetManager(ZEVADialogParentInterface* parent);

    // Called by the subclass once its form is set up: connects the controls and fills the list.
    void bindControls(Controls const& controls);
    ZEVADialogParentInterface* parentInterface() const { return _parent; }
    void logDebug(QString const& text) const;

    virtual QStringList presetNames() const = 0;
    // Returns the number of presets left.
    virtual int removePreset(int index) = 0;
    // Appends a copy of the main window's current state named name.
    virtual void appendCurrent(QString const& name) = 0;

private:
    void appendRow(QString const& name);
    bool isListed(QString const& name) const;
    void logCall(char const* operation, char const* phase) const;

    ZEVADialogParentInterface* _parent;
    Controls _controls;
};

#endif
