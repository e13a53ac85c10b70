// Where a product file's grid lies in the scene, from its header alone.
#include "ZEVAGridGeometry.h"

#include "SampleData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using SampleData::SampleProduct;

// Inputs to one header, with the scene values expected from it. The radar position fields are in
// thousandths of a cell, so 4500 means 4.5 cells.
struct GeometryCase
{
    char const* what;
    int xPoints, yPoints, zPoints;
    int xSpacingCm, ySpacingCm, zSpacingCm;
    int xRadar, yRadar, zRadar;
    // Expected scene values.
    double stepX, stepY, stepZ;
    double radarX, radarY, radarHeightAboveSite;
    double halfDiagonal;
};

TEST(ZEVAGridGeometry, PlacesTheGridAndTheRadarFromTheHeader)
{
    // For the corner case, the radar sits half the cell extent from the centre: 11 × 1000 / 2 =
    // 5500 and 21 × 500 / 2 = 5250. For the off-centre case, −10 × 2000 / 2 + 4.5 × 2000 = −1000.
    // The half diagonal uses the spans between points, so 9 × 2000 = 18000 and 4 × 2000 = 8000.
    GeometryCase const cases[] = {
        // Radar at the first grid point: half the grid west and south of the scene origin.
        { "radar at the corner", 11, 21, 5, 100000, 50000, 25000, 0, 0, 0,
          1000.0, 500.0, 250.0, -5500.0, -5250.0, 0.0, 0.5 * std::hypot(10000.0, 10000.0) },
        // Radar 4.5 cells east, 2 cells north of the first point, 1.5 levels up.
        { "radar off centre", 10, 5, 3, 200000, 200000, 100000, 4500, 2000, 1500,
          2000.0, 2000.0, 1000.0, -1000.0, -1000.0, 1.5, 0.5 * std::hypot(18000.0, 8000.0) },
    };
    QTemporaryDir dir;
    for (GeometryCase const& c : cases) {
        SampleProduct sampleFile;
        sampleFile.xPoints = c.xPoints;
        sampleFile.yPoints = c.yPoints;
        sampleFile.zPoints = c.zPoints;
        sampleFile.xSpacingCm = c.xSpacingCm;
        sampleFile.ySpacingCm = c.ySpacingCm;
        sampleFile.zSpacingCm = c.zSpacingCm;
        sampleFile.xRadar = c.xRadar;
        sampleFile.yRadar = c.yRadar;
        sampleFile.zRadar = c.zRadar;
        QString const path = dir.filePath(SampleData::productFileName(sampleFile));
        ASSERT_TRUE(SampleData::writeProductFile(path, sampleFile));
        ZEVAFile const file(path);
        ASSERT_TRUE(file.isValid()) << c.what;

        ZEVAGridGeometry const grid(file);
        EXPECT_DOUBLE_EQ(grid.getStepX(), c.stepX) << c.what;
        EXPECT_DOUBLE_EQ(grid.getStepY(), c.stepY) << c.what;
        EXPECT_DOUBLE_EQ(grid.getStepZ(), c.stepZ) << c.what;
        EXPECT_DOUBLE_EQ(grid.getHalfDiagonal(), c.halfDiagonal) << c.what;
        // The level scale is the vertical step times the factor, divided by LEVEL_SPACING.
        EXPECT_DOUBLE_EQ(grid.getLevelScale(4.0), c.stepZ * 4.0 / ZEVAGridGeometry::LEVEL_SPACING) << c.what;

        double const siteHeight = file.getRadarElevation();
        // The vertical scale multiplies the whole radar height, site elevation included, while x
        // and y stay unchanged.
        for (double verticalScale : { 1.0, 5.0 }) {
            ZEVAPoint3D const radar = grid.getRadarScenePosition(verticalScale);
            EXPECT_NEAR(radar.x, c.radarX, 1e-9) << c.what;
            EXPECT_NEAR(radar.y, c.radarY, 1e-9) << c.what;
            EXPECT_NEAR(radar.z, (siteHeight + c.radarHeightAboveSite) * verticalScale, 1e-9) << c.what;
        }
    }
}

// With a single level there is no gap between points, so both the vertical step and the height
// take the header's 700 m spacing.
TEST(ZEVAGridGeometry, AnAxisOfOnePointTakesTheHeaderSpacing)
{
    QTemporaryDir dir;
    SampleProduct sampleFile;
    sampleFile.xPoints = 8;
    sampleFile.yPoints = 6;
    sampleFile.zPoints = 1;
    sampleFile.zSpacingCm = 70000;
    QString const path = dir.filePath(SampleData::productFileName(sampleFile));
    ASSERT_TRUE(SampleData::writeProductFile(path, sampleFile));
    ZEVAFile const file(path);
    ASSERT_TRUE(file.isValid());
    ZEVAGridGeometry const grid(file);
    EXPECT_DOUBLE_EQ(grid.getStepZ(), 700.0);
    EXPECT_DOUBLE_EQ(grid.getHeight(), 700.0);
}

} // namespace
