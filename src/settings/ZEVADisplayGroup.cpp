/*
 * Holds a group layer's member layers and keeps them in line with another group or with an earlier
 * snapshot. copyState matches members by key, creating missing ones and dropping those the other
 * group lacks. hasChanged walks both member lists by index, so two compared groups must list their
 * members in the same order. layerDiffers is the shared comparison behind hasChanged, writing one
 * reason line for each differing visible flag or opacity, e.g. "- LAYER_3DTERRAIN opacity 100% ->
 * 50%".
 */
#include "ZEVADisplayGroup.h"

#include <QtGlobal>

namespace {

// Appends a reason line for each of visible flag and opacity that differs.
bool layerDiffers(ZEVADisplayLayer const& current, ZEVADisplayLayer const& previous, QStringList* reasons)
{
    bool differs = false;
    if (current.isVisible() != previous.isVisible()) {
        differs = true;
        if (reasons)
            reasons->append(QString("- %1 %2").arg(current.getName(), current.isVisible() ? "shown" : "hidden"));
    }
    if (current.getOpacity() != previous.getOpacity()) {
        differs = true;
        if (reasons)
            reasons->append(QString("- %1 opacity %2% -> %3%")
                                .arg(current.getName())
                                .arg(previous.getOpacity())
                                .arg(current.getOpacity()));
    }
    return differs;
}

} // namespace

ZEVADisplayGroup::ZEVADisplayGroup(int key, QString const& name, bool open,
                                   QVector<ZEVADisplayLayer::Ptr> const& members)
    : ZEVADisplayLayer(key, name, 0)
    , _open(open)
    , _members(members)
{
}

ZEVADisplayGroup::~ZEVADisplayGroup() = default;

ZEVADisplayLayer::Ptr ZEVADisplayGroup::getLayer(int key) const
{
    // Linear search in member order; with duplicate keys the earlier member wins, and an absent
    // key gives an empty pointer.
    for (ZEVADisplayLayer::Ptr const& member : _members) {
        if (member->getKey() == key)
            return member;
    }
    return ZEVADisplayLayer::Ptr();
}

void ZEVADisplayGroup::copyState(ZEVADisplayGroup const& other)
{
    ZEVADisplayLayer::copyState(other);
    _open = other._open;

    QVector<ZEVADisplayLayer::Ptr> matched;
    for (ZEVADisplayLayer::Ptr const& source : other._members) {
        // A target found by key keeps its draw order, parameters and element; only a newly created
        // one takes the source's draw order. Two source members with the same key both land on the
        // same target.
        ZEVADisplayLayer::Ptr target = getLayer(source->getKey());
        if (!target) {
            target.reset(new ZEVADisplayLayer(source->getKey(), source->getName(), source->getDrawOrder()));
            _members.append(target);
        }
        target->copyState(*source);
        matched.append(target);
    }
    // Rebuilding from _members rather than from matched keeps the existing order, with new members
    // at the end; e.g. members A, B and other holding B, C end as B, C.
    QVector<ZEVADisplayLayer::Ptr> kept;
    for (ZEVADisplayLayer::Ptr const& member : _members) {
        if (matched.contains(member))
            kept.append(member);
    }
    _members = kept;
}

void ZEVADisplayGroup::resetParameters()
{
    ZEVADisplayLayer::resetParameters();
    for (ZEVADisplayLayer::Ptr const& member : _members)
        member->resetParameters();
}

bool ZEVADisplayGroup::hasChanged(ZEVADisplayGroup::CPtr const& previous, QStringList* reasons) const
{
    Q_ASSERT_X(previous && previous->getKey() == getKey() && previous->_members.size() == _members.size(),
               "ZEVADisplayGroup::hasChanged", "groups of different structure");
    bool changed = layerDiffers(*this, *previous, reasons);
    // Pairs members by position, not by key; the assertion checks only the counts.
    for (int i = 0; i < _members.size(); ++i) {
        if (layerDiffers(*_members.at(i), *previous->_members.at(i), reasons))
            changed = true;
    }
    return changed;
}
