#ifndef ZEVADIRECTORYTESTSUPPORT_H
#define ZEVADIRECTORYTESTSUPPORT_H

// Product directories for the product index tests, written with the sample-data writer.

#include "SampleData.h"
#include "ZEVADirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ZEVADirectoryTestSupport {

inline QDateTime baseTime()
{
    return QDateTime(QDate(2024, 6, 15), QTime(14, 0), Qt::UTC);
}

// A CAPPI volume of three levels on a tiny grid.
inline SampleData::SampleProduct volumeSample(QString const& site = "KORPPOO",
                                                int rawType = SampleData::RAW_DBZ8,
                                                QDateTime const& time = baseTime())
{
    SampleData::SampleProduct sampleFile;
    sampleFile.site = site;
    sampleFile.productType = SampleData::PRODUCT_CAPPI;
    sampleFile.rawType = rawType;
    sampleFile.xPoints = 4;
    sampleFile.yPoints = 4;
    sampleFile.zPoints = 3;
    sampleFile.time = time;
    return sampleFile;
}

// A single-level product on a tiny grid.
inline SampleData::SampleProduct flatSample(QString const& site = "KORPPOO",
                                              int productType = SampleData::PRODUCT_MAX,
                                              int rawType = SampleData::RAW_DBZ8,
                                              QDateTime const& time = baseTime())
{
    SampleData::SampleProduct sampleFile = volumeSample(site, rawType, time);
    sampleFile.productType = productType;
    sampleFile.zPoints = 1;
    return sampleFile;
}

// Time key of a file written for the sampleFile: "yyMMddhhmmss".
inline QString timeKey(QDateTime const& time)
{
    return time.toUTC().toString("yyMMddhhmmss");
}

class ProductDirectory
{
public:
    ProductDirectory() { EXPECT_TRUE(_dir.isValid()); }

    QString path() const { return _dir.path(); }
    QString filePath(QString const& name) const { return _dir.filePath(name); }

    // Writes a valid product file under the given name, or under the writer's name with the time
    // key; returns the file name.
    QString write(SampleData::SampleProduct const& sampleFile, QString const& name = QString()) const
    {
        QString const fileName = name.isEmpty() ? SampleData::productFileName(sampleFile) : name;
        QString error;
        EXPECT_TRUE(SampleData::writeProductFile(filePath(fileName), sampleFile, &error)) << error.toStdString();
        return fileName;
    }

    QString writeBroken(SampleData::BrokenKind kind, QString const& name) const
    {
        QString error;
        EXPECT_TRUE(SampleData::writeBrokenFile(filePath(name), kind, volumeSample(), &error)) << error.toStdString();
        return name;
    }

    bool remove(QString const& name) const { return QFile::remove(filePath(name)); }

private:
    QTemporaryDir _dir;
};

inline QString resultKey(QString const& site, QString const& product, QString const& configuration,
                         QDateTime const& time)
{
    return QStringList({site, product, configuration, timeKey(time)}).join("/");
}

}

#endif
