// Main window: construction, initialization, shut-down and the interface getters.
#include "ZEVAGui.h"

#include "DisplayMode.h"
#include "MorvaneStyle.h"
#include "ZEVACameraInteractor.h"
#include "ZEVAConfig.h"
#include "ZEVACursorToolDialog.h"
#include "ZEVADialogPlacement.h"
#include "ZEVADoubleModeDialog.h"
#include "ZEVAGeneralSettingsDialog.h"
#include "ZEVALog.h"
#include "ZEVAProductInformationDialog.h"
#include "ZEVAServiceStatusCheck.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDeadlineTimer>
#include <QSettings>
#include <QTimer>

#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkObject.h>

namespace {

// Sends a debug line to the application-wide log.
void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

}

// Steps run in dependency order. The log is connected before most steps so their messages reach
// the history list. Settings are loaded before the data store and the animation selectors read
// them. The renderer needs the form's VTK widget from setUpWindow(), and the service check must
// exist before initialize() runs. The window has no parent.
ZEVAGUI::ZEVAGUI()
    : QMainWindow(nullptr)
{
    prepareSplashScreen();
    logDebug("ZEVAGUI::ZEVAGUI() called.");
    setUpWindow();
    loadSettingsAndPresets();
    restoreGeometryFromSettings();
    connectLog();
    createRenderer();
    createDataStore();
    createToolDialogs();
    createPlaybackControls();
    connectSelectors();
    connectFileActions();
    prepareLayerPanel();
    fillPresetsAndGroups();
    refreshDisplayMode();
    createServiceCheck();
    scheduleInitialization();
    logDebug("ZEVAGUI::ZEVAGUI() finished.");
}

// The form's icons and the splash screen come from the resources of this static library.
void ZEVAGUI::prepareSplashScreen()
{
    // Runs before the splash pixmap is loaded from the resources.
    initDisplayModeResources();
    _splash.setPixmap(QPixmap(":/icons/splash_screen.png"));
    // Passing the splash's own window flags keeps it a separate top-level window while making this
    // window its owner.
    _splash.setParent(this, _splash.windowFlags());
}

void ZEVAGUI::setUpWindow()
{
    logDebug("*** Initializing main window..");
    // Creates the form widgets as members of this class and connects the on_<widget>_<signal>
    // slots by name; every later step uses those widgets.
    setupUi(this);
    label_dataId->setText(tr("(No data available)"));
    // QApplication::setStyle() takes ownership of this object once applyWidgetStyle() hands it
    // over.
    _style = new MorvaneStyle();
    initDisplayMode();
    _splash.show();
}

void ZEVAGUI::initDisplayMode()
{
    // Registers this window and the animation dock with the display mode so their icons switch
    // with it.
    _displayMode = new DisplayMode(this);
    QVector<QObject*> registered { this, dockWidget_anim };
    _displayMode->addIcons(registered);
    refreshDisplayMode();
}

void ZEVAGUI::applyWidgetStyle()
{
    // The animation dock gets the style set on it directly as well as through the application.
    QApplication::setStyle(_style);
    dockWidget_anim->setStyle(_style);
}

// The day look, with the widget style over it.
void ZEVAGUI::refreshDisplayMode()
{
    // The flag returned by the switch is kept in _nightMode, and the widget style is applied again
    // afterwards.
    _nightMode = _displayMode->toggleDisplayMode(true);
    applyWidgetStyle();
}

void ZEVAGUI::loadSettingsAndPresets()
{
    logDebug("*** Loading general settings..");
    // The presets below are read through this object, so it has to exist first; the current
    // display state and view angle receive the stored values.
    _generalSettings.reset(new ZEVAGeneralSettings());
    logDebug("*** Loading display state and view angle presets..");
    _currentDisplayState.reset(new ZEVADisplayState());
    _generalSettings->loadDisplayStates(_currentDisplayState);
    _currentViewAngle.reset(new ZEVAViewAngle());
    _generalSettings->loadViewAngles(_currentViewAngle);
}

