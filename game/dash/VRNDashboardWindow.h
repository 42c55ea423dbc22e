// The dashboards below a player's 3D view: the large panel of dials and the
// level map for one player (VRNDashboardWindow), the compact strip of
// digital instruments for each of two players (VRNSmallDashboardWindow).
// Both lay out their instruments from a design 320 units across, scaled to
// the width they are given, choose their own height, and feed every
// instrument from the player's car and the game once per frame.
#pragma once

#include <cmath>
#include <cstdint>

#include "lib/gui/yWindow.h"

class VRNBarClock;
class yBitmap;
class VRNClock;
class VRNCompass;
class VRNDbMapWin;
class VRNDigiSpeedometer;
class VRNFlagsWindow;
class VRNGame;
class VRNGearBoxWin;
class VRNHandbrakeLamp;
class VRNLEDRevCounter;
class VRNMap;
class VRNRevCounter;
class VRNSpeedometer;
class VRNStickWin;

// Design units to pixels: x positions, widths and horizontal radii by sx,
// the vertical ones by sy.
struct VRNDashScale {
    float sx, sy;
    int X(float v) const { return int(std::floor(v * sx + 0.5f)); }
    int Y(float v) const { return int(std::floor(v * sy + 0.5f)); }
};

class VRNDashboardWindow : public yWindow {
public:
    static constexpr int kDesignHeight = 94;

    // map is the game's dashboard map, shown by the map holder.
    bool Create(yWindow* parent, int x, int y, int width, VRNGame* game, int player, VRNMap* map);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    // Puts back the panel kept from its first whole paint; paints it anew
    // (and keeps it) while there is none for the window's size and driver.
    void Draw(yRegion* region) override;
    // The panel under the instruments: corner wedges and the rim.
    void DrawPanel(yRegion* region);
    // One outline of the rim: top edge at design height b, sides falling
    // outwards at 20 degrees, a where the top would meet the left side
    // without the rounding.
    void DrawRim(yRegion* region, float a, float b, uint32_t pixel);

    VRNGame* game = nullptr;
    int32_t player = 0;
    float sx = 1.0f;
    float sy = 1.0f;
    uint32_t panelPixel = 0;
    uint32_t cornerPixel = 0;
    uint32_t highlightPixel = 0;
    uint32_t outlinePixel = 0;
    yBitmap* panel = nullptr;  // owned
    bool panelKept = false;
    VRNSpeedometer* speedometer = nullptr;
    VRNRevCounter* revCounter = nullptr;
    VRNCompass* compass = nullptr;
    VRNClock* clock = nullptr;
    VRNFlagsWindow* flags = nullptr;
    VRNDbMapWin* map = nullptr;
    VRNGearBoxWin* gearBox = nullptr;
    VRNStickWin* steering = nullptr;
    VRNStickWin* pedals = nullptr;
    VRNHandbrakeLamp* handbrake = nullptr;
};

class VRNSmallDashboardWindow : public yWindow {
public:
    static constexpr int kDesignHeight = 20;

    bool Create(yWindow* parent, int x, int y, int width, VRNGame* game, int player);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Draw(yRegion* region) override;

    VRNGame* game = nullptr;
    int32_t player = 0;
    float sx = 1.0f;
    float sy = 1.0f;
    VRNDigiSpeedometer* speed = nullptr;
    VRNLEDRevCounter* revs = nullptr;
    VRNBarClock* timeBar = nullptr;
    VRNFlagsWindow* flags = nullptr;
    VRNGearBoxWin* gearBox = nullptr;
    VRNStickWin* steering = nullptr;
    VRNStickWin* pedals = nullptr;
};
