#ifndef SETTINGSTESTSUPPORT_H
#define SETTINGSTESTSUPPORT_H

#include "ZEVAApplication.h"
#include "ZEVAConfig.h"
#include "ZEVALog.h"

#include "AccountSandbox.h"
#include "TestEnvironment.h"
#include "TestLogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(QString const& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Every test gets its own settings root, user database and system configuration directory.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_accounts.isValid());
        QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
        QCoreApplication::setApplicationName("ZEVA3D");
        setSettingsRoot(homeOf("operator") + "/.config");
        ZEVAApplication::setUserDatabasePath(_accounts.userDatabase());
        ZEVAApplication::setSystemConfigurationCandidates({ _accounts.systemConfigurationDir(), path("default") });
    }

    void TearDown() override
    {
        ZEVAConfig::destroy();
        ZEVAApplication::setUserDatabasePath("/etc/passwd");
        ZEVAApplication::setSystemConfigurationCandidates({ "/etc/sysconfig", "/etc/default" });
    }

    QString path(QString const& name) const { return _accounts.path(name); }
    QString homeOf(QString const& user) const { return _accounts.homeOf(user); }

    void setSettingsRoot(QString const& root)
    {
        _root = root;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
    }

    QString settingsRoot() const { return _root; }
    QString settingsFile() const { return _root + "/Morvane/ZEVA3D.conf"; }
    QString readSettingsFile() const { return TestEnvironment::readTextFile(settingsFile()); }
    void writeSettingsFile(QString const& text) const
    {
        ASSERT_TRUE(TestEnvironment::writeTextFile(settingsFile(), text));
    }

    // Adds accounts with home directories under the test directory to the user database.
    void addUsers(QStringList const& users) const { ASSERT_TRUE(_accounts.addUsers(users)); }

    AccountSandbox _accounts;
    QString _root;
};

// A translation into a made-up language, installed while it lives.
class FakeTranslator : public QTranslator
{
public:
    FakeTranslator()
    {
        _texts.insert({ "App", "(none)" }, "(ei mitään)");
        _texts.insert({ "Config", "Default" }, "Oletus");
        QCoreApplication::installTranslator(this);
    }

    ~FakeTranslator() override { QCoreApplication::removeTranslator(this); }

    bool isEmpty() const override { return false; }

    QString translate(char const* context, char const* sourceText, char const* = nullptr, int = -1) const override
    {
        return _texts.value({ QString(context), QString(sourceText) });
    }

private:
    QHash<QPair<QString, QString>, QString> _texts;
};

#endif
