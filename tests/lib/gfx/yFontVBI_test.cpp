/*
 * Checks how stroke glyphs turn into drawing calls and advances, and that real pixels land where
 * the metrics say. Most tests build a font, draw into a recording region and compare the recorded
 * call text exactly, so argument order and rounding are part of what is held fixed. A glyph is a
 * byte string laid out for size 128: an advance, then commands with coordinates, then an end byte.
 * Hand-made byte strings isolate single commands, while built-in characters cover the glyph table.
 * Later tests replace the recorder with a memory driver and look at the ink on a canvas.
 */
#include "lib/gfx/yFontVBI.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <string>

#include "tests/lib/gfx/yFontTestRegion.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// One pen value serves both axes, so strokes are equally thick each way; tests that need different
// widths call Create() themselves. The colour is fixed because it appears as "1234" in the
// expected call texts.
std::unique_ptr<yFontVBI> MakeFont(int size, float pen, bool snap = false, float xScale = 1.0f,
                                   float spacing = 0.0f)
{
    auto f = std::make_unique<yFontVBI>();
    f->Create(0x1234, size, xScale, pen, pen, snap, spacing);
    return f;
}

// The position comes out as an "@x,y" prefix while the coordinates stay relative to the glyph, so
// one expected text holds wherever the glyph is drawn. At 0,0 there is no prefix.
std::string Draw(yFontVBI& f, uint8_t ch, int x = 0, int y = 0)
{
    yFontRecordingRegion r;
    f.DrawChar(&r, x, y, ch);
    return r.Text();
}

// Only a pointer reaches the font, with no length, so the bytes must hold an advance first and an
// end byte of 0xD0 or more last, or the reader would run past the vector.
std::string DrawGlyph(yFontVBI& f, const std::vector<uint8_t>& glyph)
{
    yFontRecordingRegion r;
    f.DrawGlyph(&r, 0, 0, glyph.data());
    return r.Text();
}

TEST(FontVBI, Metrics)
{
    // Widths follow advance * size / 128 * xScale + spacing. For '0' the advance is 80, so size 16
    // gives 10 and size 40 gives 25; a space of 64 with spacing 2.4 gives 66.4, returned as 66.
    // Codes without a glyph have width 0.
    struct Case {
        int size;
        float xScale, spacing;
        int ch, width;
    } cases[] = {
        {128, 1.0f, 0.0f, ' ', 64}, {128, 1.0f, 2.4f, ' ', 66}, {128, 2.0f, 0.0f, '+', 192},
        {128, 1.0f, 0.0f, 31, 0},   {128, 1.0f, 0.0f, 127, 0},  {128, 1.0f, 0.0f, 200, 0},
        {128, 1.0f, 0.0f, 0, 0},    {128, 1.0f, 0.0f, '.', 32}, {128, 1.0f, 0.0f, 'C', 96},
        {16, 1.0f, 0.0f, '0', 10},  {16, 1.0f, 1.0f, '7', 11},  {40, 1.0f, 0.0f, '9', 25},
        {8, 1.0f, 0.0f, '1', 5},    {128, 1.0f, 0.0f, 196, 92},
    };
    for (const Case& c : cases) {
        auto f = MakeFont(c.size, 1.0f, false, c.xScale, c.spacing);
        EXPECT_EQ(f->CharWidth(uint8_t(c.ch)), c.width) << c.size << " " << c.ch;
        yFontRecordingRegion r;
        // Drawing must return the same number as measuring, or text laid out by width would not
        // line up with text drawn. The position 3,4 must not leak into the advance.
        EXPECT_EQ(f->DrawChar(&r, 3, 4, uint8_t(c.ch)), c.width);
    }
    // Digits share one advance at every size, so numbers line up.
    for (int size : {8, 13, 16, 24, 40}) {
        auto f = MakeFont(size, 1.0f);
        for (char d = '0'; d <= '9'; ++d)
            EXPECT_EQ(f->CharWidth(uint8_t(d)), f->CharWidth('0')) << size << d;
    }
    // The gap is a sixteenth of the size with halves rounded up: 24 / 16 = 1.5 gives 2, 40 / 16 =
    // 2.5 gives 3, and 7 / 16 stays below a half and gives 0.
    struct Gap {
        int size, gap;
    } gaps[] = {{8, 1}, {24, 2}, {16, 1}, {40, 3}, {128, 8}, {7, 0}};
    for (const Gap& g : gaps) {
        auto f = MakeFont(g.size, 1.0f);
        EXPECT_EQ(f->LineGap(), g.gap) << g.size;
        EXPECT_EQ(f->Height(), g.size);
        EXPECT_TRUE(f->IsTransparent());
    }
}

