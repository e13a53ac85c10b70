// The background service end to end, against a plain VTK program doing the same picture.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" build/bench/ZEVAVolumerdBench [options]
//
//   --service PATH   the zevavolumerd binary (default: src/service/zevavolumerd of this build)
//   --files N        volumes delivered one after another for the latency (default 7)
//   --burst N        volumes delivered at once (default 20)
//   --floor N        runs of the plain program after each latency file (default 1)
//   --volume         product rendered as a volume instead of the default iso-surface
//   --loglevel N     the service's log level (default 2; 3 writes its step timings)
//   --size WxH       the size of the pictures (default 1600x1200)
//   --keep DIR       keep the service's folder (settings, log, pictures) in DIR, a new or empty one
//
// The service runs as a process of its own (daemon mode) with its own account, settings and
// directories in a temporary folder, as it is deployed. Volumes of 250 x 250 x 15 8-bit
// reflectivity are written outside the watched directory and renamed into it; a picture of the
// chosen size is expected for each. Latency: from the rename to the finished image in the output
// directory, one volume at a time, split into the job the service logs and the rest (the watcher
// and the notification that bring the file to the job). Burst: all volumes renamed in at once, until the last image.
// Floor: the same file read, the same VTK filters and mapper, an off-screen render of the same size
// and a PNG write in this process, without the service around it.
#include "MinimalVtkPipeline.h"
#include "SampleData.h"
#include "ServiceSandbox.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace {

// The picture size, --size WxH.
int pictureWidth = 1600;
int pictureHeight = 1200;
int const START_TIMEOUT_MS = 30000;
int const STOP_TIMEOUT_MS = 30000;
int const WATCH_SETTLE_MS = 1000;
// A picture that takes longer than this counts as lost.
int const IMAGE_TIMEOUT_MS = 120000;
char const* const ACCOUNT = "zevabench";

std::atomic<bool> interrupted(false);
// The running service, for the crash handler.
std::atomic<int> servicePid(0);

void onSignal(int)
{
    interrupted = true;
}

// VTK aborts when it loses its X display: the service must not outlive the benchmark.
void onCrash(int signal)
{
    int const pid = servicePid;
    if (pid > 0)
        ::kill(pid, SIGTERM);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

struct Options
{
    QString service;
    int files = 7;
    int burst = 20;
    int floorRuns = 1;
    bool volume = false;
    int logLevel = 2;
    QString keep;
};

struct Figures
{
    std::vector<double> values;

    double median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        size_t const n = sorted.size();
        return n == 0 ? 0.0 : (n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]));
    }
    double min() const { return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end()); }
    double max() const { return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end()); }
};

double seconds(QElapsedTimer const& clock)
{
    return clock.nsecsElapsed() / 1e9;
}

QString readText(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The sample writer's default volume at the given minute after a fixed start.
SampleData::SampleProduct volumeAt(int minute)
{
    SampleData::SampleProduct sampleFile;
    sampleFile.time = QDateTime(QDate(2026, 6, 15), QTime(0, 0), Qt::UTC).addSecs(60 * minute);
    return sampleFile;
}

// Runs the event loop until the predicate holds, the timeout passes or the run is interrupted. The
// predicate is checked whenever the watched directory changes, and every 100 ms in case a change
// notice is missed.
template <typename Predicate>
bool waitInDirectory(QString const& directory, Predicate done, int timeoutMs)
{
    if (done())
        return true;
    QFileSystemWatcher watcher(QStringList() << directory);
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    auto check = [&] {
        if (done() || interrupted || clock.elapsed() > timeoutMs)
            loop.quit();
    };
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    poll.start(100);
    loop.exec();
    return done();
}

bool sleepFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !interrupted)
        QThread::msleep(10);
    return !interrupted;
}

// A service of its own: account, user database, system configuration, settings and directories
// in one folder; started as a daemon, stopped with SIGTERM when the object goes.
class ServiceRun
{
public:
    explicit ServiceRun(Options const& options)
        : _options(options)
    {
        _root = options.keep.isEmpty() ? _temporary.path() : QDir(options.keep).absolutePath();
    }

    ~ServiceRun() { stop(); }

    QString path(QString const& sub) const { return sandbox().path(sub); }
    ServiceSandbox sandbox() const { return ServiceSandbox(_root, ACCOUNT); }

    bool prepare()
    {
        if (_options.keep.isEmpty() && !_temporary.isValid())
            return false;
        if (!_options.keep.isEmpty() && QDir(_root).exists() && !QDir(_root).isEmpty()) {
            std::fprintf(stderr, "%s is not empty\n", qPrintable(_root));
            return false;
        }
        ServiceSandbox::Background background;
        background.width = pictureWidth;
        background.height = pictureHeight;
        return sandbox().create(background, _options.volume ? "\n[PRODUCT%20CAPPI%20Z]\nrendering=volume\n" : "");
    }

