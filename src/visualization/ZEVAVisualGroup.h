#ifndef ZEVAVISUALGROUP_H
#define ZEVAVISUALGROUP_H

#include "ZEVALayerParameters.h"
#include "ZEVAVisualElement.h"

#include <QVector>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

// The visual elements of one display group, in the group's member order. The group keeps the
// group's parameter record and, when it gets none (no data), invalidates its elements.
class ZEVAVisualGroup : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVAVisualGroup> Ptr;
    typedef boost::shared_ptr<ZEVAVisualGroup const> CPtr;

    explicit ZEVAVisualGroup(int type);
    virtual ~ZEVAVisualGroup();

    // A new group of the display group's key, without elements; every key is accepted.
    static Ptr makeGroup(int type);

    // Stores non-empty parameters; empty ones invalidate every element. visible is not used.
    virtual void update(ZEVALayerParameters::CPtr params, bool visible);
    // Invalidates every element in order, then drops the stored parameters.
    virtual void invalidate();

    int getType() const { return _type; }
    QVector<ZEVAVisualElement::Ptr> const& getElements() const { return _elements; }
    void addElement(ZEVAVisualElement::Ptr const& element) { _elements.append(element); }
    ZEVALayerParameters::CPtr const& getParameters() const { return _params; }

private:
    int _type;
    QVector<ZEVAVisualElement::Ptr> _elements;
    ZEVALayerParameters::CPtr _params;
};

#endif
