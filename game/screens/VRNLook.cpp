/*
 * Paints the widgets' text and frames and answers the size questions that go with them, nearly all
 * of it measured in marginX and marginY. Create has to succeed before anything is drawn: it sets
 * the colours, derives the margins from the screen and takes hold of the bitmaps. The drawing
 * methods mostly lay down text and face colour first and put the frames over the edges, so the
 * width and height methods must reserve just the margins the drawing spends. Bevels are cut out of
 * bitmaps stretched over the whole surface, so their shade depends on where a widget stands. In
 * the drawing code a and b are half margins rounded down, A and B rounded up; a margin of 5 gives
 * 2 and 3.
 */
#include "game/screens/VRNLook.h"

#include <algorithm>
#include <cstring>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yFont.h"
#include "lib/gfx/yFontMultiplex.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"

namespace {

uint32_t Pixel(yGraphics* display, uint8_t r, uint8_t g, uint8_t b)
{
    yRGBColor c = {r, g, b, 255};
    return display->ColorToPixel(&c);
}

// The cast is unchecked, so the type name passed in must belong to T: "bitmap" for yResBitmap,
// "bitmap_transp" for yResBitmapTransp. On failure *out keeps its old value.
template <class T>
bool Lookup(yResManager* resources, T** out, const char* name, const char* type)
{
    yRes* res = nullptr;
    if (!resources->GetRes(&res, name, type))
        return false;
    *out = static_cast<T*>(res);
    return true;
}

// Only counts the reference down and frees nothing itself. The field is cleared, so a second call
// does nothing.
template <class T>
void Drop(T** res)
{
    if (*res) {
        (*res)->refcount--;
        *res = nullptr;
    }
}

}  // namespace

VRNLook::VRNLook()
    : disabledFont(nullptr),
      lightPixel(0),
      darkPixel(0),
      disabledPixel(0),
      facePixel(0),
      paleBluePixel(0),
      lightCornerPixel(0),
      highlightPixel(0),
      marginX(0),
      marginY(0),
      specialWidth(0),
      specialHeight(0),
      frameTopLeft(nullptr),
      frameTop(nullptr),
      frameRight(nullptr),
      frameBottom(nullptr),
      frameLeft(nullptr),
      pointerRes(nullptr)
{
}

VRNLook::~VRNLook()
{
    Release();
}

void VRNLook::Release()
{
    Drop(&pointerRes);
    Drop(&frameLeft);
    Drop(&frameBottom);
    Drop(&frameRight);
    Drop(&frameTop);
    Drop(&frameTopLeft);
}

void VRNLook::MarginsFor(int w, int h, int* mx, int* my)
{
    static const struct {
        int width, height, marginX, marginY;
    } kRows[] = {{1600, 1000, 10, 10},
                 {1280, 800, 8, 8},
                 {960, 600, 6, 6},
                 {800, 500, 5, 5},
                 {640, 400, 4, 4}};
    // The rows run from large to small and the first one that fits in both directions wins. 1280 x
    // 720 misses the 800 rows of the second entry and gets 6, 6 from the third. Below 640 x 400
    // the horizontal margin is 2, and the vertical one stays 4 if the height alone reaches 400.
    for (const auto& row : kRows) {
        if (w >= row.width && h >= row.height) {
            *mx = row.marginX;
            *my = row.marginY;
            return;
        }
    }
    *mx = 2;
    *my = h < 400 ? 2 : 4;
}

