/*
 * Builds and refreshes the 3D product's VTK pipelines for one element, in two stages that share
 * the element's fields. update() takes new parameters and rebuilds the data chain in
 * createVTKData: read, threshold, optional averaging, then run to the end. When a prop is wanted
 * and none exists, it builds the display chain with createVTK, configures it with updateVTK from a
 * colour scale read in parallel, and runs it with runDisplayChain. The data chain outlives the
 * display chain: an abort while displaying keeps _data, so the next update rebuilds only the
 * display side, while an abort while reading invalidates everything. releaseDisplayChain runs
 * before _data is replaced, because the display chain's first stage reads from it.
 */
#include "ZEVA3DVisualElement.h"

#include "ZEVADataType.h"
#include "ZEVAFile.h"
#include "ZEVAGridGeometry.h"
#include "ZEVALog.h"
#include "ZEVAMaskedSamples.h"
#include "ZEVASampleReader.h"
#include "ZEVAUnits.h"
#include "ZEVAValidSampleAveraging.h"
#include "ZEVAVisualStyle.h"

#include <QCoreApplication>

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkColorTransferFunction.h>
#include <vtkContourFilter.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkImageThreshold.h>
#include <vtkLookupTable.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkPointSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSmartVolumeMapper.h>
#include <vtkStripper.h>
#include <vtkTimerLog.h>
#include <vtkTriangleFilter.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedShortArray.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <cmath>
#include <cstdint>
#include <future>
#include <optional>
#include <system_error>

namespace {

QString const CLASS_NAME = QStringLiteral("ZEVA3DVisualElement");

int const MAX_SHRINK = 4;
double const MAX_SMOOTH = 10.0;
int const STRIP_MAX_LENGTH = 99999;

int const LUT_ENTRIES = 256;
// The colour of an empty iso map: beyond every scale.
double const NO_SURFACE_VALUE = 1e99;

int const RAMP_POINTS = 15;
int const RAMP_EXPONENT = 5;
// A ramp whose low and high values meet steps over one raw unit.
double const MIN_RAMP_RANGE = 1.0;

// Six significant digits keep the debug lines short, e.g. 0.333333 or 1e+99.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Bounds a shrink factor to 1..MAX_SHRINK: 0 or a negative factor becomes 1, and 7 becomes 4.
int clampShrink(int factor)
{
    return qBound(1, factor, MAX_SHRINK);
}

// Bounds the smoothing amount to 0..MAX_SMOOTH: 12 becomes 10, and a negative amount or NaN
// becomes 0, since both comparisons fail for NaN.
double clampSmooth(double amount)
{
    return amount > MAX_SMOOTH ? MAX_SMOOTH : (amount > 0.0 ? amount : 0.0);
}

// The samples left along an axis of that many points after a shifted shrink, as the shrink stage
// lays its output: from ceil(-shift / factor) to floor((points - shift - factor) / factor).
int shrunkPoints(int points, int factor)
{
    // Traced with a shift of 0, factor 2 and 5 points: first = 0 and last = floor(3 / 2) = 1, so 2
    // samples remain. With 3 points, last is 0 and only 1 remains.
    int const shift = ZEVAValidSampleAveraging::shrinkShift(factor);
    int const first = static_cast<int>(std::ceil(-shift / static_cast<double>(factor)));
    int const last = static_cast<int>(std::floor((points - shift - factor) / static_cast<double>(factor)));
    return qMax(0, last - first + 1);
}

// The factor lowered until the axis keeps at least two samples, so that a grid of few points
// never shrinks to nothing.
int fittedShrink(int factor, int points)
{
    // The factor drops by one at a time, and factor 1 always ends the loop, so a grid too small
    // for any shrink is read unshrunk.
    while (factor > 1 && shrunkPoints(points, factor) < 2)
        --factor;
    return factor;
}

ZEVAColormap::CPtr makeColormap(QString const& name, ZEVADataType const& type)
{
    return ZEVAColormap::CPtr(new ZEVAColormap(name, type, ZEVAColormap::RAW_VALUES));
}

// Reading a colour scale from the colour file takes about a third as long as the data chain of a
// large volume, so it runs on a thread of its own meanwhile; without a thread, when it is asked for.
std::future<ZEVAColormap::CPtr> startColormap(ZEVALayerParameters3d const& params)
{
    QString const name = params.getColorScaleName();
    ZEVADataType const type = params.getDataFile()->getDataType();
    try {
        // std::async copies name and type, so the task never reads the parameters object. Starting
        // a thread can throw std::system_error; the deferred fallback then runs makeColormap
        // inside the first get(). A future from std::async waits in its destructor for a running
        // task.
        return std::async(std::launch::async, makeColormap, name, type);
    } catch (std::system_error const&) {
        return std::async(std::launch::deferred, makeColormap, name, type);
    }
}

// Writes the path to the error log and the file name to the history; the caller then returns an
// empty chain.
void logReadFailure(ZEVAFile const& file)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logError("Tried to load invalid 3D data file: " + file.getPath());
    log->logError("Aborting 3D visualization.");
    log->logHistory(QCoreApplication::translate("App", "Visualizing 3D data failed:"));
    log->logHistory(" -" + file.getName());
}

