// The 3D product element on a 500 x 500 x 20 8-bit storm volume with the default shrink (4, 1) and
// smoothing (1.0): element update from its parameters to finished props, in surface mode (four
// iso-surfaces) and volume mode, and the first off-screen render of the prop at 1600 x 1200.
// Each is compared in the same run with a plain function that reads the same file and runs the
// same VTK filters, mapper and render without the element around them. Prints the median of
// runs of each (builds three times as many as renders) and their ratio. Needs an X display (run under xvfb-run).
//
// Usage: ZEVA3DElementBench [runs] [picture directory]
#include "BenchSupport.h"
#include "ZEVA3DVisualElement.h"

#include "MinimalVtkPipeline.h"
#include "SampleData.h"
#include "SampleGrid.h"
#include "ZEVAVisualGroup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPropAssembly.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkWindowToImageFilter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BenchSupport::median;

int const WIDTH = 1600;
int const HEIGHT = 1200;

// The iso-surfaces and the volume ramp in dBZ, as raw 8-bit reflectivity (2 * dBZ + 64) for the
// plain chain.
ZEVALayerParameters3d::SurfaceParContainer const ISO_SURFACES{ { 10.0, 30 }, { 20.0, 50 }, { 30.0, 70 }, { 45.0, 100 } };
double const VOLUME_LOW = 10.0;
double const VOLUME_HIGH = 50.0;

double raw(double dbz)
{
    return std::floor(2.0 * dbz + 64.0 + 0.5);
}

SampleData::SampleProduct volumeSample()
{
    SampleData::SampleProduct sampleFile = SampleGrid().points(500, 500, 20).spacingM(500, 500, 750).product();
    sampleFile.rawType = SampleData::RAW_DBZ8;
    return sampleFile;
}

double seconds(QElapsedTimer const& clock)
{
    return clock.nsecsElapsed() / 1e9;
}

// What one build leaves to render; the objects keep each other alive.
struct Built
{
    vtkSmartPointer<vtkProp> prop;
    std::shared_ptr<void> owner;
};

// The element path: a fresh element updated with its parameters, as a new pipeline item does.
Built elementBuild(ZEVAFile::CPtr const& file, ZEVAProductSettings::RenderingType mode)
{
    boost::shared_ptr<ZEVALayerParameters3d> params(new ZEVALayerParameters3d);
    params->setDataFile(file);
    params->setRenderingType(mode);
    params->setColorScaleName("Default");
    params->setDataShrinkH(4);
    params->setDataShrinkV(1);
    params->setDataSmooth(1.0);
    params->setSurfacePars(ISO_SURFACES);
    params->setVolumeValueLow(VOLUME_LOW);
    params->setVolumeOpacityLow(1.0);
    params->setVolumeValueHigh(VOLUME_HIGH);
    params->setVolumeOpacityHigh(100.0);

    struct Holder
    {
        ZEVAVisualGroup::Ptr group = ZEVAVisualGroup::makeGroup(10);
        std::unique_ptr<ZEVA3DVisualElement> element{ new ZEVA3DVisualElement(group.get(), 12) };
    };
    std::shared_ptr<Holder> const holder = std::make_shared<Holder>();
    ZEVAVisualElement::AbortFlag const noAbort(false);
    holder->element->update(params, true, noAbort);
    return Built{ holder->element->getProp(), holder };
}

// The plain path: the file's samples read, and the same filters and mapper run to the end.
vtkSmartPointer<vtkAlgorithm> plainData(ZEVAFile const& file)
{
    MinimalVtkPipeline::VolumeFile volume;
    volume.path = QFile::encodeName(file.getPath()).toStdString();
    volume.headerBytes = file.getHeaderSize();
    volume.xPoints = file.getXPoints();
    volume.yPoints = file.getYPoints();
    volume.zPoints = file.getZPoints();
    vtkSmartPointer<vtkImageData> const samples = MinimalVtkPipeline::readVolume(volume);
    if (!samples)
        return nullptr;
    return MinimalVtkPipeline::dataChain(samples, MinimalVtkPipeline::DataChainParameters());
}

vtkSmartPointer<vtkColorTransferFunction> plainColours()
{
    vtkSmartPointer<vtkColorTransferFunction> const colours = vtkSmartPointer<vtkColorTransferFunction>::New();
    colours->AddRGBPoint(raw(10.0), 0.31, 0.67, 1.0);
    colours->AddRGBPoint(raw(20.0), 0.16, 0.86, 0.47);
    colours->AddRGBPoint(raw(30.0), 0.0, 0.51, 0.0);
    colours->AddRGBPoint(raw(45.0), 1.0, 0.55, 0.0);
    return colours;
}

Built plainSurface(ZEVAFile::CPtr const& file)
{
    vtkSmartPointer<vtkAlgorithm> const data = plainData(*file);
    if (!data)
        return Built();
    MinimalVtkPipeline::IsoSurfaces surfaces;
    for (auto entry = ISO_SURFACES.constBegin(); entry != ISO_SURFACES.constEnd(); ++entry)
        surfaces[raw(entry.key())] = entry.value() / 100.0;
    return Built{ MinimalVtkPipeline::surfaceProp(data, surfaces, plainColours()), nullptr };
}

Built plainVolume(ZEVAFile::CPtr const& file)
{
    vtkSmartPointer<vtkAlgorithm> const data = plainData(*file);
    if (!data)
        return Built();
    return Built{ MinimalVtkPipeline::volumeProp(data, raw(VOLUME_LOW), 0.01, raw(VOLUME_HIGH), 1.0, plainColours()),
                  nullptr };
}

