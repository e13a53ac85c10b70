#ifndef ZEVARADARRINGSELEMENT_H
#define ZEVARADARRINGSELEMENT_H

#include "ZEVALayerParametersRadarRings.h"
#include "ZEVAVisualElement.h"
#include "ZEVAVisualStyle.h"

#include <vtkSmartPointer.h>

class ZEVA2DLayerActor;
class vtkProperty;

// Range rings (layer 44) flat on the map plane in scene metres around the radar (x east, y north,
// z 0): four rings at R, 3R/4, R/2 and R/4, twelve spokes every 30 degrees from the innermost to the
// outermost ring, and a distance label ("260km", "140NM") on the east and west side of every ring.
// R is the record's range, in metres with metric units, else in thousandths of a nautical mile of
// 1.853184 km. Style group "RADARRINGS_DAY" of the style file. Built whether the layer is shown or
// not; the visualization lifts the prop to the radar's elevation.
class ZEVARadarRingsElement : public ZEVAVisualElement
{
public:
    ZEVARadarRingsElement(ZEVAVisualGroup* parent, int type);
    ~ZEVARadarRingsElement() override;

    vtkSmartPointer<vtkProp> getProp() const override;
    void update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort) override;
    void invalidate() override;

    void loadStyle(bool night);

    // Metres per unit of the record's range: 1 with metric units, else 1.853184.
    static double unitLength(bool metric);
    // The label of a distance in the record's unit: whole thousands cut toward zero and the unit,
    // e.g. "4km" for 4999, "35NM" for 35000.
    static QString distanceLabel(double distance, bool metric);

private:
    void createVTK();
    void addRings(ZEVA2DLayerActor* layer, double outerRadius) const;
    void addLabels(ZEVA2DLayerActor* layer, double range, double unit, bool metric) const;

    boost::shared_ptr<ZEVALayerParametersRadarRings const> _params;
    vtkSmartPointer<vtkProp> _prop;
    ZEVAVisualStyle::LinesAndLabels _style;
};

#endif
