/*
 * Implements the grid layer's change test and debug dump. hasChanged is true only when other is
 * also a grid parameter set whose projection pointer or range differs, and printDebug shows
 * NONE_TEXT for a missing projection.
 */
#include "ZEVALayerParametersLatLonGrid.h"

ZEVALayerParametersLatLonGrid::ZEVALayerParametersLatLonGrid()
    : _range(0.0)
{
}

ZEVALayerParametersLatLonGrid::~ZEVALayerParametersLatLonGrid()
{
}

bool ZEVALayerParametersLatLonGrid::hasChanged(ZEVALayerParameters const& other) const
{
    ZEVALayerParametersLatLonGrid const* newer = dynamic_cast<ZEVALayerParametersLatLonGrid const*>(&other);
    return newer && (_geoProjection != newer->_geoProjection || _range != newer->_range);
}

void ZEVALayerParametersLatLonGrid::printDebug() const
{
    printHeading(QStringLiteral("ZEVALayerParametersLatLonGrid"));
    printField(QStringLiteral("geoProjection"), _geoProjection ? _geoProjection->getName() : NONE_TEXT);
    printField(QStringLiteral("range"), _range);
}
