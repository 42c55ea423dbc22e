#include "tests/support/yTestXServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int kStartBoundMs = 15000;
constexpr int kStopBoundMs = 5000;

long NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

bool yTestXServer::Start(int width, int height, int depth, const char* extra)
{
    Stop();
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    char fdText[16], screenText[64];
    snprintf(fdText, sizeof fdText, "%d", fds[1]);
    snprintf(screenText, sizeof screenText, "%dx%dx%d", width, height, depth);
    std::vector<std::string> args = {"Xvfb",     "-displayfd", fdText, "-screen", "0",
                                     screenText, "-nolisten",  "tcp",  "-noreset"};
    if (extra) {
        std::string all = extra;
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find(' ', start);
            if (end == std::string::npos)
                end = all.size();
            if (end > start)
                args.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    pid = child;
    std::string text;
    long start = NowMs();
    bool done = false;
    while (!done) {
        long left = kStartBoundMs - (NowMs() - start);
        if (left <= 0)
            break;
        pollfd p = {fds[0], POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            break;
        char c;
        ssize_t n = read(fds[0], &c, 1);
        if (n <= 0)
            break;
        if (c == '\n')
            done = true;
        else
            text += c;
    }
    close(fds[0]);
    if (!done || text.empty()) {
        Stop();
        return false;
    }
    name = ":" + text;
    return true;
}

void yTestXServer::Stop()
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    long start = NowMs();
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (NowMs() - start > kStopBoundMs) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(2000);
    }
    pid = -1;
    name.clear();
}
