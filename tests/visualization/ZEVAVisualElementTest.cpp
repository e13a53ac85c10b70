/*
 * Exercises the visual element framework: the factory that maps layer type codes to element
 * classes, groups, the shared update rule reached through acceptParameters(), the abort watch on
 * VTK algorithms, and abort reporting. CountingElement is a minimal subclass that follows the
 * update rule and counts its builds and invalidations. The tests read those counters and the
 * captured log lines to see which path each call took.
 */
#include "ZEVAVisualElement.h"
#include "ZEVAVisualGroup.h"

#include "TestLogCapture.h"
#include "ZEVA2DVisualElement.h"
#include "ZEVA3DOutlineElement.h"
#include "ZEVA3DTerrainElement.h"
#include "ZEVAGeoLabelsElement.h"
#include "ZEVALayerParameters2d.h"
#include "ZEVALayerParameters3dOutline.h"
#include "ZEVALatLonGridElement.h"
#include "ZEVARadarRingsElement.h"

#include <vtkActor.h>
#include <vtkAlgorithm.h>
#include <vtkImageData.h>
#include <vtkImageGaussianSmooth.h>
#include <vtkNew.h>
#include <vtkProp.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// An element that follows the update rule and counts its builds.
class CountingElement : public ZEVAVisualElement
{
public:
    CountingElement(ZEVAVisualGroup* parent, int type)
        : ZEVAVisualElement(parent, type)
    {
    }

    vtkSmartPointer<vtkProp> getProp() const override { return _prop; }

    // The bool argument is ignored here, so whether a record is built depends only on
    // acceptParameters() comparing the incoming record with the stored one. It returns null when
    // nothing changed or when the record is refused.
    void update(ZEVALayerParameters::CPtr params, bool, AbortFlag const&) override
    {
        boost::shared_ptr<ZEVALayerParameters3dOutline const> const accepted =
            acceptParameters(QStringLiteral("CountingElement"), params, _params);
        if (!accepted)
            return;
        // The accepted record is kept so that the next call can compare against it.
        _params = accepted;
        _prop = vtkSmartPointer<vtkActor>::New();
        ++builds;
    }

    // Dropping the stored record makes the next valid record count as new and build again.
    void invalidate() override
    {
        _params.reset();
        _prop = nullptr;
        ++invalidations;
    }

    // Builds a flag from the given bool and passes it to the protected reportAbort(), which
    // returns the flag's state and logs under the name "Probe".
    static bool report(bool aborted)
    {
        AbortFlag const abort(aborted);
        return reportAbort(QStringLiteral("Probe"), abort);
    }

    int builds = 0;
    int invalidations = 0;

private:
    boost::shared_ptr<ZEVALayerParameters3dOutline const> _params;
    vtkSmartPointer<vtkProp> _prop;
};

// Only the site altitude varies between calls, so two records with the same altitude compare as
// unchanged even though they are separate objects.
boost::shared_ptr<ZEVALayerParameters3dOutline> outline(double siteAltitude)
{
    boost::shared_ptr<ZEVALayerParameters3dOutline> params(new ZEVALayerParameters3dOutline);
    params->setSiteAltitude(siteAltitude);
    params->setDataHeight(10000.0);
    params->setTickInterval(2500.0);
    return params;
}

ZEVAVisualElement::AbortFlag const NO_ABORT(false);

}

