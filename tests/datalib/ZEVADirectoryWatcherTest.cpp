/*
 * The tests run a ZEVADirectoryWatcher on temporary directories and check which product files it
 * reports through its newFiles signal and its added and removed queues, and what its index holds.
 * WatcherRecorder empties both queues on each signal, and leafCount reads the index under the
 * watcher's read lock. Captured log lines show retries, missing-directory handling and shutdown.
 * Helpers write products whole or in two halves to act like slow writers. reportedAfterTheRest
 * uses one more file as a barrier, so late or repeated reports of earlier files arrive before the
 * assertions.
 */
#include "ZEVADirectoryWatcher.h"

#include "SampleData.h"
#include "TestEnvironment.h"
#include "TestLogCapture.h"
#include "ZEVADirectoryWatcherTestSupport.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QReadLocker>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace WatcherTestSupport;

namespace {

// Drains the watcher's queues whenever it signals, as the data store does.
class WatcherRecorder
{
public:
    // The connection is queued, so drain runs in the thread that owns _context (the test thread)
    // from its event loop, even when the watcher emits from its worker thread.
    explicit WatcherRecorder(ZEVADirectoryWatcher& watcher) : _watcher(watcher)
    {
        QObject::connect(&watcher, &ZEVADirectoryWatcher::newFiles, &_context, [this] { drain(); },
                         Qt::QueuedConnection);
    }

    // Paths are kept in the order they were taken from the queues; a path reported twice appears
    // twice.
    QStringList added;
    QStringList removed;

private:
    // One signal can stand for several files, so each queue is emptied until its getter returns an
    // empty string.
    void drain()
    {
        for (QString path = _watcher.getAddedFile(); !path.isEmpty(); path = _watcher.getAddedFile())
            added << path;
        for (QString path = _watcher.getRemovedFile(); !path.isEmpty(); path = _watcher.getRemovedFile())
            removed << path;
    }

    ZEVADirectoryWatcher& _watcher;
    // This is the receiver context of the connection. The recorder is declared after the watcher
    // in every test, so it is destroyed first, and destroying _context disconnects the lambda
    // before the recorder goes.
    QObject _context;
};

// Leaves in the watcher's index, searched under its index lock; -1 without an index.
int leafCount(ZEVADirectoryWatcher const& watcher)
{
    // The index is empty when the watcher could not start on a valid directory, as in the tests
    // for a directory created later or one with no type.
    ZEVADirTop::Ptr index = watcher.getIndex();
    if (!index)
        return -1;
    // The worker thread changes the index, so the search runs under the watcher's read lock.
    QReadLocker lock(watcher.getIndexLock());
    // "*" for each of the four keys matches every leaf.
    return index->findLeaves("*", "*", "*", "*").size();
}

// Counts lines, not occurrences, so a line naming the text twice counts once.
int countLines(TestLogCapture const& log, QString const& text)
{
    int count = 0;
    for (QString const& line : log.lines())
        count += line.contains(text) ? 1 : 0;
    return count;
}

// Used where arrival order is not fixed. Equality of the sorted lists still catches missing and
// repeated paths.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Writes the first half of the product under its final name, as a slow writer does.
QString writeFirstHalf(QString const& dir, SampleData::SampleProduct const& sampleFile)
{
    // The absolute path is returned because the watcher reports absolute paths, so the two can be
    // compared directly.
    QString path = QDir(dir).absoluteFilePath(SampleData::productFileName(sampleFile));
    QByteArray bytes = SampleData::productBytes(sampleFile);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The header and part of the data go out under the final name, so the watcher sees a product
    // file that is shorter than a complete one.
    file.write(bytes.left(SampleData::productHeader(sampleFile).size() + (bytes.size() - 640) / 2));
    return path;
}

void writeSecondHalf(QString const& path, SampleData::SampleProduct const& sampleFile)
{
    QByteArray bytes = SampleData::productBytes(sampleFile);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Appends everything past the current length, completing whatever prefix writeFirstHalf left.
    file.write(bytes.mid(file.size()));
}

// Writes one more product into dir and waits for its report. Notifications are taken in order and
// every pass lists the whole directory, so by then the pass that found this file has looked at
// everything written before once more, and a late or repeated report of any of it has come too.
QString reportedAfterTheRest(QString const& dir, WatcherRecorder const& recorder, int minute)
{
    QString const path = writeProduct(dir, volumeSample(minute));
    // The wait is capped at 5000 ms. Equality checks after this call catch any duplicate that came
    // before the barrier.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return recorder.added.contains(path); }, 5000));
    return path;
}

class ZEVADirectoryWatcherTest : public ::testing::Test
{
protected:
    // Each test watches a "data" subdirectory rather than the temporary root. That leaves room to
    // write outside it, and to remove or rename it while its parent stays.
    void SetUp() override
    {
        ASSERT_TRUE(_tmp.isValid());
        _dir = QDir(_tmp.path()).absoluteFilePath("data");
        ASSERT_TRUE(QDir().mkpath(_dir));
    }

