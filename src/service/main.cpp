#include "ZEVAApplication.h"
#include "ZEVALiveDataThread.h"
#include "ZEVALog.h"

#include <QDir>

int main(int argc, char** argv)
{
    // The service has no windows; forking after connecting to a display is unsafe. VTK opens its
    // own X connection for the off-screen render windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    ZEVAApplication app(argc, argv);
    app.addOption("daemon", "run program in the background");
    app.setPidFilePath("/var/run/zevavolumerd.pid");
    app.setVersion(ZEVA_VERSION);
    QCoreApplication::setApplicationName("ZEVA3D");

    int result = app.init();
    if (result < 0)
        return app.initFailed() ? 1 : 0;

    ZEVALog::Instance()->logDebug("Daemon home directory: " + QDir::homePath());
    ZEVALog::Instance()->logDebug("Daemon working directory: " + QDir::currentPath());

    ZEVALiveDataThread worker;
    return app.exec();
}
