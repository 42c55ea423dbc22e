// Random drawing for tests that hold two regions to the same pixels: a
// starting picture of kWidth x kHeight, bitmaps of awkward sizes (empty
// ones too), a source region to stretch from, and step by step a random
// origin, clip, position, sizes, colour and bitmap with one operation of a
// table. Both regions of a step draw with the same random values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion16.h"

// A bitmap of random pixels, a third of them the key.
struct yTestBitmap16 {
    yTestBitmap16(yGraphics* driver, int w, int h, std::mt19937* rng, uint16_t key)
    {
        yBitmap* bm = nullptr;
        driver->CreateBitmap(&bm, w, h);
        b = static_cast<yBitmap16*>(bm);
        for (int i = 0; i < w * h; i++)
            b->GetPixels()[i] = (*rng)() % 3 == 0 ? key : static_cast<uint16_t>((*rng)());
    }
    ~yTestBitmap16()
    {
        b->Done();
        delete b;
    }
    yTestBitmap16(const yTestBitmap16&) = delete;
    yTestBitmap16& operator=(const yTestBitmap16&) = delete;
    yBitmap16* b;
};

class yRegionScene {
public:
    using Op = std::function<void(yRegion*, yRegionScene&)>;
    static constexpr int kWidth = 37, kHeight = 29;
    static constexpr uint16_t kKey = 0xF81F;
    static constexpr int kGrab = 9 * 7;  // pixels of the bitmaps read back

    // driver: a yGraphics16 with its brightness table built.
    yRegionScene(yGraphics* driver, uint32_t seed, std::vector<Op> newOps)
        : rng(seed), ops(std::move(newOps))
    {
        picture.resize(kWidth * kHeight);
        for (uint16_t& p : picture)
            p = static_cast<uint16_t>(rng());
        const int sizes[][2] = {{1, 1},   {2, 3}, {7, 5}, {16, 16},
                                {50, 40}, {0, 4}, {4, 0}, {13, 1}};
        for (auto& s : sizes)
            bitmaps.emplace_back(new yTestBitmap16(driver, s[0], s[1], &rng, kKey));
        for (auto& g : grab)
            g.reset(new yTestBitmap16(driver, 9, 7, &rng, kKey));
        std::copy(grab[0]->b->GetPixels(), grab[0]->b->GetPixels() + kGrab,
                  grab[1]->b->GetPixels());
        sourcePixels.resize(20 * 20);
        for (uint16_t& p : sourcePixels)
            p = static_cast<uint16_t>(rng());
        source.Init(20, 20, 2, 3, 0, 0, 20, 20, driver, sourcePixels.data());
    }

