#ifndef SERVICESANDBOX_H
#define SERVICESANDBOX_H

#include <QString>
#include <QStringList>

// A background service of its own inside one folder: account and user database, system
// configuration, the account's settings and the watched, staging and picture directories.
// Used by the service tests, the service benchmark and the demo (through the sample-data tool).
//
//   <root>/passwd                        the account, home <root>/home
//   <root>/sysconfig/zevavolumerd        BG_USER=<account>
//   <root>/home/.config/Morvane/         ZEVA3D.conf (data directories) and zevavolumerd.conf
//   <root>/3d, 2d, geo, images, staging  products, terrain, pictures, files not yet delivered
//   <root>/pid, <root>/log               the daemon's pid file and log
class ServiceSandbox
{
public:
    // What the service is asked to do ([BACKGROUND] of zevavolumerd.conf).
    struct Background
    {
        bool activated = true;
        QString format = "PNG";
        int width = 400;
        int height = 300;
        QString displayState = "Default";
        QString viewAngle = "Default";
        // The four 2D product slots.
        QString product2d = "(none)";
    };

    ServiceSandbox(QString const& root, QString const& account);

    // Creates the folders, account, system configuration and both settings files; extraGeneral is
    // appended to ZEVA3D.conf (product settings, presets). False when a file cannot be written.
    bool create(Background const& background, QString const& extraGeneral = QString()) const;
    bool create() const { return create(Background()); }
    // Replaces zevavolumerd.conf in one step, so a running service never reads half of it.
    bool writeBackground(Background const& background) const;

    QString path(QString const& sub) const;
    QString settingsDir() const { return path("home/.config"); }
    // NAME=value entries that run the service as the sandbox's account.
    QStringList environment() const;
    // The daemon's arguments at the given log level.
    QStringList daemonArguments(int logLevel) const;

    // The [VIEWANGLE] section of ZEVA3D.conf holding one named view-angle preset.
    static QString viewAnglePreset(QString const& name, double const position[3], double const direction[3]);

private:
    QString _root;
    QString _account;
};

#endif
