/*
 * Builds a self-contained service environment under one root folder. create first makes every
 * directory, then writes a user-database line, a system configuration file and two settings files,
 * in that order. writeBackground rewrites only the second settings file, so it can be called again
 * later to change what the service renders. Every file goes through the atomic writer, and paths
 * come from path(), which resolves each sub-path against the root. environment and daemonArguments
 * point a started service at these same paths.
 */
#include "ServiceSandbox.h"

#include "SampleTerrain.h"

#include <QDir>

#include <unistd.h>

namespace {

// Writes the text as UTF-8 through the staging-file writer; the writer's error text is dropped,
// and callers only see true or false.
bool writeText(QString const& path, QString const& text)
{
    return SampleTerrain::writeFileAtomically(path, text.toUtf8());
}

} // namespace

ServiceSandbox::ServiceSandbox(QString const& root, QString const& account)
    : _root(root)
    , _account(account)
{
}

QString ServiceSandbox::path(QString const& sub) const
{
    return QDir(_root).filePath(sub);
}

bool ServiceSandbox::create(Background const& background, QString const& extraGeneral) const
{
    // Stops at the first directory that cannot be made, before any file is written.
    for (char const* sub : { "home/.config/Morvane", "sysconfig", "3d", "2d", "geo", "images", "staging" })
        if (!QDir().mkpath(path(sub)))
            return false;
    // One user-database line of the form name:x:uid:gid::home:/bin/sh, using this process's own
    // uid and gid. The account name therefore maps to the user running the tool, with its home
    // inside the sandbox.
    QString const passwd =
        QString("%1:x:%2:%3::%4:/bin/sh\n").arg(_account).arg(getuid()).arg(getgid()).arg(path("home"));
    QString const general = QString("[GENERAL]\ndata3d=%1\ndata2d=%2\ngeolayer=%3\n").arg(path("3d"), path("2d"), path("geo"));
    // The && chain stops at the first failed write, so later files are left unwritten.
    return writeText(path("passwd"), passwd)
        && writeText(path("sysconfig/zevavolumerd"), QString("BG_USER=%1\n").arg(_account))
        && writeText(path("home/.config/Morvane/ZEVA3D.conf"), general + extraGeneral)
        && writeBackground(background);
}

bool ServiceSandbox::writeBackground(Background const& background) const
{
    // The first arg call fills %1 to %3 at once; the following calls fill the lowest remaining
    // markers in turn, so their order must match %4 to %7.
    QString text = QString("[BACKGROUND]\nactivated=%1\ndirectory=%2\noutputformat=%3\nwidth=%4\nheight=%5\n"
                           "displaystate=%6\nviewangle=%7\n")
                       .arg(background.activated ? "true" : "false", path("images"), background.format)
                       .arg(background.width)
                       .arg(background.height)
                       .arg(background.displayState, background.viewAngle);
    // All four product slots get the same 2D product; the size entry of 4 must match the loop
    // bound for the array to be read back whole.
    for (int i = 1; i <= 4; ++i)
        text += QString("products\\%1\\product=%2\n").arg(i).arg(background.product2d);
    text += "products\\size=4\n";
    return writeText(path("home/.config/Morvane/zevavolumerd.conf"), text);
}

QStringList ServiceSandbox::environment() const
{
    return { "HOME=" + path("home"), "USER=" + _account, "ZEVA_USER_DATABASE=" + path("passwd"),
             "ZEVA_SYSTEM_CONFIG_DIR=" + path("sysconfig"), "PIDFILE=" + path("pid") };
}

QStringList ServiceSandbox::daemonArguments(int logLevel) const
{
    return { "--daemon", QString("--loglevel=%1").arg(logLevel), "--logfile=" + path("log") };
}

// Both entries share one camera position and direction, so the current view starts out equal to
// the named preset.
QString ServiceSandbox::viewAnglePreset(QString const& name, double const position[3], double const direction[3])
{
    // Entry 1 is the current view, "Custom"; entry 2 the preset.
    QString text = "\n[VIEWANGLE]\n";
    auto entry = [&](int index, QString const& entryName, double const* p, double const* d) {
        QString const prefix = QString("VIEWANGLES\\%1\\").arg(index);
        text += prefix + "viewAngleName=" + entryName + "\n";
        char const* const axes = "XYZ";
        for (int i = 0; i < 3; ++i) {
            // Ten significant digits keep coordinates in the hundreds of kilometres exact to well
            // under a metre.
            text += prefix + "viewAngleCamPos" + axes[i] + "=" + QString::number(p[i], 'g', 10) + "\n";
            text += prefix + "viewAngleCamDir" + axes[i] + "=" + QString::number(d[i], 'g', 10) + "\n";
        }
    };
    entry(1, "Custom", position, direction);
    entry(2, name, position, direction);
    text += "VIEWANGLES\\size=2\n";
    return text;
}
