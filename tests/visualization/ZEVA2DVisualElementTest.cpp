// The 2D product element without a window: which cells survive the threshold, where they lie, the
// update rule, reading once, and unreadable files.
#include "ZEVA2DVisualElement.h"

#include "SampleData.h"
#include "TestLogCapture.h"
#include "ZEVA2DLayerActor.h"
#include "ZEVALayerParameters3dOutline.h"
#include "ZEVAVisualGroup.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkMapper.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkProp3DCollection.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The grid is 4 columns by 3 rows, so a product holds 12 samples and at most (4-1) x (3-1) = 6
// cells, the count the all-valid cases expect.
int const X = 4;
int const Y = 3;

// A 4 x 3 MAX product with the given samples (x fastest), one or two bytes each.
SampleData::SampleProduct gridSample(int rawType, int itemSize)
{
    // zPoints = 1 makes the product a single plane; fields not set here, such as the time, keep
    // the SampleProduct defaults, and the update-rule test shifts that time to make a second,
    // different product.
    SampleData::SampleProduct sampleFile;
    sampleFile.productType = SampleData::PRODUCT_MAX;
    sampleFile.rawType = rawType;
    sampleFile.itemSize = itemSize;
    sampleFile.xPoints = X;
    sampleFile.yPoints = Y;
    sampleFile.zPoints = 1;
    return sampleFile;
}

// Samples are written low byte first, and only itemSize 2 adds the high byte, so 300 becomes 0x2C
// 0x01; at any other size only the low byte is kept.
QByteArray encode(std::vector<int> const& samples, int itemSize)
{
    QByteArray bytes;
    for (int value : samples) {
        bytes.append(static_cast<char>(value & 0xff));
        if (itemSize == 2)
            bytes.append(static_cast<char>((value >> 8) & 0xff));
    }
    return bytes;
}

// Only the data file is set; every other 2D layer setting keeps the default of a new
// ZEVALayerParameters2d.
boost::shared_ptr<ZEVALayerParameters2d> paramsOf(ZEVAFile::CPtr const& file)
{
    boost::shared_ptr<ZEVALayerParameters2d> params(new ZEVALayerParameters2d);
    params->setDataFile(file);
    return params;
}

class ZEVA2DVisualElementTest : public ::testing::Test
{
protected:
    // Writes the header, then the samples at the width SampleData::itemSizeOf reports, and opens
    // the result as a ZEVAFile. EXPECT is used rather than ASSERT because gtest's ASSERT macros
    // only compile in functions returning void.
    ZEVAFile::CPtr writeFile(SampleData::SampleProduct const& sampleFile, std::vector<int> const& samples)
    {
        QString const path = dir.filePath(SampleData::productFileName(sampleFile));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(SampleData::productHeader(sampleFile) + encode(samples, SampleData::itemSizeOf(sampleFile)));
        file.close();
        ZEVAFile::CPtr const result(new ZEVAFile(path));
        EXPECT_TRUE(result->isValid());
        return result;
    }

    ZEVAFile::CPtr writeFile(std::vector<int> const& samples)
    {
        return writeFile(gridSample(SampleData::RAW_DBZ8, 1), samples);
    }

    // The cells the layer draws, as the geometry handed to its mapper.
    vtkDataSet* layerGeometry() const
    {
        // The prop must be a ZEVA2DLayerActor with exactly one part; anything else yields null, so
        // cellCount reports -1 instead of dereferencing a missing actor.
        ZEVA2DLayerActor* layer = ZEVA2DLayerActor::SafeDownCast(element.getProp());
        EXPECT_TRUE(layer);
        if (!layer || layer->GetParts()->GetNumberOfItems() != 1)
            return nullptr;
        vtkActor* actor = vtkActor::SafeDownCast(layer->GetParts()->GetItemAsObject(0));
        return actor ? actor->GetMapper()->GetInput() : nullptr;
    }

    // -1 means no layer geometry at all, kept apart from 0, a layer whose threshold left no cell.
    vtkIdType cellCount() const
    {
        vtkDataSet* geometry = layerGeometry();
        return geometry ? geometry->GetNumberOfCells() : -1;
    }

    void update(ZEVALayerParameters::CPtr const& params, bool create = true)
    {
        element.update(params, create, noAbort);
    }

    // Each read of the data file logs this line once, so its count is the number of reads since
    // the capture began.
    int reads(TestLogCapture const& log) const { return log.lines().count("D: vtk_2D_data_create() called."); }

    // Members initialise in declaration order: dir needs tempDir's path and element needs group,
    // so this order must stay.
    QTemporaryDir tempDir;
    QDir dir{ tempDir.path() };
    ZEVAVisualGroup::Ptr group = ZEVAVisualGroup::makeGroup(10);
    ZEVA2DVisualElement element{ group.get(), 13 };
    ZEVAVisualElement::AbortFlag noAbort{ false };
};

}

