// The widget tests' fixture: a memory screen of the given size with a
// background window as the root, in the plain look over the block test font,
// and one-step mouse input.
#pragma once

#include <gtest/gtest.h>

#include "lib/gui/yBackgroundWindow.h"
#include "lib/gui/yToolsLookBad.h"
#include "tests/lib/gui/yGuiTestKit.h"
#include "tests/support/yTestStep.h"

class yWidgetFixture : public ::testing::Test {
protected:
    yWidgetFixture(int width, int height) : width(width), height(height) {}

    void SetUp() override
    {
        ASSERT_TRUE(s.Open(width, height));
        ASSERT_TRUE(look.Init(0x0000, 0xFFFF, &font, &s.driver));
        root = new yBackgroundWindow;
        ASSERT_TRUE(root->Create(nullptr, 0, 0, &look, width, height, 0, 0, s.screen));
    }
    void TearDown() override
    {
        if (!root)
            return;
        root->Close();
        delete root;
    }
    // One step with the mouse at (x, y) and the left button held or not.
    void Mouse(int x, int y, bool held)
    {
        s.driver.mouse.SetPosition(x, y);
        s.driver.mouse.SetHeld(held ? uint32_t(kMouseLeftHeld) : 0u);
        ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse));
    }
    void Step() { ASSERT_TRUE(yTestStep(root, &s.driver.keyboard, &s.driver.mouse)); }

    const int width;
    const int height;
    yGuiScreen s;
    yTestFont font;  // cells 7 pixels high
    yToolsLookBad look;
    yBackgroundWindow* root = nullptr;
};
