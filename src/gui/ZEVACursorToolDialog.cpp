/*
 * Runs the cursor tool window. updateValues() takes the current 3D data set, colour map and 3D
 * file, derives the z scale factor and volume box, samples the raw value nearest the cursor, fills
 * both label columns, then hands marker colour, scale, home and box to the renderer's point
 * widget. invalidateValues() zeroes every readout when nothing can be probed, and _valid gates
 * cursor moves and the widget toggling. resetCursor() centres the cursor and makes the radar home;
 * the home combo and home point button move the home and rerun updateValues(). Points are kept in
 * tool coordinates and reach scene z through cursorVerticalScale().
 */
#include "ZEVACursorToolDialog.h"

#include "ZEVAColormap.h"
#include "ZEVAConfig.h"
#include "ZEVADialogParentInterface.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAGridGeometry.h"
#include "ZEVADialogPlacement.h"
#include "ZEVALog.h"
#include "ZEVAPointWidget.h"
#include "ZEVARenderer.h"
#include "ZEVASceneLayout.h"
#include "ZEVAUnits.h"

#include "ui_ZEVACursorToolDialogClass.h"

#include <QCoreApplication>
#include <QFont>
#include <QMouseEvent>
#include <QSettings>

#include <vtkDataSet.h>
#include <vtkPointData.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedShortArray.h>

#include <algorithm>
#include <cmath>

