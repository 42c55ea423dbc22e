/*
 * Checks a font that draws each glyph as a stack of pens and colours, widest first, and can keep
 * finished glyphs as bitmaps. Some tests draw into a recording region and compare the calls as
 * text; others draw on memory canvases and compare pixels. The number of bitmaps the driver was
 * asked for tells a cached glyph from a newly built one. Direct drawing serves as the reference
 * that cached drawing has to match.
 */
#include "lib/gfx/yFontFineVBI.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "tests/lib/gfx/yFontTestRegion.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// A memory driver that counts (and may refuse) the bitmaps it makes.
class CountingDriver : public yGraphics16Mem {
public:
    // Refused requests are counted too. A refusal sets the out-of-memory error as well as
    // returning false, so a test can see whether the font clears it after falling back.
    bool CreateBitmap(yBitmap** out, int width, int height) override
    {
        ++made;
        if (refuse) {
            *out = nullptr;
            OutOfMemory();
            return false;
        }
        return yGraphics16Mem::CreateBitmap(out, width, height);
    }
    int made = 0;
    bool refuse = false;
};

// The font starts with a zero pen. Tests that need certain layers call SetLayer first, which
// replaces what is there, and then AddLayer.
std::unique_ptr<yFontFineVBI> MakeFont(int size, bool transparent, bool cache,
                                       uint32_t background = 0)
{
    auto f = std::make_unique<yFontFineVBI>();
    f->Create(0xFFFF, size, 1.0f, 0.0f, 0.0f, true, 0.0f, transparent, background, cache);
    return f;
}

// Puts the whole stack into one string, so order and count are compared together; %g prints whole
// pens without decimals.
std::string Layers(const yFontFineVBI& f)
{
    std::string s;
    for (int i = 0; i < f.GetLayerCount(); ++i) {
        char buffer[64];
        snprintf(buffer, sizeof buffer, "(%g,%g)", f.GetLayerPenX(i), f.GetLayerPenY(i));
        s += buffer;
    }
    return s;
}

TEST(FontFineVBI, LayersAreKeptWidestFirst)
{
    auto f = MakeFont(16, true, false);
    f->SetLayer(4, 4, 1);
    f->AddLayer(2, 2, 2);
    f->AddLayer(6, 6, 3);
    EXPECT_EQ(Layers(*f), "(6,6)(4,4)(2,2)");
    // With equal X pens the Y pen decides: (4,3) goes behind (4,4), while (4,5) goes in front of
    // it.
    f->AddLayer(4, 3, 4);
    EXPECT_EQ(Layers(*f), "(6,6)(4,4)(4,3)(2,2)");
    f->AddLayer(4, 5, 5);
    EXPECT_EQ(Layers(*f), "(6,6)(4,5)(4,4)(4,3)(2,2)");
    // The colour moves with its pen when layers are inserted. GetColor and GetPenX report the
    // widest layer, here (6,6) with colour 3.
    EXPECT_EQ(f->GetLayerColor(1), 5u);
    EXPECT_EQ(f->GetColor(), 3u);
    EXPECT_EQ(f->GetPenX(), 6.0f);
    // The overriding setters leave one layer.
    f->SetPen(1.0f, 2.0f);
    EXPECT_EQ(Layers(*f), "(1,2)");
    f->AddLayer(5, 5, 6);
    f->SetColor(7);
    EXPECT_EQ(f->GetLayerCount(), 1);
    EXPECT_EQ(f->GetColor(), 7u);
}

