/*
 * Tests the semaphore-set service. create_sem_set attaches a named set of locks and event flags
 * under an id from VRX_SEM_ID(set, number), and vrx_ftok makes its key from a file in the
 * ZEVA_KEYS folder that KeyDirectory provides. Errors come back through the report handler
 * installed with vrx_establish_opt, and the tests read them back with reports(). Several tests
 * fork children that reattach to the same set, to show that locks exclude other processes, that a
 * flag set in one process wakes a waiter in another, and that a killed holder's locks are freed.
 * TearDown kills every set still present.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <unistd.h>

#include "SysservTestSupport.h"
#include "vrx_eventflag.h"
#include "vrx_ipckey.h"
#include "vrx_message.h"
#include "vrx_signal.h"

using namespace sysserv_test;

namespace {

// Key file names in the keys folder. Different files give different keys.
const char* kSetName = "vrx_test_set";
const char* kOtherSetName = "vrx_test_other";

// Set numbers used here: kSet gets locks and flags, and kFlagsOnlySet is created with no locks.
constexpr int kSet = 1;
constexpr int kFlagsOnlySet = 2;

// Id of lock or flag number in the test set.
int inSet(int number) { return VRX_SEM_ID(kSet, number); }

class EventFlagTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keys_.addFile(kSetName);
        keys_.addFile(kOtherSetName);
        // Reports go to recordReport so tests can inspect them. TearDown removes the handler
        // again.
        vrx_establish_opt(recordReport, "eventflagtest", 0);
        reports().clear();
    }
    void TearDown() override
    {
        // Kills every set still present, including ones created by child processes, so no
        // semaphore array outlives the test.
        for (int set = 0; set < VRX_SET_COUNT; ++set)
            if (lSemSetCheck(VRX_SEM_ID(set, 0)))
                kill_sem_set(VRX_SEM_ID(set, 0));
        vrx_establish_opt(nullptr, "", 0);
    }

    void createSet(int locks, int flags)
    {
        // init_sem_set frees every lock and the reports are cleared, so each test starts with a
        // fresh set and no reports.
        ASSERT_EQ(create_sem_set(kSetName, locks, flags, VRX_SEM_ID(kSet, 0)), VRX_SUCCESS);
        ASSERT_EQ(init_sem_set(VRX_SEM_ID(kSet, 0)), VRX_SUCCESS);
        reports().clear();
    }

    KeyDirectory keys_;
};

// Expects exactly one report, with the given plain code and the given argument text, then clears
// reports for the next step.
void expectSingleReport(int code, const std::string& argumentsText)
{
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(plainCode(reports()[0].code), code);
    EXPECT_NE(reports()[0].text.find(argumentsText), std::string::npos) << reports()[0].text;
    reports().clear();
}

TEST_F(EventFlagTest, FreshSetHasFreeLocksAndClearFlags)
{
    // Lock calls and flag calls use separate number ranges: here locks 0–1 and flags 0–2, so
    // inSet(2) is a valid flag but not a valid lock.
    createSet(2, 3);
    int pid = -1;
    EXPECT_EQ(read_sem(inSet(1), &pid), 0);
    EXPECT_EQ(vrx_readef(inSet(2)), 0);
    // vrx_setef returns the flag's previous state: 0 the first time, 1 when it was already set.
    // vrx_clref likewise returns 1 when it clears a set flag.
    EXPECT_EQ(vrx_setef(inSet(2)), 0);
    EXPECT_EQ(vrx_setef(inSet(2)), 1);
    EXPECT_EQ(vrx_readef(inSet(2)), 1);
    EXPECT_EQ(vrx_readef(inSet(1)), 0);
    EXPECT_EQ(vrx_clref(inSet(2)), 1);
    EXPECT_EQ(vrx_readef(inSet(2)), 0);
    EXPECT_TRUE(reports().empty());
}

// Locks must be taken in ascending order. Asking for a lower lock while a higher one is held is
// reported with the requested and the held number ("0, 1"), and the lower lock is not taken.
TEST_F(EventFlagTest, LocksAreTakenInAscendingOrder)
{
    createSet(4, 0);
    lock_sem(inSet(1));
    lock_sem(inSet(0));
    expectSingleReport(VRX_E_LOCKORDER, ", 0, 1.");
    EXPECT_EQ(locked_by_me(inSet(0)), 0);
    EXPECT_EQ(read_sem(inSet(0), nullptr), 0);
    unlock_sem(inSet(1));

    lock_sem(inSet(0));
    lock_sem(inSet(1));
    EXPECT_TRUE(reports().empty());
    unlock_sem(inSet(1));
    unlock_sem(inSet(0));

    lock_sem(inSet(2));
    lock_sem(inSet(3));
    unlock_sem(inSet(3));
    lock_sem(inSet(1));
    // After lock 3 is released the highest held lock is 2, so asking for 1 is refused with "1, 2".
    // Once 2 is released, lock 1 is granted.
    expectSingleReport(VRX_E_LOCKORDER, ", 1, 2.");
    unlock_sem(inSet(2));
    lock_sem(inSet(1));
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(locked_by_me(inSet(1)), 1);
    int pid = 0;
    // read_sem returns 1 while the lock is held and stores the holder's pid.
    EXPECT_EQ(read_sem(inSet(1), &pid), 1);
    EXPECT_EQ(pid, getpid());
    unlock_sem(inSet(1));
}

// Locking a lock already held, or unlocking one not held, is reported and leaves the semaphore as
// it was. The lock therefore stays taken once, and a release frees it.
TEST_F(EventFlagTest, DoubleLockAndForeignUnlockLeaveTheSemaphore)
{
    createSet(2, 0);
    lock_sem(inSet(0));
    lock_sem(inSet(0));
    expectSingleReport(VRX_E_LOCKHELD, std::to_string(inSet(0)));
    EXPECT_EQ(read_sem(inSet(0), nullptr), 1);
    unlock_sem(inSet(0));
    EXPECT_EQ(read_sem(inSet(0), nullptr), 0);

    unlock_sem(inSet(1));
    expectSingleReport(VRX_E_NOTHELD, std::to_string(inSet(1)));
    EXPECT_EQ(read_sem(inSet(1), nullptr), 0);
    lock_sem(inSet(1));
    EXPECT_EQ(locked_by_me(inSet(1)), 1);

    // Initialising frees every lock, the ones held here included.
    ASSERT_EQ(init_sem_set(VRX_SEM_ID(kSet, 0)), VRX_SUCCESS);
    // After initialising, this process no longer counts lock 1 as its own.
    EXPECT_EQ(locked_by_me(inSet(1)), 0);
    EXPECT_EQ(read_sem(inSet(1), nullptr), 0);
    lock_sem(inSet(0));
    EXPECT_TRUE(reports().empty());
    unlock_sem(inSet(0));
}

TEST_F(EventFlagTest, IdsOutsideTheSetAreReported)
{
    createSet(2, 3);
    ASSERT_EQ(create_sem_set(kOtherSetName, 0, 2, VRX_SEM_ID(kFlagsOnlySet, 0)), VRX_SUCCESS);
    reports().clear();
    // Each case makes one call with a bad id and expects one report whose code and trailing ",
    // <id>." match. Set numbers 9 and 12 get VRX_E_SETNUM, while 5 gets VRX_E_NOSET because it was
    // never created. A lock or flag number equal to the count is already out of range.
    struct Case {
        const char* what;
        std::function<void()> call;
        int code;
        int id;
    } cases[] = {
        {"lock in set 9", [] { lock_sem(VRX_SEM_ID(9, 0)); }, VRX_E_SETNUM, VRX_SEM_ID(9, 0)},
        {"flag in set 12", [] { vrx_setef(VRX_SEM_ID(12, 1)); }, VRX_E_SETNUM, VRX_SEM_ID(12, 1)},
        {"flag = count", [] { vrx_readef(inSet(3)); }, VRX_E_FLAGNUM, inSet(3)},
        {"clear flag = count", [] { vrx_clref(inSet(3)); }, VRX_E_FLAGNUM, inSet(3)},
        {"lock = count", [] { unlock_sem(inSet(2)); }, VRX_E_LOCKNUM, inSet(2)},
        {"lock of a flags-only set", [] { lock_sem(VRX_SEM_ID(kFlagsOnlySet, 0)); }, VRX_E_LOCKNUM,
         VRX_SEM_ID(kFlagsOnlySet, 0)},
        {"read of a flags-only set", [] { read_sem(VRX_SEM_ID(kFlagsOnlySet, 0), nullptr); }, VRX_E_LOCKNUM,
         VRX_SEM_ID(kFlagsOnlySet, 0)},
        {"lock of a set not created", [] { lock_sem(VRX_SEM_ID(5, 0)); }, VRX_E_NOSET, VRX_SEM_ID(5, 0)},
        {"flag of a set not created", [] { vrx_waitef(VRX_SEM_ID(5, 0)); }, VRX_E_NOSET, VRX_SEM_ID(5, 0)},
    };
    for (const auto& c : cases) {
        reports().clear();
        c.call();
        ASSERT_EQ(reports().size(), 1u) << c.what;
        EXPECT_EQ(plainCode(reports()[0].code), c.code) << c.what;
        EXPECT_NE(reports()[0].text.find(", " + std::to_string(c.id) + "."), std::string::npos) << c.what;
    }
    reports().clear();
    EXPECT_EQ(vrx_waitef(VRX_SEM_ID(9, 0)), 7) << "waitef returns the report's result";
    // init_sem_set and kill_sem_set return the error code directly.
    EXPECT_EQ(init_sem_set(VRX_SEM_ID(9, 0)), VRX_E_SETNUM);
    EXPECT_EQ(init_sem_set(VRX_SEM_ID(5, 0)), VRX_E_NOSET);
    EXPECT_EQ(kill_sem_set(VRX_SEM_ID(5, 0)), VRX_E_NOSET);
    // The check is false for a set number out of range or not created, and true for the flags-only
    // set although it has no locks.
    EXPECT_FALSE(lSemSetCheck(VRX_SEM_ID(9, 0)));
    EXPECT_FALSE(lSemSetCheck(VRX_SEM_ID(5, 0)));
    EXPECT_TRUE(lSemSetCheck(VRX_SEM_ID(kFlagsOnlySet, 0)));
}

// Reattaching with the same name and counts succeeds and keeps the locks this process holds. A
// different flag count, or another name on a set number already in use, fails with
// VRX_E_SETMISMATCH naming the file.
TEST_F(EventFlagTest, CreationChecksCountsAndKeepsHeldLocksOnReattach)
{
    createSet(2, 3);
    lock_sem(inSet(1));
    EXPECT_EQ(create_sem_set(kSetName, 2, 4, VRX_SEM_ID(kSet, 0)), VRX_E_FAIL);
    expectSingleReport(VRX_E_SETMISMATCH, kSetName);
    EXPECT_EQ(create_sem_set(kOtherSetName, 2, 3, VRX_SEM_ID(kSet, 0)), VRX_E_FAIL);
    expectSingleReport(VRX_E_SETMISMATCH, kOtherSetName);

    EXPECT_EQ(create_sem_set(kSetName, 2, 3, VRX_SEM_ID(kSet, 0)), VRX_SUCCESS);
    EXPECT_EQ(locked_by_me(inSet(1)), 1);
    unlock_sem(inSet(1));
    EXPECT_TRUE(reports().empty());

    struct Case {
        int locks;
        int flags;
    } refused[] = {{33, 0}, {-1, 2}, {2, -1}, {0, 0}};
    for (const auto& c : refused) {
        EXPECT_EQ(create_sem_set(kOtherSetName, c.locks, c.flags, VRX_SEM_ID(3, 0)), VRX_E_FAIL);
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_TRUE(is_message_errno(reports()[0].code, EINVAL));
        reports().clear();
        EXPECT_FALSE(lSemSetCheck(VRX_SEM_ID(3, 0)));
    }
    EXPECT_EQ(create_sem_set(kOtherSetName, 32, 1, VRX_SEM_ID(3, 0)), VRX_SUCCESS);

    // A set number out of range is refused at creation too, and the report names both the number
    // and the file.
    EXPECT_EQ(create_sem_set(kOtherSetName, 1, 1, VRX_SEM_ID(9, 0)), VRX_E_FAIL);
    expectSingleReport(VRX_E_SETNUM, ", 9, vrx_test_other.");
}

TEST_F(EventFlagTest, KillRemovesTheArrayAndFailedLockIsNotHeld)
{
    createSet(1, 1);
    // The child attaches in its own process, then kills the array that the parent is still using.
    ChildResult child = runInChild([] {
        create_sem_set(kSetName, 1, 1, VRX_SEM_ID(kSet, 0));
        return kill_sem_set(VRX_SEM_ID(kSet, 0)) == VRX_SUCCESS ? 0 : 1;
    });
    ASSERT_EQ(child.exitCode, 0) << child.err;
    // With the array gone, the lock attempt gets an errno-facility report naming lock_sem and the
    // id, and the lock is not recorded as held.
    lock_sem(inSet(0));
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].code & VRX_MESSAGE_FACILITY_MASK, VRX_FACILITY_ERRNO);
    EXPECT_NE(reports()[0].text.find("<lock_sem(" + std::to_string(inSet(0)) + ")>"), std::string::npos);
    EXPECT_EQ(locked_by_me(inSet(0)), 0);
    reports().clear();
    // A second kill fails because the array no longer exists.
    int killed = kill_sem_set(VRX_SEM_ID(kSet, 0));
    EXPECT_NE(killed, VRX_SUCCESS);
    EXPECT_FALSE(lSemSetCheck(VRX_SEM_ID(kSet, 0)));
}

TEST_F(EventFlagTest, WaitReturnsAtOnceOnASetFlag)
{
    createSet(0, 2);
    vrx_setef(inSet(1));
    // A flag already set lets the wait return at once, and the wait does not clear it.
    EXPECT_EQ(vrx_waitef(inSet(1)), 0);
    EXPECT_EQ(vrx_readef(inSet(1)), 1);
    EXPECT_TRUE(reports().empty());
}

TEST_F(EventFlagTest, WaitEndsWhenAnotherProcessSetsTheFlag)
{
    createSet(1, 2);
    // Each waiter attaches in its own process, waits on flag 1, prints each report code it
    // received, and exits with the wait's result.
    auto waiter = [] {
        vrx_establish_opt(recordReport, "waiter", 0);
        if (create_sem_set(kSetName, 1, 2, VRX_SEM_ID(kSet, 0)) != VRX_SUCCESS)
            return 2;
        int result = vrx_waitef(inSet(1));
        for (const auto& report : reports())
            printf("%x\n", plainCode(report.code));
        return result;
    };
    pid_t first = fork();
    if (first == 0) {
        // SIGALRM ends a child stuck in the wait, so the test cannot hang.
        alarm(10);
        // _exit keeps the child from running the parent's exit handlers and gtest teardown.
        _exit(waiter());
    }
    usleep(300000);
    ChildResult second;
    pid_t setter = fork();
    if (setter == 0) {
        alarm(10);
        // The setter waits a further 0.3 s, so by the time it sets the flag both waiters are
        // blocked on it.
        usleep(300000);
        create_sem_set(kSetName, 1, 2, VRX_SEM_ID(kSet, 0));
        vrx_setef(inSet(1));
        _exit(0);
    }
    // The second waiter finds the first one waiting.
    second = runInChild(waiter);
    EXPECT_EQ(second.exitCode, 0);
    // The second waiter returns 0 and received exactly one report, with the code expected when
    // another process is already waiting.
    EXPECT_EQ(second.out, "6b0070\n");

    bool timedOut = false;
    int status = waitForChild(first, 10, &timedOut);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    waitForChild(setter, 10);
    // Waking the waiters does not clear the flag.
    EXPECT_EQ(vrx_readef(inSet(1)), 1);
}

// The child reattaches and blocks on lock 1, which the parent holds. Its pipe byte can only come
// after the parent unlocks: nothing within 300 ms shows exclusion, and a byte within 5 s shows the
// release woke it.
TEST_F(EventFlagTest, LockExcludesAnotherProcessUntilReleased)
{
    createSet(2, 0);
    lock_sem(inSet(1));
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        alarm(10);
        create_sem_set(kSetName, 2, 0, VRX_SEM_ID(kSet, 0));
        // A new process must not count the parent's lock as its own. Exit 2 marks that case.
        if (locked_by_me(inSet(1)))
            _exit(2);
        lock_sem(inSet(1));
        char byte = 'L';
        (void)!write(ready[1], &byte, 1);
        unlock_sem(inSet(1));
        _exit(locked_by_me(inSet(1)) == 0 ? 0 : 1);
    }
    close(ready[1]);
    pollfd waitReady = {ready[0], POLLIN, 0};
    EXPECT_EQ(poll(&waitReady, 1, 300), 0) << "child took a lock that is held";
    unlock_sem(inSet(1));
    EXPECT_EQ(poll(&waitReady, 1, 5000), 1);
    close(ready[0]);
    int status = waitForChild(child, 10);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    int pid = 0;
    // After the child unlocks, the lock reads free but pid still names the child as the last
    // holder.
    EXPECT_EQ(read_sem(inSet(1), &pid), 0);
    EXPECT_EQ(pid, child);
}

TEST_F(EventFlagTest, LockOfAKilledHolderIsReleased)
{
    createSet(2, 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        alarm(10);
        create_sem_set(kSetName, 2, 0, VRX_SEM_ID(kSet, 0));
        lock_sem(inSet(0));
        lock_sem(inSet(1));
        char byte = 'L';
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    // The blocking read ensures the holder has both locks before the parent checks them.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    EXPECT_EQ(read_sem(inSet(1), nullptr), 1);
    kill(holder, SIGKILL);
    waitForChild(holder, 10);

    // After SIGKILL both of the holder's locks read as free, and this process can take one without
    // reports.
    EXPECT_EQ(read_sem(inSet(0), nullptr), 0);
    EXPECT_EQ(read_sem(inSet(1), nullptr), 0);
    lock_sem(inSet(1));
    EXPECT_EQ(locked_by_me(inSet(1)), 1);
    unlock_sem(inSet(1));
    EXPECT_TRUE(reports().empty());
}

// vrx_ftok needs ZEVA_KEYS. Without it, it fails with VRX_E_NOKEYS and key 0. A missing key file
// fails with ENOENT, key -1 and a VRX_E_FTOK report naming the full path. A name longer than
// VRX_KEY_PART_LIMIT fails with ENAMETOOLONG.
TEST_F(EventFlagTest, KeysNeedZevaKeysAndNamesThatFit)
{
    key_t key = 123;
    {
        UnsetKeys unset;
        EXPECT_EQ(vrx_ftok(kSetName, &key), VRX_E_FAIL);
        EXPECT_EQ(key, 0);
        expectSingleReport(VRX_E_NOKEYS, ", ZEVA_KEYS.");
        EXPECT_EQ(create_sem_set(kSetName, 1, 1, VRX_SEM_ID(kSet, 0)), VRX_E_FAIL);
        expectSingleReport(VRX_E_NOKEYS, ", ZEVA_KEYS.");
    }
    // The call succeeds again after the block, so ZEVA_KEYS is available once more.
    ASSERT_EQ(vrx_ftok(kSetName, &key), VRX_SUCCESS);
    key_t other = 0;
    ASSERT_EQ(vrx_ftok(kOtherSetName, &other), VRX_SUCCESS);
    EXPECT_NE(key, other);

    int missing = vrx_ftok("vrx_no_such_file", &key);
    EXPECT_TRUE(is_message_errno(missing, ENOENT));
    EXPECT_EQ(key, -1);
    // Rendering the returned code names the call and its argument.
    EXPECT_NE(render(missing, 0).find("<vrx_ftok(vrx_no_such_file)>"), std::string::npos);
    expectSingleReport(VRX_E_FTOK, keys_.path() + "vrx_no_such_file.");

    std::string longest(VRX_KEY_PART_LIMIT, 'n');
    keys_.addFile(longest);
    EXPECT_EQ(vrx_ftok(longest.c_str(), &key), VRX_SUCCESS);
    EXPECT_TRUE(reports().empty());
    // Longer names would collide with their first 80 characters.
    for (const char* tail : {"a", "b"}) {
        // Both names are one character over the limit. Each fails alike instead of getting a key.
        EXPECT_TRUE(is_message_errno(vrx_ftok((longest + tail).c_str(), &key), ENAMETOOLONG));
        EXPECT_EQ(key, -1);
        ASSERT_EQ(reports().size(), 1u);
        EXPECT_TRUE(is_message_errno(reports()[0].code, ENAMETOOLONG));
        reports().clear();
    }
    // The limit also covers the folder part: a ZEVA_KEYS value padded with VRX_KEY_PART_LIMIT
    // slashes makes even a short name too long.
    std::string longPrefix = keys_.path() + std::string(VRX_KEY_PART_LIMIT, '/');
    setenv("ZEVA_KEYS", longPrefix.c_str(), 1);
    EXPECT_TRUE(is_message_errno(vrx_ftok(kSetName, &key), ENAMETOOLONG));
    // Restores the keys folder for the rest of the test and for TearDown.
    setenv("ZEVA_KEYS", keys_.path().c_str(), 1);
}

}  // namespace
