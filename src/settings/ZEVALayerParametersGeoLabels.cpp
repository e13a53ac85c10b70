/*
 * Implements the change test and the debug dump of the place-name label parameters, whose
 * projection and landmark set are shared pointers that may be null.
 */
#include "ZEVALayerParametersGeoLabels.h"

ZEVALayerParametersGeoLabels::ZEVALayerParametersGeoLabels()
    : _verticalScale(1.0),
      _sceneOffsetX(0.0),
      _sceneOffsetY(0.0)
{
}

ZEVALayerParametersGeoLabels::~ZEVALayerParametersGeoLabels()
{
}

bool ZEVALayerParametersGeoLabels::hasChanged(ZEVALayerParameters const& other) const
{
    ZEVALayerParametersGeoLabels const* newer = dynamic_cast<ZEVALayerParametersGeoLabels const*>(&other);
    // The projection and the landmark set are compared as pointers, so a separate but equal object
    // counts as changed; the doubles are compared exactly. A parameter object of another class
    // gives false.
    return newer
        && (_geoProjection != newer->_geoProjection || _landmarkSet != newer->_landmarkSet
            || _verticalScale != newer->_verticalScale || _sceneOffsetX != newer->_sceneOffsetX
            || _sceneOffsetY != newer->_sceneOffsetY);
}

void ZEVALayerParametersGeoLabels::printDebug() const
{
    printHeading(QStringLiteral("ZEVALayerParametersGeoLabels"));
    // Without a landmark set the reference location prints as NONE_TEXT. A null projection is
    // handled the same way in the next field.
    if (_landmarkSet)
        printField(QStringLiteral("refLocation"), _landmarkSet->getReference());
    else
        printField(QStringLiteral("refLocation"), NONE_TEXT);
    printField(QStringLiteral("geoProjection"), _geoProjection ? _geoProjection->getName() : NONE_TEXT);
    printField(QStringLiteral("sceneOffset"), QString::number(_sceneOffsetX) + QStringLiteral(", ")
                   + QString::number(_sceneOffsetY));
}
