/*
 * Holds a latitude/longitude pair in degrees, built from decimal degrees, 32-bit binary angles or
 * degree-minute-second parts, and answers geodesic questions about it. Distances and bearings
 * project the other point onto an azimuthal equidistant plane centred on this one, so the plane
 * offset gives the distance and its direction the bearing. Degree lengths and search bounds are
 * derived from those distances, and the text forms run one formatter over each axis with its
 * hemisphere letter.
 */
#include "ZEVACoordinate.h"

#include "ZEVAGeoProjection.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

double const MEASURE_EARTH_RADIUS = 6378137.0;
double const MEASURE_INV_FLATTENING = 298.257;
double const BINARY_ANGLES_PER_DEGREE = 11930464.711111112;
QChar const DEGREE_SIGN(0x00b0);

double normalizedDegrees(double value)
{
    // Latitude and longitude are treated alike: 200 becomes -160, -270 becomes 90, and 400 or NaN
    // fall through to 0.
    if (value >= -180.0 && value <= 180.0)
        return value;
    if (value > 180.0 && value <= 360.0)
        return value - 360.0;
    if (value >= -360.0 && value < -180.0)
        return value + 360.0;
    return 0.0;
}

double degreesOfBinaryAngle(unsigned int angle)
{
    // The divisor is 2^32 / 360, so 0x40000000 gives about 90, and angles from half a circle up
    // come back negative: 0xC0000000 gives about -90.
    double const degrees = angle / BINARY_ANGLES_PER_DEGREE;
    return degrees >= 180.0 ? degrees - 360.0 : degrees;
}

double degreesOfDms(int degrees, unsigned int minutes, unsigned int seconds, char hemisphere,
                    char negativeHemisphere)
{
    double const value = degrees + minutes / 60.0 + seconds / 3600.0;
    // 'S' - 'A' + 'a' is the lower-case letter, so both cases negate; 10, 30, 0, 'S' gives -10.5.
    bool const negative = hemisphere == negativeHemisphere || hemisphere == negativeHemisphere - 'A' + 'a';
    return negative ? -value : value;
}

// Position of the other point in metres east and north of the centre.
// Making a projection costs far more than using it, and measures come in runs from one centre: each
// thread keeps the last one it made.
ZEVAPoint3D projectAround(ZEVACoordinate const& centre, ZEVACoordinate const& other)
{
    // Compared by exact latitude and longitude; any other centre replaces the cached projection.
    thread_local std::unique_ptr<ZEVAGeoProjection const> last;
    if (!last || last->getRefLocation().getLat() != centre.getLat()
        || last->getRefLocation().getLon() != centre.getLon())
        last.reset(new ZEVAGeoProjection("aeqd", centre, MEASURE_EARTH_RADIUS, MEASURE_INV_FLATTENING));
    return last->projectFromLatLon(other);
}

}

ZEVACoordinate::ZEVACoordinate()
    : _latitude(0.0)
    , _longitude(0.0)
{
}

ZEVACoordinate::ZEVACoordinate(double latitude, double longitude)
    : _latitude(normalizedDegrees(latitude))
    , _longitude(normalizedDegrees(longitude))
{
}

ZEVACoordinate::ZEVACoordinate(unsigned int latitude, unsigned int longitude)
    : _latitude(degreesOfBinaryAngle(latitude))
    , _longitude(degreesOfBinaryAngle(longitude))
{
}

ZEVACoordinate::ZEVACoordinate(int latDegrees, unsigned int latMinutes, unsigned int latSeconds,
                               char latHemisphere, int lonDegrees, unsigned int lonMinutes,
                               unsigned int lonSeconds, char lonHemisphere)
    : _latitude(degreesOfDms(latDegrees, latMinutes, latSeconds, latHemisphere, 'S'))
    , _longitude(degreesOfDms(lonDegrees, lonMinutes, lonSeconds, lonHemisphere, 'W'))
{
}

QChar ZEVACoordinate::getLatitudeMark() const
{
    return _latitude < 0.0 ? QChar('S') : QChar('N');
}

QChar ZEVACoordinate::getLongitudeMark() const
{
    return _longitude < 0.0 ? QChar('W') : QChar('E');
}

bool ZEVACoordinate::sameAs(ZEVACoordinate const& other) const
{
    return _latitude == other._latitude && _longitude == other._longitude;
}

// The degree/radian conversion differs slightly from the library's, so the projection centre itself
// lands millimetres off the origin: the same point is answered directly.
double ZEVACoordinate::getDistanceTo(ZEVACoordinate const& other) const
{
    if (sameAs(other))
        return 0.0;
    // Distances from the centre of an azimuthal equidistant plane are true, so the length of the
    // plane offset is the distance in metres.
    ZEVAPoint3D const p = projectAround(*this, other);
    return std::sqrt(p.x * p.x + p.y * p.y);
}

double ZEVACoordinate::getBearingTo(ZEVACoordinate const& other) const
{
    if (sameAs(other))
        return 0.0;
    ZEVAPoint3D const p = projectAround(*this, other);
    // atan2 of east over north counts clockwise from north: a point due west (x < 0, y = 0) gives
    // -90, returned as 270.
    double const bearing = toDegrees(std::atan2(p.x, p.y));
    return bearing < 0.0 ? bearing + 360.0 : bearing;
}

