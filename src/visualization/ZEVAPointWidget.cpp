/*
 * Extends VTK's point widget, a 3D cursor with axes and shadows, with a sphere marker at the
 * cursor and a home marker with a caption, all gathered with the cursor actor in one prop
 * assembly. init loads the day style, builds the markers and sends InteractionEvents to a
 * callback. update reads the cursor position from the widget's geometry, tells the observer and
 * moves the markers; setBounds keeps the cursor inside new bounds at the same relative height.
 * Setters only store the home point, marker colour and vertical scale; update, setBounds or
 * resetActors later apply them.
 */
#include "ZEVAPointWidget.h"

#include "ZEVALog.h"
#include "ZEVAPointWidgetCallback.h"
#include "ZEVAPointWidgetObserver.h"
#include "ZEVAVisualStyle.h"

#include <QCoreApplication>

#include <vtkActor.h>
#include <vtkCaptionActor2D.h>
#include <vtkCommand.h>
#include <vtkCursor3D.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropAssembly.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>

// Defines New() through VTK's object factory, so a registered override is created in place of this
// class.
vtkObjectFactoryNewMacro(ZEVAPointWidget);

QString const ZEVAPointWidget::STYLE_PART = QStringLiteral("CURSORTOOL");

namespace {

QString const KEY_SELECTED_COLOR = QStringLiteral("line/selected/color");
QString const KEY_SELECTED_WIDTH = QStringLiteral("line/selected/width");
QString const KEY_UNSELECTED_COLOR = QStringLiteral("line/unselected/color");
QString const KEY_UNSELECTED_WIDTH = QStringLiteral("line/unselected/width");
QString const KEY_MARKER_RADIUS = QStringLiteral("marker/radius");
QString const KEY_HOME_MARKER_COLOR = QStringLiteral("home/marker/color");
QString const KEY_HOME_LABEL_COLOR = QStringLiteral("home/label/color");
QString const KEY_HOME_LABEL_FONTSIZE = QStringLiteral("home/label/fontsize");

// Every style colour falls back to a grey of 0.3 in each channel when the style gives none.
double const DEFAULT_CHANNEL = 0.3;
double const DEFAULT_SELECTED_WIDTH = 2.0;
double const DEFAULT_UNSELECTED_WIDTH = 1.0;
double const DEFAULT_MARKER_RADIUS = 5100.0;
int const DEFAULT_FONT_SIZE = 8;

// Both markers are fully lit by ambient light, but the point marker takes less diffuse light than
// the home marker.
double const POINT_MARKER_AMBIENT = 1.0;
double const POINT_MARKER_DIFFUSE = 0.4;
double const HOME_MARKER_AMBIENT = 1.0;
double const HOME_MARKER_DIFFUSE = 1.0;

bool allFinite(double const* values, int count)
{
    return std::all_of(values, values + count, [](double v) { return std::isfinite(v); });
}

bool allZero(double const* values, int count)
{
    return std::all_of(values, values + count, [](double v) { return v == 0.0; });
}

double clampInto(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}

}

// Colours and bounds start at zero and the vertical scale at 1 until init, loadStyle and setBounds
// fill them.
ZEVAPointWidget::ZEVAPointWidget()
    : _observer(nullptr)
    , _callback(nullptr)
    , _markerColor{ 0, 0, 0 }
    , _bounds{ 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 }
    , _verticalScale(1.0)
    , _style{ { 0.0, 0.0, 0.0 }, DEFAULT_SELECTED_WIDTH, { 0.0, 0.0, 0.0 }, DEFAULT_UNSELECTED_WIDTH,
              DEFAULT_MARKER_RADIUS, { 0.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0 }, DEFAULT_FONT_SIZE }
{
    ZEVALog::Instance()->logDebug("ZEVAPointWidget::ZEVAPointWidget() called.");
    ZEVALog::Instance()->logDebug("ZEVAPointWidget::ZEVAPointWidget() finished.");
}

ZEVAPointWidget::~ZEVAPointWidget()
{
    ZEVALog::Instance()->logDebug("ZEVAPointWidget::~ZEVAPointWidget() called.");
    // The base destructors cannot undo an enabled widget's interactor observers any more.
    if (GetEnabled())
        SetEnabled(0);
    destroy();
    ZEVALog::Instance()->logDebug("ZEVAPointWidget::~ZEVAPointWidget() finished.");
}