// One line per element class; each class is made for its layer type code with parent and type.
TEST(ZEVAVisualElementTest, MakeElementPicksTheClassOfTheLayerType)
{
    // Each case pairs a type code with a dynamic_cast check for the class that the factory must
    // produce for it.
    struct Case
    {
        int type;
        std::function<bool(ZEVAVisualElement*)> isOfClass;
    };
    Case const cases[] = {
        { 11, [](ZEVAVisualElement* e) { return dynamic_cast<ZEVA3DOutlineElement*>(e) != nullptr; } },
        { 13, [](ZEVAVisualElement* e) { return dynamic_cast<ZEVA2DVisualElement*>(e) != nullptr; } },
        { 41, [](ZEVAVisualElement* e) { return dynamic_cast<ZEVA3DTerrainElement*>(e) != nullptr; } },
        { 42, [](ZEVAVisualElement* e) { return dynamic_cast<ZEVALatLonGridElement*>(e) != nullptr; } },
        { 43, [](ZEVAVisualElement* e) { return dynamic_cast<ZEVAGeoLabelsElement*>(e) != nullptr; } },
        { 44, [](ZEVAVisualElement* e) { return dynamic_cast<ZEVARadarRingsElement*>(e) != nullptr; } },
    };
    ZEVAVisualGroup::Ptr const group = ZEVAVisualGroup::makeGroup(10);
    for (Case const& c : cases) {
        ZEVAVisualElement::Ptr const element = ZEVAVisualElement::makeElement(group.get(), c.type);
        ASSERT_TRUE(element) << c.type;
        EXPECT_TRUE(c.isOfClass(element.get())) << c.type;
        EXPECT_EQ(c.type, element->getType());
        EXPECT_EQ(group.get(), element->getParent());
        // A fresh element has no prop before its first update, and invalidating an empty element
        // leaves it empty.
        EXPECT_FALSE(element->getProp()) << c.type;
        element->invalidate();
        EXPECT_FALSE(element->getProp()) << c.type;
    }
}

TEST(ZEVAVisualElementTest, MakeElementWarnsAboutATypeWithoutClass)
{
    TestLogCapture log;
    ZEVAVisualGroup::Ptr const group = ZEVAVisualGroup::makeGroup(10);
    // Code 99 has no element class, so the factory returns null and writes the warning instead of
    // throwing.
    EXPECT_FALSE(ZEVAVisualElement::makeElement(group.get(), 99));
    EXPECT_TRUE(log.hasLine("W: ZEVAVisualElement::makeElement(): no element class for layer type 99."));
}

TEST(ZEVAVisualElementTest, MakeGroupAcceptsEveryType)
{
    ZEVAVisualGroup::Ptr const group = ZEVAVisualGroup::makeGroup(7);
    EXPECT_EQ(7, group->getType());
    EXPECT_TRUE(group->getElements().isEmpty());
    EXPECT_FALSE(group->getParameters());
}

TEST(ZEVAVisualElementTest, UpdateRuleBuildsOnlyForNewOrChangedOwnRecords)
{
    TestLogCapture log;
    ZEVAVisualGroup::Ptr const group = ZEVAVisualGroup::makeGroup(10);
    CountingElement element(group.get(), 11);

    element.update(outline(100.0), true, NO_ABORT);
    EXPECT_EQ(1, element.builds);
    EXPECT_TRUE(log.hasLine("D: CountingElement::update(): Creating new  visualization."));

    vtkSmartPointer<vtkProp> const first = element.getProp();
    // A new record with an equal altitude builds nothing and keeps the same prop object.
    element.update(outline(100.0), false, NO_ABORT);
    EXPECT_EQ(1, element.builds);
    EXPECT_EQ(first, element.getProp());
    EXPECT_TRUE(log.hasLine("D: CountingElement::update(): No need to update."));

    element.update(outline(200.0), true, NO_ABORT);
    EXPECT_EQ(2, element.builds);
    EXPECT_TRUE(log.hasLine("D: CountingElement::update(): Re-creating changed visualization.."));

    // The plain record stands for "no data"; a foreign class and an empty pointer are refused alike.
    ZEVALayerParameters::CPtr const refused[] = { ZEVALayerParameters::CPtr(new ZEVALayerParameters),
                                                  ZEVALayerParameters::CPtr(new ZEVALayerParameters2d),
                                                  ZEVALayerParameters::CPtr() };
    // Each round first builds with a valid record so that the refused one meets a live prop. The
    // refusal clears the prop and counts one invalidation, giving three in all.
    for (ZEVALayerParameters::CPtr const& params : refused) {
        element.update(outline(300.0), true, NO_ABORT);
        element.update(params, true, NO_ABORT);
        EXPECT_FALSE(element.getProp());
    }
    EXPECT_EQ(3, element.invalidations);
    EXPECT_TRUE(log.hasLine("D: CountingElement::update(): layer parameters not set."));

    // Because invalidate() reset the stored record, the same altitude that built before counts as
    // new again.
    element.update(outline(300.0), true, NO_ABORT);
    EXPECT_TRUE(element.getProp());
}

