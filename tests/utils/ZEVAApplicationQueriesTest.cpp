/*
 * Tests the static queries of ZEVAApplication: a user's home and settings directories, the system
 * configuration directory, disk space, service status and environment values. The fixture points
 * the user database and configuration candidates at files in a temporary directory, and writes
 * small shell scripts to act as commands. TearDown restores the /etc paths and clears
 * serviceCommand, because these settings are static and would otherwise carry into the next test.
 * serviceCommand works as a cache: when it is empty, isServiceRunning looks the command up, and
 * the last tests drive that lookup through a whereis script placed first on PATH.
 */
#include "ZEVAApplication.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ZEVAApplicationQueriesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }

    void TearDown() override
    {
        ZEVAApplication::setUserDatabasePath("/etc/passwd");
        ZEVAApplication::setSystemConfigurationCandidates({ "/etc/sysconfig", "/etc/default" });
        ZEVAApplication::serviceCommand.clear();
    }

    // Writes a /bin/sh script and adds owner execute bits, so the returned path can be run
    // directly.
    QString writeExecutable(QString const& name, QString const& script)
    {
        QString path = _dir.filePath(name);
        EXPECT_TRUE(TestEnvironment::writeTextFile(path, "#!/bin/sh\n" + script + "\n"));
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
        return path;
    }

    QTemporaryDir _dir;
};

TEST_F(ZEVAApplicationQueriesTest, HomeDirectoryFromUserDatabase)
{
    // Colon-separated lines whose sixth field is the home directory.
    QString database = _dir.filePath("passwd");
    TestEnvironment::writeTextFile(database,
                                   "root:x:0:0:root:/root:/bin/bash\n"
                                   "jimbob:x:1001:1001::/home/jim:/bin/sh\n"
                                   "bob:x:1002:1002:Bob:/srv/bob:/bin/sh\n"
                                   "a.b:x:1003:1003::/srv/dot:/bin/sh\n"
                                   "nohome:x:1004:1004:::/bin/sh\n");
    ZEVAApplication::setUserDatabasePath(database);

    struct Case {
        char const* user;
        char const* home;
    };
    const Case cases[] = {
        { "root", "/root" },
        { "bob", "/srv/bob" },      // not the line of jimbob
        { "jimbob", "/home/jim" },
        { "a.b", "/srv/dot" },
        { "aXb", "/home/aXb" },     // '.' is matched literally
        { "nohome", "/home/nohome" }, // an empty home field does not match
        { "ghost", "/home/ghost" },
    };
    // The whole user name must match: bob does not hit the jimbob line, and '.' is not a wildcard.
    // Unknown users and empty home fields fall back to /home/<user>.
    for (Case const& c : cases)
        EXPECT_EQ(ZEVAApplication::getUserHomeDirectory(c.user), c.home) << c.user;

    // The settings directory builds on the same /home fallback.
    EXPECT_EQ(ZEVAApplication::getUserSettingsDirectory("ghost"), "/home/ghost/.config/Morvane");
}

TEST_F(ZEVAApplicationQueriesTest, MissingUserDatabaseGivesRoot)
{
    ZEVAApplication::setUserDatabasePath(_dir.filePath("missing"));
    // An unreadable database gives "/" for any user, not the /home fallback.
    EXPECT_EQ(ZEVAApplication::getUserHomeDirectory("anyone"), "/");
}

// The first existing candidate wins in list order, and no existing candidate gives an empty
// string.
TEST_F(ZEVAApplicationQueriesTest, SystemConfigurationDirectoryPrefersSysconfig)
{
    QString sysconfig = _dir.filePath("sysconfig");
    QString defaults = _dir.filePath("default");
    ZEVAApplication::setSystemConfigurationCandidates({ sysconfig, defaults });
    EXPECT_EQ(ZEVAApplication::getSystemConfigurationDirectory(), "");
    QDir().mkpath(defaults);
    EXPECT_EQ(ZEVAApplication::getSystemConfigurationDirectory(), defaults);
    QDir().mkpath(sysconfig);
    EXPECT_EQ(ZEVAApplication::getSystemConfigurationDirectory(), sysconfig);
}

TEST_F(ZEVAApplicationQueriesTest, DiskSpace)
{
    int total = -1;
    int available = -1;
    EXPECT_TRUE(ZEVAApplication::getDiskSpace(_dir.path(), total, available));
    EXPECT_GT(total, 0);
    EXPECT_GE(available, 0);
    EXPECT_LE(available, total);

    // A missing path gives false and zeroes both outputs, not leaving the earlier values.
    EXPECT_FALSE(ZEVAApplication::getDiskSpace(_dir.filePath("missing"), total, available));
    EXPECT_EQ(total, 0);
    EXPECT_EQ(available, 0);
}

TEST_F(ZEVAApplicationQueriesTest, ServiceStatusFollowsExitCode)
{
    QString calls = _dir.filePath("calls");
    // The script logs its arguments and exits 0 only for "running", else 3. isServiceRunning runs
    // "<name> status" and is true only on exit 0.
    ZEVAApplication::serviceCommand =
        writeExecutable("service", "echo \"$@\" >> " + calls + "\n[ \"$1\" = running ] && exit 0\nexit 3");
    EXPECT_TRUE(ZEVAApplication::isServiceRunning("running"));
    EXPECT_FALSE(ZEVAApplication::isServiceRunning("zevavolumerd"));
    EXPECT_EQ(TestEnvironment::readTextFile(calls), "running status\nzevavolumerd status\n");

    ZEVAApplication::serviceCommand = _dir.filePath("does-not-exist");
    // A command that cannot run counts as not running.
    EXPECT_FALSE(ZEVAApplication::isServiceRunning("zevavolumerd"));
}

TEST_F(ZEVAApplicationQueriesTest, ServiceCommandLookedUpOnceWithFirstPath)
{
    QString bin = _dir.filePath("bin");
    QDir().mkpath(bin);
    // The bin directory is put first on PATH, so its whereis is found first. Only the first path
    // after "service:" is taken and cached.
    QString service = writeExecutable("bin/fake-service", "exit 0");
    writeExecutable("bin/whereis", "echo \"service: " + service + " /usr/sbin/service /usr/share/man/service.8\"");
    QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ":" + oldPath);
    EXPECT_TRUE(ZEVAApplication::isServiceRunning("zevavolumerd"));
    EXPECT_EQ(ZEVAApplication::serviceCommand, service);

    // Without a path after "service:" the check is disabled for the rest of the process.
    ZEVAApplication::serviceCommand.clear();
    writeExecutable("bin/whereis", "echo \"service:\"");
    EXPECT_FALSE(ZEVAApplication::isServiceRunning("zevavolumerd"));
    // "INVALID" is cached, so the next call does no lookup even when whereis would now succeed.
    EXPECT_EQ(ZEVAApplication::serviceCommand, "INVALID");
    writeExecutable("bin/whereis", "echo \"service: " + service + "\"");
    EXPECT_FALSE(ZEVAApplication::isServiceRunning("zevavolumerd"));
    qputenv("PATH", oldPath);
}

TEST_F(ZEVAApplicationQueriesTest, EnvironmentQueries)
{
    // getLoginUser reads USER from the environment.
    qputenv("USER", "operator7");
    EXPECT_EQ(ZEVAApplication::getLoginUser(), "operator7");
    EXPECT_EQ(ZEVAApplication::getMyPid(), static_cast<int>(QCoreApplication::applicationPid()));
}

}
