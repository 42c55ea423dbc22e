// What the option screens' tests share: the screens over a memory screen
// with the menus' part of VRNApp, keys typed until their clicks are
// through, windows stepped until they close, and golden pictures of a
// window. The program's mode table is varnelo-lx's here.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "tests/support/VRNMenuSet.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yGolden.h"

class VRNOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { SetLanguage(0); }
    void TearDown() override
    {
        menu.Close();
        screen.Close();
        SetLanguage(0);
    }
    void Open(int w = 640, int h = 480)
    {
        ASSERT_TRUE(screen.Open(w, h, VARNELO_RES_DIR)) << GetError();
        ASSERT_TRUE(menu.Open(&screen.driver)) << GetError();
        config = App.config;
        config->visibility = 400;
        config->windowSize = 90;
        config->textureFilter = 2;
        config->graphicsMode = 1;
    }
    // Types the key and steps until the clicks it makes are through; the
    // key never reaches the background.
    void Press(int key)
    {
        screen.Type(key);
        for (int i = 0; i < 4; ++i) {
            int left = -1;
            ASSERT_TRUE(screen.Step(&left)) << GetError();
            EXPECT_EQ(left, 0);
        }
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(screen.Step()) << GetError();
    }
    // The window with this id is still in the tree.
    bool Exists(uint32_t id) const { return App.background->FindById(id) != nullptr; }
    ::testing::AssertionResult Golden(yWindow* w, const std::string& name)
    {
        screen.Paint();
        return MatchesGolden(
            VARNELO_TEST_DATA_DIR "/golden", name,
            screen.Picture(w->GetX1(), w->GetY1(), w->GetWidth(), w->GetHeight()).data(),
            w->GetWidth(), w->GetHeight());
    }
    template <class T>
    static void CloseNow(T*& w)
    {
        if (w) {
            w->Close();
            delete w;
            w = nullptr;
        }
    }

    VRNScreenHarness screen;
    VRNMenuSet menu;
    VRNConfig* config = nullptr;
};
