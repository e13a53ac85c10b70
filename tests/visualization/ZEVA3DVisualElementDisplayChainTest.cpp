// The 3D product element's display chains as tables of values: contour values and the surfaces'
// lookup table, the volume's parts, colour function and opacity ramp. No rendering.
#include "ZEVA3DVisualElement.h"

#include "TestLogCapture.h"
#include "ZEVA3DVisualElementTestSupport.h"
#include "ZEVAColormap.h"
#include "ZEVADataType.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkColorTransferFunction.h>
#include <vtkContourFilter.h>
#include <vtkLookupTable.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkSmartVolumeMapper.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace Element3dTest;

namespace {

ZEVADataType const DBZ8(SampleData::RAW_DBZ8);

class ZEVA3DVisualElementDisplayChainTest : public ::testing::Test, protected ElementFixture
{
protected:
    void SetUp() override { file = files.constant(smallGrid(12, 12, 6), 150); }

    vtkActor* surfaceActor() const { return vtkActor::SafeDownCast(element.getProp()); }
    vtkPolyDataMapper* surfaceMapper() const { return vtkPolyDataMapper::SafeDownCast(surfaceActor()->GetMapper()); }
    vtkLookupTable* lut() const { return vtkLookupTable::SafeDownCast(surfaceMapper()->GetLookupTable()); }
    vtkContourFilter* contour() const { return vtkContourFilter::SafeDownCast(surfaceChain(element.getProp())[3]); }

    vtkVolume* volume() const
    {
        vtkAssembly* assembly = vtkAssembly::SafeDownCast(element.getProp());
        return assembly ? vtkVolume::SafeDownCast(assembly->GetParts()->GetItemAsObject(1)) : nullptr;
    }
    vtkPiecewiseFunction* opacity() const { return volume()->GetProperty()->GetScalarOpacity(0); }

    // The colour scale's colour at a raw reflectivity value.
    void scaleColor(double raw, double rgb[3]) const { scale.getMap()->GetColor(raw, rgb); }

    void expectEntry(int k, double raw, double alpha) const
    {
        double rgb[3];
        scaleColor(raw, rgb);
        // The table keeps bytes.
        double const byte = 0.5 / 255.0 + 1e-12;
        double entry[4];
        lut()->GetTableValue(k, entry);
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(rgb[c], entry[c], byte) << "entry " << k << " channel " << c;
        ASSERT_NEAR(alpha, entry[3], byte) << "entry " << k;
    }

    ProductFiles files;
    ZEVAFile::CPtr file;
    ZEVAColormap const scale{ "Default", DBZ8, ZEVAColormap::RAW_VALUES };
};

}

// Iso values in dBZ become raw contour values, the lowest iso value at the highest index.
TEST_F(ZEVA3DVisualElementDisplayChainTest, ContourValuesAreRawIsoValuesHighestFirst)
{
    TestLogCapture log;
    element.update(surfaceParams(file, IsoMap{ { 10.0, 30 }, { 40.0, 100 }, { 25.5, 60 } }), true, noAbort);
    ASSERT_TRUE(contour());
    ASSERT_EQ(3, contour()->GetNumberOfContours());
    EXPECT_EQ(DBZ8.displayToAbsoluteValue(40.0), contour()->GetValue(0));
    EXPECT_EQ(DBZ8.displayToAbsoluteValue(25.5), contour()->GetValue(1));
    EXPECT_EQ(DBZ8.displayToAbsoluteValue(10.0), contour()->GetValue(2));
    EXPECT_EQ(144.0, contour()->GetValue(0));
    EXPECT_TRUE(contour()->GetComputeNormals());
    EXPECT_FALSE(contour()->GetComputeGradients());
    EXPECT_TRUE(contour()->GetComputeScalars());
    EXPECT_TRUE(log.hasLine("D: Surface #2: iso=10, opa=30"));
    EXPECT_TRUE(log.hasLine("D: Surface #1: iso=25.5, opa=60"));
    EXPECT_TRUE(log.hasLine("D: Surface #0: iso=40, opa=100"));
    EXPECT_TRUE(log.hasLine("D: lutSurface #0: iso_abs=84, iso_disp=10, opa=30"));
}

