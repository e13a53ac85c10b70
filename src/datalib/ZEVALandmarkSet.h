#ifndef ZEVALANDMARKSET_H
#define ZEVALANDMARKSET_H

#include "ZEVACoordinate.h"
#include "ZEVALandmark.h"

#include <QVector>

#include <boost/shared_ptr.hpp>

// The landmarks of the landmark list that lie inside a latitude/longitude box around a reference
// point, in list order. Read-only once handed out.
class ZEVALandmarkSet
{
public:
    typedef boost::shared_ptr<ZEVALandmarkSet> Ptr;

    ZEVALandmarkSet(ZEVACoordinate const& reference, ZEVACoordinate const& min,
                    ZEVACoordinate const& max);
    virtual ~ZEVALandmarkSet();

    void addLandmark(ZEVALandmark::Ptr landmark);

    ZEVACoordinate const& getReference() const { return _reference; }
    ZEVACoordinate const& getMinCorner() const { return _min; }
    ZEVACoordinate const& getMaxCorner() const { return _max; }
    QVector<ZEVALandmark::Ptr> const& getLandmarks() const { return _landmarks; }

private:
    ZEVACoordinate _reference;
    ZEVACoordinate _min;
    ZEVACoordinate _max;
    QVector<ZEVALandmark::Ptr> _landmarks;
};

#endif
