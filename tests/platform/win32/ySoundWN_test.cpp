// The wave-output driver for real: Wine's winmm plays through ALSA, whose
// default device (ALSA_CONFIG_PATH, set by the test's environment) is the
// file plugin over a null device, so the capture holds every sample played.
// The capture must show, from the first sound on, exactly the buffers that
// the portable mixer gives for the same voices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "platform/win32/ySoundWN.h"
#include "tests/platform/win32/yWinTestUtil.h"

namespace {

using yWinTest::PumpUntil;

const char* CapturePath()
{
    return getenv("VARNELO_WAVE_CAPTURE");
}

std::vector<int16_t> ReadCapture()
{
    std::string path = std::string("Z:") + CapturePath();
    for (char& c : path)
        if (c == '/')
            c = '\\';
    std::vector<int16_t> samples;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return samples;
    int16_t buffer[4096];
    size_t n;
    while ((n = fread(buffer, 2, 4096, f)) > 0)
        samples.insert(samples.end(), buffer, buffer + n);
    fclose(f);
    return samples;
}

// One Play or QueueSound, for the driver and for the reference voices.
struct VoiceCall {
    bool queue;
    int voice;
    int sound;  // index into the test's sounds
    float frequency;
    uint32_t start;
    int volume, balance;
    bool loop;
};

struct Case {
    const char* what;
    int voices;
    bool stereo;
    std::vector<VoiceCall> calls;
};

class WNSoundCapture : public testing::Test {
protected:
    void SetUp() override
    {
        if (!CapturePath())
            GTEST_SKIP() << "needs VARNELO_WAVE_CAPTURE and ALSA_CONFIG_PATH";
        // A rising ramp, a stereo chirp and two tones: every first sample is
        // non-zero, so the capture shows where the sound begins.
        sounds.push_back(MakeSound(false, 700, [](uint32_t i) { return 0.1f + i * 0.001f; }));
        sounds.push_back(
            MakeSound(true, 900, [](uint32_t i) { return std::sin(i * i * 1e-4f + 1.f); }));
        sounds.push_back(
            MakeSound(false, 300, [](uint32_t i) { return std::sin(i * 0.3f + 0.5f); }));
        sounds.push_back(
            MakeSound(false, 5000, [](uint32_t i) { return std::cos(i * 0.05f) * 0.8f; }));
    }
    void TearDown() override
    {
        for (ySound* s : sounds)
            delete s;
    }

    ySound* MakeSound(bool stereo, uint32_t length, const std::function<float(uint32_t)>& f)
    {
        ySound* s = nullptr;
        EXPECT_TRUE(silent.CreateSound(&s, stereo, length, 0.f, 0.f));
        for (uint32_t i = 0; i < length; i++)
            s->SetStereo(i, f(i), -f(i) * 0.5f);
        return s;
    }

    // Runs the calls on the driver while the output is paused, so that they
    // all start in the same buffer; false when a buffer was mixed meanwhile.
    bool RunPaused(ySoundDrv16WN& drv, const std::vector<VoiceCall>& calls)
    {
        waveOutPause(drv.state->waveOut);
        // Buffers returned before the pause are mixed first.
        uint32_t before;
        do {
            before = drv.MixCount();
            yWinTest::PumpFor(150);
        } while (drv.MixCount() != before);
        for (const VoiceCall& c : calls) {
            if (c.queue)
                drv.QueueSound(c.voice, sounds[c.sound], c.frequency, c.start, c.volume, c.balance,
                               c.loop);
            else
                drv.Play(c.voice, sounds[c.sound], c.frequency, c.start, c.volume, c.balance,
                         c.loop);
        }
        bool same = drv.MixCount() == before;
        waveOutRestart(drv.state->waveOut);
        return same;
    }

    std::vector<int16_t> Reference(const Case& c, uint32_t bufferBytes, int buffers)
    {
        std::vector<yMixVoice> voices(size_t(c.voices), yMixVoice{});
        for (const VoiceCall& v : c.calls) {
            yMixSound s;
            EXPECT_TRUE(yMixPrepare(&s, sounds[v.sound], v.frequency, v.start, v.volume, v.balance,
                                    v.loop, c.stereo));
            if (!v.queue)
                yMixClear(&voices[v.voice].current);
            yMixClear(&voices[v.voice].queued);
            yMixActivate(v.queue ? &voices[v.voice].queued : &voices[v.voice].current, s);
        }
        std::vector<int16_t> out(bufferBytes / 2 * buffers);
        for (int b = 0; b < buffers; b++)
            yMixFragment(voices.data(), c.voices, yMixVoiceShift(c.voices), c.stereo, 22050,
                         out.data() + b * bufferBytes / 2, bufferBytes);
        return out;
    }

