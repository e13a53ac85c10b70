/*
 * Works out, from one data frame, a scale and position for each layer the frame has data for, then
 * writes them onto the props of a display state's layers. The constructor checks the frame's 3D
 * data, 2D data and terrain flag in turn and fills a map keyed by layer code. apply only reads
 * that map, so it can run any number of times on different states.
 */
#include "ZEVASceneLayout.h"

#include "ZEVAGridGeometry.h"
#include "ZEVALog.h"
#include "ZEVAVisualElement.h"

#include <vtkProp.h>
#include <vtkProp3D.h>

namespace {

void logGrid(QString const& prefix, ZEVAFile const& file)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug(prefix + " points: " + QString::number(file.getXPoints()) + ", " + QString::number(file.getYPoints())
                  + ", " + QString::number(file.getZPoints()));
    log->logDebug(prefix + " dimensions: " + QString::number(file.getLengthM()) + ", "
                  + QString::number(file.getWidthM()) + ", " + QString::number(file.getHeightM()));
}

// A null leaf gives an empty file pointer, so the constructor skips that layer.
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
    // Terrain keeps unit x and y scale and sits at the radar's scene position with z at 0; only
    // its heights take the vertical scale.
    if (frame.getTerrainSet())
        place(ZEVADisplayState::LAYER_TERRAIN, ZEVAPoint3D(1.0, 1.0, verticalScale),
              ZEVAPoint3D(radar.x, radar.y, 0.0));
}

void ZEVASceneLayout::placeRadarLayers(ZEVAFile const& file, ZEVAPoint3D const& radar, double verticalScale)
{
    logGrid("3d", file);
    ZEVAGridGeometry const grid(file);
    // The grid's base in scene units, shared by product, outline and range rings: for example,
    // elevation 500 at vertical scale 3 gives z 1500.
    double const base = grid.getElevation() * verticalScale;
    // The step per axis turns grid units into metres. Shifting by half the extent centres the
    // grid: 100 points at step 1000 give an x offset of -50000.
    place(ZEVADisplayState::LAYER_3DPRODUCT, ZEVAPoint3D(grid.getStepX(), grid.getStepY(), grid.getLevelScale(verticalScale)),
          ZEVAPoint3D(-0.5 * grid.getStepX() * grid.getXPoints(), -0.5 * grid.getStepY() * grid.getYPoints(), base));
    // The outline is a unit box, so its scale is the grid's extent, with width on x and length on
    // y.
    place(ZEVADisplayState::LAYER_OUTLINE,
          ZEVAPoint3D(grid.getWidth(), grid.getLength(), grid.getHeight() * verticalScale),
          ZEVAPoint3D(0.0, 0.0, base));
    place(ZEVADisplayState::LAYER_RANGERINGS, ZEVAPoint3D(1.0, 1.0, 1.0), ZEVAPoint3D(radar.x, radar.y, base));
    place(ZEVADisplayState::LAYER_LATLONGRID, ZEVAPoint3D(1.0, 1.0, 1.0), ZEVAPoint3D(radar.x, radar.y, 0.0));
}

// The 2D product's radar falls on the 3D radar's place; for a 2D grid centred on its radar this is
// the grid-centre placement of the 3D product.
void ZEVASceneLayout::place2DProduct(ZEVAFile const& file, ZEVAPoint3D const& radar, double verticalScale)
{
    logGrid("2d", file);
    ZEVAGridGeometry const grid(file);
    // Shifting by the radar's grid index times the step puts that grid point on the radar's scene
    // position. For example, grid index 50 at step 1000 with radar.x 0 gives x -50000.
    place(ZEVADisplayState::LAYER_2DPRODUCT, ZEVAPoint3D(grid.getStepX(), grid.getStepY(), 1.0),
          ZEVAPoint3D(radar.x - grid.getRadarGridX() * grid.getStepX(), radar.y - grid.getRadarGridY() * grid.getStepY(),
                      grid.getElevation() * verticalScale));
}

void ZEVASceneLayout::place(int key, ZEVAPoint3D const& scale, ZEVAPoint3D const& position)
{
    _placements.insert(key, Placement{ scale, position });
}

void ZEVASceneLayout::apply(ZEVADisplayState const& state) const
{
    // QMap walks keys in ascending order. A layer is skipped when it is missing from the state,
    // has no element, or has a prop that is empty or not a vtkProp3D.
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
