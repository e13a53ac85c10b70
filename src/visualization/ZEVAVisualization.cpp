/*
 * Drives the generation of one frame's scene. setSourceData() picks or makes a pipeline item and
 * fills the parameter record _params from the observer's settings and the frame's file.
 * updateVisualization() snapshots _params into _appliedParams, gives each display layer its own
 * copy and hands the item to the pipeline, or only sets _dirty while a generation runs. The queued
 * slot onPipelineFinished() accepts only the result for _handedOver; it regenerates once with
 * force when _dirty, and otherwise stores the result, lays the layers out with ZEVASceneLayout and
 * tells the observer. Once _aborted is set by beginAbort(), the slot ignores every later result.
 */
#include "ZEVAVisualization.h"

#include "ZEVAGridGeometry.h"
#include "ZEVALog.h"
#include "ZEVASceneLayout.h"
#include "ZEVAUnits.h"
#include "ZEVAVisualStyle.h"

#include <vtkDataSet.h>
#include <vtkTimerLog.h>

#include <cmath>

namespace {

// Outline tick spacing in metres: 2500 with metric units, otherwise 10000 feet turned into metres
// by dividing by feet per metre.
double const METRIC_TICK_INTERVAL = 2500.0;
double const IMPERIAL_TICK_INTERVAL = 10000.0 / ZEVAUnits::FEET_PER_METRE;
// The outer range ring is the smallest multiple of this step that reaches the scaled distance.
double const RING_STEP = 20000.0;
// The latitude/longitude grid reaches this factor times the half diagonal, e.g. 150000 for a half
// diagonal of 100000.
double const GRID_RANGE_FACTOR = 1.5;

// Copy-constructs the concrete record on the heap, so each layer holds its own snapshot that later
// edits of _appliedParams or _params do not reach; Params must derive from ZEVALayerParameters.
template <class Params>
ZEVALayerParameters::Ptr copyOf(Params const& params)
{
    return ZEVALayerParameters::Ptr(new Params(params));
}

}

ZEVAVisualization::ZEVAVisualization(ZEVAVisualizationObserver* observer)
    : _observer(observer)
    , _generating(false)
    , _dirty(false)
    , _aborted(false)
    , _abortEnded(false)
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::ZEVAVisualization() called.");
    _pipeline.reset(new ZEVAVisualizationPipeline);
    _timer = vtkSmartPointer<vtkTimerLog>::New();
    // Queued, so onPipelineFinished runs through the event loop of this object's thread, whatever
    // thread emits allDone.
    connect(_pipeline.get(), &ZEVAVisualizationPipeline::allDone, this, &ZEVAVisualization::onPipelineFinished,
            Qt::QueuedConnection);
    ZEVALog::Instance()->logDebug("ZEVAVisualization::ZEVAVisualization() finished.");
}

ZEVAVisualization::~ZEVAVisualization()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::~ZEVAVisualization() called.");
    // Drops the item, result and parameter references before the members go.
    resetVisualization();
    ZEVALog::Instance()->logDebug("ZEVAVisualization::~ZEVAVisualization() finished.");
}

ZEVAVisualizationPipelineItem::Ptr ZEVAVisualization::newPipelineItem() const
{
    // A fresh item starts from the observer's current display state, which the observer promises
    // is never empty.
    ZEVADisplayState::CPtr const state = _observer->getVisualizationDisplayState();
    Q_ASSERT(state);
    return ZEVAVisualizationPipelineItem::Ptr(new ZEVAVisualizationPipelineItem(state));
}

