/*
 * Shows and edits the viewer-wide general settings through a form, working on a private settings
 * object rather than the main window's shared one. The constructor fills the latitude/longitude
 * format list, ties a disk-space indicator to each of the three directory edits and copies the
 * private settings into the widgets. Apply checks the directories, has the main window save its
 * own settings, reloads the private settings from the file, overlays the form values, saves, and
 * only then emits applyChanges(). Static helpers convert between stored values and widget
 * positions: smoothing uses tenths of a pixel per slider step, and shrink factors are 1-based
 * while combo items are 0-based.
 */
#include "ZEVAGeneralSettingsDialog.h"

#include "ZEVADialogParentInterface.h"
#include "ZEVADirectoryField.h"
#include "ZEVALog.h"

#include <QChar>
#include <QList>
#include <QPair>

namespace {

// Duration argument of logStatus() for the message shown when saving fails.
int const STATUS_SECONDS = 2;
double const MIN_SMOOTHING = 0.0;
double const MAX_SMOOTHING = 3.0;
// Slider steps per pixel of smoothing: position 15 stands for 1.5 px.
int const POSITIONS_PER_PIXEL = 10;
// Keeps a stored 2.3 from truncating to 22 through its binary representation.
double const TRUNCATION_TOLERANCE = 1e-6;

// Sends a debug line to the application-wide log.
void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

}

// parentInterface may be null; updateFromUiToSettings() then skips saving the main window's
// settings. setupUi() must run first because every later step reaches widgets through _ui. It also
// connects the on_<widget>_<signal> slots by name, which is why only the three buttons below are
// connected by hand.
ZEVAGeneralSettingsDialog::ZEVAGeneralSettingsDialog(QWidget* parent, ZEVADialogParentInterface* parentInterface)
    : QDialog(parent)
    , _parentInterface(parentInterface)
{
    _ui.setupUi(this);
    setWindowTitle(tr("Settings window"));
    connect(_ui.resetButton, SIGNAL(clicked()), this, SLOT(resetAction()));
    connect(_ui.applyButton, SIGNAL(clicked()), this, SLOT(applyAction()));
    connect(_ui.clearCacheButton, SIGNAL(clicked()), this, SLOT(clearCacheAction()));
    // The format items have to exist before updateFromSettingsToUi() selects one of them by index.
    fillLatLonFormats();
    watchDiskSpace();
    updateFromSettingsToUi();
}

ZEVAGeneralSettingsDialog::~ZEVAGeneralSettingsDialog()
{
}

// Item order carries meaning. For items 1 and 2 the index is used directly as a LatLonFormat
// value, and any other index is read as DECIMAL_DEGREES.
void ZEVAGeneralSettingsDialog::fillLatLonFormats()
{
    QChar const degree(0x00B0);
    _ui.unitLatLonComboBox->addItem(tr("Decimal degrees") + " (dd.dddd" + degree + ")");
    _ui.unitLatLonComboBox->addItem(tr("Degrees, decimal minutes") + " (DD" + degree + " mm.mmm')");
    _ui.unitLatLonComboBox->addItem(tr("Degrees, minutes, decimal seconds") + " (DD" + degree + " MM' ss.s\")");
}

// Each indicator receives the edit it sits beside, so each of the three directory fields has its
// own disk-space display.
void ZEVAGeneralSettingsDialog::watchDiskSpace()
{
    QList<QPair<QLineEdit*, ZEVADiskSpaceIndicator*> > const fields = {
        qMakePair(_ui.geoLayerLocationEdit, _ui.geoSpaceBar),
        qMakePair(_ui.data3DLocationEdit, _ui.data3DSpaceBar),
        qMakePair(_ui.data2DLocationEdit, _ui.data2DSpaceBar)};
    for (auto const& field : fields)
        field.second->watch(field.first);
}

// Only Clear cache and Apply are switched; Reset and the directory fields stay usable either way.
void ZEVAGeneralSettingsDialog::enableSettingControls(bool enable)
{
    _ui.clearCacheButton->setEnabled(enable);
    _ui.applyButton->setEnabled(enable);
}

