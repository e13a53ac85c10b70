// The 3D product element's data chain and update rule: reading and checking the product file,
// threshold, shrink and smoothing, the failures of reading, the display chain's release, abort.
#include "ZEVA3DVisualElement.h"

#include "SampleGrid.h"
#include "TestLogCapture.h"
#include "ZEVA3DVisualElementTestSupport.h"
#include "ZEVALayerParameters2d.h"
#include "ZEVALog.h"
#include "VisualizationTestSupport.h"

#include <QFile>
#include <QObject>

#include <vtkContourFilter.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkImageCast.h>
#include <vtkImageGaussianSmooth.h>
#include <vtkImageMask.h>
#include <vtkImageMathematics.h>
#include <vtkImageShiftScale.h>
#include <vtkImageShrink3D.h>
#include <vtkImageThreshold.h>
#include <vtkPointData.h>
#include <vtkProp3D.h>
#include <vtkProp3DCollection.h>
#include <vtkAssembly.h>
#include <vtkSmartVolumeMapper.h>
#include <vtkVolume.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Element3dTest;

namespace {

class ZEVA3DVisualElementTest : public ::testing::Test, protected ElementFixture
{
protected:
    vtkImageData* data() const { return vtkImageData::SafeDownCast(element.getVTKDataSet()); }

    double valueAt(int i, int j, int k) const
    {
        int ijk[3] = { i, j, k };
        vtkImageData* image = data();
        return image->GetPointData()->GetScalars()->GetComponent(image->ComputePointId(ijk), 0);
    }

    ProductFiles files;
};

// The lines the log wrote to the history list while it lives.
class HistoryCapture
{
public:
    HistoryCapture()
    {
        _connection = QObject::connect(ZEVALog::Instance(), qOverload<QString>(&ZEVALog::historyAdd),
                                       [this](QString const& line) { lines << line; });
    }
    ~HistoryCapture() { QObject::disconnect(_connection); }

    QStringList lines;

private:
    QMetaObject::Connection _connection;
};

template <class Stage>
Stage* findStage(std::vector<vtkAlgorithm*> const& chain)
{
    for (vtkAlgorithm* stage : chain)
        if (Stage* found = Stage::SafeDownCast(stage))
            return found;
    return nullptr;
}

}

TEST_F(ZEVA3DVisualElementTest, MakeElementGivesTheProductElementForLayer12)
{
    ZEVAVisualElement::Ptr const made = ZEVAVisualElement::makeElement(group.get(), 12);
    ASSERT_TRUE(made);
    EXPECT_TRUE(dynamic_cast<ZEVA3DVisualElement*>(made.get()));
    EXPECT_EQ(12, made->getType());
    EXPECT_EQ(group.get(), made->getParent());
    EXPECT_FALSE(made->getProp());
    EXPECT_FALSE(made->getVTKDataSet());
}

