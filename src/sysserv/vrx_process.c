/*
 * Starts programs with fork and exec, with optional pipes or as a detached daemon, checks for and
 * kills processes, moves the effective user and group ids between root, the login user and
 * operator, and answers questions about user names. Every fork goes through flushed_fork. A child
 * whose exec fails reports the error and leaves with _exit(1). The login name, the login and
 * operator user ids and the users group id are looked up once and then cached in statics, where -1
 * or NULL means not yet looked up. Status results are VRX_SUCCESS or a message code.
 */
#include "vrx_process.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "vrx_internal.h"
#include "vrx_message.h"

#define DEFAULT_OPEN_MAX 257
/* Large enough for any int written in decimal with its sign and terminator. */
#define NUMBER_TEXT_SIZE 16

static char *login_name = NULL;
static uid_t login_uid = (uid_t)-1;
static uid_t operator_uid = (uid_t)-1;
static gid_t users_gid = (gid_t)-1;

int vrx_open_max(void)
{
    /* sysconf returns -1 without setting errno when there is no limit, so errno is cleared first
       to tell that case from an error. Both cases fall back to 257. */
    errno = 0;
    long result = sysconf(_SC_OPEN_MAX);
    if (result < 0) {
        if (errno)
            vrx_signal(errno_to_message_va(errno, 1, "sysconfig(_SC_OPEN_MAX)"));
        return DEFAULT_OPEN_MAX;
    }
    return result > INT_MAX ? INT_MAX : (int)result;
}

void get_process_name(char *buffer, int length, int argc, char *const argv[])
{
    if (!buffer || length < 1)
        return;
    /* Takes the first argument after the program name; an empty name results when there is none.
       The copy is cut to length - 1 characters. */
    const char *name = argc > 1 && argv && argv[1] ? argv[1] : "";
    snprintf(buffer, (size_t)length, "%s", name);
}

static int path_failure(int error, const char *path)
{
    return errno_to_message_va(error, 2, "%s", path);
}

/* Ends a child whose exec returned. */
static _Noreturn void exec_failed(const char *path)
{
    vrx_signal(path_failure(errno, path));
    /* _exit does not flush stdio buffers, so the report is flushed first. */
    fflush(NULL);
    _exit(1);
}

/* Flushes before forking so that the child holds no copy of buffered output. */
static pid_t flushed_fork(void)
{
    fflush(NULL);
    return fork();
}

pid_t vrx_fork_execv(const char *path, char *const argv[], int *status)
{
    pid_t pid = flushed_fork();
    if (pid < 0) {
        *status = errno_to_message_va(errno, 1, "vrx_fork_execv()");
        return -1;
    }
    if (pid == 0) {
        execv(path, argv);
        /* The child never returns from here: it either becomes path or ends in exec_failed. */
        exec_failed(path);
    }
    *status = VRX_SUCCESS;
    return pid;
}

static void close_if_open(int *descriptor)
{
    if (*descriptor >= 0)
        close(*descriptor);
    *descriptor = -1;
}

/* One pipe towards (child_reads) or from the child; the caller's end is closed on exec. */
static int open_child_pipe(int child_reads, int *caller_end, int *child_end)
{
    int ends[2];
    if (pipe(ends) != 0)
        return 0;
    *child_end = child_reads ? ends[0] : ends[1];
    *caller_end = child_reads ? ends[1] : ends[0];
    /* Only the caller's end is marked close-on-exec, so the child keeps its own end across exec
       and the descriptor number passed to it stays valid. */
    fcntl(*caller_end, F_SETFD, FD_CLOEXEC);
    return 1;
}

