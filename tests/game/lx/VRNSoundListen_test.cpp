// The listening check: a scripted run of car states through the game's
// sound and the OSS driver into PulseAudio's null sink, recorded from its
// monitor into a WAV file for a person to listen to (sound-out/listen.wav
// in the working directory, or the folder VARNELO_SOUND_OUT names).
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/VRNSound.h"
#include "lib/base/yError.h"
#include "lib/base/yPath.h"
#include "lib/base/yWholeFile.h"
#include "lib/gfx/yGraphics.h"
#include "platform/x11/ySoundOSS.h"
#include "tests/support/yTestChild.h"
#include "tests/support/yTestPulseAudio.h"

namespace {

constexpr int kRate = 22050;
constexpr int kFrameMs = 20;

// Plays states for ms milliseconds, one Update per frame.
void Hold(VRNSound* sound, float rpm1, uint32_t bits1, float rpm2, uint32_t bits2, int ms)
{
    for (int t = 0; t < ms; t += kFrameMs) {
        const VRNCarSoundState states[2] = {{{0, 0}, rpm1, bits1}, {{0, 0}, rpm2, bits2}};
        sound->Update(states);
        usleep(kFrameMs * 1000);
    }
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& frames)
{
    yWholeFile file;
    if (!file.Open(path.c_str(), 65536))
        return false;
    yOutput* out = file.GetOutput();
    const uint32_t bytes = uint32_t(frames.size() * 2);
    out->Write("RIFF", 4);
    out->WriteLongLE(36 + bytes);
    out->Write("WAVEfmt ", 8);
    out->WriteLongLE(16);
    out->WriteWordLE(1);  // PCM
    out->WriteWordLE(1);  // mono
    out->WriteLongLE(kRate);
    out->WriteLongLE(kRate * 2);
    out->WriteWordLE(2);
    out->WriteWordLE(16);
    out->Write("data", 4);
    out->WriteLongLE(bytes);
    for (int16_t v : frames)
        out->WriteWordLE(uint16_t(v));
    return file.Commit();
}

}  // namespace

// In a child with the OSS emulation preloaded: two cars over the four
// voices the game asks for.
CHILD_TEST(SoundListenChild, PlaysTheScript)
{
    ySoundDrv16LIN driver;
    ASSERT_TRUE(driver.Init(nullptr, 4, kRate, false, true)) << GetError();
    yGraphics16 graphics;
    VRNSound sound;
    ASSERT_TRUE(sound.Create(&graphics, &driver, VARNELO_RES_DIR "/", "16")) << GetError();
    ASSERT_TRUE(sound.SetCars(2)) << GetError();
    // Silence first: the sink's first rewind swallows what it had.
    usleep(400000);
    // Car 1 sweeps its engine from 800 to 7000 rpm and back to idle.
    for (int rpm = 800; rpm <= 7000; rpm += 50)
        Hold(&sound, float(rpm), 0, 0, 0, kFrameMs);
    for (int rpm = 7000; rpm >= 1000; rpm -= 200)
        Hold(&sound, float(rpm), 0, 0, 0, kFrameMs);
    Hold(&sound, 2500, kSoundScreechLow, 0, 0, 700);
    Hold(&sound, 3500, kSoundScreech, 0, 0, 900);
    Hold(&sound, 3000, kSoundScratch, 0, 0, 900);
    Hold(&sound, 3000, kSoundShock, 0, 0, 600);
    Hold(&sound, 2800, kSoundFlag, 0, 0, kFrameMs);
    Hold(&sound, 2800, 0, 0, 0, 700);
    // Two cars: the second engine joins, then car 2 crashes and car 1 sinks.
    Hold(&sound, 2800, 0, 1800, 0, 1200);
    Hold(&sound, 4200, kSoundScreech, 3000, kSoundScratch, 800);
    Hold(&sound, 3000, 0, 0, kSoundCrash, 1800);
    Hold(&sound, 0, kSoundSinking, 2000, 0, 1600);
    sound.StopAll();
    usleep(600000);
    driver.Done();
}

TEST(SoundListen, ScriptedCarsThroughTheOSSDriver)
{
    std::string dsp = yTestPulseAudio::DspLibrary();
    ASSERT_FALSE(dsp.empty()) << "libpulsedsp.so not found (Debian package pulseaudio-utils)";
    yTestPulseAudio pa;
    std::string why;
    ASSERT_TRUE(pa.Start(&why)) << why;
    const std::string raw = pa.Dir() + "/listen.raw";
    ASSERT_TRUE(pa.StartRecording(raw, &why)) << why;
    yTestEnv env = pa.ClientEnv();
    env.push_back({"LD_PRELOAD", PreloadList(dsp)});
    yTestChildResult child = RunChild("SoundListenChild.PlaysTheScript", env, 90000);
    usleep(300000);  // the monitor delivers a little later
    pa.StopRecording();
    ASSERT_EQ(child.status, 0) << child.output;

    std::vector<int16_t> frames = yTestPulseAudio::Recorded(raw);
    ASSERT_GT(frames.size(), size_t(kRate * 10)) << "recorded too little";
    double sum = 0;
    int peak = 0;
    for (int16_t v : frames) {
        sum += double(v) * v;
        peak = std::max(peak, std::abs(int(v)));
    }
    const double rms = std::sqrt(sum / double(frames.size())) / 32768.0;
    EXPECT_GT(rms, 0.005) << "the recording is silent";
    EXPECT_LT(peak, 32767) << "the recording reaches full scale";

    const char* folder = getenv("VARNELO_SOUND_OUT");
    const std::string out = folder && *folder ? folder : "sound-out";
    ASSERT_TRUE(IsDirectory(out.c_str()) || CreateDirectoryPath(out.c_str())) << GetError();
    EXPECT_TRUE(WriteWav(out + "/listen.wav", frames)) << GetError();
    printf("recorded %.1f s, rms %.4f, peak %d: %s/listen.wav\n", double(frames.size()) / kRate,
           rms, peak, out.c_str());
}