// Without shrink or smoothing the data set is the file's grid sample by sample, in grid units, with
// the samples outside the quantity's raw range turned into no data (0).
TEST_F(ZEVA3DVisualElementTest, ThresholdKeepsRawSamplesAndTurnsOutOfRangeIntoNoData)
{
    struct Case
    {
        bool sixteenBit;
        std::vector<unsigned> samples;
        std::vector<double> expected;
        int scalarType;
    };
    Case const cases[] = {
        { false, { 0, 1, 64, 100, 253, 254, 255, 255 }, { 0, 1, 64, 100, 253, 254, 0, 0 }, VTK_UNSIGNED_CHAR },
        { true, { 0, 1, 256, 32768, 40000, 65534, 65535, 513 }, { 0, 1, 256, 32768, 40000, 65534, 0, 513 },
          VTK_UNSIGNED_SHORT },
    };
    for (Case const& c : cases) {
        TestLogCapture log;
        element.invalidate();
        element.update(params(files.withSamples(smallGrid(2, 2, 2, c.sixteenBit), c.samples)), false, noAbort);
        ASSERT_TRUE(data()) << c.sixteenBit;
        EXPECT_EQ(c.scalarType, data()->GetScalarType());
        int dims[3];
        data()->GetDimensions(dims);
        EXPECT_EQ(2, dims[0]);
        EXPECT_EQ(2, dims[1]);
        EXPECT_EQ(2, dims[2]);
        double spacing[3];
        data()->GetSpacing(spacing);
        EXPECT_EQ(1.0, spacing[0]);
        EXPECT_EQ(1.0, spacing[1]);
        EXPECT_EQ(5.0, spacing[2]);
        for (int n = 0; n < 8; ++n)
            EXPECT_EQ(c.expected[n], valueAt(n % 2, (n / 2) % 2, n / 4)) << c.sixteenBit << " sample " << n;
        EXPECT_TRUE(log.hasLine(c.sixteenBit ? "D: ..two byte 3D data" : "D: ..one byte 3D data"));
        EXPECT_TRUE(log.hasLine("D: Data type no data threshold: 0"));
        EXPECT_TRUE(log.hasLine("D: Shrink filter: factor=(1/1, 1/1)"));
        EXPECT_FALSE(log.hasLine("D: Applying shrink filter.."));
        EXPECT_TRUE(log.hasLine("D: Smooth filter: amount=0"));
        EXPECT_FALSE(log.hasLine("D: Applying smooth filter.."));
        EXPECT_FALSE(element.getProp());
    }
}

// Shrinking averages blocks of shrinkH x shrinkH x shrinkV samples, each block centred on its output
// point by the shift floor((1 - factor) / 2); factors are held to 1..4. On a field rising by 10 per
// column and 100 per level, an output point at x (grid units) and level position z holds
// 1000 + 10 * (x + shiftH + (fH - 1) / 2) + 100 * (z / 5 + shiftV + (fV - 1) / 2).
TEST_F(ZEVA3DVisualElementTest, ShrinkAveragesCentredBlocksWithClampedFactors)
{
    SampleData::SampleProduct const sampleFile = smallGrid(16, 12, 12, true);
    std::vector<unsigned> ramp;
    for (int k = 0; k < sampleFile.zPoints; ++k)
        for (int j = 0; j < sampleFile.yPoints; ++j)
            for (int i = 0; i < sampleFile.xPoints; ++i)
                ramp.push_back(1000 + 10 * i + 100 * k);
    ZEVAFile::CPtr const file = files.withSamples(sampleFile, ramp);

    struct Case
    {
        int shrinkH;
        int shrinkV;
        int usedH;
        int usedV;
        char const* logLine;
    };
    Case const cases[] = {
        { 2, 1, 2, 1, "D: Shrink filter: factor=(1/2, 1/1)" }, { 3, 1, 3, 1, "D: Shrink filter: factor=(1/3, 1/1)" },
        { 4, 2, 4, 2, "D: Shrink filter: factor=(1/4, 1/2)" }, { 1, 3, 1, 3, "D: Shrink filter: factor=(1/1, 1/3)" },
        { 0, 7, 1, 4, "D: Shrink filter: factor=(1/1, 1/4)" }, { -3, 5, 1, 4, "D: Shrink filter: factor=(1/1, 1/4)" },
        { 9, 0, 4, 1, "D: Shrink filter: factor=(1/4, 1/1)" },
    };
    auto centre = [](int factor) { return std::floor((1 - factor) / 2.0) + (factor - 1) / 2.0; };
    for (Case const& c : cases) {
        TestLogCapture log;
        VtkMessages vtk;
        element.invalidate();
        element.update(params(file, c.shrinkH, c.shrinkV), false, noAbort);
        EXPECT_EQ(0, vtk.errors()) << c.logLine;
        ASSERT_TRUE(data()) << c.logLine;
        EXPECT_TRUE(log.hasLine(c.logLine));
        EXPECT_TRUE(log.hasLine("D: Applying shrink filter..")) << c.logLine;
        double spacing[3];
        data()->GetSpacing(spacing);
        EXPECT_EQ(c.usedH, spacing[0]) << c.logLine;
        EXPECT_EQ(c.usedH, spacing[1]) << c.logLine;
        EXPECT_EQ(5.0 * c.usedV, spacing[2]) << c.logLine;
        double bounds[6];
        data()->GetBounds(bounds);
        EXPECT_GE(bounds[0], 0.0);
        EXPECT_LE(bounds[1], sampleFile.xPoints - 1.0);
        EXPECT_GE(bounds[4], 0.0);
        EXPECT_LE(bounds[5], 5.0 * (sampleFile.zPoints - 1));
        vtkDataArray* scalars = data()->GetPointData()->GetScalars();
        ASSERT_GT(data()->GetNumberOfPoints(), 0);
        for (vtkIdType id = 0; id < data()->GetNumberOfPoints(); ++id) {
            double const* p = data()->GetPoint(id);
            double const expected = 1000.0 + 10.0 * (p[0] + centre(c.usedH)) + 100.0 * (p[2] / 5.0 + centre(c.usedV));
            ASSERT_EQ(expected, scalars->GetComponent(id, 0)) << c.logLine << " at " << p[0] << ", " << p[2];
        }
    }
}

