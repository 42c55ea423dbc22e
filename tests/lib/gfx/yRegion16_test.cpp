/*
 * Draws with yRegion16 into pixel vectors owned by the tests and compares the result with
 * yRegionPlain or with pixels worked out by hand. Init ties a region to its size, origin, clip,
 * driver and buffer, and drawing then shows up in the vector that the assertions read. The random
 * test sends the same operations to both region kinds, while the others pin edge cases of raw
 * spans, clones, blending, and keyed or scaled bitmaps.
 */
#include "lib/gfx/yRegion16.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "tests/lib/gfx/yGfxTestDriver.h"
#include "tests/support/yRegionScene.h"

namespace {

using Bitmap = yTestBitmap16;

// The same drawing through yRegion16 and through the base algorithms must give
// the same pixels wherever the fast paths promise the base's result.
TEST(Region16, FastPathsAgreeWithTheBaseBitForBit)
{
    const int w = yRegionScene::kWidth, h = yRegionScene::kHeight;
    yRegionScene scene(TestDriver(), 11, yRegionScene::BasicOps());
    // Both buffers start equal and are carried from step to step, so later operations draw over
    // earlier results. Stopping at the first mismatch keeps the inputs of the next step equal.
    std::vector<uint16_t> fastPixels = scene.picture, basePixels = scene.picture;
    for (int step = 0; step < 4000; step++) {
        scene.Next();
        yRegion16 fast;
        yRegionPlain base;
        fast.Init(w, h, scene.ox, scene.oy, scene.cx1, scene.cy1, scene.cx2, scene.cy2,
                  TestDriver(), fastPixels.data());
        base.Init(w, h, scene.ox, scene.oy, scene.cx1, scene.cy1, scene.cx2, scene.cy2,
                  TestDriver(), basePixels.data());
        if (scene.Reads()) {
            ASSERT_EQ(scene.Grab(0, &fast), scene.Grab(1, &base)) << "GetBitmap at step " << step;
            continue;
        }
        scene.Draw(&fast, &base);
        ASSERT_EQ(fastPixels, basePixels) << "operation " << scene.op << " at step " << step;
    }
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
        // The bit above the low 16 is dropped: 0x10000 + 3 is stored as 3. The origin is 1, yet
        // the run starts at surface column 1, so raw coordinates leave the origin out.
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
    // Here the origin does count: x 0 becomes surface column 1, and 2 * 8 + 1 = 17.
    clone->PutPixel(0, 2, 0x1234);  // the same surface
    EXPECT_EQ(pixels[17], 0x1234);
    clone->Done();
    delete clone;
}

TEST(Region16, BlendThroughTheBrightnessTable)
{
    yGraphics16Mem* d = TestDriver();
    const uint16_t* table = d->GetShadeTable();
    // One column for each 16-bit value, so a single span blends over all of them.
    std::vector<uint16_t> pixels(65536);
    yRegion16 r;
    r.Init(65536, 1, 0, 0, 0, 0, 65536, 1, d, pixels.data());
    // Every surface pixel at every level: the two shaded parts add per field
    // without carries.
    for (int level = 0; level < 32; level++) {
        const uint16_t colour = 0xB5A6;
        for (int p = 0; p < 65536; p++)
            pixels[p] = static_cast<uint16_t>(p);
        // The opacity is a percentage, and level 31 gives 31 / 0.31 = 100.
        r.BlendHLineRaw(0, 0, 65536, colour, level / 0.31f);
        ASSERT_EQ(ShadeLevel(level / 0.31f), level);
        for (int p = 0; p < 65536; p++) {
            // The two table rows are complementary, 31 - level and level, which keeps each field's
            // sum within its 5 or 6 bits.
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
    Bitmap keyOnly(TestDriver(), 5, 4, &rng, 0x07E0);
    for (int i = 0; i < 20; i++)
        keyOnly.b->GetPixels()[i] = 0x07E0;
    std::vector<uint16_t> pixels(10 * 10, 0x1111), before = pixels;
    yRegion16 r;
    r.Init(10, 10, 0, 0, 0, 0, 10, 10, TestDriver(), pixels.data());
    // At -3 the bitmap hangs over the left and top edges, at 6 over the right one (6 + 5 > 10).
    for (int x = -3; x < 9; x += 3)
        r.PutBitmapKeyed(x, x, keyOnly.b, 0xFFFF07E0u);  // low 16 bits
    EXPECT_EQ(pixels, before);
}

TEST(Region16, ScaledRowOfAnEmptyBitmapReadsNothing)
{
    std::mt19937 rng(5);
    Bitmap empty(TestDriver(), 0, 3, &rng, 0);
    std::vector<uint16_t> pixels(8, 0x2222), before = pixels;
    yRegion16 r;
    r.Init(8, 1, 0, 0, 0, 0, 8, 1, TestDriver(), pixels.data());
    // Row 1 exists in this 0 x 3 bitmap, so the zero width alone has to stop the read.
    r.ScaledRow(0, 0, 8, empty.b, 1);
    r.PutBitmapScaled(0, 0, 8, 1, empty.b);
    EXPECT_EQ(pixels, before);
}

}  // namespace
