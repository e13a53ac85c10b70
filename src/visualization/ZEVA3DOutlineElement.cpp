/*
 * Builds the outline prop from the outline parameters. Each newly accepted record rebuilds
 * everything in createVTK. It reloads the day style, makes a box actor from a cube source and a
 * tick actor from hand-built line cells, and joins both in a new vtkAssembly that becomes _prop.
 * The box is the unit volume and the ticks sit at normalised heights inside it, so one later scale
 * sizes both. Colours and widths are kept in members and applied only at build time, so calling
 * loadStyle alone does not restyle existing actors. The create and abort arguments are ignored.
 */
#include "ZEVA3DOutlineElement.h"

#include "ZEVALog.h"
#include "ZEVAVisualStyle.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkCellArray.h>
#include <vtkCubeSource.h>
#include <vtkIdList.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

namespace {

QString const CLASS_NAME = QStringLiteral("ZEVA3DOutlineElement");
QString const STYLE_PART = QStringLiteral("OUTLINE3D");
QString const KEY_LINE_COLOR = QStringLiteral("line/color");
QString const KEY_LINE_WIDTH = QStringLiteral("line/width");
QString const KEY_TICK_COLOR = QStringLiteral("tick/color");
QString const KEY_TICK_WIDTH = QStringLiteral("tick/width");

// Grey passed as the default for each channel of both colours when the style does not supply one.
double const DEFAULT_CHANNEL = 0.3;
double const DEFAULT_LINE_WIDTH = 2.0;
double const DEFAULT_TICK_WIDTH = 1.0;

// Tick length as a fraction of the box's side.
double const TICK_LENGTH = 0.015;
// Far more ticks than any radar volume needs; a record asking for more draws none.
int const MAX_TICK_HEIGHTS = 10000;

}

ZEVA3DOutlineElement::ZEVA3DOutlineElement(ZEVAVisualGroup* parent, int type)
    : ZEVAVisualElement(parent, type)
    , _lineColor{ 0.0, 0.0, 0.0 }
    , _lineWidth(DEFAULT_LINE_WIDTH)
    , _tickColor{ 0.0, 0.0, 0.0 }
    , _tickWidth(DEFAULT_TICK_WIDTH)
{
}

ZEVA3DOutlineElement::~ZEVA3DOutlineElement()
{
}

vtkSmartPointer<vtkProp> ZEVA3DOutlineElement::getProp() const
{
    return _prop;
}

void ZEVA3DOutlineElement::update(ZEVALayerParameters::CPtr params, bool, AbortFlag const&)
{
    boost::shared_ptr<ZEVALayerParameters3dOutline const> const accepted =
        acceptParameters(CLASS_NAME, params, _params);
    // When the record is not accepted, the existing prop stays as it is.
    if (!accepted)
        return;
    _params = accepted;
    createVTK();
}

void ZEVA3DOutlineElement::invalidate()
{
    ZEVALog::Instance()->logDebug("ZEVA3DOutlineElement::invalidate() called.");
    _params.reset();
    _prop = nullptr;
    _boxSource = nullptr;
    _boxMapper = nullptr;
    ZEVALog::Instance()->logDebug("ZEVA3DOutlineElement::invalidate() finished.");
}

void ZEVA3DOutlineElement::loadStyle(bool night)
{
    ZEVALog::Instance()->logDebug("ZEVA3DOutlineElement::loadStyle() called.");
    // createVTK always asks for the day variant (night false).
    ZEVAVisualStyle const style(STYLE_PART, night);
    style.color(KEY_LINE_COLOR, _lineColor, DEFAULT_CHANNEL, DEFAULT_CHANNEL, DEFAULT_CHANNEL);
    _lineWidth = style.value(KEY_LINE_WIDTH, DEFAULT_LINE_WIDTH);
    style.color(KEY_TICK_COLOR, _tickColor, DEFAULT_CHANNEL, DEFAULT_CHANNEL, DEFAULT_CHANNEL);
    _tickWidth = style.value(KEY_TICK_WIDTH, DEFAULT_TICK_WIDTH);
    ZEVALog::Instance()->logDebug("ZEVA3DOutlineElement::loadStyle() finished.");
}

