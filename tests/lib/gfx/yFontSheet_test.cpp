// Contact sheet of the whole vector glyph table at the sizes and pens the
// game uses (8 to 40), and a layered line, compared with a golden picture a
// person has looked at.
// VARNELO_UPDATE_GOLDEN=1 rewrites it (with a copy to look at in the golden
// output folder).
#include <gtest/gtest.h>

#include <string>

#include "lib/gfx/yFontFineVBI.h"
#include "lib/gfx/yFontVBI.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

std::string AllGlyphs()
{
    std::string s;
    for (int c = 32; c < 256; ++c)
        if (yFontVBI::GetGlyph(uint8_t(c)))
            s += char(c);
    return s;
}

// Draws text from (x, y), wrapping at width; returns the y below it.
int Flow(yFont* font, yRegion* region, const std::string& text, int x, int y, int width)
{
    int cx = x;
    for (char c : text) {
        int w = font->CharWidth(uint8_t(c));
        if (cx + w > width - x) {
            cx = x;
            y += font->Height() + font->LineGap();
        }
        cx += font->DrawChar(region, cx, y, uint8_t(c));
    }
    return y + font->Height() + font->LineGap();
}

TEST(FontSheet, WholeGlyphTable)
{
    yGraphics16Mem driver;
    ASSERT_TRUE(driver.Init());
    const int width = 1000, height = 900;
    yTestCanvas canvas;
    ASSERT_TRUE(canvas.Init(&driver, width, height));
    canvas.region->Clear(0xFFFF);
    std::string glyphs = AllGlyphs();
    std::string sample =
        "Gr\xFC\xDF"
        "e aus M\xFCnchen: 12:34.56 km/h, Runde 3 \xA9";
    int y = 4;
    // The settings the game uses by screen size, smallest first.
    struct Row {
        int size;
        float xScale, penX, penY;
    } rows[] = {{8, 1.0f, 0.0f, 0.0f},
                {16, 0.5f, 0.9f, 2.0f},
                {16, 1.0f, 2.0f, 2.0f},
                {24, 1.0f, 3.0f, 3.0f},
                {40, 1.0f, 5.0f, 5.0f}};
    for (const Row& r : rows) {
        yFontVBI font;
        font.Create(0x0000, r.size, r.xScale, r.penX, r.penY, true, 0.0f);
        y = Flow(&font, canvas.region, glyphs, 4, y, width);
        y = Flow(&font, canvas.region, sample, 4, y, width) + 4;
    }
    canvas.region->FillRect(0, y, width, height - y, 0x0008);
    yFontFineVBI layered;
    layered.Create(0x0000, 40, 1.0f, 0.0f, 0.0f, true, 0.0f, true, 0x0008, true);
    layered.SetLayer(7.0f, 7.0f, 0xF800);
    layered.AddLayer(4.0f, 4.0f, 0xFFE0);
    layered.AddLayer(1.5f, 1.5f, 0xFFFF);
    y = Flow(&layered, canvas.region, "Varnelo 2:07.3 \xC4\xD6\xDC", 4, y + 8, width);
    layered.Done();
    ASSERT_LE(y, height);
    int used = y;  // the rows below stay empty

    EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", "font_vbi_sheet", canvas.Pixels(),
                              width, used));
}

}  // namespace
