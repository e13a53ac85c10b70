/*
 * Tests ZEVADataStore with real files in a temporary directory. The areas covered are change
 * reports to an observer, how setDirectories replaces only the changed parts, the latest-data
 * search and data sequences, a 3D directory that appears late, and readers on another thread.
 * RecordingObserver keeps every call in arrival order, and most checks first wait with
 * TestEnvironment::waitFor for a condition on those calls. Files come from writeProduct and the
 * volume and 2D samples.
 */
#include "ZEVADataStore.h"

#include "SampleData.h"
#include "TestEnvironment.h"
#include "TestLogCapture.h"
#include "ZEVADirectoryWatcherTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace WatcherTestSupport;

namespace {

// Keeps each 3D and 2D report in arrival order, together with whether it came on the store's own
// thread.
class RecordingObserver : public ZEVADataStoreObserver
{
public:
    struct Call
    {
        ZEVADataStore* store;
        QStringList added;
        QStringList removed;
        bool onStoreThread;
    };

    void dataStoreNewDataAvailable3d(ZEVADataStore* store, QStringList const& added,
                                     QStringList const& removed) override
    {
        // store->thread() is the thread the store object belongs to, so the flag is true only for
        // calls made on that thread.
        calls3d << Call{store, added, removed, QThread::currentThread() == store->thread()};
    }
    void dataStoreNewDataAvailable2d(ZEVADataStore* store, QStringList const& added,
                                     QStringList const& removed) override
    {
        calls2d << Call{store, added, removed, QThread::currentThread() == store->thread()};
    }

    // Concatenates the added paths of all calls in order. A path reported twice appears twice,
    // which makes the exact list comparisons fail.
    static QStringList allAdded(QList<Call> const& calls)
    {
        QStringList paths;
        for (Call const& call : calls)
            paths << call.added;
        return paths;
    }
    static QStringList allRemoved(QList<Call> const& calls)
    {
        QStringList paths;
        for (Call const& call : calls)
            paths << call.removed;
        return paths;
    }

    QList<Call> calls3d;
    QList<Call> calls2d;
};

class ZEVADataStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates the five subdirectories the tests use: 3d, 2d, geo, cache and other.
        ASSERT_TRUE(_tmp.isValid());
        for (QString const& name : QStringList{"3d", "2d", "geo", "cache", "other"})
            ASSERT_TRUE(QDir().mkpath(path(name)));
    }

    QString path(QString const& name) const { return QDir(_tmp.path()).absoluteFilePath(name); }

    void setDirectories(ZEVADataStore& store, QString const& dir3d, QString const& dir2d,
                        QString const& geo = QStringLiteral("geo"))
    {
        // The cache directory is always "cache", and the geo directory is "geo" unless a test
        // passes another one.
        store.setDirectories(path(dir3d), path(dir2d), path(geo), path("cache"));
    }

    QTemporaryDir _tmp;
    RecordingObserver _observer;
};

