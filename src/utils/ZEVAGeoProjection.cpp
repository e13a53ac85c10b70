/*
 * Wraps one PROJ projection built from a "+proj=..." definition around a reference coordinate and
 * converts between geographic degrees and plane metres. The constructor checks the parameters,
 * creates the projection on the shared creation context under a lock, then moves it to a context
 * of its own and records the plane y of both poles. Every conversion goes through transform(),
 * which holds the object's mutex around the PROJ call and its error state. Inverse results that
 * pass beyond a pole have their longitude corrected before being clamped and wrapped.
 */
#include "ZEVAGeoProjection.h"

#include "ZEVALog.h"

#include <proj.h>

#include <cmath>
#include <limits>

namespace {

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

QString fixed6(double value)
{
    return QString::number(value, 'f', 6);
}

// PROJ loads its settings the first time a context creates an object. Projections are therefore
// created on one shared context, one at a time, and then given a context of their own.
std::mutex creationMutex;

PJ_CONTEXT* creationContext()
{
    // The lambda runs once, as function-local statics guarantee even across threads; the context
    // is never destroyed and logs nothing.
    static PJ_CONTEXT* const context = [] {
        PJ_CONTEXT* created = proj_context_create();
        proj_log_level(created, PJ_LOG_NONE);
        return created;
    }();
    return context;
}

}

ZEVAGeoProjection::ZEVAGeoProjection(QString const& name, ZEVACoordinate const& reference, double a, double rf)
    : _name(name)
    , _reference(reference)
    , _a(a)
    , _rf(rf)
    , _context(nullptr)
    , _projection(nullptr)
    , _northPoleY(std::numeric_limits<double>::infinity())
    , _southPoleY(-std::numeric_limits<double>::infinity())
{
    ZEVALog* log = ZEVALog::Instance();
    // An illegal projection leaves _projection null, so isValid() is false and both conversions
    // log and return the origin.
    if (!parametersLegal()) {
        log->logDebug("ZEVAGeoProjection::ZEVAGeoProjection: Illegal projection.");
        log->logDebug("proj=" + _name);
        log->logDebug("refLoc=" + general(_reference.getLat()) + ", " + general(_reference.getLon()));
        log->logDebug("earth: radius=" + general(_a) + ", flatness=" + general(_rf));
        return;
    }

    QString const definitionString = definition();
    PJ* projection = nullptr;
    int err = 0;
    QString errorText;
    {
        std::lock_guard<std::mutex> lock(creationMutex);
        PJ_CONTEXT* const shared = creationContext();
        // Creation and reading the error must share one locked step, because every creation
        // reports its errors on the same shared context.
        projection = proj_create(shared, definitionString.toLatin1().constData());
        if (!projection) {
            err = proj_context_errno(shared);
            errorText = QString::fromUtf8(proj_context_errno_string(shared, err));
        }
    }
    if (projection) {
        _context = proj_context_create();
        if (_context) {
            proj_log_level(_context, PJ_LOG_NONE);
            // From here the projection's errors live on _context, which transform() reads for
            // their text.
            proj_assign_context(projection, _context);
        } else {
            // Without a context of its own the projection is released, and the log below shows err
            // 0 with no text.
            proj_destroy(projection);
            projection = nullptr;
        }
    }
    if (!projection) {
        log->logError("ZEVAGeoProjection::ZEVAGeoProjection(): pj_init_plus() failed!");
        log->logError("err: " + QString::number(err) + ": " + errorText);
        log->logError("proj: " + definitionString);
        return;
    }
    _projection = projection;
    // The poles are computed only now, since poleY() needs _projection through transform().
    _northPoleY = poleY(90.0);
    _southPoleY = poleY(-90.0);
}

ZEVAGeoProjection::~ZEVAGeoProjection()
{
    if (_projection)
        proj_destroy(_projection);
    if (_context)
        proj_context_destroy(_context);
}

bool ZEVAGeoProjection::parametersLegal() const
{
    double const latitude = _reference.getLat();
    return !_name.isEmpty() && latitude >= -90.0 && latitude <= 90.0 && _a > 0.0 && _rf > 0.0;
}

QString ZEVAGeoProjection::definition() const
{
    // Example: name aeqd around (52.5, 13.25) gives "+proj=aeqd +lat_0=52.500000 +lon_0=13.250000"
    // followed by the radius and inverse flattening with six decimals each.
    return "+proj=" + QString::fromLatin1(_name.toLatin1()) + " +lat_0=" + fixed6(_reference.getLat())
        + " +lon_0=" + fixed6(_reference.getLon()) + " +a=" + fixed6(_a) + " +rf=" + fixed6(_rf);
}

