/*
 * Builds the latitude/longitude grid as one ZEVA2DLayerActor holding a text actor per label and
 * one line actor for all grid lines. createVTK derives a whole-degree Extent around the
 * projection's reference location. addParallels and addMeridians then walk that Extent, feeding
 * sampled geographic points into a single GridLines object that projects them and accumulates
 * every segment. They also hand label anchors to a Labels helper that adds text actors to the
 * layer. update takes accepted parameters and rebuilds; a build that fails or is aborted clears
 * both parameters and prop through invalidate.
 */
#include "ZEVALatLonGridElement.h"

#include "ZEVA2DLayerActor.h"
#include "ZEVALog.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkProperty.h>

#include <algorithm>
#include <cmath>

namespace {

// Name passed to acceptParameters and reportAbort.
QString const CLASS_NAME = QStringLiteral("ZEVALatLonGridElement");
// Style group base name that loadStyle reads in its day or night form.
QString const STYLE_PART = QStringLiteral("LATLONGRID");

// Passed as the last argument of calcLatLonBounds.
int const MIN_DEGREES = 4;
// Meridian spacing in degrees once the grid reaches a pole.
int const POLAR_LON_STEP = 8;
// Parallels are sampled every quarter of the meridian spacing, meridians every quarter degree.
int const SAMPLES_PER_STEP = 4;

// Whole degrees without decimals; at most six significant digits.
QString degrees(double value)
{
    // Format 'g' drops trailing zeros, so 61.0 gives "61" and 24.5 gives "24.5".
    return QString::number(value, 'g', 6);
}

// The whole-degree extent of the grid and its meridian spacing.
struct Extent
{
    int minLat = 0;
    int maxLat = 0;
    int minLon = 0;
    int maxLon = 0;
    int lonStep = 1;

    bool reachesSouthPole() const { return minLat <= -90; }
    bool reachesNorthPole() const { return maxLat >= 90; }
    bool polar() const { return reachesSouthPole() || reachesNorthPole(); }
};

Extent extentAround(ZEVACoordinate const& centre, double range)
{
    Extent extent;
    centre.calcLatLonBounds(range, extent.minLat, extent.maxLat, extent.minLon, extent.maxLon, MIN_DEGREES);
    // Once a pole lies inside the extent, the grid spans every longitude from -180 to 180 with
    // wide meridian spacing.
    if (extent.polar()) {
        extent.minLon = -180;
        extent.maxLon = 180;
        extent.lonStep = POLAR_LON_STEP;
    } else {
        // Spacing makes longitude steps roughly match latitude steps on the map: near 60 degrees
        // north a longitude degree is about half a latitude degree, the ratio rounds to 2 and
        // every second meridian is drawn; the max keeps the step at least 1.
        double const ratio = centre.calcOneLatDegLength() / std::fabs(centre.calcOneLonDegLength());
        extent.lonStep = std::max(1L, std::lround(ratio));
    }
    return extent;
}

// Grid lines in scene metres relative to the radar. A point the projection cannot transform is left
// out and breaks its line there.
class GridLines
{
public:
    explicit GridLines(ZEVAGeoProjection const& projection)
        : _projection(projection)
        , _origin(projection.projectFromLatLon(projection.getRefLocation()))
    {
    }

    // Starts a new line.
    void begin()
    {
        // Without this reset, the next line's first point would be joined to the previous line's
        // last point.
        _previous = -1;
        _hasFirst = false;
    }

    void add(double latitude, double longitude)
    {
        bool ok = false;
        ZEVAPoint3D const p = _projection.projectFromLatLon(ZEVACoordinate(latitude, longitude), &ok);
        if (!ok) {
            // Clearing _previous makes the next projected point start a new segment instead of
            // bridging the gap.
            _previous = -1;
            return;
        }
        // Shifted by the projected radar position so the radar sits at the origin; z is kept as
        // projected.
        _last = ZEVAPoint3D(p.x - _origin.x, p.y - _origin.y, p.z);
        vtkIdType const id = _points->InsertNextPoint(_last.x, _last.y, _last.z);
        if (_previous >= 0) {
            vtkIdType const segment[2] = { _previous, id };
            // Each segment is its own two-point cell, and all lines share the one point and cell
            // list.
            _lines->InsertNextCell(2, segment);
        }
        _previous = id;
        if (!_hasFirst) {
            _first = _last;
            _hasFirst = true;
        }
    }

