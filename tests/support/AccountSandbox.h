#ifndef ACCOUNTSANDBOX_H
#define ACCOUNTSANDBOX_H

// Accounts of their own inside one temporary folder, for tests and benchmarks that must touch
// neither the real user database nor a real home or system configuration:
//
//   <root>/passwd                the user database; each account's home is <root>/home/<user>
//   <root>/home/<user>           an account's home, with its settings file under .config/Morvane
//   <root>/sysconfig             the system configuration directory
//
// Header only, so that the benchmarks use it without the test library.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class AccountSandbox
{
public:
    bool isValid() const { return _dir.isValid(); }

    QString path(QString const& name) const { return _dir.filePath(name); }
    QString homeOf(QString const& user) const { return path("home/" + user); }
    QString settingsFileOf(QString const& user) const { return homeOf(user) + "/.config/Morvane/ZEVA3D.conf"; }
    QString userDatabase() const { return path("passwd"); }
    QString systemConfigurationDir() const { return path("sysconfig"); }

    // Writes the user database with exactly these accounts. Their homes are not created.
    bool addUsers(QStringList const& users) const
    {
        QString database;
        for (QString const& user : users)
            database += user + ":x:1000:1000::" + homeOf(user) + ":/bin/sh\n";
        QByteArray const bytes = database.toUtf8();
        QFile file(userDatabase());
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // NAME=value entries that run a program as the user: the user's home (created), the sandbox's
    // user database and its system configuration directory (created).
    QStringList environmentOf(QString const& user) const
    {
        QDir().mkpath(homeOf(user));
        QDir().mkpath(systemConfigurationDir());
        return { "HOME=" + homeOf(user), "USER=" + user, "ZEVA_USER_DATABASE=" + userDatabase(),
                 "ZEVA_SYSTEM_CONFIG_DIR=" + systemConfigurationDir() };
    }

private:
    QTemporaryDir _dir;
};

#endif
