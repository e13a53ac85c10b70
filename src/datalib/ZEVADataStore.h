#ifndef ZEVADATASTORE_H
#define ZEVADATASTORE_H

#include "ZEVADataStoreObserver.h"
#include "ZEVADirectory.h"
#include "ZEVADirectoryWatcher.h"
#include "ZEVALandmarkList.h"
#include "ZEVATerrainDir.h"

#include <QObject>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <QVector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

// The one object through which a program reaches its radar data: the watchers of the 3D and the 2D
// product directory with their indexes, the terrain directory and the landmark list. It tells its
// observer, on its own thread, which product files entered or left each index.
//
// Locking. The store belongs to the thread that created it; setDirectories() holds the store lock
// for writing while it swaps watchers and terrain directory. Any other thread holds the store lock
// for reading for the whole time it uses the store's watchers, indexes or terrain directory
// (QReadLocker on getStoreLock(); the lock is recursive, so nested readers in one thread are safe),
// and every search or walk of an index, on any thread, goes through an IndexReader:
//
//     ZEVADataStore::Dir3dReader dir3d(*store);     // store lock, then the 3D index lock, for reading
//     if (dir3d.index())
//         leaves = dir3d.index()->findLeaves(...);
//
// Leaves taken from an index stay usable after the reader is gone. A thread must not call
// setDirectories() or release the store's last reference while it holds a reader.
class ZEVADataStore : public QObject, private boost::noncopyable
{
    Q_OBJECT

public:
    typedef boost::shared_ptr<ZEVADataStore> Ptr;
    typedef boost::shared_ptr<ZEVADataStore const> CPtr;

    template <class Top>
    class IndexReader;
    typedef IndexReader<ZEVA3DTop> Dir3dReader;
    typedef IndexReader<ZEVA2DTop> Dir2dReader;

    // The observer is not owned and must outlive the store's slots; it may be null.
    explicit ZEVADataStore(ZEVADataStoreObserver* observer);
    ~ZEVADataStore() override;

    // Store's thread. Replaces only the parts whose paths changed; the observer is not told of the
    // files of a new index.
    void setDirectories(QString const& path3d, QString const& path2d, QString const& geoPath,
                        QString const& geoCachePath);

    // The 3D leaf with the latest data time among the leaves matching the patterns; on equal times
    // the first in key order. Null when there is none.
    ZEVAFileLeaf::Ptr getLatestData(QString const& site, QString const& product,
                                    QString const& configuration) const;
    // Appends the matching 3D leaves in key order.
    void getDataSequence(QVector<ZEVAFileLeaf::Ptr>& leaves, QString const& site, QString const& product,
                         QString const& configuration) const;

    // These take no lock: another thread holds the store lock for reading while it uses them, and
    // searches an index only through an IndexReader.
    ZEVA3DTop::Ptr getDir3d() const;
    ZEVA2DTop::Ptr getDir2d() const;
    ZEVATerrainDir::Ptr getTerrainDir() const;
    ZEVALandmarkList::Ptr getLandmarkList() const;

    QReadWriteLock* getStoreLock() const { return &_storeLock; }

public slots:
    void dirChanged3d();
    void dirChanged2d();

private:
    typedef void (ZEVADataStoreObserver::*Notification)(ZEVADataStore*, QStringList const&, QStringList const&);

    ZEVADirectoryWatcher::Ptr makeWatcher(QString const& path, ZEVADirectoryWatchData::DirectoryType type,
                                          void (ZEVADataStore::*slot)());
    void deliverChanges(ZEVADirectoryWatcher::Ptr const& watcher, QString const& slotName,
                        Notification notification);
    ZEVADirectoryWatcher* watcherFor(ZEVA3DTop const*) const { return _dirWatch3d.get(); }
    ZEVADirectoryWatcher* watcherFor(ZEVA2DTop const*) const { return _dirWatch2d.get(); }

    ZEVADataStoreObserver* _observer;
    ZEVADirectoryWatcher::Ptr _dirWatch3d;
    ZEVADirectoryWatcher::Ptr _dirWatch2d;
    ZEVATerrainDir::Ptr _terrainDir;
    QString _path3d;
    QString _path2d;
    QString _geoPath;
    QString _geoCachePath;
    ZEVALandmarkList::Ptr _landmarkList;
    mutable QReadWriteLock _storeLock;
};

// Read access to one of the store's indexes from any thread: holds the store lock and then the
// watcher's index lock for reading while it lives. index() is null when there is no watcher or the
// directory is not valid.
template <class Top>
class ZEVADataStore::IndexReader : private boost::noncopyable
{
public:
    explicit IndexReader(ZEVADataStore const& store)
        : _storeLock(&store._storeLock),
          _index(indexOf(store.watcherFor(static_cast<Top const*>(nullptr)))),
          _indexLock(lockOf(store.watcherFor(static_cast<Top const*>(nullptr))))
    {
    }

    boost::shared_ptr<Top> const& index() const { return _index; }

private:
    // The index is taken before its lock: a watcher's mutex and its index lock are never held
    // together. The lock covers every index the watcher has had.
    static boost::shared_ptr<Top> indexOf(ZEVADirectoryWatcher* watcher)
    {
        return watcher ? boost::dynamic_pointer_cast<Top>(watcher->getIndex()) : boost::shared_ptr<Top>();
    }
    static QReadWriteLock* lockOf(ZEVADirectoryWatcher* watcher)
    {
        return watcher ? watcher->getIndexLock() : nullptr;
    }

    QReadLocker _storeLock;
    boost::shared_ptr<Top> _index;
    QReadLocker _indexLock;
};

#endif
