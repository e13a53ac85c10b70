// What a person sees in a 3D view: a generated volume's scene on an off-screen window as the
// service builds it, with legend, colour bar, compass and site marker in their places and the
// style's colours by day and by night. Pictures go to test-pictures/ in the test's working
// directory. Needs an X display (Xvfb).
#include "ZEVARenderer.h"

#include "ZEVACameraInteractor.h"
#include "ZEVARenderTestSupport.h"
#include "ZEVAVisualStyle.h"
#include "ZEVAVisualization.h"

#include "PixelClassification.h"
#include "TestEnvironment.h"
#include "VisualizationTestSupport.h"

#include <vtkLegendBoxActor.h>
#include <vtkScalarBarActor.h>

#include <gtest/gtest.h>

#include <memory>

using namespace RenderTest;
using namespace VisualizationTestSupport;

namespace {

int const WIDTH = 800;
int const HEIGHT = 600;

double const TOLERANCE = 0.02;

// Corners of the view, in fractions of the picture from its lower left.
Region const LEGEND{ 0.01, 0.01, 0.36, 0.19 };
Region const COLOR_BAR{ 0.01, 0.59, 0.05, 0.99 };
Region const COMPASS{ 0.78, 0.75, 1.0, 1.0 };
// Free of every overlay and of the scene seen from the test camera.
Region const EMPTY_SKY{ 0.3, 0.9, 0.7, 1.0 };
Region const SCENE{ 0.2, 0.2, 0.8, 0.75 };

// The outline of a 121 km square volume, 5 km high, with the radar in its centre, built once for
// the whole suite.
class ZEVARendererSceneTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        fixture.reset(new FrameFixture);
        SampleData::SampleProduct sampleFile = exampleVolume();
        sampleFile.xPoints = sampleFile.yPoints = 121;
        sampleFile.xRadar = sampleFile.yRadar = -1;
        frame = fixture->frameOf(sampleFile);
        ASSERT_TRUE(frame);
        owner.reset(new CountingObserver);
        // Only the outline box: the map layers would reach into the corners that the checks read.
        for (int key : { ZEVADisplayState::LAYER_3DPRODUCT, ZEVADisplayState::LAYER_2DPRODUCT, ZEVADisplayState::LAYER_TERRAIN, ZEVADisplayState::LAYER_LATLONGRID, ZEVADisplayState::LAYER_GEOLABELS, ZEVADisplayState::LAYER_RANGERINGS })
            owner->state->getLayer(key)->setVisible(false);
        visualization.reset(new ZEVAVisualization(owner.get()));
        visualization->setSourceData(frame);
        visualization->updateVisualization(true);
        ASSERT_TRUE(TestEnvironment::waitFor([] { return owner->finished > 0; }, 60000));
        item = visualization->getResults();
        ASSERT_TRUE(item);
    }

    static void TearDownTestSuite()
    {
        item.reset();
        visualization.reset();
        owner.reset();
        frame.reset();
        fixture.reset();
    }

    ZEVARendererSceneTest()
        : view(WIDTH, HEIGHT, false)
    {
    }

    // The service's order for a new picture, the camera looking at the volume from the south.
    std::unique_ptr<ZEVARenderer> showScene()
    {
        std::unique_ptr<ZEVARenderer> renderer(new ZEVARenderer(view.window, nullptr, nullptr, true));
        renderer->setInfoData(frame, owner->settings);
        renderer->toggleLegend(true);
        renderer->toggleColorScale(true);
        renderer->setVisualization(item);
        lookFromTheSouth(*renderer);
        return renderer;
    }

    static void lookFromTheSouth(ZEVARenderer& renderer)
    {
        ZEVACameraInteractor* navigator = renderer.getCameraInteractor();
        navigator->setCameraPosition(ZEVAPoint3D(0, -250000, 220000));
        navigator->setCameraDirection(ZEVAPoint3D(0, 250000, -220000));
        navigator->applyCamera(true);
    }

    vtkSmartPointer<vtkImageData> picture(ZEVARenderer& renderer, QString const& name)
    {
        renderer.render();
        vtkSmartPointer<vtkImageData> const image = grab(view.window);
        writePicture(image, name);
        return image;
    }

    static std::unique_ptr<FrameFixture> fixture;
    static ZEVADataFrame::Ptr frame;
    static std::unique_ptr<CountingObserver> owner;
    static std::unique_ptr<ZEVAVisualization> visualization;
    static ZEVAVisualizationPipelineItem::Ptr item;

    OffscreenWindow view;
};

std::unique_ptr<FrameFixture> ZEVARendererSceneTest::fixture;
ZEVADataFrame::Ptr ZEVARendererSceneTest::frame;
std::unique_ptr<CountingObserver> ZEVARendererSceneTest::owner;
std::unique_ptr<ZEVAVisualization> ZEVARendererSceneTest::visualization;
ZEVAVisualizationPipelineItem::Ptr ZEVARendererSceneTest::item;

Colour colourOf(double const rgb[3])
{
    return { rgb[0], rgb[1], rgb[2] };
}

// Share of pixels in a region that are drawn over the background.
double drawn(vtkImageData* image, Region const& region, Colour const& background)
{
    return shareNotOf(image, region, background, TOLERANCE);
}


