// The place-name labels without a window: where the labels go, their texts, colours and sizes, and
// how they are made once and afterwards moved.
#include "ZEVAGeoLabelsElement.h"

#include "GeoLayersTestSupport.h"
#include "TestLogCapture.h"
#include "ZEVALandmarkLabel.h"
#include "ZEVALayerParameters3dOutline.h"
#include "ZEVAVisualGroup.h"

#include <vtkActor.h>
#include <vtkPropAssembly.h>
#include <vtkProperty.h>
#include <vtkPropCollection.h>
#include <vtkTextProperty.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace GeoLayersTest;

namespace {

ZEVACoordinate const SITE = site();
// The approximate metres in one degree of latitude, used to size the expected offsets.
double const METRES_PER_DEGREE_LAT = 111320.0;

class ZEVAGeoLabelsElementTest : public ::testing::Test
{
protected:
    // Every update in this fixture passes true and an abort flag that is never set.
    void update(ZEVALayerParameters::CPtr const& params) { element.update(params, true, noAbort); }

    // Returns -1 when the prop is not an assembly, for example when it is null after invalidate.
    // This tells a missing prop apart from an empty assembly, which gives 0.
    int assemblyParts() const
    {
        vtkPropAssembly* assembly = vtkPropAssembly::SafeDownCast(element.getProp());
        return assembly ? assembly->GetParts()->GetNumberOfItems() : -1;
    }

    ZEVALandmarkLabel* label(int i) const { return element.getLabels().at(i); }

    ZEVAGeoProjection::CPtr projection = siteProjection();
    ZEVAVisualGroup::Ptr group = ZEVAVisualGroup::makeGroup(40);
    ZEVAGeoLabelsElement element{ group.get(), 43 };
    // noAbort stays false, so no update is asked to stop early.
    ZEVAVisualElement::AbortFlag noAbort{ false };
};

}

// The expected z is (altitude + 150) times the vertical scale: (100 + 150) × 5 = 1250, (2000 +
// 150) × 2.5 = 5375 and (-200 + 150) × 10 = -500. The size is 11 minus the priority, and the
// marker radius is 3200 minus 200 per priority step; neither depends on the scale. The landmark
// sits at the site, so x and y are 0.
TEST_F(ZEVAGeoLabelsElementTest, MarkersFloat150MetresAboveTheLandmarkTimesTheVerticalScale)
{
    struct Case
    {
        char const* what;
        double altitude;
        int priority;
        double verticalScale;
        double z;
        unsigned int size;
        double markerRadius;
    };
    Case const cases[] = {
        { "priority 1, 100 m, scale 5", 100.0, 1, 5.0, 1250.0, 10, 3000.0 },
        { "priority 5, 0 m, scale 1", 0.0, 5, 1.0, 150.0, 6, 2200.0 },
        { "priority 0, 2000 m, scale 2.5", 2000.0, 0, 2.5, 5375.0, 11, 3200.0 },
        { "below sea level", -200.0, 3, 10.0, -500.0, 8, 2600.0 },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh element for each case, so every case goes through the creating path.
        ZEVAGeoLabelsElement fresh(group.get(), 43);
        fresh.update(labelParameters(setOf({ landmark("Here", SITE.getLat(), SITE.getLon(), c.altitude, c.priority) }),
                            c.verticalScale, projection),
                     true, noAbort);
        ASSERT_EQ(fresh.getLabels().size(), 1);
        ZEVALandmarkLabel* made = fresh.getLabels().first();
        EXPECT_DOUBLE_EQ(made->getWorldPosition()[0], 0.0);
        EXPECT_DOUBLE_EQ(made->getWorldPosition()[1], 0.0);
        EXPECT_DOUBLE_EQ(made->getWorldPosition()[2], c.z);
        EXPECT_EQ(made->getSize(), c.size);
        EXPECT_DOUBLE_EQ(ZEVALandmarkLabel::MARKER_RADIUS * made->getMarker()->GetScale()[0], c.markerRadius);
        EXPECT_DOUBLE_EQ(made->getMarker()->GetPosition()[2], c.z);
    }
}