    int Rnd(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float RndF(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

    // The next step's values and operation.
    void Next()
    {
        ox = Rnd(-8, 8);
        oy = Rnd(-8, 8);
        cx1 = Rnd(-10, 20);
        cy1 = Rnd(-10, 20);
        cx2 = Rnd(0, 45);
        cy2 = Rnd(0, 35);
        x = Rnd(-20, 45);
        y = Rnd(-20, 40);
        a = Rnd(-5, 50);
        b = Rnd(-5, 40);
        pixel = static_cast<uint32_t>(rng());  // high bits are dropped
        bitmap = bitmaps[Rnd(0, static_cast<int>(bitmaps.size()) - 1)]->b;
        op = Rnd(0, static_cast<int>(ops.size()));
    }
    // The step after ops: a bitmap read back (Grab) instead of drawing.
    bool Reads() const { return op == static_cast<int>(ops.size()); }
    // The step's operation into both regions, with the same random values.
    void Draw(yRegion* first, yRegion* second)
    {
        std::mt19937 saved = rng;
        ops[op](first, *this);
        rng = saved;
        ops[op](second, *this);
    }
    // Reads the step's bitmap from r into grab bitmap which (0 or 1; both
    // start alike) and gives its pixels.
    std::vector<uint16_t> Grab(int which, yRegion* r)
    {
        yBitmap16* g = grab[which]->b;
        r->GetBitmap(g, x, y);
        return std::vector<uint16_t>(g->GetPixels(), g->GetPixels() + kGrab);
    }
    // A polygon of 3 to 5 corners reaching past every edge.
    int Polygon(float* xs, float* ys)
    {
        int count = Rnd(3, 5);
        for (int i = 0; i < count; i++) {
            xs[i] = RndF(-15.0f, 55.0f);
            ys[i] = RndF(-15.0f, 45.0f);
        }
        return count;
    }

    // Pixels, spans, rectangles, bitmaps plain, keyed and scaled, stretched
    // regions, round rectangles, dashed frames and triangles.
    static std::vector<Op> BasicOps()
    {
        return {
            [](yRegion* r, yRegionScene& s) { r->PutPixel(s.x, s.y, s.pixel); },
            [](yRegion* r, yRegionScene& s) { r->HLine(s.x, s.y, s.a, s.pixel); },
            [](yRegion* r, yRegionScene& s) { r->VLine(s.x, s.y, s.b, s.pixel); },
            [](yRegion* r, yRegionScene& s) { r->FillRect(s.x, s.y, s.a, s.b, s.pixel); },
            [](yRegion* r, yRegionScene& s) { r->PutBitmap(s.x, s.y, s.bitmap); },
            [](yRegion* r, yRegionScene& s) { r->PutBitmapKeyed(s.x, s.y, s.bitmap, kKey); },
            [](yRegion* r, yRegionScene& s) { r->PutBitmapScaled(s.x, s.y, s.a, s.b, s.bitmap); },
            [](yRegion* r, yRegionScene& s) {
                r->ScaledRow(s.x, s.y, s.a, s.bitmap, s.Rnd(-1, 3));
            },
            [](yRegion* r, yRegionScene& s) {
                r->FillRoundRect(s.x, s.y, s.a, s.b, 6.5f, 4.0f, s.pixel);
            },
            [](yRegion* r, yRegionScene& s) {
                r->DashedFrameRect(s.x, s.y, s.a, s.b, s.pixel, ~s.pixel, 3, 2);
            },
            [](yRegion* r, yRegionScene& s) {
                r->StretchRegion(s.x, s.y, s.a, s.b, &s.source, -3, 1, 30, 12);
            },
            [](yRegion* r, yRegionScene& s) {
                r->FillTriangle(s.x, s.y, s.a, s.b, s.Rnd(-10, 40), s.Rnd(-10, 40), 0, s.pixel);
            },
        };
    }
    // Blends, lines, float polygons flat, blended and textured (plain and
    // keyed), thick lines, arcs, round rectangles of random radii, and
    // drawing through a clone with its own origin and clip.
    static std::vector<Op> FloatOps()
    {
        return {
            [](yRegion* r, yRegionScene& s) {
                r->BlendRect(s.x, s.y, s.a, s.b, s.pixel, s.RndF(-10.0f, 110.0f));
            },
            [](yRegion* r, yRegionScene& s) { r->Line(s.x, s.y, s.a, s.b, s.pixel); },
            [](yRegion* r, yRegionScene& s) {
                float xs[5], ys[5];
                int count = s.Polygon(xs, ys);
                r->FillPolygonF(xs, ys, count, s.pixel);
            },
            [](yRegion* r, yRegionScene& s) {
                float xs[5], ys[5];
                int count = s.Polygon(xs, ys);
                r->BlendPolygonF(xs, ys, count, s.pixel, s.RndF(-10.0f, 110.0f));
            },
            [](yRegion* r, yRegionScene& s) { s.Textured(r, false); },
            [](yRegion* r, yRegionScene& s) { s.Textured(r, true); },
            [](yRegion* r, yRegionScene& s) {
                float xs[5], ys[5];
                s.Polygon(xs, ys);
                r->ThickLineF(xs[0], ys[0], xs[1], ys[1], s.RndF(0.5f, 6.0f), s.pixel, false);
            },
            [](yRegion* r, yRegionScene& s) {
                float cx = s.RndF(-15.0f, 55.0f), cy = s.RndF(-15.0f, 45.0f);
                float rx = s.RndF(1.0f, 20.0f), ry = s.RndF(1.0f, 20.0f);
                float start = s.RndF(0.0f, 6.3f), sweep = s.RndF(-7.0f, 7.0f);
                float ix = s.RndF(0.0f, 5.0f), iy = s.RndF(0.0f, 5.0f);
                r->ArcF(cx, cy, rx, ry, s.pixel, start, sweep, ix, iy);
            },
            [](yRegion* r, yRegionScene& s) {
                float rx = s.RndF(0.0f, 8.0f), ry = s.RndF(0.0f, 8.0f);
                r->FillRoundRect(s.x, s.y, s.a, s.b, rx, ry, s.pixel);
            },
            [](yRegion* r, yRegionScene& s) {
                yRegion* clone = nullptr;
                if (!r->Clone(&clone))
                    return;
                clone->SetOrigin(s.ox + 3, s.oy - 2);
                clone->SetClip(s.cx1 + 1, s.cy1, s.cx2 - 2, s.cy2);
                clone->FillRect(s.x, s.y, s.a, s.b, s.pixel);
                clone->PutBitmapKeyed(s.y, s.x, s.bitmap, kKey);
                clone->Done();
                delete clone;
            },
        };
    }

    std::vector<uint16_t> picture;  // the starting picture, row by row
    yRegion16 source;               // 20 x 20 with origin (2, 3)
    // The step's values.
    int ox = 0, oy = 0, cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
    int x = 0, y = 0, a = 0, b = 0;
    uint32_t pixel = 0;
    yBitmap16* bitmap = nullptr;
    int op = 0;

private:
    // A textured polygon with a random projective map, w kept positive.
    void Textured(yRegion* r, bool keyed)
    {
        float xs[5], ys[5], m[9];
        int count = Polygon(xs, ys);
        float percent = RndF(-10.0f, 110.0f);
        for (float& v : m)
            v = RndF(-2.0f, 2.0f);
        m[6] *= 0.01f;
        m[7] *= 0.01f;
        m[8] = RndF(0.5f, 2.0f);
        r->TexturePolygonF(xs, ys, count, bitmap, keyed, kKey, percent, m[0], m[1], m[2], m[3],
                           m[4], m[5], m[6], m[7], m[8]);
    }

    std::mt19937 rng;
    std::vector<Op> ops;
    std::vector<std::unique_ptr<yTestBitmap16>> bitmaps;
    std::unique_ptr<yTestBitmap16> grab[2];
    std::vector<uint16_t> sourcePixels;
};
