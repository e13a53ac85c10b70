/*
 * Keeps a display group's visual elements and its current parameter record: an update with
 * parameters only stores them, and one without invalidates every element and clears the stored
 * record.
 */
#include "ZEVAVisualGroup.h"

#include "ZEVALog.h"

ZEVAVisualGroup::ZEVAVisualGroup(int type)
    : _type(type)
{
}

ZEVAVisualGroup::~ZEVAVisualGroup()
{
}

ZEVAVisualGroup::Ptr ZEVAVisualGroup::makeGroup(int type)
{
    return Ptr(new ZEVAVisualGroup(type));
}

void ZEVAVisualGroup::update(ZEVALayerParameters::CPtr params, bool)
{
    if (params) {
        _params = params;
        return;
    }
    ZEVALog::Instance()->logDebug("No parameters -> invalidate visual group.");
    invalidate();
}

void ZEVAVisualGroup::invalidate()
{
    for (ZEVAVisualElement::Ptr const& element : _elements)
        element->invalidate();
    _params.reset();
}
