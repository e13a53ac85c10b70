#ifndef ZEVAVALIDSAMPLEAVERAGING_H
#define ZEVAVALIDSAMPLEAVERAGING_H

#include <vtkSmartPointer.h>

#include <boost/noncopyable.hpp>

#include <vector>

class vtkAlgorithm;

// Shrinks and smooths a grid of raw samples in which 0 means no data, averaging valid samples only.
// A no-data sample averaged in as a value would pull its neighbours towards the bottom of the raw
// scale: for a signed quantity such as radial velocity that paints the rim of every echo with the
// strongest negative value.
//
// The samples and a weight grid (1 valid, 0 no data) pass through the same shrink and smoothing
// stages; their quotient is the mean of the valid samples. A shrunk sample is valid when at least
// half of its block was; smoothing keeps the valid area as it is. The result has the input's raw
// scalar type, rounded, with 0 where there is no data.
class ZEVAValidSampleAveraging : private boost::noncopyable
{
public:
    // samples: raw values of the given VTK scalar type, 0 for no data and at least 1 otherwise.
    ZEVAValidSampleAveraging(vtkAlgorithm* samples, int rawScalarType);
    ~ZEVAValidSampleAveraging();

    // Averaging shrink by the factors, each block centred on its output sample.
    void addShrink(int factorH, int factorV);
    // Gaussian smoothing with radius factor 3; after any shrink.
    void addSmoothing(double deviationH, double deviationV);
    // The last stage, giving the averaged raw samples.
    vtkSmartPointer<vtkAlgorithm> result();
    // Every stage made so far, for watching a long run.
    std::vector<vtkAlgorithm*> stages() const;

    // floor((1 - factor) / 2): the shift that centres a shrink block on its output sample.
    static int shrinkShift(int factor);

private:
    vtkSmartPointer<vtkAlgorithm> keep(vtkSmartPointer<vtkAlgorithm> const& stage);

    int _rawScalarType;
    vtkSmartPointer<vtkAlgorithm> _values;
    vtkSmartPointer<vtkAlgorithm> _weights;
    // The weights that decide which output samples hold data: those before smoothing.
    vtkSmartPointer<vtkAlgorithm> _validWeights;
    std::vector<vtkSmartPointer<vtkAlgorithm>> _stages;
};

#endif
