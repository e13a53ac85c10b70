// The viewer's main road in live mode: latency, sequences, GUI gaps, memory and camera interaction.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" build/bench/ZEVAVolumerLiveBench [options]
//
//   --files N      volumes renamed in one after another for the latency (default 5)
//   --frames N     frames of the short sequence, 5 minutes apart, 3-hour span (default 36)
//   --long N       frames of the long sequence, 24-hour span (default 288; 0 leaves it out)
//   --renders N    camera steps of the interaction run (default 60)
//
// The main window runs in this process at 1280 x 1024 with a private home and product directories
// in a temporary folder. Volumes are 250 x 250 x 15 8-bit reflectivity of the sample writer.
// Latency: from the rename into the watched directory until the window shows that volume and is
// idle. Sequence: from the window's delayed start until its newest frame is shown, then playing at
// the fastest speed until every frame has been shown once. Long sequence: the same on 288 frames;
// a 10 ms timer notes the longest gap of the GUI thread from the start of the shown window on and
// lists every gap over 100 ms. Peak memory is the process's high-water
// mark after each part. Interaction: the camera orbits the shown volume, one render per step, alone
// and again with the extra window open on the same moment; then on a moment with every layer shown
// (2D product, terrain, landmarks, grid and rings).
#include "BenchSupport.h"
#include "SampleData.h"
#include "SampleTerrain.h"
#include "ZEVAApplication.h"
#include "ZEVADoubleModeDialog.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAGui.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <QVTKOpenGLNativeWidget.h>
#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using BenchSupport::GapMeter;
using BenchSupport::median;

int const WIDTH = 1280;
int const HEIGHT = 1024;
int const WAIT_TIMEOUT_MS = 600000;
int const SPAN_3_HOURS = 0;
int const SPAN_24_HOURS = 3;
int const INTERVAL_5_MIN = 0;
int const FASTEST_SPEED = 0;
int const FIRST_PAINT_MS = 500;

struct Options
{
    int files = 5;
    int frames = 36;
    int longFrames = 288;
    int renders = 60;
};

// The process's peak resident memory in MB (VmHWM).
double peakMemoryMb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (QByteArray const& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0.0;
}

