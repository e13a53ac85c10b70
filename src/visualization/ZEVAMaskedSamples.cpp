#include "ZEVAMaskedSamples.h"

#include <vtkAssignAttribute.h>
#include <vtkClipPolyData.h>
#include <vtkDataArray.h>
#include <vtkDataSetAttributes.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedShortArray.h>
#include <vtkVolumeMapper.h>
#include <vtkVolumeProperty.h>

#include <vector>

namespace {

char const* const SAMPLES = "samples";
char const* const VALIDITY = "validity";
unsigned char const VALID = 255;
// Half of VALID: where the interpolated validity is below it, less than half is data.
double const HALF_VALID = 127.5;
// An opacity key from -1 to 1 is stored as KEY_ZERO + KEY_SCALE * key.
double const KEY_ZERO = 32768.0;
double const KEY_SCALE = 32767.0;

// Every value becomes the sum of itself and its two neighbours along the axis whose samples lie
// stride apart, length of them in a row; neighbours outside the grid count 0.
template <typename T>
void sumOfThree(std::vector<T>& values, vtkIdType stride, int length)
{
    std::vector<T> const own(values);
    vtkIdType const row = stride * length;
    for (vtkIdType first = 0; first < static_cast<vtkIdType>(values.size()); first += row)
        for (int i = 0; i < length; ++i)
            for (vtkIdType j = 0; j < stride; ++j) {
                vtkIdType const id = first + i * stride + j;
                if (i > 0)
                    values[id] += own[id - stride];
                if (i + 1 < length)
                    values[id] += own[id + stride];
            }
}

// Sums over the 3 x 3 x 3 block around every sample.
template <typename T>
void sumOfBlock(std::vector<T>& values, int const dims[3])
{
    sumOfThree(values, 1, dims[0]);
    sumOfThree(values, dims[0], dims[1]);
    sumOfThree(values, static_cast<vtkIdType>(dims[0]) * dims[1], dims[2]);
}

// Data keep their values; no data next to data take the mean of that data.
template <typename T>
void fillEdges(T const* raw, int const dims[3], T* filled, unsigned char* validity)
{
    vtkIdType const count = static_cast<vtkIdType>(dims[0]) * dims[1] * dims[2];
    // Exact: 27 samples of at most 65535 sum to far less than 2^24.
    std::vector<float> sums(raw, raw + count);
    std::vector<unsigned char> valid(count);
    for (vtkIdType id = 0; id < count; ++id) {
        valid[id] = raw[id] != 0 ? 1 : 0;
        validity[id] = raw[id] != 0 ? VALID : 0;
    }
    sumOfBlock(sums, dims);
    sumOfBlock(valid, dims);
    for (vtkIdType id = 0; id < count; ++id) {
        if (raw[id] != 0)
            filled[id] = raw[id];
        else
            filled[id] = valid[id] ? static_cast<T>(sums[id] / valid[id] + 0.5f) : 0;
    }
}

vtkSmartPointer<vtkImageData> imageLike(vtkImageData* geometry)
{
    vtkSmartPointer<vtkImageData> const image = vtkSmartPointer<vtkImageData>::New();
    image->CopyStructure(geometry);
    return image;
}

// The opacity of every raw value up to the highest.
std::vector<double> opacities(vtkPiecewiseFunction* opacity, double highest)
{
    std::vector<double> table(static_cast<size_t>(highest) + 1);
    for (size_t raw = 0; raw < table.size(); ++raw)
        table[raw] = opacity->GetValue(static_cast<double>(raw));
    return table;
}

// Per sample the filled value and its opacity key: the opacity for data, negated for no data next
// to data, and -1 farther away, where no key of exactly 0 would let the ray caster's opacity
// table lend empty space a trace of opacity.
template <typename T>
void keyOpacities(T const* filled, unsigned char const* validity, vtkIdType count, std::vector<double> const& opacity,
                  unsigned short* keyed)
{
    for (vtkIdType id = 0; id < count; ++id) {
        double const own = opacity[static_cast<size_t>(filled[id])];
        double const key = validity[id] ? own : (filled[id] != 0 ? -own : -1.0);
        keyed[2 * id] = static_cast<unsigned short>(filled[id]);
        keyed[2 * id + 1] = static_cast<unsigned short>(KEY_ZERO + KEY_SCALE * key + 0.5);
    }
}

// Opacity from key: 0 up to key 0, then the key itself.
vtkSmartPointer<vtkPiecewiseFunction> keyOpacity()
{
    vtkSmartPointer<vtkPiecewiseFunction> const function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    function->AddPoint(KEY_ZERO - KEY_SCALE, 0.0);
    function->AddPoint(KEY_ZERO, 0.0);
    function->AddPoint(KEY_ZERO + KEY_SCALE, 1.0);
    return function;
}

vtkSmartPointer<vtkAlgorithm> withActiveScalars(vtkAlgorithm* input, char const* name)
{
    vtkSmartPointer<vtkAssignAttribute> const stage = vtkSmartPointer<vtkAssignAttribute>::New();
    stage->SetInputConnection(input->GetOutputPort());
    stage->Assign(name, vtkDataSetAttributes::SCALARS, vtkAssignAttribute::POINT_DATA);
    return stage;
}

}

