#ifndef ZEVALAYERPARAMETERSRADARRINGS_H
#define ZEVALAYERPARAMETERSRADARRINGS_H

#include "ZEVACoordinate.h"
#include "ZEVALayerParameters.h"

// The range rings around the radar. The outer ring's range is in metres with metric units and in
// thousandths of a nautical mile otherwise.
class ZEVALayerParametersRadarRings : public ZEVALayerParameters
{
public:
    ZEVALayerParametersRadarRings();
    ~ZEVALayerParametersRadarRings() override;

    bool hasChanged(ZEVALayerParameters const& other) const override;
    void printDebug() const override;

    ZEVACoordinate const& getSiteLocation() const { return _siteLocation; }
    void setSiteLocation(ZEVACoordinate const& location) { _siteLocation = location; }
    double getRange() const { return _range; }
    void setRange(double range) { _range = range; }
    bool getMetricUnits() const { return _metricUnits; }
    void setMetricUnits(bool metric) { _metricUnits = metric; }

private:
    ZEVACoordinate _siteLocation;
    double _range;
    bool _metricUnits;
};

#endif
