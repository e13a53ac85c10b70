/*
 * Starts the help command of one menu entry as a detached process. It first refuses, and logs, an
 * entry with no command or one read from another account's settings file. A start that fails is
 * also logged.
 */
#include "ZEVAHelpAction.h"

#include "ZEVALog.h"

#include <QProcess>
#include <QStringList>

ZEVAHelpAction::ZEVAHelpAction(QObject* parent)
    : QAction(parent)
{
}

ZEVAHelpAction::~ZEVAHelpAction()
{
}

QStringList ZEVAHelpAction::commandLine() const
{
    // The command and argument are joined before splitting, so the argument can carry several
    // words.
    return QProcess::splitCommand(_command + " " + _argument);
}

void ZEVAHelpAction::launch()
{
    ZEVALog::Instance()->logDebug("Launch help item " + text());
    if (_command.isEmpty()) {
        ZEVALog::Instance()->logHistory(tr("Help command not configured for %1").arg(text()));
        return;
    }
    if (!_foreignSource.isEmpty()) {
        ZEVALog::Instance()->logHistory(
            tr("Help command of %1 not started: the settings file belongs to another account").arg(_foreignSource));
        return;
    }
    QStringList arguments = commandLine();
    if (arguments.isEmpty())
        return;
    // The first token is the program and the remaining tokens stay as its arguments.
    QString const program = arguments.takeFirst();
    if (!QProcess::startDetached(program, arguments))
        ZEVALog::Instance()->logWarning("Help command could not be started: " + program);
}
