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
inline SampleData::SampleProductSpec volumeSpec(QString const& site = "KORPPOO",
                                                int rawType = SampleData::RAW_DBZ8,
                                                QDateTime const& time = baseTime())
{
    SampleData::SampleProductSpec spec;
    spec.site = site;
    spec.productType = SampleData::PRODUCT_CAPPI;
    spec.rawType = rawType;
    spec.xPoints = 4;
    spec.yPoints = 4;
    spec.zPoints = 3;
    spec.time = time;
    return spec;
}

// A single-level product on a tiny grid.
inline SampleData::SampleProductSpec flatSpec(QString const& site = "KORPPOO",
                                              int productType = SampleData::PRODUCT_MAX,
                                              int rawType = SampleData::RAW_DBZ8,
                                              QDateTime const& time = baseTime())
{
    SampleData::SampleProductSpec spec = volumeSpec(site, rawType, time);
    spec.productType = productType;
    spec.zPoints = 1;
    return spec;
}

// Time key of a file written for the spec: "yyMMddhhmmss".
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
    QString write(SampleData::SampleProductSpec const& spec, QString const& name = QString()) const
    {
        QString const fileName = name.isEmpty() ? SampleData::productFileName(spec) : name;
        QString error;
        EXPECT_TRUE(SampleData::writeProductFile(filePath(fileName), spec, &error)) << error.toStdString();
        return fileName;
    }

    QString writeBroken(SampleData::BrokenKind kind, QString const& name) const
    {
        QString error;
        EXPECT_TRUE(SampleData::writeBrokenFile(filePath(name), kind, volumeSpec(), &error)) << error.toStdString();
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
