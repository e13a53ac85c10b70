/*
 * Tests of ZEVADisplayState. They pin down its default tree of two groups holding seven layers in
 * a fixed member order and with fixed keys and draw orders. They check lookup by key, where groups
 * and layers share one key space. They cover what copyState takes from another state and what it
 * keeps, how constructDefaultState rebuilds the tree, the debug print, has2DEnabled, and the copy
 * semantics of layer parameters. They also cover the change reasons reported by hasChanged.
 */
#include "ZEVADisplayState.h"
#include "ZEVALayerParameters2d.h"
#include "ZEVALayerParameters3d.h"
#include "ZEVALayerParametersRadarRings.h"
#include "TestLogCapture.h"

#include "SettingsTestSupport.h"

namespace {

TEST(ZEVADisplayStateTest, DefaultStructure)
{
    struct Layer {
        int group;
        int key;
        char const* name;
        int drawOrder;
    };
    // Rows follow member order, not key order: range rings (44) come before geo labels (43).
    // Terrain draws lowest (0) and the 3D outline highest (301).
    const Layer expected[] = {
        { 10, 11, "LAYER_3DOUTLINE", 301 }, { 10, 12, "LAYER_3DPRODUCT", 200 }, { 10, 13, "LAYER_2DPRODUCT", 100 },
        { 40, 41, "LAYER_3DTERRAIN", 0 },   { 40, 42, "LAYER_LATLONGRID", 101 }, { 40, 44, "LAYER_RANGERINGS", 110 },
        { 40, 43, "LAYER_GEOLABELS", 300 },
    };
    ZEVADisplayState state;
    EXPECT_EQ(state.getName(), "Default");
    ASSERT_EQ(state.getMembers().size(), 2);
    EXPECT_EQ(state.getMembers().at(0)->getName(), "GROUP_RADARLAYERS");
    EXPECT_EQ(state.getMembers().at(1)->getName(), "GROUP_GEOLAYERS");

    int index = 0;
    for (ZEVADisplayGroup::Ptr const& group : state.getMembers()) {
        EXPECT_TRUE(group->isVisible());
        EXPECT_TRUE(group->isOpen());
        EXPECT_EQ(group->getOpacity(), 100);
        for (ZEVADisplayLayer::Ptr const& layer : group->getMembers()) {
            // This stops the loop before it reads past the seven rows if the tree gains a layer.
            ASSERT_LT(index, 7);
            Layer const& want = expected[index++];
            EXPECT_EQ(group->getKey(), want.group);
            EXPECT_EQ(layer->getKey(), want.key);
            EXPECT_EQ(layer->getName(), want.name);
            EXPECT_EQ(layer->getDrawOrder(), want.drawOrder);
            EXPECT_TRUE(layer->isVisible());
            EXPECT_EQ(layer->getOpacity(), 100);
        }
    }
    // Three radar layers plus four geo layers give exactly seven.
    EXPECT_EQ(index, 7);
}

TEST(ZEVADisplayStateTest, LookUpByKey)
{
    ZEVADisplayState state;
    // getLayer also matches group keys and returns the same group object as getGroup.
    EXPECT_EQ(state.getLayer(ZEVADisplayState::GROUP_RADAR), state.getGroup(10));
    EXPECT_EQ(state.getLayer(ZEVADisplayState::LAYER_RANGERINGS)->getName(), "LAYER_RANGERINGS");
    EXPECT_FALSE(state.getLayer(99));
    EXPECT_EQ(state.getGroup(40)->getName(), "GROUP_GEOLAYERS");
    // getGroup matches only group keys, so the layer key 11 finds nothing.
    EXPECT_FALSE(state.getGroup(11));
    EXPECT_EQ(state.getGroup(40)->getLayer(ZEVADisplayState::LAYER_GEOLABELS)->getName(), "LAYER_GEOLABELS");
    // A group's own getLayer searches only its members, never the group itself.
    EXPECT_FALSE(state.getGroup(40)->getLayer(ZEVADisplayState::GROUP_GEO));
}

TEST(ZEVADisplayStateTest, CopyStateTakesFlagsAndKeepsNameAndObjects)
{
    ZEVADisplayState source;
    source.setName("Preset");
    source.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setVisible(false);
    source.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setOpacity(40);
    source.getGroup(40)->setOpen(false);
    // The draw order is changed on the source to show below that copyState does not carry it.
    source.getLayer(ZEVADisplayState::LAYER_TERRAIN)->setDrawOrder(999);

    ZEVADisplayState target;
    target.setName("Mine");
    // The pointer is kept to check that copyState updates the existing layer objects rather than
    // replacing them.
    ZEVADisplayLayer::Ptr layer13 = target.getLayer(ZEVADisplayState::LAYER_2DPRODUCT);
    target.copyState(source);

    EXPECT_EQ(target.getName(), "Mine");
    EXPECT_EQ(target.getLayer(ZEVADisplayState::LAYER_2DPRODUCT), layer13);
    EXPECT_FALSE(layer13->isVisible());
    EXPECT_EQ(layer13->getOpacity(), 40);
    EXPECT_FALSE(target.getGroup(40)->isOpen());
    // The source's 999 is not copied; the target keeps terrain's default draw order of 0.
    EXPECT_EQ(target.getLayer(ZEVADisplayState::LAYER_TERRAIN)->getDrawOrder(), 0);
    // The member counts stay at the default 3 and 4 after the copy.
    EXPECT_EQ(target.getGroup(10)->getMembers().size(), 3);
    EXPECT_EQ(target.getGroup(40)->getMembers().size(), 4);
}

TEST(ZEVADisplayStateTest, ConstructDefaultStateStartsOver)
{
    ZEVADisplayState state;
    state.setName("Changed");
    state.getLayer(ZEVADisplayState::LAYER_3DPRODUCT)->setVisible(false);
    ZEVADisplayLayer::Ptr old = state.getLayer(ZEVADisplayState::LAYER_3DPRODUCT);
    state.constructDefaultState();
    EXPECT_EQ(state.getName(), "Default");
    // constructDefaultState builds new layer objects, so pointers taken before it no longer belong
    // to the tree.
    EXPECT_NE(state.getLayer(ZEVADisplayState::LAYER_3DPRODUCT), old);
    EXPECT_TRUE(state.getLayer(ZEVADisplayState::LAYER_3DPRODUCT)->isVisible());
}

} // namespace

