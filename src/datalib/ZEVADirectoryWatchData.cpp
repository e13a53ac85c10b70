/*
 * Keeps one product directory's index in step with the disk by listing the directory, merging that
 * sorted listing with the stored one, and passing the differences to the index. checkUpdates is
 * the worker's entry point: it snapshots the flags under the mutex, calls isChanged to list and
 * merge, then refresh to add, remove and retry. clearFlags clears dirty only if no markDirty came
 * after the snapshot. Identity (device and inode) detects a directory removed from or replaced at
 * the path; every stored name then counts as removed. Added and removed names wait until
 * takeAddedPaths or takeRemovedPaths turns them into absolute paths and empties them.
 */
#include "ZEVADirectoryWatchData.h"

#include "ZEVALog.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QWriteLocker>

#include <algorithm>
#include <climits>

#include <sys/stat.h>

ZEVADirectoryWatchData::ZEVADirectoryWatchData(DirectoryType type, QMutex& mutex, QReadWriteLock& indexLock,
                                               std::atomic<bool> const& running)
    : _type(type),
      _valid(false),
      _dirty(false),
      _retry(false),
      _changeCount(0),
      _refreshCount(0),
      _busy(false),
      _mutex(mutex),
      _indexLock(indexLock),
      _running(running)
{
}

ZEVADirectoryWatchData::~ZEVADirectoryWatchData()
{
    _index.reset();
}

bool ZEVADirectoryWatchData::initialize(QString const& path)
{
    // Every piece of state is reset first, so a second call starts from nothing left over from the
    // first.
    _directory = QDir(path);
    _absolutePath.clear();
    _valid = false;
    _identity = Identity();
    _listing.clear();
    _index.reset();
    if (!path.isEmpty()) {
        _absolutePath = _directory.absolutePath();
        _directory.setPath(_absolutePath);
        // A missing directory has an empty identity and an empty listing, so it gets an empty
        // index. Once it appears, isChanged finds all its files new and adds them.
        _identity = Identity::of(_absolutePath);
        if (_identity.exists())
            _listing = listDirectory();
        // False for any type other than 2D or 3D; _valid then stays false and no index is built.
        bool indexed = dirFactory();
        // The directory was created between the stat and the building of the index. It is
        // re-listed as an existing one, so the same files are not also reported as added later.
        if (!_identity.exists() && indexed && Identity::of(_absolutePath).exists()) {
            // The directory appeared while its (empty) index was made: start over as for an
            // existing one, so that no file is both indexed and later reported as new.
            _identity = Identity::of(_absolutePath);
            _listing = listDirectory();
            indexed = dirFactory();
        }
        // A missing directory stays invalid until noteDirectoryAvailable sets _valid; getIndex
        // returns null until then.
        _valid = _identity.exists() && indexed;
    }
    if (!_valid && !path.isEmpty())
        ZEVALog::Instance()->logError("ZEVADirectoryWatchData::initialize(): Not a valid directory: " + path);
    return _valid;
}

bool ZEVADirectoryWatchData::dirFactory()
{
    switch (_type) {
    case TYPE_3D:
        _index.reset(new ZEVA3DTop(_absolutePath));
        return true;
    case TYPE_2D:
        _index.reset(new ZEVA2DTop(_absolutePath));
        return true;
    default:
        return false;
    }
}

ZEVADirectoryWatchData::Identity ZEVADirectoryWatchData::Identity::of(QString const& path)
{
    Identity identity;
    struct stat status;
    // stat follows links, and anything that is not a directory leaves both fields 0, which
    // exists() treats as no directory.
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
    }
    return identity;
}

QString ZEVADirectoryWatchData::absoluteFilePath(QString const& name) const
{
    // Avoids a doubled slash when the absolute path already ends in one, as the root "/" does.
    return _absolutePath.endsWith(QLatin1Char('/')) ? _absolutePath + name : _absolutePath + QLatin1Char('/') + name;
}

void ZEVADirectoryWatchData::markDirty()
{
    // The counter lets clearFlags detect a markDirty that arrived while a pass was running.
    _dirty = true;
    ++_changeCount;
}

void ZEVADirectoryWatchData::markRetry()
{
    _retry = true;
}

boost::shared_ptr<ZEVADirTop> ZEVADirectoryWatchData::getIndex() const
{
    return _valid ? _index : boost::shared_ptr<ZEVADirTop>();
}

bool ZEVADirectoryWatchData::checkUpdates()
{
    if (!hasIndex())
        return false;
    int changeCount;
    bool dirty;
    bool retry;
    {
        // The flags are copied under the mutex so the rest of the pass can run without holding it.
        QMutexLocker lock(&_mutex);
        changeCount = _changeCount;
        dirty = _dirty;
        retry = _retry;
    }
    // Dirty with a changed listing: refresh, mark busy and keep dirty. Dirty but unchanged: no
    // longer busy; flags are cleared unless a retry is pending, which falls through to a refresh.
    // Neither flag set: nothing to do.
    if (dirty) {
        if (isChanged()) {
            // dirty stays set: the next pass lists again until two listings agree.
            ZEVALog::Instance()->logDebug("REFRESH DIRECTORY/NEW OR DELETED ITEMS");
            refresh();
            _busy = true;
            return true;
        }
        _busy = false;
        if (!retry) {
            clearFlags(changeCount);
            return true;
        }
    } else if (!retry) {
        return false;
    }
    ZEVALog::Instance()->logDebug("REFRESH/RETRY");
    refresh();
    clearFlags(changeCount);
    return true;
}

