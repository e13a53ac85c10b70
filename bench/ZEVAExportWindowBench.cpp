// Saving a picture from the export window against the background service's way of writing the
// same frame at the same size (off-screen capture and atomic picture writer, as the service does).
//
//   xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" build/bench/ZEVAExportWindowBench [--runs N]
//
// A 250 x 250 x 15 reflectivity volume is shown in a 640 x 480 3D view; each run saves it as a
// 1900 x 1200 PNG. Prints the median times and their ratio (export window / service).
#include "BenchSupport.h"
#include "SampleData.h"

#include "ZEVAApplication.h"
#include "ZEVACameraInteractor.h"
#include "ZEVAConfig.h"
#include "ZEVADataStore.h"
#include "ZEVADialogParentInterface.h"
#include "ZEVAExportWindowDialog.h"
#include "ZEVAImageFile.h"
#include "ZEVAOffscreenCapture.h"
#include "ZEVAVisualization.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QThread>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkImageData.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchSupport::median;

// The saved picture's size, used by both routes so that each times the same work; the view on
// screen stays 640 x 480.
int const WIDTH = 1900;
int const HEIGHT = 1200;
// Upper bound for each waitFor call (two minutes); a wait that runs out makes main return 1.
int const WAIT_MS = 120000;

// Owner of the shown visualization and the dialog's parent in one.
class BenchMainWindow : public ZEVADialogParentInterface, public ZEVAVisualizationObserver
{
public:
    // Settings and display state are created once and shared, so the dialog-parent getters and the
    // visualization-observer getters hand out the same objects; frame and renderer stay null until
    // main fills them.
    BenchMainWindow()
        : settings(new ZEVAGeneralSettings)
        , state(new ZEVADisplayState)
    {
    }

    // Colormap and view angle are new default objects on every call, so nothing set on one
    // returned object is seen by the next caller.
    ZEVAColormap::CPtr getCurrentColorMap() const override { return ZEVAColormap::CPtr(new ZEVAColormap); }
    ZEVADataFrame::CPtr getCurrentDataFrame() const override { return frame; }
    ZEVAGeneralSettings::Ptr getCurrentGeneralSettings() const override { return settings; }
    ZEVADisplayState::CPtr getCurrentDisplayState() const override { return state; }
    ZEVAViewAngle::CPtr getCurrentViewAngle() const override { return ZEVAViewAngle::CPtr(new ZEVAViewAngle); }
    vtkSmartPointer<vtkDataSet> getCurrentVTK3DDataSet() const override { return nullptr; }
    ZEVARenderer::Ptr getCurrentRenderer() const override { return renderer; }

    // Set by the visualization's completion callback; main polls it through waitFor before handing
    // the results to the renderer.
    void visualizationFinished(ZEVAVisualization*) override { finished = true; }
    ZEVAGeneralSettings::CPtr getVisualizationGeneralSettings() override { return settings; }
    ZEVADisplayState::CPtr getVisualizationDisplayState() override { return state; }

    ZEVAGeneralSettings::Ptr settings;
    ZEVADisplayState::Ptr state;
    ZEVADataFrame::Ptr frame;
    ZEVARenderer::Ptr renderer;
    bool finished = false;
};

// Pumps the Qt event loop (up to 50 ms per pass, then a 5 ms sleep) until the condition holds or
// WAIT_MS has passed. The condition is checked once more at the end, so a success in the last pass
// still counts. Processing events is what lets queued work progress while main is blocked here.
template <typename Condition>
bool waitFor(Condition condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < WAIT_MS) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return condition();
}

// Queries the store with three wildcard filters and takes the first leaf; a null pointer while
// nothing is indexed lets waitFor keep polling.
ZEVAFileLeaf::Ptr findVolume(ZEVADataStore const& store)
{
    QVector<ZEVAFileLeaf::Ptr> leaves;
    store.getDataSequence(leaves, "*", "*", "*");
    return leaves.isEmpty() ? ZEVAFileLeaf::Ptr() : leaves.first();
}

} // namespace