// Copies the private settings into the widgets. A lat/lon format other than the two checked values
// selects item 0; for example, a stored 7 shows decimal degrees.
void ZEVAGeneralSettingsDialog::updateFromSettingsToUi()
{
    logDebug("ZEVAGeneralSettingsDialog::updateFromSettingsToUi() called.");
    (_settings.is24hClock() ? _ui.clock24Button : _ui.clock12Button)->setChecked(true);
    (_settings.isMetricUnits() ? _ui.unitsMetricButton : _ui.unitsEnglishButton)->setChecked(true);
    int const format = _settings.getLatLonFormat();
    bool const knownFormat = format == ZEVAGeneralSettings::DEGREES_DECIMAL_MINUTES
                             || format == ZEVAGeneralSettings::DEGREES_MINUTES_SECONDS;
    _ui.unitLatLonComboBox->setCurrentIndex(knownFormat ? format : 0);
    _ui.geoLayerLocationEdit->setText(_settings.getGeoDir());
    _ui.data3DLocationEdit->setText(_settings.get3DDir());
    _ui.data2DLocationEdit->setText(_settings.get2DDir());
    // Shrink factors are clamped to the list: with 4 items, a stored 0 selects item 0 and a stored
    // 9 selects item 3.
    _ui.comboBox_dataShrinkH->setCurrentIndex(
        shrinkFactorToItem(_settings.getDataShrinkH(), _ui.comboBox_dataShrinkH->count()));
    _ui.comboBox_dataShrinkV->setCurrentIndex(
        shrinkFactorToItem(_settings.getDataShrinkV(), _ui.comboBox_dataShrinkV->count()));
    _ui.horizontalSlider_dataSmooth->setValue(smoothingToSliderPosition(_settings.getDataSmooth()));
    // Set explicitly because setValue() emits no valueChanged when the slider already holds that
    // value, which would leave the label stale. For a stored 2.3 the slider gets 23 and the label
    // reads 2.3 px.
    _ui.label_dataSmooth->setText(smoothingText(_ui.horizontalSlider_dataSmooth->value()));
    _ui.verticalScaleDoubleSpinBox->setValue(_settings.getVerticalScale());
    logDebug("ZEVAGeneralSettingsDialog::updateFromSettingsToUi() finished.");
}

// Rebuilds the private settings as file contents plus form values, so fields the form does not
// show come from the file rather than from an older copy.
void ZEVAGeneralSettingsDialog::updateFromUiToSettings()
{
    logDebug("ZEVAGeneralSettingsDialog::updateFromUiToSettings() called.");
    if (_parentInterface) {
        // The file gets the values only the main window changes (live mode, animation), so that the
        // reload below carries them into the copy.
        ZEVAGeneralSettings::Ptr current = _parentInterface->getCurrentGeneralSettings();
        Q_ASSERT(current);
        current->save();
    }
    // Must follow the save above; otherwise the reload would bring back the file's earlier values
    // for the fields only the main window changes.
    _settings.load();
    _settings.set24hClock(_ui.clock24Button->isChecked());
    _settings.setMetricUnits(_ui.unitsMetricButton->isChecked());
    int const item = _ui.unitLatLonComboBox->currentIndex();
    // Items other than 1 and 2, including -1 when nothing is selected, store DECIMAL_DEGREES.
    _settings.setLatLonFormat(item == 1 || item == 2 ? ZEVAGeneralSettings::LatLonFormat(item)
                                                     : ZEVAGeneralSettings::DECIMAL_DEGREES);
    _settings.setGeoDir(_ui.geoLayerLocationEdit->text());
    _settings.set3DDir(_ui.data3DLocationEdit->text());
    _settings.set2DDir(_ui.data2DLocationEdit->text());
    // Item i stores shrink factor i + 1, the inverse of shrinkFactorToItem().
    _settings.setDataShrinkH(_ui.comboBox_dataShrinkH->currentIndex() + 1);
    _settings.setDataShrinkV(_ui.comboBox_dataShrinkV->currentIndex() + 1);
    _settings.setDataSmooth(sliderPositionToSmoothing(_ui.horizontalSlider_dataSmooth->value()));
    _settings.setVerticalScale(_ui.verticalScaleDoubleSpinBox->value());
    logDebug("ZEVAGeneralSettingsDialog::updateFromUiToSettings() finished.");
}

// Clamps to 0.0–3.0, scales by 10 and truncates: 2.3 gives 23, -1.0 gives 0 and 5.0 gives 30.
int ZEVAGeneralSettingsDialog::smoothingToSliderPosition(double smoothing)
{
    double const bounded = qBound(MIN_SMOOTHING, smoothing, MAX_SMOOTHING);
    return int(bounded * POSITIONS_PER_PIXEL + TRUNCATION_TOLERANCE);
}

// Inverse of smoothingToSliderPosition() without clamping: 23 gives 2.3.
double ZEVAGeneralSettingsDialog::sliderPositionToSmoothing(int position)
{
    return double(position) / POSITIONS_PER_PIXEL;
}

// Position 0 reads Off. Other positions get one decimal and a px suffix, so 15 reads 1.5 px.
QString ZEVAGeneralSettingsDialog::smoothingText(int position)
{
    if (position == 0)
        return "Off";
    return QString::number(sliderPositionToSmoothing(position), 'f', 1) + " px";
}