// An empty array of the file's sample type with room for every grid point; empty when the memory
// cannot be had.
vtkSmartPointer<vtkDataArray> sampleArray(ZEVAFile const& file, vtkIdType count)
{
    vtkSmartPointer<vtkDataArray> samples;
    // One-byte files get unsigned char scalars and every other item size unsigned short, matching
    // the width the reader writes.
    if (file.getItemSize() == 1)
        samples = vtkSmartPointer<vtkUnsignedCharArray>::New();
    else
        samples = vtkSmartPointer<vtkUnsignedShortArray>::New();
    // SetNumberOfValues reports a failed allocation as false, and the size is checked as well.
    // Either failure returns an empty pointer rather than a short array.
    if (!samples->SetNumberOfValues(count) || samples->GetNumberOfValues() != count)
        return vtkSmartPointer<vtkDataArray>();
    return samples;
}

// The samples of the file as image data in grid units, read in place into the image's array; empty
// when the reader cannot read them whole.
vtkSmartPointer<vtkImageData> readSamples(ZEVAFile const& file)
{
    ZEVASampleReader const reader(file);
    vtkIdType const count = reader.getSampleCount();
    // A count of 0 skips the allocation. A missing array and a failed read both give an empty
    // image, which vtk_3D_data_create logs as a read failure.
    vtkSmartPointer<vtkDataArray> const samples = count > 0 ? sampleArray(file, count) : nullptr;
    if (!samples || !reader.read(samples->GetVoidPointer(0)))
        return vtkSmartPointer<vtkImageData>();

    int const x = file.getXPoints();
    int const y = file.getYPoints();
    int const z = file.getZPoints();
    vtkSmartPointer<vtkImageData> const image = vtkSmartPointer<vtkImageData>::New();
    // Dimensions come from the file header while the samples come from the reader, so the image is
    // only made after the read has filled the whole array.
    image->SetDimensions(x, y, z);
    image->SetSpacing(1.0, 1.0, ZEVAGridGeometry::LEVEL_SPACING);
    image->SetOrigin(0.0, 0.0, 0.0);
    image->GetPointData()->SetScalars(samples);
    return image;
}

// Values between the type's minimum and maximum raw values pass unchanged, and all others become
// the no-data value. The output keeps the samples' scalar type, so no wider copy of the volume is
// made.
vtkSmartPointer<vtkAlgorithm> thresholdStage(vtkImageData* samples, ZEVADataType const& type)
{
    vtkSmartPointer<vtkImageThreshold> const threshold = vtkSmartPointer<vtkImageThreshold>::New();
    threshold->SetInputData(samples);
    threshold->SetOutputScalarType(samples->GetScalarType());
    threshold->ThresholdBetween(type.getMinAbsValue(), type.getMaxAbsValue());
    threshold->ReplaceInOff();
    threshold->ReplaceOutOn();
    threshold->SetOutValue(type.getNoDataValue());
    ZEVALog::Instance()->logDebug("Data type no data threshold: " + QString::number(type.getNoDataValue()));
    return threshold;
}

