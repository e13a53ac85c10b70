#ifndef ZEVALAYERELEMENT_H
#define ZEVALAYERELEMENT_H

// What a display layer needs of the element that draws it; the drawing itself lives in the
// visualization layer above.
class ZEVALayerElement
{
public:
    virtual ~ZEVALayerElement() = default;

    // Drops parameters, data and prop so that the next update builds anew.
    virtual void invalidate() = 0;
    // True while the element has built nothing to show.
    virtual bool isEmpty() const = 0;
};

#endif
