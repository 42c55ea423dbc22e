// Runs one child test of this program in a fresh process, with extra
// environment (a preloaded library above all), and collects its output.
//
//     CHILD_TEST(SoundChild, Plays) { ...gtest assertions... }
//     yTestChildResult r = RunChild("SoundChild.Plays", env);
//
// A child test exists only in the child that RunChild or StartChild starts
// for it (VARNELO_TEST_CHILD names it), so test runs never list it.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/yTestProcess.h"

using yTestEnv = std::vector<std::pair<std::string, std::string>>;

struct yTestChildResult {
    int status = -1;  // exit code; -1 when it did not exit by itself in time
    std::string output;
};

// The sanitizer runtime this program runs with, if any: it has to come
// first in LD_PRELOAD, before any library preloaded into a child.
inline std::string SanitizerRuntime()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t at = line.find('/');
        if (at != std::string::npos && line.find("libasan.so") != std::string::npos)
            return line.substr(at);
    }
    return "";
}

// LD_PRELOAD's value for a child that preloads library.
inline std::string PreloadList(const std::string& library)
{
    std::string asan = SanitizerRuntime();
    return asan.empty() ? library : asan + ":" + library;
}

// Registers the child test suite.name when this process is its child.
inline bool RegisterChildTest(const char* suite, const char* name, const char* file, int line,
                              void (*body)())
{
    const char* wanted = getenv("VARNELO_TEST_CHILD");
    if (!wanted || std::string(suite) + "." + name != wanted)
        return false;
    struct Child : testing::Test {
        explicit Child(void (*f)()) : body(f) {}
        void TestBody() override { body(); }
        void (*body)();
    };
    testing::RegisterTest(suite, name, nullptr, nullptr, file, line,
                          [body]() -> Child* { return new Child(body); });
    return true;
}

#define CHILD_TEST(suite, name)                                                           \
    static void suite##_##name##_ChildBody();                                             \
    [[maybe_unused]] static const bool suite##_##name##_ChildRegistered =                 \
        RegisterChildTest(#suite, #name, __FILE__, __LINE__, suite##_##name##_ChildBody); \
    static void suite##_##name##_ChildBody()

// Starts the child test `name` ("Suite.Case") in this program, or in a copy
// of it at program; output goes to a pipe that the caller reads with
// ReadChild. Returns the pid.
inline pid_t StartChild(const std::string& name, const yTestEnv& env, int* out,
                        const char* program = "/proc/self/exe")
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        for (const auto& kv : env)
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
        setenv("VARNELO_TEST_CHILD", name.c_str(), 1);
        // A disabled test named so runs as well.
        std::string filter = "--gtest_filter=" + name;
        execl(program, "child", "--gtest_also_run_disabled_tests", filter.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    *out = fds[0];
    return pid;
}

// Reads until `until` appears in the output, the pipe ends or the time is up.
inline bool ReadChild(int fd, std::string* output, const char* until, int timeoutMs)
{
    long end = MonotonicMs() + timeoutMs;
    for (;;) {
        if (until && output->find(until) != std::string::npos)
            return true;
        long left = end - MonotonicMs();
        if (left <= 0)
            return false;
        pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return until == nullptr;
        output->append(buf, size_t(n));
    }
}

inline yTestChildResult RunChild(const std::string& name, const yTestEnv& env,
                                 int timeoutMs = 60000, const char* program = "/proc/self/exe")
{
    yTestChildResult result;
    int fd = -1;
    pid_t pid = StartChild(name, env, &fd, program);
    if (pid < 0)
        return result;
    ReadChild(fd, &result.output, nullptr, timeoutMs);
    close(fd);
    result.status = WaitChild(pid, 5000);
    return result;
}
