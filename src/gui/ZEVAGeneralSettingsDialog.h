#ifndef ZEVAGENERALSETTINGSDIALOG_H
#define ZEVAGENERALSETTINGSDIALOG_H

#include "ZEVAGeneralSettings.h"
#include "ui_ZEVAGeneralSettingsDialog.h"

#include <QDialog>
#include <QString>

class ZEVADialogParentInterface;

// Non-modal window for the viewer-wide settings of group "GENERAL". Edits a private copy; Apply
// validates the directories, saves the copy and signals applyChanges(); Reset changes only the copy.
class ZEVAGeneralSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    ZEVAGeneralSettingsDialog(QWidget* parent, ZEVADialogParentInterface* parentInterface);
    ~ZEVAGeneralSettingsDialog() override;

    void enableSettingControls(bool enable);
    ZEVAGeneralSettings const& getSettings() const { return _settings; }

    void updateFromSettingsToUi();
    void updateFromUiToSettings();

    // Slider position of a smoothing amount, bounded to the slider's range.
    static int smoothingToSliderPosition(double smoothing);
    static double sliderPositionToSmoothing(int position);
    static QString smoothingText(int position);
    // Item of a shrink factor in a list of the given number of items; factors outside become the nearest item.
    static int shrinkFactorToItem(int factor, int itemCount);

signals:
    void applyChanges();
    void clearGeoCache();

private slots:
    void applyAction();
    void resetAction();
    void clearCacheAction();
    void on_geoLayerLocationSelectButton_clicked(bool);
    void on_geoLayerLocationEdit_editingFinished();
    void on_geoLayerLocationEdit_textChanged(QString);
    void on_data3DLocationSelectButton_clicked(bool);
    void on_data3DLocationEdit_editingFinished();
    void on_data3DLocationEdit_textChanged(QString);
    void on_data2DLocationSelectButton_clicked(bool);
    void on_data2DLocationEdit_editingFinished();
    void on_data2DLocationEdit_textChanged(QString);
    void on_horizontalSlider_dataSmooth_valueChanged(int value);

private:
    void fillLatLonFormats();
    void watchDiskSpace();
    bool checkDirectoryFields();

    ZEVADialogParentInterface* _parentInterface;
    ZEVAGeneralSettings _settings;
    Ui_ZEVAGeneralSettingsDialogClass _ui;
};

#endif
