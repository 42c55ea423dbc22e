// Pictures of a level file without the game: a view of its grid from a given
// camera, or its top-down map, into a 16-bit bitmap.
#pragma once

#include <cstdint>

#include "engine3d/yVector.h"

class yBitmap;
class yGraphics16;
class yObjArrayOfSeg;
class yResManager;

struct VRNLevelView {
    yVector3 eye;
    yVector3 target;
    // As the game's view-distance option, in metres: the detail and texture
    // distances and the footprint follow it.
    float visibility = 400.0f;
    // Scales the level's sun (its view cosines): above 1 lights a night
    // level for a picture.
    float lightScale = 1.0f;
    uint32_t background = 0;  // driver pixel where neither sky nor ground is drawn
};

// The largest picture side in pixels.
constexpr int kMaxPictureSide = 8192;

// A picture size from given numbers, their whole pixels: false with the error
// text unless both are 1..kMaxPictureSide.
bool PictureSize(float width, float height, int* outWidth, int* outHeight);

// The level's grid: "oas", else the first grid of the manager. Null with an
// error text when there is none; no reference is taken.
yObjArrayOfSeg* FindLevelGrid(yResManager* manager);

// Draws the level into the bitmap as the player's 3D view would: its sky
// ("sky") when it has one, then the grid, with the level's sun and view
// cosines when it has them. False with the error text.
bool RenderLevelView(yResManager* manager, yObjArrayOfSeg* grid, const VRNLevelView& view,
                     yBitmap* bitmap);
