#include "ZEVADirectoryWatcher.h"

#include "ZEVALog.h"

#include <QDateTime>
#include <QMetaObject>
#include <QMutexLocker>

#include <climits>

namespace {

QString notificationTime()
{
    return "Notification time: " + QDateTime::currentDateTime().toString(Qt::TextDate);
}

}

ZEVADirectoryWatcher::ZEVADirectoryWatcher(QString const& path, ZEVADirectoryWatchData::DirectoryType type)
    : QThread(),
      _running(true),
      _sleeping(false),
      _publishedRetryCount(0),
      _followPending(false),
      _countdownRequested(false)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVADirectoryWatcher::ZEVADirectoryWatcher() called.");
    log->logNotice("ZEVADirectoryWatcher: Directory watcher created for path: " + path);
    _watchData = makeWatchData(path, type);
    connect(&_fileSystemWatch, &QFileSystemWatcher::directoryChanged, this, &ZEVADirectoryWatcher::directoryChanged);
    _retryTimer.setSingleShot(true);
    _retryTimer.setInterval(RETRY_INTERVAL_MS);
    connect(&_retryTimer, &QTimer::timeout, this, &ZEVADirectoryWatcher::retryTimerExpired);
    followDirectory();
    start(QThread::InheritPriority);
    log->logDebug("ZEVADirectoryWatcher::ZEVADirectoryWatcher() finished.");
}

ZEVADirectoryWatcher::~ZEVADirectoryWatcher()
{
    ZEVALog::Instance()->logDebug("ZEVADirectoryWatcher::~ZEVADirectoryWatcher() called..");
    stop();
    ZEVALog::Instance()->logDebug("ZEVADirectoryWatcher::~ZEVADirectoryWatcher() finished.");
}

ZEVADirectoryWatchData::Ptr ZEVADirectoryWatcher::makeWatchData(QString const& path,
                                                                ZEVADirectoryWatchData::DirectoryType type)
{
    ZEVADirectoryWatchData::Ptr data(new ZEVADirectoryWatchData(type, _mutex, _indexLock, _running));
    data->initialize(path);
    return data;
}

ZEVADirectoryWatchData::Ptr ZEVADirectoryWatcher::currentWatchData() const
{
    QMutexLocker lock(&_mutex);
    return _watchData;
}

void ZEVADirectoryWatcher::stop()
{
    {
        QMutexLocker lock(&_mutex);
        _running = false;
        _wakeCondition.wakeAll();
    }
    wait();
    _retryTimer.stop();
}

QString ZEVADirectoryWatcher::takeFirst(QStringList& queue)
{
    QMutexLocker lock(&_mutex);
    return queue.isEmpty() ? QString() : queue.takeFirst();
}

QString ZEVADirectoryWatcher::getAddedFile()
{
    return takeFirst(_addedQueue);
}

QString ZEVADirectoryWatcher::getRemovedFile()
{
    return takeFirst(_removedQueue);
}

boost::shared_ptr<ZEVADirTop> ZEVADirectoryWatcher::getIndex() const
{
    QMutexLocker lock(&_mutex);
    return _watchData->getIndex();
}

// Creating thread: points the file-system watch at the directory that the path names now. The
// watch sticks to a directory that was moved away, so it is dropped and made again; the worker then
// lists the directory once more, so that nothing written before the watch took effect is missed.
// The directory is identified before it is watched: one that takes the path in between differs
// from the identity noted, and the worker asks for another follow.
void ZEVADirectoryWatcher::followDirectory()
{
    ZEVADirectoryWatchData::Ptr data = currentWatchData();
    QString path = data->getAbsolutePath();
    ZEVADirectoryWatchData::Identity identity;
    if (data->hasIndex()) {
        identity = ZEVADirectoryWatchData::Identity::of(path);
        if (_fileSystemWatch.directories().contains(path))
            _fileSystemWatch.removePath(path);
        if (identity.exists() && !_fileSystemWatch.addPath(path))
            identity = ZEVADirectoryWatchData::Identity();
    }
    QMutexLocker lock(&_mutex);
    _watchedIdentity = identity;
    _followPending = false;
    if (identity.exists()) {
        ZEVALog::Instance()->logDebug(".... Now watching directory " + path);
        data->markDirty();
        wakeWorker();
    }
}

void ZEVADirectoryWatcher::wakeWorker()
{
    if (_sleeping)
        _wakeCondition.wakeAll();
}

void ZEVADirectoryWatcher::directoryChanged(QString const& path)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVADirectoryWatcher::directoryChanged() called.");
    log->logDebug(notificationTime());
    log->logDebug("Changed directory: " + path);
    // A deleted directory leaves the file-system watch; one made again may even reuse its identity.
    bool watched = _fileSystemWatch.directories().contains(path);
    {
        QMutexLocker lock(&_mutex);
        if (path == _watchData->getAbsolutePath()) {
            _watchData->markDirty();
            if (!watched)
                _watchedIdentity = ZEVADirectoryWatchData::Identity();
        }
        wakeWorker();
    }
    log->logDebug("ZEVADirectoryWatcher::directoryChanged() finished.");
}

