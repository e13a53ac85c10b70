// Radial velocity in the 3D product element: an echo of receding flow with no data around it is
// drawn in the colours of receding flow only, as a volume and as iso-surfaces, at the default and
// at full resolution; no iso-surface of approaching flow arises at its edge. Needs an X display
// (run under Xvfb). The pictures are written to test-pictures/ in the build tree.
#include "ZEVA3DVisualElement.h"

#include "ZEVA3DVisualElementTestSupport.h"
#include "ZEVAColormap.h"
#include "ZEVADataType.h"
#include "ZEVARenderTestSupport.h"

#include <vtkAssembly.h>
#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkLight.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkProp3DCollection.h>
#include <vtkPropAssembly.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeMapper.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace Element3dTest;

namespace {

int const GRID = 80;
int const LEVELS = 8;
int const PICTURE_SIZE = 400;
// Raw 8-bit velocities with a Nyquist velocity of 30 m/s: 200 is +17 m/s, 230 +24 m/s.
unsigned const RECEDING = 200;
unsigned const FAST_RECEDING = 230;

// A disc of receding flow, radius 25, in the lowest four levels, with a faster core of radius 8 in
// levels 1 and 2; no data elsewhere.
SampleData::SampleProduct velocityGrid()
{
    SampleData::SampleProduct sampleFile = smallGrid(GRID, GRID, LEVELS);
    sampleFile.rawType = SampleData::RAW_VELOCITY8;
    sampleFile.prf = 1000;
    sampleFile.wavelength = 600;
    sampleFile.multiPrfMode = 1;
    return sampleFile;
}

std::vector<unsigned> discSamples()
{
    std::vector<unsigned> samples;
    double const centre = 0.5 * (GRID - 1);
    for (int k = 0; k < LEVELS; ++k)
        for (int j = 0; j < GRID; ++j)
            for (int i = 0; i < GRID; ++i) {
                double const r = std::hypot(i - centre, j - centre);
                unsigned sample = 0;
                if (k <= 3 && r <= 25.0)
                    sample = (k == 1 || k == 2) && r <= 8.0 ? FAST_RECEDING : RECEDING;
                samples.push_back(sample);
            }
    return samples;
}

struct Resolution
{
    char const* name;
    int shrinkH;
    double smooth;
};

Resolution const RESOLUTIONS[] = { { "default", 4, 1.0 }, { "full", 1, 0.0 } };

// The settings: the demo's ramp, iso-surfaces at -10, +10 and +20 m/s.
IsoMap const ISO_SURFACES{ { -10.0, 50 }, { 10.0, 50 }, { 20.0, 100 } };
double const RAMP_LOW = -30.0;
double const RAMP_HIGH = 30.0;

class ZEVA3DVisualElementVelocityTest : public ::testing::Test, protected ElementFixture
{
protected:
    static void SetUpTestSuite()
    {
        RenderTest::openSuiteWindow(window, renderer, interactor, PICTURE_SIZE, PICTURE_SIZE);
        window->SetMultiSamples(0);
        // A dim headlight on black: a pixel is a scale colour times a factor up to 1.
        vtkSmartPointer<vtkLight> const light = vtkSmartPointer<vtkLight>::New();
        light->SetLightTypeToHeadlight();
        light->SetIntensity(0.3);
        renderer->AddLight(light);
        renderer->SetBackground(0.0, 0.0, 0.0);
    }
    static void TearDownTestSuite() { RenderTest::closeSuiteWindow(window, renderer, interactor); }

    void SetUp() override
    {
        file = files.withSamples(velocityGrid(), discSamples());
        scale.reset(new ZEVAColormap("Default", type(), ZEVAColormap::RAW_VALUES));
    }

    ZEVADataType type() const { return file->getDataType(); }

    boost::shared_ptr<ZEVALayerParameters3d> parameters(ZEVAProductSettings::RenderingType mode,
                                                        Resolution const& resolution) const
    {
        boost::shared_ptr<ZEVALayerParameters3d> const p =
            surfaceParams(file, ISO_SURFACES, resolution.shrinkH, 1, resolution.smooth);
        p->setRenderingType(mode);
        p->setVolumeValueLow(RAMP_LOW);
        p->setVolumeOpacityLow(20.0);
        p->setVolumeValueHigh(RAMP_HIGH);
        p->setVolumeOpacityHigh(60.0);
        return p;
    }

