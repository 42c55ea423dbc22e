// A bar of LEDs lit up to a percentage, the LED at the edge of the value in
// proportion; and the compact dashboard's rev counter made of one.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class VRNLEDArrayWin : public yWindow {
public:
    // count1 LEDs in pixel1, then count2 in pixel2; reverse starts at the
    // right or bottom end; gap is the share of each LED's step left empty.
    bool Create(yWindow* parent, int x, int y, int width, int height, int count1, int count2,
                uint32_t pixel1, uint32_t pixel2, bool reverse, bool vertical, float gap);
    void Draw(yRegion* region) override;
    void SetValue(float percent);

    float value = 0.0f;
    int32_t total = 0;
    int32_t count1 = 0;
    uint32_t pixel1 = 0;
    uint32_t pixel2 = 0;
    uint32_t dim1 = 0;
    uint32_t dim2 = 0;
    bool reverse = false;
    bool vertical = false;
    float dimPercent = 15.0f;
    float gap = 0.0f;
};

// Eight LEDs from the bottom up, red from redFrom rpm.
class VRNLEDRevCounter : public VRNLEDArrayWin {
public:
    bool Create(yWindow* parent, int x, int y, int width, int height, float fullScale,
                float redFrom);
    void SetRpm(float rpm) { SetValue(rpm / fullScale * 100.0f); }

    float fullScale = 1.0f;
};