    // Starts the daemon and waits until it watches its directories.
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (QString const& entry : sandbox().environment())
            environment.insert(entry.section('=', 0, 0), entry.section('=', 1));
        QProcess launcher;
        launcher.setProcessEnvironment(environment);
        launcher.setProcessChannelMode(QProcess::ForwardedChannels);
        launcher.start(_options.service, sandbox().daemonArguments(_options.logLevel));
        if (!launcher.waitForFinished(START_TIMEOUT_MS) || launcher.exitCode() != 0) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(_options.service));
            launcher.kill();
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        while (_pid <= 0 && clock.elapsed() < START_TIMEOUT_MS && sleepFor(20))
            _pid = readText(path("pid")).trimmed().toInt();
        if (_pid <= 0) {
            std::fprintf(stderr, "the service wrote no pid file\n");
            return false;
        }
        servicePid = _pid;
        // At notice level the data store reports each watcher it creates, the 2D one after the 3D
        // one; a moment later both have listed their directories.
        QString const watching = "Directory watcher created for path: " + path("2d");
        while (!log().contains(watching) && alive()) {
            if (clock.elapsed() > START_TIMEOUT_MS || !sleepFor(20)) {
                std::fprintf(stderr, "the service does not watch %s\n", qPrintable(path("2d")));
                return false;
            }
        }
        return sleepFor(WATCH_SETTLE_MS) && alive();
    }

    bool alive() const
    {
        if (_pid <= 0 || ::kill(_pid, 0) != 0)
            return false;
        QString const stat = readText(QString("/proc/%1/stat").arg(_pid));
        return !stat.mid(stat.lastIndexOf(')') + 2).startsWith('Z');
    }

    // SIGTERM, then SIGKILL when the service has not ended within the timeout.
    void stop()
    {
        if (!alive())
            return;
        ::kill(_pid, SIGTERM);
        QElapsedTimer clock;
        clock.start();
        while (alive() && clock.elapsed() < STOP_TIMEOUT_MS)
            QThread::msleep(20);
        if (alive()) {
            std::fprintf(stderr, "the service did not end on SIGTERM; killed\n");
            ::kill(_pid, SIGKILL);
        }
        _pid = 0;
        servicePid = 0;
    }

    QString log() const { return readText(path("log")); }

    // The job times the service reports itself, in seconds.
    std::vector<double> jobTimes() const
    {
        std::vector<double> times;
        QRegularExpression const line("File visualized in ([0-9.]+) seconds\\.");
        QRegularExpressionMatchIterator match = line.globalMatch(log());
        while (match.hasNext())
            times.push_back(match.next().captured(1).toDouble());
        return times;
    }

    // Writes the volume beside the watched directory; rename() then delivers it at once.
    QString stage(SampleData::SampleProduct const& sampleFile)
    {
        QString const staged = path("staging/" + SampleData::productFileName(sampleFile));
        QString error;
        if (!SampleData::writeProductFile(staged, sampleFile, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(staged), qPrintable(error));
            return QString();
        }
        return staged;
    }

    bool deliver(QString const& staged)
    {
        QString const name = QFileInfo(staged).fileName();
        return std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path("3d/" + name)).constData())
               == 0;
    }

    QString imageOf(SampleData::SampleProduct const& sampleFile) const
    {
        return path("images/KORPPOO_Z_" + SampleData::productFileName(sampleFile).mid(3, 12) + ".png");
    }

    int imageCount() const { return QDir(path("images")).entryList({ "*.png" }, QDir::Files).size(); }

private:
    Options _options;
    QTemporaryDir _temporary;
    QString _root;
    int _pid = 0;
};

// One volume renamed in, timed until its picture is there.
bool measureOne(ServiceRun& service, int minute, Figures* latency)
{
    SampleData::SampleProduct const sampleFile = volumeAt(minute);
    QString const staged = service.stage(sampleFile);
    QString const image = service.imageOf(sampleFile);
    if (staged.isEmpty())
        return false;
    QElapsedTimer clock;
    clock.start();
    if (!service.deliver(staged))
        return false;
    if (!waitInDirectory(service.path("images"), [&] { return QFile::exists(image); }, IMAGE_TIMEOUT_MS)) {
        std::fprintf(stderr, "no picture for %s within %d s\n", qPrintable(staged), IMAGE_TIMEOUT_MS / 1000);
        return false;
    }
    latency->values.push_back(seconds(clock));
    return true;
}

