#include "platform/x11/ySoundOSS.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "tests/support/yTestPulseAudio.h"

namespace {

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

}  // namespace

// Runs inside a child that has PulseAudio's OSS emulation preloaded.
CHILD_TEST(SoundOSSChild, PlaysAKnownSample)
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
    // already delivered is not delivered again: start with 300 ms of
    // silence written to the device (the fragment mixed last may be in
    // its write still).
    uint32_t silence = uint32_t(drv.rate * 2 * 3 / 10 / drv.fragmentBytes + 2);
    ASSERT_TRUE(Eventually([&] { return drv.mixCounter >= silence; }, 10000));
    drv.Play(0, sound, 22050.0f, 0, 100, 0, false);
    EXPECT_TRUE(Eventually([&] { return drv.IsVoiceIdle(0); }, 5000));
    usleep(500000);  // silence behind it, so that the sample leaves the device
    drv.Done();
    EXPECT_EQ(drv.soundProcess, -1);
    sound->Done();
    delete sound;
}

TEST(SoundOSS, PlaysBitExactThroughPulseAudio)
{
    std::string dsp = yTestPulseAudio::DspLibrary();
    ASSERT_FALSE(dsp.empty()) << "libpulsedsp.so not found (Debian package pulseaudio-utils)";
    yTestPulseAudio pa;
    std::string why;
    ASSERT_TRUE(pa.Start(&why)) << why;

    std::string recording = pa.Dir() + "/monitor.raw";
    ASSERT_TRUE(pa.StartRecording(recording, &why)) << why;

    yTestEnv env = pa.ClientEnv();
    env.push_back({"LD_PRELOAD", PreloadList(dsp)});
    yTestChildResult child = RunChild("SoundOSSChild.PlaysAKnownSample", env);
    ASSERT_EQ(child.status, 0) << child.output;

    // The monitor delivers what the sink played a little later.
    std::vector<int16_t> known = KnownSample(kSampleFrames), recorded;
    bool found = Eventually(
        [&] {
            recorded = yTestPulseAudio::Recorded(recording);
            return std::search(recorded.begin(), recorded.end(), known.begin(), known.end()) !=
                   recorded.end();
        },
        5000);
    pa.StopRecording();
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
    EXPECT_TRUE(found) << "first sound at " << firstSound << ", " << same << " frames equal, "
                       << sounding << " non-zero; the sample is not in the " << recorded.size()
                       << " recorded frames\n"
                       << child.output;
}
