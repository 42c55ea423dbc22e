// Shared pieces of the toolkit's tests: a memory screen with scripted input
// and the small opaque block font of tests/support.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/yTestFont.h"
#include "tests/support/yTestInput.h"

// A memory screen with scripted devices.
class yGuiScreen {
public:
    bool Open(int w, int h)
    {
        width = w;
        height = h;
        return driver.Init() && driver.GraphicsOn(&screen, w, h, false, -1, -1, -1, -1);
    }
    uint16_t At(int x, int y) const { return driver.GetScreenPixels()[y * width + x]; }
    std::vector<uint16_t> Pixels() const
    {
        return std::vector<uint16_t>(driver.GetScreenPixels(),
                                     driver.GetScreenPixels() + width * height);
    }

    yTestInputDriver driver;
    yRegion* screen = nullptr;
    int width = 0;
    int height = 0;
};