// The data chain of the file: threshold to the quantity's raw range, then optional shrink and
// smoothing of the valid samples, run to its end. Empty when the file cannot be read.
vtkSmartPointer<vtkAlgorithm> vtk_3D_data_create(ZEVAFile::CPtr const& dataFile, int shrinkH, int shrinkV,
                                                 double smooth, ZEVAVisualElement::AbortFlag const& abort)
{
    ZEVALog::Instance()->logDebug("vtk_3D_data_create() called.");
    Q_ASSERT(dataFile);
    ZEVALog::Instance()->logDebug("Reading data: " + dataFile->getName());
    // The horizontal factor is fitted to the shorter of the x and y axes, so both keep at least
    // two samples; the vertical factor is fitted to the levels.
    shrinkH = fittedShrink(clampShrink(shrinkH), qMin(dataFile->getXPoints(), dataFile->getYPoints()));
    shrinkV = fittedShrink(clampShrink(shrinkV), dataFile->getZPoints());
    smooth = clampSmooth(smooth);
    vtkSmartPointer<vtkTimerLog> timer = ZEVAVisualStyle::startedTimer();
    Q_ASSERT(dataFile->isValid());

    vtkSmartPointer<vtkImageData> const samples = readSamples(*dataFile);
    if (!samples) {
        logReadFailure(*dataFile);
        return vtkSmartPointer<vtkAlgorithm>();
    }
    ZEVALog::Instance()->logDebug("..data cached in " + ZEVAVisualStyle::elapsedSeconds(timer) + " seconds.");
    timer = ZEVAVisualStyle::startedTimer();
    ZEVALog::Instance()->logDebug(dataFile->getItemSize() == 1 ? "..one byte 3D data" : "..two byte 3D data");

    // The watch lets long filters stop once the abort flag is set. The threshold is watched at
    // once; the averaging stages are watched after they exist.
    ZEVAVisualElement::AbortWatch watch(abort);
    vtkSmartPointer<vtkAlgorithm> last = thresholdStage(samples, dataFile->getDataType());
    watch.watch(last);
    bool const shrinks = shrinkH > 1 || shrinkV > 1;
    bool const smooths = smooth > 0.0;
    ZEVALog::Instance()->logDebug("Shrink filter: factor=(1/" + QString::number(shrinkH) + ", 1/" + QString::number(shrinkV) + ")");
    ZEVALog::Instance()->logDebug("Smooth filter: amount=" + number(smooth));
    // Its stages stay alive, and watched, until the data are made.
    std::optional<ZEVAValidSampleAveraging> averaging;
    if (shrinks || smooths) {
        averaging.emplace(last, samples->GetScalarType());
        if (shrinks) {
            ZEVALog::Instance()->logDebug("Applying shrink filter..");
            averaging->addShrink(shrinkH, shrinkV);
        }
        if (smooths) {
            ZEVALog::Instance()->logDebug("Applying smooth filter..");
            // The amount is divided by each shrink factor: 6 with factors 2 and 1 passes 3
            // horizontally and 6 vertically. Without a shrink both factors are 1 and the amount is
            // unchanged.
            averaging->addSmoothing(smooth / shrinkH, smooth / shrinkV);
        }
        last = averaging->result();
        for (vtkAlgorithm* stage : averaging->stages())
            watch.watch(stage);
    }
    // Runs the whole chain at once. If the abort flag stops it, the partial result is still
    // returned, and update() finds the abort through reportAbort.
    last->Update();
    ZEVALog::Instance()->logDebug("..3d data read in " + ZEVAVisualStyle::elapsedSeconds(timer) + " seconds.");
    ZEVALog::Instance()->logDebug("vtk_3D_data_create() finished.");
    return last;
}

