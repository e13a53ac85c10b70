#ifndef ZEVASCENELAYOUT_H
#define ZEVASCENELAYOUT_H

#include "ZEVADataFrame.h"
#include "ZEVADisplayState.h"
#include "ZEVAPoint3D.h"

#include <QMap>

// Where the layers of one scene go: the scale and position of each layer's prop, in scene metres
// (x east and y north from the centre of the 3D product's grid, z above sea level times the
// vertical scale).
//
// The elements build the products in grid units (one unit per column and row, five per level of
// the 3D product) with their first point at the origin, the outline as a unit box, and the map
// layers in projected metres around the radar site. The 3D product is placed by its grid's centre
// (grid point xP/2, yP/2 at the origin) and the outline frames the data's own x and y extents. The
// 2D product and the map layers go to the radar's scene position, so that every layer lines up
// also for a radar away from the grid's centre; for a radar at grid point xP/2, yP/2 they lie at
// the origin. Each axis uses its own spacing; an axis of one point or a volume of one level gets
// the header's spacing, so no scale is zero or infinite.
class ZEVASceneLayout
{
public:
    struct Placement
    {
        ZEVAPoint3D scale;
        ZEVAPoint3D position;
    };

    // radar: the radar's scene position, as the visualization computes it from the 3D file.
    ZEVASceneLayout(ZEVADataFrame const& frame, ZEVAPoint3D const& radar, double verticalScale);

    // The placement of each layer key the frame's data decide; layers without one (the place-name
    // labels, which place themselves, and layers whose data the frame lacks) are left as they are.
    QMap<int, Placement> const& getPlacements() const { return _placements; }

    // Sets scale and position of the prop of the element recorded in each placed layer, when that
    // prop is a vtkProp3D; other layers are skipped.
    void apply(ZEVADisplayState const& state) const;

private:
    void placeRadarLayers(ZEVAFile const& file, ZEVAPoint3D const& radar, double verticalScale);
    void place2DProduct(ZEVAFile const& file, ZEVAPoint3D const& radar, double verticalScale);
    void place(int key, ZEVAPoint3D const& scale, ZEVAPoint3D const& position);

    QMap<int, Placement> _placements;
};

#endif
