#ifndef ZEVACHILDPROCESS_H
#define ZEVACHILDPROCESS_H

#include <QObject>
#include <QStringList>

#include <sys/types.h>

class QTimer;

// A program run beside this one without waiting for it on the calling thread. It is spawned
// without copying this process's memory mappings: a fork of a large process with a GL context
// stalls every one of its threads on the copy-on-write faults that follow. Its standard output is
// discarded; its standard error is this process's own unless discarded as well.
class ZEVAChildProcess : public QObject
{
    Q_OBJECT

public:
    static const int POLL_INTERVAL_MS = 20;

    explicit ZEVAChildProcess(QObject* parent = nullptr);
    // A child still running is killed; it is reaped without waiting for it here.
    ~ZEVAChildProcess() override;

    // False, with nothing started, when the program cannot be run or a child still runs.
    bool start(QString const& program, QStringList const& arguments);
    bool isRunning() const { return _pid > 0; }
    // Children started from now on write their standard error to /dev/null too.
    void discardStandardError() { _standardErrorDiscarded = true; }
    // Ends the running child; finished() follows as for a crash.
    void kill();

signals:
    // exitCode is meaningful only when the child exited on its own.
    void finished(int exitCode, bool exitedNormally);

private slots:
    void poll();

private:
    pid_t _pid;
    bool _standardErrorDiscarded;
    QTimer* _poll;
};

#endif
