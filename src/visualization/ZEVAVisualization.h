#ifndef ZEVAVISUALIZATION_H
#define ZEVAVISUALIZATION_H

#include "ZEVADataFrame.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAProductSettings.h"
#include "ZEVAVisualizationObserver.h"
#include "ZEVAVisualizationParameters.h"
#include "ZEVAVisualizationPipeline.h"

#include <QDeadlineTimer>
#include <QObject>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <vtkSmartPointer.h>

class vtkDataSet;
class vtkTimerLog;

// Turns one data frame into a finished VTK scene on a worker thread of its own and hands it to its
// observer. The owner calls setSourceData() with the frame and then updateVisualization(); the
// scene is built in a pipeline item on the worker, comes back through the queued slot
// onPipelineFinished(), is placed in scene coordinates and delivered as getResults(). Requests
// that arrive while a generation runs are folded into one forced generation afterwards; the
// observer hears once, for the last one.
//
// Every call and the slot run in the thread the visualization belongs to (the service calls
// setSourceData and updateVisualization from its worker, never overlapping a generation).
//
// A delivered item is never handed to the worker again, since a view may be rendering it: the next
// generation goes into a fresh item, copied from the owner's display state. An item is reused (its
// elements rebuilding only what changed) only while it has not been delivered. A result is
// delivered only for the item last handed over; the result of a generation abandoned by a reset is
// dropped.
//
// Scene coordinates are metres from the centre of the 3D product's grid, x east, y north, heights
// above sea level times the vertical scale. The map layers, built in projected metres around the
// radar site, are placed at the radar's scene position.
class ZEVAVisualization : public QObject, private boost::noncopyable
{
    Q_OBJECT
public:
    typedef boost::shared_ptr<ZEVAVisualization> Ptr;

    explicit ZEVAVisualization(ZEVAVisualizationObserver* observer);
    ~ZEVAVisualization() override;

    // The frame must hold 3D data. Reuses the current item for the same frame object while the item
    // is idle; otherwise a new item from the observer's display state.
    void setSourceData(ZEVADataFrame::CPtr dataFrame);
    // Starts a generation on the current item, or marks one more when a generation runs. With
    // force every layer is reset and built anew.
    void updateVisualization(bool force);
    // Ends the worker (waiting for its loop) and ignores every result from now on.
    void abort();
    // abort() in two halves, so that several workers end side by side and none is waited for
    // without a limit: beginAbort() asks the worker to stop and returns at once; endAbort() waits
    // until its loop has ended or the deadline has passed and tells whether it has ended. Each
    // writes its half of abort()'s log lines once: the first ask, the first end seen.
    void beginAbort();
    bool endAbort(QDeadlineTimer const& deadline);
    // Drops frame, current item and result; an aborted visualization stays aborted.
    void resetVisualization();

    ZEVAVisualizationPipelineItem::Ptr getResults() const { return _visualizationResult; }
    // The frame whose scene was last prepared.
    ZEVADataFrame::CPtr getDataFrame() const { return _appliedParams._dataFrame; }
    // The 3D product's data set of the result for probing; empty without a result.
    vtkSmartPointer<vtkDataSet> getVTKDataSet() const;
    ZEVAVisualizationPipeline::Ptr getPipeline() const { return _pipeline; }

public slots:
    void onPipelineFinished();

private:
    ZEVAVisualizationPipelineItem::Ptr newPipelineItem() const;
    void setParameters(ZEVAGeneralSettings::CPtr genSettings, ZEVAProductSettings::CPtr prodSettings);
    void setRingRange(double halfDiagonal, bool metric);
    void resetLayers();
    void updateLayers(bool force);
    void updateRadarLayers(ZEVADisplayState const& state);
    void updateGeoLayers(ZEVADisplayState const& state);
    void updateLayerTranformations();
    void endGeneration();

    ZEVAVisualizationObserver* _observer;
    ZEVAVisualizationPipeline::Ptr _pipeline;
    vtkSmartPointer<vtkTimerLog> _timer;
    bool _generating;
    bool _dirty;
    ZEVAVisualizationParameters _params;
    ZEVAVisualizationParameters _appliedParams;
    ZEVAVisualizationPipelineItem::Ptr _pipelineItem;
    ZEVAVisualizationPipelineItem::Ptr _visualizationResult;
    // The item of the running generation; its result is the only one delivered.
    ZEVAVisualizationPipelineItem::Ptr _handedOver;
    bool _aborted;
    bool _abortEnded;
};

#endif
