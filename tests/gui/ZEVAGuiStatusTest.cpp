// The main window's history list, busy state and background-service indicator, in process.
#include "ZEVAGui.h"

#include "ZEVABackgroundSettings.h"
#include "ZEVAServiceStatusCheck.h"

#include "SettingsTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>

namespace {

class ZEVAGuiStatusTest : public SettingsTest
{
protected:
    // Two accounts are added; the config directory of zeva3d is created because the background
    // settings file is looked up there.
    void SetUp() override
    {
        SettingsTest::SetUp();
        addUsers({ "operator", "zeva3d" });
        QDir().mkpath(homeOf("zeva3d") + "/.config/Morvane");
        // By default the fake service exits with 3, which the checks report as stopped.
        useFakeService("exit 3");
    }

    void TearDown() override
    {
        ZEVAApplication::serviceCommand.clear();
        // Each window takes its busy cursor with it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        SettingsTest::TearDown();
    }

    // The service command becomes a script with the given body.
    void useFakeService(QString const& body)
    {
        QString script = path("service");
        // Each call rewrites the same script path, so the next check runs the new body without
        // serviceCommand changing.
        ASSERT_TRUE(TestEnvironment::writeTextFile(script, "#!/bin/sh\n" + body + "\n"));
        // Owner-only permissions including execute, so the script can be run as a command.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ZEVAApplication::serviceCommand = script;
    }

    // The file whose "activated" key tells a running service apart from an active one.
    QString backgroundFile() const { return homeOf("zeva3d") + "/.config/Morvane/zevavolumerd.conf"; }

    QStringList history(ZEVAGUI const& window) const
    {
        QStringList lines;
        for (int i = 0; i < window.listWidget_history->count(); ++i)
            lines << window.listWidget_history->item(i)->text();
        return lines;
    }

    // Runs one service check of the window to its end.
    void checkService(ZEVAGUI& window)
    {
        // checkBackgroundStatus starts an asynchronous check; waiting until it stops running lets
        // the assertions see its result.
        window.checkBackgroundStatus();
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !window.serviceStatusCheck()->isRunning(); }));
    }
};

TEST_F(ZEVAGuiStatusTest, HistoryKeepsTheNewest512Lines)
{
    ZEVAGUI window;
    // Clearing removes the welcome line, so the count below covers only the 600 lines logged here.
    window.listWidget_history->clear();
    for (int i = 0; i < 600; ++i)
        ZEVALog::Instance()->logHistory(QString("line %1").arg(i));
    QStringList lines = history(window);
    ASSERT_EQ(lines.size(), 512);
    EXPECT_EQ(lines.first(), "line 88");
    EXPECT_EQ(lines.last(), "line 599");

    // A list logged in one call lands as separate lines, in order, and the cap still holds.
    ZEVALog::Instance()->logHistory(QStringList { "a", "b", "c" });
    lines = history(window);
    EXPECT_EQ(lines.mid(lines.size() - 3), QStringList({ "a", "b", "c" }));
    EXPECT_EQ(lines.size(), 512);
}

TEST_F(ZEVAGuiStatusTest, WelcomeLineAndStatusMessages)
{
    ZEVAGUI window;
    EXPECT_EQ(history(window).value(0), "Welcome to ZEVA Volumer");
    // A timeout of 0 keeps the message; a timeout of 1 lets it clear within the 3000 ms waited.
    ZEVALog::Instance()->logStatus("kept", 0);
    EXPECT_EQ(window.statusbar->currentMessage(), "kept");
    ZEVALog::Instance()->logStatus("brief", 1);
    EXPECT_EQ(window.statusbar->currentMessage(), "brief");
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return window.statusbar->currentMessage().isEmpty(); }, 3000));
}

