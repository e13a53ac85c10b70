/*
 * Draws one labelled landmark as a VTK 2D actor that owns two inner props, a flat-shaded sphere
 * actor and a text actor, and renders them itself. The setters only store position, colour and
 * size and refresh the marker at once. The name and text style reach the text actor only at render
 * time. Then RenderOpaqueGeometry projects the world point through the label's own position
 * coordinate, adds the pixel offset and moves the text actor there. The sphere geometry, the text
 * renderer and the label's 2D property are all created in the constructor rather than during the
 * first render.
 */
#include "ZEVALandmarkLabel.h"

#include <vtkActor.h>
#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkSphereSource.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkTextRenderer.h>

#include <algorithm>

// Sphere radius before scaling; the marker actor's scale from markerScale multiplies it, so size 5
// gives scale 2 and a radius of 2000.
double const ZEVALandmarkLabel::MARKER_RADIUS = 1000.0;

namespace {

int const MARKER_THETA_RESOLUTION = 12;
int const MARKER_PHI_RESOLUTION = 6;
// Each unit of size adds this much to the marker scale, on top of 1.
double const SCALE_PER_SIZE = 0.2;

// Text actors fetch the text renderer singleton when made, which is created on first use without a
// lock; labels are made on several visualization workers, so the first one creates it once.
void ensureTextRenderer()
{
    // C++ initialises a function-local static once even when callers race, which is what keeps the
    // singleton from being created twice.
    static vtkTextRenderer* const renderer = vtkTextRenderer::GetInstance();
    Q_UNUSED(renderer);
}

}

vtkObjectFactoryNewMacro(ZEVALandmarkLabel);

double ZEVALandmarkLabel::markerScale(unsigned int size)
{
    // Size 0 gives scale 1; size 10 gives 3.
    return size * SCALE_PER_SIZE + 1.0;
}

ZEVALandmarkLabel::ZEVALandmarkLabel()
    : _worldPosition{ 0.0, 0.0, 0.0 }
    , _color{ 0.0, 0.0, 0.0 }
    , _size(1)
    , _textProperty(vtkSmartPointer<vtkTextProperty>::New())
    , _marker(vtkSmartPointer<vtkActor>::New())
    , _worldCoordinate(vtkSmartPointer<vtkCoordinate>::New())
{
    // Must run before the text actor below is made.
    ensureTextRenderer();

    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(MARKER_RADIUS);
    sphere->SetThetaResolution(MARKER_THETA_RESOLUTION);
    sphere->SetPhiResolution(MARKER_PHI_RESOLUTION);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    // Updating now builds the sphere geometry in the constructor, on the creating thread, instead
    // of during the first render.
    mapper->Update();
    _marker->SetMapper(mapper);
    _marker->VisibilityOn();
    _marker->GetProperty()->LightingOff();
    // Gives the marker the initial black colour, origin position and scale of size 1.
    updateMarker();

    _textProperty->SetFontFamilyToTimes();
    _textProperty->BoldOn();
    _textProperty->ItalicOff();
    _textProperty->ShadowOff();
    // Centred horizontally with its bottom edge on the anchor, so the text sits above the point
    // that placeText computes.
    _textProperty->SetJustificationToCentered();
    _textProperty->SetVerticalJustificationToBottom();
    _textProperty->SetColor(_color);

    _textActor = vtkSmartPointer<vtkTextActor>::New();
    // Both corners of the text actor are plain pixels with no reference coordinate, so placeText
    // can write computed display values straight into them.
    _textActor->GetPositionCoordinate()->SetCoordinateSystemToDisplay();
    _textActor->GetPositionCoordinate()->SetReferenceCoordinate(nullptr);
    _textActor->GetPosition2Coordinate()->SetCoordinateSystemToDisplay();
    _textActor->GetPosition2Coordinate()->SetReferenceCoordinate(nullptr);
    _textActor->SetTextProperty(_textProperty);

    _worldCoordinate->SetCoordinateSystemToWorld();
    // Because it refers to _worldCoordinate, the label's own position resolves to the projected
    // world point plus (0, TEXT_OFFSET_PIXELS) pixels.
    GetPositionCoordinate()->SetCoordinateSystemToDisplay();
    GetPositionCoordinate()->SetReferenceCoordinate(_worldCoordinate);
    GetPositionCoordinate()->SetValue(0.0, TEXT_OFFSET_PIXELS);
    // Made here so that rendering does not create it.
    GetProperty();
}