// Every table entry carries the colour and opacity of the iso-surface nearest to its value; on
// equal distances the lower iso value wins.
TEST_F(ZEVA3DVisualElementDisplayChainTest, LookupTableGivesEachValueItsNearestSurface)
{
    struct Band
    {
        int firstEntry;
        int lastEntry;
        double iso;
        double alpha;
    };
    struct Case
    {
        char const* what;
        IsoMap isoMap;
        std::vector<Band> bands;
    };
    // 10 and 40 dBZ are raw 84 and 144: entry 128 lies at 114, half way, and takes the lower.
    // 0, 20 and 45 dBZ are raw 64, 104 and 154: the half-way values 84 and 129 fall on entries
    // 56.9 and 184.9.
    Case const cases[] = {
        { "two surfaces", IsoMap{ { 10.0, 30 }, { 40.0, 100 } }, { { 0, 128, 10.0, 0.3 }, { 129, 255, 40.0, 1.0 } } },
        { "three surfaces", IsoMap{ { 0.0, 10 }, { 20.0, 50 }, { 45.0, 100 } },
          { { 0, 56, 0.0, 0.1 }, { 57, 184, 20.0, 0.5 }, { 185, 255, 45.0, 1.0 } } },
        { "one surface", IsoMap{ { 20.0, 50 } }, { { 0, 255, 20.0, 0.5 } } },
    };
    for (Case const& c : cases) {
        element.invalidate();
        element.update(surfaceParams(file, c.isoMap), true, noAbort);
        ASSERT_TRUE(lut()) << c.what;
        ASSERT_EQ(256, lut()->GetNumberOfTableValues()) << c.what;
        double const low = DBZ8.displayToAbsoluteValue(c.isoMap.firstKey());
        double const high = DBZ8.displayToAbsoluteValue(c.isoMap.lastKey());
        EXPECT_EQ(low, lut()->GetTableRange()[0]) << c.what;
        EXPECT_EQ(high, lut()->GetTableRange()[1]) << c.what;
        for (Band const& band : c.bands)
            for (int k = band.firstEntry; k <= band.lastEntry; ++k) {
                SCOPED_TRACE(c.what);
                expectEntry(k, DBZ8.displayToAbsoluteValue(band.iso), band.alpha);
            }
        EXPECT_TRUE(surfaceMapper()->GetUseLookupTableScalarRange()) << c.what;
        EXPECT_EQ(VTK_COLOR_MODE_MAP_SCALARS, surfaceMapper()->GetColorMode()) << c.what;
        EXPECT_FALSE(surfaceMapper()->GetInterpolateScalarsBeforeMapping()) << c.what;
    }
}

TEST_F(ZEVA3DVisualElementDisplayChainTest, EmptyIsoMapDrawsNothingWithoutVtkErrors)
{
    VtkMessages vtk;
    element.update(surfaceParams(file, IsoMap()), true, noAbort);
    ASSERT_TRUE(surfaceActor());
    EXPECT_EQ(0, contour()->GetNumberOfContours());
    EXPECT_EQ(0, surfaceMapper()->GetInput()->GetNumberOfPoints());
    for (int k = 0; k < 256; k += 51) {
        double entry[4];
        lut()->GetTableValue(k, entry);
        EXPECT_EQ(0.0, entry[3]) << k;
    }
    EXPECT_EQ(0, vtk.errors());
}

// Surfaces are lit by their scalar colour through white material; colours come from the table.
TEST_F(ZEVA3DVisualElementDisplayChainTest, SurfaceActorMaterial)
{
    element.update(surfaceParams(file, IsoMap{ { 20.0, 100 } }), true, noAbort);
    vtkProperty* property = surfaceActor()->GetProperty();
    EXPECT_EQ(VTK_GOURAUD, property->GetInterpolation());
    EXPECT_EQ(1.0, property->GetDiffuse());
    EXPECT_EQ(0.7, property->GetAmbient());
    EXPECT_EQ(0.0, property->GetSpecular());
    EXPECT_FALSE(property->GetBackfaceCulling());
    EXPECT_FALSE(property->GetFrontfaceCulling());
}

