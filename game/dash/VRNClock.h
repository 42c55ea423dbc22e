// The clock: a face painted once and a hand window with the red sector of
// the time used and the remaining minutes and seconds.
#pragma once

#include <cstdint>

#include "game/dash/VRNConstBackCacheWin.h"

class yFont;

// What both clocks show, in milliseconds of the game: the level's limit, the
// game clock and the part of it before the start.
struct VRNClockTime {
    // True when a value changed (the clock then has to be drawn again).
    bool Set(int newLimit, int newClock, int newPreStart, bool newFreeDrive)
    {
        if (newLimit == limit && newClock == clock && newPreStart == preStart &&
            newFreeDrive == freeDrive)
            return false;
        limit = newLimit;
        clock = newClock;
        preStart = newPreStart;
        freeDrive = newFreeDrive;
        return true;
    }

    int32_t limit = 10000;
    int32_t clock = 0;
    int32_t preStart = 0;
    bool freeDrive = false;
};

class VRNClockHand : public VRNConstBackCacheWin, public VRNClockTime {
public:
    bool Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* font);
    void Draw(yRegion* region) override;
    void SetTime(int limit, int clock, int preStart, bool freeDrive)
    {
        if (Set(limit, clock, preStart, freeDrive))
            Invalidate();
    }

    yFont* font = nullptr;
    uint32_t textBackPixel = 0;
    uint32_t sectorPixel = 0;
};

class VRNClock : public yWindow {
public:
    bool Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* font);
    void Draw(yRegion* region) override;
    void SetTime(int limit, int clock, int preStart, bool freeDrive)
    {
        hand->SetTime(limit, clock, preStart, freeDrive);
    }

    VRNClockHand* hand = nullptr;
    uint32_t facePixel = 0;
    uint32_t markPixel = 0;
};

// The five characters "MM SS" of the whole seconds left, never below 0.
void ClockText(char out[6], int limit, int clock, int preStart);
