/*
 * Exercises ZEVATerrainDir, which indexes the terrain tiles of a source directory by cell key,
 * builds ZEVATerrainSets for a projection and a latitude/longitude box, names the cache files of
 * their blocks and clears its cache directory. The calls run in order: construct with a source and
 * a cache path, call scanFiles to fill the tile map, then call getTerrainSet, whose blocks are the
 * indexed tiles plus empty fillers; loading a set converts its blocks into the cache. Directories
 * with the same cache path share one ZEVATerrainCache, whose timed mutex the clearing waits on.
 */
#include "ZEVATerrainDir.h"

#include "SampleTerrain.h"
#include "TestLogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vtkAssembly.h>
#include <vtkProp3DCollection.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

typedef boost::shared_ptr<const ZEVAGeoProjection> ProjectionPtr;

ProjectionPtr aeqd(double lat, double lon)
{
    return ProjectionPtr(new ZEVAGeoProjection("aeqd", ZEVACoordinate(lat, lon), 6378137.0, 298.257));
}

// One height for every sample, since these tests look only at which tiles are found and how sets
// are built.
qint16 flat(int, int)
{
    return 300;
}

class TerrainDirTest : public ::testing::Test
{
protected:
    // Writes a full SRTM3-sized file so the scan's size check passes.
    void writeSrtm3(QString const& name)
    {
        ASSERT_TRUE(SampleTerrain::writeFileAtomically(_source.filePath(name),
                                                       SampleTerrain::srtmBytes(SampleTerrain::SRTM3_SIDE, flat)));
    }

    void writeBytes(QString const& name, QByteArray const& bytes)
    {
        ASSERT_TRUE(SampleTerrain::writeFileAtomically(_source.filePath(name), bytes));
    }

    // getTiles is filled by scanFiles, so tests take their directory from here already scanned.
    ZEVATerrainDir::Ptr scannedDir()
    {
        ZEVATerrainDir::Ptr dir(new ZEVATerrainDir(_source.path(), _cache.path()));
        dir->scanFiles();
        return dir;
    }

    // Block names join type and cell, as in SRTM3_N61E25 or EMPTY_N60E24, so one list shows both
    // kind and order.
    static QStringList blockNames(ZEVATerrainSet::Ptr const& set)
    {
        QStringList names;
        for (ZEVATerrainFile::Ptr const& block : set->getBlocks())
            names << block->getBlockName();
        return names;
    }

    QTemporaryDir _source;
    QTemporaryDir _cache;
};

TEST(TerrainLocationTest, LocationStringsAndCacheKeys)
{
    struct Case
    {
        double lat;
        double lon;
        char const* text;
    };
    // Whole degrees print without padding or decimals, fractions keep their digits, zero counts as
    // N and E, and -179.999999 prints as W180, so the printing rounds.
    for (Case const& c : { Case{ 60, 24, "N60E24" }, Case{ -5, -78, "S5W78" }, Case{ 60.5, 24.75, "N60.5E24.75" },
                           Case{ 0, 0, "N0E0" }, Case{ -0.5, 0, "S0.5E0" }, Case{ 0, -179.999999, "N0W180" } })
        EXPECT_EQ(getLocString(ZEVACoordinate(c.lat, c.lon)), c.text) << c.text;

    QTemporaryDir cache;
    // The source path does not exist; keys and cache names do not need it.
    ZEVATerrainDir dir(cache.path() + "/missing-source", cache.path());
    ProjectionPtr const projection = aeqd(60.5, 24.75);
    EXPECT_EQ(dir.getFileKey(ZEVACoordinate(60.0, 24.0)), "N60E24");
    // A cache key joins TC04, the block type, the projection name, the projection's reference
    // location and the cell location.
    EXPECT_EQ(dir.getCacheKey(projection, ZEVACoordinate(60.0, 24.0), "DTED1"), "TC04_DTED1_aeqd_N60.5E24.75_N60E24");
    // A file built from a coordinate alone is an EMPTY block; its cache name is that key plus
    // .vtk, made absolute within the cache directory.
    ZEVATerrainFile::Ptr empty(new ZEVATerrainFile(ZEVACoordinate(-34.0, -71.0), dir.getCache()));
    EXPECT_EQ(dir.getCachedFilename(projection, empty),
              QDir(cache.path()).absoluteFilePath("TC04_EMPTY_aeqd_N60.5E24.75_S34W71.vtk"));
}