void ZEVAGUI::restoreGeometryFromSettings()
{
    logDebug("*** Restoring main window location..");
    // The placement is kept under the main-window key of the configuration and written back by
    // storeGeometryToSettings() from the destructor.
    ZEVADialogPlacement("main window", ZEVAConfig::DIALOG_MAINWINDOW_POS).restore(*this);
}

void ZEVAGUI::storeGeometryToSettings()
{
    ZEVADialogPlacement("main window", ZEVAConfig::DIALOG_MAINWINDOW_POS).store(*this);
}

// The log's history and status lines go to the window's history list and status bar.
void ZEVAGUI::connectLog()
{
    // The log calls back into historyAdd() and statusAdd(); the extra connection delivers batches
    // of history lines.
    ZEVALog::Instance()->logConnect(this, SLOT(historyAdd(QString const&)), SLOT(statusAdd(QString const&, int)));
    connect(ZEVALog::Instance(), SIGNAL(historyAdd(QStringList)), this, SLOT(historyAdd(QStringList const&)));
}

void ZEVAGUI::createRenderer()
{
    logDebug("*** Initializing VTK..");
    // Turns on VTK's global warning output.
    vtkObject::SetGlobalWarningDisplay(1);
    prepareRenderWindow();
    logDebug("*** Initializing renderer..");
    // The render window installed by prepareRenderWindow() is the one passed here, so that call
    // has to come first.
    _renderer.reset(new ZEVARenderer(vtkWidget->renderWindow(), this, this, false));
}

void ZEVAGUI::prepareRenderWindow()
{
    // Alpha bit planes are requested and multisampling is switched off before the window is
    // installed in the form's VTK widget.
    vtkNew<vtkGenericOpenGLRenderWindow> window;
    window->SetAlphaBitPlanes(1);
    window->SetMultiSamples(0);
    vtkWidget->setRenderWindow(window);
}

void ZEVAGUI::createDataStore()
{
    logDebug("*** Initializing data store..");
    _dataStore.reset(new ZEVADataStore(this));
    setDataStoreDirectories();
}

// The data directories of the settings, and the terrain cache in the account's home.
void ZEVAGUI::setDataStoreDirectories()
{
    // The terrain cache path is fixed under the user's home directory, independent of the
    // settings.
    _dataStore->setDirectories(_generalSettings->get3DDir(), _generalSettings->get2DDir(),
                               _generalSettings->getGeoDir(), QDir::homePath() + "/.zeva3d/cache/terrain");
}

void ZEVAGUI::createToolDialogs()
{
    logDebug("*** Creating tool dialogs..");
    // Each dialog is parented to this window. All except the extra window also get it as their
    // parent interface, so they can call the getters below.
    _productInformation.reset(new ZEVAProductInformationDialog(this, this));
    _cursorTool.reset(new ZEVACursorToolDialog(this, this));
    _settingsDialog.reset(new ZEVAGeneralSettingsDialog(this, this));
    _extraWindow.reset(new ZEVADoubleModeDialog(this, nullptr));
    connect(_productInformation.get(), SIGNAL(applyChanges()), this, SLOT(applyProductInfo()));
    // A finished() from a dialog, however it closes, runs the matching hide slot so the window's
    // state follows the dialog.
    connect(_productInformation.get(), SIGNAL(finished(int)), this, SLOT(hideProductInfo()));
    connect(_cursorTool.get(), SIGNAL(finished(int)), this, SLOT(hideCursorTool()));
    connect(_extraWindow.get(), SIGNAL(finished(int)), this, SLOT(hideExtraWindow()));
    connect(_settingsDialog.get(), SIGNAL(applyChanges()), this, SLOT(applySettings()));
    connect(_settingsDialog.get(), SIGNAL(clearGeoCache()), this, SLOT(clearGeoCache()));
    connect(_settingsDialog.get(), SIGNAL(finished(int)), this, SLOT(hideSettings()));
}

void ZEVAGUI::createPlaybackControls()
{
    _animation.reset(new ZEVAAnimation(this));
    createTimers();
    dockWidget_anim->show();
    loadPlayIcons();
    connectAnimationControls();
    restoreAnimationSelectors();
}

