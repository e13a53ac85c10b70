#ifndef ZEVACURSORTOOLDIALOG_H
#define ZEVACURSORTOOLDIALOG_H

#include "ZEVACoordinate.h"
#include "ZEVADataFrame.h"
#include "ZEVADataType.h"
#include "ZEVAFile.h"
#include "ZEVAPoint3D.h"
#include "ZEVAToolDialogInterface.h"

#include <QDialog>

#include <boost/noncopyable.hpp>

#include <memory>

class QMouseEvent;
class Ui_ZEVACursorToolDialogClass;
class ZEVAColormap;
class ZEVADialogParentInterface;
class ZEVAPointWidget;
class vtkDataSet;

// Tool window of the 3D cursor: the data value, height, location and terrain elevation at the
// cursor, and its offsets, distances and angles from a chosen home point (the radar site, a custom
// point or a landmark). The home side folds away with the expand button.
//
// Tool coordinates: x and y in metres east and north of the grid centre in the scene's plane, z in
// metres above sea level. The cursor reports scene coordinates, whose z is the tool z times the
// vertical scale over the z scale factor.
class ZEVACursorToolDialog : public QDialog, public ZEVAToolDialogInterface, private boost::noncopyable
{
    Q_OBJECT

public:
    ZEVACursorToolDialog(QWidget* parent, ZEVADialogParentInterface* parentInterface);
    ~ZEVACursorToolDialog() override;

    void showDialog() override;
    void hideDialog() override;
    bool dialogVisible() const override;
    // Probes the shown 3D data at the cursor and refreshes every readout and the cursor; "NA"
    // everywhere when there is nothing to probe.
    void updateValues() override;

    // A cursor position in scene coordinates; ignored while there is nothing to probe.
    void newCursorPosition(ZEVAPoint3D const& scenePoint);
    // Puts the cursor in the middle of the volume, refills the home list and makes the radar home.
    void resetCursor();
    // The next showDialog() resets the cursor first.
    void forceReset();

public slots:
    void on_homeCombo_currentIndexChanged(int index);
    void on_homePointButton_pressed();
    void on_expandButton_toggled(bool);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void storePosition();
    void restorePosition();

    void invalidateValues();
    // The volume box as the 3D product is drawn; false when the volume has no extent to probe.
    bool calculateBounds();
    bool takeDataGeometry(vtkDataSet& dataSet, ZEVAFile const& file);
    void probe(vtkDataSet& dataSet, ZEVAFile const& file, ZEVAColormap const& colormap);
    int sampleAt(vtkDataSet& dataSet, vtkIdType pointId, ZEVAFile const& file) const;
    void homePointCalculations();
    void updateLeftSide(double northKm, double eastKm, double rangeKm, double slantKm, double bearing,
                        double elevationAngle);
    void updateRightSide(int rawValue, double height, ZEVACoordinate const& location, double terrainElevation);
    void showFoldState();
    void handStateToCursor();
    void switchCursor();
    void refillHomeList();

    ZEVAFile::CPtr currentFile3d() const;
    ZEVAPointWidget* pointWidget() const;
    void renderMainView() const;
    double cursorVerticalScale() const;
    ZEVAPoint3D sceneToTool(ZEVAPoint3D const& scenePoint) const;
    ZEVAPoint3D toolToScene(ZEVAPoint3D const& toolPoint) const;
    // Latitude and longitude of a tool point, and the tool point of a location, as the scene's map
    // layers lie around the radar.
    ZEVACoordinate locationOf(ZEVAPoint3D const& toolPoint, ZEVAFile const& file) const;
    ZEVAPoint3D pointOf(ZEVACoordinate const& location, ZEVAFile const& file) const;

    ZEVADialogParentInterface* _parentInterface;
    bool _forceReset;
    bool _valid;
    QString _homeName;
    ZEVAPoint3D _radarPoint;
    ZEVAPoint3D _homePoint;
    ZEVAPoint3D _customHomePoint;
    ZEVAPoint3D _cursorPoint;
    ZEVACoordinate _cursorLocation;
    ZEVACoordinate _homeLocation;
    int _rawValue;
    int _markerColor[3];
    double _height;
    double _terrainElevation;
    double _northOffset;
    double _eastOffset;
    double _range;
    double _slantRange;
    double _bearing;
    double _elevationAngle;
    double _zScaleFactor;
    double _verticalScale;
    double _bounds[6];
    // Scene position of the 3D product's first grid point and the scene length of one grid step
    // (z: of one unit of the data set's own frame).
    ZEVAPoint3D _gridOrigin;
    ZEVAPoint3D _gridStep;
    ZEVADataType _dataType;
    std::unique_ptr<Ui_ZEVACursorToolDialogClass> _ui;
};

#endif
