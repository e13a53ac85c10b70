/*
 * Holds the outline layer's site altitude, data height and tick interval, and reports whether a
 * newer parameter set of the same class differs from them.
 */
#include "ZEVALayerParameters3dOutline.h"

ZEVALayerParameters3dOutline::ZEVALayerParameters3dOutline()
    : _siteAltitude(0.0),
      _dataHeight(0.0),
      _tickInterval(1000.0)
{
}

ZEVALayerParameters3dOutline::~ZEVALayerParameters3dOutline()
{
}

bool ZEVALayerParameters3dOutline::hasChanged(ZEVALayerParameters const& other) const
{
    ZEVALayerParameters3dOutline const* newer = dynamic_cast<ZEVALayerParameters3dOutline const*>(&other);
    // The three doubles are compared exactly. When other is of another class, the cast gives null
    // and the result is false, so a different type never counts as a change.
    return newer
        && (_siteAltitude != newer->_siteAltitude || _dataHeight != newer->_dataHeight
            || _tickInterval != newer->_tickInterval);
}

void ZEVALayerParameters3dOutline::printDebug() const
{
    printHeading(QStringLiteral("ZEVALayerParameters3dOutline"));
    printField(QStringLiteral("siteAltitude"), _siteAltitude);
    printField(QStringLiteral("dataHeight"), _dataHeight);
    printField(QStringLiteral("tickInterval"), _tickInterval);
}
