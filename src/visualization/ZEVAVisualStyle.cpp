/*
 * Reads the look of one styled part from a settings file that each object opens for itself. The
 * constructor enters the part's day or night group and the destructor leaves it, so every value()
 * and color() key is relative to that group and must be read while the object lives. The static
 * helpers build shared VTK pieces: property setters for lines and labels, a line actor over given
 * points and cells, vector-text mappers measured once and reusable by several actors, and a start
 * and stop pair of timer calls for logging build times.
 */
#include "ZEVAVisualStyle.h"

#include "ZEVAReadOnlySettingsFile.h"

#include <QSettings>
#include <QVariant>

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTimerLog.h>
#include <vtkVectorText.h>

#include <cmath>

QString const ZEVAVisualStyle::FILE_NAME = QStringLiteral("ZEVA3DVisStyles");

namespace {

QString const DAY_SUFFIX = QStringLiteral("_DAY");
QString const NIGHT_SUFFIX = QStringLiteral("_NIGHT");

QString const KEY_LINE_COLOR = QStringLiteral("line/color");
QString const KEY_LINE_WIDTH = QStringLiteral("line/width");
QString const KEY_LABEL_COLOR = QStringLiteral("label/color");
QString const KEY_LABEL_SIZE = QStringLiteral("label/size");
// Map-layer defaults that LinesAndLabels::read falls back to for each key the file lacks.
double const DEFAULT_MAP_CHANNEL = 0.3;
double const DEFAULT_MAP_LINE_WIDTH = 1.0;
double const DEFAULT_MAP_LABEL_SIZE = 10000.0;

}

ZEVAVisualStyle::ZEVAVisualStyle(QString const& part, bool night)
    : _file(ZEVAReadOnlySettingsFile::open(FILE_NAME))
{
    // Every later key is looked up inside this group, e.g. "line/width" under "OUTLINE3D_NIGHT".
    _file->beginGroup(groupName(part, night));
}

ZEVAVisualStyle::~ZEVAVisualStyle()
{
    // Closes the group entered in the constructor.
    _file->endGroup();
}

QString ZEVAVisualStyle::groupName(QString const& part, bool night)
{
    return part + (night ? NIGHT_SUFFIX : DAY_SUFFIX);
}

// A value that is no number reads as 0.0; an infinite or NaN one keeps the default, so that a style
// file never puts a non-finite number into a scene.
double ZEVAVisualStyle::value(QString const& key, double defaultValue) const
{
    double const number = _file->value(key, defaultValue).toDouble();
    return std::isfinite(number) ? number : defaultValue;
}

void ZEVAVisualStyle::color(QString const& key, double rgb[3], double red, double green, double blue) const
{
    // Each channel falls back on its own, so a file holding only "/r" keeps the default green and
    // blue.
    rgb[0] = value(key + "/r", red);
    rgb[1] = value(key + "/g", green);
    rgb[2] = value(key + "/b", blue);
}

void ZEVAVisualStyle::LinesAndLabels::read(ZEVAVisualStyle const& style)
{
    // Reads "line/color/r", "line/color/g" and "line/color/b"; each missing one stays 0.3.
    style.color(KEY_LINE_COLOR, lineColor, DEFAULT_MAP_CHANNEL, DEFAULT_MAP_CHANNEL, DEFAULT_MAP_CHANNEL);
    lineWidth = style.value(KEY_LINE_WIDTH, DEFAULT_MAP_LINE_WIDTH);
    style.color(KEY_LABEL_COLOR, labelColor, DEFAULT_MAP_CHANNEL, DEFAULT_MAP_CHANNEL, DEFAULT_MAP_CHANNEL);
    labelSize = style.value(KEY_LABEL_SIZE, DEFAULT_MAP_LABEL_SIZE);
}

void ZEVAVisualStyle::setStyleFilePath(QString const& path)
{
    ZEVAReadOnlySettingsFile::setExplicitPath(FILE_NAME, path);
}

void ZEVAVisualStyle::setLineProperty(vtkProperty* property, double const rgb[3], double width)
{
    // The line look is the label look plus a width and wireframe; the width is narrowed to float
    // for VTK.
    setLabelProperty(property, rgb);
    property->SetLineWidth(static_cast<float>(width));
    property->SetRepresentationToWireframe();
}

void ZEVAVisualStyle::setLabelProperty(vtkProperty* property, double const rgb[3])
{
    property->SetColor(rgb[0], rgb[1], rgb[2]);
    property->SetOpacity(1.0);
    property->BackfaceCullingOff();
    property->FrontfaceCullingOff();
    property->LightingOff();
}

vtkSmartPointer<vtkActor> ZEVAVisualStyle::makeLineActor(vtkPoints* points, vtkCellArray* lines, double const rgb[3],
                                                         double width)
{
    vtkNew<vtkPolyData> data;
    data->SetPoints(points);
    data->SetLines(lines);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(data);
    // The local polydata and mapper are reference counted: the actor holds the mapper and the
    // mapper its input after both leave scope.
    mapper->Update();
    vtkSmartPointer<vtkActor> actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    setLineProperty(actor->GetProperty(), rgb, width);
    return actor;
}

ZEVAVisualStyle::VectorText ZEVAVisualStyle::makeVectorText(QString const& text)
{
    vtkNew<vtkVectorText> source;
    source->SetText(text.toUtf8().constData());
    VectorText result;
    result.mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    result.mapper->SetInputConnection(source->GetOutputPort());
    // Updated now so that the bounds below describe the text's geometry.
    result.mapper->Update();
    double bounds[6];
    result.mapper->GetBounds(bounds);
    // An empty text gives no geometry and uninitialized bounds, so width and height are 0.0 rather
    // than the span of those bounds.
    bool const measured = vtkMath::AreBoundsInitialized(bounds);
    result.width = measured ? bounds[1] - bounds[0] : 0.0;
    result.height = measured ? bounds[3] - bounds[2] : 0.0;
    return result;
}

vtkSmartPointer<vtkActor> ZEVAVisualStyle::makeTextActor(VectorText const& text, double x, double y, double scale,
                                                         vtkProperty* property)
{
    vtkSmartPointer<vtkActor> actor = vtkSmartPointer<vtkActor>::New();
    // The mapper is shared, so one measured text can back several actors; the property is shared
    // as well, so changing it restyles every actor that uses it.
    actor->SetMapper(text.mapper);
    actor->SetPosition(x, y, 0.0);
    // z keeps scale 1, so the flat text stays flat in its plane.
    actor->SetScale(scale, scale, 1.0);
    actor->SetProperty(property);
    return actor;
}

vtkSmartPointer<vtkTimerLog> ZEVAVisualStyle::startedTimer()
{
    vtkSmartPointer<vtkTimerLog> timer = vtkSmartPointer<vtkTimerLog>::New();
    timer->StartTimer();
    return timer;
}

QString ZEVAVisualStyle::elapsedSeconds(vtkTimerLog* timer)
{
    timer->StopTimer();
    return QString::number(timer->GetElapsedTime(), 'f', 3);
}