TEST(ZEVADisplayStateTest, PrintListsGroupsAndLayersInOrder)
{
    TestLogCapture log;
    ZEVADisplayState state;
    state.getLayer(ZEVADisplayState::LAYER_RANGERINGS)->setOpacity(55);
    // The group's enabled flag in the printed output follows this visibility, while its layers
    // still print enabled=1.
    state.getGroup(10)->setVisible(false);
    state.printDisplayState();
    // Lines carry the debug prefix "D:" and follow member order, so key 44 prints before 43; only
    // the changed opacity differs from 100.
    EXPECT_EQ(log.lines(), QStringList({
                               "D: Display state groups and layers:",
                               "D: Group: GROUP_RADARLAYERS (10), opacity=100, enabled=0, open=1",
                               "D:   Layer:  LAYER_3DOUTLINE (11), opacity=100, enabled=1",
                               "D:   Layer:  LAYER_3DPRODUCT (12), opacity=100, enabled=1",
                               "D:   Layer:  LAYER_2DPRODUCT (13), opacity=100, enabled=1",
                               "D: Group: GROUP_GEOLAYERS (40), opacity=100, enabled=1, open=1",
                               "D:   Layer:  LAYER_3DTERRAIN (41), opacity=100, enabled=1",
                               "D:   Layer:  LAYER_LATLONGRID (42), opacity=100, enabled=1",
                               "D:   Layer:  LAYER_RANGERINGS (44), opacity=55, enabled=1",
                               "D:   Layer:  LAYER_GEOLABELS (43), opacity=100, enabled=1",
                           }));
}

