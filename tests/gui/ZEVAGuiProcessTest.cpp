// The viewer as a process under X: options, first start, quit, a termination signal, stored geometry and
// another account.
#include "AccountSandbox.h"
#include "SampleData.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The debug line of the longest step of a volume's build.
QString const VOLUME_BUILD_STEP = "layer LAYER_3DPRODUCT (12)-->";

class ZEVAGuiProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_accounts.isValid());
        ASSERT_TRUE(_accounts.addUsers({ "operator", "other" }));
        QDir().mkpath(path("bin"));
        ASSERT_TRUE(TestEnvironment::writeTextFile(path("bin/service"), "#!/bin/sh\nexit 3\n"));
        QFile::setPermissions(path("bin/service"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        if (_viewer.state() != QProcess::NotRunning) {
            _viewer.kill();
            _viewer.waitForFinished(5000);
        }
    }

    QString path(QString const& name) const { return _accounts.path(name); }
    QString settingsFileOf(QString const& user) const { return _accounts.settingsFileOf(user); }

    // With a data directory set the viewer opens no settings window at its delayed start, which would
    // otherwise take the keyboard focus in the middle of a test.
    void setDataDirectoryOf(QString const& user)
    {
        QDir().mkpath(path("data3d"));
        ASSERT_TRUE(TestEnvironment::writeTextFile(settingsFileOf(user), "[GENERAL]\ndata3d=" + path("data3d") + "\n"));
    }

    QStringList environment() const
    {
        return _accounts.environmentOf("operator")
            + QStringList { "PATH=" + path("bin") + ":" + qgetenv("PATH"), "QT_QPA_PLATFORM=xcb" };
    }

    // Windows of this viewer only: without "--all" a search matches any one of its conditions.
    QStringList windowsOfViewer(QString const& namePattern)
    {
        return xdotool({ "search", "--all", "--onlyvisible", "--pid", QString::number(_viewer.processId()), "--name",
                         namePattern })
            .split('\n', Qt::SkipEmptyParts);
    }

    static QString xdotool(QStringList const& arguments)
    {
        QString out;
        TestEnvironment::runProgram("xdotool", arguments, &out, nullptr, 10000);
        return out.trimmed();
    }

    // Starts the viewer and returns its window id once the window is shown. A heavily loaded virtual
    // X server now and then refuses a new connection: a viewer that ends before it shows a window is
    // started again.
    QString startViewer(QStringList const& arguments = QStringList(),
                        QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (QString const& entry : environment())
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        _viewer.setProcessEnvironment(env);
        _viewer.setProcessChannelMode(channels);
        QString window;
        for (int attempt = 0; attempt < 3; ++attempt) {
            _viewer.start(ZEVAVOLUMER_PATH, arguments);
            TestEnvironment::waitFor([&] {
                window = largestWindow(windowsOfViewer("^Morvane ZEVA Volumer$"));
                return !window.isEmpty() || _viewer.state() == QProcess::NotRunning;
            }, 20000);
            if (!window.isEmpty() || _viewer.state() != QProcess::NotRunning)
                break;
        }
        return window;
    }

    // The splash screen carries the program's title too; the main window is the larger one.
    // The size the viewer's window reaches within a few seconds, or the last size seen.
    static QString geometryReaching(QString const& window, QString const& size)
    {
        QString geometry;
        TestEnvironment::waitFor([&] {
            geometry = xdotool({ "getwindowgeometry", window });
            return geometry.contains("Geometry: " + size);
        }, 5000);
        return geometry;
    }

    static QString largestWindow(QStringList const& windows)
    {
        QString largest;
        int largestArea = 0;
        for (QString const& window : windows) {
            QRegularExpressionMatch size =
                QRegularExpression("Geometry: (\\d+)x(\\d+)").match(xdotool({ "getwindowgeometry", window }));
            int area = size.hasMatch() ? size.captured(1).toInt() * size.captured(2).toInt() : 0;
            if (area > 640 * 480 && area > largestArea) {
                largest = window;
                largestArea = area;
            }
        }
        return largest;
    }

    // File > Quit through the keyboard, as an operator would; the key goes out once the menu is open.
    // What each attempt saw goes to the test's output when the viewer does not end.
    ::testing::AssertionResult quitThroughMenu(QString const& window)
    {
        QString trace;
        for (int attempt = 0; attempt < 3; ++attempt) {
            int const shown = visibleWindows().size();
            xdotool({ "windowfocus", "--sync", window });
            xdotool({ "key", "--window", window, "alt+f" });
            bool const menuOpened = TestEnvironment::waitFor([&] { return visibleWindows().size() > shown; }, 5000);
            xdotool({ "key", "q" });
            if (_viewer.waitForFinished(10000)) {
                if (_viewer.exitStatus() == QProcess::NormalExit)
                    return ::testing::AssertionSuccess();
                return ::testing::AssertionFailure() << "the viewer crashed";
            }
            trace += QString("attempt %1: %2 windows, menu %3, focus on %4\n")
                         .arg(attempt + 1)
                         .arg(shown)
                         .arg(menuOpened ? "opened" : "not opened")
                         .arg(xdotool({ "getwindowfocus" }));
        }
        return ::testing::AssertionFailure() << "the viewer still runs\n" << trace.toStdString();
    }

    QStringList visibleWindows() { return windowsOfViewer(""); }

    // A volume whose build takes a while, in the directory the viewer watches live.
    void writeLargeVolumeToWatch()
    {
        QDir().mkpath(path("data3d"));
        ASSERT_TRUE(TestEnvironment::writeTextFile(settingsFileOf("operator"),
                                                   "[GENERAL]\ndata3d=" + path("data3d")
                                                       + "\nlivemode=true\nlivemode_site=KORPPOO\n"
                                                         "livemode_product3d=CAPPI - Z\n"));
        SampleData::SampleProduct large;
        large.xPoints = large.yPoints = 600;
        large.xSpacingCm = large.ySpacingCm = 25000;
        large.zPoints = 30;
        QString error;
        ASSERT_TRUE(SampleData::writeProductFile(QDir(path("data3d")).filePath(SampleData::productFileName(large)),
                                                 large, &error))
            << error.toStdString();
    }

    QStringList storedKeysOf(QString const& user) const
    {
        QStringList keys = QSettings(settingsFileOf(user), QSettings::IniFormat).allKeys();
        keys.sort();
        return keys;
    }

    // What quitting stores: the window's place, the display states and the general settings.
    static void expectQuitState(QString const& stored)
    {
        for (QString const& group : QStringList{ "[DIALOG]", "[DISPLAYSTATE]", "[%General]" })
            EXPECT_TRUE(stored.contains(group)) << group.toStdString() << "\n" << stored.toStdString();
        EXPECT_TRUE(stored.contains("mainwindowpos=")) << stored.toStdString();
    }

    // The viewer's standard error, read while waiting for a line that contains the text.
    bool waitForLogLine(QString const& text, int timeoutMs)
    {
        return TestEnvironment::waitFor([&] {
            _log += QString::fromLocal8Bit(_viewer.readAllStandardError());
            return _log.contains(text) || _viewer.state() == QProcess::NotRunning;
        }, timeoutMs) && _log.contains(text);
    }

    AccountSandbox _accounts;
    QProcess _viewer;
    QString _log;
};

