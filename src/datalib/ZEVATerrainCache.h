#ifndef ZEVATERRAINCACHE_H
#define ZEVATERRAINCACHE_H

#include <QString>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <atomic>
#include <chrono>
#include <mutex>

// The directory of converted terrain files and the cache lock that serialises every writing and
// deleting in it. One object per cache path in the process, shared by the terrain directories,
// tiles and sets that use the path, so none of them depends on the others' lifetime.
class ZEVATerrainCache : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVATerrainCache> Ptr;

    // The cache of that directory; the same object while any holder of it lives.
    static Ptr forPath(QString const& path);

    QString const& getPath() const { return _path; }

    // Creates the directory with its missing parents when it does not exist.
    void create() const;
    // Deletes every file of the directory, waiting for the cache lock.
    void clear();
    // As clear(), but gives up when the lock is not free within the timeout; false then.
    bool tryClear(std::chrono::milliseconds timeout);

    std::timed_mutex& getLock() { return _lock; }
    // Takes a free lock at once; waits for a held one only until the abort flag is set. True when taken.
    static bool lockUnlessAborted(std::unique_lock<std::timed_mutex>& lock, std::atomic<bool> const& abort);

private:
    explicit ZEVATerrainCache(QString const& path);

    // Caller holds the lock.
    void removeFiles() const;

    QString _path;
    std::timed_mutex _lock;
};

#endif
