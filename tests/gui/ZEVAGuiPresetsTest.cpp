// The main window's display-state and view-angle selectors, the preset managers opened from them and
// the camera followed into the current view angle, in process.
#include "ZEVAGui.h"

#include "ZEVACameraInteractor.h"
#include "ZEVADisplayStateManager.h"
#include "ZEVAViewAngleManager.h"

#include "ComboBoxItems.h"
#include "MainWindowFixture.h"
#include "SettingsTestSupport.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace {

// The short name S is used only for the layer constants of the display state.
typedef ZEVADisplayState S;

// Camera positions come back through floating-point camera transforms, so each axis is compared
// within 1e-6 instead of exactly; used with EXPECT_PRED2 so a failure prints both points.
bool samePoint(ZEVAPoint3D const& a, ZEVAPoint3D const& b)
{
    return qAbs(a.x - b.x) < 1e-6 && qAbs(a.y - b.y) < 1e-6 && qAbs(a.z - b.z) < 1e-6;
}

// Runs act on the modal dialog of type Dialog as soon as it is open; exec() runs in between.
template <typename Dialog>
void whenOpen(std::function<void(Dialog&)> act)
{
    // A zero-delay timer runs the check once the event loop turns again, which happens inside the
    // dialog's exec(); until a modal widget of type Dialog is active, the lambda queues itself
    // again, once per pass of the loop.
    QTimer::singleShot(0, [act] {
        // qobject_cast gives null both when no modal widget is open and when the active one is of
        // another type; both cases wait for the next pass.
        Dialog* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog)
            act(*dialog);
        else
            whenOpen<Dialog>(act);
    });
}

// The window, openWindow, storePresets, settingsFile and the combo-box helpers used below come
// from the two fixture bases.
class ZEVAGuiPresetsTest : public MainWindowFixture<SettingsTest>
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // Service checks the window runs get /bin/false, which exits with a nonzero status.
        ZEVAApplication::serviceCommand = "/bin/false";
    }

    void TearDown() override
    {
        // The command is cleared only after the base teardown, so it stays set while the window is
        // taken down.
        MainWindowFixture::TearDown();
        ZEVAApplication::serviceCommand.clear();
    }

    // Presets stored before the start, then the window the test uses.
    void startWithPresets(QStringList const& displayStates, QStringList const& viewAngles)
    {
        QList<ZEVADisplayState::Ptr> states;
        for (int i = 0; i < displayStates.size(); ++i) {
            ZEVADisplayState::Ptr preset(new ZEVADisplayState());
            preset->setName(displayStates.at(i));
            // Each display-state preset hides terrain and gives it opacity 10 + i: Night gets 10
            // and Storm 11, so a test can tell from the terrain layer which preset was applied.
            preset->getLayer(S::LAYER_TERRAIN)->setVisible(false);
            preset->getLayer(S::LAYER_TERRAIN)->setOpacity(10 + i);
            states << preset;
        }
        QList<ZEVAViewAngle::Ptr> angles;
        for (int i = 0; i < viewAngles.size(); ++i) {
            ZEVAViewAngle::Ptr preset(new ZEVAViewAngle());
            preset->setName(viewAngles.at(i));
            // View-angle presets share one direction and differ only in position.
            preset->setCameraPosition(presetPosition(i));
            preset->setCameraDirection({ 0, 1, -1 });
            angles << preset;
        }
        // Stored before openWindow so the window loads these presets when it starts.
        storePresets(states, angles);
        openWindow();
    }

    // Index 0 gives (1000, -50000, 20000) and index 1 gives (2000, -50000, 20000): the x value
    // alone tells the presets apart.
    static ZEVAPoint3D presetPosition(int index) { return { 1000.0 * (index + 1), -50000, 20000 }; }

    ZEVAGeneralSettings::Ptr settings() const { return window->getCurrentGeneralSettings(); }
    vtkSmartPointer<ZEVACameraInteractor> navigator() const
    {
        return window->getCurrentRenderer()->getCameraInteractor();
    }

    QString lastHistoryLine() const
    {
        // The newest history line is the last item of the list.
        return window->listWidget_history->item(window->listWidget_history->count() - 1)->text();
    }
};

