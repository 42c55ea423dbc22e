// The level map: a top-down picture of the grid (VRNMap, drawn once per level
// start) and the window that shows it with the flags still to find and the
// player's car marked on it (VRNMapWindow). The marks blink every quarter
// second on the game clock.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

class VRNCar;
class VRNGame;
class yBitmap;
class yGraphics;
class yObjArrayOfSeg;

class VRNMap {
public:
    VRNMap() = default;
    virtual ~VRNMap();
    VRNMap(const VRNMap&) = delete;
    VRNMap& operator=(const VRNMap&) = delete;

    // Fits the level's square into width x height by the driver's pixel
    // aspect and draws the grid into a bitmap of 92 % of that frame.
    bool Create(int width, int height, yGraphics* driver, yObjArrayOfSeg* grid,
                uint32_t backgroundPixel);

    yBitmap* bitmap = nullptr;  // owned
    int32_t width = 0;          // the frame
    int32_t height = 0;
};

class VRNMapWindow : public yWindow {
public:
    // Colours of the marks (RGB), kept clear of the levels' map colours.
    static constexpr uint32_t kFrameRGB = 0xFFFFC8;
    static constexpr uint32_t kFlagRGB = 0xFF0040;
    static constexpr uint32_t kCollectedRGB = 0x504040;
    static constexpr uint32_t kCarRGB = 0x000020;
    static constexpr int kBlinkMs = 250;

    // The map is not owned; close the window before destroying the map.
    bool Create(yWindow* parent, int x, int y, VRNGame* game, VRNMap* map, int player);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Draw(yRegion* region) override;

    VRNMap* map = nullptr;
    VRNGame* game = nullptr;
    VRNCar* car = nullptr;
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    int32_t bitmapX = 0;
    int32_t bitmapY = 0;
    int32_t scaleX = 0;  // 16.16 pixels per cell
    int32_t scaleY = 0;
    int32_t cellWidth = 0;  // whole pixels, rounded up
    int32_t cellHeight = 0;
    int32_t originX = 0;  // 16.16
    int32_t originY = 0;
    int32_t carX = 0;  // top-left pixel of the car's cell
    int32_t carY = 0;
    uint32_t framePixel = 0;
    uint32_t flagPixel = 0;
    uint32_t collectedPixel = 0;
    uint32_t carPixel = 0;
    int32_t blinkTime = 0;
    bool blink = false;
    int32_t flagsRemaining = 0;

    // Window pixel of the top-left corner of grid cell (i, j).
    int CellX(int i) const;
    int CellY(int j) const;

private:
    int gridSize = 1;
    void CarCell(int* x, int* y) const;
    void Mark(yRegion* region, int x, int y, bool large, uint32_t pixel) const;
};
