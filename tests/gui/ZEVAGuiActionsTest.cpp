// The main window's settings, help and view actions.
#include "ZEVAGuiToolWindowsTestSupport.h"

#include "../datalib/ZEVADirectoryTestSupport.h"
#include "ZEVAExportWindowDialog.h"
#include "ZEVAGeneralSettingsDialog.h"

#include <QApplication>

#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace {

// Fixture for the settings, help, export and view actions of the main window. Most tests open the
// window with openWindow() first, and the settings helpers below work only after main.settings has
// been triggered, because that is what opens the settings window they search.
class ZEVAGuiActionsTest : public MainWindowTest
{
protected:
    // Looks the general settings window up among the tool windows, so it is only there once the
    // settings action has run.
    ZEVAGeneralSettingsDialog* settingsWindow() const { return toolWindow<ZEVAGeneralSettingsDialog>(); }

    // Finds a control of the settings window by its object name. A missing control is recorded as
    // a non-fatal failure that carries the name, and null is then returned to the caller.
    template <class Widget>
    Widget* settingsControl(char const* name) const
    {
        Widget* widget = settingsWindow()->findChild<Widget*>(name);
        EXPECT_NE(nullptr, widget) << name;
        return widget;
    }

    void pressSettingsButton(char const* name) const { settingsControl<QPushButton>(name)->click(); }

    // Writes the help menu configuration into the HELP group's HELPITEMS array of the
    // application's settings. Each entry's first three strings become title, command and arg, and
    // missing ones come back empty from QStringList::value. For example, { "Touch", "touch", path
    // } is a runnable entry, while { "Manual" } has only a title.
    void writeHelpEntries(QList<QStringList> const& entries) const
    {
        QSettings file(ZEVAApplication::ORGANIZATION_NAME, "ZEVA3D");
        file.beginGroup("HELP");
        file.beginWriteArray("HELPITEMS", entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            file.setArrayIndex(i);
            file.setValue("title", entries.at(i).value(0));
            file.setValue("command", entries.at(i).value(1));
            file.setValue("arg", entries.at(i).value(2));
        }
        file.endArray();
        file.endGroup();
    }

    // The arg given to a help entry whose command is touch. The file existing later shows that the
    // entry's command was started.
    QString touched(QString const& name) const { return path("touched-" + name); }
};

// An unchanged apply only sets the status bar message. It adds no history line and never refreshes
// the tool dialogs, although applySettings still runs to its end.
TEST_F(ZEVAGuiActionsTest, ApplyWithoutChangeOnlyTellsTheStatusBar)
{
    ZEVAGUI& main = openWindow();
    main.settings->trigger();
    // The history length before apply, so that only the lines added by the apply are compared.
    int const lines = history().size();
    // Created right before the press, so the log checks see only what the apply wrote.
    TestLogCapture log;
    pressSettingsButton("applyButton");
    EXPECT_EQ("No changes to apply..", main.statusbar->currentMessage());
    EXPECT_EQ(lines, history().size());
    EXPECT_TRUE(log.hasLine("D: ZEVAGUI::applySettings() finished."));
    EXPECT_FALSE(log.anyLineContains("updateToolDialogs"));
}

// A new vertical scale of 7.0 reaches the current settings and gives its own history reason. The
// tool dialogs are refreshed, but the data store is not updated because no directory changed.
TEST_F(ZEVAGuiActionsTest, ChangedVerticalScaleIsTakenOverWithItsReason)
{
    ZEVAGUI& main = openWindow();
    main.settings->trigger();
    settingsControl<QDoubleSpinBox>("verticalScaleDoubleSpinBox")->setValue(7.0);
    int const lines = history().size();
    TestLogCapture log;
    pressSettingsButton("applyButton");

    EXPECT_EQ("General settings applied..", main.statusbar->currentMessage());
    EXPECT_EQ(QStringList({ "General settings applied:", "- Vertical scaling changed" }), historyFrom(lines));
    EXPECT_EQ(7.0, main.getCurrentGeneralSettings()->getVerticalScale());
    EXPECT_FALSE(log.anyLineContains("Some data directories changed"));
    EXPECT_TRUE(log.hasLine("D: ZEVAGUI::updateToolDialogs() called."));
    EXPECT_TRUE(main.settings->isChecked());
}

