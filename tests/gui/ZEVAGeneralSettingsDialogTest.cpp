/*
 * Exercises the general-settings window with a parent whose only real content is a settings
 * object, or with no parent at all. Each test first stores settings the way an earlier session
 * would have, opens the window, drives its widgets by object name, then checks signals, status
 * lines, field styles and the reloaded ZEVAGeneralSettings. The settings file and the static
 * directory chooser are shared across tests, and TearDown resets the chooser. A parameterised case
 * feeds stored values that lie inside, below and above the window's ranges, and checks what is
 * shown and then saved.
 */
#include "ZEVAGeneralSettingsDialog.h"

#include "ZEVADialogParentInterface.h"
#include "ZEVADirectoryField.h"

#include "SettingsTestSupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The main window as the settings window sees it: only its general settings matter.
class FakeDialogParent : public ZEVADialogParentInterface
{
public:
    // The settings object is shared, so a test can change the parent's values after the window has
    // opened.
    FakeDialogParent()
        : settings(new ZEVAGeneralSettings())
    {
    }

    // Every getter other than the settings returns an empty object; a new colormap is created on
    // each call.
    ZEVAColormap::CPtr getCurrentColorMap() const override { return ZEVAColormap::CPtr(new ZEVAColormap()); }
    ZEVADataFrame::CPtr getCurrentDataFrame() const override { return ZEVADataFrame::CPtr(); }
    ZEVAGeneralSettings::Ptr getCurrentGeneralSettings() const override { return settings; }
    ZEVADisplayState::CPtr getCurrentDisplayState() const override { return ZEVADisplayState::CPtr(); }
    ZEVAViewAngle::CPtr getCurrentViewAngle() const override { return ZEVAViewAngle::CPtr(); }
    vtkSmartPointer<vtkDataSet> getCurrentVTK3DDataSet() const override { return nullptr; }
    ZEVARenderer::Ptr getCurrentRenderer() const override { return ZEVARenderer::Ptr(); }

    ZEVAGeneralSettings::Ptr settings;
};

// The exact style sheet the window puts on a directory field it finds invalid; tests compare with
// it for equality.
QString const RED_TEXT = "QLineEdit { color: red; }";

class GeneralSettingsDialogTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // "other" gives a second valid directory to edit into a field.
        for (QString const name : { "geo", "3d", "2d", "other" })
            ASSERT_TRUE(QDir().mkpath(path("data/" + name)));
    }

    void TearDown() override
    {
        // An empty Chooser restores the real directory dialog for later tests.
        ZEVADirectoryField::setChooser(ZEVADirectoryField::Chooser());
        SettingsTest::TearDown();
    }

    QString dataDir(QString const& name) const { return path("data/" + name); }

    // Stores settings as a previous session would have left them.
    template <typename Change>
    void storeSettings(Change change) const
    {
        // A freshly built object already holds what is stored, as the later readbacks show, so
        // successive calls add to each other: directories stored first survive a later call.
        ZEVAGeneralSettings stored;
        change(stored);
        ASSERT_TRUE(stored.save());
    }

    void storeValidDirectories() const
    {
        storeSettings([this](ZEVAGeneralSettings& s) {
            s.setGeoDir(dataDir("geo"));
            s.set3DDir(dataDir("3d"));
            s.set2DDir(dataDir("2d"));
        });
    }

    template <typename Widget>
    static Widget* child(QWidget const& dialog, char const* name)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function returning
        // a value.
        Widget* widget = dialog.findChild<Widget*>(name);
        EXPECT_NE(nullptr, widget) << name;
        return widget;
    }

    static QLineEdit* edit(QWidget const& dialog, char const* name) { return child<QLineEdit>(dialog, name); }
};

