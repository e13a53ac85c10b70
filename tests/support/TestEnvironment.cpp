/*
 * Implements the shared test helpers: running a program with extra environment and a timeout,
 * reading and writing whole UTF-8 text files, waiting a fixed time while the event loop runs, and
 * listing the files under a folder that a process holds open, read from /proc.
 */
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QThread>

int TestEnvironment::runProgram(QString const& program, QStringList const& arguments, QString* out,
                                QString* err, int timeoutMs, QStringList const& extraEnvironment)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Each entry is split at its first '=', so a value may itself contain '='. For example,
    // "A=b=c" gives name A and value "b=c".
    for (QString const& assignment : extraEnvironment) {
        int eq = assignment.indexOf('=');
        environment.insert(assignment.left(eq), assignment.mid(eq + 1));
    }
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    bool finished = process.waitForFinished(timeoutMs);
    // On timeout the child is killed and reaped for up to 2 s. Output produced before the kill is
    // still returned.
    if (!finished) {
        process.kill();
        process.waitForFinished(2000);
    }
    if (out)
        *out = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (err)
        *err = QString::fromLocal8Bit(process.readAllStandardError());
    // A crash also gives -1, since the exit code means nothing after an abnormal exit.
    if (!finished || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString TestEnvironment::readTextFile(QString const& path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty string as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool TestEnvironment::writeTextFile(QString const& path, QString const& text)
{
    // If the directories cannot be made, the open below fails and the helper returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Success needs every encoded byte written, so a short write counts as failure.
    return file.write(text.toUtf8()) == text.toUtf8().size();
}

void TestEnvironment::settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    // Each pass may spend up to 20 ms in processEvents plus a 5 ms sleep, so the wait can overrun
    // ms by one pass.
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

QString TestEnvironment::filesHeldOpen(QString const& dir, qint64 pid)
{
    // canonicalPath resolves links so the prefix compares with the resolved targets in /proc. The
    // trailing "/" keeps, for example, "dir2" from matching "dir".
    QString const prefix = QDir(dir).canonicalPath() + "/";
    // A pid of 0 or less means this process.
    QDir const descriptors(pid > 0 ? QString("/proc/%1/fd").arg(pid) : QString("/proc/self/fd"));
    QStringList open;
    // Descriptors are symbolic links. Targets of deleted files keep their old path with a suffix,
    // so they still match the prefix and are listed.
    for (QFileInfo const& descriptor : descriptors.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        if (descriptor.symLinkTarget().startsWith(prefix))
            open << descriptor.symLinkTarget();
    return open.join(' ');
}
