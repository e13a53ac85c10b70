/*
 * Implements the terrain layer's change test, which compares only the terrain-set pointer, and a
 * debug dump of that set's reference location and corners.
 */
#include "ZEVALayerParametersTerrain.h"

ZEVALayerParametersTerrain::ZEVALayerParametersTerrain()
{
}

ZEVALayerParametersTerrain::~ZEVALayerParametersTerrain()
{
}

bool ZEVALayerParametersTerrain::hasChanged(ZEVALayerParameters const& other) const
{
    ZEVALayerParametersTerrain const* newer = dynamic_cast<ZEVALayerParametersTerrain const*>(&other);
    return newer && _terrainSet != newer->_terrainSet;
}

void ZEVALayerParametersTerrain::printDebug() const
{
    printHeading(QStringLiteral("ZEVALayerParametersTerrain"));
    // Without a terrain set, only NONE_TEXT is printed. The early return keeps the later lines
    // from dereferencing a null set.
    if (!_terrainSet) {
        printField(QStringLiteral("terrainSet"), NONE_TEXT);
        return;
    }
    // A set without a projection prints NONE_TEXT as its reference location, but its corners are
    // still printed.
    if (_terrainSet->getProjection())
        printField(QStringLiteral("refLocation"), _terrainSet->getProjection()->getRefLocation());
    else
        printField(QStringLiteral("refLocation"), NONE_TEXT);
    printField(QStringLiteral("minLoc"), _terrainSet->getMinCorner());
    printField(QStringLiteral("maxLoc"), _terrainSet->getMaxCorner());
}