pid_t vrx_fork_execv_pipe(const char *path, char *const argv[], int *to_child, int *from_child, int *status)
{
    int caller_write = -1, child_read = -1, caller_read = -1, child_write = -1;
    if (to_child)
        *to_child = -1;
    if (from_child)
        *from_child = -1;
    if ((to_child && !open_child_pipe(1, &caller_write, &child_read)) ||
        (from_child && !open_child_pipe(0, &caller_read, &child_write))) {
        *status = path_failure(errno, path);
        close_if_open(&caller_write);
        close_if_open(&child_read);
        return 0;
    }

    char read_text[NUMBER_TEXT_SIZE], write_text[NUMBER_TEXT_SIZE];
    char *child_argv[VRX_PIPE_MAX_ARGUMENTS + 4];
    int count = 0;
    /* Given arguments beyond 12 are dropped. The array holds 12 arguments plus "-pipe", two
       descriptor numbers and the NULL terminator. */
    while (argv && count < VRX_PIPE_MAX_ARGUMENTS && argv[count]) {
        child_argv[count] = argv[count];
        ++count;
    }
    /* For example, argv {"prog", "x"} with both pipes becomes {"prog", "x", "-pipe", read end,
       write end}. */
    child_argv[count++] = "-pipe";
    if (to_child) {
        snprintf(read_text, sizeof read_text, "%d", child_read);
        child_argv[count++] = read_text;
    }
    if (from_child) {
        snprintf(write_text, sizeof write_text, "%d", child_write);
        child_argv[count++] = write_text;
    }
    child_argv[count] = NULL;

    pid_t pid = flushed_fork();
    if (pid < 0) {
        *status = path_failure(errno, path);
        close_if_open(&child_read);
        close_if_open(&child_write);
        close_if_open(&caller_write);
        close_if_open(&caller_read);
        return -1;
    }
    if (pid == 0) {
        /* The caller's ends are closed in the child so that it holds only its own ends, even on
           the exec_failed path. */
        close_if_open(&caller_write);
        close_if_open(&caller_read);
        execv(path, child_argv);
        exec_failed(path);
    }
    *status = VRX_SUCCESS;
    /* The parent closes the child's ends. A read on the from_child end then sees end of file once
       the child exits, and the child's reads see end of file once the caller closes to_child. */
    close_if_open(&child_read);
    close_if_open(&child_write);
    if (to_child)
        *to_child = caller_write;
    if (from_child)
        *from_child = caller_read;
    return pid;
}

int vrx_fork_process(pid_t *pid, const char *path, const char *argument)
{
    pid_t child = flushed_fork();
    if (child < 0)
        return errno_to_message_va(errno, 1, "vrx_fork_process()");
    if (child == 0) {
        /* path is also passed as argv[0]. A NULL argument ends the list early, so the program then
           starts without arguments. */
        execl(path, path, argument, (char *)NULL);
        exec_failed(path);
    }
    *pid = child;
    return VRX_SUCCESS;
}

int vrx_daemon_init(void)
{
    pid_t pid = flushed_fork();
    if (pid < 0)
        return errno_to_message(errno);
    /* The calling process ends here, and only the new child returns from this function. */
    if (pid > 0)
        _exit(0);

    /* The child is not a process group leader, so setsid can start a new session without a
       controlling terminal. */
    setsid();
    if (chdir("/") != 0)
        vrx_signal(errno_to_message_va(errno, 1, "vrx_daemon_init()"));
    umask(0);
    int open_max = vrx_open_max();
    for (int descriptor = 0; descriptor < open_max; ++descriptor)
        close(descriptor);
    /* After every descriptor is closed, open takes the lowest free numbers, which should be 0, 1
       and 2. A failed open gives -1 and therefore VRX_E_DEVNULL. */
    int in = open("/dev/null", O_RDWR);
    int out = open("/dev/null", O_RDWR);
    int err = open("/dev/null", O_RDWR);
    return in == 0 && out == 1 && err == 2 ? VRX_SUCCESS : VRX_E_DEVNULL;
}

