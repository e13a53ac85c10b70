/*
 * Tests mapping of a named shared memory segment whose key comes from a file in a key directory.
 * The first mapper creates or takes over the segment and gets it zeroed, later mappers see its
 * contents, and the last unmapper removes it. The first-user decision and the removal are taken
 * under a lock file in the key directory. Reports go to a recording hook, so tests can check that
 * failures come back as codes without being reported.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "SysservTestSupport.h"
#include "vrx_ipckey.h"
#include "vrx_message.h"
#include "vrx_shmem.h"
#include "vrx_signal.h"

using namespace sysserv_test;

namespace {

const char* kSegment = "vrx_test_segment";

// Sentinel starts, 9 for first and -1 for id, show whether the call wrote an output.
struct Mapping {
    void* address = nullptr;
    int size = 0;
    int id = -1;
    unsigned short first = 9;
    int result = 0;
};

Mapping mapSegment(int size, bool writable)
{
    Mapping m;
    m.result = vrx_shmem_map(size, kSegment, writable ? 1 : 0, &m.address, &m.size, &m.id, &m.first);
    return m;
}

class ShmemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key file must exist for vrx_ftok to yield a key.
        keys_.addFile(kSegment);
        // Reports are recorded rather than written, and cleared so each test starts with none.
        vrx_establish_opt(recordReport, "shmemtest", 0);
        reports().clear();
    }
    void TearDown() override
    {
        key_t key;
        // Removes any segment left under the key, so the next test starts without one.
        if (vrx_ftok(kSegment, &key) == VRX_SUCCESS) {
            int id = shmget(key, 0, 0);
            if (id >= 0)
                shmctl(id, IPC_RMID, nullptr);
        }
        vrx_establish_opt(nullptr, "", 0);
    }

    bool segmentExists()
    {
        key_t key;
        // Size 0 and no flags only find an existing segment and never create one.
        return vrx_ftok(kSegment, &key) == VRX_SUCCESS && shmget(key, 0, 0) >= 0;
    }

    KeyDirectory keys_;
};

TEST_F(ShmemTest, FirstUserGetsAZeroedSegmentAndTheLastRemovesIt)
{
    // Leftover contents of an unattached segment are cleared for the next first user.
    key_t key;
    ASSERT_EQ(vrx_ftok(kSegment, &key), VRX_SUCCESS);
    // A segment left with a byte pattern but no attachment must be taken over as if new.
    int stale = shmget(key, 4096, IPC_CREAT | 0660);
    ASSERT_GE(stale, 0);
    void* staleAddress = shmat(stale, nullptr, 0);
    memset(staleAddress, 0x5a, 4096);
    shmdt(staleAddress);

    // The first user gets first set to 1, its own requested size and all zero bytes.
    Mapping first = mapSegment(4096, true);
    ASSERT_EQ(first.result, VRX_SUCCESS);
    EXPECT_EQ(first.first, 1);
    EXPECT_EQ(first.size, 4096);
    const unsigned char* bytes = static_cast<const unsigned char*>(first.address);
    for (int i = 0; i < first.size; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    strcpy(static_cast<char*>(first.address), "shared text");

    ChildResult second = runInChild([] {
        Mapping m = mapSegment(100, true);
        if (m.result != VRX_SUCCESS)
            return 2;
        // The second mapper asked for 100 bytes but gets the existing 4096, with first at 0 and
        // the text visible.
        printf("%d %d %s ", m.first, m.size, static_cast<const char*>(m.address));
        char removed = 9;
        // The parent is still attached, so this unmap returns 1 and removes nothing.
        int result = vrx_shmem_unmap_v(m.address, m.size, m.id, &removed);
        printf("%d %d", result, removed);
        return 0;
    });
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "0 4096 shared text 1 0");

    char removed = 9;
    EXPECT_EQ(vrx_shmem_unmap_v(first.address, first.size, first.id, &removed), VRX_SUCCESS);
    // As the last user, the parent's unmap removes the segment.
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(segmentExists());
    EXPECT_TRUE(reports().empty());
}

TEST_F(ShmemTest, ReadOnlyMappingKeepsContents)
{
    Mapping writer = mapSegment(64, true);
    ASSERT_EQ(writer.result, VRX_SUCCESS);
    strcpy(static_cast<char*>(writer.address), "kept");
    Mapping reader = mapSegment(64, false);
    ASSERT_EQ(reader.result, VRX_SUCCESS);
    EXPECT_EQ(reader.first, 0);
    EXPECT_STREQ(static_cast<const char*>(reader.address), "kept");
    EXPECT_EQ(vrx_shmem_unmap(reader.address, reader.size, reader.id), VRX_SUCCESS);
    EXPECT_EQ(vrx_shmem_unmap(writer.address, writer.size, writer.id), VRX_SUCCESS);
}

TEST_F(ShmemTest, MappingWaitsForTheSegmentLock)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // This is the lock file the mapping takes before its first-user decision.
    std::string lockPath = keys_.path() + "vrx_shmem_unmap";
    pid_t holder = fork();
    if (holder == 0) {
        alarm(10);
        int fd = open(lockPath.c_str(), O_RDWR);
        // The holder keeps the lock for 400 ms and signals through the pipe first, so the timing
        // starts only once the lock is held.
        lockf(fd, F_LOCK, 0);
        char byte = 'L';
        (void)!write(ready[1], &byte, 1);
        usleep(400000);
        _exit(0);
    }
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    double start = monotonicSeconds();
    Mapping m = mapSegment(64, true);
    double waited = monotonicSeconds() - start;
    waitForChild(holder, 10);
    ASSERT_EQ(m.result, VRX_SUCCESS);
    EXPECT_GT(waited, 0.2) << "the first-user decision was taken without the lock";
    EXPECT_EQ(vrx_shmem_unmap(m.address, m.size, m.id), VRX_SUCCESS);
}

// Probes by detaching once more: an address no longer attached gives EINVAL.
bool stillAttached(void* address)
{
    errno = 0;
    // Detaching an attached address would succeed; any error other than EINVAL is also counted as
    // attached.
    return shmdt(address) == 0 || errno != EINVAL;
}

TEST_F(ShmemTest, AddressIsDetachedWhateverTheSegmentStatusSays)
{
    // Removed by another party while attached: the detachment ends the segment, nothing left to remove.
    Mapping removedWhileAttached = mapSegment(64, true);
    ASSERT_EQ(removedWhileAttached.result, VRX_SUCCESS);
    // Once marked removed, the segment ends with the last detach, so the unmap finds nothing left
    // to remove and reports removed as 0.
    ASSERT_EQ(shmctl(removedWhileAttached.id, IPC_RMID, nullptr), 0);
    char removed = 9;
    EXPECT_EQ(vrx_shmem_unmap_v(removedWhileAttached.address, removedWhileAttached.size, removedWhileAttached.id,
                                &removed),
              VRX_SUCCESS);
    EXPECT_EQ(removed, 0);
    EXPECT_FALSE(stillAttached(removedWhileAttached.address));

    // A stale segment id: its failed status reading is the result, yet the address is detached.
    Mapping mapped = mapSegment(64, true);
    ASSERT_EQ(mapped.result, VRX_SUCCESS);
    int staleId = shmget(IPC_PRIVATE, 64, IPC_CREAT | 0600);
    ASSERT_GE(staleId, 0);
    ASSERT_EQ(shmctl(staleId, IPC_RMID, nullptr), 0);
    removed = 9;
    // The failure comes back as an EINVAL code rather than as a report, and removed stays 0.
    int result = vrx_shmem_unmap_v(mapped.address, mapped.size, staleId, &removed);
    EXPECT_TRUE(is_message_errno(result, EINVAL)) << std::hex << result;
    EXPECT_NE(render(result, 0).find("<vrx_shmem_unmap()>"), std::string::npos) << render(result, 0);
    EXPECT_EQ(removed, 0);
    EXPECT_FALSE(stillAttached(mapped.address));
    EXPECT_TRUE(segmentExists()) << "a segment of another id is not removed";
    EXPECT_TRUE(reports().empty());
}

TEST_F(ShmemTest, InUseOnlyWhileAnotherProcessIsAttached)
{
    EXPECT_EQ(lshmem_inuse(kSegment, 0), 0) << "a missing segment is not in use";
    EXPECT_TRUE(reports().empty());

    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t user = fork();
    if (user == 0) {
        alarm(10);
        Mapping m = mapSegment(128, true);
        char byte = m.result == VRX_SUCCESS ? 'Y' : 'N';
        (void)!write(ready[1], &byte, 1);
        (void)!read(done[0], &byte, 1);
        vrx_shmem_unmap(m.address, m.size, m.id);
        _exit(0);
    }
    close(ready[1]);
    close(done[0]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'Y');
    // Runs in a child so the printed warning can be captured; verbose mode prints the id and size
    // and still answers 1.
    ChildResult verbose = runInChild([] { return lshmem_inuse(kSegment, 1); });
    EXPECT_EQ(verbose.exitCode, 1);
    EXPECT_NE(verbose.out.find("ERROR: shared memory 'vrx_test_segment' (ID="), std::string::npos) << verbose.out;
    EXPECT_NE(verbose.out.find(", size=128) is still in use...\n"), std::string::npos) << verbose.out;
    // Quiet mode gives the same answer without printing.
    EXPECT_EQ(lshmem_inuse(kSegment, 0), 1);

    (void)!write(done[1], &byte, 1);
    close(done[1]);
    close(ready[0]);
    waitForChild(user, 10);
    // The child's unmap was the last one, so it removed the segment.
    EXPECT_FALSE(segmentExists());
    EXPECT_TRUE(reports().empty());
}

TEST_F(ShmemTest, CheckingAnUnattachedSegmentRemovesIt)
{
    key_t key;
    ASSERT_EQ(vrx_ftok(kSegment, &key), VRX_SUCCESS);
    ASSERT_GE(shmget(key, 256, IPC_CREAT | 0660), 0);
    // With no process attached, the check removes the segment and answers 0.
    EXPECT_EQ(lshmem_inuse(kSegment, 0), 0);
    EXPECT_FALSE(segmentExists());
}

TEST_F(ShmemTest, FailuresGiveCodes)
{
    Mapping tooLarge;
    Mapping existing = mapSegment(64, true);
    ASSERT_EQ(existing.result, VRX_SUCCESS);
    // The segment already exists at 64 bytes, so asking for 8192 fails with EINVAL, and the
    // modifier names the key and size.
    tooLarge = mapSegment(8192, true);
    EXPECT_TRUE(is_message_errno(tooLarge.result, EINVAL));
    EXPECT_NE(render(tooLarge.result, 0).find("<shmget vrx_test_segment (8192 bytes)>"), std::string::npos);
    EXPECT_TRUE(is_message_errno(mapSegment(-1, true).result, EINVAL));

    {
        // Without a key directory both calls fail with VRX_E_FAIL and record a report each, the
        // second being VRX_E_NOKEYS; the unmap leaves removed at 0.
        UnsetKeys unset;
        EXPECT_EQ(mapSegment(64, true).result, VRX_E_FAIL);
        char removed = 9;
        EXPECT_EQ(vrx_shmem_unmap_v(existing.address, existing.size, existing.id, &removed), VRX_E_FAIL);
        EXPECT_EQ(removed, 0);
        ASSERT_EQ(reports().size(), 2u);
        EXPECT_EQ(plainCode(reports()[1].code), VRX_E_NOKEYS);
        reports().clear();
    }
    // Without the lock file the unmap fails with ENOENT naming the path; the mapping stays, since
    // the unmap after the file is restored succeeds.
    unlink((keys_.path() + "vrx_shmem_unmap").c_str());
    int missingLock = vrx_shmem_unmap(existing.address, existing.size, existing.id);
    EXPECT_TRUE(is_message_errno(missingLock, ENOENT));
    EXPECT_NE(render(missingLock, 0).find("<" + keys_.path() + "vrx_shmem_unmap>"), std::string::npos);
    keys_.addFile("vrx_shmem_unmap");
    EXPECT_EQ(vrx_shmem_unmap(existing.address, existing.size, existing.id), VRX_SUCCESS);
    // Repeating the same unmap after success gives EINVAL.
    EXPECT_TRUE(is_message_errno(vrx_shmem_unmap(existing.address, existing.size, existing.id), EINVAL));
}

}  // namespace
