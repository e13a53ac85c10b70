/*
 * Checks that ZEVASceneLayout turns a data frame, the radar's scene position and a vertical scale
 * into one scale-and-position Placement per layer type code, and that apply() writes those
 * placements onto a display state's props. Each test builds a frame from a sample product through
 * the fixture and computes the radar position with radarOf(). It then compares the placements
 * field by field. The cases cover a centred radar, an off-centre radar, unequal axis spacings, an
 * axis of a single point, and a state in which only the outline layer holds an element.
 */
#include "ZEVASceneLayout.h"

#include "VisualizationTestSupport.h"

#include <vtkActor.h>

#include <gtest/gtest.h>

using namespace VisualizationTestSupport;

namespace {

// Compares each coordinate separately within 1e-9 and tags any failure with the given label, so a
// failing case names the layer and field.
void expectPoint(ZEVAPoint3D const& expected, ZEVAPoint3D const& actual, std::string const& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-9) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-9) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-9) << what;
}

// The radar's scene position as the visualization computes it.
ZEVAPoint3D radarOf(SampleData::SampleProduct const& sampleFile, double verticalScale)
{
    // Measures xRadar * 0.001 in grid cells against the grid's centre and converts cm to m, so x
    // and y need no vertical scale. With 21 points, xSpacingCm 50000 and xRadar 10500, x = (10.5 -
    // 10.5) * 500 = 0. Only z, the sum of radar, ground and antenna heights, is multiplied by
    // verticalScale.
    return ZEVAPoint3D((sampleFile.xRadar * 0.001 - 0.5 * sampleFile.xPoints) * sampleFile.xSpacingCm * 0.01,
                       (sampleFile.yRadar * 0.001 - 0.5 * sampleFile.yPoints) * sampleFile.ySpacingCm * 0.01,
                       (sampleFile.zRadar * 0.001 + sampleFile.groundHeightM + sampleFile.antennaHeightM) * verticalScale);
}

// gtest constructs a fresh fixture for each test, so frames built in one test never reach another.
class ZEVASceneLayoutTest : public ::testing::Test
{
protected:
    FrameFixture fixture;
};

}

