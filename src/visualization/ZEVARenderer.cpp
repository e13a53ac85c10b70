/*
 * Owns the VTK scene of a caller's render window. It holds a full-window main renderer with two
 * scene lights, a site marker, a compass, an optional 3D cursor and a legend, plus a separate
 * colour-bar renderer on a strip at the upper left. The constructor builds these in a fixed order
 * and hooks up interaction unless that is turned off. setVisualization rebuilds the prop lists
 * from recorded flags, and setInfoData replaces the legend and colour bar. toggleCompass,
 * toggleColorScale and toggleLegend only record flags that take effect at the next
 * setVisualization.
 */
#include "ZEVARenderer.h"

#include "ZEVACameraInteractor.h"
#include "ZEVACameraInteractorCallback.h"
#include "ZEVAColormap.h"
#include "ZEVACompassInteractionCallback.h"
#include "ZEVACompassRepresentation.h"
#include "ZEVALog.h"
#include "ZEVAPointWidget.h"
#include "ZEVAVisualStyle.h"

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkCompassWidget.h>
#include <vtkLegendBoxActor.h>
#include <vtkLight.h>
#include <vtkLightCollection.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropAssembly.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>
#include <vtkTimerLog.h>

QString const ZEVARenderer::STYLE_PART = QStringLiteral("RENDERER");

namespace {

QString const KEY_SITE_MARKER_COLOR = QStringLiteral("site/marker/color");
QString const KEY_SITE_MARKER_RADIUS = QStringLiteral("site/marker/radius");
QString const KEY_BACKGROUND_COLOR = QStringLiteral("background/color");
QString const KEY_AMBIENT_COLOR = QStringLiteral("ambient/color");
QString const KEY_LIGHT_COLOR = QStringLiteral("light/color");
QString const KEY_COLORSCALE_BACKGROUND_COLOR = QStringLiteral("colorscale/background/color");
QString const KEY_LEGEND_TEXT_COLOR = QStringLiteral("legend/text/color");

// The built-in look, the same by day and by night.
ZEVARenderer::Style const DEFAULT_STYLE = { { 0.3, 0.3, 0.3 }, 5000.0, { 0.15, 0.25, 0.3 }, { 0.55, 0.6, 0.65 },
                                            { 1.0, 0.98, 0.9 }, { 0.8, 0.8, 0.8 }, { 0.0, 0.0, 0.0 } };

// Viewport fractions xmin, ymin, xmax, ymax: a strip 4% of the window wide and 40% high along the
// upper left edge.
double const COLOR_BAR_VIEWPORT[4] = { 0.01, 0.59, 0.05, 0.99 };
// Legend corner and size as window fractions: the lower left corner, 35% wide and 18% high.
double const LEGEND_POSITION[2] = { 0.01, 0.01 };
double const LEGEND_SIZE[2] = { 0.35, 0.18 };
int const LEGEND_FONT_SIZE = 12;
double const LEGEND_OPACITY = 0.6;


// The key light sits on the negative y side, high above the origin; the fill light sits on the
// positive y side at height zero. Both are aimed at the origin.
ZEVAPoint3D const KEY_LIGHT_POSITION(0.0, -500.0, 2000.0);
ZEVAPoint3D const FILL_LIGHT_POSITION(0.0, 500.0, 0.0);
double const FILL_LIGHT_COLOR[3] = { 0.2, 0.2, 0.25 };

void readColor(ZEVAVisualStyle const& style, QString const& key, double rgb[3], double const defaultRgb[3])
{
    style.color(key, rgb, defaultRgb[0], defaultRgb[1], defaultRgb[2]);
}

// A scene light with no transform keeps its world position as the camera moves; createRenderers
// also turns off light-following.
vtkSmartPointer<vtkLight> makeSceneLight(ZEVAPoint3D const& position)
{
    vtkSmartPointer<vtkLight> light = vtkSmartPointer<vtkLight>::New();
    light->SetLightTypeToSceneLight();
    light->SetTransformMatrix(nullptr);
    light->SetPosition(position.x, position.y, position.z);
    light->SetFocalPoint(0.0, 0.0, 0.0);
    return light;
}

}

