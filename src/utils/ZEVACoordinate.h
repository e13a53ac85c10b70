#ifndef ZEVACOORDINATE_H
#define ZEVACOORDINATE_H

#include <QChar>
#include <QString>

// A geographic position in degrees (north and east positive), with distances, bearings, degree
// lengths and text forms.
class ZEVACoordinate
{
public:
    enum Modifier { LatLon = 0, LatOnly = 1, LonOnly = 2 };

    // Formats one value in degrees with its hemisphere letter.
    typedef QString (*Formatter)(double degrees, QChar hemisphere);

    // The value of pi used by every degree/radian conversion of the system.
    static constexpr double PI = 3.14159265;
    static double toRadians(double degrees) { return degrees * PI / 180.0; }
    static double toDegrees(double radians) { return radians * 180.0 / PI; }

    ZEVACoordinate();
    // Each value in [-180, 180] is kept, in (180, 360] or [-360, -180) wrapped by 360, else 0.
    ZEVACoordinate(double latitude, double longitude);
    // 32-bit binary angles, 2^32 being a full circle; the results lie in [-180, 180).
    ZEVACoordinate(unsigned int latitude, unsigned int longitude);
    // Degrees, minutes and seconds; hemisphere 's'/'S' and 'w'/'W' negate. Not normalised.
    ZEVACoordinate(int latDegrees, unsigned int latMinutes, unsigned int latSeconds, char latHemisphere,
                   int lonDegrees, unsigned int lonMinutes, unsigned int lonSeconds, char lonHemisphere);

    double getLat() const { return _latitude; }
    double getLon() const { return _longitude; }
    QChar getLatitudeMark() const;
    QChar getLongitudeMark() const;

    double getDistanceTo(ZEVACoordinate const& other) const;
    double getBearingTo(ZEVACoordinate const& other) const;
    double calcOneLatDegLength() const;
    double calcOneLonDegLength() const;
    void calcLatLonBounds(double radius, int& minLat, int& maxLat, int& minLon, int& maxLon,
                          int minDegrees) const;

    QString formattedString(Formatter formatter, Modifier modifier) const;
    QString toDecimalString(Modifier modifier) const;
    QString toDmString(Modifier modifier) const;
    QString toDMsString(Modifier modifier) const;

    static QString formatDecimalDegrees(double degrees, QChar hemisphere);
    static QString formatDegMinSec(double degrees, QChar hemisphere);
    static QString formatDegDecimalMin(double degrees, QChar hemisphere);

private:
    bool sameAs(ZEVACoordinate const& other) const;

    double _latitude;
    double _longitude;
};

#endif
