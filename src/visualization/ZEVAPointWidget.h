#ifndef ZEVAPOINTWIDGET_H
#define ZEVAPOINTWIDGET_H

#include "ZEVAPoint3D.h"

#include <QString>

#include <vtkPointWidget.h>
#include <vtkSmartPointer.h>

class ZEVAPointWidgetCallback;
class ZEVAPointWidgetObserver;
class vtkActor;
class vtkCaptionActor2D;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPropAssembly;
class vtkSphereSource;

// The 3D cursor of a view: the toolkit's point widget (three axis lines with their shadows, moved
// with the left button within the model bounds) with a sphere marking the cursor point, a sphere
// marking a home point with a caption naming it, and a listener told the cursor point whenever the
// cursor is dragged or update() is called. Middle and right buttons are left to the view.
//
// Calling order: New(), init(observer), SetInteractor(); then the owner's setters, setBounds,
// resetActors and update in any order, SetEnabled(1/0) while the cursor is shown or hidden. The
// owner adds getPropAssembly() to its renderer while the cursor is enabled.
class ZEVAPointWidget : public vtkPointWidget
{
public:
    static ZEVAPointWidget* New();
    vtkTypeMacro(ZEVAPointWidget, vtkPointWidget);

    // Look of the cursor from the style groups "CURSORTOOL_DAY" and "CURSORTOOL_NIGHT".
    struct Style
    {
        double selectedLineColor[3];
        double selectedLineWidth;
        double unselectedLineColor[3];
        double unselectedLineWidth;
        double markerRadius;
        double homeMarkerColor[3];
        double homeLabelColor[3];
        double homeLabelFontSize;
    };

    static QString const STYLE_PART;

    // Builds markers, caption and prop assembly and starts listening to the cursor's own
    // interaction event; the observer may be null. Leaves the cursor disabled.
    void init(ZEVAPointWidgetObserver* observer);
    // Loads the style values; init applies the day style to the cursor's look.
    void loadStyle(bool night);
    void SetEnabled(int enabling) override;
    // Takes the cursor point from the point widget, tells the observer and moves markers and
    // caption; nothing happens while the widget yields no point.
    void update();
    // New model bounds (xmin, xmax, ymin, ymax, zmin, zmax). The cursor keeps its map position and
    // its relative height within the bounds; non-finite bounds are refused with a warning.
    void setBounds(double const* bounds);
    // Colours both markers and puts the point marker at the centre of the bounds.
    void resetActors();
    // Releases what init made.
    void destroy();

    void setHome(ZEVAPoint3D const& point, QString const& name);
    void setMarkerColor(int r, int g, int b);
    void setVerticalScale(double factor);
    vtkSmartPointer<vtkPropAssembly> getPropAssembly() const;

    ZEVAPoint3D const& getCursorPoint() const { return _cursorPoint; }
    void getBounds(double bounds[6]) const;
    Style const& getStyle() const { return _style; }
    vtkActor* getPointMarker() const;
    vtkActor* getHomeMarker() const;
    vtkCaptionActor2D* getHomeCaption() const;

protected:
    ZEVAPointWidget();
    ~ZEVAPointWidget() override;

    void OnMiddleButtonDown() override;
    void OnMiddleButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;

private:
    ZEVAPointWidget(ZEVAPointWidget const&) = delete;
    void operator=(ZEVAPointWidget const&) = delete;

    void buildCaption();
    void applyLineStyle();
    // Home marker and caption at the home point, its height scaled by the vertical scale.
    void placeHome();
    void placePointMarker(ZEVAPoint3D const& point);
    void colourPointMarker();
    // Relative height of z within the current z range; the middle when the range is empty.
    double relativeHeight(double z) const;

    ZEVAPointWidgetObserver* _observer;
    vtkSmartPointer<vtkPropAssembly> _propAssembly;
    vtkSmartPointer<vtkActor> _pointMarker;
    vtkSmartPointer<vtkActor> _homeMarker;
    vtkSmartPointer<vtkCaptionActor2D> _homeCaption;
    vtkSmartPointer<vtkSphereSource> _sphere;
    vtkSmartPointer<vtkPolyDataMapper> _mapper;
    vtkSmartPointer<vtkPolyData> _geometry;
    ZEVAPointWidgetCallback* _callback;
    ZEVAPoint3D _cursorPoint;
    ZEVAPoint3D _homePoint;
    QString _homeName;
    int _markerColor[3];
    double _bounds[6];
    double _verticalScale;
    Style _style;
};

#endif
