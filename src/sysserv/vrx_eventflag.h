/* Event flags and ordered locks on System V semaphore sets. */
#ifndef VRX_EVENTFLAG_H
#define VRX_EVENTFLAG_H

#ifdef __cplusplus
extern "C" {
#endif

/*
 * An id holds the set number (0-8) in bits 16-23 and the number of a lock or a
 * flag within the set in bits 0-15. A set holds its locks first, then its flags.
 */
#define VRX_SET_COUNT 9
#define VRX_MAX_LOCKS 32

#define VRX_SEM_ID(set, number) ((((set) & 0xff) << 16) | ((number) & 0xffff))

/* Sets */
int create_sem_set(const char *name, int lock_count, int flag_count, int id);
int init_sem_set(int id);
int kill_sem_set(int id);
int lSemSetCheck(int id);

/* Locks, taken in ascending order within a set; released by the system when the holder dies. */
void lock_sem(int id);
void unlock_sem(int id);
int locked_by_me(int id);
int read_sem(int id, int *pid);

/* Event flags */
int vrx_setef(int id);
int vrx_clref(int id);
int vrx_readef(int id);
int vrx_waitef(int id);

#ifdef __cplusplus
}
#endif

#endif