TEST_F(ZEVADataStoreTest, ObserverHearsEachIndexsChangesOnceOnTheStoresThread)
{
    ZEVADataStore::Ptr store(new ZEVADataStore(&_observer));
    setDirectories(*store, "3d", "2d");

    QString first = writeProduct(path("3d"), volumeSample(0));
    QString second = writeProduct(path("3d"), volumeSample(5));
    QString product = writeProduct(path("2d"), productSample2d(0));
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        return RecordingObserver::allAdded(_observer.calls3d).size() >= 2 && !_observer.calls2d.isEmpty();
    }));
    // One more file in each directory, written after the others and waited for: the notifications of
    // a directory are taken in order, so a late or repeated report of the others has come by then.
    QString third = writeProduct(path("3d"), volumeSample(10));
    QString laterProduct = writeProduct(path("2d"), productSample2d(5));
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        return RecordingObserver::allAdded(_observer.calls3d).contains(third)
            && RecordingObserver::allAdded(_observer.calls2d).contains(laterProduct);
    }));
    // Comparing with an ordered list checks that each file is reported exactly once and in the
    // order it was written.
    EXPECT_EQ(RecordingObserver::allAdded(_observer.calls3d), (QStringList{first, second, third}));
    EXPECT_EQ(RecordingObserver::allAdded(_observer.calls2d), (QStringList{product, laterProduct}));

    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !RecordingObserver::allRemoved(_observer.calls3d).isEmpty(); }));
    // Only the deleted file is reported as removed.
    EXPECT_EQ(RecordingObserver::allRemoved(_observer.calls3d), QStringList{first});

    // Every call in either list must name this store, come on its thread and carry at least one
    // added or removed path.
    for (QList<RecordingObserver::Call> const* calls : {&_observer.calls3d, &_observer.calls2d}) {
        for (RecordingObserver::Call const& call : *calls) {
            EXPECT_EQ(call.store, store.get());
            EXPECT_TRUE(call.onStoreThread);
            EXPECT_FALSE(call.added.isEmpty() && call.removed.isEmpty());
        }
    }
}

TEST_F(ZEVADataStoreTest, FileDeletedBeforeItWasIndexedIsNeverReported)
{
    // Captures the log, so the test can see when the store has met the incomplete file.
    TestLogCapture log;
    ZEVADataStore::Ptr store(new ZEVADataStore(&_observer));
    setDirectories(*store, "3d", "2d");
    SampleData::SampleProduct sampleFile = volumeSample(0);
    // A file with a complete sample's name but only its header written.
    QString partial = QDir(path("3d")).absoluteFilePath(SampleData::productFileName(sampleFile));
    QFile file(partial);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SampleData::productHeader(sampleFile));
    file.close();
    // Waits until the store has logged the file as incomplete, so that it has been seen and not
    // indexed.
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return log.hasLine("D: ADD: FILE IS NOT COMPLETE " + QFileInfo(partial).fileName()); }));
    // Deleted before it was ever complete.
    ASSERT_TRUE(QFile::remove(partial));

    // Once the marker is reported, the deleted file's earlier notification has been handled.
    QString marker = writeProduct(path("3d"), volumeSample(5));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !_observer.calls3d.isEmpty(); }));
    // A retry of the deleted file would come a retry interval later.
    TestEnvironment::settle(ZEVADirectoryWatcher::RETRY_INTERVAL_MS + 500);
    // Only the marker is reported, and a file that was never added gives no removal.
    EXPECT_EQ(RecordingObserver::allAdded(_observer.calls3d), QStringList{marker});
    EXPECT_TRUE(RecordingObserver::allRemoved(_observer.calls3d).isEmpty());
}

