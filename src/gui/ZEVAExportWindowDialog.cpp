/*
 * Drives the export window's two tabs over three shared buttons whose meaning depends on the
 * current tab. On the snapshot tab every option change is stored in the export settings and a
 * preview is requested; the request disables the options, and the preview is built later through a
 * queued signal, which re-enables them. Pictures are captured off screen from the main renderer's
 * scene, either at the stored size or at the main window's size read when the dialog opened. The
 * background tab loads and edits the background settings, and can copy the operator's settings
 * file into the background account with a child process guarded by a timer.
 */
#include "ZEVAExportWindowDialog.h"

#include "ui_ZEVAExportWindowDialog.h"

#include "ZEVADataSelectionDialog.h"
#include "ZEVADialogParentInterface.h"
#include "ZEVADirectoryField.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAImageFile.h"
#include "ZEVALog.h"
#include "ZEVAOffscreenCapture.h"
#include "ZEVARenderer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegExp>
#include <QSettings>
#include <QTimer>

#include <vtkImageData.h>
#include <vtkRenderWindow.h>

namespace {

// Tab indexes as laid out in the form; changeTab and the three button slots branch on them.
int const SNAPSHOT_TAB = 0;
int const BACKGROUND_TAB = 1;
// Limit for the settings copy; when it runs out, the timer kills the process.
int const COPY_TIMEOUT_MS = 30000;
int const STATUS_SECONDS = 5;
// File base name used when no frame with 3D data is shown.
char const* const DEFAULT_BASE_NAME = "zevavolumer_output";
char const* const BAD_TAB_ERROR = "ZEVAExportWindowDialog::changeTab: VALUE ERROR";

QString onOff(bool on)
{
    return on ? "on" : "off";
}

} // namespace

// Static, so one replacement chooser serves every export window until it is set again.
ZEVAExportWindowDialog::SaveFileChooser ZEVAExportWindowDialog::_saveFileChooser;
ZEVAExportWindowDialog::PrintChooser ZEVAExportWindowDialog::_printChooser;

ZEVAExportWindowDialog::ZEVAExportWindowDialog(QWidget* parent, ZEVADialogParentInterface* parentInterface)
    : QDialog(parent)
    , _ui(new Ui_ZEVAExportWindowDialogClass)
    , _parentInterface(parentInterface)
    , _savedWidth(0)
    , _savedHeight(0)
    , _busy(false)
    , _copyProcess(new ZEVAChildProcess(this))
    , _copyTimeout(new QTimer(this))
{
    _ui->setupUi(this);
    connect(_ui->tabWidget, &QTabWidget::currentChanged, this, &ZEVAExportWindowDialog::changeTab);
    setSizeGripEnabled(false);
    setWindowTitle(tr("Export window"));

    // The main window's size at opening is the "Current display" size used whenever no export size
    // is stored.
    ZEVARenderer::Ptr renderer = _parentInterface->getCurrentRenderer();
    Q_ASSERT(renderer);
    int const* size = renderer->getRenderWindow()->GetSize();
    _savedWidth = size[0];
    _savedHeight = size[1];

    _ui->diskSpaceBar->watch(_ui->outputDirectoryLocationEdit);
    // Queued, so the disabled options are painted before the slow capture runs in a later pass of
    // the event loop.
    connect(this, &ZEVAExportWindowDialog::newPreview, this, &ZEVAExportWindowDialog::showPreviewImage,
            Qt::QueuedConnection);

    _copyTimeout->setSingleShot(true);
    _copyTimeout->setInterval(COPY_TIMEOUT_MS);
    connect(_copyTimeout, &QTimer::timeout, _copyProcess, &ZEVAChildProcess::kill);
    connect(_copyProcess, &ZEVAChildProcess::finished, this, &ZEVAExportWindowDialog::copyFinished);

    // Only two tabs exist; any other index is logged and, on a button press, closes the window as
    // rejected.
    _ui->tabWidget->setCurrentIndex(SNAPSHOT_TAB);
}

ZEVAExportWindowDialog::~ZEVAExportWindowDialog()
{
    // A copy still running is ended here; its result no longer reaches the window.
    _copyProcess->disconnect(this);
    // Export options persist across windows; the background settings are written only by the Ok
    // button.
    _exportSettings.save();
    // The main view's standing state: the compass, never the legend or the colour bar.
    ZEVARenderer::Ptr const renderer = _parentInterface->getCurrentRenderer();
    renderer->toggleCompass(true);
    renderer->toggleLegend(false);
    renderer->toggleColorScale(false);
    renderer->render();
}