void ZEVAVisualization::setSourceData(ZEVADataFrame::CPtr dataFrame)
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::setSourceData() called.");
    Q_ASSERT(dataFrame && dataFrame->getData3d());
    // Compares the frame objects, not their contents: a new frame object with equal data still
    // gets a new item.
    bool const sameFrame = dataFrame == _params._dataFrame;
    // An idle, undelivered item for the same frame keeps its elements, so only the layers that
    // changed rebuild.
    if (sameFrame && _pipelineItem && !_pipelineItem->isInUse()) {
        ZEVALog::Instance()->logDebug("Reusing previous pipeline item..");
    } else {
        ZEVALog::Instance()->logDebug("Creating a new pipeline item..");
        if (!sameFrame)
            ZEVALog::Instance()->logDebug(" -Different frame!");
        if (!_pipelineItem)
            ZEVALog::Instance()->logDebug("- No pipeline item!");
        else if (_pipelineItem->isInUse())
            ZEVALog::Instance()->logDebug("- Pipeline item in use!");
        _params._dataFrame = dataFrame;
        _pipelineItem = newPipelineItem();
    }
    Q_ASSERT(_observer);
    // Runs on every call, also when the item is reused, so changed settings reach _params before
    // the next update.
    setParameters(_observer->getVisualizationGeneralSettings(), dataFrame->getProductSettings());
    ZEVALog::Instance()->logDebug("ZEVAVisualization::setSourceData() finished.");
}

void ZEVAVisualization::updateVisualization(bool force)
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::updateVisualization() called.");
    Q_ASSERT(_pipelineItem && _observer);
    // Restarted by every request, including one that is only folded into a running generation, so
    // the logged time counts from the latest request.
    _timer->StartTimer();
    // The shown item may be rendered by a view, so it is replaced. Radar position and site name
    // are copied because setParameters, which sets them, is not run again here.
    if (_pipelineItem == _visualizationResult) {
        ZEVALog::Instance()->logDebug("Pipeline item is shown -> creating a new pipeline item..");
        ZEVAVisualizationPipelineItem::Ptr const shown = _pipelineItem;
        _pipelineItem = newPipelineItem();
        _pipelineItem->setRadarSiteName(shown->getRadarSiteName());
        _pipelineItem->setRadarPosition(shown->getRadarPosition());
    }
    // An item with the worker is not written to; the forced generation after it copies the state.
    if (!_pipelineItem->isInUse()) {
        ZEVADisplayState::CPtr const state = _observer->getVisualizationDisplayState();
        Q_ASSERT(state);
        _pipelineItem->getDisplayState()->copyState(*state);
    }
    // Only logs; the generation goes ahead either way.
    if (_params.isSame(_appliedParams))
        ZEVALog::Instance()->logDebug("No changes!");
    ZEVALog::Instance()->logDebug("Updating visualization..");
    // The request is only recorded here; onPipelineFinished then starts one forced generation that
    // covers all such requests.
    if (_generating) {
        ZEVALog::Instance()->logDebug("Already generating visualization! -> return.");
        _dirty = true;
        ZEVALog::Instance()->logDebug("ZEVAVisualization::updateVisualization() finished.");
        return;
    }
    _generating = true;
    ZEVALog::Instance()->logDebug("---(generating)--->");
    updateLayers(force);
    ZEVALog::Instance()->logDebug("Passing input item to visualization pipeline..");
    // Remembered so that only this item's result is delivered; a reset or a later handover makes
    // earlier results drop.
    _handedOver = _pipelineItem;
    _pipeline->addInput(_pipelineItem);
    _dirty = false;
    ZEVALog::Instance()->logDebug("ZEVAVisualization::updateVisualization() finished.");
}

void ZEVAVisualization::onPipelineFinished()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::onPipelineFinished() called.");
    if (_aborted) {
        ZEVALog::Instance()->logDebug("ZEVAVisualization::onPipelineFinished() finished.");
        return;
    }
    ZEVAVisualizationPipelineItem::Ptr const item = _pipeline->getResultItem();
    // An empty result, or one for an item other than _handedOver (e.g. after resetVisualization
    // cleared it), is dropped without ending the generation.
    if (!item || item != _handedOver) {
        ZEVALog::Instance()->logDebug("Result of an abandoned generation dropped.");
        ZEVALog::Instance()->logDebug("ZEVAVisualization::onPipelineFinished() finished.");
        return;
    }
    _handedOver.reset();
    // Must come before updateVisualization: while _generating is still true the regeneration would
    // only set _dirty again.
    endGeneration();
    if (_dirty) {
        ZEVALog::Instance()->logDebug("Visualization dirty -> generate again!");
        // Forced, so every layer is reset first. The finished item is not delivered, and the
        // observer hears only after the regeneration.
        updateVisualization(true);
    } else {
        _visualizationResult = item;
        // The layout reads the result's radar position, so it runs only after _visualizationResult
        // is set.
        updateLayerTranformations();
        if (_observer)
            _observer->visualizationFinished(this);
    }
    ZEVALog::Instance()->logDebug("ZEVAVisualization::onPipelineFinished() finished.");
}

