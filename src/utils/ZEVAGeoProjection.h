#ifndef ZEVAGEOPROJECTION_H
#define ZEVAGEOPROJECTION_H

#include "ZEVACoordinate.h"
#include "ZEVAPoint3D.h"

#include <QString>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <mutex>

typedef struct PJconsts PJ;
typedef struct pj_ctx PJ_CONTEXT;

// A PROJ map projection ("aeqd" or "merc") centred on a reference coordinate. Conversions may be
// called from several threads at once; they are serialised on the projection's own PROJ context.
// A projection whose set-up failed converts everything to the origin (0, 0), reporting errors.
class ZEVAGeoProjection : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVAGeoProjection> Ptr;
    typedef boost::shared_ptr<ZEVAGeoProjection const> CPtr;

    ZEVAGeoProjection(QString const& name, ZEVACoordinate const& reference, double a, double rf);
    virtual ~ZEVAGeoProjection();

    bool isValid() const { return _projection != nullptr; }
    QString getName() const { return _name; }
    ZEVACoordinate getRefLocation() const { return _reference; }
    double getEarthRadius() const { return _a; }
    double getInvFlattening() const { return _rf; }

    // Metres east (x) and north (y) of the reference point, z 0. ok, when given, tells success.
    ZEVAPoint3D projectFromLatLon(ZEVACoordinate const& location, bool* ok = nullptr) const;
    // Latitude clamped to [-90, 90], longitude wrapped into [-180, 180]; z is not used.
    ZEVACoordinate projectToLatLon(ZEVAPoint3D const& point, bool* ok = nullptr) const;

private:
    struct TransformError
    {
        int number;
        QString text;
    };

    bool parametersLegal() const;
    QString definition() const;
    // Transforms one point in place (forward: radians to metres); false with the error on failure.
    bool transform(bool forward, double& x, double& y, double& z, TransformError& error) const;
    double poleY(double latitude) const;
    double planeDistanceSquared(ZEVAPoint3D const& point, double latitude, double longitude) const;
    double longitudeBeyondPole(ZEVAPoint3D const& point, double latitude, double longitude) const;

    QString _name;
    ZEVACoordinate _reference;
    double _a;
    double _rf;
    PJ_CONTEXT* _context;
    PJ* _projection;
    // Plane y of the poles, infinite where a pole cannot be projected; used to detect points beyond a pole.
    double _northPoleY;
    double _southPoleY;
    mutable std::mutex _mutex;
};

#endif
