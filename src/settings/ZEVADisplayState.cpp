#include "ZEVADisplayState.h"

#include "ZEVAConfig.h"

namespace {

ZEVADisplayLayer::Ptr makeLayer(int key, QString const& name, int drawOrder)
{
    return ZEVADisplayLayer::Ptr(new ZEVADisplayLayer(key, name, drawOrder));
}

} // namespace

ZEVADisplayState::ZEVADisplayState()
{
    constructDefaultState();
}

void ZEVADisplayState::constructDefaultState()
{
    _name = ZEVAConfig::VALUE_DEFAULT;
    _groups.clear();

    QVector<ZEVADisplayLayer::Ptr> radarLayers;
    radarLayers << makeLayer(LAYER_OUTLINE, "LAYER_3DOUTLINE", 301) << makeLayer(LAYER_3DPRODUCT, "LAYER_3DPRODUCT", 200)
                << makeLayer(LAYER_2DPRODUCT, "LAYER_2DPRODUCT", 100);
    _groups.append(ZEVADisplayGroup::Ptr(new ZEVADisplayGroup(GROUP_RADAR, "GROUP_RADARLAYERS", true, radarLayers)));

    QVector<ZEVADisplayLayer::Ptr> geoLayers;
    geoLayers << makeLayer(LAYER_TERRAIN, "LAYER_3DTERRAIN", 0) << makeLayer(LAYER_LATLONGRID, "LAYER_LATLONGRID", 101)
              << makeLayer(LAYER_RANGERINGS, "LAYER_RANGERINGS", 110) << makeLayer(LAYER_GEOLABELS, "LAYER_GEOLABELS", 300);
    _groups.append(ZEVADisplayGroup::Ptr(new ZEVADisplayGroup(GROUP_GEO, "GROUP_GEOLAYERS", true, geoLayers)));
}

ZEVADisplayGroup::Ptr ZEVADisplayState::getGroup(int key) const
{
    for (ZEVADisplayGroup::Ptr const& group : _groups) {
        if (group->getKey() == key)
            return group;
    }
    return ZEVADisplayGroup::Ptr();
}

ZEVADisplayLayer::Ptr ZEVADisplayState::getLayer(int key) const
{
    for (ZEVADisplayGroup::Ptr const& group : _groups) {
        if (group->getKey() == key)
            return group;
        ZEVADisplayLayer::Ptr member = group->getLayer(key);
        if (member)
            return member;
    }
    return ZEVADisplayLayer::Ptr();
}

void ZEVADisplayState::copyState(ZEVADisplayState const& other)
{
    QVector<ZEVADisplayGroup::Ptr> matched;
    for (ZEVADisplayGroup::Ptr const& source : other._groups) {
        ZEVADisplayGroup::Ptr target = getGroup(source->getKey());
        if (!target) {
            target.reset(new ZEVADisplayGroup(source->getKey(), source->getName(), true,
                                              QVector<ZEVADisplayLayer::Ptr>()));
            _groups.append(target);
        }
        target->copyState(*source);
        matched.append(target);
    }
    QVector<ZEVADisplayGroup::Ptr> kept;
    for (ZEVADisplayGroup::Ptr const& group : _groups) {
        if (matched.contains(group))
            kept.append(group);
    }
    _groups = kept;
}
