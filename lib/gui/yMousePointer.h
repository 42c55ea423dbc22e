// The software mouse pointer: a keyed save-under sprite whose hot spot
// follows the mouse without repainting the windows below it.
#pragma once

#include "lib/gui/ySprite.h"

class yToolsLook;

class yMousePointer : public ySprite {
public:
    yMousePointer();
    bool Create(yWindow* parent, yToolsLook* look, int level, yRegion* display);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    int hotX;
    int hotY;
};
