/*
 * Tests the colour file shipped in the source tree. They check that it reads as a plain INI
 * settings file and that every quantity in the table has scales that load without warnings in both
 * value ranges. They also check the shape of the default reflectivity, velocity and rain-rate
 * scales, and that a colour file in the account wins over the installed one. The fixture points
 * ZEVAColormap at the shipped file before each test and clears the path afterwards, so no test
 * inherits another's path.
 */
#include "ZEVAColormap.h"

#include "TestEnvironment.h"
#include "TestLogCapture.h"
#include "ZEVADataType.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <vtkColorTransferFunction.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// ZEVA_SOURCE_DIR must expand to a string literal, because it is pasted directly in front of the
// relative path.
QString const SHIPPED_FILE = QStringLiteral(ZEVA_SOURCE_DIR "/data/ZEVA3DColors");

// One raw type code per row of the quantity table; -1 stands for "Not available".
int const QUANTITY_CODES[] = { -1, 2, 9, 4, 11, 13, 3, 10 };

class ZEVAColormapShippedFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ZEVAColormap::setColorFilePath(SHIPPED_FILE); }
    void TearDown() override { ZEVAColormap::setColorFilePath(QString()); }
};

TEST_F(ZEVAColormapShippedFileTest, IsAPlainSettingsFile)
{
    QSettings file(SHIPPED_FILE, QSettings::IniFormat);
    EXPECT_EQ(file.status(), QSettings::NoError);
    QStringList const groups = file.childGroups();
    EXPECT_TRUE(groups.contains("DATAMAPPING"));
    // QSettings reports keys inside a group as "GROUP/key", so any key without a slash sits
    // outside every group.
    for (QString const& key : file.allKeys())
        EXPECT_TRUE(key.contains('/')) << "stray top-level key " << key.toStdString();
}

TEST_F(ZEVAColormapShippedFileTest, EveryQuantityHasUsableScalesInBothRanges)
{
    for (int code : QUANTITY_CODES) {
        ZEVADataType const type(code);
        // The scales are looked up by the raw code the data type reports, not by the table entry,
        // so a type that rewrites its code is still covered.
        QList<ZEVAColormap::ColorScaleListItem> const scales = ZEVAColormap::getScalesForDataType(type.getRawType());
        ASSERT_FALSE(scales.isEmpty()) << "type " << code;
        QStringList names;
        for (ZEVAColormap::ColorScaleListItem const& item : scales) {
            names << item.name;
            // The capture is scoped to one scale, so a warning is reported against the scale that
            // caused it.
            TestLogCapture log;
            ZEVAColormap const display(item.name, type, ZEVAColormap::DISPLAY_VALUES);
            ZEVAColormap const raw(item.name, type, ZEVAColormap::RAW_VALUES);
            EXPECT_FALSE(log.anyLineContains("W: ")) << "type " << code << " scale " << item.name.toStdString();
            EXPECT_EQ(display.getName(), item.name);
            // Every seam is a node: one band per seam, the last one above the top seam.
            EXPECT_GE(display.getNDefinedSeams(), 2);
            // Colours and seams come in equal numbers, and the transfer function gets one node per
            // seam.
            EXPECT_EQ(display.getNDefinedColors(), display.getNDefinedSeams()) << item.name.toStdString();
            EXPECT_EQ(display.getMap()->GetSize(), display.getNDefinedSeams());
            EXPECT_FALSE(display.getUnits().isEmpty());
            EXPECT_EQ(raw.getValueRange(), ZEVAColormap::RAW_VALUES);
        }
        EXPECT_TRUE(names.contains("Default")) << "type " << code;
        // The "Not available" row has no DATAMAPPING entry, so it has no legend to check.
        if (code >= 0) {
            EXPECT_FALSE(ZEVAColormap::getDataTypeLegendInfo(code).isEmpty()) << "type " << code;
        }
    }
}