void ZEVAVisualization::endGeneration()
{
    ZEVALog::Instance()->logDebug("<---(generating)---");
    // elapsedSeconds stops the timer that updateVisualization started.
    ZEVALog::Instance()->logDebug("..data visualized in " + ZEVAVisualStyle::elapsedSeconds(_timer) + " seconds.");
    _generating = false;
}

void ZEVAVisualization::abort()
{
    beginAbort();
    // The worker writes its own stop lines; the wait has no limit.
    _pipeline->stop();
    // With no deadline the wait returns only once the worker loop has ended.
    endAbort(QDeadlineTimer(QDeadlineTimer::Forever));
}

void ZEVAVisualization::beginAbort()
{
    // Repeated calls do nothing, so the stop is requested and logged once.
    if (_aborted)
        return;
    ZEVALog::Instance()->logDebug("ZEVAVisualization::abort() called.");
    _aborted = true;
    _pipeline->requestStop();
}

bool ZEVAVisualization::endAbort(QDeadlineTimer const& deadline)
{
    // False while the loop still runs, with nothing changed, so the caller can try again with a
    // new deadline.
    if (!_pipeline->waitForLoopEnd(deadline))
        return false;
    // Later successful calls return true without logging again.
    if (!_abortEnded) {
        _abortEnded = true;
        ZEVALog::Instance()->logDebug("ZEVAVisualization::abort() finished.");
    }
    return true;
}

void ZEVAVisualization::resetVisualization()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::resetVisualization() called.");
    // Clearing _handedOver makes onPipelineFinished drop the result of a generation still on the
    // worker, and clearing _generating lets the next updateVisualization start at once. _aborted
    // and _abortEnded are left as they are.
    _pipelineItem.reset();
    _visualizationResult.reset();
    _handedOver.reset();
    _generating = false;
    _dirty = false;
    _params.reset();
    _appliedParams.reset();
    ZEVALog::Instance()->logDebug("ZEVAVisualization::resetVisualization() finished.");
}

vtkSmartPointer<vtkDataSet> ZEVAVisualization::getVTKDataSet() const
{
    // Empty as well while the result item is in use.
    if (!_visualizationResult || _visualizationResult->isInUse())
        return vtkSmartPointer<vtkDataSet>();
    return _visualizationResult->getVTKDataSet();
}

