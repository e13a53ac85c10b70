#ifndef ZEVALAYERPARAMETERSLATLONGRID_H
#define ZEVALAYERPARAMETERSLATLONGRID_H

#include "ZEVAGeoProjection.h"
#include "ZEVALayerParameters.h"

// The latitude/longitude grid: the projection (compared by identity) and the grid's extent
// around the radar in metres.
class ZEVALayerParametersLatLonGrid : public ZEVALayerParameters
{
public:
    ZEVALayerParametersLatLonGrid();
    ~ZEVALayerParametersLatLonGrid() override;

    bool hasChanged(ZEVALayerParameters const& other) const override;
    void printDebug() const override;

    ZEVAGeoProjection::CPtr const& getGeoProjection() const { return _geoProjection; }
    void setGeoProjection(ZEVAGeoProjection::CPtr const& projection) { _geoProjection = projection; }
    double getRange() const { return _range; }
    void setRange(double metres) { _range = metres; }

private:
    ZEVAGeoProjection::CPtr _geoProjection;
    double _range;
};

#endif