namespace {

// Place and fold state are saved and restored under this dialog's name and its two config keys.
ZEVADialogPlacement placement()
{
    return ZEVADialogPlacement("ZEVACursorToolDialog", ZEVAConfig::DIALOG_CURSORTOOL_POS, ZEVAConfig::DIALOG_CURSORTOOL_EXPANDED);
}

// Landmark markers stand this high above their landmark.
double const LANDMARK_LIFT = 150.0;
// Turns the atan2 elevation angle into degrees.
double const DEGREES_PER_RADIAN = 180.0 / 3.14159265;
// All three marker channels take this level for a sample holding the no-data value.
int const NO_DATA_MARKER = 220;
// All three marker channels take this level while nothing can be probed; the constructor and
// invalidateValues() set it.
int const INVALID_MARKER = 96;
// Point size and weight of the data and height readouts, set again on every update.
int const VALUE_FONT_SIZE = 14;
int const VALUE_FONT_WEIGHT = 75;
// Shown in every label of a side while nothing can be probed.
QString const NOT_AVAILABLE = QStringLiteral("NA");
QChar const DEGREE_SIGN(0x00B0);

// Every message of this file goes to the shared log's debug level.
void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

// Paints the colour button as a swatch of the given 0 to 255 channels.
QString swatchStyle(int red, int green, int blue)
{
    return "QPushButton { background-color: rgb(" + QString::number(red) + ", " + QString::number(green) + ", "
           + QString::number(blue) + "); }";
}

// One decimal, then the degree sign: 12.34 gives 12.3 followed by the sign.
QString degrees(double angle)
{
    return QString::number(angle, 'f', 1) + DEGREE_SIGN;
}

// A bearing a hair west of north reads as north, not as 360.0.
QString bearingDegrees(double bearing)
{
    // Rounding comes first so that the wrap test sees the shown value: 359.97 rounds to 360.0 and
    // is then shown as 0.0.
    double const shown = std::round(bearing * 10.0) / 10.0;
    return degrees(shown >= 360.0 ? shown - 360.0 : shown);
}

ZEVAPoint3D minus(ZEVAPoint3D const& a, ZEVAPoint3D const& b)
{
    return ZEVAPoint3D(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The distance from one location to another that shares one of its coordinates, negative when the
// bearing to it lies strictly between the two given angles.
double signedDistance(ZEVACoordinate const& from, ZEVACoordinate const& to, double negativeFrom, double negativeTo)
{
    double const bearing = from.getBearingTo(to);
    double const distance = from.getDistanceTo(to);
    // North offsets pass 90 and 270, so a point due south (bearing 180) gets a negative distance;
    // east offsets pass 180 and 360, so west is negative.
    return bearing > negativeFrom && bearing < negativeTo ? -distance : distance;
}

// Where the scene's map layers put the projection plane's origin: the site's projected point
// lies on the radar.
ZEVAPoint3D planeOffset(ZEVAFile const& file)
{
    ZEVAGeoProjection::CPtr const projection = file.getGeoProjection();
    Q_ASSERT(projection);
    // The projection's reference location, projected onto its own plane.
    ZEVAPoint3D const site = projection->projectFromLatLon(projection->getRefLocation());
    ZEVAPoint3D const radar = ZEVAGridGeometry(file).getRadarScenePosition(1.0);
    // Only x and y are used, from the radar at vertical scale 1: if the site projects to (100,
    // -50) and the radar sits at (0, 0), the offset is (-100, 50, 0).
    return ZEVAPoint3D(radar.x - site.x, radar.y - site.y, 0.0);
}

} // namespace

// Starts with a reset pending and nothing valid, so the first showDialog() centres the cursor.
ZEVACursorToolDialog::ZEVACursorToolDialog(QWidget* parent, ZEVADialogParentInterface* parentInterface)
    : QDialog(parent)
    , _parentInterface(parentInterface)
    , _forceReset(true)
    , _valid(false)
    , _rawValue(0)
    , _markerColor{ INVALID_MARKER, INVALID_MARKER, INVALID_MARKER }
    , _height(0.0)
    , _terrainElevation(0.0)
    , _northOffset(0.0)
    , _eastOffset(0.0)
    , _range(0.0)
    , _slantRange(0.0)
    , _bearing(0.0)
    , _elevationAngle(0.0)
    , _zScaleFactor(0.0)
    , _verticalScale(0.0)
    , _bounds{ 0.0, 0.0, 0.0, 0.0, 0.0, 0.0 }
    , _dataType(0)
    , _ui(new Ui_ZEVACursorToolDialogClass)
{
    logDebug("ZEVACursorToolDialog::ZEVACursorToolDialog() called.");
    _ui->setupUi(this);
    setWindowTitle(tr("Cursor tool"));
    // Restores the stored place and fold state, then starts hidden; hideDialog() stores the
    // position and switches the point widget off, so the parent must already have a renderer.
    restorePosition();
    hideDialog();
    logDebug("ZEVACursorToolDialog::ZEVACursorToolDialog() finished.");
}

ZEVACursorToolDialog::~ZEVACursorToolDialog()
{
    logDebug("ZEVACursorToolDialog::~ZEVACursorToolDialog() called.");
    logDebug("ZEVACursorToolDialog::~ZEVACursorToolDialog() finished.");
}

void ZEVACursorToolDialog::showDialog()
{
    logDebug("ZEVACursorToolDialog::showDialog() called.");
    // resetCursor() calls updateValues() itself; the call below runs it again so the readouts
    // match the centred cursor.
    if (_forceReset) {
        logDebug("Force reset cursor tool!");
        resetCursor();
    }
    updateValues();
    // The point widget is switched on only when there is something to probe.
    if (_valid)
        _parentInterface->getCurrentRenderer()->togglePointWidget(true, false);
    show();
    raise();
    activateWindow();
    // Applies the stored place and fold state again, now to the shown window.
    restorePosition();
    logDebug("ZEVACursorToolDialog::showDialog() finished.");
}

void ZEVACursorToolDialog::hideDialog()
{
    logDebug("ZEVACursorToolDialog::hideDialog() called.");
    // Stores the place before hiding so the next restore finds it.
    storePosition();
    ZEVARenderer::Ptr const renderer = _parentInterface->getCurrentRenderer();
    Q_ASSERT(renderer);
    renderer->togglePointWidget(false, false);
    hide();
    logDebug("ZEVACursorToolDialog::hideDialog() finished.");
}

bool ZEVACursorToolDialog::dialogVisible() const
{
    return isVisible();
}

void ZEVACursorToolDialog::updateValues()
{
    ZEVAColormap::CPtr const colormap = _parentInterface->getCurrentColorMap();
    vtkSmartPointer<vtkDataSet> const dataSet = _parentInterface->getCurrentVTK3DDataSet();
    ZEVAFile::CPtr const file = currentFile3d();
    // Short-circuit order: takeDataGeometry() runs only when the data set, colour map and 3D file
    // all exist; a failure anywhere leaves every readout at NA.
    if (dataSet && colormap && file && takeDataGeometry(*dataSet, *file)) {
        _valid = true;
        probe(*dataSet, *file, *colormap);
        // The cursor's tool z is its height in metres.
        _height = _cursorPoint.z;
        // Vertical scale 1 keeps the radar in tool coordinates, like the cursor.
        _radarPoint = ZEVAGridGeometry(*file).getRadarScenePosition(1.0);
        _cursorLocation = locationOf(_cursorPoint, *file);
        ZEVATerrainSet::Ptr const terrain = _parentInterface->getCurrentDataFrame()->getTerrainSet();
        Q_ASSERT(terrain);
        // When asserts are compiled out, a missing terrain set reads as elevation 0.
        _terrainElevation = terrain ? terrain->getElevationAtLocation(_cursorLocation) : 0.0;
        // Needs _cursorLocation set just above; the home offsets are measured to it.
        homePointCalculations();
    } else {
        _valid = false;
        invalidateValues();
    }
    // Offsets and distances are kept in metres and passed in kilometres.
    double const km = 1.0 / ZEVAUnits::METRES_PER_KM;
    updateRightSide(_rawValue, _height, _cursorLocation, _terrainElevation);
    updateLeftSide(_northOffset * km, _eastOffset * km, _range * km, _slantRange * km, _bearing, _elevationAngle);
    // Labels first, then the fold state; the point widget then gets the new colour, scale, home
    // and box, and is finally switched to match _valid.
    showFoldState();
    handStateToCursor();
    switchCursor();
}

// The z scale factor, the vertical scale and the volume box; false when one of them leaves nothing
// to probe (a flat data set, a volume of one level, row or column, no vertical scale).
bool ZEVACursorToolDialog::takeDataGeometry(vtkDataSet& dataSet, ZEVAFile const& file)
{
    // The data set's box in its own frame: xmin, xmax, ymin, ymax, zmin, zmax.
    double const* dataBounds = dataSet.GetBounds();
    double const dataHeight = dataBounds[5] - dataBounds[4];
    // Written as a negated greater-than so that a NaN height fails as well.
    if (!(dataHeight > 0.0))
        return false;
    // Metres of one data-set z unit: 11 levels over a data height of 10 give 10 * LEVEL_SPACING /
    // 10, one LEVEL_SPACING per unit; a single-level file gives 0.
    _zScaleFactor = (file.getZPoints() - 1) * ZEVAGridGeometry::LEVEL_SPACING / dataHeight;
    _verticalScale = _parentInterface->getCurrentGeneralSettings()->getVerticalScale();
    // Zero, negative, NaN and infinite scales are refused; the cursor scale divides by this value.
    if (!(_verticalScale > 0.0) || !std::isfinite(_verticalScale))
        return false;
    // calculateBounds() reads _verticalScale, so it must come after it is set.
    return calculateBounds() && _zScaleFactor > 0.0;
}

// The box of the 3D product as the scene layout places it: the same radar position, the same step
// per axis and the same vertical scale.
bool ZEVACursorToolDialog::calculateBounds()
{
    ZEVADataFrame::CPtr const frame = _parentInterface->getCurrentDataFrame();
    ZEVAFile::CPtr const file = currentFile3d();
    if (!file)
        return false;
    ZEVAGridGeometry const grid(*file);
    // Built with the same radar position and vertical scale the scene uses, so the 3D product
    // layer's placement matches what is drawn.
    ZEVASceneLayout const layout(*frame, grid.getRadarScenePosition(_verticalScale), _verticalScale);
    ZEVASceneLayout::Placement const placement = layout.getPlacements().value(ZEVADisplayState::LAYER_3DPRODUCT);
    _gridOrigin = placement.position;
    _gridStep = placement.scale;
    // Each axis spans points minus one steps; the z step is per data-set unit, hence LEVEL_SPACING
    // times the level gaps. With 5 x points and a step of 2 the box is 8 wide.
    ZEVAPoint3D const extent(_gridStep.x * (file->getXPoints() - 1), _gridStep.y * (file->getYPoints() - 1),
                             _gridStep.z * ZEVAGridGeometry::LEVEL_SPACING * (file->getZPoints() - 1));
    _bounds[0] = _gridOrigin.x;
    _bounds[1] = _gridOrigin.x + extent.x;
    _bounds[2] = _gridOrigin.y;
    _bounds[3] = _gridOrigin.y + extent.y;
    _bounds[4] = _gridOrigin.z;
    _bounds[5] = _gridOrigin.z + extent.z;
    // An axis with a single point has no extent and fails.
    return extent.x > 0.0 && extent.y > 0.0 && extent.z > 0.0;
}

// The raw sample nearest to the cursor, in the data set's own frame, and the marker's colour.
void ZEVACursorToolDialog::probe(vtkDataSet& dataSet, ZEVAFile const& file, ZEVAColormap const& colormap)
{
    // The cursor is held in tool coordinates, so it goes to scene coordinates before the grid
    // placement applies.
    ZEVAPoint3D const scene = toolToScene(_cursorPoint);
    // Distance from the first grid point in grid steps, which is the data set's own frame: scene x
    // 300 with origin 100 and step 50 gives 4.
    double position[3] = { (scene.x - _gridOrigin.x) / _gridStep.x, (scene.y - _gridOrigin.y) / _gridStep.y,
                           (scene.z - _gridOrigin.z) / _gridStep.z };
    // A negative id means no point was found and leaves the no-data value below.
    vtkIdType const pointId = dataSet.FindPoint(position);
    // Must be set before its no-data value is read as the default.
    _dataType = file.getDataType();
    _rawValue = static_cast<int>(_dataType.getNoDataValue());
    if (pointId >= 0)
        _rawValue = sampleAt(dataSet, pointId, file);

    // A no-data sample, whether read or defaulted, gets the fixed marker and skips the colour map.
    if (_rawValue == static_cast<int>(_dataType.getNoDataValue())) {
        _markerColor[0] = _markerColor[1] = _markerColor[2] = NO_DATA_MARKER;
        return;
    }
    // The colour map is looked up by display value, not by raw value.
    QColor const colour = colormap.getColor(_dataType.absoluteToDisplayValue(static_cast<unsigned int>(_rawValue)));
    _markerColor[0] = colour.red();
    _markerColor[1] = colour.green();
    _markerColor[2] = colour.blue();
}

int ZEVACursorToolDialog::sampleAt(vtkDataSet& dataSet, vtkIdType pointId, ZEVAFile const& file) const
{
    vtkDataArray* scalars = dataSet.GetPointData()->GetScalars();
    Q_ASSERT(scalars);
    // Item size picks bytes or 16-bit words; when the cast fails the no-data value is returned.
    if (file.getItemSize() == 1) {
        vtkUnsignedCharArray* bytes = vtkUnsignedCharArray::SafeDownCast(scalars);
        Q_ASSERT(bytes);
        return bytes ? bytes->GetValue(pointId) : static_cast<int>(_dataType.getNoDataValue());
    }
    vtkUnsignedShortArray* words = vtkUnsignedShortArray::SafeDownCast(scalars);
    Q_ASSERT(words);
    return words ? words->GetValue(pointId) : static_cast<int>(_dataType.getNoDataValue());
}

void ZEVACursorToolDialog::homePointCalculations()
{
    ZEVAFile::CPtr const file = currentFile3d();
    Q_ASSERT(file);
    _homeLocation = locationOf(_homePoint, *file);
    // Slant range and elevation angle come from the tool difference in metres, while range and
    // bearing come from the two geographic locations.
    ZEVAPoint3D const d = minus(_cursorPoint, _homePoint);
    double const ground = std::sqrt(d.x * d.x + d.y * d.y);
    _slantRange = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // With d = (3000, 4000, 500) the ground distance is 5000, the slant range about 5024.9 and the
    // angle atan2(500, 5000), about 5.7 degrees.
    _elevationAngle = std::atan2(d.z, ground) * DEGREES_PER_RADIAN;
    _bearing = _homeLocation.getBearingTo(_cursorLocation);
    _range = _homeLocation.getDistanceTo(_cursorLocation);
    // North offset: distance to the point on the home's meridian at the cursor's latitude,
    // negative when that point lies south.
    _northOffset = signedDistance(_homeLocation, ZEVACoordinate(_cursorLocation.getLat(), _homeLocation.getLon()),
                                  90.0, 270.0);
    // East offset: distance along the home's parallel to the cursor's longitude, negative when it
    // lies west.
    _eastOffset = signedDistance(_homeLocation, ZEVACoordinate(_homeLocation.getLat(), _cursorLocation.getLon()),
                                 180.0, 360.0);
}

void ZEVACursorToolDialog::updateLeftSide(double northKm, double eastKm, double rangeKm, double slantKm,
                                          double bearing, double elevationAngle)
{
    QLabel* const labels[] = { _ui->northLabel, _ui->eastLabel, _ui->rangeLabel, _ui->slantLabel,
                               _ui->bearingLabel, _ui->elevationLabel, _ui->homeLocationLabel,
                               _ui->homeElevationLabel };
    // All eight home-side labels read NA while invalid.
    if (!_valid) {
        for (QLabel* label : labels)
            label->setText(NOT_AVAILABLE);
        return;
    }
    ZEVAGeneralSettings::Ptr const settings = _parentInterface->getCurrentGeneralSettings();
    // The sign becomes a compass letter: -3.2 km gives 3.2 with S; exactly 0 also shows S.
    _ui->northLabel->setText(settings->formattedBigLength(std::fabs(northKm), 1) + (northKm > 0.0 ? " N" : " S"));
    _ui->eastLabel->setText(settings->formattedBigLength(std::fabs(eastKm), 1) + (eastKm > 0.0 ? " E" : " W"));
    _ui->rangeLabel->setText(settings->formattedBigLength(rangeKm, 1));
    _ui->slantLabel->setText(settings->formattedBigLength(slantKm, 1));
    _ui->bearingLabel->setText(bearingDegrees(bearing));
    _ui->elevationLabel->setText(degrees(elevationAngle));
    _ui->homeLocationLabel->setText(settings->formatCoordinates(_homeLocation, ZEVACoordinate::LatLon));
    // Only landmark items carry item data, so valid data means a landmark home.
    bool const landmarkHome = _ui->homeCombo->currentData().isValid();
    // Landmark homes are lifted by LANDMARK_LIFT; subtracting it shows the landmark's own
    // altitude.
    double const altitude = landmarkHome ? _homePoint.z - LANDMARK_LIFT : _homePoint.z;
    _ui->homeElevationLabel->setText(settings->formattedSmallLength(altitude, 0));
}

void ZEVACursorToolDialog::updateRightSide(int rawValue, double height, ZEVACoordinate const& location,
                                           double terrainElevation)
{
    QFont font;
    font.setPointSize(VALUE_FONT_SIZE);
    font.setWeight(VALUE_FONT_WEIGHT);
    _ui->dataValueLabel->setFont(font);
    _ui->heightValueLabel->setFont(font);
    _ui->colorButton->setAutoFillBackground(true);

    // White swatch both while invalid and for a no-data sample.
    bool const noData = !_valid || rawValue == static_cast<int>(_dataType.getNoDataValue());
    _ui->colorButton->setStyleSheet(noData ? swatchStyle(255, 255, 255)
                                           : swatchStyle(_markerColor[0], _markerColor[1], _markerColor[2]));
    if (!_valid) {
        for (QLabel* label : { _ui->dataValueLabel, _ui->dataUnitLabel, _ui->heightValueLabel, _ui->heightUnitLabel,
                               _ui->latLabel, _ui->lonLabel, _ui->terrainElevationLabel })
            label->setText(NOT_AVAILABLE);
        return;
    }
    ZEVAGeneralSettings::Ptr const settings = _parentInterface->getCurrentGeneralSettings();
    _ui->dataValueLabel->setText(_dataType.getDisplayStr(rawValue));
    _ui->dataUnitLabel->setText(_dataType.getQuantityUnit());
    // Height in the small length unit, with no decimals.
    _ui->heightValueLabel->setText(QString::number(settings->getCorrectLengthSmall(height), 'f', 0));
    _ui->heightUnitLabel->setText(settings->getLengthUnitSmall());
    _ui->latLabel->setText(settings->formatLatitude(location));
    _ui->lonLabel->setText(settings->formatLongitude(location));
    _ui->terrainElevationLabel->setText(settings->formattedSmallLength(terrainElevation, 0));
}

void ZEVACursorToolDialog::showFoldState()
{
    // The home frame follows the expand button; the fixed size constraint keeps the dialog at its
    // size hint as the frame appears or goes.
    _ui->homePointFrame->setVisible(_ui->expandButton->isChecked());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ZEVACursorToolDialog::handStateToCursor()
{
    // No renderer or widget means nothing to hand over.
    ZEVAPointWidget* const cursor = pointWidget();
    if (!cursor)
        return;
    cursor->setMarkerColor(_markerColor[0], _markerColor[1], _markerColor[2]);
    // The same tool to scene factor this dialog uses.
    cursor->setVerticalScale(cursorVerticalScale());
    cursor->setHome(_homePoint, _homeName);
    cursor->setBounds(_bounds);
}

void ZEVACursorToolDialog::switchCursor()
{
    ZEVARenderer::Ptr const renderer = _parentInterface->getCurrentRenderer();
    Q_ASSERT(renderer);
    // Invalid: the widget is switched off; valid: switched on only while the dialog is visible.
    if (!_valid)
        renderer->togglePointWidget(false, true);
    else if (isVisible())
        renderer->togglePointWidget(true, false);
}

void ZEVACursorToolDialog::invalidateValues()
{
    _valid = false;
    // Every point, location and readout goes back to zero, and the marker to the invalid level.
    _radarPoint = _homePoint = _customHomePoint = _cursorPoint = ZEVAPoint3D();
    _cursorLocation = _homeLocation = ZEVACoordinate(0.0, 0.0);
    _rawValue = 0;
    _markerColor[0] = _markerColor[1] = _markerColor[2] = INVALID_MARKER;
    _height = _terrainElevation = 0.0;
    _northOffset = _eastOffset = _range = _slantRange = 0.0;
    _bearing = _elevationAngle = 0.0;
    _zScaleFactor = 0.0;
    _dataType = ZEVADataType(0);
    std::fill(_bounds, _bounds + 6, 0.0);
    _gridOrigin = _gridStep = ZEVAPoint3D();
    // The home list is emptied, and _homeName takes the cleared combo's text.
    _ui->homeCombo->clear();
    _homeName = _ui->homeCombo->currentText();
}

void ZEVACursorToolDialog::newCursorPosition(ZEVAPoint3D const& scenePoint)
{
    // Positions arrive with scene z and are stored with tool z.
    if (!_valid)
        return;
    _cursorPoint = sceneToTool(scenePoint);
}

void ZEVACursorToolDialog::resetCursor()
{
    // Computes the box and z scale the centring needs; when invalid, the pending reset is simply
    // dropped.
    updateValues();
    if (!_valid) {
        _forceReset = false;
        return;
    }
    // updateValues() has just computed the bounds.
    ZEVAPointWidget* const cursor = pointWidget();
    if (cursor) {
        cursor->PlaceWidget(_bounds);
        cursor->resetActors();
    }
    // Centre of the box; its z middle is a scene z turned into tool z by the inverse of
    // cursorVerticalScale(): z from 0 to 2000 with factor 2 and scale 4 gives 1000 * 2 / 4 = 500.
    _cursorPoint = ZEVAPoint3D((_bounds[0] + _bounds[1]) * 0.5, (_bounds[2] + _bounds[3]) * 0.5,
                               (_bounds[4] + _bounds[5]) * 0.5 * _zScaleFactor / _verticalScale);
    // updateValues() succeeded, so there is a 3D file here.
    _radarPoint = ZEVAGridGeometry(*currentFile3d()).getRadarScenePosition(1.0);
    _homePoint = _customHomePoint = _radarPoint;
    // Item 0, the radar site, is selected, so the radar becomes the home.
    refillHomeList();
    _homeName = _ui->homeCombo->currentText();
    if (cursor)
        cursor->update();
    _forceReset = false;
}

void ZEVACursorToolDialog::refillHomeList()
{
    _ui->homeCombo->clear();
    // Item 0 is the radar site and has no item data; each landmark stores its index, which tells
    // landmark items apart.
    _ui->homeCombo->insertItem(0, currentFile3d()->getSite());
    ZEVADataFrame::CPtr const frame = _parentInterface->getCurrentDataFrame();
    ZEVALandmarkSet::Ptr const landmarks = frame ? frame->getLandmarkSet() : ZEVALandmarkSet::Ptr();
    if (!landmarks)
        return;
    QVector<ZEVALandmark::Ptr> const& list = landmarks->getLandmarks();
    for (int i = 0; i < list.size(); ++i)
        _ui->homeCombo->addItem(list[i]->getLabel(), i);
    _ui->homeCombo->setCurrentIndex(0);
}

void ZEVACursorToolDialog::forceReset()
{
    _forceReset = true;
}

void ZEVACursorToolDialog::on_homeCombo_currentIndexChanged(int index)
{
    // Items without data are the site at index 0 or the Custom entry.
    QVariant const landmarkIndex = _ui->homeCombo->itemData(index);
    if (!landmarkIndex.isValid()) {
        _homePoint = index == 0 ? _radarPoint : _customHomePoint;
    } else {
        ZEVADataFrame::CPtr const frame = _parentInterface->getCurrentDataFrame();
        ZEVAFile::CPtr const file = currentFile3d();
        ZEVALandmarkSet::Ptr const landmarks = frame ? frame->getLandmarkSet() : ZEVALandmarkSet::Ptr();
        int const i = landmarkIndex.toInt();
        // An index outside the current landmark list leaves the home point as it was.
        if (file && landmarks && i >= 0 && i < landmarks->getLandmarks().size()) {
            ZEVALandmark const& landmark = *landmarks->getLandmarks()[i];
            ZEVAPoint3D const point = pointOf(landmark.getLocation(), *file);
            // The landmark's projected x and y, raised LANDMARK_LIFT above its altitude.
            _homePoint = ZEVAPoint3D(point.x, point.y, landmark.getAltitude() + LANDMARK_LIFT);
        }
    }
    _homeName = _ui->homeCombo->currentText();
    // Readouts refresh only while valid, but the widget is updated and the view redrawn either
    // way.
    if (_valid)
        updateValues();
    if (ZEVAPointWidget* const cursor = pointWidget())
        cursor->update();
    renderMainView();
}

void ZEVACursorToolDialog::on_homePointButton_pressed()
{
    // The cursor becomes both the home and the remembered custom home.
    _customHomePoint = _homePoint = _cursorPoint;
    QComboBox* const homes = _ui->homeCombo;
    // Custom goes in at index 1 only when that slot is empty or holds a landmark, so it is never
    // added twice.
    if (homes->count() <= 1 || homes->itemData(1).isValid())
        homes->insertItem(1, QCoreApplication::translate("VTK", "Custom"));
    // _homePoint was set directly above, so the home is right even when this selection fires no
    // handler.
    homes->setCurrentIndex(1);
    _homeName = homes->currentText();
    updateValues();
    if (ZEVAPointWidget* const cursor = pointWidget())
        cursor->update();
    renderMainView();
}

void ZEVACursorToolDialog::on_expandButton_toggled(bool)
{
    // Refreshes everything, showFoldState() included.
    updateValues();
}

void ZEVACursorToolDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Toggling the button reaches on_expandButton_toggled().
    _ui->expandButton->toggle();
    event->accept();
}

void ZEVACursorToolDialog::storePosition()
{
    // The position is stored with the fold state.
    placement().store(*this, _ui->expandButton->isChecked());
}

void ZEVACursorToolDialog::restorePosition()
{
    placement().restore(*this, _ui->expandButton);
}

ZEVAFile::CPtr ZEVACursorToolDialog::currentFile3d() const
{
    ZEVADataFrame::CPtr const frame = _parentInterface->getCurrentDataFrame();
    ZEVAFileLeaf::CPtr const leaf = frame ? frame->getData3d() : ZEVAFileLeaf::CPtr();
    // Empty when there is no current data frame or it has no 3D leaf.
    return leaf ? leaf->getFile() : ZEVAFile::CPtr();
}

ZEVAPointWidget* ZEVACursorToolDialog::pointWidget() const
{
    ZEVARenderer::Ptr const renderer = _parentInterface->getCurrentRenderer();
    Q_ASSERT(renderer);
    return renderer ? renderer->getPointWidget().GetPointer() : nullptr;
}

void ZEVACursorToolDialog::renderMainView() const
{
    _parentInterface->getCurrentRenderer()->render();
}

// The factor that turns a tool z into a scene z; any finite value while there is nothing to probe.
double ZEVACursorToolDialog::cursorVerticalScale() const
{
    // Tool z times this gives scene z: vertical scale 4 with factor 2 gives 2. It stays 1.0 while
    // the factor is 0, so the conversions stay finite.
    return _zScaleFactor > 0.0 ? _verticalScale / _zScaleFactor : 1.0;
}

ZEVAPoint3D ZEVACursorToolDialog::sceneToTool(ZEVAPoint3D const& scenePoint) const
{
    return ZEVAPoint3D(scenePoint.x, scenePoint.y, scenePoint.z / cursorVerticalScale());
}

ZEVAPoint3D ZEVACursorToolDialog::toolToScene(ZEVAPoint3D const& toolPoint) const
{
    return ZEVAPoint3D(toolPoint.x, toolPoint.y, toolPoint.z * cursorVerticalScale());
}

ZEVACoordinate ZEVACursorToolDialog::locationOf(ZEVAPoint3D const& toolPoint, ZEVAFile const& file) const
{
    // Tool x and y less the plane offset are projection-plane coordinates; height plays no part.
    ZEVAPoint3D const plane = minus(toolPoint, planeOffset(file));
    return file.getGeoProjection()->projectToLatLon(ZEVAPoint3D(plane.x, plane.y, 0.0));
}

ZEVAPoint3D ZEVACursorToolDialog::pointOf(ZEVACoordinate const& location, ZEVAFile const& file) const
{
    ZEVAPoint3D const plane = file.getGeoProjection()->projectFromLatLon(location);
    ZEVAPoint3D const offset = planeOffset(file);
    // Inverse of locationOf() for x and y; z is left at 0 for the caller to set.
    return ZEVAPoint3D(plane.x + offset.x, plane.y + offset.y, 0.0);
}
