/*
 * Runs the system service command with "status" for the background service as a child process and
 * turns its result into the state emitted by stateChecked. start finds the command once and caches
 * it in ZEVAApplication::serviceCommand, then launches the process and arms a single-shot timer.
 * The check ends through finish when the process exits, or through cancel when the timer fires;
 * both go through dropProcess, which stops the timer and releases the child, so isRunning turns
 * false and a new check may start. A check that times out emits nothing.
 */
#include "ZEVAServiceStatusCheck.h"

#include "ZEVAApplication.h"
#include "ZEVABackgroundSettings.h"
#include "ZEVAChildProcess.h"
#include "ZEVALog.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

namespace {
// Cached in place of a path, so the search runs only once and every later check reports stopped
// without starting a process.
const QString INVALID_COMMAND = "INVALID";
// Logged for a command that could not start or crashed.
const int NO_EXIT_CODE = -1;
}

ZEVAServiceStatusCheck::ZEVAServiceStatusCheck(QObject* parent, int timeoutMs)
    : QObject(parent)
    , _timeoutMs(timeoutMs)
    , _process(nullptr)
    , _timeout(new QTimer(this))
{
    _timeout->setSingleShot(true);
    connect(_timeout, &QTimer::timeout, this, &ZEVAServiceStatusCheck::onTimeout);
}

ZEVAServiceStatusCheck::~ZEVAServiceStatusCheck()
{
    cancel();
}

QString ZEVAServiceStatusCheck::locateServiceCommand()
{
    QString found = QStandardPaths::findExecutable("service");
    // Retried in the usual system directories for when the search path does not include them.
    if (found.isEmpty())
        found = QStandardPaths::findExecutable("service", { "/usr/sbin", "/sbin", "/usr/bin", "/bin" });
    if (found.isEmpty()) {
        ZEVALog::Instance()->logError("Could not locate shell command 'service'");
        ZEVALog::Instance()->logNotice("Background task activity indicator will not work");
        return INVALID_COMMAND;
    }
    ZEVALog::Instance()->logDebug("Service command is: " + found);
    return found;
}

bool ZEVAServiceStatusCheck::start()
{
    if (isRunning())
        return false;
    if (ZEVAApplication::serviceCommand.isEmpty())
        ZEVAApplication::serviceCommand = locateServiceCommand();
    if (ZEVAApplication::serviceCommand == INVALID_COMMAND) {
        // Emitted before start returns; only slots connected beforehand receive it. stateOf(false)
        // gives 0.
        emit stateChecked(stateOf(false));
        return true;
    }
    _process = new ZEVAChildProcess(this);
    // Without the service installed, the command complains on its standard error at every check.
    _process->discardStandardError();
    connect(_process, &ZEVAChildProcess::finished, this, &ZEVAServiceStatusCheck::onFinished);
    // A command that cannot start counts as a service that does not run.
    if (!_process->start(ZEVAApplication::serviceCommand, { ZEVAApplication::BG_SERVICE_NAME, "status" })) {
        finish(NO_EXIT_CODE);
        return true;
    }
    _timeout->start(_timeoutMs);
    return true;
}

void ZEVAServiceStatusCheck::onFinished(int exitCode, bool exitedNormally)
{
    // A command that crashed has no exit code: not running.
    finish(exitedNormally ? exitCode : NO_EXIT_CODE);
}

void ZEVAServiceStatusCheck::finish(int exitCode)
{
    ZEVALog::Instance()->logDebug("Service status check: " + ZEVAApplication::BG_SERVICE_NAME + " -> "
                                  + QString::number(exitCode));
    // Dropped before the emit, so a slot that calls start again finds no check running.
    dropProcess();
    emit stateChecked(stateOf(exitCode == 0));
}

void ZEVAServiceStatusCheck::onTimeout()
{
    ZEVALog::Instance()->logWarning("Service status check did not answer in "
                                    + QString::number(_timeoutMs / 1000.0, 'f', 1)
                                    + " s; the background task state stays as it was");
    cancel();
}

void ZEVAServiceStatusCheck::cancel()
{
    if (!_process)
        return;
    // Disconnected so that a finished signal from the dropped child cannot reach onFinished after
    // the check has ended.
    _process->disconnect(this);
    dropProcess();
}

void ZEVAServiceStatusCheck::dropProcess()
{
    _timeout->stop();
    // Deleting a child that still runs kills it and never waits for it.
    _process->deleteLater();
    _process = nullptr;
}

bool ZEVAServiceStatusCheck::settingsFileAccessible(QString const& fileName)
{
    QFileInfo file(fileName);
    // An existing file must be a regular, readable file; a missing one counts as accessible when
    // its directory is writable.
    if (file.exists())
        return file.isFile() && file.isReadable();
    QFileInfo directory(file.absolutePath());
    return directory.isDir() && directory.isWritable();
}

int ZEVAServiceStatusCheck::stateOf(bool running)
{
    if (!running)
        return 0;
    if (!settingsFileAccessible(ZEVABackgroundSettings::getBgSettingsFileName()))
        return -1;
    // E.g. running, settings file readable and activated gives 2; running with an unreadable
    // settings file gives -1.
    return ZEVABackgroundSettings().isActivated() ? 2 : 1;
}
