/*
 * Computes once, from a product file's header, the grid's steps and extents and the radar's
 * position in grid steps and in the scene. The header's inline getters only return these values.
 * Members are initialised in declaration order, so each step is ready before the extent that falls
 * back to it.
 */
#include "ZEVAGridGeometry.h"

#include "ZEVAUnits.h"

#include <cmath>

namespace {

// With at least two points and a positive extent this is extent over intervals, e.g. 10000 m over
// 101 points gives 100 m; otherwise it is the header spacing converted from centimetres, or 1 m
// when that is not positive.
double stepOf(double extentM, int points, int spacingCm)
{
    if (points > 1 && extentM > 0.0)
        return extentM / (points - 1);
    double const spacing = spacingCm * ZEVAUnits::METRES_PER_CENTIMETRE;
    return spacing > 0.0 ? spacing : 1.0;
}

} // namespace

ZEVAGridGeometry::ZEVAGridGeometry(ZEVAFile const& file)
    : _xPoints(file.getXPoints())
    , _yPoints(file.getYPoints())
    , _stepX(stepOf(file.getWidthM(), _xPoints, file.getXScale()))
    , _stepY(stepOf(file.getLengthM(), _yPoints, file.getYScale()))
    , _stepZ(stepOf(file.getHeightM(), file.getZPoints(), file.getZScale()))
    , _width(file.getWidthM() > 0.0 ? file.getWidthM() : _stepX)
    , _length(file.getLengthM() > 0.0 ? file.getLengthM() : _stepY)
    , _height(file.getHeightM() > 0.0 ? file.getHeightM() : _stepZ)
    , _radarGridX(file.getXRadar() * ZEVAUnits::PER_MILLE)
    , _radarGridY(file.getYRadar() * ZEVAUnits::PER_MILLE)
    , _elevation(file.getRadarElevation())
    , _halfDiagonal(0.5 * std::hypot(file.getLengthM(), file.getWidthM()))
    , _radarScene((_radarGridX - 0.5 * _xPoints) * file.getXScale() * ZEVAUnits::METRES_PER_CENTIMETRE,
                  (_radarGridY - 0.5 * _yPoints) * file.getYScale() * ZEVAUnits::METRES_PER_CENTIMETRE,
                  file.getZRadar() * ZEVAUnits::PER_MILLE + _elevation)
{
}