TEST_F(GeneralSettingsDialogTest, FirstStartShowsDefaultsAndRefusesApplyAtTheGeographicField)
{
    FakeDialogParent parent;
    ZEVAGeneralSettingsDialog dialog(nullptr, &parent);
    EXPECT_EQ("Settings window", dialog.windowTitle());
    EXPECT_TRUE(child<QRadioButton>(dialog, "clock24Button")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(dialog, "unitsMetricButton")->isChecked());
    QComboBox* latLon = child<QComboBox>(dialog, "unitLatLonComboBox");
    // Exactly three lat/lon formats; their order fixes the index stored for each.
    ASSERT_EQ(3, latLon->count());
    EXPECT_EQ(QString::fromUtf8("Decimal degrees (dd.dddd\u00b0)"), latLon->currentText());
    EXPECT_EQ(QString::fromUtf8("Degrees, decimal minutes (DD\u00b0 mm.mmm')"), latLon->itemText(1));
    EXPECT_EQ(QString::fromUtf8("Degrees, minutes, decimal seconds (DD\u00b0 MM' ss.s\")"), latLon->itemText(2));
    EXPECT_DOUBLE_EQ(5.0, child<QDoubleSpinBox>(dialog, "verticalScaleDoubleSpinBox")->value());
    EXPECT_EQ("1/4x", child<QComboBox>(dialog, "comboBox_dataShrinkH")->currentText());
    EXPECT_EQ("Full", child<QComboBox>(dialog, "comboBox_dataShrinkV")->currentText());
    EXPECT_EQ(10, child<QSlider>(dialog, "horizontalSlider_dataSmooth")->value());
    // The slider's 10 is shown as "1.0 px", one tenth of its position with one decimal.
    EXPECT_EQ("1.0 px", child<QLabel>(dialog, "label_dataSmooth")->text());
    for (char const* name : { "geoLayerLocationEdit", "data3DLocationEdit", "data2DLocationEdit" }) {
        EXPECT_TRUE(edit(dialog, name)->text().isEmpty());
        EXPECT_TRUE(edit(dialog, name)->styleSheet().isEmpty()) << name;
    }

    // Spies are attached before the click so the signal and status line it causes are recorded.
    QSignalSpy applied(&dialog, SIGNAL(applyChanges()));
    QSignalSpy status(ZEVALog::Instance(), SIGNAL(statusAdd(QString, int)));
    TestLogCapture log;
    child<QPushButton>(dialog, "applyButton")->click();
    EXPECT_TRUE(log.hasLine("D: ZEVAGeneralSettingsDialog::applyAction() called."));
    // The start line is logged but not the end line, so applyAction returned early at the failed
    // check.
    EXPECT_FALSE(log.anyLineContains("applyAction() finished."));
    EXPECT_EQ(0, applied.size());
    // Only the geographic field turns red, so checking stops at the first invalid field and the 3D
    // field is never marked.
    EXPECT_EQ(RED_TEXT, edit(dialog, "geoLayerLocationEdit")->styleSheet());
    EXPECT_TRUE(edit(dialog, "data3DLocationEdit")->styleSheet().isEmpty());
    ASSERT_FALSE(status.isEmpty());
    // With no stored directory, the message ends in an empty path; its second argument is 2.
    EXPECT_EQ("Invalid directory: ", status.last().at(0).toString());
    EXPECT_EQ(2, status.last().at(1).toInt());
    // No settings file is created when apply is refused.
    EXPECT_FALSE(QFileInfo::exists(settingsFile()));
}

