/*
 * Tests ZEVAChildProcess, which runs one program at a time and reports its end once through
 * finished, with an exit code and a normal-exit flag. runToEnd connects to finished, starts sh -c,
 * runs the event loop until the report arrives, then keeps it running for three poll intervals so
 * a second report would be counted. Other cases kill or delete a running child. Others look at the
 * child's signals, standard output and error, and environment from inside, through /proc.
 */
#include "ZEVAChildProcess.h"

#include "TestEnvironment.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace {

struct Result
{
    // -2 is not expected by any case, so a missing report shows as a wrong exit code.
    int exitCode = -2;
    bool exitedNormally = false;
    // Counts finished emissions; each test expects exactly one.
    int reports = 0;
};

// Starts a shell command and waits, running the event loop, for its one report.
Result runToEnd(ZEVAChildProcess& child, QString const& command)
{
    Result result;
    QObject::connect(&child, &ZEVAChildProcess::finished, [&](int exitCode, bool exitedNormally) {
        result.exitCode = exitCode;
        result.exitedNormally = exitedNormally;
        ++result.reports;
    });
    EXPECT_TRUE(child.start("sh", { "-c", command }));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return result.reports > 0; }));
    TestEnvironment::settle(3 * ZEVAChildProcess::POLL_INTERVAL_MS);
    return result;
}

bool processExists(pid_t pid)
{
    // Signal 0 only checks that the pid exists. A zombie still passes, so a false result means the
    // process was reaped.
    return ::kill(pid, 0) == 0;
}

TEST(ZEVAChildProcessTest, ReportsHowTheChildEndedOnce)
{
    struct Case {
        char const* command;
        int exitCode;
        bool exitedNormally;
    } const cases[] = {
        { "exit 0", 0, true },
        { "exit 3", 3, true },
        { "kill -KILL $$", -1, false },
    };
    for (Case const& c : cases) {
        ZEVAChildProcess child;
        Result result = runToEnd(child, c.command);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.command;
        EXPECT_EQ(result.exitedNormally, c.exitedNormally) << c.command;
        EXPECT_EQ(result.reports, 1) << c.command;
        EXPECT_FALSE(child.isRunning()) << c.command;
    }
}

// The toolkit's own child handling must not take the exit status of a child it did not start.
TEST(ZEVAChildProcessTest, ExitCodeSurvivesTheToolkitsChildHandling)
{
    // Runs a QProcess first, so the toolkit's child handling is active before the second child
    // ends with 7.
    QProcess other;
    other.start("true", QStringList());
    ASSERT_TRUE(other.waitForFinished(10000));
    ZEVAChildProcess child;
    EXPECT_EQ(runToEnd(child, "sleep 0.1; exit 7").exitCode, 7);
}

// Each row alone: a child that inherited either the blocked signal or the ignored one would exit 0.
TEST(ZEVAChildProcessTest, ChildStartsWithoutBlockedOrIgnoredSignals)
{
    struct Case {
        int signal;
        bool block;
        char const* command;
    } const cases[] = {
        { SIGTERM, true, "kill -TERM $$; exit 0" },
        { SIGINT, false, "kill -INT $$; exit 0" },
    };
    for (Case const& c : cases) {
        sigset_t set;
        sigset_t previousMask;
        sigemptyset(&set);
        sigaddset(&set, c.signal);
        // Block case: SIGTERM is added to the mask. Ignore case: SIG_SETMASK with a null set only
        // reads the current mask into previousMask.
        pthread_sigmask(c.block ? SIG_BLOCK : SIG_SETMASK, c.block ? &set : nullptr, &previousMask);
        // Only the ignore case installs SIG_IGN and keeps the old handler for restoring.
        auto const previousHandler = c.block ? SIG_DFL : std::signal(c.signal, SIG_IGN);
        ZEVAChildProcess child;
        Result const result = runToEnd(child, c.command);
        // Handler and mask are restored only after runToEnd, so the child starts under the changed
        // state.
        if (!c.block)
            std::signal(c.signal, previousHandler);
        pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        EXPECT_FALSE(result.exitedNormally) << c.command;
    }
}

