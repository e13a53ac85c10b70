/*
 * Tests the ZEVALog singleton: which severities reach the file at each level, appending with
 * timestamps, falling back to standard error when the file cannot be opened, history and status
 * going out as signals, and lines from many threads. The singleton keeps its level and open file
 * from one test to the next, so the tests rely on running in the order they are declared, and
 * TearDown puts the level back to Error.
 */
#include "ZEVALog.h"

#include "TestEnvironment.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Each test gets a new temporary folder and a log path inside it.
class ZEVALogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_dir.isValid());
        _logPath = _dir.filePath("test.log");
    }

    // The singleton keeps its level past the end of a test, so the level is reset here.
    void TearDown() override { ZEVALog::Instance()->setLevel(ZEVALog::Error); }

    QStringList writtenLines() const
    {
        // SkipEmptyParts drops the empty piece after the final newline.
        return TestEnvironment::readTextFile(_logPath).split('\n', Qt::SkipEmptyParts);
    }

    // One line of each of the four severities; the level in force decides which of them are
    // written.
    static void writeOneOfEach()
    {
        ZEVALog* log = ZEVALog::Instance();
        log->logError("error line");
        log->logWarning("warning line");
        log->logNotice("notice line");
        log->logDebug("debug line");
    }

    QTemporaryDir _dir;
    QString _logPath;
};

// Runs first (gtest keeps declaration order): nothing may be written before the log is opened.
TEST_F(ZEVALogTest, WritesNothingBeforeInit)
{
    ZEVALog::Instance()->setLevel(ZEVALog::Debug);
    testing::internal::CaptureStderr();
    writeOneOfEach();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Requested levels outside 0 to 3 are clamped: −2 acts as Error and 7 acts as Debug; each level
// above 0 adds one prefix.
TEST_F(ZEVALogTest, LevelFilterAndClamping)
{
    struct Case {
        int requested;
        QStringList expectedPrefixes;
    };
    const Case cases[] = {
        { -2, { "E: " } },
        { 0, { "E: " } },
        { 1, { "E: ", "W: " } },
        { 2, { "E: ", "W: ", "N: " } },
        { 3, { "E: ", "W: ", "N: ", "D: " } },
        { 7, { "E: ", "W: ", "N: ", "D: " } },
    };
    for (Case const& c : cases) {
        // The file is removed first so that each case counts only its own lines.
        QFile::remove(_logPath);
        ZEVALog::Instance()->setLevel(static_cast<ZEVALog::Level>(c.requested));
        ZEVALog::Instance()->logInit("prog", _logPath);
        writeOneOfEach();
        QStringList lines = writtenLines();
        // The extra line is the "prog starting" line that logInit writes.
        ASSERT_EQ(lines.size(), c.expectedPrefixes.size() + 1) << "level " << c.requested;
        EXPECT_TRUE(lines.first().endsWith("prog starting")) << lines.first().toStdString();
        for (int i = 0; i < c.expectedPrefixes.size(); ++i)
            EXPECT_TRUE(lines.at(i + 1).contains(" " + c.expectedPrefixes.at(i))) << lines.at(i + 1).toStdString();
    }
}

TEST_F(ZEVALogTest, FileLinesCarryTimeStampAndAppend)
{
    // logInit appends, so the earlier content stays as the first line.
    ASSERT_TRUE(TestEnvironment::writeTextFile(_logPath, "earlier content\n"));
    ZEVALog::Instance()->setLevel(ZEVALog::Error);
    ZEVALog::Instance()->logInit("prog", _logPath);
    ZEVALog::Instance()->logError("boom");
    QStringList lines = writtenLines();
    // Three lines: the earlier content, the start line and "boom".
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), "earlier content");
    QString stamp = ZEVALog::Instance()->timestamp();
    EXPECT_TRUE(stamp.endsWith(' '));
    QDateTime parsed = QDateTime::fromString(stamp.trimmed(), Qt::TextDate);
    EXPECT_TRUE(parsed.isValid()) << stamp.toStdString();
    EXPECT_TRUE(lines.at(2).endsWith(" E: boom"));
    // The text before " E: " is the timestamp and must parse as Qt::TextDate.
    EXPECT_TRUE(QDateTime::fromString(lines.at(2).left(lines.at(2).indexOf(" E: ")), Qt::TextDate).isValid());
}

