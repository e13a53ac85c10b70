// Product settings applied from the product information window while a volume is shown.
#include "ZEVAGuiLiveTestSupport.h"

#include "ZEVAProductInformationDialog.h"
#include "TestLogCapture.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

namespace {

// A volume shown live, with the product information window open and its rendering type switched
// to the other one.
class ZEVAGuiToolWindowsLiveTest : public ViewerTest
{
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        write3d(at(0));
        storeSettings(true);
        openWindow();
        // The volume must be shown before the tool window opens, because the rendering type below
        // is read from the current data frame.
        ASSERT_TRUE(waitUntilShown(at(0)));
        window->productInfo->trigger();
        ZEVAProductInformationDialog* information = window->findChild<ZEVAProductInformationDialog*>();
        QComboBox* rendering = information->findChild<QComboBox*>("renderCombo");
        apply = information->findChild<QPushButton*>("applyButton");
        // An ASSERT in SetUp returns early and leaves apply null and shownType at -1.
        ASSERT_TRUE(rendering && apply);
        shownType = window->getCurrentDataFrame()->getProductSettings()->getRenderingType();
        // Chooses the combo row opposite the shown type: row 1 when VOLUME is shown, row 0
        // otherwise, so that pressing apply always has a change to make.
        rendering->setCurrentIndex(shownType == ZEVAProductSettings::VOLUME ? 1 : 0);
    }

    QPushButton* apply = nullptr;
    // Stays -1 until SetUp reads the rendering type of the shown frame.
    int shownType = -1;
};

TEST_F(ZEVAGuiToolWindowsLiveTest, ChangedProductSettingsAreSavedAndReRenderedOnce)
{
    // History lines from before the click, so that only the lines the apply adds are checked.
    int const lines = history().size();
    {
        // The capture is scoped so that the count of updateVisualization lines covers only the
        // click.
        TestLogCapture log;
        QSignalSpy status(ZEVALog::Instance(), SIGNAL(statusAdd(QString, int)));
        apply->click();
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ("Product settings applied..", status.first().first().toString());
        // The first added line is a heading, and each further line is one reason starting with "-
        // ".
        QStringList const applied = history().mid(lines);
        ASSERT_GE(applied.size(), 2);
        EXPECT_EQ("Product settings applied:", applied.first());
        for (QString const& reason : applied.mid(1))
            EXPECT_TRUE(reason.startsWith("- ")) << reason.toStdString();
        // Exactly one re-render for one apply.
        EXPECT_EQ(1, log.lines().count("D: ZEVAGUI::updateVisualization() called."));
    }
    // Waits for the re-render before reading the frame's settings.
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_NE(shownType, window->getCurrentDataFrame()->getProductSettings()->getRenderingType());
    ZEVAProductSettings stored;
    // Reads back what the apply saved for CAPPI/Z and the raw dBZ type, which must also hold the
    // switched type.
    ASSERT_TRUE(stored.load("CAPPI", "Z", ZEVADataType(SampleData::RAW_DBZ8)));
    EXPECT_NE(shownType, stored.getRenderingType());

    // The same settings once more: nothing to apply.
    int const before = history().size();
    // The combo already matches the saved settings, so a second click finds nothing to change.
    apply->click();
    EXPECT_EQ("No changes to apply..", window->statusbar->currentMessage());
    EXPECT_EQ(before, history().size());
}

TEST_F(ZEVAGuiToolWindowsLiveTest, FailedSaveAnnouncesNothingAndChangesNothingShown)
{
    // A settings "file" that cannot be written.
    QString const settingsFile = QSettings().fileName();
    // Removing the file and making a directory at its path leaves QSettings unable to write it.
    ASSERT_TRUE(QFile::remove(settingsFile));
    ASSERT_TRUE(QDir().mkpath(settingsFile));
    // Kept to show that no new frame takes the place of the shown one.
    ZEVADataFrame::CPtr const shown = window->getCurrentDataFrame();
    int const lines = history().size();
    {
        TestLogCapture log;
        QSignalSpy status(ZEVALog::Instance(), SIGNAL(statusAdd(QString, int)));
        apply->click();
        // The failure is the only history line; no applied heading or reasons follow.
        EXPECT_EQ(QStringList { "Product settings could not be saved." }, history().mid(lines));
        for (QList<QVariant> const& message : status)
            EXPECT_NE("Product settings applied..", message.first().toString());
        EXPECT_EQ(0, log.lines().count("D: ZEVAGUI::updateVisualization() called."));
    }
    EXPECT_EQ(shown, window->getCurrentDataFrame());
    EXPECT_EQ(shownType, shown->getProductSettings()->getRenderingType());
    EXPECT_EQ(0, window->visualizationsInProgress());
    // Removes the directory so that later tests can write a settings file at that path again.
    QDir(settingsFile).removeRecursively();
}

}
