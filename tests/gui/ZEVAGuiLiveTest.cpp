// The main window in live mode on the X display: what it shows as product files come and go.
#include "ZEVAGuiLiveTestSupport.h"

#include "TestLogCapture.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

class ZEVAGuiLiveTest : public ViewerTest
{
protected:
    // Volumes of the test site every 5 minutes from 10:00 to 10:10, live mode stored.
    void SetUp() override
    {
        ViewerTest::SetUp();
        for (int minutes : { 0, 5, 10 })
            paths << write3d(at(minutes));
        storeSettings(true);
    }

    int countOf(QString const& line) const { return history().count(line); }

    QStringList paths;
};

TEST_F(ZEVAGuiLiveTest, StartShowsTheNewestVolume)
{
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(10))) << history().join('\n').toStdString();
    EXPECT_EQ(window->comboBox_liveMode->currentIndex(), 0);
    EXPECT_EQ(window->comboBox_radarSite->currentText(), SITE);
    EXPECT_EQ(window->comboBox_3DProduct->currentData().toString(), "CAPPI - Z");
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 3 / 3");
    EXPECT_EQ(window->horizontalSlider_animPosition->value(), 2);
    EXPECT_NE(window->label_dataId->text(), "(No data available)");
    EXPECT_TRUE(history().contains("Updating live data:"));
    EXPECT_TRUE(history().contains("- KORPPOO/CAPPI/Z/2024-06-15 10:10:00"));
    EXPECT_TRUE(history().contains("  and 3 h back with 5 min interval."));
    EXPECT_TRUE(history().contains("- Frames loaded: 3"));
    EXPECT_EQ(window->visualizationsInProgress(), 0);

    // Initialized directly, the window does not start a second time once the start delay has passed.
    TestEnvironment::settle(ZEVAGUI::INIT_DELAY_MS);
    EXPECT_EQ(countOf("Updating live data:"), 1) << history().join('\n').toStdString();

    // The 3D view is no longer empty: the volume is drawn in colour.
    TestEnvironment::waitFor([&] { return colouredShareOfView() > 0.001; }, 5000);
    EXPECT_GT(colouredShareOfView(), 0.001);
    if (qEnvironmentVariableIsSet("ZEVA_KEEP_PICTURES")) {
        QDir().mkpath("test-pictures");
        window->grab().save("test-pictures/live-view.png");
    }
}

TEST_F(ZEVAGuiLiveTest, NewerVolumeReplacesTheShownOne)
{
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(10)));
    write3d(at(15));
    ASSERT_TRUE(waitUntilShown(at(15))) << history().join('\n').toStdString();
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 4 / 4");
    EXPECT_EQ(countOf("Updating live data:"), 2);
    EXPECT_EQ(window->visualizationsInProgress(), 0);
}

TEST_F(ZEVAGuiLiveTest, FilesOfAnotherSiteOrProductAndBrokenFilesChangeNothing)
{
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(10)));
    ZEVADataFrame::CPtr const shown = window->getCurrentDataFrame();
    ZEVADataStore::Ptr const store = makeStore();

    QString const otherSite = write3d(at(15), "VIHTI");
    QString const otherProduct = write3d(at(15), SITE, SampleData::RAW_VELOCITY8);
    writeBroken3d("broken.pro");
    ASSERT_TRUE(waitForIndex(store, otherSite, true));
    ASSERT_TRUE(waitForIndex(store, otherProduct, true));
    // The lists are refilled while the window takes the notification, before it decides on the files.
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        return window->comboBox_radarSite->findText("VIHTI") >= 0 && window->comboBox_3DProduct->findData("CAPPI - V") >= 0;
    }));

    EXPECT_EQ(window->getCurrentDataFrame(), shown);
    EXPECT_EQ(countOf("Updating live data:"), 1) << history().join('\n').toStdString();
    // The lists know the new site and product; the selection stays.
    EXPECT_GE(window->comboBox_radarSite->findText("VIHTI"), 0);
    EXPECT_GE(window->comboBox_3DProduct->findData("CAPPI - V"), 0);
    EXPECT_EQ(window->comboBox_radarSite->currentText(), SITE);
    EXPECT_EQ(window->comboBox_3DProduct->currentData().toString(), "CAPPI - Z");
}

