// The gearbox: one lamp per gear position (R, N, 1, 2, ...), the engaged
// one lit.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class yFont;

class VRNGearBoxLamp : public yWindow {
public:
    bool Create(yWindow* parent, int x, int y, int width, int height, yFont* font, uint8_t label,
                uint32_t onPixel, uint32_t offPixel);
    void Draw(yRegion* region) override;
    void TurnOn();
    void TurnOff();

    yFont* font = nullptr;
    uint8_t label = 0;
    uint32_t onPixel = 0;
    uint32_t offPixel = 0;
    bool lit = false;
};

class VRNGearBoxWin : public yWindow {
public:
    static constexpr int kMaxLamps = 10;

    // count is taken as 1..10; vertical stacks the lamps from the bottom up.
    bool Create(yWindow* parent, int x, int y, int width, int height, int count, yFont* font,
                bool vertical);
    // 0 reverse, 1 neutral, 2.. the forward gears; any other index darkens
    // every lamp.
    void SetGear(int index);

    VRNGearBoxLamp* lamps[kMaxLamps] = {};
    int32_t current = -1;
    int32_t count = 0;
};
