/*
 * Tests that ZEVAGeoProjection, built from a projection name, a centre coordinate, an equatorial
 * radius and an inverse flattening, turns latitude/longitude into plane metres and back. The cases
 * cover exact round trips, where the centre lands in the plane, which way the plane axes point,
 * and points past a pole. They also cover rejected parameters, locale-independent definitions,
 * failed conversions and one projection shared by threads. TestLogCapture records the log lines
 * each construction or conversion writes, and the tests compare them word for word.
 */
#include "ZEVAGeoProjection.h"

#include "TestLogCapture.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Equatorial radius in metres, passed as the ellipsoid's semi-major axis in every ellipsoidal
// case.
double const WGS84_A = 6378137.0;
// Inverse flattening passed with WGS84_A; the sphere cases pass FLT_MAX here instead.
double const WGS84_RF = 298.257;
// The projection centre lands a few millimetres off the origin: degrees become radians with a
// shortened pi while the library converts the centre itself.
double const CENTRE_TOLERANCE_M = 0.02;

// One parameter row: the projection name and centre given to the constructor, and the point sent
// forward and back.
struct RoundTripCase
{
    char const* name;
    double refLat;
    double refLon;
    double latitude;
    double longitude;
};

class GeoProjectionRoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(GeoProjectionRoundTripTest, LatLonSurvivesRoundTrip)
{
    RoundTripCase const c = GetParam();
    // Every row is expected to build a valid projection, so a failure here stops the row before
    // its conversions.
    ZEVAGeoProjection const projection(c.name, ZEVACoordinate(c.refLat, c.refLon), WGS84_A, WGS84_RF);
    ASSERT_TRUE(projection.isValid());
    bool forwardOk = false;
    bool inverseOk = false;
    ZEVAPoint3D const point = projection.projectFromLatLon(ZEVACoordinate(c.latitude, c.longitude), &forwardOk);
    ZEVACoordinate const back = projection.projectToLatLon(point, &inverseOk);
    EXPECT_TRUE(forwardOk);
    EXPECT_TRUE(inverseOk);
    // The plane is two-dimensional, so the forward conversion leaves z at exactly zero.
    EXPECT_EQ(point.z, 0.0);
    EXPECT_NEAR(back.getLat(), c.latitude, 1e-7);
    // std::remainder folds the longitude difference into [-180, 180], so a result on the other
    // side of the antimeridian still passes: for example, 180.5 returned for -179.5 gives a
    // difference of 360, which folds to 0.
    EXPECT_NEAR(std::remainder(back.getLon() - c.longitude, 360.0), 0.0, 1e-7);
}

// The rows cross the antimeridian, centre on each pole, reach far from the centre, and take
// Mercator up to 85 degrees.
INSTANTIATE_TEST_SUITE_P(Points, GeoProjectionRoundTripTest,
    ::testing::Values(RoundTripCase{ "aeqd", 60.0, 25.0, 61.3, 27.8 },
                      RoundTripCase{ "aeqd", 60.0, 25.0, 55.0, 10.0 },
                      RoundTripCase{ "aeqd", -33.9, 151.2, -35.0, 149.0 },
                      RoundTripCase{ "aeqd", 0.0, 179.5, 1.0, -179.5 },
                      RoundTripCase{ "aeqd", 60.0, 25.0, 85.0, -150.0 },
                      RoundTripCase{ "aeqd", 90.0, 0.0, 80.0, 45.0 },
                      RoundTripCase{ "aeqd", -90.0, 0.0, -70.0, -120.0 },
                      RoundTripCase{ "merc", 60.0, 25.0, 61.3, 27.8 },
                      RoundTripCase{ "merc", 0.0, -75.0, -12.0, -77.0 },
                      RoundTripCase{ "merc", 60.0, 25.0, 85.0, 175.0 }));

TEST(GeoProjectionTest, CentreProjectsToOrigin)
{
    ZEVAGeoProjection const projection("aeqd", ZEVACoordinate(60.0, 25.0), WGS84_A, WGS84_RF);
    // The ok pointer is optional; this call leaves it out.
    ZEVAPoint3D const centre = projection.projectFromLatLon(ZEVACoordinate(60.0, 25.0));
    EXPECT_NEAR(centre.x, 0.0, CENTRE_TOLERANCE_M);
    EXPECT_NEAR(centre.y, 0.0, CENTRE_TOLERANCE_M);
    EXPECT_EQ(centre.z, 0.0);

    // Mercator keeps the central meridian; its y counts from the equator whatever the centre.
    ZEVAGeoProjection const merc("merc", ZEVACoordinate(60.0, 25.0), WGS84_A, WGS84_RF);
    // Only x is checked at the centre, because Mercator's y at latitude 60 is far from zero.
    EXPECT_NEAR(merc.projectFromLatLon(ZEVACoordinate(60.0, 25.0)).x, 0.0, CENTRE_TOLERANCE_M);
    // A point on the equator at the central meridian gives y near zero.
    EXPECT_NEAR(merc.projectFromLatLon(ZEVACoordinate(0.0, 25.0)).y, 0.0, CENTRE_TOLERANCE_M);
}

