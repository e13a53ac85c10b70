/* Functions shared between the library's own modules; not part of its interface. */
#ifndef VRX_INTERNAL_H
#define VRX_INTERNAL_H

#include <sys/time.h>

#include "vrx_message.h"

/* Stores the reporting hook used by vrx_signal_va (NULL: standard error). */
void vrx_install_report_hook(vrx_report_hook hook);

/* True when a reporting hook is installed. */
int vrx_report_hook_installed(void);

/* Size of a path built by vrx_key_path. */
#define VRX_KEY_PATH_SIZE (2 * 80 + 1)

/*
 * Builds $ZEVA_KEYS<name> into path (VRX_KEY_PATH_SIZE bytes). Reports and
 * returns VRX_E_FAIL when ZEVA_KEYS is not set, and the ENAMETOOLONG code when
 * either part is longer than VRX_KEY_PART_LIMIT; 1 otherwise.
 */
int vrx_key_path(const char *name, char *path);

/* Sets an event flag without reporting; safe to call from a signal handler. */
void vrx_setef_quiet(int id);

/* Reports and returns 0 when id names no flag of a created set, else 1. */
int vrx_flag_id_valid(int id);

/* Reads the clock through the replaceable reader (gettimeofday by default). */
int vrx_read_clock(struct timeval *now);

/*
 * Runs op(arg) (0 on success, -1 with errno); when it fails, switches to root,
 * runs it again and restores the previous effective ids. Returns 1 or the
 * errno code of the failure with the modifier text.
 */
int vrx_retry_as_root(int (*op)(void *arg), void *arg, const char *modifier);

#endif
