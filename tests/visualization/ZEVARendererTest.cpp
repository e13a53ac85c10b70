// The renderer's scene without looking at pixels: what it builds, which props it shows for an item
// and the switches, its style, its camera and cursor wiring. Needs an X display (Xvfb).
#include "ZEVARenderer.h"

#include "ZEVACameraInteractor.h"
#include "ZEVACameraInteractorObserver.h"
#include "ZEVACompassRepresentation.h"
#include "ZEVAPointWidget.h"
#include "ZEVARenderTestSupport.h"
#include "ZEVAVisualStyle.h"

#include "TestEnvironment.h"
#include "TestLogCapture.h"

#include <QTemporaryDir>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkCompassWidget.h>
#include <vtkLight.h>
#include <vtkLightCollection.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropAssembly.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <vtkRendererCollection.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace RenderTest;

namespace {

// Counts the camera callbacks the renderer sends to its owner's observer.
class RecordingCameraObserver : public ZEVACameraInteractorObserver
{
public:
    void cameraMoved(ZEVACameraInteractor*) override { ++moves; }
    void cameraReset(ZEVACameraInteractor*) override { ++resets; }

    int moves = 0;
    int resets = 0;
};

// A finished item whose result holds one actor of its own.
ZEVAVisualizationPipelineItem::Ptr finishedItem(QString const& site, ZEVAPoint3D const& radar)
{
    // readResults comes before getResults so that there is a result assembly to add the sphere
    // actor to; the site name decides whether a site marker is shown.
    ZEVAVisualizationPipelineItem::Ptr item(new ZEVAVisualizationPipelineItem(ZEVADisplayState::CPtr(new ZEVADisplayState)));
    item->readResults();
    vtkNew<vtkSphereSource> sphere;
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    vtkNew<vtkActor> actor;
    actor->SetMapper(mapper);
    item->getResults()->AddPart(actor);
    item->setRadarSiteName(site);
    item->setRadarPosition(radar);
    return item;
}

// IsItemPresent gives the position plus one, or 0 when the prop is absent.
bool shows(vtkRenderer* renderer, vtkProp* prop)
{
    return renderer->GetViewProps()->IsItemPresent(prop) != 0;
}

// Counts every occurrence, so a prop added twice shows as 2, which shows() cannot tell.
int countOf(vtkRenderer* renderer, vtkProp* prop)
{
    int count = 0;
    vtkPropCollection* props = renderer->GetViewProps();
    props->InitTraversal();
    while (vtkProp* p = props->GetNextProp())
        count += p == prop;
    return count;
}

bool hasRenderer(vtkRenderWindow* window, vtkRenderer* renderer)
{
    return window->GetRenderers()->IsItemPresent(renderer) != 0;
}

void expectTriple(double const* actual, double a, double b, double c)
{
    EXPECT_NEAR(a, actual[0], 1e-9);
    EXPECT_NEAR(b, actual[1], 1e-9);
    EXPECT_NEAR(c, actual[2], 1e-9);
}

bool finite3(double const* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The 400×300 off-screen view leaves its interactor uninitialised; a test that needs it
// initialised does that itself.
class ZEVARendererTest : public ::testing::Test
{
protected:
    ZEVARendererTest()
        : view(400, 300, false)
    {
    }

    // Clears any style file a test set, so the next renderer gets the built-in style.
    void TearDown() override { ZEVAVisualStyle::setStyleFilePath(QString()); }

    // Writes the text as the style file in a temporary directory and points the style at it; a
    // failed write ends only this helper, and the calling test still goes on.
    void useStyleFile(QString const& text)
    {
        QString const path = styleDir.filePath("ZEVA3DVisStyles.conf");
        ASSERT_TRUE(TestEnvironment::writeTextFile(path, text));
        ZEVAVisualStyle::setStyleFilePath(path);
    }

    QTemporaryDir styleDir;
    OffscreenWindow view;
};

}

// Without setInfoData only the main renderer is in the window; the colour-bar renderer exists but
// is not added yet.
TEST_F(ZEVARendererTest, ConstructionBuildsRendererLightsNavigatorCompassAndHomeView)
{
    TestLogCapture log;
    ZEVARenderer renderer(view.window, nullptr, nullptr, false);

    vtkRenderer* main = renderer.getMainRenderer();
    EXPECT_EQ(1, view.window->GetRenderers()->GetNumberOfItems());
    EXPECT_TRUE(hasRenderer(view.window, main));
    // Checks the first three viewport values; the main renderer starts at the lower left corner.
    expectTriple(main->GetViewport(), 0, 0, 1);
    EXPECT_FALSE(main->GetLightFollowCamera());
    EXPECT_FALSE(main->GetTwoSidedLighting());
    double const* strip = renderer.getColorBarRenderer()->GetViewport();
    EXPECT_EQ(std::vector<double>({ 0.01, 0.59, 0.05, 0.99 }), std::vector<double>(strip, strip + 4));

    vtkLightCollection* lights = main->GetLights();
    ASSERT_EQ(2, lights->GetNumberOfItems());
    vtkLight* key = vtkLight::SafeDownCast(lights->GetItemAsObject(0));
    vtkLight* fill = vtkLight::SafeDownCast(lights->GetItemAsObject(1));
    EXPECT_TRUE(key->LightTypeIsSceneLight() && fill->LightTypeIsSceneLight());
    EXPECT_EQ(nullptr, key->GetTransformMatrix());
    // The key light sits at (0, -500, 2000) with no transform; the fill light shines from (0, 500,
    // 0) towards the origin. These and the colours below are the built-in day values.
    expectTriple(key->GetPosition(), 0, -500, 2000);
    expectTriple(fill->GetPosition(), 0, 500, 0);
    expectTriple(fill->GetFocalPoint(), 0, 0, 0);
    expectTriple(fill->GetDiffuseColor(), 0.2, 0.2, 0.25);
    expectTriple(key->GetDiffuseColor(), 1.0, 0.98, 0.9);
    expectTriple(main->GetBackground(), 0.15, 0.25, 0.3);
    expectTriple(main->GetAmbient(), 0.55, 0.6, 0.65);

    EXPECT_EQ(renderer.getCameraInteractor().Get(), view.interactor->GetInteractorStyle());
    EXPECT_TRUE(view.interactor->GetEnabled()) << "renders through the interactor must reach the window";
    EXPECT_TRUE(renderer.getCompassWidget()->GetEnabled());
    EXPECT_TRUE(shows(main, renderer.getCompassRepresentation()));
    vtkCamera* camera = main->GetActiveCamera();
    EXPECT_FALSE(camera->GetParallelProjection());
    // The home view looks straight down from a height of about 2,000,000.
    EXPECT_NEAR(2000000.0, camera->GetPosition()[2], 1.0);
    EXPECT_LT(camera->GetDirectionOfProjection()[2], -0.999);

    EXPECT_NE(nullptr, renderer.getPointWidget().Get());
    EXPECT_FALSE(renderer.getPointWidget()->GetEnabled());
    EXPECT_TRUE(renderer.isCompassShown() && renderer.isColorScaleShown() && renderer.isLegendShown());
    EXPECT_FALSE(renderer.isNightMode());

    // The constructor's log steps, expected in this order.
    QStringList const steps = { "ZEVARenderer::ZEVARenderer() called.", "creating VTK renderer..",
                                "creating VTK color scale renderer..", "adding VTK renderer to render window..",
                                "creating default camera..", "setting up interactions..", "setting up lighting..",
                                "ZEVARenderer::ZEVARenderer() finished." };
    int previous = -1;
    QStringList const lines = log.lines();
    for (QString const& step : steps) {
        // Each search starts after the previous hit, so the steps must appear in order. A missing
        // step gives -1, which fails the check and restarts the next search from the top.
        int const at = lines.indexOf("D: " + step, previous + 1);
        EXPECT_GT(at, previous) << step.toStdString();
        previous = at;
    }
}

// With interaction the owner's observer hears one reset from construction and one more for each
// resetCamera. A renderer built with true as its last argument, as the service does, sends nothing
// even for pans and applied camera moves.
TEST_F(ZEVARendererTest, OwnerCameraObserverHearsTheHomeViewOnlyWithInteraction)
{
    RecordingCameraObserver interactive;
    ZEVARenderer withInteraction(view.window, &interactive, nullptr, false);
    EXPECT_EQ(1, interactive.resets);
    EXPECT_EQ(0, interactive.moves);
    withInteraction.resetCamera();
    EXPECT_EQ(2, interactive.resets);

    OffscreenWindow other(200, 150, false);
    RecordingCameraObserver offscreen;
    ZEVARenderer service(other.window, &offscreen, nullptr, true);
    service.resetCamera();
    service.getCameraInteractor()->panCamera(100.0, 0.0);
    service.getCameraInteractor()->applyCamera(false);
    EXPECT_EQ(0, offscreen.resets + offscreen.moves);
}

// Compass heading is a fraction of a full turn: 0.25 × 2π = π/2 for the camera heading.
TEST_F(ZEVARendererTest, CompassClicksMoveTheCameraOnlyWithInteraction)
{
    ZEVARenderer interactive(view.window, nullptr, nullptr, false);
    interactive.getCompassWidget()->SetHeading(0.25);
    interactive.getCompassWidget()->InvokeEvent(vtkCommand::InteractionEvent);
    EXPECT_NEAR(3.14159265 / 2.0, interactive.getCameraInteractor()->getHeading(), 1e-3);

    OffscreenWindow other(200, 150, false);
    // Built with true as its last argument, the renderer ignores compass events and has no point
    // widget.
    ZEVARenderer service(other.window, nullptr, nullptr, true);
    double const heading = service.getCameraInteractor()->getHeading();
    service.getCompassWidget()->SetHeading(0.25);
    service.getCompassWidget()->InvokeEvent(vtkCommand::InteractionEvent);
    EXPECT_DOUBLE_EQ(heading, service.getCameraInteractor()->getHeading());
    EXPECT_EQ(nullptr, service.getPointWidget().Get());

    // The compass still follows the camera when the view is rendered.
    ZEVACameraInteractor* navigator = service.getCameraInteractor();
    // A camera looking along +x puts a quarter-turn heading of 0.25 on the compass once rendered.
    navigator->setCameraPosition(ZEVAPoint3D(-100000, 0, 50000));
    navigator->setCameraDirection(ZEVAPoint3D(1, 0, -0.5));
    navigator->applyCamera(true);
    service.render();
    EXPECT_NEAR(0.25, service.getCompassRepresentation()->GetHeading(), 1e-6);
}

// A shown item gives exactly three props: its results, the site marker placed at the radar
// position, and the compass.
TEST_F(ZEVARendererTest, SetVisualizationShowsTheItemWithSiteMarkerAndCompass)
{
    ZEVARenderer renderer(view.window, nullptr, nullptr, false);
    vtkRenderer* main = renderer.getMainRenderer();
    ZEVAVisualizationPipelineItem::Ptr const first = finishedItem("KORPPOO", ZEVAPoint3D(1000, -2000, 150));
    renderer.setVisualization(first);

    EXPECT_EQ(first, renderer.getCurrentVisualization());
    EXPECT_TRUE(shows(main, first->getResults()));
    EXPECT_TRUE(shows(main, renderer.getSiteMarker()));
    expectTriple(renderer.getSiteMarker()->GetPosition(), 1000, -2000, 150);
    EXPECT_TRUE(shows(main, renderer.getCompassRepresentation()));
    EXPECT_FALSE(hasRenderer(view.window, renderer.getColorBarRenderer())) << "no colour bar before setInfoData";
    EXPECT_EQ(3, main->GetViewProps()->GetNumberOfItems());

    ZEVAVisualizationPipelineItem::Ptr const second = finishedItem(QString(), ZEVAPoint3D(5, 5, 5));
    // Switching the compass off takes effect at the following setVisualization.
    renderer.toggleCompass(false);
    renderer.setVisualization(second);
    EXPECT_FALSE(shows(main, first->getResults()));
    EXPECT_TRUE(shows(main, second->getResults()));
    EXPECT_FALSE(shows(main, renderer.getSiteMarker())) << "an item without site name has no marker";
    EXPECT_FALSE(shows(main, renderer.getCompassRepresentation()));
    // The test's own pointer is the only reference left once the renderer moves to the second
    // item.
    EXPECT_EQ(1, first.use_count()) << "the previous item is released";
}

// Toggles log at once, even when turning on something already on, but the scene changes only at
// the next setVisualization.
TEST_F(ZEVARendererTest, TogglesLogAndTakeEffectAtTheNextItem)
{
    ZEVARenderer renderer(view.window, nullptr, nullptr, false);
    renderer.setVisualization(finishedItem("A", ZEVAPoint3D()));
    TestLogCapture log;
    renderer.toggleCompass(false);
    renderer.toggleColorScale(false);
    renderer.toggleLegend(true);
    EXPECT_TRUE(log.hasLine("D: --- ZEVARenderer: Compass off"));
    EXPECT_TRUE(log.hasLine("D: --- ZEVARenderer: Color bar off"));
    EXPECT_TRUE(log.hasLine("D: --- ZEVARenderer: Legend on"));
    EXPECT_TRUE(shows(renderer.getMainRenderer(), renderer.getCompassRepresentation()));
    renderer.setVisualization(finishedItem("A", ZEVAPoint3D()));
    EXPECT_FALSE(shows(renderer.getMainRenderer(), renderer.getCompassRepresentation()));
}

// A repeated enable without force is skipped without a log line; a forced enable logs again but
// still shows the cursor props only once.
TEST_F(ZEVARendererTest, CursorIsSwitchedOnceUnlessForced)
{
    ZEVARenderer renderer(view.window, nullptr, nullptr, false);
    renderer.setVisualization(finishedItem("A", ZEVAPoint3D()));
    vtkRenderer* main = renderer.getMainRenderer();
    vtkPropAssembly* cursorProps = renderer.getPointWidget()->getPropAssembly();

    TestLogCapture log;
    renderer.togglePointWidget(true, false);
    renderer.togglePointWidget(true, false);
    EXPECT_EQ(1, log.lines().count("D: ZEVARenderer::togglePointWidget(): enabled."));
    EXPECT_TRUE(renderer.getPointWidget()->GetEnabled());
    EXPECT_EQ(1, countOf(main, cursorProps));

    renderer.togglePointWidget(true, true);
    EXPECT_EQ(2, log.lines().count("D: ZEVARenderer::togglePointWidget(): enabled."));
    EXPECT_EQ(1, countOf(main, cursorProps)) << "a prop already shown is not added twice";

    // An enabled cursor is carried into the next item's scene.
    renderer.setVisualization(finishedItem("A", ZEVAPoint3D()));
    EXPECT_EQ(1, countOf(main, cursorProps)) << "an enabled cursor stays in the next scene";

    renderer.togglePointWidget(false, false);
    EXPECT_TRUE(log.hasLine("D: ZEVARenderer::togglePointWidget(): disabled."));
    EXPECT_FALSE(renderer.getPointWidget()->GetEnabled());
    EXPECT_FALSE(renderer.isPointWidgetEnabled());
    EXPECT_EQ(0, countOf(main, cursorProps));
}

// Without interaction there is no point widget: the toggle does nothing and logs nothing, and the
// scene keeps its three props.
TEST_F(ZEVARendererTest, WithoutInteractionThereIsNoCursorToSwitch)
{
    ZEVARenderer renderer(view.window, nullptr, nullptr, true);
    TestLogCapture log;
    renderer.togglePointWidget(true, true);
    renderer.setVisualization(finishedItem("A", ZEVAPoint3D()));
    EXPECT_FALSE(renderer.isPointWidgetEnabled());
    EXPECT_FALSE(log.anyLineContains("togglePointWidget"));
    EXPECT_EQ(3, renderer.getMainRenderer()->GetViewProps()->GetNumberOfItems());
}

// The item, site marker and enabled cursor all go; only the compass stays in the main renderer.
TEST_F(ZEVARendererTest, RemoveVisualizationLeavesOnlyTheCompass)
{
    ZEVARenderer renderer(view.window, nullptr, nullptr, false);
    renderer.togglePointWidget(true, false);
    renderer.setVisualization(finishedItem("A", ZEVAPoint3D()));
    renderer.removeVisualization();
    vtkRenderer* main = renderer.getMainRenderer();
    EXPECT_EQ(1, main->GetViewProps()->GetNumberOfItems());
    EXPECT_TRUE(shows(main, renderer.getCompassRepresentation()));
    EXPECT_FALSE(renderer.getCurrentVisualization());
}

TEST_F(ZEVARendererTest, NightModeTakesEveryValueFromTheNightGroupOrTheDefaults)
{
    // A partial style: the day group sets some keys, and the night group sets background, one
    // colour-bar channel and a marker radius.
    useStyleFile("[RENDERER_DAY]\n"
                 "background\\color\\r=0.9\nbackground\\color\\g=0.9\nbackground\\color\\b=0.9\n"
                 "ambient\\color\\r=0.1\nambient\\color\\g=0.1\nambient\\color\\b=0.1\n"
                 "light\\color\\r=0.5\n"
                 "site\\marker\\radius=1234\n"
                 "site\\marker\\color\\r=0.7\n"
                 "[RENDERER_NIGHT]\n"
                 "background\\color\\r=0.01\nbackground\\color\\g=0.02\nbackground\\color\\b=0.03\n"
                 "colorscale\\background\\color\\g=0.25\n"
                 "site\\marker\\radius=999\n");
    ZEVARenderer renderer(view.window, nullptr, nullptr, false);
    vtkRenderer* main = renderer.getMainRenderer();
    expectTriple(main->GetBackground(), 0.9, 0.9, 0.9);
    expectTriple(main->GetAmbient(), 0.1, 0.1, 0.1);
    EXPECT_DOUBLE_EQ(1234.0, renderer.getStyle().siteMarkerRadius);
    // Only the red channel is given, so green and blue keep the built-in 0.3.
    expectTriple(renderer.getSiteMarker()->GetProperty()->GetColor(), 0.7, 0.3, 0.3);

    // The night values are checked after both setNightMode and updateLights.
    renderer.setNightMode(true);
    renderer.updateLights();
    expectTriple(main->GetBackground(), 0.01, 0.02, 0.03);
    // A key missing from the night group takes the built-in value, not the day file's value:
    // ambient falls back to 0.55, 0.6, 0.65 rather than 0.1.
    expectTriple(main->GetAmbient(), 0.55, 0.6, 0.65);
    // Only green is set for the night colour-bar background; red and blue keep the built-in 0.8.
    expectTriple(renderer.getColorBarRenderer()->GetBackground(), 0.8, 0.25, 0.8);
    vtkLight* key = vtkLight::SafeDownCast(main->GetLights()->GetItemAsObject(0));
    expectTriple(key->GetDiffuseColor(), 1.0, 0.98, 0.9);
    vtkLight* fill = vtkLight::SafeDownCast(main->GetLights()->GetItemAsObject(1));
    expectTriple(fill->GetDiffuseColor(), 0.2, 0.2, 0.25);
    expectTriple(renderer.getSiteMarker()->GetProperty()->GetColor(), 0.3, 0.3, 0.3);
    vtkSphereSource* sphere = vtkSphereSource::SafeDownCast(
        vtkPolyDataMapper::SafeDownCast(renderer.getSiteMarker()->GetMapper())->GetInputAlgorithm());
    ASSERT_NE(nullptr, sphere);
    // The night radius of 999 is not applied: the sphere keeps the radius the marker had when it
    // was built.
    EXPECT_DOUBLE_EQ(1234.0, sphere->GetRadius()) << "the marker keeps the radius it was built with";
}

// A degenerate placement never reaches the VTK camera through the renderer's home view.
TEST_F(ZEVARendererTest, ResetCameraKeepsTheVtkCameraFinite)
{
    RecordingCameraObserver observer;
    ZEVARenderer renderer(view.window, &observer, nullptr, false);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<ZEVAPoint3D> const directions = { ZEVAPoint3D(0, 0, 0), ZEVAPoint3D(nan, 0, -1),
                                                  ZEVAPoint3D(0, std::numeric_limits<double>::infinity(), 0),
                                                  ZEVAPoint3D(0, 0, 1) };
    for (ZEVAPoint3D const& direction : directions) {
        SCOPED_TRACE(testing::Message() << direction.x << ", " << direction.y << ", " << direction.z);
        renderer.getCameraInteractor()->resetCamera(ZEVAPoint3D(0, 0, 100000), direction, 0, 0);
        int const resets = observer.resets;
        renderer.resetCamera();
        EXPECT_EQ(resets + 1, observer.resets);
        vtkCamera* camera = renderer.getMainRenderer()->GetActiveCamera();
        EXPECT_TRUE(finite3(camera->GetPosition()));
        EXPECT_TRUE(finite3(camera->GetFocalPoint()));
        EXPECT_TRUE(finite3(camera->GetViewUp()));
        EXPECT_TRUE(finite3(camera->GetDirectionOfProjection()));
        EXPECT_GT(camera->GetDistance(), 0.0);
    }
    // A render after the degenerate cases must go through on the final camera.
    renderer.render();
}

// An item without readResults has no scene to show; it is refused with a log line, as is
// setInfoData without a frame, and the compass stays shown.
TEST_F(ZEVARendererTest, SetVisualizationWithoutResultsIsRefused)
{
    ZEVARenderer renderer(view.window, nullptr, nullptr, false);
    ZEVAVisualizationPipelineItem::Ptr const unfinished(
        new ZEVAVisualizationPipelineItem(ZEVADisplayState::CPtr(new ZEVADisplayState)));
    TestLogCapture log;
    renderer.setVisualization(unfinished);
    renderer.setInfoData(ZEVADataFrame::CPtr(), ZEVAGeneralSettings::CPtr(new ZEVAGeneralSettings));
    EXPECT_TRUE(log.anyLineContains("ZEVARenderer::setVisualization(): no finished scene to show."));
    EXPECT_TRUE(log.anyLineContains("ZEVARenderer::setInfoData(): no frame with 3D data and settings."));
    EXPECT_TRUE(shows(renderer.getMainRenderer(), renderer.getCompassRepresentation()));
}

// The view's window and interactor may outlive the renderer: later input must not reach it.
TEST_F(ZEVARendererTest, InputAfterDestructionReachesNothingOfTheRenderer)
{
    // The fixture leaves the interactor uninitialised, and this test needs it live to deliver
    // events after the renderer is gone.
    view.interactor->Initialize();
    RecordingCameraObserver observer;
    {
        ZEVARenderer renderer(view.window, &observer, nullptr, false);
        renderer.togglePointWidget(true, false);
        renderer.setVisualization(finishedItem("A", ZEVAPoint3D()));
        renderer.render();
    }
    int const heard = observer.moves + observer.resets;
    // Events come at the centre of the 400×300 view; none of them may reach the destroyed
    // renderer's camera observer.
    view.interactor->SetEventInformation(200, 150);
    for (unsigned long event : { vtkCommand::LeftButtonPressEvent, vtkCommand::MouseMoveEvent,
                                 vtkCommand::LeftButtonReleaseEvent, vtkCommand::MouseWheelForwardEvent })
        view.interactor->InvokeEvent(event);
    EXPECT_EQ(heard, observer.moves + observer.resets);
}
