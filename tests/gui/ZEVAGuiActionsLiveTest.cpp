// General settings applied while the main window shows live data.
#include "ZEVAGuiLiveTestSupport.h"

#include "ZEVAGeneralSettingsDialog.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class ZEVAGuiActionsLiveTest : public ViewerTest
{
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        ASSERT_TRUE(_newDirectory.isValid());
        write3d(at(0));
        storeSettings(true);
        // Apply refuses an empty geographic directory; any existing one will do here.
        ZEVAGeneralSettings settings;
        settings.setGeoDir(dir2d());
        ASSERT_TRUE(settings.save());
    }

    // The new 3D directory typed into the settings window and applied.
    void applyNew3DDirectory() const
    {
        window->settings->trigger();
        ZEVAGeneralSettingsDialog* dialog = window->findChild<ZEVAGeneralSettingsDialog*>();
        ASSERT_NE(nullptr, dialog);
        dialog->findChild<QLineEdit*>("data3DLocationEdit")->setText(_newDirectory.path());
        dialog->findChild<QPushButton*>("applyButton")->click();
    }

    // A volume of the test site written into the new 3D directory.
    void writeIntoNewDirectory(QDateTime const& time) const
    {
        QString const written = write3d(time);
        ASSERT_TRUE(QFile::rename(written, _newDirectory.filePath(QFileInfo(written).fileName())));
    }

    QTemporaryDir _newDirectory;
};

TEST_F(ZEVAGuiActionsLiveTest, NewDataDirectoryClosesTheShownDataAndItsNextFileShows)
{
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(0)));
    int const lines = history().size();

    applyNew3DDirectory();
    QStringList const applied = history().mid(lines);
    EXPECT_EQ(QStringList({ "General settings applied:", "- 3d data path changed", "Data paths changed:",
                            "- Current data will be closed." }),
              applied.mid(0, 4));
    EXPECT_TRUE(applied.contains("Current data file closed."));
    EXPECT_FALSE(window->getCurrentDataFrame());
    EXPECT_EQ(1, window->comboBox_liveMode->currentIndex());

    // Back to live mode: a file in the old directory is not followed, one dropped into the new one shows.
    window->comboBox_liveMode->setCurrentIndex(0);
    emit window->comboBox_liveMode->activated(window->comboBox_liveMode->itemText(0));
    write3d(at(30));
    writeIntoNewDirectory(at(20));
    ASSERT_TRUE(waitUntilShown(at(20))) << history().join('\n').toStdString();
    // The old directory is no longer watched: nothing can be waited for, a late report would show.
    TestEnvironment::settle(1500);
    EXPECT_EQ(at(20), shownTime());
}

}
