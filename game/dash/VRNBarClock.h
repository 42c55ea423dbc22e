// The compact dashboard's clock: a bar that grows with the used share of
// the level's time limit.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class VRNBarClock : public yWindow {
public:
    bool Create(yWindow* parent, int x, int y, int width, int height);
    void Draw(yRegion* region) override;
    void SetTime(int limit, int clock, int preStart, bool freeDrive);

    uint32_t backPixel = 0;
    uint32_t barPixel = 0;
    int32_t limit = 10000;
    int32_t clock = 0;
    int32_t preStart = 0;
    bool freeDrive = false;
};
