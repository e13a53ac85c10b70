/*
 * Builds the help menu from an array in the account's settings file, making one ZEVAHelpAction per
 * array element. A title equal to "SEPARATOR" in any letter case becomes a separator, and the
 * first entry that is not a separator becomes the default action. When the file may belong to
 * another account, every action is given the file name as its foreign source, and the action then
 * refuses to launch.
 */
#include "ZEVAHelp.h"

#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVAHelpAction.h"
#include "ZEVALog.h"
#include "ZEVASettingsArray.h"

#include <QFileInfo>
#include <QSettings>

#include <unistd.h>

namespace {

QString const HELP_ITEMS = "HELPITEMS";
QString const ITEM_TITLE = "title";
QString const ITEM_ARGUMENT = "arg";
QString const SEPARATOR_TITLE = "SEPARATOR";

}

ZEVAHelp::ZEVAHelp(QWidget* parent)
    : QMenu(parent)
    , _itemCount(0)
{
    ZEVALog::Instance()->logDebug("Create help menu");
    QSettings settings(ZEVAApplication::ORGANIZATION_NAME, "ZEVA3D");
    // With --user the file is another account's: its commands must not run as the operator. Its
    // owner alone does not tell, since the operator may have written the file.
    bool const foreign = ZEVAConfig::usesAnotherAccount() || !isOwnedByOperator(settings.fileName());
    // An empty string marks the entries as the operator's own, because the action only tests
    // whether this name is empty.
    QString const foreignSource = foreign ? settings.fileName() : QString();
    settings.beginGroup(ZEVAConfig::HELP_GROUP);
    int const count = ZEVASettingsArray::beginRead(settings, HELP_ITEMS);
    ZEVALog::Instance()->logDebug("   ... found  " + QString::number(count) + " help items");
    // Each index selects one element of the array opened by beginRead. endArray and endGroup below
    // close the array and the group in the reverse order of opening.
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        addItem(settings, foreignSource);
    }
    settings.endArray();
    settings.endGroup();
}

ZEVAHelp::~ZEVAHelp()
{
}

void ZEVAHelp::addItem(QSettings& settings, QString const& foreignSource)
{
    ZEVAHelpAction* action = new ZEVAHelpAction(this);
    action->setText(settings.value(ITEM_TITLE).toString());
    action->setCommand(settings.value(ZEVAConfig::HELP_COMMAND).toString());
    action->setArgument(settings.value(ITEM_ARGUMENT).toString());
    action->setForeignSource(foreignSource);
    // The title is upper-cased before comparing, so "separator" also counts. A separator still
    // receives a command and an argument but is never connected to launch.
    bool const separator = action->text().toUpper() == SEPARATOR_TITLE;
    if (separator) {
        action->setSeparator(true);
    } else {
        connect(action, SIGNAL(triggered()), action, SLOT(launch()));
        ++_itemCount;
    }
    ZEVALog::Instance()->logDebug("   ... add help item " + action->text() + " to help menu");
    addAction(action);
    // Only real entries are counted, so a leading separator never becomes the default. With titles
    // "SEPARATOR" then "Manual", the count first reaches 1 at "Manual".
    if (!separator && _itemCount == 1)
        setDefaultAction(action);
}

bool ZEVAHelp::isOwnedByOperator(QString const& file)
{
    QFileInfo const info(file);
    // A missing file counts as owned, because it then holds no other account's commands.
    return !info.exists() || info.ownerId() == ::getuid();
}