void ZEVAVisualization::setParameters(ZEVAGeneralSettings::CPtr genSettings, ZEVAProductSettings::CPtr prodSettings)
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::setParameters() called.");
    // Needs the frame and a current item, which setSourceData sets up before calling this.
    Q_ASSERT(_params._dataFrame && _params._dataFrame->getData3d() && genSettings && prodSettings && _pipelineItem);
    ZEVAFileLeaf::CPtr const leaf = _params._dataFrame->getData3d();
    ZEVAFile::CPtr const file = leaf->getFile();
    Q_ASSERT(file);
    double const verticalScale = genSettings->getVerticalScale();

    ZEVALayerParameters3d& params3d = _params._params3d;
    params3d.setDataSmooth(genSettings->getDataSmooth());
    params3d.setDataShrinkH(genSettings->getDataShrinkH());
    params3d.setDataShrinkV(genSettings->getDataShrinkV());
    _params._verticalScale = verticalScale;
    params3d.setRenderingType(static_cast<ZEVAProductSettings::RenderingType>(prodSettings->getRenderingType()));
    params3d.setColorScaleName(prodSettings->getColorMap());
    params3d.setVolumeValueLow(prodSettings->getVolumeValueLow());
    params3d.setVolumeOpacityLow(prodSettings->getVolumeOpacityLow());
    params3d.setVolumeValueHigh(prodSettings->getVolumeValueHigh());
    params3d.setVolumeOpacityHigh(prodSettings->getVolumeOpacityHigh());
    params3d.setSurfacePars(prodSettings->getSurfacePars());
    _params._paramsGeoLabels.setVerticalScale(verticalScale);

    bool const metric = genSettings->isMetricUnits();
    _params._paramsOutline.setDataHeight(file->getHeightM());
    _params._paramsOutline.setSiteAltitude(file->getRadarElevation());
    _params._paramsOutline.setTickInterval(metric ? METRIC_TICK_INTERVAL : IMPERIAL_TICK_INTERVAL);

    // The radar's scene position depends on the vertical scale because heights are scaled. It is
    // stored on the item, not in _params, and also becomes the geo labels' offset.
    ZEVAGridGeometry const grid(*file);
    ZEVAPoint3D const radar = grid.getRadarScenePosition(verticalScale);
    _pipelineItem->setRadarPosition(radar);
    _pipelineItem->setRadarSiteName(leaf->getSite());
    _params._paramsGeoLabels.setSceneOffset(radar.x, radar.y);

    // The same half diagonal sizes both the latitude/longitude grid and the range rings.
    double const halfDiagonal = grid.getHalfDiagonal();
    _params._paramsGeoLabels.setGeoProjection(file->getGeoProjection());
    _params._paramsLatLonGrid.setGeoProjection(file->getGeoProjection());
    _params._paramsLatLonGrid.setRange(halfDiagonal * GRID_RANGE_FACTOR);
    _params._paramsRadarRings.setSiteLocation(file->getSiteCoordinates());
    setRingRange(halfDiagonal, metric);
    ZEVALog::Instance()->logDebug("ZEVAVisualization::setParameters() finished.");
}

// The outer ring: the half diagonal raised to a multiple of 20 km, or of 20 nautical miles, held in
// thousandths of a nautical mile.
void ZEVAVisualization::setRingRange(double halfDiagonal, bool metric)
{
    // With metric units a half diagonal of 130000 gives ceil(6.5) = 7 steps, so the range is
    // 140000; otherwise the distance is first divided by KM_PER_NAUTICAL_MILE.
    double const distance = metric ? halfDiagonal : halfDiagonal / ZEVAUnits::KM_PER_NAUTICAL_MILE;
    double const range = RING_STEP * std::ceil(distance / RING_STEP);
    ZEVALog::Instance()->logDebug(QString(metric ? "radius(km)=" : "radius(NM)=") + QString::number(range / ZEVAUnits::METRES_PER_KM));
    _params._paramsRadarRings.setRange(range);
    _params._paramsRadarRings.setMetricUnits(metric);
}

void ZEVAVisualization::resetLayers()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::resetLayers() called.");
    ZEVALog::Instance()->logDebug("Reseting all groups, layers, and visual elements..");
    if (_pipelineItem) {
        Q_ASSERT(_pipelineItem->getDisplayState());
        // Called only for a forced update, before any layer gets new parameters.
        _pipelineItem->getDisplayState()->resetParameters();
    }
    ZEVALog::Instance()->logDebug("ZEVAVisualization::resetLayers() finished.");
}

void ZEVAVisualization::updateLayers(bool force)
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::updateLayers() called.");
    if (force) {
        ZEVALog::Instance()->logDebug("Force enabled -> reset layers first!");
        resetLayers();
    }
    Q_ASSERT(_pipelineItem && _pipelineItem->getDisplayState());
    ZEVALog::Instance()->logDebug("Updating groups and layers..");
    // The snapshot comes first because the layers, the layout and getDataFrame() all read
    // _appliedParams; later setSourceData calls change only _params until the next update.
    _appliedParams = _params;
    Q_ASSERT(_appliedParams._dataFrame);
    ZEVADisplayState const& state = *_pipelineItem->getDisplayState();
    // Radar layers before geo layers; both read the current item's display state.
    updateRadarLayers(state);
    updateGeoLayers(state);
    ZEVALog::Instance()->logDebug("ZEVAVisualization::updateLayers() finished.");
}

