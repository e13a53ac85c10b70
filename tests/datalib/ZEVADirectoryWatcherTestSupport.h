#ifndef ZEVADIRECTORYWATCHERTESTSUPPORT_H
#define ZEVADIRECTORYWATCHERTESTSUPPORT_H

#include "SampleData.h"

#include <QDateTime>
#include <QDir>
#include <QString>

#include <ostream>

inline void PrintTo(QString const& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Small product files for the watcher and data store tests.
namespace WatcherTestSupport {

// A small CAPPI volume of the given site and raw type whose data time is 14:00 plus the given
// minutes on a fixed day.
inline SampleData::SampleProduct volumeSample(int minute, QString const& site = QStringLiteral("KORPPOO"),
                                                int rawType = SampleData::RAW_DBZ8)
{
    SampleData::SampleProduct sampleFile;
    sampleFile.site = site;
    sampleFile.rawType = rawType;
    sampleFile.xPoints = 8;
    sampleFile.yPoints = 8;
    sampleFile.zPoints = 3;
    sampleFile.time = QDateTime(QDate(2024, 6, 15), QTime(14, 0), Qt::UTC).addSecs(60 * minute);
    return sampleFile;
}

// A single-level MAX product (2D index).
inline SampleData::SampleProduct productSample2d(int minute)
{
    SampleData::SampleProduct sampleFile = volumeSample(minute);
    sampleFile.productType = SampleData::PRODUCT_MAX;
    sampleFile.zPoints = 1;
    return sampleFile;
}

// Writes the product under its own name in dir (under a hidden name first, then renamed) and
// returns its absolute path; empty on failure.
inline QString writeProduct(QString const& dir, SampleData::SampleProduct const& sampleFile)
{
    QString path = QDir(dir).absoluteFilePath(SampleData::productFileName(sampleFile));
    return SampleData::writeProductFile(path, sampleFile) ? path : QString();
}

}

#endif
