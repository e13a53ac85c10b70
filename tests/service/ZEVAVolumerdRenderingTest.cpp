// The service end to end: product files dropped into watched directories become image files.
#include "FileCreationMask.h"
#include "SampleData.h"
#include "SampleGrid.h"
#include "PixelClassification.h"
#include "ServiceSandbox.h"
#include "TestEnvironment.h"
#include "ZEVADisplayState.h"
#include "ZEVADataType.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAProductSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkJPEGReader.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkTIFFReader.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The account name under which the sandbox is created.
const char* const ACCOUNT = "zevatest";

typedef ServiceSandbox::Background BackgroundOptions;

// A service of its own in a sandbox; started in the background and stopped with SIGTERM.
class ServiceRun : public ::testing::Test
{
protected:
    // _sandbox is built from _dir's path, which works only because _dir is declared before
    // _sandbox and so is constructed first.
    ServiceRun()
        : _sandbox(_dir.path(), ACCOUNT)
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        // The sandbox must be created before any helper writes settings or starts the service.
        ASSERT_TRUE(_sandbox.create());
    }

    // Stopping in TearDown means a failed assertion does not leave the service running.
    void TearDown() override { stopService(); }

    QString path(QString const& sub) const { return _sandbox.path(sub); }

    // ASSERT_TRUE inside this helper returns only from the helper, not from the test that called
    // it.
    void writeBackground(BackgroundOptions const& options) { ASSERT_TRUE(_sandbox.writeBackground(options)); }

    // Runs the function with the settings classes of this process pointed at the service's account.
    template <typename Function>
    void withServiceSettings(Function function)
    {
        // The organization name, application name and settings path are saved first and restored
        // afterwards. The settings classes use all three, and this test process must get its own
        // back.
        QString organization = QCoreApplication::organizationName();
        QString application = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName("Morvane");
        QCoreApplication::setApplicationName("ZEVA3D");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, _sandbox.settingsDir());
        function();
        // The user-scope path is put back to the home directory's .config, not to a saved value.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QDir::homePath() + "/.config");
        QCoreApplication::setOrganizationName(organization);
        QCoreApplication::setApplicationName(application);
    }

    // Stores a display-state preset with the 2D product layer hidden, named "No2D".
    void storePresetWithout2D()
    {
        withServiceSettings([] {
            ZEVAGeneralSettings settings;
            ZEVADisplayState::Ptr preset(new ZEVADisplayState());
            preset->setName("No2D");
            preset->getLayer(ZEVADisplayState::LAYER_2DPRODUCT)->setVisible(false);
            settings.getDisplayStates().append(preset);
            // The preset list holds one new state named "No2D"; the saved list is what the service
            // finds by that name.
            EXPECT_TRUE(settings.saveDisplayStates(ZEVADisplayState::Ptr(new ZEVADisplayState())));
        });
    }

    // Reflectivity drawn as an operator sets it up: nested iso-surfaces of the storm's cores.
    void storeReflectivitySurfaces()
    {
        withServiceSettings([] {
            ZEVAProductSettings settings("CAPPI", "Z", ZEVADataType(SampleData::RAW_DBZ8));
            settings.setRenderingType(1);
            // Three levels of reflectivity (20, 35 and 45), each paired with a second number.
            settings.setSurfacePars({ { 20.0, 30 }, { 35.0, 60 }, { 45.0, 100 } });
            EXPECT_TRUE(settings.save());
        });
    }

    void startService(QStringList const& environment = QStringList())
    {
        // Sandbox environment entries come first and the caller's extra entries are appended, such
        // as DISPLAY in the display test.
        int code = TestEnvironment::runProgram(ZEVAVOLUMERD_PATH, _sandbox.daemonArguments(3), nullptr, nullptr, 30000,
                                               _sandbox.environment() + environment);
        ASSERT_EQ(code, 0);
        // The launcher exits once the daemon has detached, so the child's pid is read from the pid
        // file only after that file is non-empty.
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !TestEnvironment::readTextFile(path("pid")).isEmpty(); }));
        _pid = TestEnvironment::readTextFile(path("pid")).trimmed().toInt();
        // Files are delivered only after the worker thread has gone idle, so each delivery is seen
        // as a new arrival.
        ASSERT_TRUE(waitForLog("ZEVALiveDataThread: --- GOING TO SLEEP ---"));
    }

    bool serviceAlive() const
    {
        // kill with signal 0 only tests that the pid exists. The state letter after ") " in
        // /proc/pid/stat tells an ended but unreaped process (Z) from a running one.
        if (_pid <= 0 || ::kill(_pid, 0) != 0)
            return false;
        QString stat = TestEnvironment::readTextFile(QString("/proc/%1/stat").arg(_pid));
        return !stat.mid(stat.lastIndexOf(')') + 2).startsWith('Z');
    }

    // True when the service ended within the timeout after SIGTERM.
    bool stopService(int timeoutMs = 30000)
    {
        // A service already gone counts as stopped.
        if (!serviceAlive())
            return true;
        ::kill(_pid, SIGTERM);
        bool ended = TestEnvironment::waitFor([&] { return !serviceAlive(); }, timeoutMs);
        // Stopping still ends with SIGKILL after the timeout, so no process is left behind, but
        // the call returns false.
        if (!ended)
            ::kill(_pid, SIGKILL);
        return ended;
    }

    QString log() const { return TestEnvironment::readTextFile(path("log")); }
    bool waitForLog(QString const& text, int timeoutMs = 30000) const
    {
        return TestEnvironment::waitFor([&] { return log().contains(text); }, timeoutMs);
    }
    int logCount(QString const& text) const { return log().count(text); }
    // The log without its debug lines: what a failed long run needs to show.
    QString logNotices() const
    {
        QStringList lines = log().split('\n');
        // Lines containing " D: " are debug lines and are removed.
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](QString const& line) { return line.contains(" D: "); }),
                    lines.end());
        return lines.join('\n');
    }

    QStringList images() const { return QDir(path("images")).entryList(QDir::Files | QDir::NoDotAndDotDot); }
    // Waits until there are count images; gives up only when no new image came for stallMs, so
    // that a loaded machine slows the test down without failing it.
    bool waitForImages(int count, int stallMs = 60000) const
    {
        // Each time a new image appears, the stall timer starts again. For example, with 50 images
        // and 90000, the wait goes on as long as images keep coming at least once per 90000.
        int seen = images().size();
        while (seen < count) {
            bool progressed = TestEnvironment::waitFor([&] { return images().size() > seen; }, stallMs);
            if (!progressed)
                return false;
            seen = images().size();
        }
        return true;
    }

    static SampleData::SampleProduct volume(QDateTime const& time, int rawType = SampleData::RAW_DBZ8)
    {
        // The volume is 80 × 80 × 8 samples spaced 3000 m horizontally and 1000 m vertically,
        // which spans (80 − 1) × 3000 = 237 km each way.
        SampleData::SampleProduct sampleFile = SampleGrid().points(80, 80, 8).spacingM(3000, 3000, 1000).product();
        sampleFile.rawType = rawType;
        sampleFile.time = time;
        return sampleFile;
    }

    static SampleData::SampleProduct product2d(QDateTime const& time, int productType = SampleData::PRODUCT_SRI)
    {
        // An SRI product holds 16-bit rain rate, any other 2D type holds 8-bit reflectivity, and
        // it is a single layer.
        SampleData::SampleProduct sampleFile = volume(time, productType == SampleData::PRODUCT_SRI
                                                              ? SampleData::RAW_RAINRATE16
                                                              : SampleData::RAW_DBZ8);
        sampleFile.productType = productType;
        sampleFile.zPoints = 1;
        return sampleFile;
    }

    // Writes the file outside the watched directory and renames it in, as a radar would.
    QString deliver(SampleData::SampleProduct const& sampleFile, QString const& directory)
    {
        // The file is written in staging and then renamed into the watched directory, so the
        // watcher sees it appear whole and never half-written.
        QString staged = path("staging/" + SampleData::productFileName(sampleFile));
        EXPECT_TRUE(SampleData::writeProductFile(staged, sampleFile));
        QString target = path(directory + "/" + SampleData::productFileName(sampleFile));
        EXPECT_TRUE(QFile::rename(staged, target));
        return target;
    }

    QString deliverBytes(QByteArray const& bytes, QString const& name)
    {
        QString staged = path("staging/" + name);
        QFile file(staged);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Raw bytes follow the same staging-then-rename path, always into the 3D directory.
        EXPECT_TRUE(QFile::rename(staged, path("3d/" + name)));
        return path("3d/" + name);
    }

    QTemporaryDir _dir;
    ServiceSandbox _sandbox;
    int _pid = 0;
};