TEST_F(ZEVAGeoLabelsElementTest, LabelsLieAtTheirDistanceFromTheRadarSiteShiftedByItsScenePosition)
{
    QVector<ZEVALandmark::Ptr> const places = { landmark("North", SITE.getLat() + 0.5, SITE.getLon(), 0.0, 1),
                                                landmark("East", SITE.getLat(), SITE.getLon() + 1.0, 0.0, 1),
                                                landmark("Site", SITE.getLat(), SITE.getLon(), 0.0, 1) };
    // Mercator stretches distances by 1 / cos(latitude), about 2 at the site.
    struct Case
    {
        char const* name;
        double stretch;
    };
    // The scene offset (-3000, 4500) is applied after projection. The site itself lands exactly on
    // it, and half a degree north lies about 55.7 km further north in aeqd and twice that in
    // Mercator.
    for (Case const& c : { Case{ "aeqd", 1.0 }, Case{ "merc", 2.0 } }) {
        SCOPED_TRACE(c.name);
        ZEVAGeoLabelsElement fresh(group.get(), 43);
        fresh.update(labelParameters(setOf(places), 1.0, siteProjection(c.name), -3000.0, 4500.0), true, noAbort);
        ASSERT_EQ(fresh.getLabels().size(), 3);
        double const* north = fresh.getLabels()[0]->getWorldPosition();
        double const* east = fresh.getLabels()[1]->getWorldPosition();
        double const* site = fresh.getLabels()[2]->getWorldPosition();
        EXPECT_NEAR(site[0], -3000.0, 1e-6);
        EXPECT_NEAR(site[1], 4500.0, 1e-6);
        EXPECT_NEAR(north[0], -3000.0, 1.0);
        EXPECT_NEAR(north[1] - 4500.0, 0.5 * METRES_PER_DEGREE_LAT * c.stretch, 0.04 * METRES_PER_DEGREE_LAT * c.stretch);
        // A degree of longitude at 60 N is about 55.7 km (and 111.3 km in Mercator).
        EXPECT_NEAR(east[0] + 3000.0, 55700.0 * c.stretch, 2000.0 * c.stretch);
        EXPECT_NEAR(east[1] - 4500.0, 0.0, 600.0);  // the parallel curves away from the east direction
    }
}

// Sizes follow 11 minus the priority: 4 gives 7. The clamped priorities 9 and -3 become 5 and 0,
// giving 6 and 11. The marker takes the label's colour and is drawn without lighting.
TEST_F(ZEVAGeoLabelsElementTest, EveryLandmarkGetsItsNameColourAndSizeInSetOrder)
{
    update(labelParameters(setOf({ landmark("Turku", 60.4518, 22.2666, 10.0, 1, 1.0, 1.0, 1.0),
                          landmark(QString::fromUtf8("Mäntsälä"), 60.6333, 25.3167, 5.0, 4, 0.8, 0.9, 1.0),
                          landmark("Far", 61.9, 23.9, 0.0, 9, 0.2, 0.4, 0.6),
                          landmark("Odd", 60.0, 21.0, 0.0, -3, 0.0, 0.0, 0.0) }),
                  1.0, projection));
    ASSERT_EQ(element.getLabels().size(), 4);
    EXPECT_EQ(assemblyParts(), 4);
    EXPECT_EQ(label(0)->getName(), "Turku");
    EXPECT_EQ(label(1)->getName(), QString::fromUtf8("Mäntsälä"));
    EXPECT_EQ(label(2)->getName(), "Far");
    EXPECT_EQ(label(1)->getSize(), 7u);
    // Priorities outside 0 to 5 are taken as the nearest of them.
    EXPECT_EQ(label(2)->getSize(), 6u);
    EXPECT_EQ(label(3)->getSize(), 11u);
    EXPECT_DOUBLE_EQ(label(1)->getColor()[0], 0.8);
    EXPECT_DOUBLE_EQ(label(1)->getColor()[1], 0.9);
    EXPECT_DOUBLE_EQ(label(1)->getColor()[2], 1.0);
    EXPECT_DOUBLE_EQ(label(2)->getMarker()->GetProperty()->GetColor()[2], 0.6);
    EXPECT_FALSE(label(2)->getMarker()->GetProperty()->GetLighting());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(label(i)->GetVisibility());
}