// Requires a window that already has an interactor. The main renderer must exist before the camera
// style and compass take it as default renderer. The camera interactor must exist before the
// compass follower observes it, and the compass widget before setupInteraction hooks its callback.
// setupLights precedes updateLights, which recolours light 0. setupSiteMarker comes last so it
// sizes and colours the sphere from the style that updateLights just loaded.
ZEVARenderer::ZEVARenderer(vtkRenderWindow* window, ZEVACameraInteractorObserver* cameraObserver,
                           ZEVAPointWidgetObserver* cursorObserver, bool noInteraction)
    : QObject(nullptr)
    , _window(window)
    , _cameraObserver(cameraObserver)
    , _cursorObserver(cursorObserver)
    , _noInteraction(noInteraction)
    , _nightMode(false)
    , _showCompass(true)
    , _showColorScale(true)
    , _showLegend(true)
    , _pointWidgetEnabled(false)
    , _style(DEFAULT_STYLE)
    , _compassTag(0)
{
    Q_ASSERT(_window);
    Q_ASSERT(_window->GetInteractor());
    ZEVALog::Instance()->logDebug("ZEVARenderer::ZEVARenderer() called.");
    createRenderers();

    ZEVALog::Instance()->logDebug("setting up interactions..");
    vtkRenderWindowInteractor* interactor = _window->GetInteractor();
    // The camera style and the widgets get their events only through an enabled interactor.
    if (!interactor->GetEnabled())
        interactor->Enable();
    setupNavigator();
    setupCompass();
    // With noInteraction there is no cursor, no owner camera observer and no compass drag
    // callback.
    if (!_noInteraction)
        setupInteraction();
    _cameraInteractor->resetCamera(ZEVAViewAngle::HOME_POSITION, ZEVAViewAngle::HOME_DIRECTION, 0.0, 0.0);
    _cameraInteractor->applyCamera(false);

    ZEVALog::Instance()->logDebug("setting up lighting..");
    setupLights();
    updateLights();
    setupSiteMarker();
    ZEVALog::Instance()->logDebug("ZEVARenderer::ZEVARenderer() finished.");
}

// Detaches first so that no observer fires into the objects released below while the window lives
// on.
ZEVARenderer::~ZEVARenderer()
{
    ZEVALog::Instance()->logDebug("ZEVARenderer::~ZEVARenderer() called.");
    detachFromInteractor();
    _mainRenderer = nullptr;
    _cameraInteractor = nullptr;
    _currentVisualization.reset();
    _compassWidget = nullptr;
    _compassRepresentation = nullptr;
    _pointWidget = nullptr;
    _legend = nullptr;
    _colorBarRenderer = nullptr;
    _colorBar = nullptr;
    _siteMarkerActor = nullptr;
    _siteMarkerSphere = nullptr;
    _siteMarkerMapper = nullptr;
    ZEVALog::Instance()->logDebug("ZEVARenderer::~ZEVARenderer() finished.");
}

// The window and its interactor may outlive the renderer: nothing hung on them may call back into
// the objects released here.
void ZEVARenderer::detachFromInteractor()
{
    // The cursor exists only when interaction was set up; disabling it unhooks it from the
    // interactor.
    if (_pointWidget && _pointWidget->GetEnabled())
        _pointWidget->SetEnabled(0);
    // Tags of the compass follower and, if one was registered, the owner's camera callback.
    for (unsigned long tag : _navigatorTags)
        _cameraInteractor->RemoveObserver(tag);
    // Zero means setupInteraction never ran, so no compass callback was added.
    if (_compassTag)
        _compassWidget->RemoveObserver(_compassTag);
    _compassWidget->EnabledOff();
}

// The colour-bar renderer is not added to the window here; setVisualization adds it only while the
// colour scale is shown. ResetCamera makes the main renderer create its active camera, which is
// then set to perspective.
void ZEVARenderer::createRenderers()
{
    ZEVALog::Instance()->logDebug("creating VTK renderer..");
    _mainRenderer = vtkSmartPointer<vtkRenderer>::New();
    _mainRenderer->SetViewport(0.0, 0.0, 1.0, 1.0);
    _mainRenderer->LightFollowCameraOff();
    _mainRenderer->TwoSidedLightingOff();

    ZEVALog::Instance()->logDebug("creating VTK color scale renderer..");
    _colorBarRenderer = vtkSmartPointer<vtkRenderer>::New();
    _colorBarRenderer->SetViewport(COLOR_BAR_VIEWPORT[0], COLOR_BAR_VIEWPORT[1], COLOR_BAR_VIEWPORT[2],
                                   COLOR_BAR_VIEWPORT[3]);

    ZEVALog::Instance()->logDebug("adding VTK renderer to render window..");
    _window->AddRenderer(_mainRenderer);

    ZEVALog::Instance()->logDebug("creating default camera..");
    _mainRenderer->ResetCamera();
    _mainRenderer->GetActiveCamera()->ParallelProjectionOff();
}

