#include "ZEVADisplayState.h"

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
    EXPECT_EQ(index, 7);
}

TEST(ZEVADisplayStateTest, LookUpByKey)
{
    ZEVADisplayState state;
    EXPECT_EQ(state.getLayer(10), state.getGroup(10));
    EXPECT_EQ(state.getLayer(44)->getName(), "LAYER_RANGERINGS");
    EXPECT_FALSE(state.getLayer(99));
    EXPECT_EQ(state.getGroup(40)->getName(), "GROUP_GEOLAYERS");
    EXPECT_FALSE(state.getGroup(11));
    EXPECT_EQ(state.getGroup(40)->getLayer(43)->getName(), "LAYER_GEOLABELS");
    EXPECT_FALSE(state.getGroup(40)->getLayer(40));
}

TEST(ZEVADisplayStateTest, CopyStateTakesFlagsAndKeepsNameAndObjects)
{
    ZEVADisplayState source;
    source.setName("Preset");
    source.getLayer(13)->setVisible(false);
    source.getLayer(13)->setOpacity(40);
    source.getGroup(40)->setOpen(false);
    source.getLayer(41)->setDrawOrder(999);

    ZEVADisplayState target;
    target.setName("Mine");
    ZEVADisplayLayer::Ptr layer13 = target.getLayer(13);
    target.copyState(source);

    EXPECT_EQ(target.getName(), "Mine");
    EXPECT_EQ(target.getLayer(13), layer13);
    EXPECT_FALSE(layer13->isVisible());
    EXPECT_EQ(layer13->getOpacity(), 40);
    EXPECT_FALSE(target.getGroup(40)->isOpen());
    EXPECT_EQ(target.getLayer(41)->getDrawOrder(), 0);
    EXPECT_EQ(target.getGroup(10)->getMembers().size(), 3);
    EXPECT_EQ(target.getGroup(40)->getMembers().size(), 4);
}

TEST(ZEVADisplayStateTest, ConstructDefaultStateStartsOver)
{
    ZEVADisplayState state;
    state.setName("Changed");
    state.getLayer(12)->setVisible(false);
    ZEVADisplayLayer::Ptr old = state.getLayer(12);
    state.constructDefaultState();
    EXPECT_EQ(state.getName(), "Default");
    EXPECT_NE(state.getLayer(12), old);
    EXPECT_TRUE(state.getLayer(12)->isVisible());
}

} // namespace
