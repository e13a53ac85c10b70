/*
 * Draws a VTK compass that mirrors the camera navigator: cameraMoved() copies heading, pitch and
 * target distance into the widget state, BuildRepresentation() rebuilds the geometry and the
 * heading read-out, and renderParts() draws the ring and north label, adding the status text and
 * distance slider only while highlighted. Colour and the two opacities are read from the style
 * file by loadStyle() and pushed into every VTK property by updateColors(), which each build
 * calls. Around some superclass calls the highlight state is forced to a fixed value and restored
 * afterwards.
 */
#include "ZEVACompassRepresentation.h"

#include "ZEVACameraInteractor.h"
#include "ZEVALog.h"
#include "ZEVAVisualStyle.h"

#include <vtkActor2D.h>
#include <vtkCenteredSliderRepresentation.h>
#include <vtkObjectFactory.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkProperty2D.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include <QCoreApplication>
#include <QString>

vtkStandardNewMacro(ZEVACompassRepresentation);

const char* const ZEVACompassRepresentation::STYLE_PART = "COMPASS";
const double ZEVACompassRepresentation::NO_DISTANCE = 9999.9;

namespace {

char const* const KEY_COLOR = "compass/color";
char const* const KEY_OPACITY_HIGHLIGHTED = "compass/opacity/highlighted";
char const* const KEY_OPACITY_NONHIGHLIGHTED = "compass/opacity/nonhighlighted";
// Used for each RGB channel when the style file gives no compass colour.
double const DEFAULT_COLOR_CHANNEL = 0.3;
double const DEFAULT_OPACITY = 1.0;

// The navigator's heading is radians clockwise from north, the widget's heading turns.
double const RADIANS_PER_TURN = 6.2831855;
// Two pi times degrees per radian, which makes one turn about 360 degrees.
double const TURN_TO_DEGREES = 2.0 * 3.1415927 * 57.29577951308232;
double const RADIANS_TO_DEGREES = 180.0 / 3.14159265;

// Sets a highlight state for one call into VTK and restores the real one afterwards.
class HighlightOverride
{
public:
    // The real state is saved before it is overwritten, and the destructor puts it back even when
    // the wrapped call returns early, so each override must live only inside one function body.
    HighlightOverride(int& state, int forced)
        : _state(state)
        , _saved(state)
    {
        _state = forced;
    }
    ~HighlightOverride() { _state = _saved; }

private:
    int& _state;
    int const _saved;
};

// Sets one colour on the tube, knob, selected knob and label; only the knob and selected knob take
// the opacity.
void colourSlider(vtkCenteredSliderRepresentation* slider, double const* colour, double opacity)
{
    slider->GetSliderProperty()->SetOpacity(opacity);
    slider->GetSelectedProperty()->SetOpacity(opacity);
    slider->GetTubeProperty()->SetColor(colour);
    slider->GetSliderProperty()->SetColor(colour);
    slider->GetSelectedProperty()->SetColor(colour);
    slider->GetLabelProperty()->SetColor(colour);
}

bool isTiltButton(int state)
{
    return state == vtkCompassRepresentation::TiltDown || state == vtkCompassRepresentation::TiltUp;
}

} // namespace

ZEVACompassRepresentation::ZEVACompassRepresentation()
    : _foregroundColor(0.0, 0.0, 0.0)
    , _highlightedOpacity(DEFAULT_OPACITY)
    , _nonHighlightedOpacity(DEFAULT_OPACITY)
{
    ZEVALog::Instance()->logDebug("ZEVACompassRepresentation::ZEVACompassRepresentation()");
    DistanceRepresentation->SetTitleText("zoom");
    // Day style until toggleDisplayMode() is called; the style must be loaded before
    // updateColors(), or the properties would receive the black placeholder colour.
    loadStyle(false);
    updateColors();
}

ZEVACompassRepresentation::~ZEVACompassRepresentation()
{
    ZEVALog::Instance()->logDebug("ZEVACompassRepresentation::~ZEVACompassRepresentation()");
}

// Only stores colour and opacities; nothing reaches the VTK properties until updateColors() runs,
// at the latest in the next BuildRepresentation().
void ZEVACompassRepresentation::loadStyle(bool night)
{
    ZEVALog::Instance()->logDebug("ZEVACompassRepresentation::loadStyle() called.");
    ZEVAVisualStyle const style(STYLE_PART, night);
    double rgb[3];
    style.color(KEY_COLOR, rgb, DEFAULT_COLOR_CHANNEL, DEFAULT_COLOR_CHANNEL, DEFAULT_COLOR_CHANNEL);
    _foregroundColor = ZEVAPoint3D(rgb[0], rgb[1], rgb[2]);
    _highlightedOpacity = style.value(KEY_OPACITY_HIGHLIGHTED, DEFAULT_OPACITY);
    _nonHighlightedOpacity = style.value(KEY_OPACITY_NONHIGHLIGHTED, DEFAULT_OPACITY);
    ZEVALog::Instance()->logDebug("ZEVACompassRepresentation::loadStyle() finished.");
}

void ZEVACompassRepresentation::toggleDisplayMode(bool night)
{
    loadStyle(night);
}

