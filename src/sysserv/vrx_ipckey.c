/*
 * Turns a name into a System V IPC key. vrx_key_path checks the lengths of $ZEVA_KEYS and the name
 * and joins them into a path, and vrx_ftok passes that path to ftok with project id 1.
 */
#include "vrx_ipckey.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>

#include "vrx_internal.h"
#include "vrx_message.h"

/* Two parts of at most 80 characters each, plus the terminator, make 161 bytes. */
_Static_assert(VRX_KEY_PATH_SIZE == 2 * VRX_KEY_PART_LIMIT + 1, "key path buffer");

int vrx_key_path(const char *name, char *path)
{
    const char *prefix = getenv("ZEVA_KEYS");
    if (!prefix) {
        vrx_signal_va(VRX_E_NOKEYS, 1, "ZEVA_KEYS");
        return VRX_E_FAIL;
    }
    if (!name)
        name = "";
    /* A prefix of 81 characters is refused even when the name is empty. */
    if (strlen(prefix) > VRX_KEY_PART_LIMIT || strlen(name) > VRX_KEY_PART_LIMIT) {
        int code = errno_to_message_va(ENAMETOOLONG, 3, "key path %s%s", prefix, name);
        vrx_signal(code);
        return code;
    }
    snprintf(path, VRX_KEY_PATH_SIZE, "%s%s", prefix, name);
    return VRX_SUCCESS;
}

int vrx_ftok(const char *name, key_t *key)
{
    char path[VRX_KEY_PATH_SIZE];
    int result = vrx_key_path(name, path);
    if (result != VRX_SUCCESS) {
        *key = result == VRX_E_FAIL ? 0 : -1;
        return result;
    }
    *key = ftok(path, 1);
    if (*key == -1) {
        /* errno is kept before reporting, because writing the report may change it. */
        int error = errno;
        vrx_signal_va(VRX_E_FTOK, 1, path);
        return errno_to_message_va(error, 2, "vrx_ftok(%s)", name);
    }
    return VRX_SUCCESS;
}
