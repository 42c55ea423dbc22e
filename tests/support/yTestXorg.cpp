/*
 * Runs a real Xorg with the dummy video driver, on a configuration given by the test. Start checks
 * the installed parts, builds a temporary folder with the configuration and log, forks the server
 * and waits for its display number on a pipe. Every failure leaves its reason in why, and those
 * after the folder exists go through Fail, which also cleans up. Stop ends the server before it
 * removes the folder.
 */
#include "tests/support/yTestXorg.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "tests/support/yTestProcess.h"

namespace {

// The timeout message in Start says 15 s in words, so change both together.
constexpr int kStartBoundMs = 15000;
constexpr int kStopBoundMs = 5000;
constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// The server binary itself rather than the /usr/bin wrapper script.
std::string FindXorg()
{
    if (access("/usr/lib/xorg/Xorg", X_OK) == 0)
        return "/usr/lib/xorg/Xorg";
    const char* path = getenv("PATH");
    std::string all = path ? path : "";
    size_t start = 0;
    // An empty PATH entry is skipped, and the last entry moves start past the end, which ends the
    // loop.
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        if (end == std::string::npos)
            end = all.size();
        std::string candidate = all.substr(start, end - start) + "/Xorg";
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// The reason of a fatal error in the server's log with the error before
// it, else its last few error lines (missing input modules are always among
// them).
std::string LogErrors(const std::string& log)
{
    std::ifstream in(log);
    std::vector<std::string> errors;
    std::string line;
    bool fatal = false;
    while (std::getline(in, line)) {
        if (line.find("Fatal server error") != std::string::npos) {
            // The reason follows on a later line, so this one only sets the flag.
            fatal = true;
            continue;
        }
        size_t at = line.find("(EE) ");
        if (at == std::string::npos)
            continue;
        std::string text = line.substr(at + 5);
        // A fatal reason can be closed by a second mark: "(EE) no screens found(EE) " becomes "no
        // screens found".
        size_t tail = text.find("(EE)");
        if (tail != std::string::npos)
            text.erase(tail);
        while (!text.empty() && isspace((unsigned char)text.back()))
            text.pop_back();
        // Blank error lines are passed over even after the fatal one, so the reason is the first
        // line with text.
        if (text.empty())
            continue;
        if (fatal)
            return errors.empty() ? text : errors.back() + "; " + text;
        errors.push_back(text);
    }
    std::string text;
    // With five errors first is 2, so the last three are joined; with three or fewer all are.
    size_t first = errors.size() > 3 ? errors.size() - 3 : 0;
    for (size_t i = first; i < errors.size(); ++i)
        text += (text.empty() ? "" : "; ") + errors[i];
    return text.empty() ? "no error in its log" : text;
}

}  // namespace

void yTestXorg::Fail(const std::string& text)
{
    // Removes the log along with the folder, so anything wanted from it must be read before Fail
    // is called.
    Stop();
    why = text;
}

bool yTestXorg::Start(const char* config)
{
    Stop();
    why.clear();
    std::string xorg = FindXorg();
    if (xorg.empty()) {
        why = "Xorg is not installed (Debian package xserver-xorg-core)";
        return false;
    }
    if (access(kDummyDriver, R_OK) != 0) {
        why = "the dummy video driver is not installed (Debian package xserver-xorg-video-dummy)";
        return false;
    }
    // A writable array, since mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/varnelo-xorg-XXXXXX";
    if (!mkdtemp(tmpl)) {
        why = std::string("no temporary folder (") + strerror(errno) + ")";
        return false;
    }
    // From here on Stop can find and remove the folder, whatever fails next.
    folder = tmpl;
    std::string configFile = folder + "/xorg.conf", configDir = folder + "/xorg.conf.d",
                logFile = folder + "/Xorg.log";
    {
        std::ofstream out(configFile);
        out << config;
        // A full disk may show only when the buffer is written out, so the flush is what gets
        // tested.
        if (!out.flush()) {
            Fail("can not write " + configFile);
            return false;
        }
    }
    // A folder of its own keeps the machine's snippets out; the server
    // complains about one without any file.
    mkdir(configDir.c_str(), 0700);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // server starts.
    std::ofstream(configDir + "/00-none.conf") << "# nothing\n";

    int fds[2];
    if (pipe(fds) != 0) {
        Fail("no pipe");
        return false;
    }
    char fdText[16];
    snprintf(fdText, sizeof fdText, "%d", fds[1]);
    // A seat other than seat0 has no virtual console; -keeptty keeps the
    // server in the test's session and process group.
    std::vector<std::string> args = {
        xorg,          "-displayfd", fdText,  "-config", configFile,          "-configdir",
        configDir,     "-logfile",   logFile, "-seat",   "seat-varnelo-test", "-keeptty",
        "-novtswitch", "-nolisten",  "tcp",   "-noreset"};
    std::vector<char*> argv = ExecArgv(args);
    // Taken before the fork, for the child to compare with.
    pid_t parent = getpid();
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        Fail("fork failed");
        return false;
    }
    if (child == 0) {
        // A test that dies does not leave its server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl took effect, no signal would come; a changed parent id
        // shows that. Linux ties the signal to the thread that forked, so call Start from a thread
        // that outlives the server.
        if (getppid() != parent)
            _exit(1);
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(xorg.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test.
        _exit(127);
    }
    close(fds[1]);
    pid = child;
    bool timedOut = false;
    std::string display = ReadDisplayName(fds[0], kStartBoundMs, &timedOut);
    close(fds[0]);
    if (display.empty()) {
        // Read now, because Fail deletes the log.
        std::string errors = LogErrors(logFile);
        Fail(std::string(timedOut ? "Xorg gave no display number within 15 s" : "Xorg exited") +
             " (" + errors + ")");
        return false;
    }
    name = display;
    return true;
}

void yTestXorg::Stop()
{
    if (pid > 0) {
        StopProcess(pid, kStopBoundMs);
        pid = -1;
    }
    name.clear();
    // Also runs when no server was started, for failures between making the folder and the fork.
    // The files are removed by name and rmdir takes only empty folders, so a new file written
    // there must be added here.
    if (!folder.empty()) {
        for (const char* file : {"/xorg.conf", "/Xorg.log", "/Xorg.log.old"})
            unlink((folder + file).c_str());
        unlink((folder + "/xorg.conf.d/00-none.conf").c_str());
        rmdir((folder + "/xorg.conf.d").c_str());
        rmdir(folder.c_str());
        folder.clear();
    }
}