bool VRNLook::Create(yFont* textFont, yFont* greyFont, yGraphics* driver, yResManager* resources)
{
    disabledFont = greyFont;
    // The colours come first because Init already needs two of them.
    lightPixel = Pixel(driver, 255, 255, 255);
    darkPixel = Pixel(driver, 122, 122, 181);
    disabledPixel = Pixel(driver, 128, 128, 192);
    facePixel = Pixel(driver, 144, 144, 218);
    paleBluePixel = Pixel(driver, 170, 170, 255);
    lightCornerPixel = Pixel(driver, 224, 224, 255);
    highlightPixel = Pixel(driver, 255, 255, 170);
    if (!Init(lightPixel, facePixel, textFont, driver))
        return false;
    // Has to follow Init and come before the special sizes, since TitleTextHeight works with the
    // font and marginY.
    MarginsFor(driver->GetWidth(), driver->GetHeight(), &marginX, &marginY);
    // As tall as the bevel that DrawTitleText draws, which also stops half a margin short of the
    // title's height. With a font of 16 and a margin of 8 the title takes 36 and the button 32.
    specialHeight = TitleTextHeight() - marginY / 2;
    // The pixel aspect makes the button look square on screen; adding 0.5 rounds to the nearest
    // pixel.
    specialWidth = int(driver->GetPixelAspect() * float(specialHeight) + 0.5f);
    // Gives back what an earlier Create still holds before the fields are overwritten.
    Release();
    // The chain stops at the first missing resource. The fields after it are still null from the
    // Release above, so the Release below drops just those that were found.
    if (!Lookup(resources, &frameTopLeft, "lookfrm_tl", "bitmap") ||
        !Lookup(resources, &frameTop, "lookfrm_t", "bitmap") ||
        !Lookup(resources, &frameRight, "lookfrm_r", "bitmap") ||
        !Lookup(resources, &frameBottom, "lookfrm_b", "bitmap") ||
        !Lookup(resources, &frameLeft, "lookfrm_l", "bitmap") ||
        !Lookup(resources, &pointerRes, "mouse", "bitmap_transp")) {
        Release();
        return false;
    }
    return true;
}

// Frames.

void VRNLook::FillFromBackdrop(yRegion* region, int x1, int y1, int x2, int y2, yBitmap* bitmap)
{
    // The caller's clip is kept to be put back at the end, as this method works by narrowing it.
    const int cx1 = region->GetClipX1(), cy1 = region->GetClipY1();
    const int cx2 = region->GetClipX2(), cy2 = region->GetClipY2();
    const int a = std::max(x1, cx1), b = std::max(y1, cy1);
    const int c = std::min(x2, cx2), d = std::min(y2, cy2);
    // With nothing left to paint it returns before the clip has been touched.
    if (a >= c || b >= d)
        return;
    region->SetClip(a, b, c, d);
    // The bitmap is placed at the surface's corner, not the region's: a region with origin (100,
    // 50) draws it at (-100, -50). Only the clipped rectangle is painted, and neighbouring pieces
    // join without a seam.
    region->PutBitmapScaled(-region->GetOriginX(), -region->GetOriginY(), region->GetWidth(),
                            region->GetHeight(), bitmap);
    region->SetClip(cx1, cy1, cx2, cy2);
}

void VRNLook::BitmapBevel(yRegion* region, int x, int y, int w, int h, int rx, int ry,
                          uint32_t topLeft, uint32_t topRight, uint32_t bottomRight,
                          uint32_t bottomLeft, yBitmap* top, yBitmap* right, yBitmap* bottom,
                          yBitmap* left)
{
    // The larger thickness sets the number of steps, and the smaller one repeats values so that
    // both sides finish together. With rx 2 and ry 4, dx runs 0, 0, 1, 1 and dy 0, 1, 2, 3. If
    // both are 0 the loop, and with it the division, is never reached.
    const int n = std::max(rx, ry);
    int lastX = -1, lastY = -1;
    for (int k = 0; k < n; ++k) {
        const int dx = k * rx / n, dy = k * ry / n;
        // A row or column is painted only when its offset has changed; the start value of -1 makes
        // the first step paint both.
        const bool rows = dy != lastY, columns = dx != lastX;
        if (rows) {
            // The lines leave out one pixel at each end, which the corner pixels below fill.
            FillFromBackdrop(region, x + dx + 1, y + dy, x + w - dx - 1, y + dy + 1, top);
            FillFromBackdrop(region, x + dx + 1, y + h - dy - 1, x + w - dx - 1, y + h - dy,
                             bottom);
        }
        if (columns) {
            FillFromBackdrop(region, x + dx, y + dy + 1, x + dx + 1, y + h - dy - 1, left);
            FillFromBackdrop(region, x + w - dx - 1, y + dy + 1, x + w - dx, y + h - dy - 1, right);
        }
        if (rows || columns) {
            // Set after the lines, because with unequal thickness a corner can lie on a column
            // painted in an earlier step.
            region->PutPixel(x + dx, y + dy, topLeft);
            region->PutPixel(x + w - dx - 1, y + dy, topRight);
            region->PutPixel(x + w - dx - 1, y + h - dy - 1, bottomRight);
            region->PutPixel(x + dx, y + h - dy - 1, bottomLeft);
        }
        lastX = dx;
        lastY = dy;
    }
}

