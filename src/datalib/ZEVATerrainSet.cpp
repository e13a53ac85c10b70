/*
 * Collects terrain tiles paired with their cached mesh file names and builds one VTK assembly from
 * them in loadFiles. A load runs under a set-wide timed lock and does nothing if an assembly
 * already exists. Each tile first gets its mesh converted under its own cache lock if the mesh
 * file is missing, then its cached actor is added as a part. The finished assembly is published
 * under a separate mutex only if no abort happened, so getAssembly returns null until one full
 * load completes.
 */
#include "ZEVATerrainSet.h"

#include "ZEVALog.h"
#include "ZEVATerrainCache.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <vtkActor.h>
#include <vtkAssembly.h>

ZEVATerrainSet::ZEVATerrainSet(boost::shared_ptr<const ZEVAGeoProjection> projection,
                               ZEVACoordinate const& min, ZEVACoordinate const& max)
    : _projection(projection)
    , _southWest(min)
    , _northEast(max)
{
    ZEVALog::Instance()->logDebug("ZEVATerrainSet::ZEVATerrainSet() called.");
    ZEVALog::Instance()->logDebug("ZEVATerrainSet::ZEVATerrainSet() finished.");
}

ZEVATerrainSet::~ZEVATerrainSet()
{
    ZEVALog::Instance()->logDebug("ZEVATerrainSet::~ZEVATerrainSet() called.");
    ZEVALog::Instance()->logDebug("ZEVATerrainSet::~ZEVATerrainSet() finished.");
}

// Blocks and cache file names stay parallel lists: index i of one belongs to index i of the other,
// and loadAll relies on that pairing.
void ZEVATerrainSet::addBlock(boost::shared_ptr<ZEVATerrainFile> block, QString const& cacheFileName)
{
    _blocks.append(block);
    _cacheFileNames.append(cacheFileName);
}

vtkSmartPointer<vtkAssembly> ZEVATerrainSet::getAssembly() const
{
    // The mutex guards against loadAll assigning the assembly from another thread while this copy
    // is taken.
    std::lock_guard<std::mutex> guard(_assemblyMutex);
    return _assembly;
}

void ZEVATerrainSet::loadFiles(std::atomic<bool> const& abort)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVATerrainSet::loadFiles() called.");
    std::unique_lock<std::timed_mutex> lock(_loadMutex, std::defer_lock);
    // Checking the assembly after the lock is taken lets a caller that waited behind a finished
    // load return without loading twice.
    if (ZEVATerrainCache::lockUnlessAborted(lock, abort) && !getAssembly())
        loadAll(abort);
    if (abort.load())
        log->logDebug("ZEVATerrainSet::loadFiles() ABORTED!");
    log->logDebug("ZEVATerrainSet::loadFiles() finished.");
}

void ZEVATerrainSet::loadAll(std::atomic<bool> const& abort)
{
    ZEVALog* log = ZEVALog::Instance();
    QElapsedTimer timer;
    timer.start();
    vtkSmartPointer<vtkAssembly> assembly = vtkSmartPointer<vtkAssembly>::New();

    // The count is taken once, before any conversion, and serves only the "n/m" progress text.
    int const toBeConverted = countMissingCacheFiles(abort);
    log->logDebug("numToBeConverted=" + QString::number(toBeConverted));
    if (toBeConverted > 0)
        log->logHistory(QCoreApplication::translate("Datalib", "Converting terrain data, please wait..."));

    int converted = 0;
    int loaded = 0;
    for (int i = 0; i < _blocks.size() && !abort.load(); ++i) {
        // This stops when abort is set while waiting for a tile lock; the partly built assembly is
        // then dropped below.
        if (!convertIfMissing(i, converted, toBeConverted, abort))
            break;
        log->logDebug("Loading cached block: " + _blocks[i]->getTypeAsString());
        assembly->AddPart(_blocks[i]->loadCachedData(_cacheFileNames[i]));
        ++loaded;
    }

    log->logDebug("filesConverted=" + QString::number(converted));
    if (converted > 0)
        log->logHistory(QCoreApplication::translate("Datalib", "%1  terrain files converted!").arg(converted));
    // The elapsed nanoseconds become seconds; for example, 3 files in 1.50 s log 0.5 s/file.
    double const seconds = timer.nsecsElapsed() / 1e9;
    if (loaded > 0)
        log->logDebug(QString::number(loaded) + " files loaded in " + QString::number(seconds, 'f', 2) + "s ("
                      + QString::number(seconds / loaded, 'g', 6) + " s/file)");
    // An aborted load publishes nothing and leaves the previous assembly in place, so a later
    // loadFiles starts over.
    if (abort.load())
        return;
    std::lock_guard<std::mutex> guard(_assemblyMutex);
    _assembly = assembly;
}

int ZEVATerrainSet::countMissingCacheFiles(std::atomic<bool> const& abort) const
{
    int missing = 0;
    for (int i = 0; i < _cacheFileNames.size() && !abort.load(); ++i) {
        if (!QFileInfo::exists(_cacheFileNames[i]))
            ++missing;
    }
    return missing;
}

// Converts block index under the cache lock of its tile when its mesh file is missing. False when
// abort was set while waiting for the lock.
bool ZEVATerrainSet::convertIfMissing(int index, int& converted, int toBeConverted,
                                      std::atomic<bool> const& abort)
{
    ZEVATerrainFile::Ptr const& block = _blocks[index];
    std::unique_lock<std::timed_mutex> lock(block->getCache()->getLock(), std::defer_lock);
    if (!ZEVATerrainCache::lockUnlessAborted(lock, abort))
        return false;
    QString const& meshFileName = _cacheFileNames[index];
    // The file is rechecked under the tile lock because another holder of the same cache lock may
    // have written it after the count was taken.
    if (QFileInfo::exists(meshFileName))
        return true;
    ++converted;
    QString const progress = QString::number(converted) + "/" + QString::number(toBeConverted);
    ZEVALog::Instance()->logHistory(QCoreApplication::translate("Datalib", "- Converting terrain block: ") + progress);
    ZEVALog::Instance()->logDebug("Converting terrain block data: " + progress + "(" + block->getTypeAsString() + ")");
    block->convertData(_projection, meshFileName);
    return true;
}

double ZEVATerrainSet::getElevationAtLocation(ZEVACoordinate const& location) const
{
    double elevation = 0.0;
    // The loop does not stop at the first match, so where tiles overlap, for example on a shared
    // edge, the last containing block in insertion order wins.
    for (boost::shared_ptr<ZEVATerrainFile> const& block : _blocks) {
        if (block->contains(location))
            elevation = block->getElevationAtLocation(location);
    }
    return elevation;
}
