/*
 * Holds the reference point, the box corners and the landmarks the list adds, sharing each
 * landmark with the list rather than copying it.
 */
#include "ZEVALandmarkSet.h"

ZEVALandmarkSet::ZEVALandmarkSet(ZEVACoordinate const& reference, ZEVACoordinate const& min,
                                 ZEVACoordinate const& max)
    : _reference(reference)
    , _min(min)
    , _max(max)
{
}

ZEVALandmarkSet::~ZEVALandmarkSet()
{
}

void ZEVALandmarkSet::addLandmark(ZEVALandmark::Ptr landmark)
{
    _landmarks.append(landmark);
}