// A factor that would leave fewer than two samples along an axis is lowered until two remain; an
// axis of fewer points is not shrunk.
TEST_F(ZEVA3DVisualElementTest, ShrinkNeverEmptiesASmallGrid)
{
    struct Case
    {
        int x;
        int y;
        int z;
        int shrinkH;
        int shrinkV;
        char const* logLine;
        int dims[3];
    };
    Case const cases[] = {
        { 5, 40, 3, 4, 4, "D: Shrink filter: factor=(1/2, 1/1)", { 2, 19, 3 } },
        { 40, 40, 2, 4, 2, "D: Shrink filter: factor=(1/4, 1/1)", { 9, 9, 2 } },
        { 40, 40, 10, 4, 4, "D: Shrink filter: factor=(1/4, 1/4)", { 9, 9, 2 } },
        { 40, 40, 9, 4, 4, "D: Shrink filter: factor=(1/4, 1/3)", { 9, 9, 2 } },
        { 2, 2, 1, 4, 4, "D: Shrink filter: factor=(1/1, 1/1)", { 2, 2, 1 } },
    };
    for (Case const& c : cases) {
        TestLogCapture log;
        VtkMessages vtk;
        element.invalidate();
        element.update(params(files.constant(smallGrid(c.x, c.y, c.z), 120), c.shrinkH, c.shrinkV, 1.0), true,
                       noAbort);
        EXPECT_EQ(0, vtk.errors()) << c.logLine;
        EXPECT_TRUE(log.hasLine(c.logLine)) << c.logLine;
        ASSERT_TRUE(data()) << c.logLine;
        int dims[3];
        data()->GetDimensions(dims);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(c.dims[axis], dims[axis]) << c.logLine << " axis " << axis;
    }
}

