// The main window's layer buttons and the current display state, in process.
#include "ZEVAGui.h"

#include "MainWindowFixture.h"
#include "SettingsTestSupport.h"

#include <QApplication>


namespace {

// The short alias keeps the case tables below readable.
typedef ZEVADisplayState S;

// The window past its delayed start, so the layer pane takes clicks.
class ZEVAGuiLayersTest : public MainWindowFixture<SettingsTest>
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        ZEVAApplication::serviceCommand = "/bin/false";
        openWindow();
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        ZEVAApplication::serviceCommand.clear();
    }

    // The window is destroyed before the file is removed, because it stores its state when it
    // quits. Removed the other way round, the next window would read back the old state instead of
    // the defaults, where every layer is visible.
    void openWindowWithoutStoredState()
    {
        window.reset();
        QFile::remove(settingsFile());
        openWindow();
    }

    // Any key outside allKeys gives nullptr.
    QPushButton* button(int key) const
    {
        switch (key) {
        case S::GROUP_RADAR: return window->pushButton_RadarLayersVisible;
        case S::LAYER_OUTLINE: return window->pushButton_OutlineVisible;
        case S::LAYER_3DPRODUCT: return window->pushButton_3DProductVisible;
        case S::LAYER_2DPRODUCT: return window->pushButton_2DProductVisible;
        case S::GROUP_GEO: return window->pushButton_GEOLayersVisible;
        case S::LAYER_TERRAIN: return window->pushButton_3DTerrainVisible;
        case S::LAYER_LATLONGRID: return window->pushButton_LatLonGridVisible;
        case S::LAYER_RANGERINGS: return window->pushButton_RangeRingsVisible;
        case S::LAYER_GEOLABELS: return window->pushButton_LandmarksVisible;
        }
        return nullptr;
    }

    // Visible flags of the current display state, which every button must show as well.
    QList<int> visibleKeys() const
    {
        QList<int> keys;
        for (int key : allKeys) {
            // Each button is checked against the model while the keys are collected, so the result
            // keeps the order of allKeys and compares directly with the tables.
            bool visible = window->getCurrentDisplayState()->getLayer(key)->isVisible();
            EXPECT_EQ(button(key)->isChecked(), visible) << "button of layer " << key;
            if (visible)
                keys << key;
        }
        return keys;
    }

    // Each group comes right before its members, and every expected list in the tests follows this
    // order.
    const QList<int> allKeys { S::GROUP_RADAR, S::LAYER_OUTLINE,    S::LAYER_3DPRODUCT,  S::LAYER_2DPRODUCT, S::GROUP_GEO,
                               S::LAYER_TERRAIN, S::LAYER_LATLONGRID, S::LAYER_RANGERINGS, S::LAYER_GEOLABELS };
};

TEST_F(ZEVAGuiLayersTest, StartsWithEveryLayerVisible)
{
    EXPECT_EQ(visibleKeys(), allKeys);
    EXPECT_TRUE(window->groupBox_RadarLayers->isEnabled());
}

TEST_F(ZEVAGuiLayersTest, ClicksFollowTheGroupRules)
{
    // Each case starts from all layers visible. For example, in the third case, radar off hides
    // its three members, and 2D on then turns the radar group back on while outline and 3D stay
    // hidden.
    const struct {
        char const* what;
        QList<int> clicks;
        QList<int> visible;
    } cases[] = {
        { "group off hides its members", { S::GROUP_GEO },
          { S::GROUP_RADAR, S::LAYER_OUTLINE, S::LAYER_3DPRODUCT, S::LAYER_2DPRODUCT } },
        { "group on shows every member", { S::LAYER_TERRAIN, S::LAYER_GEOLABELS, S::GROUP_GEO, S::GROUP_GEO }, allKeys },
        { "member on turns its group on, the others stay off", { S::GROUP_RADAR, S::LAYER_2DPRODUCT },
          { S::GROUP_RADAR, S::LAYER_2DPRODUCT, S::GROUP_GEO, S::LAYER_TERRAIN, S::LAYER_LATLONGRID,
            S::LAYER_RANGERINGS, S::LAYER_GEOLABELS } },
        { "last member off leaves the group on", { S::LAYER_OUTLINE, S::LAYER_3DPRODUCT, S::LAYER_2DPRODUCT },
          { S::GROUP_RADAR, S::GROUP_GEO, S::LAYER_TERRAIN, S::LAYER_LATLONGRID, S::LAYER_RANGERINGS,
            S::LAYER_GEOLABELS } },
        { "member off touches nothing else", { S::LAYER_RANGERINGS },
          { S::GROUP_RADAR, S::LAYER_OUTLINE, S::LAYER_3DPRODUCT, S::LAYER_2DPRODUCT, S::GROUP_GEO, S::LAYER_TERRAIN,
            S::LAYER_LATLONGRID, S::LAYER_GEOLABELS } },
    };
    for (auto const& entry : cases) {
        // A fresh window per case keeps one case's clicks from carrying into the next.
        openWindowWithoutStoredState();
        for (int key : entry.clicks)
            button(key)->click();
        EXPECT_EQ(visibleKeys(), entry.visible) << entry.what;
    }
}

TEST_F(ZEVAGuiLayersTest, AClickMovesThePresetSelectorToCustomWithoutApplyingIt)
{
    ZEVADisplayState::Ptr night(new ZEVADisplayState());
    night->setName("Night");
    night->getLayer(S::LAYER_TERRAIN)->setVisible(false);
    window->getCurrentGeneralSettings()->getDisplayStates().append(night);
    // The new window lists the preset that was appended to the settings of the one it replaces.
    openWindow();
    // Index 2 comes after the custom entry and the default, so it is Night.
    window->comboBox_displayState->setCurrentIndex(2);
    ASSERT_EQ(window->comboBox_displayState->currentText(), "Night");

    // The capture starts here, so only lines logged by the click are searched.
    TestLogCapture log;
    window->pushButton_LatLonGridVisible->click();
    EXPECT_EQ(window->comboBox_displayState->currentIndex(), 0);
    // Terrain is still visible and only the lat/lon grid changed.
    EXPECT_TRUE(window->getCurrentDisplayState()->getLayer(S::LAYER_TERRAIN)->isVisible());
    EXPECT_FALSE(window->getCurrentDisplayState()->getLayer(S::LAYER_LATLONGRID)->isVisible());
    EXPECT_TRUE(log.hasLine("D: Lat/lon grid visibility off"));
}

TEST_F(ZEVAGuiLayersTest, TheDisplayStateIsStoredAtQuitAndRestored)
{
    // GEO off hides its four members, lat/lon on turns GEO back on with only the grid, and outline
    // off leaves radar with 3D and 2D. That gives the list checked after the reopen.
    window->pushButton_GEOLayersVisible->click();
    window->pushButton_LatLonGridVisible->click();
    window->pushButton_OutlineVisible->click();
    // Replacing the window stores the state at quit and reads it back in the new one.
    openWindow();
    EXPECT_EQ(visibleKeys(), QList<int>({ S::GROUP_RADAR, S::LAYER_3DPRODUCT, S::LAYER_2DPRODUCT, S::GROUP_GEO,
                                          S::LAYER_LATLONGRID }));
}

}
