#ifndef ZEVADISPLAYLAYER_H
#define ZEVADISPLAYLAYER_H

#include <QString>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

// One layer of a display state: its key (the layer type code), name, draw order, visible flag and
// opacity in percent.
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

    // Takes over key, name, visible flag and opacity; the draw order stays.
    void copyState(ZEVADisplayLayer const& other);

private:
    int _key;
    QString _name;
    int _drawOrder;
    bool _visible;
    int _opacity;
};

#endif
