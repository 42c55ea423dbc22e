// Child processes of the tests: their argument vector, the display number a
// server started with -displayfd reports, waiting for them and stopping them
// within a bound.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

// exec's argv for args (pointing into args), made before fork so that the
// child allocates nothing.
inline std::vector<char*> ExecArgv(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return argv;
}

inline long MonotonicMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Polls f until it holds, at most boundMs.
inline bool Eventually(const std::function<bool()>& f, int boundMs = 3000)
{
    long start = MonotonicMs();
    while (!f()) {
        if (MonotonicMs() - start > boundMs)
            return false;
        usleep(2000);
    }
    return true;
}

// The display name (":N") of the line the server writes to fd, waited for at
// most boundMs; empty when none came. *timedOut says whether the time ran out
// rather than the pipe closing (the server exited).
inline std::string ReadDisplayName(int fd, int boundMs, bool* timedOut = nullptr)
{
    std::string text;
    long start = MonotonicMs();
    bool done = false, late = false;
    while (!done) {
        long left = boundMs - (MonotonicMs() - start);
        if (left <= 0) {
            late = true;
            break;
        }
        pollfd p = {fd, POLLIN, 0};
        int n = poll(&p, 1, int(left));
        if (n == 0) {
            late = true;
            break;
        }
        if (n < 0)
            break;
        char c;
        if (read(fd, &c, 1) <= 0)
            break;
        if (c == '\n')
            done = true;
        else
            text += c;
    }
    if (timedOut)
        *timedOut = late;
    return done && !text.empty() ? ":" + text : std::string();
}

// Waits for a child at most boundMs, then kills it; the child is reaped
// either way. Its exit code, or -1 when it did not exit by itself in time.
inline int WaitChild(pid_t pid, int boundMs)
{
    long start = MonotonicMs();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (MonotonicMs() - start > boundMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(2000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SIGTERM, then SIGKILL when the process has not ended within boundMs; the
// process is reaped either way.
inline void StopProcess(pid_t pid, int boundMs)
{
    kill(pid, SIGTERM);
    WaitChild(pid, boundMs);
}
