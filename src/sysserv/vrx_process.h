/* Starting and ending processes, effective ids and user names. */
#ifndef VRX_PROCESS_H
#define VRX_PROCESS_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Most given arguments passed on by vrx_fork_execv_pipe. */
#define VRX_PIPE_MAX_ARGUMENTS 12

/* Processes. Output buffers are flushed before every fork. */
int vrx_open_max(void);
void get_process_name(char *buffer, int length, int argc, char *const argv[]);
pid_t vrx_fork_execv(const char *path, char *const argv[], int *status);
/*
 * Starts path with argv (at most 12 entries), then "-pipe", then the decimal
 * descriptor numbers of the child's read end (when to_child is asked) and write
 * end (when from_child is asked). Returns the pid, -1 when fork failed, 0 when
 * a pipe could not be made; *status is 1 or the message code.
 */
pid_t vrx_fork_execv_pipe(const char *path, char *const argv[], int *to_child, int *from_child, int *status);
int vrx_fork_process(pid_t *pid, const char *path, const char *argument);
int vrx_daemon_init(void);
/* Starts path as a daemon; returns once the intermediate process has ended. */
int vrx_fork_daemon(const char *path, const char *argument);
int lvrx_process_exists(int pid);
int vrx_kill_process(int pid);

/* Privileges */
int vrx_run_as_root(void);
int vrx_run_as_real(void);
int vrx_run_as_operator(void);
/* Retries as root when not permitted, then restores the previous effective ids. */
int vrx_setpriority(int priority);

/* Users */
const char *vrx_username(void);
int lvrx_user_is_root(void);
int lzeva_observer(const char *user);
int lzeva_operator(const char *user);

#ifdef __cplusplus
}
#endif

#endif
