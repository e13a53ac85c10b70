/*
 * Keeps the 3D and 2D directory watchers, the terrain directory and the landmark list behind one
 * recursive read-write lock, and turns the watchers' file queues into observer calls.
 * setDirectories() builds replacement parts outside the lock, swaps them in under the write lock
 * and drops the old ones afterwards. A watcher's newFiles signal reaches dirChanged3d() or
 * dirChanged2d() through a queued connection, and deliverChanges() drains the added and removed
 * paths into at most one observer call. getLatestData() and getDataSequence() gather 3D leaves
 * inside a Dir3dReader scope, holding the store lock and then the index lock.
 */
#include "ZEVADataStore.h"

#include "ZEVALog.h"

#include <QMetaObject>
#include <QWriteLocker>

#include <utility>

ZEVADataStore::ZEVADataStore(ZEVADataStoreObserver* observer)
    : QObject(nullptr), _observer(observer), _storeLock(QReadWriteLock::Recursive)
{
    ZEVALog::Instance()->logDebug("ZEVADataStore::ZEVADataStore() called.");
    // The landmark list is set only here; setDirectories() never replaces it, so getLandmarkList()
    // returns the same object for the store's whole life.
    _landmarkList.reset(new ZEVALandmarkList());
    ZEVALog::Instance()->logDebug("ZEVADataStore::ZEVADataStore() finished.");
}

ZEVADataStore::~ZEVADataStore()
{
    ZEVALog::Instance()->logDebug("ZEVADataStore::~ZEVADataStore() called.");
    // Members are destroyed in reverse declaration order, so _storeLock would go before the
    // watchers; resetting them here tears down watchers and terrain directory while the lock and
    // the other members still exist.
    _dirWatch3d.reset();
    _dirWatch2d.reset();
    _terrainDir.reset();
    ZEVALog::Instance()->logDebug("ZEVADataStore::~ZEVADataStore() finished.");
}

ZEVADirectoryWatcher::Ptr ZEVADataStore::makeWatcher(QString const& path, ZEVADirectoryWatchData::DirectoryType type,
                                                     void (ZEVADataStore::*slot)())
{
    ZEVADirectoryWatcher::Ptr watcher(new ZEVADirectoryWatcher(path, type));
    // Queued, so the slot runs on the store's thread even when the watcher emits from its worker
    // thread.
    connect(watcher.get(), &ZEVADirectoryWatcher::newFiles, this, slot, Qt::QueuedConnection);
    // Files the worker queued before the connection existed are taken by one drain.
    QMetaObject::invokeMethod(this, slot, Qt::QueuedConnection);
    return watcher;
}

void ZEVADataStore::setDirectories(QString const& path3d, QString const& path2d, QString const& geoPath,
                                   QString const& geoCachePath)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVADataStore::setDirectories() called.");

    // The new parts are built outside the store lock (building an index reads every file header),
    // swapped in under it, and the replaced ones are released after it, here on the store's thread.
    ZEVADirectoryWatcher::Ptr watcher3d = _dirWatch3d;
    ZEVADirectoryWatcher::Ptr watcher2d = _dirWatch2d;
    ZEVATerrainDir::Ptr terrainDir = _terrainDir;
    // A part is rebuilt only when it is missing or its path differs. With only path2d changed,
    // watcher3d is still the current 3D watcher, so the swap below puts the same object back.
    if (!watcher3d || _path3d != path3d) {
        log->logDebug("Initializing 3d data directory..");
        log->logDebug("new 3d data path=" + path3d);
        watcher3d = makeWatcher(path3d, ZEVADirectoryWatchData::TYPE_3D, &ZEVADataStore::dirChanged3d);
    }
    if (!watcher2d || _path2d != path2d) {
        log->logDebug("Initializing 2d data directory..");
        log->logDebug("new 2d data path=" + path2d);
        watcher2d = makeWatcher(path2d, ZEVADirectoryWatchData::TYPE_2D, &ZEVADataStore::dirChanged2d);
    }
    if (!terrainDir || _geoPath != geoPath || _geoCachePath != geoCachePath) {
        log->logDebug("Initializing geo data directory..");
        log->logDebug("new geo data path=" + geoPath);
        log->logDebug("new geo cache path=" + geoCachePath);
        terrainDir.reset(new ZEVATerrainDir(geoPath, geoCachePath));
        // The scan runs before the write lock is taken, so readers on other threads are not
        // blocked for its duration.
        terrainDir->scanFiles();
    }
    {
        QWriteLocker lock(&_storeLock);
        // After the swaps the locals hold the replaced parts, or a second reference to an
        // unchanged one; the resets after the block drop them outside the write lock.
        std::swap(_dirWatch3d, watcher3d);
        std::swap(_dirWatch2d, watcher2d);
        std::swap(_terrainDir, terrainDir);
        _path3d = path3d;
        _path2d = path2d;
        _geoPath = geoPath;
        _geoCachePath = geoCachePath;
    }
    watcher3d.reset();
    watcher2d.reset();
    terrainDir.reset();
    log->logDebug("ZEVADataStore::setDirectories() finished.");
}

