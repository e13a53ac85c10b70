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
inline SampleData::SampleProductSpec volumeSpec(int minute, QString const& site = QStringLiteral("KORPPOO"),
                                                int rawType = SampleData::RAW_DBZ8)
{
    SampleData::SampleProductSpec spec;
    spec.site = site;
    spec.rawType = rawType;
    spec.xPoints = 8;
    spec.yPoints = 8;
    spec.zPoints = 3;
    spec.time = QDateTime(QDate(2024, 6, 15), QTime(14, 0), Qt::UTC).addSecs(60 * minute);
    return spec;
}

// A single-level MAX product (2D index).
inline SampleData::SampleProductSpec productSpec2d(int minute)
{
    SampleData::SampleProductSpec spec = volumeSpec(minute);
    spec.productType = SampleData::PRODUCT_MAX;
    spec.zPoints = 1;
    return spec;
}

// Writes the product under its own name in dir (under a hidden name first, then renamed) and
// returns its absolute path; empty on failure.
inline QString writeProduct(QString const& dir, SampleData::SampleProductSpec const& spec)
{
    QString path = QDir(dir).absoluteFilePath(SampleData::productFileName(spec));
    return SampleData::writeProductFile(path, spec) ? path : QString();
}

}

#endif