// Runs the event loop until the predicate holds; false on timeout.
bool waitFor(std::function<bool()> const& done, int timeoutMs = WAIT_TIMEOUT_MS)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class LiveRun
{
public:
    LiveRun()
    {
        for (char const* sub : { "3d", "2d", "geo", "staging" })
            QDir(_dir.path()).mkpath(sub);
    }

    ~LiveRun() { closeWindow(); }

    static QDateTime at(int minutes)
    {
        return QDateTime(QDate(2026, 6, 15), QTime(0, 0), Qt::UTC).addSecs(60 * minutes);
    }

    // A volume written outside the watched directory and renamed into it.
    bool deliver(QDateTime const& time, QElapsedTimer* renamed = nullptr) const
    {
        SampleData::SampleProduct sampleFile;
        sampleFile.time = time;
        QString const name = SampleData::productFileName(sampleFile);
        QString const staged = _dir.filePath("staging/" + name);
        QString error;
        if (!SampleData::writeProductFile(staged, sampleFile, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(staged), qPrintable(error));
            return false;
        }
        if (renamed)
            renamed->start();
        return QFile::rename(staged, _dir.filePath("3d/" + name));
    }

    // Z and V volumes, the MAX and SRI products of one moment, terrain under the whole grid and the
    // landmarks of the area (in the home's settings folder, where the viewer looks for them).
    bool deliverWithEveryLayer(QDateTime const& time) const
    {
        SampleData::SampleDataSet set;
        set.dir3d = _dir.filePath("3d");
        set.dir2d = _dir.filePath("2d");
        set.count = 1;
        set.endTime = time;
        QString error;
        QString const settingsFolder = QFileInfo(QSettings().fileName()).absolutePath();
        bool const written = SampleData::writeSampleDataSet(set, nullptr, &error)
            && SampleTerrain::writeSampleTerrain(_dir.filePath("geo"), settingsFolder, set.siteLatitude,
                                                 set.siteLongitude, nullptr, &error, set.halfDiagonalM());
        if (!written)
            std::fprintf(stderr, "cannot write the sample moment: %s\n", qPrintable(error));
        return written;
    }

    // Switches on every layer that is off, as an operator would with the layer buttons.
    bool showEveryLayer()
    {
        for (QPushButton* button : _window->findChildren<QPushButton*>(QRegularExpression("^pushButton_.*Visible$"))) {
            if (!button->isChecked())
                button->click();
        }
        return waitFor([&] { return !_window->isBusy(); });
    }

    bool storeSettings(int timeSpanIndex) const
    {
        ZEVAGeneralSettings settings;
        settings.set3DDir(_dir.filePath("3d"));
        settings.set2DDir(_dir.filePath("2d"));
        settings.setGeoDir(_dir.filePath("geo"));
        settings.setLiveMode(true);
        settings.setLiveSite("KORPPOO");
        settings.setLiveProduct3d("CAPPI - Z");
        settings.setLiveProduct2d("MAX");
        settings.setAnimTimeSpan(timeSpanIndex);
        settings.setAnimFrameInterval(INTERVAL_5_MIN);
        settings.setAnimSpeed(FASTEST_SPEED);
        return settings.save();
    }

    // Shows the window, lets it paint as it does during its start delay, and starts it without the
    // rest of that delay; true once the newest volume is shown. The gap meter, if any, runs from the
    // start on (construction and first paint are the start-up benchmark's matter).
    bool openWindow(QDateTime const& newest, GapMeter* gaps = nullptr, QElapsedTimer* started = nullptr)
    {
        _window.reset(new ZEVAGUI());
        _window->resize(WIDTH, HEIGHT);
        _window->show();
        QElapsedTimer painting;
        painting.start();
        waitFor([&] { return _window->windowHandle()->isExposed() && painting.elapsed() > FIRST_PAINT_MS; });
        if (gaps)
            gaps->start();
        if (started)
            started->start();
        _window->initialize();
        return waitUntilShown(newest);
    }

    void closeWindow()
    {
        if (_window)
            _window->close();
        _window.reset();
    }

    bool waitUntilShown(QDateTime const& dataTime) const
    {
        return waitFor([&] { return shownTime() == dataTime && !_window->isBusy(); });
    }

    QDateTime shownTime() const
    {
        ZEVADataFrame::CPtr const frame = _window->getCurrentDataFrame();
        return frame && frame->getData3d() ? frame->getData3d()->getFile()->getDataTime() : QDateTime();
    }

    // Plays from the first frame at the fastest speed until playback stops on the last.
    bool playThrough()
    {
        _window->comboBox_animSpeed->setCurrentIndex(FASTEST_SPEED);
        _window->comboBox_animLoopMode->setCurrentIndex(0);
        _window->animPlay();
        return _window->isPlaying() && waitFor([&] { return !_window->isPlaying(); });
    }

    // Renders per second while the camera orbits the shown volume.
    double orbit(int steps)
    {
        vtkRenderWindow* renderWindow = _window->vtkWidget->renderWindow();
        vtkRenderer* renderer = renderWindow->GetRenderers()->GetFirstRenderer();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < steps; ++i) {
            renderer->GetActiveCamera()->Azimuth(360.0 / steps);
            renderWindow->Render();
            QCoreApplication::processEvents();
        }
        return steps / (clock.nsecsElapsed() / 1e9);
    }

    // Opens the extra window on the shown moment and waits until it shows its own scene.
    bool openExtraWindow()
    {
        _window->extraWindow->trigger();
        ZEVADoubleModeDialog* extra = _window->findChild<ZEVADoubleModeDialog*>();
        return extra && waitFor([&] { return extra->isVisible() && !extra->windowTitle().startsWith("Loading"); });
    }

    int frameCount() const { return _window->horizontalSlider_animPosition->maximum() + 1; }

private:
    QTemporaryDir _dir;
    std::unique_ptr<ZEVAGUI> _window;
};

