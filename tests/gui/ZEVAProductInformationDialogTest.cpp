// The product information window with a stand-in main window: texts, the record shown in the
// controls, what Apply writes into the settings file, the enabling with and without data, and the
// stored window state.
#include "ZEVAProductInformationTestSupport.h"

#include "TestLogCapture.h"

#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace ProductInformationTestSupport;

namespace {

// Maps isovalue to opacity. QMap keeps keys in ascending order and holds one entry per key, so
// comparing two Surfaces also compares their order, and a repeated isovalue keeps only the opacity
// written last.
typedef QMap<double, int> Surfaces;

// The settings group that the sample reflectivity frame's record is written to; the tests read it
// back after Apply or saveConfiguration.
const QString REFLECTIVITY_GROUP = "PRODUCT CAPPI Z";

// A product group as the settings file holds it.
struct StoredRecord
{
    // Rendering and colormap are held as the text stored in the file, e.g. "surface" or "Grey".
    QString rendering;
    QString colormap;
    Surfaces surfaces;
    // The volume ramp is two points, each a value with its opacity.
    double valueLow;
    double opacityLow;
    double valueHigh;
    double opacityHigh;
};

StoredRecord readStoredRecord(QString const& group)
{
    QSettings file;
    file.beginGroup(group);
    StoredRecord record{ file.value("rendering").toString(), file.value("colormap").toString(), Surfaces(),
                         file.value("volumevaluelow").toDouble(), file.value("volumeopacitylow").toDouble(),
                         file.value("volumevaluehigh").toDouble(), file.value("volumeopacityhigh").toDouble() };
    // beginReadArray returns 0 when no "surface" array was stored, which leaves record.surfaces
    // empty.
    int const size = file.beginReadArray("surface");
    for (int i = 0; i < size; ++i) {
        file.setArrayIndex(i);
        // Entries go into a QMap, so the result is ascending whatever order the file holds them
        // in.
        record.surfaces[file.value("isovalue").toDouble()] = file.value("opacity").toInt();
    }
    file.endArray();
    return record;
}

// Formats a colour the way the swatch style sheets are checked, with a space after each comma:
// QColor(255, 0, 0) gives "rgb(255, 0, 0)". It is matched with contains(), so other style sheet
// text around it does not matter.
QString buttonColour(QColor const& colour)
{
    return QString("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

class ProductInformationDialogTest : public ProductInformationTest
{
protected:
    // The base SetUp runs first so that what it prepares is in place before the dialog is built.
    // Unlike the colour bar suite, the dialog is not shown here. Controls is made after the dialog
    // because it is built from it.
    void SetUp() override
    {
        ProductInformationTest::SetUp();
        _dialog.reset(new ZEVAProductInformationDialog(nullptr, &_parent));
        _controls.reset(new Controls(*_dialog));
    }

    // Destroys the dialog at the end of each test.
    void TearDown() override { _dialog.reset(); }

    void show(ZEVADataFrame::CPtr frame)
    {
        _parent.frame = frame;
        _dialog->updateValues();
    }

    // The data type of the sample reflectivity file; its display range gives the min and max that
    // out-of-range values are expected to be moved to.
    ZEVADataType reflectivityType() const { return _reflectivity->getData3d()->getFile()->getDataType(); }

    // Copies the frame's own record, so product, configuration, scale and volume ramp stay the
    // frame's, and only the surfaces are replaced.
    ZEVAProductSettings reflectivityRecord(Surfaces const& surfaces) const
    {
        ZEVAProductSettings record(*_reflectivity->getProductSettings());
        record.setSurfacePars(surfaces);
        return record;
    }

    // The box is checked first, then the value and opacity are set. When checked is false the
    // boxes are disabled, but they still take the values.
    void setGroup(int index, bool checked, double value, int opacity)
    {
        _controls->check[index]->setChecked(checked);
        _controls->value[index]->setValue(value);
        _controls->opacity[index]->setValue(opacity);
    }

    // Group n (from 0) is checked, enabled and coloured for its value.
    void expectCheckedGroup(int n, double value, int opacity) const
    {
        // Failures are labelled with the group number counted from 1.
        SCOPED_TRACE("group " + std::to_string(n + 1));
        EXPECT_TRUE(_controls->check[n]->isChecked());
        EXPECT_TRUE(_controls->value[n]->isEnabled());
        EXPECT_TRUE(_controls->opacity[n]->isEnabled());
        EXPECT_DOUBLE_EQ(value, _controls->value[n]->value());
        EXPECT_EQ(opacity, _controls->opacity[n]->value());
        // The swatch must carry the current scale's colour at this value, so it follows both the
        // value and the chosen scale.
        EXPECT_TRUE(_controls->color[n]->styleSheet().contains(buttonColour(_dialog->getColormap()->getColor(value))))
            << _controls->color[n]->styleSheet().toStdString();
    }

    void expectUncheckedGroup(int n) const
    {
        SCOPED_TRACE("group " + std::to_string(n + 1));
        EXPECT_FALSE(_controls->check[n]->isChecked());
        EXPECT_FALSE(_controls->value[n]->isEnabled());
        EXPECT_FALSE(_controls->opacity[n]->isEnabled());
        // An unchecked group's value box shows no text while value() still holds a number; the
        // ascending-groups test checks that number after its cases.
        EXPECT_TRUE(_controls->value[n]->text().isEmpty());
        // Unchecked swatches use a fixed grey, written without spaces, so buttonColour is not used
        // for it.
        EXPECT_TRUE(_controls->color[n]->styleSheet().contains("rgb(220,220,220)"));
    }

    // The dialog is given this member's address. _parent is declared before the dialog, so it is
    // destroyed after it.
    FakeDialogParent _parent;
    std::unique_ptr<ZEVAProductInformationDialog> _dialog;
    std::unique_ptr<Controls> _controls;
};

// Construction alone writes the position and expanded keys into the DIALOG group, even though the
// window stays hidden.
TEST_F(ProductInformationDialogTest, ConstructionLeavesTheWindowHiddenWithItsStateStored)
{
    EXPECT_FALSE(_dialog->isVisible());
    EXPECT_FALSE(_dialog->dialogVisible());
    EXPECT_EQ("Product information", _dialog->windowTitle());
    EXPECT_EQ((QStringList{ "Volume rendering", "Surface rendering" }),
              (QStringList{ _controls->renderCombo->itemText(0), _controls->renderCombo->itemText(1) }));
    EXPECT_FALSE(_controls->expandButton->isChecked());
    for (QPushButton* button : _controls->colorButtons())
        EXPECT_FALSE(button->isEnabled());

    QSettings file;
    file.beginGroup("DIALOG");
    EXPECT_TRUE(file.contains("productinfopos"));
    EXPECT_TRUE(file.contains("productinfoexpanded"));
}

TEST_F(ProductInformationDialogTest, WithoutDataNothingCanBeEditedOrSaved)
{
    struct Case
    {
        char const* name;
        ZEVADataFrame::CPtr frame;
    };
    // Two ways of having nothing to show: a null frame, and a frame that exists but has no 3D
    // data.
    for (Case const& c : { Case{ "no frame", ZEVADataFrame::CPtr() }, Case{ "frame without 3D data", frameWithout3d() } }) {
        SCOPED_TRACE(c.name);
        show(c.frame);
        EXPECT_EQ("Not available", _controls->dataText->text());
        EXPECT_EQ("Not available", _controls->timeText->text());
        EXPECT_EQ("Not available", _controls->volumeText->text());
        // The radar text keeps its two-line shape without data; the second line is a single space.
        EXPECT_EQ("Not available\n ", _controls->radarText->text());
        EXPECT_EQ(QStringList{ "Fixed" }, _controls->colormapItems());
        // Without data the rendering falls back to surface, and the second page of the stack is
        // shown.
        EXPECT_EQ(ZEVAProductSettings::SURFACE, _controls->renderCombo->currentIndex());
        EXPECT_EQ(1, _controls->pages->currentIndex());
        ASSERT_TRUE(_dialog->getColormap());
        EXPECT_EQ("Fixed", _dialog->getColormap()->getName());

        // Even after the busy state ends, the buttons stay disabled while there is no data.
        for (bool busyEnded : { false, true }) {
            if (busyEnded)
                _dialog->enableProdSettings(true);
            EXPECT_FALSE(_controls->applyButton->isEnabled());
            EXPECT_FALSE(_controls->revertButton->isEnabled());
            EXPECT_FALSE(_controls->resetButton->isEnabled());
        }
        EXPECT_FALSE(_controls->surfaceGroup->isEnabled());
    }

    // Apply, then cancel, then Apply again: none of these may emit applyChanges or write any
    // PRODUCT group.
    QSignalSpy applied(_dialog.get(), &ZEVAProductInformationDialog::applyChanges);
    _dialog->applyAction();
    _dialog->cancelConfiguration();
    _dialog->applyAction();
    EXPECT_EQ(0, applied.count());
    EXPECT_TRUE(QSettings().childGroups().filter("PRODUCT").isEmpty()) << QSettings().childGroups().join(",").toStdString();
}

TEST_F(ProductInformationDialogTest, DescribesTheShownVolumeInTheUsersUnits)
{
    struct Case
    {
        char const* name;
        bool metric;
        QString volume;
        QString radarFirstLine;
    };
    // The sample volume is 10 km by 10 km by 4.5 km; the radar stands 100 m above sea level.
    for (Case const& c : { Case{ "metric", true, "10.0 x 10.0 x 4.5 km", "KORPPOO (100 m ASL)" },
                           Case{ "imperial", false, "5.4 x 5.4 x 2.4 NM", "KORPPOO (328 ft ASL)" } }) {
        // Worked numbers: 10 km / 1.852 = 5.40 NM and 4.5 km / 1.852 = 2.43 NM, shown to one
        // decimal; 100 m / 0.3048 = 328.08 ft, shown as 328.
        SCOPED_TRACE(c.name);
        // The unit choice is set before show(), so the texts are formatted with it when the frame
        // is read.
        _parent.settings->setMetricUnits(c.metric);
        show(_reflectivity);
        EXPECT_EQ("Reflectivity, dBZ", _controls->dataText->text());
        EXPECT_EQ(_parent.settings->formattedTime(_reflectivity->getData3d()->getFile()->getDataTime()),
                  _controls->timeText->text());
        EXPECT_EQ(c.volume, _controls->volumeText->text());
        QStringList const radar = _controls->radarText->text().split("\n");
        ASSERT_EQ(2, radar.size());
        EXPECT_EQ(c.radarFirstLine, radar[0]);
        EXPECT_EQ(_parent.settings->formatCoordinates(_reflectivity->getData3d()->getFile()->getSiteCoordinates(),
                                                      ZEVACoordinate::LatLon),
                  radar[1]);
    }
    // These hold after the last case; with reflectivity shown, the quantity's two scales are
    // offered and every editing control is enabled.
    EXPECT_EQ((QStringList{ "Default", "Grey" }), _controls->colormapItems());
    EXPECT_TRUE(_controls->surfaceGroup->isEnabled());
    EXPECT_TRUE(_controls->applyButton->isEnabled());
    EXPECT_TRUE(_controls->revertButton->isEnabled());
    EXPECT_TRUE(_controls->resetButton->isEnabled());
}

TEST_F(ProductInformationDialogTest, RecordIsShownInAscendingGroupsWithinTheQuantitysRange)
{
    show(_reflectivity);
    double const min = reflectivityType().getMinDisplayValue();
    double const max = reflectivityType().getMaxDisplayValue();
    typedef QList<QPair<double, int> > Shown;
    struct Case
    {
        char const* name;
        Surfaces surfaces;
        Shown checked;
    };
    // With six surfaces the groups show the four smallest isovalues in ascending order: 10, 20, 30
    // and 40 with their own opacities, while 50 and 60 are dropped. Values of -500 and 500 are
    // moved to the display min and max. An empty record shows one group at min with opacity 100.
    Case const cases[] = {
        { "six surfaces show the four smallest", { { 50, 10 }, { 10, 20 }, { 40, 30 }, { 20, 40 }, { 60, 50 }, { 30, 60 } },
          { { 10, 20 }, { 20, 40 }, { 30, 60 }, { 40, 30 } } },
        { "two surfaces leave two groups off", { { 35, 80 }, { 5, 50 } }, { { 5, 50 }, { 35, 80 } } },
        { "values outside the range go to its nearest end", { { -500, 30 }, { 500, 70 } }, { { min, 30 }, { max, 70 } } },
        { "no surface shows one at the lowest value", {}, { { min, 100 } } },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        _dialog->setProductSettings(reflectivityRecord(c.surfaces));
        for (int n = 0; n < 4; ++n) {
            if (n < c.checked.size())
                expectCheckedGroup(n, c.checked[n].first, c.checked[n].second);
            else
                expectUncheckedGroup(n);
        }
    }
    // After the empty-record case, groups 2 to 4 hold value 0 and opacity 100, even though their
    // text is empty.
    for (int n = 1; n < 4; ++n) {
        EXPECT_DOUBLE_EQ(0.0, _controls->value[n]->value());
        EXPECT_EQ(100, _controls->opacity[n]->value());
    }
}

TEST_F(ProductInformationDialogTest, NoSurfaceRecordLogsItOncePerGroup)
{
    show(_reflectivity);
    TestLogCapture log;
    _dialog->setProductSettings(reflectivityRecord(Surfaces()));
    // An empty surface record logs the debug line four times, once per group.
    EXPECT_EQ(4, log.lines().filter("D: No surface pars defined!").size());
}

TEST_F(ProductInformationDialogTest, ApplyWritesTheProductGroupFromTheControls)
{
    ZEVADataType const type = reflectivityType();
    double const min = type.getMinDisplayValue();
    struct Case
    {
        char const* name;
        int rendering;
        bool checked[4];
        double values[4];
        int opacities[4];
        QString storedRendering;
        QString storedColormap;
        Surfaces storedSurfaces;
        bool volumeKept;
    };
    // Case traces: values 30 and 10 are stored as {10: 70, 30: 60}, and unchecked groups' values
    // are ignored. Two checked groups at 20 with opacities 10 and 90 store {20: 90}. Surface
    // rendering with no group checked stores one surface at min, the Default scale and the default
    // ramp. Volume rendering with no group checked keeps Grey and the ramp but still stores one
    // surface at min.
    Case const cases[] = {
        { "surfaces are stored in ascending order", ZEVAProductSettings::SURFACE, { true, true, false, false },
          { 30, 10, 0, 0 }, { 60, 70, 100, 100 }, "surface", "Grey", { { 10, 70 }, { 30, 60 } }, true },
        { "of two equal values the later opacity wins", ZEVAProductSettings::SURFACE, { true, false, true, false },
          { 20, 0, 20, 0 }, { 10, 100, 90, 100 }, "surface", "Grey", { { 20, 90 } }, true },
        { "surface rendering without surfaces stores the defaults", ZEVAProductSettings::SURFACE,
          { false, false, false, false }, { 0, 0, 0, 0 }, { 100, 100, 100, 100 }, "surface", "Default",
          { { min, 100 } }, false },
        { "volume rendering without surfaces keeps its ramp and scale", ZEVAProductSettings::VOLUME,
          { false, false, false, false }, { 0, 0, 0, 0 }, { 100, 100, 100, 100 }, "volume", "Grey",
          { { min, 100 } }, true },
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the frame's record, so edits from the previous case do not
        // carry over.
        show(_reflectivity);
        // Every case chooses Grey, so the stored colormap shows whether that choice survived
        // Apply.
        _controls->colormapCombo->setCurrentText("Grey");
        _controls->renderCombo->setCurrentIndex(c.rendering);
        for (int n = 0; n < 4; ++n)
            setGroup(n, c.checked[n], c.values[n], c.opacities[n]);
        // Each case sets the same ramp, 10/5 to 40/80; volumeKept says whether it is stored as set
        // or replaced by the defaults.
        _controls->volumeValueLow->setValue(10);
        _controls->volumeOpacityLow->setValue(5);
        _controls->volumeValueHigh->setValue(40);
        _controls->volumeOpacityHigh->setValue(80);

        QSignalSpy applied(_dialog.get(), &ZEVAProductInformationDialog::applyChanges);
        // Clicking the real button exercises the clicked path; it must emit applyChanges exactly
        // once.
        QTest::mouseClick(_controls->applyButton, Qt::LeftButton);
        EXPECT_EQ(1, applied.count());

        StoredRecord const stored = readStoredRecord(REFLECTIVITY_GROUP);
        EXPECT_EQ(c.storedRendering, stored.rendering);
        EXPECT_EQ(c.storedColormap, stored.colormap);
        EXPECT_EQ(c.storedSurfaces, stored.surfaces);
        if (c.volumeKept) {
            EXPECT_DOUBLE_EQ(10, stored.valueLow);
            EXPECT_DOUBLE_EQ(5, stored.opacityLow);
            EXPECT_DOUBLE_EQ(40, stored.valueHigh);
            EXPECT_DOUBLE_EQ(80, stored.opacityHigh);
        } else {
            EXPECT_DOUBLE_EQ(min, stored.valueLow);
            EXPECT_DOUBLE_EQ(1, stored.opacityLow);
            // The default high end is 70 % of the display maximum: with a top of 80 it would be
            // 56.
            EXPECT_DOUBLE_EQ(0.7 * type.getMaxDisplayValue(), stored.valueHigh);
            EXPECT_DOUBLE_EQ(100, stored.opacityHigh);
        }

        // After Apply, the dialog's own record and controls show what was stored. The loop walks
        // the map in ascending order, so group n holds the n-th smallest isovalue.
        ZEVAProductSettings::CPtr edited = _dialog->getProductSettings();
        EXPECT_EQ("CAPPI", edited->getProduct());
        EXPECT_EQ("Z", edited->getConfiguration());
        EXPECT_EQ(c.storedSurfaces, edited->getSurfacePars());
        EXPECT_EQ(c.storedColormap, _controls->colormapCombo->currentText());
        int n = 0;
        for (auto surface = c.storedSurfaces.constBegin(); surface != c.storedSurfaces.constEnd(); ++surface, ++n)
            expectCheckedGroup(n, surface.key(), surface.value());
    }
}

TEST_F(ProductInformationDialogTest, SavingAShownSixSurfaceRecordWritesTheFourShown)
{
    show(_reflectivity);
    // Saving writes the four groups shown, not the six surfaces given, so 50 and 60 are lost.
    _dialog->setProductSettings(
        reflectivityRecord({ { 50, 10 }, { 10, 20 }, { 40, 30 }, { 20, 40 }, { 60, 50 }, { 30, 60 } }));
    EXPECT_TRUE(_dialog->saveConfiguration());
    EXPECT_EQ((Surfaces{ { 10, 20 }, { 20, 40 }, { 30, 60 }, { 40, 30 } }),
              readStoredRecord(REFLECTIVITY_GROUP).surfaces);
}

TEST_F(ProductInformationDialogTest, ResetThenRevertBringsBackTheShownRecordWithoutSaving)
{
    show(_reflectivity);
    // A record with two surfaces and the Grey scale is saved first, so the file holds something
    // that Reset must not overwrite.
    _dialog->setProductSettings(reflectivityRecord({ { 25, 40 }, { 45, 60 } }));
    _controls->colormapCombo->setCurrentText("Grey");
    _dialog->saveConfiguration();
    QSignalSpy applied(_dialog.get(), &ZEVAProductInformationDialog::applyChanges);

    // Reset shows the defaults: one group at the display minimum with opacity 100, the Default
    // scale and surface rendering.
    QTest::mouseClick(_controls->resetButton, Qt::LeftButton);
    expectCheckedGroup(0, reflectivityType().getMinDisplayValue(), 100);
    expectUncheckedGroup(1);
    EXPECT_EQ("Default", _controls->colormapCombo->currentText());
    EXPECT_EQ(ZEVAProductSettings::SURFACE, _controls->renderCombo->currentIndex());

    // Revert restores the record shown before Reset, including the Grey scale.
    QTest::mouseClick(_controls->revertButton, Qt::LeftButton);
    expectCheckedGroup(0, 25, 40);
    expectCheckedGroup(1, 45, 60);
    EXPECT_EQ("Grey", _controls->colormapCombo->currentText());

    // Neither Reset nor Revert emits applyChanges, and the file still holds the two saved
    // surfaces.
    EXPECT_EQ(0, applied.count());
    EXPECT_EQ((Surfaces{ { 25, 40 }, { 45, 60 } }), readStoredRecord(REFLECTIVITY_GROUP).surfaces);
}

TEST_F(ProductInformationDialogTest, RevertAfterTheFirstUpdateKeepsTheShownProduct)
{
    show(_reflectivity);
    // Revert right after the first update keeps product CAPPI and configuration Z, so saving still
    // targets the reflectivity group.
    QTest::mouseClick(_controls->revertButton, Qt::LeftButton);
    EXPECT_EQ("CAPPI", _dialog->getProductSettings()->getProduct());
    EXPECT_EQ("Z", _dialog->getProductSettings()->getConfiguration());
    EXPECT_TRUE(_dialog->saveConfiguration());
    EXPECT_TRUE(QSettings().childGroups().contains(REFLECTIVITY_GROUP));
}

TEST_F(ProductInformationDialogTest, UnappliedEditsAreReplacedAtTheNextUpdate)
{
    show(_reflectivity);
    ZEVAProductSettings const& record = *_laterReflectivity->getProductSettings();
    // Edits to group 2 and to the ramp are never applied; the next frame's record replaces them.
    setGroup(1, true, 33, 44);
    _controls->volumeValueLow->setValue(12);
    show(_laterReflectivity);
    // The later record has one surface, which is what leaves group 2 expected unchecked.
    ASSERT_EQ(1, record.getSurfacePars().size());
    expectUncheckedGroup(1);
    EXPECT_DOUBLE_EQ(record.getVolumeValueLow(), _controls->volumeValueLow->value());
}

TEST_F(ProductInformationDialogTest, ChangeOfQuantityRefillsScalesAndRanges)
{
    show(_reflectivity);
    _controls->colormapCombo->setCurrentText("Grey");
    // A new frame of the same quantity keeps the scale list, but the current scale comes from that
    // frame's record, not from the Grey chosen before.
    show(_laterReflectivity);
    EXPECT_EQ((QStringList{ "Default", "Grey" }), _controls->colormapItems());
    EXPECT_EQ(_laterReflectivity->getProductSettings()->getColorMap(), _controls->colormapCombo->currentText());

    ZEVADataType const velocity = _velocity->getData3d()->getFile()->getDataType();
    show(_velocity);
    EXPECT_EQ("Radial velocity, m/s", _controls->dataText->text());
    QStringList velocityScales;
    // The expected velocity list is taken from ZEVAColormap for the raw type, so it follows
    // whatever scales are defined there.
    for (ZEVAColormap::ColorScaleListItem const& scale : ZEVAColormap::getScalesForDataType(velocity.getRawType()))
        velocityScales << scale.name;
    EXPECT_EQ(velocityScales, _controls->colormapItems());
    // The boxes hold one decimal.
    double const rounding = 0.05;
    for (QDoubleSpinBox* box : { _controls->volumeValueLow, _controls->volumeValueHigh, _controls->value[0] }) {
        EXPECT_NEAR(velocity.getMinDisplayValue(), box->minimum(), rounding);
        EXPECT_NEAR(velocity.getMaxDisplayValue(), box->maximum(), rounding);
    }
    // The reflectivity ramp reaches far above the velocity range: its high end is moved to the top.
    _dialog->setProductSettings(ZEVAProductSettings(*_reflectivity->getProductSettings()));
    EXPECT_NEAR(velocity.getMaxDisplayValue(), _controls->volumeValueHigh->value(), rounding);
}

TEST_F(ProductInformationDialogTest, ChosenScaleColoursTheMapAndTheSwatches)
{
    show(_reflectivity);
    _dialog->setProductSettings(reflectivityRecord({ { 15, 100 } }));
    // Switching scales recolours group 1's swatch and the low ramp swatch with the new scale. The
    // colour buttons themselves stay disabled.
    for (QString const scale : { "Grey", "Default" }) {
        SCOPED_TRACE(scale.toStdString());
        _controls->colormapCombo->setCurrentText(scale);
        EXPECT_EQ(scale, _dialog->getColormap()->getName());
        expectCheckedGroup(0, 15, 100);
        EXPECT_TRUE(_controls->volumeColorLow->styleSheet().contains(
            buttonColour(_dialog->getColormap()->getColor(_controls->volumeValueLow->value()))));
        for (int n = 1; n < 4; ++n)
            expectUncheckedGroup(n);
        for (QPushButton* button : _controls->colorButtons())
            EXPECT_FALSE(button->isEnabled());
    }
    // Checking group 3 and setting 40 colours its swatch at once; its opacity is whatever its box
    // already held.
    _controls->check[2]->setChecked(true);
    _controls->value[2]->setValue(40);
    expectCheckedGroup(2, 40, _controls->opacity[2]->value());
}

TEST_F(ProductInformationDialogTest, BusyStateDisablesEditingUntilTheNextCall)
{
    show(_reflectivity);
    // The busy state disables the six editing controls even though data is shown.
    _dialog->enableProdSettings(false);
    for (QWidget* control : std::initializer_list<QWidget*>{ _controls->colormapCombo, _controls->renderCombo,
                                                             _controls->pages, _controls->applyButton,
                                                             _controls->revertButton, _controls->resetButton })
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Enabling again restores all six, because data is present; without data the buttons stay off,
    // as the no-data test shows.
    _dialog->enableProdSettings(true);
    for (QWidget* control : std::initializer_list<QWidget*>{ _controls->colormapCombo, _controls->renderCombo,
                                                             _controls->pages, _controls->applyButton,
                                                             _controls->revertButton, _controls->resetButton })
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(ProductInformationDialogTest, ExpandStateFollowsTheStoredKeyAndIsStoredOnHiding)
{
    struct Case
    {
        char const* name;
        QVariant stored;
        bool expanded;
    };
    for (Case const& c : { Case{ "missing key", QVariant(), false }, Case{ "stored true", true, true },
                           Case{ "stored false", false, false } }) {
        SCOPED_TRACE(c.name);
        // The old dialog goes first, then the file is cleared, so the new dialog reads only the
        // key this case writes.
        _dialog.reset();
        clearSettingsFile();
        if (c.stored.isValid())
            QSettings().setValue("DIALOG/productinfoexpanded", c.stored);
        _dialog.reset(new ZEVAProductInformationDialog(nullptr, &_parent));
        _controls.reset(new Controls(*_dialog));
        _parent.frame = _reflectivity;
        _dialog->showDialog();
        EXPECT_TRUE(_dialog->dialogVisible());
        EXPECT_EQ(c.expanded, _controls->expandButton->isChecked());
        EXPECT_EQ(c.expanded, _controls->dataFrame->isVisible());

        // A double-click on the window toggles the data frame, and hideDialog stores the toggled
        // state, so the stored value ends up the opposite of c.expanded.
        QTest::mouseDClick(_dialog.get(), Qt::LeftButton);
        EXPECT_EQ(!c.expanded, _controls->dataFrame->isVisible());
        _dialog->hideDialog();
        EXPECT_FALSE(_dialog->dialogVisible());
        EXPECT_EQ(!c.expanded, QSettings().value("DIALOG/productinfoexpanded").toBool());
    }
}

TEST_F(ProductInformationDialogTest, CollapsedWindowHoldsOnlyTheColourBarAndTheButton)
{
    _parent.frame = _reflectivity;
    _dialog->showDialog();
    ASSERT_FALSE(_controls->expandButton->isChecked());
    // When collapsed, the window is exactly the colour bar and the expand button put together,
    // plus the layout margins.
    QRect const parts = _controls->colorBar->geometry().united(_controls->expandButton->geometry());
    QMargins const margins = _dialog->layout()->contentsMargins();
    EXPECT_EQ(parts.width() + margins.left() + margins.right(), _dialog->width());
    EXPECT_EQ(parts.height() + margins.top() + margins.bottom(), _dialog->height());

    // Expanding widens the window past the parts plus the data frame's minimum width. Equal
    // minimum and maximum sizes mean the window cannot be resized.
    _controls->expandButton->setChecked(true);
    EXPECT_GT(_dialog->width(), parts.width() + _controls->dataFrame->minimumWidth());
    EXPECT_EQ(_dialog->minimumSize(), _dialog->maximumSize());
}

TEST_F(ProductInformationDialogTest, ClosingTellsTheOwner)
{
    struct Case
    {
        char const* name;
        std::function<void(QDialog&)> close;
    };
    // Both a close request and Escape must emit finished once with result 0 and leave the window
    // hidden.
    for (Case const& c : { Case{ "close request", [](QDialog& d) { d.close(); } },
                           Case{ "Escape", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); } } }) {
        SCOPED_TRACE(c.name);
        _dialog->showDialog();
        QSignalSpy finished(_dialog.get(), &QDialog::finished);
        c.close(*_dialog);
        ASSERT_EQ(1, finished.count());
        EXPECT_EQ(0, finished.first().first().toInt());
        EXPECT_FALSE(_dialog->isVisible());
    }
}

}