// One directory setting under test: the case name, the object name of its line edit, the
// subdirectory given to dataDir, the history reason expected, and a reader that takes the path the
// data store uses after the apply.
struct DirectoryCase
{
    char const* name;
    char const* field;
    char const* newDir;
    char const* reason;
    std::function<QString(ZEVADataStore const&)> watched;
};

// Lets googletest print a case by its name in failure messages instead of dumping the structure's
// bytes.
void PrintTo(DirectoryCase const& directory, std::ostream* out)
{
    *out << directory.name;
}

class ZEVAGuiDirectoryChangeTest : public ZEVAGuiActionsTest, public ::testing::WithParamInterface<DirectoryCase>
{
};

TEST_P(ZEVAGuiDirectoryChangeTest, ApplyRepointsTheDataStore)
{
    ZEVAGUI& main = openWindow();
    main.settings->trigger();
    settingsControl<QLineEdit>(GetParam().field)->setText(dataDir(GetParam().newDir));
    int const lines = history().size();
    TestLogCapture log;
    pressSettingsButton("applyButton");

    // Only the first two lines are compared, because an apply may add more lines after its reason.
    EXPECT_EQ(QStringList({ "General settings applied:", GetParam().reason }), historyFrom(lines).mid(0, 2));
    // Nothing was shown, so nothing is announced as closed.
    EXPECT_FALSE(history().contains("- Current data will be closed."));
    EXPECT_TRUE(log.hasLine("D: Some data directories changed: updating data store.."));
    // Both sides go through absolutePath, so relative or differently written forms of the same
    // directory still compare equal.
    EXPECT_EQ(QDir(dataDir(GetParam().newDir)).absolutePath(), QDir(GetParam().watched(*main.dataStore())).absolutePath());
}

// The last lambda names each instance after its case, for example
// Directories/ZEVAGuiDirectoryChangeTest.ApplyRepointsTheDataStore/Data3D.
INSTANTIATE_TEST_SUITE_P(
    Directories, ZEVAGuiDirectoryChangeTest,
    ::testing::Values(
        DirectoryCase{ "Data3D", "data3DLocationEdit", "3d-new", "- 3d data path changed",
                       [](ZEVADataStore const& store) { return store.getDir3d()->getPath(); } },
        DirectoryCase{ "Data2D", "data2DLocationEdit", "2d-new", "- 2d data path changed",
                       [](ZEVADataStore const& store) { return store.getDir2d()->getPath(); } },
        DirectoryCase{ "Geographic", "geoLayerLocationEdit", "geo-new", "- Geo data path changed",
                       [](ZEVADataStore const& store) { return store.getTerrainDir()->getSourcePath(); } }),
    [](::testing::TestParamInfo<DirectoryCase> const& info) { return std::string(info.param.name); });

// After the 3D directory moves to 3d-new, a file written into the old directory must be ignored,
// and an older file dropped into the new one must become the latest data.
TEST_F(ZEVAGuiActionsTest, FileDroppedIntoTheNewDirectoryIsIndexedAndTheOldOneIsLeft)
{
    using namespace ZEVADirectoryTestSupport;
    ZEVAGUI& main = openWindow();
    main.settings->trigger();
    settingsControl<QLineEdit>("data3DLocationEdit")->setText(dataDir("3d-new"));
    pressSettingsButton("applyButton");

    QString error;
    QDateTime const time = baseTime();
    // Ten minutes (600 s) newer than the dropped file. If the old directory were still indexed,
    // getLatestData would return this one instead.
    SampleData::SampleProduct const newer = volumeSample("KORPPOO", SampleData::RAW_DBZ8, time.addSecs(600));
    SampleData::SampleProduct const dropped = volumeSample("KORPPOO", SampleData::RAW_DBZ8, time);
    ASSERT_TRUE(SampleData::writeProductFile(dataDir("3d") + "/" + SampleData::productFileName(newer), newer, &error))
        << error.toStdString();
    QString const droppedPath = dataDir("3d-new") + "/" + SampleData::productFileName(dropped);
    ASSERT_TRUE(SampleData::writeProductFile(droppedPath, dropped, &error)) << error.toStdString();

    ZEVADataStore::Ptr store = main.dataStore();
    // Waits until the store has indexed anything at all, with wildcards for every key, before
    // checking which file it holds.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return bool(store->getLatestData("*", "*", "*")); }));
    // The newer file in the old directory is not watched any more.
    EXPECT_EQ(QFileInfo(droppedPath).absoluteFilePath(),
              QFileInfo(store->getLatestData("*", "*", "*")->getFile()->getPath()).absoluteFilePath());
}