// The smoothing amount is held to 0..10 and divided by the shrink factors into the Gaussian's
// standard deviations (in samples of the shrunk grid); a constant field stays constant.
TEST_F(ZEVA3DVisualElementTest, SmoothingAmountIsClampedAndScaledByTheShrinkFactors)
{
    ZEVAFile::CPtr const file = files.constant(smallGrid(24, 24, 12), 180);
    struct Case
    {
        int shrinkH;
        int shrinkV;
        double smooth;
        char const* logLine;
        double deviations[3];
    };
    Case const cases[] = {
        { 1, 1, 1.5, "D: Smooth filter: amount=1.5", { 1.5, 1.5, 1.5 } },
        { 2, 1, 25.0, "D: Smooth filter: amount=10", { 5.0, 5.0, 10.0 } },
        { 4, 2, 2.0, "D: Smooth filter: amount=2", { 0.5, 0.5, 1.0 } },
        { 0, 7, 0.1234567, "D: Smooth filter: amount=0.123457", { 0.1234567, 0.1234567, 0.1234567 / 4 } },
    };
    for (Case const& c : cases) {
        TestLogCapture log;
        element.invalidate();
        element.update(params(file, c.shrinkH, c.shrinkV, c.smooth), true, noAbort);
        EXPECT_TRUE(log.hasLine(c.logLine)) << c.logLine;
        EXPECT_TRUE(log.hasLine("D: Applying smooth filter..")) << c.logLine;
        vtkImageGaussianSmooth* smooth = findStage<vtkImageGaussianSmooth>(surfaceChain(element.getProp()));
        ASSERT_TRUE(smooth) << c.logLine;
        EXPECT_EQ(3, smooth->GetDimensionality());
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_DOUBLE_EQ(c.deviations[axis], smooth->GetStandardDeviations()[axis]) << c.logLine << axis;
            EXPECT_EQ(3.0, smooth->GetRadiusFactors()[axis]);
        }
        // Inside the grid a constant stays (less what the cast back to bytes truncates).
        int dims[3];
        data()->GetDimensions(dims);
        double range[2];
        data()->GetScalarRange(range);
        EXPECT_LE(range[1], 180.0) << c.logLine;
        int const* extent = data()->GetExtent();
        EXPECT_NEAR(180.0, valueAt((extent[0] + extent[1]) / 2, (extent[2] + extent[3]) / 2, (extent[4] + extent[5]) / 2),
                    1.0)
            << c.logLine;
    }

    TestLogCapture log;
    element.invalidate();
    element.update(params(file, 1, 1, -2.0), false, noAbort);
    EXPECT_TRUE(log.hasLine("D: Smooth filter: amount=0"));
    EXPECT_FALSE(log.hasLine("D: Applying smooth filter.."));
}

// The chain of a shown surface runs from the mapper through the display filters to the last data
// stage and on to the threshold. Shrink and smoothing, each only when used, work on the samples as
// floats beside a grid of their weights; the mean of the valid samples is masked to where there is
// data and rounded back to the raw type.
TEST_F(ZEVA3DVisualElementTest, DataChainStagesFollowTheParameters)
{
    ZEVAFile::CPtr const file = files.constant(smallGrid(12, 12, 8), 100);
    struct Case
    {
        int shrinkH;
        int shrinkV;
        double smooth;
        bool shrinks;
        bool smooths;
    };
    Case const cases[] = {
        { 1, 1, 0.0, false, false }, { 2, 1, 0.0, true, false }, { 1, 2, 0.0, true, false },
        { 1, 1, 1.0, false, true },  { 4, 1, 1.0, true, true },
    };
    for (Case const& c : cases) {
        element.invalidate();
        element.update(params(file, c.shrinkH, c.shrinkV, c.smooth), true, noAbort);
        std::vector<vtkAlgorithm*> const chain = surfaceChain(element.getProp());
        bool const averages = c.shrinks || c.smooths;
        // mapper, stripper, triangle filter, contour filter, then the data stages and the samples' producer
        size_t const averagingStages = averages ? 4u + (c.shrinks ? 1u : 0u) + (c.smooths ? 1u : 0u) : 0u;
        ASSERT_EQ(4u + averagingStages + 1u + 1u, chain.size());
        EXPECT_TRUE(vtkContourFilter::SafeDownCast(chain[3]));
        size_t stage = 4;
        if (averages) {
            vtkImageShiftScale* rounding = vtkImageShiftScale::SafeDownCast(chain[stage++]);
            ASSERT_TRUE(rounding);
            EXPECT_EQ(VTK_UNSIGNED_CHAR, rounding->GetOutputScalarType());
            EXPECT_TRUE(vtkImageMask::SafeDownCast(chain[stage++]));
            EXPECT_TRUE(vtkImageMathematics::SafeDownCast(chain[stage++]));
        }
        if (c.smooths) {
            EXPECT_TRUE(vtkImageGaussianSmooth::SafeDownCast(chain[stage++]));
        }
        if (c.shrinks) {
            vtkImageShrink3D* shrink = vtkImageShrink3D::SafeDownCast(chain[stage++]);
            ASSERT_TRUE(shrink);
            EXPECT_TRUE(shrink->GetAveraging());
            EXPECT_EQ(2, shrink->GetNumberOfThreads());
        }
        if (averages) {
            EXPECT_TRUE(vtkImageCast::SafeDownCast(chain[stage++]));
        }
        EXPECT_TRUE(vtkImageThreshold::SafeDownCast(chain[stage]));
        EXPECT_EQ(element.getVTKDataSet().GetPointer(), vtkDataSet::SafeDownCast(chain[4]->GetOutputDataObject(0)));
    }
}