struct BurstResult
{
    double total = 0.0;
    int images = 0;
    int missing = 0;
};

// All volumes renamed in at once; waits until every picture is there, or until none came for the
// picture timeout.
bool measureBurst(ServiceRun& service, int firstMinute, int count, BurstResult* result)
{
    std::vector<SampleData::SampleProduct> sampleFiles;
    QStringList staged;
    for (int i = 0; i < count; ++i) {
        sampleFiles.push_back(volumeAt(firstMinute + i));
        staged << service.stage(sampleFiles.back());
        if (staged.last().isEmpty())
            return false;
    }
    int const before = service.imageCount();
    QElapsedTimer clock;
    clock.start();
    for (QString const& file : staged)
        if (!service.deliver(file))
            return false;
    int seen = 0;
    while (seen < count) {
        int const last = seen;
        bool const progressed = waitInDirectory(service.path("images"),
                                                [&] { return service.imageCount() - before > last; }, IMAGE_TIMEOUT_MS);
        seen = service.imageCount() - before;
        if (!progressed)
            break;
    }
    result->total = seconds(clock);
    result->images = seen;
    for (SampleData::SampleProduct const& sampleFile : sampleFiles)
        if (!QFile::exists(service.imageOf(sampleFile)))
            ++result->missing;
    return true;
}

// The plain program on one of the delivered files: read, filters, mapper, render, PNG.
double runFloor(QString const& product, bool volume, QString const& png)
{
    SampleData::SampleProduct const sampleFile;
    MinimalVtkPipeline::VolumeFile file;
    file.path = QFile::encodeName(product).toStdString();
    file.xPoints = sampleFile.xPoints;
    file.yPoints = sampleFile.yPoints;
    file.zPoints = sampleFile.zPoints;

    // Reflectivity in raw 8-bit units (2 dBZ + 64); the product's defaults put the iso-surface at
    // the lowest value and the volume ramp from the lowest value to 70 % of the highest.
    vtkNew<vtkColorTransferFunction> colours;
    colours->AddRGBPoint(1.0, 0.4, 0.4, 0.4);
    colours->AddRGBPoint(84.0, 0.31, 0.67, 1.0);
    colours->AddRGBPoint(124.0, 0.0, 0.51, 0.0);
    colours->AddRGBPoint(164.0, 1.0, 0.55, 0.0);
    colours->AddRGBPoint(254.0, 0.8, 0.0, 0.8);

    QElapsedTimer clock;
    clock.start();
    vtkSmartPointer<vtkImageData> const samples = MinimalVtkPipeline::readVolume(file);
    if (!samples)
        return -1.0;
    vtkSmartPointer<vtkAlgorithm> const data =
        MinimalVtkPipeline::dataChain(samples, MinimalVtkPipeline::DataChainParameters());
    vtkSmartPointer<vtkProp> const prop =
        volume ? MinimalVtkPipeline::volumeProp(data, 1.0, 0.01, 197.0, 1.0, colours)
               : MinimalVtkPipeline::surfaceProp(data, MinimalVtkPipeline::IsoSurfaces{ { 1.0, 1.0 } }, colours);
    std::string const pngPath = QFile::encodeName(png).toStdString();
    if (!MinimalVtkPipeline::renderToPng(prop, samples->GetBounds(), pictureWidth, pictureHeight, pngPath))
        return -1.0;
    return seconds(clock);
}

bool parseOptions(QStringList const& arguments, Options* options)
{
    for (int i = 1; i < arguments.size(); ++i) {
        QString const argument = arguments.at(i);
        bool const hasValue = i + 1 < arguments.size();
        if (argument == "--volume")
            options->volume = true;
        else if (argument == "--service" && hasValue)
            options->service = arguments.at(++i);
        else if (argument == "--size" && hasValue) {
            QStringList const size = arguments.at(++i).split('x');
            pictureWidth = size.size() == 2 ? qMax(1, size.at(0).toInt()) : pictureWidth;
            pictureHeight = size.size() == 2 ? qMax(1, size.at(1).toInt()) : pictureHeight;
        } else if (argument == "--keep" && hasValue)
            options->keep = arguments.at(++i);
        else if (argument == "--files" && hasValue)
            options->files = qMax(1, arguments.at(++i).toInt());
        else if (argument == "--burst" && hasValue)
            options->burst = qMax(1, arguments.at(++i).toInt());
        else if (argument == "--floor" && hasValue)
            options->floorRuns = qMax(1, arguments.at(++i).toInt());
        else if (argument == "--loglevel" && hasValue)
            options->logLevel = arguments.at(++i).toInt();
        else
            return false;
    }
    return true;
}

