// The flat layers in a scene: placed by the scene layout they meet at the radar. In a window (runs
// under Xvfb): a generated MAX product placed from grid units under the radar, above it terrain that rises over the layer's plane, the grid and the range rings, and a
// translucent volume over all of it, composed in the scene's draw order. The 2D layer must show
// through the volume and over the terrain, under the rings.
#include "ZEVA2DVisualElement.h"
#include "ZEVALatLonGridElement.h"
#include "ZEVARadarRingsElement.h"

#include "FlatLayerTestSupport.h"
#include "PixelClassification.h"
#include "SampleData.h"
#include "SampleGrid.h"
#include "VisualizationTestSupport.h"
#include "ZEVARenderTestSupport.h"
#include "ZEVASceneLayout.h"
#include "ZEVAVisualGroup.h"

#include <QTemporaryDir>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropAssembly.h>
#include <vtkSmartVolumeMapper.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace RenderTest;

namespace {

double const THOUSANDTHS = 0.001;
Colour const TERRAIN{ 0.62, 0.58, 0.5 };
Colour const BACKGROUND{ 0.15, 0.25, 0.3 };

// Where the prop's placement puts a point of its own frame.
ZEVAPoint3D placed(vtkProp* prop, double x, double y)
{
    vtkProp3D* prop3D = vtkProp3D::SafeDownCast(prop);
    EXPECT_TRUE(prop3D);
    if (!prop3D)
        return ZEVAPoint3D();
    double const local[4] = { x, y, 0.0, 1.0 };
    double world[4];
    prop3D->GetMatrix()->MultiplyPoint(local, world);
    return ZEVAPoint3D(world[0], world[1], world[2]);
}

// Opaque ground 400 m above the 2D layer's plane, wider than the product.
vtkSmartPointer<vtkActor> terrain(double halfSide, double height)
{
    vtkNew<vtkPlaneSource> plane;
    plane->SetOrigin(-halfSide, -halfSide, height);
    plane->SetPoint1(halfSide, -halfSide, height);
    plane->SetPoint2(-halfSide, halfSide, height);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(plane->GetOutputPort());
    vtkSmartPointer<vtkActor> actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    actor->GetProperty()->SetColor(TERRAIN.r, TERRAIN.g, TERRAIN.b);
    actor->GetProperty()->LightingOff();
    return actor;
}

// A translucent whitish cloud around the radar reaching below and above the layer's plane, drawn
// by the GPU ray caster as the 3D product's volume is.
vtkSmartPointer<vtkVolume> cloud(double radius)
{
    int const n = 32;
    vtkNew<vtkImageData> image;
    image->SetDimensions(n, n, n / 2);
    double const spacing = 2.0 * radius / (n - 1);
    image->SetSpacing(spacing, spacing, spacing / 4.0);
    image->SetOrigin(-radius, -radius, -2000.0);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    for (int k = 0; k < n / 2; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                double const x = (i - (n - 1) / 2.0) / (n / 2.0);
                double const y = (j - (n - 1) / 2.0) / (n / 2.0);
                double const r2 = x * x + y * y;
                *static_cast<unsigned char*>(image->GetScalarPointer(i, j, k)) =
                    static_cast<unsigned char>(200.0 * std::exp(-3.0 * r2));
            }
    vtkNew<vtkSmartVolumeMapper> mapper;
    mapper->SetInputData(image);
    vtkNew<vtkColorTransferFunction> colours;
    colours->AddRGBPoint(0.0, 0.9, 0.9, 1.0);
    colours->AddRGBPoint(200.0, 1.0, 1.0, 1.0);
    vtkNew<vtkPiecewiseFunction> opacity;
    opacity->AddPoint(0.0, 0.0);
    opacity->AddPoint(200.0, 0.15);
    vtkNew<vtkVolumeProperty> property;
    property->SetColor(colours);
    property->SetScalarOpacity(opacity);
    property->SetScalarOpacityUnitDistance(spacing);
    property->ShadeOff();
    vtkSmartPointer<vtkVolume> volume = vtkSmartPointer<vtkVolume>::New();
    volume->SetMapper(mapper);
    volume->SetProperty(property);
    return volume;
}

class ZEVA2DLayerSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sampleFile.productType = SampleData::PRODUCT_MAX;
        sampleFile.zPoints = 1;
        QString const path = dir.filePath(SampleData::productFileName(sampleFile));
        QString error;
        ASSERT_TRUE(SampleData::writeProductFile(path, sampleFile, &error)) << error.toStdString();
        file.reset(new ZEVAFile(path));
        ASSERT_TRUE(file->isValid());

        boost::shared_ptr<ZEVALayerParameters2d> params2d(new ZEVALayerParameters2d);
        params2d->setDataFile(file);
        product.update(params2d, true, noAbort);
        ASSERT_TRUE(product.getProp());