TEST(TerrainPathTest, TildeIsTheHomeDirectoryAndTheCacheIsCreated)
{
    QTemporaryDir source;
    // A leading ~ becomes the home directory, and the constructor creates the cache directory,
    // here inside the real home.
    ZEVATerrainDir home(source.path(), "~/.zeva3d/cache/terrain");
    EXPECT_EQ(home.getCachePath(), QDir::homePath() + "/.zeva3d/cache/terrain");
    EXPECT_TRUE(QFileInfo(home.getCachePath()).isDir());

    // A ~ inside the path is left as it is.
    QString const plain = source.path() + "/a~b/cache";
    ZEVATerrainDir other(source.path(), plain);
    EXPECT_EQ(other.getCachePath(), plain);
    EXPECT_TRUE(QFileInfo(plain).isDir());
    // Directories of one cache path share its lock.
    EXPECT_EQ(ZEVATerrainDir(source.path(), plain).getCache(), other.getCache());
}

TEST_F(TerrainDirTest, ScanIndexesValidTilesAndSkipsTheRest)
{
    // Seven files are written. The .txt is not counted, so the scan logs 6. N62E024.hgt has the
    // wrong size and N60.DT1 is rejected too; both are logged as skipped with their canonical
    // paths. N60E024.HGT keeps an upper-case extension, and e025n61.dt1 gives cell N61E25 as
    // DTED1.
    writeSrtm3("N60E024.HGT");
    writeSrtm3("N61E024.hgt");
    writeSrtm3("N61E024_v2.hgt");
    writeBytes("N60.DT1", SampleTerrain::dted1Bytes(60, 25, flat));
    writeBytes("e025n61.dt1", SampleTerrain::dted1Bytes(61, 25, flat));
    writeBytes("N62E024.hgt", QByteArray(1000, '\0'));
    writeBytes("N63E024.txt", QByteArray(SampleTerrain::SRTM3_SIDE * SampleTerrain::SRTM3_SIDE * 2, '\0'));
    TestLogCapture log;
    ZEVATerrainDir::Ptr dir = scannedDir();

    QMap<QString, ZEVATerrainFile::Ptr> const& tiles = dir->getTiles();
    EXPECT_EQ(tiles.keys(), QStringList() << "N60E24" << "N61E24" << "N61E25");
    // Two files name cell N61E24; the index keeps N61E024_v2.hgt, stored by canonical path.
    EXPECT_EQ(tiles.value("N61E24")->getPath(), QFileInfo(_source.filePath("N61E024_v2.hgt")).canonicalFilePath());
    EXPECT_EQ(tiles.value("N61E25")->getType(), ZEVATerrainFile::TYPE_DTED1);
    EXPECT_TRUE(log.hasLine("D: Scanning 6 terrain files.."));
    EXPECT_TRUE(log.hasLine("E: Skipped terrain file: " + QFileInfo(_source.filePath("N60.DT1")).canonicalFilePath()));
    EXPECT_TRUE(log.hasLine("E: Skipped terrain file: " + QFileInfo(_source.filePath("N62E024.hgt")).canonicalFilePath()));
    EXPECT_TRUE(log.anyLineContains("D: 6 files scanned in "));

    // printDebug numbers the entries from 0 in key order, so N61E25, the third key, is #2.
    dir->printDebug();
    EXPECT_TRUE(log.hasLine("D: * File #2: key=N61E25"));
    EXPECT_TRUE(log.hasLine("D: Resolution: 1201, 1201"));

    // A second scan replaces entries by key, so the index stays at three tiles.
    dir->scanFiles();
    EXPECT_EQ(dir->getTiles().size(), 3);
}

TEST_F(TerrainDirTest, EmptyOrMissingSourceGivesSetsWithoutBlocks)
{
    TestLogCapture log;
    ZEVATerrainDir::Ptr empty = scannedDir();
    EXPECT_TRUE(log.hasLine("D: Scanning 0 terrain files.."));
    EXPECT_TRUE(empty->getTiles().isEmpty());
    // With no tiles the set has no blocks at all, not even empty cells for the box.
    EXPECT_TRUE(empty->getTerrainSet(aeqd(60.5, 24.5), ZEVACoordinate(56.0, 20.0), ZEVACoordinate(64.0, 29.0))->getBlocks().isEmpty());

    QString const missingPath = _source.filePath("nothing-here");
    ZEVATerrainDir missing(missingPath, _cache.path());
    missing.scanFiles();
    // A missing source is logged and then behaves as an empty one.
    EXPECT_TRUE(log.hasLine("D: Path does not exist: " + missingPath));
    EXPECT_TRUE(missing.getTerrainSet(aeqd(60.5, 24.5), ZEVACoordinate(56.0, 20.0), ZEVACoordinate(64.0, 29.0))->getBlocks().isEmpty());
}