double ZEVACoordinate::calcOneLatDegLength() const
{
    // Stepping toward the equator keeps the second point a valid latitude: at 90 it is 89, at 0 it
    // is -1.
    double const towardEquator = _latitude >= 0.0 ? _latitude - 1.0 : _latitude + 1.0;
    return std::fabs(getDistanceTo(ZEVACoordinate(towardEquator, _longitude)));
}

double ZEVACoordinate::calcOneLonDegLength() const
{
    // The two points straddle this longitude by half a degree each, so the measure is centred on
    // this point; near a pole the length tends to 0.
    ZEVACoordinate const west(_latitude, _longitude - 0.5);
    ZEVACoordinate const east(_latitude, _longitude + 0.5);
    return std::fabs(west.getDistanceTo(east));
}

void ZEVACoordinate::calcLatLonBounds(double radius, int& minLat, int& maxLat, int& minLon, int& maxLon,
                                      int minDegrees) const
{
    double const latDegLength = calcOneLatDegLength();
    double const lonDegLength = std::fabs(calcOneLonDegLength());
    // Degree counts beyond a full circle say nothing more, and would overflow near the poles.
    auto wholeDegrees = [](double degrees) { return std::isnan(degrees) ? 360 : static_cast<int>(std::min(degrees, 360.0)); };

    // Example: with a latitude degree of 111000 m and a longitude degree of 55500 m, a radius of
    // 150000 m gives n = ceil(1.35) = 2 and m = ceil(2 * 2) = 4; minDegrees only widens n.
    int n = wholeDegrees(std::ceil(radius / latDegLength));
    if (n < minDegrees)
        n = minDegrees;
    // A zero longitude degree makes the ratio infinite or NaN, which wholeDegrees turns into 360.
    int const m = wholeDegrees(std::ceil(latDegLength / lonDegLength * n));

    minLat = std::clamp(static_cast<int>(std::round(_latitude - n)), -90, 90);
    maxLat = std::clamp(static_cast<int>(std::round(_latitude + n)), -90, 90);
    // A window reaching a pole contains every longitude, so the range becomes the whole circle;
    // otherwise minLon and maxLon are not wrapped and may pass 180 or -180.
    if (minLat == -90 || maxLat == 90) {
        minLon = -180;
        maxLon = 180;
    } else {
        minLon = static_cast<int>(std::round(_longitude - m));
        maxLon = static_cast<int>(std::round(_longitude + m));
    }
}

QString ZEVACoordinate::formattedString(Formatter formatter, Modifier modifier) const
{
    // Both axes are formatted whatever the modifier; any value other than LatOnly and LonOnly
    // gives "lat, lon".
    QString const lat = formatter(_latitude, getLatitudeMark());
    QString const lon = formatter(_longitude, getLongitudeMark());
    switch (modifier) {
    case LatOnly:
        return lat;
    case LonOnly:
        return lon;
    default:
        return lat + ", " + lon;
    }
}

QString ZEVACoordinate::toDecimalString(Modifier modifier) const
{
    return formattedString(formatDecimalDegrees, modifier);
}

QString ZEVACoordinate::toDmString(Modifier modifier) const
{
    return formattedString(formatDegMinSec, modifier);
}

QString ZEVACoordinate::toDMsString(Modifier modifier) const
{
    return formattedString(formatDegDecimalMin, modifier);
}

QString ZEVACoordinate::formatDecimalDegrees(double degrees, QChar hemisphere)
{
    // The sign moves into the hemisphere letter: a latitude of -33.5 gives "33.5000° S".
    return QString::number(std::fabs(degrees), 'f', 4) + DEGREE_SIGN + ' ' + hemisphere;
}

QString ZEVACoordinate::formatDegMinSec(double degrees, QChar hemisphere)
{
    double const a = std::fabs(degrees);
    double wholeDegrees = std::trunc(a);
    // Example: 10.9999999 gives 59.999994 minutes and 59.99964 seconds, which carry to 11° 0'
    // 0.00".
    double const minutes = (a - wholeDegrees) * 60.0;
    double wholeMinutes = std::floor(minutes);
    double seconds = (minutes - wholeMinutes) * 60.0;
    // Seconds that would print as 60.00 carry into the minutes (and on into the degrees).
    if (seconds >= 59.995) {
        seconds = 0.0;
        wholeMinutes += 1.0;
        if (wholeMinutes >= 60.0) {
            wholeMinutes = 0.0;
            wholeDegrees += 1.0;
        }
    }
    return QString::number(wholeDegrees, 'f', 0) + DEGREE_SIGN + ' ' + QString::number(wholeMinutes, 'f', 0)
        + "' " + QString::number(seconds, 'f', 2) + "\" " + hemisphere;
}

QString ZEVACoordinate::formatDegDecimalMin(double degrees, QChar hemisphere)
{
    double const a = std::fabs(degrees);
    double wholeDegrees = std::trunc(a);
    // Example: 4.9999999 gives 59.999994 minutes, printed as 5 degrees and 0.000 rather than 4 and
    // 60.000.
    double minutes = (a - wholeDegrees) * 60.0;
    // Minutes that would print as 60.000 carry into the degrees.
    if (minutes >= 59.9995) {
        minutes = 0.0;
        wholeDegrees += 1.0;
    }
    return QString::number(wholeDegrees, 'f', 0) + DEGREE_SIGN + ' ' + QString::number(minutes, 'f', 3) + "\" "
        + hemisphere;
}
