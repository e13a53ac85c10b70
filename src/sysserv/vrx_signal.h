/* Process establishment and the process-wide signal handler. */
#ifndef VRX_SIGNAL_H
#define VRX_SIGNAL_H

#include "vrx_message.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Response flags of a signal table entry. */
#define VRX_SIGNAL_FATAL 1   /* the process ends with exit status 1 */
#define VRX_SIGNAL_RESTART 2 /* an automatic restart is requested */
#define VRX_SIGNAL_REPORT 4  /* the signal is reported */

/*
 * Stores the reporting hook and the process name (at most 31 characters); with
 * install not 0 installs the handler for SIGHUP, SIGINT, SIGQUIT, SIGILL,
 * SIGABRT, SIGFPE, SIGBUS, SIGSEGV, SIGPIPE, SIGTERM and SIGCHLD. Returns 0, or
 * the result of reporting the first failing installation.
 *
 * The handler does only async-signal-safe work. A signal whose entry has
 * VRX_SIGNAL_REPORT is reported as vrx_signal_va(VRX_E_SIGNAL, argword, text):
 * text is the entry's description, or "Unexpected Signal: <n>" for a signal
 * without entry; argword is 1, or VRX_ARGWORD_FATAL | 1 for a fatal entry while
 * the say flag is set. The hook is thus called inside the handler and must be
 * async-signal-safe itself. Without a hook the report is written to standard
 * error as "<name>: <text>".
 *
 * A fatal signal ends the process with _exit(1), so exit handlers do not run;
 * the hook reads the restart request instead: lAutoRestartRequested() already
 * gives the request of the signal being reported when the hook is called.
 * Finished children are reaped on SIGCHLD. A fault raised by the processor
 * (SIGSEGV, SIGBUS, SIGILL, SIGFPE) is always reported and fatal, whatever the
 * table says.
 */
int vrx_establish_opt(vrx_report_hook hook, const char *name, char install);
int vrx_establish(vrx_report_hook hook, const char *name);
const char *get_established_name(void);

void OverrideSignalResponse(int signal_number, int flags);
void ignore_next_signal(int signal_number);
/* With the flag set, reports of fatal signals carry VRX_ARGWORD_FATAL in their argument word. */
void set_say_on_error(char flag);
short lAutoRestartRequested(void);

#ifdef __cplusplus
}
#endif

#endif