TEST_F(ZEVALogTest, MissingDirectoryFallsBackToStandardErrorWithoutTimeStamp)
{
    // The folders on this path do not exist, so the file cannot be opened.
    QString missing = _dir.filePath("no/such/dir/x.log");
    ZEVALog::Instance()->setLevel(ZEVALog::Error);
    testing::internal::CaptureStderr();
    ZEVALog::Instance()->logInit("prog", missing);
    ZEVALog::Instance()->logError("after");
    std::string err = testing::internal::GetCapturedStderr();
    // The exact fallback message is checked, including the number it reports.
    EXPECT_NE(err.find("E: ERROR 5 WHEN OPENING LOG FILE " + missing.toStdString() + ", LOGGING TO CONSOLE\n"),
              std::string::npos)
        << err;
    // On the console, lines carry no timestamp.
    EXPECT_NE(err.find("prog starting\nE: after\n"), std::string::npos) << err;
    // After the fallback, timestamp() gives an empty string.
    EXPECT_EQ(ZEVALog::Instance()->timestamp(), "");
}

TEST_F(ZEVALogTest, HistoryAndStatusGoToSignalsOnly)
{
    ZEVALog* log = ZEVALog::Instance();
    log->setLevel(ZEVALog::Debug);
    log->logInit("prog", _logPath);
    QSignalSpy history(log, SIGNAL(historyAdd(QString)));
    // historyAdd has a QString overload and a QStringList overload; each one gets its own spy.
    QSignalSpy historyLines(log, SIGNAL(historyAdd(QStringList)));
    QSignalSpy status(log, SIGNAL(statusAdd(QString, int)));

    log->logHistory("one line");
    log->logHistory(QStringList() << "a" << "b");
    log->logStatus("status text", 5);

    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.at(0).at(0).toString(), "one line");
    ASSERT_EQ(historyLines.count(), 1);
    EXPECT_EQ(historyLines.at(0).at(0).toStringList(), QStringList() << "a" << "b");
    ASSERT_EQ(status.count(), 1);
    EXPECT_EQ(status.at(0).at(0).toString(), "status text");
    EXPECT_EQ(status.at(0).at(1).toInt(), 5);

    QStringList lines = writtenLines();
    // History writes nothing to the file; at Debug, logStatus adds "D: Update status" after the
    // start line.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(1).endsWith("D: Update status"));
}

class Receiver : public QObject
{
    Q_OBJECT
public:
    QStringList history;
    QStringList status;
public slots:
    // Collects the history lines it is sent.
    void historyAdd(QString const& line) { history << line; }
    // Stores the message and seconds together, for example "busy" with 3 becomes "busy3".
    void statusAdd(QString const& message, int secs) { status << message + QString::number(secs); }
};

TEST_F(ZEVALogTest, ConnectSendsWelcomeAndForwardsAcrossThreads)
{
    Receiver receiver;
    EXPECT_TRUE(ZEVALog::Instance()->logConnect(&receiver, SLOT(historyAdd(QString const&)),
                                                SLOT(statusAdd(QString const&, int))));
    // The welcome line arrives during logConnect, before it returns.
    EXPECT_EQ(receiver.history, QStringList() << "Welcome to ZEVA Volumer");

    std::thread worker([] {
        ZEVALog::Instance()->logHistory("from worker");
        ZEVALog::Instance()->logStatus("busy", 3);
    });
    worker.join();
    // The worker's signals reach the receiver on this thread only later, so the test waits for the
    // status, which is sent last.
    EXPECT_TRUE(TestEnvironment::waitFor([&] { return receiver.status.size() == 1; }));
    EXPECT_EQ(receiver.history.last(), "from worker");
    EXPECT_EQ(receiver.status, QStringList() << "busy3");
    // Disconnecting keeps later tests' signals from reaching the receiver, which goes out of scope
    // here.
    ZEVALog::Instance()->disconnect(&receiver);
}

TEST_F(ZEVALogTest, LinesOfConcurrentThreadsNeverInterleave)
{
    ZEVALog::Instance()->setLevel(ZEVALog::Error);
    ZEVALog::Instance()->logInit("prog", _logPath);
    const int threads = 4;
    const int perThread = 500;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                ZEVALog::Instance()->logError(QString("thread %1 line %2 end").arg(t).arg(i));
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    QStringList lines = writtenLines();
    // 4 × 500 = 2000 error lines plus the start line.
    ASSERT_EQ(lines.size(), threads * perThread + 1);
    // Each line must hold a whole message to its end, so a line split or joined with another fails
    // the match.
    QRegularExpression wellFormed(" E: thread \\d line \\d+ end$");
    for (int i = 1; i < lines.size(); ++i)
        ASSERT_TRUE(wellFormed.match(lines.at(i)).hasMatch()) << lines.at(i).toStdString();
}

}

#include "ZEVALogTest.moc"
