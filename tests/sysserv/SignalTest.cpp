/*
 * Runs the signal handling set up by vrx_establish inside forked children. For each signal and
 * override it checks whether the child reports, exits with code 1 or carries on, what the
 * reporting hook receives, and that the handler allocates nothing. SharedRecord maps an anonymous
 * shared page before runInChild forks, so what recordingHook writes in the child can still be read
 * by the parent after the child has ended. The replaced allocation functions count into that page
 * only while allocationCount points at it, which raiseCounted arranges around the child signalling
 * itself.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SysservTestSupport.h"
#include "vrx_signal.h"

using namespace sysserv_test;

// What a child's signal handler did, kept in memory shared with the parent so that it
// survives the child's end.
struct HandlerRecord {
    int hookCalls;
    int code;
    int argword;
    // Value lAutoRestartRequested() returned while the hook ran, so the tests see what the handler
    // set before calling the hook.
    int restartSeenByHook;
    // Stays zero-terminated: the record starts zeroed and the hook copies at most 63 bytes, never
    // the last one.
    char text[64];
    long allocations;
};

namespace {
// Set by SharedRecord's constructor and nulled by its destructor, so only one SharedRecord may
// exist at a time. It is a global because the hook is a plain function pointer and cannot capture.
HandlerRecord* sharedRecord = nullptr;
// In the child, this points at sharedRecord->allocations from just before the signal is sent until
// the handler returns, or until the process ends after a real fault.
volatile long* allocationCount = nullptr;  // counting while not null

void countAllocation()
{
    if (allocationCount)
        ++*allocationCount;
}
}  // namespace

// This executable replaces the C allocation functions to count what a signal handler allocates.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);

// These are defined in the executable, so every allocating call in the process, the signal
// handler's included, passes through them. Each one counts and then forwards to glibc's own
// allocator. free is not replaced, so only allocations count.
extern "C" void* malloc(size_t size) noexcept
{
    countAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) noexcept
{
    countAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size) noexcept
{
    countAllocation();
    return __libc_realloc(pointer, size);
}

namespace {

class SharedRecord {
public:
    SharedRecord()
    {
        // The mapping is shared and anonymous, so the child keeps the same page across fork and
        // its writes reach the parent.
        void* memory = mmap(nullptr, sizeof(HandlerRecord), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        sharedRecord = memory == MAP_FAILED ? nullptr : static_cast<HandlerRecord*>(memory);
        // Starts from all zeros, so the counts begin at 0. If mmap fails, sharedRecord is null and
        // valid() reports it.
        if (sharedRecord)
            memset(sharedRecord, 0, sizeof *sharedRecord);
    }
    ~SharedRecord()
    {
        if (sharedRecord)
            munmap(sharedRecord, sizeof *sharedRecord);
        sharedRecord = nullptr;
    }
    SharedRecord(const SharedRecord&) = delete;
    SharedRecord& operator=(const SharedRecord&) = delete;

    bool valid() const { return sharedRecord != nullptr; }
    // Read only in the parent after runInChild has waited for the child, so all the child's writes
    // are done.
    const HandlerRecord* operator->() const { return sharedRecord; }
};

// Runs inside the signal handler: no stdio, no allocation.
int recordingHook(int code, int argword, va_list* args)
{
    // Takes the first variable argument as the message text. Each call overwrites the fields but
    // adds to hookCalls.
    ++sharedRecord->hookCalls;
    sharedRecord->code = code;
    sharedRecord->argword = argword;
    sharedRecord->restartSeenByHook = lAutoRestartRequested();
    strncpy(sharedRecord->text, va_arg(*args, const char*), sizeof sharedRecord->text - 1);
    // With a hook installed the tests expect stderr to stay empty. Without one, the handler prints
    // "name: text" itself.
    return 0;
}

// Sends a signal to the child itself, counting allocations until the handler has returned.
void raiseCounted(int signal)
{
    // A process that signals itself with the signal unblocked gets it before kill returns. So the
    // handler runs between these two assignments, and a fatal handler leaves its count already
    // stored in the shared page.
    allocationCount = &sharedRecord->allocations;
    kill(getpid(), signal);
    allocationCount = nullptr;
}

struct SignalCase {
    const char* what;
    int signal;
    // overrideFlags -1 keeps the table's response; 0 and above go to OverrideSignalResponse.
    int overrideFlags;  // -1: table default
    bool say;
    bool borrowHandler;  // the signal gets the handler of SIGTERM, without a table entry
    // fatal expects exit code 1 and no stdout. reported expects one hook call, or "sigtest: text"
    // on stderr when there is no hook.
    bool fatal;
    bool reported;
    int argword;
    std::string text;
    // Expected value of lAutoRestartRequested() inside the hook: the default table gives 2 for
    // SIGSEGV and SIGPIPE here, and 0 for the others.
    int restart;
};

// Establishes "sigtest" with or without the recording hook and sends the signal.
int raiseEstablished(const SignalCase& c, bool withHook)
{
    // Exit code 90 matches neither expected code, so a failed establish fails the case.
    if (vrx_establish(withHook ? recordingHook : nullptr, "sigtest") != 0)
        return 90;
    // Copies SIGTERM's installed action onto a signal the table has no entry for. That signal is
    // then reported as "Unexpected Signal: N" and the child carries on.
    if (c.borrowHandler) {
        struct sigaction action;
        sigaction(SIGTERM, nullptr, &action);
        sigaction(c.signal, &action, nullptr);
    }
    // Applied after establishing, because establishing again restores the defaults.
    if (c.overrideFlags >= 0)
        OverrideSignalResponse(c.signal, c.overrideFlags);
    set_say_on_error(c.say ? 1 : 0);
    raiseCounted(c.signal);
    // This line reaches stdout only if the handler returned; runInChild flushes stdio after the
    // body.
    printf("continued\n");
    return 0;
}

TEST(SignalTest, TableDecidesReportAndEnd)
{
    // The low part 1 counts the single text argument. The fatal bit is expected only where
    // say_on_error is on and the signal ends the process: in "term said" but not in "interrupt
    // reported only, said".
    const int said = VRX_ARGWORD_FATAL | 1;
    const SignalCase cases[] = {
        {"term", SIGTERM, -1, false, false, true, true, 1, "Software Termination", 0},
        {"term said", SIGTERM, -1, true, false, true, true, said, "Software Termination", 0},
        {"hangup", SIGHUP, -1, false, false, true, true, 1, "Hangup", 0},
        {"quit", SIGQUIT, -1, false, false, true, true, 1, "Quit ( ^\\ from TTY )", 0},
        {"segv sent, said", SIGSEGV, -1, true, false, true, true, said, "Segmentation Violation", 2},
        {"pipe", SIGPIPE, -1, false, false, true, true, 1, "Write on Pipe with no reader", 2},
        {"interrupt reported only, said", SIGINT, VRX_SIGNAL_REPORT, true, false, false, true, 1,
         "Interrupt from TTY", 0},
        {"hangup ignored", SIGHUP, 0, false, false, false, false, 0, "", 0},
        {"term fatal unreported", SIGTERM, VRX_SIGNAL_FATAL, false, false, true, false, 0, "", 0},
        {"term fatal unreported, said", SIGTERM, VRX_SIGNAL_FATAL, true, false, true, false, 0, "", 0},
        {"no table entry", SIGUSR1, -1, true, true, false, true, 1, "Unexpected Signal: " + std::to_string(SIGUSR1),
         0},
    };
    for (const auto& c : cases) {
        for (bool withHook : {true, false}) {
            // A fresh, zeroed record for each run, mapped before the fork.
            SharedRecord record;
            ASSERT_TRUE(record.valid());
            ChildResult child = runInChild([&c, withHook] { return raiseEstablished(c, withHook); });
            std::string what = std::string(c.what) + (withHook ? " with hook" : " without hook");
            // A handled fatal signal ends the child through a normal exit with code 1, not through
            // the signal itself.
            ASSERT_TRUE(child.exited) << what << " signal " << child.signal;
            EXPECT_EQ(child.exitCode, c.fatal ? 1 : 0) << what;
            EXPECT_EQ(child.out, c.fatal ? "" : "continued\n") << what;
            // Checked in both modes: neither printing the report nor calling the hook may
            // allocate.
            EXPECT_EQ(record->allocations, 0) << what;
            if (!withHook) {
                EXPECT_EQ(record->hookCalls, 0) << what;
                EXPECT_EQ(child.err, c.reported ? "sigtest: " + c.text + "\n" : "") << what;
                continue;
            }
            EXPECT_EQ(child.err, "") << what;
            EXPECT_EQ(record->hookCalls, c.reported ? 1 : 0) << what;
            if (c.reported) {
                EXPECT_EQ(record->code, VRX_E_SIGNAL) << what;
                EXPECT_EQ(record->argword, c.argword) << what;
                EXPECT_EQ(record->text, c.text) << what;
                EXPECT_EQ(record->restartSeenByHook, c.restart) << what;
            }
        }
    }
}

TEST(SignalTest, RestartRequestFollowsTheLastHandledSignal)
{
    // SIGINT set to restart and report: the handler returns and the request reads 2, which becomes
    // the exit code.
    ChildResult child = runInChild([] {
        vrx_establish(nullptr, "sigtest");
        OverrideSignalResponse(SIGINT, VRX_SIGNAL_RESTART | VRX_SIGNAL_REPORT);
        kill(getpid(), SIGINT);
        return lAutoRestartRequested();
    });
    EXPECT_EQ(child.exitCode, 2);
    // The sent SIGSEGV, made restart-only, sets the request to 2. The SIGINT overridden to 0 then
    // clears it, so the code is 2 * 10 + 0 = 20.
    ChildResult cleared = runInChild([] {
        vrx_establish(nullptr, "sigtest");
        OverrideSignalResponse(SIGSEGV, VRX_SIGNAL_RESTART);
        OverrideSignalResponse(SIGINT, 0);
        kill(getpid(), SIGSEGV);
        short afterFault = lAutoRestartRequested();
        kill(getpid(), SIGINT);
        return afterFault * 10 + lAutoRestartRequested();
    });
    EXPECT_EQ(cleared.exitCode, 20);
}

TEST(SignalTest, ProcessorFaultsAreNeverReturnedFrom)
{
    // Made non-fatal, or swallowed: a real fault still ends the process instead of looping.
    for (bool swallow : {false, true}) {
        // Each child gets 5 s. One caught returning to the faulting store forever would be killed
        // by SIGALRM and exited would be false.
        ChildResult child = runInChild(
            [swallow] {
                vrx_establish(nullptr, "faulty");
                if (swallow)
                    ignore_next_signal(SIGSEGV);
                else
                    OverrideSignalResponse(SIGSEGV, VRX_SIGNAL_REPORT);
                // volatile keeps the store, so the fault really happens.
                volatile int* nowhere = nullptr;
                *nowhere = 1;
                return 0;
            },
            5);
        EXPECT_TRUE(child.exited) << "signal " << child.signal;
        EXPECT_EQ(child.exitCode, 1);
        EXPECT_EQ(child.err, "faulty: Segmentation Violation\n");
    }
}

TEST(SignalTest, ProcessorFaultReachesTheHook)
{
    SharedRecord record;
    ASSERT_TRUE(record.valid());
    ChildResult child = runInChild(
        [] {
            vrx_establish(recordingHook, "faulty");
            // Set directly because the fault bypasses raiseCounted. It is never cleared, so
            // allocations from the fault to the end of the process all count.
            allocationCount = &sharedRecord->allocations;
            volatile int* nowhere = nullptr;
            *nowhere = 1;
            return 0;
        },
        5);
    EXPECT_TRUE(child.exited) << "signal " << child.signal;
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_EQ(child.err, "");
    EXPECT_EQ(record->hookCalls, 1);
    EXPECT_EQ(record->argword, 1);
    EXPECT_STREQ(record->text, "Segmentation Violation");
    EXPECT_EQ(record->restartSeenByHook, 2);
    EXPECT_EQ(record->allocations, 0);
}

TEST(SignalTest, SwallowedSignalIsConsumedByItsFirstDelivery)
{
    ChildResult child = runInChild([] {
        vrx_establish(nullptr, "swallow");
        ignore_next_signal(SIGTERM);
        kill(getpid(), SIGTERM);
        printf("after first\n");
        // Flushed so that "after first" is in the pipe before the second SIGTERM ends the process.
        fflush(stdout);
        kill(getpid(), SIGTERM);
        printf("after second\n");
        return 0;
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_EQ(child.out, "after first\n");
    EXPECT_EQ(child.err, "swallow: Software Termination\n");
}

TEST(SignalTest, FinishedChildrenAreReapedSilently)
{
    ChildResult child = runInChild([] {
        vrx_establish(nullptr, "reaper");
        // Three grandchildren exit at once; SIGCHLD handling must deal with them without printing
        // anything.
        for (int i = 0; i < 3; ++i)
            if (fork() == 0)
                _exit(0);
        // Polls up to 400 × 5 ms, about 2 s, for ECHILD, meaning no child is left. Otherwise the
        // exit code is 1.
        for (int tries = 0; tries < 400; ++tries) {
            errno = 0;
            if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD)
                return 0;
            usleep(5000);
        }
        return 1;
    });
    EXPECT_EQ(child.exitCode, 0) << "children left unreaped";
    EXPECT_EQ(child.err, "");
}

TEST(SignalTest, HandlerKeepsErrno)
{
    ChildResult child = runInChild([] {
        vrx_establish(nullptr, "errno");
        errno = EDOM;
        kill(getpid(), SIGCHLD);  // the reaping loop ends with ECHILD
        int afterReap = errno;
        errno = ERANGE;
        OverrideSignalResponse(SIGINT, VRX_SIGNAL_REPORT);
        // A reported SIGINT prints through the handler and must still leave ERANGE in errno.
        kill(getpid(), SIGINT);
        return afterReap == EDOM && errno == ERANGE ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0);
}

TEST(SignalTest, EstablishedNameAndOverrides)
{
    ChildResult child = runInChild([] {
        std::string name(40, 'x');
        // 40 characters with "yz" at positions 30 and 31. The kept name is the first 31
        // characters, printed as 30 x's and "y".
        name.replace(30, 2, "yz");
        vrx_establish_opt(nullptr, name.c_str(), 0);
        printf("%s\n", get_established_name());
        OverrideSignalResponse(SIGTERM, 0);  // before installation no entry holds it
        OverrideSignalResponse(0, 0);
        // Installs this time and returns 0 on success, which becomes the child's exit code.
        return vrx_establish_opt(nullptr, "short", 1);
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.out, std::string(30, 'x') + "y\n");
    EXPECT_EQ(child.err, "Invalid signal 15 passed to OverrideSignalResponse()\n"
                         "Invalid signal 0 passed to OverrideSignalResponse()\n");
}

TEST(SignalTest, EstablishingAgainRestoresDefaults)
{
    ChildResult child = runInChild([] {
        vrx_establish(nullptr, "first");
        OverrideSignalResponse(SIGTERM, 0);
        // Establishing again drops the ignore override on SIGTERM and reports under the new name.
        vrx_establish(nullptr, "second");
        kill(getpid(), SIGTERM);
        return 0;
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_EQ(child.err, "second: Software Termination\n");
}

}  // namespace
