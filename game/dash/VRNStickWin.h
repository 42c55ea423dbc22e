// A stick display: a symbol between two LED bars that grow from it
// outwards (pedals: brake left, throttle right; steering by side).
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class VRNLEDArrayWin;
class yFont;

class VRNStickWin : public yWindow {
public:
    bool Create(yWindow* parent, int x, int y, int width, int height, yFont* font, uint8_t label,
                int leds);
    void Draw(yRegion* region) override;
    // Percent of each bar.
    void SetValues(float left, float right);

    VRNLEDArrayWin* right = nullptr;
    VRNLEDArrayWin* left = nullptr;
    uint8_t label = 0;
    yFont* font = nullptr;
};