void ZEVARenderer::setupNavigator()
{
    _cameraInteractor = vtkSmartPointer<ZEVACameraInteractor>::New();
    _cameraInteractor->SetDefaultRenderer(_mainRenderer);
    _window->GetInteractor()->SetInteractorStyle(_cameraInteractor);
}

void ZEVARenderer::setupCompass()
{
    _compassRepresentation = vtkSmartPointer<ZEVACompassRepresentation>::New();
    _compassRepresentation->SetRenderer(_mainRenderer);
    _compassWidget = vtkSmartPointer<vtkCompassWidget>::New();
    _compassWidget->SetInteractor(_window->GetInteractor());
    _compassWidget->SetDefaultRenderer(_mainRenderer);
    _compassWidget->SetRepresentation(_compassRepresentation);
    _compassWidget->EnabledOn();

    // The observer keeps its own reference to the command, so the local vtkNew may let go of it at
    // the end of the scope.
    vtkNew<ZEVACameraInteractorCallback> follower;
    follower->setObserver(_compassRepresentation);
    // The compass representation is told of each camera change through the camera interactor's
    // UserEvent.
    _navigatorTags.append(_cameraInteractor->AddObserver(vtkCommand::UserEvent, follower));
}

void ZEVARenderer::setupInteraction()
{
    // The cursor is created only here, so without interaction getPointWidget returns null and
    // togglePointWidget does nothing.
    _pointWidget = vtkSmartPointer<ZEVAPointWidget>::New();
    _pointWidget->init(_cursorObserver);
    _pointWidget->SetInteractor(_window->GetInteractor());
    // The cursor belongs to the scene, never to the colour-bar strip under the last pointer event.
    _pointWidget->SetDefaultRenderer(_mainRenderer);

    // The owner hears camera changes through the same UserEvent as the compass.
    if (_cameraObserver) {
        vtkNew<ZEVACameraInteractorCallback> ownerCallback;
        ownerCallback->setObserver(_cameraObserver);
        _navigatorTags.append(_cameraInteractor->AddObserver(vtkCommand::UserEvent, ownerCallback));
    }
    vtkNew<ZEVACompassInteractionCallback> compassCallback;
    compassCallback->setInteractor(_cameraInteractor);
    // Dragging the compass drives the camera interactor; the tag lets detachFromInteractor remove
    // the callback.
    _compassTag = _compassWidget->AddObserver(vtkCommand::InteractionEvent, compassCallback);
}

void ZEVARenderer::setupLights()
{
    vtkSmartPointer<vtkLight> const keyLight = makeSceneLight(KEY_LIGHT_POSITION);
    vtkSmartPointer<vtkLight> const fillLight = makeSceneLight(FILL_LIGHT_POSITION);
    fillLight->SetColor(FILL_LIGHT_COLOR[0], FILL_LIGHT_COLOR[1], FILL_LIGHT_COLOR[2]);
    _mainRenderer->AddLight(keyLight);
    _mainRenderer->AddLight(fillLight);
}

void ZEVARenderer::setupSiteMarker()
{
    _siteMarkerSphere = vtkSmartPointer<vtkSphereSource>::New();
    _siteMarkerSphere->SetRadius(_style.siteMarkerRadius);
    _siteMarkerMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    _siteMarkerMapper->SetInputConnection(_siteMarkerSphere->GetOutputPort());
    _siteMarkerActor = vtkSmartPointer<vtkActor>::New();
    _siteMarkerActor->SetMapper(_siteMarkerMapper);
    _siteMarkerActor->VisibilityOn();
    _siteMarkerActor->GetProperty()->SetColor(_style.siteMarkerColor);
    _siteMarkerActor->GetProperty()->SetAmbient(1.0);
    _siteMarkerActor->GetProperty()->SetDiffuse(1.0);
}

