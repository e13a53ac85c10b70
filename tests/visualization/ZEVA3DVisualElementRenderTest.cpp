// The 3D product element's props rendered off screen, looking straight down on a generated storm:
// coloured where the storm is, in the colour scale's colours, background elsewhere. Needs an X
// display (run under Xvfb). The pictures are written to test-pictures/ in the build tree.
#include "ZEVA3DVisualElement.h"

#include "ZEVA3DVisualElementTestSupport.h"
#include "ZEVAColormap.h"
#include "ZEVADataType.h"
#include "ZEVARenderTestSupport.h"

#include <QDir>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataArray.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkImageData.h>
#include <vtkLight.h>
#include <vtkPointData.h>
#include <vtkPropAssembly.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Element3dTest;

namespace {

int const PICTURE_SIZE = 500;
double const BACKGROUND[3] = { 0.15, 0.15, 0.2 };
ZEVADataType const DBZ8(SampleData::RAW_DBZ8);

struct Rgb
{
    double r;
    double g;
    double b;
};

// A rendered picture, channels 0..1, row 0 at the bottom.
class Picture
{
public:
    explicit Picture(vtkImageData* image)
        : _image(image)
    {
        int dims[3];
        image->GetDimensions(dims);
        _width = dims[0];
        _height = dims[1];
    }

    int width() const { return _width; }
    int height() const { return _height; }
    Rgb at(int x, int y) const
    {
        vtkDataArray* scalars = _image->GetPointData()->GetScalars();
        vtkIdType const id = static_cast<vtkIdType>(y) * _width + x;
        return Rgb{ scalars->GetComponent(id, 0) / 255.0, scalars->GetComponent(id, 1) / 255.0,
                    scalars->GetComponent(id, 2) / 255.0 };
    }

private:
    vtkSmartPointer<vtkImageData> _image;
    int _width;
    int _height;
};

double distance(Rgb const& a, Rgb const& b)
{
    return std::max({ std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b) });
}

bool isBackground(Rgb const& pixel)
{
    return distance(pixel, Rgb{ BACKGROUND[0], BACKGROUND[1], BACKGROUND[2] }) <= 1.5 / 255.0;
}

// The highest value of each column of the element's data set, looked up for scene points.
class ColumnMaxima
{
public:
    explicit ColumnMaxima(vtkImageData* data)
    {
        data->GetDimensions(_dims);
        data->GetSpacing(_spacing);
        // The first sample's position: a shrunk grid's extent does not start at 0.
        data->GetPoint(0, _origin);
        vtkDataArray* scalars = data->GetPointData()->GetScalars();
        _max.assign(static_cast<size_t>(_dims[0]) * _dims[1], 0.0);
        for (int k = 0; k < _dims[2]; ++k)
            for (int j = 0; j < _dims[1]; ++j)
                for (int i = 0; i < _dims[0]; ++i) {
                    double& top = _max[static_cast<size_t>(j) * _dims[0] + i];
                    top = std::max(top, scalars->GetComponent((static_cast<vtkIdType>(k) * _dims[1] + j) * _dims[0] + i, 0));
                }
    }

    // The lowest and the highest column maximum of the (up to) four columns around (x, y); both
    // 0 outside the grid.
    void around(double x, double y, double* lowest, double* highest) const
    {
        double const u = (x - _origin[0]) / _spacing[0];
        double const v = (y - _origin[1]) / _spacing[1];
        *lowest = 1e9;
        *highest = 0.0;
        if (u < 0.0 || v < 0.0 || u > _dims[0] - 1 || v > _dims[1] - 1) {
            *lowest = 0.0;
            return;
        }
        int const i0 = static_cast<int>(std::floor(u));
        int const j0 = static_cast<int>(std::floor(v));
        for (int j = j0; j <= std::min(j0 + 1, _dims[1] - 1); ++j)
            for (int i = i0; i <= std::min(i0 + 1, _dims[0] - 1); ++i) {
                double const m = _max[static_cast<size_t>(j) * _dims[0] + i];
                *lowest = std::min(*lowest, m);
                *highest = std::max(*highest, m);
            }
    }

private:
    int _dims[3];
    double _origin[3];
    double _spacing[3];
    std::vector<double> _max;
};

// Whether the pixel is the colour dimmed by shading: k * colour with k from 0.6 to 1.
bool isShadeOf(Rgb const& pixel, Rgb const& colour)
{
    double const dot = pixel.r * colour.r + pixel.g * colour.g + pixel.b * colour.b;
    double const norm = colour.r * colour.r + colour.g * colour.g + colour.b * colour.b;
    double const k = dot / norm;
    Rgb const shaded{ k * colour.r, k * colour.g, k * colour.b };
    return k >= 0.6 && k <= 1.02 && distance(pixel, shaded) <= 0.06;
}

