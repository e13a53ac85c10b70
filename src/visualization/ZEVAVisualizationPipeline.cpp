#include "ZEVAVisualizationPipeline.h"

#include "ZEVALog.h"
#include "ZEVAVisualStyle.h"

#include <QMap>
#include <QMutexLocker>

#include <vtkDataSet.h>
#include <vtkProp.h>
#include <vtkPropAssembly.h>
#include <vtkTimerLog.h>

#include <exception>

namespace {

void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

QString layerTitle(ZEVADisplayLayer const& layer)
{
    return layer.getName() + " (" + QString::number(layer.getKey()) + ")";
}

}

ZEVAVisualizationPipelineItem::ZEVAVisualizationPipelineItem(ZEVADisplayState::CPtr state)
    : _displayState(new ZEVADisplayState)
    , _inUse(false)
{
    logDebug("ZEVAVisualizationPipelineItem::ZEVAVisualizationPipelineItem() called.");
    Q_ASSERT(state);
    _displayState->copyState(*state);
    create();
    logDebug("ZEVAVisualizationPipelineItem::ZEVAVisualizationPipelineItem() finished.");
}

ZEVAVisualizationPipelineItem::~ZEVAVisualizationPipelineItem()
{
    logDebug("ZEVAVisualizationPipelineItem::~ZEVAVisualizationPipelineItem() called.");
    logDebug("ZEVAVisualizationPipelineItem::~ZEVAVisualizationPipelineItem() finished.");
}

void ZEVAVisualizationPipelineItem::create()
{
    logDebug("ZEVAVisualizationPipelineItem::create() called.");
    Q_ASSERT(_displayState);
    for (ZEVADisplayGroup::Ptr const& displayGroup : _displayState->getMembers()) {
        ZEVAVisualGroup::Ptr const group = ZEVAVisualGroup::makeGroup(displayGroup->getKey());
        for (ZEVADisplayLayer::Ptr const& layer : displayGroup->getMembers()) {
            ZEVAVisualElement::Ptr const element = ZEVAVisualElement::makeElement(group.get(), layer->getKey());
            if (element)
                group->addElement(element);
        }
        _groups.append(group);
    }
    logDebug("ZEVAVisualizationPipelineItem::create() finished.");
}

void ZEVAVisualizationPipelineItem::update(ZEVAVisualElement::AbortFlag const& abort)
{
    logDebug("ZEVAVisualizationPipelineItem::update() called.");
    Q_ASSERT(_displayState);
    vtkSmartPointer<vtkTimerLog> const total = ZEVAVisualStyle::startedTimer();
    for (int g = 0; g < _groups.size() && !abort; ++g) {
        ZEVAVisualGroup::Ptr const& group = _groups[g];
        vtkSmartPointer<vtkTimerLog> const groupTimer = ZEVAVisualStyle::startedTimer();
        ZEVADisplayGroup::Ptr const displayGroup = _displayState->getGroup(group->getType());
        Q_ASSERT(displayGroup);
        logDebug(QString());
        logDebug("group " + layerTitle(*displayGroup) + "-->");
        group->update(displayGroup->getParameters(), displayGroup->isVisible());
        QVector<ZEVAVisualElement::Ptr> const& elements = group->getElements();
        for (int e = 0; e < elements.size() && !abort; ++e) {
            ZEVAVisualElement::Ptr const& element = elements[e];
            vtkSmartPointer<vtkTimerLog> const layerTimer = ZEVAVisualStyle::startedTimer();
            ZEVADisplayLayer::Ptr const layer = _displayState->getLayer(element->getType());
            Q_ASSERT(layer);
            logDebug(QString());
            logDebug("layer " + layerTitle(*layer) + "-->");
            element->update(layer->getParameters(), layer->isVisible(), abort);
            logDebug("<--layer " + layerTitle(*layer) + ": " + ZEVAVisualStyle::elapsedSeconds(layerTimer)
                     + " seconds.");
        }
        logDebug(QString());
        logDebug("<--group " + layerTitle(*displayGroup) + ": " + ZEVAVisualStyle::elapsedSeconds(groupTimer)
                 + " seconds.");
    }
    logDebug(QString());
    logDebug("total: " + ZEVAVisualStyle::elapsedSeconds(total) + " seconds.");
    if (abort)
        logDebug("ZEVAVisualizationPipelineItem::update(): ABORTED!");
    logDebug("ZEVAVisualizationPipelineItem::update() finished.");
}

void ZEVAVisualizationPipelineItem::readResults()
{
    Q_ASSERT(_displayState);
    vtkSmartPointer<vtkPropAssembly> const result = vtkSmartPointer<vtkPropAssembly>::New();
    QMap<int, vtkSmartPointer<vtkProp> > byDrawOrder;
    for (ZEVAVisualGroup::Ptr const& group : _groups) {
        ZEVADisplayGroup::Ptr const displayGroup = _displayState->getGroup(group->getType());
        Q_ASSERT(displayGroup);
        if (!displayGroup->isVisible())
            continue;
        for (ZEVAVisualElement::Ptr const& element : group->getElements()) {
            ZEVADisplayLayer::Ptr const layer = _displayState->getLayer(element->getType());
            Q_ASSERT(layer);
            layer->setElement(element);
            vtkSmartPointer<vtkProp> const prop = element->getProp();
            if (!layer->isVisible() || !prop)
                continue;
            logDebug("Add prop: order=" + QString::number(layer->getDrawOrder()) + ", layer: " + layer->getName());
            byDrawOrder.insert(layer->getDrawOrder(), prop);
        }
    }
    for (auto entry = byDrawOrder.constBegin(); entry != byDrawOrder.constEnd(); ++entry) {
        logDebug("Add res: order=" + QString::number(entry.key()));
        result->AddPart(entry.value());
    }
    _result = result;
}

