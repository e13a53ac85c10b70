/*
 * Tests the disk space bar. It covers how total and used megabytes become a percentage, a green,
 * yellow or red chunk style and a tooltip, and when a warning reaches the log history. It also
 * covers how the bar shows or hides with the directory it watches, and the polling timer.
 * HistoryRecorder spies on the log's history signal for as long as it lives, so a recorder made
 * partway through a test sees only later lines. Readings and warning sequences are parameter
 * tables; the directory tests read the real file system of a temporary directory.
 */
#include "ZEVADiskSpaceIndicator.h"

#include "ZEVAApplication.h"
#include "ZEVALog.h"

#include <QDir>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Whole style sheets the bar is expected to set, compared as exact strings.
QString const GREEN = "QProgressBar::chunk {background-color: green;}";
QString const YELLOW = "QProgressBar::chunk {background-color: yellow;}";
QString const RED = "QProgressBar::chunk {background-color: red;}";

// History lines written while it lives.
class HistoryRecorder
{
public:
    HistoryRecorder()
        : _spy(ZEVALog::Instance(), SIGNAL(historyAdd(QString)))
    {
    }

    QStringList lines() const
    {
        QStringList result;
        // Each emission's first argument is one history line.
        for (QList<QVariant> const& arguments : _spy)
            result << arguments.at(0).toString();
        return result;
    }

private:
    QSignalSpy _spy;
};

QStringList warning(int level, QString const& path)
{
    // A warning is two history lines: the level crossed and the watched path.
    return { QString("Disk space used more than %1%").arg(level), "  - path: " + path };
}

struct Reading
{
    qint64 totalMb;
    qint64 usedMb;
    int percent;
    QString chunkStyle;
    QString tooltip;
};

void PrintTo(Reading const& reading, std::ostream* out)
{
    *out << reading.usedMb << " of " << reading.totalMb << " MB";
}

class DiskSpaceReadingTest : public ::testing::TestWithParam<Reading>
{
};

TEST_P(DiskSpaceReadingTest, ShowsPercentColourAndTooltip)
{
    Reading const reading = GetParam();
    ZEVADiskSpaceIndicator bar(nullptr);
    bar.setSpaceValues(reading.totalMb, reading.usedMb);
    EXPECT_EQ(reading.percent, bar.value());
    EXPECT_EQ(reading.chunkStyle, bar.styleSheet());
    EXPECT_EQ(reading.tooltip, bar.toolTip());
}

qint64 const FULL_20_TIB_MB = 20LL * 1024 * 1024;
qint64 const LARGEST_READABLE_MB = 2147483647LL;

// Percent is rounded to nearest: 870/2000 is 43.5, shown as 44, and 705/1000 is 70.5, shown as 71
// and yellow, while 704 stays at 70 and green; 91 is red. Up to 1024 MB a size reads in MB, above
// it in rounded GB: 1536 gives 2GB, 1025 gives 1GB. Negative use reads as 0. The largest case
// gives 2147483647 / 1024 ≈ 2097152 GB and 95% with no overflow.
INSTANTIATE_TEST_SUITE_P(
    Readings, DiskSpaceReadingTest,
    ::testing::Values(
        Reading{ 2048, 1536, 75, YELLOW, "75% of disk space is used (2GB/2GB)" },
        Reading{ 2000, 870, 44, GREEN, "44% of disk space is used (870MB/2GB)" },
        Reading{ 4096, 1024, 25, GREEN, "25% of disk space is used (1024MB/4GB)" },
        Reading{ 4096, 1025, 25, GREEN, "25% of disk space is used (1GB/4GB)" },
        Reading{ 1000, 705, 71, YELLOW, "71% of disk space is used (705MB/1000MB)" },
        Reading{ 1000, 704, 70, GREEN, "70% of disk space is used (704MB/1000MB)" },
        Reading{ 1000, 905, 91, RED, "91% of disk space is used (905MB/1000MB)" },
        Reading{ 1000, 0, 0, GREEN, "0% of disk space is used (0MB/1000MB)" },
        Reading{ 1000, -5, 0, GREEN, "0% of disk space is used (0MB/1000MB)" },
        Reading{ FULL_20_TIB_MB, FULL_20_TIB_MB, 100, RED, "100% of disk space is used (20480GB/20480GB)" },
        Reading{ LARGEST_READABLE_MB, LARGEST_READABLE_MB / 100 * 95, 95, RED,
                 "95% of disk space is used (1992294GB/2097152GB)" }));

TEST(DiskSpaceIndicatorTest, NoTotalShowsFullWithoutColourOrWarning)
{
    HistoryRecorder history;
    ZEVADiskSpaceIndicator bar(nullptr);
    bar.setSpaceValues(1000, 500);
    // A zero total after a real reading shows a full bar, green, the unavailable tooltip and no
    // warning.
    bar.setSpaceValues(0, 0);
    EXPECT_EQ(100, bar.value());
    EXPECT_EQ(GREEN, bar.styleSheet());
    EXPECT_EQ("Disk space information not available", bar.toolTip());
    EXPECT_TRUE(history.lines().isEmpty());
}

struct WarningSequence
{
    char const* name;
    std::vector<int> percents;
    std::vector<int> warningLevels;
};