TEST_F(ZEVAGuiProcessTest, OptionsEndTheRunWithTheirStatus)
{
    struct Case {
        QStringList arguments;
        int status;
    };
    const Case cases[] = {
        { { "--help" }, 0 },
        { { "--version" }, 0 },
        { { "--bogus" }, 1 },
        { { "--daemon" }, 1 },
    };
    for (Case const& c : cases) {
        QString out;
        int status = TestEnvironment::runProgram(ZEVAVOLUMER_PATH, c.arguments, &out, nullptr, 30000, environment());
        EXPECT_EQ(status, c.status) << c.arguments.join(' ').toStdString();
        if (c.arguments.first() == "--help")
            EXPECT_TRUE(out.contains(QRegularExpression("\t--user\t+user='username', use settings of 'username'\n")))
                << out.toStdString();
    }
}

TEST_F(ZEVAGuiProcessTest, QuitStoresTheStateAndARestartRestoresTheGeometry)
{
    setDataDirectoryOf("operator");
    QString window = startViewer();
    ASSERT_FALSE(window.isEmpty());
    xdotool({ "windowsize", "--sync", window, "1000", "1000" });
    ASSERT_TRUE(geometryReaching(window, "1000x1000").contains("Geometry: 1000x1000"));
    // The viewer takes the new size from its event queue; on a busy machine that can lag the X server.
    QThread::msleep(1000);
    ASSERT_TRUE(quitThroughMenu(window));
    EXPECT_EQ(_viewer.exitCode(), 0);
    expectQuitState(TestEnvironment::readTextFile(settingsFileOf("operator")));

    window = startViewer();
    ASSERT_FALSE(window.isEmpty());
    QString geometry = geometryReaching(window, "1000x1000");
    EXPECT_TRUE(geometry.contains("Geometry: 1000x1000")) << geometry.toStdString();
    ASSERT_TRUE(quitThroughMenu(window));
}