uint32_t VRNLook::CornerPixel(yRegion* region, int sx, int sy)
{
    // A 32 x 32 map over the screen; a map of another size is scaled the
    // same way and never read outside its pixels.
    yBitmap* map = frameTopLeft->bitmap;
    // An absent map or an empty surface gives the face colour, which also keeps the divisions
    // below from dividing by zero.
    const int mw = map ? map->GetWidth() : 0, mh = map ? map->GetHeight() : 0;
    const int sw = region->GetWidth(), sh = region->GetHeight();
    if (mw < 1 || mh < 1 || sw < 1 || sh < 1)
        return facePixel;
    // Multiplied in 64 bits so that a large coordinate cannot overflow. At sx 512 on a surface
    // 1024 wide, a map of 32 gives column 16; points off the surface are clamped to the edge
    // pixels.
    const int cx = std::clamp(int(int64_t(sx) * mw / sw), 0, mw - 1);
    const int cy = std::clamp(int(int64_t(sy) * mh / sh), 0, mh - 1);
    return map->GetPixel(cx, cy);
}

void VRNLook::RaisedBevel(yRegion* region, int x, int y, int w, int h, int rx, int ry)
{
    // The map covers the surface, so the region's origin is added to the local position. The
    // colour is sampled once, at the outer corner, and used for all rings.
    const uint32_t corner = CornerPixel(region, region->GetOriginX() + x, region->GetOriginY() + y);
    BitmapBevel(region, x, y, w, h, rx, ry, corner, facePixel, darkPixel, facePixel,
                frameTop->bitmap, frameRight->bitmap, frameBottom->bitmap, frameLeft->bitmap);
}

void VRNLook::SunkenBevel(yRegion* region, int x, int y, int w, int h, int rx, int ry)
{
    // The same bitmaps with opposite sides exchanged, bottom for top and left for right, turn the
    // light around so that the frame looks pressed in.
    BitmapBevel(region, x, y, w, h, rx, ry, darkPixel, facePixel, lightCornerPixel, facePixel,
                frameBottom->bitmap, frameLeft->bitmap, frameTop->bitmap, frameRight->bitmap);
}

void VRNLook::Bevel(yRegion* region, int x, int y, int w, int h, int rx, int ry, bool sunken)
{
    if (sunken)
        SunkenBevel(region, x, y, w, h, rx, ry);
    else
        RaisedBevel(region, x, y, w, h, rx, ry);
}

void VRNLook::FlatFrame(yRegion* region, int x, int y, int w, int h, int rx, int ry, uint32_t pixel)
{
    // Top and bottom take the full width and the sides only the height between them, so no pixel
    // is painted twice.
    region->FillRect(x, y, w, ry, pixel);
    region->FillRect(x, y + ry, rx, h - 2 * ry, pixel);
    region->FillRect(x + w - rx, y + ry, rx, h - 2 * ry, pixel);
    region->FillRect(x, y + h - ry, w, ry, pixel);
}

void VRNLook::TextIn(yRegion* region, int x, int y, const char* text, int ax, int ay, int aw,
                     int ah, bool enabled)
{
    const int cx1 = region->GetClipX1(), cy1 = region->GetClipY1();
    const int cx2 = region->GetClipX2(), cy2 = region->GetClipY2();
    // The area can only narrow the caller's clip, never widen it.
    region->SetClip(std::max(cx1, ax), std::max(cy1, ay), std::min(cx2, ax + aw),
                    std::min(cy2, ay + ah));
    // DrawTextOn is given no font, so the member is exchanged for the call and put back
    // afterwards. Without a disabled font the normal one serves for both states.
    yFont* normal = font;
    if (!enabled && disabledFont)
        font = disabledFont;
    DrawTextOn(region, x, y, text, ax, ay, aw, ah);
    font = normal;
    region->SetClip(cx1, cy1, cx2, cy2);
}

