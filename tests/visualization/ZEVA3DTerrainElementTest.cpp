// The terrain element without a window, over a generated SRTM3 tile: loading once per set, scene
// assemblies of their own over the set's meshes and texture images, the update rule, abort, and two
// elements sharing one set on two threads.
#include "ZEVA3DTerrainElement.h"

#include "GeoLayersTestSupport.h"
#include "TestLogCapture.h"
#include "ZEVALayerParameters3dOutline.h"
#include "ZEVAVisualGroup.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkTexture.h>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using namespace GeoLayersTest;

namespace {

// The sample radar site, used to look up the set's elevation there.
ZEVACoordinate const SITE = site();

// Counts lines equal to the whole given text, not lines containing it.
int countLines(TestLogCapture const& log, QString const& line)
{
    return log.lines().count(line);
}

// The sample files are written once for the whole suite, and the cache filled by the first load.
class ZEVA3DTerrainElementTest : public ::testing::Test
{
protected:
    // The sample files are written once for the suite, while newSet gives each test a set that
    // still has to load, so loading is observed per test.
    static void SetUpTestSuite()
    {
        _files = new SampleTerrainFiles;
        ASSERT_TRUE(_files->written()) << _files->error().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete _files;
        _files = nullptr;
    }

    // cells is how many blocks the set covers, 2 by default; the tests use the projections "aeqd"
    // and "merc".
    static ZEVATerrainSet::Ptr newSet(QString const& projection = "aeqd", int cells = 2)
    {
        return _files->newSet(projection, cells);
    }

    // Uses the fixture's never-set abort flag and takes the element as an argument, so a test can
    // drive several elements.
    void update(ZEVA3DTerrainElement& target, ZEVALayerParameters::CPtr const& params, bool create = true)
    {
        target.update(params, create, noAbort);
    }

    // Shared by every test of the suite, created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static SampleTerrainFiles* _files;
    ZEVAVisualGroup::Ptr group = ZEVAVisualGroup::makeGroup(40);
    ZEVA3DTerrainElement element{ group.get(), 41 };
    ZEVAVisualElement::AbortFlag noAbort{ false };
};

SampleTerrainFiles* ZEVA3DTerrainElementTest::_files = nullptr;

}

