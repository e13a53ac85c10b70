// The cursor tool's probe and readouts against a stand-in main window: the value under the cursor
// on volumes whose samples tell their own index, the distances and angles from the home point in
// both unit systems, the home list, the fold state and the cursor's switch. Needs Xvfb.
#include "ZEVACursorToolDialogTestSupport.h"

#include "TestLogCapture.h"

#include <QTest>

#include <vtkActor.h>
#include <vtkProperty.h>

#include <cmath>

using namespace CursorToolTest;

namespace {

using CursorTool = CursorToolTest::CursorToolTest;

QString degreeText(QString const& number)
{
    return number + QChar(0x00B0);
}

}

TEST_F(CursorTool, WithoutDataEveryReadoutIsNotAvailableAndTheCursorStaysOff)
{
    TestLogCapture log;
    ZEVACursorToolDialog& dialog = makeTool();
    dialog.showDialog();
    dialog.showDialog();

    for (QString const& name : HOME_READOUTS + DATA_READOUTS)
        EXPECT_EQ(text(dialog, name), "NA") << name.toStdString();
    EXPECT_EQ(widget<QPushButton>(dialog, "colorButton")->styleSheet(), WHITE_SWATCH);
    EXPECT_EQ(widget<QComboBox>(dialog, "homeCombo")->count(), 0);
    EXPECT_FALSE(main->renderer->isPointWidgetEnabled());
    EXPECT_EQ(log.lines().filter("Force reset cursor tool!").size(), 1);
}

// A data set without height (one level) and a visualization without its data set leave everything
// "NA" and the cursor off, never a division by zero.
TEST_F(CursorTool, NothingToProbeGivesNotAvailable)
{
    SampleData::SampleProduct const square = squareVolume();

    struct Case
    {
        char const* name;
        SampleData::SampleProduct volume;
        vtkSmartPointer<vtkDataSet> dataSet;
    } const cases[] = {
        { "flat data set", square, indexVolume(61, 61, 1, Axis::Z) },
        { "no data set", square, nullptr },
    };
    ZEVACursorToolDialog& dialog = makeTool();
    dialog.showDialog();
    for (Case const& c : cases) {
        showVolume(squareVolume(), indexVolume(61, 61, 10, Axis::X));
        ASSERT_NE(text(dialog, "dataValueLabel"), "NA");
        ASSERT_TRUE(main->renderer->isPointWidgetEnabled());

        showVolume(c.volume, c.dataSet);
        for (QString const& name : HOME_READOUTS + DATA_READOUTS)
            EXPECT_EQ(text(dialog, name), "NA") << c.name << " " << name.toStdString();
        EXPECT_FALSE(main->renderer->isPointWidgetEnabled()) << c.name;
        EXPECT_EQ(widget<QComboBox>(dialog, "homeCombo")->count(), 0) << c.name;
    }
}

// Every grid point the probe is asked for is the one drawn there: corners (the point with id 0
// included), the top level and points between levels, on a square grid and on a grid twice as wide
// as it is long with the radar away from its centre.
TEST_F(CursorTool, ProbeReadsTheSampleDrawnUnderTheCursor)
{
    struct Case
    {
        char const* name;
        SampleData::SampleProduct volume;
        double i, j, k;
        int expected[3];
    } const cases[] = {
        { "square corner", squareVolume(), 0, 0, 0, { 0, 0, 0 } },
        { "square far corner at the top", squareVolume(), 60, 60, 9, { 60, 60, 9 } },
        { "square inner point", squareVolume(), 17, 42, 3, { 17, 42, 3 } },
        { "below mid-height", squareVolume(), 30, 30, 4.4, { 30, 30, 4 } },
        { "above mid-height", squareVolume(), 30, 30, 4.6, { 30, 30, 5 } },
        { "wide corner", wideVolume(), 0, 0, 0, { 0, 0, 0 } },
        { "wide far corner at the top", wideVolume(), 199, 99, 2, { 199, 99, 2 } },
        { "wide east of the middle", wideVolume(), 150.3, 20.4, 1, { 150, 20, 1 } },
    };
    ZEVACursorToolDialog& dialog = makeTool();
    for (Case const& c : cases) {
        int const points[] = { c.volume.xPoints, c.volume.yPoints, c.volume.zPoints };
        Axis const axes[] = { Axis::X, Axis::Y, Axis::Z };
        for (int a = 0; a < 3; ++a) {
            showVolume(c.volume, indexVolume(points[0], points[1], points[2], axes[a]));
            moveCursor(sceneOfIndex(c.i, c.j, c.k));
            QString const expected = file().getDataType().getDisplayStr(1 + c.expected[a]);
            EXPECT_EQ(text(dialog, "dataValueLabel"), expected) << c.name << ", axis " << a;
        }
    }
}

