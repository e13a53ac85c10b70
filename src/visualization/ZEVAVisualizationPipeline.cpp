/*
 * Builds the scenes of a visualization on a worker thread. The owner makes an item from its
 * display state and hands it to addInput. The worker's run loop takes it with takeInput, and
 * process() runs update then readResults, queues the item for getResultItem and emits allDone. One
 * mutex guards both queues and the wait condition, while the running, finished and abort flags are
 * atomics read without it. Each item's in-use flag tells which of the two threads may touch that
 * item.
 */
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

QString layerTitle(ZEVADisplayLayer const& layer)
{
    // For example, a layer with key 7 is shown as its name followed by " (7)".
    return layer.getName() + " (" + QString::number(layer.getKey()) + ")";
}

}

ZEVAVisualizationPipelineItem::ZEVAVisualizationPipelineItem(ZEVADisplayState::CPtr state)
    : _displayState(new ZEVADisplayState)
    , _inUse(false)
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipelineItem::ZEVAVisualizationPipelineItem() called.");
    // The given state must not be null.
    Q_ASSERT(state);
    _displayState->copyState(*state);
    create();
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipelineItem::ZEVAVisualizationPipelineItem() finished.");
}

ZEVAVisualizationPipelineItem::~ZEVAVisualizationPipelineItem()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipelineItem::~ZEVAVisualizationPipelineItem() called.");
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipelineItem::~ZEVAVisualizationPipelineItem() finished.");
}

void ZEVAVisualizationPipelineItem::create()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipelineItem::create() called.");
    Q_ASSERT(_displayState);
    for (ZEVADisplayGroup::Ptr const& displayGroup : _displayState->getMembers()) {
        ZEVAVisualGroup::Ptr const group = ZEVAVisualGroup::makeGroup(displayGroup->getKey());
        for (ZEVADisplayLayer::Ptr const& layer : displayGroup->getMembers()) {
            // makeElement may return no element for a layer key. Such a layer then has no element,
            // and getVTKDataSet returns an empty set for it.
            ZEVAVisualElement::Ptr const element = ZEVAVisualElement::makeElement(group.get(), layer->getKey());
            if (element)
                group->addElement(element);
        }
        // A group is kept even when none of its layers gave an element.
        _groups.append(group);
    }
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipelineItem::create() finished.");
}

void ZEVAVisualizationPipelineItem::update(ZEVAVisualElement::AbortFlag const& abort)
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipelineItem::update() called.");
    Q_ASSERT(_displayState);
    vtkSmartPointer<vtkTimerLog> const total = ZEVAVisualStyle::startedTimer();
    // abort is checked before each group, so a set flag leaves the rest of the groups and elements
    // as they were.
    for (int g = 0; g < _groups.size() && !abort; ++g) {
        ZEVAVisualGroup::Ptr const& group = _groups[g];
        vtkSmartPointer<vtkTimerLog> const groupTimer = ZEVAVisualStyle::startedTimer();
        // Groups and elements are found again by type in the item's own state, from which create()
        // built them, so the lookup is asserted to succeed.
        ZEVADisplayGroup::Ptr const displayGroup = _displayState->getGroup(group->getType());
        Q_ASSERT(displayGroup);
        ZEVALog::Instance()->logDebug(QString());
        ZEVALog::Instance()->logDebug("group " + layerTitle(*displayGroup) + "-->");
        // The group is updated even when hidden. Its visibility is passed in, and its elements are
        // updated after it.
        group->update(displayGroup->getParameters(), displayGroup->isVisible());
        QVector<ZEVAVisualElement::Ptr> const& elements = group->getElements();
        for (int e = 0; e < elements.size() && !abort; ++e) {
            ZEVAVisualElement::Ptr const& element = elements[e];
            vtkSmartPointer<vtkTimerLog> const layerTimer = ZEVAVisualStyle::startedTimer();
            ZEVADisplayLayer::Ptr const layer = _displayState->getLayer(element->getType());
            Q_ASSERT(layer);
            ZEVALog::Instance()->logDebug(QString());
            ZEVALog::Instance()->logDebug("layer " + layerTitle(*layer) + "-->");
            // The element gets the flag too, so that it can check it during its own work.
            element->update(layer->getParameters(), layer->isVisible(), abort);
            ZEVALog::Instance()->logDebug("<--layer " + layerTitle(*layer) + ": " + ZEVAVisualStyle::elapsedSeconds(layerTimer)
                     + " seconds.");
        }
        ZEVALog::Instance()->logDebug(QString());
        ZEVALog::Instance()->logDebug("<--group " + layerTitle(*displayGroup) + ": " + ZEVAVisualStyle::elapsedSeconds(groupTimer)
                 + " seconds.");
    }
    ZEVALog::Instance()->logDebug(QString());
    ZEVALog::Instance()->logDebug("total: " + ZEVAVisualStyle::elapsedSeconds(total) + " seconds.");
    if (abort)
        ZEVALog::Instance()->logDebug("ZEVAVisualizationPipelineItem::update(): ABORTED!");
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipelineItem::update() finished.");
}

