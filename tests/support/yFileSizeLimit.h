// Runs a piece of a test in a child process whose files may not grow past a
// limit, so that a write is cut short half way (the limit and whatever the
// child changed go with it). POSIX only: on Windows there is no such limit,
// and the call says so.
//
//     int code = RunWithFileSizeLimit(2000, [&] { ...; return 0; });
#pragma once

#include <functional>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Whether RunWithFileSizeLimit can cut a write on this system.
constexpr bool kFileSizeLimits =
#ifdef _WIN32
    false;
#else
    true;
#endif

// The child's exit code (body's result), or -1 when no child could be run
// or it did not exit by itself.
inline int RunWithFileSizeLimit(long bytes, const std::function<int()>& body)
{
#ifdef _WIN32
    (void)bytes;
    (void)body;
    return -1;
#else
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
        rlimit limit = {rlim_t(bytes), rlim_t(bytes)};
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
#endif
}