TEST(FontVBI, GlyphTableCoversTheListedCodes)
{
    std::set<int> listed = {169, 196, 214, 220, 228, 246, 252, 223};
    for (int c = 32; c <= 126; ++c)
        listed.insert(c);
    for (int c = 0; c < 256; ++c) {
        const uint8_t* g = yFontVBI::GetGlyph(uint8_t(c));
        // Checked in both directions: a missing glyph fails, and so does one for an unlisted code.
        // It has to be an ASSERT, because a listed code with a null glyph must not reach the walk
        // below.
        ASSERT_EQ(g != nullptr, listed.count(c) == 1) << c;
        if (!g)
            continue;
        // Well formed: positive advance, known commands, ends with 0xFF, no
        // diagonal cap above 10 and no zero-length stroke.
        EXPECT_GT(int8_t(g[0]), 0) << c;
        const uint8_t* p = g + 1;
        int commands = 0;
        // Bytes below 0xD0 are commands. The limit of 64 keeps a table entry without an end byte
        // from sending the walk on through memory.
        while (*p < 0xD0 && commands < 64) {
            if (*p < 0xB0) {
                // A stroke is a cap byte and two points x1, y1, x2, y2. The high four bits are the
                // cap of the first point, the low four that of the second. Horizontal and vertical
                // strokes may carry any cap value; the limit of 10 is for diagonals.
                bool axis = p[1] == p[3] || p[2] == p[4];
                EXPECT_TRUE(axis || ((*p >> 4) <= 10 && (*p & 15) <= 10)) << c;
                EXPECT_FALSE(p[1] == p[3] && p[2] == p[4]) << c;
                p += 5;
            } else {
                // The command's length depends on its range: 0xB0 to 0xBF take seven bytes, 0xC0
                // to 0xCF take five. A wrong step here would read coordinates as commands.
                p += *p < 0xC0 ? 7 : 5;
            }
            ++commands;
        }
        EXPECT_EQ(*p, 0xFF) << c;
        EXPECT_GE(commands, c == ' ' ? 0 : 1) << c;
    }
}

TEST(FontVBI, PlusWithHairlineAndThickPens)
{
    // With a zero pen the strokes are plain lines between the glyph's own points, without any
    // extension, which makes this the easiest place to see the raw coordinates.
    auto hair = MakeFont(128, 0.0f);
    EXPECT_EQ(Draw(*hair, '+', 10, 20),
              "@10,20 LineF(40,88,40,24,1234)\n"
              "@10,20 LineF(8,56,72,56,1234)\n");
    // Both strokes extended by half the pen at both ends.
    auto thick = MakeFont(128, 4.0f);
    // Half the pen is 2. The vertical stroke from y 24 to 88 becomes y 22, height 64 + 4 = 68, and
    // the horizontal one from x 8 to 72 becomes x 6, width 68.
    EXPECT_EQ(Draw(*thick, '+'),
              "FillRect(38,22,4,68,1234)\n"
              "FillRect(6,54,68,4,1234)\n");
}

