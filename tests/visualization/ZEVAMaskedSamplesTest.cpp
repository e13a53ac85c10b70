// Velocity samples made safe for interpolation: no data next to data takes the mean of that data,
// the validity comes along as an array and as a mask, and surfaces are clipped where less than
// half of what was interpolated is data.
#include "ZEVAMaskedSamples.h"

#include <vtkColorTransferFunction.h>
#include <vtkContourFilter.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSmartVolumeMapper.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

typedef std::tuple<int, int, int> Index;

// A grid of the given raw type, every sample no data except the given ones; its extent starts at
// (-1, -1, 0), as a shrunk grid's may, with levels 5 apart.
vtkSmartPointer<vtkImageData> grid(int scalarType, int size, std::map<Index, double> const& data)
{
    vtkSmartPointer<vtkImageData> const image = vtkSmartPointer<vtkImageData>::New();
    image->SetExtent(-1, size - 2, -1, size - 2, 0, size - 1);
    image->SetOrigin(0.5, 0.5, 0.0);
    image->SetSpacing(2.0, 2.0, 5.0);
    image->AllocateScalars(scalarType, 1);
    vtkDataArray* scalars = image->GetPointData()->GetScalars();
    scalars->Fill(0.0);
    for (auto const& sample : data) {
        int ijk[3] = { std::get<0>(sample.first) - 1, std::get<1>(sample.first) - 1, std::get<2>(sample.first) };
        scalars->SetComponent(image->ComputePointId(ijk), 0, sample.second);
    }
    return image;
}

// A component of the sample at the index of a grid of 5 x 5 x 5, x fastest.
double at(vtkImageData* image, Index const& index, char const* array = nullptr, int component = 0)
{
    vtkIdType const id = std::get<0>(index) + 5 * (std::get<1>(index) + 5 * std::get<2>(index));
    vtkDataArray* values = array ? image->GetPointData()->GetArray(array) : image->GetPointData()->GetScalars();
    return values->GetComponent(id, component);
}

}

// Data keep their values; every no-data sample among the 26 around data takes the rounded mean of
// that data, corners included; samples farther away stay no data. The validity marks the data alone.
TEST(ZEVAMaskedSamplesTest, NoDataNextToDataTakesTheMeanOfThatData)
{
    struct Case
    {
        char const* what;
        int scalarType;
        std::map<Index, double> data;
        std::map<Index, double> expected;
    };
    Case const cases[] = {
        { "one sample", VTK_UNSIGNED_CHAR, { { Index(2, 2, 2), 200 } },
          { { Index(2, 2, 2), 200 }, { Index(1, 1, 1), 200 }, { Index(3, 3, 3), 200 }, { Index(1, 3, 2), 200 },
            { Index(0, 2, 2), 0 }, { Index(4, 4, 4), 0 }, { Index(2, 2, 0), 0 } } },
        { "two samples", VTK_UNSIGNED_CHAR, { { Index(1, 2, 2), 100 }, { Index(3, 2, 2), 201 } },
          { { Index(1, 2, 2), 100 }, { Index(3, 2, 2), 201 }, { Index(2, 2, 2), 151 }, { Index(2, 3, 1), 151 },
            { Index(0, 2, 2), 100 }, { Index(4, 1, 3), 201 } } },
        { "16-bit samples", VTK_UNSIGNED_SHORT, { { Index(1, 2, 2), 40000 }, { Index(3, 2, 2), 30001 } },
          { { Index(2, 2, 2), 35001 }, { Index(0, 2, 2), 40000 }, { Index(4, 2, 2), 30001 } } },
    };
    for (Case const& c : cases) {
        vtkSmartPointer<vtkImageData> const raw = grid(c.scalarType, 5, c.data);
        ZEVAMaskedSamples const masked(raw);
        vtkImageData* samples = masked.samples();
        EXPECT_EQ(c.scalarType, samples->GetScalarType()) << c.what;
        EXPECT_EQ(raw->GetNumberOfPoints(), samples->GetNumberOfPoints());
        for (vtkIdType const id : { vtkIdType(0), raw->GetNumberOfPoints() - 1 })
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(raw->GetPoint(id)[axis], samples->GetPoint(id)[axis]) << c.what;
        for (auto const& expected : c.expected)
            EXPECT_EQ(expected.second, at(samples, expected.first))
                << c.what << " at " << std::get<0>(expected.first) << std::get<1>(expected.first)
                << std::get<2>(expected.first);

        EXPECT_EQ(VTK_UNSIGNED_CHAR, samples->GetPointData()->GetArray("validity")->GetDataType());
        for (int k = 0; k < 5; ++k)
            for (int j = 0; j < 5; ++j)
                for (int i = 0; i < 5; ++i) {
                    Index const index(i, j, k);
                    double const expected = c.data.count(index) ? 255.0 : 0.0;
                    ASSERT_EQ(expected, at(samples, index, "validity")) << c.what << " " << i << j << k;
                }
    }
}