void VRNLook::ButtonFrames(yRegion* region, int w, int h, bool enabled, bool highlighted, int inner)
{
    // From the outside in come the outer frame, the highlight ring and the inner frame. With a
    // margin of 5 they take columns 0-1, 2-3 and 4-6, and the text starts at 10, two full margins
    // in.
    const int a = marginX / 2, b = marginY / 2, A = (marginX + 1) / 2, B = (marginY + 1) / 2;
    if (enabled)
        SunkenBevel(region, 0, 0, w, h, a, b);
    else
        FlatFrame(region, 0, 0, w, h, a, b, disabledPixel);
    if (inner == 0)
        FlatFrame(region, 2 * a, 2 * b, w - 4 * a, h - 4 * b, A, B, disabledPixel);
    else
        Bevel(region, 2 * a, 2 * b, w - 4 * a, h - 4 * b, A, B, inner == 2);
    FlatFrame(region, a, b, w - 2 * a, h - 2 * b, a, b, highlighted ? highlightPixel : facePixel);
}

// Pointer and sizes.

yBitmap* VRNLook::GetPointerBitmap()
{
    // The bitmap and its key are chosen by the same test, so they come from the same pointer; the
    // plain look's serves while no resource is held.
    return pointerRes ? pointerRes->bitmap : yToolsLookBad::GetPointerBitmap();
}
uint32_t VRNLook::GetPointerKey()
{
    return pointerRes ? pointerRes->key : yToolsLookBad::GetPointerKey();
}

int VRNLook::FixedTextWidth(const char* text)
{
    // One margin in all: DrawFixedText puts the rounded-up half before the text, and the
    // rounded-down half remains after it.
    return font->StringWidth(text) + marginX;
}
int VRNLook::FixedTextHeight()
{
    return font->Height() + marginY;
}
int VRNLook::FixedTextInsetX()
{
    return 0;
}
int VRNLook::FixedTextInsetY()
{
    return 0;
}

void VRNLook::DrawFixedText(yRegion* region, int w, int h, const char* text, bool enabled)
{
    TextIn(region, (marginX + 1) / 2, (marginY + 1) / 2, text, 0, 0, w, h, enabled);
}

int VRNLook::MultiLineTextWidth(const char* text)
{
    int widest = 0;
    for (const char* line = text; line;) {
        widest = std::max(widest, font->StringWidth(line));
        // Goes on behind the newline. A newline at the very end brings one more pass, over an
        // empty line.
        line = strchr(line, '\n');
        if (line)
            ++line;
    }
    return widest + marginX;
}

int VRNLook::MultiLineTextHeight(int lines)
{
    // The gap counts only between lines: three lines of 16 with a gap of 2 and a margin of 8 need
    // 48 + 4 + 8 = 60.
    return lines * font->Height() + (lines - 1) * font->LineGap() + marginY;
}
int VRNLook::MultiLineTextInsetX()
{
    return 0;
}
int VRNLook::MultiLineTextInsetY()
{
    return 0;
}

void VRNLook::DrawMultiLineText(yRegion* region, int w, int h, const char* text, bool enabled)
{
    const int a = marginX / 2, b = marginY / 2, A = (marginX + 1) / 2, B = (marginY + 1) / 2;
    const int lineHeight = font->Height(), step = lineHeight + font->LineGap();
    int filled = 0;  // rows above this are painted
    const char* line = text;
    // Each pass paints the strip above its line, the line and the strip to its right, so the area
    // is covered without being cleared first. With a font of 16, a gap of 2 and a margin of 8, the
    // first line takes rows 4-19, the next pass fills rows 20 and 21, and the second line starts
    // at 22.
    for (int y = B; y < h - b && line; y += step) {
        region->FillRect(0, filled, w, y - filled, facePixel);
        TextIn(region, A, y, line, 0, y, w - a, lineHeight, enabled);
        region->FillRect(w - a, y, a, lineHeight, facePixel);
        filled = y + lineHeight;
        line = strchr(line, '\n');
        if (line)
            ++line;
    }
    // Whatever lies below the last line drawn, or the whole area if there was none.
    region->FillRect(0, filled, w, h - filled, facePixel);
}

int VRNLook::EditTextWidth(const char* text)
{
    return font->StringWidth(text) + 3 * marginX;
}
int VRNLook::EditTextHeight()
{
    return font->Height() + 3 * marginY;
}
int VRNLook::EditTextInsetX()
{
    return marginX / 2;
}
int VRNLook::EditTextInsetY()
{
    return marginY / 2;
}
int VRNLook::EditCharWidth(uint8_t ch)
{
    return font->CharWidth(ch);
}
int VRNLook::EditVisibleWidth(int width)
{
    // The reverse of EditTextWidth: the room that DrawEditText leaves between its two side strips.
    return width - 3 * marginX;
}
int VRNLook::EditTextLeft()
{
    // The three margins of the width are split in two, the larger part on the left: with a margin
    // of 5, 8 pixels here and 7 on the right.
    return (3 * marginX + 1) / 2;
}