// Run as root, the other account's file is given to another uid first: writing it keeps its owner
// and mode.
TEST_F(ZEVAGuiProcessTest, UserOptionUsesTheOtherAccountsSettings)
{
    setDataDirectoryOf("other");
    QByteArray const file = QFile::encodeName(settingsFileOf("other"));
    bool const asRoot = ::getuid() == 0;
    if (asRoot) {
        ASSERT_EQ(0, ::chown(file.constData(), 65534, 65534));
        ASSERT_EQ(0, ::chmod(file.constData(), 0600));
    }
    QString window = startViewer({ "--user=other" });
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(quitThroughMenu(window));
    EXPECT_TRUE(TestEnvironment::readTextFile(settingsFileOf("other")).contains("mainwindowpos="));
    EXPECT_FALSE(QFile::exists(settingsFileOf("operator")));
    if (asRoot) {
        struct stat status;
        ASSERT_EQ(0, ::stat(file.constData(), &status));
        EXPECT_EQ(65534u, status.st_uid);
        EXPECT_EQ(0600u, status.st_mode & 07777);
    }
}

// A value that names no account of the user database reaches no settings outside an account, even
// where the fallback home "/home/" + value would lead to some, and a value with a blank is not cut
// down to the account before it.
TEST_F(ZEVAGuiProcessTest, UserOptionNamingNoAccountKeepsTheLoginAccountsSettings)
{
    setDataDirectoryOf("operator");
    setDataDirectoryOf("other");
    QString const outsideFile = path("evil/.config/Morvane/ZEVA3D.conf");
    ASSERT_TRUE(TestEnvironment::writeTextFile(outsideFile, "[GENERAL]\ndata3d=" + path("data3d") + "\n"));
    for (QString const& value : { QDir("/home").relativeFilePath(path("evil")), QString("other x") }) {
        SCOPED_TRACE(value.toStdString());
        QString window = startViewer({ "--user=" + value });
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(quitThroughMenu(window));
    }
    EXPECT_FALSE(TestEnvironment::readTextFile(outsideFile).contains("mainwindowpos="));
    EXPECT_FALSE(TestEnvironment::readTextFile(settingsFileOf("other")).contains("mainwindowpos="));
    EXPECT_TRUE(TestEnvironment::readTextFile(settingsFileOf("operator")).contains("mainwindowpos="));
}

// A signal asks the window to close as File > Quit does: the running build is aborted, and the same
// settings are stored as when the operator quits at the same point.
TEST_F(ZEVAGuiProcessTest, TerminationDuringABuildStoresWhatAQuitStores)
{
    writeLargeVolumeToWatch();
    QString const initialSettings = TestEnvironment::readTextFile(settingsFileOf("operator"));

    QString const window = startViewer({ "--loglevel=3" }, QProcess::ForwardedOutputChannel);
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(waitForLogLine(VOLUME_BUILD_STEP, 30000)) << _log.toStdString();
    ASSERT_TRUE(quitThroughMenu(window));
    QStringList const keysAfterQuit = storedKeysOf("operator");

    // On a loaded machine the build may end before the signal is handled: then it is tried again.
    bool caughtBuilding = false;
    for (int attempt = 0; attempt < 3 && !caughtBuilding; ++attempt) {
        ASSERT_TRUE(TestEnvironment::writeTextFile(settingsFileOf("operator"), initialSettings));
        _log.clear();
        ASSERT_FALSE(startViewer({ "--loglevel=3" }, QProcess::ForwardedOutputChannel).isEmpty());
        ASSERT_TRUE(waitForLogLine(VOLUME_BUILD_STEP, 30000)) << _log.toStdString();
        ASSERT_EQ(::kill(_viewer.processId(), SIGTERM), 0);
        ASSERT_TRUE(_viewer.waitForFinished(30000));
        _log += QString::fromLocal8Bit(_viewer.readAllStandardError());
        int const buildEnded = _log.indexOf("ZEVAVisualization::onPipelineFinished() called.");
        caughtBuilding = buildEnded < 0 || buildEnded > _log.indexOf("SIGTERM received - quitting...");
    }
    ASSERT_TRUE(caughtBuilding) << _log.toStdString();
    EXPECT_EQ(_viewer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(_viewer.exitCode(), 0);
    for (QString const& line : QStringList{ "SIGTERM received - quitting...", "ZEVAGUI::closeEvent() called.",
                                            "ZEVAVisualization::abort() called.",
                                            "ZEVAVisualization::abort() finished.", "ZEVAGUI::~ZEVAGUI() finished." })
        EXPECT_TRUE(_log.contains(line)) << line.toStdString();

    expectQuitState(TestEnvironment::readTextFile(settingsFileOf("operator")));
    EXPECT_EQ(storedKeysOf("operator"), keysAfterQuit);
}

}
