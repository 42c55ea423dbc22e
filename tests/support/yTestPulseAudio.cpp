/*
 * Runs a private PulseAudio daemon with a null sink and records what is played into it. Start
 * makes a temporary folder for the daemon's socket, log and state, and ClientEnv points clients
 * there. StartRecording runs parec on the sink's monitor and needs a started daemon; call
 * StopRecording before reading the file with Recorded, so that it is complete.
 */
#include "tests/support/yTestPulseAudio.h"

#include <fcntl.h>
#include <glob.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

bool yTestPulseAudio::Start(std::string* why)
{
    // mkdtemp writes the chosen name into this array, so it can not be a string literal.
    char dirTemplate[] = "/tmp/varnelo-pulse-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        *why = "mkdtemp failed";
        return false;
    }
    dir = dirTemplate;
    socket = dir + "/native";
    daemon = fork();
    if (daemon == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        int log = open((dir + "/daemon.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, 2);
        // These settings keep the daemon away from the user's own configuration and any PulseAudio
        // session already running.
        setenv("HOME", dir.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", (dir + "/runtime").c_str(), 1);
        setenv("PULSE_STATE_PATH", (dir + "/state").c_str(), 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
        // With -n the default script is not loaded, so the two modules given here are the ones it
        // starts with. The idle time ends a daemon left behind by a test that died.
        execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no",
               "--exit-idle-time=20", "--log-target=stderr", "--log-level=error", "-L",
               "module-null-sink sink_name=varnelo rate=22050 channels=1 format=s16le", "-L",
               native.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The socket's appearance counts as ready: 1000 tries of 10 ms make the 10 s.
    for (int i = 0; i < 1000; i++) {
        struct stat st;
        if (stat(socket.c_str(), &st) == 0)
            return true;
        if (waitpid(daemon, nullptr, WNOHANG) == daemon) {
            // The daemon is reaped already, and the destructor must not signal a pid that may
            // since belong to another process.
            daemon = -1;
            *why = "pulseaudio ended: " + Log();
            return false;
        }
        usleep(10000);
    }
    *why = "pulseaudio did not open its socket within 10 s: " + Log();
    return false;
}

std::string yTestPulseAudio::Log() const
{
    std::ifstream in(dir + "/daemon.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

yTestEnv yTestPulseAudio::ClientEnv() const
{
    return {{"PULSE_SERVER", "unix:" + socket},
            {"HOME", dir},
            {"XDG_RUNTIME_DIR", dir},
            {"PULSE_RUNTIME_PATH", dir + "/runtime"}};
}

yTestPulseAudio::~yTestPulseAudio()
{
    // The recorder is a client of the daemon, so it stops first; the folder goes last, once no
    // process uses it.
    StopRecording();
    if (daemon > 0)
        StopProcess(daemon, 5000);
    if (!dir.empty() && system(("rm -rf '" + dir + "'").c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", dir.c_str());
}

bool yTestPulseAudio::StartRecording(const std::string& file, std::string* why)
{
    StopRecording();
    recorder = fork();
    if (recorder == 0) {
        int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        for (const auto& kv : ClientEnv())
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
        execlp("parec", "parec", "--device=varnelo.monitor", "--rate=22050", "--channels=1",
               "--format=s16le", "--raw", "--latency-msec=20", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (recorder < 0) {
        *why = "fork failed";
        return false;
    }
    // Zeroed so that a file that never appears counts as empty after the loop.
    struct stat st {};
    // Waiting for the first bytes ensures that recording is under way before the caller plays
    // anything.
    for (int i = 0; i < 500 && (stat(file.c_str(), &st) != 0 || st.st_size == 0); i++)
        usleep(10000);
    if (st.st_size == 0) {
        StopRecording();
        *why = "parec recorded nothing within 5 s: " + Log();
        return false;
    }
    return true;
}

void yTestPulseAudio::StopRecording()
{
    if (recorder > 0) {
        // SIGINT lets parec finish by itself; WaitChild kills it if that takes over 5 s.
        kill(recorder, SIGINT);
        WaitChild(recorder, 5000);
    }
    recorder = -1;
}

std::vector<int16_t> yTestPulseAudio::Recorded(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // An odd last byte is dropped: 5 bytes give 2 frames.
    std::vector<int16_t> frames(bytes.size() / 2);
    memcpy(frames.data(), bytes.data(), frames.size() * 2);
    return frames;
}

std::string yTestPulseAudio::DspLibrary()
{
    glob_t g{};
    std::string found;
    if (glob("/usr/lib/*/pulseaudio/libpulsedsp.so", 0, nullptr, &g) == 0 && g.gl_pathc > 0)
        found = g.gl_pathv[0];
    globfree(&g);
    if (found.empty() && access("/usr/lib/pulseaudio/libpulsedsp.so", R_OK) == 0)
        found = "/usr/lib/pulseaudio/libpulsedsp.so";
    return found;
}