void ZEVAExportWindowDialog::setSaveFileChooser(SaveFileChooser const& chooser)
{
    _saveFileChooser = chooser;
}

void ZEVAExportWindowDialog::setPrintChooser(PrintChooser const& chooser)
{
    _printChooser = chooser;
}

// Each tab switch refills that tab's page from the stored settings, so edits not yet saved on the
// background tab are dropped.
void ZEVAExportWindowDialog::changeTab(int index)
{
    ZEVALog::Instance()->logDebug("ZEVAExportWindowDialog: current tab changed to " + QString::number(index));
    if (index == SNAPSHOT_TAB)
        activateSnapshotPage();
    else if (index == BACKGROUND_TAB)
        activateBackgroundPage();
    else
        ZEVALog::Instance()->logError(BAD_TAB_ERROR);
}

void ZEVAExportWindowDialog::rejectBadTab()
{
    ZEVALog::Instance()->logError(BAD_TAB_ERROR);
    reject();
}

// The first button prints on the snapshot tab and restores defaults on the background tab. Only a
// successful print closes the window.
void ZEVAExportWindowDialog::on_pushButton1_clicked(bool)
{
    int const tab = _ui->tabWidget->currentIndex();
    if (tab == SNAPSHOT_TAB) {
        if (printImage())
            accept();
    } else if (tab == BACKGROUND_TAB) {
        restoreBackgroundSettings();
    } else {
        rejectBadTab();
    }
}

// Cancel on either tab; nothing is saved here.
void ZEVAExportWindowDialog::on_pushButton2_clicked(bool)
{
    int const tab = _ui->tabWidget->currentIndex();
    if (tab != SNAPSHOT_TAB && tab != BACKGROUND_TAB)
        ZEVALog::Instance()->logError(BAD_TAB_ERROR);
    reject();
}

// Saves the picture or the background settings; the window stays open when that fails or the file
// dialog is cancelled.
void ZEVAExportWindowDialog::on_pushButton3_clicked(bool)
{
    int const tab = _ui->tabWidget->currentIndex();
    if (tab == SNAPSHOT_TAB) {
        if (saveImage())
            accept();
    } else if (tab == BACKGROUND_TAB) {
        if (saveBackgroundSettings())
            accept();
    } else {
        rejectBadTab();
    }
}

// ---- Snapshot page ----

void ZEVAExportWindowDialog::activateSnapshotPage()
{
    // Filling the combos and checking the boxes fires their slots; _busy makes those slots skip
    // requestPreview, so a single preview follows at the end.
    _busy = true;
    _ui->pushButton1->setText(tr("Print"));
    _ui->pushButton2->setText(tr("Cancel"));
    _ui->pushButton3->setText(tr("Save as image"));
    // Without a current data frame only Cancel stays usable.
    bool const hasData = _parentInterface->getCurrentDataFrame() != nullptr;
    _ui->pushButton1->setEnabled(hasData);
    _ui->pushButton2->setEnabled(true);
    _ui->pushButton3->setEnabled(hasData);
    fillSizeCombo();
    fillFormatCombo();
    _ui->colorBarCheckBox->setChecked(_exportSettings.hasColorBar());
    _ui->legendCheckBox->setChecked(_exportSettings.hasLegend());
    _ui->compassCheckBox->setChecked(_exportSettings.hasCompass());
    _busy = false;
    repaint();
    requestPreview();
}

void ZEVAExportWindowDialog::fillSizeCombo()
{
    // Item 0 is "Current display", which stands for a stored size of 0x0. A stored 1600x1200, for
    // example, selects the item "1600x1200", or item 0 when no preset has that text.
    _ui->saveSizeCombo->clear();
    _ui->saveSizeCombo->addItem(tr("Current display"));
    _ui->saveSizeCombo->addItems(ZEVAExportSettings::getImageSizePresets());
    int const width = _exportSettings.getWidth();
    int const height = _exportSettings.getHeight();
    if (width != 0 && height != 0)
        selectItem(_ui->saveSizeCombo, QString("%1x%2").arg(width).arg(height));
    else
        _ui->saveSizeCombo->setCurrentIndex(0);
}