TEST_F(ZEVAGuiPresetsTest, SelectorsListCustomDefaultPresetsAndManage)
{
    startWithPresets({ "Night", "Storm" }, { "North" });
    // Each selector lists Custom, Default, the stored presets in their stored order, then the
    // manager entry last.
    EXPECT_EQ(itemTexts(window->comboBox_displayState),
              QStringList({ "Custom", "Default", "Night", "Storm", "(Manage presets)" }));
    EXPECT_EQ(itemTexts(window->comboBox_viewAngle), QStringList({ "Custom", "Default", "North", "(Manage presets)" }));
    // A fresh window starts on Custom in both selectors.
    EXPECT_EQ(window->comboBox_displayState->currentIndex(), 0);
    EXPECT_EQ(window->comboBox_viewAngle->currentIndex(), 0);
}

TEST_F(ZEVAGuiPresetsTest, DisplayStateChoices)
{
    startWithPresets({ "Night", "Storm" }, {});
    // Index 3 is Storm (Custom 0, Default 1, Night 2, Storm 3), so terrain should be hidden with
    // opacity 11.
    chooseItem(window->comboBox_displayState, 3);
    EXPECT_EQ(lastHistoryLine(), "Display state: Storm");
    ZEVADisplayLayer::CPtr terrain = window->getCurrentDisplayState()->getLayer(S::LAYER_TERRAIN);
    EXPECT_FALSE(terrain->isVisible());
    EXPECT_EQ(terrain->getOpacity(), 11);
    // The terrain button and slider mirror the applied layer.
    EXPECT_FALSE(window->pushButton_3DTerrainVisible->isChecked());
    EXPECT_EQ(window->horizontalSlider_3DTerrain->value(), 11);
    EXPECT_EQ(window->comboBox_displayState->currentIndex(), 3);

    // Storm leaves the outline at its default, so this click turns it off.
    window->pushButton_OutlineVisible->click();
    int lines = window->listWidget_history->count();
    // Choosing Custom applies nothing: it adds no history line, and the outline stays as the click
    // left it.
    chooseItem(window->comboBox_displayState, 0);
    EXPECT_EQ(window->listWidget_history->count(), lines);
    EXPECT_FALSE(window->getCurrentDisplayState()->getLayer(S::LAYER_OUTLINE)->isVisible());

    chooseItem(window->comboBox_displayState, 1);
    EXPECT_EQ(lastHistoryLine(), "Display state: Default");
    // Default makes every group and every layer visible at opacity 100.
    for (ZEVADisplayGroup::Ptr const& group : window->getCurrentDisplayState()->getMembers()) {
        EXPECT_TRUE(group->isVisible());
        for (ZEVADisplayLayer::Ptr const& layer : group->getMembers()) {
            EXPECT_TRUE(layer->isVisible()) << layer->getName().toStdString();
            EXPECT_EQ(layer->getOpacity(), 100) << layer->getName().toStdString();
        }
    }
    EXPECT_TRUE(window->pushButton_3DTerrainVisible->isChecked());
    EXPECT_EQ(window->horizontalSlider_3DTerrain->value(), 100);
    EXPECT_EQ(window->getCurrentDisplayState()->getLayer(S::LAYER_OUTLINE)->getDrawOrder(), 301);
}