TEST(ZEVADisplayStateTest, Has2DEnabledFollowsOnlyTheLayer)
{
    ZEVADisplayState state;
    state.getGroup(10)->setVisible(false);
    // A hidden radar group does not affect the result; only the 2D product layer's own visibility
    // counts.
    EXPECT_TRUE(state.has2DEnabled());
    state.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setVisible(false);
    EXPECT_FALSE(state.has2DEnabled());
}

TEST(ZEVADisplayStateTest, ParametersArePrivateCopiesOfTheExactClass)
{
    ZEVADisplayState state;
    ZEVADisplayLayer::Ptr layer = state.getLayer(ZEVADisplayState::LAYER_3DPRODUCT);
    // A null parameter record is accepted and stored as null.
    layer->setParameters(ZEVALayerParameters::Ptr());
    EXPECT_FALSE(layer->getParameters());

    boost::shared_ptr<ZEVALayerParameters3d> record(new ZEVALayerParameters3d);
    record->setColorScaleName("Default");
    layer->setParameters(record);
    // The change after setParameters does not reach the layer, which stores its own copy with a
    // different address.
    record->setColorScaleName("Changed");
    ASSERT_TRUE(layer->getParameters());
    EXPECT_NE(layer->getParameters().get(), record.get());
    // The stored copy keeps the dynamic type of what was passed, here ZEVALayerParameters3d.
    auto stored = boost::dynamic_pointer_cast<ZEVALayerParameters3d>(layer->getParameters());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getColorScaleName(), "Default");

    // Any parameter class may be set on any layer; a radar-rings record on the 3D product layer
    // keeps its type too.
    layer->setParameters(ZEVALayerParameters::Ptr(new ZEVALayerParametersRadarRings));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ZEVALayerParametersRadarRings>(layer->getParameters()));

    // Without an element, resetting only drops the record; a layer without element shows nothing.
    state.resetParameters();
    EXPECT_FALSE(layer->getParameters());
    EXPECT_TRUE(layer->isEmpty());
}

TEST(ZEVADisplayStateTest, CopyStateKeepsParametersAndDrawOrders)
{
    ZEVADisplayState source;
    source.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setVisible(false);
    source.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setOpacity(40);
    ZEVADisplayState target;
    // Parameters exist only on the target, which checks that copyState leaves them in place.
    target.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setParameters(ZEVALayerParameters::Ptr(new ZEVALayerParameters2d));
    target.copyState(source);
    EXPECT_TRUE(target.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->getParameters());
    // 100 is the 2D product's default draw order, unchanged by the copy.
    EXPECT_EQ(target.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->getDrawOrder(), 100);
    EXPECT_FALSE(target.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->isVisible());
}

TEST(ZEVADisplayStateTest, HasChangedNamesDifferingLayers)
{
    ZEVADisplayState previous;
    ZEVADisplayState current;
    QStringList reasons;
    // Two default states compare equal, and no reasons are appended.
    EXPECT_FALSE(current.hasChanged(previous, &reasons));
    EXPECT_TRUE(reasons.isEmpty());
    current.getLayer(ZEVADisplayState::LAYER_RANGERINGS)->setVisible(false);
    current.getLayer(ZEVADisplayState::LAYER_3DPRODUCT)->setOpacity(30);
    EXPECT_TRUE(current.hasChanged(previous, &reasons));
    // Reasons follow layer order in the tree, so key 12 comes before key 44 even though the
    // changes were made the other way round. An opacity change reads "old% -> new%" and a hidden
    // layer reads "hidden".
    EXPECT_EQ(reasons, QStringList({ "- LAYER_3DPRODUCT opacity 100% -> 30%", "- LAYER_RANGERINGS hidden" }));
}