// Shrink and smoothing average valid samples only: next to no data a sample keeps its own value
// instead of being pulled towards raw 0, the bottom of the scale (for radial velocity the strongest
// motion towards the radar). A shrunk block holds data when at least half of it did; smoothing
// leaves no data where it was.
TEST_F(ZEVA3DVisualElementTest, AveragingLeavesNoDataOut)
{
    // An 8 x 8 x 4 grid: columns 0-3 hold 200 (an echo receding from the radar), columns 4-7 no data,
    // except column 4 of the lowest level, which holds 200 too.
    SampleData::SampleProduct const sampleFile = smallGrid(8, 8, 4);
    std::vector<unsigned> samples;
    for (int k = 0; k < sampleFile.zPoints; ++k)
        for (int j = 0; j < sampleFile.yPoints; ++j)
            for (int i = 0; i < sampleFile.xPoints; ++i)
                samples.push_back(i < 4 || (i == 4 && k == 0) ? 200 : 0);
    ZEVAFile::CPtr const file = files.withSamples(sampleFile, samples);
    struct Case
    {
        int shrinkH;
        double smooth;
    };
    Case const cases[] = { { 2, 0.0 }, { 1, 1.5 }, { 2, 2.0 }, { 4, 1.0 } };
    for (Case const& c : cases) {
        element.invalidate();
        element.update(params(file, c.shrinkH, 1, c.smooth), false, noAbort);
        ASSERT_TRUE(data()) << c.shrinkH << " " << c.smooth;
        vtkDataArray* scalars = data()->GetPointData()->GetScalars();
        for (vtkIdType id = 0; id < data()->GetNumberOfPoints(); ++id) {
            double const* p = data()->GetPoint(id);
            // A block of the shrunk grid holds the columns from x + floor((1 - factor) / 2) on.
            double const firstColumn = p[0] + std::floor((1 - c.shrinkH) / 2.0);
            double const echoShare = std::clamp((4.0 - firstColumn) / c.shrinkH, 0.0, 1.0);
            double const expected = echoShare >= 0.5 ? 200.0 : 0.0;
            if (p[2] > 0.0)
                EXPECT_EQ(expected, scalars->GetComponent(id, 0)) << c.shrinkH << " " << c.smooth << " at x " << p[0];
            else
                EXPECT_TRUE(scalars->GetComponent(id, 0) == 0.0 || scalars->GetComponent(id, 0) == 200.0);
        }
    }
}

// The sample writer's storm in both sample sizes with the default shrink and smoothing: the data
// set covers the grid, keeps the raw range and holds echoes.
TEST_F(ZEVA3DVisualElementTest, StormFilesOfBothSampleSizes)
{
    for (bool const sixteenBit : { false, true }) {
        SampleData::SampleProduct sampleFile = smallGrid(120, 100, 12, sixteenBit);
        sampleFile.xSpacingCm = sampleFile.ySpacingCm = 200000;
        element.invalidate();
        element.update(params(files.storm(sampleFile), 4, 1, 1.0), true, noAbort);
        ASSERT_TRUE(data()) << sixteenBit;
        double bounds[6];
        data()->GetBounds(bounds);
        EXPECT_LE(bounds[0], 4.0);
        EXPECT_GE(bounds[1], 119.0 - 4.0);
        EXPECT_LE(bounds[2], 4.0);
        EXPECT_GE(bounds[3], 99.0 - 4.0);
        EXPECT_EQ(0.0, bounds[4]);
        EXPECT_EQ(55.0, bounds[5]);
        double range[2];
        data()->GetScalarRange(range);
        EXPECT_EQ(0.0, range[0]) << sixteenBit;
        ZEVADataType const type(sixteenBit ? SampleData::RAW_DBZ16 : SampleData::RAW_DBZ8);
        EXPECT_GT(range[1], type.displayToAbsoluteValue(30.0)) << sixteenBit;
        EXPECT_LE(range[1], type.getMaxAbsValue()) << sixteenBit;
        ASSERT_TRUE(element.getProp());
        EXPECT_GT(vtkActor::SafeDownCast(element.getProp())->GetMapper()->GetInput()->GetNumberOfPoints(), 0);
    }
}

