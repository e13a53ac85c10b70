/*
 * Implements the range-ring parameters' change test and debug dump, where a change in site, range
 * or unit system counts as a change.
 */
#include "ZEVALayerParametersRadarRings.h"

// Defaults: site at latitude and longitude 0, range 0, metric units.
ZEVALayerParametersRadarRings::ZEVALayerParametersRadarRings()
    : _siteLocation(0.0, 0.0),
      _range(0.0),
      _metricUnits(true)
{
}

ZEVALayerParametersRadarRings::~ZEVALayerParametersRadarRings()
{
}

bool ZEVALayerParametersRadarRings::hasChanged(ZEVALayerParameters const& other) const
{
    ZEVALayerParametersRadarRings const* newer = dynamic_cast<ZEVALayerParametersRadarRings const*>(&other);
    // The site is compared through its latitude and longitude values, so two coordinate objects
    // holding the same position count as unchanged. Another parameter class gives false.
    return newer
        && (_siteLocation.getLat() != newer->_siteLocation.getLat()
            || _siteLocation.getLon() != newer->_siteLocation.getLon() || _range != newer->_range
            || _metricUnits != newer->_metricUnits);
}

void ZEVALayerParametersRadarRings::printDebug() const
{
    printHeading(QStringLiteral("ZEVALayerParametersRadarRings"));
    printField(QStringLiteral("siteLocation"), _siteLocation);
    printField(QStringLiteral("range"), _range);
    printField(QStringLiteral("metricUnits"), _metricUnits);
}