// With the same set, equal parameters do nothing. A new vertical scale updates the existing
// labels, so the same assembly and the same label objects remain. Each label gets z = (altitude +
// 150) × 2.25: 562.5 for A and 450 for B.
TEST_F(ZEVAGeoLabelsElementTest, ChangesMoveTheLabelsMadeAtTheFirstBuild)
{
    ZEVALandmarkSet::Ptr const set = setOf({ landmark("A", 60.2, 21.7, 100.0, 1, 0.1, 0.2, 0.3),
                                             landmark("B", 60.0, 21.5, 50.0, 5, 0.4, 0.5, 0.6) });
    {
        TestLogCapture log;
        update(labelParameters(set, 5.0, projection));
        EXPECT_EQ(log.lines(), QStringList() << "D: ZEVAGeoLabelsElement::update(): Creating new  visualization."
                                             << "D: ZEVAGeoLabelsElement::createVTK() called."
                                             << "D: Create landmark labels:" << "D: - vertScale=5"
                                             << "D: ZEVAGeoLabelsElement::createVTK() finished.");
    }
    vtkSmartPointer<vtkProp> const assembly = element.getProp();
    QVector<vtkSmartPointer<ZEVALandmarkLabel> > const made = element.getLabels();
    double const xBefore = label(0)->getWorldPosition()[0];

    {
        TestLogCapture log;
        update(labelParameters(set, 5.0, projection));
        EXPECT_EQ(log.lines(), QStringList() << "D: ZEVAGeoLabelsElement::update(): No need to update.");
    }
    {
        TestLogCapture log;
        update(labelParameters(set, 2.25, projection));
        EXPECT_EQ(log.lines(), QStringList() << "D: ZEVAGeoLabelsElement::update(): Re-creating changed visualization.."
                                             << "D: ZEVAGeoLabelsElement::createVTK() called."
                                             << "D: Update landmark labels:" << "D: - vertScale=2.25"
                                             << "D: ZEVAGeoLabelsElement::createVTK() finished.");
    }
    EXPECT_EQ(element.getProp(), assembly);
    EXPECT_EQ(element.getLabels(), made);
    EXPECT_DOUBLE_EQ(label(0)->getWorldPosition()[2], 250.0 * 2.25);
    EXPECT_DOUBLE_EQ(label(1)->getWorldPosition()[2], 200.0 * 2.25);
    EXPECT_DOUBLE_EQ(label(0)->getWorldPosition()[0], xBefore);
    EXPECT_EQ(label(0)->getName(), "A");
    EXPECT_EQ(label(1)->getSize(), 6u);
    EXPECT_DOUBLE_EQ(label(1)->getColor()[2], 0.6);

    // Another radar position, and another projection, move the labels sideways.
    update(labelParameters(set, 2.25, projection, 1000.0, -500.0));
    EXPECT_EQ(element.getLabels(), made);
    EXPECT_DOUBLE_EQ(label(0)->getWorldPosition()[0], xBefore + 1000.0);
    update(labelParameters(set, 2.25, siteProjection("merc"), 1000.0, -500.0));
    EXPECT_EQ(element.getLabels(), made);
    EXPECT_NEAR(label(0)->getWorldPosition()[0], 2.0 * xBefore + 1000.0, 0.05 * xBefore);

    {
        TestLogCapture log;
        // invalidate drops the prop but keeps the labels. The next update goes through the
        // creating path, yet it reuses the same assembly and labels and logs an update of them; z
        // returns to 250 with scale 1.
        element.invalidate();
        EXPECT_EQ(log.lines(), QStringList() << "D: ZEVAGeoLabelsElement::invalidate() called."
                                             << "D: ZEVAGeoLabelsElement::invalidate() finished.");
    }
    EXPECT_FALSE(element.getProp());
    {
        TestLogCapture log;
        update(labelParameters(set, 1.0, projection));
        EXPECT_TRUE(log.hasLine("D: ZEVAGeoLabelsElement::update(): Creating new  visualization."));
        EXPECT_TRUE(log.hasLine("D: Update landmark labels:"));
    }
    EXPECT_EQ(element.getProp(), assembly);
    EXPECT_EQ(element.getLabels(), made);
    EXPECT_DOUBLE_EQ(label(0)->getWorldPosition()[2], 250.0);
}