void ZEVAExportWindowDialog::fillFormatCombo()
{
    _ui->saveFormatCombo->clear();
    // The format index stored by on_saveFormatCombo_activated is this list's index, so the list
    // order must match the output format enumeration.
    _ui->saveFormatCombo->addItems(ZEVAExportSettings::getSupportedOutputFormats());
    selectItem(_ui->saveFormatCombo, _exportSettings.getOutputFormatString());
}

void ZEVAExportWindowDialog::selectItem(QComboBox* combo, QString const& text)
{
    // Falls back to the first item when the text is missing, so a combo that has items always ends
    // up with one selected.
    int const index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

void ZEVAExportWindowDialog::setOptionControlsEnabled(bool enable)
{
    _ui->saveSizeCombo->setEnabled(enable);
    _ui->saveFormatCombo->setEnabled(enable);
    _ui->colorBarCheckBox->setEnabled(enable);
    _ui->legendCheckBox->setEnabled(enable);
    _ui->compassCheckBox->setEnabled(enable);
}

void ZEVAExportWindowDialog::enableControls(bool enable)
{
    setOptionControlsEnabled(enable);
    repaint();
}

void ZEVAExportWindowDialog::requestPreview()
{
    // Set while a page is being filled; see activateSnapshotPage.
    if (_busy)
        return;
    enableControls(false);
    emit newPreview();
}

void ZEVAExportWindowDialog::on_saveSizeCombo_activated(int)
{
    int width = 0;
    int height = 0;
    // "Current display" does not parse, so it stores 0x0 and the capture uses the saved window
    // size.
    parseImageSize(_ui->saveSizeCombo->currentText(), width, height);
    _exportSettings.setWidth(width);
    _exportSettings.setHeight(height);
    ZEVALog::Instance()->logDebug(QString("--- ZEVAExportWindowDialog: image size is %1x%2").arg(width).arg(height));
    requestPreview();
}

// Changes only the file format, which the preview does not show, so no new preview is asked for.
void ZEVAExportWindowDialog::on_saveFormatCombo_activated(int index)
{
    _exportSettings.setOutputFormat(index);
}

void ZEVAExportWindowDialog::on_colorBarCheckBox_toggled(bool on)
{
    _exportSettings.setColorBar(on);
    ZEVALog::Instance()->logDebug("--- ZEVAExportWindowDialog: Color bar " + onOff(on));
    requestPreview();
}

void ZEVAExportWindowDialog::on_legendCheckBox_toggled(bool on)
{
    _exportSettings.setLegend(on);
    ZEVALog::Instance()->logDebug("--- ZEVAExportWindowDialog: Legend " + onOff(on));
    requestPreview();
}

void ZEVAExportWindowDialog::on_compassCheckBox_toggled(bool on)
{
    _exportSettings.setCompass(on);
    ZEVALog::Instance()->logDebug("--- ZEVAExportWindowDialog: Compass " + onOff(on));
    requestPreview();
}

bool ZEVAExportWindowDialog::parseImageSize(QString const& text, int& width, int& height)
{
    // Looks for the first digits-x-digits run anywhere in the text, e.g. "1600x1200" gives 1600
    // and 1200. Without a match both values become 0.
    QRegExp const pattern("(\\d+)x(\\d+)", Qt::CaseSensitive);
    if (pattern.indexIn(text) < 0) {
        width = height = 0;
        return false;
    }
    width = pattern.cap(1).toInt();
    height = pattern.cap(2).toInt();
    return true;
}

QImage ZEVAExportWindowDialog::generateImage() const
{
    return ZEVAOffscreenCapture::toQImage(captureScene());
}

vtkSmartPointer<vtkImageData> ZEVAExportWindowDialog::captureScene() const
{
    ZEVARenderer::Ptr renderer = _parentInterface->getCurrentRenderer();
    Q_ASSERT(renderer);
    ZEVAOffscreenCapture::Scene scene = ZEVAOffscreenCapture::sceneOf(*renderer);
    // No visualization in the main view means nothing to capture; the null result gives a null
    // picture.
    if (!scene.visualization)
        return nullptr;
    ZEVADataFrame::CPtr frame = _parentInterface->getCurrentDataFrame();
    // A frame without 3D data is not handed to the capture, and neither are the general settings.
    if (frame && frame->getData3d()) {
        scene.frame = frame;
        scene.settings = _parentInterface->getCurrentGeneralSettings();
    }
    scene.compass = _exportSettings.hasCompass();
    scene.legend = _exportSettings.hasLegend();
    scene.colorScale = _exportSettings.hasColorBar();
    // Both sides must be at least 1 to count. Otherwise, e.g. 0x0 from "Current display", the
    // width and height read in the constructor are used.
    bool const storedSize = _exportSettings.getWidth() >= 1 && _exportSettings.getHeight() >= 1;
    int const width = storedSize ? _exportSettings.getWidth() : _savedWidth;
    int const height = storedSize ? _exportSettings.getHeight() : _savedHeight;
    return ZEVAOffscreenCapture::capture(scene, width, height);
}

void ZEVAExportWindowDialog::showPreviewImage()
{
    QImage const picture = generateImage();
    // Kept at full export size for printing; only the scaled copy goes into the view.
    _fullSizeImage = QPixmap::fromImage(picture);
    // Inside the view's fixed frame, so that the whole picture shows without scroll bars, even
    // before the window is laid out.
    int const frame = 2 * _ui->graphicsView->frameWidth();
    QSize const area = _ui->graphicsView->maximumSize() - QSize(frame, frame);
    _previewImage = _fullSizeImage.isNull()
        ? QPixmap()
        : _fullSizeImage.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    // The previous scene is the window's own from the last preview; deleting it first keeps one
    // scene alive.
    delete _ui->graphicsView->scene();
    QGraphicsScene* scene = new QGraphicsScene(this);
    scene->addPixmap(_previewImage);
    _ui->graphicsView->setScene(scene);
    _ui->graphicsView->setSceneRect(0, 0, _previewImage.width(), _previewImage.height());
    _ui->graphicsView->show();
    // Ends the disabled phase begun by requestPreview.
    enableControls(true);
}

QString ZEVAExportWindowDialog::nextFreeFileName(QString const& directory, QString const& baseName,
                                                 QString const& extension)
{
    // Numbers are zero-padded to two digits: with base "run_cfg" and ".png", the first free name
    // among "run_cfg.01.png", "run_cfg.02.png" and so on is returned. The loop ends only when a
    // free name is found.
    QString const stem = directory + QDir::separator() + baseName + ".";
    for (int number = 1;; ++number) {
        QString const candidate = stem + QString("%1").arg(number, 2, 10, QChar('0')) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString ZEVAExportWindowDialog::getSaveFileName(QString const& extension) const
{
    QString baseName = DEFAULT_BASE_NAME;
    ZEVADataFrame::CPtr frame = _parentInterface->getCurrentDataFrame();
    // Names the file after the shown 3D file and its configuration, e.g. base "scan" and
    // configuration "c1" give "scan_c1".
    if (frame && frame->getData3d()) {
        ZEVAFile::CPtr file = frame->getData3d()->getFile();
        Q_ASSERT(file);
        baseName = file->getBaseName() + "_" + file->getConfiguration();
    }
    QString const name = nextFreeFileName(QDir::toNativeSeparators(_exportSettings.getPath()), baseName, extension);
    ZEVALog::Instance()->logDebug("   --- default file name is " + name);
    return name;
}

QString ZEVAExportWindowDialog::askSaveFileName(QString const& proposed, QString const& filter)
{
    QString const caption = tr("Save File");
    // A replacement chooser set through setSaveFileChooser is used instead of the modal file
    // dialog.
    if (_saveFileChooser)
        return _saveFileChooser(this, caption, proposed, filter);
    return QFileDialog::getSaveFileName(this, caption, proposed, filter);
}

bool ZEVAExportWindowDialog::saveImage()
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug(" ZEVAExportWindowDialog::saveImage() called.");
    // The stored format index is cast straight to the enumeration; see fillFormatCombo.
    auto const format = static_cast<ZEVAExportSettings::OutputFormat>(_exportSettings.getOutputFormat());
    QString const extension = ZEVAExportSettings::getOutputFileExtension(format);
    QString const name = askSaveFileName(getSaveFileName(extension), "*" + extension);
    if (name.isEmpty()) {
        log->logDebug("   --- user cancelled operation");
        return false;
    }
    log->logDebug("   --- selected file name is " + name);
    // A fresh capture at the export size is written, not the preview pixmap.
    if (!ZEVAImageFile::write(captureScene(), format, name)) {
        log->logError("Writing output failed: " + name);
        log->logHistory(tr("Failed to save screen snapshot to file %1").arg(name));
        log->logStatus(tr("Screen snapshot not saved"), STATUS_SECONDS);
        return false;
    }
    log->logDebug("Wrote output to file: " + name);
    // Stored only after a successful write.
    _exportSettings.setPath(name);
    log->logHistory(tr("Screen snapshot saved to file."));
    return true;
}

bool ZEVAExportWindowDialog::askPrinter(QPrinter& printer)
{
    // A chooser set through setPrintChooser replaces the print dialog and decides alone whether to
    // go on.
    if (_printChooser)
        return _printChooser(printer, this);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(tr("Print Image"));
    return dialog.exec() == QDialog::Accepted;
}

bool ZEVAExportWindowDialog::paintFitted(QPrinter& printer, QPixmap const& picture)
{
    QPainter painter;
    // Fails, for example, when the PDF file cannot be opened for writing.
    if (!painter.begin(&printer))
        return false;
    QRect const viewport = painter.viewport();
    // Fits the picture into the page and keeps its proportions: a 1600x800 picture on a 4000x3000
    // viewport gets 4000x2000.
    QSize const fitted = picture.size().scaled(viewport.size(), Qt::KeepAspectRatio);
    painter.setViewport(viewport.x(), viewport.y(), fitted.width(), fitted.height());
    // With the window set to the picture's rectangle, painting at picture pixel coordinates fills
    // the fitted viewport.
    painter.setWindow(picture.rect());
    // The PDF engine takes 32-bit pictures as they are; other formats may come out black.
    painter.drawImage(0, 0, picture.toImage().convertToFormat(QImage::Format_RGB32));
    return painter.end();
}

bool ZEVAExportWindowDialog::printImage()
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug(" ZEVAExportWindowDialog::printImage() called.");
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // Proposes a numbered PDF name in case the operator prints to a file.
    printer.setOutputFileName(getSaveFileName(".pdf"));
    if (!askPrinter(printer))
        return false;
    // PDF output counts as printing to a file; its file name, not the printer's name, is logged
    // and remembered.
    bool const toFile = printer.outputFormat() == QPrinter::PdfFormat;
    QString const target = toFile ? printer.outputFileName() : printer.printerName();
    // Prints the last preview; with no preview there is nothing to print and the print fails.
    if (_fullSizeImage.isNull() || !paintFitted(printer, _fullSizeImage)) {
        log->logError("Printing failed: " + target);
        log->logHistory(tr("Failed to print snapshot to %1").arg(target));
        return false;
    }
    if (toFile)
        _exportSettings.setPath(target);
    log->logHistory(tr("Printing snapshot to %1").arg(target));
    return true;
}

// ---- Background output page ----

QString ZEVAExportWindowDialog::backgroundAccountSettingsFile()
{
    // The operator's settings file name, placed in the background settings directory. Both the
    // presets and the copy target use this path.
    return ZEVABackgroundSettings::getBgSettingsDirectory() + QDir::separator()
        + QFileInfo(QSettings().fileName()).fileName();
}

void ZEVAExportWindowDialog::activateBackgroundPage()
{
    _ui->pushButton1->setText(tr("Default settings"));
    _ui->pushButton2->setText(tr("Cancel"));
    _ui->pushButton3->setText(tr("Ok"));
    _ui->pushButton2->setEnabled(true);
    // 0 means the settings are usable; 1 and 2 are logged by showBackgroundStatus, and every
    // control except Cancel is disabled.
    int const status = _backgroundSettings.status();
    showBackgroundStatus(status);
    enableBackgroundControls(status == 0);

    _ui->activatedBox->setChecked(_backgroundSettings.isActivated());
    _ui->outputDirectoryLocationEdit->setText(_backgroundSettings.getDirectory());
    // Sets the watched path directly, so the disk space shown matches the loaded directory.
    _ui->diskSpaceBar->pathChanged(_backgroundSettings.getDirectory());
    _ui->fileFormatCombo->clear();
    _ui->fileFormatCombo->addItems(ZEVAExportSettings::getSupportedOutputFormats());
    selectItem(_ui->fileFormatCombo, _backgroundSettings.getOutputFormatString());
    fillBackgroundPresets();
    _ui->imageSizeCombo->clear();
    _ui->imageSizeCombo->addItems(ZEVAExportSettings::getImageSizePresets());
    // Background images have no "Current display" entry; an unknown stored size falls back to the
    // first preset.
    selectItem(_ui->imageSizeCombo,
               QString("%1x%2").arg(_backgroundSettings.getWidth()).arg(_backgroundSettings.getHeight()));
    fillProductRows();
}

void ZEVAExportWindowDialog::showBackgroundStatus(int status)
{
    if (status == 1) {
        ZEVALog::Instance()->logHistory(tr("Background settings not writable."));
    } else if (status == 2) {
        ZEVALog::Instance()->logHistory(tr("Cannot access background settings"));
        ZEVALog::Instance()->logHistory("- " + _backgroundSettings.getSettingsFileName());
    }
}

void ZEVAExportWindowDialog::enableBackgroundControls(bool enable)
{
    // Covers the page's controls and the Default and Ok buttons; Cancel is enabled separately in
    // activateBackgroundPage.
    for (QWidget* control : std::initializer_list<QWidget*> {
             _ui->copyToBgButton, _ui->activatedBox, _ui->outputDirectoryLocationEdit,
             _ui->outputDirectorySelectButton, _ui->fileFormatCombo, _ui->viewAngleCombo, _ui->displayStateCombo,
             _ui->imageSizeCombo, _ui->prod1Combo, _ui->prod2Combo, _ui->prod3Combo, _ui->prod4Combo,
             _ui->pushButton1, _ui->pushButton3 })
        control->setEnabled(enable);
    // A copy in progress keeps its button off until it ends.
    if (isCopyRunning())
        _ui->copyToBgButton->setEnabled(false);
}

void ZEVAExportWindowDialog::fillBackgroundPresets()
{
    // Read from the background account's file by its path: the process's settings root stays put
    // while other threads may read settings.
    ZEVAGeneralSettings backgroundAccount;
    // View angle and display state names are those of the background account, not the operator's
    // own presets.
    backgroundAccount.loadPresetsFromFile(backgroundAccountSettingsFile());
    _ui->viewAngleCombo->clear();
    _ui->viewAngleCombo->addItems(backgroundAccount.getViewAngleNames());
    selectItem(_ui->viewAngleCombo, _backgroundSettings.getViewAngleName());
    _ui->displayStateCombo->clear();
    _ui->displayStateCombo->addItems(backgroundAccount.getDisplayStateNames());
    selectItem(_ui->displayStateCombo, _backgroundSettings.getDisplayStateName());
}

void ZEVAExportWindowDialog::fillProductRows()
{
    QStringList const configurations = ZEVABackgroundSettings::getAllConfigurations();
    // Label and combo i belong to configuration i, in the order getAllConfigurations returns.
    QLabel* const labels[] = { _ui->prod1Label, _ui->prod2Label, _ui->prod3Label, _ui->prod4Label };
    QComboBox* const combos[] = { _ui->prod1Combo, _ui->prod2Combo, _ui->prod3Combo, _ui->prod4Combo };
    for (int i = 0; i < configurations.size(); ++i) {
        labels[i]->setText(ZEVADataSelectionDialog::zevaTypeToName(configurations.at(i)));
        // A label that scales its contents would otherwise give way to the combos and cut long names.
        labels[i]->setMinimumWidth(labels[i]->sizeHint().width());
        combos[i]->clear();
        combos[i]->addItems(ZEVABackgroundSettings::getAll2DProducts());
        // A configuration whose stored product is not in the list shows the first product.
        selectItem(combos[i], _backgroundSettings.get2DProduct(configurations.at(i)));
    }
}

void ZEVAExportWindowDialog::storeBackgroundPage()
{
    // Copies every widget on the page into the settings object; nothing is written to disk here.
    _backgroundSettings.setActivated(_ui->activatedBox->isChecked());
    _backgroundSettings.setDirectory(_ui->outputDirectoryLocationEdit->text());
    _backgroundSettings.setOutputFormat(_ui->fileFormatCombo->currentIndex());
    _backgroundSettings.setDisplayStateName(_ui->displayStateCombo->currentText());
    _backgroundSettings.setViewAngleName(_ui->viewAngleCombo->currentText());
    int width = 0;
    int height = 0;
    // Only preset sizes are offered, so the parse normally yields both values.
    parseImageSize(_ui->imageSizeCombo->currentText(), width, height);
    _backgroundSettings.setWidth(width);
    _backgroundSettings.setHeight(height);
    QStringList const configurations = ZEVABackgroundSettings::getAllConfigurations();
    QComboBox* const combos[] = { _ui->prod1Combo, _ui->prod2Combo, _ui->prod3Combo, _ui->prod4Combo };
    for (int i = 0; i < configurations.size(); ++i)
        _backgroundSettings.set2DProduct(configurations.at(i), combos[i]->currentText());
}

bool ZEVAExportWindowDialog::saveBackgroundSettings()
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug(" ZEVAExportWindowDialog::saveBackgroundSettings() called.");
    // An invalid output directory leaves the settings unchanged and the window open.
    if (!ZEVADirectoryField::checkDirectory(_ui->outputDirectoryLocationEdit)) {
        log->logStatus(tr("Errors exist - not saved"), 0);
        return false;
    }
    storeBackgroundPage();
    // A failed write leaves the edited values in the object, so the page keeps them.
    if (!_backgroundSettings.save()) {
        log->logHistory(tr("Background settings could not be saved"));
        log->logHistory("- " + _backgroundSettings.getSettingsFileName());
        log->logStatus(tr("Background settings could not be saved"), 0);
        return false;
    }
    return true;
}

