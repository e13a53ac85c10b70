/*
 * Checks the threaded pipeline. addInput() queues items for a worker thread, which updates them
 * one at a time. The worker emits allDone once per item, and getResultItem() hands finished items
 * back in the order they were added. Other tests cover stop(), requestStop() with
 * waitForLoopEnd(), abort() and destruction, including the worker being stuck inside an element's
 * update. itemWith() builds an item with one extra element the test can watch. DoneCounter counts
 * the signals on the test's thread.
 */
#include "ZEVAVisualizationPipeline.h"

#include "TestEnvironment.h"
#include "TestLogCapture.h"
#include "VisualizationTestSupport.h"

#include <QObject>

#include <boost/weak_ptr.hpp>

#include <gtest/gtest.h>

#include <memory>

using namespace VisualizationTestSupport;

namespace {

// An item of the built-in display state with one more element of the outline layer's key.
template <class Element>
ZEVAVisualizationPipelineItem::Ptr itemWith(boost::shared_ptr<Element>* element)
{
    ZEVAVisualizationPipelineItem::Ptr const item(
        new ZEVAVisualizationPipelineItem(ZEVADisplayState::CPtr(new ZEVADisplayState)));
    // The first group gets the extra element. Its key is LAYER_OUTLINE, so it sits beside the
    // item's own outline element.
    ZEVAVisualGroup::Ptr const group = item->getGroups().first();
    element->reset(new Element(group.get(), ZEVADisplayState::LAYER_OUTLINE));
    // The caller's pointer shares the element, so the test can read its counters after the worker
    // has used it.
    group->addElement(*element);
    return item;
}

// Counts allDone() in the test's thread, as the visualization's queued slot does.
class DoneCounter
{
public:
    // A queued connection with _context as receiver runs the lambda on the test thread, and only
    // while that thread processes events. Destroying _context removes the connection, so the
    // lambda never runs after the counter is gone.
    explicit DoneCounter(ZEVAVisualizationPipeline& pipeline)
    {
        QObject::connect(&pipeline, &ZEVAVisualizationPipeline::allDone, &_context, [this] { ++count; },
                         Qt::QueuedConnection);
    }

    bool waitFor(int expected) { return TestEnvironment::waitFor([&] { return count >= expected; }); }

    int count = 0;

private:
    QObject _context;
};

}

TEST(ZEVAVisualizationPipelineTest, ItemsComeBackInTheOrderAdded)
{
    ZEVAVisualizationPipeline pipeline;
    DoneCounter done(pipeline);
    EXPECT_FALSE(pipeline.getResultItem());

    boost::shared_ptr<FixedPropElement> firstElement, secondElement;
    ZEVAVisualizationPipelineItem::Ptr const first = itemWith(&firstElement);
    ZEVAVisualizationPipelineItem::Ptr const second = itemWith(&secondElement);
    pipeline.addInput(first);
    pipeline.addInput(second);
    // Right after addInput() the second item is still queued and counts as in use.
    EXPECT_TRUE(second->isInUse());
    ASSERT_TRUE(done.waitFor(2));
    // Waits a little longer so that a third, unexpected signal would show up in count.
    TestEnvironment::settle(50);
    EXPECT_EQ(2, done.count);

    // Results come back first-in first-out, and the queue is empty after both.
    EXPECT_EQ(first, pipeline.getResultItem());
    EXPECT_EQ(second, pipeline.getResultItem());
    EXPECT_FALSE(pipeline.getResultItem());
    for (ZEVAVisualizationPipelineItem::Ptr const& item : { first, second }) {
        EXPECT_FALSE(item->isInUse());
        ASSERT_TRUE(item->getResults());
    }
    EXPECT_EQ(1, firstElement->updates);
    EXPECT_EQ(1, secondElement->updates);
}

TEST(ZEVAVisualizationPipelineTest, StopAbandonsTheItemInWorkAndSignalsItOnce)
{
    TestLogCapture log;
    ZEVAVisualizationPipeline pipeline;
    DoneCounter done(pipeline);
    boost::shared_ptr<BlockingElement> element;
    ZEVAVisualizationPipelineItem::Ptr const item = itemWith(&element);
    pipeline.addInput(item);
    // Waits until the worker is inside the blocking element's update, so stop() meets a step in
    // progress.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return bool(element->started); }));
    EXPECT_TRUE(item->isInUse());
    EXPECT_FALSE(item->getVTKDataSet());

    // stop() returns only when the worker has finished. The abandoned item is released without a
    // result and is not queued as a result item.
    pipeline.stop();
    EXPECT_TRUE(pipeline.isFinished());
    EXPECT_FALSE(item->isInUse());
    EXPECT_FALSE(pipeline.getResultItem());
    EXPECT_FALSE(item->getResults());
    ASSERT_TRUE(done.waitFor(1));
    TestEnvironment::settle(50);
    // The abandoned item is still signalled exactly once.
    EXPECT_EQ(1, done.count);
    EXPECT_TRUE(log.hasLine("D: ZEVAVisualizationPipeline::run(): ABORTED!"));
    EXPECT_TRUE(log.hasLine("D: ZEVAVisualizationPipelineItem::update(): ABORTED!"));

    // A second stop() on a finished pipeline leaves it finished.
    pipeline.stop();
    EXPECT_TRUE(pipeline.isFinished());

    // A stopped pipeline takes no more work.
    boost::shared_ptr<FixedPropElement> later;
    pipeline.addInput(itemWith(&later));
    TestEnvironment::settle(50);
    // The item added after stop() is never updated.
    EXPECT_EQ(0, later->updates);
}

