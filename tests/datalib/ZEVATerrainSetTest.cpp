/*
 * Tests ZEVATerrainSet loading against real temporary directories. Each fixture writes an SRTM3
 * tile into a source directory, builds a ZEVATerrainDir over source and cache, scans it and asks
 * it for a set covering a box of one-degree cells. loadFiles then converts the blocks missing from
 * the cache, writing a mesh and a .png per block, and builds an assembly with one part per block.
 * The tests read the debug log through TestLogCapture and the history lines through
 * HistoryCapture. They drive aborts, cache clearing, failed conversions and concurrent workers
 * through a std::atomic<bool> flag passed to loadFiles and through the cache lock.
 */
#include "ZEVATerrainSet.h"

#include "SampleTerrain.h"
#include "TestLogCapture.h"
#include "ZEVALog.h"
#include "ZEVATerrainDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkPolyData.h>
#include <vtkPolyDataReader.h>
#include <vtkProp3DCollection.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

typedef boost::shared_ptr<const ZEVAGeoProjection> ProjectionPtr;

ProjectionPtr siteProjection()
{
    // Azimuthal equidistant projection centred inside the N60E024 cell; every test uses the same
    // parameters, with a new object per call.
    return ProjectionPtr(new ZEVAGeoProjection("aeqd", ZEVACoordinate(60.5, 24.5), 6378137.0, 298.257));
}

// History lines as the log emits them, from any thread; an optional hook runs on the emitting thread.
class HistoryCapture
{
public:
    HistoryCapture()
    {
        // qOverload picks the historyAdd signal taking one QString. With no context object, the
        // lambda runs directly on whichever thread emits, so every access is guarded by _mutex.
        _connection = QObject::connect(ZEVALog::Instance(), qOverload<QString>(&ZEVALog::historyAdd),
                                       [this](QString const& line) {
                                           // The hook is copied under the lock and called after
                                           // the lock is released, so a hook may call lines() or
                                           // setHook without deadlocking on the non-recursive
                                           // mutex.
                                           std::function<void(QString const&)> hook;
                                           {
                                               std::lock_guard<std::mutex> guard(_mutex);
                                               _lines << line;
                                               hook = _hook;
                                           }
                                           if (hook)
                                               hook(line);
                                       });
    }
    // Disconnecting in the destructor keeps a later emission from reaching a destroyed capture.
    ~HistoryCapture() { QObject::disconnect(_connection); }

    QStringList lines() const
    {
        std::lock_guard<std::mutex> guard(_mutex);
        return _lines;
    }
    void setHook(std::function<void(QString const&)> hook)
    {
        std::lock_guard<std::mutex> guard(_mutex);
        _hook = hook;
    }

private:
    QMetaObject::Connection _connection;
    // Mutable so that the const lines() can lock it.
    mutable std::mutex _mutex;
    QStringList _lines;
    std::function<void(QString const&)> _hook;
};

class TerrainSetTest : public ::testing::Test
{
protected:
    void writeSrtm3(QString const& name, SampleTerrain::HeightFunction heights)
    {
        // ASSERT_TRUE in a void helper ends only this helper on failure, not the calling test.
        ASSERT_TRUE(SampleTerrain::writeFileAtomically(_source.filePath(name),
                                                       SampleTerrain::srtmBytes(SampleTerrain::SRTM3_SIDE, heights)));
    }

    // A set over one row of cells from 24 E, the first holding an SRTM3 tile, the others empty.
    ZEVATerrainSet::Ptr setOfRow(int cells)
    {
        // Height is 100 + row/2 + col/3 in integer division, so it rises towards higher rows and
        // columns and never falls below 100.
        writeSrtm3("N60E024.hgt", [](int row, int col) { return qint16(100 + row / 2 + col / 3); });
        // The directory is rebuilt and rescanned after the tile is written, so the scan finds it.
        _dir.reset(new ZEVATerrainDir(_source.path(), _cache.path()));
        _dir->scanFiles();
        // The box runs from 60N 24E to 61N (24+cells)E, so setOfRow(3) gives three blocks: N60E024
        // with data and two empty ones, as the (SRTM3) and (EMPTY) log lines show.
        return _dir->getTerrainSet(siteProjection(), ZEVACoordinate(60.0, 24.0), ZEVACoordinate(61.0, 24.0 + cells));
    }