// A cell is drawn only if all four corner samples are valid: 0 is no data, 255 is out of range for
// 8 bits and 65535 for 16. In the four-corner case samples 0, 1, 4 and 5 frame the cell at column
// 0, row 0, giving 1 cell; without sample 5 there is none. An invalid sample in the grid's last
// corner touches only one cell, so 6 become 5.
TEST_F(ZEVA2DVisualElementTest, ACellIsDrawnOnlyWhereAllFourCornersAreValid)
{
    struct Case
    {
        char const* what;
        int rawType;
        std::vector<int> samples;
        vtkIdType cells;
    };
    Case const cases[] = {
        { "all no data", SampleData::RAW_DBZ8, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 0 },
        { "one valid sample", SampleData::RAW_DBZ8, { 0, 0, 0, 0, 0, 90, 0, 0, 0, 0, 0, 0 }, 0 },
        { "three valid corners", SampleData::RAW_DBZ8, { 10, 20, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0 }, 0 },
        { "four valid corners", SampleData::RAW_DBZ8, { 10, 20, 0, 0, 30, 40, 0, 0, 0, 0, 0, 0 }, 1 },
        { "all valid", SampleData::RAW_DBZ8, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 254 }, 6 },
        { "255 is above the 8-bit range", SampleData::RAW_DBZ8, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255 }, 5 },
        { "16-bit values", SampleData::RAW_RAINRATE16, { 1, 300, 3, 4, 5, 65534, 7, 8, 9, 10, 11, 65535 }, 5 },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes a product with the same header fields; invalidating first makes the
        // update build from the new file instead of possibly keeping the previous case's cells.
        element.invalidate();
        update(paramsOf(writeFile(gridSample(c.rawType, 0), c.samples)));
        EXPECT_EQ(c.cells, cellCount());
    }
}

TEST_F(ZEVA2DVisualElementTest, SamplesLieAtTheirColumnAndRowInThePlaneWithTheirRawValues)
{
    // Only samples 6, 7, 10 and 11 are valid, columns 2 and 3 of rows 1 and 2, so the one cell
    // spans x 2..3 and y 1..2 at z 0.
    update(paramsOf(writeFile({ 0, 0, 0, 0, 0, 0, 17, 18, 0, 0, 27, 28 })));
    vtkDataSet* geometry = layerGeometry();
    ASSERT_TRUE(geometry);
    ASSERT_EQ(1, geometry->GetNumberOfCells());
    double bounds[6];
    geometry->GetBounds(bounds);
    EXPECT_DOUBLE_EQ(2.0, bounds[0]);
    EXPECT_DOUBLE_EQ(3.0, bounds[1]);
    EXPECT_DOUBLE_EQ(1.0, bounds[2]);
    EXPECT_DOUBLE_EQ(2.0, bounds[3]);
    EXPECT_DOUBLE_EQ(0.0, bounds[4]);
    EXPECT_DOUBLE_EQ(0.0, bounds[5]);
    vtkDataArray* scalars = geometry->GetPointData()->GetScalars();
    ASSERT_TRUE(scalars);
    // Each value was chosen as 10 x row + 5 + column, so it can be recomputed from the point's
    // position: the point at (3, 2) must carry 28.
    for (vtkIdType i = 0; i < geometry->GetNumberOfPoints(); ++i) {
        double const* p = geometry->GetPoint(i);
        int const expected = 10 * static_cast<int>(p[1]) + 5 + static_cast<int>(p[0]);
        EXPECT_EQ(expected, scalars->GetTuple1(i)) << "at " << p[0] << ", " << p[1];
    }
}

