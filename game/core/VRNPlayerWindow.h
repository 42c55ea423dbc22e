// A player's window while a level is played: the 3D view on top, the
// dashboard below it, and the level map in the middle while the player asks
// for it. The root of its own window tree, drawing into the game window's
// back surface.
#pragma once

#include <cstdint>

#include "game/core/VRNGameWindow.h"

class VRN3DWindow;
class VRNGame;
class VRNMapWindow;

class VRNPlayerWindow : public VRNPlayerView {
public:
    // display: the region the window tree draws into.
    bool Create(yWindow* parent, int x, int y, int width, int height, VRNGame* game, int player,
                bool smallDashboard, yRegion* display);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Draw(yRegion* region) override;  // nothing: the children cover it

    void TickView() override;
    int GetPolygonCount() override;

    VRNGame* game = nullptr;
    int32_t player = 0;
    VRNMapWindow* mapWindow = nullptr;
    VRN3DWindow* view = nullptr;
};

// The game window's player-window function.
VRNPlayerView* MakePlayerWindow(int x, int y, int width, int height, VRNGame* game, int player,
                                bool smallDashboard, yRegion* display);
