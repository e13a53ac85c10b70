/*
 * Builds the range-ring layer as one 2D layer actor. update rebuilds only when it accepts new
 * parameters. createVTK draws all rings and spokes into a single line actor, then adds two text
 * actors per ring. The prop is kept until invalidate drops it together with the parameters, and
 * getProp returns null before the first accepted update.
 */
#include "ZEVARadarRingsElement.h"

#include "ZEVA2DLayerActor.h"
#include "ZEVACoordinate.h"
#include "ZEVALog.h"
#include "ZEVAUnits.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkProperty.h>

#include <cmath>

namespace {

QString const CLASS_NAME = QStringLiteral("ZEVARadarRingsElement");
QString const STYLE_PART = QStringLiteral("RADARRINGS");

// Sixty-four points RING_ANGLE_STEP apart span exactly one turn (64 × π/32 = 2π); twelve spokes
// thirty degrees apart do the same.
int const RING_COUNT = 4;
int const POINTS_PER_RING = 64;
double const RING_ANGLE_STEP = ZEVACoordinate::PI / 32.0;
int const SPOKE_COUNT = 12;
double const SPOKE_STEP_DEGREES = 30.0;
// A label size of 10000 makes the text one fortieth of the outer radius high.
double const LABEL_SIZE_REFERENCE = 400000.0;

}

ZEVARadarRingsElement::ZEVARadarRingsElement(ZEVAVisualGroup* parent, int type)
    : ZEVAVisualElement(parent, type)
{
}

ZEVARadarRingsElement::~ZEVARadarRingsElement()
{
}

vtkSmartPointer<vtkProp> ZEVARadarRingsElement::getProp() const
{
    return _prop;
}

// Rebuilds only when acceptParameters returns parameters; otherwise the earlier prop and
// parameters stay as they were.
void ZEVARadarRingsElement::update(ZEVALayerParameters::CPtr params, bool, AbortFlag const&)
{
    ZEVALog::Instance()->logDebug("ZEVARadarRingsElement::update() called.");
    boost::shared_ptr<ZEVALayerParametersRadarRings const> const accepted =
        acceptParameters(CLASS_NAME, params, _params);
    if (accepted) {
        _params = accepted;
        createVTK();
    }
    ZEVALog::Instance()->logDebug("ZEVARadarRingsElement::update() finished.");
}

// Afterwards getProp returns null, and acceptParameters sees no previous parameters at the next
// update.
void ZEVARadarRingsElement::invalidate()
{
    ZEVALog::Instance()->logDebug("ZEVARadarRingsElement::invalidate() called.");
    _params.reset();
    _prop = nullptr;
    ZEVALog::Instance()->logDebug("ZEVARadarRingsElement::invalidate() finished.");
}

void ZEVARadarRingsElement::loadStyle(bool night)
{
    ZEVALog::Instance()->logDebug("ZEVARadarRingsElement::loadStyle() called.");
    _style.read(ZEVAVisualStyle(STYLE_PART, night));
    ZEVALog::Instance()->logDebug("ZEVARadarRingsElement::loadStyle() finished.");
}

double ZEVARadarRingsElement::unitLength(bool metric)
{
    return metric ? 1.0 : ZEVAUnits::KM_PER_NAUTICAL_MILE;
}

// Fixed notation with no decimals keeps large values out of exponent form; the division is by 1000
// in either unit.
QString ZEVARadarRingsElement::distanceLabel(double distance, bool metric)
{
    return QString::number(std::trunc(distance / 1000.0), 'f', 0) + (metric ? "km" : "NM");
}

// Parts: the lines actor, then the east and west label of each ring from the outermost inwards.
void ZEVARadarRingsElement::createVTK()
{
    ZEVALog::Instance()->logDebug("ZEVARadarRingsElement::createVTK() called.");
    Q_ASSERT(_params);
    // Every build reads the day style, whatever a caller loaded before with loadStyle(true).
    loadStyle(false);
    bool const metric = _params->getMetricUnits();
    double const unit = unitLength(metric);
    double const range = _params->getRange();
    vtkSmartPointer<ZEVA2DLayerActor> layer = vtkSmartPointer<ZEVA2DLayerActor>::New();
    // Rings need scene metres, while labels need the record's own values: range 35000 without
    // metric units gives an outer radius of 35000 × 1.853184 = 64861.44 m.
    addRings(layer, range * unit);
    addLabels(layer, range, unit, metric);
    _prop = layer;
    ZEVALog::Instance()->logDebug("ZEVARadarRingsElement::createVTK() finished.");
}