    // Whether the current line has a point; first and last are its ends then.
    bool hasPoints() const { return _hasFirst; }
    ZEVAPoint3D const& first() const { return _first; }
    ZEVAPoint3D const& last() const { return _last; }

    vtkPoints* points() const { return _points; }
    vtkCellArray* lines() const { return _lines; }

private:
    ZEVAGeoProjection const& _projection;
    ZEVAPoint3D const _origin;
    vtkNew<vtkPoints> _points;
    vtkNew<vtkCellArray> _lines;
    vtkIdType _previous = -1;
    bool _hasFirst = false;
    ZEVAPoint3D _first;
    ZEVAPoint3D _last;
};

struct Labels
{
    ZEVA2DLayerActor* layer;
    vtkProperty* property;
    double scale;

    // A label whose lower left lies at anchor + (dx, dy) text widths and heights.
    void add(ZEVAVisualStyle::VectorText const& text, ZEVAPoint3D const& anchor, double dx, double dy) const
    {
        // Offsets scale with the text size: dx -1.4 puts the label's lower left 1.4 text widths
        // left of the anchor, leaving a gap of 0.4 widths before it.
        layer->AddPart(ZEVAVisualStyle::makeTextActor(text, anchor.x + dx * text.width * scale,
                                                      anchor.y + dy * text.height * scale, scale, property));
    }
};

// Each parallel from its west end eastwards; labels west of its start (not in the polar case) and
// east of its end.
void addParallels(Extent const& extent, GridLines& grid, Labels const& labels)
{
    // With lonStep 2, parallels are sampled every 0.5 degrees of longitude.
    double const lonSample = static_cast<double>(extent.lonStep) / SAMPLES_PER_STEP;
    for (int lat = extent.minLat; lat <= extent.maxLat; ++lat) {
        grid.begin();
        for (int k = 0; extent.minLon + k * lonSample <= extent.maxLon; ++k)
            grid.add(lat, extent.minLon + k * lonSample);
        // A parallel with no projectable point gets no label.
        if (!grid.hasPoints())
            continue;
        ZEVAVisualStyle::VectorText const text =
            ZEVAVisualStyle::makeVectorText(ZEVALatLonGridElement::getLatitudeLabel(lat));
        // In the polar case the parallel runs from -180 to 180, so both ends lie on the same
        // meridian and the single label east of the end is enough.
        if (!extent.polar())
            labels.add(text, grid.first(), -1.4, -0.25);
        labels.add(text, grid.last(), 0.2, -0.3);
    }
}

// Each meridian from its south end northwards; labels centred below its south end and above its
// north end, except at a pole.
void addMeridians(Extent const& extent, GridLines& grid, Labels const& labels)
{
    // Meridians are sampled every quarter degree of latitude.
    double const latSample = 1.0 / SAMPLES_PER_STEP;
    // In the polar case this gives -180, -172 and so on up to 180.
    for (int lon = extent.minLon; lon <= extent.maxLon; lon += extent.lonStep) {
        grid.begin();
        for (int k = 0; extent.minLat + k * latSample <= extent.maxLat; ++k)
            grid.add(extent.minLat + k * latSample, lon);
        if (!grid.hasPoints())
            continue;
        ZEVAVisualStyle::VectorText const text =
            ZEVAVisualStyle::makeVectorText(ZEVALatLonGridElement::getLongitudeLabel(lon));
        // All meridians meet at a pole, so the labels there are left out; elsewhere they are
        // centred by the -0.5 width offset.
        if (!extent.reachesSouthPole())
            labels.add(text, grid.first(), -0.5, -1.4);
        if (!extent.reachesNorthPole())
            labels.add(text, grid.last(), -0.5, 0.6);
    }
}

}

ZEVALatLonGridElement::ZEVALatLonGridElement(ZEVAVisualGroup* parent, int type)
    : ZEVAVisualElement(parent, type)
{
}

ZEVALatLonGridElement::~ZEVALatLonGridElement()
{
}

vtkSmartPointer<vtkProp> ZEVALatLonGridElement::getProp() const
{
    return _prop;
}

