/*
 * Keeps one cache object per normalised directory path in a process-wide registry of weak
 * pointers, so all holders of a path share one timed mutex. Clearing deletes the directory's files
 * under that mutex, either blocking or giving up after a timeout. lockUnlessAborted lets a long
 * waiter stop when an abort flag is set.
 */
#include "ZEVATerrainCache.h"

#include "ZEVALog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <boost/weak_ptr.hpp>

#include <chrono>

namespace {

// How often a waiting lockUnlessAborted checks the abort flag again.
std::chrono::milliseconds const ABORT_POLL_INTERVAL(50);

}

ZEVATerrainCache::ZEVATerrainCache(QString const& path)
    : _path(path)
{
}

ZEVATerrainCache::Ptr ZEVATerrainCache::forPath(QString const& path)
{
    static std::mutex registryMutex;
    static QMap<QString, boost::weak_ptr<ZEVATerrainCache> > registry;

    // Relative, absolute and dotted spellings of one directory map to the same key and thus to one
    // cache and one lock.
    QString const key = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    std::lock_guard<std::mutex> guard(registryMutex);
    // Entries whose cache has died are dropped before the lookup, so the map does not keep dead
    // paths.
    for (auto it = registry.begin(); it != registry.end();)
        it = it.value().expired() ? registry.erase(it) : it + 1;
    // lock() gives an empty pointer for a missing or expired entry, which then gets a new object.
    Ptr cache = registry.value(key).lock();
    if (!cache) {
        cache.reset(new ZEVATerrainCache(path));
        registry.insert(key, cache);
    }
    return cache;
}

void ZEVATerrainCache::create() const
{
    if (QFileInfo::exists(_path))
        return;
    ZEVALog::Instance()->logDebug("Creating cache directory for converted terrain files.");
    QDir().mkpath(_path);
}

void ZEVATerrainCache::clear()
{
    std::lock_guard<std::timed_mutex> guard(_lock);
    removeFiles();
}

bool ZEVATerrainCache::tryClear(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::timed_mutex> lock(_lock, std::defer_lock);
    if (!lock.try_lock_for(timeout))
        return false;
    removeFiles();
    return true;
}

void ZEVATerrainCache::removeFiles() const
{
    QDir const dir(_path);
    if (!dir.exists())
        return;
    ZEVALog::Instance()->logDebug("Clearing cache directory.");
    // Only plain files are deleted; subdirectories stay.
    for (QString const& name : dir.entryList(QDir::Files))
        QFile::remove(dir.absoluteFilePath(name));
}

bool ZEVATerrainCache::lockUnlessAborted(std::unique_lock<std::timed_mutex>& lock,
                                         std::atomic<bool> const& abort)
{
    // Tries at once first, so a free lock is taken even when abort is already set.
    if (lock.try_lock())
        return true;
    while (!abort.load()) {
        if (lock.try_lock_for(ABORT_POLL_INTERVAL))
            return true;
    }
    return false;
}