void vtk_3D_surface_filter_update(vtkContourFilter* contour, ZEVALayerParameters3d::SurfaceParContainer const& isoMap,
                                  ZEVADataType const& type)
{
    ZEVALog::Instance()->logDebug("vtk_3D_surface_filter_update() called.");
    // Clearing first drops contours left from an earlier iso map. The final count trims the list
    // to exactly the map's entries, so an empty map leaves no contour.
    contour->SetNumberOfContours(0);
    // Contours are numbered down from size - 1, so the first map entry gets the highest index: for
    // keys 10 and 20 in that order, 10 is contour 1 and 20 is contour 0.
    int index = isoMap.size();
    for (auto entry = isoMap.constBegin(); entry != isoMap.constEnd(); ++entry) {
        --index;
        ZEVALog::Instance()->logDebug("Surface #" + QString::number(index) + ": iso=" + number(entry.key())
                 + ", opa=" + QString::number(entry.value()));
        contour->SetValue(index, type.displayToAbsoluteValue(entry.key()));
    }
    contour->SetNumberOfContours(isoMap.size());
    contour->UseScalarTreeOn();
    ZEVALog::Instance()->logDebug("vtk_3D_surface_filter_update() finished.");
}

struct RawSurface
{
    double raw;
    double alpha;
};

// Each table entry takes the colour and opacity of the iso-surface nearest to its value; on equal
// distances the lower surface wins.
vtkSmartPointer<vtkScalarsToColors> vtk_lut_for_surfaces(vtkScalarsToColors* colors,
                                                         ZEVALayerParameters3d::SurfaceParContainer const& isoMap,
                                                         ZEVADataType const& type)
{
    vtkSmartPointer<vtkLookupTable> const lut = vtkSmartPointer<vtkLookupTable>::New();
    Q_ASSERT(lut);
    QVector<RawSurface> surfaces;
    // Both bounds start beyond every value, so the first surface sets both. With no surface they
    // stay inverted, and the table range below is skipped.
    double smallest = NO_SURFACE_VALUE;
    double largest = -NO_SURFACE_VALUE;
    int index = 0;
    for (auto entry = isoMap.constBegin(); entry != isoMap.constEnd(); ++entry, ++index) {
        double const raw = type.displayToAbsoluteValue(entry.key());
        ZEVALog::Instance()->logDebug("lutSurface #" + QString::number(index) + ": iso_abs=" + number(raw) + ", iso_disp="
                 + number(entry.key()) + ", opa=" + QString::number(entry.value()));
        surfaces.append(RawSurface{ raw, entry.value() * ZEVAUnits::PERCENT });
        smallest = qMin(smallest, raw);
        largest = qMax(largest, raw);
    }
    lut->SetNumberOfTableValues(LUT_ENTRIES);
    // An empty map has no range; the table keeps its default one.
    if (!surfaces.isEmpty())
        lut->SetTableRange(smallest, largest);
    lut->Build();

    // Entries sample the range from the smallest surface upwards in steps of range / 256. With
    // surfaces at raw 10 and 30 the step is about 0.078: entry 0 at 10 takes the first surface and
    // entry 129 at about 20.08 takes the second. With a single surface the step is 0 and every
    // entry takes that surface.
    double const step = (largest - smallest) / LUT_ENTRIES;
    double value = smallest;
    for (int k = 0; k < LUT_ENTRIES; ++k, value += step) {
        // Any real surface is nearer than NO_SURFACE_VALUE. With an empty map every entry keeps
        // alpha 0 and the colour, if any, found at NO_SURFACE_VALUE.
        RawSurface nearest{ NO_SURFACE_VALUE, 0.0 };
        for (RawSurface const& surface : surfaces)
            if (std::fabs(surface.raw - value) < std::fabs(nearest.raw - value))
                nearest = surface;
        double rgb[3] = { 0.0, 0.0, 0.0 };
        // Without a colour function the entries stay black but keep the surfaces' opacities.
        if (colors)
            colors->GetColor(nearest.raw, rgb);
        lut->SetTableValue(k, rgb[0], rgb[1], rgb[2], nearest.alpha);
    }
    lut->Build();
    return lut;
}

