/*
 * Shows the 3D file of the main window's current frame and edits the rendering settings record of
 * its product. The record covers the colour map, volume or surface rendering, the volume value and
 * opacity ramp, and the iso-surface groups. updateValues fetches the frame from the parent
 * interface, refreshes the texts and colour scales, and loads the frame's record into the
 * controls. saveConfiguration reads the controls back into _settings and saves it.
 * _previousSettings is the record that Cancel restores. _updatingColormaps mutes the colour map
 * combo while it is refilled, and the colour bar's colormap also colours the swatch buttons.
 */
#include "ZEVAProductInformationDialog.h"

#include "ZEVAConfig.h"
#include "ZEVADataFrame.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVADialogPlacement.h"
#include "ZEVALog.h"

#include "ui_ZEVAProductInformationDialog.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>

namespace {

ZEVADialogPlacement placement()
{
    // Storing and restoring both use this one placement, so they read and write the same position
    // and expanded-state keys.
    return ZEVADialogPlacement("ZEVAProductInformationDialog", ZEVAConfig::DIALOG_PRODUCTINFO_POS, ZEVAConfig::DIALOG_PRODUCTINFO_EXPANDED);
}

// Opacity of a default surface, on the 0 to MAX_OPACITY scale used by the opacity boxes.
const int DEFAULT_SURFACE_OPACITY = 100;
// Step of the value spin boxes, in units of the displayed quantity.
const double VALUE_STEP = 0.5;
const double MAX_OPACITY = 100.0;
// Spaces only, so the swatch buttons show a colour and no label.
const QString BUTTON_TEXT = "        ";
const QString GREY_BUTTON_STYLE = "QPushButton { background-color: rgb(220,220,220); }";

// A record names its settings group by product and configuration; without both it has no group.
bool hasGroup(ZEVAProductSettings const& settings)
{
    return !settings.getProduct().isEmpty() && !settings.getConfiguration().isEmpty();
}

void logDebug(QString const& text)
{
    ZEVALog::Instance()->logDebug(text);
}

} // namespace

ZEVAProductInformationDialog::ZEVAProductInformationDialog(QWidget* parent,
                                                           ZEVADialogParentInterface* parentInterface)
    : QDialog(parent)
    , _parent(parentInterface)
    , _hasFile(false)
    , _dataType(0)
    , _minValue(0.0)
    , _maxValue(0.0)
    , _updatingColormaps(false)
    , _dataTypeChanged(true)
    , _ui(new Ui_ZEVAProducInformationDialogClass)
    , _colorBarRenderer(vtkSmartPointer<vtkRenderer>::New())
{
    Q_ASSERT(_parent);
    logDebug("ZEVAProductInformationDialog::ZEVAProductInformationDialog() called.");
    _ui->setupUi(this);
    setWindowTitle(tr("Product information"));

    connect(_ui->cancelButton, &QPushButton::clicked, this, &ZEVAProductInformationDialog::cancelConfiguration);
    connect(_ui->applyButton, &QPushButton::clicked, this, &ZEVAProductInformationDialog::applyAction);
    connect(_ui->resetButton, &QPushButton::clicked, this, &ZEVAProductInformationDialog::resetConfiguration);

    _ui->renderCombo->addItem(tr("Volume rendering"));
    _ui->renderCombo->addItem(tr("Surface rendering"));
    // The parameter page follows the combo index, so the page order must match the item order just
    // added.
    _ui->renderParameterWidget->setCurrentIndex(_ui->renderCombo->currentIndex());

    vtkNew<vtkGenericOpenGLRenderWindow> colorBarWindow;
    // The widget keeps the window, so the window outlives the local vtkNew that created it.
    _ui->colorBarWidget->setRenderWindow(colorBarWindow);
    _colorBarRenderer->SetBackground(1.0, 1.0, 1.0);
    colorBarWindow->AddRenderer(_colorBarRenderer);

    // Every surface group starts cleared, disabled and grey until a record is shown.
    for (int group = 1; group <= GROUP_COUNT; ++group)
        spinBoxGroupDisable(group);

    // Restoring and then storing leaves the stored placement equal to what the dialog now has.
    restorePosition();
    storePosition();
    hide();
    logDebug("ZEVAProductInformationDialog::ZEVAProductInformationDialog() finished.");
}

ZEVAProductInformationDialog::~ZEVAProductInformationDialog() = default;

