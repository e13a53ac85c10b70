/*
 * Saves and restores a window's geometry, and optionally whether it is unfolded, in the DIALOG
 * group of the shared settings, taking and releasing the settings object around each access.
 */
#include "ZEVADialogPlacement.h"

#include "ZEVAConfig.h"
#include "ZEVALog.h"

#include <QAbstractButton>
#include <QSettings>
#include <QWidget>

ZEVADialogPlacement::ZEVADialogPlacement(QString const& owner, QString const& positionKey, QString const& expandedKey)
    : _owner(owner)
    , _positionKey(positionKey)
    , _expandedKey(expandedKey)
{
}

void ZEVADialogPlacement::store(QWidget const& window, bool expanded) const
{
    ZEVALog::Instance()->logDebug("Store " + _owner + " location..");
    // get() is paired with releaseAfterSave below, and the two must stay balanced.
    QSettings* settings = ZEVAConfig::instance()->get();
    settings->beginGroup(ZEVAConfig::DIALOG_GROUP);
    settings->setValue(_positionKey, window.saveGeometry());
    // Without an expanded key, only the geometry is written.
    if (!_expandedKey.isEmpty())
        settings->setValue(_expandedKey, expanded);
    settings->endGroup();
    ZEVAConfig::instance()->releaseAfterSave(_owner + " location");
}

void ZEVADialogPlacement::restore(QWidget& window, QAbstractButton* expandButton) const
{
    ZEVALog::Instance()->logDebug("Restore " + _owner + " location..");
    QSettings* settings = ZEVAConfig::instance()->get();
    settings->beginGroup(ZEVAConfig::DIALOG_GROUP);
    QByteArray const geometry = settings->value(_positionKey).toByteArray();
    // A window that does not fold, or a missing entry, reads as folded, so a given button ends up
    // unchecked.
    bool const expanded = !_expandedKey.isEmpty() && settings->value(_expandedKey, false).toBool();
    settings->endGroup();
    ZEVAConfig::instance()->release();

    ZEVALog::Instance()->logDebug(geometry.isEmpty() ? "Previous dialog position not found!"
                                                     : "Previous dialog position found!");
    // With no stored geometry, the window keeps the size and place it already has.
    if (!geometry.isEmpty())
        window.restoreGeometry(geometry);
    if (expandButton && expandButton->isChecked() != expanded)
        expandButton->setChecked(expanded);
}
