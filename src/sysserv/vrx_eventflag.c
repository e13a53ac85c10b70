/*
 * Keeps a per-process record over System V semaphore arrays that serve as locks and event flags.
 * Each of the VRX_SET_COUNT records describes one array: its first lock_count semaphores are locks
 * (1 free, 0 taken), and the flag_count semaphores after them are flags (0 clear, 1 set). An id
 * carries the set number in bits 16–23 and the lock or flag number in its low 16 bits.
 * create_sem_set must succeed before any lock or flag call on a set; init_sem_set gives every
 * semaphore its start value, and kill_sem_set removes the array. Within each process, locks must
 * be taken in ascending order, which the held table and order_mark enforce.
 */
#include "vrx_eventflag.h"

#include <errno.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include "vrx_internal.h"
#include "vrx_ipckey.h"
#include "vrx_message.h"

#define MAX_SEMAPHORES 0xffff /* semaphore numbers of a semop are 16 bits */

/* semctl's optional fourth argument; by the System V interface the program must declare this union
   itself. */
union semun {
    int val;
    struct semid_ds *buf;
    unsigned short *array;
};

typedef struct {
    /* Both counts at 0 mark the record as not created. */
    unsigned int lock_count;
    unsigned int flag_count;
    /* 1 for each lock this process holds, indexed by lock number. */
    unsigned short held[VRX_MAX_LOCKS];
    unsigned int order_mark; /* highest lock held */
    int semaphore_id;
    /* A key of 0 marks a record that create_sem_set has not bound. */
    key_t key;
    pid_t owner; /* process whose held locks the record shows */
} sem_set_record;

/* Zero-initialised as a static, so every set starts out not created. */
static sem_set_record sets[VRX_SET_COUNT];

/* Example: id 0x00020005 names lock or flag 5 of set 2. */
static unsigned int set_number_of(int id) { return ((unsigned int)id >> 16) & 0xff; }
static unsigned int item_number_of(int id) { return (unsigned int)id & 0xffff; }
static int is_created(const sem_set_record *set) { return set->lock_count != 0 || set->flag_count != 0; }

/* A forked child does not hold its parent's locks (the system undoes none of them for it). */
static void forget_inherited_locks(sem_set_record *set)
{
    pid_t self = getpid();
    /* The recording process itself keeps its held table. */
    if (set->owner == self)
        return;
    memset(set->held, 0, sizeof set->held);
    set->order_mark = 0;
    set->owner = self;
}

static int report_errno_for(int id, const char *modifier)
{
    return vrx_signal(errno_to_message_va(errno, 2, modifier, id));
}

/*
 * Checks an id of a lock (is_lock) or a flag; returns its set, or NULL after
 * reporting the failed check (the report's result in *report_result).
 */
static sem_set_record *checked_set(int id, int is_lock, int report, int *report_result)
{
    int code = 0;
    sem_set_record *set = NULL;
    /* A set number beyond the table, an uncreated set and an item number past the count of locks
       or flags each give their own code. */
    if (set_number_of(id) >= VRX_SET_COUNT) {
        code = VRX_E_SETNUM;
    } else {
        set = &sets[set_number_of(id)];
        forget_inherited_locks(set);
        unsigned int count = is_lock ? set->lock_count : set->flag_count;
        if (!is_created(set))
            code = VRX_E_NOSET;
        else if (item_number_of(id) >= count)
            code = is_lock ? VRX_E_LOCKNUM : VRX_E_FLAGNUM;
    }
    if (code == 0)
        return set;
    /* With report 0 nothing is signalled and *report_result becomes 0. */
    int result = report ? vrx_signal_va(code, 1, id) : 0;
    if (report_result)
        *report_result = result;
    return NULL;
}

static sem_set_record *lock_set(int id) { return checked_set(id, 1, 1, NULL); }
static sem_set_record *flag_set(int id) { return checked_set(id, 0, 1, NULL); }

/* Flags come after the locks, e.g. with 3 locks, flag 2 is semaphore 5. */
static int flag_semaphore(const sem_set_record *set, int id) { return (int)(set->lock_count + item_number_of(id)); }

static int semop_retrying(int semaphore_id, struct sembuf *operations, size_t count)
{
    int result;
    do
        result = semop(semaphore_id, operations, count);
    while (result != 0 && errno == EINTR);
    return result;
}

static int set_semaphore(int semaphore_id, int index, int value)
{
    union semun argument;
    argument.val = value;
    return semctl(semaphore_id, index, SETVAL, argument);
}

static int counts_are_valid(int lock_count, int flag_count)
{
    /* Example: 10 locks with 65525 flags pass, but 65526 flags fail, since the total must fit in
       0xffff. lock_count is also capped by the size of held. */
    return lock_count >= 0 && flag_count >= 0 && lock_count <= VRX_MAX_LOCKS && lock_count + flag_count > 0 &&
           flag_count <= MAX_SEMAPHORES - lock_count;
}