int vrx_fork_daemon(const char *path, const char *argument)
{
    /* SIGCHLD stays blocked until our own child is collected, so no handler reaps it first. */
    sigset_t child_signal, saved;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    if (sigprocmask(SIG_BLOCK, &child_signal, &saved) != 0)
        return errno_to_message_va(errno, 1, "vrx_fork_daemon/sigprocmask()");

    int result = VRX_SUCCESS;
    pid_t pid = flushed_fork();
    if (pid < 0) {
        result = errno_to_message_va(errno, 1, "vrx_fork_process()");
    } else if (pid == 0) {
        sigprocmask(SIG_SETMASK, &saved, NULL);
        /* vrx_daemon_init forks again and ends this intermediate child, so the daemon is
           reparented and this function's caller never has to reap it. */
        int daemon = vrx_daemon_init();
        if (daemon != VRX_SUCCESS) {
            vrx_signal(daemon);
            _exit(1);
        }
        execl(path, path, argument, (char *)NULL);
        exec_failed(path);
    } else {
        /* Waits only for the intermediate child, retrying when a signal interrupts the wait. */
        while (waitpid(pid, NULL, 0) < 0 && errno == EINTR)
            ;
    }
    sigprocmask(SIG_SETMASK, &saved, NULL);
    return result;
}

int lvrx_process_exists(int pid)
{
    /* Pids below 2 count as absent: kill with 0 or a negative pid addresses process groups, and
       pid 1 is init. */
    if (pid < 2)
        return 0;
    if (kill(pid, 0) == 0)
        return 1;
    /* An error other than ESRCH, such as EPERM for another user's process, is reported and also
       gives 0. */
    if (errno != ESRCH)
        vrx_signal(errno_to_message_va(errno, 2, "lvrx_process_exists(%d)", pid));
    return 0;
}

int vrx_kill_process(int pid)
{
    /* Pids below 2 are never signalled, so the call succeeds without doing anything. */
    if (pid < 2)
        return VRX_SUCCESS;
    if (kill(pid, SIGKILL) == 0)
        return VRX_SUCCESS;
    return errno_to_message_va(errno, 2, "vrx_kill_process(%d)", pid);
}

/* Effective ids; the saved ids become 0 where allowed so that root can be regained. */
static int vrx_set_effective_ids(uid_t uid, gid_t gid)
{
    /* The group is changed before the user, because once the effective user is no longer root the
       change of group may be refused. Setting the saved id to 0 is tried first. If that is not
       allowed, the saved id is left unchanged. */
    if (setresgid((gid_t)-1, gid, 0) != 0 && setresgid((gid_t)-1, gid, (gid_t)-1) != 0)
        return VRX_E_SETEGID;
    if (setresuid((uid_t)-1, uid, 0) != 0 && setresuid((uid_t)-1, uid, (uid_t)-1) != 0)
        return VRX_E_SETEUID;
    return VRX_SUCCESS;
}

int vrx_run_as_root(void)
{
    vrx_username();
    /* The user id first: a non-root effective user may not change its group to 0. */
    if (setresuid((uid_t)-1, 0, (uid_t)-1) != 0 || setresgid((gid_t)-1, 0, (gid_t)-1) != 0)
        return VRX_E_ROOT;
    return VRX_SUCCESS;
}

int vrx_run_as_real(void)
{
    /* The login user id is found through the login name from the password database, once, and then
       reused. */
    if (login_uid == (uid_t)-1) {
        const char *name = vrx_username();
        struct passwd *user = name ? getpwnam(name) : NULL;
        if (!user)
            return VRX_E_NOUSER;
        login_uid = user->pw_uid;
    }
    /* The group used is the real group id of the process. */
    return vrx_set_effective_ids(login_uid, getgid());
}

int vrx_run_as_operator(void)
{
    if (operator_uid == (uid_t)-1) {
        struct passwd *user = getpwnam("operator");
        if (!user)
            return VRX_E_NOUSER;
        operator_uid = user->pw_uid;
    }
    /* The users group is looked up only after the operator user has been found. */
    if (users_gid == (gid_t)-1) {
        struct group *group = getgrnam("users");
        if (!group)
            return VRX_E_NOGROUP;
        users_gid = group->gr_gid;
    }
    return vrx_set_effective_ids(operator_uid, users_gid);
}