// Rings first (64 points each, outermost first), then the spokes from the outer to the inner ring.
void ZEVARadarRingsElement::addRings(ZEVA2DLayerActor* layer, double outerRadius) const
{
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    // Rings shrink by equal steps from the outside in: an outer radius of 100000 gives 100000,
    // 75000, 50000 and 25000.
    double const ringStep = outerRadius / RING_COUNT;
    for (int ring = 0; ring < RING_COUNT; ++ring) {
        double const radius = outerRadius - ring * ringStep;
        vtkIdType const first = points->GetNumberOfPoints();
        for (int k = 0; k < POINTS_PER_RING; ++k) {
            double const angle = k * RING_ANGLE_STEP;
            points->InsertNextPoint(radius * std::cos(angle), radius * std::sin(angle), 0.0);
        }
        for (int k = 0; k < POINTS_PER_RING; ++k) {
            // The modulo closes the ring: for k = 63 the segment runs from the ring's point 63
            // back to its point 0.
            vtkIdType const segment[2] = { first + k, first + (k + 1) % POINTS_PER_RING };
            lines->InsertNextCell(2, segment);
        }
    }
    // Equals outerRadius / 4, so the spokes run from the smallest ring to the largest.
    double const innerRadius = outerRadius - (RING_COUNT - 1) * ringStep;
    for (int spoke = 0; spoke < SPOKE_COUNT; ++spoke) {
        // Spoke 0 points along +x, and each later spoke turns 30 degrees counter-clockwise.
        double const angle = ZEVACoordinate::toRadians(spoke * SPOKE_STEP_DEGREES);
        vtkIdType const outer = points->InsertNextPoint(outerRadius * std::cos(angle), outerRadius * std::sin(angle), 0.0);
        vtkIdType const inner = points->InsertNextPoint(innerRadius * std::cos(angle), innerRadius * std::sin(angle), 0.0);
        vtkIdType const segment[2] = { outer, inner };
        lines->InsertNextCell(2, segment);
    }
    layer->AddPart(ZEVAVisualStyle::makeLineActor(points, lines, _style.lineColor, _style.lineWidth));
}

// The east label starts at the ring's crossing of the positive x axis, the west label ends a tenth
// of its width short of the crossing of the negative x axis; both stand 0.3 text heights above it.
void ZEVARadarRingsElement::addLabels(ZEVA2DLayerActor* layer, double range, double unit, bool metric) const
{
    vtkNew<vtkProperty> property;
    ZEVAVisualStyle::setLabelProperty(property, _style.labelColor);
    // The label scale grows with the outer radius in metres: range 100000 in metric units with
    // label size 10000 gives 100000 × 10000 / 400000 = 2500.
    double const scale = range * unit * (_style.labelSize / LABEL_SIZE_REFERENCE);
    // Steps are in record units so the text shows the record's distances: range 35000 gives 35NM,
    // 26NM, 17NM and 8NM, the last three cut from 26.25, 17.5 and 8.75.
    double const distanceStep = range / RING_COUNT;
    for (int ring = 0; ring < RING_COUNT; ++ring) {
        double const distance = range - ring * distanceStep;
        double const radius = distance * unit;
        ZEVAVisualStyle::VectorText const text = ZEVAVisualStyle::makeVectorText(distanceLabel(distance, metric));
        double const y = 0.3 * text.height * scale;
        layer->AddPart(ZEVAVisualStyle::makeTextActor(text, radius, y, scale, property));
        layer->AddPart(ZEVAVisualStyle::makeTextActor(text, -radius - 1.1 * text.width * scale, y, scale, property));
    }
}
