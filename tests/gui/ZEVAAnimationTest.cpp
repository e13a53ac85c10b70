/*
 * Checks how the animation builds, thins and updates its frame sequence from volumes written to a
 * temporary product directory and indexed by a data store. The fixture writes files, makes the
 * store, then drives `updateFrames` or the narrower `updateTimeParams`, `updateParams3d` and
 * `updateProductSettings` calls. It compares frame times and data-frame pointer identity to tell
 * reused frames from rebuilt ones, and reads the logged update type to see which path ran. Files
 * added or removed after the store exists are awaited with `waitForIndex` before a rescan, so the
 * index reflects them.
 */
#include "ZEVAAnimation.h"

#include "ZEVAAnimationTestSupport.h"

#include <QFile>

#include <vector>

namespace {

using VisualizationTestSupport::CountingObserver;

// Animation length and interval are in seconds, so this is one hour of span.
int const HOUR = 3600;

class AnimationTest : public ProductDirectoryTest
{
protected:
    // Volumes of the site every 5 minutes from 10:00 to 11:00.
    void writeHourOfVolumes(int rawType = SampleData::RAW_DBZ8)
    {
        // Writes 13 volumes, at minutes 0, 5, …, 60, matching `EVERY_5_MINUTES`.
        for (int minutes = 0; minutes <= 60; minutes += 5)
            write3d(at(minutes), SITE, rawType);
    }

    // Every update ends at 11:00 and spans one hour. The tests expect true when frames were built,
    // rebuilt or cleared, and false when only the current index or frame parameters changed.
    bool update(int interval, bool toLast = false, bool rescan = false, QString const& configuration = "Z",
                QString const& product2d = QString())
    {
        return animation.updateFrames(store, SITE, "CAPPI", configuration, product2d, at(60), HOUR, interval, toLast,
                                      rescan);
    }

    // Reads the data time of each frame in index order, for comparison with `times()`.
    QVector<QDateTime> frameTimes() const
    {
        QVector<QDateTime> times;
        for (int i = 0; i < animation.getFrameCount(); ++i)
            times << animation.getFrameByIndex(i)->getDataTime();
        return times;
    }

    // Raw pointers compared by identity: the same pointer at a position means the data frame was
    // reused rather than built again.
    QVector<ZEVADataFrame*> dataFrames() const
    {
        QVector<ZEVADataFrame*> frames;
        for (int i = 0; i < animation.getFrameCount(); ++i)
            frames << animation.getDataFrameByIndex(i).get();
        return frames;
    }

    static QVector<QDateTime> times(std::vector<int> const& minutes)
    {
        QVector<QDateTime> result;
        for (int m : minutes)
            result << at(m);
        return result;
    }

    // The streamed name tells which type was expected when the log lacks the line.
    void expectUpdateType(TestLogCapture const& log, ZEVAAnimation::UpdateType type) const
    {
        EXPECT_TRUE(log.hasLine("D: update type = " + ZEVAAnimation::updateTypeName(type)))
            << ZEVAAnimation::updateTypeName(type).toStdString();
    }

    CountingObserver observer;
    // Built with the observer, whose settings the tests change to trigger parameter updates.
    ZEVAAnimation animation{&observer};
    // Stays null until a test calls `makeStore`, after its files are written.
    ZEVADataStore::Ptr store;
};

// `length` and `interval` are seconds; the span is `length` seconds ending at `endMinutes`, and
// `frameMinutes` lists the expected frame times oldest first.
struct ThinningCase
{
    char const* name;
    std::vector<int> fileMinutes;
    int endMinutes;
    int length;
    int interval;
    std::vector<int> frameMinutes;
};

class AnimationThinningTest : public AnimationTest, public ::testing::WithParamInterface<ThinningCase>
{
};

// Worked case `CountedFromNewest`: files at 0, 9 and 16 with interval 900. 16 is kept as newest, 9
// is only 7 minutes older and is dropped, and 0 is 16 minutes older than 16, so it is kept, giving
// {0, 16}. `NoFileInSpan` covers 10:40 to 11:00, where no file lies, so the sequence is empty.
TEST_P(AnimationThinningTest, KeepsNewestFileAndFilesAtLeastAnIntervalOlder)
{
    ThinningCase const& c = GetParam();
    for (int minutes : c.fileMinutes)
        write3d(at(minutes));
    store = makeStore();

    EXPECT_TRUE(animation.updateFrames(store, SITE, "CAPPI", "Z", QString(), at(c.endMinutes), c.length, c.interval,
                                       false, false));

    EXPECT_EQ(frameTimes(), times(c.frameMinutes));
    // With no frames this expects a current index of -1.
    EXPECT_EQ(animation.getCurrentIndex(), animation.getFrameCount() - 1);
    // Start and end times are only meaningful when at least one frame was kept.
    if (!c.frameMinutes.empty()) {
        EXPECT_EQ(animation.getStartTime(), at(c.frameMinutes.front()));
        EXPECT_EQ(animation.getEndTime(), at(c.frameMinutes.back()));
    }
}

std::vector<int> const EVERY_5_MINUTES = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60};

