// Latency from a product file being renamed into a watched 3D directory to the data store
// observer's callback, for a small and a large directory, next to the latency of the toolkit's own
// file-system notification and the cost of one listing of the directory.
//
// Usage: ZEVADirectoryWatcherBench [files in the large directory (10000)] [samples (15)]
#include "SampleData.h"
#include "ZEVADataStore.h"
#include "ZEVADataStoreObserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Only the time changes with the index, one minute per step; measure uses fileCount + 2 * i and
// fileCount + 2 * i + 1, so staged files never share a time with the prefilled ones (0 to
// fileCount - 1) or with each other.
SampleData::SampleProduct volumeSample(int index)
{
    SampleData::SampleProduct sampleFile;
    sampleFile.xPoints = 8;
    sampleFile.yPoints = 8;
    sampleFile.zPoints = 3;
    sampleFile.time = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addSecs(60 * index);
    return sampleFile;
}

// Fills the directory without a watcher on it: plain writes are enough.
bool fillDirectory(QString const& dir, int count)
{
    // The prefill writes the bytes with QFile directly; each file is closed when its QFile leaves
    // scope at the end of the iteration.
    for (int i = 0; i < count; ++i) {
        SampleData::SampleProduct sampleFile = volumeSample(i);
        QFile file(QDir(dir).absoluteFilePath(SampleData::productFileName(sampleFile)));
        if (!file.open(QIODevice::WriteOnly) || file.write(SampleData::productBytes(sampleFile)) < 0)
            return false;
    }
    return true;
}

// Quits the loop when the awaited path is reported added.
class ArrivalObserver : public ZEVADataStoreObserver
{
public:
    void dataStoreNewDataAvailable3d(ZEVADataStore*, QStringList const& added, QStringList const&) override
    {
        // Callbacks for other paths are ignored, so only the awaited file ends the wait, and
        // quit() makes exec() return 0.
        if (added.contains(awaited))
            loop.quit();
    }
    void dataStoreNewDataAvailable2d(ZEVADataStore*, QStringList const&, QStringList const&) override {}

    QString awaited;
    QEventLoop loop;
};

// Renames a prepared file into the directory and returns the milliseconds until the loop quits
// (-1 after 10 s).
double timeArrival(QEventLoop& loop, QString const& prepared, QString const& target)
{
    QTimer timeout;
    timeout.setSingleShot(true);
    // The timeout exits with 1, so timeArrival can tell it from a quit, which returns 0.
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    timeout.start(10000);
    QElapsedTimer clock;
    // The clock starts before the rename, so the rename itself is part of the measured latency.
    clock.start();
    if (!QFile::rename(prepared, target))
        return -1;
    if (loop.exec() != 0)
        return -1;
    return clock.nsecsElapsed() / 1e6;
}

// Keeps handling events for ms milliseconds, at most 10 ms per pass, so notifications left over
// from the previous rename are delivered before the next one is timed.
void idle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct Figures
{
    double median;
    double min;
    double max;
};

// The median is the middle value for an odd count and the upper of the two middle ones for an even
// count, e.g. index 2 of 4 values.
Figures summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return Figures{values[values.size() / 2], values.front(), values.back()};
}

double listingMs(QString const& dir)
{
    QElapsedTimer clock;
    clock.start();
    // One listing without symlinks and without sorting, averaged over 5 rounds.
    int const rounds = 5;
    for (int i = 0; i < rounds; ++i)
        QDir(dir).entryList(QDir::Files | QDir::NoSymLinks, QDir::Unsorted);
    return clock.nsecsElapsed() / 1e6 / rounds;
}

bool measure(int fileCount, int samples)
{
    QTemporaryDir tmp;
    // Files are staged in a sibling directory on the same temporary tree and renamed into the
    // watched one, so each arrives in a single step.
    QString watched = QDir(tmp.path()).absoluteFilePath("3d");
    QString staging = QDir(tmp.path()).absoluteFilePath("staging");
    QDir().mkpath(watched);
    QDir().mkpath(staging);
    QDir().mkpath(QDir(tmp.path()).absoluteFilePath("2d"));
    if (!fillDirectory(watched, fileCount))
        return false;

    ArrivalObserver observer;
    ZEVADataStore store(&observer);
    QElapsedTimer clock;
    clock.start();
    store.setDirectories(watched, QDir(tmp.path()).absoluteFilePath("2d"), QDir(tmp.path()).absoluteFilePath("geo"),
                         QDir(tmp.path()).absoluteFilePath("cache"));
    // The time of setDirectories alone, printed as the time to build the index.
    double startMs = clock.nsecsElapsed() / 1e6;
    // Half a second of idling lets events from setting up the store settle before the first
    // sample.
    idle(500);

    // The toolkit's own notification, on a second watch of the same directory.
    QFileSystemWatcher plainWatch(QStringList{watched});
    QEventLoop plainLoop;
    QObject::connect(&plainWatch, &QFileSystemWatcher::directoryChanged, &plainLoop, [&plainLoop] { plainLoop.quit(); });

    std::vector<double> arrivals;
    std::vector<double> notifications;
    for (int i = 0; i < samples; ++i) {
        SampleData::SampleProduct sampleFile = volumeSample(fileCount + 2 * i);
        QString name = SampleData::productFileName(sampleFile);
        if (!SampleData::writeProductFile(QDir(staging).absoluteFilePath(name), sampleFile))
            return false;
        observer.awaited = QDir(watched).absoluteFilePath(name);
        double ms = timeArrival(observer.loop, QDir(staging).absoluteFilePath(name), observer.awaited);
        if (ms < 0)
            return false;
        arrivals.push_back(ms);
        // The pause lets the plain watcher's notice of this rename and any late callbacks pass
        // before the next rename is timed.
        idle(300);

        // Same rename, timed to the plain notification only.
        SampleData::SampleProduct other = volumeSample(fileCount + 2 * i + 1);
        QString otherName = SampleData::productFileName(other);
        SampleData::writeProductFile(QDir(staging).absoluteFilePath(otherName), other);
        ms = timeArrival(plainLoop, QDir(staging).absoluteFilePath(otherName), QDir(watched).absoluteFilePath(otherName));
        if (ms < 0)
            return false;
        notifications.push_back(ms);
        idle(300);
    }

    Figures arrival = summarise(arrivals);
    Figures notification = summarise(notifications);
    std::printf("%6d files: index built in %8.1f ms; one listing %6.2f ms\n", fileCount, startMs, listingMs(watched));
    std::printf("              rename -> observer callback: median %6.2f ms (min %6.2f, max %6.2f)\n",
                arrival.median, arrival.min, arrival.max);
    std::printf("              rename -> toolkit notification: median %6.2f ms (min %6.2f, max %6.2f)\n",
                notification.median, notification.min, notification.max);
    std::fflush(stdout);
    return true;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Defaults are 10000 files in the large directory and 15 samples of each latency.
    int largeCount = argc > 1 ? QString(argv[1]).toInt() : 10000;
    int samples = argc > 2 ? QString(argv[2]).toInt() : 15;
    // The small directory of 10 files is measured first, then the large one; each run uses and
    // removes its own temporary directory.
    for (int count : {10, largeCount}) {
        if (!measure(count, samples)) {
            std::fprintf(stderr, "measurement with %d files failed\n", count);
            return 1;
        }
    }
    return 0;
}
