/*
 * The tests run the OSS sound driver against a fake device, in child processes. A parent test
 * starts a child with the fake's library preloaded and its behaviour chosen through environment
 * variables. The child opens the driver, watches the mix counter that advances as fragments are
 * mixed, shuts down and prints a line for the parent to compare. Further tests cover a device that
 * blocks in a write and a main process that is killed. The missing device is tried in the test
 * process itself, since Init fails there without leaving a sound process.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>

#include <gtest/gtest.h>

#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "platform/x11/ySoundOSS.h"
#include "tests/support/yTestChild.h"

namespace {

using Env = yTestEnv;
// The preloaded library and drv.Init both get this path; they have to agree for the fake to stand
// in for the device.
const char* kFakePath = "/dev/varnelo-fake-dsp";

// The parameter is a copy, so a row's own settings stay as they are.
Env FakeEnv(Env extra)
{
    extra.push_back({"LD_PRELOAD", PreloadList(VARNELO_FAKE_DSP)});
    extra.push_back({"VARNELO_FAKE_DSP_PATH", kFakePath});
    return extra;
}

// An unset variable gives the default and a set one goes through atoi: TUNE=0 switches tuning off,
// while no TUNE at all leaves it on.
int EnvInt(const char* name, int otherwise)
{
    const char* v = getenv(name);
    return v ? atoi(v) : otherwise;
}

}  // namespace

// In a child with the fake device: Init with the arguments from the
// environment, report the outcome on one line, shut down.
CHILD_TEST(SoundOSSFakeChild, Negotiate)
{
    ySoundDrv16LIN drv;
    bool ok = drv.Init(kFakePath, EnvInt("VOICES", 4), 22050, false, EnvInt("TUNE", 1) != 0);
    // The error text brings its own newline, so the format has none.
    if (!ok) {
        printf("RESULT error %s", GetError());
        return;
    }
    // The id is kept here because Done sets soundProcess back to -1.
    pid_t sound = drv.soundProcess;
    // A counter that does not move within 5 s is reported as "mixed no" instead of hanging the
    // child.
    bool mixed = Eventually([&] { return drv.mixCounter > 0; }, 5000);
    // Signal 0 still finds a process that has ended but was not reaped, so the ESRCH below shows
    // more than that it stopped.
    drv.Done();
    // Done has reaped the process: nothing with its id is left.
    printf("RESULT ok %d Hz %d bytes %d voices, mixed %s, reaped %s\n", drv.rate, drv.fragmentBytes,
           drv.numVoices, mixed ? "yes" : "no",
           kill(sound, 0) == -1 && errno == ESRCH ? "yes" : "no");
}

TEST(SoundOSSFake, Negotiation)
{
    // The result is the child's RESULT line after that word, newline included. Four fragments of
    // 2048 bytes and two of 4096 both make 8192. Where the fake doubles its blocks above 21000 Hz,
    // 20480 Hz keeps them at 4096 but 22050 Hz gives 8192. A rate may fall short by a quarter:
    // 22050 * 0.75 is 16537.5, so 17000 passes and 16000 is refused.
    struct Row {
        const char* what;
        Env env;
        std::string result;
    } rows[] = {
        {"four fragments as asked", {}, "ok 22050 Hz 2048 bytes 4 voices, mixed yes, reaped yes\n"},
        {"fewer fragments: two of twice the size",
         {{"VARNELO_FAKE_DSP_FRAGMENTS", "2"}},
         "ok 22050 Hz 4096 bytes 4 voices, mixed yes, reaped yes\n"},
        {"two large blocks: a lower rate gives small ones",
         {{"VARNELO_FAKE_DSP_FRAGMENTS", "2"}, {"VARNELO_FAKE_DSP_DOUBLE_ABOVE", "21000"}},
         "ok 20480 Hz 4096 bytes 4 voices, mixed yes, reaped yes\n"},
        {"two large blocks at every rate: back to the asked rate",
         {{"VARNELO_FAKE_DSP_FRAGMENTS", "2"}, {"VARNELO_FAKE_DSP_DOUBLE_ABOVE", "0"}},
         "ok 22050 Hz 8192 bytes 4 voices, mixed yes, reaped yes\n"},
        {"no tuning asked for",
         {{"VARNELO_FAKE_DSP_FRAGMENTS", "2"},
          {"VARNELO_FAKE_DSP_DOUBLE_ABOVE", "21000"},
          {"TUNE", "0"}},
         "ok 22050 Hz 8192 bytes 4 voices, mixed yes, reaped yes\n"},
        {"a rate within a quarter is taken",
         {{"VARNELO_FAKE_DSP_RATE", "17000"}},
         "ok 17000 Hz 2048 bytes 4 voices, mixed yes, reaped yes\n"},
        {"a refused rate",
         {{"VARNELO_FAKE_DSP_RATE", "16000"}},
         "error can not set speed in /dev/varnelo-fake-dsp (requested speed not supported)\n"},
        {"another format",
         {{"VARNELO_FAKE_DSP_FORMAT", "8"}},
         "error can not set format in /dev/varnelo-fake-dsp (requested format not supported)\n"},
        {"a failing format request",
         {{"VARNELO_FAKE_DSP_FORMAT", "-1"}},
         "error can not set format in /dev/varnelo-fake-dsp (Invalid argument)\n"},
        {"stereo where mono was asked",
         {{"VARNELO_FAKE_DSP_CHANNELS", "1"}},
         "error can not set channel mode in /dev/varnelo-fake-dsp (requested mode not "
         "supported)\n"},
        {"a failing channel request",
         {{"VARNELO_FAKE_DSP_CHANNELS", "-1"}},
         "error can not set channel mode in /dev/varnelo-fake-dsp (Invalid argument)\n"},
        {"a busy device",
         {{"VARNELO_FAKE_DSP_BUSY", "1"}},
         "error can not open /dev/varnelo-fake-dsp (Device or resource busy)\n"},
        {"3 voices give 4",
         {{"VOICES", "3"}},
         "ok 22050 Hz 2048 bytes 4 voices, mixed yes, reaped yes\n"},
        {"9 voices give 8",
         {{"VOICES", "9"}},
         "ok 22050 Hz 2048 bytes 8 voices, mixed yes, reaped yes\n"},
        {"one voice",
         {{"VOICES", "1"}},
         "ok 22050 Hz 2048 bytes 1 voices, mixed yes, reaped yes\n"},
    };
    for (const Row& row : rows) {
        yTestChildResult child = RunChild("SoundOSSFakeChild.Negotiate", FakeEnv(row.env), 20000);
        EXPECT_EQ(child.status, 0) << row.what << "\n" << child.output;
        size_t at = child.output.find("RESULT ");
        ASSERT_NE(at, std::string::npos) << row.what << "\n" << child.output;
        // The start skips the 7 characters of "RESULT ", and taking 6 from the length keeps the
        // newline. With at = 0 and the newline at 9, "RESULT ok\n" yields 3 characters, "ok\n".
        std::string line = child.output.substr(at + 7, child.output.find('\n', at) - at - 6);
        EXPECT_EQ(line, row.result) << row.what;
    }
}

// The children run where they are asked for and are no disabled tests of
// the program, so a test run lists nothing that did not run.
TEST(SoundOSSFake, ChildTestsRunOnlyInTheirChild)
{
    const testing::UnitTest* unit = testing::UnitTest::GetInstance();
    EXPECT_EQ(unit->reportable_disabled_test_count(), 0);
    for (int i = 0; i < unit->total_test_suite_count(); i++)
        EXPECT_STRNE(unit->GetTestSuite(i)->name(), "SoundOSSFakeChild");
    // The same child test must still run when asked for by name; the line with "1 test." shows
    // that the child ran it and nothing else.
    yTestChildResult child =
        RunChild("SoundOSSFakeChild.Negotiate", FakeEnv({{"VOICES", "1"}}), 20000);
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test."), std::string::npos) << child.output;
}

// In a child with a fake device whose writes block: shut down once the
// sound process is held in a write.
CHILD_TEST(SoundOSSFakeChild, StopsOnABlockedDevice)
{
    ySoundDrv16LIN drv;
    ASSERT_TRUE(drv.Init(kFakePath, 4, 22050, false, true)) << GetError();
    // The device is a pipe: the fragment mixed after those that fill it
    // is written next and blocks.
    int capacity = fcntl(drv.descriptor, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    // With a capacity of 65536 and fragments of 2048 bytes, 32 fragments fill the pipe and the
    // 33rd blocks. The counter reaching 33 means that this one is mixed and its write is next.
    uint32_t blocked = uint32_t(capacity / drv.fragmentBytes + 1);
    ASSERT_TRUE(Eventually([&] { return drv.mixCounter >= blocked; }, 5000));
    pid_t sound = drv.soundProcess;
    long start = MonotonicMs();
    drv.Done();
    long took = MonotonicMs() - start;
    // Done may not wait for the blocked write to finish; it has its own bound, and 2 s are added
    // for a slow machine.
    EXPECT_LE(took, ySoundDrv16LIN::kStopBoundMs + 2000);
    printf("RESULT stopped, reaped %s\n", kill(sound, 0) == -1 && errno == ESRCH ? "yes" : "no");
}

TEST(SoundOSSFake, ShutDownEndsASoundProcessHeldByTheDevice)
{
    yTestChildResult child = RunChild("SoundOSSFakeChild.StopsOnABlockedDevice",
                                      FakeEnv({{"VARNELO_FAKE_DSP_BLOCK", "1"}}), 10000);
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_NE(child.output.find("RESULT stopped, reaped yes\n"), std::string::npos) << child.output;
}

TEST(SoundOSSFake, MissingDevice)
{
    ySoundDrv16LIN drv;
    ClearError();
    EXPECT_FALSE(drv.Init("/nonexistent/dsp", 4, 22050, false, true));
    EXPECT_STREQ(GetError(), "can not access /nonexistent/dsp (No such file or directory)\n");
    // A failed Init must leave no process and no voices behind.
    EXPECT_EQ(drv.soundProcess, -1);
    EXPECT_EQ(drv.voices, nullptr);
    ClearError();
}

// In a child with the fake device: starts the driver, plays, reports the
// sound process and waits to be killed.
CHILD_TEST(SoundOSSFakeChild, HoldsTheDevice)
{
    ySoundDrv16LIN drv;
    ASSERT_TRUE(drv.Init(kFakePath, 4, 22050, false, true)) << GetError();
    ySound* sound = nullptr;
    ASSERT_TRUE(drv.CreateSound(&sound, false, 100, 0.0f, 22050.0f));
    sound->SineWave(10.0f);
    drv.Play(0, sound, 22050.0f, 0, 100, 0, true);
    printf("sound-pid %d\n", int(drv.soundProcess));
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // not see the id while this process sleeps.
    fflush(stdout);
    // The sleep is limited, so the child ends by itself if the parent never kills it.
    sleep(30);
}

TEST(SoundOSSFake, SoundProcessEndsWhenTheMainProcessIsKilled)
{
    // Orphans come to this process, so that it can reap and count them.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int out = -1;
    pid_t child = StartChild("SoundOSSFakeChild.HoldsTheDevice", FakeEnv({}), &out);
    ASSERT_GT(child, 0);
    std::string output;
    bool started =
        ReadChild(out, &output, "sound-pid ", 20000) && ReadChild(out, &output, "\n", 2000);
    size_t at = output.find("sound-pid ");
    // FAIL returns from the test, so the child is killed and reaped first.
    if (!started || at == std::string::npos) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << output;
    }
    // Ten is the length of "sound-pid ".
    pid_t sound = pid_t(atoi(output.c_str() + at + 10));
    ASSERT_GT(sound, 0);
    // SIGKILL can not be caught, so Done never runs and the sound process has to notice the death
    // by itself.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);

    int status = 0;
    pid_t got = 0;
    Eventually(
        [&] {
            // __WALL also waits for a child that was made by clone with another exit signal than
            // SIGCHLD. WNOHANG returns 0 while it still runs, which keeps the polling going; an
            // error, -1, ends it.
            got = waitpid(sound, &status, __WALL | WNOHANG);
            return got != 0;
        },
        5000);
    // A sound process that is still running is ended before the assertion leaves the test.
    if (got != sound)
        kill(sound, SIGKILL);
    ASSERT_EQ(got, sound) << "the sound process outlived the main process by 5 s";
    // It must have left by its own exit with code 1, not through a signal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Read after the sound process has ended, so that its last message is in the output.
    ReadChild(out, &output, nullptr, 2000);
    close(out);
    EXPECT_NE(output.find("ERROR: main process died unexpectedly\n"), std::string::npos) << output;
}