TEST(GeoProjectionTest, AzimuthalPlaneIsMetresEastAndNorth)
{
    ZEVAGeoProjection const projection("aeqd", ZEVACoordinate(60.0, 25.0), WGS84_A, WGS84_RF);
    // 100 km up the plane's y axis stays on the centre meridian and gains about 0.9 degrees of
    // latitude.
    ZEVACoordinate const north = projection.projectToLatLon(ZEVAPoint3D(0.0, 100000.0, 0.0));
    EXPECT_NEAR(north.getLon(), 25.0, 1e-6);
    EXPECT_LT(north.getLat(), 60.9);
    EXPECT_GT(north.getLat(), 60.89);

    // One degree of longitude at latitude 60 is about cos(60°) × 111 km, that is about 55.8 km,
    // which falls inside the 55 to 56 km window.
    ZEVAPoint3D const east = projection.projectFromLatLon(ZEVACoordinate(60.0, 26.0));
    EXPECT_GT(east.x, 55000.0);
    EXPECT_LT(east.x, 56000.0);
    EXPECT_GT(east.y, 0.0); // the parallel curves north of the tangent line
    EXPECT_LT(east.y, 1000.0);
}

TEST(GeoProjectionTest, LargestFloatFlatteningIsASphere)
{
    // With rf = FLT_MAX the flattening 1/rf is practically zero, so the ellipsoid acts as a sphere
    // of radius 6371000 m.
    ZEVAGeoProjection const sphere("aeqd", ZEVACoordinate(0.0, 0.0), 6371000.0, FLT_MAX);
    ASSERT_TRUE(sphere.isValid());
    ZEVAPoint3D const p = sphere.projectFromLatLon(ZEVACoordinate(0.0, 1.0));
    // On that sphere, one degree of arc at the equator is 6371000 × π / 180, about 111195 m.
    EXPECT_NEAR(p.x, 6371000.0 * 3.14159265 / 180.0, 0.01);
    ZEVAPoint3D const q = sphere.projectFromLatLon(ZEVACoordinate(1.0, 0.0));
    // On a sphere a degree of latitude is as long as a degree of longitude at the equator.
    EXPECT_NEAR(q.y, p.x, 0.01);
}

TEST(GeoProjectionTest, PointsBeyondThePoleLieOnTheFarMeridian)
{
    ZEVAGeoProjection const projection("aeqd", ZEVACoordinate(60.0, 25.0), WGS84_A, WGS84_RF);
    // Centred at 60N 25E, the north pole lies straight up the plane's y axis; its y is measured so
    // the test does not depend on the distance to it.
    double const poleY = projection.projectFromLatLon(ZEVACoordinate(90.0, 0.0)).y;
    ZEVACoordinate const beyond = projection.projectToLatLon(ZEVAPoint3D(0.0, poleY + 100000.0, 0.0));
    // 100 km past the pole the point lies on the opposite meridian, 25 − 180 = −155, about 0.9
    // degrees short of the pole.
    EXPECT_NEAR(beyond.getLon(), -155.0, 1e-6);
    EXPECT_NEAR(beyond.getLat(), 89.1, 0.01);
    ZEVACoordinate const before = projection.projectToLatLon(ZEVAPoint3D(0.0, poleY - 100000.0, 0.0));
    EXPECT_NEAR(before.getLon(), 25.0, 1e-6);
    // 100 km short of the pole is the same distance from it, on the centre meridian.
    EXPECT_NEAR(before.getLat(), beyond.getLat(), 1e-6);

    ZEVAGeoProjection const south("aeqd", ZEVACoordinate(-60.0, 25.0), WGS84_A, WGS84_RF);
    // This mirrors the northern case: from a centre at 60S the south pole lies down the y axis,
    // and going past it also ends on meridian −155.
    double const southPoleY = south.projectFromLatLon(ZEVACoordinate(-90.0, 0.0)).y;
    ZEVACoordinate const beyondSouth = south.projectToLatLon(ZEVAPoint3D(0.0, southPoleY - 100000.0, 0.0));
    EXPECT_NEAR(beyondSouth.getLon(), -155.0, 1e-6);
    EXPECT_LT(beyondSouth.getLat(), -89.0);

    // Centred on the north pole, northward plane y points along the 180th meridian.
    ZEVAGeoProjection const polar("aeqd", ZEVACoordinate(90.0, 0.0), WGS84_A, WGS84_RF);
    ZEVACoordinate const polarPoint = polar.projectToLatLon(ZEVAPoint3D(0.0, 1000000.0, 0.0));
    EXPECT_NEAR(std::fabs(polarPoint.getLon()), 180.0, 1e-6);
    // 1000 km from the pole is about 9 degrees of arc, so the latitude is near 81.
    EXPECT_NEAR(polarPoint.getLat(), 81.0, 0.1);
}

