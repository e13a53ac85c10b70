/*
 * Installs one handler for a fixed list of signals plus SIGCHLD and keeps a table of per-signal
 * response flags and descriptions that the handler consults. vrx_establish_opt fills the table
 * from the defaults as each installation succeeds, so OverrideSignalResponse finds signals only
 * after it has run. In the handler, a signal marked by ignore_next_signal is dropped once and
 * SIGCHLD reaps children. Any other signal is looked up, sets the restart request, is reported and
 * may end the process. Numbers and flags shared with the handler are volatile sig_atomic_t.
 */
#include "vrx_signal.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vrx_internal.h"

#define SIGNAL_TABLE_SIZE 15
#define DESCRIPTION_SIZE 32
#define NAME_SIZE 32
#define REPORT_SIZE 120

typedef struct {
    volatile sig_atomic_t signal_number;
    volatile sig_atomic_t flags;
    char description[DESCRIPTION_SIZE];
} signal_entry;

typedef struct {
    int signal_number;
    int flags;
    const char *description;
} signal_default;

static const signal_default default_responses[] = {
    {SIGHUP, VRX_SIGNAL_FATAL | VRX_SIGNAL_REPORT, "Hangup"},
    {SIGINT, VRX_SIGNAL_FATAL | VRX_SIGNAL_REPORT, "Interrupt from TTY"},
    {SIGQUIT, VRX_SIGNAL_FATAL | VRX_SIGNAL_REPORT, "Quit ( ^\\ from TTY )"},
    {SIGILL, VRX_SIGNAL_FATAL | VRX_SIGNAL_RESTART | VRX_SIGNAL_REPORT, "Illegal Instruction"},
    {SIGABRT, VRX_SIGNAL_FATAL | VRX_SIGNAL_RESTART | VRX_SIGNAL_REPORT, "Process Abort"},
    {SIGFPE, VRX_SIGNAL_FATAL | VRX_SIGNAL_RESTART | VRX_SIGNAL_REPORT, "Floating Point Exception"},
    {SIGBUS, VRX_SIGNAL_FATAL | VRX_SIGNAL_RESTART | VRX_SIGNAL_REPORT, "Bus Error"},
    {SIGSEGV, VRX_SIGNAL_FATAL | VRX_SIGNAL_RESTART | VRX_SIGNAL_REPORT, "Segmentation Violation"},
    {SIGPIPE, VRX_SIGNAL_FATAL | VRX_SIGNAL_RESTART | VRX_SIGNAL_REPORT, "Write on Pipe with no reader"},
    {SIGTERM, VRX_SIGNAL_FATAL | VRX_SIGNAL_REPORT, "Software Termination"},
};

/* Ten of the fifteen slots take the defaults. Unfilled slots keep signal number 0 (the first
   starts at -1), which no delivered signal has. */
static signal_entry signal_table[SIGNAL_TABLE_SIZE] = {{-1, -1, ""}};
static char established_name[NAME_SIZE];
/* RESTART bit of the signal being handled, or 0; read by lAutoRestartRequested. */
static volatile sig_atomic_t auto_restart = 0;
/* One-shot: cleared when that signal arrives; 0 swallows nothing. */
static volatile sig_atomic_t signal_to_swallow = 0;
static volatile sig_atomic_t say_on_error = 0;

static void set_signal_entry(int entry, int signal_number, int flags, const char *description)
{
    /* Cleared first so no text of an earlier, longer description stays; snprintf cuts the new one
       to 31 characters. */
    memset(&signal_table[entry], 0, sizeof signal_table[entry]);
    signal_table[entry].signal_number = signal_number;
    signal_table[entry].flags = flags;
    snprintf(signal_table[entry].description, DESCRIPTION_SIZE, "%s", description);
}

static const signal_entry *find_signal_entry(int signal_number)
{
    for (int i = 0; i < SIGNAL_TABLE_SIZE; ++i)
        if (signal_table[i].signal_number == signal_number)
            return &signal_table[i];
    return NULL;
}

/* A fault raised by the processor: returning would run the faulting instruction again. */
static int is_synchronous_fault(int signal_number, const siginfo_t *info)
{
    int fault_signal = signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGILL ||
                       signal_number == SIGFPE;
    /* A positive si_code marks a kernel-raised fault. The same signal sent with kill has a code of
       0 or below and follows the table like any other. */
    return fault_signal && info && info->si_code > 0;
}

/* Async-signal-safe string building for the handler. */
static size_t append_safe(char *buffer, size_t used, size_t size, const char *text)
{
    /* Copies at most size - used - 1 characters and always terminates; used must be below size. */
    while (*text && used + 1 < size)
        buffer[used++] = *text++;
    buffer[used] = '\0';
    return used;
}

