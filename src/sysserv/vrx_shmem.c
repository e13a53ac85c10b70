/*
 * Attaches named System V shared-memory segments and detaches them. Each map and each unmap holds
 * an exclusive lockf lock on one common key-directory file for its whole shmget/shmat/IPC_STAT or
 * shmdt/IPC_STAT/IPC_RMID sequence. Under that lock the attach count tells a mapper whether it is
 * alone, so it zeroes a writable segment. It also tells an unmapper whether it was the last, so it
 * removes the segment. lshmem_inuse uses both calls as a probe: a read-only map of size 0, then an
 * unmap.
 */
#include "vrx_shmem.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "vrx_internal.h"
#include "vrx_ipckey.h"
#include "vrx_message.h"

#define UNMAP_LOCK_NAME "vrx_shmem_unmap"

/* Opens and locks the common lock file; 1 and the descriptor, or a message code. */
static int take_segment_lock(int *descriptor)
{
    char path[VRX_KEY_PATH_SIZE];
    int result = vrx_key_path(UNMAP_LOCK_NAME, path);
    if (result != VRX_SUCCESS)
        return result;
    *descriptor = open(path, O_RDWR | O_CLOEXEC);
    /* The file is opened without O_CREAT, so a missing lock file fails here with an errno message
       naming the path. */
    if (*descriptor < 0)
        return errno_to_message_va(errno, 2, "%s", path);
    int locked;
    /* F_LOCK blocks until the other holder releases. A signal interrupting the wait restarts it. A
       length of 0 locks from the opening offset 0 to the end of the file, however far that grows. */
    do
        locked = lockf(*descriptor, F_LOCK, 0);
    while (locked != 0 && errno == EINTR);
    if (locked != 0)
        vrx_signal(errno_to_message(errno));
    return VRX_SUCCESS;
}

static void release_segment_lock(int descriptor)
{
    if (lockf(descriptor, F_ULOCK, 0) != 0)
        vrx_signal(errno_to_message(errno));
    if (close(descriptor) != 0)
        vrx_signal(errno_to_message(errno));
}

static int attach_segment(key_t key, int size, const char *name, unsigned short writable, void **address,
                          int *actual_size, int *segment_id, unsigned short *first_user)
{
    /* Negative sizes are refused here because the cast to size_t below would turn them into huge
       requests. */
    if (size < 0)
        return errno_to_message_va(EINVAL, 3, "shmget %s (%d bytes)", name, size);
    /* IPC_CREAT makes the first mapper create the segment, and later mappers get the existing one.
       shmget fails when the requested size exceeds the existing segment, so size 0 attaches an
       existing segment of any size. */
    int id = shmget(key, (size_t)size, IPC_CREAT | 0660);
    if (id < 0)
        return errno_to_message_va(errno, 3, "shmget %s (%d bytes)", name, size);
    void *attached = shmat(id, NULL, writable ? 0 : SHM_RDONLY);
    if (attached == (void *)-1)
        return errno_to_message_va(errno, 2, "vrx_shmem_map(%s)", name);
    struct shmid_ds status;
    /* On a failed status read the mapping is detached again, so no attachment outlives a failed
       call. */
    if (shmctl(id, IPC_STAT, &status) != 0) {
        int result = errno_to_message_va(errno, 2, "vrx_shmem_map(%s)", name);
        shmdt(attached);
        return result;
    }
    *address = attached;
    *actual_size = status.shm_segsz > INT_MAX ? INT_MAX : (int)status.shm_segsz;
    *segment_id = id;
    /* A count of 1 right after our own shmat means no other process holds the segment, also when
       an earlier user detached without removing it. The contents are then cleared, but only
       through a writable attachment. */
    if (status.shm_nattch == 1) {
        *first_user = 1;
        if (writable)
            memset(attached, 0, status.shm_segsz);
    }
    return VRX_SUCCESS;
}

int vrx_shmem_map(int size, const char *name, unsigned short writable, void **address, int *actual_size,
                  int *segment_id, unsigned short *first_user)
{
    *first_user = 0;
    key_t key;
    int result = vrx_ftok(name, &key);
    if (result != VRX_SUCCESS)
        return result;
    int lock;
    result = take_segment_lock(&lock);
    if (result != VRX_SUCCESS)
        return result;
    result = attach_segment(key, size, name, writable, address, actual_size, segment_id, first_user);
    /* The lock is released whatever attach_segment returned. */
    release_segment_lock(lock);
    return result;
}

static int unmap_failure(void)
{
    return errno_to_message_va(errno, 1, "vrx_shmem_unmap()");
}

/*
 * Detaches whatever the status reading says, so a stale id never leaves the
 * mapping attached; removes the segment when nothing is attached any more.
 * The first failure gives the result.
 */
static int detach_segment(void *address, int segment_id, char *removed)
{
    struct shmid_ds status;
    int result = VRX_SUCCESS;
    /* This first reading only checks the id; its values are overwritten by the reading after
       shmdt. */
    if (shmctl(segment_id, IPC_STAT, &status) != 0)
        result = unmap_failure();
    if (shmdt(address) != 0 && result == VRX_SUCCESS)
        result = unmap_failure();
    /* The reading after shmdt gives the count that decides removal. */
    if (shmctl(segment_id, IPC_STAT, &status) != 0) {
        /* EINVAL: the segment no longer exists, nothing left to remove. */
        if (errno != EINVAL && result == VRX_SUCCESS)
            result = unmap_failure();
        return result;
    }
    if (result != VRX_SUCCESS || status.shm_nattch != 0)
        return result;
    *removed = 1;
    if (shmctl(segment_id, IPC_RMID, NULL) != 0 && errno != EINVAL)
        return unmap_failure();
    return VRX_SUCCESS;
}

int vrx_shmem_unmap_v(void *address, int size, int segment_id, char *removed)
{
    /* Stays 0 when the lock cannot be taken, so a caller asking for removed always gets a value. */
    char removed_here = 0;
    int lock;
    int result = take_segment_lock(&lock);
    if (result == VRX_SUCCESS) {
        result = detach_segment(address, segment_id, &removed_here);
        release_segment_lock(lock);
    }
    if (removed)
        *removed = removed_here;
    return result;
}

int vrx_shmem_unmap(void *address, int size, int segment_id)
{
    return vrx_shmem_unmap_v(address, size, segment_id, NULL);
}

int lshmem_inuse(const char *name, unsigned short verbose)
{
    void *address = NULL;
    int size = 0;
    int segment_id = -1;
    unsigned short first_user = 0;
    /* A read-only map of size 0 attaches an existing segment whatever its size and cannot write
       into it. */
    int result = vrx_shmem_map(0, name, 0, &address, &size, &segment_id, &first_user);
    if (result == VRX_SUCCESS) {
        /* first_user means no other process was attached; the unmap below then drops the count to
           0 and removes the segment. */
        int in_use = !first_user;
        if (in_use && verbose)
            printf("ERROR: shared memory '%s' (ID=%d, size=%d) is still in use...\n", name, segment_id, size);
        int detached = vrx_shmem_unmap(address, size, segment_id);
        if (detached != VRX_SUCCESS)
            vrx_signal(detached);
        return in_use;
    }
    /* EINVAL is taken as no usable segment and returns 0 quietly; other failures are printed when
       verbose, signalled, and also give 0. */
    if (!is_message_errno(result, EINVAL)) {
        if (verbose)
            printf("Problem checking shared memory '%s'\n", name);
        vrx_signal(result);
    }
    return 0;
}