TEST_F(TerrainDirTest, SetListsKnownTilesFirstThenEmptyCells)
{
    // N70E010 lies outside the box and is left out of the set.
    writeSrtm3("N61E025.hgt");
    writeSrtm3("N70E010.hgt");
    ZEVATerrainDir::Ptr dir = scannedDir();
    ProjectionPtr const projection = aeqd(60.5, 24.75);
    // Fractions widen to whole degrees: 2 rows by 3 columns of cells.
    ZEVATerrainSet::Ptr set = dir->getTerrainSet(projection, ZEVACoordinate(60.2, 24.9), ZEVACoordinate(61.5, 26.1));
    // The minimum corner is floored and the maximum raised to whole degrees: 60.2,24.9 to
    // 61.5,26.1 becomes 60,24 to 62,27.
    EXPECT_EQ(set->getMinCorner().getLat(), 60.0);
    EXPECT_EQ(set->getMinCorner().getLon(), 24.0);
    EXPECT_EQ(set->getMaxCorner().getLat(), 62.0);
    EXPECT_EQ(set->getMaxCorner().getLon(), 27.0);
    // Indexed tiles come first; the remaining cells follow as empty blocks, the south row before
    // the north one and west to east within a row.
    EXPECT_EQ(blockNames(set), QStringList() << "SRTM3_N61E25" << "EMPTY_N60E24" << "EMPTY_N60E25" << "EMPTY_N60E26"
                                             << "EMPTY_N61E24" << "EMPTY_N61E26");
    // The set holds the indexed tile object itself, not a new one.
    EXPECT_EQ(set->getBlocks().first(), dir->getTiles().value("N61E25"));
    // Cache file names follow the block order, one per block.
    ASSERT_EQ(set->getCacheFileNames().size(), 6);
    EXPECT_EQ(set->getCacheFileNames().at(0), QDir(_cache.path()).absoluteFilePath("TC04_SRTM3_aeqd_N60.5E24.75_N61E25.vtk"));
    EXPECT_EQ(set->getCacheFileNames().at(5), QDir(_cache.path()).absoluteFilePath("TC04_EMPTY_aeqd_N60.5E24.75_N61E26.vtk"));
    EXPECT_EQ(dir->getTiles().size(), 2);  // empty tiles stay out of the index

    // A box with no indexed tile gives no blocks, so empty cells are added only alongside at least
    // one real tile.
    EXPECT_TRUE(dir->getTerrainSet(projection, ZEVACoordinate(50.0, 0.0), ZEVACoordinate(52.0, 3.0))->getBlocks().isEmpty());
}

TEST_F(TerrainDirTest, SameReferenceAndBoxReuseTheLastSet)
{
    writeSrtm3("N60E024.hgt");
    ZEVATerrainDir::Ptr dir = scannedDir();
    ZEVACoordinate const min(58.0, 22.0);
    ZEVACoordinate const max(63.0, 27.0);
    ZEVATerrainSet::Ptr first = dir->getTerrainSet(aeqd(60.5, 24.75), min, max);
    // Another projection object with the same reference, even of another kind, reuses the set.
    ProjectionPtr const mercator(new ZEVAGeoProjection("merc", ZEVACoordinate(60.5, 24.75), 6378137.0, 298.257));
    EXPECT_EQ(dir->getTerrainSet(mercator, min, max), first);
    // 58.5,22.5 to 62.5,26.5 widens to the same whole-degree box, so the last set is returned.
    EXPECT_EQ(dir->getTerrainSet(aeqd(60.5, 24.75), ZEVACoordinate(58.5, 22.5), ZEVACoordinate(62.5, 26.5)), first);

    // Changing the box or the reference location makes a new set.
    ZEVATerrainSet::Ptr otherBox = dir->getTerrainSet(aeqd(60.5, 24.75), min, ZEVACoordinate(63.0, 28.0));
    EXPECT_NE(otherBox, first);
    ZEVATerrainSet::Ptr otherReference = dir->getTerrainSet(aeqd(60.6, 24.75), min, ZEVACoordinate(63.0, 28.0));
    EXPECT_NE(otherReference, otherBox);
    // The 58..63 by 22..27 box has 5 by 5 cells, one of them the indexed tile, hence 25 blocks.
    EXPECT_EQ(first->getBlocks().size(), 25);
}