void ZEVALatLonGridElement::update(ZEVALayerParameters::CPtr params, bool, AbortFlag const& abort)
{
    ZEVALog::Instance()->logDebug("ZEVALatLonGridElement::update() called.");
    // A null result leaves the element exactly as it was.
    boost::shared_ptr<ZEVALayerParametersLatLonGrid const> const accepted =
        acceptParameters(CLASS_NAME, params, _params);
    if (accepted) {
        _params = accepted;
        // createVTK replaces _prop only on success, so invalidate here drops both the new
        // parameters and any grid from an earlier build.
        if (!createVTK(abort))
            invalidate();
    }
    ZEVALog::Instance()->logDebug("ZEVALatLonGridElement::update() finished.");
}

void ZEVALatLonGridElement::invalidate()
{
    ZEVALog::Instance()->logDebug("ZEVALatLonGridElement::invalidate() called.");
    _params.reset();
    _prop = nullptr;
    ZEVALog::Instance()->logDebug("ZEVALatLonGridElement::invalidate() finished.");
}

void ZEVALatLonGridElement::loadStyle(bool night)
{
    ZEVALog::Instance()->logDebug("ZEVALatLonGridElement::loadStyle() called.");
    _style.read(ZEVAVisualStyle(STYLE_PART, night));
    ZEVALog::Instance()->logDebug("ZEVALatLonGridElement::loadStyle() finished.");
}

QString ZEVALatLonGridElement::getLatitudeLabel(double latitude)
{
    // For example, -33 gives "33S", 61 gives "61N" and 0 gives "0".
    if (latitude < 0.0)
        return degrees(-latitude) + "S";
    if (latitude > 0.0)
        return degrees(latitude) + "N";
    return degrees(latitude);
}

QString ZEVALatLonGridElement::getLongitudeLabel(double longitude)
{
    // A single wrap: 190 becomes -170 and is labelled "170W", and -180 becomes 180.
    if (longitude <= -180.0)
        longitude += 360.0;
    else if (longitude > 180.0)
        longitude -= 360.0;
    // Values of exactly 180 or 0 get no hemisphere letter.
    if (longitude < 0.0 && longitude > -180.0)
        return degrees(-longitude) + "W";
    if (longitude > 0.0 && longitude < 180.0)
        return degrees(longitude) + "E";
    return degrees(longitude);
}

// Parts: the labels of the parallels, then those of the meridians, then one actor for all lines.
bool ZEVALatLonGridElement::createVTK(AbortFlag const& abort)
{
    ZEVALog::Instance()->logDebug("ZEVALatLonGridElement::createVTK() called.");
    Q_ASSERT(_params && _params->getGeoProjection());
    bool built = false;
    // Without a projection nothing is built and false is returned, also in builds where the assert
    // is compiled out.
    if (ZEVAGeoProjection::CPtr const projection = _params->getGeoProjection()) {
        // The day style is always read here.
        loadStyle(false);
        vtkSmartPointer<ZEVA2DLayerActor> layer = vtkSmartPointer<ZEVA2DLayerActor>::New();
        vtkNew<vtkProperty> labelProperty;
        ZEVAVisualStyle::setLabelProperty(labelProperty, _style.labelColor);
        // Labels keeps raw pointers to layer and labelProperty, which the locals above hold alive
        // for the whole build.
        Labels const labels{ layer, labelProperty, _style.labelSize };
        Extent const extent = extentAround(projection->getRefLocation(), _params->getRange());
        // One GridLines gathers parallels and meridians alike, so a single line actor draws the
        // whole grid.
        GridLines grid(*projection);
        addParallels(extent, grid, labels);
        // Abort is checked only between parallels and meridians; on abort the layer already
        // holding the parallel labels is dropped, since _prop is not set.
        if (!reportAbort(CLASS_NAME, abort)) {
            addMeridians(extent, grid, labels);
            // Added after all the labels, so it becomes the layer's last part.
            layer->AddPart(ZEVAVisualStyle::makeLineActor(grid.points(), grid.lines(), _style.lineColor,
                                                          _style.lineWidth));
            _prop = layer;
            built = true;
        }
    }
    ZEVALog::Instance()->logDebug("ZEVALatLonGridElement::createVTK() finished.");
    return built;
}
