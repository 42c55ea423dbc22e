// The rev counter: a dial face with its red zone, painted once, and a hand
// window with the needle.
#pragma once

#include <cstdint>

#include "game/dash/VRNConstBackCacheWin.h"

class yFont;

class VRNRevCounterHand : public VRNConstBackCacheWin {
public:
    bool Create(yWindow* parent, int cx, int cy, int rx, int ry);
    void Draw(yRegion* region) override;
    void SetAngle(float radians);

    float angle = 0.0f;
    uint32_t needlePixel = 0;
};

class VRNRevCounter : public yWindow {
public:
    bool Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* font);
    void Draw(yRegion* region) override;
    void SetRpm(float rpm);

    yFont* font = nullptr;
    VRNRevCounterHand* hand = nullptr;
    uint32_t facePixel = 0;
    uint32_t markPixel = 0;
    uint32_t hubPixel = 0;
    uint32_t redZonePixel = 0;
};