// Share of pixels that are clearly coloured (not grey).
double colourful(vtkImageData* image, Region const& region)
{
    int all = 0;
    int coloured = 0;
    forEachPixel(image, region, [&](Colour const& c) {
        ++all;
        coloured += PixelClassification::isColoured(c.r, c.g, c.b, 0.25);
    });
    return all ? double(coloured) / all : 0.0;
}

// The corners as the style wants them: background where nothing is drawn, legend text in its
// colour, the colour-bar strip on its own background with a coloured scale, and the compass.
void expectStyledCorners(vtkImageData* image, ZEVARenderer::Style const& style)
{
    Colour const background = colourOf(style.backgroundColor);
    EXPECT_GT(shareOf(image, EMPTY_SKY, background, TOLERANCE), 0.99) << "the style's background";
    double const legend = drawn(image, LEGEND, background);
    EXPECT_GT(legend, 0.01) << "legend text";
    EXPECT_LT(legend, 0.5);
    EXPECT_GT(shareOf(image, LEGEND, colourOf(style.legendTextColor), 0.1), 0.001) << "legend text colour";
    EXPECT_GT(shareOf(image, COLOR_BAR, colourOf(style.colorBarBackgroundColor), TOLERANCE), 0.2)
        << "the strip's own background";
    EXPECT_GT(colourful(image, COLOR_BAR), 0.1) << "the colour scale";
    EXPECT_LT(colourful(image, Region{ 0.06, 0.59, 0.3, 0.99 }), 0.001) << "nothing coloured beside the strip";
    EXPECT_GT(drawn(image, COMPASS, background), 0.01) << "the compass";
}

}

TEST_F(ZEVARendererSceneTest, DayPictureHasSceneLegendColourBarAndCompassInTheirCorners)
{
    std::unique_ptr<ZEVARenderer> const renderer = showScene();
    ASSERT_NE(nullptr, renderer->getLegend());
    EXPECT_EQ(4, renderer->getLegend()->GetNumberOfEntries());
    ASSERT_NE(nullptr, renderer->getColorBar());
    vtkSmartPointer<vtkImageData> const image = picture(*renderer, "renderer-day");

    expectStyledCorners(image, renderer->getStyle());
    Colour const background = colourOf(renderer->getStyle().backgroundColor);
    EXPECT_GT(drawn(image, SCENE, background), 0.003) << "outline and site marker";
    EXPECT_GT(shareOf(image, Region{ 0.45, 0.4, 0.55, 0.6 }, colourOf(renderer->getStyle().siteMarkerColor), 0.1),
              0.005)
        << "the site marker in the middle of the volume";
}

TEST_F(ZEVARendererSceneTest, NightPictureTakesTheNightColours)
{
    std::unique_ptr<ZEVARenderer> const renderer = showScene();
    ZEVARenderer::Style const day = renderer->getStyle();
    renderer->setNightMode(true);
    renderer->updateLights();
    ZEVARenderer::Style const& night = renderer->getStyle();
    ASSERT_FALSE(near(colourOf(day.backgroundColor), colourOf(night.backgroundColor), 0.1))
        << "the shipped style has a night of its own";
    vtkSmartPointer<vtkImageData> const image = picture(*renderer, "renderer-night");
    expectStyledCorners(image, night);
}

TEST_F(ZEVARendererSceneTest, HiddenLegendAndColourBarLeaveAtTheNextItem)
{
    std::unique_ptr<ZEVARenderer> const renderer = showScene();
    Colour const background = colourOf(renderer->getStyle().backgroundColor);
    renderer->toggleLegend(false);
    renderer->toggleColorScale(false);
    vtkSmartPointer<vtkImageData> const before = picture(*renderer, "renderer-toggled-before-next-item");
    EXPECT_GT(drawn(before, LEGEND, background), 0.01) << "still shown until the next item";
    EXPECT_GT(colourful(before, COLOR_BAR), 0.1);

    renderer->setVisualization(item);
    vtkSmartPointer<vtkImageData> const after = picture(*renderer, "renderer-toggled-next-item");
    EXPECT_EQ(0.0, drawn(after, LEGEND, background));
    EXPECT_GT(shareOf(after, COLOR_BAR, background, TOLERANCE), 0.99);
    EXPECT_GT(drawn(after, COMPASS, background), 0.01);
    EXPECT_GT(drawn(after, SCENE, background), 0.003);
}

TEST_F(ZEVARendererSceneTest, RemovedSceneKeepsCompassAndColourBar)
{
    std::unique_ptr<ZEVARenderer> const renderer = showScene();
    Colour const background = colourOf(renderer->getStyle().backgroundColor);
    renderer->removeVisualization();
    vtkSmartPointer<vtkImageData> const image = picture(*renderer, "renderer-removed");
    EXPECT_EQ(0.0, drawn(image, SCENE, background));
    EXPECT_EQ(0.0, drawn(image, LEGEND, background));
    EXPECT_GT(colourful(image, COLOR_BAR), 0.1);
    EXPECT_GT(drawn(image, COMPASS, background), 0.01);
}