void ZEVAGUI::createTimers()
{
    // Single-shot: each start gives exactly one animTimerEvent().
    _animTimer = new QTimer(this);
    _animTimer->setSingleShot(true);
    connect(_animTimer, SIGNAL(timeout()), this, SLOT(animTimerEvent()));
    // Repeats every BUSY_PERIOD_MS to refresh the busy state.
    _busyTimer = new QTimer(this);
    connect(_busyTimer, SIGNAL(timeout()), this, SLOT(updateBusyState()));
    _busyTimer->start(BUSY_PERIOD_MS);
}

void ZEVAGUI::loadPlayIcons()
{
    _iconPlayDay = QIcon(":/icons/play_day.png");
    _iconPauseDay = QIcon(":/icons/pause_day.png");
    _iconPlayNight = QIcon(":/icons/play_night.png");
    _iconPauseNight = QIcon(":/icons/pause_night.png");
}

void ZEVAGUI::connectAnimationControls()
{
    connect(toolButton_animVisibility, SIGNAL(toggled(bool)), this, SLOT(toggleAnimControls(bool)));
    connect(toolButton_play, SIGNAL(clicked()), this, SLOT(animPlay()));
    connect(toolButton_prev, SIGNAL(clicked()), this, SLOT(animPrev()));
    connect(toolButton_next, SIGNAL(clicked()), this, SLOT(animNext()));
    connect(horizontalSlider_animPosition, SIGNAL(valueChanged(int)), this, SLOT(animSliderChanged(int)));
    connect(horizontalSlider_animPosition, SIGNAL(sliderReleased()), this, SLOT(animSliderReleased()));
    connect(comboBox_animTimeSpan, SIGNAL(activated(int)), this, SLOT(comboBoxAnimTimeSpan(int)));
    connect(comboBox_animInterval, SIGNAL(activated(int)), this, SLOT(comboBoxAnimInterval(int)));
    connect(comboBox_animSpeed, SIGNAL(activated(int)), this, SLOT(comboBoxAnimSpeed(int)));
    connect(comboBox_animLoopMode, SIGNAL(activated(int)), this, SLOT(comboBoxAnimLoopMode(int)));
}

void ZEVAGUI::connectSelectors()
{
    connect(comboBox_liveMode, SIGNAL(activated(QString)), this, SLOT(comboBoxLiveMode(QString)));
    connect(comboBox_radarSite, SIGNAL(activated(QString)), this, SLOT(comboBoxRadarSite(QString)));
    connect(comboBox_displayState, SIGNAL(activated(QString)), this, SLOT(comboBoxDisplayState(QString const&)));
    connect(comboBox_viewAngle, SIGNAL(activated(QString)), this, SLOT(comboBoxViewAngle(QString const&)));
}

void ZEVAGUI::connectFileActions()
{
    connect(importData, SIGNAL(triggered()), this, SLOT(fileOpen3DData()));
    connect(closeAction, SIGNAL(triggered()), this, SLOT(fileClose()));
    connect(exitAction, SIGNAL(triggered()), this, SLOT(close()));
}

// Restores the four playback selectors from stored indexes. An out-of-range index is logged and
// clamped: with 4 items, a stored 6 selects item 3 and -1 selects item 0.
void ZEVAGUI::restoreAnimationSelectors()
{
    const struct {
        QComboBox* selector;
        int index;
    } selectors[] = {
        { comboBox_animTimeSpan, _generalSettings->getAnimTimeSpan() },
        { comboBox_animInterval, _generalSettings->getAnimFrameInterval() },
        { comboBox_animLoopMode, _generalSettings->getAnimLoopMode() },
        { comboBox_animSpeed, _generalSettings->getAnimSpeed() },
    };
    for (auto const& entry : selectors) {
        int last = entry.selector->count() - 1;
        if (entry.index < 0 || entry.index > last)
            ZEVALog::Instance()->logWarning("Stored index " + QString::number(entry.index) + " of "
                                            + entry.selector->objectName() + " is out of range");
        entry.selector->setCurrentIndex(qBound(0, entry.index, last));
    }
}