// A hidden update still loads the set once and builds the element's assembly. Its actors, mappers,
// textures and properties are the element's own, while meshes and texture images are the set's,
// and texture and lighting settings are copied from the set's actors.
TEST_F(ZEVA3DTerrainElementTest, HiddenLayerLoadsTheSetAndShowsItsBlocksThroughActorsOfItsOwn)
{
    ZEVATerrainSet::Ptr const set = newSet();
    {
        TestLogCapture log;
        update(element, terrainParameters(set), false);
        QStringList const lines = log.lines();
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines.at(0), "D: ZEVA3DTerrainElement::update(): Creating new  visualization.");
        EXPECT_EQ(lines.at(1), "D: ZEVA3DTerrainElement::createVTK() called.");
        EXPECT_EQ(lines.last(), "D: ZEVA3DTerrainElement::createVTK() finished.");
        EXPECT_EQ(countLines(log, "D: ZEVATerrainSet::loadFiles() called."), 1);
        EXPECT_FALSE(log.anyLineContains("ABORTED"));
    }
    ASSERT_TRUE(set->getAssembly());
    std::vector<vtkActor*> const blocks = actorsOf(set->getAssembly());
    std::vector<vtkActor*> const shown = actorsOf(element.getProp());
    ASSERT_EQ(blocks.size(), 2u);
    ASSERT_EQ(shown.size(), blocks.size());
    EXPECT_NE(element.getProp(), set->getAssembly());
    for (size_t i = 0; i < blocks.size(); ++i) {
        ASSERT_TRUE(shown[i]);
        EXPECT_NE(shown[i], blocks[i]);
        ASSERT_TRUE(shown[i]->GetMapper() && shown[i]->GetTexture());
        EXPECT_NE(shown[i]->GetMapper(), blocks[i]->GetMapper());
        EXPECT_NE(shown[i]->GetTexture(), blocks[i]->GetTexture());
        EXPECT_EQ(shown[i]->GetMapper()->GetInput(), blocks[i]->GetMapper()->GetInput());
        EXPECT_EQ(shown[i]->GetTexture()->GetInput(), blocks[i]->GetTexture()->GetInput());
        EXPECT_EQ(shown[i]->GetTexture()->GetInterpolate(), blocks[i]->GetTexture()->GetInterpolate());
        EXPECT_EQ(shown[i]->GetTexture()->GetEdgeClamp(), blocks[i]->GetTexture()->GetEdgeClamp());
        EXPECT_EQ(shown[i]->GetTexture()->GetRepeat(), blocks[i]->GetTexture()->GetRepeat());
        EXPECT_NE(shown[i]->GetProperty(), blocks[i]->GetProperty());
        EXPECT_EQ(shown[i]->GetProperty()->GetAmbient(), blocks[i]->GetProperty()->GetAmbient());
        EXPECT_EQ(shown[i]->GetProperty()->GetDiffuse(), blocks[i]->GetProperty()->GetDiffuse());
        EXPECT_EQ(shown[i]->GetProperty()->GetBackfaceCulling(), blocks[i]->GetProperty()->GetBackfaceCulling());
    }
    EXPECT_TRUE(blocks[0]->GetTexture());

    // A new record of the same set changes nothing.
    vtkSmartPointer<vtkProp> const prop = element.getProp();
    {
        TestLogCapture log;
        // A new parameter record for the same set counts as unchanged: one log line and the same
        // prop.
        update(element, terrainParameters(set));
        EXPECT_EQ(log.lines(), QStringList() << "D: ZEVA3DTerrainElement::update(): No need to update.");
    }
    EXPECT_EQ(element.getProp(), prop);

    // Another frame of the same area takes the loaded set without loading.
    ZEVA3DTerrainElement other(group.get(), 41);
    {
        TestLogCapture log;
        // A second element over the loaded set builds its own assembly without calling loadFiles,
        // sharing the set's meshes.
        update(other, terrainParameters(set));
        EXPECT_EQ(log.lines(), QStringList() << "D: ZEVA3DTerrainElement::update(): Creating new  visualization."
                                             << "D: ZEVA3DTerrainElement::createVTK() called."
                                             << "D: ZEVA3DTerrainElement::createVTK() finished.");
    }
    EXPECT_NE(other.getProp(), prop);
    EXPECT_EQ(actorsOf(other.getProp()).size(), blocks.size());
    EXPECT_EQ(actorsOf(other.getProp())[0]->GetMapper()->GetInput(), blocks[0]->GetMapper()->GetInput());
}

TEST_F(ZEVA3DTerrainElementTest, AnotherSetIsLoadedAndShown)
{
    ZEVATerrainSet::Ptr const first = newSet("aeqd", 1);
    ZEVATerrainSet::Ptr const second = newSet("aeqd", 2);
    // The 1-cell set gives one actor; switching to the 2-cell set re-creates the visualization,
    // loads the new set once and shows its meshes.
    update(element, terrainParameters(first));
    ASSERT_EQ(actorsOf(element.getProp()).size(), 1u);
    TestLogCapture log;
    update(element, terrainParameters(second));
    EXPECT_TRUE(log.hasLine("D: ZEVA3DTerrainElement::update(): Re-creating changed visualization.."));
    EXPECT_EQ(countLines(log, "D: ZEVATerrainSet::loadFiles() called."), 1);
    ASSERT_TRUE(second->getAssembly());
    std::vector<vtkActor*> const shown = actorsOf(element.getProp());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->GetMapper()->GetInput(), actorsOf(second->getAssembly())[1]->GetMapper()->GetInput());
}

