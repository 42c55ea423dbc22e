// The speedometer: a dial face painted once and a hand window over it with
// the needle and the odometer and trip drums.
#pragma once

#include <cstdint>

#include "game/dash/VRNConstBackCacheWin.h"

class yFont;

class VRNSpeedometerHand : public VRNConstBackCacheWin {
public:
    // A window of (2 rx + 1) x (2 ry + 1) around (cx, cy); font of the drums.
    bool Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* font);
    void Draw(yRegion* region) override;

    void SetAngle(float radians);
    void SetOdometer(uint32_t metres);
    void SetTrip(uint32_t metres);

    yFont* font = nullptr;
    float angle = 0.0f;
    uint32_t odometer = 0;
    uint32_t trip = 0;
    uint32_t needlePixel = 0;
    uint32_t drumPixel = 0;
    uint32_t drumTenthsPixel = 0;
    uint32_t shadePixel = 0;

private:
    // Five (or four) drums of a distance: unit is the metres of the
    // rightmost drum, carry the metres below it after which it rolls.
    void DrawDrums(yRegion* region, uint32_t metres, int x, int y, int cells, int unit, int carry,
                   bool tenths);
    void DrawDrumCell(yRegion* region, int x, int y, int w, int h, int digit, int roll,
                      bool tenths);
};

class VRNSpeedometer : public yWindow {
public:
    bool Create(yWindow* parent, int cx, int cy, int rx, int ry, yFont* font);
    void Draw(yRegion* region) override;
    void SetSpeed(float kmh);

    yFont* font = nullptr;
    VRNSpeedometerHand* hand = nullptr;
    uint32_t facePixel = 0;
    uint32_t markPixel = 0;
    uint32_t hubPixel = 0;
    float fullScale = 200.0f;
};
