// What a person sees of the geographic layers: the terrain and the place names rendered off screen
// over the sample tile, placed as the visualization places them, and one terrain set shown by two
// scenes in two windows.
#include "ZEVA3DTerrainElement.h"

#include "GeoLayersTestSupport.h"
#include "ZEVAGeoLabelsElement.h"
#include "ZEVALandmarkLabel.h"
#include "ZEVARenderTestSupport.h"
#include "ZEVAVisualGroup.h"

#include <vtkCamera.h>
#include <vtkProp3D.h>
#include <vtkPropAssembly.h>

#include <gtest/gtest.h>

#include <thread>

using namespace GeoLayersTest;
using namespace RenderTest;

namespace {

double const VERTICAL_SCALE = 5.0;
int const WIDTH = 900;
int const HEIGHT = 700;
Colour const BACKGROUND{ 0.15, 0.25, 0.3 };

// The sample towns in colours that stand out against the pale terrain, as an operator picks them:
// dark red for the main town, dark blue for the others.
ZEVALandmarkSet::Ptr sampleLandmarkSet()
{
    QVector<ZEVALandmark::Ptr> landmarks;
    for (SampleTerrain::Landmark const& l : SampleTerrain::sampleLandmarks()) {
        bool const main = l.priority == 1;
        landmarks << landmark(l.label, l.latitude, l.longitude, l.altitude, l.priority, main ? 0.6 : 0.05,
                              main ? 0.0 : 0.1, main ? 0.0 : 0.45);
    }
    return setOf(landmarks);
}

class ZEVA3DTerrainElementRenderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(files.written()) << files.error().toStdString(); }

    // The terrain as the visualization places it, for a radar at the scene's origin.
    static void placeTerrain(ZEVA3DTerrainElement& element)
    {
        vtkProp3D* prop = vtkProp3D::SafeDownCast(element.getProp());
        ASSERT_TRUE(prop);
        prop->SetScale(1.0, 1.0, VERTICAL_SCALE);
        prop->SetPosition(0.0, 0.0, 0.0);
    }

    static void showTerrain(ZEVA3DTerrainElement& element, vtkRenderer* renderer)
    {
        placeTerrain(element);
        renderer->AddViewProp(element.getProp());
    }

    // Looking north from south of the site, down at about 50 degrees.
    static void lookAtTheSite(vtkRenderer* renderer)
    {
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->SetFocalPoint(20000.0, 30000.0, 0.0);
        camera->SetPosition(20000.0, -110000.0, 170000.0);
        camera->SetViewUp(0.0, 0.0, 1.0);
        renderer->ResetCameraClippingRange();
    }

    vtkSmartPointer<vtkRenderer> newRenderer(OffscreenWindow& window)
    {
        vtkSmartPointer<vtkRenderer> renderer = vtkSmartPointer<vtkRenderer>::New();
        renderer->SetBackground(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b);
        window.window->AddRenderer(renderer);
        return renderer;
    }

    SampleTerrainFiles files;
    ZEVAVisualGroup::Ptr group = ZEVAVisualGroup::makeGroup(40);
    ZEVAVisualElement::AbortFlag noAbort{ false };
};

// Land of the sample tile: pale green in the valley, tan and white on the hills; the empty cell east
// of it lies at sea level, pale blue.
bool isLand(Colour const& c)
{
    return !near(c, BACKGROUND, 0.08) && c.r > 0.4 && c.g > 0.4;
}

}