TEST_F(ZEVAGuiStatusTest, ControlsFollowTheBusyState)
{
    ZEVAGUI window;
    // Every control and action that needs data is disabled while the window is busy.
    QList<QWidget*> dataControls { window.comboBox_3DProduct, window.comboBox_2DProduct, window.comboBox_liveMode,
                                   window.comboBox_displayState, window.comboBox_viewAngle,
                                   window.groupBox_RadarLayers, window.groupBox_GEOLayers,
                                   window.comboBox_animTimeSpan, window.comboBox_animInterval,
                                   window.comboBox_animLoopMode, window.comboBox_animSpeed };
    QList<QAction*> dataActions { window.importData, window.closeAction, window.snapshot, window.extraWindow };

    // Busy until initialization has run.
    EXPECT_TRUE(window.isBusy());
    // The wait cursor is set as an application override while the window is busy.
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    for (QWidget* control : dataControls)
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    for (QAction* action : dataActions)
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();

    window.initialize();
    EXPECT_FALSE(window.isBusy());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    for (QWidget* control : dataControls)
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    for (QAction* action : dataActions)
        EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    // Archive mode (the default) keeps the site selector off; an empty sequence has nothing to play.
    EXPECT_FALSE(window.comboBox_radarSite->isEnabled());
    EXPECT_FALSE(window.toolButton_play->isEnabled());
    EXPECT_FALSE(window.toolButton_prev->isEnabled());
    EXPECT_FALSE(window.horizontalSlider_animPosition->isEnabled());

    // Changing the setting alone does not enable the selector; updateBusyState applies it.
    window.getCurrentGeneralSettings()->setLiveMode(true);
    window.updateBusyState();
    EXPECT_TRUE(window.comboBox_radarSite->isEnabled());
}

TEST_F(ZEVAGuiStatusTest, FirstStartAsksForDataPaths)
{
    ZEVAGUI window;
    // The second call must not add a second data-path request.
    window.initialize();
    // A second start, as when the delayed start and a direct call meet, changes nothing.
    window.initialize();
    checkService(window);
    QStringList lines = history(window);
    EXPECT_EQ(lines.count("Please, set up your data paths."), 1);
    EXPECT_TRUE(lines.contains("Background task is stopped"));
    // The settings action is checked, so the window asks for the data paths.
    EXPECT_TRUE(window.settings->isChecked());
}

TEST_F(ZEVAGuiStatusTest, UnreadableSettingsFileIsNamedBeforeAskingForDataPaths)
{
    // A settings "file" that cannot be read as one.
    ASSERT_TRUE(QDir().mkpath(settingsFile()));
    ZEVAGUI window;
    window.initialize();
    checkService(window);
    QStringList const lines = history(window);
    // The unreadable file is named by a heading line followed by its path prefixed with "- ", both
    // before the data-path request.
    int const named = lines.indexOf("The settings file cannot be read:");
    ASSERT_GE(named, 0) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.value(named + 1), "- " + settingsFile());
    EXPECT_GT(lines.indexOf("Please, set up your data paths."), named);
    QDir(settingsFile()).removeRecursively();
}

TEST_F(ZEVAGuiStatusTest, IndicatorFollowsTheService)
{
    ZEVAGUI window;
    TestLogCapture log;
    useFakeService("exit 0");
    // Exit 0 means running; activated=true makes it active, state 2.
    ASSERT_TRUE(TestEnvironment::writeTextFile(backgroundFile(), "[BACKGROUND]\nactivated=true\n"));
    checkService(window);
    EXPECT_TRUE(log.hasLine("D: Service status check: zevavolumerd -> 0")) << log.lines().join('\n').toStdString();
    EXPECT_EQ(window.backgroundState(), 2);
    EXPECT_EQ(history(window).last(), "Background task is active");
    // The export action's name and tooltip change with the active state.
    EXPECT_EQ(window.snapshot->objectName(), "snapshot_rec");
    EXPECT_EQ(window.snapshot->toolTip(), "Export tool - background output is active");

    // Unchanged state: no new line.
    int lines = history(window).size();
    checkService(window);
    EXPECT_EQ(history(window).size(), lines);

    // Still running but with activated=false, the service counts as inactive.
    ASSERT_TRUE(TestEnvironment::writeTextFile(backgroundFile(), "[BACKGROUND]\nactivated=false\n"));
    checkService(window);
    EXPECT_EQ(history(window).last(), "Background task is running but inactive");
    EXPECT_EQ(window.snapshot->objectName(), "snapshot");
    EXPECT_EQ(window.snapshot->toolTip(), "Export tool - background output is stopped");

    // Exit 3 gives state 0 and the stopped line.
    useFakeService("exit 3");
    checkService(window);
    EXPECT_TRUE(log.hasLine("D: Service status check: zevavolumerd -> 3"));
    EXPECT_EQ(window.backgroundState(), 0);
    EXPECT_EQ(history(window).last(), "Background task is stopped");
}