void ZEVAProductInformationDialog::showDialog()
{
    logDebug("ZEVAProductInformationDialog::showDialog() called.");
    // Controls are filled before showing, so the dialog never appears with the previous frame's
    // data.
    updateValues();
    restorePosition();
    show();
    raise();
    activateWindow();
    logDebug("ZEVAProductInformationDialog::showDialog() finished.");
}

void ZEVAProductInformationDialog::hideDialog()
{
    // The position is stored on each hide, so the next showDialog can restore it.
    storePosition();
    hide();
}

bool ZEVAProductInformationDialog::dialogVisible() const
{
    return isVisible();
}

void ZEVAProductInformationDialog::updateValues()
{
    logDebug("ZEVAProductInformationDialog::updateValues() called.");
    ZEVADataFrame::CPtr frame = _parent->getCurrentDataFrame();
    ZEVAFileLeaf::CPtr leaf = frame ? frame->getData3d() : ZEVAFileLeaf::CPtr();
    _file = leaf ? leaf->getFile() : ZEVAFile::CPtr();
    _hasFile = bool(_file);
    if (_hasFile) {
        ZEVADataType const type = _file->getDataType();
        // The colour scales are refilled only when the data type changes. Frames of the same type
        // keep the combo and its current choice.
        _dataTypeChanged = type != _dataType;
        _dataType = type;
    } else {
        _dataTypeChanged = true;
        // Without a file, the type returns to zero and is marked changed, so the next file refills
        // the scales.
        _dataType = ZEVADataType(0);
    }

    updateDialog();

    // frame is not null here, because _hasFile is only set when a frame with a 3D file exists.
    ZEVAProductSettings::Ptr record = _hasFile ? frame->getProductSettings() : ZEVAProductSettings::Ptr();
    // Before the first record with a group, "previous" is the frame's own record: reverting to an
    // empty one would leave nothing that could be saved.
    _previousSettings = (hasGroup(_settings) || !record) ? _settings : *record;
    if (record)
        setProductSettings(*record);
    // Editing is allowed here, and enableProdSettings can restrict the buttons afterwards.
    updateEditingButtons(true);
    logDebug("ZEVAProductInformationDialog::updateValues() finished.");
}

ZEVAProductSettings::CPtr ZEVAProductInformationDialog::getProductSettings() const
{
    // Each call returns a new copy, so the caller does not see later edits.
    return ZEVAProductSettings::CPtr(new ZEVAProductSettings(_settings));
}

ZEVAColormap::CPtr ZEVAProductInformationDialog::getColormap() const
{
    return _colormap;
}

void ZEVAProductInformationDialog::enableProdSettings(bool enable)
{
    _ui->colormapCombo->setEnabled(enable);
    _ui->renderCombo->setEnabled(enable);
    _ui->renderParameterWidget->setEnabled(enable);
    updateEditingButtons(enable);
}

void ZEVAProductInformationDialog::updateEditingButtons(bool allowed)
{
    bool const editable = allowed && _hasFile;
    _ui->resetButton->setEnabled(editable);
    // Apply needs a record with a product and a configuration, since saving needs a group. Cancel
    // likewise needs a previous record that has a group.
    _ui->applyButton->setEnabled(editable && hasGroup(_settings));
    _ui->cancelButton->setEnabled(editable && hasGroup(_previousSettings));
}

void ZEVAProductInformationDialog::setProductSettings(ZEVAProductSettings const& settings)
{
    // When no item matches the record's colour map, the combo keeps its current index. When
    // several items match, the last match wins.
    for (int i = 0; i < _ui->colormapCombo->count(); ++i)
        if (_ui->colormapCombo->itemText(i) == settings.getColorMap())
            _ui->colormapCombo->setCurrentIndex(i);

    // The rendering type is used directly as a combo index, so its numbering must follow the combo
    // item order.
    _ui->renderCombo->setCurrentIndex(settings.getRenderingType());
    _ui->renderParameterWidget->setCurrentIndex(_ui->renderCombo->currentIndex());

    showSurfaces(settings.getSurfacePars());

    _ui->volumeOpacityBoxLow->setValue(settings.getVolumeOpacityLow());
    _ui->volumeOpacityBoxHigh->setValue(settings.getVolumeOpacityHigh());
    _ui->volumeValueBoxLow->setValue(settings.getVolumeValueLow());
    _ui->volumeValueBoxHigh->setValue(settings.getVolumeValueHigh());

    _settings = settings;
}