void ZEVADirectoryWatcher::retryTimerExpired()
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVADirectoryWatcher::retryTimerExpired() called.");
    log->logDebug(notificationTime());
    {
        QMutexLocker lock(&_mutex);
        if (_publishedRetryCount > 0)
            _watchData->markRetry();
        wakeWorker();
    }
    log->logDebug("ZEVADirectoryWatcher::retryTimerExpired() finished.");
}

void ZEVADirectoryWatcher::pathChanged(QString const& path)
{
    ZEVALog::Instance()->logDebug("Change directory path to " + path);
    ZEVADirectoryWatchData::Ptr old = currentWatchData();
    if (_fileSystemWatch.directories().contains(old->getAbsolutePath()))
        _fileSystemWatch.removePath(old->getAbsolutePath());
    ZEVADirectoryWatchData::Ptr data = makeWatchData(path, old->getType());
    {
        QMutexLocker lock(&_mutex);
        _watchData = data;
        _addedQueue.clear();
        _removedQueue.clear();
        _publishedRetryCount = 0;
        _watchedIdentity = ZEVADirectoryWatchData::Identity();
        // A sleeping worker takes up the new watch data and looks after its path.
        wakeWorker();
    }
    followDirectory();
}

void ZEVADirectoryWatcher::run()
{
    QMutexLocker lock(&_mutex);
    while (_running) {
        ZEVADirectoryWatchData::Ptr data = _watchData;
        if (!data->isDirty() && !data->isRetry()) {
            sleepUntilWoken(data);
            continue;
        }
        lock.unlock();
        runPass(data);
        lock.relock();
        _publishedRetryCount = data->getRetryItemCount();
        if (lookAtPath(data))
            data->markDirty();
    }
}

// Mutex held. Waits for a notification, the retry countdown or a stop. Meanwhile the path is looked
// at once per poll interval, without a log line per look: the file-system watch tells nothing of a
// watched directory that is moved away, nor of one that appears.
void ZEVADirectoryWatcher::sleepUntilWoken(ZEVADirectoryWatchData::Ptr const& data)
{
    _sleeping = true;
    ZEVALog::Instance()->logDebug("ZEVADirectoryWatcher: Directories clean - going to sleep");
    unsigned long timeout = data->hasIndex() ? DIRECTORY_POLL_MS : ULONG_MAX;
    while (!_wakeCondition.wait(&_mutex, timeout)) {
        bool changed = lookAtPath(data);
        if (changed)
            data->markDirty();
        if (changed || !_running || data != _watchData || data->isDirty() || data->isRetry())
            break;
    }
    _sleeping = false;
    ZEVALog::Instance()->logDebug("ZEVADirectoryWatcher: --- WAKE UP --");
}

// Worker, mutex held (released while the path is looked at). Whether the path names another
// directory (or none) than the one last listed, which takes a pass. When it names another than the
// one under the file-system watch, the creating thread is asked to follow it.
bool ZEVADirectoryWatcher::lookAtPath(ZEVADirectoryWatchData::Ptr const& data)
{
    if (!data->hasIndex())
        return false;
    _mutex.unlock();
    ZEVADirectoryWatchData::Identity identity = ZEVADirectoryWatchData::Identity::of(data->getAbsolutePath());
    _mutex.lock();
    if (data != _watchData)
        return false;
    if (identity != _watchedIdentity && !_followPending) {
        _followPending = true;
        QMetaObject::invokeMethod(this, [this] { followDirectory(); }, Qt::QueuedConnection);
    }
    return identity != data->getIdentity();
}

void ZEVADirectoryWatcher::runPass(ZEVADirectoryWatchData::Ptr const& data)
{
    if (_countdownRequested)
        requestRetryCountdown(false);
    // A change in a quiet directory is listed at once. While listings keep changing, each waits for
    // the pause, so that the rest of a burst of notifications is answered by one listing.
    if (data->isBusy())
        QThread::msleep(PASS_PAUSE_MS);
    data->checkUpdates();
    int queued = queueOut(data);
    int waiting = data->getRetryItemCount();
    if (waiting > 0) {
        ZEVALog::Instance()->logDebug("ITEMS IN RETRY QUEUE - STARTING TIMER " + QString::number(waiting));
        requestRetryCountdown(true);
    }
    if (queued > 0) {
        ZEVALog::Instance()->logDebug("FILES QUEUED (" + QString::number(queued) + ")");
        emit newFiles();
    }
}

// Worker: the timer lives in the creating thread, which may be waiting for the worker in stop(),
// so the request is queued, never waited for.
void ZEVADirectoryWatcher::requestRetryCountdown(bool start)
{
    _countdownRequested = start;
    QMetaObject::invokeMethod(
        this,
        [this, start] {
            if (start)
                _retryTimer.start();
            else
                _retryTimer.stop();
        },
        Qt::QueuedConnection);
}

int ZEVADirectoryWatcher::queueOut(ZEVADirectoryWatchData::Ptr const& data)
{
    QMutexLocker lock(&_mutex);
    QStringList added = data->takeAddedPaths();
    QStringList removed = data->takeRemovedPaths();
    // A pass that ran on replaced watch data reports nothing (pathChanged emptied the queues too).
    if (data != _watchData)
        return 0;
    _addedQueue << added;
    _removedQueue << removed;
    return added.size() + removed.size();
}
