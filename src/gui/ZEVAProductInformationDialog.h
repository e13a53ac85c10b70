#ifndef ZEVAPRODUCTINFORMATIONDIALOG_H
#define ZEVAPRODUCTINFORMATIONDIALOG_H

#include "ZEVAColormap.h"
#include "ZEVADataType.h"
#include "ZEVADialogParentInterface.h"
#include "ZEVAFile.h"
#include "ZEVAProductSettings.h"
#include "ZEVAToolDialogInterface.h"

#include <QDialog>

#include <boost/noncopyable.hpp>

#include <vtkSmartPointer.h>

#include <memory>

class QCheckBox;
class QCloseEvent;
class QDoubleSpinBox;
class QMouseEvent;
class QPushButton;
class QSpinBox;
class Ui_ZEVAProducInformationDialogClass;
class vtkRenderer;
class vtkScalarBarActor;

// Tool window that describes the 3D product shown in the main view and edits its rendering
// settings: colour scale, volume or iso-surface rendering, the volume opacity ramp and up to four
// iso-surfaces. Owns the colour map of the shown quantity, drawn as a vertical colour bar.
// Collapsed, only the colour bar and the expand button are shown.
class ZEVAProductInformationDialog : public QDialog, public ZEVAToolDialogInterface, private boost::noncopyable
{
    Q_OBJECT

public:
    ZEVAProductInformationDialog(QWidget* parent, ZEVADialogParentInterface* parentInterface);
    ~ZEVAProductInformationDialog() override;

    void showDialog() override;
    void hideDialog() override;
    bool dialogVisible() const override;
    // Shows the main window's current data; edits not applied are replaced by the frame's record.
    void updateValues() override;

    ZEVAProductSettings::CPtr getProductSettings() const;
    // Empty only before the first update.
    ZEVAColormap::CPtr getColormap() const;
    // Switches the rendering-parameter controls off while the main window is busy.
    void enableProdSettings(bool enable);
    void setProductSettings(ZEVAProductSettings const& settings);

signals:
    void applyChanges();

public slots:
    void applyAction();
    // False when nothing was saved.
    bool saveConfiguration();
    void cancelConfiguration();
    void resetConfiguration();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_renderCombo_currentIndexChanged(int index);
    void on_colormapCombo_currentIndexChanged(int index);
    void on_surfaceCheckBox1_stateChanged(int state);
    void on_surfaceCheckBox2_stateChanged(int state);
    void on_surfaceCheckBox3_stateChanged(int state);
    void on_surfaceCheckBox4_stateChanged(int state);
    void on_surfaceValueBox1_valueChanged(double value);
    void on_surfaceValueBox2_valueChanged(double value);
    void on_surfaceValueBox3_valueChanged(double value);
    void on_surfaceValueBox4_valueChanged(double value);
    void on_volumeValueBoxLow_valueChanged(double value);
    void on_volumeValueBoxHigh_valueChanged(double value);
    void on_expandButton_toggled(bool toggled);

private:
    static const int GROUP_COUNT = 4;

    void updateDialog();
    void showNoDataTexts();
    void showFileTexts();
    void fillColorScales();
    void updateColors();
    void renderColorBar();
    void updateEditingButtons(bool allowed);

    void showSurfaces(ZEVAProductSettings::SurfaceParContainer const& surfaces);
    ZEVAProductSettings::SurfaceParContainer checkedSurfaces() const;
    void readControls();

    void colorButtonEnable(QPushButton* button, double value);
    void colorButtonDisable(QPushButton* button);
    void colorSurfaceButton(int group, double value);
    void setValueRange(QDoubleSpinBox* box);
    void spinBoxGroupEnable(int group);
    void spinBoxGroupDisable(int group);
    void boxDisableEnable(int group, int state);
    void getGroupPointers(int group, QCheckBox** check, QDoubleSpinBox** value, QSpinBox** opacity,
                          QPushButton** color) const;

    void storePosition();
    void restorePosition();

    ZEVADialogParentInterface* _parent;
    bool _hasFile;
    ZEVAFile::CPtr _file;
    ZEVAColormap::CPtr _colormap;
    ZEVAProductSettings _settings;
    ZEVAProductSettings _previousSettings;
    ZEVADataType _dataType;
    double _minValue;
    double _maxValue;
    bool _updatingColormaps;
    bool _dataTypeChanged;
    std::unique_ptr<Ui_ZEVAProducInformationDialogClass> _ui;
    vtkSmartPointer<vtkRenderer> _colorBarRenderer;
    vtkSmartPointer<vtkScalarBarActor> _colorBar;
};

#endif
