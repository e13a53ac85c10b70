#include "ZEVAServiceStatusCheck.h"

#include "ZEVAApplication.h"
#include "ZEVABackgroundSettings.h"
#include "ZEVALog.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {
const QString INVALID_COMMAND = "INVALID";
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
        emit stateChecked(stateOf(false));
        return true;
    }
    _process = new QProcess(this);
    _process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _process->setStandardOutputFile(QProcess::nullDevice());
    connect(_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ZEVAServiceStatusCheck::onFinished);
    connect(_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            onFinished();
    });
    _process->start(ZEVAApplication::serviceCommand, { ZEVAApplication::BG_SERVICE_NAME, "status" });
    _timeout->start(_timeoutMs);
    return true;
}

void ZEVAServiceStatusCheck::onFinished()
{
    if (!_process)
        return;
    // A command that could not start or crashed has no exit code: not running.
    bool running = _process->error() != QProcess::FailedToStart && _process->exitStatus() == QProcess::NormalExit
        && _process->exitCode() == 0;
    ZEVALog::Instance()->logDebug("Service status check: " + ZEVAApplication::BG_SERVICE_NAME + " -> "
                                  + (running ? QString("running") : QString("not running")));
    dropProcess();
    emit stateChecked(stateOf(running));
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
    _process->disconnect(this);
    _process->kill();
    dropProcess();
}

void ZEVAServiceStatusCheck::dropProcess()
{
    _timeout->stop();
    QProcess* process = _process;
    _process = nullptr;
    // A killed process is reaped by the toolkit once it has ended; deleting it now would wait for that.
    if (process->state() == QProcess::NotRunning)
        process->deleteLater();
    else
        connect(process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), process, &QObject::deleteLater);
}

bool ZEVAServiceStatusCheck::settingsFileAccessible(QString const& fileName)
{
    QFileInfo file(fileName);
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
    return ZEVABackgroundSettings().isActivated() ? 2 : 1;
}
