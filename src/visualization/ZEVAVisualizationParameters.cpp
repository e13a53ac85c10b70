/*
 * Clears and compares the bundle of layer parameter records behind one scene. reset() empties what
 * a data frame supplies to the records, and isSame() tells whether two bundles would build the
 * same layers.
 */
#include "ZEVAVisualizationParameters.h"

namespace {

double const RESET_TICK_INTERVAL = 1000.0;

}

ZEVAVisualizationParameters::ZEVAVisualizationParameters()
    : _verticalScale(1.0)
{
    reset();
}

ZEVAVisualizationParameters::~ZEVAVisualizationParameters()
{
}

bool ZEVAVisualizationParameters::isSame(ZEVAVisualizationParameters const& other) const
{
    // With no frame on this side, the two are equal in data only when the other side has no frame
    // either.
    bool sameData = !other._dataFrame;
    if (_dataFrame) {
        // The four sources are compared with ==, not by content, so equal copies held in different
        // objects count as different data.
        sameData = other._dataFrame && _dataFrame->getData3d() == other._dataFrame->getData3d()
            && _dataFrame->getData2d() == other._dataFrame->getData2d()
            && _dataFrame->getTerrainSet() == other._dataFrame->getTerrainSet()
            && _dataFrame->getLandmarkSet() == other._dataFrame->getLandmarkSet();
    }
    // Each record is asked whether it has changed against its counterpart, and one reported change
    // is enough to make the bundles differ.
    return sameData && !_params3d.hasChanged(other._params3d) && !_paramsOutline.hasChanged(other._paramsOutline)
        && !_params2d.hasChanged(other._params2d) && !_paramsRadarRings.hasChanged(other._paramsRadarRings)
        && !_paramsTerrain.hasChanged(other._paramsTerrain) && !_paramsGeoLabels.hasChanged(other._paramsGeoLabels);
}

void ZEVAVisualizationParameters::reset()
{
    _dataFrame.reset();
    _params3d.resetPars(nullptr);
    _paramsOutline.setSiteAltitude(0.0);
    _paramsOutline.setDataHeight(0.0);
    _paramsOutline.setTickInterval(RESET_TICK_INTERVAL);
    _params2d.setDataFile(ZEVAFile::CPtr());
    _paramsTerrain.setTerrainSet(ZEVATerrainSet::Ptr());
    _paramsGeoLabels.setLandmarkSet(ZEVALandmarkSet::Ptr());
    _paramsGeoLabels.setVerticalScale(1.0);
}
