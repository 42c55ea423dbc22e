// The compact dashboard's speed: three digits, blank-padded. The digit
// font's glyphs paint their whole cell, so the window is never cleared.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class yFont;

class VRNDigiSpeedometer : public yWindow {
public:
    // The size follows the font: three digits by one line.
    bool Create(yWindow* parent, int x, int y, yFont* font);
    void Draw(yRegion* region) override;
    void SetSpeed(float kmh);

    yFont* font = nullptr;
    int32_t value = 0;
};
