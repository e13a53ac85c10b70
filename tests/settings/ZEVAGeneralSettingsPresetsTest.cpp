/*
 * Tests how ZEVAGeneralSettings stores camera view angles and display states as Qt settings
 * arrays. Entry 1 of each array holds the current camera or state under the name "Custom", and
 * entries 2 onward hold the presets. The load functions copy entry 1 into the object passed in and
 * put the rest into getViewAngles() and getDisplayStates(). The name lists prepend a built-in
 * "Default". Further tests cover entries with missing layer keys, cameras that cannot be used,
 * oversized stored array sizes and a file with no group at all.
 */
#include "ZEVAGeneralSettings.h"

#include "ZEVADisplayState.h"
#include "ZEVAViewAngle.h"

#include "SettingsTestSupport.h"

namespace {

class ZEVAGeneralSettingsPresetsTest : public SettingsTest
{
protected:
    static ZEVAViewAngle::Ptr viewAngle(QString const& name, ZEVAPoint3D const& position, ZEVAPoint3D const& direction)
    {
        ZEVAViewAngle::Ptr angle(new ZEVAViewAngle());
        angle->setName(name);
        angle->setCameraPosition(position);
        angle->setCameraDirection(direction);
        return angle;
    }

    // hiddenKey may be a layer or a group key, since getLayer resolves both.
    static ZEVADisplayState::Ptr displayState(QString const& name, int hiddenKey, int opacity)
    {
        ZEVADisplayState::Ptr state(new ZEVADisplayState());
        state->setName(name);
        state->getLayer(hiddenKey)->setVisible(false);
        state->getLayer(hiddenKey)->setOpacity(opacity);
        return state;
    }