ZEVAMaskedSamples::ZEVAMaskedSamples(vtkImageData* raw)
    : _samples(imageLike(raw))
{
    vtkDataArray* const rawScalars = raw->GetPointData()->GetScalars();
    vtkIdType const count = raw->GetNumberOfPoints();
    vtkSmartPointer<vtkDataArray> const filled = vtkSmartPointer<vtkDataArray>::Take(rawScalars->NewInstance());
    filled->SetName(SAMPLES);
    filled->SetNumberOfTuples(count);
    vtkSmartPointer<vtkUnsignedCharArray> const validity = vtkSmartPointer<vtkUnsignedCharArray>::New();
    validity->SetName(VALIDITY);
    validity->SetNumberOfTuples(count);

    int dims[3];
    raw->GetDimensions(dims);
    switch (rawScalars->GetDataType()) {
        vtkTemplateMacro(fillEdges(static_cast<VTK_TT const*>(rawScalars->GetVoidPointer(0)), dims,
                                   static_cast<VTK_TT*>(filled->GetVoidPointer(0)), validity->GetPointer(0)));
    }
    _samples->GetPointData()->SetScalars(filled);
    _samples->GetPointData()->AddArray(validity);
}

void ZEVAMaskedSamples::drawVolume(vtkVolumeMapper* mapper, vtkVolumeProperty* property) const
{
    vtkDataArray* const filled = _samples->GetPointData()->GetScalars();
    vtkUnsignedCharArray* const validity =
        vtkUnsignedCharArray::SafeDownCast(_samples->GetPointData()->GetArray(VALIDITY));
    vtkIdType const count = filled->GetNumberOfTuples();
    std::vector<double> const opacity = opacities(property->GetScalarOpacity(0), filled->GetRange()[1]);
    vtkSmartPointer<vtkUnsignedShortArray> const keyed = vtkSmartPointer<vtkUnsignedShortArray>::New();
    keyed->SetNumberOfComponents(2);
    keyed->SetNumberOfTuples(count);
    switch (filled->GetDataType()) {
        vtkTemplateMacro(keyOpacities(static_cast<VTK_TT const*>(filled->GetVoidPointer(0)), validity->GetPointer(0),
                                      count, opacity, keyed->GetPointer(0)));
    }
    vtkSmartPointer<vtkImageData> const volume = imageLike(_samples);
    volume->GetPointData()->SetScalars(keyed);
    mapper->SetInputData(volume);
    property->IndependentComponentsOff();
    property->SetScalarOpacity(0, keyOpacity());
}

vtkSmartPointer<vtkAlgorithm> ZEVAMaskedSamples::clipToData(vtkAlgorithm* surfaces)
{
    vtkSmartPointer<vtkAlgorithm> const validity = withActiveScalars(surfaces, VALIDITY);
    vtkSmartPointer<vtkClipPolyData> const clip = vtkSmartPointer<vtkClipPolyData>::New();
    clip->SetInputConnection(validity->GetOutputPort());
    clip->SetValue(HALF_VALID);
    return withActiveScalars(clip, SAMPLES);
}