TEST_F(GeneralSettingsDialogTest, ApplyStopsAtTheFirstInvalidFieldAndWritesNothing)
{
    storeSettings([this](ZEVAGeneralSettings& s) {
        s.setGeoDir(dataDir("geo"));
        s.set3DDir(dataDir("missing3d"));
        s.set2DDir(dataDir("missing2d"));
    });
    FakeDialogParent parent;
    ZEVAGeneralSettingsDialog dialog(nullptr, &parent);
    // Cleared so that the empty style after apply proves that apply stopped at the 3D field and
    // never checked the 2D field.
    edit(dialog, "data2DLocationEdit")->setStyleSheet(QString());
    QString const before = readSettingsFile();
    child<QRadioButton>(dialog, "clock12Button")->setChecked(true);

    QSignalSpy applied(&dialog, SIGNAL(applyChanges()));
    QSignalSpy status(ZEVALog::Instance(), SIGNAL(statusAdd(QString, int)));
    child<QPushButton>(dialog, "applyButton")->click();
    EXPECT_EQ(0, applied.size());
    EXPECT_TRUE(edit(dialog, "geoLayerLocationEdit")->styleSheet().isEmpty());
    EXPECT_EQ(RED_TEXT, edit(dialog, "data3DLocationEdit")->styleSheet());
    EXPECT_TRUE(edit(dialog, "data2DLocationEdit")->styleSheet().isEmpty());
    ASSERT_EQ(1, status.size());
    EXPECT_EQ("Invalid directory: " + dataDir("missing3d"), status.at(0).at(0).toString());
    EXPECT_EQ(before, readSettingsFile());
    // The form's 12-hour choice is not copied into the window's settings when apply is refused.
    EXPECT_TRUE(dialog.getSettings().is24hClock());
}

TEST_F(GeneralSettingsDialogTest, ApplySavesTheEditedValuesAndKeepsTheMainWindowsOthers)
{
    storeValidDirectories();
    FakeDialogParent parent;
    ZEVAGeneralSettingsDialog dialog(nullptr, &parent);
    // These values are set on the parent after the window is built, and they still reach the saved
    // file.
    parent.settings->setLiveMode(true);
    parent.settings->setLiveSite("VAN");
    parent.settings->setAnimSpeed(3);

    child<QRadioButton>(dialog, "clock12Button")->setChecked(true);
    child<QRadioButton>(dialog, "unitsEnglishButton")->setChecked(true);
    // Index 2 becomes DEGREES_MINUTES_SECONDS; the stored format equals the combo index.
    child<QComboBox>(dialog, "unitLatLonComboBox")->setCurrentIndex(2);
    child<QDoubleSpinBox>(dialog, "verticalScaleDoubleSpinBox")->setValue(7.5);
    // Shrink is stored as index + 1, so index 1 saves 2.
    child<QComboBox>(dialog, "comboBox_dataShrinkH")->setCurrentIndex(1);
    child<QComboBox>(dialog, "comboBox_dataShrinkV")->setCurrentIndex(1);
    child<QSlider>(dialog, "horizontalSlider_dataSmooth")->setValue(23);
    EXPECT_EQ("2.3 px", child<QLabel>(dialog, "label_dataSmooth")->text());
    edit(dialog, "data2DLocationEdit")->setText(dataDir("other"));

    QSignalSpy applied(&dialog, SIGNAL(applyChanges()));
    TestLogCapture log;
    child<QPushButton>(dialog, "applyButton")->click();
    EXPECT_EQ(1, applied.size());
    EXPECT_TRUE(log.hasLine("D: ZEVAGeneralSettingsDialog::applyAction() finished."));

    ZEVAGeneralSettings saved;
    EXPECT_FALSE(saved.is24hClock());
    EXPECT_FALSE(saved.isMetricUnits());
    EXPECT_EQ(ZEVAGeneralSettings::DEGREES_MINUTES_SECONDS, saved.getLatLonFormat());
    EXPECT_DOUBLE_EQ(7.5, saved.getVerticalScale());
    EXPECT_EQ(2, saved.getDataShrinkH());
    EXPECT_EQ(2, saved.getDataShrinkV());
    EXPECT_DOUBLE_EQ(2.3, saved.getDataSmooth());
    EXPECT_EQ(dataDir("geo"), saved.getGeoDir());
    EXPECT_EQ(dataDir("other"), saved.get2DDir());
    EXPECT_TRUE(saved.isLiveMode());
    EXPECT_EQ("VAN", saved.getLiveSite());
    EXPECT_EQ(3, saved.getAnimSpeed());

    QStringList reasons;
    // A false result means the saved file matches the window's settings; any differences are
    // listed in the failure message.
    EXPECT_FALSE(saved.hasChanged(dialog.getSettings(), &reasons)) << reasons.join("\n").toStdString();
}

