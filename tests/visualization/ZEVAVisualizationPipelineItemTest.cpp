/*
 * Checks a single pipeline item without its worker thread. The item copies the display state it is
 * given and builds one visual group per display group, with one element per layer that has an
 * element class. update() runs every element once, or none when the abort flag is set.
 * readResults() then fills an assembly with the props of the visible layers, ordered by draw
 * order. Fake elements with fixed props are added to the item's groups so the tests can predict
 * each prop.
 */
#include "ZEVAVisualizationPipeline.h"

#include "TestLogCapture.h"
#include "VisualizationTestSupport.h"

#include <vtkPropAssembly.h>
#include <vtkPropCollection.h>

#include <gtest/gtest.h>

#include <QMap>

using namespace VisualizationTestSupport;

namespace {

// The draw-order test treats keys below 40 as layers of group 10 and the rest as layers of group
// 40.
QList<int> const ALL_LAYERS = { 11, 12, 13, 41, 42, 44, 43 };

// The item copies this fresh default state, so later changes to the item's state leave the source
// alone.
ZEVAVisualizationPipelineItem::Ptr newItem()
{
    return ZEVAVisualizationPipelineItem::Ptr(
        new ZEVAVisualizationPipelineItem(ZEVADisplayState::CPtr(new ZEVADisplayState)));
}

// Appends a fake element with its own prop for each key to the item's group of that layer. The
// item's own elements have built nothing, so the fakes' props are the only ones.
QMap<int, boost::shared_ptr<FixedPropElement> > addFakes(ZEVAVisualizationPipelineItem& item, QList<int> const& keys)
{
    QMap<int, boost::shared_ptr<FixedPropElement> > fakes;
    for (int key : keys) {
        for (ZEVAVisualGroup::Ptr const& group : item.getGroups()) {
            // Only the group whose display group holds the key gets the fake. A key that no group
            // holds gets no fake.
            if (!item.getDisplayState()->getGroup(group->getType())->getLayer(key))
                continue;
            boost::shared_ptr<FixedPropElement> const fake(new FixedPropElement(group.get(), key));
            group->addElement(fake);
            fakes.insert(key, fake);
        }
    }
    return fakes;
}

// Keeps the assembly's own traversal order, so comparing two lists also checks the draw order.
QList<vtkProp*> partsOf(vtkPropAssembly* assembly)
{
    QList<vtkProp*> parts;
    vtkPropCollection* collection = assembly->GetParts();
    collection->InitTraversal();
    while (vtkProp* prop = collection->GetNextProp())
        parts << prop;
    return parts;
}

// Every key must have a fake in the map. The props come back in the order of the keys, so a case's
// expected list is also its draw order.
QList<vtkProp*> propsOf(QMap<int, boost::shared_ptr<FixedPropElement> > const& fakes, QList<int> const& keys)
{
    QList<vtkProp*> props;
    for (int key : keys)
        props << fakes.value(key)->prop.GetPointer();
    return props;
}

}

TEST(ZEVAVisualizationPipelineItemTest, NewItemMirrorsTheDisplayState)
{
    ZEVADisplayState::Ptr const state(new ZEVADisplayState);
    state->getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setVisible(false);
    state->getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setDrawOrder(999);
    ZEVAVisualizationPipelineItem const item(state);

    // The item holds a copy of the state rather than the state itself. The copy keeps the hidden
    // flag, yet its draw order reads 100 and not the 999 set on the source.
    EXPECT_NE(state, item.getDisplayState());
    EXPECT_FALSE(item.getDisplayState()->getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->isVisible());
    EXPECT_EQ(100, item.getDisplayState()->getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->getDrawOrder());
    ASSERT_EQ(2, item.getGroups().size());
    EXPECT_EQ(10, item.getGroups()[0]->getType());
    EXPECT_EQ(40, item.getGroups()[1]->getType());
    // One element per member layer in member order, for every layer type that has an element class.
    for (ZEVAVisualGroup::Ptr const& group : item.getGroups()) {
        QList<int> expected;
        // The expected keys ask makeElement whether the layer type has an element class, so layers
        // without one are left out.
        for (ZEVADisplayLayer::Ptr const& layer : item.getDisplayState()->getGroup(group->getType())->getMembers())
            if (ZEVAVisualElement::makeElement(group.get(), layer->getKey()))
                expected << layer->getKey();
        QList<int> types;
        for (ZEVAVisualElement::Ptr const& element : group->getElements()) {
            types << element->getType();
            EXPECT_EQ(group.get(), element->getParent());
        }
        EXPECT_EQ(expected, types);
    }
    // A new item has no result, no data set, no radar site, a zero position and is not in use.
    EXPECT_FALSE(item.getResults());
    EXPECT_TRUE(item.getRadarSiteName().isEmpty());
    EXPECT_EQ(0.0, item.getRadarPosition().x);
    EXPECT_EQ(0.0, item.getRadarPosition().z);
    EXPECT_FALSE(item.isInUse());
    EXPECT_FALSE(item.getVTKDataSet());
}

