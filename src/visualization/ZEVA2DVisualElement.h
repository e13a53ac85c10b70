#ifndef ZEVA2DVISUALELEMENT_H
#define ZEVA2DVISUALELEMENT_H

#include "ZEVAColormap.h"
#include "ZEVALayerParameters2d.h"
#include "ZEVAVisualElement.h"

#include <vtkSmartPointer.h>

class ZEVA2DLayerActor;
class vtkAlgorithm;
class vtkDataSetMapper;

// The 2D product (layer 13) as a flat coloured layer in grid units: the sample of column i and row j
// at (i, j, 0). A cell is drawn only where all four corner samples lie in the quantity's valid raw
// range; raw values are coloured through the quantity's scale "Default". The visualization scales
// the prop to metres and places it under the radar.
//
// The file is read whenever the parameters change, shown or not; the actor is built only while the
// layer is shown (create set) and reuses the data read before. A file that cannot be read leaves the
// layer empty until the parameters change.
class ZEVA2DVisualElement : public ZEVAVisualElement
{
public:
    ZEVA2DVisualElement(ZEVAVisualGroup* parent, int type);
    ~ZEVA2DVisualElement() override;

    vtkSmartPointer<vtkProp> getProp() const override;
    void update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort) override;
    void invalidate() override;

private:
    void createVTKData();
    void createVTK();

    boost::shared_ptr<ZEVALayerParameters2d const> _params;
    ZEVAColormap::Ptr _colorMap;
    // The last stage of the data chain (the threshold).
    vtkSmartPointer<vtkAlgorithm> _data;
    vtkSmartPointer<vtkDataSetMapper> _mapper;
    vtkSmartPointer<ZEVA2DLayerActor> _prop;
};

#endif
