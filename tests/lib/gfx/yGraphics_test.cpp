/*
 * Checks a driver base class through a minimal subclass, then the 16-bit driver's colour
 * conversions, shading, bitmap records and screen copy. Colours and the brightness table are
 * tested over their full range against integer formulas written out here. Bitmap records go
 * through in-memory streams in both directions, including empty and damaged ones. Most tests share
 * one driver so that its large table is built once; the screen test makes its own because it turns
 * graphics on and off.
 */
#include "lib/gfx/yGraphics.h"

#include <gtest/gtest.h>

#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion.h"
#include "tests/lib/gfx/yGfxTestDriver.h"
#include "tests/support/yTestStreams.h"

namespace {

// Only the pure slots filled: the base behaviour of everything else.
class BareDriver : public yGraphics {
public:
    uint32_t NumColors() override { return 2; }
    bool UsesPalette() override { return true; }
    bool CreateBitmap(yBitmap** out, int, int) override
    {
        *out = nullptr;
        return false;
    }
    bool LoadBitmap(yBitmap** out, yInput*) override
    {
        *out = nullptr;
        return false;
    }
    bool SaveBitmap(yOutput*, yBitmap*) override { return false; }
};

TEST(GraphicsBase, UnimplementedSlotsFailWithTheirTexts)
{
    BareDriver d;
    // Not a real region: the cast only supplies a non-null pointer, never followed, so the test
    // can tell that the failing call set it to null.
    yRegion* region = reinterpret_cast<yRegion*>(&d);
    EXPECT_FALSE(d.GraphicsOn(&region, 640, 480, false, -1, -1, -1, -1));
    EXPECT_EQ(region, nullptr);
    EXPECT_STREQ(GetError(), "GraphicsOn() not implemented for this Gfx driver\n");
    EXPECT_FALSE(d.SetupMouse(nullptr));
    EXPECT_STREQ(GetError(), "SetupMouse() not implemented for this Gfx driver\n");
    yKeyboard* keyboard = reinterpret_cast<yKeyboard*>(&d);
    EXPECT_FALSE(d.SetupKeyboard(&keyboard));
    EXPECT_EQ(keyboard, nullptr);
    EXPECT_STREQ(GetError(), "SetupKeyboard() not implemented for this Gfx driver\n");
    yBitmap* grab = reinterpret_cast<yBitmap*>(&d);
    EXPECT_FALSE(d.GrabScreen(&grab, false, false, false));
    EXPECT_EQ(grab, nullptr);
    EXPECT_STRNE(GetError(), "");
    EXPECT_FALSE(d.IsOn());
    // The remaining defaults are harmless values: an aspect of 1, pixel 0 even for a null colour,
    // and opaque black for every pixel asked about here.
    EXPECT_EQ(d.GetPixelAspect(), 1.0f);
    EXPECT_EQ(d.ColorToPixel(nullptr), 0u);
    yRGBColor c = d.PixelToColor(0xFFFF);
    EXPECT_EQ(c.red + c.green + c.blue, 0);
    EXPECT_EQ(c.alpha, 255);
    d.Done();
}

TEST(Graphics16, ColourConversionsOverEveryPixel)
{
    yGraphics16Mem* d = TestDriver();
    for (uint32_t p = 0; p < 65536; p++) {
        yRGBColor c = d->PixelToColor(p);
        // A pixel has 5 bits of red, 6 of green and 5 of blue. Adding half the divisor rounds to
        // the nearest byte: red 1 gives (255 + 15) / 31 = 8, and back again (8 * 31 + 127) / 255 =
        // 1.
        ASSERT_EQ(c.red, ((p >> 11) * 255 + 15) / 31);
        ASSERT_EQ(c.green, (((p >> 5) & 63) * 255 + 31) / 63);
        ASSERT_EQ(c.blue, ((p & 31) * 255 + 15) / 31);
        ASSERT_EQ(c.alpha, 255);
        ASSERT_EQ(d->ColorToPixel(&c), p) << p;  // each pixel survives its colour
    }
    // Every byte value rounds to the nearest step, per channel.
    for (int v = 0; v < 256; v++) {
        yRGBColor c{static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v), 255};
        uint32_t p = d->ColorToPixel(&c);
        int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
        ASSERT_EQ(r, b);
        // Rounding to the nearest step means the error, scaled by 255, is at most about half of
        // 255; the bound used is 128.
        ASSERT_LE(std::abs(r * 255 - v * 31), 255 / 2 + 1) << v;
        ASSERT_LE(std::abs(g * 255 - v * 63), 255 / 2 + 1) << v;
        ASSERT_EQ(r, (v * 31 + 127) / 255);
        ASSERT_EQ(g, (v * 63 + 127) / 255);
    }
    // Alpha is 0 here and must not affect the pixel. For 128, red and blue become (3968 + 127) /
    // 255 = 16 and green (8064 + 127) / 255 = 32, which packs to 0x8410.
    yRGBColor white{255, 255, 255, 0}, mid{128, 128, 128, 0};
    EXPECT_EQ(d->ColorToPixel(&white), 0xFFFFu);
    EXPECT_EQ(d->ColorToPixel(&mid), 0x8410u);
    yRGBColor black = d->PixelToColor(0);
    EXPECT_EQ(black.red + black.green + black.blue, 0);
}

