/*
 * Runs an external program with posix_spawnp and reports its end through finished() without
 * blocking the caller. start() builds a null-terminated argv, sends standard output (and
 * optionally standard error) to /dev/null and resets the child's signal state, then stores the pid
 * and starts a timer. Each tick calls poll(), which reaps the child with a non-blocking waitpid,
 * stops the timer and clears the pid before emitting. A pid above zero is the only running state,
 * shared by start(), kill(), poll() and the destructor.
 */
#include "ZEVAChildProcess.h"

#include "ZEVALog.h"

#include <QTimer>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// The child starts with default signal handling and nothing blocked, whatever this process set.
bool prepareAttributes(posix_spawnattr_t* attributes)
{
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    return posix_spawnattr_init(attributes) == 0 && posix_spawnattr_setsigmask(attributes, &none) == 0
        && posix_spawnattr_setsigdefault(attributes, &all) == 0
        && posix_spawnattr_setflags(attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
}

}

ZEVAChildProcess::ZEVAChildProcess(QObject* parent)
    : QObject(parent)
    , _pid(0)
    , _standardErrorDiscarded(false)
    , _poll(new QTimer(this))
{
    _poll->setInterval(POLL_INTERVAL_MS);
    connect(_poll, &QTimer::timeout, this, &ZEVAChildProcess::poll);
}

ZEVAChildProcess::~ZEVAChildProcess()
{
    if (!isRunning())
        return;
    pid_t const pid = _pid;
    ::kill(pid, SIGKILL);
    // SIGKILL may not be delivered yet when waitpid answers 0; a detached thread then blocks until
    // the child ends so it does not stay a zombie.
    if (waitpid(pid, nullptr, WNOHANG) == 0)
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

bool ZEVAChildProcess::start(QString const& program, QStringList const& arguments)
{
    if (isRunning())
        return false;
    // The byte arrays must stay alive and unmoved while argv points into them, so every word is
    // converted before any pointer is taken.
    std::vector<QByteArray> words { program.toLocal8Bit() };
    for (QString const& argument : arguments)
        words.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (_standardErrorDiscarded)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int error = prepareAttributes(&attributes) ? 0 : EINVAL;
    pid_t pid = 0;
    if (!error)
        error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error) {
        ZEVALog::Instance()->logWarning("Cannot run " + program + ": " + QString::fromLocal8Bit(strerror(error)));
        return false;
    }
    _pid = pid;
    _poll->start();
    return true;
}

void ZEVAChildProcess::kill()
{
    if (isRunning())
        ::kill(_pid, SIGKILL);
}

void ZEVAChildProcess::poll()
{
    int status = 0;
    // A negative result also ends the watch and is reported as an abnormal exit with code -1; a
    // child ended by a signal likewise gives (-1, false).
    pid_t const reaped = waitpid(_pid, &status, WNOHANG);
    if (reaped == 0)
        return;
    _poll->stop();
    _pid = 0;
    bool const exitedNormally = reaped > 0 && WIFEXITED(status);
    emit finished(exitedNormally ? WEXITSTATUS(status) : -1, exitedNormally);
}
