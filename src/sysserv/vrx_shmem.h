/* Named System V shared-memory segments. */
#ifndef VRX_SHMEM_H
#define VRX_SHMEM_H

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Mapping and detaching are serialised between processes by a lock on the file
 * $ZEVA_KEYS"vrx_shmem_unmap", so the first user of a segment (which zeroes it
 * when writable) and the last one (which removes it) are decided consistently.
 */
int vrx_shmem_map(int size, const char *name, unsigned short writable, void **address, int *actual_size,
                  int *segment_id, unsigned short *first_user);
int vrx_shmem_unmap_v(void *address, int size, int segment_id, char *removed);
int vrx_shmem_unmap(void *address, int size, int segment_id);
int lshmem_inuse(const char *name, unsigned short verbose);

#ifdef __cplusplus
}
#endif

#endif