// Tallies pixels over columns that must show the background, over columns that must show the
// storm, and whether the storm's pixels have the expected colour.
struct Counts
{
    int mustBeBackground = 0;
    int notBackground = 0;
    int mustBeStorm = 0;
    int storm = 0;
    int coloured = 0;
    int expectedColour = 0;

    void add(Rgb const& pixel, bool outside, bool inside, bool colourMatches)
    {
        bool const background = isBackground(pixel);
        mustBeBackground += outside ? 1 : 0;
        notBackground += outside && !background ? 1 : 0;
        mustBeStorm += inside ? 1 : 0;
        storm += inside && !background ? 1 : 0;
        coloured += inside && !background ? 1 : 0;
        expectedColour += inside && !background && colourMatches ? 1 : 0;
    }

    void expectStormShown(double value) const
    {
        EXPECT_GT(mustBeBackground, 100000) << value;
        EXPECT_EQ(0, notBackground) << value;
        EXPECT_GT(mustBeStorm, 1000) << value;
        EXPECT_GE(storm, 0.99 * mustBeStorm) << value;
        EXPECT_GE(expectedColour, 0.97 * coloured) << value;
    }
};

class ZEVA3DVisualElementRenderTest : public ::testing::Test, protected ElementFixture
{
protected:
    // One window for the suite: every window is another connection to the X server.
    static void SetUpTestSuite()
    {
        window = vtkRenderWindow::New();
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(PICTURE_SIZE, PICTURE_SIZE);
        interactor = vtkGenericRenderWindowInteractor::New();
        interactor->SetRenderWindow(window);
        interactor->Initialize();
        stormFiles = new ProductFiles;
        storm = new ZEVAFile::CPtr(stormFiles->storm(SampleData::SampleProduct()));
    }

    static void TearDownTestSuite()
    {
        delete storm;
        delete stormFiles;
        interactor->Delete();
        window->Delete();
    }

    // Renders the element's prop, as the scene holds it in its result assembly, seen from straight
    // above the grid's centre; 0.5 grid units per pixel.
    Picture render(char const* name, bool fromTheSide = false)
    {
        vtkSmartPointer<vtkRenderer> const renderer = vtkSmartPointer<vtkRenderer>::New();
        renderer->SetBackground(BACKGROUND[0], BACKGROUND[1], BACKGROUND[2]);
        // A dim headlight: ambient (0.7) and diffuse light add up to at most the surface colour.
        vtkSmartPointer<vtkLight> const light = vtkSmartPointer<vtkLight>::New();
        light->SetLightTypeToHeadlight();
        light->SetIntensity(0.3);
        renderer->AddLight(light);
        vtkSmartPointer<vtkPropAssembly> const scene = vtkSmartPointer<vtkPropAssembly>::New();
        scene->AddPart(element.getProp());
        renderer->AddViewProp(scene);
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->ParallelProjectionOn();
        camera->SetFocalPoint(CENTRE, CENTRE, 30.0);
        camera->SetPosition(CENTRE, CENTRE, 1000.0);
        camera->SetViewUp(0.0, 1.0, 0.0);
        camera->SetParallelScale(0.5 * PICTURE_SIZE * UNITS_PER_PIXEL);
        if (fromTheSide) {
            camera->ParallelProjectionOff();
            camera->SetPosition(CENTRE, CENTRE - 260.0, 160.0);
            camera->SetFocalPoint(CENTRE, CENTRE, 0.0);
            camera->SetViewUp(0.0, 0.0, 1.0);
        }
        renderer->ResetCameraClippingRange();
        window->AddRenderer(renderer);
        window->Render();

        vtkSmartPointer<vtkImageData> const image = RenderTest::grab(window);
        window->RemoveRenderer(renderer);
        RenderTest::writePicture(image, name);
        return Picture(image);
    }

    Rgb scaleColour(double raw) const
    {
        double rgb[3];
        scale.getMap()->GetColor(raw, rgb);
        return Rgb{ rgb[0], rgb[1], rgb[2] };
    }

    // Scene point of the centre of pixel (x, y).
    static double sceneX(int x) { return CENTRE + (x + 0.5 - 0.5 * PICTURE_SIZE) * UNITS_PER_PIXEL; }
    static double sceneY(int y) { return CENTRE + (y + 0.5 - 0.5 * PICTURE_SIZE) * UNITS_PER_PIXEL; }

    ZEVAColormap const scale{ "Default", DBZ8, ZEVAColormap::RAW_VALUES };

    static vtkRenderWindow* window;
    static vtkGenericRenderWindowInteractor* interactor;
    static ProductFiles* stormFiles;
    static ZEVAFile::CPtr* storm;
    // The default storm grid is 250 x 250 points.
    static constexpr double CENTRE = 124.5;
    static constexpr double UNITS_PER_PIXEL = 0.54;
};

vtkRenderWindow* ZEVA3DVisualElementRenderTest::window = nullptr;
vtkGenericRenderWindowInteractor* ZEVA3DVisualElementRenderTest::interactor = nullptr;
ProductFiles* ZEVA3DVisualElementRenderTest::stormFiles = nullptr;
ZEVAFile::CPtr* ZEVA3DVisualElementRenderTest::storm = nullptr;

}