TEST_F(ZEVAColormapShippedFileTest, ReflectivityRunsFromCoolToWarmIn5DbzSteps)
{
    ZEVAColormap const map("Default", ZEVADataType(2), ZEVAColormap::DISPLAY_VALUES);
    EXPECT_EQ(map.getUnits(), "dBZ");
    EXPECT_EQ(map.getInterpolationMode(), ZEVAColormap::CONSTANT);
    QVector<double> const& seams = map.getSeams();
    // Consecutive seams must differ by exactly 5; together with CONSTANT mode, each colour covers
    // one 5 dBZ step.
    for (int i = 1; i < seams.size(); ++i)
        EXPECT_DOUBLE_EQ(seams[i] - seams[i - 1], 5.0);

    // Sample values fall inside bands rather than on seams, so the checks do not depend on which
    // side of a seam wins.
    QColor const light = map.getColor(12);
    EXPECT_GT(light.blue(), light.red());
    QColor const yellow = map.getColor(37);
    EXPECT_GT(yellow.red(), 200);
    EXPECT_GT(yellow.green(), 180);
    EXPECT_LT(yellow.blue(), 80);
    QColor const red = map.getColor(52);
    EXPECT_GT(red.red(), 180);
    EXPECT_LT(red.green(), 60);
    QColor const magenta = map.getColor(62);
    EXPECT_GT(magenta.red(), 200);
    EXPECT_GT(magenta.blue(), 200);
    // A value well above the top seam must come out pure white.
    EXPECT_EQ(map.getColor(80), QColor(255, 255, 255));
}

TEST_F(ZEVAColormapShippedFileTest, VelocityDivergesAroundZero)
{
    ZEVAColormap const map("Default", ZEVADataType(10), ZEVAColormap::DISPLAY_VALUES);
    QVector<double> const& seams = map.getSeams();
    // Seam i must mirror seam n-1-i; with an odd count this forces the middle seam to be exactly
    // zero.
    for (int i = 0; i < seams.size(); ++i)
        EXPECT_DOUBLE_EQ(seams[i], -seams[seams.size() - 1 - i]);

    // Zero velocity must be grey: all three channels equal.
    QColor const still = map.getColor(0);
    EXPECT_EQ(still.red(), still.green());
    EXPECT_EQ(still.green(), still.blue());
    for (double towards : { -4.0, -8.0, -17.0, -28.0 }) {
        QColor const c = map.getColor(towards);
        EXPECT_GT(std::max(c.green(), c.blue()), c.red()) << towards;
    }
    for (double away : { 4.0, 8.0, 17.0, 28.0 }) {
        QColor const c = map.getColor(away);
        EXPECT_GT(c.red(), c.blue()) << away;
    }
}

TEST_F(ZEVAColormapShippedFileTest, RainRateStepsGrowGeometrically)
{
    ZEVAColormap const map("Default", ZEVADataType(13), ZEVAColormap::DISPLAY_VALUES);
    EXPECT_EQ(map.getUnits(), "mm/h");
    QVector<double> const& seams = map.getSeams();
    // The first seam must be positive, or the ratios below would be undefined or negative.
    ASSERT_GT(seams.first(), 0.0);
    // The seams must span at least three decades, and each step must grow by more than 20%.
    EXPECT_GE(seams.last() / seams.first(), 1000.0);
    for (int i = 1; i < seams.size(); ++i)
        EXPECT_GT(seams[i] / seams[i - 1], 1.2) << i;
}

TEST_F(ZEVAColormapShippedFileTest, SearchPrefersTheAccountsColourFile)
{
    // With no explicit path the class searches for a file on its own.
    ZEVAColormap::setColorFilePath(QString());
    // Nothing in the account: the installed or the source copy.
    EXPECT_FALSE(ZEVAColormap::getScalesForDataType(2).isEmpty());

    // The account file maps DATAMAPPING entry 3, which is raw type 2 because entries count from
    // one, to group 7. Scale 70 is the only scale in group 7, so the result shows which file was
    // read.
    QString const accountFile = QDir::homePath() + "/.config/Morvane/ZEVA3DColors.conf";
    ASSERT_TRUE(TestEnvironment::writeTextFile(accountFile, "[DATAMAPPING]\ndata\\3\\data_index=7\ndata\\size=3\n"
                                                            "[COLORSCALE 70]\nname=Mine\ndata_index=7\n"));
    QList<ZEVAColormap::ColorScaleListItem> const scales = ZEVAColormap::getScalesForDataType(2);
    ASSERT_EQ(scales.size(), 1);
    EXPECT_EQ(scales[0].name, "Mine");
    // The file is removed so that later tests, which clear the path, do not pick it up.
    QFile::remove(accountFile);
}

} // namespace
