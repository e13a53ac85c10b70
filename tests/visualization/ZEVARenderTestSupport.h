#ifndef ZEVARENDERTESTSUPPORT_H
#define ZEVARENDERTESTSUPPORT_H

// Off-screen render windows and picture checks for the tests of what a 3D view shows. Needs an X
// display (the tests run under Xvfb).
#include "ZEVAImageFile.h"
#include "ZEVAOffscreenCapture.h"

#include <QDir>
#include <QString>

#include <vtkGenericRenderWindowInteractor.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace RenderTest {

// An off-screen window with a generic interactor, as the service builds it; the interactor is left
// uninitialised unless asked.
struct OffscreenWindow
{
    OffscreenWindow(int width, int height, bool initialise)
    {
        window->SetOffScreenRendering(1);
        window->SetSize(width, height);
        interactor->SetRenderWindow(window);
        if (initialise)
            interactor->Initialize();
    }

    vtkNew<vtkRenderWindow> window;
    vtkNew<vtkGenericRenderWindowInteractor> interactor;
};

// A window, renderer and initialised interactor that the tests of one suite share, so that the
// suite opens one X connection; close them in TearDownTestSuite.
inline void openSuiteWindow(vtkRenderWindow*& window, vtkRenderer*& renderer,
                            vtkGenericRenderWindowInteractor*& interactor, int width, int height)
{
    window = vtkRenderWindow::New();
    window->SetOffScreenRendering(1);
    window->SetSize(width, height);
    renderer = vtkRenderer::New();
    window->AddRenderer(renderer);
    interactor = vtkGenericRenderWindowInteractor::New();
    interactor->SetRenderWindow(window);
    interactor->Initialize();
}

inline void closeSuiteWindow(vtkRenderWindow* window, vtkRenderer* renderer,
                             vtkGenericRenderWindowInteractor* interactor)
{
    interactor->Delete();
    renderer->Delete();
    window->Delete();
}

// The pixels last drawn, without rendering again.
inline vtkSmartPointer<vtkImageData> grab(vtkRenderWindow* window)
{
    return ZEVAOffscreenCapture::readBack(window);
}

// Writes the picture as <build>/test-pictures/<name>.png for a person to look at; gives the path.
inline QString writePicture(vtkImageData* image, QString const& name)
{
    QDir().mkpath("test-pictures");
    QString const path = QDir("test-pictures").absoluteFilePath(name + ".png");
    ZEVAImageFile::write(image, ZEVAExportSettings::PNG, path);
    return path;
}

struct Colour
{
    double r;
    double g;
    double b;
};

inline std::ostream& operator<<(std::ostream& os, Colour const& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Colour pixel(vtkImageData* image, int x, int y)
{
    unsigned char const* p = static_cast<unsigned char const*>(image->GetScalarPointer(x, y, 0));
    return { p[0] / 255.0, p[1] / 255.0, p[2] / 255.0 };
}

inline bool near(Colour const& a, Colour const& b, double tolerance)
{
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

// A rectangle of pixels in fractions of the picture (origin lower left, as VTK's viewports).
struct Region
{
    double x0;
    double y0;
    double x1;
    double y1;
};

// Calls f(colour) for every pixel of the region.
template <typename F>
void forEachPixel(vtkImageData* image, Region const& region, F f)
{
    int const* size = image->GetDimensions();
    int const xBegin = static_cast<int>(region.x0 * size[0]);
    int const xEnd = std::min(size[0], static_cast<int>(std::ceil(region.x1 * size[0])));
    int const yBegin = static_cast<int>(region.y0 * size[1]);
    int const yEnd = std::min(size[1], static_cast<int>(std::ceil(region.y1 * size[1])));
    for (int y = yBegin; y < yEnd; ++y)
        for (int x = xBegin; x < xEnd; ++x)
            f(pixel(image, x, y));
}

// Share of the region's pixels within tolerance of the colour.
inline double shareOf(vtkImageData* image, Region const& region, Colour const& colour, double tolerance)
{
    int all = 0;
    int matching = 0;
    forEachPixel(image, region, [&](Colour const& c) {
        ++all;
        if (near(c, colour, tolerance))
            ++matching;
    });
    return all ? double(matching) / all : 0.0;
}

// Share of the region's pixels that differ from the colour by more than the tolerance.
inline double shareNotOf(vtkImageData* image, Region const& region, Colour const& colour, double tolerance)
{
    return 1.0 - shareOf(image, region, colour, tolerance);
}

// Share of the pixels that differ by more than the tolerance between two pictures of one size.
inline double shareDiffering(vtkImageData* a, vtkImageData* b, double tolerance)
{
    int const* size = a->GetDimensions();
    int differing = 0;
    for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x)
            if (!near(pixel(a, x, y), pixel(b, x, y), tolerance))
                ++differing;
    return double(differing) / (size[0] * size[1]);
}

// Display position of a world point in a renderer.
inline void worldToDisplay(vtkRenderer* renderer, double x, double y, double z, int display[2])
{
    renderer->SetWorldPoint(x, y, z, 1.0);
    renderer->WorldToDisplay();
    double const* d = renderer->GetDisplayPoint();
    display[0] = static_cast<int>(std::lround(d[0]));
    display[1] = static_cast<int>(std::lround(d[1]));
}

} // namespace RenderTest

#endif