    QTemporaryDir _tmp;
    QString _dir;
};

TEST_F(ZEVADirectoryWatcherTest, NewFileArrivesOnceWithItsAbsolutePathWhileExistingFilesAreNotReported)
{
    writeProduct(_dir, volumeSample(0));
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);
    // Files already present are indexed when the watcher is built, but are never reported as
    // added.
    EXPECT_EQ(leafCount(watcher), 1);

    QString path = writeProduct(_dir, volumeSample(5));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.added.isEmpty(); }));
    QString const later = reportedAfterTheRest(_dir, recorder, 10);
    // Exact equality means the new file was reported once, and the pre-existing one never.
    EXPECT_EQ(recorder.added, (QStringList{path, later}));
    EXPECT_TRUE(QDir::isAbsolutePath(recorder.added.value(0)));
    EXPECT_TRUE(recorder.removed.isEmpty());
    // 3 = the file present at start plus the two reported ones.
    EXPECT_EQ(leafCount(watcher), 3);
}

TEST_F(ZEVADirectoryWatcherTest, BurstOfFilesArrivesEachExactlyOnce)
{
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);
    QStringList written;
    for (int minute = 0; minute < 40; ++minute)
        written << writeProduct(_dir, volumeSample(minute));

    // The wait uses >= so duplicates do not stall it. The sorted comparison after the barrier then
    // catches them.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.added.size() >= written.size(); }));
    written << reportedAfterTheRest(_dir, recorder, 40);
    EXPECT_EQ(sorted(recorder.added), sorted(written));
    // 41 leaves: the burst of 40 plus the barrier file.
    EXPECT_EQ(leafCount(watcher), written.size());
}

// Files keep arriving while passes run: some are listed at once, others land during a pass or its
// pause; some are renamed in, others written in place in two steps.
TEST_F(ZEVADirectoryWatcherTest, FilesArrivingThroughoutABurstArriveEachExactlyOnce)
{
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);
    int const fileCount = 60;
    QStringList written;
    std::atomic<bool> writing(true);
    std::thread writer([&] {
        for (int minute = 0; minute < fileCount; ++minute) {
            SampleData::SampleProduct sampleFile = volumeSample(minute);
            // Every third file is written in place in two steps 500 µs apart; the rest are written
            // whole by writeProduct.
            if (minute % 3 == 0) {
                QString path = writeFirstHalf(_dir, sampleFile);
                QThread::usleep(500);
                writeSecondHalf(path, sampleFile);
                // written is appended only by the writer thread and read only after join, so the
                // two threads never touch it at once.
                written << path;
            } else {
                written << writeProduct(_dir, sampleFile);
            }
            // Sleeps of 0 to 6 ms shift arrivals relative to the watcher's passes and pauses.
            QThread::msleep(minute % 7);
        }
        writing = false;
    });
    // The wait needs both the writer to be done and enough reports, and allows up to 20 s.
    bool allArrived = TestEnvironment::waitFor([&] { return !writing && recorder.added.size() >= fileCount; }, 20000);
    // The join comes before the ASSERT. A failed ASSERT returns from the test, and a
    // still-joinable std::thread would end the program when destroyed.
    writer.join();
    ASSERT_TRUE(allArrived) << recorder.added.size();
    // 1500 ms more gives late or repeated reports time to show up before the exact comparison.
    TestEnvironment::settle(1500);
    EXPECT_EQ(sorted(recorder.added), sorted(written));
    EXPECT_TRUE(recorder.removed.isEmpty());
    EXPECT_EQ(leafCount(watcher), fileCount);
}

