#ifndef ZEVARENDERER_H
#define ZEVARENDERER_H

#include "ZEVADataFrame.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAVisualizationPipeline.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

#include <vtkSmartPointer.h>

class ZEVACameraInteractor;
class ZEVACameraInteractorObserver;
class ZEVACompassRepresentation;
class ZEVAPointWidget;
class ZEVAPointWidgetObserver;
class vtkActor;
class vtkCompassWidget;
class vtkLegendBoxActor;
class vtkPolyDataMapper;
class vtkRenderWindow;
class vtkRenderer;
class vtkScalarBarActor;
class vtkSphereSource;

// The scene of one 3D view on a render window that already has an interactor: a main renderer
// with a key and a fill light, a narrow colour-bar renderer at the upper left, the camera navigator
// as the interactor style, the compass, the 3D cursor (not with noInteraction), a site marker, a
// legend box and a colour bar. Shows one finished pipeline item at a time; colours come from the
// style groups "RENDERER_DAY" and "RENDERER_NIGHT".
//
// For a new picture owners call setInfoData (for legend and colour bar), the toggles,
// setVisualization and render. Everything runs on the thread that owns the render window. An
// interactor that is not yet enabled (the service's generic one) is enabled, so that renders
// through it reach the window.
class ZEVARenderer : public QObject
{
    Q_OBJECT

public:
    typedef boost::shared_ptr<ZEVARenderer> Ptr;

    // Look of the scene from the style file; the defaults are the same by day and by night.
    struct Style
    {
        double siteMarkerColor[3];
        double siteMarkerRadius;
        double backgroundColor[3];
        double ambientColor[3];
        double lightColor[3];
        double colorBarBackgroundColor[3];
        double legendTextColor[3];
    };

    static QString const STYLE_PART;

    // The observers are not owned and may be null; with noInteraction (off-screen use) there is no
    // cursor, the camera observer is not told and the compass cannot be clicked.
    ZEVARenderer(vtkRenderWindow* window, ZEVACameraInteractorObserver* cameraObserver,
                 ZEVAPointWidgetObserver* cursorObserver, bool noInteraction);
    ~ZEVARenderer() override;

    // Shows a finished item (it and its results must exist) in place of the previous one, with
    // site marker, cursor, compass, legend and colour bar as switched.
    void setVisualization(ZEVAVisualizationPipelineItem::Ptr item);
    // Empties the scene but for the compass; the colour bar stays.
    void removeVisualization();
    // Builds legend and colour bar of a frame; frame, its 3D data and settings must exist.
    void setInfoData(ZEVADataFrame::CPtr frame, ZEVAGeneralSettings::CPtr settings);

    // Show flags; they take effect at the next setVisualization.
    void toggleCompass(bool on);
    void toggleColorScale(bool on);
    void toggleLegend(bool on);
    // Switches the cursor when the request differs from its state or force is set.
    void togglePointWidget(bool enable, bool force);

    // Renders through the navigator, then lets the compass show the current camera and renders it.
    void render();
    // Renders through the interactor, then the window itself.
    void renderWindow();
    // The navigator's home view, applied so that the camera observer hears a reset.
    void resetCamera();

    void loadStyle(bool night);
    // Loads the style of the night mode and gives its colours to the scene.
    void updateLights();
    void setNightMode(bool night) { _nightMode = night; }
    bool isNightMode() const { return _nightMode; }

    vtkSmartPointer<ZEVACameraInteractor> getCameraInteractor() const;
    vtkSmartPointer<ZEVAPointWidget> getPointWidget() const;

    // The window the scene was built on; not owned.
    vtkRenderWindow* getRenderWindow() const { return _window; }
    ZEVAVisualizationPipelineItem::Ptr getCurrentVisualization() const { return _currentVisualization; }
    // The frame and settings of the last setInfoData; empty before it.
    ZEVADataFrame::CPtr getInfoFrame() const { return _infoFrame; }
    ZEVAGeneralSettings::CPtr getInfoSettings() const { return _infoSettings; }
    QStringList const& getLegendLines() const { return _legendLines; }
    Style const& getStyle() const { return _style; }
    bool isCompassShown() const { return _showCompass; }
    bool isColorScaleShown() const { return _showColorScale; }
    bool isLegendShown() const { return _showLegend; }
    bool isPointWidgetEnabled() const { return _pointWidgetEnabled; }
    vtkRenderer* getMainRenderer() const;
    vtkRenderer* getColorBarRenderer() const;
    vtkLegendBoxActor* getLegend() const;
    vtkScalarBarActor* getColorBar() const;
    vtkActor* getSiteMarker() const;
    vtkCompassWidget* getCompassWidget() const;
    ZEVACompassRepresentation* getCompassRepresentation() const;

private:
    ZEVARenderer(ZEVARenderer const&) = delete;
    ZEVARenderer& operator=(ZEVARenderer const&) = delete;

    void createRenderers();
    void setupNavigator();
    void setupCompass();
    // Cursor, owner's camera callback and compass clicks: not for off-screen use.
    void setupInteraction();
    void setupLights();
    void setupSiteMarker();
    void buildLegend();
    void buildColorBar(ZEVADataFrame::CPtr frame);
    void showCursor(bool enable);
    void detachFromInteractor();

    vtkRenderWindow* _window;
    ZEVACameraInteractorObserver* _cameraObserver;
    ZEVAPointWidgetObserver* _cursorObserver;
    bool _noInteraction;
    vtkSmartPointer<vtkRenderer> _mainRenderer;
    vtkSmartPointer<ZEVACameraInteractor> _cameraInteractor;
    ZEVAVisualizationPipelineItem::Ptr _currentVisualization;
    bool _nightMode;
    bool _showCompass;
    bool _showColorScale;
    bool _showLegend;
    vtkSmartPointer<vtkCompassWidget> _compassWidget;
    vtkSmartPointer<ZEVACompassRepresentation> _compassRepresentation;
    vtkSmartPointer<ZEVAPointWidget> _pointWidget;
    bool _pointWidgetEnabled;
    ZEVADataFrame::CPtr _infoFrame;
    ZEVAGeneralSettings::CPtr _infoSettings;
    QStringList _legendLines;
    vtkSmartPointer<vtkLegendBoxActor> _legend;
    vtkSmartPointer<vtkRenderer> _colorBarRenderer;
    vtkSmartPointer<vtkScalarBarActor> _colorBar;
    vtkSmartPointer<vtkActor> _siteMarkerActor;
    vtkSmartPointer<vtkSphereSource> _siteMarkerSphere;
    vtkSmartPointer<vtkPolyDataMapper> _siteMarkerMapper;
    Style _style;
    // Observer tags of the callbacks this renderer hung on the navigator and the compass widget.
    QList<unsigned long> _navigatorTags;
    unsigned long _compassTag;
};

#endif
