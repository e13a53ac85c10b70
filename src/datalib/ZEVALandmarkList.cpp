/*
 * Loads the landmark entries of the application's settings file into a vector of shared landmarks
 * and hands out those inside a latitude/longitude box as a ZEVALandmarkSet. Entries without a
 * label, or with a latitude or longitude out of range, are dropped while loading. The constructor
 * loads at once, and a later load() replaces the list. printIniFormat writes the list back out
 * with the same group, array and keys the loader reads, so its output can serve as a landmark
 * file.
 */
#include "ZEVALandmarkList.h"

#include "ZEVAApplication.h"
#include "ZEVALog.h"
#include "ZEVASettingsArray.h"

#include <QSettings>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

// The loader and printIniFormat share these names, so printed output reads back under the same
// keys.
const QString ZEVALandmarkList::FILE_NAME = "ZEVA3DLandmarks";
const QString ZEVALandmarkList::GROUP = "LANDMARKS";
const QString ZEVALandmarkList::ARRAY = "landmarks";
const QString ZEVALandmarkList::KEY_LABEL = "label";
const QString ZEVALandmarkList::KEY_PRIORITY = "priority";
const QString ZEVALandmarkList::KEY_LATITUDE = "location/lat";
const QString ZEVALandmarkList::KEY_LONGITUDE = "location/lon";
const QString ZEVALandmarkList::KEY_ALTITUDE = "location/alt";
const QString ZEVALandmarkList::KEY_RED = "color/r";
const QString ZEVALandmarkList::KEY_GREEN = "color/g";
const QString ZEVALandmarkList::KEY_BLUE = "color/b";

namespace {

// Default for a missing coordinate; it lies outside both ranges, so an entry lacking latitude or
// longitude is skipped.
const double MISSING_DEGREES = -9999.9;

// Closed range around zero: inRange(90.0, 90.0) is true and inRange(-90.1, 90.0) is false.
bool inRange(double value, double limit)
{
    return value >= -limit && value <= limit;
}

// Closed interval, so a landmark exactly on a box edge is accepted.
bool inside(double value, double low, double high)
{
    return low <= value && value <= high;
}

}

ZEVALandmarkList::ZEVALandmarkList()
{
    ZEVALog::Instance()->logDebug("ZEVALandmarkList::ZEVALandmarkList() called.");
    // The list is filled during construction, so a new object is ready for getLandmarkSet.
    load();
    ZEVALog::Instance()->logDebug("ZEVALandmarkList::ZEVALandmarkList() finished.");
}

ZEVALandmarkList::~ZEVALandmarkList()
{
    ZEVALog::Instance()->logDebug("ZEVALandmarkList::~ZEVALandmarkList() called.");
    _landmarks.clear();
    ZEVALog::Instance()->logDebug("ZEVALandmarkList::~ZEVALandmarkList() finished.");
}

void ZEVALandmarkList::load()
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVALandmarkList::load() called.");
    // Clearing first makes a repeated load replace the list rather than append to it.
    _landmarks.clear();

    // The native format is the INI form in ~/.config/<organisation>/ZEVA3DLandmarks.conf, with the
    // system-wide file as fallback.
    QSettings settings(ZEVAApplication::ORGANIZATION_NAME, FILE_NAME);
    settings.beginGroup(GROUP);
    int const count = ZEVASettingsArray::beginRead(settings, ARRAY);
    log->logDebug("count=" + QString::number(count));
    for (int i = 0; i < count; ++i) {
        log->logDebug("Landmark: #" + QString::number(i));
        settings.setArrayIndex(i);
        QString const label = settings.value(KEY_LABEL, QString()).toString();
        // A missing priority defaults to 1, and larger values are cut to MAX_PRIORITY, e.g. 9
        // becomes 5.
        int const priority = static_cast<int>(
            std::min(settings.value(KEY_PRIORITY, 1u).toUInt(), static_cast<unsigned int>(MAX_PRIORITY)));
        double const latitude = settings.value(KEY_LATITUDE, MISSING_DEGREES).toDouble();
        double const longitude = settings.value(KEY_LONGITUDE, MISSING_DEGREES).toDouble();
        double const altitude = settings.value(KEY_ALTITUDE, 0.0).toDouble();
        double const red = settings.value(KEY_RED, 0.0).toDouble();
        double const green = settings.value(KEY_GREEN, 0.0).toDouble();
        double const blue = settings.value(KEY_BLUE, 0.0).toDouble();
        // A skipped entry leaves no gap in _landmarks, so list positions can differ from the
        // file's array indices.
        if (label.isEmpty() || !inRange(latitude, 90.0) || !inRange(longitude, 180.0))
            continue;
        _landmarks.append(ZEVALandmark::Ptr(new ZEVALandmark(
            label, ZEVACoordinate(latitude, longitude), altitude, red, green, blue, priority)));
    }
    settings.endArray();
    settings.endGroup();
    log->logDebug("ZEVALandmarkList::load() finished.");
}

ZEVALandmarkSet::Ptr ZEVALandmarkList::getLandmarkSet(ZEVACoordinate const& reference,
                                                      ZEVACoordinate const& min,
                                                      ZEVACoordinate const& max) const
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVALandmarkList::getLandmarkSet() called.");
    // The set records reference and corners as given; only the corners take part in the filter
    // below.
    ZEVALandmarkSet::Ptr set(new ZEVALandmarkSet(reference, min, max));
    // Landmarks are tested in list order, so the set keeps list order; min must not exceed max on
    // either axis, or nothing is accepted.
    for (ZEVALandmark::Ptr const& landmark : _landmarks) {
        ZEVACoordinate const& location = landmark->getLocation();
        if (inside(location.getLat(), min.getLat(), max.getLat())
            && inside(location.getLon(), min.getLon(), max.getLon())) {
            log->logDebug("accepted: " + landmark->getLabel());
            set->addLandmark(landmark);
        } else {
            log->logDebug("rejected: " + landmark->getLabel());
        }
    }
    log->logDebug("ZEVALandmarkList::getLandmarkSet() finished.");
    return set;
}

void ZEVALandmarkList::printIniFormat() const
{
    QTextStream out(stdout);
    out << "\n[" << GROUP << "]\n" << ARRAY << "/size=" << _landmarks.size() << "\n";
    for (int i = 0; i < _landmarks.size(); ++i) {
        ZEVALandmark const& landmark = *_landmarks[i];
        // Printed indices start at 1, the numbering of array entries in the file, while load
        // passes 0-based indices to setArrayIndex.
        QString const prefix = ARRAY + "/" + QString::number(i + 1) + "/";
        out << "\n";
        out << prefix << KEY_LABEL << "=" << landmark.getLabel() << "\n";
        out << prefix << KEY_PRIORITY << "=" << landmark.getPriority() << "\n";
        out << prefix << KEY_LATITUDE << "=" << landmark.getLocation().getLat() << "\n";
        out << prefix << KEY_LONGITUDE << "=" << landmark.getLocation().getLon() << "\n";
        out << prefix << KEY_ALTITUDE << "=" << landmark.getAltitude() << "\n";
        out << prefix << KEY_RED << "=" << landmark.getColorR() << "\n";
        out << prefix << KEY_GREEN << "=" << landmark.getColorG() << "\n";
        out << prefix << KEY_BLUE << "=" << landmark.getColorB() << "\n";
    }
    out << "\n";
    // Flushes the Qt stream, then the C stream beneath it, so the text is out before later output.
    out.flush();
    std::fflush(stdout);
}