// A surface made of the samples loses what lies where less than half is data: one that runs only
// through no data and its filled edge is gone, one that crosses the data's edge ends half way to
// the first no-data sample; the surfaces keep their own scalars.
TEST(ZEVAMaskedSamplesTest, SurfacesAreClippedToTheData)
{
    // Data in the lower half (y 0 to 3): 100 for x up to 3, 200 beyond; no data above.
    std::map<Index, double> data;
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 8; ++i)
                data[Index(i, j, k)] = i <= 3 ? 100 : 200;
    vtkSmartPointer<vtkImageData> const raw = grid(VTK_UNSIGNED_CHAR, 8, data);
    ZEVAMaskedSamples const masked(raw);

    struct Case
    {
        double value;
        bool kept;
    };
    for (Case const c : { Case{ 50.0, false }, Case{ 150.0, true } }) {
        vtkSmartPointer<vtkContourFilter> const contour = vtkSmartPointer<vtkContourFilter>::New();
        contour->SetInputData(masked.samples());
        contour->SetValue(0, c.value);
        contour->ComputeScalarsOn();
        vtkSmartPointer<vtkAlgorithm> const clipped = ZEVAMaskedSamples::clipToData(contour);
        clipped->Update();
        contour->Update();
        ASSERT_GT(contour->GetOutput()->GetNumberOfCells(), 0) << c.value;
        vtkPolyData* surface = vtkPolyData::SafeDownCast(clipped->GetOutputDataObject(0));
        ASSERT_TRUE(surface);
        if (!c.kept) {
            EXPECT_EQ(0, surface->GetNumberOfCells()) << c.value;
            continue;
        }
        ASSERT_GT(surface->GetNumberOfCells(), 0);
        double bounds[6];
        surface->GetBounds(bounds);
        // Grid y of sample j is 0.5 + 2 (j - 1): the data end at j 3, y 4.5, the next sample lies at 6.5.
        EXPECT_NEAR(-1.5, bounds[2], 1e-6);
        EXPECT_NEAR(5.5, bounds[3], 1e-6);
        double range[2];
        surface->GetPointData()->GetScalars()->GetRange(range);
        EXPECT_EQ(c.value, range[0]);
        EXPECT_EQ(c.value, range[1]);
    }
}

// The volume carries per sample the filled value, which the colour function colours, and an
// opacity key: the property's opacity of that value for data, negated for no data. The opacity
// interpolated between a sample of data and its no-data neighbour reaches 0 half way.
TEST(ZEVAMaskedSamplesTest, VolumeOpacityEndsHalfWayToNoData)
{
    ZEVAMaskedSamples const masked(grid(VTK_UNSIGNED_CHAR, 5, { { Index(2, 2, 2), 200 }, { Index(3, 2, 2), 120 } }));
    vtkSmartPointer<vtkVolumeProperty> const property = vtkSmartPointer<vtkVolumeProperty>::New();
    vtkSmartPointer<vtkColorTransferFunction> const colours = vtkSmartPointer<vtkColorTransferFunction>::New();
    property->SetColor(0, colours);
    vtkSmartPointer<vtkPiecewiseFunction> const ramp = vtkSmartPointer<vtkPiecewiseFunction>::New();
    ramp->AddPoint(50.0, 0.0);
    ramp->AddPoint(250.0, 0.8);
    property->SetScalarOpacity(0, ramp);
    vtkSmartPointer<vtkSmartVolumeMapper> const mapper = vtkSmartPointer<vtkSmartVolumeMapper>::New();
    masked.drawVolume(mapper, property);

    EXPECT_FALSE(property->GetIndependentComponents());
    EXPECT_EQ(colours, property->GetRGBTransferFunction(0));
    vtkImageData* volume = vtkImageData::SafeDownCast(mapper->GetInput());
    ASSERT_TRUE(volume);
    ASSERT_EQ(2, volume->GetNumberOfScalarComponents());
    EXPECT_EQ(masked.samples()->GetPoint(7)[0], volume->GetPoint(7)[0]);
    vtkPiecewiseFunction* opacity = property->GetScalarOpacity(0);
    auto opacityAt = [&](Index const& index) { return opacity->GetValue(at(volume, index, nullptr, 1)); };

    struct Case
    {
        Index index;
        double value;
        double opacity;
    };
    // The no-data samples next to the data take the means 200, 160 and 120.
    Case const cases[] = { { Index(2, 2, 2), 200.0, 0.6 }, { Index(3, 2, 2), 120.0, 0.28 },
                           { Index(1, 2, 2), 200.0, 0.0 }, { Index(4, 1, 1), 120.0, 0.0 },
                           { Index(2, 3, 2), 160.0, 0.0 }, { Index(0, 0, 0), 0.0, 0.0 } };
    for (Case const& c : cases) {
        EXPECT_EQ(c.value, at(volume, c.index)) << std::get<0>(c.index) << std::get<1>(c.index) << std::get<2>(c.index);
        EXPECT_NEAR(c.opacity, opacityAt(c.index), 1e-4) << std::get<0>(c.index) << std::get<1>(c.index);
    }

    double const keyOfData = at(volume, Index(2, 2, 2), nullptr, 1);
    double const keyOfNoData = at(volume, Index(1, 2, 2), nullptr, 1);
    EXPECT_NEAR(0.0, opacity->GetValue(0.5 * (keyOfData + keyOfNoData)), 1e-4);
    EXPECT_NEAR(0.3, opacity->GetValue(0.75 * keyOfData + 0.25 * keyOfNoData), 1e-4);
    EXPECT_EQ(0.0, opacity->GetValue(0.4 * keyOfData + 0.6 * keyOfNoData));
}