QDateTime moment(int minutes)
{
    // A fixed UTC noon plus the given minutes; negative minutes give earlier times.
    return QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::UTC).addSecs(60 * minutes);
}

// Pixels whose colour is far from grey right of the colour bar: the coloured data of the scene.
int colouredPixels(QImage const& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The left eighth of the width is skipped because the colour bar is drawn there.
        for (int x = image.width() / 8; x < image.width(); ++x) {
            QColor colour = image.pixelColor(x, y);
            // 80/255 is the threshold passed to the colour test.
            if (PixelClassification::isColoured(colour.redF(), colour.greenF(), colour.blueF(), 80 / 255.0))
                ++count;
        }
    }
    return count;
}

TEST_F(ServiceRun, VolumeBecomesOneImageThatShowsTheStorm)
{
    BackgroundOptions options;
    options.width = 800;
    options.height = 600;
    writeBackground(options);
    storeReflectivitySurfaces();
    startService();

    deliver(volume(moment(0)), "3d");
    ASSERT_TRUE(waitForImages(1)) << log().toStdString();
    // mid(3, 12) takes the 12 time digits after the three-letter site. For example,
    // "KOR260615110000_CAPPI_Z.prd" gives "260615110000".
    QString name = "KORPPOO_Z_" + SampleData::productFileName(volume(moment(0))).mid(3, 12) + ".png";
    ASSERT_EQ(images(), QStringList() << name);
    QImage storm(path("images/" + name));
    ASSERT_EQ(storm.size(), QSize(800, 600));

    // The same volume without echoes: the coloured pixels of the first picture are the storm's.
    SampleData::SampleProduct quiet = volume(moment(5));
    QByteArray bytes = SampleData::productBytes(quiet);
    // Every byte from offset 640 on is zeroed with the size unchanged, so the header stays valid
    // and every sample is 0.
    bytes.replace(640, bytes.size() - 640, QByteArray(bytes.size() - 640, '\0'));
    deliverBytes(bytes, SampleData::productFileName(quiet));
    ASSERT_TRUE(waitForImages(2)) << log().toStdString();
    QImage empty(path("images/KORPPOO_Z_" + SampleData::productFileName(quiet).mid(3, 12) + ".png"));
    ASSERT_FALSE(empty.isNull());

    int stormPixels = colouredPixels(storm);
    int emptyPixels = colouredPixels(empty);
    // At least 1500 coloured pixels with echoes against under 100 without show the colour comes
    // from the data.
    EXPECT_GT(stormPixels, 1500) << "storm " << stormPixels << " empty " << emptyPixels;
    EXPECT_LT(emptyPixels, 100);
    // A copy is kept in the temporary directory so the picture can be looked at after the run.
    storm.save(QDir::tempPath() + "/zevavolumerd-storm.png");
    EXPECT_TRUE(log().contains("N: File visualized in "));
}