TEST(Graphics16, BrightnessTableOverEveryLevelAndPixel)
{
    const uint16_t* table = TestDriver()->GetShadeTable();
    ASSERT_NE(table, nullptr);
    for (int level = 0; level < 32; level++)
        for (int p = 0; p < 65536; p++) {
            int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
            // The table holds 32 levels of 65536 pixels each, one level after another. Channels
            // are scaled separately so that none spills into its neighbour. Level 31 returns the
            // pixel unchanged and level 0 gives black; white at level 16 has red 511 / 31 = 16 and
            // green 1023 / 31 = 33.
            int want = ((r * level + 15) / 31) << 11 | ((g * level + 15) / 31) << 5 |
                       (b * level + 15) / 31;
            ASSERT_EQ(table[level * 65536 + p], want) << level << " " << p;
        }
}

TEST(Graphics16, ShadeLevelsAndHighBits)
{
    yGraphics16Mem* d = TestDriver();
    const uint16_t* table = d->GetShadeTable();
    // The level is percent * 31 / 100 rounded to the nearest and held within 0 to 31. The last
    // four cases sit on either side of a step: 1.6 gives 0.496 and level 0, 1.7 gives 0.527 and
    // level 1.
    struct Case {
        float percent;
        int level;
    } cases[] = {{100.0f, 31}, {0.0f, 0}, {50.0f, 16}, {150.0f, 31}, {-5.0f, 0},
                 {1.6f, 0},    {1.7f, 1}, {98.3f, 30}, {98.4f, 31}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShadeLevel(c.percent), c.level) << c.percent;
        EXPECT_EQ(d->Shade(0xABCD, c.percent), table[c.level * 65536 + 0xABCD]) << c.percent;
    }
    EXPECT_EQ(d->Shade(0x1234, 100.0f), 0x1234u);
    EXPECT_EQ(d->Shade(0xFFFF, 0.0f), 0u);
    // Texture colours from files may carry higher bits: only the low 16 count.
    EXPECT_EQ(d->Shade(0xFFFF0000u | 0x7BEF, 100.0f), 0x7BEFu);
    // The low 16 bits are zero, so the result is black. Used whole, such a value would index far
    // past the end of the table.
    EXPECT_EQ(d->Shade(0x80000000u, 50.0f), 0u);
}

TEST(Graphics16, HsvConversionsGoThroughRgb)
{
    yGraphics16Mem* d = TestDriver();
    // Pure green at full saturation and value fills the six green bits, 63 << 5 = 0x07E0. The
    // other direction starts from pure blue, which has a hue of 240 degrees.
    yHSVColor green{120.0f, 100.0f, 100.0f, 255};
    EXPECT_EQ(d->HSVToPixel(&green), 0x07E0u);
    yHSVColor hsv = d->PixelToHSV(0x001F);
    EXPECT_FLOAT_EQ(hsv.hue, 240.0f);
    EXPECT_FLOAT_EQ(hsv.saturation, 100.0f);
    // The base Shade works through HSV: half value of white is mid gray.
    BareDriver bare;
    EXPECT_EQ(bare.Shade(0xFFFF, 50.0f), 0u);  // its conversions give black
}

// Builds a record as the driver stores it: width and height as 16-bit numbers with the high byte
// first, then the pixels row by row with the low byte first. The pixels may be fewer than the
// header claims, which the damaged cases use.
std::vector<uint8_t> Record(int w, int h, std::vector<uint16_t> pixels)
{
    std::vector<uint8_t> bytes{static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w),
                               static_cast<uint8_t>(h >> 8), static_cast<uint8_t>(h)};
    for (uint16_t p : pixels) {
        bytes.push_back(static_cast<uint8_t>(p));
        bytes.push_back(static_cast<uint8_t>(p >> 8));
    }
    return bytes;
}