// The cursor's box is the drawn volume: for 200 columns and 100 rows of 1 km it reaches 199 km east
// and 99 km north from the first grid point, which the 3D element puts 100 km west and 50 km south
// of the grid's centre; it spans the ten levels 500 m apart from the radar's 100 m at the vertical scale.
TEST_F(CursorTool, CursorBoxIsTheDrawnVolume)
{
    SampleData::SampleProduct wide = wideVolume();
    wide.zPoints = 10;
    wide.time = wide.time.addSecs(1800);
    makeTool();
    showVolume(wide, indexVolume(200, 100, 10, Axis::X));

    double const scale = main->settings->getVerticalScale();
    double bounds[6];
    main->cursor().getBounds(bounds);
    double const expected[6] = { -100000, 99000, -50000, 49000, 100 * scale, 4600 * scale };
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(bounds[i], expected[i], 1e-6) << i;
    EXPECT_NEAR(main->cursor().getCursorPoint().x, -500, 1e-6);
    EXPECT_NEAR(main->cursor().getCursorPoint().y, -500, 1e-6);
    EXPECT_NEAR(main->cursor().getCursorPoint().z, 2350 * scale, 1e-6);
    EXPECT_EQ(text(*tool, "heightValueLabel"), "2350");
}

// The radar lies on the site's coordinates in every readout, also away from the grid's centre, and a
// point 30 km east of it in the scene is 30 km east of the site.
TEST_F(CursorTool, LocationsFollowTheRadarInTheScene)
{
    makeTool();
    for (SampleData::SampleProduct const& volume : { squareVolume(), wideVolume() }) {
        showVolume(volume, indexVolume(volume.xPoints, volume.yPoints, volume.zPoints, Axis::X));
        ZEVAPoint3D const radar = ZEVAGridGeometry(file()).getRadarScenePosition(1.0);
        ZEVACoordinate const site = file().getSiteCoordinates();
        moveCursorToMetres(radar);
        EXPECT_EQ(text(*tool, "latLabel"), main->settings->formatLatitude(site));
        EXPECT_EQ(text(*tool, "lonLabel"), main->settings->formatLongitude(site));
        EXPECT_EQ(text(*tool, "homeLocationLabel"), main->settings->formatCoordinates(site, ZEVACoordinate::LatLon));
        moveCursorToMetres(ZEVAPoint3D(radar.x + 30000, radar.y, radar.z));
        EXPECT_EQ(text(*tool, "eastLabel"), "30.0 km E");
        EXPECT_EQ(text(*tool, "bearingLabel"), degreeText("90.0"));
    }
}