// Opacity 0 up to the ramp's start, then startOpacity + (endOpacity - startOpacity) * t^5 over the
// ramp, t going from 0 to 1 in 15 steps; the end opacity holds beyond.
void vtk_3D_volume_property_update(vtkVolumeProperty* property, vtkScalarsToColors* colors,
                                   ZEVALayerParameters3d const& params, ZEVADataType const& type)
{
    // Only a vtkColorTransferFunction becomes the volume's colour; another scale kind, or none,
    // leaves the property's default colour.
    if (vtkColorTransferFunction* const colorFunction = vtkColorTransferFunction::SafeDownCast(colors))
        property->SetColor(0, colorFunction);

    double const lowRaw = type.displayToAbsoluteValue(params.getVolumeValueLow());
    double const highRaw = type.displayToAbsoluteValue(params.getVolumeValueHigh());
    double const lowOpacity = params.getVolumeOpacityLow() * ZEVAUnits::PERCENT;
    double const highOpacity = params.getVolumeOpacityHigh() * ZEVAUnits::PERCENT;
    ZEVALog::Instance()->logDebug("Volume opacity: " + number(lowOpacity) + " .. " + number(highOpacity));

    double start = lowRaw;
    double startOpacity = lowOpacity;
    double endOpacity = highOpacity;
    double range = highRaw - lowRaw;
    // A high value below the low one is mirrored, so each volume value keeps its own opacity. Low
    // 40 with opacity a and high 10 with opacity b give a ramp from 10 to 40 that runs from near b
    // to a.
    if (range < 0.0) {
        range = -range;
        start = highRaw;
        std::swap(startOpacity, endOpacity);
    }
    // A zero or tiny range would stack every point on one value. Widening it keeps the points
    // ordered: low = high = 50 gives a ramp over 50..51.
    if (range < MIN_RAMP_RANGE)
        range = MIN_RAMP_RANGE;
    ZEVALog::Instance()->logDebug("Value range: " + number(start) + " .. " + number(start + range));
    ZEVALog::Instance()->logDebug("Opacity range: " + number(startOpacity) + " .. " + number(endOpacity));
    ZEVALog::Instance()->logDebug("Exponent: " + QString::number(RAMP_EXPONENT));

    vtkSmartPointer<vtkPiecewiseFunction> const opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    // Opacity is 0 at the start itself, rises linearly to about startOpacity at the first step,
    // then follows the power curve. With range 30 and opacities 0.2 and 0.8: about 0.2000008 at
    // start + 2, 0.2 + 0.6 * (2/3)^5 ≈ 0.279 at start + 20, and 0.8 at start + 30.
    opacity->AddPoint(start, 0.0);
    for (int i = 1; i <= RAMP_POINTS; ++i) {
        double const t = static_cast<double>(i) / RAMP_POINTS;
        double const x = start + t * range;
        double const y = startOpacity + (endOpacity - startOpacity) * std::pow(t, RAMP_EXPONENT);
        ZEVALog::Instance()->logDebug("Point #" + QString::number(i) + ": " + number(x) + " = " + number(y));
        opacity->AddPoint(x, y);
    }
    property->SetScalarOpacity(0, opacity);
    // An opacity unit distance of 1.0 is one grid unit, the horizontal sample spacing. Shading is
    // off, so no lighting is applied to the volume.
    property->SetScalarOpacityUnitDistance(0, 1.0);
    property->SetInterpolationTypeToLinear();
    property->SetShade(0, 0);
}

}

ZEVA3DVisualElement::ZEVA3DVisualElement(ZEVAVisualGroup* parent, int type)
    : ZEVAVisualElement(parent, type)
{
}

ZEVA3DVisualElement::~ZEVA3DVisualElement()
{
}

vtkSmartPointer<vtkProp> ZEVA3DVisualElement::getProp() const
{
    return _prop;
}

vtkSmartPointer<vtkDataSet> ZEVA3DVisualElement::getVTKDataSet() const
{
    if (!_data)
        return vtkSmartPointer<vtkDataSet>();
    return vtkDataSet::SafeDownCast(_data->GetOutputDataObject(0));
}

