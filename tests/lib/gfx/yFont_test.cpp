/*
 * Checks the text and number helpers shared by fonts, then two fonts built on them: one that
 * switches between fonts by control bytes in the text, and one that draws bitmaps found among a
 * manager's resources. The first two groups use a fake font that writes each character and its x
 * position to a tape, so they need no region and pass null. The bitmap font tests run on a memory
 * driver and compare metrics, reference counts and pixels. In those, resources are added before
 * the font is created, and the font is finished before the manager.
 */
#include "lib/gfx/yFont.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/base/yError.h"
#include "lib/gfx/yFontMultiplex.h"
#include "lib/gfx/yFontSB.h"
#include "lib/res/yRes.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// Records what it draws as "name@x:text" pieces; every glyph is `width` wide.
class TapeFont : public yFont {
public:
    // All characters from 32 up share one width, so an expected advance is simply count * width.
    // The tape grows across calls and is not cleared, so a test that wants a fresh record makes a
    // new font.
    TapeFont(char name, int width, int height = 10) : name(name), width(width), height(height) {}
    int Height() override { return height; }
    int CharWidth(uint8_t ch) override { return ch >= 32 ? width : 0; }
    int DrawChar(yRegion*, int x, int, uint8_t ch) override
    {
        tape += std::string(1, name) + "@" + std::to_string(x) + ":" + char(ch) + " ";
        return CharWidth(ch);
    }
    int LineGap() override { return 3; }
    bool IsTransparent() override { return false; }

    char name;
    int width;
    int height;
    std::string tape;
};

// Takes the character after each colon on the tape. It works for texts that contain no colon
// themselves, since a drawn colon would count as a second marker.
std::string Drawn(TapeFont& font)
{
    std::string s;
    for (size_t i = 0; i < font.tape.size(); ++i)
        if (font.tape[i] == ':')
            s += font.tape[i + 1];
    return s;
}

TEST(Font, TextsEndAtNulOrLineFeed)
{
    // The second character lands at 7 + 5 = 12, so the start position is carried through while the
    // returned advance, 10, leaves it out.
    TapeFont f('n', 5);
    EXPECT_EQ(f.StringWidth(""), 0);
    EXPECT_EQ(f.StringWidth("\nAB"), 0);
    EXPECT_EQ(f.DrawString(nullptr, 0, 0, "\nAB"), 0);
    EXPECT_EQ(f.StringWidth("AB\nCD"), 10);
    EXPECT_EQ(f.DrawString(nullptr, 7, 0, "AB\nCD"), 10);
    EXPECT_EQ(f.tape, "n@7:A n@12:B ");
}

TEST(Font, NumberHelpers)
{
    // The plain form prints as many digits as needed, the digits form pads with zeros and the
    // right-aligned form with spaces. When the number is longer than the count, the last two keep
    // the low digits: 12345 in 3 places is "345". A count of zero or less draws nothing.
    struct Case {
        int kind;  // 0 DrawNumber, 1 DrawNumberDigits, 2 DrawNumberRight
        uint32_t value;
        int count;
        const char* text;
    } cases[] = {
        {0, 0, 0, "0"},       {0, 4294967295u, 0, "4294967295"},
        {0, 120, 0, "120"},   {1, 7, 3, "007"},
        {1, 12345, 3, "345"}, {1, 5, 0, ""},
        {1, 5, -3, ""},       {1, 42, 12, "000000000042"},
        {2, 0, 3, "  0"},     {2, 12345, 3, "345"},
        {2, 0, 1, "0"},       {2, 9, 0, ""},
        {2, 42, 5, "   42"},  {2, 4294967295u, 12, "  4294967295"},
    };
    for (const Case& c : cases) {
        TapeFont f('n', 4);
        int advance = c.kind == 0   ? f.DrawNumber(nullptr, 0, 0, c.value)
                      : c.kind == 1 ? f.DrawNumberDigits(nullptr, 0, 0, c.value, c.count)
                                    : f.DrawNumberRight(nullptr, 0, 0, c.value, c.count);
        EXPECT_EQ(Drawn(f), c.text) << c.kind << " " << c.value << " " << c.count;
        // The returned advance covers the padding as well, so "  0" is 3 * 4 = 12 wide.
        EXPECT_EQ(advance, int(std::string(c.text).size()) * 4);
    }
}