void ZEVADirectoryWatchData::clearFlags(int changeCountAtListing)
{
    QMutexLocker lock(&_mutex);
    // Example: the snapshot was 3 and a markDirty during the pass made it 4, so dirty stays set
    // and the next pass lists again.
    if (_changeCount == changeCountAtListing)
        _dirty = false;
    _retry = false;
}

bool ZEVADirectoryWatchData::isChanged()
{
    _added.clear();
    _removed.clear();
    Identity found = Identity::of(_absolutePath);
    // Returns true when a new directory took the path, so that dirty stays set, or when stored
    // names became removed.
    if (_identity.exists() && found != _identity) {
        // Moved away or deleted: its files are gone from the path. One that already took its
        // place is listed by the next pass, once these names have left the index.
        loseDirectory(found.exists());
        return found.exists() || !_removed.isEmpty();
    }
    if (!found.exists())
        return false;
    // The directory exists again after having been missing, so it is recorded and published as
    // valid. The stored listing is empty, so every file it holds merges in as added.
    if (!_identity.exists())
        noteDirectoryAvailable(found);
    mergeListing(listDirectory());
    return !_added.isEmpty() || !_removed.isEmpty();
}

// Both lists in name order: names only in the current one are added, names only in the stored one
// removed; the stored listing becomes the current one.
void ZEVADirectoryWatchData::mergeListing(QStringList current)
{
    // Example: current [a, c, d] and stored [a, b, d]. The a entries match; b < c puts b in
    // removed; c < d puts c in added; the d entries match.
    int i = 0;
    int j = 0;
    while (i < current.size() && j < _listing.size()) {
        QString const& now = current.at(i);
        QString const& before = _listing.at(j);
        if (now == before) {
            ++i;
            ++j;
        } else if (now < before) {
            _added << now;
            ++i;
        } else {
            _removed << before;
            ++j;
        }
    }
    _added << current.mid(i);
    _removed << _listing.mid(j);
    _listing.swap(current);
}

void ZEVADirectoryWatchData::loseDirectory(bool replaced)
{
    ZEVALog::Instance()->logWarning((replaced ? "DIRECTORY REPLACED, WATCHING THE NEW ONE: "
                                              : "DIRECTORY MISSING, WAITING FOR IT: ")
                                    + getAbsolutePath());
    _identity = Identity();
    // The whole stored listing becomes the removed list, and the listing is left empty.
    _removed.swap(_listing);
}

void ZEVADirectoryWatchData::noteDirectoryAvailable(Identity const& identity)
{
    _identity = identity;
    ZEVALog::Instance()->logNotice("DIRECTORY AVAILABLE: " + getAbsolutePath());
    // Other threads read _valid under the mutex, so it is written under it too.
    if (!_valid) {
        QMutexLocker lock(&_mutex);
        _valid = true;
    }
}

QStringList ZEVADirectoryWatchData::listDirectory() const
{
    // Regular files only: no links, no hidden names, no directories or special files.
    QStringList names = _directory.entryList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    // mergeListing needs both lists in the same order, and it compares names with the same QString
    // operator< used by this sort.
    std::sort(names.begin(), names.end());
    return names;
}

void ZEVADirectoryWatchData::refresh()
{
    // Removing the files runs before the retries, so a file that has vanished loses its retry item
    // before it can be retried.
    ++_refreshCount;
    int changeCount;
    {
        QMutexLocker lock(&_mutex);
        changeCount = _changeCount;
    }
    ZEVALog::Instance()->logDebug(QString::number(_refreshCount) + ": directory " + getAbsolutePath()
                                  + " has changed (" + QString::number(changeCount) + ")");
    addFilesToDir();
    removeFilesFromDir();
    doRetries();
}

int ZEVADirectoryWatchData::addToIndex(QString const& name)
{
    // The write lock is held for one file at a time, so readers are blocked only briefly.
    QWriteLocker lock(&_indexLock);
    return _index->addFile(name);
}

int ZEVADirectoryWatchData::removeFromIndex(QString const& name)
{
    QWriteLocker lock(&_indexLock);
    return _index->removeFile(name);
}