    static int countLines(TestLogCapture const& log, QString const& prefix)
    {
        int count = 0;
        for (QString const& line : log.lines())
            count += line.startsWith(prefix) ? 1 : 0;
        return count;
    }

    static int parts(ZEVATerrainSet::Ptr const& set)
    {
        // -1 marks a set with no assembly, distinct from an assembly with zero parts.
        return set->getAssembly() ? set->getAssembly()->GetParts()->GetNumberOfItems() : -1;
    }

    QTemporaryDir _source;
    QTemporaryDir _cache;
    ZEVATerrainDir::Ptr _dir;
};

TEST_F(TerrainSetTest, FirstLoadConvertsWithProgressAndSecondConvertsNothing)
{
    ZEVATerrainSet::Ptr set = setOfRow(3);
    // The result is not checked: before the first load this file need not exist, and all three
    // blocks are converted either way.
    QFile::remove(set->getCacheFileNames().at(1));
    {
        TestLogCapture log;
        HistoryCapture history;
        std::atomic<bool> abort(false);
        set->loadFiles(abort);
        // History has one line per converted block, numbered k/n over the blocks to convert, and
        // the summary puts two spaces after the count.
        EXPECT_EQ(history.lines(), QStringList() << "Converting terrain data, please wait..."
                                                 << "- Converting terrain block: 1/3" << "- Converting terrain block: 2/3"
                                                 << "- Converting terrain block: 3/3" << "3  terrain files converted!");
        EXPECT_TRUE(log.hasLine("D: numToBeConverted=3"));
        EXPECT_TRUE(log.hasLine("D: Converting terrain block data: 1/3(SRTM3)"));
        EXPECT_TRUE(log.hasLine("D: Converting terrain block data: 3/3(EMPTY)"));
        // Every block, converted or not, is then loaded from the cache.
        EXPECT_EQ(countLines(log, "D: Loading cached block: "), 3);
        EXPECT_TRUE(log.hasLine("D: filesConverted=3"));
        EXPECT_TRUE(log.anyLineContains("D: 3 files loaded in "));
        EXPECT_FALSE(log.anyLineContains("ABORTED"));
        EXPECT_EQ(parts(set), 3);
    }
    for (QString const& mesh : set->getCacheFileNames()) {
        EXPECT_TRUE(QFileInfo::exists(mesh));
        EXPECT_TRUE(QFileInfo::exists(mesh + ".png"));
    }
    // Three blocks each leave a mesh and a .png, so exactly six files means nothing else remains
    // in the cache.
    EXPECT_EQ(QDir(_cache.path()).entryList(QDir::Files).size(), 6);  // no temporary file left

    // The same set again: returns at once with the same assembly.
    vtkSmartPointer<vtkAssembly> const assembly = set->getAssembly();
    // This capture stays open to the end, so later checks see lines from both loads. The
    // early-returning load logs no numToBeConverted line, so the later =0 line comes from the new
    // set.
    TestLogCapture again;
    std::atomic<bool> abort(false);
    set->loadFiles(abort);
    // A loaded set returns early and keeps its assembly object.
    EXPECT_EQ(set->getAssembly(), assembly);
    EXPECT_FALSE(again.anyLineContains("numToBeConverted"));

    // A new set over the same cells: everything cached, nothing converted.
    _dir.reset(new ZEVATerrainDir(_source.path(), _cache.path()));
    _dir->scanFiles();
    // 27 = 24 + 3, the same three cells as set, now all cached.
    ZEVATerrainSet::Ptr cached = _dir->getTerrainSet(siteProjection(), ZEVACoordinate(60.0, 24.0), ZEVACoordinate(61.0, 27.0));
    HistoryCapture history;
    cached->loadFiles(abort);
    // With nothing to convert, not even the opening history line is emitted.
    EXPECT_TRUE(history.lines().isEmpty());
    EXPECT_TRUE(again.hasLine("D: numToBeConverted=0"));
    EXPECT_TRUE(again.hasLine("D: filesConverted=0"));
    EXPECT_EQ(countLines(again, "D: Loading cached block: "), 3);
    EXPECT_TRUE(again.anyLineContains("D: 3 files loaded in "));
    EXPECT_EQ(parts(cached), 3);
}

