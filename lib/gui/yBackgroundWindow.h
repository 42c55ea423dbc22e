// The full-screen root of the game's windows, cleared to the look's desktop
// colour. A click on it sets its clicked latch like any button's.
#pragma once

#include <cstdint>

#include "lib/gui/yButton.h"

class yToolsLook;

class yBackgroundWindow : public yButton {
public:
    yBackgroundWindow();
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, int width, int height,
                uint32_t flags, int level, yRegion* display);
    void Draw(yRegion* region) override;

    yToolsLook* look;
    uint32_t pixel;
};
