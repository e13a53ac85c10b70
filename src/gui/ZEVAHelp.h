#ifndef ZEVAHELP_H
#define ZEVAHELP_H

#include <QMenu>
#include <QString>

class QSettings;
class ZEVAHelpAction;

// Pop-up menu of the help commands configured in group "HELP", array "HELPITEMS" of the account's
// settings file, read anew for every menu. The first real entry is the default action.
class ZEVAHelp : public QMenu
{
    Q_OBJECT

public:
    explicit ZEVAHelp(QWidget* parent = nullptr);
    ~ZEVAHelp() override;

    // The number of real entries; separators are not counted.
    int getItemCount() const { return _itemCount; }

    // True when the settings file belongs to the account running the viewer, or does not exist.
    static bool isOwnedByOperator(QString const& file);

private:
    void addItem(QSettings& settings, QString const& foreignSource);

    int _itemCount;
};

#endif
