/*
 * Checks a 16-bit bitmap made by the driver that TestDriver() returns: its pixel access, the sizes
 * it takes or refuses, and the region that draws into it. The tests create bitmaps through the
 * driver, change them directly or through a region, and read the outcome back with GetPixel.
 * Bitmaps are released by a scope guard, regions by hand with Done and then delete.
 */
#include "lib/gfx/yBitmap.h"

#include <gtest/gtest.h>

#include "lib/base/yError.h"
#include "lib/gfx/yRegion.h"
#include "tests/lib/gfx/yGfxTestDriver.h"

namespace {

// Releases the bitmap at scope end, also when a failed ASSERT leaves the test early. A null b, as
// after a refused creation, is skipped.
struct Owned {
    yBitmap* b = nullptr;
    ~Owned()
    {
        if (b) {
            b->Done();
            delete b;
        }
    }
};

TEST(Bitmap16, PixelsInsideOnlyAndZeroFilled)
{
    Owned o;
    ASSERT_TRUE(TestDriver()->CreateBitmap(&o.b, 5, 4));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++)
            ASSERT_EQ(o.b->GetPixel(x, y), 0u);
    // One step past each edge, then a far pair. If x went unchecked in tightly packed rows, (5, 0)
    // would land at index 5, which is pixel (0, 1); the second full scan would catch that.
    const int outside[][2] = {{-1, 0}, {5, 0}, {0, -1}, {0, 4}, {-1000000, 1000000}};
    for (auto& p : outside) {
        o.b->SetPixel(p[0], p[1], 0xFFFF);
        EXPECT_EQ(o.b->GetPixel(p[0], p[1]), 0u);
    }
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 5; x++)
            ASSERT_EQ(o.b->GetPixel(x, y), 0u);
    o.b->SetPixel(4, 3, 0xABCDEF12u);  // low 16 bits kept
    EXPECT_EQ(o.b->GetPixel(4, 3), 0xEF12u);
    EXPECT_EQ(o.b->GetDriver(), TestDriver());

    void* pixels;
    int bpp;
    uint32_t r, g, b, a;
    ASSERT_TRUE(o.b->GetPixelFormat(&pixels, &bpp, &r, &g, &b, &a));
    EXPECT_EQ(pixels, static_cast<yBitmap16*>(o.b)->GetPixels());
    EXPECT_EQ(bpp, 2);
    // The masks split 16 bits into 5 red, 6 green and 5 blue, which leaves no bit for alpha.
    EXPECT_EQ(r, 0xF800u);
    EXPECT_EQ(g, 0x07E0u);
    EXPECT_EQ(b, 0x001Fu);
    EXPECT_EQ(a, 0u);
}

TEST(Bitmap16, SizesLegalAndRefused)
{
    struct Case {
        int w, h;
        bool ok;
        const char* error;
    } cases[] = {
        {0, 0, true, nullptr},
        {0, 100, true, nullptr},
        {100, 0, true, nullptr},
        {-1, 10, false, "invalid bitmap size -1 x 10\n"},
        {10, -1, false, "invalid bitmap size 10 x -1\n"},
        {65536, 65536, false, "Out of Memory\n"},  // 8 GB: beyond the 32-bit count
        {0x7FFFFFFF, 0x7FFFFFFF, false, "Out of Memory\n"},
    };
    for (const Case& c : cases) {
        Owned o;
        // The error text outlives a call, so a refused case would otherwise leak its message into
        // the next one.
        ClearError();
        EXPECT_EQ(TestDriver()->CreateBitmap(&o.b, c.w, c.h), c.ok) << c.w << " x " << c.h;
        EXPECT_STREQ(GetError(), c.error);  // nothing set on success
        if (!c.ok)
            continue;
        EXPECT_EQ(o.b->GetWidth(), c.w);
        EXPECT_EQ(o.b->GetPixel(0, 0), 0u);
        yRegion* region = nullptr;
        ASSERT_TRUE(o.b->CreateRegion(&region));
        region->Clear(0xFFFF);  // nothing to draw on
        region->FillRect(-5, -5, 50, 50, 0xFFFF);
        region->Done();
        delete region;
    }
}

TEST(Bitmap16, RegionDrawsIntoTheBitmapsOwnPixels)
{
    Owned o, copy;
    ASSERT_TRUE(TestDriver()->CreateBitmap(&o.b, 6, 4));
    ASSERT_TRUE(TestDriver()->CreateBitmap(&copy.b, 6, 4));
    yRegion* region = nullptr;
    ASSERT_TRUE(o.b->CreateRegion(&region));
    EXPECT_EQ(region->GetWidth(), 6);
    EXPECT_EQ(region->GetEffX2(), 6);
    EXPECT_EQ(region->GetEffY2(), 4);
    // The arguments are position and size, so columns and rows 1 and 2 are filled and (3, 2) stays
    // zero.
    region->FillRect(1, 1, 2, 2, 0x07E0);
    EXPECT_EQ(o.b->GetPixel(1, 1), 0x07E0u);
    EXPECT_EQ(o.b->GetPixel(2, 2), 0x07E0u);
    EXPECT_EQ(o.b->GetPixel(3, 2), 0u);
    // The next transfer of the bitmap shows what was drawn.
    yRegion* target = nullptr;
    ASSERT_TRUE(copy.b->CreateRegion(&target));
    target->PutBitmap(0, 0, o.b);
    EXPECT_EQ(copy.b->GetPixel(2, 1), 0x07E0u);
    region->Done();
    delete region;
    target->Done();
    delete target;
}

}  // namespace