        double const halfDiagonal = 0.5 * std::hypot(file->getWidthM(), file->getLengthM());
        boost::shared_ptr<ZEVALayerParametersRadarRings> paramsRings(new ZEVALayerParametersRadarRings);
        paramsRings->setSiteLocation(file->getSiteCoordinates());
        paramsRings->setRange(20000.0 * std::ceil(halfDiagonal / 20000.0));
        paramsRings->setMetricUnits(true);
        rings.update(paramsRings, true, noAbort);

        boost::shared_ptr<ZEVALayerParametersLatLonGrid> paramsGrid(new ZEVALayerParametersLatLonGrid);
        paramsGrid->setGeoProjection(file->getGeoProjection());
        paramsGrid->setRange(1.5 * halfDiagonal);
        grid.update(paramsGrid, true, noAbort);
        place();
    }

    // As the visualization places the layers with the radar at the scene origin: the 2D product
    // scaled from grid units, its radar's grid point at the origin, lifted to the radar's elevation
    // like the rings; the grid on the plane z = 0.
    void place()
    {
        double const stepX = file->getWidthM() / (file->getXPoints() - 1);
        double const stepY = file->getLengthM() / (file->getYPoints() - 1);
        elevation = file->getRadarElevation();
        vtkProp3D* layer = vtkProp3D::SafeDownCast(product.getProp());
        layer->SetScale(stepX, stepY, 1.0);
        layer->SetPosition(-file->getXRadar() * THOUSANDTHS * stepX, -file->getYRadar() * THOUSANDTHS * stepY,
                           elevation);
        vtkProp3D::SafeDownCast(rings.getProp())->SetPosition(0.0, 0.0, elevation);
    }

    // Terrain 0, 2D product 100, grid 101, rings 110, volume 200.
    vtkSmartPointer<vtkImageData> render(vtkProp* productProp)
    {
        OffscreenWindow view(800, 600, false);
        vtkNew<vtkRenderer> renderer;
        view.window->AddRenderer(renderer);
        renderer->SetBackground(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b);
        vtkNew<vtkPropAssembly> scene;
        scene->AddPart(terrain(300000.0, elevation + 400.0));
        scene->AddPart(productProp);
        scene->AddPart(grid.getProp());
        scene->AddPart(rings.getProp());
        scene->AddPart(cloud(100000.0));
        renderer->AddViewProp(scene);
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->SetFocalPoint(0.0, 0.0, 0.0);
        camera->SetPosition(0.0, -330000.0, 380000.0);
        camera->SetViewUp(0.0, 1.0, 0.0);
        camera->SetViewAngle(45.0);
        renderer->ResetCameraClippingRange();
        view.window->Render();
        return grab(view.window);
    }

    static int saturatedPixels(vtkImageData* image)
    {
        int count = 0;
        forEachPixel(image, Region{ 0.0, 0.0, 1.0, 1.0 }, [&](Colour const& c) { count += PixelClassification::isColoured(c.r, c.g, c.b, 0.3) ? 1 : 0; });
        return count;
    }

    QTemporaryDir tempDir;
    QDir dir{ tempDir.path() };
    SampleData::SampleProduct sampleFile;
    ZEVAFile::CPtr file;
    ZEVAVisualGroup::Ptr radarGroup = ZEVAVisualGroup::makeGroup(10);
    ZEVAVisualGroup::Ptr geoGroup = ZEVAVisualGroup::makeGroup(40);
    ZEVA2DVisualElement product{ radarGroup.get(), 13 };
    ZEVARadarRingsElement rings{ geoGroup.get(), 44 };
    ZEVALatLonGridElement grid{ geoGroup.get(), 42 };
    ZEVAVisualElement::AbortFlag noAbort{ false };
    double elevation = 0.0;
};

}

TEST_F(ZEVA2DLayerSceneTest, TheProductShowsThroughTheVolumeAndOverTheTerrainUnderTheRings)
{
    vtkSmartPointer<vtkImageData> const image = render(product.getProp());
    QString const picture = writePicture(image, "ZEVA2DLayerScene");
    SCOPED_TRACE(picture.toStdString());

    int const coloured = saturatedPixels(image);
    EXPECT_GT(coloured, 5000) << "the 2D layer is hidden";

    // Drawn depth-tested, the same product lies hidden under the terrain.
    std::vector<vtkActor*> const parts = FlatLayerTest::partsOf(product.getProp());
    ASSERT_EQ(1u, parts.size());
    vtkSmartPointer<vtkImageData> const hidden = render(parts.front());
    writePicture(hidden, "ZEVA2DLayerSceneDepthTested");
    EXPECT_LT(saturatedPixels(hidden), coloured / 20);
}

