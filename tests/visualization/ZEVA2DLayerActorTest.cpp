// The layer actor, partly in an off-screen window (runs under Xvfb): bounds and copies, the depth
// test switched through VTK's state cache and restored, parts drawn where the layer actor is placed,
// later flat layers on top of earlier ones and of terrain that rises above their plane.
#include "ZEVA2DLayerActor.h"

#include "ZEVARenderTestSupport.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkOpenGLRenderWindow.h>
#include <vtkOpenGLState.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtk_glew.h>

#include <gtest/gtest.h>

#include <functional>

using namespace RenderTest;

namespace {

Colour const RED{ 1.0, 0.0, 0.0 };
Colour const GREEN{ 0.0, 1.0, 0.0 };
Colour const GREY{ 0.5, 0.5, 0.5 };
Colour const BLACK{ 0.0, 0.0, 0.0 };
// Colours are compared through near() with this tolerance; every square is unlit, so a covered
// pixel should show the square's set colour.
double const TOLERANCE = 0.05;

// An unlit square of one colour with the given centre and half side, at height z.
vtkSmartPointer<vtkActor> square(double x, double y, double half, double z, Colour const& colour)
{
    // The origin and the two points span a square of side 2 * half in the plane z; for example, x
    // = 0 and half = 1 cover -1 to 1.
    vtkNew<vtkPlaneSource> plane;
    plane->SetOrigin(x - half, y - half, z);
    plane->SetPoint1(x + half, y - half, z);
    plane->SetPoint2(x - half, y + half, z);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(plane->GetOutputPort());
    vtkSmartPointer<vtkActor> actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(colour.r, colour.g, colour.b);
    // With lighting off, the pixel colour does not depend on the light or the view direction, so
    // the tight tolerance holds.
    actor->GetProperty()->LightingOff();
    return actor;
}

// Wraps one part in a new layer actor; callers add further parts with AddPart.
vtkSmartPointer<ZEVA2DLayerActor> layerOf(vtkProp3D* part)
{
    vtkSmartPointer<ZEVA2DLayerActor> layer = vtkSmartPointer<ZEVA2DLayerActor>::New();
    layer->AddPart(part);
    return layer;
}

// A 200 x 200 picture of the plane z = 0 from above: world x and y from -10 to 10.
class TopView
{
public:
    // The parallel scale of 10 makes half the view height 10 world units, so 200 pixels cover -10
    // to 10, or 10 pixels per unit. The camera looks down from z = 100 with y up. The clipping
    // range keeps the squares at z 5, 0 and -5 in view.
    TopView()
        : _view(200, 200, false)
    {
        _view.window->AddRenderer(renderer);
        renderer->SetBackground(BLACK.r, BLACK.g, BLACK.b);
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->ParallelProjectionOn();
        camera->SetParallelScale(10.0);
        camera->SetPosition(0.0, 0.0, 100.0);
        camera->SetFocalPoint(0.0, 0.0, 0.0);
        camera->SetViewUp(0.0, 1.0, 0.0);
        camera->SetClippingRange(1.0, 1000.0);
    }

    // at() reads the image grabbed here, so render again after any change before sampling.
    void render()
    {
        _view.window->Render();
        _image = grab(_view.window);
    }

    // Projects the world point on z = 0 to display coordinates. Under the parallel top view, parts
    // above or below the plane appear at the same x and y.
    Colour at(double x, double y)
    {
        int display[2];
        worldToDisplay(renderer, x, y, 0.0, display);
        return pixel(_image, display[0], display[1]);
    }

    vtkOpenGLRenderWindow* window() { return vtkOpenGLRenderWindow::SafeDownCast(_view.window); }

    vtkNew<vtkRenderer> renderer;

private:
    OffscreenWindow _view;
    vtkSmartPointer<vtkImageData> _image;
};

// On failure, the message prints the actual colour.
#define EXPECT_COLOUR(expected, actual) EXPECT_TRUE(near(expected, actual, TOLERANCE)) << "colour " << (actual)

}