TEST(Graphics16, BitmapRecordsRoundTrip)
{
    yGraphics16Mem* d = TestDriver();
    std::vector<uint8_t> bytes = Record(3, 2, {1, 2, 3, 0xF800, 0x07E0, 0xFFFF});
    yTestInput in(bytes, 4);
    yBitmap* b = nullptr;
    ASSERT_TRUE(d->LoadBitmap(&b, &in));
    EXPECT_EQ(b->GetWidth(), 3);
    EXPECT_EQ(b->GetHeight(), 2);
    // The fourth pixel in the record is the first of the second row, so this checks both the row
    // length and the byte order.
    EXPECT_EQ(b->GetPixel(0, 1), 0xF800u);
    EXPECT_EQ(b->GetPixel(2, 1), 0xFFFFu);
    yTestOutput out;
    ASSERT_TRUE(d->SaveBitmap(&out, b));
    EXPECT_EQ(out.Bytes(), bytes);
    // The caller owns a loaded bitmap and must call Done() before deleting it.
    b->Done();
    delete b;

    // Larger than one write buffer: every pixel, low byte first, across its ends.
    std::vector<uint16_t> many(61 * 37);
    for (size_t i = 0; i < many.size(); i++)
        many[i] = static_cast<uint16_t>(i * 40503u + 0x1234u);
    bytes = Record(61, 37, many);
    yTestInput large(bytes, 4);
    ASSERT_TRUE(d->LoadBitmap(&b, &large));
    EXPECT_EQ(b->GetPixel(60, 36), many.back());
    // 33 * 61 + 35 = 2048, the pixel that starts at byte 4096 of the pixel data.
    EXPECT_EQ(b->GetPixel(35, 33), many[33 * 61 + 35]);
    yTestOutput again;
    ASSERT_TRUE(d->SaveBitmap(&again, b));
    EXPECT_EQ(again.Bytes(), bytes);
    b->Done();
    delete b;
}

TEST(Graphics16, EmptyBitmapRecordsReadNoPixels)
{
    yGraphics16Mem* d = TestDriver();
    // A zero in either dimension means no pixels, yet the other dimension is still kept. Loading
    // succeeds and consumes just the four header bytes.
    for (auto size : {std::pair<int, int>{0, 5}, {7, 0}, {0, 0}}) {
        std::vector<uint8_t> bytes = Record(size.first, size.second, {});
        bytes.push_back(0x55);  // the next record's byte stays unread
        yTestInput in(bytes);
        yBitmap* b = nullptr;
        ASSERT_TRUE(d->LoadBitmap(&b, &in)) << GetError();
        EXPECT_EQ(b->GetWidth(), size.first);
        EXPECT_EQ(b->GetHeight(), size.second);
        EXPECT_EQ(in.ReadByte(), 0x55);
        b->Done();
        delete b;
    }
}

TEST(Graphics16, DamagedBitmapRecordsLeaveNoBitmap)
{
    yGraphics16Mem* d = TestDriver();
    const std::vector<uint8_t> cases[] = {
        {0, 2},                                // header cut short
        Record(2, 2, {1, 2, 3}),               // one pixel missing
        {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4},  // 8 GB claimed by 8 bytes
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        yTestInput in(bytes);
        // The pointer starts out non-null, so finding null afterwards proves the failing load
        // cleared it. Clearing the error first ensures the text comes from this load.
        yBitmap* b = reinterpret_cast<yBitmap*>(&in);
        ClearError();
        EXPECT_FALSE(d->LoadBitmap(&b, &in));
        EXPECT_EQ(b, nullptr);
        EXPECT_STREQ(GetError(), "unexpected end of file in memory\n");
    }
}

TEST(Graphics16, GrabScreenCopiesTheScreen)
{
    // Grabbing fails until graphics are on, even though the driver has been initialised.
    yGraphics16Mem d;
    ASSERT_TRUE(d.Init());
    yBitmap* grab = nullptr;
    EXPECT_FALSE(d.GrabScreen(&grab, false, false, false));  // not on
    EXPECT_EQ(grab, nullptr);
    yRegion* screen = nullptr;
    ASSERT_TRUE(d.GraphicsOn(&screen, 4, 3, false, -1, -1, -1, -1));
    screen->Clear(0x1111);
    // 3,2 is the last pixel of the 4 by 3 screen, so a copy that mixes up width and height or
    // stops early would lose it.
    screen->PutPixel(3, 2, 0xF800);
    ASSERT_TRUE(d.GrabScreen(&grab, false, false, false));
    EXPECT_EQ(grab->GetWidth(), 4);
    EXPECT_EQ(grab->GetHeight(), 3);
    EXPECT_EQ(grab->GetPixel(0, 0), 0x1111u);
    EXPECT_EQ(grab->GetPixel(3, 2), 0xF800u);
    grab->Done();
    delete grab;
    d.Done();
    EXPECT_FALSE(d.IsOn());
}

}  // namespace
