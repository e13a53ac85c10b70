// The service program as a process: options, help, version, logging, background start and signals.
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

struct ProcessRun {
    int exitCode;
    QString out;
    QString err;
};

ProcessRun runService(QStringList const& arguments, QStringList const& environment = QStringList())
{
    ProcessRun run;
    run.exitCode = TestEnvironment::runProgram(ZEVAVOLUMERD_PATH, arguments, &run.out, &run.err, 30000, environment);
    return run;
}

// A detached child that has ended may stay a zombie when nothing reaps orphans: that counts as ended.
bool processAlive(qint64 pid)
{
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0)
        return false;
    QString stat = TestEnvironment::readTextFile(QString("/proc/%1/stat").arg(pid));
    return !stat.mid(stat.lastIndexOf(')') + 2).startsWith('Z');
}

TEST(ZEVAVolumerdOptions, HelpListsOptionsInNameOrder)
{
    // The double-dash and single-dash spellings must both print the same help text and exit with
    // 0.
    for (QString const& argument : { "--help", "-help" }) {
        ProcessRun run = runService({ argument });
        EXPECT_EQ(run.exitCode, 0);
        // The options are listed in name order, so the lines are checked by fixed index: --daemon
        // comes first after the two header lines and --version is the last line checked.
        QStringList lines = run.out.split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.at(0), "Usage: zevavolumerd [options]");
        EXPECT_EQ(lines.at(1), "Options:");
        EXPECT_EQ(lines.at(2), "\t--daemon\trun program in the background");
        EXPECT_EQ(lines.at(3), "\t--help\t\tdisplay this help and exit");
        // Only the start is compared, because the rest of the line describes the argument and its
        // default.
        EXPECT_TRUE(lines.at(4).startsWith("\t--language\tlanguage='lang_[country]'"));
        EXPECT_TRUE(lines.at(6).startsWith("\t--logfile\tlogfile='filename'"));
        EXPECT_TRUE(lines.at(7).startsWith("\t--loglevel\tloglevel='number'"));
        EXPECT_EQ(lines.at(12), "\t--version\tdisplay program version and exit");
    }
}

TEST(ZEVAVolumerdOptions, VersionAndHelpTogetherPrintOnlyHelp)
{
    // The version goes to standard output while the start-up log line goes to standard error, so
    // logging is already running when --version is handled.
    ProcessRun version = runService({ "--version" });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QString("Version: " ZEVA_VERSION "\n"));
    EXPECT_TRUE(version.err.contains("zevavolumerd starting"));

    // When both options are given, the help text is printed and the version line is not.
    ProcessRun both = runService({ "--version", "--help" });
    EXPECT_EQ(both.exitCode, 0);
    EXPECT_TRUE(both.out.startsWith("Usage: "));
    EXPECT_FALSE(both.out.contains("Version:"));
}

TEST(ZEVAVolumerdOptions, InvalidOptionsExitWithFailure)
{
    struct Case {
        QStringList arguments;
        QString expected;
    };
    // The reported name is the text after the leading dashes, up to any '='. For example,
    // "--user=x" reports "user". "---help" and "--Help" report an empty name. Each bad option gets
    // its own line.
    const Case cases[] = {
        { { "--bogus" }, "Invalid option: bogus\n" },
        { { "---help" }, "Invalid option: \n" },
        { { "--Help" }, "Invalid option: \n" },
        { { "--user=x", "--zz" }, "Invalid option: user\nInvalid option: zz\n" },
    };
    for (Case const& c : cases) {
        ProcessRun run = runService(c.arguments);
        // Each bad list must exit with 1; on failure, the joined arguments show which case broke.
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, c.expected);
        // Options are rejected before logging starts, so standard error must not show the start-up
        // line.
        EXPECT_FALSE(run.err.contains("starting")) << "logging must not start";
    }
}

