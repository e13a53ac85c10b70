/*
 * Exercises the process helpers: naming, starting programs with or without pipes, daemon start,
 * existence checks and killing, roles from the environment, effective-id switching and priority.
 * Anything that writes to standard streams, exits or changes ids runs inside runInChild, so the
 * test process keeps its own state and output. Tests that change ids skip unless run as root. They
 * drop to the nobody ids first, either keeping root as saved id so the library can regain it, or
 * for good.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "SysservTestSupport.h"
#include "vrx_message.h"
#include "vrx_process.h"
#include "vrx_signal.h"

using namespace sysserv_test;

namespace {

// Used as both the user and the group id of the unprivileged account.
constexpr uid_t kNobody = 65534;

// Returns the whole file; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits up to limit seconds for a file to appear.
bool waitForFile(const std::string& path, double limit)
{
    // Polls every 10 ms against a monotonic clock, so wall-clock changes cannot stretch or cut the
    // wait.
    double start = monotonicSeconds();
    while (monotonicSeconds() - start < limit) {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        usleep(10000);
    }
    return false;
}

bool runsAsRoot()
{
    return geteuid() == 0;
}

// Drops to nobody, keeping root as saved id (keepRoot) or for good.
bool becomeNobody(bool keepRoot)
{
    // keepRoot leaves the real ids as they are (-1) and saves 0, so the effective ids become
    // nobody while root can be taken back; otherwise all three become nobody.
    gid_t savedGid = keepRoot ? 0 : kNobody;
    uid_t savedUid = keepRoot ? 0 : kNobody;
    gid_t realGid = keepRoot ? static_cast<gid_t>(-1) : kNobody;
    uid_t realUid = keepRoot ? static_cast<uid_t>(-1) : kNobody;
    // Groups change first, since after the uid drop the process would no longer be allowed to
    // change them.
    return setresgid(realGid, kNobody, savedGid) == 0 && setresuid(realUid, kNobody, savedUid) == 0;
}

TEST(ProcessTest, ProcessNameIsTheFirstArgument)
{
    char name[8];
    char program[] = "prog";
    char shortArg[] = "radar";
    char longArg[] = "averyverylongname";
    char* onlyProgram[] = {program, nullptr};
    char* withShort[] = {program, shortArg, nullptr};
    char* withLong[] = {program, longArg, nullptr};
    struct {
        int argc;
        char** argv;
        std::string expected;
    } cases[] = {{1, onlyProgram, ""}, {2, withShort, "radar"}, {2, withLong, "averyve"}, {0, nullptr, ""}};
    for (const auto& c : cases) {
        // Filling with 'x' shows that a terminator is written even for empty results.
        memset(name, 'x', sizeof name);
        // The name comes from argv[1], cut to fit 8 bytes with its terminator, giving "averyve";
        // with argc below 2 or a null argv it is empty.
        get_process_name(name, sizeof name, c.argc, c.argv);
        EXPECT_EQ(std::string(name), c.expected);
    }
    // More than the three standard descriptors must be allowed.
    EXPECT_GT(vrx_open_max(), 2);
}

TEST(ProcessTest, PipesCarryDataBothWays)
{
    char sh[] = "sh", dashC[] = "-c", prog[] = "prog", x[] = "x";
    // The child sees prog as $0 and x as $1; the library adds -pipe and two descriptor numbers,
    // which the script reads from and writes to.
    char script[] = "read line <&$3; echo \"$0 $1 $2 got:$line\" >&$4";
    char* argv[] = {sh, dashC, script, prog, x, nullptr};
    int toChild = -1, fromChild = -1, status = 0;
    pid_t pid = vrx_fork_execv_pipe("/bin/sh", argv, &toChild, &fromChild, &status);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(status, VRX_SUCCESS);
    ASSERT_GE(toChild, 0);
    ASSERT_GE(fromChild, 0);
    // The parent's end is close-on-exec, so later children do not inherit it.
    EXPECT_EQ(fcntl(toChild, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    ASSERT_EQ(write(toChild, "hello\n", 6), 6);
    close(toChild);
    std::string received;
    char buffer[256];
    ssize_t n;
    // The loop ends only at end of file, which comes once the child has exited and no write end is
    // left open.
    while ((n = read(fromChild, buffer, sizeof buffer)) > 0)
        received.append(buffer, static_cast<size_t>(n));
    close(fromChild);
    int exitStatus = waitForChild(pid, 10);
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0);
    EXPECT_EQ(received, "prog x -pipe got:hello\n");
}

TEST(ProcessTest, PipeArgumentsWithoutPipesAndWithTooManyArguments)
{
    ChildResult child = runInChild([] {
        char sh[] = "sh", dashC[] = "-c";
        char script[] = "echo \"$0 $1 $2 $#\"";
        char prog[] = "prog", x[] = "x";
        char* argv[] = {sh, dashC, script, prog, x, nullptr};
        int status = 0;
        // Null pipe pointers still add -pipe but no descriptors, so $# is 2.
        pid_t pid = vrx_fork_execv_pipe("/bin/sh", argv, nullptr, nullptr, &status);
        waitForChild(pid, 5);

        char countScript[] = "echo \"$# $0 ${8} ${9}\"";
        std::vector<std::string> words;
        for (int i = 0; i < 11; ++i)
            words.push_back("p" + std::to_string(i));
        std::vector<char*> many = {sh, dashC, countScript};
        for (auto& w : words)
            many.push_back(&w[0]);
        // Only p0 to p8 reach the shell before -pipe: $# is 9, ${8} is p8 and ${9} is -pipe, so p9
        // and p10 are dropped.
        many.push_back(nullptr);  // 14 arguments
        pid = vrx_fork_execv_pipe("/bin/sh", many.data(), nullptr, nullptr, &status);
        waitForChild(pid, 5);
        return status == VRX_SUCCESS ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0) << child.err;
    EXPECT_EQ(child.out, "prog x -pipe 2\n9 p0 p8 -pipe\n");
}

TEST(ProcessTest, FailedExecEndsTheChildWithoutRepeatingBufferedOutput)
{
    ChildResult child = runInChild([] {
        // This text stays in the stdio buffer across the fork; if a failed child flushed it on
        // exit, "before " would appear twice.
        printf("before ");  // buffered: stdout is a pipe
        char name[] = "missing";
        char* argv[] = {name, nullptr};
        int status = 0;
        pid_t pid = vrx_fork_execv("/nonexistent/program", argv, &status);
        int exitStatus = waitForChild(pid, 5);
        pid_t second = 0;
        int started = vrx_fork_process(&second, "/nonexistent/other", "arg");
        int secondStatus = waitForChild(second, 5);
        // Both failed starts report ENOENT with the path as modifier on standard error and end
        // their child with status 1; the returned status and result print as 1 too.
        printf("after %d %d %d %d", status, WEXITSTATUS(exitStatus), started, WEXITSTATUS(secondStatus));
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.out, "before after 1 1 1 1");
    std::string missing = "Signal string missing for message #" + std::to_string(ENOENT) + ", Facility #106. <";
    EXPECT_EQ(child.err, missing + "/nonexistent/program>\n" + missing + "/nonexistent/other>\n");
}

TEST(ProcessTest, ForkProcessRunsTheProgramWithItsArgument)
{
    ChildResult child = runInChild([] {
        pid_t pid = 0;
        int result = vrx_fork_process(&pid, "/bin/echo", "hello");
        int status = waitForChild(pid, 5);
        return result == VRX_SUCCESS && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_EQ(child.out, "hello\n");
}

class DaemonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the created directory.
        char pattern[] = "/tmp/vrxdaemon.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        script_ = dir_ + "/daemon.sh";
        report_ = dir_ + "/report";
        // The script writes its working directory, umask, the targets of descriptors 0 to 2, and
        // the pid, session and tty fields of /proc/$$/stat to a temporary file, then renames it so
        // the report appears only when complete.
        std::ofstream(script_) << "#!/bin/sh\n"
                                  "fds=\"$(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2)\"\n"
                                  "{ pwd; umask; echo $fds; cut -d' ' -f1,6,7 /proc/$$/stat; } > "
                               << report_ << ".tmp\n"
                               << "mv " << report_ << ".tmp " << report_ << "\n";
        chmod(script_.c_str(), 0755);
    }
    void TearDown() override
    {
        // Files go first, because rmdir only removes an empty directory.
        unlink(report_.c_str());
        unlink((report_ + ".tmp").c_str());
        unlink(script_.c_str());
        rmdir(dir_.c_str());
    }

    void expectDetachedReport()
    {
        ASSERT_TRUE(waitForFile(report_, 10)) << "the daemon did not run";
        std::istringstream lines(readFile(report_));
        std::string cwd, mask, in, out, err;
        int pid = 0, session = -1, tty = -1;
        // The reading order follows the script: directory, mask, three descriptor targets, then
        // the three stat fields.
        lines >> cwd >> mask >> in >> out >> err >> pid >> session >> tty;
        EXPECT_EQ(cwd, "/");
        EXPECT_EQ(mask, "0000");
        EXPECT_EQ(in, "/dev/null");
        EXPECT_EQ(out, "/dev/null");
        EXPECT_EQ(err, "/dev/null");
        // A session leader's session id equals its pid, and a tty field of 0 means there is no
        // controlling terminal.
        EXPECT_EQ(session, pid) << "not a session leader";
        EXPECT_EQ(tty, 0) << "still has a controlling terminal";
    }

    std::string dir_, script_, report_;
};

TEST_F(DaemonTest, ForkDaemonReturnsAfterTheIntermediateProcessEnded)
{
    std::string script = script_;
    ChildResult child = runInChild([script] {
        // With the library's handler installed, SIGCHLD must not take the intermediate process away.
        vrx_establish(nullptr, "daemontest");
        int result = vrx_fork_daemon("/bin/sh", script.c_str());
        errno = 0;
        // A remaining child, reaped or not, makes waitpid return 0 or a pid; only ECHILD shows
        // that the intermediate process was already waited for.
        bool leftover = waitpid(-1, nullptr, WNOHANG) >= 0 || errno != ECHILD;
        sigset_t mask;
        sigprocmask(SIG_SETMASK, nullptr, &mask);
        // SIGCHLD must also not be left blocked after the call.
        return result == VRX_SUCCESS && !leftover && !sigismember(&mask, SIGCHLD) ? 0 : 1;
    });
    EXPECT_EQ(child.exitCode, 0) << child.err;
    expectDetachedReport();
}

TEST_F(DaemonTest, DaemonInitDetachesTheCaller)
{
    std::string script = script_;
    ChildResult child = runInChild([script] {
        // On success the detached process continues here and runs the script; return 3 is reached
        // only if initialisation or exec fails.
        int result = vrx_daemon_init();
        if (result == VRX_SUCCESS)
            execl("/bin/sh", "/bin/sh", script.c_str(), static_cast<char*>(nullptr));
        return 3;
    });
    EXPECT_EQ(child.exitCode, 0) << "the caller's process leaves with status 0";
    expectDetachedReport();
}

TEST(ProcessTest, ExistenceAndKilling)
{
    // 0, 1 and -1 are reported as not existing, and killing any of them is reported as success.
    EXPECT_EQ(lvrx_process_exists(0), 0);
    EXPECT_EQ(lvrx_process_exists(1), 0);
    EXPECT_EQ(lvrx_process_exists(-1), 0);
    EXPECT_EQ(lvrx_process_exists(getpid()), 1);
    EXPECT_EQ(vrx_kill_process(0), VRX_SUCCESS);
    EXPECT_EQ(vrx_kill_process(1), VRX_SUCCESS);
    EXPECT_EQ(vrx_kill_process(-1), VRX_SUCCESS);

    pid_t sleeper = fork();
    if (sleeper == 0) {
        // The alarm ends the sleeper after 10 s if the kill does not.
        alarm(10);
        pause();
        _exit(0);
    }
    EXPECT_EQ(lvrx_process_exists(sleeper), 1);
    EXPECT_EQ(vrx_kill_process(sleeper), VRX_SUCCESS);
    int status = waitForChild(sleeper, 10);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(lvrx_process_exists(sleeper), 0);
    // Once the sleeper is reaped, killing it fails with ESRCH, and the code carries the call and
    // pid as its modifier.
    int code = vrx_kill_process(sleeper);
    EXPECT_TRUE(is_message_errno(code, ESRCH));
    EXPECT_NE(render(code, 0).find("<vrx_kill_process(" + std::to_string(sleeper) + ")>"), std::string::npos);
}

TEST(ProcessTest, ExistenceOfAnotherUsersProcessIsReported)
{
    if (!runsAsRoot())
        GTEST_SKIP() << "needs root to become another user";
    pid_t parent = getpid();
    ChildResult child = runInChild([parent] {
        // Exit code 10 marks a failed drop, so it cannot be mistaken for an answer of the call.
        if (!becomeNobody(false))
            return 10;
        return lvrx_process_exists(parent);
    });
    // Exit code 0 means the root-owned parent was answered as not existing, while the failed probe
    // was written to standard error with the call as modifier.
    EXPECT_EQ(child.exitCode, 0);
    EXPECT_NE(child.err.find("<lvrx_process_exists(" + std::to_string(parent) + ")>"), std::string::npos)
        << child.err;
}

TEST(ProcessTest, RolesFromTheEnvironment)
{
    // The lists are split on runs of spaces, with leading and trailing spaces ignored.
    setenv("ZEVA_OPERATORS", "  alice   BOB carol ", 1);
    setenv("ZEVA_OBSERVERS", "dave", 1);
    struct {
        const char* user;
        int operatorRole;
        int observerRole;
    } cases[] = {
        {"bob", 1, 0},  {"BOB", 1, 0},   {"Alice", 1, 0}, {"carol", 1, 0}, {"al", 0, 0},
        {"alice2", 0, 0}, {"", 0, 0},    {nullptr, 0, 0}, {"dave", 0, 1},  {"DAVE", 0, 1},
    };
    // Matching is whole-word and ignores case, so "al" and "alice2" fail; an empty or null user
    // has no role, and each variable grants only its own role.
    for (const auto& c : cases) {
        EXPECT_EQ(lzeva_operator(c.user), c.operatorRole) << (c.user ? c.user : "null");
        EXPECT_EQ(lzeva_observer(c.user), c.observerRole) << (c.user ? c.user : "null");
    }
    // Once the variables are unset, nobody has either role.
    unsetenv("ZEVA_OPERATORS");
    unsetenv("ZEVA_OBSERVERS");
    EXPECT_EQ(lzeva_operator("bob"), 0);
    EXPECT_EQ(lzeva_observer("dave"), 0);
}

TEST(ProcessTest, LoginName)
{
    const char* name = vrx_username();
    ASSERT_NE(name, nullptr);
    // The second call returns the same pointer, so the name is looked up only once.
    EXPECT_EQ(vrx_username(), name) << "cached";
    EXPECT_EQ(lvrx_user_is_root(), std::string(name) == "root");
    // Root here means a real uid of 0.
    EXPECT_EQ(lvrx_user_is_root(), getuid() == 0);
}

TEST(ProcessTest, EffectiveIdsSwitchBetweenRootAndTheLoginUser)
{
    if (!runsAsRoot())
        GTEST_SKIP() << "needs root to switch effective ids";
    ChildResult child = runInChild([] {
        if (!becomeNobody(true))
            return 10;
        // Both switches return 1 and leave euid and egid at 0, because becomeNobody kept the real
        // ids at root, so the real user is root as well.
        int root = vrx_run_as_root();
        printf("%d %d %d ", root, static_cast<int>(geteuid()), static_cast<int>(getegid()));
        int real = vrx_run_as_real();
        printf("%d %d %d ", real, static_cast<int>(geteuid()), static_cast<int>(getegid()));
        // Prints 1 when an operator user and a users group exist, otherwise the code 6b000c.
        printf("%x", vrx_run_as_operator());
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.err;
    bool operatorAccount = getpwnam("operator") && getgrnam("users");
    EXPECT_EQ(child.out, std::string("1 0 0 1 0 0 ") + (operatorAccount ? "1" : "6b000c"));

    ChildResult unprivileged = runInChild([] {
        if (!becomeNobody(false))
            return 10;
        // With no saved root the switch fails with VRX_E_ROOT and the effective uid stays nobody.
        return vrx_run_as_root() == VRX_E_ROOT && geteuid() == kNobody ? 0 : 1;
    });
    EXPECT_EQ(unprivileged.exitCode, 0);
}

TEST(ProcessTest, PriorityIsRaisedAsRootAndTheIdsAreRestored)
{
    if (!runsAsRoot())
        GTEST_SKIP() << "needs root to switch effective ids";
    ChildResult child = runInChild([] {
        if (!becomeNobody(true))
            return 10;
        // Raising the priority needs root; the call takes it and gives it back, so afterwards both
        // effective ids are nobody again.
        int result = vrx_setpriority(-3);
        // getpriority may rightly return -1, so errno is cleared to tell that value from an error.
        errno = 0;
        int priority = getpriority(PRIO_PROCESS, 0);
        printf("%d %d %d %d", result, priority, static_cast<int>(geteuid()), static_cast<int>(getegid()));
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.err;
    EXPECT_EQ(child.out, "1 -3 65534 65534");

    ChildResult refused = runInChild([] {
        if (!becomeNobody(false))
            return 10;
        int result = vrx_setpriority(-3);
        // The refusal may come as EACCES or EPERM; either way the code must carry the call and
        // value as modifier.
        bool refusedCode = is_message_errno(result, EACCES) || is_message_errno(result, EPERM);
        bool modifier = render(result, 0).find("<vrx_setpriority(-3)>") != std::string::npos;
        return refusedCode && modifier && geteuid() == kNobody ? 0 : 1;
    });
    EXPECT_EQ(refused.exitCode, 0) << refused.err;
    // Setting the priority to its present value must succeed.
    EXPECT_EQ(vrx_setpriority(getpriority(PRIO_PROCESS, 0)), VRX_SUCCESS);
}

}  // namespace