void VRNLook::DrawEditText(yRegion* region, int w, int h, const char* text, int textX, bool active,
                           bool enabled, bool, int cursorX, int cursorWidth)
{
    const int b = marginY / 2, A = (marginX + 1) / 2, B = (marginY + 1) / 2;
    // A scrolled text stays between the margins.
    const int left = EditTextLeft(), right = w - 3 * marginX / 2;
    region->FillRect(0, 0, left, h, facePixel);
    // textX may lie left of the strip when the text is scrolled, so the area passed here, not the
    // text's position, decides what shows.
    TextIn(region, textX, (3 * marginY + 1) / 2, text, left, 0, right - left, h, enabled);
    region->FillRect(right, 0, w - right, h, facePixel);
    if (enabled) {
        // The cursor is a bar just under the text, not a line beside it. With a font of 16 and a
        // margin of 8, h is 40, the text takes rows 12-27 and the bar rows 28-31.
        if (active)
            region->FillRect(cursorX, h - 3 * marginY / 2, cursorWidth, b, highlightPixel);
        // Drawn after the strips and the text, which cover the full height and would paint over
        // the frame.
        SunkenBevel(region, 0, 0, w, h, A, B);
    } else {
        FlatFrame(region, 0, 0, w, h, A, B, disabledPixel);
    }
}

int VRNLook::TitleTextWidth(const char* text)
{
    return font->StringWidth(text) + 2 * marginX;
}
int VRNLook::TitleTextHeight()
{
    return font->Height() + 5 * marginY / 2;
}
int VRNLook::TitleTextInsetX()
{
    return 0;
}
int VRNLook::TitleTextInsetY()
{
    return 0;
}

void VRNLook::DrawTitleText(yRegion* region, int w, const char* text, bool highlighted)
{
    const int a = marginX / 2, b = marginY / 2, h = TitleTextHeight();
    // An active dialog's title is drawn in the highlight font.
    auto* pair = highlighted ? dynamic_cast<yFontMultiplex*>(font) : nullptr;
    // The font object may be in use elsewhere, so its selection is noted and put back after the
    // title. A font that is no multiplex leaves pair null and is drawn as it is.
    const uint32_t current = pair ? pair->GetCurrent() : 0;
    if (pair)
        pair->SetCurrent(1);
    TextIn(region, marginX, marginY, text, 0, 0, w, h, true);
    if (pair)
        pair->SetCurrent(current);
    // Ends half a margin above the bottom, so a strip of face colour from TextIn remains under the
    // title's frame.
    RaisedBevel(region, 0, 0, w, h - b, a, b);
}

int VRNLook::TextButtonWidth(const char* text)
{
    return font->StringWidth(text) + 4 * marginX;
}
int VRNLook::TextButtonHeight()
{
    return font->Height() + 4 * marginY;
}
int VRNLook::TextButtonInsetX()
{
    return marginX;
}
int VRNLook::TextButtonInsetY()
{
    return marginY;
}

void VRNLook::DrawTextButton(yRegion* region, int w, int h, const char* text, bool enabled,
                             bool highlighted, bool pressed)
{
    // Two margins before the text match the four in TextButtonWidth. The text's area covers the
    // whole button, so it must be drawn before the frames.
    TextIn(region, 2 * marginX, 2 * marginY, text, 0, 0, w, h, enabled);
    ButtonFrames(region, w, h, enabled, highlighted, !enabled ? 0 : pressed ? 2 : 1);
}

int VRNLook::SpecialButtonWidth(int kind)
{
    // Kinds 2 to 4 have no half margin added to their width, and kinds 0, 1 and 5 none to their
    // height. DrawSpecialButton takes the same amounts off again, so the two must agree.
    return kind >= 2 && kind <= 4 ? specialWidth : specialWidth + marginX / 2;
}
int VRNLook::SpecialButtonHeight(int kind)
{
    return kind == 0 || kind == 1 || kind == 5 ? specialHeight : specialHeight + marginY / 2;
}
int VRNLook::SpecialButtonInsetX(int)
{
    return marginX / 2;
}
int VRNLook::SpecialButtonInsetY(int)
{
    return marginY / 2;
}

