// Main window: settings, help, export and view actions.
#include "ZEVAGui.h"

#include "ZEVAExportWindowDialog.h"
#include "ZEVAGeneralSettingsDialog.h"
#include "ZEVAHelp.h"
#include "ZEVAHelpAction.h"
#include "ZEVALog.h"

#include <QPoint>

namespace {

// Passed as the second argument of each status message in this file.
int const STATUS_SECONDS = 2;
// Clearing the terrain cache waits this long for a visualization converting a tile; the GUI must
// not wait for a whole conversion.
std::chrono::milliseconds const GEO_CACHE_LOCK_WAIT(200);

void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

// Only these three directories make applySettings close the open data and repoint the data store;
// any other changed setting keeps the data open.
bool dataDirectoriesDiffer(ZEVAGeneralSettings const& current, ZEVAGeneralSettings const& applied)
{
    return current.get3DDir() != applied.get3DDir() || current.get2DDir() != applied.get2DDir()
           || current.getGeoDir() != applied.getGeoDir();
}

}

// Each trigger flips the dialog between shown and hidden and keeps the action's check mark in step
// with it.
void ZEVAGUI::on_settings_triggered()
{
    logDebug("ZEVAGUI::on_settings_triggered() called.");
    logDebug("opening settings window");
    // The new state comes from the dialog itself, so a dialog closed by other means is shown again
    // on the next trigger.
    bool const show = !_settingsDialog->isVisible();
    _settingsDialog->setVisible(show);
    settings->setChecked(show);
    logDebug("ZEVAGUI::on_settings_triggered() finished.");
}

void ZEVAGUI::applySettings()
{
    logDebug("ZEVAGUI::applySettings() called.");
    // The dialog's edited copy; the window's own settings object is refreshed from it below.
    ZEVAGeneralSettings const& applied = _settingsDialog->getSettings();
    QStringList reasons;
    // hasChanged also fills reasons with descriptions of what differs, which are written to the
    // history.
    if (!_generalSettings->hasChanged(applied, &reasons)) {
        ZEVALog::Instance()->logStatus(tr("No changes to apply.."), STATUS_SECONDS);
    } else {
        ZEVALog::Instance()->logStatus(tr("General settings applied.."), STATUS_SECONDS);
        ZEVALog::Instance()->logHistory(tr("General settings applied:"));
        // Reasons can be empty even when hasChanged reports a change, so a placeholder line is
        // logged instead.
        if (reasons.isEmpty())
            ZEVALog::Instance()->logHistory(tr("- No changes."));
        else
            ZEVALog::Instance()->logHistory(reasons);
        // Compared before load(), while _generalSettings still holds the values from before this
        // apply.
        bool const directoriesChanged = dataDirectoriesDiffer(*_generalSettings, applied);
        _generalSettings->load();
        if (directoriesChanged)
            repointDataStore();
        // Tool dialogs, the data label and the view are refreshed only when something changed.
        updateToolDialogs();
        updateDataIdLabel(_dataFrame);
        updateVisualization(false);
    }
    logDebug("ZEVAGUI::applySettings() finished.");
}

void ZEVAGUI::repointDataStore()
{
    // The history notes a closed data set only when one was actually open.
    if (_dataFrame) {
        ZEVALog::Instance()->logHistory(tr("Data paths changed:"));
        ZEVALog::Instance()->logHistory(tr("- Current data will be closed."));
    }
    // The current data is closed before the directories change, so nothing stays open against the
    // old paths.
    fileClose();
    logDebug("Some data directories changed: updating data store..");
    setDataStoreDirectories();
    updateAvailableSites();
    updateAvailableProducts();
}

void ZEVAGUI::clearGeoCache()
{
    ZEVATerrainDir::Ptr terrain = _dataStore->getTerrainDir();
    if (!terrain)
        return;
    // tryClear waits at most GEO_CACHE_LOCK_WAIT; when it fails the cache is left as it is and the
    // user is told to retry.
    if (!terrain->getCache()->tryClear(GEO_CACHE_LOCK_WAIT))
        ZEVALog::Instance()->logStatus(tr("GEO cache is in use; try again later."), STATUS_SECONDS);
}

void ZEVAGUI::on_help_triggered()
{
    ZEVAHelp menu(nullptr);
    // No items: nothing to show. One item: launched directly without a menu. More: a pop-up menu
    // under the tool bar.
    if (menu.getItemCount() == 0) {
        ZEVALog::Instance()->logHistory(tr("Help menu is not configured"));
        ZEVALog::Instance()->logStatus(tr("Help menu is not configured"), STATUS_SECONDS);
        logDebug("Help cancelled");
    } else if (menu.getItemCount() == 1) {
        // With a single item the default action is taken to be a ZEVAHelpAction; the assertion
        // catches any other type in debug builds.
        ZEVAHelpAction* entry = qobject_cast<ZEVAHelpAction*>(menu.defaultAction());
        Q_ASSERT(entry);
        entry->launch();
        logDebug("Selected " + entry->text());
    } else {
        runHelpMenu(menu);
    }
}

// The menu opens below the right-hand tool bar with its right edge on the tool bar's right edge.
void ZEVAGUI::runHelpMenu(QMenu& menu)
{
    // The menu's width is known once it has been laid out for showing.
    menu.popup(toolBarRight->mapToGlobal(QPoint(0, 0)));
    // Read after popup(), since only then does the menu have its laid-out width.
    int const menuWidth = menu.width();
    int const toolBarWidth = toolBarRight->width();
    logDebug("Pop-up menu width: " + QString::number(menuWidth));
    logDebug("Toolbar width: " + QString::number(toolBarWidth));
    // Example: a 40-pixel tool bar and a 200-pixel menu give an x offset of -160, so the menu's
    // right edge meets the tool bar's right edge.
    QAction* chosen = menu.exec(toolBarRight->mapToGlobal(QPoint(toolBarWidth - menuWidth, 0)));
    // A null action means the menu was closed without a choice.
    logDebug(chosen ? "Selected " + chosen->text() : QString("Help cancelled"));
}

// The service indicator is checked once the window closes, whatever was changed there.
void ZEVAGUI::on_snapshot_triggered()
{
    logDebug("opening export window");
    // The background check is paused while the modal export window runs, then checked once and
    // restarted with its normal period.
    if (_backgroundTimer)
        _backgroundTimer->stop();
    {
        // The inner scope destroys the dialog before the status check runs.
        ZEVAExportWindowDialog exportWindow(this, this);
        exportWindow.exec();
    }
    checkBackgroundStatus();
    if (_backgroundTimer)
        _backgroundTimer->start(BACKGROUND_CHECK_PERIOD_MS);
}

void ZEVAGUI::on_fullScreen_triggered()
{
    // Toggles full screen from the window's actual state and mirrors it in the action's check
    // mark.
    bool const enter = !isFullScreen();
    if (enter)
        showFullScreen();
    else
        showNormal();
    fullScreen->setChecked(enter);
}

void ZEVAGUI::on_floatsHide_triggered()
{
    // Index 0 is the entry for the hide state, index 1 for the show state; the same texts are
    // given for both text arguments.
    QString iconKeys[] = { "floatsHide", "floatsShow" };
    QString texts[] = { "Hide floats", "Show floats" };
    toggleButton(floatsHide, iconKeys, texts, texts);
}