TEST_F(ZEVASceneLayoutTest, ExampleVolumeWithCentredRadar)
{
    SampleData::SampleProduct const volume = exampleVolume();
    SampleData::SampleProduct const product = exampleProduct2d(volume);
    ZEVADataFrame::Ptr const frame = fixture.frameOf(volume, &product);
    ASSERT_TRUE(frame && frame->getData2d() && frame->getTerrainSet());
    ZEVAPoint3D const radar = radarOf(volume, 5.0);
    expectPoint(ZEVAPoint3D(0.0, 0.0, 500.0), radar, "radar");

    // Layer 43 gets no placement, so only these six codes appear; QMap returns its keys in
    // ascending order.
    QMap<int, ZEVASceneLayout::Placement> const placements = ZEVASceneLayout(*frame, radar, 5.0).getPlacements();
    EXPECT_EQ((QList<int>{ 11, 12, 13, 41, 42, 44 }), placements.keys());
    // The 3D grid's x and y scale equals the grid spacing in metres; its z scale is the vertical
    // step already multiplied by the vertical scale of 5.
    expectPoint(ZEVAPoint3D(1000, 1000, 500), placements[12].scale, "3D scale");
    // The 3D grid's corner lies half the grid's extent from the centre, -0.5 * points * spacing,
    // whatever the radar's x and y, while z takes the radar's height.
    expectPoint(ZEVAPoint3D(-5500, -5500, 500), placements[12].position, "3D position");
    // The outline spans (points - 1) * spacing, 10 cells of 1000 m here, and its height of 4500 is
    // multiplied by the vertical scale.
    expectPoint(ZEVAPoint3D(10000, 10000, 4500 * 5), placements[11].scale, "outline scale");
    expectPoint(ZEVAPoint3D(0, 0, 500), placements[11].position, "outline position");
    expectPoint(ZEVAPoint3D(1, 1, 1), placements[44].scale, "rings scale");
    expectPoint(ZEVAPoint3D(0, 0, 500), placements[44].position, "rings position");
    expectPoint(ZEVAPoint3D(1, 1, 1), placements[42].scale, "grid scale");
    expectPoint(ZEVAPoint3D(0, 0, 0), placements[42].position, "grid position");
    // The 2D product shares the 3D grid's corner and x and y scale; as a flat layer it keeps a z
    // scale of 1 and sits at the radar's height.
    expectPoint(ZEVAPoint3D(1000, 1000, 1), placements[13].scale, "2D scale");
    expectPoint(ZEVAPoint3D(-5500, -5500, 500), placements[13].position, "2D position");
    // Terrain is stretched only vertically, because its x and y are already in scene metres.
    expectPoint(ZEVAPoint3D(1, 1, 5), placements[41].scale, "terrain scale");
    expectPoint(ZEVAPoint3D(0, 0, 0), placements[41].position, "terrain position");

    // A change of the vertical scale alone changes every height; the grid stays at sea level.
    QMap<int, ZEVASceneLayout::Placement> const flat = ZEVASceneLayout(*frame, radarOf(volume, 1.0), 1.0).getPlacements();
    // With vertical scale 1 every height shrinks by the factor 5: 500 becomes 100 and 22500
    // becomes 4500.
    EXPECT_DOUBLE_EQ(100.0, flat[12].scale.z);
    EXPECT_DOUBLE_EQ(100.0, flat[11].position.z);
    EXPECT_DOUBLE_EQ(4500.0, flat[11].scale.z);
    EXPECT_DOUBLE_EQ(0.0, flat[42].position.z);
}

// The map layers, built around the radar, follow it; the products keep their grid placement.
TEST_F(ZEVASceneLayoutTest, MapLayersFollowAnOffCentreRadar)
{
    SampleData::SampleProduct volume = exampleVolume();
    // Moving the radar by 3500 m in x and 2500 m in y relative to the grid centre gives the radar
    // position checked below: (2 - 5.5) * 1000 = -3500 and (8 - 5.5) * 1000 = 2500.
    volume.xRadar = 2000;
    volume.yRadar = 8000;
    SampleData::SampleProduct const product = exampleProduct2d(volume);
    ZEVADataFrame::Ptr const frame = fixture.frameOf(volume, &product);
    ASSERT_TRUE(frame && frame->getData2d());
    ZEVAPoint3D const radar = radarOf(volume, 5.0);
    expectPoint(ZEVAPoint3D(-3500, 2500, 500), radar, "radar");

    QMap<int, ZEVASceneLayout::Placement> const placements = ZEVASceneLayout(*frame, radar, 5.0).getPlacements();
    // The product layers (12, 13) and the outline (11) keep their grid-based placement. The rings,
    // the grid and the terrain (44, 42, 41) move to the radar's x and y.
    expectPoint(ZEVAPoint3D(-5500, -5500, 500), placements[12].position, "3D position");
    expectPoint(ZEVAPoint3D(0, 0, 500), placements[11].position, "outline position");
    expectPoint(ZEVAPoint3D(-3500, 2500, 500), placements[44].position, "rings position");
    expectPoint(ZEVAPoint3D(-3500, 2500, 0), placements[42].position, "grid position");
    expectPoint(ZEVAPoint3D(-3500, 2500, 0), placements[41].position, "terrain position");
    // The 2D product's radar lands on the same place: its grid lies where the 3D grid does.
    expectPoint(ZEVAPoint3D(-5500, -5500, 500), placements[13].position, "2D position");
}

