// The landmark label: its parts and their look, copying, and, rendered off screen, the name staying
// ten pixels above the marker whatever the camera does.
#include "ZEVALandmarkLabel.h"

#include "ZEVARenderTestSupport.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using namespace RenderTest;

namespace {

// Take adopts the reference count that New hands over, so the label is freed when the last smart
// pointer goes.
vtkSmartPointer<ZEVALandmarkLabel> newLabel()
{
    return vtkSmartPointer<ZEVALandmarkLabel>::Take(ZEVALandmarkLabel::New());
}

}

TEST(ZEVALandmarkLabelTest, NewLabelHasAThousandMetreSphereAndTimesBoldCentredOnItsBottom)
{
    vtkSmartPointer<ZEVALandmarkLabel> const label = newLabel();
    EXPECT_STREQ(label->GetClassName(), "ZEVALandmarkLabel");
    EXPECT_TRUE(label->IsA("vtkActor2D"));
    EXPECT_TRUE(label->getName().isEmpty());
    // The default size is 1 and the position and colour start at zero.
    EXPECT_EQ(label->getSize(), 1u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(label->getWorldPosition()[i], 0.0);
        EXPECT_EQ(label->getColor()[i], 0.0);
    }

    vtkActor* marker = label->getMarker();
    ASSERT_TRUE(marker && marker->GetMapper());
    EXPECT_TRUE(marker->GetVisibility());
    vtkSphereSource* sphere = vtkSphereSource::SafeDownCast(marker->GetMapper()->GetInputAlgorithm());
    ASSERT_TRUE(sphere);
    // The radius stays at 1000 whatever the size; setSize works through the actor's scale.
    EXPECT_EQ(sphere->GetRadius(), 1000.0);
    EXPECT_EQ(sphere->GetThetaResolution(), 12);
    EXPECT_EQ(sphere->GetPhiResolution(), 6);
    // The sphere is built with the label.
    ASSERT_TRUE(marker->GetMapper()->GetInput());
    EXPECT_GT(marker->GetMapper()->GetInput()->GetNumberOfPoints(), 0);

    vtkTextProperty* text = label->getTextProperty();
    EXPECT_EQ(text->GetFontFamily(), VTK_TIMES);
    EXPECT_TRUE(text->GetBold());
    EXPECT_FALSE(text->GetItalic());
    EXPECT_FALSE(text->GetShadow());
    EXPECT_EQ(text->GetJustification(), VTK_TEXT_CENTERED);
    EXPECT_EQ(text->GetVerticalJustification(), VTK_TEXT_BOTTOM);
    EXPECT_EQ(label->getTextActor()->GetTextProperty(), text);
    // The text actor's own coordinates are plain display coordinates with no reference coordinate;
    // the 10 in the label's own position coordinate is the offset above the marker.
    EXPECT_EQ(label->getTextActor()->GetPositionCoordinate()->GetCoordinateSystem(), VTK_DISPLAY);
    EXPECT_FALSE(label->getTextActor()->GetPositionCoordinate()->GetReferenceCoordinate());
    EXPECT_EQ(label->getTextActor()->GetPosition2Coordinate()->GetCoordinateSystem(), VTK_DISPLAY);
    EXPECT_FALSE(label->getTextActor()->GetPosition2Coordinate()->GetReferenceCoordinate());
    EXPECT_EQ(label->GetPositionCoordinate()->GetCoordinateSystem(), VTK_DISPLAY);
    EXPECT_EQ(label->GetPositionCoordinate()->GetValue()[1], 10.0);
    EXPECT_FALSE(label->HasTranslucentPolygonalGeometry());
    // The label has no translucent geometry, so asking it to render that pass with no viewport
    // draws nothing and returns 0.
    EXPECT_EQ(label->RenderTranslucentPolygonalGeometry(nullptr), 0);
}