TEST(Font, NumberCountsBeyondTheBufferAreClamped)
{
    TapeFont f('n', 1);
    // With a width of 1 the advance equals the number of characters. The expected text of 254
    // zeros and the 7 fixes the limit at 255, and the digit stays at the right-hand end.
    EXPECT_EQ(f.DrawNumberDigits(nullptr, 0, 0, 7, 100000), yFont::kMaxNumberLength);
    std::string digits = Drawn(f);
    EXPECT_EQ(digits, std::string(254, '0') + "7");
    TapeFont g('n', 1);
    EXPECT_EQ(g.DrawNumberRight(nullptr, 0, 0, 7, 1 << 30), yFont::kMaxNumberLength);
    EXPECT_EQ(Drawn(g), std::string(254, ' ') + "7");
}

TEST(Font, PrintfCutsAt511Characters)
{
    TapeFont f('n', 1);
    std::string longText(600, 'x');
    // The text is cut without an error, and the advance counts only what was drawn: 511 of the 600
    // characters.
    EXPECT_EQ(f.Printf(nullptr, 0, 0, "%s", longText.c_str()), 511);
    TapeFont g('n', 2);
    EXPECT_EQ(g.Printf(nullptr, 0, 0, "%d-%s", 12, "ab"), 10);
    EXPECT_EQ(Drawn(g), "12-ab");
}