// The group buttons fold their frames; layer opacity is not offered.
void ZEVAGUI::prepareLayerPanel()
{
    // Each group button shows or hides its frame directly through setVisible.
    connect(toolButton_RadarGroup, SIGNAL(toggled(bool)), frame_RadarGroup, SLOT(setVisible(bool)));
    connect(toolButton_GEOGroup, SIGNAL(toggled(bool)), frame_GEOGroup, SLOT(setVisible(bool)));
    hideOpacityControls();
}

void ZEVAGUI::hideOpacityControls()
{
    // Every alpha button and opacity slider of the layer panel listed here is hidden.
    QWidget* controls[] = {
        pushButton_RadarLayersAlpha, pushButton_OutlineAlpha, pushButton_3DProductAlpha,
        pushButton_2DProductAlpha, pushButton_GEOLayersAlpha, pushButton_3DTerrainAlpha,
        pushButton_RangeRingsAlpha, pushButton_LatLonGridAlpha, pushButton_LandmarksAlpha,
        horizontalSlider_RadarGroup, horizontalSlider_Outline, horizontalSlider_3DProduct,
        horizontalSlider_2DProduct, horizontalSlider_GEOGroup, horizontalSlider_3DTerrain,
        horizontalSlider_LatLonGrid, horizontalSlider_RangeRings, horizontalSlider_Landmarks,
    };
    for (QWidget* control : controls)
        control->hide();
}

void ZEVAGUI::fillPresetsAndGroups()
{
    logDebug("*** Updating preset managers..");
    updateDisplayStates();
    updateViewAngles();
    logDebug("*** Updating GUI groups..");
    updateGUIGroups();
}

void ZEVAGUI::createServiceCheck()
{
    _serviceCheck = new ZEVAServiceStatusCheck(this);
    // Each checked state from the service check is passed to applyBackgroundState().
    connect(_serviceCheck, &ZEVAServiceStatusCheck::stateChecked, this, &ZEVAGUI::applyBackgroundState);
}

// initialize() runs after a delay that lets the window show first; the window is busy until then.
void ZEVAGUI::scheduleInitialization()
{
    // A non-null _initTimer marks initialization as still pending; initialize() clears it.
    _initTimer = new QTimer(this);
    _initTimer->setSingleShot(true);
    connect(_initTimer, SIGNAL(timeout()), this, SLOT(initialize()));
    _initTimer->start(INIT_DELAY_MS);
    // Called here and again at the end of initialize(), so the busy state is refreshed both before
    // and after the start.
    updateBusyState();
}

// Public so it can be called directly before the delay ends. The guard on _initTimer makes any
// later call, including the timer's own, return at once.
void ZEVAGUI::initialize()
{
    // Runs once: either the delayed start or a direct call, whichever comes first.
    if (!_initTimer)
        return;
    logDebug("ZEVAGUI::initialize() called.");
    _initTimer->stop();
    // Uses deleteLater() rather than delete, because this may be running inside the timer's own
    // timeout signal.
    _initTimer->deleteLater();
    _initTimer = nullptr;
    // Restored to the value the member is declared with, before the first background check.
    _backgroundState = -2;
    checkBackgroundStatus();
    // From here on the background status is checked every BACKGROUND_CHECK_PERIOD_MS.
    _backgroundTimer = new QTimer(this);
    connect(_backgroundTimer, SIGNAL(timeout()), this, SLOT(checkBackgroundStatus()));
    _backgroundTimer->start(BACKGROUND_CHECK_PERIOD_MS);
    toggleLiveMode(_generalSettings->isLiveMode());
    updateBusyState();
    _splash.hide();
    // An empty 3D data directory is taken as unset paths. The history explains why, naming the
    // settings file when ZEVAConfig reports it unreadable, and the settings dialog opens with its
    // action checked to match.
    if (_generalSettings->get3DDir().isEmpty()) {
        QString const unreadable = ZEVAConfig::unreadableSettingsFile();
        if (!unreadable.isEmpty()) {
            ZEVALog::Instance()->logHistory(tr("The settings file cannot be read:"));
            ZEVALog::Instance()->logHistory("- " + unreadable);
        }
        ZEVALog::Instance()->logHistory(tr("Please, set up your data paths."));
        _settingsDialog->show();
        settings->setChecked(true);
    }
    logDebug("ZEVAGUI::initialize() finished.");
}