// Offsets, distances and angles from the radar home in both unit systems; offsets carry no sign,
// the letter gives the direction.
TEST_F(CursorTool, HomeReadoutsInTheUsersUnits)
{
    struct Case
    {
        char const* name;
        bool metric;
        ZEVAPoint3D offset; // from the radar, metres
        QString north, east, range, slant, bearing, elevation, height;
    } const cases[] = {
        { "on home", true, { 0, 0, 0 }, "0.0 km S", "0.0 km W", "0.0 km", "0.0 km", "0.0", "0.0", "100" },
        { "12.34 km south", true, { 0, -12340, 0 }, "12.3 km S", "0.0 km W", "12.3 km", "12.3 km", "180.0", "0.0", "100" },
        { "north", true, { 0, 5000, 0 }, "5.0 km N", "0.0 km W", "5.0 km", "5.0 km", "0.0", "0.0", "100" },
        { "west", true, { -8000, 0, 0 }, "0.0 km S", "8.0 km W", "8.0 km", "8.0 km", "270.0", "0.0", "100" },
        { "straight above", true, { 0, 0, 3000 }, "0.0 km S", "0.0 km W", "0.0 km", "3.0 km", "0.0", "90.0", "3100" },
        { "imperial south", false, { 0, -12340, 0 }, "6.7 NM S", "0.0 NM W", "6.7 NM", "6.7 NM", "180.0", "0.0", "328" },
        { "imperial above", false, { 0, 0, 2000 }, "0.0 NM S", "0.0 NM W", "0.0 NM", "1.1 NM", "0.0", "90.0", "6890" },
    };
    makeTool();
    showVolume(squareVolume(), indexVolume(61, 61, 10, Axis::X));
    ZEVAPoint3D const radar = ZEVAGridGeometry(file()).getRadarScenePosition(1.0);
    for (Case const& c : cases) {
        main->settings->setMetricUnits(c.metric);
        moveCursorToMetres(ZEVAPoint3D(radar.x + c.offset.x, radar.y + c.offset.y, radar.z + c.offset.z));
        EXPECT_EQ(text(*tool, "northLabel"), c.north) << c.name;
        EXPECT_EQ(text(*tool, "eastLabel"), c.east) << c.name;
        EXPECT_EQ(text(*tool, "rangeLabel"), c.range) << c.name;
        EXPECT_EQ(text(*tool, "slantLabel"), c.slant) << c.name;
        EXPECT_EQ(text(*tool, "bearingLabel"), degreeText(c.bearing)) << c.name;
        EXPECT_EQ(text(*tool, "elevationLabel"), degreeText(c.elevation)) << c.name;
        EXPECT_EQ(text(*tool, "heightValueLabel"), c.height) << c.name;
        EXPECT_EQ(text(*tool, "heightUnitLabel"), c.metric ? "m" : "ft") << c.name;
        EXPECT_EQ(text(*tool, "homeElevationLabel"), c.metric ? "100 m" : "328 ft") << c.name;
    }
}

TEST_F(CursorTool, ValueSwatchAndMarkerFollowTheSample)
{
    ZEVACursorToolDialog& dialog = makeTool();
    vtkSmartPointer<vtkImageData> samples = indexVolume(61, 61, 10, Axis::X);
    showVolume(squareVolume(), samples);
    ZEVADataType const type = file().getDataType();
    QPushButton* swatch = widget<QPushButton>(dialog, "colorButton");

    moveCursor(sceneOfIndex(40, 10, 2));
    QColor const colour = main->colormap->getColor(type.absoluteToDisplayValue(41));
    EXPECT_EQ(text(dialog, "dataValueLabel"), type.getDisplayStr(41));
    EXPECT_EQ(text(dialog, "dataUnitLabel"), "dBZ");
    EXPECT_EQ(swatch->styleSheet(), QString("QPushButton { background-color: rgb(%1, %2, %3); }")
                                        .arg(colour.red()).arg(colour.green()).arg(colour.blue()));
    main->cursor().update();
    double rgb[3];
    main->cursor().getPointMarker()->GetProperty()->GetColor(rgb);
    EXPECT_NEAR(rgb[0] * 255, colour.red(), 0.5);

    // A sample without data: the unit stays, the swatch turns white and the marker light grey.
    vtkIdType const probed = 40 + 61 * (10 + 61 * 2);
    samples->GetPointData()->GetScalars()->SetComponent(probed, 0, 0);
    samples->Modified();
    dialog.updateValues();
    main->cursor().update();
    EXPECT_EQ(text(dialog, "dataValueLabel"), "NA");
    EXPECT_EQ(text(dialog, "dataUnitLabel"), "dBZ");
    EXPECT_EQ(swatch->styleSheet(), WHITE_SWATCH);
    main->cursor().getPointMarker()->GetProperty()->GetColor(rgb);
    EXPECT_NEAR(rgb[0] * 255, 220, 0.5);
}