TEST(ZEVAVisualElementTest, GroupWithoutParametersInvalidatesEveryElement)
{
    TestLogCapture log;
    ZEVAVisualGroup::Ptr const group = ZEVAVisualGroup::makeGroup(10);
    boost::shared_ptr<CountingElement> const first(new CountingElement(group.get(), 11));
    boost::shared_ptr<CountingElement> const second(new CountingElement(group.get(), 11));
    group->addElement(first);
    group->addElement(second);
    first->update(outline(0.0), true, NO_ABORT);
    second->update(outline(0.0), true, NO_ABORT);

    ZEVALayerParameters::CPtr const plain(new ZEVALayerParameters);
    // The group stores the plain record but does not invalidate its elements on it, with the flag
    // either false or true. Only a null pointer does that.
    group->update(plain, false);
    EXPECT_EQ(plain, group->getParameters());
    EXPECT_EQ(0, first->invalidations);
    group->update(plain, true);
    EXPECT_FALSE(log.anyLineContains("No parameters"));

    // A null record clears the group's parameters and invalidates each element exactly once, with
    // a single log line for the whole group.
    group->update(ZEVALayerParameters::CPtr(), true);
    EXPECT_FALSE(group->getParameters());
    EXPECT_EQ(1, first->invalidations);
    EXPECT_EQ(1, second->invalidations);
    EXPECT_FALSE(first->getProp());
    EXPECT_FALSE(second->getProp());
    EXPECT_EQ(1, log.lines().count("D: No parameters -> invalidate visual group."));
}

namespace {

// The 64³ float image gives the Gaussian smoothing enough work for an abort check to take effect
// during Update().
vtkSmartPointer<vtkAlgorithm> smoothingOfLargeImage()
{
    vtkNew<vtkImageData> image;
    image->SetDimensions(64, 64, 64);
    image->AllocateScalars(VTK_FLOAT, 1);
    vtkSmartPointer<vtkImageGaussianSmooth> smooth = vtkSmartPointer<vtkImageGaussianSmooth>::New();
    smooth->SetInputData(image);
    return smooth;
}

}

TEST(ZEVAVisualElementTest, AbortWatchStopsWatchedAlgorithmsOnlyWhileItLives)
{
    ZEVAVisualElement::AbortFlag abort(true);
    vtkSmartPointer<vtkAlgorithm> const smooth = smoothingOfLargeImage();
    {
        ZEVAVisualElement::AbortWatch watch(abort);
        watch.watch(smooth);
        // While the watch lives and the flag is set, executing the watched algorithm ends with its
        // AbortExecute set.
        smooth->Update();
        EXPECT_TRUE(smooth->GetAbortExecute());
    }
    // Modified() is needed because an up-to-date VTK algorithm skips execution on Update(). After
    // the watch is destroyed, the new run leaves AbortExecute unset.
    smooth->Modified();
    smooth->Update();
    EXPECT_FALSE(smooth->GetAbortExecute());

    // The same watch with a cleared flag lets the algorithm run without aborting.
    abort = false;
    ZEVAVisualElement::AbortWatch watch(abort);
    watch.watch(smooth);
    smooth->Modified();
    smooth->Update();
    EXPECT_FALSE(smooth->GetAbortExecute());
}

TEST(ZEVAVisualElementTest, ReportAbortLogsOnlyWhenSet)
{
    TestLogCapture log;
    EXPECT_FALSE(CountingElement::report(false));
    EXPECT_TRUE(CountingElement::report(true));
    EXPECT_EQ(1, log.lines().count("D: Probe::update(): ABORTED!"));
}