void ZEVAGUI::stopTimers()
{
    // _initTimer is null once initialize() has run, and _backgroundTimer is null until then, hence
    // the null checks.
    for (QTimer* timer : { _animTimer, _busyTimer, _backgroundTimer, _initTimer }) {
        if (timer)
            timer->stop();
    }
    _serviceCheck->cancel();
}

void ZEVAGUI::abortVisualizationsInProgress()
{
    // Waits at most SHUTDOWN_WAIT_MS in total, so with 20000 ms the message reads 20 s. The
    // returned count is the number of visualizations still running at the deadline.
    int const leftBehind = _visualizations.abandonAll(QDeadlineTimer(SHUTDOWN_WAIT_MS));
    if (leftBehind > 0)
        ZEVALog::Instance()->logError("ZEVAGUI::closeEvent(): " + QString::number(leftBehind)
                                      + " visualization(s) did not stop within "
                                      + QString::number(SHUTDOWN_WAIT_MS / 1000) + " s; leaving them behind.");
}

void ZEVAGUI::closeEvent(QCloseEvent* event)
{
    logDebug("ZEVAGUI::closeEvent() called.");
    // Shut-down work runs only for the first close event; later ones are just accepted.
    if (!_closing) {
        _closing = true;
        ZEVALog::Instance()->logHistory(tr("Shutting down..."));
        stopTimers();
        abortVisualizationsInProgress();
    }
    // The close is never refused.
    event->accept();
    logDebug("ZEVAGUI::closeEvent() finished.");
}

void ZEVAGUI::hideToolDialogs()
{
    hideCursorTool();
    hideProductInfo();
    hideExtraWindow();
}

// Timers go first so none of their slots run during tear-down. Display states, window placement
// and settings are saved while the objects they read still exist. The dialogs are released before
// the renderer and data store, and the shared settings last.
ZEVAGUI::~ZEVAGUI()
{
    logDebug("ZEVAGUI::~ZEVAGUI() called.");
    _closing = true;
    delete _busyTimer;
    _busyTimer = nullptr;
    delete _animTimer;
    _animTimer = nullptr;
    delete _backgroundTimer;
    _backgroundTimer = nullptr;
    // An empty frame pointer clears the shown data before the animation is released.
    updateData(ZEVADataFrame::Ptr());
    _animation.reset();
    _generalSettings->saveDisplayStates(_currentDisplayState);
    storeGeometryToSettings();
    hideToolDialogs();
    _generalSettings->save();

    _dataFrame.reset();
    _currentDisplayState.reset();
    _currentViewAngle.reset();
    _settingsDialog.reset();
    _productInformation.reset();
    _cursorTool.reset();
    _extraWindow.reset();
    _visualizations.releaseAll();
    _renderer.reset();
    _dataStore.reset();
    // The busy state's cursor is this window's own.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    _generalSettings.reset();
    logDebug("ZEVAGUI::~ZEVAGUI() finished.");
}

ZEVADataFrame::CPtr ZEVAGUI::getCurrentDataFrame() const
{
    return _dataFrame;
}

// Returns the shared, writable settings; the settings dialog saves through it before reloading its
// own copy.
ZEVAGeneralSettings::Ptr ZEVAGUI::getCurrentGeneralSettings() const
{
    return _generalSettings;
}

ZEVADisplayState::CPtr ZEVAGUI::getCurrentDisplayState() const
{
    return _currentDisplayState;
}

ZEVAViewAngle::CPtr ZEVAGUI::getCurrentViewAngle() const
{
    return _currentViewAngle;
}

ZEVARenderer::Ptr ZEVAGUI::getCurrentRenderer() const
{
    return _renderer;
}

// Same object as getCurrentGeneralSettings(), handed out read-only.
ZEVAGeneralSettings::CPtr ZEVAGUI::getVisualizationGeneralSettings()
{
    return _generalSettings;
}

ZEVADisplayState::CPtr ZEVAGUI::getVisualizationDisplayState()
{
    return _currentDisplayState;
}