// A product file is read only when its size is exactly the size its header declares.
TEST_F(ZEVA3DVisualElementTest, FileThatDoesNotMatchItsHeaderIsRefused)
{
    struct Case
    {
        char const* what;
        std::function<void(QString const&)> damage;
    };
    Case const cases[] = {
        { "one byte more",
          [](QString const& path) {
              QFile file(path);
              ASSERT_TRUE(file.open(QIODevice::Append));
              file.write("x", 1);
          } },
        { "one byte less", [](QString const& path) { ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() - 1)); } },
        { "half the samples",
          [](QString const& path) { ASSERT_TRUE(QFile::resize(path, 640 + (QFileInfo(path).size() - 640) / 2)); } },
        { "header only", [](QString const& path) { ASSERT_TRUE(QFile::resize(path, 640)); } },
        { "removed", [](QString const& path) { ASSERT_TRUE(QFile::remove(path)); } },
    };
    for (Case const& c : cases) {
        ZEVAFile::CPtr const file = files.constant(smallGrid(10, 10, 3, true), 40000, "broken.prd");
        c.damage(file->getPath());
        TestLogCapture log;
        HistoryCapture history;
        element.invalidate();
        boost::shared_ptr<ZEVALayerParameters3d> const p = params(file);
        element.update(p, true, noAbort);
        EXPECT_TRUE(log.hasLine("E: Tried to load invalid 3D data file: " + file->getPath())) << c.what;
        EXPECT_TRUE(log.hasLine("E: Aborting 3D visualization.")) << c.what;
        EXPECT_EQ(QStringList({ "Visualizing 3D data failed:", " -broken.prd" }), history.lines) << c.what;
        EXPECT_FALSE(element.getVTKDataSet()) << c.what;
        EXPECT_FALSE(element.getProp()) << c.what;

        // The same parameters again: nothing to do, nothing shown.
        element.update(p, true, noAbort);
        EXPECT_TRUE(log.hasLine("D: ZEVA3DVisualElement::update(): No need to update.")) << c.what;
        EXPECT_FALSE(element.getProp()) << c.what;
        EXPECT_EQ(1, log.lines().filter("Tried to load invalid 3D data file").size()) << c.what;
    }
}

// A failed re-read leaves no display chain attached to the old data, and invalidating afterwards
// is harmless; the next good file is shown again.
TEST_F(ZEVA3DVisualElementTest, FailedReReadDetachesTheDisplayChain)
{
    for (ZEVAProductSettings::RenderingType const mode : { ZEVAProductSettings::SURFACE, ZEVAProductSettings::VOLUME }) {
        ZEVAFile::CPtr const good = files.constant(smallGrid(10, 10, 4), 150, "good.prd");
        boost::shared_ptr<ZEVALayerParameters3d> p = params(good);
        p->setRenderingType(mode);
        element.invalidate();
        element.update(p, true, noAbort);
        ASSERT_TRUE(element.getProp()) << mode;
        vtkAlgorithm* first = nullptr;
        if (mode == ZEVAProductSettings::SURFACE) {
            first = surfaceChain(element.getProp())[3];
        } else {
            vtkAssembly* assembly = vtkAssembly::SafeDownCast(element.getProp());
            ASSERT_TRUE(assembly);
            vtkVolume* volume = vtkVolume::SafeDownCast(assembly->GetParts()->GetItemAsObject(1));
            ASSERT_TRUE(volume);
            first = volume->GetMapper();
        }
        vtkSmartPointer<vtkAlgorithm> const oldFirst = first;
        ASSERT_EQ(1, oldFirst->GetNumberOfInputConnections(0));

        ZEVAFile::CPtr const broken = files.constant(smallGrid(10, 10, 4), 150, "broken.prd");
        ASSERT_TRUE(QFile::resize(broken->getPath(), 700));
        boost::shared_ptr<ZEVALayerParameters3d> bad(new ZEVALayerParameters3d(*p));
        bad->setDataFile(broken);
        element.update(bad, true, noAbort);
        EXPECT_FALSE(element.getProp()) << mode;
        EXPECT_FALSE(element.getVTKDataSet()) << mode;
        EXPECT_EQ(0, oldFirst->GetNumberOfInputConnections(0)) << mode;

        element.invalidate();
        element.invalidate();
        EXPECT_FALSE(element.getProp());
        element.update(p, true, noAbort);
        EXPECT_TRUE(element.getProp()) << mode;
        EXPECT_TRUE(element.getVTKDataSet()) << mode;
    }
}