void ZEVAExportWindowDialog::restoreBackgroundSettings()
{
    ZEVALog::Instance()->logDebug(" ZEVAExportWindowDialog::restoreBackgroundSettings() called.");
    // Only the values in memory go back to defaults; they reach the file only through Ok.
    _backgroundSettings.reset();
    activateBackgroundPage();
}

void ZEVAExportWindowDialog::on_copyToBgButton_clicked()
{
    // One copy at a time; the button is also disabled while one runs.
    if (isCopyRunning())
        return;
    // Copies the operator's whole settings file over the background account's file of the same
    // name.
    QString const source = QFileInfo(QSettings().fileName()).absoluteFilePath();
    QString const destination = backgroundAccountSettingsFile();
    ZEVALog::Instance()->logDebug("Make copy of " + source + " ...");
    ZEVALog::Instance()->logDebug("... to " + destination);
    _ui->copyToBgButton->setEnabled(false);
    // A process that does not start reports its failure at once; the timer is not started.
    if (!_copyProcess->start("cp", QStringList() << source << destination)) {
        finishCopy(false);
        return;
    }
    _copyTimeout->start();
}

void ZEVAExportWindowDialog::copyFinished(int exitCode, bool exitedNormally)
{
    // Success means a normal exit with code 0; a killed or failed cp counts as a failure.
    finishCopy(exitedNormally && exitCode == 0);
}