void printFigures(char const* what, Figures const& figures)
{
    std::printf("%-44s median %7.3f s   min %7.3f s   max %7.3f s   (%zu)\n", what, figures.median(), figures.min(),
                figures.max(), figures.values.size());
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    options.service = QDir(QCoreApplication::applicationDirPath()).filePath("../src/service/zevavolumerd");
    if (!parseOptions(app.arguments(), &options)) {
        std::fprintf(stderr, "usage: %s [--service PATH] [--files N] [--burst N] [--floor N] [--volume] [--size WxH] "
                             "[--loglevel N] [--keep DIR]\n",
                     argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "needs an X display: run under xvfb-run -a -s \"-screen 0 1920x1200x24 -noreset\"\n");
        return 2;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGABRT, onCrash);
    std::signal(SIGSEGV, onCrash);

    ServiceRun service(options);
    if (!service.prepare() || !service.start())
        return 1;
    std::printf("zevavolumerd: %d x %d PNG, 250 x 250 x 15 8-bit Z volumes, %s\n", pictureWidth, pictureHeight,
                options.volume ? "volume rendering" : "iso-surface (default)");

    // The first picture of each process loads what later ones share; it is not counted.
    Figures first;
    if (!measureOne(service, 0, &first))
        return 1;
    QString const floorPicture = service.path("floor.png");
    QString const firstFile = service.path("3d/" + SampleData::productFileName(volumeAt(0)));
    if (runFloor(firstFile, options.volume, floorPicture) < 0.0) {
        std::fprintf(stderr, "the plain program failed on %s\n", qPrintable(firstFile));
        return 1;
    }
    std::printf("%-44s %7.3f s\n", "first picture after start (not counted)", first.values.front());

    // Service and plain program take turns on the same files, so that a change in the machine's
    // load hits both alike.
    Figures latency;
    Figures floor;
    Figures pairRatio;
    for (int i = 0; i < options.files; ++i) {
        int const minute = 1 + i;
        if (!measureOne(service, minute, &latency))
            return 1;
        QString const product = service.path("3d/" + SampleData::productFileName(volumeAt(minute)));
        for (int run = 0; run < options.floorRuns; ++run) {
            double const elapsed = runFloor(product, options.volume, floorPicture);
            if (elapsed < 0.0) {
                std::fprintf(stderr, "the plain program failed on %s\n", qPrintable(product));
                return 1;
            }
            floor.values.push_back(elapsed);
        }
        pairRatio.values.push_back(latency.values.back() / floor.values.back());
    }

    // Each volume has a time key of its own: minute 0 for the first, then the latency's, then the burst's.
    int const burstMinute = 1 + options.files;
    BurstResult burst;
    if (!measureBurst(service, burstMinute, options.burst, &burst))
        return 1;
    service.stop();

    // The plain program on the same files one after another, as the service had them.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < options.burst && !interrupted; ++i) {
        QString const product = service.path("3d/" + SampleData::productFileName(volumeAt(burstMinute + i)));
        if (runFloor(product, options.volume, floorPicture) < 0.0) {
            std::fprintf(stderr, "the plain program failed on %s\n", qPrintable(product));
            return 1;
        }
    }
    double const floorPerImage = seconds(clock) / options.burst;

    printFigures("latency: rename -> image, one at a time", latency);
    // Logged after the picture is in place: read once the service has ended.
    Figures job;
    Figures rest;
    std::vector<double> const jobTimes = service.jobTimes();
    for (size_t i = 1; i < jobTimes.size() && i <= latency.values.size(); ++i) {
        job.values.push_back(jobTimes[i]);
        rest.values.push_back(latency.values[i - 1] - jobTimes[i]);
    }
    printFigures("  of which the service's own job time", job);
    printFigures("  and the rest (watcher, notification)", rest);
    printFigures("floor: plain VTK read, filters, render, PNG", floor);
    double const perImage = burst.total / qMax(1, burst.images);
    std::printf("%-44s total %7.3f s   per image %7.3f s   %d/%d images, %d lost\n",
                qPrintable(QString("burst: %1 renamed in at once").arg(options.burst)), burst.total, perImage,
                burst.images, options.burst, burst.missing);
    std::printf("%-44s per image %7.3f s\n", "floor: the same files one after another", floorPerImage);
    std::printf("ratio service/floor: latency %.2f (median of pairs %.2f), burst %.2f"
                "   (held to: latency 1.15, burst 1.10)\n",
                latency.median() / floor.median(), pairRatio.median(), perImage / floorPerImage);
    bool const complete = burst.missing == 0 && burst.images == options.burst;
    if (!complete)
        std::printf("LOST: %d of %d burst images missing\n", burst.missing, options.burst);
    return complete && !interrupted ? 0 : 1;
}