TEST_F(ZEVA3DTerrainElementTest, AbortLeavesTheSetUnloadedAndTheNextUpdateLoadsIt)
{
    ZEVATerrainSet::Ptr const set = newSet();
    ZEVAVisualElement::AbortFlag aborted{ true };
    {
        TestLogCapture log;
        // With the flag already set the set's load stops and the element logs the abort at each
        // level; neither the element nor the set keeps an assembly.
        element.update(terrainParameters(set), true, aborted);
        EXPECT_TRUE(log.hasLine("D: ZEVATerrainSet::loadFiles() ABORTED!"));
        EXPECT_EQ(log.lines().filter("D: ZEVA3DTerrainElement::"),
                  QStringList() << "D: ZEVA3DTerrainElement::update(): Creating new  visualization."
                                << "D: ZEVA3DTerrainElement::createVTK() called."
                                << "D: ZEVA3DTerrainElement::createVTK(): ABORTED!"
                                << "D: ZEVA3DTerrainElement::createVTK() finished."
                                << "D: ZEVA3DTerrainElement::update(): ABORTED!");
    }
    EXPECT_FALSE(element.getProp());
    EXPECT_FALSE(set->getAssembly());

    {
        TestLogCapture log;
        // With the flag clear the same set loads and builds in full, two actors for its two
        // blocks.
        update(element, terrainParameters(set));
        EXPECT_TRUE(log.hasLine("D: ZEVA3DTerrainElement::update(): Creating new  visualization."));
        EXPECT_FALSE(log.anyLineContains("ABORTED"));
    }
    EXPECT_EQ(actorsOf(element.getProp()).size(), 2u);

    // Every path through update ends with the abort line, the one without a build too.
    TestLogCapture log;
    // Aborted with nothing to rebuild, update still logs the abort after "No need to update" and
    // keeps the prop.
    element.update(terrainParameters(set), true, aborted);
    EXPECT_EQ(log.lines(), QStringList() << "D: ZEVA3DTerrainElement::update(): No need to update."
                                         << "D: ZEVA3DTerrainElement::update(): ABORTED!");
    EXPECT_TRUE(element.getProp());
}

TEST_F(ZEVA3DTerrainElementTest, ForeignOrMissingParametersEmptyTheElementButNotTheSet)
{
    ZEVATerrainSet::Ptr const set = newSet();
    update(element, terrainParameters(set));
    // A null pointer, a base record and another layer's record all count as missing terrain
    // parameters: the element invalidates itself and drops its prop.
    ZEVALayerParameters::CPtr const foreign[] = { ZEVALayerParameters::CPtr(),
                                                  ZEVALayerParameters::CPtr(new ZEVALayerParameters),
                                                  ZEVALayerParameters::CPtr(new ZEVALayerParameters3dOutline) };
    for (ZEVALayerParameters::CPtr const& params : foreign) {
        TestLogCapture log;
        update(element, params);
        EXPECT_EQ(log.lines(), QStringList() << "D: ZEVA3DTerrainElement::update(): layer parameters not set."
                                             << "D: ZEVA3DTerrainElement::invalidate() called."
                                             << "D: ZEVA3DTerrainElement::invalidate() finished.");
        EXPECT_FALSE(element.getProp());
    }
    // The set keeps its loaded assembly, so the next update rebuilds without loadFiles.
    ASSERT_TRUE(set->getAssembly());
    TestLogCapture log;
    update(element, terrainParameters(set));
    EXPECT_TRUE(log.hasLine("D: ZEVA3DTerrainElement::update(): Creating new  visualization."));
    EXPECT_FALSE(log.anyLineContains("loadFiles"));
    EXPECT_EQ(actorsOf(element.getProp()).size(), 2u);
}