// A different set always builds new labels and a new assembly, including sizes 1 and 0. Priority 5
// - i gives size 11 - (5 - i) = 6 + i, for example P2 with priority 3 gets size 8.
TEST_F(ZEVAGeoLabelsElementTest, AnotherLandmarkSetGetsLabelsOfItsOwn)
{
    update(labelParameters(setOf({ landmark("A", 60.2, 21.7, 0.0, 1), landmark("B", 60.0, 21.5, 0.0, 2) }), 1.0, projection));
    vtkSmartPointer<vtkProp> const first = element.getProp();

    for (int count : { 3, 1, 0 }) {
        SCOPED_TRACE(count);
        QVector<ZEVALandmark::Ptr> places;
        for (int i = 0; i < count; ++i)
            places << landmark(QString("P%1").arg(i), 60.0 + 0.1 * i, 21.0, 0.0, 5 - i);
        TestLogCapture log;
        update(labelParameters(setOf(places), 1.0, projection));
        EXPECT_TRUE(log.hasLine("D: Create landmark labels:"));
        ASSERT_EQ(element.getLabels().size(), count);
        EXPECT_EQ(assemblyParts(), count);
        // Each set's assembly is compared only with the first one built.
        EXPECT_NE(element.getProp(), first);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(label(i)->getName(), QString("P%1").arg(i));
            EXPECT_EQ(label(i)->getSize(), 6u + i);
        }
    }
}

// Three cases: no parameters, base parameters and another layer's parameters. Each logs that the
// parameters are not set, then invalidates. The prop becomes null while the one label stays, and
// the next valid update restores the same assembly.
TEST_F(ZEVAGeoLabelsElementTest, ForeignOrMissingParametersEmptyTheElementAndKeepTheLabels)
{
    ZEVALandmarkSet::Ptr const set = setOf({ landmark("A", 60.2, 21.7, 0.0, 1) });
    update(labelParameters(set, 1.0, projection));
    vtkSmartPointer<vtkProp> const assembly = element.getProp();
    ZEVALayerParameters::CPtr const foreign[] = { ZEVALayerParameters::CPtr(),
                                                  ZEVALayerParameters::CPtr(new ZEVALayerParameters),
                                                  ZEVALayerParameters::CPtr(new ZEVALayerParameters3dOutline) };
    for (ZEVALayerParameters::CPtr const& params : foreign) {
        TestLogCapture log;
        update(params);
        EXPECT_EQ(log.lines(), QStringList() << "D: ZEVAGeoLabelsElement::update(): layer parameters not set."
                                             << "D: ZEVAGeoLabelsElement::invalidate() called."
                                             << "D: ZEVAGeoLabelsElement::invalidate() finished.");
        EXPECT_FALSE(element.getProp());
        EXPECT_EQ(element.getLabels().size(), 1);
    }
    update(labelParameters(set, 1.0, projection));
    EXPECT_EQ(element.getProp(), assembly);
}

TEST_F(ZEVAGeoLabelsElementTest, EmptySetGivesAnEmptyAssemblyAndUnprojectableLandmarksAreHidden)
{
    // An empty set still yields an assembly, with 0 parts, not a null prop.
    update(labelParameters(setOf({}), 1.0, projection));
    EXPECT_EQ(assemblyParts(), 0);

    ZEVAGeoLabelsElement polar(group.get(), 43);
    // Latitude 95 cannot be projected in Mercator. Its label is still made in set order but
    // hidden, while the valid landmark after it stays visible.
    polar.update(labelParameters(setOf({ landmark("Beyond", 95.0, 0.0, 0.0, 1), landmark("A", 60.2, 21.7, 0.0, 1) }), 1.0,
                        siteProjection("merc")),
                 true, noAbort);
    ASSERT_EQ(polar.getLabels().size(), 2);
    EXPECT_FALSE(polar.getLabels()[0]->GetVisibility());
    EXPECT_TRUE(polar.getLabels()[1]->GetVisibility());
}