TEST_F(GeneralSettingsDialogTest, ApplyWithoutEditsStillSavesAndSignals)
{
    storeValidDirectories();
    // A null parent is accepted; apply still saves and signals.
    ZEVAGeneralSettingsDialog dialog(nullptr, nullptr);
    QSignalSpy applied(&dialog, SIGNAL(applyChanges()));
    child<QPushButton>(dialog, "applyButton")->click();
    EXPECT_EQ(1, applied.size());
    QStringList reasons;
    EXPECT_FALSE(ZEVAGeneralSettings().hasChanged(dialog.getSettings(), &reasons));
}

// The first group is stored before the window opens; from sliderPosition on, the fields give what
// the window must show. Shrink H maps 1..4 to items 0..3 and shrink V keeps only items 0..1, so 9
// shows item 3 and 5 shows item 1. Smoothing times ten is clamped to 0..30 and truncated (0.25 to
// 2). The scale is clamped to 1.0..20.0 and shown with one decimal (2.34 to 2.3).
struct StoredValues
{
    char const* name;
    double smoothing;
    double verticalScale;
    int shrinkH;
    int shrinkV;
    int latLonFormat;
    int sliderPosition;
    QString smoothingLabel;
    double shownScale;
    int itemH;
    int itemV;
    int latLonItem;
};

// gtest prints a parameter through this overload; only the case name is printed.
void PrintTo(StoredValues const& values, std::ostream* out)
{
    *out << values.name;
}

class GeneralSettingsStoredValuesTest : public GeneralSettingsDialogTest,
                                        public ::testing::WithParamInterface<StoredValues>
{
};

TEST_P(GeneralSettingsStoredValuesTest, AreShownWithinTheWindowsRangesAndStoredAsShown)
{
    StoredValues const& values = GetParam();
    // Valid directories are stored first so that the later apply is not refused.
    storeValidDirectories();
    storeSettings([&](ZEVAGeneralSettings& s) {
        s.setDataSmooth(values.smoothing);
        s.setVerticalScale(values.verticalScale);
        s.setDataShrinkH(values.shrinkH);
        s.setDataShrinkV(values.shrinkV);
        s.setLatLonFormat(ZEVAGeneralSettings::LatLonFormat(values.latLonFormat));
    });
    ZEVAGeneralSettingsDialog dialog(nullptr, nullptr);
    EXPECT_EQ(values.sliderPosition, child<QSlider>(dialog, "horizontalSlider_dataSmooth")->value());
    EXPECT_EQ(values.smoothingLabel, child<QLabel>(dialog, "label_dataSmooth")->text());
    EXPECT_DOUBLE_EQ(values.shownScale, child<QDoubleSpinBox>(dialog, "verticalScaleDoubleSpinBox")->value());
    EXPECT_EQ(values.itemH, child<QComboBox>(dialog, "comboBox_dataShrinkH")->currentIndex());
    EXPECT_EQ(values.itemV, child<QComboBox>(dialog, "comboBox_dataShrinkV")->currentIndex());
    EXPECT_EQ(values.latLonItem, child<QComboBox>(dialog, "unitLatLonComboBox")->currentIndex());

    child<QPushButton>(dialog, "applyButton")->click();
    ZEVAGeneralSettings saved;
    // What is saved follows what is shown: smoothing is the slider position / 10, the scale is the
    // shown value, shrink is the index + 1 and the format is the index.
    EXPECT_DOUBLE_EQ(values.sliderPosition / 10.0, saved.getDataSmooth());
    EXPECT_DOUBLE_EQ(values.shownScale, saved.getVerticalScale());
    EXPECT_EQ(values.itemH + 1, saved.getDataShrinkH());
    EXPECT_EQ(values.itemV + 1, saved.getDataShrinkV());
    EXPECT_EQ(values.latLonItem, int(saved.getLatLonFormat()));
}

