// A game over the six built levels on a 640 x 480 test driver, for the
// tests of the levels themselves.
#pragma once

#include <gtest/gtest.h>

#include "game/core/VRNGame.h"
#include "lib/base/yError.h"
#include "tests/support/VRNCoreSet.h"

constexpr int kGameLevels = 6;

class VRNGameLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Open(640, 480, VARNELO_RES_DIR, "vrn6416.yrc")) << GetError();
        game = new VRNGame;
        ASSERT_TRUE(game->Create(&harness.driver, nullptr, App.memoryStack)) << GetError();
    }
    void TearDown() override
    {
        delete game;
        harness.Close();
    }

    VRNCoreHarness harness;
    VRNGame* game = nullptr;
};