void ZEVAProductInformationDialog::showSurfaces(ZEVAProductSettings::SurfaceParContainer const& surfaces)
{
    // An empty list shows one surface at the lowest value of the quantity.
    ZEVAProductSettings::SurfaceParContainer shown = surfaces;
    if (surfaces.isEmpty()) {
        for (int group = 1; group <= GROUP_COUNT; ++group)
            logDebug("No surface pars defined!");
        // For example, for a type whose lowest display value is -10, the first group shows -10 at
        // opacity 100.
        shown.insert(_minValue, DEFAULT_SURFACE_OPACITY);
    }

    auto surface = shown.constBegin();
    // Surfaces fill the groups in the container's iteration order. Groups left without a surface
    // are unchecked, and surfaces beyond the last group are not shown.
    for (int group = 1; group <= GROUP_COUNT; ++group) {
        QCheckBox* check;
        QDoubleSpinBox* value;
        QSpinBox* opacity;
        QPushButton* color;
        getGroupPointers(group, &check, &value, &opacity, &color);
        bool const on = surface != shown.constEnd();
        if (on) {
            setValueRange(value);
            value->setValue(surface.key());
            opacity->setValue(surface.value());
            ++surface;
        } else if (surfaces.isEmpty()) {
            setValueRange(value);
            value->setValue(0.0);
            opacity->setValue(DEFAULT_SURFACE_OPACITY);
        }
        // Blocking keeps the check box's state signal from reaching boxDisableEnable, which the
        // next lines call directly.
        QSignalBlocker blocker(check);
        check->setChecked(on);
        boxDisableEnable(group, check->checkState());
    }
}

void ZEVAProductInformationDialog::applyAction()
{
    // The save result is not used here: the main window reports on its own save.
    saveConfiguration();
    // The record of a shown product reaches the main window even when this save failed: it saves
    // the record itself and tells the operator whether that worked.
    if (hasGroup(_settings))
        emit applyChanges();
}

bool ZEVAProductInformationDialog::saveConfiguration()
{
    if (!hasGroup(_settings)) {
        ZEVALog::Instance()->logWarning(
            "ZEVAProductInformationDialog: no product and configuration shown; rendering settings not saved.");
        return false;
    }
    readControls();
    // The surface list is empty when no group was checked.
    if (_settings.getSurfacePars().isEmpty()) {
        if (_settings.getRenderingType() == ZEVAProductSettings::VOLUME) {
            // Volume rendering does not draw the surfaces: keep the ramp and scale, only give the
            // list its default entry.
            logDebug("No surfaces defined -> Default surface.");
            ZEVAProductSettings defaults;
            defaults.reset(_hasFile ? &_dataType : nullptr);
            _settings.setSurfacePars(defaults.getSurfacePars());
        } else {
            logDebug("No surfaces defined -> Reset.");
            // resetConfiguration also copies the edited record into _previousSettings, so Cancel
            // returns to it.
            resetConfiguration();
        }
    }
    // The controls are reloaded from the saved record, including any default surface added above.
    bool const saved = _settings.save();
    setProductSettings(_settings);
    return saved;
}

void ZEVAProductInformationDialog::readControls()
{
    _settings.setVolumeValueLow(_ui->volumeValueBoxLow->value());
    _settings.setVolumeValueHigh(_ui->volumeValueBoxHigh->value());
    _settings.setVolumeOpacityLow(_ui->volumeOpacityBoxLow->value());
    _settings.setVolumeOpacityHigh(_ui->volumeOpacityBoxHigh->value());
    // The combo index is stored as the rendering type, mirroring setProductSettings.
    _settings.setRenderingType(_ui->renderCombo->currentIndex());
    _settings.setColorMap(_ui->colormapCombo->currentText());
    _settings.setSurfacePars(checkedSurfaces());
}

ZEVAProductSettings::SurfaceParContainer ZEVAProductInformationDialog::checkedSurfaces() const
{
    ZEVAProductSettings::SurfaceParContainer surfaces;
    for (int group = 1; group <= GROUP_COUNT; ++group) {
        QCheckBox* check;
        QDoubleSpinBox* value;
        QSpinBox* opacity;
        QPushButton* color;
        getGroupPointers(group, &check, &value, &opacity, &color);
        if (check->isChecked())
            surfaces[value->value()] = opacity->value();
    }
    return surfaces;
}

