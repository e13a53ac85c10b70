// Playback and the animation controls of the main window.
#include "ZEVAGuiLiveTestSupport.h"

#include <QSignalBlocker>

namespace {

// Volumes of the test site every 5 minutes from 10:00 to 10:15; live mode shows all four.
class ZEVAGuiPlaybackTest : public ViewerTest
{
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        for (int minutes : { 0, 5, 10, 15 })
            write3d(at(minutes));
        // Time span and frame interval use index 0, so all four volumes fall into the sequence.
        storeSettings(true);
    }

    void startOnNewest()
    {
        openWindow();
        // 10:15 is the fourth and last frame, so the slider starts at 3.
        ASSERT_TRUE(waitUntilShown(at(15)));
    }

    QSlider* slider() const { return window->horizontalSlider_animPosition; }
};

TEST_F(ZEVAGuiPlaybackTest, SelectorsGiveTheirTableValues)
{
    openWindow();
    struct Row
    {
        QComboBox* selector;
        int index;
        int seconds;
    };
    // Index -1 clears the selection and gives 0 seconds. Index 0 of the span gives 3 h, that is
    // 10800 s.
    Row const rows[] = {
        { window->comboBox_animTimeSpan, 0, 3 * 3600 },  { window->comboBox_animTimeSpan, 3, 24 * 3600 },
        { window->comboBox_animTimeSpan, -1, 0 },        { window->comboBox_animInterval, 1, 15 * 60 },
        { window->comboBox_animInterval, 3, 60 * 60 },   { window->comboBox_animSpeed, 0, 0 },
        { window->comboBox_animSpeed, 4, 10 },
    };
    for (Row const& row : rows) {
        row.selector->setCurrentIndex(row.index);
        // The getter is chosen to match the selector of the row.
        int const seconds = row.selector == window->comboBox_animTimeSpan  ? window->getAnimTimeSpanInSecs()
                          : row.selector == window->comboBox_animInterval ? window->getAnimFrameIntervalInSecs()
                                                                           : window->getAnimSpeedInSecs();
        EXPECT_EQ(seconds, row.seconds) << row.selector->objectName().toStdString() << " " << row.index;
    }
}

TEST_F(ZEVAGuiPlaybackTest, SliderLoadsItsFrameAfterTheDelayButNotAfterARebuild)
{
    startOnNewest();
    QTimer* timer = window->animTimer();
    // The slider was moved to the newest frame without arming the load timer.
    EXPECT_FALSE(timer->isActive()) << "the rebuild set the slider silently";

    // Stepping back from 3 to 2 arms the 500 ms load timer. The label counts from 1, so it shows
    // frame 3 of 4.
    window->animPrev();
    EXPECT_EQ(slider()->value(), 2);
    ASSERT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 3 / 4");
    ASSERT_TRUE(waitUntilShown(at(10)));

    // Next on the last frame and previous on the first do nothing.
    window->animNext();
    // The first step goes from 2 to 3; the second finds the last frame and stays.
    window->animNext();
    EXPECT_EQ(slider()->value(), 3);
    window->animNext();
    EXPECT_EQ(slider()->value(), 3);
    ASSERT_TRUE(waitUntilShown(at(15)));
    {
        // The blocker keeps the move to frame 0 from arming the timer, so the step back below acts
        // on the first frame.
        QSignalBlocker blocker(slider());
        slider()->setValue(0);
    }
    window->animPrev();
    EXPECT_EQ(slider()->value(), 0);

    // The span selector rebuilds without arming the timer.
    timer->stop();
    window->comboBox_animInterval->setCurrentIndex(1);
    // Index 1 is 15 minutes. Stepping back from 10:15 leaves 10:15 and 10:00, so the count is 2.
    window->comboBoxAnimInterval(1);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(window->label_animFrame->text().right(1), "2");
    EXPECT_TRUE(history().contains("Animation interval changed:"));
    EXPECT_TRUE(history().contains("- 15 mins"));
}