TEST(FontVBI, AxisStrokeCaps)
{
    // Horizontal strokes extend for caps 1 and 8, vertical ones for 1 and 4;
    // cap 2 puts a round end on; other caps stay flat->
    struct Case {
        uint8_t caps;
        bool vertical;
        const char* calls;
    } cases[] = {
        {0x00, false, "FillRect(10,38,40,4,1234)\n"},
        {0x81, false, "FillRect(8,38,44,4,1234)\n"},
        {0x44, false, "FillRect(10,38,40,4,1234)\n"},
        {0x41, true, "FillRect(38,8,4,44,1234)\n"},
        {0x88, true, "FillRect(38,10,4,40,1234)\n"},
        {0x20, false, "ArcF(10,40,2,2,1234,0.0000,7.0000,0,0)\nFillRect(10,38,40,4,1234)\n"},
    };
    auto f = MakeFont(128, 4.0f);
    for (const Case& c : cases) {
        // At size 128 glyph units equal pixels, so the stroke from 10 to 50 is 40 long. An
        // extending cap adds 2 at its own end: 0x81 gives x 8 and width 44, while 0x44 on the same
        // horizontal stroke changes nothing.
        std::vector<uint8_t> glyph = {64, c.caps, 10, 40, 50, 40, 0xFF};
        if (c.vertical)
            glyph = {64, c.caps, 40, 10, 40, 50, 0xFF};
        EXPECT_EQ(DrawGlyph(*f, glyph), c.calls) << int(c.caps);
    }
    // Rectangles keep at least one pixel each way.
    auto thin = MakeFont(128, 1.0f);
    // Both points are equal here, so the flat stroke would be 0 wide without the minimum.
    EXPECT_EQ(DrawGlyph(*thin, {64, 0x00, 10, 40, 10, 40, 0xFF}), "FillRect(10,40,1,1,1234)\n");
}

// Working for cap 10: the pen box around 68,8 reaches x = 70 and y = 6. The stroke's direction is
// (-0.6, 0.8), so one edge passes through 69.6,9.2 and meets x = 70 at y 8.667, and the other
// passes through 66.4,6.8 and meets y = 6 at x 67. The corner 70,6 goes between them, which makes
// five points.
TEST(FontVBI, DiagonalOutlines)
{
    // The stroke from 0,0 to 30,40 has length 50 and direction (0.6, 0.8). Half the pen across it
    // is (1.6, -1.2), which is added to and taken from each end point. Extending an end shifts its
    // corners by (1.2, 1.6) along the stroke, so 1.6,-1.2 becomes 0.4,-2.8.
    auto f = MakeFont(128, 4.0f);
    // Flat ends: the four corners of the band, first end first.
    EXPECT_EQ(DrawGlyph(*f, {64, 0x00, 0, 0, 30, 40, 0xFF}),
              "Poly(1.6 -1.2, -1.6 1.2, 28.4 41.2, 31.6 38.8,1234)\n");
    // Extended ends move out by half the pen along the stroke.
    EXPECT_EQ(DrawGlyph(*f, {64, 0x11, 0, 0, 30, 40, 0xFF}),
              "Poly(0.4 -2.8, -2.8 -0.4, 29.6 42.8, 32.8 40.4,1234)\n");
    // Cap 10 fills the pen box of the corner: cut by x = 70 and y = 6, with
    // the corner where the cuts cross.
    EXPECT_EQ(DrawGlyph(*f, {64, 0xA0, 68, 8, 8, 88, 0xFF}),
              "Poly(70 8.66666, 70 6, 67 6, 6.4 86.8, 9.6 89.2,1234)\n");
    // Cap 3 cuts at the end point's y only.
    EXPECT_EQ(DrawGlyph(*f, {64, 0x30, 0, 0, 30, 40, 0xFF}),
              "Poly(2.5 0, -2.5 0, 28.4 41.2, 31.6 38.8,1234)\n");
    // Round caps add a pen ellipse at the end.
    EXPECT_EQ(DrawGlyph(*f, {64, 0x02, 0, 0, 30, 40, 0xFF}),
              "ArcF(30,40,2,2,1234,0.0000,7.0000,0,0)\n"
              "Poly(1.6 -1.2, -1.6 1.2, 28.4 41.2, 31.6 38.8,1234)\n");
    // A pen under a pixel one way also draws the one-pixel centre line.
    yFontVBI narrow;
    narrow.Create(0x1234, 128, 1.0f, 1.5f, 0.5f, false, 0.0f);
    std::string calls = DrawGlyph(narrow, {64, 0x00, 0, 0, 30, 40, 0xFF});
    // Only the first 25 characters are compared: the whole line call, its line feed and the start
    // of "Poly". The order matters here, the outline's corners do not.
    EXPECT_EQ(calls.substr(0, 25), "LineF(0,0,30,40,1234)\nPol");
}