// The same values written one and two bytes wide must give the same 6 cells and scalar range
// 1..12; only the log line naming the reader differs.
TEST_F(ZEVA2DVisualElementTest, ItemSizeFollowsTheDataPart)
{
    std::vector<int> const samples{ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    for (int itemSize : { 1, 2 }) {
        SCOPED_TRACE(itemSize);
        TestLogCapture log;
        element.invalidate();
        update(paramsOf(writeFile(gridSample(SampleData::RAW_DBZ8, itemSize), samples)));
        EXPECT_TRUE(log.hasLine(itemSize == 1 ? "D: ..one byte 2D data" : "D: ..two byte 2D data"));
        EXPECT_EQ(6, cellCount());
        vtkDataSet* geometry = layerGeometry();
        ASSERT_TRUE(geometry);
        double range[2];
        geometry->GetPointData()->GetScalars()->GetRange(range);
        EXPECT_DOUBLE_EQ(1.0, range[0]);
        EXPECT_DOUBLE_EQ(12.0, range[1]);
    }
}

// A first record creates the prop; the same file again keeps it without a second read; a newer
// product re-creates it with a second read; another layer's parameters drop it; and the first file
// afterwards is read a third time.
TEST_F(ZEVA2DVisualElementTest, FollowsTheUpdateRuleAndReadsEachFileOnce)
{
    ZEVAFile::CPtr const file = writeFile({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    TestLogCapture log;

    update(paramsOf(file));
    EXPECT_TRUE(log.hasLine("D: ZEVA2DVisualElement::update(): Creating new visualization."));
    vtkSmartPointer<vtkProp> const first = element.getProp();
    ASSERT_TRUE(first);

    update(paramsOf(file));
    EXPECT_TRUE(log.hasLine("D: ZEVA2DVisualElement::update(): No need to update."));
    EXPECT_EQ(first, element.getProp());
    EXPECT_EQ(1, reads(log));

    SampleData::SampleProduct later = gridSample(SampleData::RAW_DBZ8, 1);
    // Shifting the product time by 300 seconds makes the record differ from the first, so the
    // element must re-create.
    later.time = later.time.addSecs(300);
    update(paramsOf(writeFile(later, std::vector<int>(X * Y, 50))));
    EXPECT_TRUE(log.hasLine("D: ZEVA2DVisualElement::update(): Re-creating changed visualization.."));
    EXPECT_EQ(2, reads(log));
    EXPECT_TRUE(element.getProp());
    EXPECT_NE(first, element.getProp());

    update(boost::shared_ptr<ZEVALayerParameters3dOutline>(new ZEVALayerParameters3dOutline));
    EXPECT_TRUE(log.hasLine("D: ZEVA2DVisualElement::update(): layer parameters not set."));
    EXPECT_FALSE(element.getProp());

    update(paramsOf(file));
    EXPECT_EQ(3, reads(log));
    EXPECT_TRUE(element.getProp());
}

// With create false the file is read but no prop is built; showing the layer later builds from the
// data already held, so reads stay at 1, and hiding it again keeps the shown prop.
TEST_F(ZEVA2DVisualElementTest, AHiddenLayerReadsItsDataAndBuildsTheActorWhenShown)
{
    ZEVAFile::CPtr const file = writeFile({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    TestLogCapture log;
    update(paramsOf(file), false);
    EXPECT_EQ(1, reads(log));
    EXPECT_FALSE(element.getProp());

    update(paramsOf(file), true);
    EXPECT_EQ(1, reads(log));
    EXPECT_TRUE(log.hasLine("D: ZEVA2DVisualElement::createVTK() called."));
    EXPECT_EQ(6, cellCount());

    vtkSmartPointer<vtkProp> const shown = element.getProp();
    update(paramsOf(file), false);
    EXPECT_EQ(shown, element.getProp());
}

TEST_F(ZEVA2DVisualElementTest, AnAbortedUpdateBuildsTheActorNextTimeWithoutReadingAgain)
{
    ZEVAFile::CPtr const file = writeFile({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    TestLogCapture log;
    // The flag is set before the call, so no prop is built; one read across both calls means the
    // second call builds from data the aborted one kept.
    ZEVAVisualElement::AbortFlag const abort{ true };
    element.update(paramsOf(file), true, abort);
    EXPECT_TRUE(log.hasLine("D: ZEVA2DVisualElement::update(): ABORTED!"));
    EXPECT_FALSE(element.getProp());

    update(paramsOf(file));
    EXPECT_EQ(1, reads(log));
    EXPECT_EQ(6, cellCount());
}

// A file one byte longer or shorter than its header implies must fail with two log errors and two
// history entries, a heading and the file name.
TEST_F(ZEVA2DVisualElementTest, AFileWhoseSizeDiffersFromItsHeaderIsNotRead)
{
    for (int change : { +1, -1 }) {
        SCOPED_TRACE(change);
        ZEVAFile::CPtr const file = writeFile({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
        QFile onDisk(file->getPath());
        // getTotalFileSize comes from the file opened while still valid, so the new size is off by
        // exactly change bytes.
        ASSERT_TRUE(onDisk.resize(file->getTotalFileSize() + change));

        TestLogCapture log;
        // The spy records each historyAdd signal of the log, in the order emitted.
        QSignalSpy history(ZEVALog::Instance(), SIGNAL(historyAdd(QString)));
        element.invalidate();
        update(paramsOf(file));
        EXPECT_TRUE(log.hasLine("E: Tried to load invalid 2D data file: " + file->getPath()));
        EXPECT_TRUE(log.hasLine("E: Aborting 2D visualization."));
        ASSERT_EQ(2, history.count());
        EXPECT_EQ("Visualizing 2D data failed:", history.at(0).at(0).toString());
        EXPECT_EQ(" -" + file->getName(), history.at(1).at(0).toString());
        EXPECT_FALSE(element.getProp());

        // The same record again counts as unchanged: the failed read is not retried, reads stay at
        // 1 and no prop appears.
        update(paramsOf(file));
        EXPECT_EQ(1, reads(log));
        EXPECT_TRUE(log.hasLine("D: ZEVA2DVisualElement::update(): No need to update."));
        EXPECT_FALSE(element.getProp());
    }
}

// A file removed after it was opened as valid gives the same load error as a damaged one and
// leaves no prop.
TEST_F(ZEVA2DVisualElementTest, AMissingFileIsReportedAndLeavesNoLayer)
{
    ZEVAFile::CPtr const file = writeFile({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    ASSERT_TRUE(QFile::remove(file->getPath()));
    TestLogCapture log;
    update(paramsOf(file));
    EXPECT_TRUE(log.hasLine("E: Tried to load invalid 2D data file: " + file->getPath()));
    EXPECT_FALSE(element.getProp());
}
