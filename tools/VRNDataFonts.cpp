/*
 * Turns a font source into files of bitmap glyphs. Font lines are checked and collected as styles,
 * and a size line creates one file and renders into it the styles collected above it, so the fonts
 * must come before the sizes that use them. Rendering walks the codes of a style's character set,
 * asks a renderer for the glyph's width, creates a bitmap of that width and then lets the same
 * renderer draw into it. Width and drawing therefore have to agree on how they treat a code.
 */
#include "tools/VRNDataFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "lib/base/yError.h"
#include "lib/base/yNumber.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yFontVBI.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResTypes.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataSource.h"

namespace {

// Picks which of the two pens on a size line renders the font. Together with kText it also decides
// whether the glyphs share one advance.
enum Group { kMenu, kDash };
// Decides the codes rendered and what the special ones mean: code 124 is the pedals symbol in
// kDial but an ordinary character in kText.
enum Charset { kText, kDial, kDigits };

struct FontStyle {
    std::string prefix;
    Group group;
    Charset charset;
    // Read by the checks in ReadFont alone; keyed and opaque fonts are drawn the same way.
    bool keyed;
    yRGBColor ink, paper;
};

// size is the height in pixels of each glyph bitmap. xScale changes widths only, so it can differ
// between files without moving the rows.
struct Pen {
    int size;
    float xScale, penX, penY;
};

// Symbols in the vector glyph format (128-unit cell, baseline at 88).
const uint8_t kFieldLeft[] = {40, 0x11, 20,   4,  20,  108, 0x11, 20,  4,
                              36, 4,    0x11, 20, 108, 36,  108,  0xFF};
const uint8_t kFieldRight[] = {40, 0x11, 20,   4, 20,  108, 0x11, 4,   4,
                               20, 4,    0x11, 4, 108, 20,  108,  0xFF};
// Steering wheel: rim, two spokes and the hub.
const uint8_t kSteering[] = {104, 0xB0, 52, 52,   40,   40, 0,  64, 0xB0, 52,   52,
                             40,  40,   64, 64,   0x00, 12, 52, 92, 52,   0x00, 52,
                             52,  52,   92, 0xC1, 52,   52, 8,  8,  0xFF};
// Pedals: a tall accelerator beside a shorter brake.
const uint8_t kPedals[] = {104, 0xC0, 28, 64, 14, 28, 0xC0, 76, 72, 14, 20, 0xFF};
// Macron: a bar at the cap line reaching past any cell, so that a row of
// them draws one unbroken line.
const uint8_t kMacron[] = {127, 0x00, 0, 8, 127, 8, 0xFF};
constexpr int kMacronCode = 0xAF;

// The codes of each set, in order.
std::vector<int> Codes(Charset charset)
{
    std::vector<int> codes;
    switch (charset) {
        case kText:
            for (int c = 32; c <= 126; c++)
                codes.push_back(c);
            // 0x80 and 0x81 are the two flags, 0x82 and 0x83 the field symbols; the rest are
            // Latin-1 codes. Width, Draw and Symbol test for the same numbers.
            for (int c :
                 {0x80, 0x81, 0x82, 0x83, 169, kMacronCode, 196, 214, 220, 223, 228, 246, 252})
                codes.push_back(c);
            break;
        case kDial:
            for (int c = 32; c <= 125; c++)
                codes.push_back(c);
            break;
        case kDigits:
            // The blank is rendered as a full cell too, so padding a number with blanks keeps its
            // digits in their columns.
            codes.push_back(' ');
            for (int c = '0'; c <= '9'; c++)
                codes.push_back(c);
            break;
    }
    return codes;
}

uint32_t PixelOf(yGraphics* graphics, yRGBColor c)
{
    // Forces the colour opaque, so that equal RGB values give equal pixels. DrawCentred relies on
    // this when it compares cell pixels with the paper.
    c.alpha = 255;
    return graphics->ColorToPixel(&c);
}

void FillRectF(yRegion* region, float x, float y, float w, float h, uint32_t pixel)
{
    float xs[4] = {x, x + w, x + w, x};
    float ys[4] = {y, y, y + h, y + h};
    region->FillPolygonF(xs, ys, 4, pixel);
}

// The language buttons' glyphs: small flags, vertically centred on the cell.
int FlagWidth(int size, float xScale)
{
    // Leaves a margin beside the flag, which DrawFlag makes size * xScale wide: size 20 at scale 1
    // gives a cell of 23 for a flag of 20.
    return RoundLimited(size * 1.15f * xScale, 0, yFontVBI::kReach);
}

void DrawFlag(yRegion* region, yGraphics* graphics, int size, float xScale, bool german)
{
    // At size 20 and scale 1 the flag is 12 high and 20 wide, starting at x 1.5 and y 4, which
    // leaves equal margins on opposite sides.
    float h = size * 0.6f, w = h * 5.0f / 3.0f * xScale;
    float x = (FlagWidth(size, xScale) - w) * 0.5f, y = size * 0.2f;
    if (german) {
        const yRGBColor bands[3] = {{0, 0, 0, 255}, {221, 0, 0, 255}, {255, 206, 0, 255}};
        for (int i = 0; i < 3; i++)
            FillRectF(region, x, y + h * i / 3.0f, w, h / 3.0f, PixelOf(graphics, bands[i]));
        return;
    }
    uint32_t blue = PixelOf(graphics, {1, 33, 105, 255});
    uint32_t white = PixelOf(graphics, {255, 255, 255, 255});
    uint32_t red = PixelOf(graphics, {200, 16, 46, 255});
    FillRectF(region, x, y, w, h, blue);
    // Painted from back to front: the white diagonals, the red ones inside them, then the upright
    // cross over both. Another order would let the diagonals cut through the cross.
    region->ThickLineF(x, y, x + w, y + h, h * 0.3f, white, false);
    region->ThickLineF(x, y + h, x + w, y, h * 0.3f, white, false);
    region->ThickLineF(x, y, x + w, y + h, h * 0.1f, red, false);
    region->ThickLineF(x, y + h, x + w, y, h * 0.1f, red, false);
    // The upright bars take xScale in their width, so they narrow along with the flag; the level
    // bars below depend on its height alone.
    FillRectF(region, x + w * 0.5f - h * 0.18f * xScale, y, h * 0.36f * xScale, h, white);
    FillRectF(region, x, y + h * 0.32f, w, h * 0.36f, white);
    FillRectF(region, x + w * 0.5f - h * 0.1f * xScale, y, h * 0.2f * xScale, h, red);
    FillRectF(region, x, y + h * 0.4f, w, h * 0.2f, red);
}

// The speedometer's unit under its hub, in a smaller size of the font.
const char kUnit[] = "km/h";

// Measures and draws the glyphs of one style with one pen. It keeps a reference to the style,
// which must outlive it. Width and Draw test the cases in a matching order, since a bitmap made
// for one case would not fit a glyph drawn by another.
class FontRenderer {
public:
    FontRenderer(yGraphics* graphics, const FontStyle& style, const Pen& pen)
        : graphics(graphics), style(style), pen(pen)
    {
        vector.Create(PixelOf(graphics, style.ink), pen.size, pen.xScale, pen.penX, pen.penY, true,
                      0.0f);
        // The unit's font is 11/20 of the size in whole pixels, so 40 gives 22, with a pen thinned
        // to 0.6.
        small.Create(PixelOf(graphics, style.ink), pen.size * 11 / 20, pen.xScale, pen.penX * 0.6f,
                     pen.penY * 0.6f, true, 0.0f);
        for (int c = '0'; c <= '9'; c++) {
            // The widest digit sets the cell, so all ten digits fit it without being narrowed.
            if (vector.CharWidth(static_cast<uint8_t>(c)) > digitCell)
                digitCell = vector.CharWidth(static_cast<uint8_t>(c));
        }
    }

