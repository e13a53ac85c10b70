/*
 * Implements the base record and the helpers its subclasses share. A plain record never reports a
 * change. filesDiffer compares files by key, and each printField overload converts its value to
 * text and ends in the string overload. That gives every debug line the same indented name=value
 * form in the log.
 */
#include "ZEVALayerParameters.h"

#include "ZEVALog.h"

QString const ZEVALayerParameters::NONE_TEXT = QStringLiteral("(none)");

ZEVALayerParameters::ZEVALayerParameters()
{
}

ZEVALayerParameters::~ZEVALayerParameters()
{
}

bool ZEVALayerParameters::hasChanged(ZEVALayerParameters const&) const
{
    // The base carries no fields, so there is nothing to differ from.
    return false;
}

void ZEVALayerParameters::printDebug() const
{
    ZEVALog::Instance()->logDebug(QStringLiteral("ZEVALayerParameters: (no data)"));
}

bool ZEVALayerParameters::filesDiffer(ZEVAFile::CPtr const& first, ZEVAFile::CPtr const& second,
                                      bool withConfiguration)
{
    // If either file is null, they differ only when exactly one is. Two nulls count as the same
    // file.
    if (!first || !second)
        return bool(first) != bool(second);
    // Configuration is checked last and only on request. For example, two files with equal site,
    // time and product but different configurations match when withConfiguration is false.
    return first->getSite() != second->getSite() || first->getTime() != second->getTime()
        || first->getProduct() != second->getProduct()
        || (withConfiguration && first->getConfiguration() != second->getConfiguration());
}

void ZEVALayerParameters::printHeading(QString const& className)
{
    ZEVALog::Instance()->logDebug(className + QStringLiteral(": "));
}

void ZEVALayerParameters::printField(QString const& name, QString const& value)
{
    ZEVALog::Instance()->logDebug(QStringLiteral("  ") + name + QLatin1Char('=') + value);
}

void ZEVALayerParameters::printField(QString const& name, double value)
{
    printField(name, QString::number(value));
}

void ZEVALayerParameters::printField(QString const& name, int value)
{
    printField(name, QString::number(value));
}

void ZEVALayerParameters::printField(QString const& name, bool value)
{
    // Booleans print as 1 or 0, not as true or false.
    printField(name, QString::number(value ? 1 : 0));
}

void ZEVALayerParameters::printField(QString const& name, ZEVACoordinate const& value)
{
    printField(name, QString::number(value.getLat()) + QStringLiteral(", ") + QString::number(value.getLon()));
}

void ZEVALayerParameters::printFileField(ZEVAFile::CPtr const& file)
{
    // A missing file prints as NONE_TEXT rather than an empty value.
    printField(QStringLiteral("dataFile"), file ? file->getName() : NONE_TEXT);
}