// DEFAULT_STYLE gives the fallback for each key. The radius lands in _style only; the sphere takes
// it in setupSiteMarker, so later reloads recolour the marker but keep its size.
void ZEVARenderer::loadStyle(bool night)
{
    ZEVALog::Instance()->logDebug("ZEVARenderer::loadStyle() called.");
    ZEVAVisualStyle const style(STYLE_PART, night);
    Style const& d = DEFAULT_STYLE;
    readColor(style, KEY_SITE_MARKER_COLOR, _style.siteMarkerColor, d.siteMarkerColor);
    _style.siteMarkerRadius = style.value(KEY_SITE_MARKER_RADIUS, d.siteMarkerRadius);
    readColor(style, KEY_BACKGROUND_COLOR, _style.backgroundColor, d.backgroundColor);
    readColor(style, KEY_AMBIENT_COLOR, _style.ambientColor, d.ambientColor);
    readColor(style, KEY_LIGHT_COLOR, _style.lightColor, d.lightColor);
    readColor(style, KEY_COLORSCALE_BACKGROUND_COLOR, _style.colorBarBackgroundColor, d.colorBarBackgroundColor);
    readColor(style, KEY_LEGEND_TEXT_COLOR, _style.legendTextColor, d.legendTextColor);
    ZEVALog::Instance()->logDebug("ZEVARenderer::loadStyle() finished.");
}

// Reloads the style for the current mode and applies it. Light 0 is the key light, added first in
// setupLights; the fill light keeps its fixed colour. The legend and site marker are recoloured
// only when they exist.
void ZEVARenderer::updateLights()
{
    loadStyle(_nightMode);
    if (!_mainRenderer)
        return;
    _colorBarRenderer->SetBackground(_style.colorBarBackgroundColor);
    _mainRenderer->SetBackground(_style.backgroundColor);
    _mainRenderer->SetAmbient(_style.ambientColor);
    if (vtkLight* keyLight = vtkLight::SafeDownCast(_mainRenderer->GetLights()->GetItemAsObject(0)))
        keyLight->SetColor(_style.lightColor);
    if (_legend)
        _legend->GetEntryTextProperty()->SetColor(_style.legendTextColor);
    _compassRepresentation->toggleDisplayMode(_nightMode);
    if (_siteMarkerActor)
        _siteMarkerActor->GetProperty()->SetColor(_style.siteMarkerColor);
}

// Clears both renderers' prop lists for the new scene, then adds back each optional prop according
// to its flag.
void ZEVARenderer::setVisualization(ZEVAVisualizationPipelineItem::Ptr item)
{
    ZEVALog::Instance()->logDebug("ZEVARenderer::setVisualization() called.");
    vtkSmartPointer<vtkTimerLog> const timer = ZEVAVisualStyle::startedTimer();

    _currentVisualization = item;
    Q_ASSERT(_currentVisualization);
    Q_ASSERT(_currentVisualization->getResults());
    // Debug builds stop at the asserts. Release builds log and return with the new item stored and
    // the old props still shown.
    if (!_currentVisualization || !_currentVisualization->getResults()) {
        ZEVALog::Instance()->logError("ZEVARenderer::setVisualization(): no finished scene to show.");
        return;
    }

    _mainRenderer->RemoveAllViewProps();
    // The colour-bar renderer leaves the window and comes back only if the colour scale is shown
    // and a bar exists.
    _window->RemoveRenderer(_colorBarRenderer);
    _colorBarRenderer->RemoveAllViewProps();

    _mainRenderer->AddViewProp(_currentVisualization->getResults());
    // The site marker is shown only for a scene with a named radar site, placed at the radar's
    // position.
    if (!_currentVisualization->getRadarSiteName().isEmpty()) {
        ZEVAPoint3D const& site = _currentVisualization->getRadarPosition();
        _siteMarkerActor->SetPosition(site.x, site.y, site.z);
        _mainRenderer->AddViewProp(_siteMarkerActor);
    }
    // RemoveAllViewProps also dropped the cursor's assembly; showCursor restores it according to
    // the recorded cursor state.
    if (_pointWidget)
        showCursor(_pointWidgetEnabled);

    if (_showCompass)
        _mainRenderer->AddViewProp(_compassRepresentation);
    if (_showLegend && _legend)
        _mainRenderer->AddViewProp(_legend);
    if (_showColorScale && _colorBar) {
        _window->AddRenderer(_colorBarRenderer);
        _colorBarRenderer->AddViewProp(_colorBar);
    }

    ZEVALog::Instance()->logDebug("..action took " + ZEVAVisualStyle::elapsedSeconds(timer) + " seconds.");
    ZEVALog::Instance()->logDebug("ZEVARenderer::setVisualization() finished.");
}

