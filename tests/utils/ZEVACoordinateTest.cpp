/*
 * Tests ZEVACoordinate: building points from degrees, binary angles or degree-minute-second parts,
 * hemisphere letters, bearings and distances, degree lengths, whole-degree bounding boxes and text
 * forms. Tolerances are sized to each computation, and bearings are compared on the circle through
 * bearingDifference. Text tests build the expected strings with the degree sign DEG and check that
 * the output does not follow the default QLocale.
 */
#include "ZEVACoordinate.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cfloat>
#include <cmath>

namespace {

QChar const DEG(0x00b0);

// Difference of two bearings on the circle, so that 359.9999 and 0 are close.
double bearingDifference(double a, double b)
{
    // remainder puts a - b into [-180, 180], so 359.9999 against 0 gives 0.0001.
    return std::fabs(std::remainder(a - b, 360.0));
}

struct NormalisationCase
{
    double latitude;
    double longitude;
    double expectedLatitude;
    double expectedLongitude;
};

// Values within [-180, 180] are kept, even a latitude of 100. Values beyond that up to ±360 shift
// by 360: 200 gives -160, -190 gives 170, 180.5 gives -179.5, ±360 give 0. Larger magnitudes, NaN
// and infinity become 0.
TEST(CoordinateTest, DegreesAreNormalisedOneByOne)
{
    NormalisationCase const cases[] = {
        { 60.5, 24.9, 60.5, 24.9 },   { 200.0, -190.0, -160.0, 170.0 }, { 400.0, 0.0, 0.0, 0.0 },
        { 100.0, 180.0, 100.0, 180.0 }, { -180.0, -360.0, -180.0, 0.0 }, { 360.0, 180.5, 0.0, -179.5 },
        { -360.5, 1e9, 0.0, 0.0 },     { NAN, INFINITY, 0.0, 0.0 },
    };
    for (NormalisationCase const& c : cases) {
        ZEVACoordinate const coordinate(c.latitude, c.longitude);
        EXPECT_DOUBLE_EQ(coordinate.getLat(), c.expectedLatitude) << c.latitude;
        EXPECT_DOUBLE_EQ(coordinate.getLon(), c.expectedLongitude) << c.longitude;
    }
}

// An unsigned 32-bit value is a fraction of a full circle: 1 << 30 is a quarter (90), and values
// from 1 << 31 upward are negative. So results lie in [-180, 180), and 0xffffffff is one step
// below zero.
TEST(CoordinateTest, BinaryAnglesCoverFullCircle)
{
    struct Case
    {
        unsigned int angle;
        double degrees;
    } const cases[] = {
        { 0u, 0.0 },           { 1u << 30, 90.0 },        { 1u << 31, -180.0 },
        { 3u << 30, -90.0 },   { 0xffffffffu, -360.0 / 4294967296.0 }, { 718428148u, 60.21795 },
    };
    for (Case const& c : cases) {
        ZEVACoordinate const coordinate(c.angle, c.angle);
        EXPECT_NEAR(coordinate.getLat(), c.degrees, 1e-4) << c.angle;
        EXPECT_DOUBLE_EQ(coordinate.getLat(), coordinate.getLon());
        EXPECT_GE(coordinate.getLat(), -180.0);
        EXPECT_LT(coordinate.getLat(), 180.0);
    }
}

TEST(CoordinateTest, DegreesMinutesSecondsWithHemispheres)
{
    // 60° 30' S gives -60.5. 24° 54' 36" gives 24 + 54/60 + 36/3600 = 24.91.
    ZEVACoordinate const south(60, 30, 0, 'S', 24, 54, 36, 'E');
    EXPECT_DOUBLE_EQ(south.getLat(), -60.5);
    EXPECT_DOUBLE_EQ(south.getLon(), 24.91);
    // Lower-case letters count too: 'w' negates the longitude.
    ZEVACoordinate const west(10, 0, 36, 'n', 77, 15, 0, 'w');
    EXPECT_DOUBLE_EQ(west.getLat(), 10.01);
    EXPECT_DOUBLE_EQ(west.getLon(), -77.25);
    // Other letters leave the sign alone; the values are not normalised.
    ZEVACoordinate const other(-5, 0, 0, 'x', 400, 0, 0, 'E');
    EXPECT_DOUBLE_EQ(other.getLat(), -5.0);
    EXPECT_DOUBLE_EQ(other.getLon(), 400.0);
}

TEST(CoordinateTest, HemisphereMarks)
{
    EXPECT_EQ(ZEVACoordinate(-0.1, -0.1).getLatitudeMark(), QChar('S'));
    EXPECT_EQ(ZEVACoordinate(-0.1, -0.1).getLongitudeMark(), QChar('W'));
    // Zero counts as north and east.
    EXPECT_EQ(ZEVACoordinate(0.0, 0.0).getLatitudeMark(), QChar('N'));
    EXPECT_EQ(ZEVACoordinate(0.0, 0.0).getLongitudeMark(), QChar('E'));
}

// Bearings are degrees clockwise from north in [0, 360]. bearingDifference lets a result of 360
// pass for 0.
TEST(CoordinateTest, BearingsAndDistances)
{
    ZEVACoordinate const home(60.0, 25.0);
    struct Case
    {
        ZEVACoordinate other;
        double bearing;
    } const cases[] = {
        { ZEVACoordinate(61.0, 25.0), 0.0 },
        { ZEVACoordinate(59.0, 25.0), 180.0 },
        { ZEVACoordinate(0.0, 25.0), 180.0 },
    };
    for (Case const& c : cases) {
        double const bearing = home.getBearingTo(c.other);
        EXPECT_LT(bearingDifference(bearing, c.bearing), 1e-5) << bearing;
        EXPECT_GE(bearing, 0.0);
        EXPECT_LE(bearing, 360.0);
    }

    ZEVACoordinate const equator(0.0, 10.0);
    EXPECT_NEAR(equator.getBearingTo(ZEVACoordinate(0.0, 11.0)), 90.0, 1e-6);
    EXPECT_NEAR(equator.getBearingTo(ZEVACoordinate(0.0, 9.0)), 270.0, 1e-6);
    double const northEast = equator.getBearingTo(ZEVACoordinate(1.0, 11.0));
    EXPECT_GT(northEast, 44.0);
    EXPECT_LT(northEast, 46.0);

    // One degree along the equator is about 111.32 km on this ellipsoid.
    EXPECT_NEAR(equator.getDistanceTo(ZEVACoordinate(0.0, 11.0)), 111319.5, 1.0);
    // A point to itself gives distance 0 and bearing 0 exactly.
    EXPECT_EQ(home.getDistanceTo(home), 0.0);
    EXPECT_EQ(home.getBearingTo(home), 0.0);
}

TEST(CoordinateTest, DegreeLengths)
{
    EXPECT_NEAR(ZEVACoordinate(0.0, 0.0).calcOneLonDegLength(), 111319.5, 1.0);
    // A longitude degree shrinks with latitude, to about half at 60°. A latitude degree is longer
    // at ±60° (about 111.4 km) than at the equator (about 110.6 km).
    EXPECT_NEAR(ZEVACoordinate(60.0, 25.0).calcOneLonDegLength(), 55800.0, 200.0);
    EXPECT_NEAR(ZEVACoordinate(60.0, 25.0).calcOneLatDegLength(), 111400.0, 200.0);
    EXPECT_NEAR(ZEVACoordinate(-60.0, 25.0).calcOneLatDegLength(), ZEVACoordinate(60.0, 25.0).calcOneLatDegLength(), 1e-3);
    EXPECT_NEAR(ZEVACoordinate(0.0, 0.0).calcOneLatDegLength(), 110574.0, 200.0);
}

// The centre is rounded to whole degrees and spread by at least minDegrees. Latitude is clamped to
// ±90 and longitude to ±180. When the box reaches a pole, as with 88 + 4, longitude covers the
// whole circle.
TEST(CoordinateTest, LatLonBounds)
{
    struct Case
    {
        double latitude;
        double longitude;
        double radius;
        int minDegrees;
        int minLat, maxLat, minLon, maxLon;
    } const cases[] = {
        { 60.2, 24.9, 250000.0, 4, 56, 64, 16, 34 },
        { 60.2, 24.9, 600000.0, 4, 54, 66, 12, 38 },
        { 0.4, 179.0, 100000.0, 1, -1, 1, 178, 180 },
        { 88.0, 24.9, 250000.0, 4, 84, 90, -180, 180 },
        // Halves round away from zero.
        { -87.5, -60.0, 10000.0, 1, -89, -87, -83, -37 },
        { -88.0, -60.0, 10000.0, 4, -90, -84, -180, 180 },
        { 90.0, 0.0, 0.0, 0, 90, 90, -180, 180 },
    };
    for (Case const& c : cases) {
        int minLat = 0, maxLat = 0, minLon = 0, maxLon = 0;
        ZEVACoordinate(c.latitude, c.longitude).calcLatLonBounds(c.radius, minLat, maxLat, minLon, maxLon, c.minDegrees);
        SCOPED_TRACE(testing::Message() << c.latitude << ", " << c.longitude << " r=" << c.radius);
        EXPECT_EQ(minLat, c.minLat);
        EXPECT_EQ(maxLat, c.maxLat);
        EXPECT_EQ(minLon, c.minLon);
        EXPECT_EQ(maxLon, c.maxLon);
    }
}

TEST(CoordinateTest, TextForms)
{
    // Text shows absolute values with a hemisphere letter: decimal form with four places; degrees,
    // minutes and seconds with two; degrees and decimal minutes with three. 0.01° is 0' 36.00" or
    // 0.600.
    ZEVACoordinate const c(-60.5, 24.01);
    EXPECT_EQ(c.toDecimalString(ZEVACoordinate::LatOnly), QString("60.5000") + DEG + " S");
    EXPECT_EQ(c.toDecimalString(ZEVACoordinate::LonOnly), QString("24.0100") + DEG + " E");
    EXPECT_EQ(c.toDmString(ZEVACoordinate::LonOnly), QString("24") + DEG + " 0' 36.00\" E");
    EXPECT_EQ(c.toDMsString(ZEVACoordinate::LonOnly), QString("24") + DEG + " 0.600\" E");
    EXPECT_EQ(c.toDmString(ZEVACoordinate::LatLon),
              QString("60") + DEG + " 30' 0.00\" S, 24" + DEG + " 0' 36.00\" E");
    EXPECT_EQ(ZEVACoordinate(0.0, -0.25).toDMsString(ZEVACoordinate::LatLon),
              QString("0") + DEG + " 0.000\" N, 0" + DEG + " 15.000\" W");
}

TEST(CoordinateTest, TextFormsCarryRoundedSecondsAndMinutes)
{
    double const almost25 = 24.9999999;
    // Seconds that round to 60.00 carry into minutes and degrees: 24.9999999 becomes 25° 0' 0.00".
    EXPECT_EQ(ZEVACoordinate::formatDegMinSec(almost25, 'N'), QString("25") + DEG + " 0' 0.00\" N");
    EXPECT_EQ(ZEVACoordinate::formatDegDecimalMin(almost25, 'N'), QString("25") + DEG + " 0.000\" N");
    EXPECT_EQ(ZEVACoordinate::formatDegMinSec(24.5 - 1e-7, 'N'), QString("24") + DEG + " 30' 0.00\" N");
}

TEST(CoordinateTest, TextFormsIgnoreUserLocale)
{
    QLocale const previous;
    // This locale uses a decimal comma, yet the text keeps points: 0.2345° is 14.070 minutes, or
    // 14' 4.20".
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    ZEVACoordinate const c(61234.5 / 1000.0, 1.5);
    QString const text = c.toDecimalString(ZEVACoordinate::LatLon) + c.toDMsString(ZEVACoordinate::LatLon)
        + c.toDmString(ZEVACoordinate::LatLon);
    QLocale::setDefault(previous);
    EXPECT_EQ(text, QString("61.2345") + DEG + " N, 1.5000" + DEG + " E" + "61" + DEG + " 14.070\" N, 1" + DEG
                  + " 30.000\" E" + "61" + DEG + " 14' 4.20\" N, 1" + DEG + " 30' 0.00\" E");
}

TEST(CoordinateTest, FormattedStringPassesSignedValueAndLetter)
{
    // The formatter gets the signed value and the letter, and LatLon joins the two parts with ",
    // ".
    auto formatter = [](double value, QChar letter) { return QString::number(value) + letter; };
    ZEVACoordinate const c(-1.5, -2.5);
    EXPECT_EQ(c.formattedString(formatter, ZEVACoordinate::LatLon), QString("-1.5S, -2.5W"));
    EXPECT_EQ(c.formattedString(formatter, ZEVACoordinate::LonOnly), QString("-2.5W"));
}

}
