/*
 * Builds, compares and prints the 3D layer record. The constructor and resetPars set the rendering
 * defaults, taking value bounds from a data type when one is given. hasChanged counts any
 * difference in the file, its configuration included, or in any drawing field as a change.
 * printDebug writes every field through the base helpers.
 */
#include "ZEVALayerParameters3d.h"

#include "ZEVADataType.h"

namespace {
// The value bounds used when no data type is given.
double const NO_TYPE_LOW = -9999.0;
double const NO_TYPE_HIGH = 9999.0;
// The volume ramp ends below the quantity's maximum, where strong values would hide the rest.
double const HIGH_VALUE_SHARE = 0.7;
}

ZEVALayerParameters3d::ZEVALayerParameters3d()
{
    // resetPars leaves one iso surface at the low bound; the next line removes it again.
    resetPars(nullptr);
    // A new record has no iso surface.
    _surfaceIso.clear();
}

ZEVALayerParameters3d::~ZEVALayerParameters3d()
{
}

bool ZEVALayerParameters3d::hasChanged(ZEVALayerParameters const& other) const
{
    ZEVALayerParameters3d const* newer = dynamic_cast<ZEVALayerParameters3d const*>(&other);
    // A record of another layer class is never reported as a change.
    if (!newer)
        return false;
    // Doubles compare with !=, which is also true when either side is NaN.
    return filesDiffer(_dataFile, newer->_dataFile, true) || _renderingType != newer->_renderingType
        || _colorScaleName != newer->_colorScaleName || _dataShrinkH != newer->_dataShrinkH
        || _dataShrinkV != newer->_dataShrinkV || _dataSmooth != newer->_dataSmooth
        || _surfaceIso != newer->_surfaceIso || _volumeValueLow != newer->_volumeValueLow
        || _volumeOpacityLow != newer->_volumeOpacityLow || _volumeValueHigh != newer->_volumeValueHigh
        || _volumeOpacityHigh != newer->_volumeOpacityHigh;
}

void ZEVALayerParameters3d::printDebug() const
{
    printHeading(QStringLiteral("ZEVALayerParameters3d"));
    printFileField(_dataFile);
    printField(QStringLiteral("colorScaleName"), _colorScaleName);
    printField(QStringLiteral("renderingType"), int(_renderingType));
    printField(QStringLiteral("dataShrinkH"), _dataShrinkH);
    printField(QStringLiteral("dataShrinkV"), _dataShrinkV);
    printField(QStringLiteral("dataSmooth"), _dataSmooth);
    printField(QStringLiteral("volumeValueLow"), _volumeValueLow);
    printField(QStringLiteral("volumeOpacityLow"), _volumeOpacityLow);
    printField(QStringLiteral("volumeValueHigh"), _volumeValueHigh);
    printField(QStringLiteral("volumeOpacityHigh"), _volumeOpacityHigh);
    // QMap iterates in ascending key order, so iso surfaces print from the lowest value up.
    for (SurfaceParContainer::const_iterator it = _surfaceIso.constBegin(); it != _surfaceIso.constEnd(); ++it)
        printField(QStringLiteral("surfaceIso"), QString::number(it.key()) + QStringLiteral(", ")
                                                     + QString::number(it.value()));
}

void ZEVALayerParameters3d::resetPars(ZEVADataType const* type)
{
    double const low = type ? type->getMinDisplayValue() : NO_TYPE_LOW;
    // For example, a type whose display range runs from 0 to 70 gives low 0 and high 0.7 × 70 =
    // 49. With no type the bounds are -9999 and 9999.
    double const high = type ? HIGH_VALUE_SHARE * type->getMaxDisplayValue() : NO_TYPE_HIGH;
    _renderingType = ZEVAProductSettings::SURFACE;
    _colorScaleName = QStringLiteral("Default");
    _surfaceIso.clear();
    // The map was just cleared, so this single surface at the low bound, at 100 percent opacity,
    // is the only entry.
    _surfaceIso.insert(low, 100);
    _volumeValueLow = low;
    _volumeOpacityLow = 1.0;
    _volumeValueHigh = high;
    _volumeOpacityHigh = 100.0;
    // With these defaults the data is shrunk by 4 horizontally and by 1 vertically.
    _dataShrinkH = 4;
    _dataShrinkV = 1;
    _dataSmooth = 1.0;
}
