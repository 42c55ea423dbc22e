// The flag bar: one small bar per flag of the level, the collected ones
// first, on a pill.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class VRNFlagsWindow : public yWindow {
public:
    bool Create(yWindow* parent, int x, int y, int width, int height);
    void Draw(yRegion* region) override;
    void SetCounts(int collected, int remaining);

    uint32_t backPixel = 0;
    uint32_t remainingPixel = 0;
    uint32_t collectedPixel = 0;
    int32_t remaining = 0;
    int32_t collected = 0;
};
