// The builder's sounds: the game's file as built, and the source reader's
// mistakes.
#include "tools/VRNDataSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "lib/dev/ySoundDrv.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/yTempFolder.h"
#include "tools/VRNDataBuilder.h"

namespace {

// LoadSamples looks the sounds up in this order and stops at the first it cannot get. A name added
// here needs an entry in kLooped too, where at() throws for a name it does not hold.
const char* const kNames[] = {"sndmotor1",  "sndmotor2", "sndshock", "sndscreechlo", "sndscreech",
                              "sndscratch", "sndsink",   "sndcrash", "sndflag"};
const std::map<std::string, bool> kLooped = {
    {"sndmotor1", true},    {"sndmotor2", true},  {"sndshock", false},
    {"sndscreechlo", true}, {"sndscreech", true}, {"sndscratch", true},
    {"sndsink", false},     {"sndcrash", false},  {"sndflag", false}};

struct Samples {
    // A copy, because the manager that holds the loaded sound is deleted before LoadSamples
    // returns.
    std::vector<int16_t> data;
    float a = 0, b = 0;
    bool stereo = false;
};

// The nine samples of a sound file, loaded with a sound driver as the game
// loads it.
bool LoadSamples(const std::string& path, std::map<std::string, Samples>* out)
{
    yGraphics16 graphics;
    ySoundDrv16 driver;
    yResManager* manager;
    if (!driver.Init() || !CreateResManager(&manager, &graphics, &driver))
        return false;
    bool ok = manager->LoadResFile(path.c_str(), nullptr);
    // After a failed load ok is already false, so the first pass leaves the loop without a lookup.
    // Either way the manager is still shut down and deleted below.
    for (const char* name : kNames) {
        yRes* res;
        if (!ok || !(ok = manager->GetRes(&res, name, "sound")))
            break;
        auto* sound = static_cast<ySound16*>(static_cast<yResSound*>(res)->sound);
        Samples& s = (*out)[name];
        s.data.assign(sound->data, sound->data + sound->length);
        s.a = sound->a;
        s.b = sound->b;
        s.stereo = sound->stereo != 0;
    }
    manager->Done();
    delete manager;
    return ok;
}

double Peak(const std::vector<int16_t>& d)
{
    // Held as int so that -32768 has a positive counterpart; it gives 32768 / 32767, just above 1.
    // A largest sample of 16384 gives about 0.5, and no samples give 0.
    int most = 0;
    for (int16_t v : d)
        most = std::max(most, std::abs(int(v)));
    return most / 32767.0;
}

double Rms(const std::vector<int16_t>& d, size_t n)
{
    double sum = 0;
    // A sound shorter than n is averaged over its own length, not padded with silence. With no
    // samples the quotient is 0 / 0, a NaN, and the tests' comparisons against it fail.
    n = std::min(n, d.size());
    for (size_t i = 0; i < n; i++)
        sum += double(d[i]) * d[i];
    return std::sqrt(sum / double(n)) / 32767.0;
}

class GameSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadSamples(VARNELO_RES_DIR "/snd16.yrc", &sounds)) << GetError();
    }
    std::map<std::string, Samples> sounds;
};

TEST_F(GameSounds, AreMonoAtTheRateWithTheEnginesPitchFactor)
{
    size_t frames = 0;
    for (const auto& [name, s] : sounds) {
        EXPECT_FALSE(s.stereo) << name;
        EXPECT_EQ(s.b, 22050.0f) << name;
        frames += s.data.size();
    }
    // Made for 3000 rpm: the game plays 3000 rpm at 3000 x a x 1.5 / 60 Hz.
    EXPECT_EQ(sounds["sndmotor1"].a, 294.0f);
    EXPECT_EQ(sounds["sndmotor2"].a, 294.0f);
    // 3000 x 294 = 882000, x 1.5 = 1323000, / 60 = 22050: at 3000 rpm the motor sounds play at the
    // rate they are stored in. Each step is a whole number that a float holds exactly, so
    // comparing for equality works.
    EXPECT_EQ(3000.0f * sounds["sndmotor1"].a * 1.5f / 60.0f, 22050.0f);
    EXPECT_LT(frames, 12u * 22050u);
}

TEST_F(GameSounds, LoopsJoinWithoutAClickAndOneShotsEndInSilence)
{
    for (const auto& [name, s] : sounds) {
        const std::vector<int16_t>& d = s.data;
        // Also keeps the 200-sample tail and d[n - 2] below within the data.
        ASSERT_GT(d.size(), 2000u) << name;
        if (!kLooped.at(name)) {
            EXPECT_EQ(d.back(), 0) << name;
            EXPECT_LT(Rms({d.end() - 200, d.end()}, 200), 0.002) << name;
            continue;
        }
        // The step over the join and its change are no larger than inside.
        int step = 0, bend = 0;
        // step is the largest difference between neighbours, bend the largest second difference:
        // 0, 10, 30 gives a step of 20 and a bend of 10.
        for (size_t i = 1; i + 1 < d.size(); i++) {
            step = std::max(step, std::abs(d[i] - d[i - 1]));
            bend = std::max(bend, std::abs(d[i + 1] - 2 * d[i] + d[i - 1]));
        }
        const size_t n = d.size();
        // The loop plays d[n - 2], d[n - 1], d[0], d[1]. A jump in level shows in the step; a join
        // that meets in level but changes slope shows only in the second differences centred on
        // d[n - 1] and on d[0].
        EXPECT_LE(std::abs(d[0] - d[n - 1]), step) << name;
        EXPECT_LE(std::abs(d[0] - 2 * d[n - 1] + d[n - 2]), bend) << name;
        EXPECT_LE(std::abs(d[1] - 2 * d[0] + d[n - 1]), bend) << name;
    }
}

