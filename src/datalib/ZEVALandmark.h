/*
 * Declares the landmark value that the list builds from the landmark file and that sets share by
 * pointer. It has no setters, so a landmark stays as loaded.
 */
#ifndef ZEVALANDMARK_H
#define ZEVALANDMARK_H

#include "ZEVACoordinate.h"

#include <QString>

#include <boost/shared_ptr.hpp>

// A named place shown as a label in the 3D scene.
class ZEVALandmark
{
public:
    typedef boost::shared_ptr<ZEVALandmark> Ptr;

    ZEVALandmark(QString const& label, ZEVACoordinate const& location, double altitude, double red,
                 double green, double blue, int priority);
    virtual ~ZEVALandmark();

    QString const& getLabel() const { return _label; }
    ZEVACoordinate const& getLocation() const { return _location; }
    double getAltitude() const { return _altitude; }
    // Colour components as read from the file; the loader defaults each to 0 and checks no range.
    double getColorR() const { return _red; }
    double getColorG() const { return _green; }
    double getColorB() const { return _blue; }
    // 0 to 5.
    int getPriority() const { return _priority; }

private:
    QString _label;
    ZEVACoordinate _location;
    double _altitude;
    double _red;
    double _green;
    double _blue;
    // Kept at or below MAX_PRIORITY by the loader, not by this class.
    int _priority;
};

#endif