TEST(ZEVAChildProcessTest, StandardOutputIsDiscardedAndTheEnvironmentPassedOn)
{
    QTemporaryDir dir;
    qputenv("ZEVA_CHILD_TEST", dir.path().toLocal8Bit());
    ZEVAChildProcess child;
    // The child writes where its fd 1 points into a file named by an environment variable, so one
    // run checks both the discarded output and the passed-on environment.
    Result result = runToEnd(child, "out=$(readlink /proc/$$/fd/1); echo \"$out\" > \"$ZEVA_CHILD_TEST/stdout\"");
    qunsetenv("ZEVA_CHILD_TEST");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(TestEnvironment::readTextFile(dir.filePath("stdout")).trimmed(), "/dev/null");
}

TEST(ZEVAChildProcessTest, StandardErrorIsThisProcesssOwnUnlessDiscarded)
{
    QTemporaryDir dir;
    qputenv("ZEVA_CHILD_TEST", dir.path().toLocal8Bit());
    for (bool const discarded : { false, true }) {
        SCOPED_TRACE(discarded ? "discarded" : "inherited");
        ZEVAChildProcess child;
        if (discarded)
            child.discardStandardError();
        // The child's parent is this process.
        Result const result = runToEnd(child, "echo \"$(readlink /proc/$$/fd/2) $(readlink /proc/$PPID/fd/2)\" "
                                              "> \"$ZEVA_CHILD_TEST/stderr\"");
        EXPECT_EQ(result.exitCode, 0);
        QStringList const targets = TestEnvironment::readTextFile(dir.filePath("stderr")).trimmed().split(' ');
        ASSERT_EQ(targets.size(), 2);
        // Inherited: the child's stderr matches its parent's. Discarded: it points to /dev/null.
        EXPECT_EQ(targets.at(0), discarded ? "/dev/null" : targets.at(1));
    }
    qunsetenv("ZEVA_CHILD_TEST");
}

TEST(ZEVAChildProcessTest, AProgramThatCannotRunIsRefusedAtStart)
{
    ZEVAChildProcess child;
    QSignalSpy finished(&child, &ZEVAChildProcess::finished);
    // A program that cannot run makes start return false and never emits finished.
    EXPECT_FALSE(child.start("/nonexistent/zeva-program", {}));
    EXPECT_FALSE(child.isRunning());
    TestEnvironment::settle(3 * ZEVAChildProcess::POLL_INTERVAL_MS);
    EXPECT_EQ(finished.count(), 0);
}

TEST(ZEVAChildProcessTest, KillEndsAHangingChildAndASecondStartWaitsForTheFirst)
{
    ZEVAChildProcess child;
    QSignalSpy finished(&child, &ZEVAChildProcess::finished);
    ASSERT_TRUE(child.start("sleep", { "60" }));
    // A second start while the first child runs is refused.
    EXPECT_FALSE(child.start("true", {}));
    child.kill();
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return finished.count() == 1; }));
    // Argument 1 of finished is exitedNormally, false after kill.
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    EXPECT_TRUE(child.start("true", {}));
}

TEST(ZEVAChildProcessTest, DeletingARunningChildKillsAndReapsIt)
{
    auto child = std::make_unique<ZEVAChildProcess>();
    QTemporaryDir dir;
    QString const pidFile = dir.filePath("pid");
    // exec keeps the shell's pid, so the pid file names the sleeping process itself.
    ASSERT_TRUE(child->start("sh", { "-c", "echo $$ > " + pidFile + "; exec sleep 60" }));
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return !TestEnvironment::readTextFile(pidFile).isEmpty(); }));
    pid_t const pid = TestEnvironment::readTextFile(pidFile).trimmed().toInt();
    ASSERT_GT(pid, 0);
    // Destroying the object while the child runs must kill and reap it.
    child.reset();
    // Reaped, not left as a zombie: the pid is gone altogether.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !processExists(pid); }));
}

}
