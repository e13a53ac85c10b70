// The off-screen capture: a finished scene rendered at any size in a window of its own, the scene of
// an on-screen view taken over as it is, and the conversion to a QImage. Needs an X display (Xvfb).
#include "ZEVAOffscreenCapture.h"

#include "ZEVACameraInteractor.h"
#include "ZEVARenderTestSupport.h"
#include "ZEVARenderer.h"
#include "ZEVAVisualization.h"

#include "TestEnvironment.h"
#include "VisualizationTestSupport.h"

#include <QColor>

#include <gtest/gtest.h>

#include <memory>

using namespace RenderTest;
using namespace VisualizationTestSupport;

namespace {

// Colour tolerance passed to every share comparison in this suite, so the background checks and
// the before/after comparison of the view measure closeness the same way.
double const TOLERANCE = 0.02;
// Regions are fractions of the picture, so the same two regions work for captures of every size;
// CENTRE is the middle 40% in each direction.
Region const WHOLE{ 0.0, 0.0, 1.0, 1.0 };
Region const CENTRE{ 0.3, 0.3, 0.7, 0.7 };

// The direction is the position negated, so a camera south of and above the origin looks straight
// through it, northwards and down.
ZEVAPoint3D const FROM_THE_SOUTH(0, -250000, 220000);
ZEVAPoint3D const TO_THE_NORTH(0, 250000, -220000);

// The outline and product of a generated volume, built once for the suite.
class ZEVAOffscreenCaptureTest : public ::testing::Test
{
protected:
    // Runs once for the suite, and the order matters: the frame comes from the fixture, the layers
    // are hidden on the observer's state before the visualization is built around that observer,
    // and the results are read only after the observer counts a finished run.
    static void SetUpTestSuite()
    {
        fixture.reset(new FrameFixture);
        frame = fixture->frameOf(exampleVolume());
        ASSERT_TRUE(frame);
        owner.reset(new CountingObserver);
        // Only the outline box and the product: the map layers fill the whole view.
        for (int key : { ZEVADisplayState::LAYER_3DPRODUCT, ZEVADisplayState::LAYER_TERRAIN, ZEVADisplayState::LAYER_LATLONGRID, ZEVADisplayState::LAYER_GEOLABELS, ZEVADisplayState::LAYER_RANGERINGS })
            owner->state->getLayer(key)->setVisible(false);
        visualization.reset(new ZEVAVisualization(owner.get()));
        visualization->setSourceData(frame);
        visualization->updateVisualization(true);
        // The time limit keeps a run that never finishes from hanging the suite.
        ASSERT_TRUE(TestEnvironment::waitFor([] { return owner->finished > 0; }, 60000));
        ASSERT_TRUE(visualization->getResults());
    }

    static void TearDownTestSuite()
    {
        // Released in reverse order of creation: the visualization holds the raw pointer from
        // owner.get(), so it goes first, and the frame goes before the fixture it came from.
        visualization.reset();
        owner.reset();
        frame.reset();
        fixture.reset();
    }

    // Each call returns a fresh copy, so a test that empties a field does not affect the others.
    static ZEVAOffscreenCapture::Scene sceneFromTheSouth()
    {
        ZEVAOffscreenCapture::Scene scene;
        scene.visualization = visualization->getResults();
        scene.frame = frame;
        scene.settings = owner->settings;
        scene.cameraPosition = FROM_THE_SOUTH;
        scene.cameraDirection = TO_THE_NORTH;
        return scene;
    }

    // Takes the expected background from the style of a renderer built with the same arguments as
    // the view in the takeover test, on a small window of its own.
    static Colour dayBackground()
    {
        OffscreenWindow probe(16, 16, false);
        ZEVARenderer renderer(probe.window, nullptr, nullptr, true);
        double const* rgb = renderer.getStyle().backgroundColor;
        return { rgb[0], rgb[1], rgb[2] };
    }

