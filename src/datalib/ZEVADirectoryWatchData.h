#ifndef ZEVADIRECTORYWATCHDATA_H
#define ZEVADIRECTORYWATCHDATA_H

#include "ZEVADirWatchRetryItem.h"
#include "ZEVADirectory.h"

#include <QDir>
#include <QList>
#include <QMutex>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>

// The state of one watched product directory: its product index, its last listing, the names the
// current pass added and removed, and the files waiting to become complete.
//
// Threads: initialize() runs on the creating thread before the watch data is shared; the flags
// (dirty, retry, change count, validity) are read and written under the watcher's mutex; listing,
// refreshing and retrying run on the watcher's worker without that mutex, changing the index only
// with the index lock held for writing.
class ZEVADirectoryWatchData : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVADirectoryWatchData> Ptr;

    // 3: a 3D product directory, 2: a 2D product directory; any other value builds no index.
    enum DirectoryType { TYPE_NONE = 0, TYPE_2D = 2, TYPE_3D = 3 };

    // Retries in a row without growth after which an incomplete file is given up.
    static int const MAX_RETRIES = 10;

    // Tells a directory from another one that takes its path later (device and inode); none for a
    // path that is not a directory.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;

        static Identity of(QString const& path);
        bool exists() const { return inode != 0; }
        bool operator==(Identity const& other) const { return device == other.device && inode == other.inode; }
        bool operator!=(Identity const& other) const { return !(*this == other); }
    };

    // The mutex, the index lock and the running flag belong to the watcher; a cleared running flag
    // makes a pass give up at the next file.
    ZEVADirectoryWatchData(DirectoryType type, QMutex& mutex, QReadWriteLock& indexLock,
                           std::atomic<bool> const& running);
    virtual ~ZEVADirectoryWatchData();

    // Creating thread. Builds the index of the directory. A directory that is missing gets an empty
    // index that is published once the directory appears; its files are then reported as added.
    // The path is followed, not the directory: one moved away or deleted counts as missing, and the
    // one that takes the path later is watched in its place.
    bool initialize(QString const& path);
    bool dirFactory();

    DirectoryType getType() const { return _type; }
    // The watched directory's absolute path; empty for an empty path. Fixed by initialize().
    QString const& getAbsolutePath() const { return _absolutePath; }
    // Whether the directory is watched for product files at all (a path and a known type).
    bool hasIndex() const { return _index != nullptr; }

    // Under the watcher's mutex.
    void markDirty();
    void markRetry();
    bool isDirty() const { return _dirty; }
    bool isRetry() const { return _retry; }
    bool isValid() const { return _valid; }
    // The index, null while not valid.
    boost::shared_ptr<ZEVADirTop> getIndex() const;

    // Worker.
    // The directory last listed; none while it is missing.
    Identity const& getIdentity() const { return _identity; }
    // Whether the last listing differed from the one before: a burst of changes may be under way.
    bool isBusy() const { return _busy; }
    int getRetryItemCount() const { return _retries.size(); }
    bool checkUpdates();
    bool isChanged();
    void refresh();
    void addFilesToDir();
    void removeFilesFromDir();
    void doRetries();
    // Under the watcher's mutex: the absolute paths of the names the pass added (removed); the
    // lists are emptied.
    QStringList takeAddedPaths();
    QStringList takeRemovedPaths();

private:
    QStringList listDirectory() const;
    void mergeListing(QStringList current);
    void loseDirectory(bool replaced);
    void noteDirectoryAvailable(Identity const& identity);
    void clearFlags(int changeCountAtListing);
    int addToIndex(QString const& name);
    int removeFromIndex(QString const& name);
    void dropRetryItem(QString const& name);
    int fileSize(QString const& name) const;
    bool stopRequested() const { return !_running.load(); }
    QString absoluteFilePath(QString const& name) const;
    QStringList takeAsPaths(QStringList& names) const;

    DirectoryType _type;
    bool _valid;
    bool _dirty;
    bool _retry;
    boost::shared_ptr<ZEVADirTop> _index;
    QDir _directory;
    // The directory's absolute path, kept apart from the QDir (which caches lazily) so that other
    // threads may read it.
    QString _absolutePath;
    QStringList _listing;
    QStringList _added;
    QStringList _removed;
    QList<ZEVADirWatchRetryItem::Ptr> _retries;
    int _changeCount;
    int _refreshCount;

    // Worker only once initialised.
    Identity _identity;
    bool _busy;
    QMutex& _mutex;
    QReadWriteLock& _indexLock;
    std::atomic<bool> const& _running;
};

#endif