TEST_F(ZEVADataStoreTest, SetDirectoriesReplacesOnlyThePartsWhosePathsChanged)
{
    ZEVADataStore::Ptr store(new ZEVADataStore(&_observer));
    // Before any directory is set there is no 3D index and no terrain directory, but the landmark
    // list already exists.
    EXPECT_FALSE(store->getDir3d());
    EXPECT_FALSE(store->getTerrainDir());
    ASSERT_TRUE(store->getLandmarkList());
    setDirectories(*store, "3d", "2d");
    ZEVA3DTop::Ptr dir3d = store->getDir3d();
    ZEVA2DTop::Ptr dir2d = store->getDir2d();
    ZEVATerrainDir::Ptr terrain = store->getTerrainDir();
    ZEVALandmarkList::Ptr landmarks = store->getLandmarkList();
    ASSERT_TRUE(dir3d && dir2d && terrain);

    // Setting the same paths again keeps every object.
    setDirectories(*store, "3d", "2d");
    EXPECT_EQ(store->getDir3d(), dir3d);
    EXPECT_EQ(store->getDir2d(), dir2d);
    EXPECT_EQ(store->getTerrainDir(), terrain);

    // Changing only the 2D path replaces only the 2D index.
    setDirectories(*store, "3d", "other");
    EXPECT_EQ(store->getDir3d(), dir3d);
    EXPECT_NE(store->getDir2d(), dir2d);
    EXPECT_EQ(store->getTerrainDir(), terrain);

    // A new geo path gives a new terrain directory at that path, while the landmark list stays the
    // same object.
    setDirectories(*store, "3d", "other", "other");
    EXPECT_EQ(store->getDir3d(), dir3d);
    EXPECT_NE(store->getTerrainDir(), terrain);
    EXPECT_EQ(store->getTerrainDir()->getSourcePath(), path("other"));
    EXPECT_EQ(store->getLandmarkList(), landmarks);

    // The observer stays with the new watcher; the old directory is no longer heard.
    writeProduct(path("2d"), productSample2d(0));
    // Written after the 2D directory changed to "other", so it is the only 2D file the store
    // should report.
    QString product = writeProduct(path("other"), productSample2d(5));
    QString volume = writeProduct(path("3d"), volumeSample(0));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !_observer.calls2d.isEmpty() && !_observer.calls3d.isEmpty(); }));
    // The old directory's watcher is another one: a report of it would not come in order.
    TestEnvironment::settle(1000);
    // The file in the old 2D directory is not reported.
    EXPECT_EQ(RecordingObserver::allAdded(_observer.calls2d), QStringList{product});
    EXPECT_EQ(RecordingObserver::allAdded(_observer.calls3d), QStringList{volume});
}

TEST_F(ZEVADataStoreTest, LatestDataIsTheNewestDataTimeAndTiesGoToTheFirstKey)
{
    // Written in reverse key order, so that arrival order cannot decide.
    writeProduct(path("3d"), volumeSample(30, "BRAVO"));
    // Two ALPHA files at minute 30 that differ only in raw type. The cases below see them as
    // configurations Z and V.
    writeProduct(path("3d"), volumeSample(30, "ALPHA", SampleData::RAW_DBZ8));
    writeProduct(path("3d"), volumeSample(30, "ALPHA", SampleData::RAW_VELOCITY8));
    writeProduct(path("3d"), volumeSample(10, "ALPHA"));
    // An observer is not required. Before any directory is set, nothing is found.
    ZEVADataStore::Ptr store(new ZEVADataStore(nullptr));
    EXPECT_FALSE(store->getLatestData("*", "*", "*"));
    // The cases run without waiting, so they expect the files written above to be indexed by the
    // time setDirectories returns.
    setDirectories(*store, "3d", "2d");

    struct Case
    {
        char const* site;
        char const* configuration;
        char const* expectedSite;
        char const* expectedConfiguration;
    };
    Case const cases[] = {
        {"*", "*", "ALPHA", "V"},     // three at 14:30: "ALPHA/CAPPI/V" is the first key
        {"*", "Z", "ALPHA", "Z"},     // ALPHA and BRAVO at 14:30: ALPHA first
        {"bravo", "z", "BRAVO", "Z"}, // patterns ignore case
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.site + std::string(" ") + c.configuration);
        // The product pattern stays "CAPPI"; only site and configuration vary.
        ZEVAFileLeaf::Ptr latest = store->getLatestData(c.site, "CAPPI", c.configuration);
        ASSERT_TRUE(latest);
        EXPECT_EQ(latest->getSite(), c.expectedSite);
        EXPECT_EQ(latest->getConfiguration(), c.expectedConfiguration);
        EXPECT_EQ(latest->getFile()->getDataTime(), volumeSample(30).time);
    }
    // A site with no files gives no result.
    EXPECT_FALSE(store->getLatestData("CHARLIE", "*", "*"));

    // Starts with one empty entry. After the call it has three: entry 0 stays empty and the two
    // ALPHA Z files follow, oldest first.
    QVector<ZEVAFileLeaf::Ptr> sequence(1);
    store->getDataSequence(sequence, "alpha", "*", "Z");
    ASSERT_EQ(sequence.size(), 3);
    EXPECT_FALSE(sequence[0]);
    EXPECT_EQ(sequence[1]->getFile()->getDataTime(), volumeSample(10).time);
    EXPECT_EQ(sequence[2]->getFile()->getDataTime(), volumeSample(30).time);

    // A data time in the future is the latest.
    SampleData::SampleProduct future = volumeSample(0, "BRAVO");
    // One day after the current time, so this file's data time is later than every other sample's.
    future.time = QDateTime::currentDateTimeUtc().addDays(1);
    QString futurePath = writeProduct(path("3d"), future);
    // The new file arrives through the watcher, so the test waits until it becomes the latest.
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        ZEVAFileLeaf::Ptr latest = store->getLatestData("*", "*", "*");
        return latest && latest->getPath() == futurePath;
    }));
}

