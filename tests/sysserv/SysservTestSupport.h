// Helpers for the system-services tests: child processes with captured output,
// a private key directory, and a reporting hook that records reports.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "vrx_message.h"

namespace sysserv_test {

struct ChildResult {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
    std::string out;
    std::string err;
};

inline double monotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// Runs body in a forked child with stdout and stderr captured; its result is the
// exit status. The child is killed by SIGALRM after timeoutSeconds, and the
// parent stops waiting shortly after that.
inline ChildResult runInChild(const std::function<int()>& body, unsigned timeoutSeconds = 10)
{
    ChildResult result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        signal(SIGALRM, SIG_DFL);
        alarm(timeoutSeconds);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(outPipe[1]);
        close(errPipe[0]);
        close(errPipe[1]);
        int code = body();
        fflush(nullptr);
        _exit(code);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    double deadline = monotonicSeconds() + timeoutSeconds + 5;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* targets[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0 && monotonicSeconds() < deadline) {
        if (poll(fds, 2, 100) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0)
            close(fd.fd);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

// Waits for a child for at most timeoutSeconds; kills it when it is still running.
inline int waitForChild(pid_t pid, double timeoutSeconds, bool* timedOut = nullptr)
{
    double deadline = monotonicSeconds() + timeoutSeconds;
    int status = 0;
    while (true) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return -1;
        if (monotonicSeconds() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            if (timedOut)
                *timedOut = true;
            break;
        }
        usleep(5000);
    }
    return status;
}

// A private ZEVA_KEYS directory (with trailing separator) with files to make keys from.
class KeyDirectory {
public:
    KeyDirectory()
    {
        char pattern[] = "/tmp/vrxkeys.XXXXXX";
        if (mkdtemp(pattern))
            path_ = std::string(pattern) + "/";
        previous_ = getenv("ZEVA_KEYS") ? getenv("ZEVA_KEYS") : "";
        hadPrevious_ = getenv("ZEVA_KEYS") != nullptr;
        setenv("ZEVA_KEYS", path_.c_str(), 1);
        addFile("vrx_shmem_unmap");
    }
    ~KeyDirectory()
    {
        for (const auto& name : files_)
            unlink((path_ + name).c_str());
        rmdir(path_.c_str());
        if (hadPrevious_)
            setenv("ZEVA_KEYS", previous_.c_str(), 1);
        else
            unsetenv("ZEVA_KEYS");
    }
    KeyDirectory(const KeyDirectory&) = delete;
    KeyDirectory& operator=(const KeyDirectory&) = delete;

    void addFile(const std::string& name)
    {
        int fd = open((path_ + name).c_str(), O_CREAT | O_WRONLY, 0600);
        if (fd >= 0)
            close(fd);
        files_.push_back(name);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
    bool hadPrevious_ = false;
    std::vector<std::string> files_;
};

// Restores ZEVA_KEYS when the scope ends.
class UnsetKeys {
public:
    UnsetKeys()
        : had_(getenv("ZEVA_KEYS") != nullptr), value_(had_ ? getenv("ZEVA_KEYS") : "")
    {
        unsetenv("ZEVA_KEYS");
    }
    ~UnsetKeys()
    {
        if (had_)
            setenv("ZEVA_KEYS", value_.c_str(), 1);
    }

private:
    bool had_;
    std::string value_;
};

struct Report {
    int code;
    int argword;
    std::string text;
};

inline std::vector<Report>& reports()
{
    static std::vector<Report> recorded;
    return recorded;
}

// Reporting hook that records each report with its rendered text.
inline int recordReport(int code, int argword, va_list* args)
{
    char text[VRX_MESSAGE_TEXT_SIZE * 2];
    unsigned short count = static_cast<unsigned short>(argword & VRX_ARGWORD_COUNT_MASK);
    message_to_text_r(code, text, sizeof text, count, args);
    reports().push_back({code, argword, text});
    return 7;
}

// Renders a code with variable arguments through message_to_text_r.
inline std::string render(int code, int count, ...)
{
    va_list args;
    va_start(args, count);
    char text[VRX_MESSAGE_TEXT_SIZE];
    message_to_text_r(code, text, sizeof text, static_cast<unsigned short>(count), &args);
    va_end(args);
    return text;
}

inline int plainCode(int code)
{
    return code & ~VRX_MESSAGE_SLOT_MASK;
}

}  // namespace sysserv_test