// The name generator makes each case's name the suffix of its test name, for example
// ".../SmoothingOff".
INSTANTIATE_TEST_SUITE_P(
    Values, GeneralSettingsStoredValuesTest,
    ::testing::Values(StoredValues{ "SmoothingOff", 0.0, 5.0, 4, 1, 0, 0, "Off", 5.0, 3, 0, 0 },
                      StoredValues{ "SmoothingTruncated", 0.25, 2.34, 1, 2, 1, 2, "0.2 px", 2.3, 0, 1, 1 },
                      StoredValues{ "SmoothingAboveRange", 5.0, 30.0, 3, 1, 2, 30, "3.0 px", 20.0, 2, 0, 2 },
                      StoredValues{ "DecimalSmoothingKept", 2.3, 1.0, 2, 1, 0, 23, "2.3 px", 1.0, 1, 0, 0 },
                      StoredValues{ "BelowRanges", -1.0, 0.2, 0, 0, 0, 0, "Off", 1.0, 0, 0, 0 },
                      StoredValues{ "ShrinkAboveRanges", 0.3, 5.0, 9, 5, 0, 3, "0.3 px", 5.0, 3, 1, 0 }),
    [](::testing::TestParamInfo<StoredValues> const& info) { return std::string(info.param.name); });

TEST_F(GeneralSettingsDialogTest, ResetChangesOnlyTheFormUntilApply)
{
    storeValidDirectories();
    storeSettings([](ZEVAGeneralSettings& s) {
        s.set24hClock(false);
        s.setVerticalScale(9.0);
        s.setDataSmooth(0.0);
    });
    ZEVAGeneralSettingsDialog dialog(nullptr, nullptr);
    QString const before = readSettingsFile();
    QSignalSpy applied(&dialog, SIGNAL(applyChanges()));
    child<QPushButton>(dialog, "resetButton")->click();
    // Reset restores the defaults (24-hour clock, scale 5.0, smoothing 1.0 px) but leaves the
    // directory fields as they were.
    EXPECT_TRUE(child<QRadioButton>(dialog, "clock24Button")->isChecked());
    EXPECT_DOUBLE_EQ(5.0, child<QDoubleSpinBox>(dialog, "verticalScaleDoubleSpinBox")->value());
    EXPECT_EQ("1.0 px", child<QLabel>(dialog, "label_dataSmooth")->text());
    EXPECT_EQ(dataDir("3d"), edit(dialog, "data3DLocationEdit")->text());
    EXPECT_EQ(0, applied.size());
    // Reset neither signals nor writes the file.
    EXPECT_EQ(before, readSettingsFile());

    dialog.show();
    dialog.hide();
    // Showing the window again does not reload the stored 9.0 over the reset form.
    dialog.show();
    EXPECT_DOUBLE_EQ(5.0, child<QDoubleSpinBox>(dialog, "verticalScaleDoubleSpinBox")->value());
    child<QPushButton>(dialog, "applyButton")->click();
    EXPECT_DOUBLE_EQ(5.0, ZEVAGeneralSettings().getVerticalScale());
    EXPECT_TRUE(ZEVAGeneralSettings().is24hClock());
}

TEST_F(GeneralSettingsDialogTest, ClearCacheOnlySignalsAndBusyStateDisablesApplyAndClear)
{
    ZEVAGeneralSettingsDialog dialog(nullptr, nullptr);
    // Clearing the cache only emits the signal; nothing else is checked to change.
    QSignalSpy clear(&dialog, SIGNAL(clearGeoCache()));
    QPushButton* clearButton = child<QPushButton>(dialog, "clearCacheButton");
    clearButton->click();
    EXPECT_EQ(1, clear.size());

    dialog.enableSettingControls(false);
    EXPECT_FALSE(clearButton->isEnabled());
    EXPECT_FALSE(child<QPushButton>(dialog, "applyButton")->isEnabled());
    // The busy state disables apply and clear-cache but leaves reset enabled.
    EXPECT_TRUE(child<QPushButton>(dialog, "resetButton")->isEnabled());
    dialog.enableSettingControls(true);
    EXPECT_TRUE(clearButton->isEnabled());
    EXPECT_TRUE(child<QPushButton>(dialog, "applyButton")->isEnabled());
}