void ZEVA3DVisualElement::update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort)
{
    boost::shared_ptr<ZEVALayerParameters3d const> const accepted = acceptParameters(CLASS_NAME, params, _params);
    // Neither new nor kept parameters: the record was not ours and the element has invalidated itself.
    if (!accepted && !_params)
        return;
    vtkSmartPointer<vtkTimerLog> const timer = ZEVAVisualStyle::startedTimer();
    bool changed = false;
    // Started only when a display chain may be built, so the colour file is read while the data
    // chain runs.
    std::future<ZEVAColormap::CPtr> colormap;
    if (accepted) {
        _params = accepted;
        if (create)
            colormap = startColormap(*_params);
        // createVTKData also drops any display chain, so new data always gets a new display chain
        // below when create is set.
        createVTKData(abort);
        changed = true;
        // An abort here drops everything, including the parameters, so a later update without new
        // parameters returns at once. A running colour-scale task is waited for when the future
        // goes out of scope.
        if (reportAbort(CLASS_NAME, abort)) {
            invalidate();
            return;
        }
    }
    // Reached with new data, or with kept data whose display chain was released, e.g. after an
    // aborted display build or when the layer becomes shown. The test on _prop keeps a built chain
    // from being rebuilt.
    if (create && !_prop && _data) {
        createVTK();
        // Without a started future (parameters unchanged) the colour scale is read here on this
        // thread. get() waits for the parallel read, or runs a deferred one.
        updateVTK(colormap.valid() ? colormap.get()
                                   : makeColormap(_params->getColorScaleName(), _params->getDataFile()->getDataType()));
        ZEVALog::Instance()->logDebug("Running algorithm..");
        // An abort drops only the display chain; _data and _params stay, so the next update with
        // create set rebuilds just the display side.
        if (!runDisplayChain(abort)) {
            releaseDisplayChain();
            return;
        }
        changed = true;
    }
    QString const elapsed = ZEVAVisualStyle::elapsedSeconds(timer);
    if (changed)
        ZEVALog::Instance()->logDebug("..updated in " + elapsed + " seconds.");
}

bool ZEVA3DVisualElement::runDisplayChain(AbortFlag const& abort)
{
    AbortWatch watch(abort);
    // Only the surface filters are watched. The volume mapper's Update runs to its end, and the
    // flag is checked afterwards. With neither mapper nothing runs, and the result depends only on
    // the flag.
    if (_surfaceMapper) {
        watch.watch(_contourFilter);
        watch.watch(_triangleFilter);
        watch.watch(_stripper);
        _surfaceMapper->Update();
    } else if (_volumeMapper) {
        _volumeMapper->Update();
    }
    return !reportAbort(CLASS_NAME, abort);
}

void ZEVA3DVisualElement::invalidate()
{
    ZEVALog::Instance()->logDebug("void ZEVA3DVisualElement::invalidate() called.");
    releaseDisplayChain();
    _params.reset();
    _data = nullptr;
    ZEVALog::Instance()->logDebug("void ZEVA3DVisualElement::invalidate() finished.");
}

void ZEVA3DVisualElement::releaseDisplayChain()
{
    // The first stage is the contour filter in surface mode and the volume mapper in volume mode.
    // Cutting its input means a prop that getProp handed out and that is still held elsewhere no
    // longer reads from the data chain.
    vtkAlgorithm* first = _contourFilter.GetPointer();
    if (!first)
        first = _volumeMapper.GetPointer();
    if (first) {
        ZEVALog::Instance()->logDebug("Removing old 3D visualization..");
        first->RemoveAllInputConnections(0);
    }
    _prop = nullptr;
    _contourFilter = nullptr;
    _triangleFilter = nullptr;
    _stripper = nullptr;
    _surfaceMapper = nullptr;
    _volumeMapper = nullptr;
    _volumeProperty = nullptr;
    // Masked samples belong to the display chain and go with it; _volume and _colormap stay until
    // the next build replaces them.
    _maskedSamples.reset();
}