TEST_F(ZEVADataStoreTest, MissingDirectoryFindsNothingUntilItAppears)
{
    ZEVADataStore::Ptr store(new ZEVADataStore(&_observer));
    // The 3D directory "later" does not exist yet.
    setDirectories(*store, "later", "2d");
    EXPECT_FALSE(store->getDir3d());
    EXPECT_FALSE(store->getLatestData("*", "*", "*"));

    ASSERT_TRUE(QDir().mkpath(path("later")));
    QString volume = writeProduct(path("later"), volumeSample(0));
    // Passes a limit of 5000 to waitFor, giving time for the new directory to be found before the
    // file is.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !_observer.calls3d.isEmpty(); }, 5000));
    EXPECT_EQ(RecordingObserver::allAdded(_observer.calls3d), QStringList{volume});
    ZEVAFileLeaf::Ptr latest = store->getLatestData("*", "*", "*");
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->getPath(), volume);
}

TEST_F(ZEVADataStoreTest, ReadersOnAnotherThreadSearchWhileFilesArriveAndDirectoriesChange)
{
    // Twenty OTHER volumes, so that switching the 3D path to "other" gives an index with content.
    for (int minute = 0; minute < 20; ++minute)
        writeProduct(path("other"), volumeSample(minute, "OTHER"));
    ZEVADataStore::Ptr store(new ZEVADataStore(&_observer));
    setDirectories(*store, "3d", "2d");

    std::atomic<bool> reading(true);
    std::atomic<int> searches(0);
    // Until the flag is cleared, the reader keeps searching: a 3D reader with a 2D reader nested
    // inside it, then getLatestData outside both.
    std::thread reader([&] {
        while (reading) {
            {
                ZEVADataStore::Dir3dReader dir3d(*store);
                if (dir3d.index())
                    dir3d.index()->findLeaves("*", "*", "*", "*");
                ZEVADataStore::Dir2dReader dir2d(*store); // nested readers in one thread
                if (dir2d.index())
                    dir2d.index()->listSites();
            }
            store->getLatestData("*", "CAPPI", "*");
            ++searches;
        }
    });

    QStringList written;
    for (int minute = 0; minute < 40; ++minute) {
        written << writeProduct(path("3d"), volumeSample(minute));
        // At minutes 9, 19, 29 and 39 the 3D path is switched to "other" and back, four times
        // while files keep arriving.
        if (minute % 10 == 9) {
            setDirectories(*store, "other", "2d");
            setDirectories(*store, "3d", "2d");
        }
        TestEnvironment::settle(10);
    }
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        ZEVADataStore::Dir3dReader dir3d(*store);
        // The final index must hold exactly the 40 written volumes and none of the OTHER files.
        return dir3d.index() && dir3d.index()->findLeaves("*", "*", "*", "*").size() == written.size();
    }));
    // The flag is cleared before join, or the reader would never leave its loop.
    reading = false;
    reader.join();
    // At least one search must have run while the files arrived and the directories changed.
    EXPECT_GT(searches.load(), 0);
}

}