TEST_F(ZEVAGuiPresetsTest, ViewAngleChoicesMoveTheCamera)
{
    startWithPresets({}, { "North", "South" });
    // The view angle recorded at start, before any preset moves the camera.
    ZEVAPoint3D recorded = window->getCurrentViewAngle()->getCameraPosition();

    // South is index 3, so the camera should land on presetPosition(1) = (2000, -50000, 20000).
    chooseItem(window->comboBox_viewAngle, 3);
    EXPECT_EQ(lastHistoryLine(), "View angle: South");
    EXPECT_PRED2(samePoint, navigator()->getCameraPosition(), presetPosition(1));
    EXPECT_EQ(window->comboBox_viewAngle->currentIndex(), 3) << "a preset is applied silently";
    EXPECT_PRED2(samePoint, window->getCurrentViewAngle()->getCameraPosition(), recorded)
        << "the current view angle follows camera events only";

    // Only choosing Custom copies the camera position into the current view angle.
    chooseItem(window->comboBox_viewAngle, 0);
    EXPECT_PRED2(samePoint, window->getCurrentViewAngle()->getCameraPosition(), presetPosition(1))
        << "choosing Custom records the camera";

    // A camera move while on Custom updates the current view angle and leaves the selector on
    // Custom.
    navigator()->rotateCameraTarget(20, 5);
    navigator()->applyCamera(false);
    EXPECT_EQ(window->comboBox_viewAngle->currentIndex(), 0);
    EXPECT_PRED2(samePoint, window->getCurrentViewAngle()->getCameraPosition(), navigator()->getCameraPosition());
    // North moves the camera to a preset position before Default is chosen.
    chooseItem(window->comboBox_viewAngle, 2);

    chooseItem(window->comboBox_viewAngle, 1);
    EXPECT_EQ(lastHistoryLine(), "View angle: Default");
    EXPECT_EQ(window->comboBox_viewAngle->currentIndex(), 1);
    // Default sends the camera to its home position and records that position as the current view
    // angle.
    EXPECT_PRED2(samePoint, navigator()->getCameraPosition(), navigator()->getHomePosition());
    EXPECT_PRED2(samePoint, window->getCurrentViewAngle()->getCameraPosition(), navigator()->getHomePosition());
}

TEST_F(ZEVAGuiPresetsTest, ClosingAManagerWithoutApplyingKeepsCustomAndSaves)
{
    startWithPresets({ "Night" }, {});
    // The action is queued before the manager opens, because chooseItem on the last entry blocks
    // in the manager's exec() until Close is clicked.
    whenOpen<ZEVADisplayStateManager>([](ZEVADisplayStateManager& manager) {
        manager.lineEdit_presetName->setText("Evening");
        manager.pushButton_save->click();
        manager.pushButton_close->click();
    });
    // The last entry is "(Manage presets)".
    chooseItem(window->comboBox_displayState, window->comboBox_displayState->count() - 1);
    // A preset saved in the manager is inserted after the existing presets, ahead of the manager
    // entry; closing without Apply returns the selector to Custom.
    EXPECT_EQ(itemTexts(window->comboBox_displayState),
              QStringList({ "Custom", "Default", "Night", "Evening", "(Manage presets)" }));
    EXPECT_EQ(window->comboBox_displayState->currentIndex(), 0);

    // Reading the file shows that the save reached the disk during the manager session.
    QSettings stored(settingsFile(), QSettings::IniFormat);
    stored.beginGroup(ZEVAConfig::DISPLAY_STATE_GROUP);
    EXPECT_EQ(stored.beginReadArray(ZEVAConfig::DISPLAY_STATE_ARRAY), 3);
}