TEST_F(ZEVADirectoryWatcherTest, FileWrittenInTwoHalvesArrivesOnceAfterItIsComplete)
{
    TestLogCapture log;
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);
    SampleData::SampleProduct sampleFile = volumeSample(1);
    QString path = writeFirstHalf(_dir, sampleFile);
    QString name = QFileInfo(path).fileName();

    // Seen incomplete, then retried a second later without growth.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return log.anyLineContains("RETRY(1): FILE STILL INCOMPLETE: " + name); },
                                         5000));
    // An incomplete file is neither reported nor indexed while it waits.
    EXPECT_TRUE(recorder.added.isEmpty());
    EXPECT_EQ(leafCount(watcher), 0);

    writeSecondHalf(path, sampleFile);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.added.isEmpty(); }, 5000));
    // A retry after the completion would come a retry interval later.
    TestEnvironment::settle(ZEVADirectoryWatcher::RETRY_INTERVAL_MS + 500);
    EXPECT_EQ(recorder.added, QStringList{path});
    EXPECT_EQ(leafCount(watcher), 1);
    EXPECT_FALSE(log.anyLineContains("TOO MANY RETRIES"));
}

TEST_F(ZEVADirectoryWatcherTest, FileThatNeverCompletesIsGivenUpAtTheEleventhRetry)
{
    TestLogCapture log;
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);
    QString name = QFileInfo(writeFirstHalf(_dir, volumeSample(2))).fileName();

    // 25 s leaves room for eleven retries a retry interval apart.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return log.hasLine("W: TOO MANY RETRIES, FILE DISCARDED: " + name); },
                                         25000));
    EXPECT_TRUE(log.hasLine("D: RETRY(11): FILE STILL INCOMPLETE: " + name));
    // The eleventh retry is the last: no RETRY(12) line appears.
    EXPECT_FALSE(log.anyLineContains("RETRY(12)"));
    // The eleven retry lines that name the file are counted.
    int retries = countLines(log, "RETRY: " + name);
    EXPECT_EQ(retries, 11);

    // Given up for good: no further retries, nothing reported, nothing indexed.
    TestEnvironment::settle(ZEVADirectoryWatcher::RETRY_INTERVAL_MS + 500);
    EXPECT_EQ(countLines(log, "RETRY: " + name), retries);
    EXPECT_TRUE(recorder.added.isEmpty());
    EXPECT_EQ(leafCount(watcher), 0);
}

TEST_F(ZEVADirectoryWatcherTest, RemovedFileIsReportedRemovedAndMovedFileAsRemovedAndAdded)
{
    QString removedPath = writeProduct(_dir, volumeSample(0));
    QString movedPath = writeProduct(_dir, volumeSample(5));
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);

    ASSERT_TRUE(QFile::remove(removedPath));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.removed.isEmpty(); }));
    EXPECT_EQ(recorder.removed, QStringList{removedPath});
    EXPECT_EQ(leafCount(watcher), 1);

    // A different minute gives the moved file a new name. The rename is then expected as a removal
    // of the old path plus an addition of the new one.
    QString newPath = QDir(_dir).absoluteFilePath(SampleData::productFileName(volumeSample(10)));
    ASSERT_TRUE(QFile::rename(movedPath, newPath));
    // Both halves of the rename are waited for: a second removal and an addition.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.removed.size() == 2 && !recorder.added.isEmpty(); }));
    QString const later = reportedAfterTheRest(_dir, recorder, 15);
    EXPECT_EQ(recorder.removed, (QStringList{removedPath, movedPath}));
    EXPECT_EQ(recorder.added, (QStringList{newPath, later}));
    EXPECT_EQ(leafCount(watcher), 2);
}

TEST_F(ZEVADirectoryWatcherTest, HiddenFilesLinksAndSubdirectoriesAreIgnored)
{
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);

    QString outside = writeProduct(_tmp.path(), volumeSample(1));
    // A link in the watched directory points to a product outside it. It is expected to be ignored
    // even though its target is a valid file.
    ASSERT_TRUE(QFile::link(outside, QDir(_dir).absoluteFilePath(SampleData::productFileName(volumeSample(1)))));
    // The name starts with a dot, making it a hidden file.
    QString hidden = QDir(_dir).absoluteFilePath("." + SampleData::productFileName(volumeSample(2)));
    ASSERT_TRUE(SampleData::writeProductFile(hidden, volumeSample(2)));
    QString subdir = QDir(_dir).absoluteFilePath("sub");
    ASSERT_TRUE(QDir().mkpath(subdir));
    writeProduct(subdir, volumeSample(3));
    // Written last: by its report, any report of the others has come (notifications are taken in order).
    QString marker = writeProduct(_dir, volumeSample(4));

    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.added.isEmpty(); }));
    // Only the marker is reported. The link, the hidden file and the file in the subdirectory
    // never are.
    EXPECT_EQ(recorder.added, QStringList{marker});
    EXPECT_EQ(leafCount(watcher), 1);
}

