#ifndef MINIMALVTKPIPELINE_H
#define MINIMALVTKPIPELINE_H

// The 3D product as a plain VTK program, without the application around it: the product file's
// samples read into image data, the element's threshold, shrink and smoothing stages, its
// iso-surface or volume mapper, an off-screen render and a PNG write. Benchmarks compare the
// system with it.

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkContourFilter.h>
#include <vtkGenericRenderWindowInteractor.h>
#include <vtkImageData.h>
#include <vtkImageGaussianSmooth.h>
#include <vtkImageShrink3D.h>
#include <vtkImageThreshold.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSmartVolumeMapper.h>
#include <vtkStripper.h>
#include <vtkTriangleFilter.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>
#include <vtkWindowToImageFilter.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace MinimalVtkPipeline {

// An 8-bit product file: header, then the samples with x fastest, then y, then the level.
struct VolumeFile
{
    std::string path;
    long headerBytes = 640;
    int xPoints = 0;
    int yPoints = 0;
    int zPoints = 0;
};

// The element's data chain with its default parameters for 8-bit reflectivity.
struct DataChainParameters
{
    double rawLow = 1.0;   // values outside [rawLow, rawHigh] become noData
    double rawHigh = 254.0;
    double noData = 0.0;
    int shrinkH = 4;
    int shrinkV = 1;
    double smooth = 1.0;
};

double const LEVEL_SPACING = 5.0;

// Raw iso value -> opacity (0..1).
typedef std::map<double, double> IsoSurfaces;

// The samples as image data in grid units (one unit per horizontal step, LEVEL_SPACING per level);
// null when the file is missing or short.
inline vtkSmartPointer<vtkImageData> readVolume(VolumeFile const& file)
{
    std::FILE* in = std::fopen(file.path.c_str(), "rb");
    if (!in)
        return nullptr;
    vtkIdType const count = static_cast<vtkIdType>(file.xPoints) * file.yPoints * file.zPoints;
    vtkNew<vtkUnsignedCharArray> samples;
    samples->SetNumberOfValues(count);
    bool const complete = std::fseek(in, file.headerBytes, SEEK_SET) == 0
                          && std::fread(samples->GetPointer(0), 1, count, in) == static_cast<size_t>(count);
    std::fclose(in);
    if (!complete)
        return nullptr;
    vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(file.xPoints, file.yPoints, file.zPoints);
    image->SetSpacing(1.0, 1.0, LEVEL_SPACING);
    image->GetPointData()->SetScalars(samples);
    return image;
}

// floor((1 - factor) / 2): centres the averaged block on its output sample.
inline int shrinkShift(int factor)
{
    return static_cast<int>(std::floor((1 - factor) / 2.0));
}

// Threshold, shrink and Gaussian smoothing, run to the end.
inline vtkSmartPointer<vtkAlgorithm> dataChain(vtkImageData* samples, DataChainParameters const& p)
{
    vtkSmartPointer<vtkImageThreshold> threshold = vtkSmartPointer<vtkImageThreshold>::New();
    threshold->SetInputData(samples);
    threshold->SetOutputScalarType(samples->GetScalarType());
    threshold->ThresholdBetween(p.rawLow, p.rawHigh);
    threshold->ReplaceInOff();
    threshold->ReplaceOutOn();
    threshold->SetOutValue(p.noData);
    vtkSmartPointer<vtkAlgorithm> last = threshold;

    if (p.shrinkH > 1 || p.shrinkV > 1) {
        vtkSmartPointer<vtkImageShrink3D> shrink = vtkSmartPointer<vtkImageShrink3D>::New();
        shrink->SetInputConnection(last->GetOutputPort());
        shrink->AveragingOn();
        shrink->SetNumberOfThreads(2);
        shrink->SetShrinkFactors(p.shrinkH, p.shrinkH, p.shrinkV);
        shrink->SetShift(shrinkShift(p.shrinkH), shrinkShift(p.shrinkH), shrinkShift(p.shrinkV));
        last = shrink;
    }
    if (p.smooth > 0.0) {
        vtkSmartPointer<vtkImageGaussianSmooth> smooth = vtkSmartPointer<vtkImageGaussianSmooth>::New();
        smooth->SetInputConnection(last->GetOutputPort());
        smooth->SetDimensionality(3);
        smooth->SetRadiusFactors(3.0, 3.0, 3.0);
        smooth->SetStandardDeviations(p.smooth / p.shrinkH, p.smooth / p.shrinkH, p.smooth / p.shrinkV);
        last = smooth;
    }
    last->Update();
    return last;
}

// Every table entry takes the colour and opacity of the nearest iso-surface.
inline vtkSmartPointer<vtkLookupTable> surfaceTable(IsoSurfaces const& surfaces, vtkScalarsToColors* colours)
{
    int const entries = 256;
    vtkSmartPointer<vtkLookupTable> table = vtkSmartPointer<vtkLookupTable>::New();
    table->SetNumberOfTableValues(entries);
    double const low = surfaces.begin()->first;
    double const high = surfaces.rbegin()->first;
    table->SetTableRange(low, high);
    table->Build();
    for (int k = 0; k < entries; ++k) {
        double const value = low + k * (high - low) / entries;
        IsoSurfaces::const_iterator nearest = surfaces.begin();
        for (IsoSurfaces::const_iterator s = surfaces.begin(); s != surfaces.end(); ++s)
            if (std::fabs(s->first - value) < std::fabs(nearest->first - value))
                nearest = s;
        double rgb[3];
        colours->GetColor(nearest->first, rgb);
        table->SetTableValue(k, rgb[0], rgb[1], rgb[2], nearest->second);
    }
    return table;
}