    int Width(int code)
    {
        if (style.charset == kDigits)
            return digitCell;
        if (style.charset == kText && (code == 0x80 || code == 0x81))
            return FlagWidth(pen.size, pen.xScale);
        if (Monospaced() || (style.charset == kText && code == kMacronCode))
            return digitCell;
        if (const uint8_t* glyph = Symbol(code))
            return vector.GlyphWidth(glyph);
        // One blank's width is added to the unit; Draw starts half a blank in, so the margin is
        // split between both sides.
        if (style.charset == kDial && code == 125)
            return small.StringWidth(kUnit) + small.StringWidth(" ");
        return vector.CharWidth(static_cast<uint8_t>(code));
    }

    void Draw(yRegion* region, yBitmap* cell, int code)
    {
        // Paints the whole cell first, because the glyph calls below add ink only.
        region->Clear(PixelOf(graphics, style.paper));
        if (style.charset == kText && (code == 0x80 || code == 0x81)) {
            DrawFlag(region, graphics, pen.size, pen.xScale, code == 0x81);
        } else if (code == kMacronCode) {
            vector.DrawGlyph(region, 0, 0, kMacron);
        } else if (Monospaced()) {
            DrawCentred(region, cell,
                        Symbol(code) ? Symbol(code) : yFontVBI::GetGlyph(uint8_t(code)));
        } else if (style.charset == kDigits) {
            // Centres a narrower digit in the common cell: a cell of 12 and a digit 8 wide give x
            // = 2.
            int x = (digitCell - vector.CharWidth(static_cast<uint8_t>(code))) / 2;
            vector.DrawChar(region, x, 0, static_cast<uint8_t>(code));
        } else if (const uint8_t* glyph = Symbol(code)) {
            vector.DrawGlyph(region, 0, 0, glyph);
        } else if (style.charset == kDial && code == 125) {
            small.DrawString(region, small.StringWidth(" ") / 2, (pen.size - small.Height()) / 2,
                             kUnit);
        } else {
            vector.DrawChar(region, 0, 0, static_cast<uint8_t>(code));
        }
    }

private:
    // The menu fonts' text set takes one advance, the digits' cell, so that
    // blank-padded columns line up; the flags keep their own width.
    bool Monospaced() const { return style.group == kMenu && style.charset == kText; }