void ZEVAProductInformationDialog::cancelConfiguration()
{
    // Cancel only restores the record in memory and saves nothing.
    _settings = _previousSettings;
    setProductSettings(_settings);
}

void ZEVAProductInformationDialog::resetConfiguration()
{
    // The record from before the reset becomes the target that Cancel restores.
    _previousSettings = _settings;
    // reset receives the current data type only when a file is shown, and null otherwise.
    _settings.reset(_hasFile ? &_dataType : nullptr);
    setProductSettings(_settings);
}

void ZEVAProductInformationDialog::updateDialog()
{
    if (_hasFile) {
        Q_ASSERT(_file->isValid());
        showFileTexts();
        if (_dataTypeChanged)
            fillColorScales();
    } else {
        showNoDataTexts();
        // With no file, the surface rendering page is selected.
        _ui->renderCombo->setCurrentIndex(ZEVAProductSettings::SURFACE);
    }
    _ui->isosurfaceGroupBox->setEnabled(_hasFile);
    _ui->dataFrame->setVisible(_ui->expandButton->isChecked());
    // The fixed size makes the dialog grow and shrink with the data frame that the expand button
    // shows or hides.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void ZEVAProductInformationDialog::showNoDataTexts()
{
    _ui->dataText->setText(tr("Not available"));
    _ui->timeText->setText(tr("Not available"));
    _ui->volumeText->setText(tr("Not available"));
    _ui->radarText->setText(tr("Not available\n "));

    logDebug("handle color maps");
    // The flag mutes on_colormapCombo_currentIndexChanged during clear and addItem, so
    // updateColors runs only once, at the end.
    _updatingColormaps = true;
    _ui->colormapCombo->clear();
    _ui->colormapCombo->addItem("Fixed");
    _ui->colormapCombo->setCurrentIndex(0);
    _updatingColormaps = false;
    updateColors();
}

void ZEVAProductInformationDialog::showFileTexts()
{
    ZEVAGeneralSettings::Ptr general = _parent->getCurrentGeneralSettings();
    // Lengths arrive in metres and are divided by 1000 before conversion. For example, 250000 m is
    // passed as 250 to getCorrectLengthBig.
    auto bigLength = [&](double metres) {
        return QString::number(general->getCorrectLengthBig(metres / 1000.0), 'f', 1);
    };
    QString const data = _dataType.getQuantityName() + ", " + _dataType.getQuantityUnit();
    QString const time = general->formattedTime(_file->getDataTime());
    QString const volume = bigLength(_file->getWidthM()) + " x " + bigLength(_file->getLengthM()) + " x "
                           + bigLength(_file->getHeightM()) + " " + general->getLengthUnitBig();
    QString const radar = _file->getSite() + " (" + general->formattedSmallLength(_file->getRadarElevation(), 0)
                          + " ASL)\n" + general->formatCoordinates(_file->getSiteCoordinates(), ZEVACoordinate::LatLon);

    // These bounds become the range of every value spin box through setValueRange.
    _minValue = _dataType.getMinDisplayValue();
    _maxValue = _dataType.getMaxDisplayValue();
    logDebug("updateDialog: min " + QString::number(_minValue, 'f', 2) + " max " + QString::number(_maxValue, 'f', 2));

    _ui->dataText->setText(data);
    _ui->timeText->setText(time);
    _ui->volumeText->setText(volume);
    _ui->radarText->setText(radar);
}

void ZEVAProductInformationDialog::fillColorScales()
{
    _updatingColormaps = true;
    _ui->colormapCombo->clear();
    logDebug("handle color maps");
    QList<ZEVAColormap::ColorScaleListItem> const scales = ZEVAColormap::getScalesForDataType(_file->getRawType());
    // When the record's colour map is not offered for this type, the first scale is selected.
    int current = 0;
    for (int i = 0; i < scales.size(); ++i) {
        logDebug("Handle map #" + QString::number(i) + ": " + scales[i].name);
        _ui->colormapCombo->addItem(scales[i].name);
        if (scales[i].name == _settings.getColorMap())
            current = i;
    }
    _ui->colormapCombo->setCurrentIndex(current);
    _updatingColormaps = false;
    updateColors();
}

void ZEVAProductInformationDialog::updateColors()
{
    renderColorBar();
    for (int group = 1; group <= GROUP_COUNT; ++group) {
        QCheckBox* check;
        QDoubleSpinBox* value;
        QSpinBox* opacity;
        QPushButton* color;
        getGroupPointers(group, &check, &value, &opacity, &color);
        boxDisableEnable(group, check->checkState());
    }
    // The volume value boxes take the current type's display bounds.
    for (QDoubleSpinBox* box : { _ui->volumeValueBoxLow, _ui->volumeValueBoxHigh }) {
        setValueRange(box);
        box->setEnabled(true);
    }
    for (QDoubleSpinBox* box : { _ui->volumeOpacityBoxLow, _ui->volumeOpacityBoxHigh }) {
        box->setValue(box->value());
        box->setRange(0.0, MAX_OPACITY);
        box->setEnabled(true);
    }
    colorButtonEnable(_ui->volumeColorButtonLow, _ui->volumeValueBoxLow->value());
    colorButtonEnable(_ui->volumeColorButtonHigh, _ui->volumeValueBoxHigh->value());
}

void ZEVAProductInformationDialog::renderColorBar()
{
    // With a file, the colormap uses the combo's chosen scale for the raw type in display values.
    // Without a file, it is a default colormap.
    if (_hasFile)
        _colormap.reset(new ZEVAColormap(_ui->colormapCombo->currentText(), ZEVADataType(_file->getRawType()),
                                         ZEVAColormap::DISPLAY_VALUES));
    else
        _colormap.reset(new ZEVAColormap());

    // The old bar is removed first, so the renderer holds only one bar.
    if (_colorBar)
        _colorBarRenderer->RemoveViewProp(_colorBar);
    _colorBar = _colormap->makeBar(_colormap->getUnits(), 0.1, 0.05, 0.8, 0.95);
    _colorBarRenderer->AddViewProp(_colorBar);
    // Rendering and updating the widget make the new bar visible immediately.
    _ui->colorBarWidget->renderWindow()->Render();
    _ui->colorBarWidget->update();
}

void ZEVAProductInformationDialog::colorButtonEnable(QPushButton* button, double value)
{
    // Settings can be shown before the first colour bar is built: swatches then take the default scale.
    ZEVAColormap::CPtr const colormap = _colormap ? _colormap : ZEVAColormap::CPtr(new ZEVAColormap());
    QColor const color = colormap->getColor(value);
    button->setAutoFillBackground(true);
    button->setText(BUTTON_TEXT);
    button->setStyleSheet(QString("QPushButton { background-color: rgb(%1, %2, %3); }")
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
    // Swatches stay disabled because they only display the colour at the value.
    button->setEnabled(false);
}

void ZEVAProductInformationDialog::colorButtonDisable(QPushButton* button)
{
    button->setAutoFillBackground(true);
    button->setText(BUTTON_TEXT);
    button->setStyleSheet(GREY_BUTTON_STYLE);
    button->setEnabled(false);
}

void ZEVAProductInformationDialog::colorSurfaceButton(int group, double value)
{
    QCheckBox* check;
    QDoubleSpinBox* valueBox;
    QSpinBox* opacity;
    QPushButton* color;
    getGroupPointers(group, &check, &valueBox, &opacity, &color);
    // An unchecked group stays grey whatever its number.
    if (check->isChecked())
        colorButtonEnable(color, value);
}

void ZEVAProductInformationDialog::setValueRange(QDoubleSpinBox* box)
{
    box->setRange(_minValue, _maxValue);
    box->setValue(box->value());
    box->setSingleStep(VALUE_STEP);
}

void ZEVAProductInformationDialog::spinBoxGroupEnable(int group)
{
    QCheckBox* check;
    QDoubleSpinBox* value;
    QSpinBox* opacity;
    QPushButton* color;
    getGroupPointers(group, &check, &value, &opacity, &color);
    setValueRange(value);
    value->setEnabled(true);
    opacity->setValue(opacity->value());
    opacity->setRange(0, int(MAX_OPACITY));
    opacity->setEnabled(true);
    colorButtonEnable(color, value->value());
}

void ZEVAProductInformationDialog::spinBoxGroupDisable(int group)
{
    QCheckBox* check;
    QDoubleSpinBox* value;
    QSpinBox* opacity;
    QPushButton* color;
    getGroupPointers(group, &check, &value, &opacity, &color);
    value->clear();
    value->setEnabled(false);
    opacity->clear();
    opacity->setEnabled(false);
    // An unchecked group shows empty boxes and a grey swatch.
    colorButtonDisable(color);
}

void ZEVAProductInformationDialog::boxDisableEnable(int group, int state)
{
    if (state == Qt::Checked)
        spinBoxGroupEnable(group);
    else
        spinBoxGroupDisable(group);
}

// Group 1 and any unlisted number fall through to the default case and get group 1's widgets.
void ZEVAProductInformationDialog::getGroupPointers(int group, QCheckBox** check, QDoubleSpinBox** value,
                                                    QSpinBox** opacity, QPushButton** color) const
{
    switch (group) {
    case 2:
        *check = _ui->surfaceCheckBox2;
        *value = _ui->surfaceValueBox2;
        *opacity = _ui->surfaceOpacityBox2;
        *color = _ui->surfaceColorButton2;
        break;
    case 3:
        *check = _ui->surfaceCheckBox3;
        *value = _ui->surfaceValueBox3;
        *opacity = _ui->surfaceOpacityBox3;
        *color = _ui->surfaceColorButton3;
        break;
    case 4:
        *check = _ui->surfaceCheckBox4;
        *value = _ui->surfaceValueBox4;
        *opacity = _ui->surfaceOpacityBox4;
        *color = _ui->surfaceColorButton4;
        break;
    default:
        *check = _ui->surfaceCheckBox1;
        *value = _ui->surfaceValueBox1;
        *opacity = _ui->surfaceOpacityBox1;
        *color = _ui->surfaceColorButton1;
        break;
    }
}

void ZEVAProductInformationDialog::storePosition()
{
    placement().store(*this, _ui->expandButton->isChecked());
}

void ZEVAProductInformationDialog::restorePosition()
{
    placement().restore(*this, _ui->expandButton);
}

void ZEVAProductInformationDialog::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Toggling the button fires on_expandButton_toggled, which runs updateValues.
    _ui->expandButton->toggle();
    event->accept();
}

void ZEVAProductInformationDialog::closeEvent(QCloseEvent* event)
{
    // Emitted with 0, the Rejected result, so a window close reaches listeners of finished just
    // like a rejected dialog.
    emit finished(0);
    event->accept();
}

void ZEVAProductInformationDialog::on_renderCombo_currentIndexChanged(int index)
{
    _ui->renderParameterWidget->setCurrentIndex(index);
}

void ZEVAProductInformationDialog::on_colormapCombo_currentIndexChanged(int)
{
    // Changes made while the combo is refilled are ignored, and the refill calls updateColors
    // itself.
    if (!_updatingColormaps)
        updateColors();
}

void ZEVAProductInformationDialog::on_surfaceCheckBox1_stateChanged(int state)
{
    boxDisableEnable(1, state);
}

void ZEVAProductInformationDialog::on_surfaceCheckBox2_stateChanged(int state)
{
    boxDisableEnable(2, state);
}

void ZEVAProductInformationDialog::on_surfaceCheckBox3_stateChanged(int state)
{
    boxDisableEnable(3, state);
}

void ZEVAProductInformationDialog::on_surfaceCheckBox4_stateChanged(int state)
{
    boxDisableEnable(4, state);
}

void ZEVAProductInformationDialog::on_surfaceValueBox1_valueChanged(double value)
{
    colorSurfaceButton(1, value);
}

void ZEVAProductInformationDialog::on_surfaceValueBox2_valueChanged(double value)
{
    colorSurfaceButton(2, value);
}

void ZEVAProductInformationDialog::on_surfaceValueBox3_valueChanged(double value)
{
    colorSurfaceButton(3, value);
}

void ZEVAProductInformationDialog::on_surfaceValueBox4_valueChanged(double value)
{
    colorSurfaceButton(4, value);
}

void ZEVAProductInformationDialog::on_volumeValueBoxLow_valueChanged(double value)
{
    // Volume swatches are recoloured on every change, since the volume ramp has no check box.
    colorButtonEnable(_ui->volumeColorButtonLow, value);
}

void ZEVAProductInformationDialog::on_volumeValueBoxHigh_valueChanged(double value)
{
    colorButtonEnable(_ui->volumeColorButtonHigh, value);
}

void ZEVAProductInformationDialog::on_expandButton_toggled(bool)
{
    // A full update applies the data frame's new visibility and the fixed size.
    updateValues();
}