TEST(FontMultiplex, SwitchBytesSelectFontsPerRun)
{
    TapeFont normal('n', 5), high('h', 7);
    yFontMultiplex m;
    ASSERT_TRUE(m.Create(&normal, &high, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    // Byte 0x10 + n selects font n. The literal is split because a hex escape takes in every hex
    // digit after it, so "\x10e" would be read as one character.
    const char label[] =
        "\x11N\x10"
        "ew Game";
    // The switch bytes have no width: "N" is 7 in the second font, and the seven characters of "ew
    // Game" are 5 each in the first, 42 in all.
    EXPECT_EQ(m.StringWidth(label), 7 + 7 * 5);
    EXPECT_EQ(m.DrawString(nullptr, 100, 0, label), 42);
    EXPECT_EQ(high.tape, "h@100:N ");
    EXPECT_EQ(normal.tape.substr(0, 14), "n@107:e n@112:");
    EXPECT_EQ(Drawn(normal), "ew Game");
    EXPECT_EQ(m.GetCurrent(), 0u);  // drawing leaves the current font alone
}

// Slot numbers of 8 and above fall back to slot 0, both when choosing the current font and when
// setting or reading a slot. A null slot is a valid choice that measures and draws as nothing.
TEST(FontMultiplex, NullFontsAndEdges)
{
    TapeFont normal('n', 5), high('h', 7);
    yFontMultiplex m;
    m.Create(&normal, &high, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Font 2 is null: its run draws nothing until the next switch.
    EXPECT_EQ(m.DrawString(nullptr, 0, 0,
                           "a\x12skip\x11"
                           "b"),
              5 + 7);
    EXPECT_EQ(Drawn(normal) + Drawn(high), "ab");
    EXPECT_EQ(m.StringWidth(""), 0);
    EXPECT_EQ(m.StringWidth("\x11"), 0);
    EXPECT_EQ(m.StringWidth("AB\nCD"), 10);
    // Runs longer than the run buffer go on in the same font.
    std::string longText(600, 'q');
    // 600 * 5 = 3000: the font chosen for a run has to survive the break between two buffers.
    EXPECT_EQ(m.StringWidth(longText.c_str()), 3000);

    m.SetCurrent(1);
    EXPECT_EQ(m.GetCurrent(), 1u);
    EXPECT_EQ(m.CharWidth('x'), 7);
    // A text without a switch byte starts in the current font, here the second one: 2 * 7 = 14.
    EXPECT_EQ(m.StringWidth("ab"), 14);
    m.SetCurrent(9);
    EXPECT_EQ(m.GetCurrent(), 0u);
    m.SetFont(3, &high);
    EXPECT_EQ(m.GetFont(3), &high);
    m.SetFont(8, &high);  // 8 and above mean 0
    EXPECT_EQ(m.GetFont(0), &high);
    EXPECT_EQ(m.GetFont(200), &high);
    // The fake fonts report a height of 10, a gap of 3 and no transparency, so the zeros and the
    // true below can only come from the handling of a null slot.
    m.SetCurrent(2);
    EXPECT_EQ(m.Height(), 0);
    EXPECT_EQ(m.CharWidth('x'), 0);
    EXPECT_EQ(m.DrawChar(nullptr, 0, 0, 'x'), 0);
    EXPECT_EQ(m.LineGap(), 0);
    EXPECT_TRUE(m.IsTransparent());
}

// A "bitmap" resource that holds its bitmap directly.
class GlyphRes : public yRes {
public:
    const char* GetTypeName() override { return transp ? "bitmap_transp" : "bitmap"; }
    // The resource owns its bitmap: Done() comes before delete, and the pointer is cleared so that
    // a second call finds nothing to free. The base class goes last.
    void Unlink() override
    {
        if (bitmap) {
            bitmap->Done();
            delete bitmap;
            bitmap = nullptr;
        }
        yRes::Unlink();
    }
    yBitmap* bitmap = nullptr;
    bool transp = false;
};

class FontSB : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(manager.Init(&driver, nullptr));
        ASSERT_TRUE(manager.CreateResFile("fonttest.yrb", &file));
        saved = yFontSB::ResourceBitmap;
        // This hook is static and so shared by the whole program. The cast holds only because each
        // resource these fixture tests add is a GlyphRes, and the old hook is kept so that
        // TearDown() can restore it for tests using the library's own types.
        yFontSB::ResourceBitmap = [](yRes* res) { return static_cast<GlyphRes*>(res)->bitmap; };
    }
    void TearDown() override
    {
        manager.Done();
        yFontSB::ResourceBitmap = saved;
    }
    // A glyph w x h: the key colour in its left column, `ink` elsewhere.
    GlyphRes* AddGlyph(const char* name, int w, int h, uint16_t ink, uint16_t key,
                       bool transp = false)
    {
        auto* res = new GlyphRes;
        res->transp = transp;
        yBitmap* bitmap = nullptr;
        // EXPECT is used here because the ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(driver.CreateBitmap(&bitmap, w, h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bitmap->SetPixel(x, y, x == 0 ? key : ink);
        res->bitmap = bitmap;
        EXPECT_TRUE(res->Init(file, name));
        return res;
    }

    yGraphics16Mem driver;
    yResManager manager;
    yResFile* file = nullptr;
    yBitmap* (*saved)(yRes*) = nullptr;
};

TEST_F(FontSB, MetricsFromTheGlyphsFound)
{
    // A glyph's name is the prefix followed by exactly two hex digits of its code: 41 is 'A' and
    // 82 is code 0x82. The two names that do not fit are 20 high, so a height of 9 also proves
    // that they were left out.
    GlyphRes* a = AddGlyph("font_t_41", 6, 5, 0x1234, 0xF81F);
    GlyphRes* b = AddGlyph("font_t_82", 3, 9, 0x1234, 0xF81F, true);
    AddGlyph("font_u_43", 4, 20, 0x1234, 0xF81F);  // another font's glyph
    AddGlyph("font_t_44x", 4, 20, 0x1234, 0xF81F);
    yFontSB font;
    ASSERT_TRUE(font.Create(&manager, "font_t_", yFontSB::kOpaque, 0, 0));
    EXPECT_EQ(font.Height(), 9);
    EXPECT_EQ(font.CharWidth('A'), 6);
    EXPECT_EQ(font.CharWidth(0x82), 3);
    EXPECT_EQ(font.CharWidth('B'), 0);
    EXPECT_EQ(font.CharWidth('C'), 0);
    EXPECT_EQ(font.CharWidth('D'), 0);
    // 6 + 3 + 0 + 6 = 15; the missing 'B' takes no room.
    EXPECT_EQ(font.StringWidth("A\x82"
                               "BA"),
              15);
    EXPECT_EQ(font.LineGap(), 2);
    EXPECT_FALSE(font.IsTransparent());
    // The font holds one reference to each glyph it found and gives it back in Done(), after which
    // its characters have no width.
    EXPECT_EQ(a->refcount, 1);
    EXPECT_EQ(b->refcount, 1);
    font.Done();
    EXPECT_EQ(a->refcount, 0);
    EXPECT_EQ(b->refcount, 0);
    EXPECT_EQ(font.CharWidth('A'), 0);
}

TEST_F(FontSB, LineGapAndEmptyFonts)
{
    for (int h = 0; h < 12; ++h) {
        yFontSB font;
        if (h > 0) {
            char name[16];
            // Glyphs from earlier rounds stay in the manager. The underscore keeps the prefixes
            // apart: "gap1_" does not match "gap11_41".
            snprintf(name, sizeof name, "gap%d_41", h);
            AddGlyph(name, 2, h, 0, 0);
            char prefix[16];
            snprintf(prefix, sizeof prefix, "gap%d_", h);
            font.Create(&manager, prefix, 0, 0, 0);
        } else {
            font.Create(&manager, "none_", 0, 0, 0);
        }
        EXPECT_EQ(font.Height(), h);
        // Below a height of 8 the gap is 1, even for a font with no glyphs; from there it is a
        // quarter rounded down, so 8 to 11 all give 2.
        EXPECT_EQ(font.LineGap(), h < 8 ? 1 : h / 4) << h;
        font.Done();
    }
    // A prefix longer than the field is cut, and a font without a manager
    // has no glyphs.
    yFontSB font;
    std::string longPrefix(100, 'p');
    EXPECT_TRUE(font.Create(nullptr, longPrefix.c_str(), 0, 0, 0));
    EXPECT_EQ(std::string(font.GetPrefix()), std::string(63, 'p'));
    EXPECT_EQ(font.Height(), 0);
    font.Done();
}

TEST_F(FontSB, DrawModes)
{
    // Adding 0x0021 to 0x0841 gives 0x0862 with no carry from one colour channel into the next, so
    // the plain sum is also the sum per channel.
    const uint16_t key = 0xF81F, ink = 0x0841, add = 0x0021, back = 0x7BEF;
    AddGlyph("m_41", 3, 2, ink, key);
    struct Case {
        int mode;
        uint16_t keyColumn, inkColumns;
    } cases[] = {
        {yFontSB::kOpaque, key, ink},
        {yFontSB::kKeyed, back, ink},
        {yFontSB::kKeyedAdd, back, uint16_t(ink + add)},
        {7, back, back},  // an unknown mode draws nothing
    };
    for (const Case& c : cases) {
        yTestCanvas canvas;
        ASSERT_TRUE(canvas.Init(&driver, 8, 4));
        canvas.region->Clear(back);
        yFontSB font;
        font.Create(&manager, "m_", yFontSB::kOpaque, 0, 0);
        // The font is created opaque and switched afterwards, so the mode, key and added colour
        // must take effect without loading the glyphs again.
        font.SetMode(c.mode, key, add);
        EXPECT_EQ(font.IsTransparent(), c.mode != 0);
        // The advance is 3 even in the mode that draws nothing, so layout does not depend on the
        // mode. 'Z' has no glyph and must leave the canvas as it is.
        EXPECT_EQ(font.DrawChar(canvas.region, 2, 1, 'A'), 3);
        EXPECT_EQ(font.DrawChar(canvas.region, 6, 1, 'Z'), 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                // The 3 by 2 glyph at 2,1 covers columns 2 to 4 and rows 1 to 2. Its first column
                // holds the key colour; everything around it must still be the background.
                uint16_t want = back;
                if (y >= 1 && y < 3 && x == 2)
                    want = c.keyColumn;
                else if (y >= 1 && y < 3 && x > 2 && x < 5)
                    want = c.inkColumns;
                EXPECT_EQ(canvas.At(x, y), want) << c.mode << " " << x << "," << y;
            }
        font.Done();
    }
}

// The library's own bitmap resources, plain and keyed, serve as glyphs.
TEST(FontSBResources, GlyphsFromTypedBitmapResources)
{
    yGraphics16Mem driver;
    ASSERT_TRUE(driver.Init());
    yResManager manager;
    ASSERT_TRUE(manager.Init(&driver, nullptr));
    ASSERT_TRUE(RegisterResTypes(&manager));
    yResFile* file = nullptr;
    ASSERT_TRUE(manager.CreateResFile("fonttyped.yrb", &file));
    auto* plain = new yResBitmap;
    ASSERT_TRUE(plain->Create(file, "font_n_30", 5, 7));
    auto* keyed = new yResBitmapTransp;
    ASSERT_TRUE(keyed->Create(file, "font_n_83", 2, 9));
    yFontSB font;
    ASSERT_TRUE(font.Create(&manager, "font_n_", yFontSB::kOpaque, 0, 0));
    EXPECT_EQ(font.Height(), 9);
    // Two different resource types are measured together: 5 + 2 + 5 + 5 = 17.
    EXPECT_EQ(font.StringWidth("0\x83"
                               "00"),
              17);
    // The same pointer is expected, so the font uses the resource's bitmap rather than a copy. It
    // must therefore not be drawn with after the resource is gone.
    EXPECT_EQ(font.GetGlyph('0'), plain->bitmap);
    EXPECT_EQ(plain->refcount, 1);
    font.Done();
    // The counts are read before the manager is finished, while the resource objects still exist.
    EXPECT_EQ(plain->refcount, 0);
    EXPECT_EQ(keyed->refcount, 0);
    manager.Done();
}

}  // namespace