    // The glyph narrowed to fit the cell when wider, then drawn with its ink
    // centred in the cell.
    void DrawCentred(yRegion* region, yBitmap* cell, const uint8_t* glyph)
    {
        float scale = pen.xScale;
        // Each turn scales by the excess and a further 2 percent, since widths are whole pixels
        // and an exact ratio could round up again. A cell of 10 and a glyph of 14 give a factor of
        // 0.98 * 10 / 14 = 0.7. The count bounds the loop should the width stop shrinking.
        for (int i = 0; i < 64 && vector.GlyphWidth(glyph) > digitCell; i++) {
            scale *= 0.98f * float(digitCell) / float(vector.GlyphWidth(glyph));
            vector.SetXScale(scale);
        }
        // The ink may reach past the advance and be cut at first: measure
        // again after each move.
        int x = (digitCell - vector.GlyphWidth(glyph)) / 2;
        const uint32_t paper = PixelOf(graphics, style.paper);
        for (int pass = 0; pass < 4; pass++) {
            region->Clear(paper);
            vector.DrawGlyph(region, x, 0, glyph);
            // left and right enclose the ink columns, right being one past the last. In a cell 12
            // wide, ink in columns 1 to 6 gives left 1, right 7 and a shift of (12 - 6) / 2 - 1 =
            // 2. A blank cell leaves right below left, so the shift is 0 and the loop ends.
            int left = cell->GetWidth(), right = 0;
            for (int cx = 0; cx < cell->GetWidth(); cx++) {
                for (int cy = 0; cy < cell->GetHeight(); cy++) {
                    if (cell->GetPixel(cx, cy) != paper) {
                        left = std::min(left, cx);
                        right = cx + 1;
                        break;
                    }
                }
            }
            const int shift = right > left ? (cell->GetWidth() - (right - left)) / 2 - left : 0;
            if (shift == 0)
                break;
            x += shift;
        }
        // The vector font is shared by all glyphs of the style, so a narrowed scale left here
        // would shrink the next ones.
        vector.SetXScale(pen.xScale);
    }

    const uint8_t* Symbol(int code) const
    {
        if (style.charset == kText && code == 0x82)
            return kFieldLeft;
        if (style.charset == kText && code == 0x83)
            return kFieldRight;
        if (style.charset == kDial && code == 123)
            return kSteering;
        if (style.charset == kDial && code == 124)
            return kPedals;
        return nullptr;
    }

