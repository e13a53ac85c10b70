#ifndef ZEVALANDMARKLABEL_H
#define ZEVALANDMARKLABEL_H

#include <QString>

#include <vtkActor2D.h>
#include <vtkSmartPointer.h>

class vtkActor;
class vtkCoordinate;
class vtkTextActor;
class vtkTextProperty;

// One place name in a 3D view: a sphere marker at a point of the scene and the name in flat text,
// centred ten pixels above the marker's screen position at every render. Marker and text take the
// label's colour; the size is the text's height in points and sets the marker's radius,
// 1000 m x (0.2 x size + 1). The marker is depth-tested with the scene, the text drawn over it.
//
// Built on any thread; rendered on the thread that renders the view.
class ZEVALandmarkLabel : public vtkActor2D
{
public:
    static ZEVALandmarkLabel* New();
    vtkTypeMacro(ZEVALandmarkLabel, vtkActor2D);

    static double const MARKER_RADIUS;
    static int const TEXT_OFFSET_PIXELS = 10;
    // Marker scale of a size: 0.2 x size + 1.
    static double markerScale(unsigned int size);

    // Copies name, colour, world position, size and the text property (shared) from another label.
    void ShallowCopy(vtkProp* prop) override;
    int RenderOpaqueGeometry(vtkViewport* viewport) override;
    int RenderTranslucentPolygonalGeometry(vtkViewport* viewport) override;
    int RenderOverlay(vtkViewport* viewport) override;
    vtkTypeBool HasTranslucentPolygonalGeometry() override;
    void ReleaseGraphicsResources(vtkWindow* window) override;

    // The marker's centre in scene metres.
    void setWorldPosition(double x, double y, double z);
    double const* getWorldPosition() const { return _worldPosition; }
    void setName(QString const& name) { _name = name; }
    QString const& getName() const { return _name; }
    void setColor(double r, double g, double b);
    double const* getColor() const { return _color; }
    void setSize(unsigned int size);
    unsigned int getSize() const { return _size; }

    vtkTextProperty* getTextProperty() const;
    vtkTextActor* getTextActor() const;
    vtkActor* getMarker() const;

protected:
    ZEVALandmarkLabel();
    ~ZEVALandmarkLabel() override;

private:
    ZEVALandmarkLabel(ZEVALandmarkLabel const&) = delete;
    void operator=(ZEVALandmarkLabel const&) = delete;

    void placeText(vtkViewport* viewport);
    // Position, scale and colour of the marker from the label's fields.
    void updateMarker();
    void updateText();

    double _worldPosition[3];
    QString _name;
    double _color[3];
    unsigned int _size;
    vtkSmartPointer<vtkTextProperty> _textProperty;
    vtkSmartPointer<vtkTextActor> _textActor;
    vtkSmartPointer<vtkActor> _marker;
    // The marker's point, to which the label's own position refers.
    vtkSmartPointer<vtkCoordinate> _worldCoordinate;
};

#endif
