#ifndef ZEVA3DVISUALELEMENT_H
#define ZEVA3DVISUALELEMENT_H

#include "ZEVAColormap.h"
#include "ZEVALayerParameters3d.h"
#include "ZEVAVisualElement.h"

#include <vtkSmartPointer.h>

#include <memory>

class vtkAlgorithm;
class vtkContourFilter;
class vtkPolyDataMapper;
class vtkStripper;
class vtkTriangleFilter;
class vtkSmartVolumeMapper;
class vtkVolume;
class vtkVolumeProperty;
class ZEVAMaskedSamples;

// The 3D product (layer 12): the product file's volume as coloured iso-surfaces or as a translucent
// volume.
//
// Data chain, rebuilt whenever the parameters change, shown or not: the whole file is read and its
// size checked against its header, the samples become image data in grid units (sample i, j, k at
// i, j, 5k), values outside the quantity's raw range become 0 (no data), then the grid is shrunk
// (averaging) and smoothed (Gaussian) as the parameters ask, both over valid samples only, so that
// no data never reads as the bottom of the raw scale (ZEVAValidSampleAveraging). The result keeps
// raw values; it is also the data set the cursor tool and the product information probe.
//
// Display chain, built over the data while the layer is shown and has no prop: in surface mode
// contour, triangle and strip filters with one contour per iso-surface, coloured by a lookup table
// that gives every scalar the colour and opacity of its nearest iso-surface; in volume mode a
// vtkSmartVolumeMapper with the colour scale as colour function and an opacity ramp that rises with
// the fifth power from the low to the high volume value. Radial velocity is never interpolated
// with no data, which would read as the strongest flow towards the radar: its display chain draws
// from samples whose no-data edges are filled and whose validity cuts the surfaces and the volume's
// opacity where less than half is data (ZEVAMaskedSamples).
//
// Both chains run to the end (Update) inside update(); the element never renders. The abort flag is
// looked at between steps and by the long filters; an aborted build leaves nothing half made.
class ZEVA3DVisualElement : public ZEVAVisualElement
{
public:
    ZEVA3DVisualElement(ZEVAVisualGroup* parent, int type);
    ~ZEVA3DVisualElement() override;

    vtkSmartPointer<vtkProp> getProp() const override;
    void update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort) override;
    void invalidate() override;
    // The last stage's output of the data chain; empty when there is no data.
    vtkSmartPointer<vtkDataSet> getVTKDataSet() const override;

private:
    void createVTKData(AbortFlag const& abort);
    void createVTK();
    // colormap: the colour scale of the parameters, in raw values.
    bool updateVTK(ZEVAColormap::CPtr const& colormap);
    // Runs the display chain's last stage; false when the abort flag stopped it.
    bool runDisplayChain(AbortFlag const& abort);
    void createSurfaceChain();
    void createVolumeChain();
    // Disconnects the display chain from the data and drops it with the prop.
    void releaseDisplayChain();

    boost::shared_ptr<ZEVALayerParameters3d const> _params;
    ZEVAColormap::CPtr _colormap;
    vtkSmartPointer<vtkAlgorithm> _data;
    vtkSmartPointer<vtkProp> _prop;
    vtkSmartPointer<vtkVolume> _volume;
    vtkSmartPointer<vtkContourFilter> _contourFilter;
    vtkSmartPointer<vtkTriangleFilter> _triangleFilter;
    vtkSmartPointer<vtkStripper> _stripper;
    vtkSmartPointer<vtkPolyDataMapper> _surfaceMapper;
    vtkSmartPointer<vtkSmartVolumeMapper> _volumeMapper;
    vtkSmartPointer<vtkVolumeProperty> _volumeProperty;
    // The display chain's samples of a velocity volume; null for the other quantities, whose chain
    // draws from the data chain itself.
    std::unique_ptr<ZEVAMaskedSamples> _maskedSamples;
};

#endif