// Contour, triangle and strip filters and a mapper coloured by the surface table, run to the end.
inline vtkSmartPointer<vtkProp> surfaceProp(vtkAlgorithm* data, IsoSurfaces const& surfaces,
                                            vtkScalarsToColors* colours)
{
    vtkNew<vtkContourFilter> contour;
    contour->SetInputConnection(data->GetOutputPort());
    contour->ComputeNormalsOn();
    contour->ComputeGradientsOff();
    contour->ComputeScalarsOn();
    contour->UseScalarTreeOn();
    int index = static_cast<int>(surfaces.size());
    for (IsoSurfaces::const_iterator s = surfaces.begin(); s != surfaces.end(); ++s)
        contour->SetValue(--index, s->first);
    vtkNew<vtkTriangleFilter> triangles;
    triangles->SetInputConnection(contour->GetOutputPort());
    vtkNew<vtkStripper> stripper;
    stripper->SetMaximumLength(99999);
    stripper->SetInputConnection(triangles->GetOutputPort());

    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(stripper->GetOutputPort());
    mapper->SetLookupTable(surfaceTable(surfaces, colours));
    mapper->UseLookupTableScalarRangeOn();
    mapper->SetColorModeToMapScalars();
    mapper->InterpolateScalarsBeforeMappingOff();
    mapper->Update();

    vtkSmartPointer<vtkActor> actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    vtkProperty* property = actor->GetProperty();
    property->SetInterpolationToGouraud();
    property->SetDiffuse(1.0);
    property->SetAmbient(0.7);
    property->SetSpecular(0.0);
    property->SetColor(1.0, 1.0, 1.0);
    return actor;
}

// A composite smart volume mapper with an opacity ramp rising with the fifth power from rawLow
// (opacityLow) to rawHigh (opacityHigh).
inline vtkSmartPointer<vtkProp> volumeProp(vtkAlgorithm* data, double rawLow, double opacityLow, double rawHigh,
                                           double opacityHigh, vtkColorTransferFunction* colours)
{
    vtkNew<vtkSmartVolumeMapper> mapper;
    mapper->SetInputConnection(data->GetOutputPort());
    mapper->SetBlendModeToComposite();
    mapper->CroppingOff();

    vtkNew<vtkPiecewiseFunction> opacity;
    opacity->AddPoint(rawLow, 0.0);
    for (int i = 1; i <= 15; ++i) {
        double const t = i / 15.0;
        opacity->AddPoint(rawLow + t * (rawHigh - rawLow), opacityLow + (opacityHigh - opacityLow) * std::pow(t, 5));
    }
    vtkNew<vtkVolumeProperty> property;
    property->SetColor(0, colours);
    property->SetScalarOpacity(0, opacity);
    property->SetScalarOpacityUnitDistance(0, 1.0);
    property->SetInterpolationTypeToLinear();
    property->SetShade(0, 0);

    vtkSmartPointer<vtkVolume> volume = vtkSmartPointer<vtkVolume>::New();
    volume->SetMapper(mapper);
    volume->SetProperty(property);
    mapper->Update();
    return volume;
}

// A fresh off-screen window of the given size renders the prop once, seen from straight above the
// centre of the scene's bounds at 2.82 times its extent in y, and the picture is written as PNG.
inline bool renderToPng(vtkProp* prop, double const sceneBounds[6], int width, int height, std::string const& png)
{
    vtkNew<vtkRenderWindow> window;
    window->SetSize(width, height);
    window->SetOffScreenRendering(1);
    window->SetShowWindow(false);
    vtkNew<vtkGenericRenderWindowInteractor> interactor;
    interactor->SetRenderWindow(window);
    vtkNew<vtkRenderer> renderer;
    window->AddRenderer(renderer);
    renderer->AddViewProp(prop);

    double const x = 0.5 * (sceneBounds[0] + sceneBounds[1]);
    double const y = 0.5 * (sceneBounds[2] + sceneBounds[3]);
    vtkCamera* camera = renderer->GetActiveCamera();
    camera->SetFocalPoint(x, y, 0.0);
    camera->SetPosition(x, y - 1e-6, 2.82 * (sceneBounds[3] - sceneBounds[2]));
    camera->SetViewUp(0.0, 1.0, 0.0);
    renderer->ResetCameraClippingRange();
    window->Render();

    vtkNew<vtkWindowToImageFilter> capture;
    capture->SetInput(window);
    capture->ReadFrontBufferOff();
    capture->ShouldRerenderOff();
    vtkNew<vtkPNGWriter> writer;
    writer->SetFileName(png.c_str());
    writer->SetInputConnection(capture->GetOutputPort());
    writer->Write();
    return writer->GetErrorCode() == 0;
}

}

#endif