bool ZEVAGeoProjection::transform(bool forward, double& x, double& y, double& z, TransformError& error) const
{
    // A PROJ object is not to be used by several threads at once, and proj_errno is per
    // projection, so the call and its error check form one locked step.
    std::lock_guard<std::mutex> lock(_mutex);
    PJ_COORD const out = proj_trans(_projection, forward ? PJ_FWD : PJ_INV, proj_coord(x, y, z, 0.0));
    int const err = proj_errno(_projection);
    // A non-finite result counts as failure even when PROJ set no error number; number is then 0.
    if (err != 0 || !std::isfinite(out.xyz.x) || !std::isfinite(out.xyz.y)) {
        error.number = err;
        error.text = QString::fromUtf8(proj_context_errno_string(_context, err));
        // Clearing the error keeps a past failure from failing the next call.
        proj_errno_reset(_projection);
        return false;
    }
    x = out.xyz.x;
    y = out.xyz.y;
    z = out.xyz.z;
    return true;
}

double ZEVAGeoProjection::poleY(double latitude) const
{
    double x = 0.0;
    // x 0 is longitude 0 in radians; a pole that cannot be projected gets infinity of its sign, so
    // no point ever counts as beyond it.
    double y = ZEVACoordinate::toRadians(latitude);
    double z = 0.0;
    TransformError error;
    if (transform(true, x, y, z, error))
        return y;
    return latitude > 0.0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
}

ZEVAPoint3D ZEVAGeoProjection::projectFromLatLon(ZEVACoordinate const& location, bool* ok) const
{
    if (ok)
        *ok = false;
    ZEVALog* log = ZEVALog::Instance();
    if (!_projection) {
        log->logError("ZEVAGeoProjection::projectFromLatLon(): projection not initialized.");
        return ZEVAPoint3D();
    }
    double x = ZEVACoordinate::toRadians(location.getLon());
    double y = ZEVACoordinate::toRadians(location.getLat());
    double z = 0.0;
    TransformError error;
    if (!transform(true, x, y, z, error)) {
        log->logError("ZEVAGeoProjection::projectFromLatLon(): pj_transform() failed! ret=" + QString::number(error.number));
        log->logError("err=" + QString::number(error.number) + ": " + error.text);
        log->logError("srcLatLon=(" + general(location.getLat()) + ", " + general(location.getLon()) + ")");
        return ZEVAPoint3D();
    }
    if (ok)
        *ok = true;
    return ZEVAPoint3D(x, y, z);
}

double ZEVAGeoProjection::planeDistanceSquared(ZEVAPoint3D const& point, double latitude, double longitude) const
{
    double x = ZEVACoordinate::toRadians(longitude);
    double y = ZEVACoordinate::toRadians(latitude);
    double z = 0.0;
    TransformError error;
    // Infinity on failure means a candidate that cannot be projected is never chosen.
    if (!transform(true, x, y, z, error))
        return std::numeric_limits<double>::infinity();
    return (x - point.x) * (x - point.x) + (y - point.y) * (y - point.y);
}

// A point beyond a pole lies on the far side of the reference meridian. Some library versions
// return the near-side longitude there; the longitude mirrored across the pole is taken instead
// when it projects closer to the point.
double ZEVAGeoProjection::longitudeBeyondPole(ZEVAPoint3D const& point, double latitude, double longitude) const
{
    double const refLon = _reference.getLon();
    // mirrored = 2 * refLon + 180 - longitude: with refLon 10 and longitude 30 it is 170; both are
    // projected forward and the one nearer the point wins.
    double const mirrored = (refLon + 180.0) - (longitude - refLon);
    if (planeDistanceSquared(point, latitude, mirrored) < planeDistanceSquared(point, latitude, longitude))
        return mirrored;
    return longitude;
}

ZEVACoordinate ZEVAGeoProjection::projectToLatLon(ZEVAPoint3D const& point, bool* ok) const
{
    if (ok)
        *ok = false;
    ZEVALog* log = ZEVALog::Instance();
    if (!_projection) {
        log->logError("ZEVAGeoProjection::projectToLatLon(): projection not initialized.");
        return ZEVACoordinate();
    }
    double x = point.x;
    double y = point.y;
    double z = point.z;
    TransformError error;
    if (!transform(false, x, y, z, error)) {
        log->logError("ZEVAGeoProjection::projectToLatLon((): pj_transform() failed! ret=" + QString::number(error.number));
        log->logError("err=" + QString::number(error.number) + ": " + error.text);
        log->logError("srcXYZ=(" + general(point.x) + ", " + general(point.y) + ", " + general(point.z) + ")");
        return ZEVACoordinate();
    }
    double longitude = ZEVACoordinate::toDegrees(x);
    double latitude = ZEVACoordinate::toDegrees(y);

    double const refLat = _reference.getLat();
    // A reference at a pole has no far side; point.y above the north pole's y, or below the south
    // pole's, means the inverse passed over that pole.
    bool const beyondNorthPole = latitude >= 0.0 && refLat != 90.0 && point.y > _northPoleY;
    bool const beyondSouthPole = latitude < 0.0 && refLat != -90.0 && point.y < _southPoleY;
    if (beyondNorthPole || beyondSouthPole)
        longitude = longitudeBeyondPole(point, latitude, longitude);

    latitude = std::max(-90.0, std::min(90.0, latitude));
    // std::remainder wraps into [-180, 180]: 190 becomes -170 and 370 becomes 10.
    longitude = std::remainder(longitude, 360.0);
    if (ok)
        *ok = true;
    return ZEVACoordinate(latitude, longitude);
}