TEST(GeoProjectionTest, IllegalParametersGiveUnusableProjection)
{
    // Each row breaks one input: an empty name, a latitude above 90, a zero radius or a negative
    // inverse flattening.
    struct Case
    {
        char const* name;
        double refLat;
        double a;
        double rf;
    } const cases[] = {
        { "", 60.0, WGS84_A, WGS84_RF },
        { "aeqd", 100.0, WGS84_A, WGS84_RF },
        { "aeqd", 60.0, 0.0, WGS84_RF },
        { "aeqd", 60.0, WGS84_A, -1.0 },
    };
    for (Case const& c : cases) {
        // A fresh capture for each row, so every row's expected lines come from its own
        // construction.
        TestLogCapture log;
        ZEVAGeoProjection const projection(c.name, ZEVACoordinate(c.refLat, 25.0), c.a, c.rf);
        EXPECT_FALSE(projection.isValid());
        EXPECT_TRUE(log.hasLine("D: ZEVAGeoProjection::ZEVAGeoProjection: Illegal projection."));
        EXPECT_TRUE(log.hasLine("D: proj=" + QString(c.name)));
        // QString::number(60.0) prints "60", so the expected line reads "refLoc=60, 25".
        EXPECT_TRUE(log.hasLine("D: refLoc=" + QString::number(c.refLat) + ", 25"));

        // ok starts true so that the test sees the conversion set it to false.
        bool ok = true;
        ZEVAPoint3D const p = projection.projectFromLatLon(ZEVACoordinate(60.0, 25.0), &ok);
        EXPECT_FALSE(ok);
        // An unusable projection returns zeros as well as reporting failure.
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 0.0);
        ZEVACoordinate const q = projection.projectToLatLon(ZEVAPoint3D(10.0, 10.0, 0.0), &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(q.getLat(), 0.0);
        EXPECT_TRUE(log.hasLine("E: ZEVAGeoProjection::projectFromLatLon(): projection not initialized."));
        EXPECT_TRUE(log.hasLine("E: ZEVAGeoProjection::projectToLatLon(): projection not initialized."));
    }
    TestLogCapture log;
    ZEVAGeoProjection const flat("aeqd", ZEVACoordinate(60.0, 25.0), 6371000.0, 0.0);
    // QString::number prints 6371000 in its default format as "6.371e+06"; the test checks only
    // this debug line for a zero flattening.
    EXPECT_TRUE(log.hasLine("D: earth: radius=6.371e+06, flatness=0"));
}

TEST(GeoProjectionTest, RejectedDefinitionIsLoggedWithPointDecimals)
{
    // Records the current default locale so it can be restored.
    QLocale const previous;
    // Finnish writes decimal commas, yet the logged definition must still use points.
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
    TestLogCapture log;
    ZEVAGeoProjection const projection("nosuch", ZEVACoordinate(60.5, 24.25), 6371000.0, 298.257);
    // The default is restored right after construction, before any expectation can fail.
    QLocale::setDefault(previous);
    EXPECT_FALSE(projection.isValid());
    EXPECT_TRUE(log.hasLine("E: ZEVAGeoProjection::ZEVAGeoProjection(): pj_init_plus() failed!"));
    EXPECT_TRUE(log.anyLineContains("E: err: "));
    // Each value appears with six decimals, as printf's %f writes it.
    EXPECT_TRUE(log.hasLine("E: proj: +proj=nosuch +lat_0=60.500000 +lon_0=24.250000 +a=6371000.000000 +rf=298.257000"));

    ZEVAGeoProjection const sphere("nosuch", ZEVACoordinate(-0.5, -1.0), 6371000.0, FLT_MAX);
    // FLT_MAX printed with %f spells out every integer digit.
    EXPECT_TRUE(log.hasLine("E: proj: +proj=nosuch +lat_0=-0.500000 +lon_0=-1.000000 +a=6371000.000000 "
                            "+rf=340282346638528859811704183484516925440.000000"));
}