TEST(ZEVAVisualizationPipelineTest, StopOnAnIdleWorkerReturnsOnceTheLoopHasEnded)
{
    TestLogCapture log;
    ZEVAVisualizationPipeline pipeline;
    // Waits until the worker is idle on an empty queue, so stop() has to wake it.
    ASSERT_TRUE(TestEnvironment::waitFor(
        [&] { return log.hasLine("D: ZEVAVisualizationPipeline::run(): Input queue empty, going to wait."); }));
    pipeline.stop();
    EXPECT_TRUE(pipeline.isFinished());
    EXPECT_TRUE(log.hasLine("D: ZEVAVisualizationPipeline::run() finished."));
}

TEST(ZEVAVisualizationPipelineTest, WaitingForTheLoopEndGivesUpAtTheDeadline)
{
    ZEVAVisualizationPipeline pipeline;
    DoneCounter done(pipeline);
    boost::shared_ptr<BlockingElement> element;
    pipeline.addInput(itemWith(&element));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return bool(element->started); }));
    // Nothing asked the worker to stop: it is still in its step when the deadline passes.
    EXPECT_FALSE(pipeline.waitForLoopEnd(QDeadlineTimer(0)));
    EXPECT_FALSE(pipeline.waitForLoopEnd(QDeadlineTimer(20)));
    EXPECT_FALSE(pipeline.isFinished());

    // requestStop() only asks the worker to stop. The wait for ever returns true once the step
    // ends, and after that even a zero deadline succeeds.
    pipeline.requestStop();
    EXPECT_TRUE(pipeline.waitForLoopEnd(QDeadlineTimer(QDeadlineTimer::Forever)));
    EXPECT_TRUE(pipeline.isFinished());
    EXPECT_TRUE(pipeline.waitForLoopEnd(QDeadlineTimer(0)));
    EXPECT_FALSE(pipeline.getResultItem());
    EXPECT_TRUE(done.waitFor(1));
}

// Whenever the thread gets to its loop, a stop requested before is not lost.
TEST(ZEVAVisualizationPipelineTest, DestroyingRightAfterConstructionEndsTheThread)
{
    TestLogCapture log;
    int const pipelines = 200;
    for (int i = 0; i < pipelines; ++i) {
        // Odd rounds stop the pipeline before destroying it, and even rounds destroy it straight
        // away. Both must end the thread.
        std::unique_ptr<ZEVAVisualizationPipeline> pipeline(new ZEVAVisualizationPipeline);
        if (i % 2)
            pipeline->stop();
        pipeline.reset();
    }
    QStringList const lines = log.lines();
    EXPECT_EQ(lines.filter("ZEVAVisualizationPipeline::~ZEVAVisualizationPipeline() finished.").size(), pipelines);
    // Every worker that got to its loop left it.
    EXPECT_EQ(lines.filter("ZEVAVisualizationPipeline::run() finished.").size(),
              lines.filter("ZEVAVisualizationPipeline::run() called.").size());
}

TEST(ZEVAVisualizationPipelineTest, DestroyingReleasesQueuedItemsUnprocessed)
{
    boost::shared_ptr<BlockingElement> blocking;
    boost::shared_ptr<FixedPropElement> queued;
    boost::weak_ptr<ZEVAVisualizationPipelineItem> queuedItem;
    {
        ZEVAVisualizationPipeline pipeline;
        pipeline.addInput(itemWith(&blocking));
        ZEVAVisualizationPipelineItem::Ptr const item = itemWith(&queued);
        queuedItem = item;
        pipeline.addInput(item);
        // Destruction happens while the first item is blocked and the second is still queued.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return bool(blocking->started); }));
    }
    // Once the local pointer is gone, the pipeline held the queued item's last reference. It
    // dropped the item without updating it.
    EXPECT_TRUE(queuedItem.expired());
    EXPECT_EQ(0, queued->updates);
}

TEST(ZEVAVisualizationPipelineTest, AbortKeepsTheWorkerButItsItemsEndWithoutResults)
{
    ZEVAVisualizationPipeline pipeline;
    DoneCounter done(pipeline);
    // abort() before any input does not end the worker, yet every later item is signalled done
    // without being processed.
    pipeline.abort();
    boost::shared_ptr<FixedPropElement> element;
    ZEVAVisualizationPipelineItem::Ptr const item = itemWith(&element);
    pipeline.addInput(item);
    // This call replaces element with the second item's element. The update check below therefore
    // looks at the second item, while the first item keeps its own element.
    pipeline.addInput(itemWith(&element));
    ASSERT_TRUE(done.waitFor(2));
    EXPECT_FALSE(pipeline.isFinished());
    EXPECT_FALSE(pipeline.getResultItem());
    EXPECT_FALSE(item->isInUse());
    EXPECT_EQ(0, element->updates);
}
