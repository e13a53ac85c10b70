/* System V keys of names, made from files under the directory prefix $ZEVA_KEYS. */
#ifndef VRX_IPCKEY_H
#define VRX_IPCKEY_H

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Longest value of ZEVA_KEYS and longest name; longer ones are refused. */
#define VRX_KEY_PART_LIMIT 80

/* The key is ftok($ZEVA_KEYS<name>, 1); 1 or a message code. */
int vrx_ftok(const char *name, key_t *key);

#ifdef __cplusplus
}
#endif

#endif