void ZEVACompassRepresentation::updateForegroundColor(ZEVAPoint3D const& colour, double opacity)
{
    double const rgb[3] = { colour.x, colour.y, colour.z };
    // Ring, label and selected parts always use the highlighted opacity; only the status text and
    // the sliders follow the opacity passed in.
    SelectedProperty->SetOpacity(_highlightedOpacity);
    RingProperty->SetOpacity(_highlightedOpacity);
    LabelProperty->SetOpacity(_highlightedOpacity);
    StatusProperty->SetOpacity(opacity);

    RingProperty->SetColor(rgb);
    SelectedProperty->SetColor(rgb);
    StatusProperty->SetColor(rgb);
    LabelProperty->SetColor(rgb);

    colourSlider(TiltRepresentation, rgb, opacity);
    colourSlider(DistanceRepresentation, rgb, opacity);
}

double ZEVACompassRepresentation::currentOpacity() const
{
    // Chooses by the widget's current highlight state, so the value changes as the pointer enters
    // or leaves the compass.
    return HighlightState ? _highlightedOpacity : _nonHighlightedOpacity;
}

void ZEVACompassRepresentation::updateColors()
{
    updateForegroundColor(_foregroundColor, currentOpacity());
}

void ZEVACompassRepresentation::cameraMoved(ZEVACameraInteractor* interactor)
{
    if (!interactor)
        return;
    double const pitch = interactor->getPitch();
    double const distance = interactor->getTargetDistance();
    // Radians to turns, e.g. a heading of pi/2 gives 0.25 turns.
    SetHeading(interactor->getHeading() / RADIANS_PER_TURN);
    // A negative pitch is shown as zero tilt; e.g. a pitch of 0.5 radians gives about 28.6
    // degrees.
    SetTilt(pitch >= 0.0 ? pitch * RADIANS_TO_DEGREES : 0.0);
    // A zero or negative target distance shows NO_DISTANCE instead.
    SetDistance(distance > 0.0 ? distance : NO_DISTANCE);
    // The VTK setters leave the representation unmodified, so it would not be rebuilt.
    Modified();
}

void ZEVACompassRepresentation::cameraReset(ZEVACameraInteractor* interactor)
{
    cameraMoved(interactor);
}

bool ZEVACompassRepresentation::hasStatusText() const
{
    char const* text = StatusActor->GetInput();
    // A null or empty input counts as no status text.
    return text && *text;
}

void ZEVACompassRepresentation::BuildRepresentation()
{
    // VTK's build needs the renderer's size.
    if (Renderer) {
        // The superclass build runs with the highlight forced on, and the real state returns when
        // this block ends; without a renderer the build is skipped, but the texts and colours
        // below are still set.
        HighlightOverride forced(HighlightState, 1);
        Superclass::BuildRepresentation();
    }
    // VTK 9.1 gives the status actor no text of its own: it always carries the heading read-out,
    // which renderParts() draws only while highlighted.
    QString const status = QCoreApplication::translate("VTK", "Heading") + " "
        + QString::number(GetHeading() * TURN_TO_DEGREES, 'f', 0);
    StatusActor->SetInput(status.toUtf8().constData());
    LabelActor->SetInput(QCoreApplication::translate("VTK", "N").toUtf8().constData());
    // Called at every build so the opacity follows the current highlight state.
    updateColors();
}

int ZEVACompassRepresentation::renderParts(vtkViewport* viewport, int (vtkProp::*pass)(vtkViewport*))
{
    // Rebuilt for every render pass, so the heading text and colours follow the latest camera
    // state.
    BuildRepresentation();
    int count = 0;
    if (HighlightState && hasStatusText())
        count += (StatusActor->*pass)(viewport);
    count += (RingActor->*pass)(viewport);
    count += (LabelActor->*pass)(viewport);
    if (HighlightState) {
        // The pass is a pointer to a vtkProp member, so the slider representation is used through
        // its vtkProp base.
        vtkProp* distanceSlider = DistanceRepresentation;
        count += (distanceSlider->*pass)(viewport);
    }
    return count;
}

int ZEVACompassRepresentation::RenderOpaqueGeometry(vtkViewport* viewport)
{
    return renderParts(viewport, &vtkProp::RenderOpaqueGeometry);
}

int ZEVACompassRepresentation::RenderOverlay(vtkViewport* viewport)
{
    return renderParts(viewport, &vtkProp::RenderOverlay);
}

void ZEVACompassRepresentation::GetActors(vtkPropCollection* collection)
{
    ZEVALog::Instance()->logDebug("ZEVACompassRepresentation::GetActors");
    // Lists the status actor even though it is only drawn while highlighted; the tilt slider's
    // actors are never added.
    collection->AddItem(RingActor);
    collection->AddItem(LabelActor);
    collection->AddItem(StatusActor);
    DistanceRepresentation->GetActors(collection);
}

int ZEVACompassRepresentation::ComputeInteractionState(int x, int y, int modify)
{
    // The superclass picks its interaction state with the highlight forced on; the real state is
    // restored on return.
    HighlightOverride forced(HighlightState, 1);
    Superclass::ComputeInteractionState(x, y, modify);
    // The tilt slider is not shown and its end buttons would tilt by steps: they take the press
    // like the slider itself, whose dragging does nothing.
    if (isTiltButton(InteractionState))
        InteractionState = TiltAdjusting;
    return InteractionState;
}

void ZEVACompassRepresentation::WidgetInteraction(double eventPos[2])
{
    // The superclass's widget interaction always runs as if not highlighted.
    HighlightOverride forced(HighlightState, 0);
    Superclass::WidgetInteraction(eventPos);
}

void ZEVACompassRepresentation::TiltWidgetInteraction(double*)
{
}