void VRNLook::DrawSpecialButton(yRegion* region, int w, int h, int kind, bool enabled,
                                bool highlighted, bool pressed)
{
    const int a = marginX / 2, b = marginY / 2, A = (marginX + 1) / 2, B = (marginY + 1) / 2;
    // The face is specialWidth x specialHeight for a button of its own size; only the side with
    // the spare strip differs. Kinds 0, 1 and 5 have it on the left, 2 to 4 on top, 6 on the right
    // and at the bottom, the rest on the left and at the bottom.
    int x0 = a, y0 = 0, fw = w - a, fh = h - b;
    if (kind == 0 || kind == 1 || kind == 5) {
        fh = h;
    } else if (kind >= 2 && kind <= 4) {
        x0 = 0;
        y0 = b;
        fw = w;
    } else if (kind == 6) {
        x0 = 0;
    }
    // Runs around the face on all four sides, though only the spare strips lie inside the button:
    // for kind 0 that is the left side alone.
    FlatFrame(region, x0 - a, y0 - b, fw + 2 * a, fh + 2 * b, a, b, facePixel);
    // Pressed goes before highlighted, and both before the enabled test, so a disabled button that
    // is highlighted still gets the highlight frame.
    if (pressed)
        SunkenBevel(region, x0, y0, fw, fh, A, B);
    else if (highlighted)
        FlatFrame(region, x0, y0, fw, fh, A, B, highlightPixel);
    else if (enabled)
        RaisedBevel(region, x0, y0, fw, fh, A, B);
    else
        FlatFrame(region, x0, y0, fw, fh, A, B, disabledPixel);
    const int ix = x0 + A, iy = y0 + B, iw = fw - 2 * A, ih = fh - 2 * B;
    region->FillRect(ix, iy, iw, ih, facePixel);
    // Glyphs on a grid of tenths of the inner face.
    static const float kUp[] = {5, 1, 8, 8, 2, 8};
    static const float kDown[] = {2, 2, 8, 2, 5, 9};
    static const float kBar[] = {2, 4, 8, 4, 8, 6, 2, 6};
    // Kinds without a shape here keep a blank face.
    const float* glyph = kind == 0 ? kUp : kind == 1 ? kDown : kind == 6 ? kBar : nullptr;
    if (!glyph)
        return;
    // Must match the tables, which hold two numbers for each corner: four corners for the bar,
    // three for the arrows.
    const int count = kind == 6 ? 4 : 3;
    float xs[4], ys[4];
    for (int i = 0; i < count; ++i) {
        // An entry of 5 is the middle of the face: with ix 10 and iw 20 it gives 20.
        xs[i] = float(ix) + glyph[2 * i] * float(iw) / 10.0f;
        ys[i] = float(iy) + glyph[2 * i + 1] * float(ih) / 10.0f;
    }
    region->FillPolygonF(xs, ys, count, lightPixel);
}

int VRNLook::ScrollBarInsetX()
{
    return 0;
}
int VRNLook::ScrollBarInsetY()
{
    return 0;
}

void VRNLook::DrawScrollBar(yRegion* region, int, int, int, bool, bool)
{
    // Only the face colour is laid down; orientation, enabled and pressed make no difference.
    region->Clear(facePixel);
}

int VRNLook::DialogFrameWidth(uint32_t style)
{
    // The thick frame leaves room for the rings DrawDialog paints and the half margin of bevel
    // around the client area: with a margin of 8, 16 + 4 = 20. The thin one needs 4 + 4 = 8.
    return (style & kDialogThinFrame) ? marginX : 5 * marginX / 2;
}
int VRNLook::DialogFrameHeight(uint32_t style)
{
    return (style & kDialogThinFrame) ? marginY : 5 * marginY / 2;
}
int VRNLook::DialogClientInsetX(uint32_t)
{
    return marginX / 2;
}
int VRNLook::DialogClientInsetY(uint32_t)
{
    return marginY / 2;
}
int VRNLook::DialogMarginX()
{
    return 3 * marginX;
}
int VRNLook::DialogMarginY()
{
    return 3 * marginY;
}