void ZEVAVisualization::updateRadarLayers(ZEVADisplayState const& state)
{
    ZEVADataFrame const& frame = *_appliedParams._dataFrame;
    ZEVADisplayGroup::Ptr const group = state.getGroup(ZEVADisplayState::GROUP_RADAR);
    ZEVADisplayLayer::Ptr const outline = state.getLayer(ZEVADisplayState::LAYER_OUTLINE);
    ZEVADisplayLayer::Ptr const product3d = state.getLayer(ZEVADisplayState::LAYER_3DPRODUCT);
    ZEVADisplayLayer::Ptr const product2d = state.getLayer(ZEVADisplayState::LAYER_2DPRODUCT);
    Q_ASSERT(group && outline && product3d && product2d);
    if (!frame.getData3d()) {
        ZEVALog::Instance()->logDebug("No 3d data available. Reseting layers..");
        group->setParameters(ZEVALayerParameters::Ptr());
        product3d->setParameters(ZEVALayerParameters::Ptr());
        product2d->setParameters(ZEVALayerParameters::Ptr());
        outline->setParameters(ZEVALayerParameters::Ptr());
        return;
    }
    ZEVALog::Instance()->logDebug("Updating radar layers..");
    // A plain base record: the group carries no settings of its own.
    group->setParameters(ZEVALayerParameters::Ptr(new ZEVALayerParameters));
    outline->setParameters(copyOf(_appliedParams._paramsOutline));
    // The data file is set only on the applied snapshot, so _params never holds it.
    _appliedParams._params3d.setDataFile(frame.getData3d()->getFile());
    product3d->setParameters(copyOf(_appliedParams._params3d));
    // Without 2D data the 2D layer gets no parameters here.
    if (frame.getData2d()) {
        _appliedParams._params2d.setDataFile(frame.getData2d()->getFile());
        product2d->setParameters(copyOf(_appliedParams._params2d));
    }
}

void ZEVAVisualization::updateGeoLayers(ZEVADisplayState const& state)
{
    ZEVADataFrame const& frame = *_appliedParams._dataFrame;
    // All three must be present; otherwise no geo layer is touched.
    if (!frame.getTerrainSet() || !frame.getData3d() || !frame.getLandmarkSet())
        return;
    ZEVALog::Instance()->logDebug("Updating geo layers..");
    ZEVADisplayGroup::Ptr const group = state.getGroup(ZEVADisplayState::GROUP_GEO);
    ZEVADisplayLayer::Ptr const terrain = state.getLayer(ZEVADisplayState::LAYER_TERRAIN);
    ZEVADisplayLayer::Ptr const grid = state.getLayer(ZEVADisplayState::LAYER_LATLONGRID);
    ZEVADisplayLayer::Ptr const rings = state.getLayer(ZEVADisplayState::LAYER_RANGERINGS);
    ZEVADisplayLayer::Ptr const labels = state.getLayer(ZEVADisplayState::LAYER_GEOLABELS);
    Q_ASSERT(group && terrain && grid && rings && labels);
    group->setParameters(ZEVALayerParameters::Ptr(new ZEVALayerParameters));
    // Like the data files, the terrain and landmark sets are set only on the applied snapshot.
    _appliedParams._paramsTerrain.setTerrainSet(frame.getTerrainSet());
    terrain->setParameters(copyOf(_appliedParams._paramsTerrain));
    grid->setParameters(copyOf(_appliedParams._paramsLatLonGrid));
    rings->setParameters(copyOf(_appliedParams._paramsRadarRings));
    _appliedParams._paramsGeoLabels.setLandmarkSet(frame.getLandmarkSet());
    labels->setParameters(copyOf(_appliedParams._paramsGeoLabels));
}

void ZEVAVisualization::updateLayerTranformations()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualization::updateLayerTranformations() called.");
    Q_ASSERT(_visualizationResult && _visualizationResult->getDisplayState());
    // Without a frame no layout is applied. Placement uses the result's own radar position and the
    // vertical scale of the generation that built it.
    if (_appliedParams._dataFrame) {
        ZEVASceneLayout const layout(*_appliedParams._dataFrame, _visualizationResult->getRadarPosition(),
                                     _appliedParams._verticalScale);
        layout.apply(*_visualizationResult->getDisplayState());
    }
    ZEVALog::Instance()->logDebug("ZEVAVisualization::updateLayerTranformations() finished.");
}
