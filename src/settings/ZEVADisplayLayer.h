#ifndef ZEVADISPLAYLAYER_H
#define ZEVADISPLAYLAYER_H

#include "ZEVALayerElement.h"
#include "ZEVALayerParameters.h"

#include <QString>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

class ZEVAVisualElement;

// One layer of a display state: its key (the layer type code), name, draw order, visible flag,
// opacity in percent and, in a visualization's private copy, the parameter record it is built from
// and the visual element that built it.
class ZEVADisplayLayer : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVADisplayLayer> Ptr;
    typedef boost::shared_ptr<ZEVADisplayLayer const> CPtr;

    ZEVADisplayLayer(int key, QString const& name, int drawOrder);
    virtual ~ZEVADisplayLayer();

    int getKey() const { return _key; }
    QString const& getName() const { return _name; }
    void setName(QString const& name) { _name = name; }
    int getDrawOrder() const { return _drawOrder; }
    void setDrawOrder(int drawOrder) { _drawOrder = drawOrder; }
    bool isVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    int getOpacity() const { return _opacity; }
    void setOpacity(int opacity) { _opacity = opacity; }

    ZEVALayerParameters::Ptr const& getParameters() const { return _parameters; }
    // Stores a private copy of the record, of its exact class; empty clears it.
    void setParameters(ZEVALayerParameters::Ptr const& parameters);
    // Clears the record and invalidates the element, which stays recorded.
    virtual void resetParameters();

    boost::shared_ptr<ZEVAVisualElement> const& getElement() const { return _element; }
    // Element is ZEVAVisualElement or a subclass; the layer sees it only as a ZEVALayerElement.
    template <class Element>
    void setElement(boost::shared_ptr<Element> const& element)
    {
        _element = element;
        _layerElement = element;
    }
    // True when the recorded element has built nothing to show.
    bool isEmpty() const;

    // Takes over key, name, visible flag and opacity; draw order, parameters and element stay.
    void copyState(ZEVADisplayLayer const& other);

private:
    int _key;
    QString _name;
    int _drawOrder;
    bool _visible;
    int _opacity;
    ZEVALayerParameters::Ptr _parameters;
    boost::shared_ptr<ZEVAVisualElement> _element;
    boost::shared_ptr<ZEVALayerElement> _layerElement;
};

#endif