TEST(FontVBI, BadCommandsEndTheGlyph)
{
    // In each of these glyphs a valid horizontal stroke follows the bad part. An empty recording
    // therefore proves that reading stopped, and not merely that one command was skipped.
    auto f = MakeFont(128, 4.0f);
    // A diagonal cap above 10, a zero-length diagonal (size 0) and an end
    // byte stop the glyph before the rest is drawn.
    EXPECT_EQ(DrawGlyph(*f, {64, 0x0B, 0, 0, 30, 40, 0x00, 10, 40, 50, 40, 0xFF}), "");
    EXPECT_EQ(DrawGlyph(*f, {64, 0xD0, 0x00, 10, 40, 50, 40, 0xFF}), "");
    // Size 0 scales both end points to the same place, so the diagonal has no direction to build
    // an outline from.
    auto flat = MakeFont(0, 4.0f);
    yFontRecordingRegion r;
    // A non-zero origin shows that leaving the glyph early still puts the region's origin back.
    r.SetOrigin(5, 6);
    std::vector<uint8_t> g = {64, 0x00, 0, 0, 30, 40, 0x00, 10, 40, 50, 40, 0xFF};
    EXPECT_EQ(flat->DrawGlyph(&r, 1, 1, g.data()), 0);
    EXPECT_EQ(r.Text(), "");
    EXPECT_EQ(r.GetOriginX(), 5);
    EXPECT_EQ(r.GetOriginY(), 6);
}

TEST(FontVBI, ArcsDotsAndEllipses)
{
    // The angles are a start and a sweep in radians. The 'C' starts at 0.7854 and sweeps 4.7124
    // before extension; the pen moves the start back by about 0.0526 and lengthens the sweep by
    // twice that. In the hand-made arc the angle byte 32 is a quarter turn, 1.5708, so 128 units
    // make a full circle.
    auto f = MakeFont(128, 4.0f);
    // 'C': both ends extended by the pen's angular half width at 45 degrees.
    EXPECT_EQ(Draw(*f, 'C'), "ArcF(44,48,38,42,1234,0.7328,4.8175,34,38)\n");
    // A pen wider than the arc fills it instead of opening a hole.
    EXPECT_EQ(DrawGlyph(*f, {64, 0xB0, 20, 20, 1, 1, 0, 32, 0xFF}),
              "ArcF(20,20,3,3,1234,0.0000,1.5708,0,0)\n");
    // Pixel snap puts the outer edge on whole pixels.
    auto snapped = MakeFont(16, 1.5f, true);
    EXPECT_EQ(Draw(*snapped, '0'), "ArcF(4,6,4,6,1234,0.0000,-6.2832,2.5,4.5)\n");
    auto hair = MakeFont(128, 0.0f);
    EXPECT_EQ(Draw(*hair, '0'), "ArcF(32,48,24.5,40.5,1234,0.0000,-6.2832,24.5,40.5)\n");
    // Here the centre moves instead: 32.5 + 24.5 = 57 is a whole pixel, where the unsnapped 32 +
    // 24.5 ends at 56.5.
    auto hairSnapped = MakeFont(128, 0.0f, true);
    EXPECT_EQ(Draw(*hairSnapped, '0'), "ArcF(32.5,48.5,24.5,40.5,1234,0.0000,-6.2832,24.5,40.5)\n");

    struct Dot {
        float penX, penY;
        const char* calls;
    } dots[] = {
        {1.5f, 1.5f, "FillRect(0,10,2,2,1234)\n"},
        {1.0f, 1.0f, "FillRect(1,11,1,1,1234)\n"},
        {0.2f, 2.0f, "FillRect(1,10,1,2,1234)\n"},
        {0.5f, 0.5f, "PutPixel(1,11,1234)\n"},
    };
    // A pen under one pixel on one axis is widened to one pixel there, as in 0.2 by 2.0. Under a
    // pixel on both axes the dot becomes a single PutPixel.
    for (const Dot& d : dots) {
        yFontVBI font;
        font.Create(0x1234, 16, 1.0f, d.penX, d.penY, false, 0.0f);
        EXPECT_EQ(Draw(font, '.'), d.calls) << d.penX << " " << d.penY;
    }
    // Filled ellipses grow by the pen and keep half a pixel at least.
    EXPECT_EQ(DrawGlyph(*f, {64, 0xC1, 20, 30, 4, 6, 0xFF}),
              "ArcF(20,30,6,8,1234,0.0000,7.0000,0,0)\n");
    yFontVBI tall;
    // Half of 0.2 added to a radius of 0 is 0.1, which is raised to 0.5; the other radius is
    // simply 6 + 2 = 8.
    tall.Create(0x1234, 128, 1.0f, 0.2f, 4.0f, false, 0.0f);
    EXPECT_EQ(DrawGlyph(tall, {64, 0xC5, 20, 30, 0, 6, 0xFF}),
              "ArcF(20,30,0.5,8,1234,0.0000,7.0000,0,0)\n");
    EXPECT_EQ(DrawGlyph(*hair, {64, 0xC5, 20, 30, 4, 6, 0xFF}), "PutPixel(20,30,1234)\n");
}

