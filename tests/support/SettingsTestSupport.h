/*
 * Shared fixture for settings tests. Each test gets its own AccountSandbox folder, and QSettings'
 * user-scope path points into the "operator" home inside it. The application's user database and
 * system configuration candidates are redirected there too, and TearDown restores them to the
 * system paths. Helpers read and write the settings file, add accounts, hand a file to another
 * uid/gid and check that hand-over. FakeTranslator installs a fixed two-entry translation for its
 * lifetime, and PrintTo lets gtest show QString values in failure messages.
 */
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

#include <sys/stat.h>
#include <unistd.h>

// gtest uses a PrintTo overload when one exists for the type. Without it, a failing QString
// comparison would show as raw bytes.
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
        // An assertion failure here skips the test body, so no test runs without its own folder.
        ASSERT_TRUE(_accounts.isValid());
        // These names, with the root, set the file path that settingsFile reproduces, so the two
        // must agree.
        QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
        QCoreApplication::setApplicationName("ZEVA3D");
        setSettingsRoot(homeOf("operator") + "/.config");
        ZEVAApplication::setUserDatabasePath(_accounts.userDatabase());
        // Both candidates lie inside the sandbox, so no real system configuration is read.
        ZEVAApplication::setSystemConfigurationCandidates({ _accounts.systemConfigurationDir(), path("default") });
    }

    void TearDown() override
    {
        // Drops the configuration built during the test, so the next test reads only its own
        // files.
        ZEVAConfig::destroy();
        ZEVAApplication::setUserDatabasePath("/etc/passwd");
        ZEVAApplication::setSystemConfigurationCandidates({ "/etc/sysconfig", "/etc/default" });
    }

    QString path(QString const& name) const { return _accounts.path(name); }
    QString homeOf(QString const& user) const { return _accounts.homeOf(user); }

    void setSettingsRoot(QString const& root)
    {
        _root = root;
        // setPath is process-wide and affects only QSettings objects created afterwards, so it
        // must run before the code under test opens its settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);
    }

    QString settingsRoot() const { return _root; }
    QString settingsFile() const { return _root + "/Morvane/ZEVA3D.conf"; }
    QString readSettingsFile() const { return TestEnvironment::readTextFile(settingsFile()); }
    void writeSettingsFile(QString const& text) const
    {
        // A failing assertion here ends only this helper, though the test is still marked failed.
        ASSERT_TRUE(TestEnvironment::writeTextFile(settingsFile(), text));
    }

    // Adds accounts with home directories under the test directory to the user database.
    void addUsers(QStringList const& users) const { ASSERT_TRUE(_accounts.addUsers(users)); }

    // Another account's file, as the service account's is to the operator: owner 65534, group
    // 65533, mode 0640. Giving a file away needs root.
    static void giveToAnotherAccount(QString const& file)
    {
        QByteArray const path = QFile::encodeName(file);
        // chown to a different owner needs root. On failure the helper returns before changing the
        // mode.
        ASSERT_EQ(0, ::chown(path.constData(), ANOTHER_OWNER, ANOTHER_GROUP));
        ASSERT_EQ(0, ::chmod(path.constData(), ANOTHER_MODE));
    }

    // Returns an AssertionResult so that EXPECT_TRUE prints the actual owner, group and octal mode
    // when they differ.
    static ::testing::AssertionResult ownedByAnotherAccount(QString const& file)
    {
        struct stat status;
        if (::stat(QFile::encodeName(file).constData(), &status) != 0)
            return ::testing::AssertionFailure() << "cannot stat " << file.toStdString();
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file type bits.
        if (status.st_uid != ANOTHER_OWNER || status.st_gid != ANOTHER_GROUP
            || (status.st_mode & 07777) != ANOTHER_MODE)
            return ::testing::AssertionFailure() << "owner " << status.st_uid << ", group " << status.st_gid
                                                 << ", mode "
                                                 << QString::number(status.st_mode & 07777, 8).toStdString();
        return ::testing::AssertionSuccess();
    }

    static uid_t const ANOTHER_OWNER = 65534;
    static gid_t const ANOTHER_GROUP = 65533;
    static mode_t const ANOTHER_MODE = 0640;

    AccountSandbox _accounts;
    QString _root;
};

// A translation into a made-up language, installed while it lives.
class FakeTranslator : public QTranslator
{
public:
    // Entries are keyed by (context, source text). Any other lookup gets an empty string, which Qt
    // treats as "not translated here".
    FakeTranslator()
    {
        _texts.insert({ "App", "(none)" }, "(ei mitään)");
        _texts.insert({ "Config", "Default" }, "Oletus");
        QCoreApplication::installTranslator(this);
    }

    ~FakeTranslator() override { QCoreApplication::removeTranslator(this); }

    // No translation file is loaded, so the base class would report empty. This override makes the
    // translator report non-empty.
    bool isEmpty() const override { return false; }

    QString translate(char const* context, char const* sourceText, char const* = nullptr, int = -1) const override
    {
        return _texts.value({ QString(context), QString(sourceText) });
    }

private:
    QHash<QPair<QString, QString>, QString> _texts;
};

#endif
