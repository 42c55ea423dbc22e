#include "platform/x11/ySoundOSS.h"

#include <glob.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <thread>

#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "tests/platform/x11/ySoundOSSChild.h"

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

std::string PulseDsp()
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

// A known sample: noise from a fixed generator, never silent.
std::vector<int16_t> KnownSample(size_t frames)
{
    std::vector<int16_t> values(frames);
    uint32_t x = 12345;
    for (auto& v : values) {
        x = x * 1103515245u + 12345u;
        v = int16_t(x >> 16);
        if (v == 0)
            v = 1;
    }
    return values;
}

constexpr size_t kSampleFrames = 6000;

// A PulseAudio daemon of our own: private runtime folder and socket, a null
// sink at 22050 Hz mono, no configuration scripts. It exits by itself when
// idle, should the test die before stopping it.
class PulseAudio {
public:
    bool Start(std::string* why)
    {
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
            setenv("HOME", dir.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
            setenv("PULSE_RUNTIME_PATH", (dir + "/runtime").c_str(), 1);
            setenv("PULSE_STATE_PATH", (dir + "/state").c_str(), 1);
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            std::string native = "module-native-protocol-unix auth-anonymous=1 socket=" + socket;
            execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no",
                   "--exit-idle-time=20", "--log-target=stderr", "--log-level=error", "-L",
                   "module-null-sink sink_name=varnelo rate=22050 channels=1 format=s16le", "-L",
                   native.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 1000; i++) {
            struct stat st;
            if (stat(socket.c_str(), &st) == 0)
                return true;
            if (waitpid(daemon, nullptr, WNOHANG) == daemon) {
                daemon = -1;
                *why = "pulseaudio ended: " + Log();
                return false;
            }
            usleep(10000);
        }
        *why = "pulseaudio did not open its socket within 10 s: " + Log();
        return false;
    }

    std::string Log()
    {
        std::ifstream in(dir + "/daemon.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    Env ClientEnv() const
    {
        return {{"PULSE_SERVER", "unix:" + socket},
                {"HOME", dir},
                {"XDG_RUNTIME_DIR", dir},
                {"PULSE_RUNTIME_PATH", dir + "/runtime"}};
    }

    ~PulseAudio()
    {
        if (daemon > 0) {
            kill(daemon, SIGTERM);
            soundtest::WaitChild(daemon, 5000);  // kills it after the bound
        }
        if (!dir.empty() && system(("rm -rf '" + dir + "'").c_str()) != 0)
            fprintf(stderr, "could not remove %s\n", dir.c_str());
    }

    std::string dir, socket;
    pid_t daemon = -1;
};

// parec on the sink's monitor, writing raw 16-bit mono into a file.
pid_t StartRecording(const PulseAudio& pa, const std::string& file)
{
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        for (const auto& kv : pa.ClientEnv())
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
        execlp("parec", "parec", "--device=varnelo.monitor", "--rate=22050", "--channels=1",
               "--format=s16le", "--raw", "--latency-msec=20", static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

}  // namespace

// Runs inside a child that has PulseAudio's OSS emulation preloaded.
TEST(SoundOSSChild, DISABLED_PlaysAKnownSample)
{
    ySoundDrv16LIN drv;
    ASSERT_TRUE(drv.Init(nullptr, 1, 22050, false, true)) << GetError();
    printf("negotiated %d Hz, %d bytes\n", drv.rate, drv.fragmentBytes);
    ASSERT_EQ(drv.rate, 22050);
    ySound* sound = nullptr;
    ASSERT_TRUE(drv.CreateSound(&sound, false, kSampleFrames, 0.0f, 22050.0f));
    std::vector<int16_t> known = KnownSample(kSampleFrames);
    memcpy(static_cast<ySound16*>(sound)->data, known.data(), known.size() * 2);
    // The stream's first data makes the sink rewind, and what its monitor
    // already delivered is not delivered again: start with silence.
    usleep(300000);
    drv.Play(0, sound, 22050.0f, 0, 100, 0, false);
    for (int i = 0; i < 500 && !drv.IsVoiceIdle(0); i++)
        usleep(10000);
    EXPECT_TRUE(drv.IsVoiceIdle(0));
    usleep(500000);  // silence behind it, so that the sample leaves the device
    drv.Done();
    EXPECT_EQ(drv.soundProcess, -1);
    sound->Done();
    delete sound;
}

TEST(SoundOSS, PlaysBitExactThroughPulseAudio)
{
    std::string dsp = PulseDsp();
    ASSERT_FALSE(dsp.empty()) << "libpulsedsp.so not found (Debian package pulseaudio-utils)";
    PulseAudio pa;
    std::string why;
    ASSERT_TRUE(pa.Start(&why)) << why;

    std::string recording = pa.dir + "/monitor.raw";
    pid_t parec = StartRecording(pa, recording);
    ASSERT_GT(parec, 0);
    struct stat st {};
    for (int i = 0; i < 500 && (stat(recording.c_str(), &st) != 0 || st.st_size == 0); i++)
        usleep(10000);
    ASSERT_GT(st.st_size, 0) << "parec recorded nothing: " << pa.Log();

    Env env = pa.ClientEnv();
    env.push_back({"LD_PRELOAD", soundtest::PreloadList(dsp)});
    soundtest::ChildResult child =
        soundtest::RunChild("SoundOSSChild.DISABLED_PlaysAKnownSample", env);
    usleep(200000);
    kill(parec, SIGINT);
    soundtest::WaitChild(parec, 5000);
    ASSERT_EQ(child.status, 0) << child.output;

    std::ifstream in(recording, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int16_t> recorded(bytes.size() / 2);
    memcpy(recorded.data(), bytes.data(), recorded.size() * 2);
    std::vector<int16_t> known = KnownSample(kSampleFrames);
    auto at = std::search(recorded.begin(), recorded.end(), known.begin(), known.end());
    size_t firstSound = 0;
    while (firstSound < recorded.size() && recorded[firstSound] == 0)
        firstSound++;
    size_t same = 0;
    while (firstSound + same < recorded.size() && same < known.size() &&
           recorded[firstSound + same] == known[same])
        same++;
    size_t sounding = 0;
    for (int16_t v : recorded)
        sounding += v != 0;
    EXPECT_NE(at, recorded.end()) << "first sound at " << firstSound << ", " << same
                                  << " frames equal, " << sounding
                                  << " non-zero; the sample is not in the " << recorded.size()
                                  << " recorded frames\n"
                                  << child.output;
}
