#ifndef ZEVADATASTOREOBSERVER_H
#define ZEVADATASTOREOBSERVER_H

#include <QStringList>

class ZEVADataStore;

// Told by the data store, on the store's thread, which product files entered or left an index.
// Both lists hold absolute paths in the order the watcher queued them; at least one is not empty.
class ZEVADataStoreObserver
{
public:
    virtual ~ZEVADataStoreObserver() {}

    virtual void dataStoreNewDataAvailable3d(ZEVADataStore* store, QStringList const& added,
                                             QStringList const& removed) = 0;
    virtual void dataStoreNewDataAvailable2d(ZEVADataStore* store, QStringList const& added,
                                             QStringList const& removed) = 0;
};

#endif