static size_t append_number_safe(char *buffer, size_t used, size_t size, int value)
{
    char digits[16];
    int n = 0;
    /* Negating in unsigned arithmetic also covers INT_MIN. Digits are collected backwards, so -42
       gives "24-" and then "-42". */
    unsigned int magnitude = value < 0 ? 0u - (unsigned int)value : (unsigned int)value;
    do {
        digits[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0)
        digits[n++] = '-';
    char text[16];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
    return append_safe(buffer, used, size, text);
}

/* Renders the description of the entry, or "Unexpected Signal: <n>" without one. */
static void render_signal_text(int signal_number, const signal_entry *entry, char *text, size_t size)
{
    text[0] = '\0';
    if (entry) {
        append_safe(text, 0, size, entry->description);
    } else {
        size_t used = append_safe(text, 0, size, "Unexpected Signal: ");
        append_number_safe(text, used, size, signal_number);
    }
}

static void write_signal_line(const char *text)
{
    /* Room for the name, the report text, ": ", the newline and the terminator. */
    char line[NAME_SIZE + REPORT_SIZE + 4];
    size_t used = 0;
    line[0] = '\0';
    if (established_name[0]) {
        used = append_safe(line, used, sizeof line, established_name);
        used = append_safe(line, used, sizeof line, ": ");
    }
    used = append_safe(line, used, sizeof line, text);
    used = append_safe(line, used, sizeof line, "\n");
    /* write goes straight to the descriptor without stdio buffering; its result is discarded. */
    ssize_t ignored = write(STDERR_FILENO, line, used);
    (void)ignored;
}

/* Through the hook when one is installed; otherwise a line on standard error (stdio is unsafe here). */
static void report_signal(int signal_number, const signal_entry *entry, int argword)
{
    char text[REPORT_SIZE];
    render_signal_text(signal_number, entry, text, sizeof text);
    if (vrx_report_hook_installed())
        vrx_signal_va(VRX_E_SIGNAL, argword, text);
    else
        write_signal_line(text);
}

static void respond_to_signal(int signal_number, int fault)
{
    /* Reset on every response, so the request never carries over from an earlier signal. */
    auto_restart = 0;
    const signal_entry *entry = find_signal_entry(signal_number);
    /* A signal without an entry is only reported: not fatal and no restart request. */
    int flags = entry ? entry->flags : VRX_SIGNAL_REPORT;
    if (entry)
        auto_restart = flags & VRX_SIGNAL_RESTART;
    /* A processor fault keeps the table's restart bit but is forced fatal and reported. */
    if (fault)
        flags |= VRX_SIGNAL_FATAL | VRX_SIGNAL_REPORT;
    int fatal = flags & VRX_SIGNAL_FATAL;
    if (flags & VRX_SIGNAL_REPORT)
        report_signal(signal_number, entry, fatal && say_on_error ? VRX_ARGWORD_FATAL | 1 : 1);
    if (fatal)
        _exit(1);
}

static void vrx_signal_handler(int signal_number, siginfo_t *info, void *context)
{
    /* waitpid and the reporting may change errno, so the interrupted code gets its value back. */
    int saved_errno = errno;
    int fault = is_synchronous_fault(signal_number, info);

    /* The swallow check comes first, so ignore_next_signal(SIGCHLD) skips one reaping; faults are
       never swallowed. */
    if (signal_number == signal_to_swallow && !fault) {
        signal_to_swallow = 0;
    } else if (signal_number == SIGCHLD) {
        /* One SIGCHLD can stand for several exits, so finished children are reaped until none is
           left. */
        while (waitpid(-1, NULL, WNOHANG) > 0)
            ;
    } else {
        respond_to_signal(signal_number, fault);
    }
    errno = saved_errno;
}

int vrx_establish_opt(vrx_report_hook hook, const char *name, char install)
{
    auto_restart = 0;
    vrx_install_report_hook(hook);
    /* Hook and name are stored even without installation; the name is cut to 31 characters. */
    snprintf(established_name, NAME_SIZE, "%s", name ? name : "");
    if (!install)
        return 0;

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = vrx_signal_handler;
    sigemptyset(&action.sa_mask);
    /* SA_RESTART restarts interrupted system calls, and SA_SIGINFO supplies the si_code used to
       tell faults apart. */
    action.sa_flags = SA_RESTART | SA_SIGINFO;

    int count = (int)(sizeof default_responses / sizeof *default_responses);
    for (int i = 0; i < count; ++i) {
        const signal_default *response = &default_responses[i];
        /* Stops at the first failing sigaction. Entries before it are filled, and slot i always
           holds default i. */
        if (sigaction(response->signal_number, &action, NULL) != 0)
            return vrx_signal(errno_to_message(errno));
        set_signal_entry(i, response->signal_number, response->flags, response->description);
    }
    if (sigaction(SIGCHLD, &action, NULL) != 0)
        return vrx_signal(errno_to_message(errno));
    return 0;
}

int vrx_establish(vrx_report_hook hook, const char *name)
{
    return vrx_establish_opt(hook, name, 1);
}

const char *get_established_name(void)
{
    return established_name;
}

void OverrideSignalResponse(int signal_number, int flags)
{
    /* Only signals already in the table can be changed; numbers of 0 or below go straight to the
       message. */
    for (int i = 0; signal_number > 0 && i < SIGNAL_TABLE_SIZE; ++i) {
        if (signal_table[i].signal_number == signal_number) {
            signal_table[i].flags = flags;
            return;
        }
    }
    fprintf(stderr, "Invalid signal %d passed to OverrideSignalResponse()\n", signal_number);
}

void ignore_next_signal(int signal_number)
{
    signal_to_swallow = signal_number;
}

void set_say_on_error(char flag)
{
    say_on_error = flag;
}

short lAutoRestartRequested(void)
{
    /* Gives the RESTART bit itself, 2, rather than 1. */
    return (short)auto_restart;
}
