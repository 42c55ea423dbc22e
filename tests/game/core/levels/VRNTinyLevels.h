// Tiny levels for the game's tests: record lines and a level map built by
// the data builder's library into a fresh folder at test time, with the
// game made over the real main file on the memory driver. A level is played
// as level 1 by pointing "vrnlevel1" of the main file at its base name;
// level 2 is "good", a plain level that every build adds.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/VRNGame.h"
#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/game/core/levels/VRNTinyLevelSources.h"
#include "tests/support/VRNCoreSet.h"
#include "tests/support/yTempFolder.h"

// Builds every level and "good" into the folder's res/ in one run of the
// builder; false with the builder's text.
inline bool BuildTinyLevels(const yTempFolder& temp, std::vector<VRNTinyLevel> levels)
{
    levels.push_back({"good", TinyRecords(), TinyMap(3)});
    return BuildTinyLevelsIn(temp.Path(), temp.At("res"), levels);
}

class VRNTinyLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        ASSERT_TRUE(harness.Open(640, 480, VARNELO_RES_DIR, "vrn6416.yrc")) << GetError();
        yRes* res = App.resources->FindResAny("vrnlevel1");
        ASSERT_NE(res, nullptr);
        res->refcount--;
        levelName = dynamic_cast<yResString*>(res);
        ASSERT_NE(levelName, nullptr);
        res = App.resources->FindResAny("vrnlevel2");
        ASSERT_NE(res, nullptr);
        res->refcount--;
        yResString* second = dynamic_cast<yResString*>(res);
        ASSERT_NE(second, nullptr);
        snprintf(second->text, sizeof second->text, "good");
    }
    void TearDown() override
    {
        EXPECT_EQ(ReadProgressHook, nullptr);
        delete game;
        game = nullptr;
        harness.Close();
    }

    bool Build(std::vector<VRNTinyLevel> levels)
    {
        return BuildTinyLevels(temp, std::move(levels));
    }

    // A game over the folder's levels, level 1 named base.
    void Play(const std::string& base)
    {
        snprintf(levelName->text, sizeof levelName->text, "%s", base.c_str());
        snprintf(App.resourceDir, sizeof App.resourceDir, "%s/", temp.At("res").c_str());
        delete game;
        game = new VRNGame;
        ASSERT_TRUE(game->Create(&harness.driver, nullptr, App.memoryStack)) << GetError();
    }

    yTempFolder temp;  // removed with everything in it when the test ends
    VRNCoreHarness harness;
    yResString* levelName = nullptr;
    VRNGame* game = nullptr;
};
