/*
 * Declares the outline layer's parameters: three doubles in metres, each with a plain getter and
 * setter, plus the change test and the debug print that override ZEVALayerParameters.
 */
#ifndef ZEVALAYERPARAMETERS3DOUTLINE_H
#define ZEVALAYERPARAMETERS3DOUTLINE_H

#include "ZEVALayerParameters.h"

// The outline box of the data volume with its height ticks; lengths in metres.
class ZEVALayerParameters3dOutline : public ZEVALayerParameters
{
public:
    // Starts with altitude and height 0 and a tick every 1000 metres.
    ZEVALayerParameters3dOutline();
    ~ZEVALayerParameters3dOutline() override;

    bool hasChanged(ZEVALayerParameters const& other) const override;
    void printDebug() const override;

    double getSiteAltitude() const { return _siteAltitude; }
    void setSiteAltitude(double metres) { _siteAltitude = metres; }
    double getDataHeight() const { return _dataHeight; }
    void setDataHeight(double metres) { _dataHeight = metres; }
    double getTickInterval() const { return _tickInterval; }
    // Takes any value as given; no range check is made, so zero or negative intervals are stored
    // as they are.
    void setTickInterval(double metres) { _tickInterval = metres; }

private:
    double _siteAltitude;
    double _dataHeight;
    double _tickInterval;
};

#endif