TEST(FontFineVBI, AddingToAFullStackNeverWritesPastIt)
{
    auto f = MakeFont(16, true, false);
    f->SetLayer(40, 40, 0);
    // The pens run from 40 down to 40 - 31 = 9, which fills all 32 places.
    for (int i = 1; i < yFontFineVBI::kMaxLayers; ++i)
        f->AddLayer(float(40 - i), float(40 - i), uint32_t(i));
    ASSERT_EQ(f->GetLayerCount(), 32);
    f->AddLayer(0.5f, 0.5f, 99);  // narrower than all: not taken
    EXPECT_EQ(f->GetLayerCount(), 32);
    EXPECT_EQ(f->GetLayerPenX(31), 9.0f);
    f->AddLayer(50, 50, 98);  // widest: the narrowest falls off
    EXPECT_EQ(f->GetLayerCount(), 32);
    EXPECT_EQ(f->GetLayerPenX(0), 50.0f);
    // Everything moved back one place, so the last layer is now the one added with i = 30: pen 40
    // - 30 = 10 and colour 30.
    EXPECT_EQ(f->GetLayerPenX(31), 10.0f);
    EXPECT_EQ(f->GetLayerColor(31), 30u);
}

TEST(FontFineVBI, StepsInterpolatePenAndColour)
{
    CountingDriver driver;
    ASSERT_TRUE(driver.Init());
    auto f = MakeFont(128, true, false);
    f->SetLayer(4, 4, 0xF800);
    f->AddLayer(1, 1, 0x001F);
    yFontRecordingRegion r(&driver);
    EXPECT_EQ(f->DrawChar(&r, 0, 0, '-'), 64);
    // Steps = 2 * 3 = 6: the glyph is drawn 7 times, the pen shrinking by 0.5.
    // Colours: each channel floor(c1 * t + c0 * (1 - t) + 0.5), in RGB565.
    std::vector<std::string> want = {"FillRect(8,54,40,4,f800)", "FillRect(8,54,40,4,d005)",
                                     "FillRect(8,55,40,3,a80a)", "FillRect(8,55,40,2,8010)",
                                     "FillRect(8,55,40,2,5015)", "FillRect(8,55,40,2,281a)",
                                     "FillRect(8,56,40,1,1f)"};
    // The third entry is step 2 of 6, so t = 1/3 and the pen is 4 - 2 * 0.5 = 3, the height of the
    // bar. Red is 31 * 2/3 + 0.5, floored to 21, and blue is 31 * 1/3 + 0.5, floored to 10, which
    // packs to a80a.
    ASSERT_EQ(r.calls.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(r.calls[i].text, want[i]) << i;
    // The base pen and colour end at the last layer's; the layers stay.
    EXPECT_EQ(f->GetLayerCount(), 2);
    EXPECT_EQ(f->GetColor(), 0xF800u);
}

TEST(FontFineVBI, FarApartLayersAndHugeScalesDrawInBoundedSteps)
{
    yGraphics16Mem driver;
    ASSERT_TRUE(driver.Init());
    struct Setting {
        float xScale, outer, inner;
    } settings[] = {{1.0f, 1e30f, 0.0f},
                    {1e30f, 2.0f, 1.0f},
                    {-1e30f, 2.0f, 1.0f},
                    {1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    // At two steps per unit of pen difference, an outer pen of 1e30 would loop practically forever
    // without a limit. NaN makes every ordered comparison false, so a limit written as a plain
    // comparison could let it through.
    for (const Setting& s : settings) {
        SCOPED_TRACE(::testing::Message() << s.xScale << " " << s.outer);
        yFontFineVBI f;
        ASSERT_TRUE(f.Create(0xFFFF, 16, s.xScale, s.inner, s.inner, true, 0.0f, false, 0, false));
        f.AddLayer(s.outer, s.outer, 0x001F);
        yTestCanvas canvas;
        ASSERT_TRUE(canvas.Init(&driver, 24, 24));
        canvas.region->Clear(0);
        int width = f.DrawChar(canvas.region, 4, 4, 'W');
        // A negative X scale may give a negative width, so the range is checked on both sides.
        EXPECT_TRUE(width >= -yFontVBI::kReach && width <= yFontVBI::kReach) << width;
    }
}

TEST(FontFineVBI, DirectDrawingNarrowsTheClipToTheGlyphBox)
{
    auto f = MakeFont(8, false, false, 0x4321);
    yFontRecordingRegion r;
    // This clip is smaller than the region's 1000, so the check at the end can tell a restored
    // clip from one reset to the full surface.
    r.SetClip(0, 0, 500, 500);
    // Size 8: margins 1 and 1; '+' is 6 wide.
    EXPECT_EQ(f->DrawChar(&r, 20, 30, '+'), 6);
    ASSERT_GE(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].text, "FillRect(19,29,6,10,4321)");
    // The box starts one margin before (20, 30), at (19, 29). It is 6 wide and 8 + 2 * 1 = 10
    // high, so its exclusive ends are 25 and 39.
    for (const auto& c : r.calls) {
        EXPECT_EQ(c.clip[0], 19) << c.text;
        EXPECT_EQ(c.clip[1], 29);
        EXPECT_EQ(c.clip[2], 25);
        EXPECT_EQ(c.clip[3], 39);
    }
    EXPECT_EQ(r.GetClipX2(), 500);
    // Character 200 advances by nothing.
    EXPECT_EQ(f->DrawChar(&r, 0, 0, 200), 0);
}

// Draws a text on a mid-grey canvas and returns its pixels.
std::vector<uint16_t> Picture(yGraphics16* driver, yFontFineVBI* f, const char* text, int w, int h,
                              bool clip)
{
    yTestCanvas canvas;
    EXPECT_TRUE(canvas.Init(driver, w, h));
    canvas.region->Clear(0x8410);
    // The clip begins right of and below the first text's origin (4, 3), so glyphs are cut at
    // their left and top edges.
    if (clip)
        canvas.region->SetClip(10, 6, w - 23, h - 5);
    f->DrawString(canvas.region, 4, 3, text);
    // The second pass repeats the same characters at another place, so a caching font draws them
    // from bitmaps it already has.
    f->DrawString(canvas.region, 7, 30, text);
    return std::vector<uint16_t>(canvas.Pixels(), canvas.Pixels() + w * h);
}

TEST(FontFineVBI, CachedAndDirectDrawingAgree)
{
    CountingDriver driver;
    ASSERT_TRUE(driver.Init());
    // The literal is split because a hex escape takes in every hex digit that follows, and the A
    // would become part of \xDF. The text has 7 different characters; A and g come twice.
    const char* text =
        "AgH+0@\xDF"
        "Ag";
    for (bool transparent : {true, false})
        for (bool clip : {false, true}) {
            auto direct = MakeFont(24, transparent, false, 0x0000);
            auto cached = MakeFont(24, transparent, true, 0x0000);
            for (yFontFineVBI* f : {direct.get(), cached.get()}) {
                f->SetLayer(6, 6, 0xF800);
                f->AddLayer(3, 3, 0x07E0);
                f->AddLayer(1, 1, 0xFFFF);
            }
            // Reset for each combination, since the fonts are new each time and the count below
            // covers just these two pictures.
            driver.made = 0;
            std::vector<uint16_t> a = Picture(&driver, direct.get(), text, 220, 64, clip);
            std::vector<uint16_t> b = Picture(&driver, cached.get(), text, 220, 64, clip);
            EXPECT_EQ(driver.made, 2 + 7);  // two canvases, one bitmap per character
            EXPECT_TRUE(a == b) << transparent << clip;
            // With a clip, part of the box would stay grey whatever the font did, so the count
            // means something only without one.
            if (!clip) {
                // Opaque fonts paint the whole first glyph box; transparent ones
                // leave the grey between the strokes (the key makes holes).
                int grey = 0, marginX = 2, marginY = 3;
                for (int y = 3 - marginY; y < 3 + 24 + marginY; ++y)
                    for (int x = 4 - marginX; x < 4 - marginX + direct->CharWidth('A'); ++x)
                        grey += b[y * 220 + x] == 0x8410;
                if (transparent)
                    EXPECT_GT(grey, 100);
                else
                    EXPECT_EQ(grey, 0);
            }
            // The cached bitmaps are released while the driver that made them still exists.
            cached->Done();
        }
}

TEST(FontFineVBI, CacheIsEmptiedWhenTheGlyphsChange)
{
    CountingDriver driver;
    ASSERT_TRUE(driver.Init());
    auto f = MakeFont(16, true, true);
    // The region carries the driver, so glyph bitmaps made for this region show up in its count.
    yFontRecordingRegion r(&driver);
    struct Change {
        const char* name;
        std::function<void()> apply;
        // Whether the change makes the next draw build a new bitmap. SetTransparent alone does
        // not: the bitmap already held serves both modes.
        bool clears;
    } changes[] = {
        {"SetColor", [&] { f->SetColor(0x1111); }, true},
        {"SetSize", [&] { f->SetSize(17); }, true},
        {"SetXScale", [&] { f->SetXScale(1.1f); }, true},
        {"SetPen", [&] { f->SetPen(1, 1); }, true},
        {"SetPixelSnap", [&] { f->SetPixelSnap(false); }, true},
        {"SetLetterSpacing", [&] { f->SetLetterSpacing(1); }, true},
        {"SetLayer", [&] { f->SetLayer(2, 2, 5); }, true},
        {"AddLayer", [&] { f->AddLayer(1, 1, 6); }, true},
        {"SetBackground", [&] { f->SetBackground(0x0101); }, true},
        {"SetGlyphCache", [&] { f->SetGlyphCache(true); }, true},
        {"SetTransparent", [&] { f->SetTransparent(false); }, false},
    };
    // The changes pile up on one font, so each round first draws once to fill the cache. The count
    // is taken after that draw; a second draw must leave it alone, and only then is the change
    // applied.
    for (const Change& c : changes) {
        f->DrawChar(&r, 0, 0, 'A');
        int before = driver.made;
        f->DrawChar(&r, 0, 0, 'A');
        EXPECT_EQ(driver.made, before) << c.name;  // served from the cache
        c.apply();
        f->DrawChar(&r, 0, 0, 'A');
        EXPECT_EQ(driver.made, before + (c.clears ? 1 : 0)) << c.name;
    }
    EXPECT_FALSE(f->IsTransparent());
    EXPECT_EQ(f->GetBackground(), 0x0101u);
    EXPECT_TRUE(f->GetGlyphCache());
    f->Done();
}

TEST(FontFineVBI, RefusedCacheBitmapsDrawDirectly)
{
    CountingDriver driver;
    ASSERT_TRUE(driver.Init());
    auto direct = MakeFont(24, false, false, 0x0000);
    auto cached = MakeFont(24, false, true, 0x0000);
    for (yFontFineVBI* f : {direct.get(), cached.get()}) {
        f->SetLayer(4, 4, 0xF800);
        f->AddLayer(1, 1, 0xFFFF);
    }
    std::vector<uint16_t> a = Picture(&driver, direct.get(), "Hg", 120, 64, false);
    yTestCanvas canvas;
    ASSERT_TRUE(canvas.Init(&driver, 120, 64));
    canvas.region->Clear(0x8410);
    // Refusal starts only now, because the canvases need bitmaps of their own from the same
    // driver.
    driver.refuse = true;
    ClearError();
    cached->DrawString(canvas.region, 4, 3, "Hg");
    // Text and positions match those in Picture, so the two pixel arrays can be compared directly.
    cached->DrawString(canvas.region, 7, 30, "Hg");
    // Falling back to direct drawing is not a failure for the caller, so the error set by the
    // refusal must be gone.
    EXPECT_EQ(GetError(), nullptr);
    EXPECT_TRUE(a == std::vector<uint16_t>(canvas.Pixels(), canvas.Pixels() + 120 * 64));
}

}  // namespace