// The site first, then the landmarks of the area; a landmark home stands 150 m above the landmark
// while its altitude is shown; one custom entry at index 1, set from the cursor and left there.
TEST_F(CursorTool, HomeListAndHomePoints)
{
    ZEVACursorToolDialog& dialog = makeTool();
    showVolume(squareVolume(), indexVolume(61, 61, 10, Axis::X));
    QComboBox* homes = widget<QComboBox>(dialog, "homeCombo");
    QVector<ZEVALandmark::Ptr> const landmarks = main->frame->getLandmarkSet()->getLandmarks();
    ASSERT_FALSE(landmarks.isEmpty());
    ASSERT_EQ(homes->count(), 1 + landmarks.size());
    EXPECT_EQ(homes->itemText(0), file().getSite());
    EXPECT_EQ(homes->currentIndex(), 0);
    EXPECT_EQ(homes->itemText(1), landmarks[0]->getLabel());
    ZEVAPoint3D const radar = ZEVAGridGeometry(file()).getRadarScenePosition(1.0);
    double const scale = main->settings->getVerticalScale();

    homes->setCurrentIndex(1);
    ZEVALandmark const& landmark = *landmarks[0];
    EXPECT_EQ(text(dialog, "homeElevationLabel"), QString::number(landmark.getAltitude(), 'f', 0) + " m");
    double const* home = main->cursor().getHomeMarker()->GetPosition();
    EXPECT_NEAR(home[2], (landmark.getAltitude() + 150.0) * scale, 1e-6);
    ZEVAPoint3D const projected = file().getGeoProjection()->projectFromLatLon(landmark.getLocation());
    EXPECT_NEAR(home[0], projected.x + radar.x, 0.1);
    EXPECT_NEAR(home[1], projected.y + radar.y, 0.1);

    ZEVAPoint3D const cursor(radar.x + 4000, radar.y - 3000, 1500);
    moveCursorToMetres(cursor);
    QPushButton* setHome = widget<QPushButton>(dialog, "homePointButton");
    setHome->pressed();
    setHome->pressed();
    ASSERT_EQ(homes->count(), 2 + landmarks.size());
    EXPECT_EQ(homes->itemText(1), QCoreApplication::translate("VTK", "Custom"));
    EXPECT_EQ(homes->currentIndex(), 1);
    EXPECT_EQ(text(dialog, "rangeLabel"), "0.0 km");
    EXPECT_EQ(text(dialog, "homeElevationLabel"), "1500 m");
    moveCursorToMetres(ZEVAPoint3D(cursor.x, cursor.y + 2000, cursor.z));
    EXPECT_EQ(text(dialog, "northLabel"), "2.0 km N");

    homes->setCurrentIndex(0);
    home = main->cursor().getHomeMarker()->GetPosition();
    EXPECT_NEAR(home[0], radar.x, 1e-6);
    EXPECT_NEAR(home[2], radar.z * scale, 1e-6);
    EXPECT_EQ(text(dialog, "homeElevationLabel"), "100 m");
}

// Shown with data the cursor is on; hidden it is off and a refresh does not switch it on again.
TEST_F(CursorTool, ShowingAndHidingSwitchTheCursor)
{
    ZEVACursorToolDialog& dialog = makeTool();
    showVolume(squareVolume(), indexVolume(61, 61, 10, Axis::X));
    EXPECT_FALSE(main->renderer->isPointWidgetEnabled());
    dialog.showDialog();
    EXPECT_TRUE(dialog.dialogVisible());
    EXPECT_TRUE(main->renderer->isPointWidgetEnabled());
    dialog.hideDialog();
    EXPECT_FALSE(dialog.dialogVisible());
    EXPECT_FALSE(main->renderer->isPointWidgetEnabled());
    dialog.updateValues();
    EXPECT_FALSE(main->renderer->isPointWidgetEnabled());
}

// The expand button (or a double click) folds the home side away and the window shrinks to the data
// side; the state is stored with the geometry and comes back in a new tool.
TEST_F(CursorTool, FoldStateShrinksTheWindowAndSurvivesARestart)
{
    ZEVACursorToolDialog& dialog = makeTool();
    showVolume(squareVolume(), indexVolume(61, 61, 10, Axis::X));
    dialog.showDialog();
    QToolButton* expand = widget<QToolButton>(dialog, "expandButton");
    QFrame* homeSide = widget<QFrame>(dialog, "homePointFrame");
    EXPECT_FALSE(expand->isChecked());
    EXPECT_FALSE(homeSide->isVisible());
    int const folded = dialog.sizeHint().width();

    QTest::mouseDClick(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_TRUE(expand->isChecked());
    EXPECT_TRUE(homeSide->isVisible());
    EXPECT_GT(dialog.sizeHint().width(), folded + 50);
    dialog.hideDialog();

    QSettings* settings = ZEVAConfig::instance()->get();
    bool const stored = settings->value("DIALOG/cursortoolexpanded").toBool();
    bool const hasGeometry = settings->contains("DIALOG/cursortoolpos");
    ZEVAConfig::instance()->release();
    EXPECT_TRUE(stored);
    EXPECT_TRUE(hasGeometry);

    ZEVACursorToolDialog& again = makeTool();
    EXPECT_TRUE(widget<QToolButton>(again, "expandButton")->isChecked());
}
