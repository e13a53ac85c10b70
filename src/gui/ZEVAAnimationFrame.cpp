/*
 * Builds a frame sequence entry that holds a data frame, its site and its data time.
 */
#include "ZEVAAnimationFrame.h"

ZEVAAnimationFrame::ZEVAAnimationFrame(ZEVADataFrame::Ptr dataFrame, QString const& site, QDateTime const& dataTime)
    : _dataFrame(dataFrame),
      _site(site),
      _dataTime(dataTime)
{
}

ZEVAAnimationFrame::~ZEVAAnimationFrame()
{
}
