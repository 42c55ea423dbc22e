// A player's 3D view: the level seen from the car or from the camera behind
// it, with the headlights at night, the water colour under water, bubbles
// while the car sinks and cracks after a crash.
#pragma once

#include <cstdint>

#include "engine3d/yVector.h"
#include "game/core/VRNBubbleSource.h"
#include "lib/gui/yWindow.h"

class VRNCar;
class VRNGame;
class yCamera;

class VRN3DWindow : public yWindow {
public:
    static constexpr int kCrackPointCount = 99;
    static constexpr int kCrackLineCount = 137;
    static constexpr float kCarRadius = 240.0f;

    bool Create(yWindow* parent, int x, int y, int width, int height, VRNGame* game, int player);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Draw(yRegion* region) override;

    // Everything the frame's camera needs but its root, for a target of the
    // window's size; the cars are handed to the grid.
    void SetUpCamera(yCamera* camera, yRegion* target);
    // The eye below the water level of a water segment it is above.
    bool EyeUnderWater(const yVector3& eye) const;
    void DrawBubbles(yRegion* region, const yCamera& camera);
    void DrawCracks(yRegion* region);

    // The crack pattern in a design space 320 x 200.
    static const int16_t kCrackPoints[kCrackPointCount][2];
    static const uint8_t kCrackLines[kCrackLineCount][2];

    VRNGame* game = nullptr;
    int32_t player = 0;
    int32_t lastClock = 0;
    int32_t normalHeight = 0;
    uint8_t externalView = 0;
    yVector3 cameraPosition = {};
    VRNBubbleSource bubbles[3];
    uint32_t lastEventBits = 0;
    int32_t polygonCount = 0;

private:
    void SetUpSpot(int spot, const VRNCar* car, bool split, yCamera* camera) const;
    void PlaceCars();
};
