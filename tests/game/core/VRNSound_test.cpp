// The game's sound over the recording driver, with the builder's sound
// file: the voice split, the slots' priorities and their triggers.
#include "game/core/VRNSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestSoundDrv.h"

namespace {

using Log = std::vector<std::string>;

// Given as uint32_t so that the tests can combine the bits and pass them to Car as they are.
constexpr uint32_t kShock = kSoundShock, kScreech = kSoundScreech, kScratch = kSoundScratch,
                   kCrash = kSoundCrash, kFlag = kSoundFlag;

VRNCarSoundState Car(float rpm, uint32_t effects)
{
    return {{0, 0}, rpm, effects};
}

// Runs the real sound over a driver that writes down each call as text, such as "play 0 motor1 735
// loop": the voice, the sample, the frequency and whether it repeats. The expected logs therefore
// fix the order of the calls too.
class GameSound : public ::testing::Test {
protected:
    void Open(int voices)
    {
        driver = new yTestSoundDrv(voices);
        ASSERT_TRUE(driver->Init());
        // The folder and the suffix make the file name, here snd16.yrc.
        ASSERT_TRUE(sound.Create(&graphics, driver, VARNELO_RES_DIR "/", "16")) << GetError();
        for (const VRNCarVoices& car : sound.voices) {
            // The cars differ in their engine sample, which is told apart by its pointer. The
            // names are filed under the sample, so that the log can show them.
            const std::pair<yResSound*, const char*> named[] = {
                {car.engine, car.engine == sound.voices[0].engine ? "motor1" : "motor2"},
                {car.shock, "shock"},
                {car.screechLow, "screechlo"},
                {car.screech, "screech"},
                {car.scratch, "scratch"},
                {car.sink, "sink"},
                {car.crash, "crash"},
                {car.flag, "flag"}};
            for (const auto& [res, name] : named)
                driver->names[res->sound] = name;
        }
        engineA = sound.voices[0].engine->sound->a;
    }
    void TearDown() override { delete driver; }

    // One frame: the calls it made, without the idle queries.
    Log Frame(std::vector<VRNCarSoundState> states)
    {
        // Drops what was logged before, so the result holds the calls of this one Update.
        driver->Take();
        sound.Update(states.data());
        return driver->Take();
    }

    yGraphics16 graphics;
    yTestSoundDrv* driver = nullptr;
    VRNSound sound;
    float engineA = 0;
};

// A car gets the voices divided by the cars, rounded down, but no more than three, and the second
// car's follow the first's. So 8 voices for 2 cars give 3 each from 0 and 3, while 1 voice for 2
// cars leaves none and is refused.
TEST_F(GameSound, SplitsTheVoicesBetweenTheCars)
{
    struct Case {
        int voices, cars;
        bool ok;
        int first[2], count[2];
    };
    const Case cases[] = {
        {4, 2, true, {0, 2}, {2, 2}}, {8, 2, true, {0, 3}, {3, 3}}, {8, 1, true, {0, 0}, {3, 0}},
        {1, 1, true, {0, 0}, {1, 0}}, {1, 2, false, {}, {}},        {8, 3, false, {}, {}},
        {4, 0, false, {}, {}},        {4, -1, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.voices) + " voices, " + std::to_string(c.cars) + " cars");
        VRNSound fresh;
        yTestSoundDrv drv(c.voices);
        ASSERT_TRUE(fresh.Create(&graphics, &drv, VARNELO_RES_DIR "/", "16")) << GetError();
        // Clears any older text, so that the text checked below comes from SetCars.
        ClearError();
        EXPECT_EQ(fresh.SetCars(c.cars), c.ok);
        if (!c.ok) {
            EXPECT_STREQ(GetError(), c.cars < 1 ? "sound: no cars\n" : "sound: too many cars\n");
            EXPECT_EQ(fresh.cars, 0);
            continue;
        }
        EXPECT_EQ(fresh.cars, c.cars);
        for (int k = 0; k < c.cars; k++) {
            EXPECT_EQ(fresh.voices[k].firstVoice, c.first[k]);
            EXPECT_EQ(fresh.voices[k].voiceCount, c.count[k]);
        }
        // Every voice of the cars is stopped; 6 and 7 of 8 are never used.
        std::vector<VRNCarSoundState> loud(2, Car(5000, 0x7F));
        drv.Take();
        fresh.Update(loud.data());
        for (const std::string& line : drv.Take("")) {
            // The voice is the number after the first space: "play 3 flag 22050 once" gives 3.
            const int voice = std::stoi(line.substr(line.find(' ') + 1));
            EXPECT_LT(voice, c.cars * c.count[0]) << line;
        }
    }
}

