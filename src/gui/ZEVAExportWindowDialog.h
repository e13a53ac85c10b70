#ifndef ZEVAEXPORTWINDOWDIALOG_H
#define ZEVAEXPORTWINDOWDIALOG_H

#include "ZEVABackgroundSettings.h"
#include "ZEVAChildProcess.h"
#include "ZEVAExportSettings.h"

#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <vtkSmartPointer.h>

#include <functional>
#include <memory>

class QComboBox;
class QPrinter;
class QTimer;
class vtkImageData;
class Ui_ZEVAExportWindowDialogClass;
class ZEVADialogParentInterface;

// The modal export window. Its "Snapshot" tab previews, saves and prints a picture of the main 3D
// view; its "Background output" tab edits the background service's settings file. Pictures are
// rendered through an off-screen capture of the main view's scene in a window of their own, so the
// main view is never resized or switched off screen.
class ZEVAExportWindowDialog : public QDialog
{
    Q_OBJECT

public:
    // Asks for the name of a picture file: parent, caption, proposed name, filter; empty when cancelled.
    typedef std::function<QString(QWidget*, QString const&, QString const&, QString const&)> SaveFileChooser;
    // Lets the operator set up the printer; false when cancelled.
    typedef std::function<bool(QPrinter&, QWidget*)> PrintChooser;

    ZEVAExportWindowDialog(QWidget* parent, ZEVADialogParentInterface* parentInterface);
    // Saves the export options and renders the main view again.
    ~ZEVAExportWindowDialog() override;

    void activateSnapshotPage();
    void activateBackgroundPage();
    // Picture of the scene with the stored options and size; null when there is nothing to show.
    QImage generateImage() const;
    // Proposed numbered file name in the output directory for the shown data and that extension.
    QString getSaveFileName(QString const& extension) const;
    bool saveImage();
    bool printImage();
    bool saveBackgroundSettings();
    void restoreBackgroundSettings();

    ZEVAExportSettings const& getExportSettings() const { return _exportSettings; }
    ZEVABackgroundSettings const& getBackgroundSettings() const { return _backgroundSettings; }
    // The last preview picture at the export size; what is printed.
    QPixmap const& getFullSizeImage() const { return _fullSizeImage; }
    bool isCopyRunning() const { return _copyProcess->isRunning(); }

    // First name directory/base.NN extension (NN from 01, three digits and more after 99) that
    // does not exist.
    static QString nextFreeFileName(QString const& directory, QString const& baseName, QString const& extension);
    // Width and height of an item such as "1600x1200"; false for any other text.
    static bool parseImageSize(QString const& text, int& width, int& height);

    // Replace the toolkit's modal file and print dialogs (tests); an empty function restores them.
    static void setSaveFileChooser(SaveFileChooser const& chooser);
    static void setPrintChooser(PrintChooser const& chooser);

signals:
    void newPreview();

private slots:
    void on_pushButton1_clicked(bool);
    void on_pushButton2_clicked(bool);
    void on_pushButton3_clicked(bool);
    void changeTab(int index);
    void on_colorBarCheckBox_toggled(bool on);
    void on_legendCheckBox_toggled(bool on);
    void on_compassCheckBox_toggled(bool on);
    void on_saveSizeCombo_activated(int index);
    void on_saveFormatCombo_activated(int index);
    void enableControls(bool enable);
    void on_outputDirectorySelectButton_clicked(bool);
    void on_outputDirectoryLocationEdit_editingFinished();
    void on_outputDirectoryLocationEdit_textChanged(QString);
    void on_copyToBgButton_clicked();
    void showPreviewImage();
    void copyFinished(int exitCode, bool exitedNormally);

private:
    void setOptionControlsEnabled(bool enable);
    // Disables the options, shows that at once and asks for a new preview unless the page is being filled.
    void requestPreview();
    void fillSizeCombo();
    void fillFormatCombo();
    void showBackgroundStatus(int status);
    void enableBackgroundControls(bool enable);
    void fillBackgroundPresets();
    void fillProductRows();
    void storeBackgroundPage();
    void finishCopy(bool copied);
    void rejectBadTab();
    QString askSaveFileName(QString const& proposed, QString const& filter);
    bool askPrinter(QPrinter& printer);
    vtkSmartPointer<vtkImageData> captureScene() const;
    // False when the printer could not be painted on (e.g. an unwritable PDF file).
    static bool paintFitted(QPrinter& printer, QPixmap const& picture);
    static void selectItem(QComboBox* combo, QString const& text);
    static QString backgroundAccountSettingsFile();

    std::unique_ptr<Ui_ZEVAExportWindowDialogClass> _ui;
    ZEVADialogParentInterface* _parentInterface;
    ZEVABackgroundSettings _backgroundSettings;
    ZEVAExportSettings _exportSettings;
    QPixmap _fullSizeImage;
    QPixmap _previewImage;
    int _savedWidth;
    int _savedHeight;
    bool _busy;
    // "Copy settings to background": cp runs without blocking the window, ended after a time-out.
    ZEVAChildProcess* _copyProcess;
    QTimer* _copyTimeout;

    static SaveFileChooser _saveFileChooser;
    static PrintChooser _printChooser;
};

#endif
