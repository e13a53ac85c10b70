/* Sleeps, periodic sleeps and the process-wide alarm schedule. */
#ifndef VRX_TIMER_H
#define VRX_TIMER_H

#ifdef __cplusplus
extern "C" {
#endif

/* Scheduled event flag value meaning "none". */
#define VRX_NO_SCHEDULED_FLAG 0xffff00

typedef void (*vrx_alarm_callback)(int signal_number);

/* Sleeps the given microseconds, continuing after signals; below 1 returns at once. */
void vrx_microSleep(int microseconds);

/*
 * Sleeps to the next tick of a grid of period (rounded to whole milliseconds)
 * and advances *tick (seconds since the epoch, 0 to start).
 */
void vrx_periodicSleep(int period_microseconds, double *tick);

/* Calls callback on SIGALRM every milliseconds, the first time after one period. */
void schedule_cbf(vrx_alarm_callback callback, int milliseconds);

/* Sets the event flag id once after the delay; below 1 sets it at once. */
void schedule_ef(int id, int milliseconds);

/* Stops the interval timer and forgets the scheduled flag; 0 or the report's result. */
int cancel_schedule_ef(void);

#ifdef __cplusplus
}
#endif

#endif