void ZEVA3DVisualElement::createVTKData(AbortFlag const& abort)
{
    Q_ASSERT(_params && _params->getDataFile());
    releaseDisplayChain();
    // Dropping this element's hold on the old chain before reading the new file lets the old chain
    // be freed first, if nothing else holds it, instead of both being in memory at once.
    _data = nullptr;
    _data = vtk_3D_data_create(_params->getDataFile(), _params->getDataShrinkH(), _params->getDataShrinkV(),
                               _params->getDataSmooth(), abort);
}

void ZEVA3DVisualElement::createVTK()
{
    ZEVALog::Instance()->logDebug("ZEVA3DVisualElement::createVTK() called.");
    Q_ASSERT(_params && _params->getDataFile() && _data);
    // Only velocity data get masked samples, built from the data chain's image output.
    if (_params->getDataFile()->getDataType().isVelocity())
        _maskedSamples.reset(new ZEVAMaskedSamples(vtkImageData::SafeDownCast(getVTKDataSet())));
    switch (_params->getRenderingType()) {
    case ZEVAProductSettings::SURFACE: createSurfaceChain(); break;
    case ZEVAProductSettings::VOLUME: createVolumeChain(); break;
    default: ZEVALog::Instance()->logError("ZEVA3DVisualElement::createVTK(): unknown rendering type."); break;
    }
    ZEVALog::Instance()->logDebug("ZEVA3DVisualElement::createVTK() finished.");
}

void ZEVA3DVisualElement::createSurfaceChain()
{
    ZEVALog::Instance()->logDebug("Creating surfaces..");
    _contourFilter = vtkSmartPointer<vtkContourFilter>::New();
    // Masked samples are handed over as a data object, so the contour filter reads them rather
    // than the data chain's port.
    if (_maskedSamples)
        _contourFilter->SetInputData(_maskedSamples->samples());
    else
        _contourFilter->SetInputConnection(_data->GetOutputPort(0));
    _contourFilter->ComputeNormalsOn();
    _contourFilter->ComputeGradientsOff();
    _contourFilter->ComputeScalarsOn();
    _contourFilter->UseScalarTreeOn();

    // With masked samples the surfaces are cut by clipToData before triangulation; otherwise the
    // contour filter feeds the triangle filter directly.
    vtkSmartPointer<vtkAlgorithm> const surfaces =
        _maskedSamples ? ZEVAMaskedSamples::clipToData(_contourFilter) : vtkSmartPointer<vtkAlgorithm>(_contourFilter);
    _triangleFilter = vtkSmartPointer<vtkTriangleFilter>::New();
    _triangleFilter->SetInputConnection(surfaces->GetOutputPort());

    _stripper = vtkSmartPointer<vtkStripper>::New();
    // The triangle filter turns the contour's polygons into triangles, so the stripper can join
    // them into strips of up to STRIP_MAX_LENGTH points.
    _stripper->SetMaximumLength(STRIP_MAX_LENGTH);
    _stripper->SetInputConnection(_triangleFilter->GetOutputPort());

    _surfaceMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    // VTK's OpenGL mappers apply scalar colours to ambient and diffuse alike.
    _surfaceMapper->SetInputConnection(_stripper->GetOutputPort());

    vtkSmartPointer<vtkActor> const actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(_surfaceMapper);
    vtkProperty* const property = actor->GetProperty();
    property->SetInterpolationToGouraud();
    property->SetDiffuse(1.0);
    // The actor colour is white; what shows comes from the mapper's scalar colours through the
    // lookup table set in updateVTK.
    property->SetAmbient(0.7);
    property->SetSpecular(0.0);
    property->SetSpecularPower(4.0);
    property->SetColor(1.0, 1.0, 1.0);
    // Culling is off on both sides, so surfaces stay visible when seen from inside or from below.
    property->BackfaceCullingOff();
    property->FrontfaceCullingOff();
    _prop = actor;
}

