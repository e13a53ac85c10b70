#ifndef ZEVADISPLAYGROUP_H
#define ZEVADISPLAYGROUP_H

#include "ZEVADisplayLayer.h"

#include <QStringList>
#include <QVector>

// A layer that groups member layers; only the members' draw orders order the scene.
class ZEVADisplayGroup : public ZEVADisplayLayer
{
public:
    typedef boost::shared_ptr<ZEVADisplayGroup> Ptr;
    typedef boost::shared_ptr<ZEVADisplayGroup const> CPtr;

    ZEVADisplayGroup(int key, QString const& name, bool open, QVector<ZEVADisplayLayer::Ptr> const& members);
    ~ZEVADisplayGroup() override;

    QVector<ZEVADisplayLayer::Ptr> const& getMembers() const { return _members; }
    bool isOpen() const { return _open; }
    void setOpen(bool open) { _open = open; }

    // The first member with the key; the group itself is not considered.
    ZEVADisplayLayer::Ptr getLayer(int key) const;

    // Makes the members equal to other's by key and takes over their states and the open flag.
    void copyState(ZEVADisplayGroup const& other);
    // Its own layer part, then every member.
    void resetParameters() override;
    // Needs the same key and member count (programming error otherwise); adds reason lines for
    // differing visible flags and opacities of the group and its members.
    bool hasChanged(ZEVADisplayGroup::CPtr const& previous, QStringList* reasons) const;

private:
    bool _open;
    QVector<ZEVADisplayLayer::Ptr> _members;
};

#endif
