#ifndef ZEVADISPLAYSTATE_H
#define ZEVADISPLAYSTATE_H

#include "ZEVADisplayGroup.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

// What a 3D scene shows: a named set of display groups, each a layer with member layers. Every
// state has the built-in structure; states differ in name, visible flags and opacities.
class ZEVADisplayState : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVADisplayState> Ptr;
    typedef boost::shared_ptr<ZEVADisplayState const> CPtr;

    // Layer type codes: groups and their member layers.
    enum LayerKey {
        GROUP_RADAR = 10,
        LAYER_OUTLINE = 11,
        LAYER_3DPRODUCT = 12,
        LAYER_2DPRODUCT = 13,
        GROUP_GEO = 40,
        LAYER_TERRAIN = 41,
        LAYER_LATLONGRID = 42,
        LAYER_GEOLABELS = 43,
        LAYER_RANGERINGS = 44
    };

    ZEVADisplayState();

    // Names the state "Default" and builds the built-in groups and layers anew.
    void constructDefaultState();

    QString const& getName() const { return _name; }
    void setName(QString const& name) { _name = name; }
    QVector<ZEVADisplayGroup::Ptr> const& getMembers() const { return _groups; }

    ZEVADisplayGroup::Ptr getGroup(int key) const;
    // The group with the key, else the first member layer with it.
    ZEVADisplayLayer::Ptr getLayer(int key) const;

    // The visible flag of the 2D product layer (its group's flag does not enter).
    bool has2DEnabled() const;

    // Takes over the groups and layers of other by key; the name stays.
    void copyState(ZEVADisplayState const& other);
    void resetParameters();
    // Debug lines: a heading, then each group and its member layers.
    void printDisplayState() const;
    // Needs the same structure (programming error otherwise); reason lines name the layers whose
    // visible flag or opacity differ.
    bool hasChanged(ZEVADisplayState const& previous, QStringList* reasons) const;

private:
    QString _name;
    QVector<ZEVADisplayGroup::Ptr> _groups;
};

#endif