void ZEVAVisualizationPipelineItem::readResults()
{
    Q_ASSERT(_displayState);
    // A new assembly is made on each call, so an assembly handed out before is not changed.
    vtkSmartPointer<vtkPropAssembly> const result = vtkSmartPointer<vtkPropAssembly>::New();
    // A QMap iterates keys in ascending order. insert() replaces the value of an existing key, so
    // of two visible layers with the same draw order only the later one in group and element order
    // stays.
    QMap<int, vtkSmartPointer<vtkProp> > byDrawOrder;
    for (ZEVAVisualGroup::Ptr const& group : _groups) {
        ZEVADisplayGroup::Ptr const displayGroup = _displayState->getGroup(group->getType());
        Q_ASSERT(displayGroup);
        // Elements of a hidden group are neither recorded in their layers nor drawn.
        if (!displayGroup->isVisible())
            continue;
        for (ZEVAVisualElement::Ptr const& element : group->getElements()) {
            ZEVADisplayLayer::Ptr const layer = _displayState->getLayer(element->getType());
            Q_ASSERT(layer);
            // The element is recorded before the visibility test, so a hidden layer of a visible
            // group still gives getVTKDataSet its data.
            layer->setElement(element);
            vtkSmartPointer<vtkProp> const prop = element->getProp();
            if (!layer->isVisible() || !prop)
                continue;
            ZEVALog::Instance()->logDebug("Add prop: order=" + QString::number(layer->getDrawOrder()) + ", layer: " + layer->getName());
            byDrawOrder.insert(layer->getDrawOrder(), prop);
        }
    }
    // Props added with draw orders 5 and then 2 become parts in the order 2, 5.
    for (auto entry = byDrawOrder.constBegin(); entry != byDrawOrder.constEnd(); ++entry) {
        ZEVALog::Instance()->logDebug("Add res: order=" + QString::number(entry.key()));
        result->AddPart(entry.value());
    }
    _result = result;
}

vtkSmartPointer<vtkDataSet> ZEVAVisualizationPipelineItem::getVTKDataSet() const
{
    // While the worker holds the item, no VTK object of it is read from this thread.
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
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::ZEVAVisualizationPipeline() called.");
    // The flags are already set in the initializer list when the thread starts.
    start(QThread::InheritPriority);
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::ZEVAVisualizationPipeline() finished.");
}

ZEVAVisualizationPipeline::~ZEVAVisualizationPipeline()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::~ZEVAVisualizationPipeline() called.");
    // stop() waits for the loop to end, and wait() then waits for the thread itself to return.
    stop();
    wait();
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::~ZEVAVisualizationPipeline() finished.");
}

void ZEVAVisualizationPipeline::addInput(ZEVAVisualizationPipelineItem::Ptr item)
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::addInput() called.");
    Q_ASSERT(item);
    {
        QMutexLocker lock(&_mutex);
        // The worker sleeps only after finding the queue empty while holding this mutex. An empty
        // queue is therefore the only case that needs a wake-up, and doing it under the lock means
        // it cannot come between the worker's check and its wait.
        if (_input.isEmpty())
            _wakeUp.wakeOne();
        // The item is marked in use inside the lock, before the worker can see it in the queue.
        item->setInUse(true);
        _input.enqueue(item);
    }
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::addInput() finished.");
}

