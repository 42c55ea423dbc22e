// The compass: a face with four marks, painted once, and a needle window
// whose red half points along the direction it is given.
#pragma once

#include <cstdint>

#include "game/dash/VRNConstBackCacheWin.h"

class VRNCompassNeedle : public VRNConstBackCacheWin {
public:
    bool Create(yWindow* parent, int cx, int cy, int rx, int ry);
    void Draw(yRegion* region) override;
    // Screen axes; a vector of (almost) no length is ignored.
    void SetDirection(float x, float y);

    float dirX = 0.0f;
    float dirY = -1.0f;
    uint32_t northPixel = 0;
    uint32_t southPixel = 0;
};

class VRNCompass : public yWindow {
public:
    bool Create(yWindow* parent, int cx, int cy, int rx, int ry);
    void Draw(yRegion* region) override;
    void SetDirection(float x, float y) { needle->SetDirection(x, y); }

    VRNCompassNeedle* needle = nullptr;
    uint32_t facePixel = 0;
    uint32_t markPixel = 0;
};
