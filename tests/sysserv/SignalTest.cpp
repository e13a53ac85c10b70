#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "SysservTestSupport.h"
#include "vrx_signal.h"

using namespace sysserv_test;

namespace {

// The hook must never run inside the signal handler.
int printingHook(int code, int argword, va_list*)
{
    printf("hook %x %x\n", code, argword);
    return 0;
}

void printRestartAtExit()
{
    printf("atexit %d\n", lAutoRestartRequested());
}

struct SignalCase {
    const char* what;
    int signal;
    int overrideFlags;  // -1: table default
    bool say;
    int expectedExit;   // 0: the process goes on
    std::string expectedErr;
};

// Establishes "sigtest", sends the signal to itself and ends with the restart flag as exit status.
int raiseEstablished(const SignalCase& c)
{
    atexit(printRestartAtExit);
    if (vrx_establish(printingHook, "sigtest") != 0)
        return 90;
    if (c.overrideFlags >= 0)
        OverrideSignalResponse(c.signal, c.overrideFlags);
    set_say_on_error(c.say ? 1 : 0);
    kill(getpid(), c.signal);
    printf("continued\n");
    fflush(stdout);
    _exit(lAutoRestartRequested());
}

TEST(SignalTest, TableDecidesReportAndEnd)
{
    const SignalCase cases[] = {
        {"term", SIGTERM, -1, false, 1, "sigtest: Software Termination\n"},
        {"hangup", SIGHUP, -1, false, 1, "sigtest: Hangup\n"},
        {"quit", SIGQUIT, -1, false, 1, "sigtest: Quit ( ^\\ from TTY )\n"},
        {"segv sent", SIGSEGV, -1, true, 1, "sigtest: Segmentation Violation\n"},
        {"pipe", SIGPIPE, -1, false, 1, "sigtest: Write on Pipe with no reader\n"},
        {"interrupt reported only", SIGINT, VRX_SIGNAL_REPORT, false, 0, "sigtest: Interrupt from TTY\n"},
        {"hangup ignored", SIGHUP, 0, false, 0, ""},
        {"term silent fatal", SIGTERM, VRX_SIGNAL_FATAL, false, 1, ""},
        {"term silent fatal said", SIGTERM, VRX_SIGNAL_FATAL, true, 1, "sigtest: Software Termination\n"},
    };
    for (const auto& c : cases) {
        ChildResult child = runInChild([&c] { return raiseEstablished(c); });
        ASSERT_TRUE(child.exited) << c.what << " signal " << child.signal;
        EXPECT_EQ(child.err, c.expectedErr) << c.what;
        if (c.expectedExit) {
            EXPECT_EQ(child.exitCode, c.expectedExit) << c.what;
            EXPECT_EQ(child.out, "") << c.what << ": no hook and no exit handlers in the handler";
        } else {
            EXPECT_EQ(child.exitCode, 0) << c.what;
            EXPECT_EQ(child.out, "continued\n") << c.what;
        }
    }
}

TEST(SignalTest, RestartRequestFollowsTheLastHandledSignal)
{
    ChildResult child = runInChild([] {
        SignalCase c{"int restart", SIGINT, VRX_SIGNAL_RESTART | VRX_SIGNAL_REPORT, false, 0, ""};
        return raiseEstablished(c);
    });
    EXPECT_EQ(child.exitCode, 2);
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
        ChildResult child = runInChild(
            [swallow] {
                vrx_establish(nullptr, "faulty");
                if (swallow)
                    ignore_next_signal(SIGSEGV);
                else
                    OverrideSignalResponse(SIGSEGV, VRX_SIGNAL_REPORT);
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

TEST(SignalTest, SwallowedSignalIsConsumedByItsFirstDelivery)
{
    ChildResult child = runInChild([] {
        vrx_establish(nullptr, "swallow");
        ignore_next_signal(SIGTERM);
        kill(getpid(), SIGTERM);
        printf("after first\n");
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
        for (int i = 0; i < 3; ++i)
            if (fork() == 0)
                _exit(0);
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
        kill(getpid(), SIGINT);
        return afterReap == EDOM && errno == ERANGE ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0);
}

TEST(SignalTest, EstablishedNameAndOverrides)
{
    ChildResult child = runInChild([] {
        std::string name(40, 'x');
        name.replace(30, 2, "yz");
        vrx_establish_opt(nullptr, name.c_str(), 0);
        printf("%s\n", get_established_name());
        OverrideSignalResponse(SIGTERM, 0);  // before installation no entry holds it
        OverrideSignalResponse(0, 0);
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
        vrx_establish(nullptr, "second");
        kill(getpid(), SIGTERM);
        return 0;
    });
    EXPECT_EQ(child.exitCode, 1);
    EXPECT_EQ(child.err, "second: Software Termination\n");
}

}  // namespace
