/*
 * Declares the viewer's main window. It inherits the generated form, so its widgets are direct
 * members, and it implements the dialog-parent and several observer interfaces, so dialogs,
 * visualizations, the camera, the point widget and the data store call back into it. Long-lived
 * objects are held by shared pointer, and the getters hand the same settings, presets, renderer
 * and frame to their callers. Four timers drive it: the one-time delayed start that runs
 * initialize(), a repeating busy-state refresh, a repeating background-service check begun by
 * initialize(), and the single-shot playback step.
 */
#ifndef ZEVAGUI_H
#define ZEVAGUI_H

#include "ui_MainWindow.h"

#include "ZEVAAnimation.h"
#include "ZEVACameraInteractorObserver.h"
#include "ZEVADataFrame.h"
#include "ZEVADataStore.h"
#include "ZEVADataStoreObserver.h"
#include "ZEVADialogParentInterface.h"
#include "ZEVADisplayState.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVANewDataRelevance.h"
#include "ZEVAPointWidgetObserver.h"
#include "ZEVARenderer.h"
#include "ZEVAViewAngle.h"
#include "ZEVAVisualization.h"
#include "ZEVAVisualizationObserver.h"
#include "ZEVAVisualizationRoster.h"

#include <QIcon>
#include <QMainWindow>
#include <QSplashScreen>
#include <QVector>

#include <vtkSmartPointer.h>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <functional>

// Only declared here, because the members below hold them through pointers.
class DisplayMode;
class MorvaneStyle;
class QCloseEvent;
class QMenu;
class QTimer;
class ZEVACursorToolDialog;
class ZEVADoubleModeDialog;
class ZEVAGeneralSettingsDialog;
class ZEVAProductInformationDialog;
class ZEVADataSelectionDialog;
class ZEVAServiceStatusCheck;