vtkSmartPointer<vtkDataSet> ZEVAVisualizationPipelineItem::getVTKDataSet() const
{
    if (_inUse)
        return vtkSmartPointer<vtkDataSet>();
    Q_ASSERT(_displayState);
    ZEVADisplayLayer::Ptr const layer = _displayState->getLayer(ZEVADisplayState::LAYER_3DPRODUCT);
    if (!layer || !layer->getElement())
        return vtkSmartPointer<vtkDataSet>();
    return layer->getElement()->getVTKDataSet();
}

ZEVAVisualizationPipeline::ZEVAVisualizationPipeline()
    : _running(true)
    , _finished(false)
    , _abort(false)
{
    logDebug("ZEVAVisualizationPipeline::ZEVAVisualizationPipeline() called.");
    start(QThread::InheritPriority);
    logDebug("ZEVAVisualizationPipeline::ZEVAVisualizationPipeline() finished.");
}

ZEVAVisualizationPipeline::~ZEVAVisualizationPipeline()
{
    logDebug("ZEVAVisualizationPipeline::~ZEVAVisualizationPipeline() called.");
    stop();
    wait();
    logDebug("ZEVAVisualizationPipeline::~ZEVAVisualizationPipeline() finished.");
}

void ZEVAVisualizationPipeline::addInput(ZEVAVisualizationPipelineItem::Ptr item)
{
    logDebug("ZEVAVisualizationPipeline::addInput() called.");
    Q_ASSERT(item);
    {
        QMutexLocker lock(&_mutex);
        if (_input.isEmpty())
            _wakeUp.wakeOne();
        item->setInUse(true);
        _input.enqueue(item);
    }
    logDebug("ZEVAVisualizationPipeline::addInput() finished.");
}

ZEVAVisualizationPipelineItem::Ptr ZEVAVisualizationPipeline::getResultItem()
{
    QMutexLocker lock(&_mutex);
    return _output.isEmpty() ? ZEVAVisualizationPipelineItem::Ptr() : _output.dequeue();
}

void ZEVAVisualizationPipeline::addOutput(ZEVAVisualizationPipelineItem::Ptr item)
{
    QMutexLocker lock(&_mutex);
    _output.enqueue(item);
}

// The poll keeps the owner's wait simple; isRunning() is the way out for a thread that never ran
// its loop (it is true from start() until run() has returned).
void ZEVAVisualizationPipeline::stop()
{
    logDebug("ZEVAVisualizationPipeline::stop() called.");
    {
        QMutexLocker lock(&_mutex);
        _abort = true;
        _running = false;
        _wakeUp.wakeAll();
    }
    while (!_finished && isRunning())
        QThread::usleep(1000);
    logDebug("ZEVAVisualizationPipeline::stop() finished.");
}

void ZEVAVisualizationPipeline::abort()
{
    logDebug("ZEVAVisualizationPipeline::abort() called.");
    _abort = true;
    logDebug("ZEVAVisualizationPipeline::abort() finished.");
}

void ZEVAVisualizationPipeline::run()
{
    logDebug("ZEVAVisualizationPipeline::run() called.");
    while (_running) {
        ZEVAVisualizationPipelineItem::Ptr item = takeInput();
        if (item)
            process(item);
        QThread::usleep(1);
    }
    logDebug("ZEVAVisualizationPipeline::run() finished.");
    _finished = true;
}

// The next queued item; when there is none and no stop is requested, sleeps until woken and
// returns an empty pointer, so that the loop looks at the flags again.
ZEVAVisualizationPipelineItem::Ptr ZEVAVisualizationPipeline::takeInput()
{
    QMutexLocker lock(&_mutex);
    if (!_input.isEmpty())
        return _input.dequeue();
    if (_running) {
        logDebug("ZEVAVisualizationPipeline::run(): Input queue empty, going to wait.");
        _wakeUp.wait(&_mutex);
        logDebug("ZEVAVisualizationPipeline::run(): Woke up.");
    }
    return ZEVAVisualizationPipelineItem::Ptr();
}

void ZEVAVisualizationPipeline::process(ZEVAVisualizationPipelineItem::Ptr const& item)
{
    logDebug("ZEVAVisualizationPipeline::run(): New input data.");
    logDebug("Update visualization-->");
    try {
        item->update(_abort);
        if (!_abort) {
            item->readResults();
            addOutput(item);
        }
    } catch (std::exception const& e) {
        ZEVALog::Instance()->logError(QString("Building the 3D scene failed: ") + e.what());
    }
    logDebug("<--Update visualization");
    item->setInUse(false);
    logDebug("Signal: visualizationFinished");
    if (_abort)
        logDebug("ZEVAVisualizationPipeline::run(): ABORTED!");
    emit allDone();
}