// Saturated pixels right of the colour bar whose strongest channel is red (the colours of receding
// flow) and those whose strongest channel is green or blue (approaching flow).
struct FlowPixels
{
    // Only pixels that pass the same colour test are counted. A pixel whose red is above both
    // green and blue counts as receding; every other coloured pixel, ties included, counts as
    // approaching.
    explicit FlowPixels(QImage const& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 8; x < image.width(); ++x) {
                QColor const c = image.pixelColor(x, y);
                if (!PixelClassification::isColoured(c.redF(), c.greenF(), c.blueF(), 80 / 255.0))
                    continue;
                (c.red() > std::max(c.green(), c.blue()) ? receding : approaching) += 1;
            }
    }

    int receding = 0;
    int approaching = 0;
};

// A disc of receding flow (+17 m/s) with no data around it, drawn as a volume with a ramp from
// -30 m/s (20 %) to +30 m/s (60 %): the echo adds pixels in the colours of receding flow and none
// in those of approaching flow to the picture of the same scene without echo.
TEST_F(ServiceRun, VelocityEchoShowsNoApproachingFlow)
{
    BackgroundOptions options;
    options.width = 800;
    options.height = 600;
    writeBackground(options);
    SampleData::SampleProduct disc = volume(moment(0), SampleData::RAW_VELOCITY8);
    disc.wavelength = 600;
    disc.multiPrfMode = 1;
    withServiceSettings([&] {
        ZEVAProductSettings settings("CAPPI", "V", ZEVADataType(disc.rawType, disc.prf, disc.multiPrfMode,
                                                                disc.wavelength, disc.nyquistFlag));
        settings.setRenderingType(0);
        settings.setVolumeValueLow(-30.0);
        settings.setVolumeOpacityLow(20.0);
        settings.setVolumeValueHigh(30.0);
        settings.setVolumeOpacityHigh(60.0);
        EXPECT_TRUE(settings.save());
    });
    startService();

    QByteArray bytes = SampleData::productHeader(disc);
    // With 80 points the centre is 39.5. Samples within 25 steps of it in layers 0 to 3 get 200,
    // and all others get 0.
    double const centre = 0.5 * (disc.xPoints - 1);
    for (int k = 0; k < disc.zPoints; ++k)
        for (int j = 0; j < disc.yPoints; ++j)
            for (int i = 0; i < disc.xPoints; ++i)
                bytes.append(static_cast<char>(k <= 3 && std::hypot(i - centre, j - centre) <= 25.0 ? 200 : 0));
    SampleData::SampleProduct quiet = disc;
    quiet.time = moment(5);
    // The quiet file has the disc's own header with a new time, followed by zeros of the same data
    // length.
    QByteArray const empty = SampleData::productHeader(quiet) + QByteArray(bytes.size() - 640, '\0');
    for (auto const& file : { std::make_pair(bytes, disc), std::make_pair(empty, quiet) })
        deliverBytes(file.first, SampleData::productFileName(file.second));
    ASSERT_TRUE(waitForImages(2)) << log().toStdString();

    QString const name = "images/KORPPOO_V_%1.png";
    QImage const echo(path(name.arg(SampleData::productFileName(disc).mid(3, 12))));
    QImage const none(path(name.arg(SampleData::productFileName(quiet).mid(3, 12))));
    ASSERT_FALSE(echo.isNull());
    ASSERT_FALSE(none.isNull());
    echo.save(QDir::tempPath() + "/zevavolumerd-velocity.png");
    FlowPixels const withEcho(echo);
    FlowPixels const without(none);
    // The echo must add more than 5000 receding pixels over the picture without echo.
    EXPECT_GT(withEcho.receding, without.receding + 5000);
    EXPECT_LE(withEcho.approaching, without.approaching) << withEcho.receding << " receding";
}