void ZEVA3DOutlineElement::createVTK()
{
    ZEVALog::Instance()->logDebug("ZEVA3DOutlineElement::createVTK() called.");
    Q_ASSERT(_params);
    loadStyle(false);
    createBox();
    createTicks();
    // A new assembly on each build, ticks added before the box; a caller still holding the
    // previous prop keeps the old one.
    _assembly = vtkSmartPointer<vtkAssembly>::New();
    _assembly->AddPart(_tickActor);
    _assembly->AddPart(_boxActor);
    _prop = _assembly;
    ZEVALog::Instance()->logDebug("ZEVA3DOutlineElement::createVTK() finished.");
}

void ZEVA3DOutlineElement::createBox()
{
    _boxSource = vtkSmartPointer<vtkCubeSource>::New();
    // Centred on the z axis in x and y, with its base at z = 0.
    _boxSource->SetBounds(-0.5, 0.5, -0.5, 0.5, 0.0, 1.0);
    _boxMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    _boxMapper->SetInputConnection(_boxSource->GetOutputPort());
    _boxActor = vtkSmartPointer<vtkActor>::New();
    _boxActor->SetMapper(_boxMapper);
    ZEVAVisualStyle::setLineProperty(_boxActor->GetProperty(), _lineColor, _lineWidth);
    // Runs the source now, so the box geometry exists before the prop is published.
    _boxMapper->Update();
}

// Ticks at every multiple h of the interval from the site altitude b up to the top of the data
// (both ends included). A record without a positive interval or height gets no ticks.
void ZEVA3DOutlineElement::createTicks()
{
    _tickPoints = vtkSmartPointer<vtkPoints>::New();
    _tickCells = vtkSmartPointer<vtkCellArray>::New();
    // With base 500, height 10000 and interval 1000, top is 10500. h runs 0, 1000 … 10000, and the
    // ones at or above 500 give ticks from z = 0.05 to z = 0.95.
    double const base = _params->getSiteAltitude();
    double const height = _params->getDataHeight();
    double const interval = _params->getTickInterval();
    double const top = base + height;
    // Caps the loop at about MAX_TICK_HEIGHTS steps; interval 1 with top 20000 gives 20000 >
    // 10000, so no ticks.
    bool const drawable = interval > 0.0 && height > 0.0 && top / interval <= MAX_TICK_HEIGHTS;
    // A top below zero is never reached from h = 0, so the loop is skipped.
    if (drawable && top >= 0.0) {
        for (double h = 0.0; h <= top; h += interval)
            if (h >= base)
                appendTickMarks((h - base) / height);
    }
    // Empty points and cells still make a valid poly data, so the tick actor and assembly always
    // exist.
    _tickData = vtkSmartPointer<vtkPolyData>::New();
    _tickData->SetPoints(_tickPoints);
    _tickData->SetLines(_tickCells);
    _tickMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    _tickMapper->SetInputData(_tickData);
    _tickActor = vtkSmartPointer<vtkActor>::New();
    _tickActor->SetMapper(_tickMapper);
    _tickActor->VisibilityOn();
    ZEVAVisualStyle::setLineProperty(_tickActor->GetProperty(), _tickColor, _tickWidth);
    _tickMapper->Update();
}

// For each corner an L: from the corner a short way inwards along x, and from the corner inwards
// along y.
void ZEVA3DOutlineElement::appendTickMarks(double t)
{
    // Signs of the four corners; scaled by 0.5 they land on the box's vertical edges.
    static double const corners[4][2] = { { -1.0, -1.0 }, { 1.0, -1.0 }, { -1.0, 1.0 }, { 1.0, 1.0 } };
    // 0.5 − 0.015 = 0.485, so each arm of an L is 0.015 long.
    double const inner = 0.5 - TICK_LENGTH;
    for (auto const& corner : corners) {
        double const sx = corner[0];
        double const sy = corner[1];
        // Four points per corner, the corner point stored twice so each segment has its own pair.
        // For corner (1, −1) at height t the points are (0.5, −0.5), (0.485, −0.5), (0.5, −0.5)
        // and (0.5, −0.485).
        vtkIdType const first = _tickPoints->InsertNextPoint(0.5 * sx, 0.5 * sy, t);
        _tickPoints->InsertNextPoint(inner * sx, 0.5 * sy, t);
        _tickPoints->InsertNextPoint(0.5 * sx, 0.5 * sy, t);
        _tickPoints->InsertNextPoint(0.5 * sx, inner * sy, t);
        vtkIdType const alongX[2] = { first, first + 1 };
        vtkIdType const alongY[2] = { first + 2, first + 3 };
        // Each corner adds two line cells, so every tick height adds eight segments.
        _tickCells->InsertNextCell(2, alongX);
        _tickCells->InsertNextCell(2, alongY);
    }
}