void PrintTo(WarningSequence const& sequence, std::ostream* out)
{
    *out << sequence.name;
}

class DiskSpaceWarningTest : public ::testing::TestWithParam<WarningSequence>
{
};

TEST_P(DiskSpaceWarningTest, WarnsOncePerCrossing)
{
    HistoryRecorder history;
    ZEVADiskSpaceIndicator bar(nullptr);
    bar.setPath("/archive");
    for (int percent : GetParam().percents)
        bar.setSpaceValues(1000, percent * 10);
    QStringList expected;
    for (int level : GetParam().warningLevels)
        expected << warning(level, "/archive");
    EXPECT_EQ(expected, history.lines());
}

// A warning comes on rising into the band above 70 or above 90. A jump straight into red logs only
// the 90 warning. Falling to a lower band lets the next rise warn again. Staying in a band warns
// once, and 90 itself is still yellow.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DiskSpaceWarningTest,
    ::testing::Values(WarningSequence{ "RedAtOnceGivesOnlyTheUpperWarning", { 95 }, { 90 } },
                      WarningSequence{ "RedAgainAfterYellow", { 95, 80, 95 }, { 90, 90 } },
                      WarningSequence{ "YellowAgainAfterGreen", { 80, 50, 80 }, { 70, 70 } },
                      WarningSequence{ "YellowThenRed", { 75, 95 }, { 70, 90 } },
                      WarningSequence{ "StayingYellowWarnsOnce", { 75, 80, 85, 90 }, { 70 } },
                      WarningSequence{ "StayingGreen", { 10, 70, 0 }, {} }),
    [](::testing::TestParamInfo<WarningSequence> const& info) { return std::string(info.param.name); });

class DiskSpaceDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    QTemporaryDir _dir;
};

TEST_F(DiskSpaceDirectoryTest, ShowsTheBarOnlyForAnExistingDirectory)
{
    ZEVADiskSpaceIndicator bar(nullptr);
    // pathChanged reads the real file system; an existing directory shows the bar.
    bar.pathChanged(_dir.path());
    EXPECT_FALSE(bar.isHidden());
    int total = 0;
    int available = 0;
    ASSERT_TRUE(ZEVAApplication::getDiskSpace(_dir.path(), total, available));
    EXPECT_EQ(total, bar.getTotal());
    // The expected value uses used = total minus available, computed in 64 bits.
    EXPECT_EQ(ZEVADiskSpaceIndicator::usagePercent(total, qint64(total) - available), bar.value());

    QString const file = _dir.filePath("plain");
    QFile(file).open(QIODevice::WriteOnly);
    // An empty path, a missing path and a plain file each hide the bar, while the path is still
    // stored. Starting again from the directory makes each case a change away from a shown bar.
    for (QString const& path : { QString(), _dir.filePath("missing"), file }) {
        bar.pathChanged(_dir.path());
        bar.pathChanged(path);
        EXPECT_TRUE(bar.isHidden()) << path.toStdString();
        EXPECT_EQ(path, bar.getPath());
    }
}

TEST_F(DiskSpaceDirectoryTest, UnchangedPollKeepsTheBarShownAndTouchesNothing)
{
    ZEVADiskSpaceIndicator bar(nullptr);
    bar.pathChanged(_dir.path());
    // Red figures that differ from the file system's: the next poll is a real update.
    bar.setSpaceValues(100, 95);
    // This first poll replaces the fake red figures with the real ones.
    bar.periodicCheck();
    int const value = bar.value();
    // A marker tooltip: a poll with unchanged figures must not rewrite it, move the value or log
    // anything.
    bar.setToolTip("untouched");
    HistoryRecorder history;
    bar.periodicCheck();
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(value, bar.value());
    EXPECT_EQ("untouched", bar.toolTip());
    EXPECT_TRUE(history.lines().isEmpty());
}

TEST_F(DiskSpaceDirectoryTest, PollHidesTheBarWhenTheDirectoryVanishes)
{
    QString const path = _dir.filePath("archive");
    ASSERT_TRUE(QDir().mkpath(path));
    ZEVADiskSpaceIndicator bar(nullptr);
    bar.pathChanged(path);
    EXPECT_FALSE(bar.isHidden());
    ASSERT_TRUE(QDir(path).removeRecursively());
    // A poll after the directory is removed hides the bar; once it is made again, the next poll
    // shows the bar.
    bar.periodicCheck();
    EXPECT_TRUE(bar.isHidden());
    ASSERT_TRUE(QDir().mkpath(path));
    bar.periodicCheck();
    EXPECT_FALSE(bar.isHidden());
}

TEST(DiskSpaceIndicatorTest, PollingStartsOnceAndStops)
{
    ZEVADiskSpaceIndicator bar(nullptr);
    EXPECT_FALSE(bar.isPolling());
    bar.startPolling(30);
    // A second start is ignored: one timer, still 30 s given in milliseconds.
    bar.startPolling(5);
    QList<QTimer*> timers = bar.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(1, timers.size());
    EXPECT_EQ(30000, timers.first()->interval());
    EXPECT_TRUE(timers.first()->isActive());
    // Stopping leaves no timer among the bar's direct children.
    bar.stopPolling();
    EXPECT_FALSE(bar.isPolling());
    EXPECT_TRUE(bar.findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
}

}
