#include "ZEVAOffscreenCapture.h"

#include "ZEVACameraInteractor.h"
#include "ZEVALog.h"
#include "ZEVARenderer.h"

#include <vtkGenericRenderWindowInteractor.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkWindowToImageFilter.h>

#include <QThread>

#include <memory>

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace {

using DisplayConnection = std::unique_ptr<Display, int (*)(Display*)>;

int const CONNECT_ATTEMPTS = 5;
unsigned long const CONNECT_RETRY_MS = 100;

// An X server that resets after its last client has gone refuses new connections for a moment.
DisplayConnection connectToDisplay()
{
    for (int attempt = 1;; ++attempt) {
        DisplayConnection display(XOpenDisplay(nullptr), XCloseDisplay);
        if (display || attempt == CONNECT_ATTEMPTS)
            return display;
        QThread::msleep(CONNECT_RETRY_MS);
    }
}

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
    // VTK aborts the whole process when it cannot reach the X server: a connection of our own is
    // made first, so that an unreachable display costs this picture only. It stays open until the
    // picture is read back, so the server keeps a client and does not reset under the window's own.
    DisplayConnection const display = connectToDisplay();
    if (!display) {
        ZEVALog::Instance()->logError("ZEVAOffscreenCapture::capture(): no connection to the X display '"
                                      + QString::fromLocal8Bit(qgetenv("DISPLAY")) + "', nothing rendered.");
        return nullptr;
    }
    // Only the scene's own props: releasing the whole window would also reset the window's OpenGL
    // state, and its next render could no longer load a texture.
    vtkPropAssembly* const props = scene.visualization->getResults();
    if (scene.shownIn)
        props->ReleaseGraphicsResources(scene.shownIn);
    ZEVALog::Instance()->logDebug("Creating offscreen render window..");
    vtkSmartPointer<vtkRenderWindow> window = createWindow(width, height);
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
    vtkSmartPointer<vtkImageData> image = readBack(window);
    // The scene's props are shown elsewhere again: their textures and buffers must not point into
    // this window's context once it is gone.
    props->ReleaseGraphicsResources(window);
    return image;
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
    // The render has resolved its multisampled picture into the front buffer already. Reading the
    // back buffer would resolve it once more, which in a fresh window costs another shader build.
    grab->ReadFrontBufferOn();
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
