/*
 * Checks SampleData::writeSampleDataSet by reading its output back. A four-step set is written
 * into two subdirectories of a temporary directory, and each returned path is opened with
 * ZEVAFile, which must accept it and report the site, grid, kind and time the set asked for. A
 * request for zero files must fail and fill in the error text.
 */
#include "ZEVAFile.h"

#include "SampleData.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sample data set is what demonstrations and other suites index: every file of it must read
// back as valid with the keys and time key its name promises.
TEST(ZEVAFileSampleDataSetTest, EveryWrittenFileReadsBackWithItsKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SampleData::SampleDataSet set;
    set.dir3d = dir.filePath("3d");
    set.dir2d = dir.filePath("2d");
    set.site = "Vimpeli";
    set.xPoints = 40;
    set.yPoints = 30;
    set.zPoints = 5;
    set.horizontalSpacingM = 4000;
    set.count = 4;
    set.intervalMinutes = 5;
    set.endTime = QDateTime(QDate(2024, 6, 15), QTime(14, 0), Qt::UTC);
    QStringList written;
    QString error;
    ASSERT_TRUE(SampleData::writeSampleDataSet(set, &written, &error)) << error.toStdString();
    // Four time steps of four kinds give 16 files, eight per directory: CAPPI/Z and CAPPI/V in the
    // 3D directory, MAX/Z and SRI/R in the 2D one. Hidden entries are counted too, so a file left
    // under a hidden name would change the count.
    ASSERT_EQ(written.size(), 16);
    EXPECT_EQ(QDir(set.dir3d).entryList(QDir::Files | QDir::Hidden).size(), 8);
    EXPECT_EQ(QDir(set.dir2d).entryList(QDir::Files | QDir::Hidden).size(), 8);

    QSet<QString> keys;
    for (QString const& path : written) {
        ZEVAFile const file(path);
        ASSERT_TRUE(file.isValid()) << path.toStdString();
        bool const volume = path.startsWith(set.dir3d);
        EXPECT_EQ(file.getSite(), QString("VIMPELI"));
        EXPECT_EQ(file.getDimensions(), volume ? 3 : 2);
        EXPECT_EQ(file.getXPoints(), 40);
        EXPECT_EQ(file.getYPoints(), 30);
        // The 4000 m spacing reads back in centimetres: 4000 × 100 = 400000.
        EXPECT_EQ(file.getXScale(), 400000);
        EXPECT_EQ(file.getTime(), file.getDataTime().toString("yyMMddhhmmss"));
        // Four steps five minutes apart that end at endTime span 15 minutes, so every data time
        // falls within that window.
        EXPECT_GE(file.getDataTime(), set.endTime.addSecs(-15 * 60));
        EXPECT_LE(file.getDataTime(), set.endTime);
        QString const kind = file.getProduct() + "/" + file.getConfiguration();
        EXPECT_TRUE(volume ? (kind == "CAPPI/Z" || kind == "CAPPI/V") : (kind == "MAX/Z" || kind == "SRI/R")) << kind.toStdString();
        keys.insert(kind + "/" + file.getTime());
    }
    // Sixteen distinct keys mean no two files share a product, configuration and time.
    EXPECT_EQ(keys.size(), 16);
}

TEST(ZEVAFileSampleDataSetTest, RefusesEmptyRequests)
{
    SampleData::SampleDataSet set;
    set.count = 0;
    QString error;
    EXPECT_FALSE(SampleData::writeSampleDataSet(set, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
}

}
