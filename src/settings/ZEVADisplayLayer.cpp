/*
 * Keeps one display layer's settings, a private parameter record and the visual element built from
 * it. setParameters copies the incoming record through copyOfExactClass, which tries each listed
 * record class in turn and stops the program on any other class. As a result, the layer never
 * shares a record object with its caller.
 */
#include "ZEVADisplayLayer.h"

#include "ZEVADisplayState.h"
#include "ZEVALayerParameters2d.h"
#include "ZEVALayerParameters3d.h"
#include "ZEVALayerParameters3dOutline.h"
#include "ZEVALayerParametersGeoLabels.h"
#include "ZEVALayerParametersLatLonGrid.h"
#include "ZEVALayerParametersRadarRings.h"
#include "ZEVALayerParametersTerrain.h"
#include "ZEVALog.h"

#include <cstdlib>
#include <typeinfo>

namespace {

template <typename Record>
bool copyIfExactly(ZEVALayerParameters const& source, ZEVALayerParameters::Ptr& target)
{
    // typeid compares the dynamic type exactly, so a subclass of Record does not match here, and
    // the copy constructor that runs never slices.
    if (typeid(source) != typeid(Record))
        return false;
    target.reset(new Record(static_cast<Record const&>(source)));
    return true;
}

ZEVALayerParameters::Ptr copyOfExactClass(ZEVALayerParameters const& source)
{
    ZEVALayerParameters::Ptr copy;
    if (copyIfExactly<ZEVALayerParameters>(source, copy) || copyIfExactly<ZEVALayerParameters3d>(source, copy)
        || copyIfExactly<ZEVALayerParameters3dOutline>(source, copy) || copyIfExactly<ZEVALayerParameters2d>(source, copy)
        || copyIfExactly<ZEVALayerParametersTerrain>(source, copy)
        || copyIfExactly<ZEVALayerParametersGeoLabels>(source, copy)
        || copyIfExactly<ZEVALayerParametersRadarRings>(source, copy)
        || copyIfExactly<ZEVALayerParametersLatLonGrid>(source, copy))
        return copy;
    // Reached only for a record class not listed above; a new record class has to be added to the
    // chain to be accepted.
    ZEVALog::Instance()->logError("ZEVADisplayLayer::setParameters(): Unknown parameter class.");
    std::abort();
}

} // namespace

ZEVADisplayLayer::ZEVADisplayLayer(int key, QString const& name, int drawOrder)
    : _key(key)
    , _name(name)
    , _drawOrder(drawOrder)
    , _visible(true)
    , _opacity(100)
{
}

ZEVADisplayLayer::~ZEVADisplayLayer() = default;

void ZEVADisplayLayer::setParameters(ZEVALayerParameters::Ptr const& parameters)
{
    _parameters = parameters ? copyOfExactClass(*parameters) : ZEVALayerParameters::Ptr();
}

void ZEVADisplayLayer::resetParameters()
{
    _parameters.reset();
    // The element stays recorded, so isEmpty still asks it after a reset.
    if (_layerElement)
        _layerElement->invalidate();
}

bool ZEVADisplayLayer::isEmpty() const
{
    return !_layerElement || _layerElement->isEmpty();
}

void ZEVADisplayLayer::copyState(ZEVADisplayLayer const& other)
{
    _key = other._key;
    _name = other._name;
    _visible = other._visible;
    _opacity = other._opacity;
}