void ZEVA3DVisualElement::createVolumeChain()
{
    ZEVALog::Instance()->logDebug("Creating volumes..");
    _volumeMapper = vtkSmartPointer<vtkSmartVolumeMapper>::New();
    // Masked samples come with the opacities of the volume property (updateVTK).
    if (!_maskedSamples)
        _volumeMapper->SetInputConnection(_data->GetOutputPort(0));
    _volumeMapper->SetBlendModeToComposite();
    _volumeMapper->CroppingOff();

    // An actor of a point source with opacity 0 shares the assembly with the volume, so the prop
    // always holds an actor next to the volume.
    vtkSmartPointer<vtkPointSource> const points = vtkSmartPointer<vtkPointSource>::New();
    vtkSmartPointer<vtkPolyDataMapper> const pointMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    pointMapper->SetInputConnection(points->GetOutputPort());
    vtkSmartPointer<vtkActor> const pointActor = vtkSmartPointer<vtkActor>::New();
    pointActor->SetMapper(pointMapper);
    pointActor->GetProperty()->SetOpacity(0.0);
    pointActor->GetProperty()->BackfaceCullingOff();
    pointActor->GetProperty()->FrontfaceCullingOff();

    // Kept as a field because updateVTK gives the volume a new property on each call.
    _volume = vtkSmartPointer<vtkVolume>::New();
    _volume->SetMapper(_volumeMapper);

    vtkSmartPointer<vtkAssembly> const assembly = vtkSmartPointer<vtkAssembly>::New();
    assembly->AddPart(pointActor);
    assembly->AddPart(_volume);
    _prop = assembly;
}

bool ZEVA3DVisualElement::updateVTK(ZEVAColormap::CPtr const& colormap)
{
    ZEVALog::Instance()->logDebug("ZEVA3DVisualElement::updateVTK() called.");
    Q_ASSERT(_params && _params->getDataFile());
    ZEVADataType const type = _params->getDataFile()->getDataType();
    // Both modes store the colour scale in _colormap, which holds it as long as the table or
    // colour function built from it is in use.
    bool updated = true;
    switch (_params->getRenderingType()) {
    case ZEVAProductSettings::SURFACE:
        ZEVALog::Instance()->logDebug("Updating surfaces..");
        // Needs the chain of the same mode from createVTK: _contourFilter and _surfaceMapper here,
        // _volume and _volumeMapper below.
        vtk_3D_surface_filter_update(_contourFilter, _params->getSurfacePars(), type);
        _colormap = colormap;
        _surfaceMapper->SetLookupTable(vtk_lut_for_surfaces(_colormap->getMap(), _params->getSurfacePars(), type));
        // The mapper takes its scalar range from the table, smallest to largest surface.
        // MapScalars sends every scalar through the table, including unsigned char scalars that
        // VTK would otherwise draw directly as colours.
        _surfaceMapper->UseLookupTableScalarRangeOn();
        _surfaceMapper->SetColorModeToMapScalars();
        _surfaceMapper->InterpolateScalarsBeforeMappingOff();
        break;
    case ZEVAProductSettings::VOLUME:
        ZEVALog::Instance()->logDebug("Updating volumes..");
        _colormap = colormap;
        // A new property on each call, so the volume never shares opacity functions with an
        // earlier build.
        _volumeProperty = vtkSmartPointer<vtkVolumeProperty>::New();
        _volume->SetProperty(_volumeProperty);
        vtk_3D_volume_property_update(_volumeProperty, _colormap->getMap(), *_params, type);
        // Ordered after the property update, so drawVolume works on the finished colour and
        // opacity functions.
        if (_maskedSamples)
            _maskedSamples->drawVolume(_volumeMapper, _volumeProperty);
        break;
    default:
        ZEVALog::Instance()->logError("ZEVA3DVisualElement::updateVTK(): unknown rendering type.");
        // An unknown rendering type leaves the display chain unconfigured and returns false;
        // update() does not look at the result.
        updated = false;
        break;
    }
    ZEVALog::Instance()->logDebug("ZEVA3DVisualElement::updateVTK() finished.");
    return updated;
}
