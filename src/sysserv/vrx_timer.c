/*
 * Provides blocking sleeps and one process-wide SIGALRM schedule that either calls a callback
 * periodically or sets an event flag once. vrx_microSleep resumes nanosleep after signals, and
 * vrx_periodicSleep keeps a caller-held tick on a millisecond grid. schedule_cbf, schedule_ef and
 * cancel_schedule_ef share schedule_kind and scheduled_flag with the signal handler. Each of them
 * changes that state with SIGALRM blocked and replaces any earlier schedule, reporting
 * VRX_E_SCHEDULE if one was active. A pending alarm is discarded before SIGALRM is unblocked
 * again.
 */
#include "vrx_timer.h"

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <signal.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

#include "vrx_eventflag.h"
#include "vrx_internal.h"
#include "vrx_message.h"

enum { KIND_NONE = 0, KIND_EVENT_FLAG = 2, KIND_CALLBACK = 3 };

static volatile sig_atomic_t schedule_kind = KIND_NONE;
static volatile sig_atomic_t scheduled_flag = VRX_NO_SCHEDULED_FLAG;

static int report_errno(const char *modifier)
{
    return vrx_signal(errno_to_message_va(errno, 1, modifier));
}

void vrx_microSleep(int microseconds)
{
    if (microseconds < 1)
        return;
    /* Splits the delay into whole seconds and nanoseconds, e.g. 1500000 becomes 1 s and 500000000
       ns. */
    struct timespec remaining = {microseconds / 1000000, (long)(microseconds % 1000000) * 1000L};
    /* On EINTR nanosleep has stored the time still left in remaining, so the loop sleeps only the
       rest; any other error is reported once and ends the sleep. */
    while (nanosleep(&remaining, &remaining) != 0) {
        if (errno != EINTR) {
            report_errno("vrx_microSleep()");
            return;
        }
    }
}

static int microseconds_of(double seconds)
{
    /* Rounds to the nearest microsecond and clamps at INT_MAX; negative results pass through and
       make vrx_microSleep return at once. */
    double rounded = floor(seconds * 1e6 + 0.5);
    return rounded > INT_MAX ? INT_MAX : (int)rounded;
}

void vrx_periodicSleep(int period_microseconds, double *tick)
{
    struct timeval clock;
    if (vrx_read_clock(&clock) != 0) {
        report_errno("vrx_periodicSleep()");
        return;
    }
    double now = (double)clock.tv_sec + (double)clock.tv_usec * 1e-6;
    /* Rounds the period to whole milliseconds, e.g. 1499 gives 1 and 1500 gives 2; below 500 it is
       0, so nothing is slept and only the tick is rounded. */
    long milliseconds = ((long)period_microseconds + 500) / 1000;
    if (milliseconds > 0) {
        double period = (double)milliseconds * 0.001;
        double left = *tick + period - now;
        /* A tick more than half a period behind, or more than one and a half ahead (including the
           starting 0), jumps to the first grid point at or after now; e.g. period 0.01, tick
           100.0, now 100.023 gives left -0.013, ceil(2.3)=3, tick 100.03 and a 7000 µs sleep. */
        if (left < -0.5 * period || left > 1.5 * period) {
            *tick += period * ceil((now - *tick) / period);
            vrx_microSleep(microseconds_of(*tick - now));
        } else {
            *tick += period;
            vrx_microSleep(microseconds_of(left));
        }
    }
    *tick = floor(*tick * 1000.0 + 0.5) * 0.001;
}

/*
 * The schedule state is changed with SIGALRM blocked; an alarm of the replaced
 * schedule that is already pending is discarded so that it cannot reach the
 * new handler.
 */
static int block_alarm(sigset_t *saved)
{
    /* Returns 1 once SIGALRM is blocked, with the previous mask left in saved for restore_mask or
       unblock_alarm. */
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    return sigprocmask(SIG_BLOCK, &alarm_only, saved) == 0;
}

static void discard_pending_alarm(void)
{
    sigset_t pending;
    /* sigwait only consumes the signal because every caller has blocked SIGALRM first; when none
       is pending it is not called, so it never waits. */
    if (sigpending(&pending) != 0 || !sigismember(&pending, SIGALRM))
        return;
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    int delivered;
    sigwait(&alarm_only, &delivered);
}

static void restore_mask(const sigset_t *saved)
{
    sigprocmask(SIG_SETMASK, saved, NULL);
}

static void unblock_alarm(const sigset_t *saved, const char *modifier)
{
    /* Builds the new mask from the saved one minus SIGALRM, so alarms are delivered afterwards
       even if the caller had them blocked; on failure the saved mask is put back. */
    sigset_t unblocked = *saved;
    sigdelset(&unblocked, SIGALRM);
    if (sigprocmask(SIG_SETMASK, &unblocked, NULL) != 0) {
        report_errno(modifier);
        restore_mask(saved);
    }
}