// The frequency is rpm * a / 40, with a = 294: 3000 rpm gives 22050. The steps build on each
// other, as a step logs just the change from the one before; a running engine is retuned, not
// started again.
TEST_F(GameSound, EngineStartsAtOneHundredRpm)
{
    Open(4);
    ASSERT_TRUE(sound.SetCars(2));
    // The frequencies below are worked out for this value, so the test ends here if the sample has
    // another.
    ASSERT_EQ(engineA, 294.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Step {
        float rpm;
        Log calls;
    };
    const Step steps[] = {
        {99.9f, {}},
        {100.0f, {"play 0 motor1 735 loop"}},  // 2.5 a
        {3000.0f, {"freq 0 22050"}},
        {-3000.0f, {"stop 0"}},  // below 100
        {7000.0f, {"play 0 motor1 51450 loop"}},
        {nan, {"stop 0"}},
        {99.9f, {}},
    };
    for (const Step& s : steps)
        EXPECT_EQ(Frame({Car(s.rpm, 0), Car(0, 0)}), s.calls) << s.rpm;
}

// Three voices each; the engine, scratch and screech hold them.
TEST_F(GameSound, AFlagTakesTheLowestSlotsVoice)
{
    Open(8);
    ASSERT_TRUE(sound.SetCars(2));
    const uint32_t running = kScratch | kScreech;
    EXPECT_EQ(Frame({Car(3000, running), Car(0, 0)}),
              (Log{"play 0 motor1 22050 loop", "play 1 scratch 22050 loop",
                   "play 2 screech 22050 loop"}));
    // All three voices are taken, so the flag stops the screech, which ranks lowest, and plays
    // there. The engine's call comes after it because the flag's slot is served first.
    EXPECT_EQ(Frame({Car(3000, running | kFlag), Car(0, 0)}),
              (Log{"stop 2", "play 2 flag 22050 once", "freq 0 22050"}));
    // The screech waits while the flag plays, and gets the voice back once
    // the flag has ended and its bit is gone.
    EXPECT_EQ(Frame({Car(3000, running), Car(0, 0)}), (Log{"freq 0 22050"}));
    driver->SetIdle(2, true);
    // The flag's voice is freed early in the round and the screech is served late in it, so both
    // happen in one frame.
    EXPECT_EQ(Frame({Car(3000, running), Car(0, 0)}),
              (Log{"stop 2", "freq 0 22050", "play 2 screech 22050 loop"}));
    // The second car plays on its own voices.
    EXPECT_EQ(Frame({Car(3000, running), Car(200, kFlag)}),
              (Log{"freq 0 22050", "play 3 flag 22050 once", "play 4 motor2 1470 loop"}));
}

// A one-shot keeps its voice until the driver reports it idle, even when its bit has gone, so that
// it is heard to the end.
TEST_F(GameSound, OneShotsAreFreedOnlyOnceIdle)
{
    Open(4);
    ASSERT_TRUE(sound.SetCars(2));
    // A crash: the engine's voice goes, the crash plays once.
    Frame({Car(3000, 0), Car(0, 0)});
    // The crash is served before the engine, which still holds voice 0 at that moment, so it takes
    // voice 1 although voice 0 is freed in the same frame.
    EXPECT_EQ(Frame({Car(0, kCrash), Car(0, 0)}), (Log{"play 1 crash 22050 once", "stop 0"}));
    EXPECT_EQ(Frame({Car(0, kCrash), Car(0, 0)}), Log{});
    EXPECT_EQ(Frame({Car(0, 0), Car(0, 0)}), Log{});  // still playing
    driver->SetIdle(1, true);
    EXPECT_EQ(Frame({Car(0, 0), Car(0, 0)}), (Log{"stop 1"}));
    // Sinking plays the sink; the crash bit picks the crash as it starts.
    EXPECT_EQ(Frame({Car(0, kSoundSinking), Car(0, 0)}), (Log{"play 0 sink 22050 once"}));
    // The sample is chosen at the start, so a crash bit that comes later does not replace the sink
    // already playing.
    EXPECT_EQ(Frame({Car(0, kSoundSinking | kCrash), Car(0, 0)}), Log{});
}

TEST_F(GameSound, AHeldShockStartsAgainAfterItEnds)
{
    Open(4);
    ASSERT_TRUE(sound.SetCars(1));
    EXPECT_EQ(Frame({Car(0, kShock)}), (Log{"play 0 shock 22050 once"}));
    EXPECT_EQ(Frame({Car(0, kShock)}), Log{});
    driver->SetIdle(0, true);
    // The frame that finds the shock ended just frees its voice; the held bit starts it again on
    // the next one.
    EXPECT_EQ(Frame({Car(0, kShock)}), (Log{"stop 0"}));
    EXPECT_EQ(Frame({Car(0, kShock)}), (Log{"play 0 shock 22050 once"}));
    // Bits above the low byte are not read.
    driver->SetIdle(0, true);
    EXPECT_EQ(Frame({Car(0, 0x100)}), (Log{"stop 0"}));
    EXPECT_EQ(Frame({Car(0, 0x100 | kSoundScreechLow)}), (Log{"play 0 screechlo 22050 loop"}));
    // A loop stops as soon as its bit is gone, without waiting for the voice to be idle.
    EXPECT_EQ(Frame({Car(0, 0)}), (Log{"stop 0"}));
}

TEST_F(GameSound, StopAllStopsEveryVoiceOfTheCars)
{
    Open(8);
    ASSERT_TRUE(sound.SetCars(2));
    // This leaves voices 2 and 5 silent, yet StopAll stops them as well: it goes through the cars'
    // voices without asking which are in use.
    Frame({Car(3000, kScratch), Car(3000, kFlag)});
    driver->Take();
    sound.StopAll();
    EXPECT_EQ(driver->Take(), (Log{"stop 0", "stop 1", "stop 2", "stop 3", "stop 4", "stop 5"}));
    // Everything starts afresh on the next frame.
    EXPECT_EQ(Frame({Car(3000, 0), Car(0, 0)}), (Log{"play 0 motor1 22050 loop"}));
    // Before SetCars, and after a failed one, nothing sounds.
    EXPECT_FALSE(sound.SetCars(3));
    driver->Take();
    sound.StopAll();
    EXPECT_EQ(Frame({Car(3000, 0x7F), Car(3000, 0x7F)}), Log{});
}

// The game's start fails when SetCars returns false, so playing without sound depends on every
// count being accepted here.
TEST(NoSound, TakesAnyNumberOfCars)
{
    VRNNoSound none;
    VRNBasicSound* sound = &none;
    for (int cars : {-1, 0, 1, 2, 3, 100})
        EXPECT_TRUE(sound->SetCars(cars)) << cars;
    VRNCarSoundState states[2] = {Car(3000, 0x7F), Car(3000, 0x7F)};
    sound->Update(states);
    sound->StopAll();
}

// A sound file that lacks one sample, and no file at all.
TEST(GameSoundFile, MissingPartsFailCreateWithTheManagersText)
{
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    yGraphics16 graphics;
    ySoundDrv16 driver;
    ASSERT_TRUE(driver.Init());
    {
        yResManager* manager;
        yResFile* file;
        ASSERT_TRUE(CreateResManager(&manager, &graphics, &driver));
        ASSERT_TRUE(manager->CreateResFile(temp.At("sndx.yrc").c_str(), &file)) << GetError();
        // The crash sample is the one left out of the nine.
        for (const char* name : {"sndmotor1", "sndshock", "sndscreechlo", "sndscreech",
                                 "sndscratch", "sndsink", "sndflag", "sndmotor2"}) {
            auto* res = new yResSound;
            ASSERT_TRUE(res->Create(file, name, false, 16, 294.0f, 22050.0f)) << GetError();
            // The content does not matter, so the samples are silent.
            res->sound->Clear();
        }
        ASSERT_TRUE(manager->SaveResFile(file, 2)) << GetError();
        manager->Done();
        delete manager;
    }
    // Create puts the file name straight after the folder, so the slash is needed.
    const std::string dir = temp.Path() + "/";
    VRNSound lacking;
    EXPECT_FALSE(lacking.Create(&graphics, &driver, dir.c_str(), "x"));
    EXPECT_STREQ(GetError(), "resource sndcrash of type sound not present\n");
    // A failed Create keeps no half-loaded resources behind.
    EXPECT_EQ(lacking.resources, nullptr);
    VRNSound missing;
    EXPECT_FALSE(missing.Create(&graphics, &driver, dir.c_str(), "16"));
    // Just the file name is looked for, as the temporary folder differs from run to run.
    EXPECT_NE(std::string(GetError()).find("snd16.yrc"), std::string::npos) << GetError();
    EXPECT_EQ(missing.resources, nullptr);
    // Without its samples the sound refuses even a number of cars that would otherwise fit.
    EXPECT_FALSE(missing.SetCars(1));
}

}  // namespace