// Volumes no radar makes are refused where they arrive, each with its reason in the history: the
// shown volume and its sequence stay, and the viewer neither reads their samples nor builds terrain.
TEST_F(ZEVAGuiLiveTest, VolumesNoRadarMakesAreRefusedAndTheShownOneStays)
{
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(10)));
    ZEVADataFrame::CPtr const shown = window->getCurrentDataFrame();

    SampleData::SampleProduct globe;
    globe.site = SITE;
    globe.time = at(15);
    globe.xSpacingCm = globe.ySpacingCm = 2147483647;
    globe.xPoints = globe.yPoints = 21;
    globe.zPoints = 2;
    SampleData::SampleProduct huge = globe;
    huge.time = at(20);
    huge.xSpacingCm = huge.ySpacingCm = 50000;
    huge.xPoints = huge.yPoints = 2000;
    huge.zPoints = 500;
    QString const globeName = SampleData::productFileName(globe);
    QString const hugeName = SampleData::productFileName(huge);
    ASSERT_TRUE(SampleData::writeProductFile(QDir(dir3d()).filePath(globeName), globe));
    ASSERT_TRUE(SampleData::writeHollowProductFile(QDir(dir3d()).filePath(hugeName), huge));

    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        return history().contains("Product file refused: " + globeName)
            && history().contains("Product file refused: " + hugeName);
    })) << history().join('\n').toStdString();
    EXPECT_TRUE(history().contains("- covers 429496.7 km across, more than 2000 km"));
    EXPECT_TRUE(history().contains("- holds 2000000000 samples, more than 100000000"));
    TestEnvironment::settle(1500);
    EXPECT_EQ(window->getCurrentDataFrame(), shown);
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 3 / 3");
    EXPECT_EQ(countOf("Updating live data:"), 1) << history().join('\n').toStdString();
    EXPECT_FALSE(window->isBusy());
}

TEST_F(ZEVAGuiLiveTest, DeletedFilesShrinkTheSequence)
{
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(10)));
    ASSERT_TRUE(QFile::remove(paths.first()));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return window->label_animFrame->text() == "Frame: 2 / 2"; }))
        << window->label_animFrame->text().toStdString();
    EXPECT_TRUE(waitUntilShown(at(10)));

    // Removing the newest volume goes back to the one before.
    ASSERT_TRUE(QFile::remove(paths.last()));
    EXPECT_TRUE(waitUntilShown(at(5)));
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 1 / 1");
}

TEST_F(ZEVAGuiLiveTest, FirstVolumeOfTheStoredSiteIsShownAtOnce)
{
    for (QString const& path : paths)
        ASSERT_TRUE(QFile::remove(path));
    openWindow();
    EXPECT_TRUE(history().contains("Cannot visualize data:"));
    EXPECT_FALSE(window->getCurrentDataFrame());

    write3d(at(20));
    ASSERT_TRUE(waitUntilShown(at(20))) << history().join('\n').toStdString();
    EXPECT_EQ(window->comboBox_radarSite->currentText(), SITE);
}

TEST_F(ZEVAGuiLiveTest, LiveUpdateStoresTheTwoDimensionalChoiceEvenWhenNoneIsListed)
{
    write2d(at(10), SITE, SampleData::PRODUCT_MAX);
    write2d(at(10), SITE, SampleData::PRODUCT_SRI);
    {
        ZEVAGeneralSettings settings;
        settings.setLiveProduct2d("SRI");
        ASSERT_TRUE(settings.save());
    }
    openWindow();
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        ZEVADataFrame::CPtr const frame = window->getCurrentDataFrame();
        return frame && frame->getData2d() && !window->isBusy();
    })) << history().join('\n').toStdString();
    EXPECT_EQ(window->comboBox_2DProduct->currentText(), "SRI");
    EXPECT_EQ(ZEVAGeneralSettings().getLiveProduct2d(), "SRI");

    // The 2D products leave: the next live update has none and stores none.
    for (QString const& name : QDir(dir2d()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(QDir(dir2d()).filePath(name)));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return window->comboBox_2DProduct->count() == 0 && !window->isBusy(); }))
        << history().join('\n').toStdString();
    write3d(at(15));
    ASSERT_TRUE(waitUntilShown(at(15))) << history().join('\n').toStdString();
    EXPECT_EQ(ZEVAGeneralSettings().getLiveProduct2d(), "");
}

// Volumes of a data kind without a configuration letter, one there at the start and one arriving
// later, are each named in the log once, however often the lists are refilled; the product list
// never offers them.
TEST_F(ZEVAGuiLiveTest, VolumesOfAnUnknownDataTypeAreLoggedOnceAndNeverListed)
{
    TestLogCapture log;
    QStringList names { QFileInfo(write3d(at(5), SITE, 7)).fileName() };
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(10)));
    names << QFileInfo(write3d(at(15), SITE, 7)).fileName();
    for (int minutes : { 15, 20 }) {
        write3d(at(minutes));
        ASSERT_TRUE(waitUntilShown(at(minutes))) << history().join('\n').toStdString();
    }
    QStringList const lines = log.lines();
    for (QString const& name : names)
        EXPECT_EQ(1, lines.filter(QRegularExpression("^E: Volume of an unknown data type, indexed without a "
                                                     "configuration: .*/"
                                                     + QRegularExpression::escape(name) + "$"))
                         .size())
            << name.toStdString() << "\n" << lines.filter("unknown data type").join('\n').toStdString();
    EXPECT_FALSE(log.anyLineContains("Unknown data type."));
    EXPECT_EQ(1, window->comboBox_3DProduct->count());
    EXPECT_EQ("CAPPI - Z", window->comboBox_3DProduct->itemData(0).toString());
}