// Two visualizations (frames of an animation) meet one unloaded set at the same time: the set is
// loaded once, and each scene gets an assembly of its own that its visualization may place without
// moving the other scene's terrain.
TEST_F(ZEVA3DTerrainElementTest, TwoElementsOnTwoThreadsShareOneSet)
{
    ZEVATerrainSet::Ptr const set = newSet();
    // Four elements update over one unloaded set at once; the two "Loading cached block" lines
    // show each of the set's two blocks loaded once in total.
    int const workers = 4;
    std::vector<std::unique_ptr<ZEVA3DTerrainElement> > elements;
    for (int i = 0; i < workers; ++i)
        elements.emplace_back(new ZEVA3DTerrainElement(group.get(), 41));
    TestLogCapture log;
    {
        std::vector<std::thread> threads;
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([&, i] { elements[i]->update(terrainParameters(set), true, noAbort); });
        for (std::thread& thread : threads)
            thread.join();
    }
    EXPECT_EQ(log.lines().filter("D: Loading cached block: ").size(), 2);
    ASSERT_TRUE(set->getAssembly());
    std::vector<vtkActor*> const blocks = actorsOf(set->getAssembly());
    for (int i = 0; i < workers; ++i) {
        SCOPED_TRACE(i);
        std::vector<vtkActor*> const shown = actorsOf(elements[i]->getProp());
        ASSERT_EQ(shown.size(), blocks.size());
        for (int j = 0; j < i; ++j)
            EXPECT_NE(elements[i]->getProp(), elements[j]->getProp());
        EXPECT_EQ(shown[0]->GetMapper()->GetInput(), blocks[0]->GetMapper()->GetInput());
    }

    // Scaling and moving one element's assembly must leave another's bounds and the set's assembly
    // untouched. With z scale 5 and z position 0 the top bound becomes 5 times the old one; with x
    // scale 1 the west bound only shifts by -2000.
    vtkAssembly* placed = vtkAssembly::SafeDownCast(elements[0]->getProp());
    vtkAssembly* untouched = vtkAssembly::SafeDownCast(elements[1]->getProp());
    double bounds[6];
    untouched->GetBounds(bounds);
    placed->SetScale(1.0, 1.0, 5.0);
    placed->SetPosition(-2000.0, 3000.0, 0.0);
    double after[6];
    untouched->GetBounds(after);
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(after[k], bounds[k]);
    EXPECT_DOUBLE_EQ(untouched->GetScale()[2], 1.0);
    EXPECT_DOUBLE_EQ(set->getAssembly()->GetScale()[2], 1.0);
    EXPECT_DOUBLE_EQ(set->getAssembly()->GetPosition()[0], 0.0);
    double placedBounds[6];
    placed->GetBounds(placedBounds);
    EXPECT_NEAR(placedBounds[5], 5.0 * bounds[5], 1e-6 * bounds[5]);
    EXPECT_NEAR(placedBounds[0], bounds[0] - 2000.0, 1e-3);
}

// The blocks lie around the radar site in both projections: the site's cell spans the origin, the
// terrain there has the set's height.
TEST_F(ZEVA3DTerrainElementTest, TheRadarSiteIsTheOriginOfTheTerrain)
{
    for (QString const& projection : { QString("aeqd"), QString("merc") }) {
        SCOPED_TRACE(projection.toStdString());
        // Each projection gets a fresh element and a one-block set, so the prop's bounds are that
        // block's.
        ZEVA3DTerrainElement fresh(group.get(), 41);
        ZEVATerrainSet::Ptr const set = newSet(projection, 1);
        update(fresh, terrainParameters(set));
        std::vector<vtkActor*> const shown = actorsOf(fresh.getProp());
        ASSERT_EQ(shown.size(), 1u);
        double const* bounds = fresh.getProp()->GetBounds();
        ASSERT_TRUE(bounds);
        // The site lies 0.64 degrees east and 0.13 north of the cell's south-west corner.
        double const stretch = projection == "merc" ? 2.0 : 1.0;
        // For "merc" both expected extents and tolerances are doubled through stretch.
        EXPECT_NEAR(bounds[0], -0.6434 * 55800.0 * stretch, 2500.0 * stretch);
        EXPECT_NEAR(bounds[1], 0.3566 * 55800.0 * stretch, 2500.0 * stretch);
        EXPECT_NEAR(bounds[2], -0.1285 * 111300.0 * stretch, 2500.0 * stretch);
        EXPECT_NEAR(bounds[3], 0.8715 * 111300.0 * stretch, 2500.0 * stretch);

        vtkPolyData* mesh = vtkPolyData::SafeDownCast(shown[0]->GetMapper()->GetInput());
        ASSERT_TRUE(mesh);
        // The actor's position offsets its mesh, so the scene origin lies at minus that position
        // in mesh coordinates; the mesh point nearest it must lie within 1500 x stretch of the
        // origin and carry the set's elevation at the site within 60.
        double const* position = shown[0]->GetPosition();
        vtkIdType const nearest = mesh->FindPoint(-position[0], -position[1], 0.0);
        ASSERT_GE(nearest, 0);
        double point[3];
        mesh->GetPoint(nearest, point);
        EXPECT_NEAR(point[0] + position[0], 0.0, 1500.0 * stretch);
        EXPECT_NEAR(point[1] + position[1], 0.0, 1500.0 * stretch);
        EXPECT_NEAR(point[2], set->getElevationAtLocation(SITE), 60.0);
    }
}