TEST_F(TerrainSetTest, OnlyMissingBlocksAreConverted)
{
    ZEVATerrainSet::Ptr set = setOfRow(3);
    std::atomic<bool> abort(false);
    set->loadFiles(abort);
    // With blocks 0 and 2 removed, two remain to convert, and the history numbers them 1/2 and 2/2
    // rather than by block position.
    ASSERT_TRUE(QFile::remove(set->getCacheFileNames().at(0)));
    ASSERT_TRUE(QFile::remove(set->getCacheFileNames().at(2)));

    // A fresh directory and set, since the first set is already loaded and would return at once.
    _dir.reset(new ZEVATerrainDir(_source.path(), _cache.path()));
    _dir->scanFiles();
    ZEVATerrainSet::Ptr fresh = _dir->getTerrainSet(siteProjection(), ZEVACoordinate(60.0, 24.0), ZEVACoordinate(61.0, 27.0));
    HistoryCapture history;
    fresh->loadFiles(abort);
    EXPECT_EQ(history.lines(), QStringList() << "Converting terrain data, please wait..."
                                             << "- Converting terrain block: 1/2" << "- Converting terrain block: 2/2"
                                             << "2  terrain files converted!");
}

TEST_F(TerrainSetTest, ClearedCacheIsConvertedAgain)
{
    ZEVATerrainSet::Ptr set = setOfRow(2);
    std::atomic<bool> abort(false);
    set->loadFiles(abort);
    _dir->clearCache();
    EXPECT_TRUE(QDir(_cache.path()).entryList(QDir::Files).isEmpty());
    // A request for another box between clearing and the repeat request; its result is not kept.
    _dir->getTerrainSet(siteProjection(), ZEVACoordinate(60.0, 24.0), ZEVACoordinate(61.0, 27.0));
    // Same box as set, but after clearCache the directory hands out another set object, whose load
    // must convert both blocks again.
    ZEVATerrainSet::Ptr again = _dir->getTerrainSet(siteProjection(), ZEVACoordinate(60.0, 24.0), ZEVACoordinate(61.0, 26.0));
    ASSERT_NE(again, set);
    TestLogCapture log;
    again->loadFiles(abort);
    EXPECT_TRUE(log.hasLine("D: filesConverted=2"));
}

TEST_F(TerrainSetTest, AbortOnEntryLoadsNothing)
{
    ZEVATerrainSet::Ptr set = setOfRow(2);
    TestLogCapture log;
    HistoryCapture history;
    // The flag is already set before loadFiles starts.
    std::atomic<bool> abort(true);
    set->loadFiles(abort);
    EXPECT_EQ(set->getAssembly(), nullptr);
    EXPECT_TRUE(history.lines().isEmpty());
    // Even when aborted on entry, both counters are logged as zero, then ABORTED, then finished.
    QStringList const expected = QStringList() << "D: ZEVATerrainSet::loadFiles() called." << "D: numToBeConverted=0"
                                               << "D: filesConverted=0" << "D: ZEVATerrainSet::loadFiles() ABORTED!"
                                               << "D: ZEVATerrainSet::loadFiles() finished.";
    // mid takes five lines starting at the first "called" line, so the check requires them to be
    // consecutive and in this order.
    EXPECT_EQ(log.lines().mid(log.lines().indexOf(expected.first()), expected.size()), expected);
    EXPECT_FALSE(QFileInfo::exists(set->getCacheFileNames().at(0)));
}

