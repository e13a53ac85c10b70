#ifndef ZEVALOG_H
#define ZEVALOG_H

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class QFile;
class QTextStream;

// The one log of the process: level-filtered lines to a log file or standard error, plus history
// and status messages for the main window. Any thread may log.
class ZEVALog : public QObject
{
    Q_OBJECT

public:
    enum Level { Error = 0, Warning = 1, Notice = 2, Debug = 3 };

    static ZEVALog* Instance();

    void setLevel(ZEVALog::Level level);
    int level() const { return _level.loadRelaxed(); }

    void logInit(QString const& name, QString fileName);
    void logOpen(QString fileName);
    void logReopen();

    void logError(QString const& text);
    void logWarning(QString const& text);
    void logNotice(QString const& text);
    void logDebug(QString const& text);
    void logLog(QString const& text, int level);

    QString timestamp() const;

    void logHistory(QString const& line);
    void logHistory(QStringList const& lines);
    void logStatus(QString const& message, int secs);

    bool logConnect(QObject* receiver, char const* historySlot, char const* statusSlot);

signals:
    void historyAdd(QString);
    void historyAdd(QStringList);
    void statusAdd(QString, int);

private:
    ZEVALog();
    ~ZEVALog() override;
    Q_DISABLE_COPY(ZEVALog)

    void closeDestination();

    QTextStream* _stream;
    QFile* _file;
    QMutex _mutex;
    QAtomicInt _level;
    QAtomicPointer<QTextStream> _activeStream;
};

#endif