// Notifications that arrive while one is being handled, inside a nested event loop (a dialog open, a
// frame loading), wait for the loop to end; then each is handled once, in the order they came.
TEST_F(ZEVAGuiLiveTest, FilesArrivingInANestedEventLoopAreHandledOnceInOrderAfterIt)
{
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(10)));
    TestLogCapture log;
    QString const queued = "D: New data arrived while handling new data -> queued.";
    QString const loopEnded = "D: (test) nested event loop ended";
    QStringList arrived;
    QStringList linesInLoop;
    bool armed = true;
    // The live update of 10:15 spins an event loop of its own while two more volumes arrive.
    QMetaObject::Connection const hook = QObject::connect(
        ZEVALog::Instance(), qOverload<QString>(&ZEVALog::historyAdd), [&](QString const& line) {
            if (!armed || line != "Updating live data:")
                return;
            armed = false;
            int const before = history().size();
            for (int minutes : { 20, 25 }) {
                arrived << write3d(at(minutes));
                int const queuedSoFar = arrived.size();
                EXPECT_TRUE(TestEnvironment::waitFor([&] { return log.lines().count(queued) == queuedSoFar; }));
            }
            linesInLoop = history().mid(before);
            ZEVALog::Instance()->logDebug(loopEnded.mid(3));
        });
    write3d(at(15));
    bool const shown = waitUntilShown(at(25));
    QObject::disconnect(hook);
    ASSERT_TRUE(shown) << history().join('\n').toStdString();
    ASSERT_EQ(arrived.size(), 2);

    EXPECT_FALSE(linesInLoop.contains("Updating live data:")) << linesInLoop.join('\n').toStdString();
    QStringList const lines = log.lines();
    int const end = lines.indexOf(loopEnded);
    ASSERT_GE(end, 0);
    EXPECT_EQ(lines.mid(0, end).count(queued), 2);
    QVector<int> handledAt;
    for (QString const& path : arrived) {
        QStringList const handled = lines.filter(QRegularExpression(
            "^D: added file #\\d+: .*" + QRegularExpression::escape(QFileInfo(path).fileName()) + "$"));
        ASSERT_EQ(handled.size(), 1) << path.toStdString() << "\n" << lines.join('\n').toStdString();
        handledAt << lines.indexOf(handled.first());
    }
    EXPECT_LT(end, handledAt.at(0));
    EXPECT_LT(handledAt.at(0), handledAt.at(1));
    // The start, 10:15, then one update for each queued notification.
    EXPECT_EQ(countOf("Updating live data:"), 4) << history().join('\n').toStdString();
    EXPECT_EQ(window->label_animFrame->text(), "Frame: 6 / 6");
}

TEST_F(ZEVAGuiLiveTest, OnlyTheLatestRequestIsShown)
{
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(10)));
    // The first frame, then at once the second: the first request is superseded and never shown.
    for (int frame : { 0, 1 }) {
        QSignalBlocker blocker(window->horizontalSlider_animPosition);
        window->horizontalSlider_animPosition->setValue(frame);
        window->animTimerEvent();
    }
    EXPECT_EQ(window->visualizationsInProgress(), 1);
    ASSERT_TRUE(waitUntilShown(at(5)));
    // The superseded worker is not waited for: it is let go once its step has ended.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return window->visualizationsRetiring() == 0; }));
    EXPECT_EQ(shownTime(), at(5));
    EXPECT_EQ(window->visualizationsInProgress(), 0);
    EXPECT_FALSE(window->isBusy());
}

TEST_F(ZEVAGuiLiveTest, QuittingDuringABuildEndsCleanly)
{
    openWindow();
    ASSERT_TRUE(waitUntilShown(at(10)));
    // Even a large volume's build may start and end within one look on a fast machine: newer
    // volumes come until a build is caught running.
    int minutes = 10;
    bool building = false;
    while (!building && minutes < 60) {
        minutes += 5;
        writeLarge3d(at(minutes));
        TestEnvironment::waitFor([&] { return window->visualizationsInProgress() > 0 || shownTime() == at(minutes); },
                                 10000);
        building = window->visualizationsInProgress() > 0;
    }
    ASSERT_TRUE(building);
    TestLogCapture log;
    window->close();
    EXPECT_TRUE(history().contains("Shutting down..."));
    EXPECT_FALSE(window->isVisible());
    // The running build is aborted and has ended before the close handler returns.
    QStringList const lines = log.lines();
    int const called = lines.indexOf("D: ZEVAVisualization::abort() called.");
    int const ended = lines.indexOf("D: ZEVAVisualization::abort() finished.");
    EXPECT_LT(lines.indexOf("D: ZEVAGUI::closeEvent() called."), called);
    EXPECT_LT(called, ended);
    EXPECT_LT(ended, lines.indexOf("D: ZEVAGUI::closeEvent() finished.")) << lines.join('\n').toStdString();
    // Neither the aborted build nor a late notification reaches the closed window.
    write3d(at(minutes + 5));
    TestEnvironment::settle(1000);
    EXPECT_NE(shownTime(), at(minutes + 5));
    window.reset();
}

}
