// Termination signals reach the event loop as received() instead of ending the process.
#include "ZEVATerminationSignals.h"

#include "TestEnvironment.h"

#include <QVector>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class Recorder : public QObject
{
public:
    explicit Recorder(ZEVATerminationSignals& terminationSignals)
    {
        connect(&terminationSignals, &ZEVATerminationSignals::received, this,
                [this](int number) { received.append(number); });
    }

    QVector<int> received;
};

void (*currentHandler(int number))(int)
{
    struct sigaction action;
    ::sigaction(number, nullptr, &action);
    return action.sa_handler;
}

void ownHangupHandler(int)
{
}

int const HANDLED[] = { SIGTERM, SIGINT, SIGHUP };
int const HANDLED_COUNT = 3;

// Every test starts from the default actions, whatever the run was started with (a shell's
// background job ignores SIGINT), and leaves the run's own actions behind.
class ZEVATerminationSignalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < HANDLED_COUNT; ++i)
            ::sigaction(HANDLED[i], nullptr, &_before[i]);
        for (int number : HANDLED)
            ::signal(number, SIG_DFL);
    }

    void TearDown() override
    {
        for (int i = 0; i < HANDLED_COUNT; ++i)
            ::sigaction(HANDLED[i], &_before[i], nullptr);
    }

private:
    struct sigaction _before[HANDLED_COUNT];
};

}

// Each signal arrives once, in the order raised, also when several come before the loop runs.
TEST_F(ZEVATerminationSignalsTest, SignalsArriveThroughTheEventLoopInOrder)
{
    ZEVATerminationSignals terminationSignals;
    Recorder recorder(terminationSignals);
    for (int number : { SIGTERM, SIGINT, SIGHUP })
        ASSERT_EQ(::raise(number), 0);
    EXPECT_TRUE(recorder.received.isEmpty());
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.received.size() >= 3; }));
    EXPECT_EQ(recorder.received, (QVector<int>{ SIGTERM, SIGINT, SIGHUP }));

    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return recorder.received.size() >= 4; }));
    EXPECT_EQ(recorder.received.last(), SIGTERM);
}

// A hangup ignored from the start (nohup) stays ignored; other actions come back afterwards.
TEST_F(ZEVATerminationSignalsTest, IgnoredSignalsStayIgnoredAndTheActionsBeforeComeBack)
{
    ASSERT_NE(::signal(SIGHUP, SIG_IGN), SIG_ERR);
    {
        ZEVATerminationSignals terminationSignals;
        EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
        EXPECT_NE(currentHandler(SIGTERM), SIG_DFL);
        Recorder recorder(terminationSignals);
        ASSERT_EQ(::raise(SIGHUP), 0);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(TestEnvironment::waitFor([&] { return !recorder.received.isEmpty(); }));
        EXPECT_EQ(recorder.received, QVector<int>{ SIGTERM });
    }
    EXPECT_EQ(currentHandler(SIGHUP), SIG_IGN);
    EXPECT_EQ(currentHandler(SIGTERM), SIG_DFL);
    EXPECT_EQ(currentHandler(SIGINT), SIG_DFL);

    ASSERT_NE(::signal(SIGHUP, ownHangupHandler), SIG_ERR);
    {
        ZEVATerminationSignals again;
        Recorder recorder(again);
        ASSERT_EQ(::raise(SIGHUP), 0);
        EXPECT_TRUE(TestEnvironment::waitFor([&] { return recorder.received == QVector<int>{ SIGHUP }; }));
    }
    EXPECT_EQ(currentHandler(SIGHUP), ownHangupHandler);
}
