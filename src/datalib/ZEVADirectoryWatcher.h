#ifndef ZEVADIRECTORYWATCHER_H
#define ZEVADIRECTORYWATCHER_H

#include "ZEVADirectory.h"
#include "ZEVADirectoryWatchData.h"

#include <QFileSystemWatcher>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <boost/shared_ptr.hpp>

#include <atomic>

// Keeps the product index of one flat product directory current while files are written, grown and
// deleted in it, and queues the absolute paths of the files that entered or left the index.
//
// The creating thread owns the object, its file-system watch and its retry timer: it receives the
// change notifications and the retry countdown, marks work under the mutex and wakes the worker.
// The worker (run()) lists the directory, changes the index file by file with the index lock held
// for writing, retries incomplete files about once a second and emits newFiles().
//
// Readers in other threads: take getIndex() first, then hold getIndexLock() for reading for the
// whole search or walk of that index (never while holding anything the worker may wait for).
// Leaves handed out stay usable after the lock is released.
//
// The watcher follows the path, not the directory: while the worker sleeps it looks about once a
// second whether the path still names the directory it listed last. One moved away or deleted has
// its files reported as removed; the directory that takes the path (at once or later) is watched in
// its place and every file it holds is reported as added.
class ZEVADirectoryWatcher : public QThread
{
    Q_OBJECT

public:
    typedef boost::shared_ptr<ZEVADirectoryWatcher> Ptr;

    static int const RETRY_INTERVAL_MS = 1000;
    static int const DIRECTORY_POLL_MS = 1000;
    // The pause before listing a directory whose last listing changed (a burst under way).
    static int const PASS_PAUSE_MS = 10;

    // Builds the index of the directory and starts the worker.
    ZEVADirectoryWatcher(QString const& path, ZEVADirectoryWatchData::DirectoryType type);
    ~ZEVADirectoryWatcher() override;

    // Asks the worker to end (it leaves a pass at the next file) and waits until it has.
    void stop();

    // The next queued path of a file that entered (left) the index; empty when there is none.
    QString getAddedFile();
    QString getRemovedFile();

    // The current index, null while the directory is not valid. Search it only while holding the
    // index lock for reading.
    boost::shared_ptr<ZEVADirTop> getIndex() const;
    QReadWriteLock* getIndexLock() const { return &_indexLock; }

signals:
    void newFiles();

public slots:
    void directoryChanged(QString const& path);
    void retryTimerExpired();
    // Watches another directory; a pass already running finishes on the old one.
    void pathChanged(QString const& path);

protected:
    void run() override;

private:
    ZEVADirectoryWatchData::Ptr makeWatchData(QString const& path, ZEVADirectoryWatchData::DirectoryType type);
    ZEVADirectoryWatchData::Ptr currentWatchData() const;
    void followDirectory();
    bool lookAtPath(ZEVADirectoryWatchData::Ptr const& data);
    void wakeWorker();
    void sleepUntilWoken(ZEVADirectoryWatchData::Ptr const& data);
    void runPass(ZEVADirectoryWatchData::Ptr const& data);
    int queueOut(ZEVADirectoryWatchData::Ptr const& data);
    void requestRetryCountdown(bool start);
    QString takeFirst(QStringList& queue);

    std::atomic<bool> _running;
    QFileSystemWatcher _fileSystemWatch;
    ZEVADirectoryWatchData::Ptr _watchData;
    mutable QMutex _mutex;
    QWaitCondition _wakeCondition;
    QStringList _addedQueue;
    QStringList _removedQueue;
    bool _sleeping;
    QTimer _retryTimer;
    int _publishedRetryCount;
    mutable QReadWriteLock _indexLock;
    // Guarded by the mutex: the directory under the file-system watch (none when nothing is
    // watched), and whether followDirectory() was asked for and has not yet run.
    ZEVADirectoryWatchData::Identity _watchedIdentity;
    bool _followPending;
    // Worker only: a start of the retry countdown was requested and not yet cancelled.
    bool _countdownRequested;
};

#endif