TEST_F(ZEVA3DTerrainElementRenderTest, TerrainAndPlaceNamesAsAPersonSeesThem)
{
    ZEVA3DTerrainElement terrain(group.get(), 41);
    terrain.update(terrainParameters(files.newSet()), true, noAbort);
    ZEVAGeoLabelsElement labels(group.get(), 43);
    labels.update(labelParameters(sampleLandmarkSet(), VERTICAL_SCALE, siteProjection()), true, noAbort);
    ASSERT_TRUE(labels.getProp());

    // Both in one result assembly, in draw order, as a finished scene holds them.
    placeTerrain(terrain);
    vtkNew<vtkPropAssembly> scene;
    scene->AddPart(terrain.getProp());
    scene->AddPart(labels.getProp());
    OffscreenWindow window(WIDTH, HEIGHT, true);
    vtkSmartPointer<vtkRenderer> renderer = newRenderer(window);
    renderer->AddViewProp(scene);
    lookAtTheSite(renderer);
    window.window->Render();
    vtkSmartPointer<vtkImageData> const picture = grab(window.window);
    QString const path = writePicture(picture, "terrain-and-place-names");

    // The terrain fills the middle of the picture in land colours, with the sea-level cell to the east.
    Region const middle{ 0.3, 0.3, 0.7, 0.7 };
    EXPECT_GT(shareNotOf(picture, middle, BACKGROUND, 0.05), 0.95) << path.toStdString();
    int land = 0;
    int blueish = 0;
    forEachPixel(picture, middle, [&](Colour const& c) {
        land += isLand(c) && c.g >= c.b ? 1 : 0;
        blueish += c.b > c.r + 0.05 ? 1 : 0;
    });
    EXPECT_GT(land, 1000) << path.toStdString();
    EXPECT_GT(blueish, 1000) << path.toStdString();

    // Every marker in view shows its landmark's colour; with the names cleared only the text above
    // the markers disappears.
    std::vector<std::array<int, 2> > markers;
    for (ZEVALandmarkLabel* label : labels.getLabels()) {
        int display[2];
        double const* p = label->getWorldPosition();
        worldToDisplay(renderer, p[0], p[1], p[2], display);
        if (display[0] < 60 || display[0] >= WIDTH - 60 || display[1] < 40 || display[1] >= HEIGHT - 40)
            continue;
        SCOPED_TRACE(label->getName().toStdString());
        double const* rgb = label->getColor();
        EXPECT_TRUE(near(pixel(picture, display[0], display[1]), Colour{ rgb[0], rgb[1], rgb[2] }, 0.06))
            << pixel(picture, display[0], display[1]);
        markers.push_back({ display[0], display[1] });
        label->setName(QString());
    }
    ASSERT_GE(markers.size(), 4u);
    window.window->Render();
    vtkSmartPointer<vtkImageData> const unnamed = grab(window.window);
    auto changedPixels = [&](int x0, int y0, int x1, int y1) {
        int changed = 0;
        for (int y = std::max(0, y0); y < std::min(HEIGHT, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(WIDTH, x1); ++x)
                changed += near(pixel(picture, x, y), pixel(unnamed, x, y), 0.02) ? 0 : 1;
        return changed;
    };
    for (auto const& marker : markers) {
        EXPECT_GT(changedPixels(marker[0] - 50, marker[1] + 8, marker[0] + 50, marker[1] + 30), 20);
        EXPECT_EQ(changedPixels(marker[0] - 50, marker[1] - 30, marker[0] + 50, marker[1] + 7), 0);
    }
}

// Two frames of one area: their scenes are built on two workers at once from the one set and then
// shown in two windows, one after the other and again; each window shows the terrain every time.
TEST_F(ZEVA3DTerrainElementRenderTest, TwoScenesOfOneSetInTwoWindows)
{
    ZEVATerrainSet::Ptr const set = files.newSet();
    ZEVA3DTerrainElement first(group.get(), 41);
    ZEVA3DTerrainElement second(group.get(), 41);
    std::thread a([&] { first.update(terrainParameters(set), true, noAbort); });
    std::thread b([&] { second.update(terrainParameters(set), true, noAbort); });
    a.join();
    b.join();

    OffscreenWindow one(400, 300, true);
    OffscreenWindow two(400, 300, true);
    vtkSmartPointer<vtkRenderer> const renderers[] = { newRenderer(one), newRenderer(two) };
    showTerrain(first, renderers[0]);
    showTerrain(second, renderers[1]);
    vtkRenderWindow* windows[] = { one.window, two.window };
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(std::to_string(round) + "/" + std::to_string(i));
            lookAtTheSite(renderers[i]);
            windows[i]->Render();
            vtkSmartPointer<vtkImageData> const picture = grab(windows[i]);
            int land = 0;
            forEachPixel(picture, Region{ 0.3, 0.3, 0.7, 0.7 }, [&](Colour const& c) { land += isLand(c) ? 1 : 0; });
            EXPECT_GT(land, 2000);
        }
    }
}