    // The element's prop seen from straight above or obliquely from the south, the echo filling
    // most of the picture.
    vtkSmartPointer<vtkImageData> render(QString const& name, bool oblique)
    {
        vtkSmartPointer<vtkPropAssembly> const scene = vtkSmartPointer<vtkPropAssembly>::New();
        scene->AddPart(element.getProp());
        renderer->AddViewProp(scene);
        vtkCamera* camera = renderer->GetActiveCamera();
        double const centre = 0.5 * (GRID - 1);
        camera->SetFocalPoint(centre, centre, 8.0);
        camera->SetPosition(centre, oblique ? centre - 100.0 : centre, oblique ? 90.0 : 120.0);
        camera->SetViewUp(0.0, oblique ? 0.0 : 1.0, oblique ? 1.0 : 0.0);
        camera->SetViewAngle(40.0);
        renderer->ResetCameraClippingRange();
        window->Render();
        vtkSmartPointer<vtkImageData> const image = RenderTest::grab(window);
        renderer->RemoveViewProp(scene);
        RenderTest::writePicture(image, name);
        return image;
    }

    // The raw value whose scale colour has the hue of the pixel: the one whose colour points in
    // the nearest direction, so that shading and blending with the black background do not count.
    unsigned rawOfHue(RenderTest::Colour const& pixel) const
    {
        double const length = std::sqrt(pixel.r * pixel.r + pixel.g * pixel.g + pixel.b * pixel.b);
        unsigned best = 0;
        double bestCosine = -2.0;
        for (unsigned raw = type().getMinAbsValue(); raw <= type().getMaxAbsValue(); ++raw) {
            double rgb[3];
            scale->getMap()->GetColor(raw, rgb);
            double const norm = std::sqrt(rgb[0] * rgb[0] + rgb[1] * rgb[1] + rgb[2] * rgb[2]);
            double const cosine = (pixel.r * rgb[0] + pixel.g * rgb[1] + pixel.b * rgb[2]) / (length * norm);
            if (cosine > bestCosine) {
                bestCosine = cosine;
                best = raw;
            }
        }
        return best;
    }

    struct Tally
    {
        int echo = 0;
        int approaching = 0;
    };

    // Pixels clearly brighter than the background are the echo's; those whose hue is the colour
    // of a negative velocity count as approaching flow.
    Tally tally(vtkImageData* image) const
    {
        Tally tally;
        RenderTest::forEachPixel(image, RenderTest::Region{ 0.0, 0.0, 1.0, 1.0 }, [&](RenderTest::Colour const& c) {
            if (std::max({ c.r, c.g, c.b }) < 12.0 / 255.0)
                return;
            ++tally.echo;
            if (type().absoluteToDisplayValue(rawOfHue(c)) < 0.0)
                ++tally.approaching;
        });
        return tally;
    }

    // The number of surface points of the iso value (display units) that reach the mapper.
    int surfacePoints(double iso) const
    {
        vtkActor* actor = vtkActor::SafeDownCast(element.getProp());
        vtkDataArray* scalars = actor->GetMapper()->GetInput()->GetPointData()->GetScalars();
        int count = 0;
        for (vtkIdType id = 0; scalars && id < scalars->GetNumberOfTuples(); ++id)
            count += scalars->GetComponent(id, 0) == type().displayToAbsoluteValue(iso) ? 1 : 0;
        return count;
    }

    ProductFiles files;
    ZEVAFile::CPtr file;
    std::unique_ptr<ZEVAColormap const> scale;

    static vtkRenderWindow* window;
    static vtkRenderer* renderer;
    static vtkGenericRenderWindowInteractor* interactor;
};

vtkRenderWindow* ZEVA3DVisualElementVelocityTest::window = nullptr;
vtkRenderer* ZEVA3DVisualElementVelocityTest::renderer = nullptr;
vtkGenericRenderWindowInteractor* ZEVA3DVisualElementVelocityTest::interactor = nullptr;

}