// Holds the terrain cache's lock on another thread, as a tile conversion would, until released.
class CacheLockHolder
{
public:
    // Starts a thread that takes the cache's timed mutex and keeps it until release. The
    // constructor spins until _taken is set, so the lock is already held when construction
    // returns. _released and _taken are declared before _thread, so both are set up before the
    // thread can read them.
    explicit CacheLockHolder(ZEVATerrainCache::Ptr cache)
        : _released(false)
        , _taken(false)
        , _thread([this, cache] {
            std::lock_guard<std::timed_mutex> lock(cache->getLock());
            _taken = true;
            while (!_released)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        })
    {
        while (!_taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // Tells the thread to stop and joins it. The lock_guard in the thread frees the mutex as the
    // lambda returns.
    ~CacheLockHolder()
    {
        _released = true;
        _thread.join();
    }

private:
    std::atomic<bool> _released;
    std::atomic<bool> _taken;
    std::thread _thread;
};

// The clear button must give up on a cache that is held rather than block. It leaves the cached
// tile in place and reports this, and it deletes the tile once the lock is free.
TEST_F(ZEVAGuiActionsTest, ClearGeoCacheNeverWaitsForAHeldCache)
{
    ZEVAGUI& main = openWindow();
    ZEVATerrainDir::Ptr terrain = main.dataStore()->getTerrainDir();
    ASSERT_TRUE(terrain);
    // A file in the cache directory, so that a clearing of the cache can be seen.
    QString const cached = terrain->getCachePath() + "/TC04_tile.vtk";
    ASSERT_TRUE(TestEnvironment::writeTextFile(cached, "mesh"));
    main.settings->trigger();

    {
        // This scope ends by destroying the holder, which frees the lock before the second press.
        CacheLockHolder holder(terrain->getCache());
        // Returns while the lock is still held: the holder only lets go when it is destroyed.
        pressSettingsButton("clearCacheButton");
        EXPECT_EQ("GEO cache is in use; try again later.", main.statusbar->currentMessage());
        EXPECT_TRUE(QFileInfo::exists(cached));
    }

    pressSettingsButton("clearCacheButton");
    EXPECT_FALSE(QFileInfo::exists(cached));
}

// A configuration holding only a separator counts as no entries, and the message goes both to the
// history and to the status bar.
TEST_F(ZEVAGuiActionsTest, HelpWithoutEntriesSaysSo)
{
    ZEVAGUI& main = openWindow();
    writeHelpEntries({ { "separator" } });
    main.help->trigger();
    EXPECT_EQ("Help menu is not configured", history().last());
    EXPECT_EQ("Help menu is not configured", main.statusbar->currentMessage());
}

// One runnable entry plus a separator starts its command directly. Then an entry with a title but
// no command is reported by name.
TEST_F(ZEVAGuiActionsTest, SingleHelpEntryStartsWithoutAMenu)
{
    ZEVAGUI& main = openWindow();
    writeHelpEntries({ { "Touch", "touch", touched("single") }, { "SEPARATOR" } });
    // A zero-delay timer only runs when an event loop turns. If help ran a popup menu, the menu's
    // own loop would fire this and close it, and the touch check below would fail.
    QTimer::singleShot(0, [] {
        // A menu run here would block the slot: close it so the test goes on and fails below.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    });
    main.help->trigger();
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return QFileInfo::exists(touched("single")); }));

    writeHelpEntries({ { "Manual" } });
    main.help->trigger();
    EXPECT_EQ("Help command not configured for Manual", history().last());
}

TEST_F(ZEVAGuiActionsTest, HelpMenuOpensAlignedWithTheToolBarAndStartsTheChosenEntry)
{
    ZEVAGUI& main = openWindow();
    // The middle entry's title "Separator" is expected to show as a menu separator, written "----"
    // in the list below.
    writeHelpEntries({ { "First", "touch", touched("first") }, { "Separator" }, { "Second", "touch", touched("second") } });
    QRect menuGeometry;
    QStringList shown;
    // Fires inside the menu's own event loop while help->trigger() is still blocked. It records
    // the menu's geometry and entries, then picks the last entry with Return.
    QTimer::singleShot(100, [&] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuGeometry = menu->geometry();
        for (QAction* action : menu->actions())
            shown << (action->isSeparator() ? QString("----") : action->text());
        menu->setActiveAction(menu->actions().last());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    TestLogCapture log;
    main.help->trigger();

    EXPECT_EQ(QStringList({ "First", "----", "Second" }), shown);
    QPoint const toolBarTopRight = main.toolBarRight->mapToGlobal(QPoint(main.toolBarRight->width(), 0));
    // QRect::right() is left + width - 1, so right() + 1 is the menu's outer right edge. That edge
    // is lined up with the toolbar's right end.
    EXPECT_EQ(toolBarTopRight.x(), menuGeometry.right() + 1);
    EXPECT_EQ(toolBarTopRight.y(), menuGeometry.top());
    EXPECT_TRUE(log.hasLine("D: Selected Second"));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return QFileInfo::exists(touched("second")); }));
    EXPECT_FALSE(QFileInfo::exists(touched("first")));
}