    ySoundDrv16 silent;
    std::vector<ySound*> sounds;
};

TEST_F(WNSoundCapture, CaptureHoldsTheMixersBuffers)
{
    const Case cases[] = {
        {"one voice", 1, false, {{false, 0, 0, 22050.f, 0, 100, 0, false}}},
        {"a sound at half speed, then a queued one",
         2,
         false,
         {{false, 1, 0, 11025.f, 100, 80, 0, false}, {true, 1, 2, 22050.f, 0, 100, 0, false}}},
        {"a loop", 1, false, {{false, 0, 2, 22050.f, 0, 100, 0, true}}},
        {"four voices, volumes and balance",
         4,
         true,
         {{false, 0, 0, 22050.f, 0, 100, 0, false},
          {false, 1, 1, 30000.f, 0, 70, -40, true},
          {false, 2, 2, 8000.f, 10, 50, 100, true},
          {false, 3, 3, 22050.f, 0, 100, 30, false}}},
    };
    const int kCompared = 6;  // buffers
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> capture;
        uint32_t bufferBytes;
        {
            ySoundDrv16WN drv;
            ASSERT_TRUE(drv.Init(c.voices, 22050, c.stereo)) << GetError();
            bufferBytes = drv.bufferBytes;
            ASSERT_TRUE(PumpUntil([&] { return drv.MixCount() >= 3; }, 5000));
            ASSERT_TRUE(RunPaused(drv, c.calls));
            uint32_t started = drv.MixCount();
            ASSERT_TRUE(
                PumpUntil([&] { return drv.MixCount() >= started + kCompared + 6; }, 10000));
            drv.Done();
        }
        capture = ReadCapture();
        std::vector<int16_t> expected = Reference(c, bufferBytes, kCompared);
        ASSERT_NE(expected[0], 0);
        size_t first = 0;
        while (first < capture.size() && capture[first] == 0)
            first++;
        ASSERT_GE(capture.size(), first + expected.size()) << capture.size() << " samples captured";
        size_t off = 0;
        while (off < expected.size() && capture[first + off] == expected[off])
            off++;
        EXPECT_EQ(off, expected.size()) << "first difference at sample " << off << ": "
                                        << capture[first + off] << " for " << expected[off];
        // The sound starts at a buffer's start.
        EXPECT_EQ(first * 2 % bufferBytes, 0u) << first;
    }
}

TEST(WNSound, InitRefusesWhatItCannotPlay)
{
    if (!CapturePath())
        GTEST_SKIP() << "needs a wave device";
    ySoundDrv16WN three;
    EXPECT_FALSE(three.Init(3, 22050, false));
    EXPECT_STREQ(GetError(), "16WN: invalid number of channels\n");

    ySoundDrv16WN drv;
    ASSERT_TRUE(drv.Init(1, 11025, false)) << GetError();
    EXPECT_EQ(drv.bufferBytes, 1024u);
    EXPECT_EQ(ySoundDrv16WN::BufferBytes(22050, false), 2048u);
    EXPECT_EQ(ySoundDrv16WN::BufferBytes(22050, true), 4096u);
    {
        // A second driver fails and, going, leaves the first one running.
        ySoundDrv16WN second;
        EXPECT_FALSE(second.Init(4, 22050, false));
        EXPECT_STREQ(GetError(), "16WN: existing instance\n");
        second.Done();
    }
    uint32_t mixed = drv.MixCount();
    EXPECT_TRUE(PumpUntil([&] { return drv.MixCount() >= mixed + 3; }, 5000));

    // Bad input is refused as the OSS driver refuses it: the voice stays idle.
    ySound* s = nullptr;
    ASSERT_TRUE(drv.CreateSound(&s, false, 100, 0.f, 0.f));
    s->Clear();
    drv.Play(1, s, 22050.f, 0, 100, 0, false);
    drv.Play(-1, s, 22050.f, 0, 100, 0, false);
    EXPECT_TRUE(drv.IsVoiceIdle(1));
    drv.Play(0, s, NAN, 0, 100, 0, false);
    EXPECT_TRUE(drv.IsVoiceIdle(0));
    drv.Play(0, s, 22050.f, 0x80000000u, 100, 0, false);
    EXPECT_TRUE(drv.IsVoiceIdle(0));
    drv.Play(0, s, 22050.f, 0, 100, 0, true);
    EXPECT_FALSE(drv.IsVoiceIdle(0));
    drv.SetVoiceFrequency(0, NAN);
    drv.SetVoiceFrequency(5, 100.f);
    drv.StopVoice(0);
    EXPECT_TRUE(drv.IsVoiceIdle(0));

    // Done returns after the thread has ended.
    HANDLE thread = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), drv.thread, GetCurrentProcess(), &thread,
                                SYNCHRONIZE, FALSE, 0));
    drv.Done();
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    delete s;

    // And the next driver may start.
    ySoundDrv16WN again;
    EXPECT_TRUE(again.Init(2, 22050, true)) << GetError();
}

// Run without a sound driver in Wine (VARNELO_EXPECT_NO_WAVE).
TEST(WNSoundMissing, NoDevice)
{
    if (!getenv("VARNELO_EXPECT_NO_WAVE"))
        GTEST_SKIP() << "needs Wine's sound drivers switched off";
    ySoundDrv16WN drv;
    EXPECT_FALSE(drv.Init(4, 22050, false));
    EXPECT_STREQ(GetError(), "failed to access sound device (MMSYS: device not present)\n");
    ySoundDrv16WN next;  // the failure left no instance behind
    EXPECT_FALSE(next.Init(4, 22050, false));
    EXPECT_STREQ(GetError(), "failed to access sound device (MMSYS: device not present)\n");
}

}  // namespace
