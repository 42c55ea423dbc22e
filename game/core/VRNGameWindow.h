// The play screen: a full-screen root window that places one player window
// per player, paints the black bands around them and the status line, and
// brings each frame to the screen, by presenting the driver's back buffer or
// by copying what changed, tilting a crashing player's picture away.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class VRNGame;
class yBitmap;
class yGraphics;
class yRegion;

// What the game window needs of a player's window: the root of its own tree
// drawing into the back surface, with a 3D view that repaints on TickView.
class VRNPlayerView : public yWindow {
public:
    virtual void TickView() = 0;
    virtual int GetPolygonCount() = 0;
};

// Makes and creates player window `player` (null with the error text). The
// program keeps the default; tests put a stand-in here.
using VRNPlayerViewMaker = VRNPlayerView* (*)(int x, int y, int width, int height, VRNGame* game,
                                              int player, bool smallDashboard, yRegion* display);
extern VRNPlayerViewMaker MakePlayerView;

class VRNGameWindow : public yWindow {
public:
    // Repaint levels of one area: 0 nothing, 1 what the tree marked, 3 and
    // above the whole player-window tree, 7 everything.
    struct Areas {
        int32_t bands;
        int32_t status;
        int32_t player[2];
    };
    static constexpr int kTiltCutOffMs = 40;

    VRNGameWindow() = default;
    bool Create(yGraphics* gfx, VRNGame* game, int players, int viewHeight);
    void Close() override;
    void Draw(yRegion* region) override;  // nothing

    void TickViews();
    int GetPolygonCount();
    // One frame: input to the windows, repaint of what changed and the way
    // to the screen. False when a window ended the dispatch.
    bool Update(int x, int y, uint32_t buttons, int* key, bool pace);

    VRNGame* game = nullptr;
    int32_t players = 0;
    yGraphics* gfx = nullptr;
    yRegion* screenRegion = nullptr;
    yRegion* backRegion = nullptr;
    yBitmap* ownBitmap = nullptr;
    VRNPlayerView* playerWindows[2] = {};
    int32_t viewTop[2] = {};
    int32_t viewHeight = 0;
    int32_t lastFade[2] = {};
    char statusText[256] = {};
    int32_t statusAlpha = 0;
    uint32_t blackPixel = 0;
    Areas toScreen = {};
    Areas toBack = {};
    uint32_t nextTime = 0;  // pacing

private:
    bool haveBackRegion = false;
    bool Any(const Areas& a) const;  // the areas of the players in play
    int FontHeight() const;
    bool TextShown() const { return statusText[0] != 0; }
    bool StatusReachesView() const { return viewTop[0] < FontHeight(); }
    void Paint();
    void DrawStatus(yRegion* region);
    void Copy();
    void CopyRect(int x, int y, int width, int height);
    void CopyTilted(int p, int fade);
};