TEST_F(GeneralSettingsDialogTest, ReturnInADirectoryFieldChecksItAndApplies)
{
    storeValidDirectories();
    ZEVAGeneralSettingsDialog dialog(nullptr, nullptr);
    // Shown so that the field can take focus and receive the key press.
    dialog.show();
    QSignalSpy applied(&dialog, SIGNAL(applyChanges()));
    QLineEdit* field = edit(dialog, "data3DLocationEdit");
    field->setFocus();
    // Return in a valid directory field applies once.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(1, applied.size());

    field->setText(dataDir("nowhere"));
    QTest::keyClick(field, Qt::Key_Return);
    // With an invalid directory, Return marks the field red and does not apply.
    EXPECT_EQ(1, applied.size());
    EXPECT_EQ(RED_TEXT, field->styleSheet());
}

TEST_F(GeneralSettingsDialogTest, EscapeClosesWithFinishedZero)
{
    ZEVAGeneralSettingsDialog dialog(nullptr, nullptr);
    dialog.show();
    QSignalSpy finished(&dialog, SIGNAL(finished(int)));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    ASSERT_EQ(1, finished.size());
    // Escape closes the window with result 0, the value of QDialog::Rejected.
    EXPECT_EQ(0, finished.at(0).at(0).toInt());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(GeneralSettingsDialogTest, ChooserFillsTheFieldAndItsBarOrLeavesItOnCancel)
{
    ZEVAGeneralSettingsDialog dialog(nullptr, nullptr);
    QString answer = dataDir("geo");
    QString askedCaption;
    // Replaces the directory dialog: the lambda records the caption it was asked with and returns
    // the current answer.
    ZEVADirectoryField::setChooser([&](QWidget*, QString const& caption, QString const&) {
        askedCaption = caption;
        return answer;
    });
    QLineEdit* field = edit(dialog, "geoLayerLocationEdit");
    ZEVADiskSpaceIndicator* bar = child<ZEVADiskSpaceIndicator>(dialog, "geoSpaceBar");
    // The disk bar is polling even before any directory has been chosen.
    EXPECT_TRUE(bar->isPolling());
    child<QToolButton>(dialog, "geoLayerLocationSelectButton")->click();
    EXPECT_EQ("Select geodata location", askedCaption);
    EXPECT_EQ(dataDir("geo"), field->text());
    EXPECT_TRUE(field->styleSheet().isEmpty());
    // The chosen directory is passed on to the field's disk bar.
    EXPECT_EQ(dataDir("geo"), bar->getPath());
    EXPECT_FALSE(bar->isHidden());

    // An empty answer is the dialog's cancel; the empty field is then marked red as invalid.
    answer.clear();
    child<QToolButton>(dialog, "data2DLocationSelectButton")->click();
    EXPECT_EQ("Select 2D data location", askedCaption);
    EXPECT_TRUE(edit(dialog, "data2DLocationEdit")->text().isEmpty());
    EXPECT_EQ(RED_TEXT, edit(dialog, "data2DLocationEdit")->styleSheet());
}

TEST_F(GeneralSettingsDialogTest, EditingADirectoryFieldChecksItAndMovesItsBar)
{
    storeValidDirectories();
    ZEVAGeneralSettingsDialog dialog(nullptr, nullptr);
    QLineEdit* field = edit(dialog, "data3DLocationEdit");
    ZEVADiskSpaceIndicator* bar = child<ZEVADiskSpaceIndicator>(dialog, "data3DSpaceBar");
    // The stored 3D directory is valid, so its bar is visible from the start.
    EXPECT_FALSE(bar->isHidden());
    // A path that does not exist marks the field red and hides its bar at once, without any click.
    field->setText(dataDir("3"));
    EXPECT_EQ(RED_TEXT, field->styleSheet());
    EXPECT_TRUE(bar->isHidden());
    field->setText(dataDir("3d"));
    EXPECT_TRUE(field->styleSheet().isEmpty());
    EXPECT_FALSE(bar->isHidden());
}

}