TEST_F(ZEVAGuiPresetsTest, PresetAppliedInAManagerIsShownAfterItCloses)
{
    startWithPresets({ "Night" }, { "North" });
    whenOpen<ZEVADisplayStateManager>([](ZEVADisplayStateManager& manager) {
        manager.lineEdit_presetName->setText("Evening");
        manager.pushButton_save->click();
        // Row 1 of the manager's list is Evening, saved just before.
        manager.listWidget_displayStates->item(1)->setSelected(true);
        manager.pushButton_apply->click();
        manager.pushButton_close->click();
    });
    // The outline is turned off before the manager opens, so Evening is saved from a state with
    // the outline off.
    window->pushButton_OutlineVisible->click();
    chooseItem(window->comboBox_displayState, window->comboBox_displayState->count() - 1);
    EXPECT_EQ(window->comboBox_displayState->currentText(), "Evening");
    // Evening sits at index 3: Custom, Default, Night, Evening.
    EXPECT_EQ(window->comboBox_displayState->currentIndex(), 3);
    EXPECT_FALSE(window->getCurrentDisplayState()->getLayer(S::LAYER_OUTLINE)->isVisible())
        << "Evening was saved from the state with the outline off";

    // Moving and applying the camera gives the view-angle preset saved below this position.
    navigator()->setCameraPosition({ 0, -90000, 30000 });
    navigator()->applyCamera(false);
    whenOpen<ZEVAViewAngleManager>([](ZEVAViewAngleManager& manager) {
        manager.lineEdit_presetName->setText("Low");
        manager.pushButton_save->click();
        manager.listWidget_viewAngles->item(1)->setSelected(true);
        manager.pushButton_apply->click();
        manager.pushButton_close->click();
    });
    chooseItem(window->comboBox_viewAngle, window->comboBox_viewAngle->count() - 1);
    EXPECT_EQ(window->comboBox_viewAngle->currentText(), "Low");
    // Low, applied and saved from the current camera, is the second view-angle preset and matches
    // the camera.
    EXPECT_PRED2(samePoint, settings()->getViewAngles().at(1)->getCameraPosition(), navigator()->getCameraPosition());

    // Both lists are on disk for the next start.
    openWindow();
    // Each names list has one entry ahead of the presets, dropped by mid(1).
    EXPECT_EQ(settings()->getDisplayStateNames().mid(1), QStringList({ "Night", "Evening" }));
    EXPECT_EQ(settings()->getViewAngleNames().mid(1), QStringList({ "North", "Low" }));
}

TEST_F(ZEVAGuiPresetsTest, EqualNamesReselectTheFirst)
{
    // Two presets share the name Twin; index 3 is the second one.
    startWithPresets({ "Twin", "Twin" }, {});
    chooseItem(window->comboBox_displayState, 3);
    whenOpen<ZEVADisplayStateManager>([](ZEVADisplayStateManager& manager) {
        // Row 1 is the second Twin, but after the manager closes, the selector lands on index 2,
        // the first Twin.
        manager.listWidget_displayStates->item(1)->setSelected(true);
        manager.pushButton_apply->click();
        manager.pushButton_close->click();
    });
    chooseItem(window->comboBox_displayState, window->comboBox_displayState->count() - 1);
    EXPECT_EQ(window->comboBox_displayState->currentIndex(), 2);
}

TEST_F(ZEVAGuiPresetsTest, FailedSavesAreReported)
{
    startWithPresets({}, {});
    // A directory takes the settings file's path, so every later save of that file fails.
    ASSERT_TRUE(QFile::remove(settingsFile()));
    ASSERT_TRUE(QDir().mkpath(settingsFile()));

    TestLogCapture log;
    // Closing a manager saves its presets, so Close alone is enough to reach the failing save.
    whenOpen<ZEVAViewAngleManager>([](ZEVAViewAngleManager& manager) { manager.pushButton_close->click(); });
    chooseItem(window->comboBox_viewAngle, window->comboBox_viewAngle->count() - 1);
    EXPECT_EQ(lastHistoryLine(), "View angle presets could not be saved.");

    whenOpen<ZEVADisplayStateManager>([](ZEVADisplayStateManager& manager) { manager.pushButton_close->click(); });
    chooseItem(window->comboBox_displayState, window->comboBox_displayState->count() - 1);
    EXPECT_EQ(lastHistoryLine(), "Display state presets could not be saved.");
    // Besides the history line, the failure is logged at error level.
    EXPECT_TRUE(log.anyLineContains("E: Could not save display-state presets")) << log.lines().join('\n').toStdString();
    // The directory is removed so the path is free again after the test.
    QDir(settingsFile()).removeRecursively();
}

}
