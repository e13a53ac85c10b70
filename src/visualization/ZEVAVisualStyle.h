#ifndef ZEVAVISUALSTYLE_H
#define ZEVAVISUALSTYLE_H

#include <QString>

#include <vtkSmartPointer.h>

#include <memory>

class QSettings;
class vtkActor;
class vtkCellArray;
class vtkPoints;
class vtkPolyDataMapper;
class vtkProperty;
class vtkTimerLog;

// The look of one styled part of a 3D view, read from the style file ZEVA3DVisStyles, and the small
// VTK building blocks the visual elements share: line and label properties, flat vector-text
// labels and step timing.
//
// The style file is read only. Every styled part has a day group (its name followed by "_DAY") and
// a night group ("_NIGHT") with the same keys; keys are paths joined by "/", values doubles, colours
// three keys ending "/r", "/g", "/b" with channels 0.0-1.0. A missing file, group or key gives the
// caller's default; a value that is no number reads as 0.0, an infinite or NaN one as the default.
// The file is looked up like the colour file (ZEVAReadOnlySettingsFile) and opened afresh by every
// ZEVAVisualStyle, so an edited file takes effect at the next build. Usable from any thread.
class ZEVAVisualStyle
{
public:
    static QString const FILE_NAME;

    // Opens the style file in the group of the part, e.g. ("OUTLINE3D", false) reads "OUTLINE3D_DAY".
    ZEVAVisualStyle(QString const& part, bool night);
    ~ZEVAVisualStyle();

    static QString groupName(QString const& part, bool night);

    double value(QString const& key, double defaultValue) const;
    // Reads key + "/r", "/g" and "/b" into rgb, each with its default.
    void color(QString const& key, double rgb[3], double red, double green, double blue) const;

    // The look of a flat map layer of lines and labels (range rings, latitude/longitude grid).
    struct LinesAndLabels
    {
        double lineColor[3] = { 0.0, 0.0, 0.0 };
        double lineWidth = 1.0;
        double labelColor[3] = { 0.0, 0.0, 0.0 };
        // Metres per text unit at the reference size of the layer.
        double labelSize = 10000.0;

        // Keys "line/color", "line/width", "label/color", "label/size"; defaults 0.3 grey, 1.0, 0.3
        // grey, 10000.0.
        void read(ZEVAVisualStyle const& style);
    };

    // Tests: read the INI file at path instead of the looked-up one; empty restores the lookup.
    static void setStyleFilePath(QString const& path);

    // Colour, opacity 1, no culling, no lighting, wireframe, line width: the look of map lines.
    static void setLineProperty(vtkProperty* property, double const rgb[3], double width);
    // Colour, opacity 1, no culling, no lighting: the look of flat labels.
    static void setLabelProperty(vtkProperty* property, double const rgb[3]);

    // An actor drawing the line cells over the points, with setLineProperty's look.
    static vtkSmartPointer<vtkActor> makeLineActor(vtkPoints* points, vtkCellArray* lines, double const rgb[3],
                                                   double width);

    // A text as flat polygons in its own x-y plane (vtkVectorText, about one unit high), with its
    // extent in text units measured before any placement.
    struct VectorText
    {
        vtkSmartPointer<vtkPolyDataMapper> mapper;
        double width;
        double height;
    };
    static VectorText makeVectorText(QString const& text);
    // A new actor of the text with its lower left at (x, y, 0), scaled by scale in x and y.
    static vtkSmartPointer<vtkActor> makeTextActor(VectorText const& text, double x, double y, double scale,
                                                   vtkProperty* property);

    // Stops the timer and gives its elapsed seconds with three decimals, e.g. "0.532".
    // A new timer, already started, for timing a build step.
    static vtkSmartPointer<vtkTimerLog> startedTimer();
    static QString elapsedSeconds(vtkTimerLog* timer);

private:
    std::unique_ptr<QSettings> _file;
};

#endif
