#ifndef ZEVAANIMATION_H
#define ZEVAANIMATION_H

#include <QObject>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

class ZEVAVisualizationObserver;

// The frame sequence the viewer steps through and animates.
class ZEVAAnimation : public QObject, private boost::noncopyable
{
    Q_OBJECT

public:
    typedef boost::shared_ptr<ZEVAAnimation> Ptr;

    explicit ZEVAAnimation(ZEVAVisualizationObserver* observer);

    int getFrameCount() const { return 0; }
    int getCurrentIndex() const { return 0; }

private:
    ZEVAVisualizationObserver* _observer;
};

#endif
