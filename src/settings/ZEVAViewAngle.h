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
    static QString pointText(ZEVAPoint3D const& point)
    {
        return QString::number(point.x) + ", " + QString::number(point.y) + ", " + QString::number(point.z);
    }

    QString _name;
    ZEVAPoint3D _cameraPosition;
    ZEVAPoint3D _cameraDirection;
};

#endif
