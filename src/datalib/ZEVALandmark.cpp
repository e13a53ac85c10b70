/*
 * Stores a landmark's label, location, altitude, colour and priority exactly as given, with no
 * check or clamp.
 */
#include "ZEVALandmark.h"

ZEVALandmark::ZEVALandmark(QString const& label, ZEVACoordinate const& location, double altitude,
                           double red, double green, double blue, int priority)
    : _label(label)
    , _location(location)
    , _altitude(altitude)
    , _red(red)
    , _green(green)
    , _blue(blue)
    , _priority(priority)
{
}

ZEVALandmark::~ZEVALandmark()
{
}
