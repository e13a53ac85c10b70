/*
 * Builds the default set of display groups and layers and finds, copies, logs and compares them.
 * Lookups go through the groups in order and, within each group, through its members. copyState
 * matches groups by key the same way a group matches its members, while hasChanged pairs groups by
 * position. readDisplayStateEntry in the general settings asserts that every key built here can be
 * found.
 */
#include "ZEVADisplayState.h"

#include "ZEVAConfig.h"
#include "ZEVALog.h"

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
    // Clearing first lets this rebuild an existing state, not only a new one from the constructor.
    _groups.clear();

    QVector<ZEVADisplayLayer::Ptr> radarLayers;
    // List order and draw order are independent: lookups and comparisons follow list order, and
    // draw order only ranks drawing.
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
        // A group's own key is tested before its members, so a key used by both a group and a
        // member returns the group.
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
            // A new group starts open with no members; its copyState then fills the members and
            // takes over the open flag.
            target.reset(new ZEVADisplayGroup(source->getKey(), source->getName(), true,
                                              QVector<ZEVADisplayLayer::Ptr>()));
            _groups.append(target);
        }
        target->copyState(*source);
        matched.append(target);
    }
    QVector<ZEVADisplayGroup::Ptr> kept;
    // As in ZEVADisplayGroup::copyState, the existing group order is kept. Groups of other that
    // were not present before are appended, and groups missing from other are dropped.
    for (ZEVADisplayGroup::Ptr const& group : _groups) {
        if (matched.contains(group))
            kept.append(group);
    }
    _groups = kept;
}

bool ZEVADisplayState::has2DEnabled() const
{
    ZEVADisplayLayer::Ptr layer = getLayer(LAYER_2DPRODUCT);
    // An empty pointer, when no layer has the key, gives false.
    return layer && layer->isVisible();
}

void ZEVADisplayState::resetParameters()
{
    for (ZEVADisplayGroup::Ptr const& group : _groups)
        group->resetParameters();
}

void ZEVADisplayState::printDisplayState() const
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("Display state groups and layers:");
    for (ZEVADisplayGroup::Ptr const& group : _groups) {
        log->logDebug(QString("Group: %1 (%2), opacity=%3, enabled=%4, open=%5")
                          .arg(group->getName())
                          .arg(group->getKey())
                          .arg(group->getOpacity())
                          .arg(group->isVisible() ? 1 : 0)
                          .arg(group->isOpen() ? 1 : 0));
        for (ZEVADisplayLayer::Ptr const& layer : group->getMembers()) {
            log->logDebug(QString("  Layer:  %1 (%2), opacity=%3, enabled=%4")
                              .arg(layer->getName())
                              .arg(layer->getKey())
                              .arg(layer->getOpacity())
                              .arg(layer->isVisible() ? 1 : 0));
        }
    }
}

bool ZEVADisplayState::hasChanged(ZEVADisplayState const& previous, QStringList* reasons) const
{
    Q_ASSERT_X(previous._groups.size() == _groups.size(), "ZEVADisplayState::hasChanged",
               "states of different structure");
    bool changed = false;
    // Each group's hasChanged asserts that its own key and member count match.
    for (int i = 0; i < _groups.size(); ++i) {
        if (_groups.at(i)->hasChanged(previous._groups.at(i), reasons))
            changed = true;
    }
    return changed;
}