// The case name becomes the test-name suffix, so it must be a valid identifier without spaces.
INSTANTIATE_TEST_SUITE_P(
    Files, AnimationThinningTest,
    ::testing::Values(ThinningCase{"Interval900", EVERY_5_MINUTES, 60, HOUR, 900, {0, 15, 30, 45, 60}},
                      ThinningCase{"Interval1800", EVERY_5_MINUTES, 60, HOUR, 1800, {0, 30, 60}},
                      ThinningCase{"IntervalZeroKeepsAll", EVERY_5_MINUTES, 60, HOUR, 0, EVERY_5_MINUTES},
                      ThinningCase{"CountedFromNewest", {0, 9, 16}, 60, HOUR, 900, {0, 16}},
                      ThinningCase{"SpanEndsAtEndTime", EVERY_5_MINUTES, 30, 1800, 900, {0, 15, 30}},
                      ThinningCase{"LengthZeroKeepsEndTimeOnly", EVERY_5_MINUTES, 30, 0, 900, {30}},
                      ThinningCase{"NoFileInSpan", {0, 5}, 60, 1200, 300, {}}),
    [](::testing::TestParamInfo<ThinningCase> const& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, UpdateTypesDecideWhatIsRedoneAndTheResult)
{
    writeHourOfVolumes();
    // Two 2D products at 11:00 let the test switch `product2d` to SRI later.
    write2d(at(60), SITE, SampleData::PRODUCT_MAX);
    write2d(at(60), SITE, SampleData::PRODUCT_SRI);
    store = makeStore();
    {
        TestLogCapture log;
        // Interval 900 over the hour gives frames at 0, 15, 30, 45 and 60, so the newest is index
        // 4.
        EXPECT_TRUE(update(900));
        expectUpdateType(log, ZEVAAnimation::UPDATE_FULL);
        EXPECT_EQ(animation.getCurrentIndex(), 4);
    }
    // Pointer snapshot to prove that later parameter and partial updates keep the same data
    // frames.
    QVector<ZEVADataFrame*> const built = dataFrames();

    animation.goToFrame(1);
    {
        TestLogCapture log;
        // Same arguments: nothing is redone and the index chosen by `goToFrame(1)` survives. With
        // `toLast` the index moves to 4, yet the result stays false.
        EXPECT_FALSE(update(900));
        expectUpdateType(log, ZEVAAnimation::UPDATE_NONE);
        EXPECT_EQ(animation.getCurrentIndex(), 1);
        EXPECT_FALSE(update(900, true));
        EXPECT_EQ(animation.getCurrentIndex(), 4);
    }
    animation.goToFrame(2);
    {
        TestLogCapture log;
        // Changing only the 2D product is a parameter update: all 5 frames are updated in place,
        // and the index stays at 2.
        EXPECT_FALSE(update(900, false, false, "Z", "SRI"));
        expectUpdateType(log, ZEVAAnimation::UPDATE_PARAMS);
        EXPECT_EQ(dataFrames(), built);
        EXPECT_EQ(animation.getCurrentIndex(), 2);
        EXPECT_EQ(animation.getCurrentDataFrame()->getProduct2d(), "SRI");
        EXPECT_TRUE(log.hasLine("D: framesUpdated=5"));
    }
    {
        TestLogCapture log;
        // A changed time window in the observer's settings is also treated as a parameter update
        // and reaches the current data frame.
        observer.settings->setTimeWindow(observer.settings->getTimeWindow() + 60);
        EXPECT_FALSE(update(900, false, false, "Z", "SRI"));
        expectUpdateType(log, ZEVAAnimation::UPDATE_PARAMS);
        EXPECT_EQ(animation.getCurrentDataFrame()->getTimeWindow(), observer.settings->getTimeWindow());
    }
    {
        TestLogCapture log;
        // A rescan is a partial update that returns true but keeps every data frame and the index.
        EXPECT_TRUE(update(900, false, true, "Z", "SRI"));
        expectUpdateType(log, ZEVAAnimation::UPDATE_PARTIAL);
        EXPECT_EQ(dataFrames(), built);
        EXPECT_EQ(animation.getCurrentIndex(), 2);
    }
}

TEST_F(AnimationTest, MissingParametersClearTheSequence)
{
    writeHourOfVolumes();
    store = makeStore();
    struct Case
    {
        char const* name;
        bool withStore;
        QString site;
        QString product;
        QString configuration;
    };
    for (Case const& c : {Case{"no store", false, SITE, "CAPPI", "Z"}, Case{"no site", true, "", "CAPPI", "Z"},
                          Case{"no product", true, SITE, "", "Z"}, Case{"no configuration", true, SITE, "CAPPI", ""}}) {
        SCOPED_TRACE(c.name);
        // Each case first builds a full sequence, so the clearing is observable.
        ASSERT_TRUE(update(900));
        TestLogCapture log;
        // A missing store, site, product or configuration clears everything: no frames, index -1,
        // and invalid times.
        EXPECT_TRUE(animation.updateFrames(c.withStore ? store : ZEVADataStore::Ptr(), c.site, c.product,
                                           c.configuration, QString(), at(60), HOUR, 900, false, false));
        expectUpdateType(log, ZEVAAnimation::UPDATE_CLEAR);
        EXPECT_EQ(animation.getFrameCount(), 0);
        EXPECT_EQ(animation.getCurrentIndex(), -1);
        EXPECT_FALSE(animation.getCurrentDataFrame());
        EXPECT_FALSE(animation.getCurrentFrame());
        EXPECT_FALSE(animation.getStartTime().isValid());
        EXPECT_FALSE(animation.getEndTime().isValid());
        EXPECT_FALSE(animation.getFrameTime().isValid());
    }
}

TEST_F(AnimationTest, ChangedIntervalKeepsDataFramesOfMomentsStillWantedAndPicksTheCloserNewerFrame)
{
    writeHourOfVolumes();
    store = makeStore();
    // Frames at 0, 15, 30, 45 and 60.
    ASSERT_TRUE(update(900));
    QVector<ZEVADataFrame*> const before = dataFrames();
    animation.goToFrame(3);
    ASSERT_EQ(animation.getFrameTime(), at(45));

    TestLogCapture log;
    // Interval 1800 still wants 0, 30 and 60, so their data frames are reused and none created.
    // The current 45 is 15 minutes from both 30 and 60, and the tie goes to the newer 60.
    EXPECT_TRUE(animation.updateTimeParams(HOUR, 1800));

    expectUpdateType(log, ZEVAAnimation::UPDATE_PARTIAL);
    EXPECT_EQ(frameTimes(), times({0, 30, 60}));
    EXPECT_EQ(animation.getFrameTime(), at(60));
    EXPECT_EQ(dataFrames(), (QVector<ZEVADataFrame*>{before[0], before[2], before[4]}));
    EXPECT_TRUE(log.hasLine("D: framesReused=3"));
    EXPECT_TRUE(log.hasLine("D: framesCreated=0"));
}

TEST_F(AnimationTest, ChangedConfigurationReusesFramesWithTheNewFiles)
{
    writeHourOfVolumes(SampleData::RAW_DBZ8);
    // Same times in another raw type give a second set of files for configuration V.
    writeHourOfVolumes(SampleData::RAW_VELOCITY8);
    store = makeStore();
    ASSERT_TRUE(update(1800));
    QVector<ZEVADataFrame*> const before = dataFrames();
    animation.goToFrame(1);

    // Switching configuration keeps every data frame object and the index, but points each frame's
    // 3D data at the V files.
    EXPECT_TRUE(animation.updateParams3d("CAPPI", "V"));

    EXPECT_EQ(dataFrames(), before);
    EXPECT_EQ(animation.getCurrentIndex(), 1);
    for (int i = 0; i < animation.getFrameCount(); ++i)
        EXPECT_EQ(animation.getDataFrameByIndex(i)->getData3d()->getConfiguration(), "V");
}

// The same data time under another time key: the reused frame follows the key of the file found.
TEST_F(AnimationTest, ReusedFrameTakesTheTimeKeyOfTheFileFound)
{
    // The file name's time key equals the data time here. The second file keys 7 seconds later for
    // the same data time.
    QString const first = write3d(at(0), SITE, SampleData::RAW_DBZ8, at(0));
    store = makeStore();
    ASSERT_TRUE(update(900));
    ZEVADataFrame* const dataFrame = animation.getCurrentDataFrame().get();

    QString const second = write3d(at(0), SITE, SampleData::RAW_DBZ8, at(0).addSecs(7));
    // Both waits make the index show the new file and drop the old one before the rescan, or the
    // rescan could still see the first file.
    ASSERT_TRUE(waitForIndex(store, second, true));
    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(waitForIndex(store, first, false));
    EXPECT_TRUE(update(900, false, true));

    ASSERT_EQ(animation.getFrameCount(), 1);
    EXPECT_EQ(animation.getCurrentDataFrame().get(), dataFrame);
    // The reused frame's moment becomes the second file's key time, not the unchanged data time.
    EXPECT_EQ(dataFrame->getMoment(), ZEVAFile(second).getTime());
    EXPECT_EQ(dataFrame->getData3d()->getPath(), second);
}

TEST_F(AnimationTest, VanishedFileLeavesTheSequenceOnRescan)
{
    QStringList paths;
    // Files at 0, 15, 30, 45 and 60; index 2 is the 10:30 frame that gets removed.
    for (int minutes = 0; minutes <= 60; minutes += 15)
        paths << write3d(at(minutes));
    store = makeStore();
    ASSERT_TRUE(update(900));
    animation.goToFrame(2);
    QVector<ZEVADataFrame*> const before = dataFrames();

    ASSERT_TRUE(QFile::remove(paths[2]));
    ASSERT_TRUE(waitForIndex(store, paths[2], false));
    EXPECT_TRUE(update(900, false, true));

    EXPECT_EQ(frameTimes(), times({0, 15, 45, 60}));
    // Remaining frames keep their original data frame objects.
    EXPECT_EQ(dataFrames(), (QVector<ZEVADataFrame*>{before[0], before[1], before[3], before[4]}));
    // 15 and 45 are equally far from 30: the newer one.
    EXPECT_EQ(animation.getFrameTime(), at(45));
}

TEST_F(AnimationTest, RebuildWithNothingLeftHasNoCurrentFrame)
{
    QString const path = write3d(at(60));
    store = makeStore();
    ASSERT_TRUE(update(900));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(waitForIndex(store, path, false));

    // The rescan still returns true although the only file is gone.
    EXPECT_TRUE(update(900, false, true));

    EXPECT_EQ(animation.getFrameCount(), 0);
    EXPECT_EQ(animation.getCurrentIndex(), -1);
    EXPECT_FALSE(animation.getCurrentDataFrame());
}

TEST_F(AnimationTest, AnotherStoreOrSiteBuildsNewFrames)
{
    writeHourOfVolumes();
    store = makeStore();
    ASSERT_TRUE(update(900));
    ZEVADataFrame::Ptr const kept = animation.getCurrentDataFrame();

    ZEVADataStore::Ptr const other = makeStore();
    TestLogCapture log;
    // The other store indexes the same directories, yet a new store forces a full rebuild with new
    // data frames bound to it.
    EXPECT_TRUE(animation.updateFrames(other, SITE, "CAPPI", "Z", QString(), at(60), HOUR, 900, false, false));

    expectUpdateType(log, ZEVAAnimation::UPDATE_FULL);
    EXPECT_NE(animation.getCurrentDataFrame(), kept);
    EXPECT_EQ(animation.getCurrentDataFrame()->getDataStore(), other);
}

// Wildcard characters in a site name are part of the name.
TEST_F(AnimationTest, SiteNameIsMatchedLiterally)
{
    // Each site gets one file at 5·i minutes. With interval 0 every file is kept, so each site
    // must yield exactly its own single frame.
    QStringList const sites = {"K?R", "KXR", "K[X]R", "K*", "K\\R"};
    for (int i = 0; i < sites.size(); ++i)
        write3d(at(5 * i), sites[i]);
    store = makeStore();

    for (int i = 0; i < sites.size(); ++i) {
        SCOPED_TRACE(sites[i].toStdString());
        EXPECT_TRUE(animation.updateFrames(store, sites[i], "CAPPI", "Z", QString(), at(60), HOUR, 0, false, false));
        EXPECT_EQ(frameTimes(), times({5 * i}));
        EXPECT_EQ(animation.getCurrentFrame()->getSite(), sites[i]);
    }
}

TEST_F(AnimationTest, IndexOutsideTheFramesGivesNoFrame)
{
    writeHourOfVolumes();
    store = makeStore();
    // Interval 1800 gives 3 frames, so -1, 3 and 100 all fall outside indices 0–2.
    ASSERT_TRUE(update(1800));
    for (int index : {-1, 3, 100}) {
        SCOPED_TRACE(index);
        animation.goToFrame(index);
        EXPECT_FALSE(animation.getCurrentFrame());
        EXPECT_FALSE(animation.getCurrentDataFrame());
        EXPECT_FALSE(animation.getFrameTime().isValid());
        EXPECT_FALSE(animation.getFrameByIndex(index));
        EXPECT_FALSE(animation.getDataFrameByIndex(index));
    }
}

TEST_F(AnimationTest, FindFrameMatchesSiteAndDataTimeExactly)
{
    // Data frames are null: `findFrame` is tested on site and data time alone. The duplicate at
    // 10:05 shows the first match is returned.
    ZEVAAnimation::FrameList const frames = {
        ZEVAAnimationFrame::Ptr(new ZEVAAnimationFrame(ZEVADataFrame::Ptr(), "ABC", at(0))),
        ZEVAAnimationFrame::Ptr(new ZEVAAnimationFrame(ZEVADataFrame::Ptr(), "ABC", at(5))),
        ZEVAAnimationFrame::Ptr(new ZEVAAnimationFrame(ZEVADataFrame::Ptr(), "ABC", at(5)))};

    EXPECT_EQ(ZEVAAnimation::findFrame(frames, "ABC", at(5)), frames[1]);
    // Site comparison is case-sensitive.
    EXPECT_FALSE(ZEVAAnimation::findFrame(frames, "abc", at(5)));
    EXPECT_FALSE(ZEVAAnimation::findFrame(frames, "ABC", at(10)));
    EXPECT_FALSE(ZEVAAnimation::findFrame(ZEVAAnimation::FrameList(), "ABC", at(0)));
}

TEST_F(AnimationTest, ProductSettingsAreReloadedForEveryFrame)
{
    writeHourOfVolumes();
    store = makeStore();
    ASSERT_TRUE(update(1800));
    QVector<ZEVAProductSettings*> before;
    // Remembers each frame's settings object to prove the reload replaces it.
    for (int i = 0; i < animation.getFrameCount(); ++i)
        before << animation.getDataFrameByIndex(i)->getProductSettings().get();

    animation.updateProductSettings();

    for (int i = 0; i < animation.getFrameCount(); ++i) {
        ASSERT_TRUE(animation.getDataFrameByIndex(i)->getProductSettings());
        EXPECT_NE(animation.getDataFrameByIndex(i)->getProductSettings().get(), before[i]);
    }
}

}
