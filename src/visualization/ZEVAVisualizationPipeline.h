#ifndef ZEVAVISUALIZATIONPIPELINE_H
#define ZEVAVISUALIZATIONPIPELINE_H

#include "ZEVADisplayState.h"
#include "ZEVAPoint3D.h"
#include "ZEVAVisualElement.h"
#include "ZEVAVisualGroup.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QQueue>
#include <QString>
#include <QThread>
#include <QVector>
#include <QWaitCondition>

#include <boost/noncopyable.hpp>
#include <boost/shared_ptr.hpp>

#include <vtkPropAssembly.h>
#include <vtkSmartPointer.h>

#include <atomic>

class vtkDataSet;

// The scene of one generation: a private copy of the owner's display state, one visual group per
// display group with one visual element per member layer, and the result, a vtkPropAssembly of the
// props of the visible layers in ascending draw order.
//
// The in-use flag divides the item between two threads: while it is set (from addInput until the
// worker has finished with it) only the worker touches the item and every VTK object reachable
// from it; otherwise only the owner's thread does.
class ZEVAVisualizationPipelineItem : private boost::noncopyable
{
public:
    typedef boost::shared_ptr<ZEVAVisualizationPipelineItem> Ptr;

    explicit ZEVAVisualizationPipelineItem(ZEVADisplayState::CPtr state);
    virtual ~ZEVAVisualizationPipelineItem();

    // Worker thread: brings every element up to date; looks at abort before each group and element.
    void update(ZEVAVisualElement::AbortFlag const& abort);
    // Worker thread: records each element of a visible group in its display layer and composes the
    // props of the visible layers into a new result.
    void readResults();

    // The data set of the 3D product layer for probing values; empty while the item is in use or
    // when that layer has built no data.
    vtkSmartPointer<vtkDataSet> getVTKDataSet() const;

    vtkSmartPointer<vtkPropAssembly> getResults() const { return _result; }
    boost::shared_ptr<ZEVADisplayState> getDisplayState() const { return _displayState; }
    QVector<ZEVAVisualGroup::Ptr> const& getGroups() const { return _groups; }
    bool isInUse() const { return _inUse; }
    QString const& getRadarSiteName() const { return _siteName; }
    void setRadarSiteName(QString const& name) { _siteName = name; }
    ZEVAPoint3D const& getRadarPosition() const { return _radarPosition; }
    void setRadarPosition(ZEVAPoint3D const& position) { _radarPosition = position; }

private:
    friend class ZEVAVisualizationPipeline;

    void create();
    void setInUse(bool inUse) { _inUse = inUse; }

    boost::shared_ptr<ZEVADisplayState> _displayState;
    QVector<ZEVAVisualGroup::Ptr> _groups;
    vtkSmartPointer<vtkPropAssembly> _result;
    QString _siteName;
    ZEVAPoint3D _radarPosition;
    std::atomic<bool> _inUse;
};

// The worker thread of one visualization. The owner puts items into the input queue (addInput);
// the worker updates each in turn, collects its result, puts it into the output queue and emits
// allDone() once for every item it took, also for an aborted one, which never reaches the output
// queue. The owner connects allDone() queued and takes the items with getResultItem().
//
// Stopping: stop() sets the abort flag and ends the loop; the item in work is abandoned at its next
// abort check. The flags are set before the thread starts and never reset by the loop, so a stop
// that comes before the loop has begun still ends it. There is no restart.
class ZEVAVisualizationPipeline : public QThread, private boost::noncopyable
{
    Q_OBJECT
public:
    typedef boost::shared_ptr<ZEVAVisualizationPipeline> Ptr;

    // Starts the worker thread with the inherited priority.
    ZEVAVisualizationPipeline();
    // Stops the worker and waits for its thread; queued items are released unprocessed.
    ~ZEVAVisualizationPipeline() override;

    // Owner's thread: marks the item in use and queues it; wakes the worker.
    void addInput(ZEVAVisualizationPipelineItem::Ptr item);
    // The oldest processed item, or an empty pointer.
    ZEVAVisualizationPipelineItem::Ptr getResultItem();
    void addOutput(ZEVAVisualizationPipelineItem::Ptr item);
    // Sets the abort flag, ends the loop and waits until it has ended. Returns at once when it has.
    void stop();
    // The same without waiting: the loop ends after the step it is in.
    void requestStop();
    // Waits until the loop has ended or the deadline has passed; true once it has ended.
    bool waitForLoopEnd(QDeadlineTimer const& deadline) const;
    // Sets the abort flag only: items processed while it stays set end without results.
    void abort();
    // True once the loop has ended.
    bool isFinished() const { return _finished; }

signals:
    void allDone();

protected:
    void run() override;

private:
    ZEVAVisualizationPipelineItem::Ptr takeInput();
    void process(ZEVAVisualizationPipelineItem::Ptr const& item);

    std::atomic<bool> _running;
    std::atomic<bool> _finished;
    ZEVAVisualElement::AbortFlag _abort;
    QQueue<ZEVAVisualizationPipelineItem::Ptr> _input;
    QQueue<ZEVAVisualizationPipelineItem::Ptr> _output;
    QMutex _mutex;
    QWaitCondition _wakeUp;
};

#endif