TEST_F(TerrainDirTest, BoxAcrossTheDateLineHasNoBlocks)
{
    writeSrtm3("N60E179.hgt");
    ZEVATerrainDir::Ptr dir = scannedDir();
    // Maximum longitude 181 passes the date line; the set has no blocks, not even the indexed
    // N60E179 tile.
    ZEVATerrainSet::Ptr set = dir->getTerrainSet(aeqd(60.5, 179.5), ZEVACoordinate(59.0, 178.0), ZEVACoordinate(62.0, 181.0));
    EXPECT_TRUE(set->getBlocks().isEmpty());
}

TEST_F(TerrainDirTest, ClearCacheRemovesPlainVisibleFilesOnly)
{
    ZEVATerrainDir::Ptr dir = scannedDir();
    QDir cache(_cache.path());
    ASSERT_TRUE(SampleTerrain::writeFileAtomically(cache.filePath("TC04_a.vtk"), "mesh"));
    ASSERT_TRUE(SampleTerrain::writeFileAtomically(cache.filePath("TC04_a.vtk.png"), "png"));
    ASSERT_TRUE(SampleTerrain::writeFileAtomically(cache.filePath(".hidden"), "keep"));
    ASSERT_TRUE(SampleTerrain::writeFileAtomically(cache.filePath("sub/inner.vtk"), "keep"));
    TestLogCapture log;
    // Only plain visible files at the top of the cache are removed; the hidden file and the
    // subdirectory with its file stay.
    dir->clearCache();
    EXPECT_TRUE(log.hasLine("D: Clearing cache directory."));
    EXPECT_TRUE(cache.entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(cache.filePath(".hidden")));
    EXPECT_TRUE(QFileInfo::exists(cache.filePath("sub/inner.vtk")));

    ZEVATerrainDir gone(_source.path(), _cache.path() + "/x");
    QDir(_cache.path() + "/x").removeRecursively();
    // Clearing a cache directory that no longer exists does not create it again.
    gone.clearCache();
    EXPECT_FALSE(QFileInfo::exists(_cache.path() + "/x"));
}

TEST_F(TerrainDirTest, TryClearGivesUpWhileTheCacheLockIsHeldAndClearsOnceItIsFree)
{
    ZEVATerrainDir::Ptr dir = scannedDir();
    QDir cache(_cache.path());
    ASSERT_TRUE(SampleTerrain::writeFileAtomically(cache.filePath("TC04_a.vtk"), "mesh"));
    ZEVATerrainCache::Ptr terrainCache = dir->getCache();
    // locked makes sure the thread holds the cache lock before tryClear runs, and release keeps it
    // held until the refused attempt has been checked.
    std::promise<void> locked;
    std::promise<void> release;
    std::thread conversion([&] {
        std::lock_guard<std::timed_mutex> guard(terrainCache->getLock());
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    // tryClear waits up to 20 ms for the lock and gives up without deleting anything.
    EXPECT_FALSE(terrainCache->tryClear(std::chrono::milliseconds(20)));
    EXPECT_TRUE(QFileInfo::exists(cache.filePath("TC04_a.vtk")));
    release.set_value();
    conversion.join();
    // Once the thread has released the lock and been joined, the same call gets the lock and
    // clears the files.
    EXPECT_TRUE(terrainCache->tryClear(std::chrono::milliseconds(20)));
    EXPECT_TRUE(cache.entryList(QDir::Files).isEmpty());
}

TEST_F(TerrainDirTest, SetOutlivesTheDirectoryThatMadeIt)
{
    writeSrtm3("N60E024.hgt");
    ZEVATerrainSet::Ptr set;
    {
        ZEVATerrainDir::Ptr dir = scannedDir();
        // The box 60..61 by 24..26 holds the indexed tile and one empty cell.
        set = dir->getTerrainSet(aeqd(60.5, 24.5), ZEVACoordinate(60.0, 24.0), ZEVACoordinate(61.0, 26.0));
    }
    std::atomic<bool> abort(false);
    // The set keeps its own blocks and cache, so loading works after the directory is gone; a
    // false abort flag lets every block convert.
    set->loadFiles(abort);
    ASSERT_NE(set->getAssembly(), nullptr);
    // One assembly part per block, so 2.
    EXPECT_EQ(set->getAssembly()->GetParts()->GetNumberOfItems(), 2);
    // Both the indexed tile's mesh and the empty block's texture are in the cache.
    EXPECT_TRUE(QFileInfo::exists(set->getCacheFileNames().at(0)));
    EXPECT_TRUE(QFileInfo::exists(set->getCacheFileNames().at(1) + ".png"));
}

}
