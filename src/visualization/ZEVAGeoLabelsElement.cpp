/*
 * Keeps a vtkPropAssembly of landmark labels in step with the accepted layer parameters: update()
 * accepts new parameters, then createVTK() either makes every label afresh or re-places the
 * existing ones. Each label is placed by projecting its landmark with the parameters' projection,
 * adding sceneShift() and lifting it MARKER_LIFT above the landmark's altitude, with the height
 * multiplied by the vertical scale. The assembly, the labels and the set they came from outlive
 * invalidate(), so a later build with the same set only moves them.
 */
#include "ZEVAGeoLabelsElement.h"

#include "ZEVALandmarkLabel.h"
#include "ZEVALog.h"

#include <QtGlobal>

#include <vtkPropAssembly.h>

double const ZEVAGeoLabelsElement::MARKER_LIFT = 150.0;

namespace {

QString const CLASS_NAME = QStringLiteral("ZEVAGeoLabelsElement");
int const HIGHEST_PRIORITY = 0;
int const LOWEST_PRIORITY = 5;
unsigned int const SIZE_OF_PRIORITY_ZERO = 11;

}

ZEVAGeoLabelsElement::ZEVAGeoLabelsElement(ZEVAVisualGroup* parent, int type)
    : ZEVAVisualElement(parent, type)
{
}

ZEVAGeoLabelsElement::~ZEVAGeoLabelsElement()
{
}

unsigned int ZEVAGeoLabelsElement::labelSize(int priority)
{
    // Priorities are clamped to 0 to 5 first: priority 3 gives size 8, priority -2 gives 11 and
    // priority 9 gives 6.
    return SIZE_OF_PRIORITY_ZERO - qBound(HIGHEST_PRIORITY, priority, LOWEST_PRIORITY);
}

vtkSmartPointer<vtkProp> ZEVAGeoLabelsElement::getProp() const
{
    return _prop;
}

void ZEVAGeoLabelsElement::update(ZEVALayerParameters::CPtr params, bool, AbortFlag const&)
{
    boost::shared_ptr<ZEVALayerParametersGeoLabels const> const accepted =
        acceptParameters(CLASS_NAME, params, _params);
    // Rejected parameters leave the previous parameters and prop as they were.
    if (!accepted)
        return;
    _params = accepted;
    createVTK();
}

void ZEVAGeoLabelsElement::invalidate()
{
    ZEVALog::Instance()->logDebug("ZEVAGeoLabelsElement::invalidate() called.");
    // The assembly, labels and labelled set are kept so the next build of the same set only moves
    // them.
    _params.reset();
    _prop = nullptr;
    ZEVALog::Instance()->logDebug("ZEVAGeoLabelsElement::invalidate() finished.");
}

// The move path serves the set the labels were made from; another set (of other landmarks, or of
// another size) gets labels of its own.
void ZEVAGeoLabelsElement::createVTK()
{
    ZEVALog::Instance()->logDebug("ZEVAGeoLabelsElement::createVTK() called.");
    Q_ASSERT(_params && _params->getLandmarkSet());
    if (_params->getLandmarkSet()) {
        // Compares the set objects, not their contents, so a new set object with the same
        // landmarks still gets new labels.
        if (!_assembly || _labelledSet != _params->getLandmarkSet())
            createLabels();
        else
            moveLabels();
        _prop = _assembly;
    } else {
        _prop = nullptr;
    }
    ZEVALog::Instance()->logDebug("ZEVAGeoLabelsElement::createVTK() finished.");
}

void ZEVAGeoLabelsElement::createLabels()
{
    // A fresh assembly replaces the old one, so labels of a previous set are not left in it.
    _assembly = vtkSmartPointer<vtkPropAssembly>::New();
    _labels.clear();
    _labelledSet = _params->getLandmarkSet();
    logVerticalScale("Create landmark labels:");
    ZEVAPoint3D const shift = sceneShift();
    for (ZEVALandmark::Ptr const& landmark : _labelledSet->getLandmarks()) {
        vtkSmartPointer<ZEVALandmarkLabel> const label =
            vtkSmartPointer<ZEVALandmarkLabel>::Take(ZEVALandmarkLabel::New());
        label->setName(landmark->getLabel());
        label->setColor(landmark->getColorR(), landmark->getColorG(), landmark->getColorB());
        label->setSize(labelSize(landmark->getPriority()));
        placeLabel(*label, *landmark, shift);
        _labels.append(label);
        _assembly->AddPart(label);
    }
}

void ZEVAGeoLabelsElement::moveLabels()
{
    logVerticalScale("Update landmark labels:");
    QVector<ZEVALandmark::Ptr> const& landmarks = _labelledSet->getLandmarks();
    ZEVAPoint3D const shift = sceneShift();
    for (int i = 0; i < _labels.size(); ++i)
        placeLabel(*_labels[i], *landmarks[i], shift);
}

void ZEVAGeoLabelsElement::logVerticalScale(QString const& heading) const
{
    ZEVALog::Instance()->logDebug(heading);
    ZEVALog::Instance()->logDebug("- vertScale=" + QString::number(_params->getVerticalScale(), 'g', 6));
}

// The radar's scene position less the projected site, which is the origin for "aeqd" but not for
// "merc".
ZEVAPoint3D ZEVAGeoLabelsElement::sceneShift() const
{
    ZEVAGeoProjection::CPtr const& projection = _params->getGeoProjection();
    // Without a projection the site is taken as the origin, so the shift is the scene offset
    // itself.
    ZEVAPoint3D const site = projection ? projection->projectFromLatLon(projection->getRefLocation()) : ZEVAPoint3D();
    return ZEVAPoint3D(_params->getSceneOffsetX() - site.x, _params->getSceneOffsetY() - site.y, 0.0);
}

// A landmark that cannot be projected is hidden rather than drawn at the radar.
void ZEVAGeoLabelsElement::placeLabel(ZEVALandmarkLabel& label, ZEVALandmark const& landmark,
                                      ZEVAPoint3D const& shift) const
{
    ZEVAGeoProjection::CPtr const& projection = _params->getGeoProjection();
    bool projected = false;
    ZEVAPoint3D const point =
        projection ? projection->projectFromLatLon(landmark.getLocation(), &projected) : ZEVAPoint3D();
    label.setWorldPosition(point.x + shift.x, point.y + shift.y,
                           (landmark.getAltitude() + MARKER_LIFT) * _params->getVerticalScale());
    label.SetVisibility(projected ? 1 : 0);
}
