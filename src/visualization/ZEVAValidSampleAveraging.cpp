/*
 * Builds a VTK pipeline that averages only non-zero samples. One chain carries the samples as
 * floats and a parallel chain carries 0/1 weights, and each shrink or smoothing step is added to
 * both. result divides values by weights, masks out outputs whose unsmoothed weight is below one
 * half, and casts back with rounding. Every stage is kept in a vector so the chain stays alive and
 * can be watched. Shrinks and smoothing must be added before result, because a result already made
 * is not affected by later add calls.
 */
#include "ZEVAValidSampleAveraging.h"

#include <vtkImageCast.h>
#include <vtkImageGaussianSmooth.h>
#include <vtkImageMask.h>
#include <vtkImageMathematics.h>
#include <vtkImageShiftScale.h>
#include <vtkImageShrink3D.h>
#include <vtkImageThreshold.h>

#include <cmath>

namespace {

int const SHRINK_THREADS = 2;
// Cuts the Gaussian kernel at three standard deviations on every axis.
double const SMOOTH_RADIUS_FACTOR = 3.0;
// A shrunk sample holds data when at least this share of its block did.
double const MIN_VALID_SHARE = 0.5;
// Added before the cast back to the raw type, which truncates.
double const ROUNDING = 0.5;

// Floats keep the fractions produced by averaging and smoothing, which an integer type would
// truncate.
vtkSmartPointer<vtkAlgorithm> floatValues(vtkAlgorithm* samples)
{
    vtkSmartPointer<vtkImageCast> const cast = vtkSmartPointer<vtkImageCast>::New();
    cast->SetInputConnection(samples->GetOutputPort());
    cast->SetOutputScalarTypeToFloat();
    return cast;
}

// 1 where the input is at least the threshold, else 0.
vtkSmartPointer<vtkAlgorithm> indicator(vtkAlgorithm* input, double threshold, int scalarType)
{
    vtkSmartPointer<vtkImageThreshold> const stage = vtkSmartPointer<vtkImageThreshold>::New();
    stage->SetInputConnection(input->GetOutputPort());
    // Values at or above the threshold become 1 and all others 0. With threshold 1 and valid raw
    // samples at least 1, each valid sample maps to 1 and each no-data 0 maps to 0.
    stage->ThresholdByUpper(threshold);
    stage->ReplaceInOn();
    stage->SetInValue(1.0);
    stage->ReplaceOutOn();
    stage->SetOutValue(0.0);
    stage->SetOutputScalarType(scalarType);
    return stage;
}

vtkSmartPointer<vtkAlgorithm> shrinkStage(vtkAlgorithm* input, int factorH, int factorV)
{
    // AveragingOn takes the mean of each block rather than one sample of it. The shift centres the
    // block: factor 3 gives shift -1, so output i covers inputs 3i-1 to 3i+1.
    vtkSmartPointer<vtkImageShrink3D> const shrink = vtkSmartPointer<vtkImageShrink3D>::New();
    shrink->SetInputConnection(input->GetOutputPort());
    shrink->AveragingOn();
    shrink->SetNumberOfThreads(SHRINK_THREADS);
    shrink->SetShrinkFactors(factorH, factorH, factorV);
    int const shiftH = ZEVAValidSampleAveraging::shrinkShift(factorH);
    shrink->SetShift(shiftH, shiftH, ZEVAValidSampleAveraging::shrinkShift(factorV));
    return shrink;
}

vtkSmartPointer<vtkAlgorithm> smoothStage(vtkAlgorithm* input, double deviationH, double deviationV)
{
    // x and y share one deviation and z has its own.
    vtkSmartPointer<vtkImageGaussianSmooth> const smooth = vtkSmartPointer<vtkImageGaussianSmooth>::New();
    smooth->SetInputConnection(input->GetOutputPort());
    smooth->SetDimensionality(3);
    smooth->SetRadiusFactors(SMOOTH_RADIUS_FACTOR, SMOOTH_RADIUS_FACTOR, SMOOTH_RADIUS_FACTOR);
    smooth->SetStandardDeviations(deviationH, deviationH, deviationV);
    return smooth;
}

// Averaged values over averaged weights: the mean of the valid samples, 0 where there were none.
vtkSmartPointer<vtkAlgorithm> quotient(vtkAlgorithm* values, vtkAlgorithm* weights)
{
    // DivideByZeroToC with C at 0 writes 0 where no valid sample reached the output. For example,
    // inputs 10, 0 and 20 average to 10 with weight 2/3, giving 15, the mean of the two valid
    // samples.
    vtkSmartPointer<vtkImageMathematics> const divide = vtkSmartPointer<vtkImageMathematics>::New();
    divide->SetOperationToDivide();
    divide->DivideByZeroToCOn();
    divide->SetConstantC(0.0);
    divide->SetInputConnection(0, values->GetOutputPort());
    divide->SetInputConnection(1, weights->GetOutputPort());
    return divide;
}

vtkSmartPointer<vtkAlgorithm> masked(vtkAlgorithm* image, vtkAlgorithm* mask)
{
    // With NotMask off, the image passes where the mask is non-zero and becomes 0 elsewhere.
    vtkSmartPointer<vtkImageMask> const stage = vtkSmartPointer<vtkImageMask>::New();
    stage->SetInputConnection(0, image->GetOutputPort());
    stage->SetInputConnection(1, mask->GetOutputPort());
    stage->SetMaskedOutputValue(0.0);
    stage->NotMaskOff();
    return stage;
}

vtkSmartPointer<vtkAlgorithm> roundedTo(vtkAlgorithm* input, int scalarType)
{
    // The 0.5 shift before the truncating cast rounds values: 14.6 becomes 15, and masked zeros
    // become 0.5 and fall back to 0. ClampOverflow holds out-of-range values at the raw type's
    // limits.
    vtkSmartPointer<vtkImageShiftScale> const stage = vtkSmartPointer<vtkImageShiftScale>::New();
    stage->SetInputConnection(input->GetOutputPort());
    stage->SetShift(ROUNDING);
    stage->SetScale(1.0);
    stage->SetOutputScalarType(scalarType);
    stage->ClampOverflowOn();
    return stage;
}

}

