// The clock: a face painted once and a hand window with the red sector of
// the time used and the remaining minutes and seconds.
#pragma once

#include <cstdint>

#include "game/dash/VRNConstBackCacheWin.h"

class yFont;

class VRNClockHand : public VRNConstBackCacheWin {
public:
    bool Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* font);
    void Draw(yRegion* region) override;
    // Milliseconds of the game: the level's limit, the game clock and the
    // part of it before the start.
    void SetTime(int limit, int clock, int preStart, bool freeDrive);

    yFont* font = nullptr;
    uint32_t textBackPixel = 0;
    uint32_t sectorPixel = 0;
    int32_t limit = 10000;
    int32_t clock = 0;
    int32_t preStart = 0;
    bool freeDrive = false;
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
