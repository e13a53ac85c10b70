#include "ZEVADisplayLayer.h"

ZEVADisplayLayer::ZEVADisplayLayer(int key, QString const& name, int drawOrder)
    : _key(key)
    , _name(name)
    , _drawOrder(drawOrder)
    , _visible(true)
    , _opacity(100)
{
}

ZEVADisplayLayer::~ZEVADisplayLayer() = default;

void ZEVADisplayLayer::copyState(ZEVADisplayLayer const& other)
{
    _key = other._key;
    _name = other._name;
    _visible = other._visible;
    _opacity = other._opacity;
}