TEST_F(ZEVAGuiPlaybackTest, PlayingShowsEveryFrameInOrderAndStopsAtTheEnd)
{
    startOnNewest();
    // Index 1 gives the one-second speed that the 1001 ms interval below is built from.
    window->comboBox_animSpeed->setCurrentIndex(1);
    QVector<QDateTime> shown;
    // The data label names the frame on screen; the frame counter runs one ahead while the next loads.
    QStringList labelsOfOtherFrames;
    // Each new shown time is recorded once, along with any moment the data label names a frame
    // other than the one on screen.
    auto const sample = [&] {
        QDateTime const time = shownTime();
        if (shown.isEmpty() || shown.last() != time)
            shown << time;
        QString const label = window->getCurrentDataFrame()->getDataId(window->getCurrentGeneralSettings());
        if (window->label_dataId->text() != label)
            labelsOfOtherFrames << window->label_dataId->text() + " for " + label;
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, sample);
    poll.start(20);
    // One call before playing records the 10:15 frame that is already shown.
    sample();

    window->animPlay();
    EXPECT_TRUE(window->isPlaying());
    EXPECT_EQ(slider()->value(), 0) << "play on the last frame starts from the first";
    // The first frame is requested after 1 ms, since nothing has been displayed yet.
    EXPECT_EQ(window->animTimer()->interval(), 1);
    // After a displayed frame the next one waits the speed plus 1 ms.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return slider()->value() == 1; }, 20000));
    EXPECT_EQ(window->animTimer()->interval(), 1001);

    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !window->isPlaying(); }, 30000));
    // The last frame is shown and playback stops in one step.
    sample();
    EXPECT_EQ(slider()->value(), 3);
    // The 10:15 frame shown before playing, then all four in order once the wrap to frame 0 has
    // happened.
    QVector<QDateTime> const expected { at(15), at(0), at(5), at(10), at(15) };
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(labelsOfOtherFrames.isEmpty()) << labelsOfOtherFrames.join('\n').toStdString();
}

TEST_F(ZEVAGuiPlaybackTest, LoopingGoesBackToTheFirstFrame)
{
    startOnNewest();
    window->comboBox_animLoopMode->setCurrentIndex(1);
    {
        QSignalBlocker blocker(slider());
        // Starting from index 2, playing goes to 3 and then wraps to 0 in loop mode.
        slider()->setValue(2);
    }
    window->animPlay();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return slider()->value() == 0; }, 20000));
    EXPECT_TRUE(window->isPlaying());
    EXPECT_EQ(window->animTimer()->interval(), 500);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return shownTime() == at(0); }, 20000));
    // A second call toggles playback off and stops the timer.
    window->animPlay();
    EXPECT_FALSE(window->isPlaying());
    EXPECT_FALSE(window->animTimer()->isActive());
}

TEST_F(ZEVAGuiPlaybackTest, PlaybackLeftWithoutFramesStopsAndEmptiesTheControls)
{
    startOnNewest();
    window->animPlay();
    ASSERT_TRUE(window->isPlaying());
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 1 / 4");

    // The sequence loses its frames behind the controls' back, as a rebuild may leave it.
    window->animation()->resetAnimation();
    window->updateBusyState();
    EXPECT_FALSE(window->isPlaying());
    EXPECT_FALSE(window->animTimer()->isActive());
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 0 / 0");
    EXPECT_EQ(slider()->maximum(), 0);
    // The emptied labels hold a single space.
    for (QLabel* label : { window->label_animStartTime, window->label_animFrameTime, window->label_animEndTime })
        EXPECT_EQ(label->text(), " ");
    EXPECT_FALSE(window->toolButton_play->isEnabled());
}

TEST_F(ZEVAGuiPlaybackTest, OneFrameIsNotEnoughToPlay)
{
    // Interval index 3 is 60 minutes, so of 10:00 to 10:15 only 10:15 remains, giving one frame.
    storeSettings(true, 0, 3);
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(15)));
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 1 / 1");
    EXPECT_EQ(window->label_animEndTime->text(), " ");
    window->animPlay();
    EXPECT_FALSE(window->isPlaying());
    // The refusal is reported as the newest history line.
    EXPECT_EQ(history().last(), "Not enough frames to animate.");

    // Closing the file empties the controls in the same way as losing the sequence above.
    window->fileClose();
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 0 / 0");
    EXPECT_EQ(slider()->maximum(), 0);
    for (QLabel* label : { window->label_animStartTime, window->label_animFrameTime, window->label_animEndTime })
        EXPECT_EQ(label->text(), " ");
}

}