TEST_F(ServiceRun, DaemonStartedUnderAnOpenMaskWritesNoWorldWritableFile)
{
    {
        // The zero mask is held only for the block around the start, which is when the daemon
        // takes its mask from this process.
        FileCreationMask const open(0);
        startService();
    }
    deliver(volume(moment(0)), "3d");
    ASSERT_TRUE(waitForImages(1)) << log().toStdString();
    for (QString const& file : { path("pid"), path("images/" + images().value(0)) }) {
        struct stat info;
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &info), 0) << file.toStdString();
        // Neither the pid file nor the image may be writable by group or others, yet both must be
        // readable by others.
        EXPECT_EQ(info.st_mode & (S_IWGRP | S_IWOTH), 0u) << file.toStdString();
        EXPECT_NE(info.st_mode & S_IROTH, 0u) << file.toStdString();
    }
}

TEST_F(ServiceRun, ImageFormatsAndSizes)
{
    struct Case {
        int format;
        QString extension;
        QByteArray magic;
    };
    // Each case gives the format index, the expected extension and the bytes every file of that
    // format begins with.
    const Case cases[] = { { 0, "tiff", QByteArray("II*\0", 4) }, { 1, "png", QByteArray("\x89PNG") },
                           { 2, "jpg", QByteArray("\xFF\xD8\xFF") } };
    startService();
    int minutes = 0;
    for (Case const& c : cases) {
        BackgroundOptions options;
        options.format = QStringList({ "TIFF", "PNG", "JPEG" }).value(c.format);
        // Widths of 320, 336 and 352 differ per case, so each image's size shows its own settings
        // were used.
        options.width = 320 + 16 * c.format;
        options.height = 200;
        writeBackground(options);
        SampleData::SampleProduct sampleFile = volume(moment(minutes += 5));
        deliver(sampleFile, "3d");
        QString image = path("images/KORPPOO_Z_" + SampleData::productFileName(sampleFile).mid(3, 12) + "." + c.extension);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return QFile::exists(image); }, 60000)) << log().toStdString();
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.read(c.magic.size()) == c.magic) << c.extension.toStdString();
        file.close();
        int dimensions[3] = { 0, 0, 0 };
        // PNG is measured with QImage, while TIFF and JPEG go through the VTK readers.
        if (c.format == 1) {
            QImage picture(image);
            dimensions[0] = picture.width();
            dimensions[1] = picture.height();
        } else {
            vtkSmartPointer<vtkImageReader2> reader;
            if (c.format == 0)
                reader = vtkSmartPointer<vtkTIFFReader>::New();
            else
                reader = vtkSmartPointer<vtkJPEGReader>::New();
            reader->SetFileName(image.toLocal8Bit().constData());
            reader->Update();
            reader->GetOutput()->GetDimensions(dimensions);
        }
        EXPECT_EQ(dimensions[0], options.width) << c.extension.toStdString();
        EXPECT_EQ(dimensions[1], options.height) << c.extension.toStdString();
    }
    // No ".partial" file may be left in the image directory after the three jobs.
    EXPECT_TRUE(QDir(path("images")).entryList(QDir::Hidden | QDir::Files).filter(".partial").isEmpty());
}