TEST_F(ZEVA3DVisualElementTest, UpdateRuleReadsOnlyForChangedParametersAndBuildsThePropOnlyWhenShown)
{
    ZEVAFile::CPtr const file = files.constant(smallGrid(10, 10, 4), 150);
    boost::shared_ptr<ZEVALayerParameters3d> const p = params(file);
    {
        TestLogCapture log;
        element.update(p, false, noAbort);
        EXPECT_TRUE(log.hasLine("D: ZEVA3DVisualElement::update(): Creating new  visualization."));
        EXPECT_TRUE(log.hasLine("D: Reading data: constant.prd"));
        EXPECT_TRUE(element.getVTKDataSet());
        EXPECT_FALSE(element.getProp());
        EXPECT_EQ(1, log.lines().filter("D: ..updated in ").size());
    }
    vtkSmartPointer<vtkDataSet> const readOnce = element.getVTKDataSet();
    {
        TestLogCapture log;
        element.update(boost::shared_ptr<ZEVALayerParameters3d>(new ZEVALayerParameters3d(*p)), true, noAbort);
        EXPECT_TRUE(log.hasLine("D: ZEVA3DVisualElement::update(): No need to update."));
        EXPECT_FALSE(log.anyLineContains("Reading data"));
        EXPECT_TRUE(log.hasLine("D: Running algorithm.."));
        EXPECT_EQ(readOnce, element.getVTKDataSet());
        EXPECT_TRUE(element.getProp());
        EXPECT_EQ(1, log.lines().filter("D: ..updated in ").size());
    }
    vtkSmartPointer<vtkProp> const shown = element.getProp();
    {
        TestLogCapture log;
        element.update(p, true, noAbort);
        element.update(p, false, noAbort);
        EXPECT_EQ(2, log.lines().filter("D: ZEVA3DVisualElement::update(): No need to update.").size());
        EXPECT_FALSE(log.anyLineContains("..updated in"));
        EXPECT_EQ(shown, element.getProp());
    }
    {
        TestLogCapture log;
        boost::shared_ptr<ZEVALayerParameters3d> const changed(new ZEVALayerParameters3d(*p));
        changed->setSurfacePars(IsoMap{ { 30.0, 50 } });
        element.update(changed, true, noAbort);
        EXPECT_TRUE(log.hasLine("D: ZEVA3DVisualElement::update(): Re-creating changed visualization.."));
        EXPECT_TRUE(log.hasLine("D: Reading data: constant.prd"));
        EXPECT_TRUE(element.getProp());
        EXPECT_NE(shown, element.getProp());
    }
    // Records of another class, the plain "no data" record and none at all empty the element.
    ZEVALayerParameters::CPtr const refused[] = { ZEVALayerParameters::CPtr(new ZEVALayerParameters),
                                                  ZEVALayerParameters::CPtr(new ZEVALayerParameters2d),
                                                  ZEVALayerParameters::CPtr() };
    for (ZEVALayerParameters::CPtr const& record : refused) {
        element.update(p, true, noAbort);
        ASSERT_TRUE(element.getProp());
        TestLogCapture log;
        element.update(record, true, noAbort);
        EXPECT_TRUE(log.hasLine("D: ZEVA3DVisualElement::update(): layer parameters not set."));
        EXPECT_TRUE(log.hasLine("D: void ZEVA3DVisualElement::invalidate() called."));
        EXPECT_FALSE(element.getProp());
        EXPECT_FALSE(element.getVTKDataSet());
    }
}