void ZEVAPointWidget::init(ZEVAPointWidgetObserver* observer)
{
    // The style is loaded first because the sphere radius, caption and line properties read
    // _style; init always takes the day style.
    loadStyle(false);
    _observer = observer;
    // Held as a raw pointer from New() and released by destroy() with Delete().
    _callback = ZEVAPointWidgetCallback::New();

    _geometry = vtkSmartPointer<vtkPolyData>::New();
    _sphere = vtkSmartPointer<vtkSphereSource>::New();
    _sphere->SetRadius(_style.markerRadius);
    _mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    _mapper->SetInputConnection(_sphere->GetOutputPort());

    _pointMarker = vtkSmartPointer<vtkActor>::New();
    _pointMarker->SetMapper(_mapper);
    _pointMarker->VisibilityOn();
    _homeMarker = vtkSmartPointer<vtkActor>::New();
    // Both markers share one mapper and sphere, so they always have the same radius; only their
    // properties differ.
    _homeMarker->SetMapper(_mapper);
    _homeMarker->VisibilityOn();
    buildCaption();

    _propAssembly = vtkSmartPointer<vtkPropAssembly>::New();
    // Actor is the base widget's cursor actor; the assembly lets a caller add cursor, markers and
    // caption as one prop.
    _propAssembly->AddPart(Actor);
    _propAssembly->AddPart(_pointMarker);
    _propAssembly->AddPart(_homeMarker);
    _propAssembly->AddPart(_homeCaption);

    AddObserver(vtkCommand::InteractionEvent, _callback, 0.0f);

    OutlineOff();
    Cursor3D->AxesOn();
    XShadowsOn();
    YShadowsOn();
    ZShadowsOn();
    applyLineStyle();
}

void ZEVAPointWidget::buildCaption()
{
    _homeCaption = vtkSmartPointer<vtkCaptionActor2D>::New();
    vtkTextProperty* text = _homeCaption->GetCaptionTextProperty();
    text->BoldOn();
    text->ItalicOff();
    text->ShadowOff();
    text->SetFontFamilyToArial();
    text->SetColor(_style.homeLabelColor);
    text->SetFontSize(static_cast<int>(_style.homeLabelFontSize));
    // Fixed text size: the caption reads the same at every zoom.
    _homeCaption->GetTextActor()->SetTextScaleModeToNone();
    // Attached at the origin until placeHome moves it to the home point.
    _homeCaption->SetAttachmentPoint(0.0, 0.0, 0.0);
    _homeCaption->BorderOff();
    _homeCaption->LeaderOn();
    _homeCaption->ThreeDimensionalLeaderOn();
}

void ZEVAPointWidget::applyLineStyle()
{
    // Property draws the cursor normally and SelectedProperty while it is picked, each with its
    // own width and colour.
    Property->SetLineWidth(static_cast<float>(_style.unselectedLineWidth));
    Property->SetColor(_style.unselectedLineColor);
    SelectedProperty->SetLineWidth(static_cast<float>(_style.selectedLineWidth));
    SelectedProperty->SetColor(_style.selectedLineColor);
}

void ZEVAPointWidget::loadStyle(bool night)
{
    ZEVALog::Instance()->logDebug("ZEVAPointWidget::loadStyle() called.");
    // Each value falls back to its default when the style has none; only _style changes here, so
    // actors take new values only when applyLineStyle, buildCaption, resetActors or init read
    // _style again.
    ZEVAVisualStyle const style(STYLE_PART, night);
    style.color(KEY_SELECTED_COLOR, _style.selectedLineColor, DEFAULT_CHANNEL, DEFAULT_CHANNEL, DEFAULT_CHANNEL);
    _style.selectedLineWidth = style.value(KEY_SELECTED_WIDTH, DEFAULT_SELECTED_WIDTH);
    style.color(KEY_UNSELECTED_COLOR, _style.unselectedLineColor, DEFAULT_CHANNEL, DEFAULT_CHANNEL,
                DEFAULT_CHANNEL);
    _style.unselectedLineWidth = style.value(KEY_UNSELECTED_WIDTH, DEFAULT_UNSELECTED_WIDTH);
    _style.markerRadius = style.value(KEY_MARKER_RADIUS, DEFAULT_MARKER_RADIUS);
    style.color(KEY_HOME_MARKER_COLOR, _style.homeMarkerColor, DEFAULT_CHANNEL, DEFAULT_CHANNEL, DEFAULT_CHANNEL);
    style.color(KEY_HOME_LABEL_COLOR, _style.homeLabelColor, DEFAULT_CHANNEL, DEFAULT_CHANNEL, DEFAULT_CHANNEL);
    _style.homeLabelFontSize = style.value(KEY_HOME_LABEL_FONTSIZE, DEFAULT_FONT_SIZE);
    ZEVALog::Instance()->logDebug("ZEVAPointWidget::loadStyle() finished.");
}