int main(int argc, char** argv)
{
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    // Both the default surface format and the platform plugin are set before QApplication is
    // constructed, since the platform is chosen and widgets are created after that point.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
    QCoreApplication::setApplicationName("ZEVA3DExportBench");
    // indexOf gives -1 when the flag is absent and index 0 is the program name, so only a positive
    // index counts. A missing or non-numeric value gives 0 from toInt and is raised to 1: "--runs
    // x" means 1 run, and no flag means 5.
    int const runIndex = QCoreApplication::arguments().indexOf("--runs");
    int const runs = runIndex > 0 ? std::max(1, QCoreApplication::arguments().value(runIndex + 1).toInt()) : 5;

    QTemporaryDir dir;
    // The first four folders go to the store; "out" receives the pictures of both routes.
    // QTemporaryDir removes them all when main returns.
    for (char const* sub : { "3d", "2d", "geo", "cache", "out" })
        QDir().mkpath(dir.filePath(sub));
    SampleData::SampleProduct volume;
    volume.xPoints = volume.yPoints = 250;
    volume.zPoints = 15;
    QString error;
    // One sample volume is written under the sample writer's file name into the folder the store
    // watches as its 3D directory.
    if (!SampleData::writeProductFile(dir.filePath("3d/" + SampleData::productFileName(volume)), volume, &error)) {
        std::fprintf(stderr, "cannot write the volume: %s\n", qPrintable(error));
        return 1;
    }
    ZEVADataStore::Ptr store(new ZEVADataStore(nullptr));
    store->setDirectories(dir.filePath("3d"), dir.filePath("2d"), dir.filePath("geo"), dir.filePath("cache"));
    ZEVAFileLeaf::Ptr leaf;
    // The lambda both tests and keeps the found leaf, so leaf is set once the wait succeeds.
    if (!waitFor([&] { return (leaf = findVolume(*store)) != nullptr; }))
        return 1;

    BenchMainWindow main;
    QVTKOpenGLNativeWidget view;
    view.resize(640, 480);
    view.show();
    main.renderer.reset(new ZEVARenderer(view.renderWindow(), nullptr, nullptr, false));
    // The frame is keyed by the indexed leaf's site, time, product and configuration, so it refers
    // to the volume written above.
    main.frame.reset(new ZEVADataFrame(store, leaf->getSite(), leaf->getTime(), leaf->getProduct(),
                                       leaf->getConfiguration(), QString(), 3600, 1.5));
    ZEVAVisualization visualization(&main);
    visualization.setSourceData(main.frame);
    // The result is reported through visualizationFinished; getResults is used only after finished
    // is set.
    visualization.updateVisualization(true);
    if (!waitFor([&] { return main.finished; }))
        return 1;
    // One render with the info data and visualization results gives the dialog created below a
    // drawn scene to take its preview from.
    main.renderer->setInfoData(main.frame, main.settings);
    main.renderer->setVisualization(visualization.getResults());
    main.renderer->render();

    ZEVAExportSettings options;
    options.setWidth(WIDTH);
    options.setHeight(HEIGHT);
    options.setOutputFormat(ZEVAExportSettings::PNG);
    // Stored before the dialog is constructed, with the same size and format the service route is
    // given below.
    options.save();
    ZEVAExportWindowDialog dialog(nullptr, &main);
    // Timing starts only once the dialog has a full-size image, so the preview is not counted in
    // any run.
    if (!waitFor([&] { return !dialog.getFullSizeImage().isNull(); })) {
        std::fprintf(stderr, "the export window showed no preview\n");
        return 1;
    }

    std::vector<double> window;
    std::vector<double> service;
    for (int run = 0; run < runs; ++run) {
        QString const name = dir.filePath(QString("out/window%1.png").arg(run));
        // The save-file chooser is replaced by a lambda that returns this run's path, so saveImage
        // writes without asking; it is set again for each run to get a new name.
        ZEVAExportWindowDialog::setSaveFileChooser([&](QWidget*, QString const&, QString const&, QString const&) { return name; });
        QElapsedTimer timer;
        timer.start();
        bool const saved = dialog.saveImage();
        window.push_back(timer.nsecsElapsed() / 1e6);

        // The service's route for the same frame and size.
        timer.restart();
        // The scene carries the same visualization results, frame, settings and camera pose as the
        // shown view, and building it lies inside the service's timed span.
        ZEVAOffscreenCapture::Scene scene;
        scene.visualization = visualization.getResults();
        scene.frame = main.frame;
        scene.settings = main.settings;
        scene.cameraPosition = main.renderer->getCameraInteractor()->getCameraPosition();
        scene.cameraDirection = main.renderer->getCameraInteractor()->getCameraDirection();
        bool const written = ZEVAImageFile::write(ZEVAOffscreenCapture::capture(scene, WIDTH, HEIGHT),
                                                  ZEVAExportSettings::PNG, dir.filePath(QString("out/service%1.png").arg(run)));
        service.push_back(timer.nsecsElapsed() / 1e6);
        // Checked only after both times are recorded; any failed picture ends the benchmark with 1
        // and no summary.
        if (!saved || !written) {
            std::fprintf(stderr, "run %d: a picture was not written\n", run);
            return 1;
        }
    }
    // Ratio above 1 means the window is slower: 130 ms against 100 ms gives 1.30, the printed
    // limit, which is only reported and not enforced.
    double const windowMs = median(window);
    double const serviceMs = median(service);
    std::printf("export window save %dx%d: median %.1f ms\n", WIDTH, HEIGHT, windowMs);
    std::printf("service capture+write %dx%d: median %.1f ms\n", WIDTH, HEIGHT, serviceMs);
    std::printf("ratio (window / service): %.2f (limit 1.30)\n", windowMs / serviceMs);
    // Removes the settings file that options.save() wrote under this application's name, then
    // destroys the config.
    QFile::remove(QSettings().fileName());
    ZEVAConfig::destroy();
    return 0;
}