// Clamps the 1-based factor to 1..itemCount and subtracts one: with 4 items, factor 3 gives item 2
// and factor 0 gives item 0.
int ZEVAGeneralSettingsDialog::shrinkFactorToItem(int factor, int itemCount)
{
    return qBound(1, factor, itemCount) - 1;
}

// Short-circuits, so checking stops at the first rejected field and the later fields are not
// checked in that call.
bool ZEVAGeneralSettingsDialog::checkDirectoryFields()
{
    return ZEVADirectoryField::checkDirectory(_ui.geoLayerLocationEdit)
           && ZEVADirectoryField::checkDirectory(_ui.data3DLocationEdit)
           && ZEVADirectoryField::checkDirectory(_ui.data2DLocationEdit);
}

// A rejected directory aborts before anything is written. Otherwise the main window's settings are
// saved, the private settings are rebuilt and saved, and applyChanges() is emitted only when that
// save succeeds.
void ZEVAGeneralSettingsDialog::applyAction()
{
    logDebug("ZEVAGeneralSettingsDialog::applyAction() called.");
    if (!checkDirectoryFields())
        return;
    updateFromUiToSettings();
    if (!_settings.save()) {
        // The main window would reload the old values from the file: nothing has been applied.
        ZEVALog::Instance()->logStatus(tr("General settings could not be saved"), STATUS_SECONDS);
        return;
    }
    emit applyChanges();
    logDebug("ZEVAGeneralSettingsDialog::applyAction() finished.");
}

// Resets only the private settings and the form; nothing reaches the file or the main window until
// Apply.
void ZEVAGeneralSettingsDialog::resetAction()
{
    logDebug("ZEVAGeneralSettingsDialog::resetAction() called.");
    _settings.reset(true);
    updateFromSettingsToUi();
    logDebug("ZEVAGeneralSettingsDialog::resetAction() finished.");
}

// Only signals; the receiver does the clearing.
void ZEVAGeneralSettingsDialog::clearCacheAction()
{
    logDebug("ZEVAGeneralSettingsDialog::clearCacheAction() called.");
    emit clearGeoCache();
    logDebug("ZEVAGeneralSettingsDialog::clearCacheAction() finished.");
}

// Opens a directory chooser for the geodata edit, with this dialog as parent.
void ZEVAGeneralSettingsDialog::on_geoLayerLocationSelectButton_clicked(bool)
{
    ZEVADirectoryField::selectNewDirectory(this, _ui.geoLayerLocationEdit, tr("Select geodata location"));
}

void ZEVAGeneralSettingsDialog::on_geoLayerLocationEdit_editingFinished()
{
    ZEVADirectoryField::checkDirectory(_ui.geoLayerLocationEdit);
}

// The field is checked on every keystroke as well as when editing ends, so its state follows the
// current text.
void ZEVAGeneralSettingsDialog::on_geoLayerLocationEdit_textChanged(QString)
{
    ZEVADirectoryField::checkDirectory(_ui.geoLayerLocationEdit);
}

void ZEVAGeneralSettingsDialog::on_data3DLocationSelectButton_clicked(bool)
{
    ZEVADirectoryField::selectNewDirectory(this, _ui.data3DLocationEdit, tr("Select 3D data location"));
}

void ZEVAGeneralSettingsDialog::on_data3DLocationEdit_editingFinished()
{
    ZEVADirectoryField::checkDirectory(_ui.data3DLocationEdit);
}

void ZEVAGeneralSettingsDialog::on_data3DLocationEdit_textChanged(QString)
{
    ZEVADirectoryField::checkDirectory(_ui.data3DLocationEdit);
}

void ZEVAGeneralSettingsDialog::on_data2DLocationSelectButton_clicked(bool)
{
    ZEVADirectoryField::selectNewDirectory(this, _ui.data2DLocationEdit, tr("Select 2D data location"));
}

void ZEVAGeneralSettingsDialog::on_data2DLocationEdit_editingFinished()
{
    ZEVADirectoryField::checkDirectory(_ui.data2DLocationEdit);
}

void ZEVAGeneralSettingsDialog::on_data2DLocationEdit_textChanged(QString)
{
    ZEVADirectoryField::checkDirectory(_ui.data2DLocationEdit);
}

// Keeps the label in step while the slider moves; the value is stored only by Apply.
void ZEVAGeneralSettingsDialog::on_horizontalSlider_dataSmooth_valueChanged(int value)
{
    _ui.label_dataSmooth->setText(smoothingText(value));
}