TEST_F(ZEVADirectoryWatcherTest, DirectoryRemovedAndMovedInAgainIsWatchedAgainWithoutBusyPolling)
{
    TestLogCapture log;
    QString first = writeProduct(_dir, volumeSample(0));
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);

    ASSERT_TRUE(QDir(_dir).removeRecursively());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.removed.isEmpty(); }));
    // Removing the directory reports its files as removed and empties the index.
    EXPECT_EQ(recorder.removed, QStringList{first});
    EXPECT_EQ(leafCount(watcher), 0);

    // Missing for a few seconds: looked for about once a second (no pass, no wake-up while it is
    // still missing), logged once.
    TestEnvironment::settle(500);
    // This is a baseline taken after 500 ms. Pass lines and wake-up lines both count as activity.
    int passes = countLines(log, " has changed (") + countLines(log, "--- WAKE UP --");
    TestEnvironment::settle(3 * ZEVADirectoryWatcher::DIRECTORY_POLL_MS);
    // Three poll intervals later the count is unchanged, so no pass ran while the directory was
    // missing.
    EXPECT_EQ(countLines(log, " has changed (") + countLines(log, "--- WAKE UP --"), passes);
    EXPECT_EQ(countLines(log, "DIRECTORY MISSING, WAITING FOR IT: " + _dir), 1);

    // The directory comes back with files in it.
    QString staging = QDir(_tmp.path()).absoluteFilePath("staging");
    ASSERT_TRUE(QDir().mkpath(staging));
    QStringList returning{writeProduct(staging, volumeSample(5)), writeProduct(staging, volumeSample(10))};
    // The files are written in a staging directory first and then renamed in, so the directory
    // appears already full.
    ASSERT_TRUE(QDir().rename(staging, _dir));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.added.size() >= 2; }, 5000));
    // The files are reported under the watched path, not under the staging path they were written
    // to.
    EXPECT_EQ(sorted(recorder.added),
              (QStringList{QDir(_dir).absoluteFilePath(QFileInfo(returning[0]).fileName()),
                           QDir(_dir).absoluteFilePath(QFileInfo(returning[1]).fileName())}));

    // Watched again: a file written well after the directory came back still arrives.
    TestEnvironment::settle(2500);
    QString later = writeProduct(_dir, volumeSample(15));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.added.size() == 3; }, 5000));
    EXPECT_EQ(recorder.added.last(), later);
    // 3 leaves: the two returning files plus the later one.
    EXPECT_EQ(leafCount(watcher), 3);
}

TEST_F(ZEVADirectoryWatcherTest, DirectoryReplacedAtOnceKeepsWorking)
{
    QString first = writeProduct(_dir, volumeSample(0));
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);

    // The directory is removed and made again before the test waits. The old file is reported
    // removed and the new one added.
    ASSERT_TRUE(QDir(_dir).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(_dir));
    QString second = writeProduct(_dir, volumeSample(5));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.removed.isEmpty() && !recorder.added.isEmpty(); }));
    EXPECT_EQ(recorder.removed, QStringList{first});
    EXPECT_EQ(recorder.added, QStringList{second});

    // As in the previous test, the wait shows the recreated directory stays watched.
    TestEnvironment::settle(2500);
    QString later = writeProduct(_dir, volumeSample(10));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.added.size() == 2; }, 5000));
    EXPECT_EQ(recorder.added.last(), later);
    EXPECT_EQ(leafCount(watcher), 2);
}

