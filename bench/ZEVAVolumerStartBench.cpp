// Start-up of the viewer and the responsiveness of its GUI thread.
//
//   xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" build/bench/ZEVAVolumerStartBench [runs]
//
// Start to first paint: the viewer is started as a process with a private home, user database and
// system configuration, and the time until its window is visible on the display is taken, for
// each run (default 5); the median is printed. GUI gap: in this process, the main window is built,
// shown and run through its delayed initialization and a background-service check, while a 50 ms
// timer notes the longest time between two of its ticks once the window is shown; the
// construction before it is printed apart.
#include "AccountSandbox.h"
#include "BenchSupport.h"
#include "ZEVAApplication.h"
#include "ZEVAGui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSurfaceFormat>
#include <QThread>
#include <QTimer>

#include <QVTKOpenGLNativeWidget.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The process environment of a viewer run as the sandbox's operator.
QProcessEnvironment viewerEnvironment(AccountSandbox const& accounts)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (QString const& entry : accounts.environmentOf("operator"))
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

bool windowVisible(qint64 pid)
{
    QProcess search;
    search.start("xdotool", { "search", "--onlyvisible", "--pid", QString::number(pid), "--name", "Morvane ZEVA Volumer" });
    search.waitForFinished(5000);
    return !search.readAllStandardOutput().trimmed().isEmpty();
}

double startToVisibleMs()
{
    AccountSandbox accounts;
    accounts.addUsers({ "operator" });
    QProcess viewer;
    viewer.setProcessEnvironment(viewerEnvironment(accounts));
    viewer.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    viewer.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    viewer.start(ZEVAVOLUMER_PATH, QStringList());
    double elapsed = -1;
    while (clock.elapsed() < 20000 && viewer.state() != QProcess::NotRunning) {
        if (windowVisible(viewer.processId())) {
            elapsed = clock.nsecsElapsed() / 1e6;
            break;
        }
        QThread::msleep(5);
    }
    viewer.kill();
    viewer.waitForFinished(5000);
    return elapsed;
}

double longestGuiGapMs(double& constructionMs)
{
    BenchSupport::GapMeter gaps(50);
    QElapsedTimer construction;
    construction.start();
    ZEVAGUI window;
    window.show();
    constructionMs = construction.nsecsElapsed() / 1e6;
    gaps.start();
    QTimer::singleShot(ZEVAGUI::INIT_DELAY_MS + 2000, &window, &QWidget::close);
    qApp->exec();
    return gaps.stop();
}

}

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    AccountSandbox accounts;
    accounts.addUsers({ "operator" });
    for (QString const& entry : accounts.environmentOf("operator"))
        qputenv(entry.section('=', 0, 0).toLocal8Bit().constData(), entry.section('=', 1).toLocal8Bit());
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
    QCoreApplication::setApplicationName("ZEVA3D");

    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(startToVisibleMs());
    std::sort(times.begin(), times.end());
    std::printf("start to first paint: median %.0f ms, fastest %.0f ms, slowest %.0f ms (%d runs)\n",
                times[times.size() / 2], times.front(), times.back(), runs);
    double constructionMs = 0;
    double gapMs = longestGuiGapMs(constructionMs);
    std::printf("main window construction and show: %.0f ms\n", constructionMs);
    std::printf("longest GUI thread gap (50 ms timer, shown to closed): %.0f ms\n", gapMs);
    return 0;
}