ZEVAValidSampleAveraging::ZEVAValidSampleAveraging(vtkAlgorithm* samples, int rawScalarType)
    : _rawScalarType(rawScalarType)
{
    _values = keep(floatValues(samples));
    // The weights are floats so that shrinking can produce shares such as 0.75.
    _weights = keep(indicator(samples, 1.0, VTK_FLOAT));
    _validWeights = _weights;
}

ZEVAValidSampleAveraging::~ZEVAValidSampleAveraging() = default;

void ZEVAValidSampleAveraging::addShrink(int factorH, int factorV)
{
    // Values and weights get the same factors, so their quotient stays the mean of the valid
    // samples. _validWeights follows the shrunk weights.
    _values = keep(shrinkStage(_values, factorH, factorV));
    _weights = keep(shrinkStage(_weights, factorH, factorV));
    _validWeights = _weights;
}

void ZEVAValidSampleAveraging::addSmoothing(double deviationH, double deviationV)
{
    // _validWeights is left at the last shrink, so smoothing spreads the mean but does not change
    // which outputs keep data.
    _values = keep(smoothStage(_values, deviationH, deviationV));
    _weights = keep(smoothStage(_weights, deviationH, deviationV));
}

vtkSmartPointer<vtkAlgorithm> ZEVAValidSampleAveraging::result()
{
    // Each call appends four new stages built on the current chains.
    vtkSmartPointer<vtkAlgorithm> const mean = keep(quotient(_values, _weights));
    // For example, a block of four with two valid samples has share 0.5 and is kept; with one
    // valid sample it is set to 0.
    vtkSmartPointer<vtkAlgorithm> const valid = keep(indicator(_validWeights, MIN_VALID_SHARE, VTK_UNSIGNED_CHAR));
    vtkSmartPointer<vtkAlgorithm> const meanWhereValid = keep(masked(mean, valid));
    return keep(roundedTo(meanWhereValid, _rawScalarType));
}

// The raw pointers stay valid only while this object holds the stages.
std::vector<vtkAlgorithm*> ZEVAValidSampleAveraging::stages() const
{
    std::vector<vtkAlgorithm*> stages;
    for (vtkSmartPointer<vtkAlgorithm> const& stage : _stages)
        stages.push_back(stage);
    return stages;
}

int ZEVAValidSampleAveraging::shrinkShift(int factor)
{
    // The division is done in double so that floor rounds the halves down: factor 1 gives 0,
    // factor 2 gives -1, factor 4 gives -2.
    return static_cast<int>(std::floor((1 - factor) / 2.0));
}

vtkSmartPointer<vtkAlgorithm> ZEVAValidSampleAveraging::keep(vtkSmartPointer<vtkAlgorithm> const& stage)
{
    // Holding the stage here keeps it alive after the caller's local smart pointer goes.
    _stages.push_back(stage);
    return stage;
}
