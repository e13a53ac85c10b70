#ifndef ZEVAVIEWANGLE_H
#define ZEVAVIEWANGLE_H

#include "ZEVALog.h"
#include "ZEVAPoint3D.h"

#include <QString>

#include <boost/shared_ptr.hpp>

// A named camera placement: where the camera stands and the direction it looks in, in scene
// coordinates. Assignment moves the camera and keeps the name.
class ZEVAViewAngle
{
public:
    typedef boost::shared_ptr<ZEVAViewAngle> Ptr;
    typedef boost::shared_ptr<ZEVAViewAngle const> CPtr;

    // The home view of a new camera navigator, also given to a stored view angle that cannot place
    // a camera: straight down from 2000 km (the tiny y keeps the view-up defined).
    static constexpr ZEVAPoint3D HOME_POSITION{ 0.0, 0.0, 2000000.0 };
    static constexpr ZEVAPoint3D HOME_DIRECTION{ 0.0, 1e-6, -1.0 };

    // Straight down onto a grid of the given north-south length, from high enough to see all of it.
    static ZEVAViewAngle topView(double gridLengthM)
    {
        ZEVAViewAngle view;
        view.setCameraPosition(ZEVAPoint3D(0.0, 0.0, TOP_VIEW_HEIGHT_PER_LENGTH * gridLengthM));
        view.setCameraDirection(HOME_DIRECTION);
        return view;
    }

    ZEVAViewAngle() = default;
    ZEVAViewAngle(ZEVAViewAngle const& other) = default;

    ZEVAViewAngle& operator=(ZEVAViewAngle const& other)
    {
        _cameraPosition = other._cameraPosition;
        _cameraDirection = other._cameraDirection;
        return *this;
    }

    QString const& getName() const { return _name; }
    void setName(QString const& name) { _name = name; }
    ZEVAPoint3D const& getCameraPosition() const { return _cameraPosition; }
    void setCameraPosition(ZEVAPoint3D const& position) { _cameraPosition = position; }
    ZEVAPoint3D const& getCameraDirection() const { return _cameraDirection; }
    void setCameraDirection(ZEVAPoint3D const& direction) { _cameraDirection = direction; }

    void printViewAngle() const
    {
        ZEVALog::Instance()->logDebug("ViewAngle: " + _name + "\ncampos=" + pointText(_cameraPosition)
                                      + "\ncamdir=" + pointText(_cameraDirection));
    }

private:
    static constexpr double TOP_VIEW_HEIGHT_PER_LENGTH = 2.82;

    static QString pointText(ZEVAPoint3D const& point)
    {
        return QString::number(point.x) + ", " + QString::number(point.y) + ", " + QString::number(point.z);
    }

    QString _name;
    ZEVAPoint3D _cameraPosition;
    ZEVAPoint3D _cameraDirection;
};

#endif