int create_sem_set(const char *name, int lock_count, int flag_count, int id)
{
    unsigned int set_number = set_number_of(id);
    if (set_number >= VRX_SET_COUNT) {
        vrx_signal_va(VRX_E_SETNUM, 2, (int)set_number, name);
        return VRX_E_FAIL;
    }
    if (!counts_are_valid(lock_count, flag_count)) {
        vrx_signal(errno_to_message_va(EINVAL, 2, "create_sem_set(%s)", name));
        return VRX_E_FAIL;
    }
    key_t key;
    int result = vrx_ftok(name, &key);
    if (result != VRX_SUCCESS)
        return result;

    sem_set_record *set = &sets[set_number];
    forget_inherited_locks(set);
    /* A record that is already bound may be created again only with the same counts and key;
       anything else is reported as a mismatch. */
    int in_use = set->key != 0;
    if (in_use && (set->lock_count != (unsigned int)lock_count || set->flag_count != (unsigned int)flag_count ||
                   set->key != key)) {
        vrx_signal_va(VRX_E_SETMISMATCH, 1, name);
        return VRX_E_FAIL;
    }
    /* IPC_CREAT attaches to an existing array under the key or makes a new one. No values are set
       here; init_sem_set does that. */
    int semaphore_id = semget(key, lock_count + flag_count, IPC_CREAT | 0660);
    if (semaphore_id < 0) {
        vrx_signal(errno_to_message_va(errno, 2, "create_sem_set(%s)", name));
        vrx_signal_va(VRX_E_SEMGET, 1, name);
        return VRX_E_FAIL;
    }
    /* Attaching again to the same array keeps the locks this process holds. */
    if (!in_use || set->semaphore_id != semaphore_id) {
        memset(set, 0, sizeof *set);
        set->lock_count = (unsigned int)lock_count;
        set->flag_count = (unsigned int)flag_count;
        set->semaphore_id = semaphore_id;
        set->key = key;
        set->owner = getpid();
    }
    return VRX_SUCCESS;
}

/* Set of id for the set functions: VRX_E_SETNUM or VRX_E_NOSET in *code, not reported. */
static sem_set_record *created_set(int id, int *code)
{
    if (set_number_of(id) >= VRX_SET_COUNT) {
        *code = VRX_E_SETNUM;
        return NULL;
    }
    sem_set_record *set = &sets[set_number_of(id)];
    if (!is_created(set)) {
        *code = VRX_E_NOSET;
        return NULL;
    }
    return set;
}

int init_sem_set(int id)
{
    int result = VRX_SUCCESS;
    sem_set_record *set = created_set(id, &result);
    if (!set)
        return result;
    /* Every lock becomes free, also those this process held. */
    memset(set->held, 0, sizeof set->held);
    set->order_mark = 0;
    unsigned int total = set->lock_count + set->flag_count;
    for (unsigned int index = 0; index < total; ++index) {
        int is_lock = index < set->lock_count;
        /* Locks start at 1 (free) and flags at 0 (clear). A failing semaphore is reported and the
           loop goes on, so result holds the last failure. */
        if (set_semaphore(set->semaphore_id, (int)index, is_lock ? 1 : 0) != 0) {
            int number = (int)(is_lock ? index : index - set->lock_count);
            result = errno_to_message_va(errno, 3, "init_sem_set(%d) #%d", id, number);
            vrx_signal(result);
        }
    }
    return result;
}

int kill_sem_set(int id)
{
    int result = VRX_SUCCESS;
    sem_set_record *set = created_set(id, &result);
    if (!set)
        return result;
    /* The record is cleared even when removal fails, so afterwards the set counts as not created
       in this process. */
    if (semctl(set->semaphore_id, 0, IPC_RMID) != 0)
        result = errno_to_message_va(errno, 2, "kill_sem_set(%d)", id);
    memset(set, 0, sizeof *set);
    return result;
}

int lSemSetCheck(int id)
{
    /* Gives 1 when the set of id is created in this process, without any report; the lock or flag
       number is not checked. */
    return set_number_of(id) < VRX_SET_COUNT && is_created(&sets[set_number_of(id)]);
}

void lock_sem(int id)
{
    sem_set_record *set = lock_set(id);
    if (!set)
        return;
    unsigned int lock = item_number_of(id);
    /* A process that took its own lock again would block on itself, so a second take is refused. */
    if (set->held[lock]) {
        vrx_signal_va(VRX_E_LOCKHELD, 1, id);
        return;
    }
    /* A lock numbered below the highest one held is refused, e.g. while holding 4, locking 2 fails
       and locking 6 succeeds. */
    if (lock < set->order_mark) {
        vrx_signal_va(VRX_E_LOCKORDER, 2, (int)lock, (int)set->order_mark);
        return;
    }
    /* With SEM_UNDO the system gives the lock back if the process exits while holding it. */
    struct sembuf take = {(unsigned short)lock, -1, SEM_UNDO};
    if (semop_retrying(set->semaphore_id, &take, 1) != 0) {
        report_errno_for(id, "lock_sem(%d)");
        return;
    }
    set->held[lock] = 1;
    if (lock > set->order_mark)
        set->order_mark = lock;
}

