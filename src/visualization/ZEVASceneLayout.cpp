#include "ZEVASceneLayout.h"

#include "ZEVALog.h"
#include "ZEVAVisualElement.h"

#include <vtkProp.h>
#include <vtkProp3D.h>

namespace {

double const CM_TO_M = 0.01;
double const THOUSANDTHS = 0.001;
// The 3D element lays its levels 5 units apart.
double const LEVEL_UNITS = 5.0;

// Metres per grid step along one axis: the extent over the number of intervals; an axis of one
// point takes the header's spacing, and a header without one 1 m.
double stepOf(double extentM, int points, int spacingCm)
{
    if (points > 1 && extentM > 0.0)
        return extentM / (points - 1);
    double const spacing = spacingCm * CM_TO_M;
    return spacing > 0.0 ? spacing : 1.0;
}

// How a product file's grid lies in the scene: metres per step along x, y and z (heights not yet
// exaggerated), the extents (one step where the data have none) and the radar's grid position.
struct GridGeometry
{
    explicit GridGeometry(ZEVAFile const& file)
        : xPoints(file.getXPoints())
        , yPoints(file.getYPoints())
        , stepX(stepOf(file.getWidthM(), xPoints, file.getXScale()))
        , stepY(stepOf(file.getLengthM(), yPoints, file.getYScale()))
        , stepZ(stepOf(file.getHeightM(), file.getZPoints(), file.getZScale()))
        , width(file.getWidthM() > 0.0 ? file.getWidthM() : stepX)
        , length(file.getLengthM() > 0.0 ? file.getLengthM() : stepY)
        , height(file.getHeightM() > 0.0 ? file.getHeightM() : stepZ)
        , radarX(file.getXRadar() * THOUSANDTHS)
        , radarY(file.getYRadar() * THOUSANDTHS)
        , elevation(file.getRadarElevation())
    {
    }

    int xPoints;
    int yPoints;
    double stepX;
    double stepY;
    double stepZ;
    double width;
    double length;
    double height;
    double radarX;
    double radarY;
    double elevation;
};

void logGrid(QString const& prefix, ZEVAFile const& file)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug(prefix + " points: " + QString::number(file.getXPoints()) + ", " + QString::number(file.getYPoints())
                  + ", " + QString::number(file.getZPoints()));
    log->logDebug(prefix + " dimensions: " + QString::number(file.getLengthM()) + ", "
                  + QString::number(file.getWidthM()) + ", " + QString::number(file.getHeightM()));
}

ZEVAFile::CPtr fileOf(ZEVAFileLeaf::CPtr const& leaf)
{
    return leaf ? leaf->getFile() : ZEVAFile::CPtr();
}

}

ZEVASceneLayout::ZEVASceneLayout(ZEVADataFrame const& frame, ZEVAPoint3D const& radar, double verticalScale)
{
    if (ZEVAFile::CPtr const file3d = fileOf(frame.getData3d()))
        placeRadarLayers(*file3d, radar, verticalScale);
    if (ZEVAFile::CPtr const file2d = fileOf(frame.getData2d()))
        place2DProduct(*file2d, radar, verticalScale);
    if (frame.getTerrainSet())
        place(ZEVADisplayState::LAYER_TERRAIN, ZEVAPoint3D(1.0, 1.0, verticalScale),
              ZEVAPoint3D(radar.x, radar.y, 0.0));
}

void ZEVASceneLayout::placeRadarLayers(ZEVAFile const& file, ZEVAPoint3D const& radar, double verticalScale)
{
    logGrid("3d", file);
    GridGeometry const grid(file);
    double const base = grid.elevation * verticalScale;
    place(ZEVADisplayState::LAYER_3DPRODUCT,
          ZEVAPoint3D(grid.stepX, grid.stepY, grid.stepZ * verticalScale / LEVEL_UNITS),
          ZEVAPoint3D(-0.5 * grid.stepX * grid.xPoints, -0.5 * grid.stepY * grid.yPoints, base));
    place(ZEVADisplayState::LAYER_OUTLINE, ZEVAPoint3D(grid.width, grid.length, grid.height * verticalScale),
          ZEVAPoint3D(0.0, 0.0, base));
    place(ZEVADisplayState::LAYER_RANGERINGS, ZEVAPoint3D(1.0, 1.0, 1.0), ZEVAPoint3D(radar.x, radar.y, base));
    place(ZEVADisplayState::LAYER_LATLONGRID, ZEVAPoint3D(1.0, 1.0, 1.0), ZEVAPoint3D(radar.x, radar.y, 0.0));
}

// The 2D product's radar falls on the 3D radar's place; for a 2D grid centred on its radar this is
// the grid-centre placement of the 3D product.
void ZEVASceneLayout::place2DProduct(ZEVAFile const& file, ZEVAPoint3D const& radar, double verticalScale)
{
    logGrid("2d", file);
    GridGeometry const grid(file);
    place(ZEVADisplayState::LAYER_2DPRODUCT, ZEVAPoint3D(grid.stepX, grid.stepY, 1.0),
          ZEVAPoint3D(radar.x - grid.radarX * grid.stepX, radar.y - grid.radarY * grid.stepY,
                      grid.elevation * verticalScale));
}

void ZEVASceneLayout::place(int key, ZEVAPoint3D const& scale, ZEVAPoint3D const& position)
{
    _placements.insert(key, Placement{ scale, position });
}

void ZEVASceneLayout::apply(ZEVADisplayState const& state) const
{
    for (auto placement = _placements.constBegin(); placement != _placements.constEnd(); ++placement) {
        ZEVADisplayLayer::Ptr const layer = state.getLayer(placement.key());
        vtkSmartPointer<vtkProp> const prop = layer && layer->getElement() ? layer->getElement()->getProp()
                                                                         : vtkSmartPointer<vtkProp>();
        vtkProp3D* prop3D = vtkProp3D::SafeDownCast(prop);
        if (!prop3D)
            continue;
        ZEVAPoint3D const& scale = placement.value().scale;
        ZEVAPoint3D const& position = placement.value().position;
        prop3D->SetScale(scale.x, scale.y, scale.z);
        prop3D->SetPosition(position.x, position.y, position.z);
    }
}