// Leaves only the compass, whatever the compass flag says; the colour-bar renderer stays in the
// window.
void ZEVARenderer::removeVisualization()
{
    ZEVALog::Instance()->logDebug("ZEVARenderer::removeVisualization() called.");
    _mainRenderer->RemoveAllViewProps();
    _mainRenderer->AddViewProp(_compassRepresentation);
    _currentVisualization.reset();
    ZEVALog::Instance()->logDebug("ZEVARenderer::removeVisualization() finished.");
}

// Needs a frame with 3D data, its file and product settings, plus settings; otherwise it logs and
// keeps the previous legend and colour bar. An empty legend removes the old one, and every
// accepted call rebuilds the colour bar.
void ZEVARenderer::setInfoData(ZEVADataFrame::CPtr frame, ZEVAGeneralSettings::CPtr settings)
{
    Q_ASSERT(frame);
    Q_ASSERT(frame && frame->getData3d());
    Q_ASSERT(settings);
    if (!frame || !frame->getData3d() || !settings || !frame->getProductSettings()
        || !frame->getData3d()->getFile()) {
        ZEVALog::Instance()->logError("ZEVARenderer::setInfoData(): no frame with 3D data and settings.");
        return;
    }
    _infoFrame = frame;
    _infoSettings = settings;
    _legendLines = frame->getLegend(settings);
    if (_legendLines.isEmpty()) {
        if (_legend)
            _mainRenderer->RemoveViewProp(_legend);
        _legend = nullptr;
        ZEVALog::Instance()->logDebug("No legend!");
    } else {
        buildLegend();
    }
    buildColorBar(frame);
}

// Builds a new legend box with one entry per legend line and swaps it into the main renderer at
// once, whatever the legend flag; setVisualization applies the flag later.
void ZEVARenderer::buildLegend()
{
    vtkNew<vtkTextProperty> text;
    text->SetFontFamilyToArial();
    text->SetFontSize(LEGEND_FONT_SIZE);
    text->SetVerticalJustificationToTop();
    text->SetJustificationToLeft();
    text->SetColor(_style.legendTextColor);

    vtkNew<vtkProperty2D> box;
    box->SetOpacity(LEGEND_OPACITY);
    box->SetColor(0.0, 0.0, 0.0);

    vtkSmartPointer<vtkLegendBoxActor> legend = vtkSmartPointer<vtkLegendBoxActor>::New();
    legend->SetPosition(LEGEND_POSITION[0], LEGEND_POSITION[1]);
    legend->SetPosition2(LEGEND_SIZE[0], LEGEND_SIZE[1]);
    legend->BorderOff();
    legend->SetNumberOfEntries(_legendLines.size());
    legend->SetEntryTextProperty(text);
    // VTK prints a line to standard output at every render for each entry without a symbol; a
    // symbol of one point and no cells draws nothing.
    vtkNew<vtkPolyData> noSymbol;
    vtkNew<vtkPoints> point;
    point->InsertNextPoint(0.0, 0.0, 0.0);
    noSymbol->SetPoints(point);
    for (int i = 0; i < _legendLines.size(); ++i) {
        QString const prefix = "Legend " + QString::number(i) + " ";
        ZEVALog::Instance()->logDebug(prefix + _legendLines.at(i));
        legend->SetEntrySymbol(i, noSymbol);
        // Stored as UTF-8 bytes; the debug lines before and after show the text given and the text
        // VTK keeps.
        legend->SetEntryString(i, _legendLines.at(i).toUtf8().constData());
        ZEVALog::Instance()->logDebug(prefix + QString::fromUtf8(legend->GetEntryString(i)));
    }
    legend->SetProperty(box);
    legend->VisibilityOn();

    if (_legend)
        _mainRenderer->RemoveViewProp(_legend);
    _legend = legend;
    _mainRenderer->AddViewProp(_legend);
}

// The bar goes into the colour-bar renderer at once, but it shows only while setVisualization has
// put that renderer into the window.
void ZEVARenderer::buildColorBar(ZEVADataFrame::CPtr frame)
{
    ZEVAColormap const scale(frame->getProductSettings()->getColorMap(),
                             frame->getData3d()->getFile()->getDataType(), ZEVAColormap::DISPLAY_VALUES);
    _colorBar = scale.makeBar(scale.getUnits(), 0.1, 0.05, 0.8, 0.95);
    _colorBarRenderer->RemoveAllViewProps();
    _colorBarRenderer->AddViewProp(_colorBar);
}

