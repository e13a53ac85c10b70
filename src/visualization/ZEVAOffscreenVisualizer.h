#ifndef ZEVAOFFSCREENVISUALIZER_H
#define ZEVAOFFSCREENVISUALIZER_H

#include "ZEVABackgroundSettings.h"
#include "ZEVADataFrame.h"
#include "ZEVADisplayState.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAViewAngle.h"
#include "ZEVAVisualization.h"
#include "ZEVAVisualizationObserver.h"

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

// Renders one data frame at a time into an image file without a screen, for the background
// service. The worker thread prepares and starts a job and waits; the main thread finishes the
// picture in visualizationFinished() and hands the job back.
class ZEVAOffscreenVisualizer : public ZEVAVisualizationObserver, private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVAOffscreenVisualizer> Ptr;

    ZEVAOffscreenVisualizer();
    ~ZEVAOffscreenVisualizer() override;

    // Worker thread, in this order for one job.
    void initVisualization();
    bool canVisualize(ZEVADataFrame::CPtr frame, bool triggeredBy2D) const;
    void startVisualization(ZEVADataFrame::CPtr frame, QString const& path);
    // True when the picture was written; false when writing failed or the job was cancelled.
    bool waitUntilReady();

    // Any thread: releases a waiting job and refuses later ones (shut-down).
    void cancel();

    void visualizationFinished(ZEVAVisualization* visualization) override;
    ZEVAGeneralSettings::CPtr getVisualizationGeneralSettings() override;
    ZEVADisplayState::CPtr getVisualizationDisplayState() override;

private:
    void applyPresetDisplayState();
    void applyPresetViewAngle(ZEVAViewAngle::Ptr viewAngle);
    bool renderAndWrite(ZEVAVisualization* visualization);
    void finishJob(bool written);

    // The busy hand-over: set by the worker, cleared by the main thread (or by cancel).
    QMutex _handOverLock;
    QWaitCondition _handOverDone;
    bool _busy;
    bool _written;
    bool _cancelled;

    ZEVAVisualization::Ptr _visualization;
    ZEVAGeneralSettings::Ptr _generalSettings;
    boost::shared_ptr<ZEVABackgroundSettings> _backgroundSettings;
    ZEVADisplayState::Ptr _displayState;
    QString _outputPath;
};

#endif