void ZEVADataStore::dirChanged3d()
{
    // Without asserts, deliverChanges() accepts a null watcher and notifies nobody.
    Q_ASSERT(_dirWatch3d);
    deliverChanges(_dirWatch3d, "dirChanged3d", &ZEVADataStoreObserver::dataStoreNewDataAvailable3d);
}

void ZEVADataStore::dirChanged2d()
{
    Q_ASSERT(_dirWatch2d);
    deliverChanges(_dirWatch2d, "dirChanged2d", &ZEVADataStoreObserver::dataStoreNewDataAvailable2d);
}

void ZEVADataStore::deliverChanges(ZEVADirectoryWatcher::Ptr const& watcher, QString const& slotName,
                                   Notification notification)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVADataStore::" + slotName + "() called.");
    QStringList added;
    QStringList removed;
    if (watcher) {
        // Calls repeat until an empty path comes back, so one slot call takes every file queued so
        // far. A second queued call, such as the drain started by makeWatcher(), then finds
        // nothing.
        for (QString path = watcher->getAddedFile(); !path.isEmpty(); path = watcher->getAddedFile()) {
            log->logDebug(" - added filename=" + path);
            added << path;
        }
        for (QString path = watcher->getRemovedFile(); !path.isEmpty(); path = watcher->getRemovedFile()) {
            log->logDebug(" - removed filename=" + path);
            removed << path;
        }
    }
    // Nothing is sent on an empty drain, so extra queued slot calls never reach the observer.
    if (_observer && (!added.isEmpty() || !removed.isEmpty()))
        (_observer->*notification)(this, added, removed);
    log->logDebug("ZEVADataStore::" + slotName + "() finished.");
}

ZEVAFileLeaf::Ptr ZEVADataStore::getLatestData(QString const& site, QString const& product,
                                               QString const& configuration) const
{
    ZEVALog::Instance()->logDebug("ZEVADataStore::getLatestData() called.");
    ZEVAFileLeaf::Ptr latest;
    {
        Dir3dReader dir3d(*this);
        // No watcher or an invalid directory gives a null index, and the result stays null.
        if (dir3d.index()) {
            ZEVADirectory::NodeMap leaves = dir3d.index()->findLatestLeaves(site, product, configuration, 0);
            for (auto it = leaves.cbegin(); it != leaves.cend(); ++it) {
                ZEVAFileLeaf::Ptr leaf = boost::dynamic_pointer_cast<ZEVAFileLeaf>(it.value());
                // Strict comparison keeps the earlier leaf on ties. With data times 10:00, 10:05,
                // 10:05 in key order, the first 10:05 leaf wins.
                if (leaf && (!latest || latest->getFile()->getDataTime() < leaf->getFile()->getDataTime()))
                    latest = leaf;
            }
        }
    }
    ZEVALog::Instance()->logDebug("ZEVADataStore::getLatestData() finished.");
    return latest;
}

void ZEVADataStore::getDataSequence(QVector<ZEVAFileLeaf::Ptr>& leaves, QString const& site,
                                    QString const& product, QString const& configuration) const
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVADataStore::getDataSequence() called.");
    {
        Dir3dReader dir3d(*this);
        if (dir3d.index()) {
            ZEVADirectory::NodeMap found = dir3d.index()->findLeaves(site, product, configuration, "*");
            log->logDebug("number of leaves found: " + QString::number(found.size()));
            for (auto it = found.cbegin(); it != found.cend(); ++it) {
                log->logDebug("-testing: " + it.value()->getName());
                ZEVAFileLeaf::Ptr leaf = boost::dynamic_pointer_cast<ZEVAFileLeaf>(it.value());
                // Nodes that are not file leaves are skipped. Matches are appended, so leaves
                // already in the vector stay ahead of them.
                if (leaf)
                    leaves << leaf;
            }
        }
    }
    log->logDebug("ZEVADataStore::getDataSequence() finished.");
}

ZEVA3DTop::Ptr ZEVADataStore::getDir3d() const
{
    return _dirWatch3d ? boost::dynamic_pointer_cast<ZEVA3DTop>(_dirWatch3d->getIndex()) : ZEVA3DTop::Ptr();
}

ZEVA2DTop::Ptr ZEVADataStore::getDir2d() const
{
    return _dirWatch2d ? boost::dynamic_pointer_cast<ZEVA2DTop>(_dirWatch2d->getIndex()) : ZEVA2DTop::Ptr();
}

ZEVATerrainDir::Ptr ZEVADataStore::getTerrainDir() const
{
    return _terrainDir;
}

ZEVALandmarkList::Ptr ZEVADataStore::getLandmarkList() const
{
    return _landmarkList;
}