TEST(GeoProjectionTest, ProjectionIgnoresUserLocale)
{
    QLocale const previous;
    // German uses decimal commas; a definition built with locale formatting would put the centre
    // somewhere else, and the centre would miss the origin.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ZEVAGeoProjection const projection("aeqd", ZEVACoordinate(60.5, 24.25), WGS84_A, WGS84_RF);
    QLocale::setDefault(previous);
    ASSERT_TRUE(projection.isValid());
    ZEVAPoint3D const centre = projection.projectFromLatLon(ZEVACoordinate(60.5, 24.25));
    EXPECT_NEAR(centre.x, 0.0, CENTRE_TOLERANCE_M);
    EXPECT_NEAR(centre.y, 0.0, CENTRE_TOLERANCE_M);
}

TEST(GeoProjectionTest, FailedTransformationsAreLoggedAndFinite)
{
    TestLogCapture log;
    ZEVAGeoProjection const merc("merc", ZEVACoordinate(60.0, 25.0), WGS84_A, WGS84_RF);
    bool ok = true;
    // Latitude 100 cannot be projected: ok turns false, the output stays finite and the input goes
    // to the log.
    ZEVAPoint3D const p = merc.projectFromLatLon(ZEVACoordinate(100.0, 0.0), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_TRUE(log.anyLineContains("E: ZEVAGeoProjection::projectFromLatLon(): pj_transform() failed! ret="));
    EXPECT_TRUE(log.anyLineContains("E: err="));
    EXPECT_TRUE(log.hasLine("E: srcLatLon=(100, 0)"));

    ZEVAGeoProjection const aeqd("aeqd", ZEVACoordinate(60.0, 25.0), WGS84_A, WGS84_RF);
    // An infinite plane coordinate makes the inverse fail, and the returned coordinate must still
    // be finite.
    ZEVACoordinate const c = aeqd.projectToLatLon(ZEVAPoint3D(INFINITY, 0.0, 0.0), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(std::isfinite(c.getLat()) && std::isfinite(c.getLon()));
    EXPECT_TRUE(log.anyLineContains("E: ZEVAGeoProjection::projectToLatLon((): pj_transform() failed! ret="));
    EXPECT_TRUE(log.hasLine("E: srcXYZ=(inf, 0, 0)"));
    // NaN input is rejected in the same way.
    aeqd.projectToLatLon(ZEVAPoint3D(NAN, 0.0, 0.0), &ok);
    EXPECT_FALSE(ok);

    // The error state does not stick to the projection.
    aeqd.projectFromLatLon(ZEVACoordinate(61.0, 25.0), &ok);
    EXPECT_TRUE(ok);
}

TEST(GeoProjectionTest, SharedProjectionIsSafeAcrossThreads)
{
    // One projection object is shared by eight threads through its CPtr.
    ZEVAGeoProjection::CPtr const projection(
        new ZEVAGeoProjection("aeqd", ZEVACoordinate(60.0, 25.0), WGS84_A, WGS84_RF));
    int const pointsPerThread = 4000;
    // For i below 4000, i % 100 steps the latitude from 55 to 64.9 in tenths, and i / 100 steps
    // the longitude from 15 to 34.5 in halves.
    auto location = [](int i) { return ZEVACoordinate(55.0 + (i % 100) * 0.1, 15.0 + (i / 100) * 0.5); };
    std::vector<ZEVAPoint3D> expected;
    // The reference results are computed on this thread alone, before any concurrent use.
    for (int i = 0; i < pointsPerThread; ++i)
        expected.push_back(projection->projectFromLatLon(location(i)));

    std::atomic<int> mismatches(0);
    std::atomic<int> failures(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < pointsPerThread; ++i) {
                bool ok = false;
                if (t == 0 && i % 50 == 0) // failing conversions set the library's error state meanwhile
                    projection->projectToLatLon(ZEVAPoint3D(INFINITY, 0.0, 0.0), &ok);
                ZEVAPoint3D const p = projection->projectFromLatLon(location(i), &ok);
                ZEVACoordinate const back = projection->projectToLatLon(p, &ok);
                if (!ok)
                    ++failures;
                // The comparison is exact, so any interference between threads through shared
                // state shows up as a mismatch.
                if (p.x != expected[i].x || p.y != expected[i].y
                    || std::fabs(back.getLat() - location(i).getLat()) > 1e-7)
                    ++mismatches;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(failures.load(), 0);
}

}