void VRNLook::DrawDialog(yRegion* region, int w, int h, uint32_t style, int clientX, int clientY,
                         int clientW, int clientH)
{
    const int a = marginX / 2, b = marginY / 2, A = (marginX + 1) / 2, B = (marginY + 1) / 2;
    int fx = a, fy = b;
    if (style & kDialogThinFrame) {
        SunkenBevel(region, 0, 0, w, h, a, b);
    } else {
        // The thick frame is a raised bevel, a flat ring that reaches to one and a half margins,
        // and a sunken bevel inside it.
        const int sx = 3 * marginX / 2, sy = 3 * marginY / 2;
        RaisedBevel(region, 0, 0, w, h, A, B);
        FlatFrame(region, A, B, w - 2 * A, h - 2 * B, sx - A, sy - B, facePixel);
        SunkenBevel(region, sx, sy, w - 2 * sx, h - 2 * sy, a, b);
        // The first column inside the three rings: with a margin of 5 the sunken bevel starts at 7
        // and is 2 wide, and 3 * 2 + 3 gives 9.
        fx = 3 * a + A;
        fy = B + 3 * b;
    }
    // The client area widened by its bevel, which lies outside it.
    const int x1 = clientX - a, x2 = x1 + clientW + 2 * a;
    const int y1 = clientY - b, y2 = y1 + clientH + 2 * b;
    // Four strips fill the space between the frame and the client bevel. Top and bottom span the
    // inner width and the sides only the rows between, so they do not overlap, however far down
    // the client area begins.
    region->FillRect(fx, fy, w - 2 * fx, y1 - fy, facePixel);
    region->FillRect(fx, y2, w - 2 * fx, h - fy - y2, facePixel);
    region->FillRect(fx, y1, x1 - fx, y2 - y1, facePixel);
    region->FillRect(x2, y1, w - fx - x2, y2 - y1, facePixel);
    RaisedBevel(region, x1, y1, x2 - x1, y2 - y1, a, b);
    region->FillRect(clientX, clientY, clientW, clientH, facePixel);
}

int VRNLook::RadioButtonWidth(const char* text)
{
    return font->StringWidth(text) + 4 * marginX;
}
int VRNLook::RadioButtonHeight()
{
    return font->Height() + 4 * marginY;
}
int VRNLook::RadioButtonInsetX()
{
    return marginX;
}
int VRNLook::RadioButtonInsetY()
{
    return marginY;
}

void VRNLook::DrawRadioButton(yRegion* region, int w, int h, const char* text, bool enabled,
                              bool highlighted, bool pressed, bool checked)
{
    TextIn(region, 2 * marginX, 2 * marginY, text, 0, 0, w, h, enabled);
    int inner = 1;
    // A checked button stays sunken even when disabled, and only its font, outer frame and missing
    // press then tell it apart. A press counts only while the button is enabled.
    if (checked || (pressed && enabled))
        inner = 2;
    else if (!enabled)
        inner = 0;
    ButtonFrames(region, w, h, enabled, highlighted, inner);
}

// The compact buttons.

int VRNLookSmall::TextButtonWidth(const char* text)
{
    // One margin less than the large button, because the outer sunken frame is left out.
    return font->StringWidth(text) + 3 * marginX;
}
int VRNLookSmall::TextButtonHeight()
{
    return font->Height() + 3 * marginY;
}
int VRNLookSmall::TextButtonInsetX()
{
    return marginX / 2;
}
int VRNLookSmall::TextButtonInsetY()
{
    return marginY / 2;
}

void VRNLookSmall::DrawTextButton(yRegion* region, int w, int h, const char* text, bool enabled,
                                  bool highlighted, bool pressed)
{
    const int a = marginX / 2, b = marginY / 2, A = (marginX + 1) / 2, B = (marginY + 1) / 2;
    // One and a half margins, rounded up, before the text: with a margin of 5 it starts at 8 and 7
    // remain behind it.
    TextIn(region, (3 * marginX + 1) / 2, (3 * marginY + 1) / 2, text, 0, 0, w, h, enabled);
    if (enabled)
        Bevel(region, a, b, w - 2 * a, h - 2 * b, A, B, pressed);
    else
        FlatFrame(region, a, b, w - 2 * a, h - 2 * b, A, B, disabledPixel);
    // Here the highlight ring is the outermost one and the bevel begins just inside it: columns
    // 0-1 and 2-4 with a margin of 5.
    FlatFrame(region, 0, 0, w, h, a, b, highlighted ? highlightPixel : facePixel);
}
