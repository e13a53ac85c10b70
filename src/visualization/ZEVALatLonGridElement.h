#ifndef ZEVALATLONGRIDELEMENT_H
#define ZEVALATLONGRIDELEMENT_H

#include "ZEVALayerParametersLatLonGrid.h"
#include "ZEVAVisualElement.h"
#include "ZEVAVisualStyle.h"

#include <QString>

#include <vtkSmartPointer.h>

// Latitude/longitude grid (layer 42) on the map plane around the radar: parallels every whole degree
// and meridians every few whole degrees (about the ratio of a latitude degree to a longitude degree
// at the radar; every 8 degrees when the grid reaches a pole), projected with the 3D product's
// projection and labelled at their ends ("61N", "24E"). Points are in scene metres with the radar,
// the projection's reference location, at the origin: x east, y north, z 0. Style group
// "LATLONGRID_DAY" of the style file. Built whether the layer is shown or not.
class ZEVALatLonGridElement : public ZEVAVisualElement
{
public:
    ZEVALatLonGridElement(ZEVAVisualGroup* parent, int type);
    ~ZEVALatLonGridElement() override;

    vtkSmartPointer<vtkProp> getProp() const override;
    void update(ZEVALayerParameters::CPtr params, bool create, AbortFlag const& abort) override;
    void invalidate() override;

    void loadStyle(bool night);

    // "61N", "33S", "0".
    static QString getLatitudeLabel(double latitude);
    // Brought once into (-180, 180]: "24E", "75W", "170W" for 190, "180" for -180, "0".
    static QString getLongitudeLabel(double longitude);

private:
    // Builds lines and labels; false, with nothing kept, when the abort flag was set meanwhile.
    bool createVTK(AbortFlag const& abort);

    boost::shared_ptr<ZEVALayerParametersLatLonGrid const> _params;
    vtkSmartPointer<vtkProp> _prop;
    ZEVAVisualStyle::LinesAndLabels _style;
};

#endif