// A ramp from low 10 dBZ at 1 % to high 50 dBZ at 100 %: raw 84 to 164 in 15 steps, opacity rising
// with the fifth power; nothing below, the high opacity above. Swapping values and opacities
// together gives the same ramp.
TEST_F(ZEVA3DVisualElementDisplayChainTest, VolumeOpacityRampRisesWithTheFifthPower)
{
    for (bool const swapped : { false, true }) {
        TestLogCapture log;
        element.invalidate();
        element.update(swapped ? volumeParams(file, 50.0, 100.0, 10.0, 1.0) : volumeParams(file, 10.0, 1.0, 50.0, 100.0),
                       true, noAbort);
        ASSERT_TRUE(volume()) << swapped;
        vtkPiecewiseFunction* ramp = opacity();
        ASSERT_EQ(16, ramp->GetSize()) << swapped;
        double node[4];
        ramp->GetNodeValue(0, node);
        EXPECT_EQ(84.0, node[0]);
        EXPECT_EQ(0.0, node[1]);
        for (int i = 1; i <= 15; ++i) {
            ramp->GetNodeValue(i, node);
            EXPECT_NEAR(84.0 + i * 80.0 / 15.0, node[0], 1e-9) << i;
            EXPECT_NEAR(0.01 + 0.99 * std::pow(i / 15.0, 5), node[1], 1e-12) << i;
        }
        EXPECT_NEAR(0.01 + 0.99 * std::pow(1.0 / 15.0, 5), ramp->GetValue(84.0 + 80.0 / 15.0), 1e-12);
        EXPECT_EQ(0.0, ramp->GetValue(0.0));
        EXPECT_EQ(0.0, ramp->GetValue(84.0));
        EXPECT_DOUBLE_EQ(1.0, ramp->GetValue(200.0));
        EXPECT_TRUE(log.hasLine("D: Value range: 84 .. 164"));
        EXPECT_TRUE(log.hasLine("D: Opacity range: 0.01 .. 1"));
        EXPECT_TRUE(log.hasLine("D: Exponent: 5"));
        EXPECT_TRUE(log.hasLine("D: Point #15: 164 = 1"));
    }
}

// High below low with the opacities left in place: the ramp runs from the high value with the high
// opacity to the low value with the low opacity.
TEST_F(ZEVA3DVisualElementDisplayChainTest, VolumeRampWithHighBelowLowStartsAtTheHighValue)
{
    TestLogCapture log;
    element.update(volumeParams(file, 50.0, 1.0, 10.0, 100.0), true, noAbort);
    vtkPiecewiseFunction* ramp = opacity();
    ASSERT_EQ(16, ramp->GetSize());
    double node[4];
    for (int i = 1; i <= 15; ++i) {
        ramp->GetNodeValue(i, node);
        EXPECT_NEAR(84.0 + i * 80.0 / 15.0, node[0], 1e-9) << i;
        EXPECT_NEAR(1.0 - 0.99 * std::pow(i / 15.0, 5), node[1], 1e-12) << i;
    }
    EXPECT_TRUE(log.hasLine("D: Value range: 84 .. 164"));
    EXPECT_TRUE(log.hasLine("D: Opacity range: 1 .. 0.01"));
}

// Equal low and high values (the same raw value) make a step over one raw unit, never NaN.
TEST_F(ZEVA3DVisualElementDisplayChainTest, VolumeRampOfEqualValuesIsAStep)
{
    struct Case
    {
        double low;
        double high;
        double start;
    };
    // 30 dBZ is raw 124; 30.2 dBZ rounds to raw 124 as well.
    Case const cases[] = { { 30.0, 30.0, 124.0 }, { 30.0, 30.2, 124.0 }, { -32.0, -32.0, 0.0 } };
    for (Case const& c : cases) {
        TestLogCapture log;
        element.invalidate();
        element.update(volumeParams(file, c.low, 1.0, c.high, 100.0), true, noAbort);
        vtkPiecewiseFunction* ramp = opacity();
        ASSERT_EQ(16, ramp->GetSize()) << c.low;
        for (int i = 0; i < 16; ++i) {
            double node[4];
            ramp->GetNodeValue(i, node);
            EXPECT_TRUE(std::isfinite(node[0]) && std::isfinite(node[1])) << c.low << " node " << i;
        }
        EXPECT_EQ(0.0, ramp->GetValue(c.start)) << c.low;
        EXPECT_DOUBLE_EQ(1.0, ramp->GetValue(c.start + 1.0)) << c.low;
        EXPECT_DOUBLE_EQ(1.0, ramp->GetValue(c.start + 50.0)) << c.low;
        EXPECT_TRUE(log.hasLine("D: Value range: " + QString::number(c.start) + " .. "
                                + QString::number(c.start + 1.0)))
            << c.low;
    }
}

