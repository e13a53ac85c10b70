#ifndef ZEVAVISUALIZATIONPARAMETERS_H
#define ZEVAVISUALIZATIONPARAMETERS_H

#include "ZEVADataFrame.h"
#include "ZEVALayerParameters2d.h"
#include "ZEVALayerParameters3d.h"
#include "ZEVALayerParameters3dOutline.h"
#include "ZEVALayerParametersGeoLabels.h"
#include "ZEVALayerParametersLatLonGrid.h"
#include "ZEVALayerParametersRadarRings.h"
#include "ZEVALayerParametersTerrain.h"

// What the layers of one scene are built from: the data frame, one record per layer kind and the
// vertical scale. A visualization keeps the wanted parameters (filled for every frame and change
// of settings; they never hold data files, terrain or landmark sets) and the applied parameters
// (those last given to the layers, completed from the frame). Copies share the frame and the
// objects inside the records.
class ZEVAVisualizationParameters
{
public:
    ZEVAVisualizationParameters();
    virtual ~ZEVAVisualizationParameters();

    // Same 3D, 2D, terrain and landmark data (by identity, not the frame objects) and no record
    // reporting a change; the grid record and the vertical scale are not compared.
    bool isSame(ZEVAVisualizationParameters const& other) const;

    // Drops the frame and what the frame supplied, and resets the outline, 3D and label records.
    // The 3D record's data file, the range-ring and grid records, the label projection and the
    // vertical scale stay.
    void reset();

    ZEVADataFrame::CPtr _dataFrame;
    ZEVALayerParameters3d _params3d;
    ZEVALayerParameters3dOutline _paramsOutline;
    ZEVALayerParameters2d _params2d;
    ZEVALayerParametersRadarRings _paramsRadarRings;
    ZEVALayerParametersTerrain _paramsTerrain;
    ZEVALayerParametersLatLonGrid _paramsLatLonGrid;
    ZEVALayerParametersGeoLabels _paramsGeoLabels;
    double _verticalScale;
};

#endif