// A 1600 x 1200 off-screen window that has rendered once, so that the timed render is the first of
// the prop, not of the window.
struct Window
{
    Window()
    {
        window->SetOffScreenRendering(1);
        window->SetSize(WIDTH, HEIGHT);
        window->SetMultiSamples(0);
        window->AddRenderer(renderer);
        interactor->SetRenderWindow(window);
        interactor->Initialize();
        renderer->SetBackground(0.1, 0.1, 0.15);
        window->Render();
    }

    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkGenericRenderWindowInteractor> interactor;
};

// The scene holds the prop in its result assembly and looks at the storm from the south-west,
// above it.
double firstRender(vtkProp* prop, QString const& picture)
{
    Window view;
    vtkNew<vtkPropAssembly> scene;
    scene->AddPart(prop);
    view.renderer->AddViewProp(scene);
    vtkCamera* camera = view.renderer->GetActiveCamera();
    camera->SetFocalPoint(250.0, 250.0, 20.0);
    camera->SetPosition(-50.0, -150.0, 260.0);
    camera->SetViewUp(0.0, 0.0, 1.0);
    view.renderer->ResetCameraClippingRange();
    QElapsedTimer clock;
    clock.start();
    view.window->Render();
    double const elapsed = seconds(clock);
    if (!picture.isEmpty()) {
        vtkNew<vtkWindowToImageFilter> grab;
        grab->SetInput(view.window);
        grab->ReadFrontBufferOff();
        vtkNew<vtkPNGWriter> writer;
        writer->SetInputConnection(grab->GetOutputPort());
        writer->SetFileName(picture.toUtf8().constData());
        writer->Write();
    }
    return elapsed;
}

// Build timings: the prop built and dropped.
double timeBuild(std::function<Built()> const& build)
{
    QElapsedTimer clock;
    clock.start();
    Built const built = build();
    double const elapsed = seconds(clock);
    if (!built.prop) {
        std::fprintf(stderr, "no prop built\n");
        std::exit(1);
    }
    return elapsed;
}

double timeRender(std::function<Built()> const& build, QString const& picture)
{
    Built const built = build();
    return firstRender(built.prop, picture);
}

void report(char const* what, std::vector<double> const& element, std::vector<double> const& plain)
{
    double const e = median(element);
    double const p = median(plain);
    std::printf("%-34s element %8.1f ms   plain %8.1f ms   ratio %5.2f\n", what, 1e3 * e, 1e3 * p, e / p);
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int const runs = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 9;
    QString const pictures = argc > 2 ? QString(argv[2]) : QString();

    QTemporaryDir dir;
    QString const path = QDir(dir.path()).absoluteFilePath("storm.prd");
    QString error;
    if (!SampleData::writeProductFile(path, volumeSample(), &error)) {
        std::fprintf(stderr, "cannot write the volume: %s\n", qPrintable(error));
        return 1;
    }
    ZEVAFile::CPtr const file(new ZEVAFile(path));
    if (!file->isValid()) {
        std::fprintf(stderr, "the volume is not valid\n");
        return 1;
    }
    std::printf("volume %d x %d x %d, %d-bit, %d runs (median)\n", file->getXPoints(), file->getYPoints(),
                file->getZPoints(), 8 * file->getItemSize(), runs);

    struct Mode
    {
        char const* name;
        std::function<Built()> element;
        std::function<Built()> plain;
        std::vector<double> builds[2] = {};
        std::vector<double> renders[2] = {};
    };
    Mode modes[] = {
        { "surface", [&] { return elementBuild(file, ZEVAProductSettings::SURFACE); }, [&] { return plainSurface(file); } },
        { "volume", [&] { return elementBuild(file, ZEVAProductSettings::VOLUME); }, [&] { return plainVolume(file); } },
    };
    // Builds first, then renders (a render keeps the cores busy for a while). Per mode a warm-up,
    // then element and plain builds in alternating order, so that drift and the state the previous
    // build leaves behind (freed memory, busy threads) hit both alike.
    for (Mode& mode : modes) {
        std::function<Built()> const* const kinds[2] = { &mode.element, &mode.plain };
        for (int run = -1; run < 3 * runs; ++run)
            for (int step = 0; step < 2; ++step) {
                int const kind = (run + step) % 2 == 0 ? 0 : 1;
                double const elapsed = timeBuild(*kinds[kind]);
                if (run >= 0)
                    mode.builds[kind].push_back(elapsed);
            }
        for (int run = -1; run < runs; ++run)
            for (int step = 0; step < 2; ++step) {
                int const kind = (run + step) % 2 == 0 ? 0 : 1;
                QString const picture = pictures.isEmpty() || run != 0 ? QString()
                                                                        : QDir(pictures).absoluteFilePath(
                                                                              QString("%1-%2.png").arg(kind ? "plain" : "element", mode.name));
                double const elapsed = timeRender(*kinds[kind], picture);
                if (run >= 0)
                    mode.renders[kind].push_back(elapsed);
            }
    }

    for (Mode const& mode : modes) {
        report((QString(mode.name) + ": update to finished prop").toUtf8().constData(), mode.builds[0], mode.builds[1]);
        report((QString(mode.name) + ": first render 1600x1200").toUtf8().constData(), mode.renders[0], mode.renders[1]);
    }
    return 0;
}