// Where the service is not installed, the command complains at every check: not in the viewer's output.
TEST_F(ZEVAGuiStatusTest, StatusCommandsErrorOutputGoesNowhere)
{
    ZEVAGUI window;
    TestLogCapture log;
    QString const errorOutput = path("status-stderr");
    // The script records where its error output points, via /proc/$$/fd/2, then writes an error
    // and exits 1.
    useFakeService("readlink /proc/$$/fd/2 > '" + errorOutput
                   + "'; echo 'zevavolumerd: unrecognized service' >&2; exit 1");
    checkService(window);
    EXPECT_EQ(TestEnvironment::readTextFile(errorOutput).trimmed(), "/dev/null");
    EXPECT_TRUE(log.hasLine("D: Service status check: zevavolumerd -> 1"));
    // Exit 1 counts as stopped, like 3.
    EXPECT_EQ(window.backgroundState(), 0);
}

TEST_F(ZEVAGuiStatusTest, CheckingTheServiceCreatesNoSettingsFile)
{
    ZEVAGUI window;
    useFakeService("exit 0");
    checkService(window);
    // Running with no background file gives state 1, inactive, and the check does not create the
    // file.
    EXPECT_EQ(window.backgroundState(), 1);
    EXPECT_FALSE(QFile::exists(backgroundFile()));

    // A settings "file" that cannot be read as one.
    QDir().mkpath(backgroundFile());
    checkService(window);
    EXPECT_EQ(window.backgroundState(), -1);
    EXPECT_EQ(history(window).last(), "Background task activity check failed");
}

TEST_F(ZEVAGuiStatusTest, HangingServiceCommandKeepsTheState)
{
    // With exec, sleep replaces the script's shell, so the command hangs for 30 seconds, far
    // beyond the check's 300 limit.
    useFakeService("exec sleep 30");
    ZEVAServiceStatusCheck check(nullptr, 300);
    QSignalSpy states(&check, &ZEVAServiceStatusCheck::stateChecked);
    TestLogCapture log;
    ASSERT_TRUE(check.start());
    // While a check runs, start returns false instead of starting a second one.
    EXPECT_FALSE(check.start()) << "a check still running skips the next one";
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !check.isRunning(); }, 5000));
    // A check that does not answer emits no state and only logs a warning, so the previous state
    // stays.
    EXPECT_EQ(states.count(), 0);
    EXPECT_TRUE(log.anyLineContains("W: Service status check did not answer")) << log.lines().join('\n').toStdString();

    useFakeService("exit 0");
    // The same check object works again after the hang; exit 0 with no background file gives 1.
    ASSERT_TRUE(check.start());
    ASSERT_TRUE(states.wait(5000));
    EXPECT_EQ(states.first().first().toInt(), 1);
}

TEST_F(ZEVAGuiStatusTest, StoredSelectorIndexesAreClamped)
{
    // Values outside a selector's range land on its nearest end (9 gives 3, -4 gives 0); values
    // inside the range are kept.
    writeSettingsFile("[%General]\nanimtimespan=9\nanimframeinterval=-4\nanimspeed=2\nanimloopmode=1\n");
    ZEVAGUI window;
    EXPECT_EQ(window.comboBox_animTimeSpan->currentIndex(), 3);
    EXPECT_EQ(window.comboBox_animInterval->currentIndex(), 0);
    EXPECT_EQ(window.comboBox_animSpeed->currentIndex(), 2);
    EXPECT_EQ(window.comboBox_animLoopMode->currentIndex(), 1);
}

TEST_F(ZEVAGuiStatusTest, GettersHandOutTheWindowsObjects)
{
    ZEVAGUI window;
    // With no data loaded there is no data frame or data set.
    EXPECT_FALSE(window.getCurrentDataFrame());
    EXPECT_FALSE(window.getCurrentVTK3DDataSet());
    ASSERT_TRUE(window.getCurrentGeneralSettings());
    // The window and the visualization hand out the same settings and display-state objects.
    EXPECT_EQ(window.getCurrentGeneralSettings(), window.getVisualizationGeneralSettings());
    ASSERT_TRUE(window.getCurrentDisplayState());
    EXPECT_EQ(window.getCurrentDisplayState(), window.getVisualizationDisplayState());
    EXPECT_TRUE(window.getCurrentViewAngle());
    EXPECT_TRUE(window.getCurrentRenderer());
}

}