void ZEVARenderer::toggleCompass(bool on)
{
    ZEVALog::Instance()->logDebug(QString("--- ZEVARenderer: Compass ") + (on ? "on" : "off"));
    _showCompass = on;
}

void ZEVARenderer::toggleColorScale(bool on)
{
    ZEVALog::Instance()->logDebug(QString("--- ZEVARenderer: Color bar ") + (on ? "on" : "off"));
    _showColorScale = on;
}

void ZEVARenderer::toggleLegend(bool on)
{
    ZEVALog::Instance()->logDebug(QString("--- ZEVARenderer: Legend ") + (on ? "on" : "off"));
    _showLegend = on;
}

// Does nothing without a cursor. Unlike the other toggles it acts at once; force reapplies an
// unchanged state, so enable true with force shows an already enabled cursor again.
void ZEVARenderer::togglePointWidget(bool enable, bool force)
{
    if (!_pointWidget)
        return;
    if (!force && enable == _pointWidgetEnabled)
        return;
    ZEVALog::Instance()->logDebug(enable ? "ZEVARenderer::togglePointWidget(): enabled." : "ZEVARenderer::togglePointWidget(): disabled.");
    showCursor(enable);
    _pointWidgetEnabled = enable;
}

// Enables the widget and adds its prop assembly together, or disables and removes them together,
// as the cursor's calling order requires.
void ZEVARenderer::showCursor(bool enable)
{
    if (enable) {
        _pointWidget->SetEnabled(1);
        _mainRenderer->AddViewProp(_pointWidget->getPropAssembly());
    } else {
        _pointWidget->SetEnabled(0);
        _mainRenderer->RemoveViewProp(_pointWidget->getPropAssembly());
    }
}

void ZEVARenderer::render()
{
    ZEVALog::Instance()->logDebug("ZEVARenderer::render() called.");
    vtkSmartPointer<vtkTimerLog> timer = ZEVAVisualStyle::startedTimer();
    // The compass follows the camera before the one draw of the window, which draws it too.
    _compassRepresentation->cameraMoved(_cameraInteractor);
    _cameraInteractor->render();
    ZEVALog::Instance()->logDebug("..rendering took " + ZEVAVisualStyle::elapsedSeconds(timer) + " seconds.");
    ZEVALog::Instance()->logDebug("ZEVARenderer::render() finished.");
}

// Draws through the interactor and then through the window directly.
void ZEVARenderer::renderWindow()
{
    ZEVALog::Instance()->logDebug("ZEVARenderer::renderWindow() called.");
    vtkSmartPointer<vtkTimerLog> timer = ZEVAVisualStyle::startedTimer();
    _window->GetInteractor()->Render();
    _window->Render();
    ZEVALog::Instance()->logDebug("..rendering took " + ZEVAVisualStyle::elapsedSeconds(timer) + " seconds.");
    ZEVALog::Instance()->logDebug("ZEVARenderer::renderWindow() finished.");
}

// Resets the camera with no explicit position, then applies it as the constructor does.
void ZEVARenderer::resetCamera()
{
    _cameraInteractor->resetCamera();
    _cameraInteractor->applyCamera(false);
}

vtkSmartPointer<ZEVACameraInteractor> ZEVARenderer::getCameraInteractor() const
{
    return _cameraInteractor;
}

vtkSmartPointer<ZEVAPointWidget> ZEVARenderer::getPointWidget() const
{
    return _pointWidget;
}

// The raw pointers returned here stay valid while this renderer holds its references.
vtkRenderer* ZEVARenderer::getMainRenderer() const
{
    return _mainRenderer;
}

vtkRenderer* ZEVARenderer::getColorBarRenderer() const
{
    return _colorBarRenderer;
}

// Null until setInfoData yields a non-empty legend, and null again after an empty one.
vtkLegendBoxActor* ZEVARenderer::getLegend() const
{
    return _legend;
}

// Null until the first accepted setInfoData.
vtkScalarBarActor* ZEVARenderer::getColorBar() const
{
    return _colorBar;
}

vtkActor* ZEVARenderer::getSiteMarker() const
{
    return _siteMarkerActor;
}

vtkCompassWidget* ZEVARenderer::getCompassWidget() const
{
    return _compassWidget;
}

ZEVACompassRepresentation* ZEVARenderer::getCompassRepresentation() const
{
    return _compassRepresentation;
}