TEST(ZEVALandmarkLabelTest, MarkerTakesPositionColourAndTheSizesScale)
{
    vtkSmartPointer<ZEVALandmarkLabel> const label = newLabel();
    label->setWorldPosition(1000.0, -2000.0, 1250.0);
    label->setColor(0.2, 0.4, 0.6);
    struct Case
    {
        unsigned int size;
        double radius;
    };
    // The expected radii follow 1000 + 200 per size step: size 6 gives 1000 + 1200 = 2200, size 1
    // gives 1200.
    for (Case const& c : { Case{ 10, 3000.0 }, Case{ 6, 2200.0 }, Case{ 1, 1200.0 } }) {
        label->setSize(c.size);
        vtkActor* marker = label->getMarker();
        EXPECT_DOUBLE_EQ(ZEVALandmarkLabel::MARKER_RADIUS * marker->GetScale()[0], c.radius);
        // The scale must be the same on x and z, so the sphere stays round.
        EXPECT_DOUBLE_EQ(marker->GetScale()[0], marker->GetScale()[2]);
        EXPECT_EQ(marker->GetPosition()[1], -2000.0);
        EXPECT_EQ(marker->GetPosition()[2], 1250.0);
        EXPECT_EQ(marker->GetProperty()->GetColor()[1], 0.4);
        // Lighting off makes the marker show its colour unshaded, which the render test relies on
        // when it samples the marker pixel.
        EXPECT_FALSE(marker->GetProperty()->GetLighting());
    }
}

TEST(ZEVALandmarkLabelTest, ShallowCopyTakesTheFieldsAndSharesTheTextProperty)
{
    vtkSmartPointer<ZEVALandmarkLabel> const original = newLabel();
    original->setName("Turku");
    original->setColor(1.0, 0.5, 0.25);
    original->setWorldPosition(1.0, 2.0, 3.0);
    original->setSize(8);
    vtkSmartPointer<ZEVALandmarkLabel> const copy = newLabel();
    copy->ShallowCopy(original);
    EXPECT_EQ(copy->getName(), "Turku");
    EXPECT_EQ(copy->getColor()[1], 0.5);
    EXPECT_EQ(copy->getWorldPosition()[2], 3.0);
    EXPECT_EQ(copy->getSize(), 8u);
    // The text property is the same object in both labels, so changing the font of one changes the
    // other.
    EXPECT_EQ(copy->getTextProperty(), original->getTextProperty());
    // Each label keeps its own marker actor; only the marker's settings are taken.
    EXPECT_NE(copy->getMarker(), original->getMarker());

    // Another prop: only the 2D actor's fields.
    vtkNew<vtkActor2D> plain;
    plain->SetLayerNumber(3);
    // Copying from a plain vtkActor2D takes only the fields of that base class and leaves the
    // label's own fields as they were.
    copy->ShallowCopy(plain);
    EXPECT_EQ(copy->GetLayerNumber(), 3);
    EXPECT_EQ(copy->getName(), "Turku");
}

namespace {

// The pixels that differ between two pictures of the same size, as a box; empty when none.
struct Box
{
    // Minimum starts above maximum, so empty() stays true until a differing pixel is added.
    int x0 = INT_MAX;
    int y0 = INT_MAX;
    int x1 = INT_MIN;
    int y1 = INT_MIN;
    bool empty() const { return x0 > x1; }
};

Box differences(vtkImageData* a, vtkImageData* b)
{
    Box box;
    // The picture b is assumed to have the same dimensions as a; only a's are read.
    int const* size = a->GetDimensions();
    for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x)
            if (!near(pixel(a, x, y), pixel(b, x, y), 0.02)) {
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
    return box;
}

}

