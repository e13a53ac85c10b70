// The main window opening archive data through the 3D data selector, and closing it.
#include "ZEVAGuiLiveTestSupport.h"

#include "ZEVADataSelectionDialog.h"

namespace {

// Volumes of the test site every 5 minutes from 10:00 to 10:30, archive mode stored, span 3 hours
// with the 15-minute interval.
class ZEVAGuiArchiveTest : public ViewerTest
{
protected:
    // paths.at(i) holds the volume written at 5·i minutes, so paths.at(4) is 10:20 and paths.at(6)
    // is 10:30.
    void SetUp() override
    {
        ViewerTest::SetUp();
        for (int minutes = 0; minutes <= 30; minutes += 5)
            paths << write3d(at(minutes));
        storeSettings(false, 0, 1);
    }

    // The selector "chooses" the volume of that data time, or is cancelled.
    void chooseInSelector(QDateTime const& dataTime, bool accept = true)
    {
        // Replaces the dialog run with a lambda that fills in the selection fields directly and
        // returns the result code as an int. dataTime and accept are captured by value, so the
        // lambda stays valid after this helper returns.
        window->runDataSelection = [dataTime, accept](ZEVADataSelectionDialog& dialog) {
            dialog._site = SITE;
            dialog._product = "CAPPI";
            dialog._configuration = "Z";
            dialog._time = dataTime.toString("yyMMddhhmmss");
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }

    QStringList paths;
};

// Choosing 10:20 with a 15-minute step loads 10:20 and 10:05 back to 07:20, which are the only
// files on that grid. That gives "Frames loaded: 2", the label "2 / 2" and the slider on its last
// index, 1.
TEST_F(ZEVAGuiArchiveTest, OpenShowsTheChosenVolumeInArchiveModeAndCloseEmptiesTheView)
{
    openWindow();
    // Before any data is open, the site list is empty.
    EXPECT_EQ(window->comboBox_radarSite->count(), 0);

    chooseInSelector(at(20));
    window->fileOpen3DData();
    ASSERT_TRUE(waitUntilShown(at(20))) << history().join('\n').toStdString();
    QStringList const lines = history();
    EXPECT_TRUE(lines.contains("Loading archive data:"));
    EXPECT_TRUE(lines.contains("- KORPPOO/CAPPI/Z/2024-06-15 10:20:00"));
    EXPECT_TRUE(lines.contains("  and  3 h back with 15 min interval."));
    EXPECT_TRUE(lines.contains("- Frames loaded: 2"));
    EXPECT_FALSE(lines.contains("Changed to archive mode."));
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 2 / 2");
    EXPECT_EQ(window->horizontalSlider_animPosition->value(), 1);
    EXPECT_EQ(window->comboBox_liveMode->currentIndex(), 1);
    // Archive lists: the shown site only.
    EXPECT_EQ(window->comboBox_radarSite->count(), 1);
    EXPECT_EQ(window->comboBox_radarSite->currentText(), SITE);

    // Newer files do not extend an archive sequence.
    TestLogCapture log;
    write3d(at(35));
    // Waits for the new-data handler to finish, so the shown time is checked only after the 10:35
    // file was reported.
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return log.hasLine("D: ZEVAGUI::dataStoreNewDataAvailable3d() finished."); }));
    EXPECT_EQ(shownTime(), at(20));
    EXPECT_FALSE(window->isBusy());

    // Closing empties the frame, the frame label, the site list and the data label.
    window->fileClose();
    EXPECT_FALSE(window->getCurrentDataFrame());
    EXPECT_TRUE(history().contains("Current data file closed."));
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 0 / 0");
    EXPECT_EQ(window->comboBox_radarSite->count(), 0);
    EXPECT_EQ(window->label_dataId->text(), "(No data loaded)");
}

TEST_F(ZEVAGuiArchiveTest, CancelledChoiceChangesNothing)
{
    openWindow();
    chooseInSelector(at(20), false);
    window->fileOpen3DData();
    EXPECT_FALSE(window->getCurrentDataFrame());
    EXPECT_FALSE(history().contains("Loading archive data:"));
}

// The chosen file leaves the directory while the selector is open: the history says so, and the
// mode and the volume shown stay.
TEST_F(ZEVAGuiArchiveTest, VanishedChoiceKeepsTheModeAndWhatIsShown)
{
    // Settings are stored again with the first argument true, and the window opens showing the
    // newest volume, 10:30.
    storeSettings(true, 0, 1);
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(30))) << history().join('\n').toStdString();
    // Removes the 10:20 file and waits until the store has dropped it from its index before
    // returning that time. The window therefore looks up a choice that no longer exists.
    window->runDataSelection = [&](ZEVADataSelectionDialog& dialog) {
        EXPECT_TRUE(QFile::remove(paths.at(4)));
        EXPECT_TRUE(waitForIndex(window->dataStore(), paths.at(4), false));
        dialog._site = SITE;
        dialog._product = "CAPPI";
        dialog._configuration = "Z";
        dialog._time = at(20).toString("yyMMddhhmmss");
        return int(QDialog::Accepted);
    };
    // Waits for the window to go idle, so the frame kept here is the settled one it must still
    // show afterwards.
    ASSERT_TRUE(waitUntilIdle());
    ZEVADataFrame::CPtr const shown = window->getCurrentDataFrame();
    window->fileOpen3DData();
    QStringList const lines = history();
    EXPECT_TRUE(lines.contains("Selected data not available anymore:"));
    EXPECT_TRUE(lines.contains("- KORPPOO/CAPPI/Z/" + at(20).toString("yyMMddhhmmss")));
    EXPECT_FALSE(lines.contains("Changed to archive mode."));
    EXPECT_TRUE(window->getCurrentGeneralSettings()->isLiveMode());
    EXPECT_EQ(window->comboBox_liveMode->currentIndex(), 0);
    EXPECT_EQ(window->getCurrentDataFrame(), shown);
    EXPECT_EQ(window->visualizationsInProgress(), 0);
    EXPECT_FALSE(window->isBusy());
}

// Choosing 10:30 loads 10:30, 10:15 and 10:00. Removing 10:00 shrinks the sequence to two frames,
// and removing the shown 10:30 file closes the data.
TEST_F(ZEVAGuiArchiveTest, RemovedOlderFileShrinksTheSequenceRemovedShownFileClosesIt)
{
    openWindow();
    chooseInSelector(at(30));
    window->fileOpen3DData();
    ASSERT_TRUE(waitUntilShown(at(30)));
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 3 / 3");

    // 10:00 is a frame of the sequence (with 10:15 and 10:30): it leaves, the view stays.
    ASSERT_TRUE(QFile::remove(paths.at(0)));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return window->label_animFrame->text() == "Frame: 2 / 2"; }))
        << window->label_animFrame->text().toStdString();
    EXPECT_EQ(shownTime(), at(30));
    EXPECT_FALSE(history().contains("Used file not available anymore:"));

    ASSERT_TRUE(QFile::remove(paths.at(6)));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !window->getCurrentDataFrame(); }));
    EXPECT_TRUE(history().contains("Used file not available anymore:"));
    EXPECT_TRUE(history().contains(" -> Closing current data."));
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 0 / 0");
}

}