TEST_F(ServiceRun, TwoDimensionalRule)
{
    // The preset must be stored before start; later background writes only name it.
    storePresetWithout2D();
    BackgroundOptions options;
    options.product2d = "SRI";
    writeBackground(options);
    startService();

    // A volume whose SRI product is already there renders at once.
    deliver(product2d(moment(0)), "2d");
    deliver(volume(moment(0)), "3d");
    ASSERT_TRUE(waitForImages(1)) << log().toStdString();

    // A volume before its SRI product waits for it, then renders.
    deliver(volume(moment(30)), "3d");
    ASSERT_TRUE(waitForLog("Data frame does not have required 2d data"));
    ASSERT_TRUE(waitForLog("File visualization ignored."));
    EXPECT_EQ(images().size(), 1);
    deliver(product2d(moment(30)), "2d");
    ASSERT_TRUE(waitForImages(2)) << log().toStdString();
    EXPECT_TRUE(log().contains("Found Z file matching 2d product "));

    // With the 2D layer hidden, a volume renders alone and its later SRI product renders nothing.
    options.displayState = "No2D";
    writeBackground(options);
    deliver(volume(moment(60)), "3d");
    ASSERT_TRUE(waitForImages(3)) << log().toStdString();
    deliver(product2d(moment(60)), "2d");
    ASSERT_TRUE(waitForLog("Don't want to visualize without 2D data"));
    EXPECT_EQ(images().size(), 3);

    // "(none)": the volume renders on its own arrival with the 2D layer shown.
    options.displayState = "Default";
    options.product2d = "(none)";
    writeBackground(options);
    deliver(volume(moment(90)), "3d");
    ASSERT_TRUE(waitForImages(4)) << log().toStdString();
}

TEST_F(ServiceRun, DeactivatedServiceWritesNothingAndWarnsOnce)
{
    BackgroundOptions options;
    // Rendering is switched off in the background settings.
    options.activated = false;
    writeBackground(options);
    startService();
    deliver(volume(moment(0)), "3d");
    deliver(volume(moment(5)), "3d");
    // Both files must be ignored, but the warning that rendering is off appears only once.
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return logCount("File visualization ignored.") == 2; }, 30000));
    EXPECT_EQ(logCount("W: ZEVALiveDataThread: background rendering is off - nothing generated"), 1);
    EXPECT_TRUE(images().isEmpty());
}

TEST_F(ServiceRun, BrokenFilesAreSkippedAndTheNextFileRenders)
{
    startService();
    // The names follow the product naming pattern with earlier times, so each broken file is taken
    // as a volume and must be discarded without stopping the service.
    deliverBytes(SampleData::brokenBytes(SampleData::BrokenKind::Garbage), "KOR260615110000_CAPPI_Z.prd");
    deliverBytes(SampleData::brokenBytes(SampleData::BrokenKind::WrongDataSize, volume(moment(-50))),
                 "KOR260615111000_CAPPI_Z.prd");
    deliverBytes(SampleData::brokenBytes(SampleData::BrokenKind::TruncatedHeader, volume(moment(-40))),
                 "KOR260615112000_CAPPI_Z.prd");
    deliver(volume(moment(0)), "3d");
    ASSERT_TRUE(waitForImages(1)) << log().toStdString();
    EXPECT_TRUE(log().contains("INCOMING FILE DISCARDED"));
    EXPECT_TRUE(serviceAlive());
    EXPECT_EQ(images().size(), 1);
}

