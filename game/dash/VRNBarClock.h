// The compact dashboard's clock: a bar that grows with the used share of
// the level's time limit.
#pragma once

#include <cstdint>

#include "game/dash/VRNClock.h"
#include "lib/gui/yWindow.h"

class VRNBarClock : public yWindow, public VRNClockTime {
public:
    bool Create(yWindow* parent, int x, int y, int width, int height);
    void Draw(yRegion* region) override;
    void SetTime(int limit, int clock, int preStart, bool freeDrive)
    {
        if (Set(limit, clock, preStart, freeDrive))
            Invalidate();
    }

    uint32_t backPixel = 0;
    uint32_t barPixel = 0;
};
