#ifndef ZEVALANDMARKLIST_H
#define ZEVALANDMARKLIST_H

#include "ZEVACoordinate.h"
#include "ZEVALandmark.h"
#include "ZEVALandmarkSet.h"

#include <QString>
#include <QVector>

#include <boost/shared_ptr.hpp>

// Every usable entry of the landmark file, loaded once; hands out the landmarks inside a box.
// Read-only after loading, so any thread may ask for sets.
class ZEVALandmarkList
{
public:
    typedef boost::shared_ptr<ZEVALandmarkList> Ptr;

    static const QString FILE_NAME;
    static const QString GROUP;
    static const QString ARRAY;
    static const QString KEY_LABEL;
    static const QString KEY_PRIORITY;
    static const QString KEY_LATITUDE;
    static const QString KEY_LONGITUDE;
    static const QString KEY_ALTITUDE;
    static const QString KEY_RED;
    static const QString KEY_GREEN;
    static const QString KEY_BLUE;

    static constexpr int MAX_PRIORITY = 5;

    ZEVALandmarkList();
    virtual ~ZEVALandmarkList();

    void load();
    ZEVALandmarkSet::Ptr getLandmarkSet(ZEVACoordinate const& reference, ZEVACoordinate const& min,
                                        ZEVACoordinate const& max) const;
    // Writes the list to standard output in the layout of the landmark file.
    void printIniFormat() const;

    QVector<ZEVALandmark::Ptr> const& getLandmarks() const { return _landmarks; }

private:
    QVector<ZEVALandmark::Ptr> _landmarks;
};

#endif