// No pixel of the echo takes the colour of approaching flow, seen from above and obliquely, as a
// volume with the demo's ramp and as iso-surfaces, at the default and at full resolution; the
// surfaces of -10 and +10 m/s, which no sample crosses, do not exist, the +20 m/s surface around
// the faster core does.
TEST_F(ZEVA3DVisualElementVelocityTest, EchoOfRecedingFlowShowsNoApproachingFlow)
{
    for (ZEVAProductSettings::RenderingType const mode :
         { ZEVAProductSettings::VOLUME, ZEVAProductSettings::SURFACE }) {
        for (Resolution const& resolution : RESOLUTIONS) {
            QString const name = QString("velocity-%1-%2")
                                     .arg(mode == ZEVAProductSettings::VOLUME ? "volume" : "surface")
                                     .arg(resolution.name);
            element.invalidate();
            element.update(parameters(mode, resolution), true, noAbort);
            ASSERT_TRUE(element.getProp()) << name.toStdString();
            if (mode == ZEVAProductSettings::SURFACE) {
                EXPECT_EQ(0, surfacePoints(-10.0)) << name.toStdString();
                EXPECT_EQ(0, surfacePoints(10.0)) << name.toStdString();
                EXPECT_GT(surfacePoints(20.0), 20) << name.toStdString();
            }
            for (bool const oblique : { false, true }) {
                vtkSmartPointer<vtkImageData> const image = render(name + (oblique ? "-oblique" : ""), oblique);
                Tally const counts = tally(image);
                EXPECT_GT(counts.echo, mode == ZEVAProductSettings::VOLUME ? 20000 : 1000)
                    << name.toStdString() << " " << oblique;
                EXPECT_EQ(0, counts.approaching) << name.toStdString() << " " << oblique << " of " << counts.echo;
            }
        }
    }
}

// The data set that the cursor tool and the product information probe keep no data as it is; the
// volume is drawn from the filled samples, opaque over the disc and transparent at the no-data
// sample next to it.
TEST_F(ZEVA3DVisualElementVelocityTest, ProbedDataKeepNoDataWhileTheVolumeIsFilled)
{
    element.update(parameters(ZEVAProductSettings::VOLUME, RESOLUTIONS[1]), true, noAbort);
    vtkImageData* data = vtkImageData::SafeDownCast(element.getVTKDataSet());
    ASSERT_TRUE(data);
    int const inside[3] = { 39, 39, 0 };
    // Next to the disc's edge, at radius 25.5.
    int const edge[3] = { 14, 39, 0 };
    EXPECT_EQ(RECEDING, data->GetScalarComponentAsDouble(inside[0], inside[1], inside[2], 0));
    EXPECT_EQ(0.0, data->GetScalarComponentAsDouble(edge[0], edge[1], edge[2], 0));
    EXPECT_EQ(0.0, data->GetScalarComponentAsDouble(39, 5, 1, 0));

    vtkAssembly* assembly = vtkAssembly::SafeDownCast(element.getProp());
    ASSERT_TRUE(assembly);
    vtkVolume* volume = vtkVolume::SafeDownCast(assembly->GetParts()->GetItemAsObject(1));
    ASSERT_TRUE(volume);
    vtkImageData* drawn = vtkImageData::SafeDownCast(volume->GetMapper()->GetDataSetInput());
    ASSERT_TRUE(drawn);
    ASSERT_EQ(2, drawn->GetNumberOfScalarComponents());
    vtkPiecewiseFunction* opacity = volume->GetProperty()->GetScalarOpacity(0);
    EXPECT_EQ(RECEDING, drawn->GetScalarComponentAsDouble(inside[0], inside[1], inside[2], 0));
    EXPECT_GT(opacity->GetValue(drawn->GetScalarComponentAsDouble(inside[0], inside[1], inside[2], 1)), 0.2);
    EXPECT_EQ(RECEDING, drawn->GetScalarComponentAsDouble(edge[0], edge[1], edge[2], 0));
    EXPECT_EQ(0.0, opacity->GetValue(drawn->GetScalarComponentAsDouble(edge[0], edge[1], edge[2], 1)));
}
