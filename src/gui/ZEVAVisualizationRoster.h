#ifndef ZEVAVISUALIZATIONROSTER_H
#define ZEVAVISUALIZATIONROSTER_H

#include "ZEVAVisualization.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QVector>

#include <vtkSmartPointer.h>
#include <vtkTimerLog.h>

#include <boost/noncopyable.hpp>

// The visualizations of one view under the rule that only the latest request is shown.
//
// A request makes its visualization the latest and lists it in progress; every other one still in
// progress, except the shown one, is superseded: its abort is begun and it is retired. A retired
// visualization is let go once its worker has ended, so that nobody waits for a worker here. A
// report takes the visualization off the list in progress; only the latest request's report is
// to be shown, and showing it retires the one shown before. At shut-down everything still running
// is aborted and waited for until a deadline; what has not ended by then is kept for the rest of
// the process, since letting it go would wait for its worker.
//
// No widgets; every call runs on the thread the visualizations belong to.
class ZEVAVisualizationRoster : public QObject, private boost::noncopyable
{
    Q_OBJECT
public:
    ZEVAVisualizationRoster();
    ~ZEVAVisualizationRoster() override;

    // A request handed to the visualization: it becomes the latest, listed in progress once (the
    // requests that reach a running visualization are merged into one report), and the timer of
    // the road to the display starts.
    void request(ZEVAVisualization::Ptr const& visualization);
    // The visualization has reported: off the list in progress. The listed entry, or an empty
    // pointer when it was not listed.
    ZEVAVisualization::Ptr finished(ZEVAVisualization* visualization);
    // Whether the visualization is that of the latest request; a report of any other is superseded.
    bool isLatest(ZEVAVisualization::Ptr const& visualization) const;
    // The visualization is now shown; the one shown before is retired.
    void show(ZEVAVisualization::Ptr const& visualization);
    // Nothing is shown or requested any more: the shown one and all in progress are retired.
    void retireAll();
    // Shut-down: begins the abort of all in progress and waits for them and the retiring ones until
    // the deadline. The number left behind.
    int abandonAll(QDeadlineTimer const& deadline);
    // Lets every visualization go at once; one whose worker is still in a step is waited for.
    void releaseAll();

    ZEVAVisualization::Ptr activeVisualization() const { return _activeVisualization; }
    int visualizationsInProgress() const { return _visualizationsInProgress.size(); }
    int retiringVisualizations() const { return _retiringVisualizations.size(); }
    // Stops the timer: seconds since the latest request.
    double secondsSinceRequest();

public slots:
    // Lets go of the retired visualizations whose worker has ended.
    void releaseRetired();

protected:
    // How a worker is asked to stop and how its end is awaited (ZEVAVisualization::beginAbort and
    // endAbort); tests stand in for the workers here.
    virtual void beginAbort(ZEVAVisualization& visualization);
    virtual bool endAbort(ZEVAVisualization& visualization, QDeadlineTimer const& deadline);

private:
    void supersedeAllBut(QVector<ZEVAVisualization::Ptr> const& kept);
    void retire(ZEVAVisualization::Ptr const& visualization);
    void delist(ZEVAVisualization* visualization);

    ZEVAVisualization::Ptr _requestedVisualization;
    ZEVAVisualization::Ptr _activeVisualization;
    QVector<ZEVAVisualization::Ptr> _visualizationsInProgress;
    QVector<ZEVAVisualization::Ptr> _retiringVisualizations;
    vtkSmartPointer<vtkTimerLog> _visualizationTimer;
};

#endif