static unsigned int highest_held_below(const sem_set_record *set, unsigned int limit)
{
    /* Counts down from limit − 1 to 1 and never returns lock 0, so 0 also stands for nothing held
       above it. */
    for (unsigned int lock = limit; lock-- > 1;)
        if (set->held[lock])
            return lock;
    return 0;
}

void unlock_sem(int id)
{
    sem_set_record *set = lock_set(id);
    if (!set)
        return;
    unsigned int lock = item_number_of(id);
    if (!set->held[lock]) {
        vrx_signal_va(VRX_E_NOTHELD, 1, id);
        return;
    }
    struct sembuf release = {(unsigned short)lock, +1, SEM_UNDO};
    if (semop_retrying(set->semaphore_id, &release, 1) != 0)
        report_errno_for(id, "unlock_sem(%d)");
    set->held[lock] = 0;
    /* order_mark moves down only when the released lock was the highest held, e.g. holding 1 and
       5, releasing 5 sets it to 1. */
    if (set->order_mark > 0 && !set->held[set->order_mark])
        set->order_mark = highest_held_below(set, set->order_mark);
}

int locked_by_me(int id)
{
    sem_set_record *set = lock_set(id);
    return set ? set->held[item_number_of(id)] : 0;
}

int read_sem(int id, int *pid)
{
    if (pid)
        *pid = 0;
    sem_set_record *set = lock_set(id);
    if (!set)
        return 0;
    int lock = (int)item_number_of(id);
    int value = semctl(set->semaphore_id, lock, GETVAL);
    if (value < 0)
        report_errno_for(id, "read_sem(%d)");
    int last_pid = semctl(set->semaphore_id, lock, GETPID);
    if (last_pid < 0) {
        report_errno_for(id, "read_sem(%d)");
        last_pid = 0;
    }
    if (pid)
        *pid = last_pid;
    /* A value of 0 means taken, so the result is 1 then. *pid gets the process of the last semop
       on the lock. A failed GETVAL gives -1 and so a result of 0. */
    return value == 0;
}

/* Reads a flag and gives it the new value; returns the value it had. */
static int change_flag(int id, int value, const char *modifier)
{
    sem_set_record *set = flag_set(id);
    if (!set)
        return 0;
    int semaphore = flag_semaphore(set, id);
    int previous = semctl(set->semaphore_id, semaphore, GETVAL);
    if (previous < 0 || set_semaphore(set->semaphore_id, semaphore, value) != 0) {
        /* On a failure 0 is returned, the same as for a flag that was clear. */
        report_errno_for(id, modifier);
        return 0;
    }
    return previous;
}

int vrx_setef(int id)
{
    return change_flag(id, 1, "vrx_setef(%d)");
}

int vrx_clref(int id)
{
    return change_flag(id, 0, "vrx_clref(%d)");
}

int vrx_readef(int id)
{
    sem_set_record *set = flag_set(id);
    if (!set)
        return 0;
    int value = semctl(set->semaphore_id, flag_semaphore(set, id), GETVAL);
    if (value < 0) {
        report_errno_for(id, "vrx_readef(%d)");
        return 0;
    }
    return value;
}

int vrx_waitef(int id)
{
    int report_result = 0;
    sem_set_record *set = checked_set(id, 0, 1, &report_result);
    if (!set)
        return report_result;
    int semaphore = flag_semaphore(set, id);
    /* GETNCNT counts processes already blocked on this semaphore. Another waiter is reported but
       does not stop this wait. */
    int waiting = semctl(set->semaphore_id, semaphore, GETNCNT);
    if (waiting < 0)
        report_errno_for(id, "vrx_waitef(%d)");
    else if (waiting > 0)
        vrx_signal_va(VRX_E_WAITER, 1, id);

    /* Passes once the flag is 1 and leaves it 1. */
    struct sembuf wait_set[2] = {{(unsigned short)semaphore, -1, 0}, {(unsigned short)semaphore, +1, 0}};
    /* The two steps form one atomic semop, so no other process sees the flag at 0 between them. */
    if (semop_retrying(set->semaphore_id, wait_set, 2) != 0)
        return report_errno_for(id, "vrx_waitef(%d)");
    return 0;
}

int vrx_flag_id_valid(int id)
{
    /* A bad id is reported, besides giving 0. */
    return flag_set(id) != NULL;
}

void vrx_setef_quiet(int id)
{
    /* Reporting is off here, and a failing semctl is ignored. */
    sem_set_record *set = checked_set(id, 0, 0, NULL);
    if (set)
        set_semaphore(set->semaphore_id, flag_semaphore(set, id), 1);
}