void ZEVADirectoryWatchData::addFilesToDir()
{
    ZEVALog* log = ZEVALog::Instance();
    QStringList indexed;
    QStringList incomplete;
    for (QString const& name : qAsConst(_added)) {
        if (stopRequested())
            break;
        log->logDebug("ADD: TRYING TO ADD " + name);
        int result = addToIndex(name);
        switch (result) {
        case ZEVADirTop::ADD_OK:
            log->logDebug("ADD: ADDED TO DIRECTORY " + name);
            indexed << name;
            break;
        case ZEVADirTop::ADD_NO_DATA:
        case ZEVADirTop::ADD_INCOMPLETE:
            log->logDebug("ADD: FILE IS NOT COMPLETE " + name);
            incomplete << name;
            break;
        case ZEVADirTop::ADD_DUPLICATE:
            log->logWarning("INCOMING FILE DISCARDED (DUPLICATE):  " + name);
            break;
        default:
            log->logWarning("INCOMING FILE DISCARDED: (INVALID OR NO PERMISSIONS): " + name);
            break;
        }
    }
    // _added now holds only the names that were indexed. Duplicate and invalid names stay in the
    // listing, so they are not tried again.
    _added = indexed;
    for (QString const& name : qAsConst(incomplete)) {
        // Listed at once in a quiet directory, a file may still be being written: it is seen as new
        // again after the pause of the next listing, and only then waits for retries.
        if (_busy)
            _retries << ZEVADirWatchRetryItem::Ptr(new ZEVADirWatchRetryItem(name, fileSize(name)));
        else
            _listing.removeOne(name);
    }
}

void ZEVADirectoryWatchData::removeFilesFromDir()
{
    ZEVALog* log = ZEVALog::Instance();
    QStringList removed;
    for (QString const& name : qAsConst(_removed)) {
        if (stopRequested())
            break;
        // The retry item is dropped even when removal fails, because the name has left the listing
        // either way.
        if (removeFromIndex(name) == ZEVADirTop::REMOVE_OK) {
            log->logDebug("REMOVE: REMOVED FROM DIRECTORY " + name);
            removed << name;
        } else {
            log->logNotice("COULD NOT REMOVE FILE (NOT IN DIRECTORY) " + name);
        }
        dropRetryItem(name);
    }
    // Only names the index actually removed are reported.
    _removed = removed;
}

void ZEVADirectoryWatchData::dropRetryItem(QString const& name)
{
    // Only the first item with that name is removed.
    for (int i = 0; i < _retries.size(); ++i) {
        if (_retries.at(i)->getFileName() == name) {
            _retries.removeAt(i);
            return;
        }
    }
}

void ZEVADirectoryWatchData::doRetries()
{
    ZEVALog* log = ZEVALog::Instance();
    int i = 0;
    // i advances only past items that are kept. removeAt shifts the next item into slot i.
    while (i < _retries.size() && !stopRequested()) {
        ZEVADirWatchRetryItem::Ptr item = _retries.at(i);
        QString const& name = item->getFileName();
        int sizeNow = fileSize(name);
        log->logDebug("RETRY: " + name + ", size then: " + QString::number(item->getSize())
                      + ", size now: " + QString::number(sizeNow));
        item->noteRetry(sizeNow);
        QString count = QString::number(item->getRetryCount());
        log->logDebug("RETRY(" + count + ") ADDING " + name);
        int result = addToIndex(name);
        // With MAX_RETRIES at 10, an item that is still incomplete is given up when its count
        // reaches 11.
        bool tooMany = item->getRetryCount() > MAX_RETRIES;
        if (result == ZEVADirTop::ADD_OK) {
            log->logDebug("RETRY(" + count + "): ADDED TO DIRECTORY " + name);
            // Files added on a retry are reported together with those added in this pass.
            _added << name;
        } else if (result == ZEVADirTop::ADD_NO_DATA || result == ZEVADirTop::ADD_INCOMPLETE) {
            log->logDebug("RETRY(" + count + "): FILE STILL INCOMPLETE: " + name);
            if (!tooMany) {
                ++i;
                continue;
            }
            log->logWarning("TOO MANY RETRIES, FILE DISCARDED: " + name);
        } else {
            // Any other result discards the file at once, whatever its retry count.
            log->logWarning("INCOMING FILE DISCARDED AFTER RETRIES (INVALID OR NO PERMISSIONS): " + name);
            if (tooMany)
                log->logWarning("TOO MANY RETRIES, FILE DISCARDED: " + name);
        }
        _retries.removeAt(i);
    }
}

int ZEVADirectoryWatchData::fileSize(QString const& name) const
{
    QFileInfo info(absoluteFilePath(name));
    // A missing file counts as size 0, and sizes above INT_MAX are clamped to INT_MAX.
    return info.exists() ? static_cast<int>(qMin<qint64>(info.size(), INT_MAX)) : 0;
}

QStringList ZEVADirectoryWatchData::takeAsPaths(QStringList& names) const
{
    QStringList paths;
    paths.reserve(names.size());
    for (QString const& name : qAsConst(names))
        paths << absoluteFilePath(name);
    // The list is emptied so each name is reported only once.
    names.clear();
    return paths;
}

QStringList ZEVADirectoryWatchData::takeAddedPaths()
{
    return takeAsPaths(_added);
}

QStringList ZEVADirectoryWatchData::takeRemovedPaths()
{
    return takeAsPaths(_removed);
}
