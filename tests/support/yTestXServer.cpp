/*
 * Runs Xvfb as a child process and learns its display from a pipe that the server writes to once
 * it is up. Start ends any earlier server first and returns only when the name is known or the
 * attempt has been undone. Stop may be called at any time, also when nothing runs.
 */
#include "tests/support/yTestXServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/yTestProcess.h"

namespace {

constexpr int kStartBoundMs = 15000;
constexpr int kStopBoundMs = 5000;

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
        // Runs of spaces give no empty arguments. There is no quoting, so an argument can not
        // contain a space.
        while (start < all.size()) {
            size_t end = all.find(' ', start);
            if (end == std::string::npos)
                end = all.size();
            if (end > start)
                args.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    std::vector<char*> argv = ExecArgv(args);
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        // The write end stays open across the exec, because the server reports its display on it.
        close(fds[0]);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // While the parent held the write end, a server that died early would never show as end of
    // file on the pipe.
    close(fds[1]);
    // Set before the wait, so that Stop can end a server that gave no name.
    pid = child;
    name = ReadDisplayName(fds[0], kStartBoundMs);
    close(fds[0]);
    if (name.empty()) {
        Stop();
        return false;
    }
    return true;
}

void yTestXServer::Stop()
{
    if (pid <= 0)
        return;
    StopProcess(pid, kStopBoundMs);
    pid = -1;
    name.clear();
}
