#ifndef ZEVAGRIDGEOMETRY_H
#define ZEVAGRIDGEOMETRY_H

#include "ZEVAFile.h"
#include "ZEVAPoint3D.h"

// How a product file's grid lies in the scene (metres, x east, y north, z up, heights not yet
// exaggerated unless a vertical scale is given).
class ZEVAGridGeometry
{
public:
    // The 3D product's image keeps its levels this many units apart.
    static constexpr double LEVEL_SPACING = 5.0;

    explicit ZEVAGridGeometry(ZEVAFile const& file);

    int getXPoints() const { return _xPoints; }
    int getYPoints() const { return _yPoints; }
    // Metres per grid step: the extent over the number of intervals; an axis of one point takes the
    // header's spacing, and a header without one 1 m.
    double getStepX() const { return _stepX; }
    double getStepY() const { return _stepY; }
    double getStepZ() const { return _stepZ; }
    // Extents in metres; one step where the header gives none.
    double getWidth() const { return _width; }
    double getLength() const { return _length; }
    double getHeight() const { return _height; }
    // The radar's grid position in grid steps.
    double getRadarGridX() const { return _radarGridX; }
    double getRadarGridY() const { return _radarGridY; }
    double getElevation() const { return _elevation; }

    // Half the diagonal of the header's horizontal extent.
    double getHalfDiagonal() const { return _halfDiagonal; }
    // The radar in the scene, whose origin is the grid centre: header spacing times grid offset,
    // height above sea level scaled by verticalScale.
    ZEVAPoint3D getRadarScenePosition(double verticalScale) const
    {
        return ZEVAPoint3D(_radarScene.x, _radarScene.y, _radarScene.z * verticalScale);
    }
    // Scene scale of the 3D product's image along z: a level step at verticalScale over LEVEL_SPACING.
    double getLevelScale(double verticalScale) const { return _stepZ * verticalScale / LEVEL_SPACING; }

private:
    int _xPoints;
    int _yPoints;
    double _stepX;
    double _stepY;
    double _stepZ;
    double _width;
    double _length;
    double _height;
    double _radarGridX;
    double _radarGridY;
    double _elevation;
    double _halfDiagonal;
    ZEVAPoint3D _radarScene;
};

#endif