// The path is followed, not the directory: archiving the day with "mv data data.day1; mkdir data"
// (or moving the directory away and back) must not leave the watcher on the archived directory.
TEST_F(ZEVADirectoryWatcherTest, DirectoryMovedAwayIsFollowedByTheOneThatTakesItsPath)
{
    struct Case
    {
        char const* what;
        // The path is changed again only once the watcher has seen it empty.
        bool seenMissing;
        bool movedBack;
        QString logged;
    };
    Case const cases[] = {
        {"moved away and made again at once", false, false, "W: DIRECTORY REPLACED, WATCHING THE NEW ONE: "},
        {"moved away and made again after a pause", true, false, "W: DIRECTORY MISSING, WAITING FOR IT: "},
        {"moved away and moved back after a pause", true, true, "W: DIRECTORY MISSING, WAITING FOR IT: "},
        {"moved away and moved back at once", false, true, QString()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index in the array gives each case its own directory and archive.
        QString const dir = QDir(_tmp.path()).absoluteFilePath(QString("case%1").arg(&c - cases));
        QString const archive = dir + ".day1";
        ASSERT_TRUE(QDir().mkpath(dir));
        QString const first = writeProduct(dir, volumeSample(0));
        TestLogCapture log;
        ZEVADirectoryWatcher watcher(dir, ZEVADirectoryWatchData::TYPE_3D);
        WatcherRecorder recorder(watcher);
        // Gives the watcher time to start before the directory is moved.
        TestEnvironment::settle(300);

        ASSERT_TRUE(QDir().rename(dir, archive));
        if (c.seenMissing) {
            // Waiting for the removal and an empty index proves the watcher saw the path missing
            // before it changes again.
            ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.removed.isEmpty() && leafCount(watcher) == 0; }));
            EXPECT_EQ(recorder.removed, QStringList{first});
        }
        QStringList expectedAdded;
        if (c.movedBack) {
            ASSERT_TRUE(QDir().rename(archive, dir));
            // Seen missing: the files come back as added; not seen: nothing happened.
            if (c.seenMissing)
                expectedAdded << first;
        } else {
            ASSERT_TRUE(QDir().mkpath(dir));
            expectedAdded << writeProduct(dir, volumeSample(5));
        }
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.added.size() >= expectedAdded.size(); }, 5000));

        // Watched again: a file written later arrives; the archived directory is no longer watched.
        // Where files arrived, the watcher has listed the new directory already; a directory moved
        // straight back gives nothing to wait for.
        if (expectedAdded.isEmpty())
            TestEnvironment::settle(1500);
        if (!c.movedBack)
            writeProduct(archive, volumeSample(8));
        expectedAdded << writeProduct(dir, volumeSample(10));
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.added.size() >= expectedAdded.size(); }, 5000));
        TestEnvironment::settle(1500);
        EXPECT_EQ(recorder.added, expectedAdded);
        EXPECT_EQ(recorder.removed, c.movedBack && !c.seenMissing ? QStringList() : QStringList{first});
        // 2 leaves: the first file plus minute 10 when moved back, or minute 5 plus minute 10
        // otherwise.
        EXPECT_EQ(leafCount(watcher), 2);
        if (!c.logged.isEmpty()) {
            // The expected warning appears exactly once for this path. The last case expects no
            // warning.
            EXPECT_EQ(countLines(log, c.logged + dir), 1);
        }
        // "DIRECTORY AVAILABLE" is logged in every case except a directory moved straight back.
        EXPECT_EQ(log.anyLineContains("DIRECTORY AVAILABLE: " + dir), c.seenMissing || !c.movedBack);
    }
}

TEST_F(ZEVADirectoryWatcherTest, DirectoryCreatedAfterStartIsIndexedAndWatched)
{
    TestLogCapture log;
    QString later = QDir(_tmp.path()).absoluteFilePath("later");
    ZEVADirectoryWatcher watcher(later, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);
    // A path missing at start leaves no index and logs one error, yet the watcher keeps looking
    // for the path.
    EXPECT_FALSE(watcher.getIndex());
    EXPECT_TRUE(log.hasLine("E: ZEVADirectoryWatchData::initialize(): Not a valid directory: " + later));

    // The directory is created 1.5 s after the watcher starts.
    TestEnvironment::settle(1500);
    ASSERT_TRUE(QDir().mkpath(later));
    QString first = writeProduct(later, volumeSample(0));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.added.isEmpty(); }, 5000));
    EXPECT_EQ(recorder.added, QStringList{first});
    EXPECT_EQ(leafCount(watcher), 1);

    TestEnvironment::settle(2500);
    QString second = writeProduct(later, volumeSample(5));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.added.size() == 2; }, 5000));
    EXPECT_EQ(recorder.added.last(), second);
    EXPECT_EQ(countLines(log, "Not a valid directory"), 1);
    // A directory that never existed logs only the start-up error, never the missing-directory
    // warning.
    EXPECT_EQ(countLines(log, "DIRECTORY MISSING"), 0);
}