// The rings' centre, the grid's site and the 2D product's radar grid point land on the radar's scene
// position, for a radar away from the grid centre, a 2D grid of its own size and spacing, and for
// both projections (Mercator puts the site far from its own origin).
TEST(ZEVA2DLayerAlignmentTest, FlatLayersMeetAtTheRadar)
{
    for (int projectionCode : { 0, 1 }) {
        SCOPED_TRACE(projectionCode == 0 ? "azimuthal equidistant" : "Mercator");
        VisualizationTestSupport::FrameFixture fixture;
        SampleData::SampleProduct volume =
            SampleGrid(VisualizationTestSupport::exampleVolume()).radarAtCell(2, 8).product();
        volume.projectionCode = projectionCode;
        SampleData::SampleProduct const product = SampleGrid(VisualizationTestSupport::exampleProduct2d(volume))
                                                      .points(21, 25, 1)
                                                      .spacingM(500, 400, 500)
                                                      .radarAtCell(4, 16)
                                                      .product();
        ZEVADataFrame::Ptr const frame = fixture.frameOf(volume, &product);
        ASSERT_TRUE(frame && frame->getData2d());
        ZEVAFile::CPtr const file3d = frame->getData3d()->getFile();
        ZEVAFile::CPtr const file2d = frame->getData2d()->getFile();

        ZEVAVisualGroup::Ptr const group = ZEVAVisualGroup::makeGroup(40);
        ZEVAVisualElement::AbortFlag const noAbort{ false };
        boost::shared_ptr<ZEVA2DVisualElement> const productElement(new ZEVA2DVisualElement(group.get(), 13));
        boost::shared_ptr<ZEVALayerParameters2d> params2d(new ZEVALayerParameters2d);
        params2d->setDataFile(file2d);
        productElement->update(params2d, true, noAbort);
        boost::shared_ptr<ZEVARadarRingsElement> const ringsElement(new ZEVARadarRingsElement(group.get(), 44));
        boost::shared_ptr<ZEVALayerParametersRadarRings> paramsRings(new ZEVALayerParametersRadarRings);
        paramsRings->setRange(20000.0);
        paramsRings->setMetricUnits(true);
        ringsElement->update(paramsRings, true, noAbort);
        boost::shared_ptr<ZEVALatLonGridElement> const gridElement(new ZEVALatLonGridElement(group.get(), 42));
        boost::shared_ptr<ZEVALayerParametersLatLonGrid> paramsGrid(new ZEVALayerParametersLatLonGrid);
        paramsGrid->setGeoProjection(file3d->getGeoProjection());
        paramsGrid->setRange(30000.0);
        gridElement->update(paramsGrid, true, noAbort);

        ZEVADisplayState state;
        state.getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setElement(productElement);
        state.getLayer(ZEVADisplayState::LAYER_LATLONGRID)->setElement(gridElement);
        state.getLayer(ZEVADisplayState::LAYER_RANGERINGS)->setElement(ringsElement);
        ZEVAPoint3D const radar(-3500.0, 2500.0, 500.0);
        ZEVASceneLayout(*frame, radar, 5.0).apply(state);

        ZEVAPoint3D const ringsCentre = placed(ringsElement->getProp(), 0.0, 0.0);
        EXPECT_NEAR(radar.x, ringsCentre.x, 1e-6);
        EXPECT_NEAR(radar.y, ringsCentre.y, 1e-6);
        ZEVAPoint3D const productRadar =
            placed(productElement->getProp(), file2d->getXRadar() * 0.001, file2d->getYRadar() * 0.001);
        EXPECT_NEAR(radar.x, productRadar.x, 1e-6);
        EXPECT_NEAR(radar.y, productRadar.y, 1e-6);
        EXPECT_NEAR(radar.z, productRadar.z, 1e-6);

        // The parallel of 60 N meets the meridian of 21 E where the projection puts it from the site.
        ZEVAGeoProjection::CPtr const map = file3d->getGeoProjection();
        ZEVAPoint3D const site = map->projectFromLatLon(file3d->getSiteCoordinates());
        ZEVAPoint3D const crossing = map->projectFromLatLon(ZEVACoordinate(60.0, 21.0));
        vtkPoints* points = FlatLayerTest::linesOf(FlatLayerTest::partsOf(gridElement->getProp()).back())->GetPoints();
        bool found = false;
        for (vtkIdType i = 0; i < points->GetNumberOfPoints() && !found; ++i) {
            double const* p = points->GetPoint(i);
            ZEVAPoint3D const world = placed(gridElement->getProp(), p[0], p[1]);
            found = std::fabs(world.x - (radar.x + crossing.x - site.x)) < 1.0
                && std::fabs(world.y - (radar.y + crossing.y - site.y)) < 1.0;
        }
        EXPECT_TRUE(found);
    }
}
