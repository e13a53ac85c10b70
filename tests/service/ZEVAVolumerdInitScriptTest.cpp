// The shipped init script starts the service as its account, answers status by the pid file and stops it.
#include "TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary directory holding the config and pid files, and the environment
// passed to the script points at them.
class ZEVAVolumerdInitScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        QString out;
        TestEnvironment::runProgram("id", { "-un" }, &out);
        _user = out.trimmed();
        ASSERT_FALSE(_user.isEmpty());
        // The config has a comment line and two BG_USER lines; the first one names the account
        // running the test.
        TestEnvironment::writeTextFile(_dir.filePath("config"), "# comment\nBG_USER=" + _user + "\nBG_USER=nobody\n");
        _environment = QStringList() << "DAEMON=" ZEVAVOLUMERD_PATH << "PIDFILE=" + _dir.filePath("zevavolumerd.pid")
                                     << "ZEVA_CONFIG=" + _dir.filePath("config") << "USER=" + _user
                                     << "STOP_TIMEOUT=10";
    }

    // Stops the daemon after each test, even when the test failed before stopping it.
    void TearDown() override { script("stop"); }

    int script(QString const& action, QString* out = nullptr)
    {
        return TestEnvironment::runProgram(ZEVA_SOURCE_DIR "/data/zevavolumerd.init", { action }, out, nullptr,
                                           30000, _environment);
    }

    QTemporaryDir _dir;
    QString _user;
    QStringList _environment;
};

TEST_F(ZEVAVolumerdInitScript, StartStatusStop)
{
    QString out;
    // Status exits with 3 while nothing runs, 0 while running, and 1 for a stale pid file.
    EXPECT_EQ(script("status", &out), 3);
    EXPECT_EQ(out, "zevavolumerd is not running\n");

    ASSERT_EQ(script("start", &out), 0) << out.toStdString();
    EXPECT_EQ(script("status", &out), 0);
    EXPECT_TRUE(out.startsWith("zevavolumerd is running (")) << out.toStdString();
    // A second start also exits with 0 and reports the daemon already running.
    EXPECT_EQ(script("start", &out), 0);
    EXPECT_TRUE(out.startsWith("zevavolumerd is already running"));

    EXPECT_EQ(script("stop", &out), 0);
    EXPECT_EQ(out, "zevavolumerd stopped\n");
    EXPECT_EQ(script("status"), 3);
}

TEST_F(ZEVAVolumerdInitScript, StalePidFileIsReportedDead)
{
    // The pid file names a pid the test expects to have no process behind it.
    TestEnvironment::writeTextFile(_dir.filePath("zevavolumerd.pid"), "999999\n");
    QString out;
    EXPECT_EQ(script("status", &out), 1);
    EXPECT_EQ(out, "zevavolumerd is dead but its pid file exists\n");
    // An unknown action makes the script exit with 2.
    EXPECT_EQ(script("bogus"), 2);
}

}