TEST_F(ZEVADirectoryWatcherTest, WatcherWithoutIndexReportsNothing)
{
    struct Case
    {
        QString path;
        ZEVADirectoryWatchData::DirectoryType type;
        bool errorLogged;
    };
    // The two cases are an empty path, and the real directory with TYPE_NONE. Only the second logs
    // an error.
    Case const cases[] = {{QString(), ZEVADirectoryWatchData::TYPE_3D, false},
                          {_dir, ZEVADirectoryWatchData::TYPE_NONE, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TestLogCapture log;
        ZEVADirectoryWatcher watcher(c.path, c.type);
        WatcherRecorder recorder(watcher);
        // Both cases write into _dir, so a watcher that did watch it would report this file.
        writeProduct(_dir, volumeSample(int(c.type)));
        TestEnvironment::settle(500);
        EXPECT_FALSE(watcher.getIndex());
        EXPECT_TRUE(recorder.added.isEmpty());
        EXPECT_EQ(log.anyLineContains("E: "), c.errorLogged);
    }
}

TEST_F(ZEVADirectoryWatcherTest, PathChangedWatchesTheOtherDirectory)
{
    QString other = QDir(_tmp.path()).absoluteFilePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    writeProduct(other, volumeSample(0));
    ZEVADirectoryWatcher watcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    WatcherRecorder recorder(watcher);

    // The switch is immediate: the index is rebuilt from the other directory before pathChanged
    // returns.
    watcher.pathChanged(other);
    EXPECT_EQ(leafCount(watcher), 1);
    // A file written in the old directory must no longer be reported.
    writeProduct(_dir, volumeSample(5));
    // Written after the file in the old directory: notifications are taken in order.
    QString arriving = writeProduct(other, volumeSample(10));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.added.isEmpty(); }));
    EXPECT_EQ(recorder.added, QStringList{arriving});
}

TEST_F(ZEVADirectoryWatcherTest, DestroyingBeforeTheWorkerRunsOrWhileItSleepsReturns)
{
    TestLogCapture log;
    // Each temporary watcher is destroyed at the end of its statement, likely before its worker
    // has done anything.
    for (int i = 0; i < 20; ++i)
        ZEVADirectoryWatcher(_dir, ZEVADirectoryWatchData::TYPE_3D);
    QString const asleep = "ZEVADirectoryWatcher: Directories clean - going to sleep";
    int const sleepsBefore = countLines(log, asleep);
    std::unique_ptr<ZEVADirectoryWatcher> watcher(new ZEVADirectoryWatcher(_dir, ZEVADirectoryWatchData::TYPE_3D));
    // The last watcher is destroyed only once it has logged that it went to sleep.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return countLines(log, asleep) > sleepsBefore; }));
    watcher.reset();
    // 21 = the 20 temporaries plus the sleeping watcher, each having finished its destructor.
    EXPECT_EQ(log.lines().filter("ZEVADirectoryWatcher::~ZEVADirectoryWatcher() finished.").size(), 21);
}

TEST_F(ZEVADirectoryWatcherTest, StopDuringABusyPassLeavesItAtTheNextFile)
{
    QString staging = QDir(_tmp.path()).absoluteFilePath("staging");
    ASSERT_TRUE(QDir().mkpath(staging));
    int const fileCount = 2000;
    for (int i = 0; i < fileCount; ++i)
        writeProduct(staging, volumeSample(i));

    // The directory appears with every file in it at once, so that one pass has them all to add.
    TestLogCapture log;
    QString watched = QDir(_tmp.path()).absoluteFilePath("watched");
    // The watcher starts on a path that does not exist yet, so it has no index to begin with.
    std::unique_ptr<ZEVADirectoryWatcher> watcher(new ZEVADirectoryWatcher(watched, ZEVADirectoryWatchData::TYPE_3D));
    ASSERT_TRUE(QDir().rename(staging, watched));
    // The test waits only until the first file is indexed, then destroys the watcher while the
    // pass is still adding.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return leafCount(*watcher) > 0; }, 5000));
    watcher.reset();

    // Fewer than 1000 add attempts show that destruction stopped the pass between files rather
    // than letting it finish all 2000.
    EXPECT_LT(countLines(log, "ADD: TRYING TO ADD "), fileCount / 2);
}

}
