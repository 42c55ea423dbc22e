// The dashboard's map holder: the level map in a window with rounded
// corners, moved so that the player's car stays in the middle.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class VRNGame;
class VRNMap;
class VRNMapWindow;

// Fills the corners outside a rounded rectangle of its size; transparent,
// so it only hides the corners of the windows behind it.
class VRNRoundCornerWin : public yWindow {
public:
    bool Create(yWindow* parent, int x, int y, int width, int height, uint32_t cornerPixel);
    void Draw(yRegion* region) override;

    uint32_t cornerPixel = 0;
};

class VRNDbMapWin : public yWindow {
public:
    bool Create(yWindow* parent, int x, int y, int width, int height, uint32_t cornerPixel,
                VRNGame* game, VRNMap* map, int player);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    // Moves the map so that the car's cell lies in the middle without
    // leaving a gap at an edge.
    void Recentre();

    VRNMapWindow* map = nullptr;
};