// A volume that would cover the globe and one of 2000 x 2000 x 500 samples (full size, no sample
// on disk) are refused with an error line as they arrive: no job starts for them.
TEST_F(ServiceRun, VolumesNoRadarMakesAreRefusedBeforeAnyJob)
{
    startService();
    SampleData::SampleProduct globe = volume(moment(-20));
    // The horizontal spacing is the largest int, so the volume's extent is far larger than any
    // radar covers.
    globe.xSpacingCm = globe.ySpacingCm = 2147483647;
    QString const globePath = deliver(globe, "3d");
    SampleData::SampleProduct huge = volume(moment(-10));
    huge.xPoints = huge.yPoints = 2000;
    huge.zPoints = 500;
    huge.xSpacingCm = huge.ySpacingCm = 50000;
    QString const staged = path("staging/" + SampleData::productFileName(huge));
    // The hollow writer gives the file its full declared size without writing samples.
    ASSERT_TRUE(SampleData::writeHollowProductFile(staged, huge));
    QString const hugePath = path("3d/" + SampleData::productFileName(huge));
    ASSERT_TRUE(QFile::rename(staged, hugePath));
    deliver(volume(moment(0)), "3d");

    ASSERT_TRUE(waitForImages(1)) << log().toStdString();
    EXPECT_TRUE(log().contains("E: Product file refused: " + globePath + ": covers "));
    // 2000 × 2000 × 500 = 2000000000 samples.
    EXPECT_TRUE(log().contains("E: Product file refused: " + hugePath + ": holds 2000000000 samples"));
    // Only the good volume reaches a job, so exactly one "Visualize:" line appears.
    EXPECT_EQ(logCount("Visualize:"), 1);
    EXPECT_TRUE(serviceAlive());
}

TEST_F(ServiceRun, BurstOfFiftyVolumesLosesNone)
{
    BackgroundOptions options;
    options.width = 320;
    options.height = 240;
    writeBackground(options);
    startService();
    // Each file gets its own minute, so the 50 names and images are distinct.
    for (int i = 0; i < 50; ++i)
        deliver(volume(moment(i)), "3d");
    EXPECT_TRUE(waitForImages(50, 90000)) << images().size() << " images\n" << logNotices().toStdString();
    EXPECT_EQ(images().size(), 50);
}

TEST_F(ServiceRun, TerminationDuringAJobEndsCleanly)
{
    BackgroundOptions options;
    options.width = 1600;
    options.height = 1200;
    writeBackground(options);
    startService();
    SampleData::SampleProduct big = volume(moment(0));
    // A 250 × 250 × 15 volume drawn at 1600 × 1200 keeps a job busy, so SIGTERM arrives while it
    // runs.
    big.xPoints = 250;
    big.yPoints = 250;
    big.zPoints = 15;
    for (int i = 0; i < 3; ++i) {
        big.time = moment(5 * i);
        deliver(big, "3d");
    }
    // The wait makes sure a job has started before termination.
    ASSERT_TRUE(waitForLog("Visualize:"));
    EXPECT_TRUE(stopService(30000)) << log().toStdString();
    EXPECT_TRUE(log().contains("N: Termination signal received - quitting..."));
    EXPECT_TRUE(log().contains("ZEVALiveDataThread::run() finished."));
    EXPECT_TRUE(QDir(path("images")).entryList(QDir::Hidden | QDir::Files).filter(".partial").isEmpty());
}

TEST_F(ServiceRun, UnreachableDisplayCostsThePictureNotTheService)
{
    // DISPLAY names a display number that nothing serves.
    startService({ "DISPLAY=:9999" });
    QString const noDisplay = "no connection to the X display ':9999'";
    deliver(volume(moment(0)), "3d");
    ASSERT_TRUE(waitForLog(noDisplay)) << logNotices().toStdString();
    deliver(volume(moment(5)), "3d");
    // The second file must be reported the same way, showing the service kept running after the
    // first failure.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return logCount(noDisplay) == 2; }, 30000));
    EXPECT_TRUE(serviceAlive());
    EXPECT_TRUE(images().isEmpty());
    EXPECT_TRUE(stopService());
}

