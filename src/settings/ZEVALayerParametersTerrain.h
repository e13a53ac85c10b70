#ifndef ZEVALAYERPARAMETERSTERRAIN_H
#define ZEVALAYERPARAMETERSTERRAIN_H

#include "ZEVALayerParameters.h"
#include "ZEVATerrainSet.h"

// The terrain layer: the terrain set of the area, compared by identity.
class ZEVALayerParametersTerrain : public ZEVALayerParameters
{
public:
    ZEVALayerParametersTerrain();
    ~ZEVALayerParametersTerrain() override;

    bool hasChanged(ZEVALayerParameters const& other) const override;
    void printDebug() const override;

    ZEVATerrainSet::Ptr const& getTerrainSet() const { return _terrainSet; }
    void setTerrainSet(ZEVATerrainSet::Ptr const& set) { _terrainSet = set; }

private:
    ZEVATerrainSet::Ptr _terrainSet;
};

#endif