TEST(ZEVA2DLayerActorTest, BoundsFollowThePlacementOfTheLayerActor)
{
    // The parts span x from -1 to 1 and from 2 to 4, so the joint bounds are -1 to 4 in x and -1
    // to 1 in y.
    vtkSmartPointer<ZEVA2DLayerActor> const layer = layerOf(square(0.0, 0.0, 1.0, 0.0, RED));
    layer->AddPart(square(3.0, 0.0, 1.0, 0.0, GREEN));
    double const* bounds = layer->GetBounds();
    EXPECT_DOUBLE_EQ(-1.0, bounds[0]);
    EXPECT_DOUBLE_EQ(4.0, bounds[1]);
    EXPECT_DOUBLE_EQ(-1.0, bounds[2]);
    EXPECT_DOUBLE_EQ(1.0, bounds[3]);

    // The bounds are scaled, then moved: x runs from 10 + 2 * (-1) = 8 to 10 + 2 * 4 = 18, y from
    // 20 + 3 * (-1) = 17 to 20 + 3 * 1 = 23, and z is 5.
    layer->SetScale(2.0, 3.0, 1.0);
    layer->SetPosition(10.0, 20.0, 5.0);
    bounds = layer->GetBounds();
    EXPECT_DOUBLE_EQ(8.0, bounds[0]);
    EXPECT_DOUBLE_EQ(18.0, bounds[1]);
    EXPECT_DOUBLE_EQ(17.0, bounds[2]);
    EXPECT_DOUBLE_EQ(23.0, bounds[3]);
    EXPECT_DOUBLE_EQ(5.0, bounds[4]);
    EXPECT_DOUBLE_EQ(5.0, bounds[5]);
    // Translucency is reported only once a part with opacity below 1 is added.
    EXPECT_FALSE(layer->HasTranslucentPolygonalGeometry());

    vtkSmartPointer<vtkActor> const seeThrough = square(0.0, 0.0, 1.0, 0.0, RED);
    seeThrough->GetProperty()->SetOpacity(0.5);
    layer->AddPart(seeThrough);
    EXPECT_TRUE(layer->HasTranslucentPolygonalGeometry());
}

// From a layer actor, ShallowCopy takes both the parts and the placement. From a plain actor, it
// takes only the placement: position y becomes 8, and no parts are copied.
TEST(ZEVA2DLayerActorTest, ShallowCopyTakesThePartsOnlyFromALayerActor)
{
    vtkSmartPointer<ZEVA2DLayerActor> const source = layerOf(square(0.0, 0.0, 1.0, 0.0, RED));
    source->SetPosition(1.0, 2.0, 3.0);
    vtkNew<ZEVA2DLayerActor> copy;
    copy->ShallowCopy(source);
    EXPECT_EQ(1, copy->GetParts()->GetNumberOfItems());
    EXPECT_DOUBLE_EQ(2.0, copy->GetPosition()[1]);

    vtkSmartPointer<vtkActor> const plain = square(0.0, 0.0, 1.0, 0.0, RED);
    plain->SetPosition(7.0, 8.0, 9.0);
    vtkNew<ZEVA2DLayerActor> other;
    other->ShallowCopy(plain);
    EXPECT_EQ(0, other->GetParts()->GetNumberOfItems());
    EXPECT_DOUBLE_EQ(8.0, other->GetPosition()[1]);
}

TEST(ZEVA2DLayerActorTest, RenderOperationsLeaveTheDepthTestAsTheyFoundIt)
{
    TopView view;
    vtkNew<ZEVA2DLayerActor> empty;
    vtkSmartPointer<ZEVA2DLayerActor> const filled = layerOf(square(0.0, 0.0, 1.0, 0.0, RED));
    view.renderer->AddActor(filled);
    view.render();
    vtkOpenGLRenderWindow* window = view.window();
    ASSERT_TRUE(window);
    window->MakeCurrent();
    vtkOpenGLState* state = window->GetState();

    // The four render passes are kept in one array so that each is checked with the depth test
    // both on and off.
    std::function<int(ZEVA2DLayerActor*)> const operations[] = {
        [&](ZEVA2DLayerActor* a) { return a->RenderOpaqueGeometry(view.renderer); },
        [&](ZEVA2DLayerActor* a) { return a->RenderTranslucentPolygonalGeometry(view.renderer); },
        [&](ZEVA2DLayerActor* a) { return a->RenderVolumetricGeometry(view.renderer); },
        [&](ZEVA2DLayerActor* a) { return a->RenderOverlay(view.renderer); },
    };
    for (bool enabled : { true, false }) {
        for (auto const& operation : operations) {
            state->SetEnumState(GL_DEPTH_TEST, enabled);
            EXPECT_EQ(0, operation(empty));
            // The state is read through VTK's state cache, the same cache the actor switches
            // through.
            EXPECT_EQ(enabled, state->GetEnumState(GL_DEPTH_TEST));
            operation(filled);
            EXPECT_EQ(enabled, state->GetEnumState(GL_DEPTH_TEST));
        }
    }
    state->SetEnumState(GL_DEPTH_TEST, true);
    // The opaque pass returns 1 here, as the filled layer draws its one square.
    EXPECT_EQ(1, filled->RenderOpaqueGeometry(view.renderer));
}

