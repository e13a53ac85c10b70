#ifndef ZEVATERMINATIONSIGNALS_H
#define ZEVATERMINATIONSIGNALS_H

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into the Qt signal received() on the thread that made this
// object, through its event loop: the handler only writes the signal's number into a pipe, whose
// read end a socket notifier watches. A signal ignored when the object is made stays ignored; the
// actions in place before come back on destruction. One object at a time.
class ZEVATerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit ZEVATerminationSignals(QObject* parent = nullptr);
    ~ZEVATerminationSignals() override;

    // The name of a signal this object handles ("SIGTERM"); its number for any other.
    static QString signalName(int signalNumber);

signals:
    void received(int signalNumber);

private slots:
    void readPipe();

private:
    static void handler(int signalNumber);
    void installHandlers();

    static const int HANDLED_COUNT = 3;
    static int _pipe[2];
    QSocketNotifier* _notifier;
    struct sigaction _previous[HANDLED_COUNT];
};

#endif