int vrx_retry_as_root(int (*op)(void *arg), void *arg, const char *modifier)
{
    /* op must return 0 on success or -1 with errno set, as system calls do. */
    if (op(arg) == 0)
        return VRX_SUCCESS;
    int result = errno_to_message_va(errno, 2, "%s", modifier);
    /* The effective ids are saved before the switch to root so that they can be put back whatever
       happens next. */
    uid_t previous_uid = geteuid();
    gid_t previous_gid = getegid();
    if (vrx_run_as_root() == VRX_SUCCESS)
        result = op(arg) == 0 ? VRX_SUCCESS : errno_to_message_va(errno, 2, "%s", modifier);
    /* A failure to restore the ids replaces only a success; an earlier error code is kept. */
    if (vrx_set_effective_ids(previous_uid, previous_gid) != VRX_SUCCESS && result == VRX_SUCCESS)
        result = errno_to_message_va(errno, 2, "%s", modifier);
    return result;
}

static int set_own_priority(void *priority)
{
    /* Adapts setpriority to the op signature of vrx_retry_as_root. Raising the priority, for
       example to -5, normally fails without root and is then retried as root. */
    return setpriority(PRIO_PROCESS, 0, *(int *)priority);
}

int vrx_setpriority(int priority)
{
    char modifier[40];
    snprintf(modifier, sizeof modifier, "vrx_setpriority(%d)", priority);
    return vrx_retry_as_root(set_own_priority, &priority, modifier);
}

const char *vrx_username(void)
{
    if (login_name)
        return login_name;
    /* getpwuid returns NULL with errno unchanged when the user has no entry, so errno is cleared
       first and ENOENT is reported in that case. */
    errno = 0;
    struct passwd *user = getpwuid(getuid());
    if (!user) {
        vrx_signal(errno_to_message_va(errno ? errno : ENOENT, 1, "vrx_username()"));
        return NULL;
    }
    /* The name is kept for the life of the process. If strdup fails, NULL is returned and the next
       call looks the name up again. */
    login_name = strdup(user->pw_name);
    if (!login_name)
        vrx_signal(errno_to_message_va(ENOMEM, 1, "vrx_username()"));
    return login_name;
}

int lvrx_user_is_root(void)
{
    const char *name = vrx_username();
    /* The check uses the login name, not the effective user id. */
    return name && strcmp(name, "root") == 0;
}

static int same_name_ignoring_case(const char *a, const char *b, size_t length)
{
    /* Compares exactly length bytes; the caller has already checked that both names have that
       length. */
    for (size_t i = 0; i < length; ++i)
        if (toupper((unsigned char)a[i]) != toupper((unsigned char)b[i]))
            return 0;
    return 1;
}

/* 1 when user is one of the blank-separated names in the variable. */
static int lzeva_user_in_env_list(const char *variable, const char *user)
{
    if (!user || !*user)
        return 0;
    const char *list = getenv(variable);
    if (!list)
        return 0;
    /* Names are separated only by spaces, and several spaces in a row are skipped. For example,
       "OPS  Alpha" with user "alpha" gives 1, but user "alp" gives 0 because the lengths differ. */
    size_t length = strlen(user);
    const char *name = list;
    while (*name) {
        while (*name == ' ')
            ++name;
        const char *end = name;
        while (*end && *end != ' ')
            ++end;
        if ((size_t)(end - name) == length && same_name_ignoring_case(name, user, length))
            return 1;
        name = end;
    }
    return 0;
}

int lzeva_observer(const char *user)
{
    return lzeva_user_in_env_list("ZEVA_OBSERVERS", user);
}

int lzeva_operator(const char *user)
{
    return lzeva_user_in_env_list("ZEVA_OPERATORS", user);
}
