#ifndef ZEVAGEOLABELSELEMENT_H
#define ZEVAGEOLABELSELEMENT_H

#include "ZEVALandmark.h"
#include "ZEVALandmarkSet.h"
#include "ZEVALayerParametersGeoLabels.h"
#include "ZEVAPoint3D.h"
#include "ZEVAVisualElement.h"

#include <QVector>

#include <vtkSmartPointer.h>

class ZEVALandmarkLabel;
class vtkPropAssembly;

// The place names (layer 43): one ZEVALandmarkLabel per landmark of the record's landmark set, in
// the set's order, floating MARKER_LIFT metres above the landmark's altitude. Labels are placed in
// scene metres: x and y the landmark's projected distance from the radar site plus the radar's scene
// position, z the height times the vertical scale; the visualization leaves the prop where it is. The labels are
// made at the first build (and again only for another landmark set) and afterwards only moved.
// Built whether the layer is shown or not.
class ZEVAGeoLabelsElement : public ZEVAVisualElement
{
public:
    static double const MARKER_LIFT;

    ZEVAGeoLabelsElement(ZEVAVisualGroup* parent, int type);
    ~ZEVAGeoLabelsElement() override;

    vtkSmartPointer<vtkProp> getProp() const override;
    void update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort) override;
    // Drops parameters and prop; the labels stay to be moved by the next build.
    void invalidate() override;

    QVector<vtkSmartPointer<ZEVALandmarkLabel> > const& getLabels() const { return _labels; }

    // Label size of a priority: 11 - priority, priorities taken within 0 to 5.
    static unsigned int labelSize(int priority);

private:
    void createVTK();
    void createLabels();
    void moveLabels();
    void logVerticalScale(QString const& heading) const;
    // What moves a projected point into the scene.
    ZEVAPoint3D sceneShift() const;
    void placeLabel(ZEVALandmarkLabel& label, ZEVALandmark const& landmark, ZEVAPoint3D const& shift) const;

    boost::shared_ptr<ZEVALayerParametersGeoLabels const> _params;
    vtkSmartPointer<vtkProp> _prop;
    QVector<vtkSmartPointer<ZEVALandmarkLabel> > _labels;
    vtkSmartPointer<vtkPropAssembly> _assembly;
    // The set the labels were made from.
    ZEVALandmarkSet::Ptr _labelledSet;
};

#endif