TEST(ZEVAVolumerdOptions, LogLevelBoundsAndPrefixHandling)
{
    // --help-me carries the name "help"; its level decides whether debug lines of start-up appear.
    ProcessRun debug = runService({ "--loglevel=9", "--language=xx", "--version" });
    // The language "xx" has no translation, so start-up logs two error lines, first for the
    // application and then for Qt.
    EXPECT_TRUE(debug.err.contains("E: Could not locate application translation: xx")) << debug.err.toStdString();
    EXPECT_TRUE(debug.err.contains("E: Could not locate Qt translation: xx"));

    // A negative level must still let error lines through.
    ProcessRun low = runService({ "--loglevel=-1", "--language=xx", "--version" });
    EXPECT_TRUE(low.err.contains("E: Could not locate application translation: xx"));

    // A non-numeric level must not stop the run: "--help-me" still leads to help and exit code 0.
    ProcessRun text = runService({ "--loglevel=x", "--help-me" });
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.startsWith("Usage: "));
}

TEST(ZEVAVolumerdOptions, ForegroundLogsToStandardErrorAtChosenLevel)
{
    // The service runs in the foreground at the highest and a negative level; debug lines must
    // appear only at level 9.
    for (int level : { 9, -1 }) {
        QProcess service;
        service.start(ZEVAVOLUMERD_PATH, { QString("--loglevel=%1").arg(level) });
        ASSERT_TRUE(service.waitForStarted());
        QString err;
        // Standard error is drained on each poll and added to err, until the "working directory"
        // line shows start-up got that far.
        TestEnvironment::waitFor([&] {
            err += QString::fromLocal8Bit(service.readAllStandardError());
            return err.contains("working directory");
        }, level > 0 ? 5000 : 1000);
        // After the kill, the rest of standard error is read once the process has finished, so
        // nothing written before the kill is lost.
        service.kill();
        service.waitForFinished();
        err += QString::fromLocal8Bit(service.readAllStandardError());
        EXPECT_TRUE(err.contains("zevavolumerd starting\n")) << err.toStdString();
        // "D: " marks a debug line; it is expected exactly when the level is 9.
        EXPECT_EQ(err.contains("D: "), level == 9) << err.toStdString();
    }
}

// Each test gets a temporary directory holding the pid file and the log file; TearDown kills a
// child that is still alive so no daemon outlives the test.
class ZEVAVolumerdDaemon : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        _pidFile = _dir.filePath("run/zevavolumerd.pid");
        _logFile = _dir.filePath("zevavolumerd.log");
        // The pid file lives in the "run" subdirectory, so that directory must exist before the
        // daemon starts.
        QDir().mkpath(_dir.filePath("run"));
    }

    void TearDown() override
    {
        // _childPid stays 0 when no pid was read, and processAlive refuses 0, so no signal goes to
        // the process group.
        if (processAlive(_childPid))
            ::kill(static_cast<pid_t>(_childPid), SIGKILL);
    }

    // The detached child's pid is known only from the pid file, named through the PIDFILE
    // variable. The file is polled for up to 5000 until it holds text.
    ProcessRun startDaemon(QStringList const& extra = QStringList())
    {
        ProcessRun run = runService(QStringList() << "--daemon" << "--loglevel=3" << extra, { "PIDFILE=" + _pidFile });
        TestEnvironment::waitFor([&] { return !TestEnvironment::readTextFile(_pidFile).isEmpty(); }, 5000);
        // An empty or non-numeric file gives 0, which processAlive treats as not running.
        _childPid = TestEnvironment::readTextFile(_pidFile).trimmed().toLongLong();
        return run;
    }

    bool waitForLog(QString const& text)
    {
        return TestEnvironment::waitFor([&] { return TestEnvironment::readTextFile(_logFile).contains(text); }, 5000);
    }

    QTemporaryDir _dir;
    QString _pidFile;
    QString _logFile;
    qint64 _childPid = 0;
};

