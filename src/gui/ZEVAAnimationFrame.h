#ifndef ZEVAANIMATIONFRAME_H
#define ZEVAANIMATIONFRAME_H

#include "ZEVADataFrame.h"

#include <QDateTime>
#include <QString>

#include <boost/shared_ptr.hpp>

// One frame of the frame sequence: a data frame with the site and data time of its 3D file as they
// were when the frame was made.
class ZEVAAnimationFrame
{
public:
    typedef boost::shared_ptr<ZEVAAnimationFrame> Ptr;

    ZEVAAnimationFrame(ZEVADataFrame::Ptr dataFrame, QString const& site, QDateTime const& dataTime);
    virtual ~ZEVAAnimationFrame();

    ZEVADataFrame::Ptr getDataFrame() const { return _dataFrame; }
    QString const& getSite() const { return _site; }
    QDateTime const& getDataTime() const { return _dataTime; }

private:
    ZEVADataFrame::Ptr _dataFrame;
    QString _site;
    QDateTime _dataTime;
};

#endif
