#ifndef ZEVAOFFSCREENCAPTURE_H
#define ZEVAOFFSCREENCAPTURE_H

#include "ZEVADataFrame.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAPoint3D.h"
#include "ZEVAVisualizationPipeline.h"

#include <QImage>

#include <vtkSmartPointer.h>

class ZEVARenderer;
class vtkImageData;
class vtkRenderWindow;

// Renders a finished 3D scene into an image of any size in an off-screen render window of its own,
// so that pictures for files, previews and printing never resize or switch an on-screen view.
//
// Usage (on the thread that owns OpenGL, i.e. the GUI or service main thread):
//     ZEVAOffscreenCapture::Scene scene = ZEVAOffscreenCapture::sceneOf(view);   // or fill it in
//     vtkSmartPointer<vtkImageData> image = ZEVAOffscreenCapture::capture(scene, 1600, 1200);
//     QImage picture = ZEVAOffscreenCapture::toQImage(image);
// Each capture builds a fresh window and renderer and releases them before it returns. The scene's
// pipeline item must stay unchanged meanwhile (no worker may hold it).
class ZEVAOffscreenCapture
{
public:
    // Everything a picture shows.
    struct Scene
    {
        // The finished item to show; its data frame and the general settings feed legend and colour bar.
        ZEVAVisualizationPipelineItem::Ptr visualization;
        ZEVADataFrame::CPtr frame;
        ZEVAGeneralSettings::CPtr settings;
        // Camera placement in scene metres.
        ZEVAPoint3D cameraPosition;
        ZEVAPoint3D cameraDirection;
        bool legend = true;
        bool colorScale = true;
        bool compass = true;
        bool night = false;
        // The window that shows the item now, if any: the item's OpenGL resources there are released
        // first, so that rendering it in the capture's own context never switches contexts midway.
        vtkRenderWindow* shownIn = nullptr;
    };

    // The scene an on-screen view shows now: its item, info data, camera and toggles.
    static Scene sceneOf(ZEVARenderer const& view);

    // The scene rendered at width x height pixels (RGB, origin at the lower left, as VTK reads it
    // back); null with an error line when the scene has nothing to show, the size is not positive or
    // the X display cannot be reached.
    static vtkSmartPointer<vtkImageData> capture(Scene const& scene, int width, int height);

    // The RGB pixels last drawn in a window, read without rendering again.
    static vtkSmartPointer<vtkImageData> readBack(vtkRenderWindow* window);

    // A VTK RGB or RGBA image as a QImage (top row first); a null QImage for a null or empty image.
    static QImage toQImage(vtkImageData* image);

private:
    static vtkSmartPointer<vtkRenderWindow> createWindow(int width, int height);
    static void logWindowCapabilities(vtkRenderWindow* window);
};

#endif
