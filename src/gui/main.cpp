#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVAGui.h"
#include "ZEVALog.h"
#include "ZEVATerminationSignals.h"

#include <QDir>
#include <QSurfaceFormat>

#include <QVTKOpenGLNativeWidget.h>

namespace {

bool hasSettingsDirectory(QString const& user)
{
    QString directory = ZEVAApplication::getUserSettingsDirectory(user);
    return !directory.isEmpty() && QDir(directory).exists();
}

}

int main(int argc, char** argv)
{
    // The 3D view's pixel format must be the default before the application exists.
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());

    ZEVAApplication app(argc, argv);
    app.addOption("user", "user='username', use settings of 'username'");
    QCoreApplication::setApplicationName("ZEVA3D");
    app.setVersion("1.0.2");
    if (app.init() < 0)
        return app.initFailed() ? 1 : 0;

    QString const user = app.optionPresent("user") ? ZEVAConfig::useSettingsOf(app.getWholeOptionValue("user"))
                                                   : ZEVAApplication::getLoginUser();

    // Outlives the window, so that a signal during its shut-down waits in the pipe instead of ending
    // the process before the state is saved.
    ZEVATerminationSignals terminationSignals;
    int result = 0;
    {
        ZEVAGUI window;
        window.setWindowTitle(QCoreApplication::translate("MainWindow", "Morvane ZEVA Volumer"));
        QObject::connect(window.exitAction, SIGNAL(triggered()), &app, SLOT(quit()));
        // A session ending, a system shutting down or Ctrl-C quits as File > Quit does.
        QObject::connect(&terminationSignals, &ZEVATerminationSignals::received, &window, [&window](int number) {
            ZEVALog::Instance()->logNotice(ZEVATerminationSignals::signalName(number) + " received - quitting...");
            window.exitAction->trigger();
        });
        window.show();
        if (hasSettingsDirectory(user))
            ZEVALog::Instance()->logHistory(QCoreApplication::translate("App", "Active username is %1").arg(user));
        result = app.exec();
    }
    return result;
}
