#ifndef ZEVADIALOGPLACEMENT_H
#define ZEVADIALOGPLACEMENT_H

#include <QString>

class QAbstractButton;
class QWidget;

// Where a window was and whether it was unfolded, kept in the DIALOG group of the account's settings.
class ZEVADialogPlacement
{
public:
    // owner names the window in the log; expandedKey is empty for a window that does not fold.
    ZEVADialogPlacement(QString const& owner, QString const& positionKey, QString const& expandedKey = QString());

    void store(QWidget const& window, bool expanded = false) const;
    // Reads under the settings lock and applies after releasing it: toggling the fold button may take the lock again.
    void restore(QWidget& window, QAbstractButton* expandButton = nullptr) const;

private:
    QString _owner;
    QString _positionKey;
    QString _expandedKey;
};

#endif