    static std::unique_ptr<FrameFixture> fixture;
    static ZEVADataFrame::Ptr frame;
    static std::unique_ptr<CountingObserver> owner;
    static std::unique_ptr<ZEVAVisualization> visualization;
};

std::unique_ptr<FrameFixture> ZEVAOffscreenCaptureTest::fixture;
ZEVADataFrame::Ptr ZEVAOffscreenCaptureTest::frame;
std::unique_ptr<CountingObserver> ZEVAOffscreenCaptureTest::owner;
std::unique_ptr<ZEVAVisualization> ZEVAOffscreenCaptureTest::visualization;

TEST_F(ZEVAOffscreenCaptureTest, RendersTheSceneAtEveryRequestedSize)
{
    Colour const background = dayBackground();
    struct Size
    {
        int width;
        int height;
    };
    // Two 4:3 landscape sizes and a 1:3 portrait one, so the capture must follow the requested
    // width and height, whatever their ratio.
    for (Size const size : { Size{ 640, 480 }, Size{ 1600, 1200 }, Size{ 300, 900 } }) {
        vtkSmartPointer<vtkImageData> image = ZEVAOffscreenCapture::capture(sceneFromTheSouth(), size.width, size.height);
        ASSERT_TRUE(image) << size.width << "x" << size.height;
        writePicture(image, QString("capture-%1x%2").arg(size.width).arg(size.height));
        int const* dims = image->GetDimensions();
        EXPECT_EQ(dims[0], size.width);
        EXPECT_EQ(dims[1], size.height);
        // Mostly background, with the outline drawn in the middle.
        EXPECT_GT(shareOf(image, WHOLE, background, TOLERANCE), 0.5) << size.width << "x" << size.height;
        // With CENTRE at 0.3 to 0.7, a 640 x 480 capture has a 256 x 192 centre of 49152 pixels,
        // so more than about 49 of them must differ from the background.
        EXPECT_GT(shareNotOf(image, CENTRE, background, TOLERANCE), 0.001) << size.width << "x" << size.height;
    }
}

TEST_F(ZEVAOffscreenCaptureTest, TakesOverAViewWithoutTouchingItsWindow)
{
    OffscreenWindow view(320, 240, false);
    ZEVARenderer renderer(view.window, nullptr, nullptr, true);
    // Legend and compass are turned off so that sceneOf can be seen to copy their state: both come
    // back false, while the colour scale, left alone, comes back true.
    renderer.setInfoData(frame, owner->settings);
    renderer.toggleLegend(false);
    renderer.toggleCompass(false);
    renderer.setVisualization(visualization->getResults());
    renderer.getCameraInteractor()->setCameraPosition(FROM_THE_SOUTH);
    renderer.getCameraInteractor()->setCameraDirection(TO_THE_NORTH);
    renderer.getCameraInteractor()->applyCamera(true);
    renderer.render();
    vtkSmartPointer<vtkImageData> const before = grab(view.window);

    ZEVAOffscreenCapture::Scene const scene = ZEVAOffscreenCapture::sceneOf(renderer);
    EXPECT_EQ(scene.visualization, visualization->getResults());
    EXPECT_EQ(scene.frame, frame);
    EXPECT_EQ(scene.settings, owner->settings);
    EXPECT_FALSE(scene.legend);
    EXPECT_FALSE(scene.compass);
    EXPECT_TRUE(scene.colorScale);
    ZEVAPoint3D const& position = renderer.getCameraInteractor()->getCameraPosition();
    EXPECT_DOUBLE_EQ(scene.cameraPosition.x, position.x);
    EXPECT_DOUBLE_EQ(scene.cameraPosition.y, position.y);
    EXPECT_DOUBLE_EQ(scene.cameraPosition.z, position.z);

    // Captured at 800 x 600, larger than the view's 320 x 240, so any resizing of the view's
    // window would show in the size checks below.
    vtkSmartPointer<vtkImageData> image = ZEVAOffscreenCapture::capture(scene, 800, 600);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetDimensions()[0], 800);
    int const* viewSize = view.window->GetSize();
    EXPECT_EQ(viewSize[0], 320);
    EXPECT_EQ(viewSize[1], 240);
    // The view still draws its scene afterwards, labels and colour bar included, as before.
    renderer.render();
    vtkSmartPointer<vtkImageData> const after = grab(view.window);
    EXPECT_GT(shareNotOf(after, CENTRE, dayBackground(), TOLERANCE), 0.001);
    // Fewer than 0.1% of pixels may differ between the view's pictures before and after the
    // capture.
    EXPECT_LT(shareDiffering(before, after, TOLERANCE), 0.001);
}

// A missing visualization, a zero width and a negative height each make capture return a null
// image.
TEST_F(ZEVAOffscreenCaptureTest, RefusesAnEmptySceneOrSize)
{
    ZEVAOffscreenCapture::Scene empty = sceneFromTheSouth();
    empty.visualization.reset();
    EXPECT_FALSE(ZEVAOffscreenCapture::capture(empty, 100, 100));
    EXPECT_FALSE(ZEVAOffscreenCapture::capture(sceneFromTheSouth(), 0, 100));
    EXPECT_FALSE(ZEVAOffscreenCapture::capture(sceneFromTheSouth(), 100, -1));
}

// A 2 x 2 image with the given RGB rows, bottom row first as VTK keeps them.
vtkSmartPointer<vtkImageData> twoByTwo(int components)
{
    vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(2, 2, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, components);
    auto* p = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int i = 0; i < 4; ++i) {
        bool const bottom = i < 2;
        // Bottom pixels are red and top pixels blue; copy_n keeps the first components bytes, so
        // alpha 128 is stored only for 4 components, and a 1-component image holds red alone.
        unsigned char const rgba[4] = { static_cast<unsigned char>(bottom ? 255 : 0), 0,
                                        static_cast<unsigned char>(bottom ? 0 : 255), 128 };
        std::copy_n(rgba, components, p + i * components);
    }
    return image;
}

TEST(ZEVAOffscreenCaptureImage, QImageHasTheTopRowFirst)
{
    for (int components : { 3, 4 }) {
        QImage const picture = ZEVAOffscreenCapture::toQImage(twoByTwo(components));
        ASSERT_EQ(picture.size(), QSize(2, 2)) << components;
        // QImage pixel (0, 0) is top left, which is in VTK's second stored row, the blue one; blue
        // here therefore shows the rows were flipped, and pixel (1, 1) must then be red.
        EXPECT_EQ(QColor(picture.pixel(0, 0)).blue(), 255) << components;
        EXPECT_EQ(QColor(picture.pixel(1, 1)).red(), 255) << components;
        EXPECT_EQ(picture.hasAlphaChannel(), components == 4);
    }
    EXPECT_TRUE(ZEVAOffscreenCapture::toQImage(nullptr).isNull());
    EXPECT_TRUE(ZEVAOffscreenCapture::toQImage(twoByTwo(1)).isNull());
}

} // namespace