void latency(Options const& options)
{
    LiveRun run;
    if (!run.deliver(LiveRun::at(0)) || !run.storeSettings(SPAN_3_HOURS) || !run.openWindow(LiveRun::at(0)))
        return;
    std::vector<double> seconds;
    for (int i = 1; i <= options.files; ++i) {
        QElapsedTimer clock;
        if (!run.deliver(LiveRun::at(5 * i), &clock) || !run.waitUntilShown(LiveRun::at(5 * i))) {
            std::fprintf(stderr, "volume %d was not shown\n", i);
            return;
        }
        seconds.push_back(clock.nsecsElapsed() / 1e9);
    }
    std::printf("live latency, rename to shown (%d x %d): median %.3f s, min %.3f s, max %.3f s (%d files)\n", WIDTH,
                HEIGHT, median(seconds), *std::min_element(seconds.begin(), seconds.end()),
                *std::max_element(seconds.begin(), seconds.end()), options.files);
    double const alone = run.orbit(options.renders);
    std::printf("camera orbit with the default layers (%d x %d): %.1f renders per second (%d steps)\n", WIDTH, HEIGHT,
                alone, options.renders);
    if (!run.openExtraWindow()) {
        std::fprintf(stderr, "the extra window did not show its scene\n");
        return;
    }
    double const beside = run.orbit(options.renders);
    std::printf("camera orbit with the extra window open: %.1f renders per second (%.0f %% of the main view alone)\n",
                beside, 100.0 * beside / alone);
}

void orbitWithEveryLayer(Options const& options)
{
    LiveRun run;
    if (!run.deliverWithEveryLayer(LiveRun::at(0)) || !run.storeSettings(SPAN_3_HOURS)
        || !run.openWindow(LiveRun::at(0)) || !run.showEveryLayer()) {
        std::fprintf(stderr, "the moment with every layer was not shown\n");
        return;
    }
    std::printf("camera orbit with every layer, 2D product, terrain and landmarks included (%d x %d): %.1f renders "
                "per second (%d steps)\n",
                WIDTH, HEIGHT, run.orbit(options.renders), options.renders);
}

void sequence(char const* what, int frames, int timeSpanIndex)
{
    LiveRun run;
    for (int i = 0; i < frames; ++i) {
        if (!run.deliver(LiveRun::at(5 * i)))
            return;
    }
    if (!run.storeSettings(timeSpanIndex))
        return;
    GapMeter gaps(10);
    QElapsedTimer clock;
    if (!run.openWindow(LiveRun::at(5 * (frames - 1)), &gaps, &clock)) {
        std::fprintf(stderr, "%s: newest frame not shown\n", what);
        return;
    }
    double const newestShown = clock.nsecsElapsed() / 1e9;
    double const startGap = gaps.stop();
    gaps.start();
    clock.start();
    bool const played = run.playThrough();
    double const allShown = clock.nsecsElapsed() / 1e9;
    double const playGap = gaps.stop();
    std::printf("%s: %d frames in the sequence; newest shown %.2f s after the start; every frame "
                "shown after %.2f s more%s\n",
                what, run.frameCount(), newestShown, allShown, played ? "" : " (playback did not end)");
    std::printf("%s: longest GUI thread gap %.0f ms while starting, %.0f ms while playing; peak memory %.0f MB\n",
                what, startGap, playGap, peakMemoryMb());
}

bool parseOptions(QStringList const& arguments, Options* options)
{
    for (int i = 1; i < arguments.size(); ++i) {
        QString const argument = arguments.at(i);
        if (i + 1 >= arguments.size())
            return false;
        int const value = arguments.at(++i).toInt();
        if (argument == "--files")
            options->files = std::max(1, value);
        else if (argument == "--frames")
            options->frames = std::max(1, value);
        else if (argument == "--long")
            options->longFrames = std::max(0, value);
        else if (argument == "--renders")
            options->renders = std::max(1, value);
        else
            return false;
    }
    return true;
}

}

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
    QCoreApplication::setApplicationName("ZEVA3D");
    Options options;
    if (!parseOptions(QCoreApplication::arguments(), &options)) {
        std::fprintf(stderr, "usage: %s [--files N] [--frames N] [--long N] [--renders N]\n", argv[0]);
        return 2;
    }
    latency(options);
    orbitWithEveryLayer(options);
    sequence("3-hour sequence", options.frames, SPAN_3_HOURS);
    if (options.longFrames > 0)
        sequence("24-hour sequence", options.longFrames, SPAN_24_HOURS);
    return 0;
}