TEST_F(TerrainSetTest, AbortDuringSecondBlockFinishesItAndLeavesTheSetUnloaded)
{
    ZEVATerrainSet::Ptr set = setOfRow(5);
    std::atomic<bool> abort(false);
    {
        HistoryCapture history;
        // The hook runs on the loading thread as block 2's history line is emitted, so the flag is
        // set while block 2 is in progress.
        history.setHook([&abort](QString const& line) {
            if (line == "- Converting terrain block: 2/5")
                abort = true;
        });
        TestLogCapture log;
        set->loadFiles(abort);
        EXPECT_EQ(set->getAssembly(), nullptr);
        // Block 2 still completes and both finished blocks are loaded, yet the assembly stays
        // null.
        EXPECT_TRUE(log.hasLine("D: filesConverted=2"));
        EXPECT_TRUE(log.anyLineContains("D: 2 files loaded in "));
        EXPECT_TRUE(log.hasLine("D: ZEVATerrainSet::loadFiles() ABORTED!"));
    }
    // Index 1 is block 2, whose cache file was written; index 2, block 3, was never started.
    EXPECT_TRUE(QFileInfo::exists(set->getCacheFileNames().at(1)));
    EXPECT_FALSE(QFileInfo::exists(set->getCacheFileNames().at(2)));

    // An aborted set stays unloaded, so loadFiles runs in full again: 5 blocks minus 2 cached
    // gives numToBeConverted=3.
    abort = false;
    TestLogCapture log;
    set->loadFiles(abort);
    EXPECT_TRUE(log.hasLine("D: numToBeConverted=3"));
    EXPECT_TRUE(log.hasLine("D: filesConverted=3"));
    EXPECT_EQ(parts(set), 5);
}

TEST_F(TerrainSetTest, SetWithoutBlocksLoadsAnEmptyAssembly)
{
    _dir.reset(new ZEVATerrainDir(_source.path(), _cache.path()));
    _dir->scanFiles();
    // With an empty source directory the set has no blocks, so its assembly has zero parts and no
    // "files loaded in" line is logged.
    ZEVATerrainSet::Ptr set = _dir->getTerrainSet(siteProjection(), ZEVACoordinate(60.0, 24.0), ZEVACoordinate(62.0, 26.0));
    TestLogCapture log;
    std::atomic<bool> abort(false);
    set->loadFiles(abort);
    EXPECT_EQ(parts(set), 0);
    EXPECT_TRUE(log.hasLine("D: numToBeConverted=0"));
    EXPECT_TRUE(log.hasLine("D: filesConverted=0"));
    EXPECT_FALSE(log.anyLineContains("files loaded in"));
}

TEST_F(TerrainSetTest, FailedConversionLoadsAnEmptyBlockAndLeavesNoFile)
{
    ZEVATerrainSet::Ptr set = setOfRow(2);
    // Truncating the tile to 100 bytes makes its conversion fail.
    QFile::resize(_source.filePath("N60E024.hgt"), 100);
    TestLogCapture log;
    std::atomic<bool> abort(false);
    set->loadFiles(abort);
    // Both blocks still become parts, the failed one as an empty block.
    EXPECT_EQ(parts(set), 2);
    EXPECT_TRUE(log.anyLineContains("D: 2 files loaded in "));
    EXPECT_FALSE(QFileInfo::exists(set->getCacheFileNames().at(0)));
    EXPECT_FALSE(QFileInfo::exists(set->getCacheFileNames().at(0) + ".png"));
    EXPECT_TRUE(QFileInfo::exists(set->getCacheFileNames().at(1)));
    // Only block 1's mesh and .png remain; the failed block leaves no mesh, .png or partial file.
    QStringList const files = QDir(_cache.path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 2) << files.join(", ").toStdString();
    // Inside the failed cell the elevation reads 0.0, as for an empty block.
    EXPECT_EQ(set->getElevationAtLocation(ZEVACoordinate(60.5, 24.5)), 0.0);
}

TEST_F(TerrainSetTest, HeightsComeFromTheBlockOfTheCell)
{
    ZEVATerrainSet::Ptr set = setOfRow(2);
    // Before loading, every location reads 0.0.
    EXPECT_EQ(set->getElevationAtLocation(ZEVACoordinate(60.0, 24.0)), 0.0);  // not loaded yet
    std::atomic<bool> abort(false);
    set->loadFiles(abort);

    vtkNew<vtkPolyDataReader> reader;
    // encodeName gives the path in the file system's byte encoding for the VTK reader.
    reader->SetFileName(QFile::encodeName(set->getCacheFileNames().at(0)).constData());
    reader->Update();
    double const corner = reader->GetOutput()->GetPoint(0)[2];
    // 700 is the height function at a row with row/2 = 600 and a column below 3, so the mesh's
    // first point comes from the tile's far row and first column.
    EXPECT_EQ(corner, 100.0 + 600 + 0);
    EXPECT_EQ(set->getElevationAtLocation(ZEVACoordinate(60.0, 24.0)), corner);
    EXPECT_GT(set->getElevationAtLocation(ZEVACoordinate(60.9, 24.9)), 100.0);
    EXPECT_EQ(set->getElevationAtLocation(ZEVACoordinate(60.5, 25.5)), 0.0);   // empty block
    EXPECT_EQ(set->getElevationAtLocation(ZEVACoordinate(59.5, 24.5)), 0.0);   // outside the box
    // 26.5E lies east of the box, which ends at 26E.
    EXPECT_EQ(set->getElevationAtLocation(ZEVACoordinate(60.5, 26.5)), 0.0);
}