// The text, found as what changes when the name is cleared, begins ten pixels above the marker's
// screen position and is centred on it, for every camera. The text box's bottom holds the
// descenders, so the name has one ("g").
TEST(ZEVALandmarkLabelTest, NameStaysTenPixelsAboveTheMarkerWhateverTheCameraDoes)
{
    int const width = 400;
    int const height = 300;
    // The marker lies at world (20000, 10000, 1250), the same point handed to worldToDisplay
    // further down.
    OffscreenWindow window(width, height, true);
    vtkNew<vtkRenderer> renderer;
    renderer->SetBackground(0.15, 0.25, 0.3);
    window.window->AddRenderer(renderer);
    vtkSmartPointer<ZEVALandmarkLabel> const label = newLabel();
    label->setWorldPosition(20000.0, 10000.0, 1250.0);
    label->setColor(1.0, 0.2, 0.1);
    label->setSize(10);
    renderer->AddViewProp(label);

    struct Camera
    {
        char const* what;
        bool parallel;
        double position[3];
        double focalPoint[3];
        double scaleOrAngle;
    };
    Camera const cameras[] = {
        { "straight down, parallel", true, { 0.0, 0.0, 100000.0 }, { 0.0, 0.0, 0.0 }, 150000.0 },
        { "panned and zoomed in", true, { 40000.0, -20000.0, 100000.0 }, { 40000.0, -20000.0, 0.0 }, 60000.0 },
        { "oblique perspective from the south", false, { 0.0, -150000.0, 80000.0 }, { 10000.0, 0.0, 0.0 }, 30.0 },
        { "from the north-east, wide angle", false, { 120000.0, 90000.0, 30000.0 }, { 0.0, 0.0, 0.0 }, 60.0 },
    };
    for (Camera const& c : cameras) {
        SCOPED_TRACE(c.what);
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->SetParallelProjection(c.parallel);
        camera->SetPosition(c.position[0], c.position[1], c.position[2]);
        camera->SetFocalPoint(c.focalPoint[0], c.focalPoint[1], c.focalPoint[2]);
        camera->SetViewUp(0.0, 0.0, 1.0);
        // Looking straight down, a view-up of +z would be parallel to the view direction, so +y is
        // used for the two top-down cameras.
        if (c.position[0] == c.focalPoint[0] && c.position[1] == c.focalPoint[1])
            camera->SetViewUp(0.0, 1.0, 0.0);
        if (c.parallel)
            camera->SetParallelScale(c.scaleOrAngle);
        else
            camera->SetViewAngle(c.scaleOrAngle);
        // These bounds take in the marker and the grid's extent, so the clipping range keeps the
        // marker visible for every camera.
        renderer->ResetCameraClippingRange(-100000.0, 100000.0, -100000.0, 100000.0, 0.0, 5000.0);

        label->setName("Pargas");
        window.window->Render();
        vtkSmartPointer<vtkImageData> const named = grab(window.window);
        // Clearing the name and rendering again gives a picture in which only the text has
        // changed.
        label->setName(QString());
        window.window->Render();
        vtkSmartPointer<vtkImageData> const unnamed = grab(window.window);

        int marker[2];
        worldToDisplay(renderer, 20000.0, 10000.0, 1250.0, marker);
        // The margins keep the text box fully on screen, so its measured box is not cut off at an
        // edge.
        ASSERT_TRUE(marker[0] > 40 && marker[0] < width - 40 && marker[1] > 10 && marker[1] < height - 40);
        // The centre pixel must show the marker's own colour.
        EXPECT_TRUE(near(pixel(named, marker[0], marker[1]), Colour{ 1.0, 0.2, 0.1 }, 0.02))
            << pixel(named, marker[0], marker[1]);

        Box const text = differences(named, unnamed);
        ASSERT_FALSE(text.empty());
        // Display y grows upward, so the bottom of the changed box must lie about 10 pixels above
        // the marker's pixel.
        EXPECT_NEAR(text.y0, marker[1] + 10, 2);
        EXPECT_NEAR(0.5 * (text.x0 + text.x1), marker[0], 3.0);
        // Ten points: about ten pixels from the descender to the capital's top.
        EXPECT_NEAR(text.y1 - text.y0, 9, 3);
        // The width band of 20 to 50 pixels allows for font differences between platforms.
        EXPECT_NEAR(text.x1 - text.x0, 35, 15);
    }
    label->setName("Pargas");
    window.window->Render();
    // The saved picture shows the last camera with the name set again.
    writePicture(grab(window.window), "landmark-label");
}
