/*
 * A gtest fixture for data-frame tests. Once per suite, it writes a sample terrain tile and
 * landmark file into a shared temporary directory. For each test, it gives a fresh temporary
 * directory with "3d" and "2d" subdirectories and sets the Qt organization and application names.
 * The write helpers build a sample product centred on the site, write it with the sample-data
 * writer and return the time key that ZEVAFile reads back from the written file. makeStore then
 * points a ZEVADataStore at those directories, so a test writes its products first and builds the
 * store afterwards.
 */
#ifndef ZEVADATAFRAMETESTSUPPORT_H
#define ZEVADATAFRAMETESTSUPPORT_H

#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVADataFrame.h"
#include "ZEVADataStore.h"
#include "ZEVAFile.h"

#include "SampleData.h"
#include "SampleTerrain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// gtest uses this overload to print QString values, so a failed expectation shows the text in
// quotes.
inline void PrintTo(QString const& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Product directories of one test, written with the sample-data writer, over the terrain tile and
// landmark file of the suite; the product settings go to the settings file of the private HOME.
class DataFrameTest : public ::testing::Test
{
public:
    // The terrain and every sample product share this site position, so the products line up with
    // the terrain tile written for the suite.
    static constexpr double SITE_LATITUDE = 60.1285;
    static constexpr double SITE_LONGITUDE = 21.6434;
    static constexpr int WINDOW = 300;

protected:

    static void SetUpTestSuite()
    {
        // This directory is created once and shared by every test in the suite; TearDownTestSuite
        // resets the pointer, which deletes the QTemporaryDir and with it the terrain files.
        _geoDir.reset(new QTemporaryDir);
        QString const landmarkDir = QDir::homePath() + "/.config/" + ZEVAApplication::ORGANIZATION_NAME;
        QString error;
        // On failure the writer's error text is added to the assertion message.
        ASSERT_TRUE(SampleTerrain::writeSampleTerrain(_geoDir->path(), landmarkDir, SITE_LATITUDE, SITE_LONGITUDE,
                                                      nullptr, &error))
            << error.toStdString();
    }

    static void TearDownTestSuite() { _geoDir.reset(); }

    void SetUp() override
    {
        // _dir is created with each fixture instance, so every test gets its own empty tree.
        ASSERT_TRUE(_dir.isValid());
        // Qt settings locations derive from the organization and application names, so these are
        // set before any code under test reads settings.
        QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
        QCoreApplication::setApplicationName("ZEVA3D");
        // Both default product directories exist even before anything is written, so a store can
        // be pointed at them in a test with no products.
        QDir(_dir.path()).mkpath("3d");
        QDir(_dir.path()).mkpath("2d");
    }

    void TearDown() override { ZEVAConfig::destroy(); }

    // A fixed UTC instant, so the time keys and file names produced from it are the same on every
    // run.
    static QDateTime t0() { return QDateTime(QDate(2024, 6, 15), QTime(14, 0), Qt::UTC); }

    QString path(QString const& name) const { return _dir.filePath(name); }
    static QString geoDir() { return _geoDir->path(); }

    // A volume of 241 x 241 x 3 points 1 km apart: 240 km by 240 km, 2 km high. Returns its time key.
    QString write3d(QDateTime const& time, int rawType = SampleData::RAW_DBZ8,
                    QString const& dir3d = QStringLiteral("3d")) const
    {
        SampleData::SampleProduct sampleFile = baseSample(time);
        sampleFile.productType = SampleData::PRODUCT_CAPPI;
        sampleFile.rawType = rawType;
        sampleFile.zPoints = 3;
        // Needed when the caller names a directory other than "3d", which SetUp does not create.
        QDir(_dir.path()).mkpath(dir3d);
        return write(path(dir3d), sampleFile);
    }

    // A volume of 21 x 21 x 2 points spacingCm apart. Returns its time key.
    QString write3dSpaced(QDateTime const& time, int spacingCm) const
    {
        SampleData::SampleProduct sampleFile = baseSample(time);
        // Overrides the 241 x 241 grid set by baseSample; the z count of 2 also differs from
        // write3d's 3.
        sampleFile.xPoints = sampleFile.yPoints = 21;
        sampleFile.zPoints = 2;
        sampleFile.xSpacingCm = sampleFile.ySpacingCm = spacingCm;
        return write(path("3d"), sampleFile);
    }

    // A single-level product of the caller's type; like write3d, it creates a non-default
    // directory first.
    QString write2d(int productType, QDateTime const& time, QString const& dir2d = QStringLiteral("2d")) const
    {
        SampleData::SampleProduct sampleFile = baseSample(time);
        sampleFile.productType = productType;
        sampleFile.zPoints = 1;
        QDir(_dir.path()).mkpath(dir2d);
        return write(path(dir2d), sampleFile);
    }

    // The cache path is passed but not created here.
    ZEVADataStore::Ptr makeStore(QString const& dir3d = QStringLiteral("3d"),
                                 QString const& dir2d = QStringLiteral("2d")) const
    {
        ZEVADataStore::Ptr store(new ZEVADataStore(nullptr));
        store->setDirectories(path(dir3d), path(dir2d), geoDir(), path("cache"));
        return store;
    }

private:
    static SampleData::SampleProduct baseSample(QDateTime const& time)
    {
        SampleData::SampleProduct sampleFile;
        sampleFile.time = time;
        sampleFile.xPoints = sampleFile.yPoints = 241;
        sampleFile.siteLatitude = SITE_LATITUDE;
        sampleFile.siteLongitude = SITE_LONGITUDE;
        return sampleFile;
    }

    static QString write(QString const& dir, SampleData::SampleProduct const& sampleFile)
    {
        // The file name comes from the sample itself, so the file lands where the store expects
        // products of that type and time.
        QString const file = QDir(dir).filePath(SampleData::productFileName(sampleFile));
        QString error;
        // This uses EXPECT rather than ASSERT because gtest's ASSERT macros can only appear in
        // functions returning void, and this one returns a QString.
        EXPECT_TRUE(SampleData::writeProductFile(file, sampleFile, &error)) << error.toStdString();
        // The key is read back from the written file through ZEVAFile rather than formatted from
        // the input time, so it matches what code reading the file sees.
        return ZEVAFile(file).getTime();
    }

    static std::unique_ptr<QTemporaryDir> _geoDir;
    QTemporaryDir _dir;
};

// The static member needs this out-of-class definition to be linked.
std::unique_ptr<QTemporaryDir> DataFrameTest::_geoDir;

#endif
