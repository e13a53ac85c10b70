#ifndef ZEVA3DOUTLINEELEMENT_H
#define ZEVA3DOUTLINEELEMENT_H

#include "ZEVALayerParameters3dOutline.h"
#include "ZEVAVisualElement.h"

#include <vtkSmartPointer.h>

class vtkActor;
class vtkAssembly;
class vtkCellArray;
class vtkCubeSource;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper;

// Outline of the 3D data volume (layer 11): the twelve edges of a unit box, x and y from -0.5 to 0.5
// and z from 0 to 1, with a small L-shaped tick on each vertical edge at every whole multiple of the
// tick interval in altitude. The visualization scales the box to the data's extent and lifts it to
// the radar's altitude, so a tick at z = (h - siteAltitude) / dataHeight marks altitude h above sea
// level. Style group "OUTLINE3D_DAY" of the style file. Built whether the layer is shown or not.
class ZEVA3DOutlineElement : public ZEVAVisualElement
{
public:
    ZEVA3DOutlineElement(ZEVAVisualGroup* parent, int type);
    ~ZEVA3DOutlineElement() override;

    vtkSmartPointer<vtkProp> getProp() const override;
    void update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort) override;
    void invalidate() override;

    void loadStyle(bool night);

private:
    void createVTK();
    void createBox();
    void createTicks();
    void appendTickMarks(double t);

    boost::shared_ptr<ZEVALayerParameters3dOutline const> _params;
    vtkSmartPointer<vtkCubeSource> _boxSource;
    vtkSmartPointer<vtkPolyDataMapper> _boxMapper;
    vtkSmartPointer<vtkActor> _boxActor;
    vtkSmartPointer<vtkAssembly> _assembly;
    vtkSmartPointer<vtkProp> _prop;
    vtkSmartPointer<vtkPoints> _tickPoints;
    vtkSmartPointer<vtkCellArray> _tickCells;
    vtkSmartPointer<vtkPolyData> _tickData;
    vtkSmartPointer<vtkPolyDataMapper> _tickMapper;
    vtkSmartPointer<vtkActor> _tickActor;
    double _lineColor[3];
    double _lineWidth;
    double _tickColor[3];
    double _tickWidth;
};

#endif
