#ifndef ZEVASERVICESTATUSCHECK_H
#define ZEVASERVICESTATUSCHECK_H

#include <QObject>
#include <QString>

class ZEVAChildProcess;
class QTimer;

// Asks the system's service command, without waiting on the calling thread, whether the background
// service runs, and combines the answer with its settings file into one state: 0 stopped, 1 running
// but inactive, 2 active, -1 running with a settings file that cannot be read.
class ZEVAServiceStatusCheck : public QObject
{
    Q_OBJECT

public:
    static const int DEFAULT_TIMEOUT_MS = 5000;

    explicit ZEVAServiceStatusCheck(QObject* parent = nullptr, int timeoutMs = DEFAULT_TIMEOUT_MS);
    ~ZEVAServiceStatusCheck() override;

    // Starts a check; false (and nothing started) while the previous one still runs.
    bool start();
    bool isRunning() const { return _process != nullptr; }
    // Ends a running check without a result.
    void cancel();

    // State of a service whose command reported running or not, from its settings file.
    static int stateOf(bool running);
    // Whether the file could be opened for reading; a missing one counts when it could be created.
    // Nothing is opened or created.
    static bool settingsFileAccessible(QString const& fileName);

signals:
    void stateChecked(int state);

private slots:
    void onFinished(int exitCode, bool exitedNormally);
    void onTimeout();

private:
    static QString locateServiceCommand();
    void dropProcess();
    void finish(int exitCode);

    int _timeoutMs;
    ZEVAChildProcess* _process;
    QTimer* _timeout;
};

#endif