void ZEVAPointWidget::SetEnabled(int enabling)
{
    // The base class goes first, then the point marker follows the enabled state; the guard covers
    // calls before init and after destroy, and the home marker's visibility is left alone.
    vtkPointWidget::SetEnabled(enabling);
    if (_pointMarker)
        _pointMarker->SetVisibility(enabling);
}

void ZEVAPointWidget::update()
{
    if (!_geometry)
        return;
    GetPolyData(_geometry);
    if (_geometry->GetNumberOfPoints() == 0)
        return;
    vtkPoints* points = _geometry->GetPoints();
    Q_ASSERT(points);
    // The first point of the widget's geometry is taken as the cursor point; an empty geometry
    // leaves everything where it was.
    double const* first = points->GetPoint(0);
    Q_ASSERT(first);
    _cursorPoint = ZEVAPoint3D(first[0], first[1], first[2]);

    if (_observer)
        _observer->pointWidgetUpdated(this, _cursorPoint);

    _pointMarker->VisibilityOn();
    _homeMarker->VisibilityOn();
    colourPointMarker();
    placePointMarker(_cursorPoint);
    placeHome();
    // The caption is rebuilt on every update, so a new home name shows only after the next one.
    QString const caption = QCoreApplication::translate("VTK", "Home: ") + _homeName;
    _homeCaption->SetCaption(caption.toUtf8().constData());
}

double ZEVAPointWidget::relativeHeight(double z) const
{
    // Maps z to 0..1 within the z bounds: bounds 0..10000 and z 2500 give 0.25, z 12000 is clamped
    // to 1, and a zero or non-finite range gives 0.5.
    double const zmin = _bounds[4];
    double const zmax = _bounds[5];
    double const range = zmax - zmin;
    if (!(range > 0.0) || !std::isfinite(range))
        return 0.5;
    return (clampInto(z, zmin, zmax) - zmin) / range;
}

void ZEVAPointWidget::setBounds(double const* bounds)
{
    // One non-finite value rejects the whole call and keeps the old bounds.
    if (!allFinite(bounds, 6)) {
        ZEVALog::Instance()->logWarning("ZEVAPointWidget::setBounds(): bounds are not finite, ignored.");
        return;
    }
    double focal[3];
    Cursor3D->GetFocalPoint(focal);
    // The focus's relative height is taken against the old bounds, before they are replaced below.
    double const t = relativeHeight(focal[2]);

    for (int axis = 0; axis < 3; ++axis) {
        // Each axis is sorted, so a reversed pair such as 5, 1 is stored as 1, 5.
        _bounds[2 * axis] = std::min(bounds[2 * axis], bounds[2 * axis + 1]);
        _bounds[2 * axis + 1] = std::max(bounds[2 * axis], bounds[2 * axis + 1]);
    }
    Cursor3D->SetModelBounds(_bounds);

    if (allZero(_bounds, 6)) {
        _cursorPoint = ZEVAPoint3D();
    } else {
        // x and y are clamped into the new bounds while z keeps its relative height: a focus at
        // 2500 in a z range of 0..10000 (0.25) lands at 5000 when the new range is 0..20000.
        _cursorPoint = ZEVAPoint3D(clampInto(focal[0], _bounds[0], _bounds[1]),
                                   clampInto(focal[1], _bounds[2], _bounds[3]),
                                   _bounds[4] + (_bounds[5] - _bounds[4]) * t);
    }
    // The length set below is the diagonal of the bounds; for example, spans of 3, 4 and 0 give 5.
    Cursor3D->SetFocalPoint(_cursorPoint.x, _cursorPoint.y, _cursorPoint.z);
    // The hot spot around the focus is a fraction of this length.
    InitialLength = std::sqrt((_bounds[1] - _bounds[0]) * (_bounds[1] - _bounds[0])
                              + (_bounds[3] - _bounds[2]) * (_bounds[3] - _bounds[2])
                              + (_bounds[5] - _bounds[4]) * (_bounds[5] - _bounds[4]));

    placePointMarker(_cursorPoint);
    placeHome();
}