// One opaque iso-surface: every pixel over columns that reach the iso value shows the surface in the
// scale's colour at that value (shaded, never brighter), every pixel over columns that stay below it
// shows the background.
TEST_F(ZEVA3DVisualElementRenderTest, IsoSurfaceCoversTheColumnsReachingItsValueInItsColour)
{
    for (double const iso : { 22.0, 37.0 }) {
        element.invalidate();
        element.update(surfaceParams(*storm, IsoMap{ { iso, 100 } }, 4, 1, 1.0), true, noAbort);
        ASSERT_TRUE(element.getProp()) << iso;
        Picture const picture = render(iso < 30.0 ? "surface-22dbz" : "surface-37dbz");
        ColumnMaxima const columns(vtkImageData::SafeDownCast(element.getVTKDataSet()));
        double const raw = DBZ8.displayToAbsoluteValue(iso);
        Rgb const colour = scaleColour(raw);

        Counts counts;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                Rgb const pixel = picture.at(x, y);
                double lowest, highest;
                columns.around(sceneX(x), sceneY(y), &lowest, &highest);
                counts.add(pixel, highest < raw, lowest >= raw, isShadeOf(pixel, colour));
            }
        counts.expectStormShown(iso);
    }
}

// A volume whose opacity steps up between 35 and 36 dBZ: nothing over columns below 35 dBZ, and
// over columns above 40 dBZ the yellow and gold of the 35 to 45 dBZ bands that the rays meet first.
TEST_F(ZEVA3DVisualElementRenderTest, VolumeShowsTheColoursOfTheValuesWhereItTurnsOpaque)
{
    element.update(volumeParams(*storm, 35.0, 0.0, 36.0, 100.0), true, noAbort);
    ASSERT_TRUE(element.getProp());
    Picture const picture = render("volume-35dbz");
    ColumnMaxima const columns(vtkImageData::SafeDownCast(element.getVTKDataSet()));
    Rgb const yellow = scaleColour(DBZ8.displayToAbsoluteValue(37.5));
    Rgb const gold = scaleColour(DBZ8.displayToAbsoluteValue(42.5));

    Counts counts;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            Rgb const pixel = picture.at(x, y);
            double lowest, highest;
            columns.around(sceneX(x), sceneY(y), &lowest, &highest);
            bool const inScale = distance(pixel, yellow) <= 0.12 || distance(pixel, gold) <= 0.12;
            counts.add(pixel, highest < DBZ8.displayToAbsoluteValue(35.0), lowest >= DBZ8.displayToAbsoluteValue(40.0),
                       inScale);
        }
    counts.expectStormShown(35.0);
}

// The product settings' kind of look, from straight above and from the side: the storm is drawn,
// columns without echo above the lowest iso value or the ramp's start stay background.
TEST_F(ZEVA3DVisualElementRenderTest, StormLooksLikeAStormInBothModes)
{
    struct Case
    {
        char const* name;
        boost::shared_ptr<ZEVALayerParameters3d> params;
        double lowest;
    };
    Case const cases[] = {
        { "surface-storm", surfaceParams(*storm, IsoMap{ { 15.0, 40 }, { 30.0, 70 }, { 45.0, 100 } }, 4, 1, 1.0),
          15.0 },
        { "volume-storm", volumeParams(*storm, 10.0, 1.0, 50.0, 100.0), 10.0 },
    };
    for (Case const& c : cases) {
        element.invalidate();
        c.params->setDataShrinkH(4);
        c.params->setDataSmooth(1.0);
        element.update(c.params, true, noAbort);
        ASSERT_TRUE(element.getProp()) << c.name;
        Picture const picture = render(c.name);
        ColumnMaxima const columns(vtkImageData::SafeDownCast(element.getVTKDataSet()));
        double const raw = DBZ8.displayToAbsoluteValue(c.lowest);
        int coloured = 0;
        int stray = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                bool const background = isBackground(picture.at(x, y));
                double lowest, highest;
                columns.around(sceneX(x), sceneY(y), &lowest, &highest);
                coloured += background ? 0 : 1;
                stray += !background && highest <= raw ? 1 : 0;
            }
        EXPECT_GT(coloured, 5000) << c.name;
        EXPECT_EQ(0, stray) << c.name;

        Picture const side = render((QByteArray(c.name) + "-side").constData(), true);
        int sideColoured = 0;
        for (int y = 0; y < side.height(); ++y)
            for (int x = 0; x < side.width(); ++x)
                sideColoured += isBackground(side.at(x, y)) ? 0 : 1;
        EXPECT_GT(sideColoured, 5000) << c.name;
        EXPECT_TRUE(isBackground(side.at(0, side.height() - 1))) << c.name;
        EXPECT_TRUE(isBackground(side.at(side.width() - 1, side.height() - 1))) << c.name;
    }
}