    yGraphics* graphics;
    const FontStyle& style;
    Pen pen;
    yFontVBI vector;
    yFontVBI small;
    int digitCell = 0;
};

// Renders one style into the file, a bitmap per code, named by the prefix and the code in hex:
// prefix "ab" and code 65 give "ab41". It stops at the first failure, and the caller reports the
// error text left behind.
bool RenderFont(VRNDataFile* file, yGraphics* graphics, const FontStyle& style, const Pen& pen)
{
    FontRenderer renderer(graphics, style, pen);
    for (int code : Codes(style.charset)) {
        char name[80];
        snprintf(name, sizeof name, "%s%02x", style.prefix.c_str(), code);
        yResBitmap* glyph = new (std::nothrow) yResBitmap;
        if (!glyph) {
            OutOfMemory();
            return false;
        }
        if (!glyph->Create(file->GetFile(), name, renderer.Width(code), pen.size)) {
            delete glyph;
            return false;
        }
        yRegion* region;
        if (!glyph->bitmap->CreateRegion(&region))
            return false;
        renderer.Draw(region, glyph->bitmap, code);
        // The region is finished and deleted before the next glyph; the bitmap stays with its
        // resource.
        region->Done();
        delete region;
        file->Expect(name, "bitmap");
    }
    return true;
}

// Reads four words from `at` on. A failure may leave the pen partly filled, so callers must give
// it up then.
bool ReadPen(VRNDataSource* source, size_t at, Pen* pen)
{
    long size;
    if (!source->Int(at, 4, 120, &size) || !source->Float(at + 1, &pen->xScale, 0.0f, 8.0f) ||
        !source->Float(at + 2, &pen->penX, 0.0f, 64.0f) ||
        !source->Float(at + 3, &pen->penY, 0.0f, 64.0f))
        return false;
    // The range check above lets 0 through, but a scale of 0 would give glyphs without width.
    if (pen->xScale <= 0.0f)
        return source->Fail("the scale must be above 0");
    pen->size = static_cast<int>(size);
    return true;
}

bool ReadFont(VRNDataSource* source, yGraphics* graphics, std::vector<FontStyle>* fonts)
{
    if (!source->Words(13, 13))
        return false;
    FontStyle style;
    std::string prefix;
    if (!source->Name(1, &prefix))
        return false;
    if (prefix.size() > 59)
        return source->Fail("prefix %s leaves no room for the glyph codes", prefix.c_str());
    // Two fonts with one prefix would produce the same glyph names in a file.
    for (const FontStyle& other : *fonts) {
        if (other.prefix == prefix)
            return source->Fail("font %s is defined twice", prefix.c_str());
    }
    style.prefix = prefix;
    const std::string& group = source->words[2];
    const std::string& charset = source->words[3];
    const std::string& mode = source->words[4];
    if (group != "menu" && group != "dash")
        return source->Fail("'%s' is neither 'menu' nor 'dash'", group.c_str());
    style.group = group == "menu" ? kMenu : kDash;
    if (charset == "text")
        style.charset = kText;
    else if (charset == "dial")
        style.charset = kDial;
    else if (charset == "digits")
        style.charset = kDigits;
    else
        return source->Fail("unknown character set '%s'", charset.c_str());
    if (mode != "opaque" && mode != "keyed")
        return source->Fail("'%s' is neither 'opaque' nor 'keyed'", mode.c_str());
    style.keyed = mode == "keyed";
    if (source->words[5] != "ink" || source->words[9] != "paper")
        return source->Fail("expected 'ink R G B paper R G B'");
    int r, g, b;
    if (!source->Rgb(6, &r, &g, &b))
        return false;
    style.ink = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
    if (!source->Rgb(10, &r, &g, &b))
        return false;
    style.paper = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
    // Keyed fonts are drawn with black as the key.
    if (style.keyed && PixelOf(graphics, style.ink) == 0)
        return source->Fail("the ink of keyed font %s is black and would not be drawn",
                            prefix.c_str());
    // Both key tests compare the pixel, not the RGB values, so a dark colour that the graphics
    // format turns into pixel 0 is refused as well.
    if (style.keyed && style.charset == kDigits && PixelOf(graphics, style.paper) == 0)
        return source->Fail(
            "keyed digits of %s must paint their whole cell: the paper must not be black",
            prefix.c_str());
    fonts->push_back(style);
    return true;
}

}  // namespace

bool ReadFontsSource(VRNDataBuilder* builder, const std::string& path)
{
    VRNDataSource source;
    if (!source.Open(path))
        return false;
    // Both lists grow down the source and are not reset by a size line. A font or after line
    // therefore counts for the sizes below it, not for those above.
    std::vector<FontStyle> fonts;
    std::vector<std::string> after;
    while (source.NextLine()) {
        const std::string& word = source.words[0];
        if (word == "font") {
            if (!ReadFont(&source, builder->GetGraphics(), &fonts))
                return false;
        } else if (word == "after") {
            if (!source.Words(2, 2))
                return false;
            after.push_back(source.words[1]);
        } else if (word == "size") {
            if (!source.Words(10, 10))
                return false;
            Pen menu, dash;
            if (!ReadPen(&source, 2, &menu) || !ReadPen(&source, 6, &dash))
                return false;
            if (fonts.empty())
                return source.Fail("a size line before any font");
            VRNDataFile* file = builder->NewFile(source.words[1], false);
            if (!file)
                return source.Fail("%s", GetError());
            file->loadedBefore = after;
            // Menu and dash styles go into the same file, each with its own group's pen.
            for (const FontStyle& style : fonts) {
                if (!RenderFont(file, builder->GetGraphics(), style,
                                style.group == kMenu ? menu : dash))
                    return source.Fail("%s", GetError());
            }
        } else {
            return source.Fail("unknown keyword '%s'", word.c_str());
        }
    }
    // NextLine ends the loop both at the end of the source and on a read error; the flag tells
    // them apart.
    return !source.failed;
}
