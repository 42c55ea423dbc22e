// Runs the whole program by a run script on a private X server: a copy of
// the program and of its res/, a fresh HOME, keys through XTEST, screens
// awaited by reading the root window, boxes answered, the exit code,
// standard error and the save file checked. One script is one run:
//
//     vrnrun SCRIPT PROGRAM RESDIR OUTDIR [--played] [--windows RUNNER RIG CLOSER]
//
// Each script line is a command and its words ('#' starts a comment);
// "set NAME VALUE" gives $NAME, "include FILE" reads a file beside the
// script, and "when NAME" before a step runs it only when NAME is 1. A line
// that begins with "played" runs only with --played: the steps that need a
// level really played. The program is started as PROGRAM, or through the
// words of "launch" before it (another system's runner).
//
// With --windows the program is varnelo-win under a started Wine rig: RUNNER
// is the tree's winerun.sh, RIG its state folder (the rig's Xvfb, whose
// display "server" takes instead of starting one), CLOSER the box closer.
// The program starts from a batch file that sets HOMEDRIVE and HOMEPATH to
// the run's home (Wine would set them from its prefix); keys go into Wine's
// virtual desktop, whose window the shots cut out; black (a display mode
// being set), the desktop's background and the console page never count
// as a screen; "box" runs the box closer; "sound" sends the wave output
// into a capture file of the run's own. The driver sets $lx or $windows to
// 1 and $save to the program's save file. "like SHOT" awaits a picture like
// a shot's, "still MS" a new screen unchanged that long, "restart" the first
// still screen after a start-up again (after black; under Wine also the
// desktop or the console page); "extent SHOT W H" checks a shot's size;
// "elapsed NAME" prints the time from the last start or "mark" to the last
// awaited screen.
//
// The fault runs' steps (FaultStep): "server W H DEPTH" under Wine is an Xvfb
// of the run's own with a Wine desktop of that size on it; "appdefaults"
// gives the program a name of its own and sets one of Wine's settings for
// that name; "put" changes a byte of the save file (checksums too); "limit"
// caps the size of the files the program writes; "dinput" puts the tests'
// DINPUT.DLL beside the program, scripted by the step's words; "nobox MS"
// fails on a box within MS; "moving" awaits a screen in motion (the title, a
// level).
#include <X11/keysym.h>
#include <gtest/gtest.h>  // before Xlib, whose macros it would meet
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/yBoxAnswer.h"
#include "tests/support/yGolden.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestChild.h"
#include "tests/support/yTestPulseAudio.h"
#include "tests/support/yTestXInput.h"
#include "tests/support/yTestXServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kKeyGapMs = 60;          // between two keys, so each has its own step
constexpr int kScreenBoundMs = 20000;  // a screen that does not come in this time fails
constexpr int kStillMs = 400;          // a screen counts as shown when still this long
constexpr int kExitBoundMs = 20000;

long NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void SleepMs(int ms)
{
    usleep(useconds_t(ms) * 1000);
}

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string FileText(const std::string& path)
{
    std::vector<uint8_t> bytes = FileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The save file's two checksums over their sections, as the game writes them.
uint32_t SaveChecksum(const uint8_t* data, int length)
{
    uint32_t s1 = 0, s2 = 0;
    for (int i = 0; i < length; i++) {
        s1 += data[i];
        s2 += s1;
    }
    return (s2 << 16) | s1;
}
uint32_t Long(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

// In a forked child: becomes the program of words[0] (searched on PATH
// when asked), or ends with 127.
[[noreturn]] void Exec(std::vector<std::string> words, bool searchPath)
{
    std::vector<char*> v;
    for (std::string& word : words)
        v.push_back(word.data());
    v.push_back(nullptr);
    if (searchPath)
        execvp(v[0], v.data());
    else
        execv(v[0], v.data());
    _exit(127);
}

class Run {
public:
    Run(std::string program, std::string res, std::string out, bool played)
        : program(std::move(program)), res(std::move(res)), out(std::move(out)), played(played)
    {
        vars["lx"] = "1";
        vars["save"] = "home/.varnel.sav";
    }
    // varnelo-win under a started Wine rig (see the file's head).
    void Windows(std::string runnerPath, std::string rigPath, std::string closerPath)
    {
        windows = true;
        runner = std::move(runnerPath);
        rig = std::move(rigPath);
        closer = std::move(closerPath);
        vars["windows"] = "1";
        vars["lx"] = "0";
        vars["save"] = "home/varnel.sav";
    }
    ~Run()
    {
        Kill();
        for (const std::string& key : wineKeys)
            Wine({"reg", "delete", key, "/f"});
    }

    // The whole script; false after the first failed step (its line said).
    bool Script(const std::string& path);

private:
    bool Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Lines(const std::string& path);  // one script file, its includes too
    bool Step(std::vector<std::string> w);
    std::string Path(const std::string& name) const;  // "home/..." or "prog/..."

    bool Start(const std::vector<std::string>& args);
    bool WaitExit(int code);
    void Kill();
    bool Running();
    std::vector<pid_t> Leftovers() const;

    bool Read(std::vector<uint16_t>* pixels);
    bool AwaitScreen(bool stillToo, int stillMs = kStillMs);
    bool AwaitRestart();
    bool ReadWindow(bool cut, std::vector<uint16_t>* now, int* sw, int* sh);
    bool AwaitLike(const std::string& name);
    bool Focus();
    bool Key(const std::string& name, int holdMs);
    bool WindowsBox(const std::vector<std::string>& w);
    bool NotYetTheGame(const std::vector<uint16_t>& now);
    bool FaultStep(const std::vector<std::string>& w, bool* done);
    // A Wine program to its end (bounded), its output into a file or nowhere.
    bool Wine(const std::vector<std::string>& args, const std::string& output = "/dev/null");
    std::string ProgramName() const
    {
        return !ownName.empty() ? ownName : windows ? "varnelo-win.exe" : "varnelo";
    }
    // A desktop of the run's own has the run folder's name: Wine keeps a
    // desktop while any process holds it, and one left by a failed run must
    // not be joined by the next.
    std::string DesktopName() const { return fs::path(folder.Path()).filename().string(); }
    std::string WindowName() const
    {
        return !desktop.empty() ? DesktopName() + " - Wine desktop"
               : windows        ? "Default - Wine desktop"
                                : "Varnelo";
    }

    std::string program, res, out;
    bool played;
    bool failShot = false;        // the screen kept at the first failure
    std::string where = "start";  // the script's file and line
    std::map<std::string, std::string> vars;

    yTempFolder folder, home;
    std::unique_ptr<yTestXServer> server;
    std::unique_ptr<yTestPulseAudio> pulse;
    yTestXInput input;
    std::vector<std::string> launch;
    std::map<std::string, std::string> env;
    std::vector<std::string> unset;
    std::string stdinText;
    bool stdinGiven = false;
    pid_t child = -1;
    int status = -1;
    int runs = 0;
    std::string errPath, outPath;

    std::vector<uint16_t> last;  // the screen last awaited
    int width = 0, height = 0;
    std::map<std::string, std::vector<uint16_t>> shots;
    std::map<std::string, std::pair<int, int>> extents;  // of the shots
    std::map<std::string, std::vector<uint8_t>> kept;
    std::unique_ptr<yBoxAnswer> box;

    bool windows = false;
    std::string runner, rig, closer, display;
    long markAt = 0, screenAt = 0;  // for "elapsed"

    std::string ownName;                // the program's copy, when renamed
    std::string desktop;                // "WxH": a Wine desktop on the run's own Xvfb
    std::vector<std::string> wineKeys;  // Wine's settings made by the run, removed after it
    long fileLimit = 0;                 // bytes; 0: none
};

// Wine maps the Linux root as Z:.
std::string WindowsPath(const std::string& path)
{
    std::string p = "Z:" + path;
    for (char& ch : p)
        if (ch == '/')
            ch = '\\';
    return p;
}

bool Run::Fail(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    fprintf(stderr, "%s: %s\n", where.c_str(), text);
    if (input.GetDisplay()) {
        fprintf(stderr, "%s\n", input.DescribeInput().c_str());
        std::vector<uint16_t> now;
        if (!failShot && input.ReadRoot(&now, &width, &height))
            fprintf(stderr, "the screen: %s\n",
                    WriteTestPicture(out + "/failed", now.data(), width, height).c_str());
        failShot = true;
    }
    if (!errPath.empty())
        fprintf(stderr, "program's standard error:\n%s\n", FileText(errPath).c_str());
    return false;
}

std::string Run::Path(const std::string& name) const
{
    if (name.rfind("home/", 0) == 0)
        return home.At(name.substr(5));
    if (name.rfind("prog/", 0) == 0)
        return folder.At(name.substr(5));
    return name;
}

bool Run::Script(const std::string& path)
{
    if (!folder.Made() || !home.Made())
        return Fail("no temporary folders");
    std::error_code ec;
    fs::copy_file(program, folder.At(ProgramName()), ec);
    if (!ec)
        fs::copy(res, folder.At("res"), fs::copy_options::recursive, ec);
    if (ec)
        return Fail("copying the program: %s", ec.message().c_str());
    fs::create_directories(out, ec);
    if (!Lines(path))
        return false;
    if (Running())
        return Fail("the program still runs at the end of the script");
    return true;
}

bool Run::Lines(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return Fail("no script %s", path.c_str());
    const std::string file = path;
    int line = 0;
    std::string text;
    while (std::getline(in, text)) {
        ++line;
        const size_t hash = text.find('#');
        if (hash != std::string::npos)
            text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        for (std::string& word : w)
            for (size_t at; (at = word.find('$')) != std::string::npos;) {
                size_t end = at + 1;
                while (end < word.size() && (isalnum(uint8_t(word[end])) || word[end] == '_'))
                    ++end;
                word.replace(at, end - at, vars[word.substr(at + 1, end - at - 1)]);
            }
        if (w[0] == "when" && w.size() >= 2) {  // when NAME STEP...: only if NAME is 1
            if (vars[w[1]] != "1")
                continue;
            w.erase(w.begin(), w.begin() + 2);
            if (w.empty())
                continue;
        }
        if (w[0] == "played") {
            if (!played)
                continue;
            w.erase(w.begin());
            if (w.empty())
                continue;
        }
        where = fs::path(file).filename().string() + ":" + std::to_string(line);
        if (w[0] == "set" && w.size() == 3) {
            vars[w[1]] = w[2];
            continue;
        }
        if (w[0] == "include" && w.size() == 2) {  // beside the script
            if (!Lines((fs::path(file).parent_path() / w[1]).string()))
                return false;
            continue;
        }
        if (!Step(w))
            return false;
    }
    return true;
}

bool Run::Start(const std::vector<std::string>& args)
{
    if (Running())
        return Fail("the program already runs");
    errPath = folder.At("stderr." + std::to_string(++runs));
    outPath = folder.At("stdout." + std::to_string(runs));
    const std::string inPath = folder.At("stdin");
    {
        std::ofstream f(inPath, std::ios::binary);
        f << stdinText;
    }
    std::vector<std::string> argv = launch;
    if (windows) {
        // Wine sets HOMEDRIVE and HOMEPATH from its prefix: the batch file
        // sets them again before the program.
        const std::string bat = folder.At("start.bat");
        std::ofstream f(bat, std::ios::binary);
        f << "@set HOMEDRIVE=Z:\r\n@set HOMEPATH=" << WindowsPath(home.Path()).substr(2)
          << "\r\n@\"" << WindowsPath(folder.At(ProgramName())) << "\"";
        for (const std::string& a : args)
            f << " " << a;
        // A program in a desktop of its own ends through explorer, whose
        // exit code is always 0: the batch file keeps the program's.
        f << "\r\n@echo exit %ERRORLEVEL% >" << WindowsPath(folder.At("exit.txt"))
          << "\r\n@exit %ERRORLEVEL%\r\n";
        if (!f.flush())
            return Fail("writing %s failed", bat.c_str());
        argv.insert(argv.end(), {runner, rig});
        if (!desktop.empty())
            argv.insert(argv.end(), {"explorer", "/desktop=" + DesktopName() + "," + desktop});
        argv.insert(argv.end(), {"cmd.exe", "/c", WindowsPath(bat)});
        std::error_code gone;
        fs::remove(folder.At("exit.txt"), gone);
    } else {
        argv.push_back(folder.At(ProgramName()));
        argv.insert(argv.end(), args.begin(), args.end());
    }
    child = fork();
    if (child < 0)
        return Fail("fork: %s", strerror(errno));
    if (child == 0) {
        setenv("HOME", home.Path().c_str(), 1);
        if (server)
            setenv("DISPLAY", server->Name(), 1);
        else if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        for (const auto& kv : env)
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
        for (const std::string& name : unset)
            unsetenv(name.c_str());
        if (windows && server)
            setenv("VARNELO_RUN_DISPLAY", server->Name(), 1);  // for the rig's runner
        if (fileLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
            const rlimit limit = {rlim_t(fileLimit), rlim_t(fileLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        freopen(stdinGiven ? inPath.c_str() : "/dev/null", "r", stdin);
        freopen(outPath.c_str(), "w", stdout);
        freopen(errPath.c_str(), "w", stderr);
        Exec(argv, true);
    }
    last.clear();
    markAt = NowMs();
    return true;
}

bool Run::Running()
{
    if (child <= 0)
        return false;
    int s;
    if (waitpid(child, &s, WNOHANG) == child) {
        status = s;
        child = -1;
        return false;
    }
    return true;
}

void Run::Kill()
{
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        child = -1;
    }
    for (pid_t p : Leftovers())
        kill(p, SIGKILL);
}

// The processes that run from the run's folder: under Wine the program and
// cmd.exe are processes of their own (not the rig's wineserver or desktop,
// which a start may have begun).
std::vector<pid_t> Run::Leftovers() const
{
    std::vector<pid_t> found;
    const std::string name = fs::path(folder.Path()).filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid_t(stol(pid)) == child)
            continue;
        if (FileText(entry.path().string() + "/cmdline").find(name) != std::string::npos)
            found.push_back(pid_t(stol(pid)));
    }
    return found;
}

bool Run::WaitExit(int code)
{
    const long start = NowMs();
    while (Running() && NowMs() - start < kExitBoundMs)
        SleepMs(20);
    if (Running()) {
        Kill();
        return Fail("the program did not end within %d ms%s", kExitBoundMs,
                    windows ? " (its console waits for a key when it holds text)" : "");
    }
    // Nothing of the run outlives it (under Wine: the program and cmd.exe).
    while (!Leftovers().empty() && NowMs() - start < kExitBoundMs)
        SleepMs(20);
    if (!Leftovers().empty()) {
        Kill();
        return Fail("processes of the run still ran %d ms after it ended", kExitBoundMs);
    }
    if (!WIFEXITED(status))
        return Fail("the program ended by signal %d", WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    int got = WEXITSTATUS(status);
    if (!desktop.empty()) {
        std::istringstream said(FileText(folder.At("exit.txt")));
        std::string word;
        if (!(said >> word >> got) || word != "exit")
            return Fail("the program's batch file kept no exit code");
    }
    if (got != code)
        return Fail("exit code %d, not %d", got, code);
    return true;
}

bool Run::Wine(const std::vector<std::string>& args, const std::string& output)
{
    const pid_t p = fork();
    if (p < 0)
        return false;
    if (p == 0) {
        setpgid(0, 0);
        freopen("/dev/null", "r", stdin);
        freopen(output.c_str(), "w", stdout);
        freopen("/dev/null", "w", stderr);
        if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        std::vector<std::string> a = {runner, rig};
        a.insert(a.end(), args.begin(), args.end());
        Exec(a, false);
    }
    setpgid(p, p);
    const long start = NowMs();
    int s = 0;
    while (waitpid(p, &s, WNOHANG) == 0) {
        if (NowMs() - start > 60000) {
            kill(-p, SIGKILL);
            waitpid(p, &s, 0);
            return false;
        }
        SleepMs(20);
    }
    return WIFEXITED(s) && WEXITSTATUS(s) == 0;
}

// The fault runs' steps; *done tells whether w was one of them.
bool Run::FaultStep(const std::vector<std::string>& w, bool* done)
{
    const std::string& c = w[0];
    const size_t n = w.size();
    auto number = [&](size_t i) { return i < n ? strtol(w[i].c_str(), nullptr, 0) : 0; };
    *done = true;
    if (c == "server" && windows && n == 4) {
        // The run's own Xvfb, and the program in a Wine desktop of that size
        // on it (the rig's desktop is on the rig's Xvfb): Wine offers only the
        // display modes that fit this X server.
        server = std::make_unique<yTestXServer>();
        if (!server->Start(int(number(1)), int(number(2)), int(number(3)), nullptr))
            return Fail("Xvfb did not start");
        display = server->Name();
        if (!input.Open(display.c_str()))
            return Fail("no XTEST on %s", display.c_str());
        desktop = w[1] + "x" + w[2];
        return true;
    }
    if (c == "appdefaults" && windows && n == 4) {  // appdefaults KEY NAME VALUE
        // Wine's settings for one program go by its file's name: a name of
        // the run's own, so no other program gets them.
        if (ownName.empty()) {
            const std::string name = "varnelo-run" + std::to_string(getpid()) + ".exe";
            std::error_code ec;
            fs::rename(folder.At(ProgramName()), folder.At(name), ec);
            if (ec)
                return Fail("renaming the program: %s", ec.message().c_str());
            ownName = name;
            wineKeys.push_back("HKCU\\Software\\Wine\\AppDefaults\\" + name);
        }
        if (!Wine({"reg", "add", wineKeys.back() + "\\" + w[1], "/v", w[2], "/d", w[3], "/f"}))
            return Fail("setting Wine's %s %s for the program failed", w[1].c_str(), w[2].c_str());
        return true;
    }
    if (c == "put" && n == 4) {  // put FILE OFFSET VALUE: a byte of the save file
        std::vector<uint8_t> b = FileBytes(Path(w[1]));
        const size_t at = size_t(number(2));
        if (b.size() < 3876 || at >= 3536)
            return Fail("%s has no setting at %zu", w[1].c_str(), at);
        b[at] = uint8_t(number(3));
        const uint32_t sums[2] = {SaveChecksum(b.data(), 3536),
                                  SaveChecksum(b.data() + 3540, 3872 - 3540)};
        for (int i = 0; i < 4; ++i) {
            b[3536 + size_t(i)] = uint8_t(sums[0] >> (8 * i));
            b[3872 + size_t(i)] = uint8_t(sums[1] >> (8 * i));
        }
        std::ofstream(Path(w[1]), std::ios::binary)
            .write(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
        return true;
    }
    if (c == "limit" && n == 2) {  // limit BYTES: for the starts that follow
        fileLimit = number(1);
        return true;
    }
    if (c == "dinput" && windows && n >= 2) {  // dinput WORDS: one line of the fake's script
        const std::string script = folder.At("dinput.txt");
        if (!fs::exists(script)) {
            // The tests' DINPUT.DLL stands beside the box closer (both are
            // the Windows layer's test tools); Wine takes it before its own.
            std::error_code ec;
            fs::copy_file(fs::path(closer).parent_path() / "dinput.dll", folder.At("dinput.dll"),
                          ec);
            if (ec)
                return Fail("copying the tests' DINPUT.DLL: %s", ec.message().c_str());
            std::string& overrides = env["VARNELO_WINEDLLOVERRIDES"];
            overrides += (overrides.empty() ? "" : ";") + std::string("dinput=n,b");
            env["VARNELO_DINPUT_SCRIPT"] = script;
        }
        std::ofstream f(script, std::ios::app);
        for (size_t i = 1; i < n; ++i)
            f << w[i] << (i + 1 < n ? " " : "\n");
        return f.flush() ? true : Fail("writing %s failed", script.c_str());
    }
    if (c == "dinput-has" && n >= 2) {  // the fake's log holds the words
        std::string want;
        for (size_t i = 1; i < n; ++i)
            want += (i > 1 ? " " : "") + w[i];
        if (FileText(folder.At("dinput.txt.log")).find(want) == std::string::npos)
            return Fail("the fake DINPUT.DLL's log lacks \"%s\"", want.c_str());
        return true;
    }
    if (c == "box" && !desktop.empty())
        return Fail("no box closer in a desktop of the run's own");
    if (c == "moving" && n == 1) {
        // A screen in motion (the title, a level): of nine reads 200 ms
        // apart, six or more unlike the one before; a start-up's status lines
        // never change so often.
        const long start = NowMs();
        std::vector<uint16_t> before, now;
        std::vector<bool> changes;
        while (NowMs() - start < kScreenBoundMs) {
            if (!Read(&now))
                return Fail("reading the screen failed");
            const bool black = std::all_of(now.begin(), now.end(), [](uint16_t p) { return !p; });
            changes.push_back(!black && !before.empty() && now != before);
            if (changes.size() > 8)
                changes.erase(changes.begin());
            if (std::count(changes.begin(), changes.end(), true) >= 6) {
                last = now;
                screenAt = NowMs();
                return true;
            }
            before.swap(now);
            if (!Running())
                return Fail("the program ended while a screen was awaited");
            SleepMs(200);
        }
        return Fail("no screen in motion within %d ms", kScreenBoundMs);
    }
    if (c == "nobox" && windows && n == 2) {  // nobox MS: no box comes in that time
        const std::string said = folder.At("nobox.txt");
        const std::string bound = std::to_string(number(1));
        if (Wine({closer, "OK", bound}, said))
            return Fail("a box came: %s", FileText(said).c_str());
        return true;
    }
    *done = false;
    return true;
}

bool Run::Read(std::vector<uint16_t>* pixels)
{
    return input.ReadRoot(pixels, &width, &height);
}

// The game's window cut out of the root (the root when there is none).
bool Run::ReadWindow(bool cut, std::vector<uint16_t>* now, int* sw, int* sh)
{
    if (!Read(now))
        return false;
    int x = 0, y = 0;
    *sw = width;
    *sh = height;
    if (cut && input.FindWindow(WindowName().c_str(), &x, &y, sw, sh)) {
        x = x < 0 ? 0 : x;
        y = y < 0 ? 0 : y;
        *sw = x + *sw > width ? width - x : *sw;
        *sh = y + *sh > height ? height - y : *sh;
        std::vector<uint16_t> part(size_t(*sw) * *sh);
        for (int row = 0; row < *sh; ++row)
            memcpy(&part[size_t(row) * *sw], &(*now)[size_t(y + row) * width + x], size_t(*sw) * 2);
        now->swap(part);
    }
    return true;
}

// Waits until the game's window shows the picture of a shot: at least half
// of the pixels that are not black in the shot's top quarter, where an
// animated screen such as the title keeps its still parts (its name).
bool Run::AwaitLike(const std::string& name)
{
    const auto it = shots.find(name);
    if (it == shots.end())
        return Fail("no shot %s", name.c_str());
    const std::vector<uint16_t>& want = it->second;
    const long start = NowMs();
    std::vector<uint16_t> now;
    int sw, sh;
    while (NowMs() - start < kScreenBoundMs) {
        if (!ReadWindow(true, &now, &sw, &sh))
            return Fail("reading the screen failed");
        if (now.size() == want.size()) {
            size_t lit = 0, same = 0;
            for (size_t i = 0; i < now.size() / 4; ++i)
                if (want[i]) {
                    ++lit;
                    same += now[i] == want[i];
                }
            if (lit && same * 2 >= lit) {
                screenAt = NowMs();
                last.clear();
                return true;
            }
        }
        if (!Running())
            return Fail("the program ended while a screen was awaited");
        SleepMs(20);
    }
    return Fail("no screen like %s within %d ms", name.c_str(), kScreenBoundMs);
}

// Under Wine, what shows before the game's picture: black while a mode is
// set, the desktop's own background (one colour) before the game's window
// draws, or the program's console page (white over a quarter of the desktop
// or more). A loaded machine can hold each of them still long enough to pass
// for a screen.
bool Run::NotYetTheGame(const std::vector<uint16_t>& now)
{
    if (std::all_of(now.begin(), now.end(), [](uint16_t p) { return p == 0; }))
        return true;
    int x = 0, y = 0, w = width, h = height;
    if (!input.FindWindow(WindowName().c_str(), &x, &y, &w, &h))
        return false;
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    if (x0 >= x1 || y0 >= y1)
        return false;
    const uint16_t first = now[size_t(y0) * size_t(width) + size_t(x0)];
    size_t white = 0, all = 0, same = 0;
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col, ++all) {
            const uint16_t p = now[size_t(row) * size_t(width) + size_t(col)];
            white += p == 0xFFFF;
            same += p == first;
        }
    return same == all || white * 4 >= all;
}

// A start-up again (a new driver or mode): the closing program part's
// screens come first (the menu below the options, in the old mode), so the
// new screen is the first still one after the window went or its middle row
// showed one colour (black while a mode is set; under Wine also the desktop
// or the console page). One row is read so often that even a short black
// is seen.
bool Run::AwaitRestart()
{
    const long start = NowMs();
    std::vector<uint16_t> row;
    for (;;) {
        int x, y, w, h;
        if (!input.FindWindow(WindowName().c_str(), &x, &y, &w, &h))
            break;
        x = std::max(x, 0);
        w = std::min(x + w, width) - x;
        y = std::min(std::max(y + h / 2, 0), height - 1);
        if (w > 0 && input.ReadArea(x, y, w, 1, &row) &&
            std::all_of(row.begin(), row.end(), [&](uint16_t p) { return p == row[0]; }))
            break;
        if (!Running())
            return Fail("the program ended while a restart was awaited");
        if (NowMs() - start >= kScreenBoundMs)
            return Fail("no start-up again within %d ms", kScreenBoundMs);
        SleepMs(5);
    }
    if (!Read(&last))
        return Fail("reading the screen failed");
    return AwaitScreen(true);
}

// Waits until the root differs from the screen last awaited and, when
// stillToo, stays unchanged for stillMs ("still MS": a menu that closes a
// while after its key, or one that shows a choice before it closes).
bool Run::AwaitScreen(bool stillToo, int stillMs)
{
    const long start = NowMs();
    std::vector<uint16_t> now, before;
    long stillSince = -1;
    while (NowMs() - start < kScreenBoundMs) {
        if (!Read(&now))
            return Fail("reading the screen failed");
        if (now != last && !(windows && NotYetTheGame(now))) {
            if (!stillToo) {
                last = now;
                screenAt = NowMs();
                return true;
            }
            if (now != before) {
                before = now;
                stillSince = NowMs();
            } else if (NowMs() - stillSince >= stillMs) {
                last = now;
                screenAt = stillSince;
                return true;
            }
        }
        if (!Running())
            return Fail("the program ended while a screen was awaited");
        SleepMs(50);
    }
    return Fail("no new screen within %d ms", kScreenBoundMs);
}

// Keys go to the window under the pointer: the game's. Under Wine the
// pointer stays in the desktop's corner, where it lights no button of the
// centred menus (a light that came with a later step would be taken for
// that step's screen).
bool Run::Focus()
{
    int x, y, w, h;
    if (!input.FindWindow(WindowName().c_str(), &x, &y, &w, &h))
        return Fail("no window \"%s\"", WindowName().c_str());
    if (windows)
        input.MoveTo(x + w - 2, y + h - 2);
    else
        input.MoveTo(x + w / 2, y + h / 2);
    return true;
}

bool Run::Key(const std::string& name, int holdMs)
{
    const KeySym k = yTestXInput::KeysymOf(name.c_str());
    if (k == NoSymbol)
        return Fail("no key %s", name.c_str());
    input.Key(k, true);
    SleepMs(holdMs);
    input.Key(k, false);
    SleepMs(kKeyGapMs);
    return true;
}

// box TITLE BUTTON [TEXT...]: the box closer presses BUTTON of the next box,
// whose caption must be TITLE and whose text must hold TEXT.
bool Run::WindowsBox(const std::vector<std::string>& w)
{
    if (w.size() < 3)
        return Fail("box TITLE BUTTON [TEXT...]");
    const std::string said = folder.At("box.txt");
    // The closer gives up after its bound, and Wine() after a longer one.
    if (!Wine({closer, w[2], std::to_string(kScreenBoundMs)}, said))
        return Fail("no box with a button \"%s\"", w[2].c_str());
    std::string text = FileText(said);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    if (text.find("caption: " + w[1] + "\n") == std::string::npos)
        return Fail("the box is not \"%s\": %s", w[1].c_str(), text.c_str());
    std::string want;
    for (size_t i = 3; i < w.size(); ++i)
        want += (i > 3 ? " " : "") + w[i];
    if (text.find(want) == std::string::npos)
        return Fail("the box lacks \"%s\": %s", want.c_str(), text.c_str());
    return true;
}

bool Run::Step(std::vector<std::string> w)
{
    const std::string& c = w[0];
    const size_t n = w.size();
    auto number = [&](size_t i) { return i < n ? strtol(w[i].c_str(), nullptr, 0) : 0; };
    bool fault = false;
    const bool ok = FaultStep(w, &fault);
    if (fault)
        return ok;
    if (c == "server" && windows) {  // the rig's
        std::ifstream f(rig + "/display");
        if (!(f >> display))
            return Fail("the Wine rig in %s is not started", rig.c_str());
        if (!input.Open(display.c_str()))
            return Fail("no XTEST on %s", display.c_str());
        return true;
    }
    if (c == "sound" && windows) {
        // Wine's ALSA driver into a file of the run's own (16-bit samples).
        const std::string conf = folder.At("asound.conf");
        std::ofstream f(conf);
        f << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \""
          << folder.At("capture.raw") << "\"\n  format \"raw\"\n}\n";
        if (!f.flush())
            return Fail("writing %s failed", conf.c_str());
        env["ALSA_CONFIG_PATH"] = conf;
        env["VARNELO_WINEDLLOVERRIDES"] = "winepulse.drv=d";
        return true;
    }
    if (c == "heard" && n == 3) {  // heard FILE MS: that long of sound not silent
        const std::vector<uint8_t> b = FileBytes(Path(w[1]));
        long loud = 0;
        for (size_t i = 0; i + 1 < b.size(); i += 2) {
            const int v = int16_t(uint16_t(b[i] | b[i + 1] << 8));
            loud += v > 64 || v < -64;
        }
        const long want = number(2) * 22050 / 1000;  // the game's rate, mono
        return loud >= want ? true
                            : Fail("%s: %ld loud samples of %zu, not %ld", w[1].c_str(), loud,
                                   b.size() / 2, want);
    }
    if (c == "mark") {
        markAt = NowMs();
        return true;
    }
    if (c == "elapsed" && n == 2) {
        printf("time %s: %ld ms\n", w[1].c_str(), screenAt - markAt);
        fflush(stdout);
        return true;
    }
    if (c == "server" && n >= 4) {
        std::string extra;
        for (size_t i = 4; i < n; ++i)
            extra += (extra.empty() ? "" : " ") + w[i];
        server = std::make_unique<yTestXServer>();
        if (!server->Start(int(number(1)), int(number(2)), int(number(3)),
                           extra.empty() ? nullptr : extra.c_str()))
            return Fail("Xvfb did not start");
        if (!input.Open(server->Name()))
            return Fail("no XTEST on %s", server->Name());
        return true;
    }
    if (c == "sound") {
        // A sound server of the run's own, reached through the OSS emulation.
        pulse = std::make_unique<yTestPulseAudio>();
        std::string why;
        const std::string dsp = yTestPulseAudio::DspLibrary();
        if (dsp.empty())
            return Fail("no OSS emulation (libpulsedsp.so)");
        if (!pulse->Start(&why))
            return Fail("%s", why.c_str());
        for (const auto& kv : pulse->ClientEnv())
            if (kv.first != "HOME")
                env[kv.first] = kv.second;
        const std::string runtime = SanitizerRuntime();
        env["LD_PRELOAD"] = runtime.empty() ? dsp : runtime + ":" + dsp;
        return true;
    }
    if (c == "launch") {
        launch.assign(w.begin() + 1, w.end());
        return true;
    }
    if (c == "env" && n == 2) {
        const size_t eq = w[1].find('=');
        if (eq == std::string::npos)
            return Fail("env NAME=VALUE");
        env[w[1].substr(0, eq)] = w[1].substr(eq + 1);
        return true;
    }
    if (c == "unset" && n == 2) {
        unset.push_back(w[1]);
        return true;
    }
    if (c == "stdin") {  // the words, each a line
        stdinGiven = true;
        stdinText.clear();
        for (size_t i = 1; i < n; ++i)
            stdinText += w[i] + "\n";
        return true;
    }
    if (c == "start")
        return Start(std::vector<std::string>(w.begin() + 1, w.end()));
    if (c == "screen")
        return AwaitScreen(true);
    if (c == "changes")
        return AwaitScreen(false);
    if (c == "restart" && n == 1)
        return AwaitRestart();
    if (c == "like" && n == 2)
        return AwaitLike(w[1]);
    if (c == "still" && n == 2)
        return AwaitScreen(true, int(number(1)));
    if (c == "wait" && n == 2) {
        SleepMs(int(number(1)));
        return true;
    }
    if (c == "shot" && (n == 2 || (n == 3 && w[2] == "root"))) {
        // The game's window, or the whole screen ("root", or no window).
        std::vector<uint16_t> now;
        int sw, sh;
        if (!ReadWindow(n == 2, &now, &sw, &sh))
            return Fail("reading the screen failed");
        shots[w[1]] = now;
        extents[w[1]] = {sw, sh};
        if (WriteTestPicture(out + "/" + w[1], now.data(), sw, sh).empty())
            return Fail("writing the shot %s failed", w[1].c_str());
        return true;
    }
    if (c == "extent" && n == 4) {  // extent SHOT WIDTH HEIGHT
        if (!extents.count(w[1]))
            return Fail("no shot %s", w[1].c_str());
        const std::pair<int, int> e = extents[w[1]];
        if (e.first != number(2) || e.second != number(3))
            return Fail("the shot %s is %dx%d", w[1].c_str(), e.first, e.second);
        return true;
    }
    if (c == "differ" && n == 3) {
        if (!shots.count(w[1]) || !shots.count(w[2]))
            return Fail("no shots %s and %s", w[1].c_str(), w[2].c_str());
        if (shots[w[1]] == shots[w[2]])
            return Fail("the shots %s and %s are the same", w[1].c_str(), w[2].c_str());
        return true;
    }
    if (c == "key") {
        if (!Focus())
            return false;
        for (size_t i = 1; i < n; ++i)
            if (!Key(w[i], 20))
                return false;
        return true;
    }
    if (c == "hold" && n == 3 && w[2] == "still") {  // held until the screen stands still
        const KeySym k = yTestXInput::KeysymOf(w[1].c_str());
        if (k == NoSymbol)
            return Fail("no key %s", w[1].c_str());
        if (!Focus())
            return false;
        input.Key(k, true);
        const bool still = AwaitScreen(true);
        input.Key(k, false);
        SleepMs(kKeyGapMs);
        return still;
    }
    if (c == "hold" && n == 3)
        return Focus() && Key(w[1], int(number(2)));
    if (c == "type" && n == 2) {  // letters and digits; '_' is a space
        if (!Focus())
            return false;
        for (char ch : w[1])
            if (!Key(ch == '_' ? "space" : std::string(1, ch), 20))
                return false;
        return true;
    }
    if (c == "box" && windows)
        return WindowsBox(w);
    if (c == "box" && n >= 3) {  // answers the next box of this title
        std::vector<KeySym> keys;
        for (size_t i = 2; i < n; ++i)
            keys.push_back(yTestXInput::KeysymOf(w[i].c_str()));
        box = std::make_unique<yBoxAnswer>(server->Name(), w[1].c_str(), keys, kScreenBoundMs);
        if (!box->Found())
            return Fail("no box \"%s\"", w[1].c_str());
        return true;
    }
    if (c == "kill") {
        Kill();
        return true;
    }
    if (c == "exit" && n == 2)
        return WaitExit(int(number(1)));
    if ((c == "stderr-has" || c == "stderr-lacks" || c == "stdout-has") && n >= 2) {
        std::string want;
        for (size_t i = 1; i < n; ++i)
            want += (i > 1 ? " " : "") + w[i];
        const bool err = c != "stdout-has";
        const bool has = FileText(err ? errPath : outPath).find(want) != std::string::npos;
        if (has != (c != "stderr-lacks"))
            return Fail("standard %s %s \"%s\"", err ? "error" : "output", has ? "holds" : "lacks",
                        want.c_str());
        return true;
    }
    if (c == "remove" && n == 2) {
        std::error_code ec;
        fs::remove_all(Path(w[1]), ec);
        return true;
    }
    if (c == "cut" && n == 3) {  // keeps the first bytes of a file
        std::error_code ec;
        fs::resize_file(Path(w[1]), uintmax_t(number(2)), ec);
        return ec ? Fail("cutting %s: %s", w[1].c_str(), ec.message().c_str()) : true;
    }
    if (c == "flip" && n == 3) {  // inverts one byte
        std::vector<uint8_t> b = FileBytes(Path(w[1]));
        const size_t at = size_t(number(2));
        if (at >= b.size())
            return Fail("%s has no byte %zu", w[1].c_str(), at);
        b[at] ^= 0xFF;
        std::ofstream(Path(w[1]), std::ios::binary)
            .write(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
        return true;
    }
    if (c == "keep" && n == 2) {
        kept[w[1]] = FileBytes(Path(w[1]));
        return true;
    }
    if (c == "same" && n >= 2) {  // as kept, but for the bytes named
        std::vector<uint8_t> now = FileBytes(Path(w[1])), was = kept[w[1]];
        if (now.size() != was.size())
            return Fail("%s: %zu bytes, kept %zu", w[1].c_str(), now.size(), was.size());
        std::vector<bool> may(now.size());
        for (size_t i = 2; i < n; ++i)
            if (size_t(number(i)) < may.size())
                may[size_t(number(i))] = true;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != was[i] && !may[i])
                return Fail("%s: byte %zu is %u, was %u", w[1].c_str(), i, now[i], was[i]);
        return true;
    }
    if (c == "absent" && n == 2)
        return fs::exists(Path(w[1])) ? Fail("%s exists", w[1].c_str()) : true;
    if (c == "size" && n == 3) {
        const size_t got = FileBytes(Path(w[1])).size();
        return got == size_t(number(2)) ? true : Fail("%s: %zu bytes", w[1].c_str(), got);
    }
    if (c == "byte" && n == 4) {  // byte FILE OFFSET VALUE, or >VALUE
        std::vector<uint8_t> b = FileBytes(Path(w[1]));
        const size_t at = size_t(number(2));
        if (at >= b.size())
            return Fail("%s has no byte %zu", w[1].c_str(), at);
        const bool above = w[3][0] == '>';
        const long want = strtol(w[3].c_str() + (above ? 1 : 0), nullptr, 0);
        if (above ? b[at] <= want : b[at] != want)
            return Fail("%s: byte %zu is %u, not %s", w[1].c_str(), at, b[at], w[3].c_str());
        return true;
    }
    if (c == "long" && n == 4) {  // long FILE OFFSET >VALUE
        std::vector<uint8_t> b = FileBytes(Path(w[1]));
        const size_t at = size_t(number(2));
        if (at + 4 > b.size())
            return Fail("%s has no long at %zu", w[1].c_str(), at);
        const bool above = w[3][0] == '>';
        const uint32_t want = uint32_t(strtoul(w[3].c_str() + (above ? 1 : 0), nullptr, 0));
        if (above ? Long(b, at) <= want : Long(b, at) != want)
            return Fail("%s: long at %zu is %u", w[1].c_str(), at, Long(b, at));
        return true;
    }
    if (c == "text" && n >= 4) {  // text FILE OFFSET WORDS...: the bytes there
        std::vector<uint8_t> b = FileBytes(Path(w[1]));
        std::string want;
        for (size_t i = 3; i < n; ++i)
            want += (i > 3 ? " " : "") + w[i];
        const size_t at = size_t(number(2));
        if (at + want.size() > b.size() || memcmp(b.data() + at, want.data(), want.size()) != 0)
            return Fail("%s: no \"%s\" at %zu", w[1].c_str(), want.c_str(), at);
        return true;
    }
    if (c == "sums" && n == 2) {  // the save file's two checksums
        std::vector<uint8_t> b = FileBytes(Path(w[1]));
        if (b.size() < 3876)
            return Fail("%s: %zu bytes", w[1].c_str(), b.size());
        if (Long(b, 3536) != SaveChecksum(b.data(), 3536))
            return Fail("%s: the main checksum is wrong", w[1].c_str());
        if (Long(b, 3872) != SaveChecksum(b.data() + 3540, 3872 - 3540))
            return Fail("%s: the extension's checksum is wrong", w[1].c_str());
        return true;
    }
    return Fail("unknown step \"%s\" with %zu words", c.c_str(), n - 1);
}

}  // namespace

int main(int argc, char** argv)
{
    bool played = false;  // the one switch of the steps that need a level really played
    const char* wine[3] = {};
    bool good = argc >= 5;
    for (int i = 5; good && i < argc; ++i) {
        if (strcmp(argv[i], "--played") == 0) {
            played = true;
        } else if (strcmp(argv[i], "--windows") == 0 && i + 3 < argc) {
            for (const char*& a : wine)
                a = argv[++i];
        } else {
            good = false;
        }
    }
    if (!good) {
        fprintf(stderr,
                "usage: vrnrun SCRIPT PROGRAM RESDIR OUTDIR [--played]"
                " [--windows RUNNER RIG CLOSER]\n");
        return 2;
    }
    Run run(argv[2], argv[3], argv[4], played);
    if (wine[0])
        run.Windows(wine[0], wine[1], wine[2]);
    return run.Script(argv[1]) ? 0 : 1;
}
