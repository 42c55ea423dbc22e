// The scenes that the OpenGL driver must draw like the software drivers,
// on Linux and on Windows: the bitmaps they use (made by the driver under
// test), one scene that must agree pixel for pixel and one that agrees
// within the OpenGL tolerance (tests/support/yGLCompare.h).
#pragma once

#include <cstdint>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

constexpr int kW = 640, kH = 480;
constexpr uint32_t kKey = 0xF81F;

inline uint16_t Rgb(int r, int g, int b)
{
    return uint16_t((r << 11) | (g << 5) | b);
}

// A bitmap of the driver with pixel(x, y) set row after row.
template <class Pixel>
bool MakePicture(yGraphics* gfx, yBitmap** out, int width, int height, Pixel pixel)
{
    if (!gfx->CreateBitmap(out, width, height))
        return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            (*out)->SetPixel(x, y, pixel(x, y));
    return true;
}

// 37 x 23, the channels rising across and down.
bool MakeGradient(yGraphics* gfx, yBitmap** out);
// 9 x 7, the key where (x + y) % 3 == 0.
bool MakeKeyed(yGraphics* gfx, yBitmap** out);
void FreePicture(yBitmap** bitmap);

// The same bitmaps for each driver.
struct yGLScenePictures {
    yBitmap* gradient = nullptr;
    yBitmap* keyed = nullptr;
    yBitmap* checker = nullptr;  // 64 x 64 texture, 4-texel cells of one colour each
    yBitmap* odd = nullptr;      // 100 x 50
    bool Make(yGraphics* gfx);
    void Free();
};

// Spans, rectangles, unscaled and keyed bitmaps, and what the library
// builds from them, with clipping at the edges and in a clipped, shifted
// clone: equal to the software driver pixel for pixel.
void GLExactScene(yRegion* r, yGLScenePictures& p);
// Lines, polygons, textured polygons, blends and stretches: GL rasterises
// edges and rounds blends its own way.
void GLToleranceScene(yRegion* r, yGLScenePictures& p);