static void report_replaced_schedule(const char *new_kind)
{
    /* Reports only when a schedule is active, passing the new kind's name and the replaced kind's
       number. */
    if (schedule_kind != KIND_NONE)
        vrx_signal_va(VRX_E_SCHEDULE, 2, new_kind, (int)schedule_kind);
}

static struct timeval timeval_of_milliseconds(int milliseconds)
{
    /* E.g. 2500 ms becomes 2 s and 500000 µs. */
    struct timeval value = {milliseconds / 1000, (milliseconds % 1000) * 1000};
    return value;
}

/* Installs handler for SIGALRM and arms ITIMER_REAL; reports and returns 0 on failure. */
static int arm_alarm(void (*handler)(int), int first_milliseconds, int interval_milliseconds, const char *modifier)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    /* SA_RESTART lets system calls interrupted by the alarm resume instead of failing with EINTR. */
    action.sa_flags = SA_RESTART;
    if (sigaction(SIGALRM, &action, NULL) != 0) {
        report_errno(modifier);
        return 0;
    }
    struct itimerval timer;
    timer.it_interval = timeval_of_milliseconds(interval_milliseconds);
    timer.it_value = timeval_of_milliseconds(first_milliseconds);
    if (setitimer(ITIMER_REAL, &timer, NULL) != 0) {
        report_errno(modifier);
        return 0;
    }
    /* SIGALRM is still blocked here, so an alarm of the replaced schedule left pending is consumed
       before the caller unblocks. */
    discard_pending_alarm();
    return 1;
}

void schedule_cbf(vrx_alarm_callback callback, int milliseconds)
{
    /* A zero or negative period does nothing and leaves any existing schedule in place. */
    if (milliseconds <= 0)
        return;
    sigset_t saved;
    if (!block_alarm(&saved)) {
        report_errno("schedule_cbf()");
        return;
    }
    report_replaced_schedule("SCHEDULE_CBF");
    /* The callback itself becomes the SIGALRM handler and gets the signal number; the first delay
       and the interval are both the given period. */
    schedule_kind = KIND_CALLBACK;
    scheduled_flag = VRX_NO_SCHEDULED_FLAG;
    if (arm_alarm(callback, milliseconds, milliseconds, "schedule_cbf()"))
        unblock_alarm(&saved, "schedule_cbf()");
    else
        restore_mask(&saved);
}

static void schedule_ef_alarm(int signal_number)
{
    /* Runs as the SIGALRM handler, so errno is saved around vrx_setef_quiet; it clears the flag
       and kind after firing, making the schedule one-shot. */
    int saved_errno = errno;
    if (scheduled_flag != VRX_NO_SCHEDULED_FLAG) {
        vrx_setef_quiet(scheduled_flag);
        scheduled_flag = VRX_NO_SCHEDULED_FLAG;
    }
    schedule_kind = KIND_NONE;
    errno = saved_errno;
}

/* Arms the one-shot alarm; called with SIGALRM blocked. */
static int schedule_ef_kernel(int milliseconds)
{
    report_replaced_schedule("SCHEDULE_EF");
    schedule_kind = KIND_EVENT_FLAG;
    return arm_alarm(schedule_ef_alarm, milliseconds, 0, "schedule_ef_kernel()");
}

void schedule_ef(int id, int milliseconds)
{
    /* A non-positive delay sets the flag at once through vrx_setef, without the validity check
       below and without touching an existing schedule. */
    if (milliseconds < 1) {
        vrx_setef(id);
        return;
    }
    if (!vrx_flag_id_valid(id))
        return;
    sigset_t saved;
    if (!block_alarm(&saved)) {
        report_errno("schedule_ef_kernel()");
        return;
    }
    /* Stored while SIGALRM is blocked and before arming, so the handler always reads the flag of
       this schedule; an interval of 0 makes the timer fire once. */
    scheduled_flag = id;
    if (schedule_ef_kernel(milliseconds))
        unblock_alarm(&saved, "schedule_ef_kernel()");
    else
        restore_mask(&saved);
}

int cancel_schedule_ef(void)
{
    sigset_t saved;
    if (!block_alarm(&saved))
        return report_errno("cancel_schedule_ef()");
    struct itimerval stopped;
    memset(&stopped, 0, sizeof stopped);
    int result = 0;
    /* A zero value disarms ITIMER_REAL, stopping a callback schedule as well as a flag one; the
       state is cleared only when that succeeded. */
    if (setitimer(ITIMER_REAL, &stopped, NULL) != 0) {
        result = report_errno("cancel_schedule_ef()");
    } else {
        discard_pending_alarm();
        scheduled_flag = VRX_NO_SCHEDULED_FLAG;
        schedule_kind = KIND_NONE;
    }
    /* Puts back the caller's own mask instead of unblocking SIGALRM. */
    restore_mask(&saved);
    return result;
}
