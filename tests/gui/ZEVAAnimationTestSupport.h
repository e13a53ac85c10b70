#ifndef ZEVAANIMATIONTESTSUPPORT_H
#define ZEVAANIMATIONTESTSUPPORT_H

// Product directories for the frame sequence and the selection decisions: small volumes and 2D
// products of any site and time written with the sample-data writer, and a data store over them.

#include "../visualization/VisualizationTestSupport.h"

#include "SampleData.h"
#include "TestEnvironment.h"
#include "TestLogCapture.h"
#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVADataStore.h"
#include "ZEVAFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(QString const& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(QDateTime const& time, std::ostream* out)
{
    *out << time.toString(Qt::ISODate).toStdString();
}

class ProductDirectoryTest : public ::testing::Test
{
protected:
    static constexpr char const* SITE = "KORPPOO";

    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
        QCoreApplication::setApplicationName("ZEVA3D");
        for (char const* sub : {"3d", "2d", "geo"})
            QDir(_dir.path()).mkpath(sub);
    }

    void TearDown() override { ZEVAConfig::destroy(); }

    // 10:00 UTC of the test day plus the minutes.
    static QDateTime at(int minutes)
    {
        return QDateTime(QDate(2024, 6, 15), QTime(10, 0), Qt::UTC).addSecs(minutes * 60);
    }

    // A small volume; the file name carries the time key, which may differ from the data time.
    QString write3d(QDateTime const& time, QString const& site = SITE, int rawType = SampleData::RAW_DBZ8,
                    QDateTime const& keyTime = QDateTime()) const
    {
        SampleData::SampleProduct sampleFile = small(site, time);
        sampleFile.productType = SampleData::PRODUCT_CAPPI;
        sampleFile.rawType = rawType;
        sampleFile.zPoints = 2;
        return write(dir3d(), sampleFile, keyTime);
    }

    // A volume over the same area whose build lasts long enough to be seen running.
    QString writeLarge3d(QDateTime const& time) const
    {
        SampleData::SampleProduct sampleFile = small(SITE, time);
        sampleFile.productType = SampleData::PRODUCT_CAPPI;
        sampleFile.rawType = SampleData::RAW_DBZ8;
        sampleFile.xPoints = sampleFile.yPoints = 420;
        sampleFile.xSpacingCm = sampleFile.ySpacingCm = 25000;
        sampleFile.zPoints = 20;
        return write(dir3d(), sampleFile, QDateTime());
    }

    QString write2d(QDateTime const& time, QString const& site = SITE,
                    int productType = SampleData::PRODUCT_MAX) const
    {
        SampleData::SampleProduct sampleFile = small(site, time);
        sampleFile.productType = productType;
        sampleFile.zPoints = 1;
        return write(dir2d(), sampleFile, QDateTime());
    }

    // A file whose header the index rejects.
    QString writeBroken3d(QString const& name) const
    {
        QString const path = QDir(dir3d()).filePath(name);
        EXPECT_TRUE(SampleData::writeBrokenFile(path, SampleData::BrokenKind::Garbage));
        return path;
    }

    ZEVADataStore::Ptr makeStore() const
    {
        ZEVADataStore::Ptr store(new ZEVADataStore(nullptr));
        store->setDirectories(dir3d(), dir2d(), _dir.filePath("geo"), _dir.filePath("cache"));
        return store;
    }

    // Waits until the watcher has taken the file into (or out of) the 3D or 2D index.
    static bool waitForIndex(ZEVADataStore::Ptr const& store, QString const& path, bool present)
    {
        QString const name = QFileInfo(path).fileName();
        bool const is3d = QFileInfo(path).absolutePath().endsWith("/3d");
        return TestEnvironment::waitFor([&] {
            ZEVAFileLeaf::Ptr leaf;
            if (is3d) {
                ZEVADataStore::Dir3dReader reader(*store);
                leaf = reader.index() ? reader.index()->findLeaf(name) : ZEVAFileLeaf::Ptr();
            } else {
                ZEVADataStore::Dir2dReader reader(*store);
                leaf = reader.index() ? reader.index()->findLeaf(name) : ZEVAFileLeaf::Ptr();
            }
            return bool(leaf) == present;
        });
    }

    QString dir3d() const { return _dir.filePath("3d"); }
    QString dir2d() const { return _dir.filePath("2d"); }

private:
    static SampleData::SampleProduct small(QString const& site, QDateTime const& time)
    {
        SampleData::SampleProduct sampleFile;
        sampleFile.site = site;
        sampleFile.time = time;
        sampleFile.xPoints = sampleFile.yPoints = 21;
        sampleFile.xSpacingCm = sampleFile.ySpacingCm = 500000;
        return sampleFile;
    }

    static QString write(QString const& dir, SampleData::SampleProduct const& sampleFile, QDateTime const& keyTime)
    {
        SampleData::SampleProduct named = sampleFile;
        if (keyTime.isValid())
            named.time = keyTime;
        QString const path = QDir(dir).filePath(SampleData::productFileName(named));
        QString error;
        EXPECT_TRUE(SampleData::writeProductFile(path, sampleFile, &error)) << error.toStdString();
        return path;
    }

    QTemporaryDir _dir;
};

#endif