TEST_F(ZEVASceneLayoutTest, EachAxisKeepsItsOwnSpacing)
{
    SampleData::SampleProduct volume = exampleVolume();
    // The axes get different spacings, x 500 m and y 2000 m, so any mix-up between axes shows in
    // the scales.
    volume.xPoints = 21;
    volume.xSpacingCm = 50000;
    volume.ySpacingCm = 200000;
    volume.xRadar = 10500;
    ZEVADataFrame::Ptr const frame = fixture.frameOf(volume);
    ASSERT_TRUE(frame);
    QMap<int, ZEVASceneLayout::Placement> const placements =
        ZEVASceneLayout(*frame, radarOf(volume, 5.0), 5.0).getPlacements();
    expectPoint(ZEVAPoint3D(500, 2000, 500), placements[12].scale, "3D scale");
    // -5250 = -0.5 * 21 * 500 and -11000 = -0.5 * 11 * 2000, so each axis uses its own point count
    // and spacing.
    expectPoint(ZEVAPoint3D(-5250, -11000, 500), placements[12].position, "3D position");
    expectPoint(ZEVAPoint3D(10000, 20000, 22500), placements[11].scale, "outline scale");
}

// A single point along an axis takes the header's spacing (the product index admits no volume of
// a single level).
TEST_F(ZEVASceneLayoutTest, SinglePointAxesGetFiniteScales)
{
    SampleData::SampleProduct volume = exampleVolume();
    volume.zPoints = 2;
    // With one y point and yRadar 0 the radar's y is (0 - 0.5) * 1000 = -500, which equals the
    // grid corner -0.5 * 1 * 1000.
    volume.yPoints = 1;
    volume.yRadar = 0;
    SampleData::SampleProduct const product = exampleProduct2d(volume);
    ZEVADataFrame::Ptr const frame = fixture.frameOf(volume, &product);
    ASSERT_TRUE(frame && frame->getData2d());
    QMap<int, ZEVASceneLayout::Placement> const placements =
        ZEVASceneLayout(*frame, radarOf(volume, 5.0), 5.0).getPlacements();
    expectPoint(ZEVAPoint3D(1000, 1000, 500), placements[12].scale, "3D scale");
    expectPoint(ZEVAPoint3D(-5500, -500, 500), placements[12].position, "3D position");
    // (1 - 1) * spacing would give a zero y extent, so the single point takes the header's 1000 m.
    // Two z levels give one step of 500, times 5 = 2500.
    expectPoint(ZEVAPoint3D(10000, 1000, 2500), placements[11].scale, "outline scale");
    expectPoint(ZEVAPoint3D(1000, 1000, 1), placements[13].scale, "2D scale");
    expectPoint(ZEVAPoint3D(-5500, -500, 500), placements[13].position, "2D position");
}

TEST_F(ZEVASceneLayoutTest, ApplySetsRecordedProp3DsAndSkipsTheRest)
{
    SampleData::SampleProduct const volume = exampleVolume();
    ZEVADataFrame::Ptr const frame = fixture.frameOf(volume);
    ASSERT_TRUE(frame);
    ZEVADisplayState state;
    ZEVAVisualGroup::Ptr const group = ZEVAVisualGroup::makeGroup(10);
    // Only the outline layer gets an element, so apply() must set that prop and pass over every
    // layer that has none.
    boost::shared_ptr<FixedPropElement> const outline(new FixedPropElement(group.get(), 11));
    state.getLayer(ZEVADisplayState::LAYER_OUTLINE)->setElement(outline);
    ZEVASceneLayout(*frame, radarOf(volume, 5.0), 5.0).apply(state);
    // The outline prop receives the same scale and position that getPlacements() reports for code
    // 11 with this volume.
    EXPECT_DOUBLE_EQ(10000.0, outline->prop->GetScale()[0]);
    EXPECT_DOUBLE_EQ(22500.0, outline->prop->GetScale()[2]);
    EXPECT_DOUBLE_EQ(500.0, outline->prop->GetPosition()[2]);
}