TEST(FontVBI, OriginAndClipAreKeptOnTheSurface)
{
    yFontRecordingRegion r;
    r.SetOrigin(5, 7);
    r.SetClip(1, 2, 300, 400);
    auto f = MakeFont(40, 3.0f, true);
    // The last byte is the sharp s. Where char is signed it is negative, so the loop converts to
    // uint8_t before passing it on.
    std::string text = "Ag0@\xDF";
    int x = 11;
    for (char c : text) {
        size_t before = r.calls.size();
        x += f->DrawChar(&r, x, 13, uint8_t(c));
        EXPECT_GT(r.calls.size(), before);
        EXPECT_EQ(r.GetOriginX(), 5);
        EXPECT_EQ(r.GetOriginY(), 7);
        EXPECT_EQ(r.GetClipX1(), 1);
        EXPECT_EQ(r.GetClipY1(), 2);
        EXPECT_EQ(r.GetClipX2(), 300);
        EXPECT_EQ(r.GetClipY2(), 400);
    }
    // The recorder keeps the clip in surface coordinates, origin plus clip: 5 + 1 = 6, 7 + 2 = 9,
    // 5 + 300 = 305, 7 + 400 = 407. If the font moved the origin without adjusting the clip, these
    // would drift with x.
    for (const auto& c : r.calls) {
        EXPECT_EQ(c.clip[0], 6) << c.text;
        EXPECT_EQ(c.clip[1], 9);
        EXPECT_EQ(c.clip[2], 305);
        EXPECT_EQ(c.clip[3], 407);
    }
}

TEST(FontVBI, EveryGlyphStaysInItsCellWidenedByThePen)
{
    for (float pen : {0.0f, 2.0f, 8.0f}) {
        auto f = MakeFont(128, pen, true);
        for (int c = 32; c < 256; ++c) {
            if (!yFontVBI::GetGlyph(uint8_t(c)))
                continue;
            yFontRecordingRegion r;
            int advance = f->DrawChar(&r, 0, 0, uint8_t(c));
            // Half the pen lies outside a stroke's centre line, and one more pixel allows for
            // rounding and snapping: a pen of 8 may reach 5 pixels out.
            float margin = pen / 2.0f + 1.0f;
            for (const auto& call : r.calls) {
                EXPECT_GE(call.minX, -margin) << c << " " << call.text;
                EXPECT_GE(call.minY, -margin) << c << " " << call.text;
                EXPECT_LE(call.maxX, float(advance) + margin) << c << " " << call.text;
                EXPECT_LE(call.maxY, 128.0f + margin) << c << " " << call.text;
            }
        }
    }
}