TEST_F(GameSounds, PeakNearAThirdWithTheCrashLoudest)
{
    for (const auto& [name, s] : sounds) {
        EXPECT_GT(Peak(s.data), 0.1) << name;
        // Three voices at this limit would reach 1.02, which is why the crash and two motors are
        // summed separately below.
        EXPECT_LE(Peak(s.data), 0.34) << name;
    }
    // Three voices at their peaks stay below full scale.
    EXPECT_LT(Peak(sounds["sndcrash"].data) + 2 * Peak(sounds["sndmotor1"].data), 1.0);
    // Loudest in its first quarter second, against every other sound.
    const size_t quarter = 22050 / 4;
    for (const auto& [name, s] : sounds) {
        if (name != "sndcrash") {
            EXPECT_GT(Rms(sounds["sndcrash"].data, quarter), Rms(s.data, quarter)) << name;
        }
    }
    // The low-grip screech is softer than the full one.
    EXPECT_LT(Rms(sounds["sndscreechlo"].data, quarter), Rms(sounds["sndscreech"].data, quarter));
}

// The builder makes the same samples every time.
TEST_F(GameSounds, AreMadeTheSameAgain)
{
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    VRNDataBuilder builder;
    ASSERT_TRUE(builder.Init(temp.At("res"), temp.At("staging"))) << GetError();
    // The reader fills the builder and Finish writes the file, so both must succeed before the
    // load. The comparison is with the file in the resource folder, so the test also fails when
    // that was built from a source with other sounds.
    ASSERT_TRUE(ReadSoundsSource(&builder, VARNELO_DATA_DIR "/sounds.txt")) << GetError();
    ASSERT_TRUE(builder.Finish()) << GetError();
    std::map<std::string, Samples> again;
    ASSERT_TRUE(LoadSamples(temp.At("res/snd16.yrc"), &again)) << GetError();
    for (const char* name : kNames)
        EXPECT_EQ(again[name].data, sounds[name].data) << name;
}

TEST(SoundsSource, ReportsMistakesByLine)
{
    struct Case {
        std::vector<std::string> lines;
        const char* reason;
    };
    // Some limits follow from the 22050 Hz rate: a revolution takes 60 x 22050 / 3000 = 441
    // samples at 3000 rpm but about 456.2 at 2900, and 20000 Hz lies above 11025 Hz, half the
    // rate.
    const Case cases[] = {
        {{"thump s 85 0.3 0.2"}, ":1: 'thump' before the first 'file' line"},
        {{"file s.yrc 22050", "hum s 1 2"}, ":2: unknown keyword 'hum'"},
        {{"file s.yrc 22050", "thump s 85 0.3"}, ":2:"},
        {{"file s.yrc 22050", "thump s 85 0.3 1.5"}, "the peak 1.5 is not above 0 and at most 1"},
        {{"file s.yrc 22050", "thump s 85 9 0.2"}, "9 s is not 0.05 to 5 s"},
        {{"file s.yrc 22050", "chime s 1319 20000 0.4 0.2"}, "20000 Hz is not 1 Hz up to half"},
        {{"file s.yrc 22050", "engine s 2900 4 32 200 0.1 0.3"},
         "a revolution at 2900 rpm is no whole number of samples"},
        {{"file s.yrc 22050", "engine s 3000 4 31 200 0.1 0.3"}, "not an even number 2 to 200"},
        {{"file s.yrc 22050", "scrape s 4000 900 40 1 0.2"}, "the low edge is not below"},
        {{"file s.yrc 22050", "thump s 85 0.3 0.2", "thump s 85 0.3 0.2"}, "double defined"},
        {{"file s.yrc 100", "thump s 85 0.3 0.2"}, ":1:"},
    };
    for (const Case& c : cases) {
        yTempFolder temp;
        ASSERT_TRUE(temp.Made());
        {
            // The block closes the stream, so that the whole text is in the file before the reader
            // opens it.
            std::ofstream out(temp.At("sounds.txt"));
            for (const std::string& line : c.lines)
                out << line << "\n";
        }
        VRNDataBuilder builder;
        ASSERT_TRUE(builder.Init(temp.At("res"), temp.At("staging"))) << GetError();
        ClearError();
        EXPECT_FALSE(ReadSoundsSource(&builder, temp.At("sounds.txt"))) << c.lines.back();
        const std::string text = GetError() ? GetError() : "";
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

// A source that names a sound the game looks up but does not make stops
// the build in validation.
TEST(SoundsSource, AMissingExpectedSoundFailsTheBuild)
{
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    {
        std::ofstream out(temp.At("sounds.txt"));
        out << "file snd16.yrc 22050\nthump sndshock 85 0.3 0.2\nexpect sndflag sound\n";
    }
    VRNDataBuilder builder;
    ASSERT_TRUE(builder.Init(temp.At("res"), temp.At("staging"))) << GetError();
    // Reading succeeds although sndflag is not made: the expect line takes effect when Finish
    // validates the file.
    ASSERT_TRUE(ReadSoundsSource(&builder, temp.At("sounds.txt"))) << GetError();
    EXPECT_FALSE(builder.Finish());
    EXPECT_STREQ(GetError(), "validating snd16.yrc: resource sndflag of type sound not present\n");
}

}  // namespace