TEST(ZEVA2DLayerActorTest, PartsAreDrawnWhereTheLayerActorIsPlacedAfterwards)
{
    TopView view;
    vtkSmartPointer<ZEVA2DLayerActor> const layer = layerOf(square(0.0, 0.0, 1.0, 0.0, RED));
    view.renderer->AddActor(layer);
    view.render();
    EXPECT_COLOUR(RED, view.at(0.0, 0.0));

    // After scaling, the unit square becomes half side 2 around (5, 4), covering x 3 to 7 and y 2
    // to 6. So (6.5, 5.5) lies inside, (7.5, 6.5) outside, and the origin is uncovered.
    layer->SetScale(2.0, 2.0, 1.0);
    layer->SetPosition(5.0, 4.0, 0.0);
    view.render();
    EXPECT_COLOUR(BLACK, view.at(0.0, 0.0));
    EXPECT_COLOUR(RED, view.at(5.0, 4.0));
    EXPECT_COLOUR(RED, view.at(6.5, 5.5));
    EXPECT_COLOUR(BLACK, view.at(7.5, 6.5));
}

TEST(ZEVA2DLayerActorTest, TheLaterOfTwoLayersInOnePlaneLiesOnTop)
{
    for (bool redFirst : { true, false }) {
        SCOPED_TRACE(redFirst ? "red first" : "green first");
        TopView view;
        // The red square spans x from -6 to 2 and the green from -2 to 6. At the origin they
        // overlap, and the layer added later must show whichever colour it has.
        vtkSmartPointer<ZEVA2DLayerActor> const red = layerOf(square(-2.0, 0.0, 4.0, 0.0, RED));
        vtkSmartPointer<ZEVA2DLayerActor> const green = layerOf(square(2.0, 0.0, 4.0, 0.0, GREEN));
        view.renderer->AddActor(redFirst ? red : green);
        view.renderer->AddActor(redFirst ? green : red);
        view.render();
        EXPECT_COLOUR(redFirst ? GREEN : RED, view.at(0.0, 0.0));
        EXPECT_COLOUR(RED, view.at(-5.0, 0.0));
        EXPECT_COLOUR(GREEN, view.at(5.0, 0.0));
    }
}

// Terrain above the plane (the left half) is drawn first and covered; a square below the plane
// drawn afterwards finds no depth of the flat layer and covers it in turn.
TEST(ZEVA2DLayerActorTest, AFlatLayerCoversWhatWasDrawnBeforeAndLeavesNoDepth)
{
    TopView view;
    // The grey terrain at z = 5 spans x from -9 to -1, nearer the camera than the red layer at z =
    // 0 (x from -4 to 4). The green square at z = -5 spans x from 2.5 to 3.5.
    view.renderer->AddActor(square(-5.0, 0.0, 4.0, 5.0, GREY));
    view.renderer->AddActor(layerOf(square(0.0, 0.0, 4.0, 0.0, RED)));
    view.renderer->AddActor(square(3.0, 0.0, 0.5, -5.0, GREEN));
    view.render();
    // At x = -2, red wins although grey is nearer the camera. At -6 only grey lies there. At 3
    // green shows because the layer left no depth. At 1 only red lies there.
    EXPECT_COLOUR(RED, view.at(-2.0, 0.0));
    EXPECT_COLOUR(GREY, view.at(-6.0, 0.0));
    EXPECT_COLOUR(GREEN, view.at(3.0, 0.0));
    EXPECT_COLOUR(RED, view.at(1.0, 0.0));

    // Drawn as plain actors, the terrain hides the square and the square hides what lies below it.
    TopView plain;
    plain.renderer->AddActor(square(-5.0, 0.0, 4.0, 5.0, GREY));
    plain.renderer->AddActor(square(0.0, 0.0, 4.0, 0.0, RED));
    plain.renderer->AddActor(square(3.0, 0.0, 0.5, -5.0, GREEN));
    plain.render();
    // With normal depth testing, the nearer grey square hides red at x = -2, and red hides the
    // lower green square at x = 3.
    EXPECT_COLOUR(GREY, plain.at(-2.0, 0.0));
    EXPECT_COLOUR(RED, plain.at(3.0, 0.0));
}
