#ifndef ZEVAMASKEDSAMPLES_H
#define ZEVAMASKEDSAMPLES_H

#include <vtkSmartPointer.h>

class vtkAlgorithm;
class vtkImageData;
class vtkVolumeMapper;
class vtkVolumeProperty;

// Raw samples of a velocity volume made ready for a renderer that interpolates between
// neighbouring samples. Blended with a no-data neighbour (raw 0, just below the strongest flow
// towards the radar), a sample of receding flow would pass through every approaching value and
// paint a rim of approaching flow around the echo. So:
// - every no-data sample among the 26 around some data takes the mean of that data, so that values
//   interpolated at an echo's edge stay values of the echo;
// - a validity (1 data, 0 no data) comes with the samples, and nothing is drawn where less than
//   half of what the renderer interpolates is data: the surfaces are clipped there (clipToData),
//   and the volume's opacity falls to 0 there (drawVolume).
class ZEVAMaskedSamples
{
public:
    // raw: image data of raw samples, 0 for no data.
    explicit ZEVAMaskedSamples(vtkImageData* raw);

    // The filled samples, of the raw scalar type and on the raw samples' grid, with an array of the
    // validity (255 data, 0 no data) beside them.
    vtkImageData* samples() const { return _samples; }

    // Gives the mapper a volume of two components: the filled sample, which the property's colour
    // function colours, and the opacity that the property's opacity function gives it, negated
    // for no data. The property's opacity function becomes the positive part of the second
    // component, so that the interpolated opacity reaches 0 where the interpolated validity does
    // one half.
    void drawVolume(vtkVolumeMapper* mapper, vtkVolumeProperty* property) const;

    // The last of the stages that drop from surfaces made of samples() the parts where the
    // interpolated validity is below one half; the surfaces' own scalars stay their active ones.
    static vtkSmartPointer<vtkAlgorithm> clipToData(vtkAlgorithm* surfaces);

private:
    vtkSmartPointer<vtkImageData> _samples;
};

#endif