ZEVALandmarkLabel::~ZEVALandmarkLabel()
{
}

void ZEVALandmarkLabel::setWorldPosition(double x, double y, double z)
{
    _worldPosition[0] = x;
    _worldPosition[1] = y;
    _worldPosition[2] = z;
    // The marker follows at once; colour and size reach the text only in updateText at the next
    // render.
    updateMarker();
}

void ZEVALandmarkLabel::setColor(double r, double g, double b)
{
    _color[0] = r;
    _color[1] = g;
    _color[2] = b;
    updateMarker();
}

void ZEVALandmarkLabel::setSize(unsigned int size)
{
    _size = size;
    updateMarker();
}

vtkTextProperty* ZEVALandmarkLabel::getTextProperty() const
{
    return _textProperty;
}

vtkTextActor* ZEVALandmarkLabel::getTextActor() const
{
    return _textActor;
}

vtkActor* ZEVALandmarkLabel::getMarker() const
{
    return _marker;
}

void ZEVALandmarkLabel::updateMarker()
{
    double const scale = markerScale(_size);
    _marker->SetPosition(_worldPosition);
    _marker->SetScale(scale, scale, scale);
    _marker->GetProperty()->SetColor(_color);
    _marker->GetProperty()->LightingOff();
}

void ZEVALandmarkLabel::updateText()
{
    _textProperty->SetFontSize(static_cast<int>(_size));
    _textProperty->SetColor(_color);
    _textActor->SetInput(_name.toUtf8().constData());
    // The text actor draws with the label's own 2D property, so settings made through
    // GetProperty() apply to the text.
    _textActor->SetProperty(GetProperty());
}

// The label's position is TEXT_OFFSET_PIXELS above the marker's point on screen; the text actor
// takes it (and the label's second position) as plain pixels.
void ZEVALandmarkLabel::placeText(vtkViewport* viewport)
{
    // The world point must be stored before the display value is computed, because the label's
    // position coordinate is resolved through it.
    _worldCoordinate->SetValue(_worldPosition);
    int const* position = GetPositionCoordinate()->GetComputedDisplayValue(viewport);
    double const x = position[0];
    double const y = position[1];
    int const* position2 = GetPosition2Coordinate()->GetComputedDisplayValue(viewport);
    // Re-attaching here picks up a text property that ShallowCopy swapped in.
    _textActor->SetTextProperty(_textProperty);
    _textActor->GetPositionCoordinate()->SetValue(x, y);
    _textActor->GetPosition2Coordinate()->SetValue(position2[0], position2[1]);
}

int ZEVALandmarkLabel::RenderOpaqueGeometry(vtkViewport* viewport)
{
    // The text is placed for this viewport first; a name given with setName reaches the text actor
    // only in updateText here.
    placeText(viewport);
    updateMarker();
    updateText();
    // The sum of what the two inner props report having rendered.
    return _textActor->RenderOpaqueGeometry(viewport) + _marker->RenderOpaqueGeometry(viewport);
}

// Neither part draws in the translucent pass, matching HasTranslucentPolygonalGeometry returning
// 0.
int ZEVALandmarkLabel::RenderTranslucentPolygonalGeometry(vtkViewport*)
{
    return 0;
}

int ZEVALandmarkLabel::RenderOverlay(vtkViewport* viewport)
{
    // The text actor does its drawing in this pass; the marker is passed the call as well.
    return _textActor->RenderOverlay(viewport) + _marker->RenderOverlay(viewport);
}

vtkTypeBool ZEVALandmarkLabel::HasTranslucentPolygonalGeometry()
{
    return 0;
}

void ZEVALandmarkLabel::ReleaseGraphicsResources(vtkWindow* window)
{
    _textActor->ReleaseGraphicsResources(window);
    _marker->ReleaseGraphicsResources(window);
}

void ZEVALandmarkLabel::ShallowCopy(vtkProp* prop)
{
    // When prop is not a ZEVALandmarkLabel, only the base class copy below runs.
    ZEVALandmarkLabel* other = ZEVALandmarkLabel::SafeDownCast(prop);
    if (other) {
        _name = other->_name;
        std::copy(other->_color, other->_color + 3, _color);
        std::copy(other->_worldPosition, other->_worldPosition + 3, _worldPosition);
        // The text property is then shared, so a change made through either label's
        // getTextProperty shows in both.
        _textProperty = other->_textProperty;
        _size = other->_size;
        updateMarker();
    }
    vtkActor2D::ShallowCopy(prop);
}