TEST_F(TerrainSetTest, TwoWorkersLoadOneSetOnce)
{
    ZEVATerrainSet::Ptr set = setOfRow(4);
    TestLogCapture log;
    std::atomic<bool> abort(false);
    vtkAssembly* seen[2] = { nullptr, nullptr };
    std::thread first([&] {
        set->loadFiles(abort);
        seen[0] = set->getAssembly();
    });
    std::thread second([&] {
        set->loadFiles(abort);
        seen[1] = set->getAssembly();
    });
    first.join();
    second.join();
    // Four conversions and a single numToBeConverted line in total: one worker loads while the
    // other waits and then sees the result.
    EXPECT_EQ(countLines(log, "D: Converting terrain block data: "), 4);
    EXPECT_EQ(countLines(log, "D: numToBeConverted="), 1);
    ASSERT_NE(seen[0], nullptr);
    // Both workers see the same assembly object.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(parts(set), 4);
}

TEST_F(TerrainSetTest, TwoSetsSharingCacheFilesConvertThemOnce)
{
    ZEVATerrainSet::Ptr left = setOfRow(2);
    // wide spans 24 to 27E and shares its first two cells, and their cache files, with left.
    ZEVATerrainSet::Ptr wide = _dir->getTerrainSet(siteProjection(), ZEVACoordinate(60.0, 24.0), ZEVACoordinate(61.0, 27.0));
    ASSERT_NE(left, wide);
    TestLogCapture log;
    std::atomic<bool> abort(false);
    std::thread a([&] { left->loadFiles(abort); });
    std::thread b([&] { wide->loadFiles(abort); });
    a.join();
    b.join();
    // Three distinct cache files, each converted once even though both sets need two of them.
    EXPECT_EQ(countLines(log, "D: Converting terrain block data: "), 3);
    EXPECT_EQ(parts(left), 2);
    EXPECT_EQ(parts(wide), 3);
}

// A worker waiting for another worker's load of the same set, or for the cache lock, gives up
// when its own abort flag is set.
TEST_F(TerrainSetTest, WaitingWorkersSeeTheirAbortFlag)
{
    ZEVATerrainSet::Ptr set = setOfRow(2);
    // Holding the cache's timed mutex keeps the first worker blocked at the cache lock.
    std::unique_lock<std::timed_mutex> cacheLock(_dir->getCache()->getLock());

    std::atomic<bool> holderAbort(false);
    std::thread holder([&] { set->loadFiles(holderAbort); });  // stuck at the cache lock
    // The pause lets holder claim the set before waiter arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    std::atomic<bool> waiterAbort(false);
    std::atomic<bool> waiterDone(false);
    std::thread waiter([&] {
        set->loadFiles(waiterAbort);
        waiterDone = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // After 100 ms waiter is still waiting for holder's load.
    EXPECT_FALSE(waiterDone.load());
    waiterAbort = true;
    auto const start = std::chrono::steady_clock::now();
    waiter.join();
    // Returning within two seconds of its own flag being set shows waiter checks that flag while
    // it waits, instead of waiting for holder.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    holderAbort = true;
    holder.join();
    // holder aborts while waiting for the cache lock, so nothing was converted or loaded.
    EXPECT_EQ(set->getAssembly(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(set->getCacheFileNames().at(0)));
    // Released before the final load, which would otherwise block at the lock.
    cacheLock.unlock();

    std::atomic<bool> abort(false);
    // After both aborts the set is unloaded and loads normally once the lock is free.
    set->loadFiles(abort);
    EXPECT_EQ(parts(set), 2);
}

}
