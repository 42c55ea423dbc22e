// The OpenGL benchmarks' frame: a grid of 12 x 10 perspective-textured,
// shaded quads over four 64 x 64 textures, covering 640 x 480.
#pragma once

#include <cstdint>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

namespace yBench {

constexpr int kW = 640, kH = 480;
constexpr int kColumns = 12, kRows = 10;
constexpr int kTextures = 4;

struct Frame {
    yBitmap* textures[kTextures] = {};

    bool Make(yGraphics* gfx)
    {
        for (int i = 0; i < kTextures; ++i) {
            if (!gfx->CreateBitmap(&textures[i], 64, 64))
                return false;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    textures[i]->SetPixel(x, y,
                                          uint32_t(((x * (i + 1)) & 31) << 11 |
                                                   ((y * 3 + i * 9) & 63) << 5 | ((x ^ y) & 31)));
        }
        return true;
    }
    void Free()
    {
        for (yBitmap*& t : textures)
            if (t) {
                t->Done();
                delete t;
                t = nullptr;
            }
    }
    // A grid of quads, each a perspective view of one texture.
    void Draw(yRegion* r)
    {
        const float cw = float(kW) / kColumns, ch = float(kH) / kRows;
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                const float x0 = i * cw, y0 = j * ch;
                const float xs[] = {x0, x0 + cw, x0 + cw, x0};
                const float ys[] = {y0, y0, y0 + ch, y0 + ch};
                // w grows downwards; s and t run over about two texture widths.
                const float b3 = 0.004f, c3 = 1.0f - b3 * y0;
                r->TexturePolygonF(xs, ys, 4, textures[(i + j) % kTextures], false, 0,
                                   40.0f + float((i * 7 + j * 5) % 61), 2.5f, 0.0f, -2.5f * x0,
                                   0.0f, 2.6f, -2.6f * y0, 0.0f, b3, c3);
            }
    }
};

}  // namespace yBench
