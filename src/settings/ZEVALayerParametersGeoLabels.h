#ifndef ZEVALAYERPARAMETERSGEOLABELS_H
#define ZEVALAYERPARAMETERSGEOLABELS_H

#include "ZEVAGeoProjection.h"
#include "ZEVALandmarkSet.h"
#include "ZEVALayerParameters.h"

// The place-name labels: projection and landmark set (both compared by identity), the scene's
// vertical scale and the radar's place in the scene (x, y metres), by which the labels, projected
// around the radar, are shifted.
class ZEVALayerParametersGeoLabels : public ZEVALayerParameters
{
public:
    ZEVALayerParametersGeoLabels();
    ~ZEVALayerParametersGeoLabels() override;

    bool hasChanged(ZEVALayerParameters const& other) const override;
    void printDebug() const override;

    ZEVAGeoProjection::CPtr const& getGeoProjection() const { return _geoProjection; }
    void setGeoProjection(ZEVAGeoProjection::CPtr const& projection) { _geoProjection = projection; }
    ZEVALandmarkSet::Ptr const& getLandmarkSet() const { return _landmarkSet; }
    void setLandmarkSet(ZEVALandmarkSet::Ptr const& set) { _landmarkSet = set; }
    double getVerticalScale() const { return _verticalScale; }
    void setVerticalScale(double scale) { _verticalScale = scale; }
    double getSceneOffsetX() const { return _sceneOffsetX; }
    double getSceneOffsetY() const { return _sceneOffsetY; }
    void setSceneOffset(double x, double y) { _sceneOffsetX = x; _sceneOffsetY = y; }

private:
    ZEVAGeoProjection::CPtr _geoProjection;
    ZEVALandmarkSet::Ptr _landmarkSet;
    double _verticalScale;
    double _sceneOffsetX;
    double _sceneOffsetY;
};

#endif