// The volume prop: an invisible point actor, then the volume with the smart mapper over the data,
// coloured by the colour scale in raw values, unshaded, linear interpolation.
TEST_F(ZEVA3DVisualElementDisplayChainTest, VolumePropIsAnAssemblyOfAnInvisiblePointActorAndTheVolume)
{
    element.update(volumeParams(file, 10.0, 1.0, 50.0, 100.0), true, noAbort);
    vtkAssembly* assembly = vtkAssembly::SafeDownCast(element.getProp());
    ASSERT_TRUE(assembly);
    ASSERT_EQ(2, assembly->GetParts()->GetNumberOfItems());
    vtkActor* points = vtkActor::SafeDownCast(assembly->GetParts()->GetItemAsObject(0));
    ASSERT_TRUE(points);
    EXPECT_EQ(0.0, points->GetProperty()->GetOpacity());
    ASSERT_TRUE(volume());
    vtkSmartVolumeMapper* mapper = vtkSmartVolumeMapper::SafeDownCast(volume()->GetMapper());
    ASSERT_TRUE(mapper);
    EXPECT_EQ(element.getVTKDataSet().GetPointer(), mapper->GetInput());
    EXPECT_EQ(vtkVolumeMapper::COMPOSITE_BLEND, mapper->GetBlendMode());
    EXPECT_FALSE(mapper->GetCropping());

    vtkVolumeProperty* property = volume()->GetProperty();
    EXPECT_FALSE(property->GetShade(0));
    EXPECT_EQ(VTK_LINEAR_INTERPOLATION, property->GetInterpolationType());
    EXPECT_EQ(1.0, property->GetScalarOpacityUnitDistance(0));
    vtkColorTransferFunction* colors = property->GetRGBTransferFunction(0);
    for (double const raw : { 1.0, 84.0, 104.0, 144.0, 200.0, 254.0 }) {
        double expected[3];
        scaleColor(raw, expected);
        double actual[3];
        colors->GetColor(raw, actual);
        for (int c = 0; c < 3; ++c)
            EXPECT_DOUBLE_EQ(expected[c], actual[c]) << raw;
    }
}

// The colour scale is the one the parameters name, whether the prop is built with the data or
// later, when a hidden layer is shown.
TEST_F(ZEVA3DVisualElementDisplayChainTest, ColoursComeFromTheNamedScale)
{
    ZEVAColormap const grey("Grey", DBZ8, ZEVAColormap::RAW_VALUES);
    for (bool const shownLater : { false, true }) {
        boost::shared_ptr<ZEVALayerParameters3d> const p = volumeParams(file, 10.0, 1.0, 50.0, 100.0);
        p->setColorScaleName("Grey");
        element.invalidate();
        if (shownLater) {
            element.update(p, false, noAbort);
            ASSERT_FALSE(element.getProp());
        }
        element.update(p, true, noAbort);
        ASSERT_TRUE(volume()) << shownLater;
        for (double const raw : { 84.0, 144.0, 200.0 }) {
            double expected[3];
            grey.getMap()->GetColor(raw, expected);
            double actual[3];
            volume()->GetProperty()->GetRGBTransferFunction(0)->GetColor(raw, actual);
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(expected[c], actual[c]) << shownLater << " " << raw;
        }
        double defaultColour[3];
        scale.getMap()->GetColor(144.0, defaultColour);
        double actual[3];
        volume()->GetProperty()->GetRGBTransferFunction(0)->GetColor(144.0, actual);
        EXPECT_NE(defaultColour[0], actual[0]);
    }
}
