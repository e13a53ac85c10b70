/*
 * Tests the timer services: a plain sleep, a sleep that keeps a fixed rhythm of ticks, and alarm
 * schedules that call a function or set an event flag. The periodic-sleep fixture installs
 * readFakeClock through vrx_set_clock_reader, so fakeNow decides where a call lands on the period
 * grid while the real sleep is still measured with monotonicSeconds. The alarm fixture creates a
 * two-flag semaphore set and routes reports to recordReport, so tests can check which schedule
 * errors were raised. Its teardown cancels any schedule and restores SIGALRM before the set is
 * removed. Timing checks only bound elapsed time from below, less kEarly, and loosely from above.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/time.h>

#include "SysservTestSupport.h"
#include "vrx_eventflag.h"
#include "vrx_signal.h"
#include "vrx_time.h"
#include "vrx_timer.h"

using namespace sysserv_test;

namespace {

// Sleeps are checked loosely: at least the expected time, and far below a wrong one.
constexpr double kEarly = 0.01;

// Shared by every PeriodicSleepTest case, so each case must set it before calling
// vrx_periodicSleep.
timeval fakeNow{};

// Clock reader that reports fakeNow with status 0, so the periodic sleep sees exactly the time the
// case chose.
int readFakeClock(timeval* now)
{
    *now = fakeNow;
    return 0;
}

void setFakeNow(double seconds)
{
    // Splits seconds into whole seconds and rounded microseconds, e.g. 12.3456789 gives tv_sec 12
    // and tv_usec 345679.
    fakeNow.tv_sec = static_cast<time_t>(std::floor(seconds));
    fakeNow.tv_usec = static_cast<suseconds_t>(std::lround((seconds - std::floor(seconds)) * 1e6));
}

// Written by countCallback while the test body reads it, so it uses the one type a signal handler
// may write.
volatile sig_atomic_t callbackCount = 0;

void countCallback(int)
{
    callbackCount = callbackCount + 1;
}

// A handler that does nothing, so SIGALRM interrupts the sleep instead of ending the process.
void ignoreAlarm(int) {}

// Zero and negative sleeps must return at once; a sleep hit by a signal after 100 ms must still
// last its full 400 ms, so vrx_microSleep resumes after an interruption.
TEST(TimerTest, MicroSleepIgnoresNonPositiveValuesAndOutlastsSignals)
{
    double start = monotonicSeconds();
    vrx_microSleep(0);
    vrx_microSleep(-5);
    EXPECT_LT(monotonicSeconds() - start, 0.05);

    // Value-initialised, so sa_flags lacks SA_RESTART and the alarm really interrupts the sleep.
    struct sigaction action {};
    action.sa_handler = ignoreAlarm;
    sigaction(SIGALRM, &action, nullptr);
    itimerval interrupt{};
    // it_interval stays zero, so the alarm fires once, 100 ms into the sleep.
    interrupt.it_value.tv_usec = 100000;
    setitimer(ITIMER_REAL, &interrupt, nullptr);
    start = monotonicSeconds();
    vrx_microSleep(400000);
    double slept = monotonicSeconds() - start;
    signal(SIGALRM, SIG_DFL);
    EXPECT_GE(slept, 0.4 - kEarly);
    EXPECT_LT(slept, 2.0);
}

class PeriodicSleepTest : public ::testing::Test {
protected:
    void SetUp() override { vrx_set_clock_reader(readFakeClock); }
    void TearDown() override { vrx_set_clock_reader(nullptr); }
};

TEST_F(PeriodicSleepTest, TickFollowsTheGrid)
{
    const double period = 0.2;
    const double tick0 = 1700000000.0;
    struct Case {
        double callAfterPeriods;
        double tickAdvancePeriods;
        double sleepPeriods;
    } cases[] = {
        {0.3, 1, 0.7},   // on time
        {1.6, 2, 0.4},   // more than half a period late: resynchronised
        {3.2, 4, 0.8},
        {-1.0, -1, 0},   // clock stepped back: the grid point at or after now
        {1.0, 1, 0},
    };
    for (const auto& c : cases) {
        double tick = tick0;
        setFakeNow(tick0 + c.callAfterPeriods * period);
        double start = monotonicSeconds();
        vrx_periodicSleep(200000, &tick);
        double slept = monotonicSeconds() - start;
        EXPECT_NEAR(tick, tick0 + c.tickAdvancePeriods * period, 1e-6) << c.callAfterPeriods;
        EXPECT_GE(slept, c.sleepPeriods * period - kEarly) << c.callAfterPeriods;
        // The upper bound allows 0.15 s of scheduler delay beyond the expected sleep.
        EXPECT_LT(slept, c.sleepPeriods * period + 0.15) << c.callAfterPeriods;
    }
}

// The period in microseconds is rounded to whole milliseconds: 1499 gives 1 ms and 1500 gives 2
// ms. 499, 0 and negative values give no period, so the tick stays put.
TEST_F(PeriodicSleepTest, PeriodIsRoundedToWholeMilliseconds)
{
    const double tick0 = 1700000000.0;
    struct Case {
        int period;
        double expectedTick;
    } cases[] = {
        {1499, tick0 + 0.001},
        {1500, tick0 + 0.002},
        {499, tick0},
        {0, tick0},
        {-1000, tick0},
    };
    for (const auto& c : cases) {
        double tick = tick0;
        setFakeNow(tick0 + 0.0003);
        vrx_periodicSleep(c.period, &tick);
        EXPECT_NEAR(tick, c.expectedTick, 1e-7) << c.period;
    }
    // Even with no period, the tick comes back on a whole millisecond: tick0 + 0.4 ms returns as
    // tick0.
    double unrounded = tick0 + 0.0004;
    vrx_periodicSleep(499, &unrounded);
    EXPECT_NEAR(unrounded, tick0, 1e-7);
}

// A tick of 0 starts the rhythm at the next multiple of the period after now: 0.25 s past the
// second gives 0.4.
TEST_F(PeriodicSleepTest, FirstCallStartsAtTheNextGridPoint)
{
    double tick = 0;
    setFakeNow(1700000000.25);
    vrx_periodicSleep(200000, &tick);
    EXPECT_NEAR(tick, 1700000000.4, 1e-6);
}

// Runs on the real clock. Work of at most 50 ms is shorter than the 100 ms period, so each call
// moves the tick exactly one period, and five periods take at least 0.45 s.
TEST(TimerTest, PeriodicSleepKeepsItsRhythmWhileWorkVaries)
{
    double tick = 0;
    vrx_periodicSleep(100000, &tick);
    const double first = tick;
    const double start = monotonicSeconds();
    for (int i = 1; i <= 5; ++i) {
        vrx_microSleep((i % 3) * 25000);  // work of 0, 25 or 50 ms
        vrx_periodicSleep(100000, &tick);
        EXPECT_NEAR(tick, first + 0.1 * i, 1e-6);
    }
    EXPECT_GE(monotonicSeconds() - start, 0.5 - 0.05);
}

class AlarmScheduleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keys_.addFile("vrx_timer_set");
        // Routes reports to recordReport, so tests can inspect them through reports().
        vrx_establish_opt(recordReport, "timertest", 0);
        reports().clear();
        callbackCount = 0;
        // Flags 0 and 1 of group 4 are valid; flag 2 is out of range for the invalid-flag test.
        ASSERT_EQ(create_sem_set("vrx_timer_set", 0, 2, VRX_SEM_ID(4, 0)), VRX_SUCCESS);
        ASSERT_EQ(init_sem_set(VRX_SEM_ID(4, 0)), VRX_SUCCESS);
    }
    void TearDown() override
    {
        // Cancelled first, so no alarm can fire after the set is removed or while SIGALRM has its
        // default action.
        cancel_schedule_ef();
        signal(SIGALRM, SIG_DFL);
        kill_sem_set(VRX_SEM_ID(4, 0));
        vrx_establish_opt(nullptr, "", 0);
    }

    // Seconds until the flag is set, or a negative value after the limit.
    static double waitForFlag(int id, double limit)
    {
        // Polls every 5 ms, so the returned time is only as exact as that step.
        double start = monotonicSeconds();
        while (monotonicSeconds() - start < limit) {
            if (vrx_readef(id))
                return monotonicSeconds() - start;
            vrx_microSleep(5000);
        }
        return -1;
    }

    static constexpr int kFlag = VRX_SEM_ID(4, 1);
    KeyDirectory keys_;
};

// A 50 ms period over 520 ms gives about ten calls; the range 5 to 11 allows for scheduling. No
// calls may follow the cancel.
TEST_F(AlarmScheduleTest, CallbackRunsPeriodicallyUntilCancelled)
{
    schedule_cbf(countCallback, 50);
    vrx_microSleep(520000);
    EXPECT_EQ(cancel_schedule_ef(), 0);
    int counted = callbackCount;
    EXPECT_GE(counted, 5);
    EXPECT_LE(counted, 11);
    vrx_microSleep(200000);
    EXPECT_EQ(callbackCount, counted);
    // A zero-interval request after the cancel must not raise a report.
    schedule_cbf(countCallback, 0);
    EXPECT_TRUE(reports().empty());
}

TEST_F(AlarmScheduleTest, EventFlagIsSetOnceAfterTheDelay)
{
    // A delay of 0 sets the flag before schedule_ef returns.
    schedule_ef(kFlag, 0);
    EXPECT_EQ(vrx_readef(kFlag), 1);
    vrx_clref(kFlag);

    schedule_ef(kFlag, 250);
    EXPECT_EQ(vrx_readef(kFlag), 0);
    double after = waitForFlag(kFlag, 3.0);
    EXPECT_GE(after, 0.25 - kEarly);
    vrx_clref(kFlag);
    vrx_microSleep(400000);
    // The flag was cleared after it fired, so a second firing would show here.
    EXPECT_EQ(vrx_readef(kFlag), 0) << "set more than once";
    EXPECT_TRUE(reports().empty());
}

TEST_F(AlarmScheduleTest, ReschedulingReplacesThePendingSchedule)
{
    // SIGALRM is blocked for 60 ms while the 20 ms periodic schedule runs, so an alarm is pending
    // when schedule_ef replaces that schedule.
    schedule_cbf(countCallback, 20);
    vrx_microSleep(100000);
    // An alarm of the periodic timer is pending while the state changes.
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    sigprocmask(SIG_BLOCK, &alarmOnly, nullptr);
    vrx_microSleep(60000);
    int counted = callbackCount;

    schedule_ef(kFlag, 300);
    EXPECT_EQ(vrx_readef(kFlag), 0) << "a stale alarm set the flag early";
    ASSERT_EQ(reports().size(), 1u);
    // Replacing a pending schedule reports VRX_E_SCHEDULE once. The expected text fragment is
    // matched exactly as written.
    EXPECT_EQ(plainCode(reports()[0].code), VRX_E_SCHEDULE);
    EXPECT_NE(reports()[0].text.find(", SCHEDULE_EF, 3."), std::string::npos) << reports()[0].text;
    reports().clear();

    EXPECT_GE(waitForFlag(kFlag, 3.0), 0.3 - 0.1);
    // The count does not grow, so the replaced callback schedule is gone.
    EXPECT_EQ(callbackCount, counted);

    schedule_ef(kFlag, 5000);
    // A 5 s flag schedule is replaced by a 100 ms one on the other flag: only the new flag is set.
    schedule_ef(VRX_SEM_ID(4, 0), 100);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_NE(reports()[0].text.find(", SCHEDULE_EF, 2."), std::string::npos);
    vrx_clref(kFlag);
    EXPECT_GE(waitForFlag(VRX_SEM_ID(4, 0), 3.0), 0.0);
    EXPECT_EQ(vrx_readef(kFlag), 0) << "the replaced flag is never set";
}

// An out-of-range flag number reports VRX_E_FLAGNUM and schedules nothing, so the following
// schedule_cbf finds nothing to replace and reports nothing.
TEST_F(AlarmScheduleTest, InvalidFlagIsReportedAndNotScheduled)
{
    schedule_ef(VRX_SEM_ID(4, 2), 100);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(plainCode(reports()[0].code), VRX_E_FLAGNUM);
    reports().clear();
    schedule_cbf(countCallback, 1000);
    EXPECT_TRUE(reports().empty()) << "nothing was pending";
}

}  // namespace
