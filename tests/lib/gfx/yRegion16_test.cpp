#include "lib/gfx/yRegion16.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "tests/lib/gfx/yGfxTestDriver.h"

namespace {

struct Bitmap {
    Bitmap(int w, int h, std::mt19937* rng, uint16_t key)
    {
        yBitmap* bm = nullptr;
        TestDriver()->CreateBitmap(&bm, w, h);
        b = static_cast<yBitmap16*>(bm);
        for (int i = 0; i < w * h; i++)
            b->GetPixels()[i] = (*rng)() % 3 == 0 ? key : static_cast<uint16_t>((*rng)());
    }
    ~Bitmap()
    {
        b->Done();
        delete b;
    }
    yBitmap16* b;
};

// The same drawing through yRegion16 and through the base algorithms must give
// the same pixels wherever the fast paths promise the base's result.
TEST(Region16, FastPathsAgreeWithTheBaseBitForBit)
{
    const int w = 37, h = 29;
    const uint16_t key = 0xF81F;
    std::mt19937 rng(11);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<uint16_t> fastPixels(w * h), basePixels(w * h);
    for (int i = 0; i < w * h; i++)
        fastPixels[i] = basePixels[i] = static_cast<uint16_t>(rng());
    std::vector<Bitmap*> bitmaps;
    const int sizes[][2] = {{1, 1}, {2, 3}, {7, 5}, {16, 16}, {50, 40}, {0, 4}, {4, 0}, {13, 1}};
    for (auto& s : sizes)
        bitmaps.push_back(new Bitmap(s[0], s[1], &rng, key));
    Bitmap grabFast(9, 7, &rng, key), grabBase(9, 7, &rng, key);
    for (int i = 0; i < 63; i++)
        grabBase.b->GetPixels()[i] = grabFast.b->GetPixels()[i];
    std::vector<uint16_t> sourcePixels(20 * 20);
    for (uint16_t& p : sourcePixels)
        p = static_cast<uint16_t>(rng());
    yRegion16 source16;
    source16.Init(20, 20, 2, 3, 0, 0, 20, 20, TestDriver(), sourcePixels.data());

    for (int step = 0; step < 4000; step++) {
        int ox = rnd(-8, 8), oy = rnd(-8, 8);
        int cx1 = rnd(-10, 20), cy1 = rnd(-10, 20), cx2 = rnd(0, 45), cy2 = rnd(0, 35);
        yRegion16 fast;
        yRegionPlain base;
        fast.Init(w, h, ox, oy, cx1, cy1, cx2, cy2, TestDriver(), fastPixels.data());
        base.Init(w, h, ox, oy, cx1, cy1, cx2, cy2, TestDriver(), basePixels.data());
        int x = rnd(-20, 45), y = rnd(-20, 40), a = rnd(-5, 50), b = rnd(-5, 40);
        uint32_t pixel = static_cast<uint32_t>(rng());  // high bits are dropped
        yBitmap16* bm = bitmaps[rnd(0, static_cast<int>(bitmaps.size()) - 1)]->b;
        int op = rnd(0, 12);
        std::function<void(yRegion*)> draw;
        switch (op) {
            case 0:
                draw = [&](yRegion* r) { r->PutPixel(x, y, pixel); };
                break;
            case 1:
                draw = [&](yRegion* r) { r->HLine(x, y, a, pixel); };
                break;
            case 2:
                draw = [&](yRegion* r) { r->VLine(x, y, b, pixel); };
                break;
            case 3:
                draw = [&](yRegion* r) { r->FillRect(x, y, a, b, pixel); };
                break;
            case 4:
                draw = [&](yRegion* r) { r->PutBitmap(x, y, bm); };
                break;
            case 5:
                draw = [&](yRegion* r) { r->PutBitmapKeyed(x, y, bm, key); };
                break;
            case 6:
                draw = [&](yRegion* r) { r->PutBitmapScaled(x, y, a, b, bm); };
                break;
            case 7:
                draw = [&](yRegion* r) { r->ScaledRow(x, y, a, bm, rnd(-1, 3)); };
                break;
            case 8:
                draw = [&](yRegion* r) { r->FillRoundRect(x, y, a, b, 6.5f, 4.0f, pixel); };
                break;
            case 9:
                draw = [&](yRegion* r) { r->DashedFrameRect(x, y, a, b, pixel, ~pixel, 3, 2); };
                break;
            case 10:
                draw = [&](yRegion* r) { r->StretchRegion(x, y, a, b, &source16, -3, 1, 30, 12); };
                break;
            case 11:
                draw = [&](yRegion* r) {
                    r->FillTriangle(x, y, a, b, rnd(-10, 40), rnd(-10, 40), 0, pixel);
                };
                break;
            default:
                fast.GetBitmap(grabFast.b, x, y);
                base.GetBitmap(grabBase.b, x, y);
                ASSERT_EQ(
                    std::vector<uint16_t>(grabFast.b->GetPixels(), grabFast.b->GetPixels() + 63),
                    std::vector<uint16_t>(grabBase.b->GetPixels(), grabBase.b->GetPixels() + 63))
                    << "GetBitmap at step " << step;
                continue;
        }
        // The rnd() inside a lambda must give both regions the same value.
        std::mt19937 saved = rng;
        draw(&fast);
        rng = saved;
        draw(&base);
        ASSERT_EQ(fastPixels, basePixels) << "operation " << op << " at step " << step;
    }
    for (Bitmap* b : bitmaps)
        delete b;
}

TEST(Region16, RawSpansAndClone)
{
    std::vector<uint16_t> pixels(8 * 3, 0);
    yRegion16 r;
    r.Init(8, 3, 1, 0, 0, 0, 8, 3, TestDriver(), pixels.data());
    r.HLineRaw(2, 0, 0, 0xFFFF);  // writes none (the base writes one)
    r.HLineRaw(2, 0, -4, 0xFFFF);
    for (uint16_t p : pixels)
        ASSERT_EQ(p, 0);
    for (int n = 1; n <= 5; n++) {
        r.HLineRaw(1, 1, n, 0x10000u + n);  // odd and even lengths
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(pixels[8 + x], x >= 1 && x < 1 + n ? n : 0) << n;
    }
    r.VLineRaw(7, 0, 3, 9);
    EXPECT_EQ(pixels[7], 9);
    EXPECT_EQ(pixels[23], 9);

    yRegion* clone = nullptr;
    ASSERT_TRUE(r.Clone(&clone));
    EXPECT_EQ(clone->GetOriginX(), 1);
    EXPECT_EQ(clone->GetEffX2(), 7);
    clone->PutPixel(0, 2, 0x1234);  // the same surface
    EXPECT_EQ(pixels[17], 0x1234);
    clone->Done();
    delete clone;
}

TEST(Region16, BlendThroughTheBrightnessTable)
{
    yGraphics16Mem* d = TestDriver();
    const uint16_t* table = d->GetShadeTable();
    std::vector<uint16_t> pixels(65536);
    yRegion16 r;
    r.Init(65536, 1, 0, 0, 0, 0, 65536, 1, d, pixels.data());
    // Every surface pixel at every level: the two shaded parts add per field
    // without carries.
    for (int level = 0; level < 32; level++) {
        const uint16_t colour = 0xB5A6;
        for (int p = 0; p < 65536; p++)
            pixels[p] = static_cast<uint16_t>(p);
        r.BlendHLineRaw(0, 0, 65536, colour, level / 0.31f);
        ASSERT_EQ(ShadeLevel(level / 0.31f), level);
        for (int p = 0; p < 65536; p++) {
            uint16_t under = table[(31 - level) * 65536 + p], over = table[level * 65536 + colour];
            int red = (under >> 11) + (over >> 11),
                green = ((under >> 5) & 63) + ((over >> 5) & 63);
            int blue = (under & 31) + (over & 31);
            ASSERT_LE(red, 31);
            ASSERT_LE(green, 63);
            ASSERT_LE(blue, 31);
            ASSERT_EQ(pixels[p], red << 11 | green << 5 | blue) << level << " " << p;
        }
    }
    pixels.assign(65536, 0x4321);
    r.BlendHLineRaw(0, 0, 3, 0xF800, 100.0f);
    r.BlendHLineRaw(3, 0, 3, 0xF800, 0.0f);
    EXPECT_EQ(pixels[0], 0xF800);
    EXPECT_EQ(pixels[2], 0xF800);
    EXPECT_EQ(pixels[3], 0x4321);
    EXPECT_EQ(pixels[6], 0x4321);
}

TEST(Region16, KeyedBitmapOfOnlyTheKeyChangesNothing)
{
    std::mt19937 rng(3);
    Bitmap keyOnly(5, 4, &rng, 0x07E0);
    for (int i = 0; i < 20; i++)
        keyOnly.b->GetPixels()[i] = 0x07E0;
    std::vector<uint16_t> pixels(10 * 10, 0x1111), before = pixels;
    yRegion16 r;
    r.Init(10, 10, 0, 0, 0, 0, 10, 10, TestDriver(), pixels.data());
    for (int x = -3; x < 9; x += 3)
        r.PutBitmapKeyed(x, x, keyOnly.b, 0xFFFF07E0u);  // low 16 bits
    EXPECT_EQ(pixels, before);
}

TEST(Region16, ScaledRowOfAnEmptyBitmapReadsNothing)
{
    std::mt19937 rng(5);
    Bitmap empty(0, 3, &rng, 0);
    std::vector<uint16_t> pixels(8, 0x2222), before = pixels;
    yRegion16 r;
    r.Init(8, 1, 0, 0, 0, 0, 8, 1, TestDriver(), pixels.data());
    r.ScaledRow(0, 0, 8, empty.b, 1);
    r.PutBitmapScaled(0, 0, 8, 1, empty.b);
    EXPECT_EQ(pixels, before);
}

}  // namespace