TEST(ZEVAVisualizationPipelineItemTest, UpdateWithAbortSetUpdatesNothing)
{
    TestLogCapture log;
    ZEVAVisualizationPipelineItem::Ptr const item = newItem();
    QMap<int, boost::shared_ptr<FixedPropElement> > const fakes = addFakes(*item, ALL_LAYERS);
    ZEVAVisualElement::AbortFlag const abort(true);
    item->update(abort);
    for (auto const& fake : fakes)
        EXPECT_EQ(0, fake->updates);
    QStringList const lines = log.lines();
    // Finds the timing line written at the end of update(). The abort notice must come straight
    // after it, and no group was entered.
    int const total = lines.indexOf(QRegExp("D: total: \\d+\\.\\d{3} seconds\\."));
    ASSERT_GE(total, 0);
    EXPECT_EQ("D: ZEVAVisualizationPipelineItem::update(): ABORTED!", lines.value(total + 1));
    EXPECT_FALSE(log.anyLineContains("group "));

    // The same item updated without abort now runs each fake exactly once, and logs per-layer
    // timings and group entry.
    ZEVAVisualElement::AbortFlag const go(false);
    item->update(go);
    for (auto const& fake : fakes)
        EXPECT_EQ(1, fake->updates);
    EXPECT_TRUE(log.lines().indexOf(QRegExp("D: <--layer LAYER_3DOUTLINE \\(11\\): \\d+\\.\\d{3} seconds\\.")) >= 0);
    EXPECT_TRUE(log.hasLine("D: group GROUP_GEOLAYERS (40)-->"));
}

TEST(ZEVAVisualizationPipelineItemTest, ResultHoldsVisibleLayersInAscendingDrawOrder)
{
    struct Case
    {
        char const* what;
        QList<int> hidden;
        QList<int> expected;
    };
    // Group keys 10 and 40 in the hidden list hide a whole group. With all layers shown, the
    // default draw orders put the keys in the order 41, 13, 42, 44, 12, 43, 11.
    Case const cases[] = {
        { "all shown", {}, { 41, 13, 42, 44, 12, 43, 11 } },
        { "hidden layers", { 13, 43 }, { 41, 42, 44, 12, 11 } },
        { "hidden radar group", { 10 }, { 41, 42, 44, 43 } },
        { "everything hidden", { 10, 40 }, {} },
    };
    for (Case const& c : cases) {
        ZEVAVisualizationPipelineItem::Ptr const item = newItem();
        QMap<int, boost::shared_ptr<FixedPropElement> > const fakes = addFakes(*item, ALL_LAYERS);
        for (int key : c.hidden)
            item->getDisplayState()->getLayer(key)->setVisible(false);
        item->readResults();
        ASSERT_TRUE(item->getResults()) << c.what;
        EXPECT_EQ(propsOf(fakes, c.expected), partsOf(item->getResults())) << c.what;
        // Every layer of a visible group refers to its element, shown or not.
        for (int key : ALL_LAYERS) {
            ZEVADisplayLayer::Ptr const layer = item->getDisplayState()->getLayer(key);
            // A hidden group's layers do not point to the fakes. A hidden layer of a shown group
            // still does: for example, 13 in the "hidden layers" case.
            bool const groupShown = !(key < 40 ? c.hidden.contains(10) : c.hidden.contains(40));
            EXPECT_EQ(groupShown, layer->getElement() == fakes.value(key)) << c.what << " " << key;
        }
    }
}

TEST(ZEVAVisualizationPipelineItemTest, OfTwoLayersWithOneDrawOrderTheLaterStays)
{
    TestLogCapture log;
    ZEVAVisualizationPipelineItem::Ptr const item = newItem();
    QMap<int, boost::shared_ptr<FixedPropElement> > const fakes = addFakes(*item, { 12, 42 });
    // The log shows the 3D product also goes in at order 200. After this change both layers share
    // the order, and only the prop of key 42 is kept in the result.
    item->getDisplayState()->getLayer(ZEVADisplayState::LAYER_LATLONGRID)->setDrawOrder(200);
    item->readResults();
    EXPECT_EQ(propsOf(fakes, { 42 }), partsOf(item->getResults()));
    EXPECT_TRUE(log.hasLine("D: Add prop: order=200, layer: LAYER_3DPRODUCT"));
    EXPECT_TRUE(log.hasLine("D: Add res: order=200"));
}

TEST(ZEVAVisualizationPipelineItemTest, DataSetComesFromTheRecorded3DProductElement)
{
    ZEVAVisualizationPipelineItem::Ptr const item = newItem();
    EXPECT_FALSE(item->getVTKDataSet());
    QMap<int, boost::shared_ptr<FixedPropElement> > const fakes = addFakes(*item, { 12 });
    item->readResults();
    // Before readResults() there is no data set. Afterwards the data set is the one of the fake at
    // the 3D product key.
    EXPECT_EQ(fakes.value(12)->dataSet.GetPointer(), item->getVTKDataSet().GetPointer());
}