ZEVAVisualizationPipelineItem::Ptr ZEVAVisualizationPipeline::getResultItem()
{
    QMutexLocker lock(&_mutex);
    // Items come out oldest first.
    return _output.isEmpty() ? ZEVAVisualizationPipelineItem::Ptr() : _output.dequeue();
}

void ZEVAVisualizationPipeline::addOutput(ZEVAVisualizationPipelineItem::Ptr item)
{
    QMutexLocker lock(&_mutex);
    _output.enqueue(item);
}

void ZEVAVisualizationPipeline::stop()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::stop() called.");
    requestStop();
    // With no deadline this returns only once the loop has ended or the thread is no longer
    // running.
    waitForLoopEnd(QDeadlineTimer(QDeadlineTimer::Forever));
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::stop() finished.");
}

// The poll keeps the owner's wait simple; isRunning() is the way out for a thread that never ran
// its loop (it is true from start() until run() has returned).
bool ZEVAVisualizationPipeline::waitForLoopEnd(QDeadlineTimer const& deadline) const
{
    while (!_finished && isRunning()) {
        if (deadline.hasExpired())
            return false;
        QThread::usleep(1000);
    }
    return true;
}

void ZEVAVisualizationPipeline::requestStop()
{
    QMutexLocker lock(&_mutex);
    // abort is set with running so that an item in work stops at its next check. wakeAll releases
    // a worker sleeping in takeInput.
    _abort = true;
    _running = false;
    _wakeUp.wakeAll();
}

void ZEVAVisualizationPipeline::abort()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::abort() called.");
    // Set without the mutex, and it neither ends the loop nor wakes the worker. Nothing in this
    // class clears it again.
    _abort = true;
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::abort() finished.");
}

void ZEVAVisualizationPipeline::run()
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::run() called.");
    // takeInput returns an empty pointer after each wake-up, so a stop requested during the wait
    // is seen here.
    while (_running) {
        ZEVAVisualizationPipelineItem::Ptr item = takeInput();
        if (item)
            process(item);
        QThread::usleep(1);
    }
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::run() finished.");
    // waitForLoopEnd polls this flag.
    _finished = true;
}

// The next queued item; when there is none and no stop is requested, sleeps until woken and
// returns an empty pointer, so that the loop looks at the flags again.
ZEVAVisualizationPipelineItem::Ptr ZEVAVisualizationPipeline::takeInput()
{
    QMutexLocker lock(&_mutex);
    if (!_input.isEmpty())
        return _input.dequeue();
    // Once a stop is requested the worker does not wait, because the wakeAll of requestStop may
    // already have passed.
    if (_running) {
        ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::run(): Input queue empty, going to wait.");
        // wait() releases the mutex while sleeping and holds it again on return.
        _wakeUp.wait(&_mutex);
        ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::run(): Woke up.");
    }
    return ZEVAVisualizationPipelineItem::Ptr();
}

void ZEVAVisualizationPipeline::process(ZEVAVisualizationPipelineItem::Ptr const& item)
{
    ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::run(): New input data.");
    ZEVALog::Instance()->logDebug("Update visualization-->");
    try {
        item->update(_abort);
        // An aborted item gets no new result and does not reach the output queue.
        if (!_abort) {
            item->readResults();
            addOutput(item);
        }
    } catch (std::exception const& e) {
        ZEVALog::Instance()->logError(QString("Building the 3D scene failed: ") + e.what());
    }
    ZEVALog::Instance()->logDebug("<--Update visualization");
    // The item is released before allDone, so a receiver may read it from the owner's thread.
    item->setInUse(false);
    ZEVALog::Instance()->logDebug("Signal: visualizationFinished");
    if (_abort)
        ZEVALog::Instance()->logDebug("ZEVAVisualizationPipeline::run(): ABORTED!");
    // Emitted on the worker thread for every item taken, whether it was aborted, failed or
    // succeeded.
    emit allDone();
}
