/*
 * Base dialog for one preset list. A subclass supplies the preset names and the append and remove
 * operations, then calls bindControls with its widgets. The list widget mirrors the preset list
 * row for row: remove and apply pass the row as the preset index, and save appends both a preset
 * and a row at the end. The remove and apply buttons follow the current selection, and the save
 * button follows the typed name.
 */
#include "ZEVAPresetManager.h"

#include "ZEVALog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

ZEVAPresetManager::ZEVAPresetManager(ZEVADialogParentInterface* parent)
    : QDialog(nullptr)
    , _parent(parent)
    , _controls()
{
}

ZEVAPresetManager::~ZEVAPresetManager()
{
}

void ZEVAPresetManager::bindControls(Controls const& controls)
{
    // The widget pointers are copied into the struct, so the widgets must live as long as this
    // dialog and must exist before the connects below.
    _controls = controls;
    connect(_controls.remove, SIGNAL(clicked()), this, SLOT(clickedRemoveSelected()));
    connect(_controls.apply, SIGNAL(clicked()), this, SLOT(clickedApplySelected()));
    connect(_controls.save, SIGNAL(clicked()), this, SLOT(clickedSave()));
    connect(_controls.close, SIGNAL(clicked()), this, SLOT(clickedClose()));
    connect(_controls.list, SIGNAL(itemSelectionChanged()), this, SLOT(selectedItem()));
    connect(_controls.name, SIGNAL(textChanged(QString const&)), this, SLOT(nameChanged(QString const&)));
    for (QString const& name : presetNames())
        appendRow(name);
}

void ZEVAPresetManager::logDebug(QString const& text) const
{
    ZEVALog::Instance()->logDebug(text);
}

void ZEVAPresetManager::logCall(char const* operation, char const* phase) const
{
    logDebug(QString("%1::%2() %3.").arg(metaObject()->className(), operation, phase));
}

void ZEVAPresetManager::appendRow(QString const& name)
{
    QListWidgetItem* item = new QListWidgetItem(name, _controls.list);
    // ItemIsEditable lets the operator rename a row in place. Such a rename changes only the row
    // text in this class.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

// Rows may have been renamed in place: the test is against what the rows show.
bool ZEVAPresetManager::isListed(QString const& name) const
{
    for (int row = 0; row < _controls.list->count(); ++row) {
        if (_controls.list->item(row)->text() == name)
            return true;
    }
    return false;
}

void ZEVAPresetManager::selectedItem()
{
    int selected = _controls.list->selectedItems().size();
    _controls.remove->setEnabled(selected > 0);
    _controls.apply->setEnabled(selected > 0);
    logDebug(selected > 0 ? "selected rows: " + QString::number(selected) : QString("selected none"));
}

void ZEVAPresetManager::nameChanged(QString const& name)
{
    // Save is enabled only for a non-empty name that no row shows. For example, typing a name
    // identical to an existing row disables Save.
    _controls.save->setEnabled(!name.isEmpty() && !isListed(name));
}

void ZEVAPresetManager::clickedSave()
{
    QString name = _controls.name->text();
    // The check is repeated here so that a click never appends an empty or duplicate name.
    if (name.isEmpty() || isListed(name))
        return;
    // The preset is appended together with its row, so the new row index equals the new preset's
    // index.
    appendCurrent(name);
    appendRow(name);
    _controls.name->clear();
}

// From the last row upwards, so that removing a row never moves one still to be visited.
void ZEVAPresetManager::clickedRemoveSelected()
{
    logCall("clickedRemoveSelected", "called");
    for (int row = _controls.list->count() - 1; row >= 0; --row) {
        QListWidgetItem* item = _controls.list->item(row);
        if (!item->isSelected())
            continue;
        logDebug("remove item: " + item->text());
        // The preset is removed by the same row index before its item is deleted, which keeps rows
        // and presets aligned.
        int left = removePreset(row);
        logDebug("item count=" + QString::number(left));
        delete item;
    }
    logCall("clickedRemoveSelected", "finished");
}

void ZEVAPresetManager::clickedApplySelected()
{
    logCall("clickedApplySelected", "called");
    for (int row = 0; row < _controls.list->count(); ++row) {
        QListWidgetItem* item = _controls.list->item(row);
        if (item->isSelected()) {
            logDebug("apply preset: " + item->text());
            // Only the first selected row is applied, even when several rows are selected.
            emit presetItemApplied(row);
            break;
        }
    }
    logCall("clickedApplySelected", "finished");
}

void ZEVAPresetManager::clickedClose()
{
    logCall("clickedClose", "called");
    // accept() closes the dialog with the Accepted result and saves nothing.
    accept();
    logCall("clickedClose", "finished");
}