TEST_F(ServiceRun, SiteNameCannotLeaveTheOutputDirectory)
{
    startService();
    SampleData::SampleProduct sampleFile = volume(moment(0));
    // The site holds a slash, dots, a space and lower case. The expected name "KOR_.._X_Y" shows
    // the slash and space become underscores and letters become upper case.
    sampleFile.site = "KOR/../x y";
    deliver(sampleFile, "3d");
    ASSERT_TRUE(waitForImages(1)) << log().toStdString();
    EXPECT_EQ(images(), QStringList() << "KOR_.._X_Y_Z_" + SampleData::productFileName(sampleFile).mid(3, 12) + ".png");
    // No picture may land in the sandbox root.
    EXPECT_EQ(QDir(path("")).entryList(QStringList() << "*.png", QDir::Files), QStringList());
}

// The largest file size the process may write; a file may not grow past it.
bool limitFileSize(int pid, rlim_t bytes)
{
    // Only the soft limit is set; the hard limit stays unlimited, so it can be raised again later.
    rlimit const limit = { bytes, RLIM_INFINITY };
    return ::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

TEST_F(ServiceRun, FailedWriteKeepsThePreviousPictureAndTheServiceGoesOn)
{
    BackgroundOptions options;
    options.format = "TIFF";
    options.width = 1900;
    options.height = 1200;
    writeBackground(options);
    // A full disk: the service may write no file past a size limit, which its log stays below and
    // the picture does not. It ignores the signal such a write raises, as it came ignored from here.
    auto const previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    startService();
    std::signal(SIGXFSZ, previousHandler);
    SampleData::SampleProduct sampleFile = volume(moment(0));
    QString name = "KORPPOO_Z_" + SampleData::productFileName(sampleFile).mid(3, 12) + ".tiff";
    // A placeholder stands in for the last good picture that a failed write must keep.
    TestEnvironment::writeTextFile(path("images/" + name), "previous picture");
    // A job adds some 30 KB to the log; the picture has about 6 MB.
    ASSERT_TRUE(limitFileSize(_pid, QFileInfo(path("log")).size() + 1024 * 1024));
    deliver(sampleFile, "3d");
    ASSERT_TRUE(waitForLog("E: Writing output failed: " + path("images/" + name))) << log().toStdString();
    ASSERT_TRUE(waitForLog("N: File visualization ignored."));
    EXPECT_FALSE(log().contains("N: File visualized in"));
    EXPECT_EQ(TestEnvironment::readTextFile(path("images/" + name)), "previous picture");
    EXPECT_EQ(images(), QStringList() << name);
    // No hidden file, such as a temporary output, may be left behind.
    EXPECT_TRUE(QDir(path("images")).entryList(QDir::Hidden | QDir::Files).filter(QRegExp("^\\.")).isEmpty());
    // The failed job must leave no file in the image directory held open by the service.
    EXPECT_EQ(TestEnvironment::filesHeldOpen(path("images"), _pid), "");

    // With the limit lifted, the next volume must render normally.
    ASSERT_TRUE(limitFileSize(_pid, RLIM_INFINITY));
    deliver(volume(moment(5)), "3d");
    ASSERT_TRUE(waitForImages(2)) << log().toStdString();
}

TEST_F(ServiceRun, ProductDirectoryCreatedAfterStartIsWatched)
{
    // The 3D directory is removed before start, so it exists only after the service is running.
    QDir(path("3d")).removeRecursively();
    startService();
    QDir().mkpath(path("3d"));
    deliver(volume(moment(0)), "3d");
    ASSERT_TRUE(waitForImages(1)) << log().toStdString();
}

// A day archived as "mv 3d 3d.day1; mkdir 3d": the volumes of the new directory are rendered.
TEST_F(ServiceRun, ProductDirectoryArchivedAndMadeAgainIsWatched)
{
    startService();
    deliver(volume(moment(0)), "3d");
    ASSERT_TRUE(waitForImages(1)) << log().toStdString();
    ASSERT_TRUE(QDir().rename(path("3d"), path("3d.day1")));
    ASSERT_TRUE(QDir().mkpath(path("3d")));
    deliver(volume(moment(5)), "3d");
    ASSERT_TRUE(waitForImages(2)) << logNotices().toStdString();
    EXPECT_TRUE(log().contains("W: DIRECTORY REPLACED, WATCHING THE NEW ONE: " + path("3d")));
}

}