// The viewer's main window and controller: builds and owns every long-lived object of the viewer.
// The class is laid out as its files are: one block per file, in the order ZEVAGui.cpp (construction,
// shut-down, interface getters), then one ZEVAGui<Topic>.cpp per topic. Each block holds the members
// its file defines and the data that topic owns.
class ZEVAGUI : public QMainWindow,
                public Ui_MainWindow,
                public ZEVADialogParentInterface,
                public ZEVAVisualizationObserver,
                public ZEVACameraInteractorObserver,
                public ZEVAPointWidgetObserver,
                public ZEVADataStoreObserver,
                private boost::noncopyable
{
    Q_OBJECT

    // ===== ZEVAGui.cpp: construction, initialization, shut-down, interface getters =====
public:
    // Longest wait for aborted visualizations to end when the window closes.
    static const int SHUTDOWN_WAIT_MS = 20000;
    // Delay before the scheduled initialize() runs, giving the window time to show first.
    static const int INIT_DELAY_MS = 4000;

    // Builds every part of the window in a fixed order and schedules initialize(); the window has
    // no parent.
    ZEVAGUI();
    // Saves display states, window placement and settings before releasing the owned objects.
    ~ZEVAGUI() override;

    // Each interface getter returns the member itself as a shared pointer, so callers see later
    // changes to the same object.
    ZEVADataFrame::CPtr getCurrentDataFrame() const override;
    ZEVAGeneralSettings::Ptr getCurrentGeneralSettings() const override;
    ZEVADisplayState::CPtr getCurrentDisplayState() const override;
    ZEVAViewAngle::CPtr getCurrentViewAngle() const override;
    ZEVARenderer::Ptr getCurrentRenderer() const override;
    // Non-const overrides that return read-only views of the same settings and display state.
    ZEVAGeneralSettings::CPtr getVisualizationGeneralSettings() override;
    ZEVADisplayState::CPtr getVisualizationDisplayState() override;

    // Seams for tests: the day/night switcher and the data store the window shows data from.
    DisplayMode* displayMode() const { return _displayMode; }
    // Shares ownership of the store with the caller.
    ZEVADataStore::Ptr dataStore() const { return _dataStore; }

public slots:
    // Runs at most once; calls after the first, including the delayed one, return at once.
    void initialize();

protected:
    // Stops timers and abandons running visualizations on the first close, then accepts the event.
    void closeEvent(QCloseEvent* event) override;

private:
    void prepareSplashScreen();
    void setUpWindow();
    void initDisplayMode();
    void applyWidgetStyle();
    void refreshDisplayMode();
    void loadSettingsAndPresets();
    void restoreGeometryFromSettings();
    void storeGeometryToSettings();
    void connectLog();
    void createRenderer();
    void prepareRenderWindow();
    void createDataStore();
    void setDataStoreDirectories();
    void createToolDialogs();
    void createPlaybackControls();
    void createTimers();
    void loadPlayIcons();
    void connectAnimationControls();
    void restoreAnimationSelectors();
    void connectSelectors();
    void connectFileActions();
    void prepareLayerPanel();
    void hideOpacityControls();
    void fillPresetsAndGroups();
    void createServiceCheck();
    void scheduleInitialization();
    void stopTimers();
    void abortVisualizationsInProgress();
    void hideToolDialogs();

    // Runs initialize() after the delayed start; null once it has run.
    QTimer* _initTimer = nullptr;
    // Shared with the dialogs. The settings dialog saves it before reloading its private copy, and
    // the destructor saves it before releasing it last.
    ZEVAGeneralSettings::Ptr _generalSettings;
    ZEVADataStore::Ptr _dataStore;
    ZEVARenderer::Ptr _renderer;
    // Created with new and handed to QApplication::setStyle(), which takes ownership.
    MorvaneStyle* _style = nullptr;
    // Child of this window; holds the registered icons that follow the day or night look.
    DisplayMode* _displayMode = nullptr;
    // Result of the last display-mode switch.
    bool _nightMode = false;
    // Stays on top. Its pixmap and owner are set in prepareSplashScreen(), and initialize() hides
    // it.
    QSplashScreen _splash { QPixmap(), Qt::WindowStaysOnTopHint };
    // Set by the close handler: from then on notifications and finished visualizations are ignored.
    bool _closing = false;

    // ===== ZEVAGuiStatus.cpp: history, status bar, busy state, background-service indicator =====
public:
    static const int HISTORY_LIMIT = 512;
    // Period of _busyTimer, which calls updateBusyState().
    static const int BUSY_PERIOD_MS = 2000;
    // Period of _backgroundTimer, which calls checkBackgroundStatus() once initialize() has
    // started it.
    static const int BACKGROUND_CHECK_PERIOD_MS = 10000;

    bool isBusy() const;
    // Seams for tests: the background-service check and its last state.
    ZEVAServiceStatusCheck* serviceStatusCheck() const { return _serviceCheck; }
    int backgroundState() const { return _backgroundState; }

public slots:
    // Connected to the log so history lines, single or batched, appear in the window.
    void historyAdd(QString const& line);
    void historyAdd(QStringList const& lines);
    void statusAdd(QString const& message, int secs);
    void updateBusyState();
    void checkBackgroundStatus();

private:
    void toggleBackgroundIndicator();
    void toggleButton(QObject* object, QString* iconKeys, QString* texts, QString* toolTips);
    // Receives every stateChecked() from _serviceCheck.
    void applyBackgroundState(int state);
    void setControlsEnabled(bool idle);
    void stopPlaybackWithoutFrames();

    // Set to the same value again in initialize(), before the first check.
    int _backgroundState = -2;
    // Null until initialize() creates it.
    QTimer* _backgroundTimer = nullptr;
    QTimer* _busyTimer = nullptr;
    // Created in the constructor as a child of this window; stopTimers() cancels it.
    ZEVAServiceStatusCheck* _serviceCheck = nullptr;

    // ===== ZEVAGuiSelection.cpp: archive data, live mode, site and product lists, new data =====
public:
    void updateLiveMode();
    void toggleLiveMode(bool live);
    void updateAvailableSites();
    void updateAvailableProducts();
    void updateDataIdLabel(ZEVADataFrame::CPtr frame);
    static QString getDataIdHistory(ZEVAFileLeaf::CPtr leaf);
    void dataStoreNewDataAvailable3d(ZEVADataStore* store, QStringList const& added,
                                     QStringList const& removed) override;
    void dataStoreNewDataAvailable2d(ZEVADataStore* store, QStringList const& added,
                                     QStringList const& removed) override;
    // Seam for tests: runs the modal 3D data selector; the default is exec().
    std::function<int(ZEVADataSelectionDialog&)> runDataSelection;

public slots:
    void fileOpen3DData();
    void fileClose();
    void comboBoxLiveMode(QString const& text);
    void comboBoxRadarSite(QString const& site);

private slots:
    void on_comboBox_3DProduct_activated(int index);
    void on_comboBox_2DProduct_activated(int index);

private:
    typedef ZEVANewDataRelevance::Kind DataKind;
    // One store callback's arguments, kept so that a notification arriving while another is being
    // handled can be queued.
    struct NewDataNotification
    {
        DataKind kind;
        QStringList added;
        QStringList removed;
    };
    void newDataAvailable(DataKind kind, QStringList const& added, QStringList const& removed);
    void handleNewData(NewDataNotification const& notification);
    int countAddedForSelection(DataKind kind, QStringList const& added) const;
    bool shownFrameUses(DataKind kind, QStringList const& removed) const;
    void rescanArchiveSequence();
    void selectedProduct3d(QString* product, QString* configuration) const;
    QString selectedProduct2d() const;
    void reportMissingSelection(QString const& site, QString const& product, QString const& configuration) const;
    void loadArchiveSequence(ZEVAFileLeaf::Ptr const& leaf, QString const& product2d);
    void changeArchiveProduct3d(int index);
    void changeArchiveProduct2d();

    // Notifications that arrived while one was being handled.
    bool _handlingNewData = false;
    // Filled while _handlingNewData is set.
    QVector<NewDataNotification> _queuedNewData;

    // ===== ZEVAGuiShow.cpp: showing data =====
public:
    void updateData(ZEVADataFrame::Ptr newDataFrame);
    void updateVisualization(bool force);
    void setActiveData(ZEVAVisualization::Ptr visualization);
    void visualizationFinished(ZEVAVisualization* visualization) override;
    // Both counts come from the roster.
    int visualizationsInProgress() const { return _visualizations.visualizationsInProgress(); }
    int visualizationsRetiring() const { return _visualizations.retiringVisualizations(); }

private:
    void startVisualization(ZEVADataFrame::Ptr dataFrame);
    void logDataDescription(ZEVAFileLeaf const& leaf) const;
    bool isInSequence(ZEVADataFrame::CPtr dataFrame) const;
    void showFinishedVisualization(ZEVAVisualization::Ptr const& visualization);
    void advancePlayback();
    void showNewVisualization(ZEVAVisualization::Ptr const& visualization);
    void clearView();
    void resetCamera(ZEVAPoint3D const& position, double range, double maxTargetDistance);

    // The frame returned by getCurrentDataFrame(). The destructor clears it through updateData()
    // before resetting it.
    ZEVADataFrame::Ptr _dataFrame;
    // The requested, shown, in-progress and retiring visualizations of the 3D view.
    ZEVAVisualizationRoster _visualizations;

    // ===== ZEVAGuiPlayback.cpp: playback and animation controls =====
public:
    int getAnimTimeSpanInSecs() const;
    int getAnimFrameIntervalInSecs() const;
    int getAnimSpeedInSecs() const;
    void startAnimTimer(int ms);
    void updateAnimIcons();
    void updateAnimControls();
    bool isPlaying() const { return _playing; }
    QTimer* animTimer() const { return _animTimer; }
    ZEVAAnimation::Ptr animation() const { return _animation; }

public slots:
    void animVisibility(int state);
    void animTimerEvent();
    void toggleAnimControls(bool on);
    void animPlay();
    void animPrev();
    void animNext();
    void animSliderChanged(int value);
    void animSliderReleased();
    void comboBoxAnimTimeSpan(int index);
    void comboBoxAnimInterval(int index);
    void comboBoxAnimLoopMode(int index);
    void comboBoxAnimSpeed(int index);

private:
    void showSequencePosition();
    void stopPlayback();
    // Takes the settings setter as a member-function pointer, so one helper serves all four
    // playback selectors.
    void storeAnimSelector(void (ZEVAGeneralSettings::*setter)(int), int index);

    bool _playing = false;
    ZEVAAnimation::Ptr _animation;
    // Child of this window, single-shot and connected to animTimerEvent(); the destructor deletes
    // it before releasing the shared objects.
    QTimer* _animTimer = nullptr;
    // Play and pause icons for the day and night looks, loaded from resources in loadPlayIcons().
    QIcon _iconPlayDay;
    QIcon _iconPauseDay;
    QIcon _iconPlayNight;
    QIcon _iconPauseNight;

    // ===== ZEVAGuiLayers.cpp: layer visibility buttons =====
private slots:
    // Connected by name through setupUi(); each slot matches a visibility button of the layer
    // panel.
    void on_pushButton_RadarLayersVisible_clicked(bool checked);
    void on_pushButton_OutlineVisible_clicked(bool checked);
    void on_pushButton_3DProductVisible_clicked(bool checked);
    void on_pushButton_2DProductVisible_clicked(bool checked);
    void on_pushButton_GEOLayersVisible_clicked(bool checked);
    void on_pushButton_3DTerrainVisible_clicked(bool checked);
    void on_pushButton_LatLonGridVisible_clicked(bool checked);
    void on_pushButton_RangeRingsVisible_clicked(bool checked);
    void on_pushButton_LandmarksVisible_clicked(bool checked);

private:
    void updateGUIGroups();
    void layerButtonClicked(int key, bool checked);
    void toggleGroup(int key, bool on);
    void toggleLayer(int key, bool on);

    // ===== ZEVAGuiPresets.cpp: display-state and view-angle presets, camera =====
public:
    void cameraMoved(ZEVACameraInteractor* interactor) override;
    void cameraReset(ZEVACameraInteractor* interactor) override;

public slots:
    void comboBoxDisplayState(QString const& state);
    void comboBoxViewAngle(QString const& angle);
    void displayStatePresetItemApplied(int row);
    void viewAnglePresetItemApplied(int row);

private:
    void updateDisplayStates();
    void updateViewAngles();
    void applyDisplayState(ZEVADisplayState const& state, QString const& debugLine);
    void applyViewAngle(ZEVAViewAngle const& angle);
    void recordCamera();
    void saveDisplayStatePresets();
    void saveViewAnglePresets();

    // Shared with dialogs and visualizations through the getters; the destructor saves the display
    // state before releasing both.
    ZEVADisplayState::Ptr _currentDisplayState;
    ZEVAViewAngle::Ptr _currentViewAngle;

    // ===== ZEVAGuiToolWindows.cpp: product information, cursor tool, extra window =====
public:
    void updateToolDialogs();
    void pointWidgetUpdated(ZEVAPointWidget* widget, ZEVAPoint3D const& point) override;
    ZEVAColormap::CPtr getCurrentColorMap() const override;
    vtkSmartPointer<vtkDataSet> getCurrentVTK3DDataSet() const override;

private slots:
    void on_productInfo_triggered();
    void on_cursorTool_triggered();
    void on_extraWindow_triggered();
    void applyProductInfo();
    void hideProductInfo();
    void hideCursorTool();
    void hideExtraWindow();
    void hideSettings();

private:
    void showExtraWindow();

    // Tool dialogs, parented to this window and released explicitly in the destructor before the
    // renderer and data store.
    boost::shared_ptr<ZEVAProductInformationDialog> _productInformation;
    boost::shared_ptr<ZEVACursorToolDialog> _cursorTool;
    boost::shared_ptr<ZEVADoubleModeDialog> _extraWindow;

    // ===== ZEVAGuiActions.cpp: settings, help, export and view actions =====
public slots:
    void applySettings();
    void clearGeoCache();

private slots:
    void on_settings_triggered();
    void on_help_triggered();
    void on_snapshot_triggered();
    void on_fullScreen_triggered();
    void on_floatsHide_triggered();

private:
    void repointDataStore();
    void runHelpMenu(QMenu& menu);

    // Its applyChanges(), clearGeoCache() and finished() signals go to applySettings(),
    // clearGeoCache() and hideSettings(). initialize() opens it when no 3D directory is set.
    boost::shared_ptr<ZEVAGeneralSettingsDialog> _settingsDialog;
};

#endif
