/*
 * Keeps one process-wide log that writes level-filtered lines to a file or to standard error and
 * relays history and status text as signals. logOpen() replaces the destination under _mutex and
 * publishes the new stream through _activeStream; closeDestination() unpublishes it before
 * deleting it. Writers read the level and the published stream without locking, then lock and
 * write only if that stream is still the current one.
 */
#include "ZEVALog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QTextStream>

#include <cstdio>

ZEVALog* ZEVALog::Instance()
{
    // Constructed once on first use, even when threads race; it starts at level Error with no
    // destination, so lines are dropped until logOpen().
    static ZEVALog log;
    return &log;
}

ZEVALog::ZEVALog()
    : QObject(nullptr)
    , _stream(nullptr)
    , _file(nullptr)
    , _level(Error)
    , _activeStream(nullptr)
{
}

ZEVALog::~ZEVALog()
{
    closeDestination();
}

void ZEVALog::closeDestination()
{
    QMutexLocker lock(&_mutex);
    _activeStream.storeRelease(nullptr);
    delete _stream;
    _stream = nullptr;
    delete _file;
    _file = nullptr;
}

void ZEVALog::setLevel(ZEVALog::Level level)
{
    int value = level;
    // Out-of-range values are clamped: a level of 7 stores Debug, a negative one Error.
    if (value > Debug)
        value = Debug;
    if (value < Error)
        value = Error;
    _level.storeRelaxed(value);
}

void ZEVALog::logInit(QString const& name, QString fileName)
{
    logOpen(fileName);
    QTextStream* stream = _activeStream.loadAcquire();
    if (!stream)
        return;
    QMutexLocker lock(&_mutex);
    *stream << timestamp() << name << " starting" << '\n';
    stream->flush();
}

void ZEVALog::logOpen(QString fileName)
{
    closeDestination();
    QString failure;
    {
        QMutexLocker lock(&_mutex);
        if (!fileName.isEmpty()) {
            _file = new QFile(fileName);
            _file->open(QIODevice::WriteOnly | QIODevice::Append);
            if (_file->error() != QFileDevice::NoError) {
                failure = QString("ERROR %1 WHEN OPENING LOG FILE %2, LOGGING TO CONSOLE")
                              .arg(static_cast<int>(_file->error()))
                              .arg(fileName);
                delete _file;
                _file = nullptr;
            }
        }
        if (_file)
            _stream = new QTextStream(_file);
        else
            _stream = new QTextStream(stderr, QIODevice::ReadWrite);
        _activeStream.storeRelease(_stream);
    }
    if (!failure.isEmpty())
        logError(failure);
}

void ZEVALog::logReopen()
{
}

void ZEVALog::logError(QString const& text)
{
    logLog("E: " + text, Error);
}

void ZEVALog::logWarning(QString const& text)
{
    logLog("W: " + text, Warning);
}

void ZEVALog::logNotice(QString const& text)
{
    logLog("N: " + text, Notice);
}

void ZEVALog::logDebug(QString const& text)
{
    logLog("D: " + text, Debug);
}

void ZEVALog::logLog(QString const& text, int level)
{
    if (level > _level.loadRelaxed())
        return;
    QTextStream* stream = _activeStream.loadAcquire();
    if (!stream)
        return;
    QMutexLocker lock(&_mutex);
    // logOpen() may have replaced and deleted the stream between the load and the lock; writing
    // only to the current one keeps a freed stream from being used.
    if (stream != _stream)
        return;
    *stream << timestamp() << text << '\n';
    stream->flush();
}

QString ZEVALog::timestamp() const
{
    // Console lines carry no timestamp.
    if (!_file)
        return QString();
    return QDateTime::currentDateTime().toString(Qt::TextDate) + ' ';
}

void ZEVALog::logHistory(QString const& line)
{
    emit historyAdd(line);
}

void ZEVALog::logHistory(QStringList const& lines)
{
    emit historyAdd(lines);
}

void ZEVALog::logStatus(QString const& message, int secs)
{
    Instance()->logDebug("Update status");
    emit statusAdd(message, secs);
}

bool ZEVALog::logConnect(QObject* receiver, char const* historySlot, char const* statusSlot)
{
    connect(this, SIGNAL(historyAdd(QString)), receiver, historySlot);
    // Sent after the history connection exists so the receiver gets it; the result reports only
    // the status connection.
    emit historyAdd(QCoreApplication::translate("ZEVALog", "Welcome to ZEVA Volumer"));
    return static_cast<bool>(connect(this, SIGNAL(statusAdd(QString, int)), receiver, statusSlot));
}