TEST_F(ZEVAVolumerdDaemon, WritesPidFileLogsSignalsAndStopsOnTerm)
{
    // The log file already holds a line before start, to show that the service appends rather than
    // truncates.
    ASSERT_TRUE(TestEnvironment::writeTextFile(_logFile, "previous run\n"));
    ProcessRun parent = startDaemon({ "--logfile=" + _logFile });
    EXPECT_EQ(parent.exitCode, 0);
    EXPECT_TRUE(TestEnvironment::readTextFile(_pidFile).endsWith("\n"));
    ASSERT_TRUE(processAlive(_childPid));
    ASSERT_TRUE(waitForLog("working directory"));

    ::kill(static_cast<pid_t>(_childPid), SIGHUP);
    ASSERT_TRUE(waitForLog("N: HANGUP signal received"));
    EXPECT_TRUE(processAlive(_childPid));

    ::kill(static_cast<pid_t>(_childPid), SIGTERM);
    EXPECT_TRUE(waitForLog("N: Termination signal received - quitting..."));
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !processAlive(_childPid); }, 10000));

    QStringList lines = TestEnvironment::readTextFile(_logFile).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), "previous run");
    EXPECT_TRUE(lines.at(1).endsWith(" zevavolumerd starting"));
    // The termination notice must be written exactly once.
    EXPECT_EQ(lines.filter("Termination signal received").size(), 1);
    // The expected stamp is a weekday, a month, a space-padded day, hh:mm:ss and a four-digit
    // year, each followed by a space. Every line written by the service must start with it.
    QRegularExpression timeStamped("^\\w{3} \\w{3} +\\d+ \\d\\d:\\d\\d:\\d\\d \\d{4} ");
    for (QString const& line : lines.mid(1))
        EXPECT_TRUE(timeStamped.match(line).hasMatch()) << line.toStdString();
    // The pid file is still present after the daemon has ended.
    EXPECT_TRUE(QFile::exists(_pidFile));
    EXPECT_NE(_childPid, 0);
    EXPECT_TRUE(TestEnvironment::readTextFile(_logFile).contains("D: Writing pidfile: " + _pidFile));
}

TEST_F(ZEVAVolumerdDaemon, UnusableLogFileFallsBackToStandardErrorBeforeDetaching)
{
    // The parent directories do not exist, so the log file cannot be opened.
    QString missing = _dir.filePath("no/such/dir/x.log");
    ProcessRun parent = startDaemon({ "--logfile=" + missing });
    EXPECT_EQ(parent.exitCode, 0);
    // The fallback notice shows up in the parent's captured standard error, so it is written
    // before the process detaches.
    EXPECT_TRUE(parent.err.contains("E: ERROR 5 WHEN OPENING LOG FILE " + missing + ", LOGGING TO CONSOLE"))
        << parent.err.toStdString();
    EXPECT_TRUE(parent.err.contains("N: Daemon forked - parent stopping..."));
    ASSERT_TRUE(processAlive(_childPid));
    ::kill(static_cast<pid_t>(_childPid), SIGTERM);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !processAlive(_childPid); }, 10000));
    // The child's standard descriptors point at the null device: nothing lands in the pid file.
    EXPECT_EQ(TestEnvironment::readTextFile(_pidFile), QString::number(_childPid) + "\n");
}

TEST_F(ZEVAVolumerdDaemon, EmptyPidFileVariableUsesPresetPath)
{
    // With PIDFILE set but empty, the service uses this preset path.
    QString const presetPidFile = "/var/run/zevavolumerd.pid";
    // A file left by an earlier run would name a process that is not this one.
    QFile::remove(presetPidFile);
    ProcessRun run = runService({ "--daemon", "--loglevel=3", "--logfile=" + _logFile }, { "PIDFILE=" });
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(waitForLog("pidfile: " + presetPidFile));
    // The line comes before the file is written: the whole line, or the failure to write it.
    QString pid;
    QString const failure = "E: Opening pid-file failed: " + presetPidFile;
    // Either outcome passes, because writing under /var/run may not be allowed for the user
    // running the test.
    ASSERT_TRUE(TestEnvironment::waitFor([&] {
        pid = TestEnvironment::readTextFile(presetPidFile);
        return pid.endsWith('\n') || TestEnvironment::readTextFile(_logFile).contains(failure);
    }, 5000));
    // If the write failed, no child pid is known and the test ends here.
    if (!pid.endsWith('\n'))
        return;
    _childPid = pid.trimmed().toLongLong();
    ::kill(static_cast<pid_t>(_childPid), SIGTERM);
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return !processAlive(_childPid); }, 10000));
}

}
