#include "ZEVADisplayGroup.h"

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
        ZEVADisplayLayer::Ptr target = getLayer(source->getKey());
        if (!target) {
            target.reset(new ZEVADisplayLayer(source->getKey(), source->getName(), source->getDrawOrder()));
            _members.append(target);
        }
        target->copyState(*source);
        matched.append(target);
    }
    QVector<ZEVADisplayLayer::Ptr> kept;
    for (ZEVADisplayLayer::Ptr const& member : _members) {
        if (matched.contains(member))
            kept.append(member);
    }
    _members = kept;
}