TEST_F(ZEVA3DVisualElementTest, UnknownRenderingTypeKeepsDataButShowsNothing)
{
    boost::shared_ptr<ZEVALayerParameters3d> const p = params(files.constant(smallGrid(8, 8, 3), 150));
    p->setRenderingType(static_cast<ZEVAProductSettings::RenderingType>(-1));
    TestLogCapture log;
    element.update(p, true, noAbort);
    EXPECT_TRUE(log.hasLine("E: ZEVA3DVisualElement::createVTK(): unknown rendering type."));
    EXPECT_TRUE(log.hasLine("E: ZEVA3DVisualElement::updateVTK(): unknown rendering type."));
    EXPECT_TRUE(element.getVTKDataSet());
    EXPECT_FALSE(element.getProp());
    element.invalidate();
}

// An abort leaves the element empty, so the next pass builds everything again.
TEST_F(ZEVA3DVisualElementTest, AbortedUpdateLeavesNothingHalfBuilt)
{
    boost::shared_ptr<ZEVALayerParameters3d> const p = params(files.constant(smallGrid(40, 40, 6), 150), 2, 1, 1.0);
    ZEVAVisualElement::AbortFlag const aborted(true);
    {
        TestLogCapture log;
        element.update(p, true, aborted);
        EXPECT_TRUE(log.hasLine("D: ZEVA3DVisualElement::update(): ABORTED!"));
        EXPECT_FALSE(element.getProp());
        EXPECT_FALSE(element.getVTKDataSet());
    }
    TestLogCapture log;
    element.update(p, true, noAbort);
    EXPECT_TRUE(log.hasLine("D: ZEVA3DVisualElement::update(): Creating new  visualization."));
    EXPECT_TRUE(element.getProp());
    ASSERT_TRUE(data());
    double range[2];
    data()->GetScalarRange(range);
    EXPECT_EQ(150.0, range[1]);
}

// In a visualization the element runs on the worker: the finished result shows its prop, placed
// by the scene layout, and the visualization probes the element's data set.
TEST(ZEVA3DVisualElementVisualizationTest, VisualizationShowsThePropAndProbesTheData)
{
    VisualizationTestSupport::FrameFixture fixture;
    SampleData::SampleProduct const sampleFile =
        SampleGrid().points(120, 120, 12).spacingM(2000, 2000, 1000).product();
    ZEVADataFrame::Ptr const frame = fixture.frameOf(sampleFile);
    ASSERT_TRUE(frame && frame->getData3d());
    VisualizationTestSupport::CountingObserver observer;
    ZEVAVisualization::Ptr const visualization(new ZEVAVisualization(&observer));
    visualization->setSourceData(frame);
    visualization->updateVisualization(true);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return observer.finished >= 1; }, 30000));

    ZEVADisplayLayer::Ptr const layer =
        visualization->getResults()->getDisplayState()->getLayer(ZEVADisplayState::LAYER_3DPRODUCT);
    ASSERT_TRUE(layer && layer->getElement());
    vtkProp3D* prop = vtkProp3D::SafeDownCast(layer->getElement()->getProp());
    ASSERT_TRUE(prop);
    EXPECT_DOUBLE_EQ(2000.0, prop->GetScale()[0]);
    EXPECT_DOUBLE_EQ(2000.0, prop->GetScale()[1]);
    vtkImageData* probed = vtkImageData::SafeDownCast(visualization->getVTKDataSet());
    ASSERT_TRUE(probed);
    EXPECT_EQ(layer->getElement()->getVTKDataSet().GetPointer(), probed);
    // The default shrink: four columns and rows, every level.
    double spacing[3];
    probed->GetSpacing(spacing);
    EXPECT_EQ(4.0, spacing[0]);
    EXPECT_EQ(5.0, spacing[2]);
}
