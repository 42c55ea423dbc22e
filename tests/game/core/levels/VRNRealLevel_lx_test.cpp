// Level 1 of the built res/ played in process by a recorded key script
// (data/meadow_level1.keys, written by vrnrecord's autopilot): replayed on
// the memory screen at 20 ms a frame it takes every flag within the level's
// time, and the level-made dialog comes. The script's text form is read and
// written here too.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "game/core/VRNGame.h"
#include "game/core/VRNSound.h"
#include "game/screens/VRNEndLevelDialogs.h"
#include "lib/base/yError.h"
#include "tests/game/core/levels/VRNGamePlay.h"
#include "tests/game/core/levels/VRNKeyScript.h"

namespace {

using RealLevelPlay = GamePlay;

// The lambda below notes the moment the last flag is taken while the game runs, and the checks
// after Run compare those notes with the limits read beforehand.
TEST_F(RealLevelPlay, ARecordedScriptMakesLevelOneWithinItsLimit)
{
    VRNKeyScript keyScript;
    std::string error;
    ASSERT_TRUE(keyScript.Read(std::string(VARNELO_TEST_DATA_DIR) + "/meadow_level1.keys", &error))
        << error;
    ASSERT_EQ(keyScript.level, 1);
    // Set before the level starts, because the recorded keys fit only the gearbox they were
    // recorded with.
    config.automaticGearbox[0] = keyScript.automatic ? 1 : 0;
    StartLevel(1);
    ASSERT_TRUE(game);
    // Kept from level 1 now, because the game has moved on to level 2 by the time Run returns.
    const int flags = game->flagCount, limit = game->timeLimit;
    ASSERT_GT(flags, 0);
    int lastFlagFrame = -1, madeFrame = -1, timeOuts = 0;
    int64_t raceAtLastFlag = -1;
    bool allCollected = false;
    // Script frame 0 is applied when f is 1, so frame f plays script frame f - 1.
    script = [&](int f) {
        keyScript.Apply(f - 1, &keyboard());
        if (Dialog<VRNTimeOutDialog>()) {
            ++timeOuts;
            Type(kKeyEscape);
            return;
        }
        // The level check keeps level 2's flags out of this, and lastFlagFrame < 0 lets only the
        // first such frame count.
        if (game->currentLevel == 1 && game->flagsRemaining == 0 && lastFlagFrame < 0) {
            lastFlagFrame = f;
            // The same race time that the recorder holds against timeLimit to decide that time is
            // up.
            raceAtLastFlag = int64_t(game->clock) - game->preStartTime;
            allCollected = game->collectedCount[0] == flags;
            for (int k = 0; k < flags; ++k)
                allCollected = allCollected && game->collected[k] == 1;
        }
        OkThenLeave(f, &madeFrame);
    };
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_EQ(timeOuts, 0);
    ASSERT_GE(lastFlagFrame, 0) << "flags left: " << game->flagsRemaining;
    EXPECT_TRUE(allCollected);
    EXPECT_LE(raceAtLastFlag, limit);
    // The recorder stops in the frame after the keys that took the last flag. A script of 100
    // frames plays its last keys at f = 100, and their effect shows at f = 101.
    EXPECT_LE(lastFlagFrame, keyScript.Frames() + 1);
    EXPECT_EQ(sound.Count(0, kSoundCrash), 0);
    EXPECT_EQ(sound.Count(0, kSoundFlag), flags);
    // The dialog a second of game time after the last flag.
    ASSERT_GE(madeFrame, 0);
    // At 20 ms a frame this allows 47 to 53 frames between the flag and the dialog.
    EXPECT_NEAR((madeFrame - lastFlagFrame) * kFrameMs, 1000, 3 * kFrameMs);
    EXPECT_EQ(game->currentLevel, 2);
}

TEST(KeyScript, RunsAreWrittenAndReadBack)
{
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    VRNKeyScript written;
    written.level = 3;
    written.automatic = false;
    const uint32_t up = ScriptKeyBit(kKeyUp), left = ScriptKeyBit(kKeyLeft), a = ScriptKeyBit('a');
    // Eight frames in five runs: none in 0 and 1, a in 2, up in 3 and 4, up with left in 5 and 6,
    // none in 7.
    for (uint32_t keys : {0u, 0u, a, up, up, up | left, up | left, 0u})
        written.Add(keys);
    ASSERT_EQ(written.runs.size(), 5u);
    // A run without keys is a bare frame count, and the last one is written too, so the script
    // keeps its full length.
    EXPECT_EQ(written.Text(), "level 3\ngearbox manual\n2\n1 a\n2 up\n2 up left\n1\n");
    const std::string path = temp.At("drive.keys");
    ASSERT_TRUE(written.Write(path));
    VRNKeyScript read;
    std::string error;
    ASSERT_TRUE(read.Read(path, &error)) << error;
    EXPECT_EQ(read.level, 3);
    EXPECT_FALSE(read.automatic);
    EXPECT_EQ(read.runs, written.runs);
    EXPECT_EQ(read.Frames(), 8);
    // Frames before the start and past the end, here -1 and 8, hold no keys.
    EXPECT_EQ(read.At(-1), 0u);
    EXPECT_EQ(read.At(2), a);
    EXPECT_EQ(read.At(5), up | left);
    EXPECT_EQ(read.At(8), 0u);

    // Frame by frame: held as the script holds, typed on the way down.
    yTestKeyboard keyboard;
    // Stops at frame 5, the first with both up and left down.
    for (int f = 0; f < 6; ++f)
        read.Apply(f, &keyboard);
    EXPECT_TRUE(keyboard.IsKeyDown(kKeyUp));
    EXPECT_TRUE(keyboard.IsKeyDown(kKeyLeft));
    EXPECT_FALSE(keyboard.IsKeyDown('a'));
    std::vector<yKeyCode> typed(keyboard.queue.begin(), keyboard.queue.end());
    // Up is held through frames 3 to 5 but queued once, when it goes down.
    EXPECT_EQ(typed, (std::vector<yKeyCode>{'a', kKeyUp, kKeyLeft}));
}

TEST(KeyScript, DamagedScriptsAreRefusedWithTheirLine)
{
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    struct Case {
        const char* text;
        // Null marks a script that must load.
        const char* error;  // a part of the error text
    };
    // Comments and blank lines are skipped but still counted, the level must be at least 1, and a
    // run needs a whole positive count that fits, followed by known keys. The :3: is the line at
    // fault.
    const Case cases[] = {
        {"level 1\ngearbox automatic\n12 up\n", nullptr},
        {"# a comment\nlevel 2\n\ngearbox manual\n3\n", nullptr},
        {"gearbox automatic\n12 up\n", "no level or gearbox line"},
        {"level 1\n12 up\n", "no level or gearbox line"},
        {"level 1\ngearbox sideways\n", "no level or gearbox line"},
        {"level 0\ngearbox automatic\n", "no level or gearbox line"},
        {"level 1\ngearbox automatic\n12 up jump\n", ":3: unknown key jump"},
        {"level 1\ngearbox automatic\nup 12\n", ":3: not a run"},
        {"level 1\ngearbox automatic\n0 up\n", ":3: not a run"},
        {"level 1\ngearbox automatic\n-4\n", ":3: not a run"},
        {"level 1\ngearbox automatic\n12x up\n", ":3: not a run"},
        {"level 1\ngearbox automatic\n99999999999999999999 up\n", ":3: not a run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = temp.At("case.keys");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Read opens it; truncating drops the previous case's text.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        VRNKeyScript read;
        std::string error;
        EXPECT_EQ(read.Read(path, &error), c.error == nullptr);
        if (c.error) {
            // Only a part is compared, as the wording around it is not under test.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // A file that is not there gets an error of its own, apart from those for bad text.
    VRNKeyScript missing;
    std::string error;
    EXPECT_FALSE(missing.Read(temp.At("none.keys"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