TEST(FontVBI, RenderedInkStaysInTheWidenedCell)
{
    yGraphics16Mem driver;
    ASSERT_TRUE(driver.Init());
    struct Setting {
        int size;
        float xScale, penX, penY;
    } settings[] = {{8, 1.0f, 0.0f, 0.0f}, {16, 0.5f, 0.9f, 2.0f}, {40, 1.0f, 5.0f, 5.0f}};
    // Ink beyond the canvas would be clipped and go unnoticed, so the padding must exceed the
    // largest margin tested, 5 / 2 + 1 = 3.5. The canvas gets 40 extra columns for wide glyphs.
    const int pad = 8, side = 40 + 2 * pad;
    for (const Setting& s : settings) {
        yFontVBI f;
        f.Create(0xFFFF, s.size, s.xScale, s.penX, s.penY, true, 0.0f);
        for (int c = 32; c < 256; ++c) {
            if (!yFontVBI::GetGlyph(uint8_t(c)))
                continue;
            yTestCanvas canvas;
            ASSERT_TRUE(canvas.Init(&driver, side + 40, side));
            canvas.region->Clear(0);
            int advance = f.DrawChar(canvas.region, pad, pad, uint8_t(c));
            float mx = s.penX / 2.0f + 1.0f, my = s.penY / 2.0f + 1.0f;
            int ink = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side + 40; ++x) {
                    if (!canvas.At(x, y))
                        continue;
                    ++ink;
                    EXPECT_TRUE(x >= pad - mx && x < pad + advance + mx && y >= pad - my &&
                                y < pad + s.size + my)
                        << "code " << c << " size " << s.size << " at " << x << "," << y;
                }
            // Without this a glyph that draws nothing would pass the bounds check; only the space
            // may be blank.
            EXPECT_EQ(ink > 0, c != ' ') << c;
        }
    }
}

TEST(FontVBI, UnboundedSettingsStayWithinTheReach)
{
    yGraphics16Mem driver;
    ASSERT_TRUE(driver.Init());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const int reach = yFontVBI::kReach;
    // Converting a float outside the range of int is undefined in C++, so huge and NaN settings
    // have to be limited before the width becomes an integer. A NaN scale is expected to end at
    // the lower limit.
    struct Setting {
        float xScale, pen, spacing;
        int width;  // of 'W'; 0: any width within the reach
    } settings[] = {
        {1.0f, 1e30f, 0.0f, 0},     {1e30f, 2.0f, 0.0f, reach},   {-1e30f, 2.0f, 0.0f, -reach},
        {1.0f, 2.0f, 1e30f, reach}, {1.0f, 2.0f, -1e30f, -reach}, {1.0f, nan, 0.0f, 0},
        {nan, 2.0f, 0.0f, -reach},  {1e30f, 1e30f, 1e30f, reach},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(::testing::Message() << s.xScale << " " << s.pen << " " << s.spacing);
        for (bool snap : {false, true}) {
            auto f = MakeFont(16, s.pen, snap, s.xScale, s.spacing);
            int width = f->CharWidth('W');
            EXPECT_TRUE(width >= -reach && width <= reach) << width;
            if (s.width) {
                EXPECT_EQ(width, s.width);
            }
            // Strokes, arcs, dots and filled ellipses, clipped to the canvas.
            yTestCanvas canvas;
            ASSERT_TRUE(canvas.Init(&driver, 24, 24));
            canvas.region->Clear(0);
            // Nothing is asserted about the pixels. The point is that each kind of command
            // finishes when its coordinates are enormous or NaN.
            for (uint8_t c : {'W', 'O', '-', '.', 'i', 'B', '%'})
                f->DrawChar(canvas.region, 4, 4, c);
        }
    }
}

TEST(FontVBI, SettersStore)
{
    // Each setter is given a value different from the one passed at creation, and the two pen
    // widths differ, so a setter that does nothing or swaps the axes shows up.
    auto f = MakeFont(16, 1.0f);
    f->SetColor(0xBEEF);
    f->SetSize(24);
    f->SetXScale(1.5f);
    f->SetPen(2.0f, 3.0f);
    f->SetPixelSnap(true);
    f->SetLetterSpacing(0.5f);
    EXPECT_EQ(f->GetColor(), 0xBEEFu);
    EXPECT_EQ(f->Height(), 24);
    EXPECT_EQ(f->GetXScale(), 1.5f);
    EXPECT_EQ(f->GetPenX(), 2.0f);
    EXPECT_EQ(f->GetPenY(), 3.0f);
    EXPECT_TRUE(f->GetPixelSnap());
    EXPECT_EQ(f->GetLetterSpacing(), 0.5f);
}

}  // namespace
