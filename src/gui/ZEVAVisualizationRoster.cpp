#include "ZEVAVisualizationRoster.h"

namespace {

// Aborted visualizations whose workers did not end in time: kept for the rest of the process, since
// destroying one would wait for its worker and free what the worker still uses.
QVector<ZEVAVisualization::Ptr>& abandonedVisualizations()
{
    static QVector<ZEVAVisualization::Ptr>* abandoned = new QVector<ZEVAVisualization::Ptr>();
    return *abandoned;
}

}

ZEVAVisualizationRoster::ZEVAVisualizationRoster()
    : _visualizationTimer(vtkSmartPointer<vtkTimerLog>::New())
{
}

ZEVAVisualizationRoster::~ZEVAVisualizationRoster() = default;

// The shown one is kept: it still holds the picture on screen; a re-run of it in progress reports
// back and is then ignored as superseded.
void ZEVAVisualizationRoster::request(ZEVAVisualization::Ptr const& visualization)
{
    supersedeAllBut({ _activeVisualization, visualization });
    _requestedVisualization = visualization;
    _visualizationTimer->StartTimer();
    if (!_visualizationsInProgress.contains(visualization))
        _visualizationsInProgress.append(visualization);
}

ZEVAVisualization::Ptr ZEVAVisualizationRoster::finished(ZEVAVisualization* visualization)
{
    ZEVAVisualization::Ptr found;
    for (ZEVAVisualization::Ptr const& entry : _visualizationsInProgress) {
        if (entry.get() == visualization) {
            found = entry;
            break;
        }
    }
    delist(visualization);
    return found;
}

bool ZEVAVisualizationRoster::isLatest(ZEVAVisualization::Ptr const& visualization) const
{
    return visualization && visualization == _requestedVisualization;
}

void ZEVAVisualizationRoster::show(ZEVAVisualization::Ptr const& visualization)
{
    if (_activeVisualization && _activeVisualization != visualization)
        retire(_activeVisualization);
    _activeVisualization = visualization;
}

void ZEVAVisualizationRoster::retireAll()
{
    if (_activeVisualization)
        retire(_activeVisualization);
    supersedeAllBut({});
    _requestedVisualization.reset();
    _activeVisualization.reset();
}

// Every worker is asked to stop first, so that they end side by side; retiring ones were asked when
// they were retired. The aborted ones stay listed: they never report.
int ZEVAVisualizationRoster::abandonAll(QDeadlineTimer const& deadline)
{
    for (ZEVAVisualization::Ptr const& visualization : _visualizationsInProgress)
        beginAbort(*visualization);
    QVector<ZEVAVisualization::Ptr> running;
    for (ZEVAVisualization::Ptr const& visualization : _visualizationsInProgress + _retiringVisualizations) {
        if (!endAbort(*visualization, deadline))
            running.append(visualization);
    }
    abandonedVisualizations() += running;
    return running.size();
}

void ZEVAVisualizationRoster::releaseAll()
{
    _requestedVisualization.reset();
    _activeVisualization.reset();
    _visualizationsInProgress.clear();
    _retiringVisualizations.clear();
}

double ZEVAVisualizationRoster::secondsSinceRequest()
{
    _visualizationTimer->StopTimer();
    return _visualizationTimer->GetElapsedTime();
}

void ZEVAVisualizationRoster::releaseRetired()
{
    QDeadlineTimer const now(0);
    for (int i = _retiringVisualizations.size() - 1; i >= 0; --i) {
        if (endAbort(*_retiringVisualizations.at(i), now))
            _retiringVisualizations.remove(i);
    }
}

void ZEVAVisualizationRoster::beginAbort(ZEVAVisualization& visualization)
{
    visualization.beginAbort();
}

bool ZEVAVisualizationRoster::endAbort(ZEVAVisualization& visualization, QDeadlineTimer const& deadline)
{
    return visualization.endAbort(deadline);
}

void ZEVAVisualizationRoster::supersedeAllBut(QVector<ZEVAVisualization::Ptr> const& kept)
{
    QVector<ZEVAVisualization::Ptr> const inProgress = _visualizationsInProgress;
    for (ZEVAVisualization::Ptr const& visualization : inProgress) {
        if (!kept.contains(visualization))
            retire(visualization);
    }
}

// An aborted visualization never reports back, so it leaves the list here. Its worker's end is
// connected before the first look: a worker that ends after it still releases it.
void ZEVAVisualizationRoster::retire(ZEVAVisualization::Ptr const& visualization)
{
    beginAbort(*visualization);
    if (!_retiringVisualizations.contains(visualization)) {
        _retiringVisualizations.append(visualization);
        connect(visualization->getPipeline().get(), &QThread::finished, this,
                &ZEVAVisualizationRoster::releaseRetired, Qt::QueuedConnection);
    }
    delist(visualization.get());
    if (_requestedVisualization == visualization)
        _requestedVisualization.reset();
    releaseRetired();
}

void ZEVAVisualizationRoster::delist(ZEVAVisualization* visualization)
{
    for (int i = _visualizationsInProgress.size() - 1; i >= 0; --i) {
        if (_visualizationsInProgress.at(i).get() == visualization)
            _visualizationsInProgress.remove(i);
    }
}