    // Components are compared exactly, so a round trip through the settings file must give back
    // every double unchanged.
    static void expectPlacement(ZEVAViewAngle const& angle, ZEVAPoint3D const& position, ZEVAPoint3D const& direction)
    {
        EXPECT_EQ(angle.getCameraPosition().x, position.x);
        EXPECT_EQ(angle.getCameraPosition().y, position.y);
        EXPECT_EQ(angle.getCameraPosition().z, position.z);
        EXPECT_EQ(angle.getCameraDirection().x, direction.x);
        EXPECT_EQ(angle.getCameraDirection().y, direction.y);
        EXPECT_EQ(angle.getCameraDirection().z, direction.z);
    }
};

TEST_F(ZEVAGeneralSettingsPresetsTest, NoPresetsStoresOnlyTheCustomEntry)
{
    ZEVAGeneralSettings settings;
    ZEVAViewAngle::Ptr camera = viewAngle("", ZEVAPoint3D(1, 2, 3000), ZEVAPoint3D(0, 1, -1));
    ZEVADisplayState::Ptr state = displayState("shown", ZEVADisplayState::LAYER_2DPRODUCT, 40);
    // With no presets, each array holds only the entry for the current object.
    ASSERT_TRUE(settings.saveViewAngles(camera));
    ASSERT_TRUE(settings.saveDisplayStates(state));
    QString file = readSettingsFile();
    EXPECT_TRUE(file.contains("VIEWANGLES\\size=1"));
    // Entry 1 is always named Custom, whatever the camera's or state's own name is, here "" and
    // "shown".
    EXPECT_TRUE(file.contains("VIEWANGLES\\1\\viewAngleName=Custom"));
    EXPECT_TRUE(file.contains("DISPLAYSTATES\\size=1"));
    EXPECT_TRUE(file.contains("DISPLAYSTATES\\1\\displayStateName=Custom"));
    // Per-layer keys append the layer key to the name, for example Visible13 and Opacity13 for the
    // 2D product layer.
    EXPECT_TRUE(file.contains("DISPLAYSTATES\\1\\displayStateLayerVisible13=false"));
    EXPECT_TRUE(file.contains("DISPLAYSTATES\\1\\displayStateLayerOpacity13=40"));
    // Saving does not rename the state passed in.
    EXPECT_EQ(state->getName(), "shown");

    ZEVAGeneralSettings fresh;
    ZEVAViewAngle::Ptr loadedCamera = viewAngle("current", ZEVAPoint3D(), ZEVAPoint3D());
    ZEVADisplayState::Ptr loadedState(new ZEVADisplayState());
    fresh.loadViewAngles(loadedCamera);
    fresh.loadDisplayStates(loadedState);
    // Loading takes the placement and flags from entry 1 but keeps each current object's own name:
    // "current" for the camera and the default "Default" for the new state.
    EXPECT_EQ(loadedCamera->getName(), "current");
    expectPlacement(*loadedCamera, ZEVAPoint3D(1, 2, 3000), ZEVAPoint3D(0, 1, -1));
    EXPECT_EQ(loadedState->getName(), "Default");
    EXPECT_FALSE(loadedState->getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->isVisible());
    EXPECT_EQ(loadedState->getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->getOpacity(), 40);
    EXPECT_TRUE(loadedState->getLayer(ZEVADisplayState::LAYER_3DPRODUCT)->isVisible());
    EXPECT_TRUE(fresh.getViewAngles().isEmpty());
    EXPECT_TRUE(fresh.getDisplayStates().isEmpty());
}

TEST_F(ZEVAGeneralSettingsPresetsTest, PresetsRoundTripInOrder)
{
    ZEVAGeneralSettings settings;
    // The values include 1e-6, 0.5 and -0.01 so that the exact comparison checks that doubles
    // survive being written as text.
    settings.getViewAngles() << viewAngle("North", ZEVAPoint3D(0, -1e5, 5e4), ZEVAPoint3D(0, 1, -0.5))
                             << viewAngle("Top", ZEVAPoint3D(0, 0, 2e6), ZEVAPoint3D(0, 1e-6, -1))
                             << viewAngle("Low east", ZEVAPoint3D(2e5, 0.5, 3000), ZEVAPoint3D(-1, 0, -0.01));
    settings.getDisplayStates() << displayState("No terrain", ZEVADisplayState::LAYER_TERRAIN, 0)
                                << displayState("Faint radar", ZEVADisplayState::GROUP_RADAR, 25);
    // The current objects saved here are fresh defaults, since only the presets are checked.
    ASSERT_TRUE(settings.saveViewAngles(ZEVAViewAngle::Ptr(new ZEVAViewAngle())));
    ASSERT_TRUE(settings.saveDisplayStates(ZEVADisplayState::Ptr(new ZEVADisplayState())));

    TestLogCapture log;
    ZEVAGeneralSettings fresh;
    fresh.loadViewAngles(ZEVAViewAngle::Ptr(new ZEVAViewAngle()));
    fresh.loadDisplayStates(ZEVADisplayState::Ptr(new ZEVADisplayState()));

    ASSERT_EQ(fresh.getViewAngles().size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ZEVAViewAngle const& stored = *settings.getViewAngles().at(i);
        ZEVAViewAngle const& loaded = *fresh.getViewAngles().at(i);
        EXPECT_EQ(loaded.getName(), stored.getName());
        expectPlacement(loaded, stored.getCameraPosition(), stored.getCameraDirection());
        QStringList lines = log.lines();
        // Each preset logs "Read preset: #i", counting presets from 0, with its name on the next
        // line.
        int read = lines.indexOf("D: Read preset: #" + QString::number(i));
        ASSERT_GE(read, 0);
        EXPECT_EQ(lines.value(read + 1), "D: name=" + stored.getName());
    }
    // The built-in "Default" comes first, followed by the presets in stored order.
    EXPECT_EQ(fresh.getViewAngleNames(), QStringList({ "Default", "North", "Top", "Low east" }));

    ASSERT_EQ(fresh.getDisplayStates().size(), 2);
    EXPECT_EQ(fresh.getDisplayStateNames(), QStringList({ "Default", "No terrain", "Faint radar" }));
    ZEVADisplayState const& noTerrain = *fresh.getDisplayStates().at(0);
    EXPECT_FALSE(noTerrain.getLayer(ZEVADisplayState::LAYER_TERRAIN)->isVisible());
    EXPECT_EQ(noTerrain.getLayer(ZEVADisplayState::LAYER_TERRAIN)->getOpacity(), 0);
    // Group keys are saved and loaded like layer keys, so the radar group's flags round-trip too.
    EXPECT_TRUE(noTerrain.getLayer(ZEVADisplayState::GROUP_RADAR)->isVisible());
    ZEVADisplayState const& faint = *fresh.getDisplayStates().at(1);
    EXPECT_FALSE(faint.getLayer(ZEVADisplayState::GROUP_RADAR)->isVisible());
    EXPECT_EQ(faint.getLayer(ZEVADisplayState::GROUP_RADAR)->getOpacity(), 25);
    // Only the chosen key changes in each preset; the other layers keep opacity 100.
    EXPECT_EQ(faint.getLayer(ZEVADisplayState::LAYER_TERRAIN)->getOpacity(), 100);

    // A save rewrites the whole array: removed presets leave nothing behind.
    fresh.getViewAngles().removeFirst();
    // Removing "North" and "Top" leaves "Low east" as the only preset, stored at entry 2 after
    // Custom.
    fresh.getViewAngles().removeFirst();
    ASSERT_TRUE(fresh.saveViewAngles(ZEVAViewAngle::Ptr(new ZEVAViewAngle())));
    QString file = readSettingsFile();
    // The trailing newlines make each check match whole values, so for example size=20 would not
    // pass as size=2.
    EXPECT_TRUE(file.contains("VIEWANGLES\\2\\viewAngleName=Low east\n")) << file.toStdString();
    EXPECT_TRUE(file.contains("VIEWANGLES\\size=2\n"));
    EXPECT_FALSE(file.contains("VIEWANGLES\\3\\"));
}

TEST_F(ZEVAGeneralSettingsPresetsTest, NamesListTheBuiltInEntryFirst)
{
    ZEVAGeneralSettings settings;
    // With no display-state presets, the list holds only the built-in name.
    EXPECT_EQ(settings.getDisplayStateNames(), QStringList("Default"));
    settings.getViewAngles() << viewAngle("Default", ZEVAPoint3D(), ZEVAPoint3D(0, 0, -1));
    // A preset named "Default" does not replace the built-in entry, and both are listed.
    EXPECT_EQ(settings.getViewAngleNames(), QStringList({ "Default", "Default" }));

    // While this translator is in scope the built-in name is translated; preset names are listed
    // as stored.
    FakeTranslator finnish;
    settings.getDisplayStates() << displayState("A", ZEVADisplayState::LAYER_OUTLINE, 0)
                                << displayState("B", ZEVADisplayState::LAYER_OUTLINE, 0);
    EXPECT_EQ(settings.getDisplayStateNames(), QStringList({ "Oletus", "A", "B" }));
}

TEST_F(ZEVAGeneralSettingsPresetsTest, EntryWithFewerLayersLoadsThemHidden)
{
    // Entry 2 only has keys for group 10 and layer 12, and entry 1 has no layer keys at all.
    writeSettingsFile("[DISPLAYSTATE]\nDISPLAYSTATES\\size=2\n"
                      "DISPLAYSTATES\\1\\displayStateName=Custom\n"
                      "DISPLAYSTATES\\2\\displayStateName=Old\n"
                      "DISPLAYSTATES\\2\\displayStateLayerVisible10=true\n"
                      "DISPLAYSTATES\\2\\displayStateLayerOpacity10=100\n"
                      "DISPLAYSTATES\\2\\displayStateLayerVisible12=true\n"
                      "DISPLAYSTATES\\2\\displayStateLayerOpacity12=70\n");
    ZEVAGeneralSettings settings;
    ZEVADisplayState::Ptr current(new ZEVADisplayState());
    current->setName("mine");
    settings.loadDisplayStates(current);

    EXPECT_EQ(current->getName(), "mine");
    // Missing keys load as hidden for the current state too, while its own name "mine" is kept.
    EXPECT_FALSE(current->getLayer(ZEVADisplayState::LAYER_3DPRODUCT)->isVisible());
    ASSERT_EQ(settings.getDisplayStates().size(), 1);
    ZEVADisplayState const& old = *settings.getDisplayStates().first();
    EXPECT_EQ(old.getName(), "Old");
    EXPECT_TRUE(old.getLayer(ZEVADisplayState::LAYER_3DPRODUCT)->isVisible());
    EXPECT_EQ(old.getLayer(ZEVADisplayState::LAYER_3DPRODUCT)->getOpacity(), 70);
    for (int key : { ZEVADisplayState::LAYER_OUTLINE, ZEVADisplayState::LAYER_2DPRODUCT, ZEVADisplayState::GROUP_GEO, ZEVADisplayState::LAYER_TERRAIN, ZEVADisplayState::LAYER_LATLONGRID, ZEVADisplayState::LAYER_GEOLABELS, ZEVADisplayState::LAYER_RANGERINGS }) {
        SCOPED_TRACE(key);
        // Every key missing from the entry loads hidden with opacity 0, including group 40.
        EXPECT_FALSE(old.getLayer(key)->isVisible());
        EXPECT_EQ(old.getLayer(key)->getOpacity(), 0);
    }
}

TEST_F(ZEVAGeneralSettingsPresetsTest, UnusableStoredCameraGetsTheDefaultPlacement)
{
    // Custom has no camera values, Flat has a zero direction, and Broken has a NaN position. Good
    // gives only PosZ and DirY, so its other components read as 0.
    writeSettingsFile("[VIEWANGLE]\nVIEWANGLES\\size=4\n"
                      "VIEWANGLES\\1\\viewAngleName=Custom\n"
                      "VIEWANGLES\\2\\viewAngleName=Flat\n"
                      "VIEWANGLES\\2\\viewAngleCamPosZ=5000\n"
                      "VIEWANGLES\\2\\viewAngleCamDirX=0\nVIEWANGLES\\2\\viewAngleCamDirY=0\n"
                      "VIEWANGLES\\2\\viewAngleCamDirZ=0\n"
                      "VIEWANGLES\\3\\viewAngleName=Broken\n"
                      "VIEWANGLES\\3\\viewAngleCamPosX=nan\nVIEWANGLES\\3\\viewAngleCamDirZ=-1\n"
                      "VIEWANGLES\\4\\viewAngleName=Good\n"
                      "VIEWANGLES\\4\\viewAngleCamPosZ=8000\nVIEWANGLES\\4\\viewAngleCamDirY=1\n");
    TestLogCapture log;
    ZEVAGeneralSettings settings;
    ZEVAViewAngle::Ptr current(new ZEVAViewAngle());
    settings.loadViewAngles(current);

    const ZEVAPoint3D homePosition(0, 0, 2000000);
    const ZEVAPoint3D homeDirection(0, 1e-6, -1);
    // Unusable cameras fall back to position (0, 0, 2000000) looking along (0, 1e-6, -1), and the
    // preset is still kept with that placement rather than dropped.
    expectPlacement(*current, homePosition, homeDirection);
    ASSERT_EQ(settings.getViewAngles().size(), 3);
    expectPlacement(*settings.getViewAngles().at(0), homePosition, homeDirection);
    expectPlacement(*settings.getViewAngles().at(1), homePosition, homeDirection);
    expectPlacement(*settings.getViewAngles().at(2), ZEVAPoint3D(0, 0, 8000), ZEVAPoint3D(0, 1, 0));
    // Each fallback logs a warning naming the entry, but Good logs none.
    for (QString const name : { "Custom", "Flat", "Broken" })
        EXPECT_TRUE(log.anyLineContains("W: Stored view angle '" + name + "' has no usable camera direction"))
            << name.toStdString();
    EXPECT_FALSE(log.anyLineContains("'Good'"));
}

// A stored size is no reason to read two thousand million entries that are not there.
TEST_F(ZEVAGeneralSettingsPresetsTest, SizesBeyondTheStoredEntriesReadOnlyTheEntries)
{
    // Only two entries of each array exist, so loading must stop at the stored entries and warn
    // instead of looping to the stored size.
    writeSettingsFile("[DISPLAYSTATE]\nDISPLAYSTATES\\size=2000000000\n"
                      "DISPLAYSTATES\\1\\displayStateName=Custom\n"
                      "DISPLAYSTATES\\1\\displayStateLayerVisible12=true\n"
                      "DISPLAYSTATES\\2\\displayStateName=Storms\n"
                      "[VIEWANGLE]\nVIEWANGLES\\size=2000000000\n"
                      "VIEWANGLES\\1\\viewAngleName=Custom\n"
                      "VIEWANGLES\\1\\viewAngleCamPosZ=9000\nVIEWANGLES\\1\\viewAngleCamDirZ=-1\n"
                      "VIEWANGLES\\2\\viewAngleName=North\n"
                      "VIEWANGLES\\2\\viewAngleCamPosZ=7000\nVIEWANGLES\\2\\viewAngleCamDirY=1\n");
    TestLogCapture log;
    ZEVAGeneralSettings settings;
    ZEVADisplayState::Ptr state(new ZEVADisplayState());
    ZEVAViewAngle::Ptr camera(new ZEVAViewAngle());
    settings.loadDisplayStates(state);
    settings.loadViewAngles(camera);

    // Entry 1 still fills the current state and camera, and Storms loads as a preset even though
    // it has no layer keys.
    EXPECT_TRUE(state->getLayer(ZEVADisplayState::LAYER_3DPRODUCT)->isVisible());
    EXPECT_EQ(settings.getDisplayStateNames(), QStringList({ "Default", "Storms" }));
    expectPlacement(*camera, ZEVAPoint3D(0, 0, 9000), ZEVAPoint3D(0, 0, -1));
    EXPECT_EQ(settings.getViewAngleNames(), QStringList({ "Default", "North" }));
    // The warning names the array as group/array.
    EXPECT_TRUE(log.anyLineContains("W: Settings array DISPLAYSTATE/DISPLAYSTATES of "));
    EXPECT_TRUE(log.anyLineContains("W: Settings array VIEWANGLE/VIEWANGLES of "));
}

TEST_F(ZEVAGeneralSettingsPresetsTest, MissingGroupLeavesCurrentAlone)
{
    ZEVAGeneralSettings settings;
    ZEVAViewAngle::Ptr current = viewAngle("x", ZEVAPoint3D(1, 2, 3), ZEVAPoint3D(4, 5, 6));
    // The file has no view-angle group, so the current camera keeps its values, even with a
    // direction that was never checked, and no presets are created.
    settings.loadViewAngles(current);
    expectPlacement(*current, ZEVAPoint3D(1, 2, 3), ZEVAPoint3D(4, 5, 6));
    EXPECT_TRUE(settings.getViewAngles().isEmpty());
}

} // namespace