void ZEVAPointWidget::resetActors()
{
    if (!_pointMarker)
        return;
    colourPointMarker();
    _pointMarker->GetProperty()->SetAmbient(POINT_MARKER_AMBIENT);
    _pointMarker->GetProperty()->SetDiffuse(POINT_MARKER_DIFFUSE);
    _homeMarker->GetProperty()->SetColor(_style.homeMarkerColor);
    _homeMarker->GetProperty()->SetAmbient(HOME_MARKER_AMBIENT);
    _homeMarker->GetProperty()->SetDiffuse(HOME_MARKER_DIFFUSE);
    // The point marker goes to the centre of the bounds, e.g. (5, 5, 5) for 0..10 on each axis,
    // not to the cursor point.
    placePointMarker(ZEVAPoint3D((_bounds[0] + _bounds[1]) / 2.0, (_bounds[2] + _bounds[3]) / 2.0,
                                 (_bounds[4] + _bounds[5]) / 2.0));
}

void ZEVAPointWidget::colourPointMarker()
{
    // The 0..255 channels become VTK's 0..1, so 51 gives 0.2 and 255 gives 1.0.
    _pointMarker->GetProperty()->SetColor(_markerColor[0] / 255.0, _markerColor[1] / 255.0,
                                          _markerColor[2] / 255.0);
}

void ZEVAPointWidget::placePointMarker(ZEVAPoint3D const& point)
{
    if (_pointMarker)
        _pointMarker->SetPosition(point.x, point.y, point.z);
}

void ZEVAPointWidget::placeHome()
{
    if (!_homeMarker)
        return;
    // Only the height is scaled: a home z of 500 with a vertical scale of 3 sits at 1500, for
    // marker and caption alike.
    double const z = _homePoint.z * _verticalScale;
    _homeMarker->SetPosition(_homePoint.x, _homePoint.y, z);
    _homeCaption->SetAttachmentPoint(_homePoint.x, _homePoint.y, z);
}

void ZEVAPointWidget::destroy()
{
    // Observers are removed before the callback is deleted, so no event reaches a deleted
    // callback.
    RemoveAllObservers();
    if (_callback) {
        _callback->Delete();
        _callback = nullptr;
    }
    // Released smart pointers leave null members, which the guards in SetEnabled, update,
    // resetActors, placePointMarker and placeHome check.
    _sphere = nullptr;
    _mapper = nullptr;
    _pointMarker = nullptr;
    _homeMarker = nullptr;
    _homeCaption = nullptr;
    _propAssembly = nullptr;
    _geometry = nullptr;
}

void ZEVAPointWidget::setHome(ZEVAPoint3D const& point, QString const& name)
{
    // The marker moves at the next update or setBounds; the caption text changes only at the next
    // update.
    _homePoint = point;
    _homeName = name;
}

void ZEVAPointWidget::setMarkerColor(int r, int g, int b)
{
    // Applied by colourPointMarker in update or resetActors.
    _markerColor[0] = r;
    _markerColor[1] = g;
    _markerColor[2] = b;
}

void ZEVAPointWidget::setVerticalScale(double factor)
{
    // Applied to the home marker and caption at the next placeHome.
    _verticalScale = factor;
}

vtkSmartPointer<vtkPropAssembly> ZEVAPointWidget::getPropAssembly() const
{
    return _propAssembly;
}

void ZEVAPointWidget::getBounds(double bounds[6]) const
{
    // The sorted bounds last accepted by setBounds, all zero before the first call.
    std::copy(_bounds, _bounds + 6, bounds);
}

vtkActor* ZEVAPointWidget::getPointMarker() const
{
    return _pointMarker;
}

vtkActor* ZEVAPointWidget::getHomeMarker() const
{
    return _homeMarker;
}

vtkCaptionActor2D* ZEVAPointWidget::getHomeCaption() const
{
    return _homeCaption;
}

// Middle and right button presses and releases do nothing in this widget.
void ZEVAPointWidget::OnMiddleButtonDown()
{
}

void ZEVAPointWidget::OnMiddleButtonUp()
{
}

void ZEVAPointWidget::OnRightButtonDown()
{
}

void ZEVAPointWidget::OnRightButtonUp()
{
}