void ZEVAExportWindowDialog::finishCopy(bool copied)
{
    // Stops the time-out for either outcome so that it cannot fire later.
    _copyTimeout->stop();
    ZEVALog::Instance()->logDebug(copied ? "SUCCESS" : "FAILED");
    if (!copied) {
        ZEVALog::Instance()->logHistory(tr("Failed to copy settings!"));
        // The button comes back only if the page's controls are usable.
        _ui->copyToBgButton->setEnabled(_backgroundSettings.status() == 0);
        return;
    }
    ZEVALog::Instance()->logHistory(tr("Rendering settings copied successfully"));
    // Reloads the background settings so that the page shows what was copied, including the new
    // presets.
    _backgroundSettings.load();
    activateBackgroundPage();
}

void ZEVAExportWindowDialog::on_outputDirectorySelectButton_clicked(bool)
{
    ZEVALog::Instance()->logDebug(" ZEVAExportWindowDialog::on_outputDirectorySelectButton_clicked() called.");
    ZEVADirectoryField::selectNewDirectory(this, _ui->outputDirectoryLocationEdit, tr("Select output directory"));
}

void ZEVAExportWindowDialog::on_outputDirectoryLocationEdit_editingFinished()
{
    ZEVALog::Instance()->logDebug(" ZEVAExportWindowDialog::on_outputDirectoryLocationEdit_editingFinished() called.");
    // Checks the typed directory once the operator leaves the field.
    ZEVADirectoryField::checkDirectory(_ui->outputDirectoryLocationEdit);
}

void ZEVAExportWindowDialog::on_outputDirectoryLocationEdit_textChanged(QString)
{
    ZEVALog::Instance()->logDebug(" ZEVAExportWindowDialog::on_outputDirectoryLocationEdit_textChanged() called.");
    // Text set while the page's controls are disabled is not checked.
    if (_ui->outputDirectoryLocationEdit->isEnabled())
        ZEVADirectoryField::checkDirectory(_ui->outputDirectoryLocationEdit);
}