// The export window runs modally. The timer closes it after 200 ms, after which no export dialog
// remains as a child, and the background service check timer is running again.
TEST_F(ZEVAGuiActionsTest, ExportActionRunsTheExportWindowAndGoesOnCheckingTheService)
{
    ZEVAGUI& main = openWindow();
    QString shownTitle;
    QTimer::singleShot(200, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal) {
            shownTitle = modal->windowTitle();
            modal->close();
        }
    });
    main.snapshot->trigger();
    EXPECT_EQ("Export window", shownTitle);
    EXPECT_TRUE(main.findChildren<ZEVAExportWindowDialog*>().isEmpty());
    QList<QTimer*> const timers = main.findChildren<QTimer*>();
    EXPECT_TRUE(std::any_of(timers.begin(), timers.end(), [](QTimer* timer) {
        return timer->isActive() && timer->interval() == ZEVAGUI::BACKGROUND_CHECK_PERIOD_MS;
    }));
}

TEST_F(ZEVAGuiActionsTest, FullScreenTwiceReturnsToTheNormalWindow)
{
    ZEVAGUI& main = openWindow();
    main.fullScreen->trigger();
    EXPECT_TRUE(main.isFullScreen());
    main.fullScreen->trigger();
    EXPECT_FALSE(main.isFullScreen());
    // The second trigger must also uncheck the action, not only leave full screen.
    EXPECT_FALSE(main.fullScreen->isChecked());
}

// Triggering the action turns it into its show counterpart: name, text, tooltip and icon change,
// while the animation dock stays visible. A second trigger restores the hide look.
TEST_F(ZEVAGuiActionsTest, FloatsActionSwitchesOnlyItsOwnLook)
{
    ZEVAGUI& main = openWindow();
    QAction* floats = main.floatsHide;
    QIcon const hideIcon = floats->icon();
    main.floatsHide->trigger();
    EXPECT_EQ("floatsShow", floats->objectName());
    EXPECT_EQ("Show floats", floats->text());
    EXPECT_EQ("Show floats", floats->toolTip());
    EXPECT_NE(hideIcon.cacheKey(), floats->icon().cacheKey());
    EXPECT_TRUE(main.dockWidget_anim->isVisible());

    floats->trigger();
    EXPECT_EQ("floatsHide", floats->objectName());
    EXPECT_EQ("Hide floats", floats->text());
    EXPECT_EQ("Hide floats", floats->toolTip());
}

}
