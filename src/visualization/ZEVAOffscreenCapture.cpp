#include "ZEVAOffscreenCapture.h"

#include "ZEVACameraInteractor.h"
#include "ZEVALog.h"
#include "ZEVARenderer.h"

#include <vtkGenericRenderWindowInteractor.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkWindowToImageFilter.h>

#include <memory>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace {

using DisplayConnection = std::unique_ptr<Display, int (*)(Display*)>;

}

ZEVAOffscreenCapture::Scene ZEVAOffscreenCapture::sceneOf(ZEVARenderer const& view)
{
    Scene scene;
    scene.visualization = view.getCurrentVisualization();
    scene.frame = view.getInfoFrame();
    scene.settings = view.getInfoSettings();
    vtkSmartPointer<ZEVACameraInteractor> camera = view.getCameraInteractor();
    scene.cameraPosition = camera->getCameraPosition();
    scene.cameraDirection = camera->getCameraDirection();
    scene.legend = view.isLegendShown();
    scene.colorScale = view.isColorScaleShown();
    scene.compass = view.isCompassShown();
    scene.night = view.isNightMode();
    scene.shownIn = view.getRenderWindow();
    return scene;
}

vtkSmartPointer<vtkImageData> ZEVAOffscreenCapture::capture(Scene const& scene, int width, int height)
{
    if (!scene.visualization || !scene.visualization->getResults() || width <= 0 || height <= 0) {
        ZEVALog::Instance()->logError(QString("ZEVAOffscreenCapture::capture(): nothing to render at %1 x %2.")
                                          .arg(width)
                                          .arg(height));
        return nullptr;
    }
    // VTK aborts the whole process when it cannot reach the X server: the connection is opened here
    // and handed to the window, so that an unreachable display costs this picture only. It is
    // closed after the window, which is released first.
    DisplayConnection const display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display) {
        ZEVALog::Instance()->logError("ZEVAOffscreenCapture::capture(): no connection to the X display '"
                                      + QString::fromLocal8Bit(qgetenv("DISPLAY")) + "', nothing rendered.");
        return nullptr;
    }
    if (scene.shownIn)
        scene.shownIn->ReleaseGraphicsResources(scene.shownIn);
    ZEVALog::Instance()->logDebug("Creating offscreen render window..");
    vtkSmartPointer<vtkRenderWindow> window = createWindow(width, height);
    window->SetDisplayId(display.get());
    // The window does not own its interactor.
    vtkNew<vtkGenericRenderWindowInteractor> interactor;
    interactor->SetRenderWindow(window);

    ZEVALog::Instance()->logDebug("Creating renderer..");
    ZEVARenderer renderer(window, nullptr, nullptr, true);
    renderer.setNightMode(scene.night);
    renderer.updateLights();
    if (scene.frame && scene.settings)
        renderer.setInfoData(scene.frame, scene.settings);
    renderer.toggleLegend(scene.legend);
    renderer.toggleColorScale(scene.colorScale);
    renderer.toggleCompass(scene.compass);

    ZEVALog::Instance()->logDebug("Setting visualization..");
    renderer.setVisualization(scene.visualization);
    renderer.resetCamera();
    vtkSmartPointer<ZEVACameraInteractor> navigator = renderer.getCameraInteractor();
    navigator->setCameraPosition(scene.cameraPosition);
    navigator->setCameraDirection(scene.cameraDirection);
    navigator->applyCamera(false);

    ZEVALog::Instance()->logDebug("Rendering visualization..");
    renderer.render();
    logWindowCapabilities(window);
    return readBack(window);
}

vtkSmartPointer<vtkRenderWindow> ZEVAOffscreenCapture::createWindow(int width, int height)
{
    vtkSmartPointer<vtkRenderWindow> window = vtkSmartPointer<vtkRenderWindow>::New();
    window->SetSize(width, height);
    window->SetOffScreenRendering(1);
    window->SetShowWindow(false);
    window->SetErase(1);
    return window;
}

void ZEVAOffscreenCapture::logWindowCapabilities(vtkRenderWindow* window)
{
    ZEVALog* log = ZEVALog::Instance();
    // Asking the driver for its capabilities takes a while: only when the lines are kept.
    if (log->level() < ZEVALog::Debug)
        return;
    log->logDebug(QString("Hardware acceleration: %1").arg(window->IsDirect()));
    log->logDebug(QString("OpenGL extension manager ") + window->ReportCapabilities());
}

vtkSmartPointer<vtkImageData> ZEVAOffscreenCapture::readBack(vtkRenderWindow* window)
{
    vtkNew<vtkWindowToImageFilter> grab;
    grab->SetInput(window);
    grab->ReadFrontBufferOff();
    // The picture has just been rendered: read it as it is instead of rendering it once more.
    grab->ShouldRerenderOff();
    grab->Update();
    vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
    image->ShallowCopy(grab->GetOutput());
    return image;
}

QImage ZEVAOffscreenCapture::toQImage(vtkImageData* image)
{
    if (!image || image->GetNumberOfPoints() == 0 || image->GetScalarType() != VTK_UNSIGNED_CHAR)
        return QImage();
    int const* dims = image->GetDimensions();
    int const components = image->GetNumberOfScalarComponents();
    if (components != 3 && components != 4)
        return QImage();
    QImage::Format const format = components == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888;
    QImage picture(dims[0], dims[1], format);
    auto const* pixels = static_cast<unsigned char const*>(image->GetScalarPointer());
    int const rowBytes = dims[0] * components;
    // VTK stores the bottom row first.
    for (int row = 0; row < dims[1]; ++row)
        std::copy_n(pixels + static_cast<qint64>(row) * rowBytes, rowBytes, picture.scanLine(dims[1] - 1 - row));
    return picture;
}
