/*
 * Draws lines, rectangles, rounded shapes, triangles and bitmaps on a pixel surface. Drawing calls
 * take coordinates relative to the origin, cut them to the effective clip, and add the origin just
 * before they hand surface coordinates to the Raw methods, which do no checking here. The
 * effective clip (effX1 to effY2, upper ends excluded) is shared by nearly all of this code; it is
 * derived from the requested clip, the origin and the surface size, and must be recomputed
 * whenever one of them changes. Blending also needs the driver given to Init, to translate between
 * pixels and colours.
 */
#include "lib/gfx/yRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegionRaster.h"

namespace {

uint8_t MixChannel(uint8_t under, uint8_t over, float a)
{
    // Weighted average, rounded to nearest: 100 under 200 with a = 0.25 gives 75 + 50 + 0.5, so
    // 125. The limits below apply before the cast, which needs a value that fits in a byte.
    float v = std::floor(under * (1.0f - a) + over * a + 0.5f);
    return static_cast<uint8_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
}

// Corner inset of the row pair i of a rounded rectangle.
int64_t RoundInset(int64_t i, float radiusX, float radiusY)
{
    // The half samples the row at its centre. Writing the test as a negation also sends a NaN,
    // zero or negative radiusY out here, before the division.
    float f = static_cast<float>(i) + 0.5f;
    if (!(f < radiusY))
        return 0;
    // q is the row's distance from the ellipse centre as a fraction of radiusY, and the ellipse
    // equation turns it into the inset. With both radii 8, row 0 has q = 0.9375 and inset 5, row 4
    // has inset 1 and row 7 has inset 0.
    float q = 1.0f - f / radiusY;
    float v = std::floor((1.0f - std::sqrt(1.0f - q * q)) * radiusX + 0.5f);
    if (!(v >= 0.0f))
        return 0;
    // The cap keeps huge or infinite radii out of the cast and leaves room for the caller's 2 *
    // inset.
    return v > 1e9f ? 1000000000 : static_cast<int64_t>(v);
}

// Row r (origin-relative) from start for length pixels, cut to the clip.
void ClippedRow(yRegion* region, int r, int64_t start, int64_t length, uint32_t pixel)
{
    // Cuts in x only. Callers must pass a row already inside effY1 to effY2, as both rounded
    // shapes do by clipping their rows first.
    int a, b;
    if (ClipRange(start, length, region->GetEffX1(), region->GetEffX2(), &a, &b))
        region->HLineRaw(a + region->GetOriginX(), r + region->GetOriginY(), b - a, pixel);
}

// Walks the dash pattern of a frame across its sides.
struct DashWalk {
    yRegion* region;
    uint32_t pixel[2];
    int64_t length[2];
    int current;
    // Pixels still to draw in the current dash. It survives from one Run to the next, which lets
    // the pattern continue round the corners.
    int64_t left;

    // n pixels from (x, y) in direction (dx, dy), one axis only.
    void Run(int64_t x, int64_t y, int dx, int dy, int64_t n)
    {
        // A count of zero or less draws nothing and leaves the pattern where it was.
        while (n > 0) {
            // Each pass draws to the end of the side or of the dash, whichever comes first. HLine
            // and VLine extend towards larger coordinates, so backward runs start at the far end:
            // 3 pixels leftwards from x = 10 are drawn as 8 to 10.
            int64_t k = std::min(n, left);
            if (dx > 0)
                region->HLine(static_cast<int>(x), static_cast<int>(y), static_cast<int>(k),
                              pixel[current]);
            else if (dx < 0)
                region->HLine(static_cast<int>(x - k + 1), static_cast<int>(y), static_cast<int>(k),
                              pixel[current]);
            else if (dy > 0)
                region->VLine(static_cast<int>(x), static_cast<int>(y), static_cast<int>(k),
                              pixel[current]);
            else
                region->VLine(static_cast<int>(x), static_cast<int>(y - k + 1), static_cast<int>(k),
                              pixel[current]);
            x += dx * k;
            y += dy * k;
            n -= k;
            left -= k;
            if (left == 0) {
                // Both lengths must be at least 1. With a zero length k would stay 0 and the loop
                // would not end; DashedFrameRect rules this out beforehand.
                current ^= 1;
                left = length[current];
            }
        }
    }
};

}  // namespace

bool yRegion::ClipRect(int x, int y, int w, int h, int* a, int* b, int* c, int* d) const
{
    // Results are half-open ranges: columns a to b - 1, rows c to d - 1. If the x test fails, c
    // and d are not set, so they may be used only after a true result.
    return ClipRange(x, w, effX1, effX2, a, b) && ClipRange(y, h, effY1, effY2, c, d);
}

bool yRegion::ClipSpan(bool column, int surfaceLine, int* first, int* last) const
{
    // surfaceLine is a surface coordinate, while first and last are relative to the origin and
    // both inclusive, hence the - 1 below. With column set, the line is an x position and the span
    // runs along y. The two ends may have been narrowed even when the result is false.
    int line = surfaceLine - (column ? originX : originY);
    if (column ? line < effX1 || line >= effX2 : line < effY1 || line >= effY2)
        return false;
    *first = std::max(*first, column ? effY1 : effX1);
    *last = std::min(*last, (column ? effY2 : effX2) - 1);
    return *first <= *last;
}

yRegion::yRegion()
    : driver(nullptr),
      width(0),
      height(0),
      originX(0),
      originY(0),
      clipX1(0),
      clipY1(0),
      clipX2(0),
      clipY2(0),
      effX1(0),
      effY1(0),
      effX2(0),
      effY2(0)
{
}

yRegion::~yRegion()
{
}

bool yRegion::Init(int newWidth, int newHeight, int newOriginX, int newOriginY, int x1, int y1,
                   int x2, int y2, yGraphics* newDriver)
{
    // The driver is stored as a plain pointer that neither Done() nor the destructor here
    // releases. BlendHLineRaw uses it without a null test.
    driver = newDriver;
    width = newWidth;
    height = newHeight;
    originX = newOriginX;
    originY = newOriginY;
    clipX1 = x1;
    clipY1 = y1;
    clipX2 = x2;
    clipY2 = y2;
    ComputeEffectiveClip();
    return true;
}

void yRegion::ComputeEffectiveClip()
{
    // 64-bit, clamped: a far-off origin must not wrap the clip around.
    auto clampInt = [](int64_t v) {
        return static_cast<int>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
    };
    // The clip is relative to the origin, so the surface starts at -originX. With width 100,
    // originX 30 and a clip from -50 to 200, the effective range is -30 to 70, which is surface
    // column 0 to 99. A clip wholly off the surface yields crossed bounds, which mean an empty
    // area.
    effX1 = clampInt(std::max<int64_t>(clipX1, -static_cast<int64_t>(originX)));
    effY1 = clampInt(std::max<int64_t>(clipY1, -static_cast<int64_t>(originY)));
    effX2 = clampInt(std::min<int64_t>(clipX2, static_cast<int64_t>(width) - originX));
    effY2 = clampInt(std::min<int64_t>(clipY2, static_cast<int64_t>(height) - originY));
}

void yRegion::SetOrigin(int x, int y)
{
    originX = x;
    originY = y;
    // The requested clip keeps its numbers and so moves over the surface together with the origin.
    ComputeEffectiveClip();
}

void yRegion::SetClip(int x1, int y1, int x2, int y2)
{
    clipX1 = x1;
    clipY1 = y1;
    clipX2 = x2;
    clipY2 = y2;
    ComputeEffectiveClip();
}

void yRegion::Done()
{
}

void yRegion::HLineRaw(int x, int y, int length, uint32_t pixel)
{
    // The loop writes before it tests, so a length below 1 would still set one pixel. Callers must
    // pass at least 1 and surface coordinates that are already clipped.
    int i = 0;
    do
        PutPixelRaw(x + i, y, pixel);
    while (++i < length);
}

void yRegion::VLineRaw(int x, int y, int length, uint32_t pixel)
{
    int i = 0;
    do
        PutPixelRaw(x, y + i, pixel);
    while (++i < length);
}

void yRegion::BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent)
{
    float a = percent / 100.0f;
    // The negated test also turns NaN into 0, so the weight stays within 0 to 1 for MixChannel.
    if (!(a >= 0.0f))
        a = 0.0f;
    if (a > 1.0f)
        a = 1.0f;
    yRGBColor c = driver->PixelToColor(pixel);
    int i = 0;
    do {
        // The result depends on what is already there, so blending the same pixel twice applies
        // the colour twice. The alpha of the pixel underneath is kept.
        yRGBColor d = driver->PixelToColor(GetPixelRaw(x + i, y));
        yRGBColor m{MixChannel(d.red, c.red, a), MixChannel(d.green, c.green, a),
                    MixChannel(d.blue, c.blue, a), d.alpha};
        PutPixelRaw(x + i, y, driver->ColorToPixel(&m));
    } while (++i < length);
}

void yRegion::PutPixel(int x, int y, uint32_t pixel)
{
    if (IsInside(x, y))
        PutPixelRaw(x + originX, y + originY, pixel);
}

uint32_t yRegion::GetPixel(int x, int y)
{
    // Outside the clip the answer is 0, which a caller cannot tell from a real pixel of value 0.
    return IsInside(x, y) ? GetPixelRaw(x + originX, y + originY) : 0;
}

void yRegion::HLine(int x, int y, int length, uint32_t pixel)
{
    int a, b;
    if (y < effY1 || y >= effY2 || !ClipRange(x, length, effX1, effX2, &a, &b))
        return;
    // a and b are still relative to the origin; it is added here, after the cut.
    HLineRaw(a + originX, y + originY, b - a, pixel);
}

void yRegion::VLine(int x, int y, int length, uint32_t pixel)
{
    int a, b;
    if (x < effX1 || x >= effX2 || !ClipRange(y, length, effY1, effY2, &a, &b))
        return;
    VLineRaw(x + originX, a + originY, b - a, pixel);
}

void yRegion::FillRect(int x, int y, int w, int h, uint32_t pixel)
{
    int a, b, c, d;
    if (!ClipRect(x, y, w, h, &a, &b, &c, &d))
        return;
    for (int r = c; r < d; r++)
        HLineRaw(a + originX, r + originY, b - a, pixel);
}

void yRegion::BlendRect(int x, int y, int w, int h, uint32_t pixel, float percent)
{
    int a, b, c, d;
    if (!ClipRect(x, y, w, h, &a, &b, &c, &d))
        return;
    for (int r = c; r < d; r++)
        BlendHLineRaw(a + originX, r + originY, b - a, pixel, percent);
}

void yRegion::FillOutside(int x, int y, int w, int h, uint32_t pixel)
{
    int a, b, c, d;
    int cw = effX2 - effX1;
    if (!ClipRect(x, y, w, h, &a, &b, &c, &d)) {
        FillRect(effX1, effY1, cw, effY2 - effY1, pixel);
        return;
    }
    // The clip is split into full-width bands above and below and two side pieces between them, so
    // no pixel is filled twice. In a 100 x 100 clip, a rectangle at (20, 30) of size 40 x 50
    // leaves a top of 30 rows, a left of 20 columns, a right of 40 columns and a bottom of 20
    // rows. If the rectangle misses the clip, the whole clip is filled above.
    FillRect(effX1, effY1, cw, c - effY1, pixel);
    FillRect(effX1, c, a - effX1, d - c, pixel);
    FillRect(b, c, effX2 - b, d - c, pixel);
    FillRect(effX1, d, cw, effY2 - d, pixel);
}

void yRegion::FrameRect(int x, int y, int w, int h, uint32_t pixel)
{
    // The frame lies inside the rectangle: its last column is x + w - 1 and its last row y + h -
    // 1. Corner pixels are written by two sides.
    HLine(x, y, w, pixel);
    HLine(x, static_cast<int>(static_cast<int64_t>(y) + h - 1), w, pixel);
    VLine(x, y, h, pixel);
    VLine(static_cast<int>(static_cast<int64_t>(x) + w - 1), y, h, pixel);
}

void yRegion::DashedFrameRect(int x, int y, int w, int h, uint32_t pixel1, uint32_t pixel2,
                              int length1, int length2)
{
    if (w < 1 || h < 1)
        return;
    // Without two real dashes of different colour the frame is solid, in pixel2 when the first
    // length is missing and in pixel1 otherwise.
    if (length1 < 1 || length2 < 1 || pixel1 == pixel2) {
        FrameRect(x, y, w, h, length1 < 1 ? pixel2 : pixel1);
        return;
    }
    int64_t right = static_cast<int64_t>(x) + w - 1;
    int64_t bottom = static_cast<int64_t>(y) + h - 1;
    // The walk starts partway into the first dash: with length1 = 4 the first piece is 3 pixels
    // long, and full lengths follow.
    DashWalk walk{this, {pixel1, pixel2}, {length1, length2}, 0, length1 / 2 + 1};
    // The sides run clockwise from the top left, each starting one pixel past the previous end, so
    // each border pixel is drawn once. A 5 x 4 frame takes 5 + 3 + 4 + 2 = 14 pixels. The two
    // tests below stop a frame of one row or one column from being painted over on the way back.
    walk.Run(x, y, 1, 0, right - x + 1);
    walk.Run(right, static_cast<int64_t>(y) + 1, 0, 1, bottom - y);
    if (bottom > y)
        walk.Run(right - 1, bottom, -1, 0, right - x);
    if (right > x)
        walk.Run(x, bottom - 1, 0, -1, bottom - y - 1);
}

void yRegion::FillRoundRect(int x, int y, int w, int h, float radiusX, float radiusY,
                            uint32_t pixel)
{
    if (!(radiusX > 0.0f))
        radiusX = 0.0f;
    int r0, r1;
    if (!ClipRange(y, h, effY1, effY2, &r0, &r1))
        return;
    int64_t bottom = static_cast<int64_t>(y) + h - 1;
    // Each row once: row r belongs to the pair counted from the nearer edge.
    for (int r = r0; r < r1; r++) {
        // The nearer edge selects the pair: with y = 10 and h = 20, rows 11 and 28 both count as 1
        // and get the same inset.
        int64_t inset = RoundInset(std::min<int64_t>(r - static_cast<int64_t>(y), bottom - r),
                                   radiusX, radiusY);
        ClippedRow(this, r, static_cast<int64_t>(x) + inset, w - 2 * inset, pixel);
    }
}

void yRegion::FillRoundCorners(int x, int y, int w, int h, float radiusX, float radiusY,
                               uint32_t pixel)
{
    if (!(radiusX > 0.0f))
        radiusX = 0.0f;
    int r0, r1;
    if (!ClipRange(y, h, effY1, effY2, &r0, &r1))
        return;
    int64_t bottom = static_cast<int64_t>(y) + h - 1;
    for (int r = r0; r < r1; r++) {
        int64_t inset = RoundInset(std::min<int64_t>(r - static_cast<int64_t>(y), bottom - r),
                                   radiusX, radiusY);
        // Rows without an inset have no corner pixels. This shape paints what FillRoundRect leaves
        // out of the same rectangle.
        if (inset <= 0)
            continue;
        // Corners that meet cover the row once, not twice.
        if (2 * inset >= w) {
            ClippedRow(this, r, x, w, pixel);
            continue;
        }
        // With w = 10 and an inset of 4, columns 0 to 3 and 6 to 9 are filled, and the 2 between
        // them stay untouched.
        ClippedRow(this, r, x, inset, pixel);
        ClippedRow(this, r, static_cast<int64_t>(x) + w - inset, inset, pixel);
    }
}

void yRegion::Clear(uint32_t pixel)
{
    // Fills the effective clip, not the whole surface, so a narrowed clip limits what is cleared.
    FillRect(effX1, effY1, effX2 - effX1, effY2 - effY1, pixel);
}

void yRegion::PutBitmap(int x, int y, yBitmap* bitmap)
{
    int a, b, c, d;
    if (!ClipRect(x, y, bitmap->GetWidth(), bitmap->GetHeight(), &a, &b, &c, &d))
        return;
    // Subtracting x and y leads back to bitmap coordinates. As the rectangle was cut from the
    // bitmap's own size, they stay inside the bitmap.
    for (int r = c; r < d; r++)
        for (int col = a; col < b; col++)
            PutPixelRaw(col + originX, r + originY, bitmap->GetPixel(col - x, r - y));
}

void yRegion::GetBitmap(yBitmap* bitmap, int x, int y)
{
    int a, b, c, d;
    if (!ClipRect(x, y, bitmap->GetWidth(), bitmap->GetHeight(), &a, &b, &c, &d))
        return;
    // Bitmap pixels whose source lies outside the clip are not written and keep their former
    // value.
    for (int r = c; r < d; r++)
        for (int col = a; col < b; col++)
            bitmap->SetPixel(col - x, r - y, GetPixelRaw(col + originX, r + originY));
}

void yRegion::PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key)
{
    int a, b, c, d;
    if (!ClipRect(x, y, bitmap->GetWidth(), bitmap->GetHeight(), &a, &b, &c, &d))
        return;
    for (int r = c; r < d; r++)
        for (int col = a; col < b; col++) {
            uint32_t p = bitmap->GetPixel(col - x, r - y);
            if (p != key)
                PutPixelRaw(col + originX, r + originY, p);
        }
}

void yRegion::PutBitmapKeyedAdd(int x, int y, yBitmap* bitmap, uint32_t key, uint32_t add)
{
    int a, b, c, d;
    if (!ClipRect(x, y, bitmap->GetWidth(), bitmap->GetHeight(), &a, &b, &c, &d))
        return;
    for (int r = c; r < d; r++)
        for (int col = a; col < b; col++) {
            uint32_t p = bitmap->GetPixel(col - x, r - y);
            // The key is compared with the stored pixel, before the addition. The sum is a plain
            // integer addition on the encoded pixel, so a colour field that overflows carries into
            // the next one.
            if (p != key)
                PutPixelRaw(col + originX, r + originY, p + add);
        }
}

void yRegion::PutBitmapScaled(int x, int y, int w, int h, yBitmap* bitmap)
{
    int a, b, c, d;
    if (!ClipRect(x, y, w, h, &a, &b, &c, &d))
        return;
    // The step is in 16.16 fixed point, and half a step is added to sample at the centre of each
    // target row. Ten source rows on four target rows give a step of 2.5 and pick rows 1, 3, 6 and
    // 8.
    int64_t step = (static_cast<int64_t>(bitmap->GetHeight()) << 16) / h;
    for (int r = c; r < d; r++) {
        int64_t row = (step / 2 + (r - static_cast<int64_t>(y)) * step) >> 16;
        ScaledRow(x, r, w, bitmap, static_cast<int>(row));
    }
}

void yRegion::ScaledRow(int x, int y, int w, yBitmap* bitmap, int sourceRow)
{
    // The row is clipped here again, so this method does not depend on its caller having done so.
    int bw = bitmap->GetWidth();
    int a, b;
    // An empty bitmap has no pixels to spread over the row.
    if (y < effY1 || y >= effY2 || sourceRow < 0 || sourceRow >= bitmap->GetHeight() || bw <= 0 ||
        !ClipRange(x, w, effX1, effX2, &a, &b))
        return;
    int64_t stepX = (static_cast<int64_t>(bw) << 16) / w;
    // Starting with a - x steps already taken makes a row cut at the left show the same pixels in
    // the same places as an uncut one.
    int64_t position = stepX / 2 + (a - static_cast<int64_t>(x)) * stepX;
    for (int col = a; col < b; col++, position += stepX)
        PutPixelRaw(col + originX, y + originY,
                    bitmap->GetPixel(static_cast<int>(position >> 16), sourceRow));
}

void yRegion::StretchRegion(int x, int y, int w, int h, yRegion* source, int sx, int sy, int sw,
                            int sh)
{
    // An empty source size counts as one pixel, which is then spread over the target. An empty
    // target returns below, before w and h are used as divisors.
    if (sw < 1)
        sw = 1;
    if (sh < 1)
        sh = 1;
    if (w < 1 || h < 1)
        return;
    int a, b, c, d;
    if (!ClipRect(x, y, w, h, &a, &b, &c, &d))
        return;
    int64_t stepX = (static_cast<int64_t>(sw) << 16) / w;
    int64_t stepY = (static_cast<int64_t>(sh) << 16) / h;
    // The source is read in surface coordinates and checked against its surface size; its clip
    // plays no part. Target pixels whose source falls outside are skipped and keep their content.
    int64_t baseX = static_cast<int64_t>(sx) + source->GetOriginX();
    int64_t baseY = static_cast<int64_t>(sy) + source->GetOriginY();
    for (int r = c; r < d; r++) {
        int64_t srcY = baseY + (((r - static_cast<int64_t>(y)) * stepY + stepY / 2) >> 16);
        if (srcY < 0 || srcY >= source->GetHeight())
            continue;
        for (int col = a; col < b; col++) {
            int64_t srcX = baseX + (((col - static_cast<int64_t>(x)) * stepX + stepX / 2) >> 16);
            if (srcX < 0 || srcX >= source->GetWidth())
                continue;
            PutPixelRaw(col + originX, r + originY,
                        source->GetPixelRaw(static_cast<int>(srcX), static_cast<int>(srcY)));
        }
    }
}

void yRegion::Line(int x1, int y1, int x2, int y2, uint32_t pixel)
{
    int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
    int64_t dy = std::llabs(static_cast<int64_t>(y2) - y1);
    // A single point has no major axis; its length of 0 would otherwise become a divisor in the
    // jump below.
    if (dx == 0 && dy == 0) {
        PutPixel(x1, y1, pixel);
        return;
    }
    bool byRows = dy > dx;
    // a: the major coordinate, b: the minor one.
    int64_t a1 = byRows ? y1 : x1, b1 = byRows ? x1 : y1;
    int64_t a2 = byRows ? y2 : x2, b2 = byRows ? x2 : y2;
    // Walking in ascending order lets the clip be entered at one end and left at the other. It
    // also makes a line drawn from either end cover the same pixels.
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    int64_t major = a2 - a1;
    int64_t minor = std::llabs(b2 - b1);
    int64_t bStep = b2 >= b1 ? 1 : -1;
    int64_t clipFirst = byRows ? effY1 : effX1;
    int64_t clipLast = static_cast<int64_t>(byRows ? effY2 : effX2) - 1;
    // e decides after each pixel whether b moves as well. From (0, 0) to (4, 1), e starts at -2,
    // reaches 0 at column 1 and moves b there, so columns 0 and 1 lie in row 0 and columns 2 to 4
    // in row 1.
    int64_t e = 2 * minor - major;
    int64_t a = a1, b = b1;
    if (a < clipFirst) {
        // Jump to the clip's first row or column with the walk's exact state.
        __extension__ typedef __int128 int128;
        // The quotient of t by 2 * major is the number of minor steps skipped, and the remainder
        // restores e. For the line (0, 0) to (4, 1) entered at column 2, t = 8 gives one step and
        // e = -6, just as the full walk does. The product can exceed 64 bits at extreme
        // coordinates, hence the wider type.
        int128 t = static_cast<int128>(clipFirst - a) * (2 * minor) + major;
        b += bStep * static_cast<int64_t>(t / (2 * major));
        e = static_cast<int64_t>(t % (2 * major)) + 2 * minor - 2 * major;
        a = clipFirst;
    }
    // Only the major axis is cut in advance; PutPixel tests the minor coordinate of each pixel.
    int64_t last = std::min(a2, clipLast);
    for (; a <= last; a++) {
        if (byRows)
            PutPixel(static_cast<int>(b), static_cast<int>(a), pixel);
        else
            PutPixel(static_cast<int>(a), static_cast<int>(b), pixel);
        if (e >= 0) {
            b += bStep;
            e += 2 * minor - 2 * major;
        } else {
            e += 2 * minor;
        }
    }
}

void yRegion::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3, int cull, uint32_t pixel)
{
    int64_t xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3};
    int64_t minX = std::min({xs[0], xs[1], xs[2]}), maxX = std::max({xs[0], xs[1], xs[2]});
    int64_t minY = std::min({ys[0], ys[1], ys[2]}), maxY = std::max({ys[0], ys[1], ys[2]});
    // The largest coordinates belong to the triangle, so they are compared with < against the
    // lower bounds, while the upper clip bounds are exclusive.
    if (maxX < effX1 || minX >= effX2 || maxY < effY1 || minY >= effY2)
        return;
    // Sort top, middle, bottom; every exchange flips the facing.
    auto order = [&](int i, int j) {
        if (ys[i] > ys[j]) {
            std::swap(xs[i], xs[j]);
            std::swap(ys[i], ys[j]);
            cull = -cull;
        }
    };
    order(0, 1);
    order(1, 2);
    order(0, 1);
    int64_t xt = xs[0], yt = ys[0], xm = xs[1], ym = ys[1], xb = xs[2], yb = ys[2];
    // Sign of the middle corner against the long edge: < 0 left, > 0 right.
    int64_t side = (xm - xt) * (yb - yt) - (ym - yt) * (xb - xt);
    if (side == 0) {
        // No facing: a one-row or straight triangle is drawn only without culling.
        if (cull != 0)
            return;
        // A flat triangle is a single row. A sloping straight one goes on to the row loop, where
        // side 0 makes it order the two edges by position.
        if (yt == yb) {
            HLine(static_cast<int>(minX), static_cast<int>(yt), static_cast<int>(maxX - minX + 1),
                  pixel);
            return;
        }
    } else if ((side < 0 && cull > 0) || (side > 0 && cull < 0)) {
        // cull has been negated once per exchange, so its sign now matches the sorted corners.
        // Zero draws both facings.
        return;
    }
    // 16.16 slopes; an edge without height has no slope and no rows of its own.
    auto slope = [](int64_t dx, int64_t dy) { return dy ? dx * 65536 / dy : 0; };
    // The long edge runs from top to bottom corner; the other two share the opposite side and meet
    // at the middle corner. Multiplying instead of shifting keeps negative differences well
    // defined.
    int64_t slopeLong = slope(xb - xt, yb - yt);
    int64_t slopeTop = slope(xm - xt, ym - yt);
    int64_t slopeBottom = slope(xb - xm, yb - ym);
    int64_t first = std::max<int64_t>(yt, effY1);
    int64_t last = std::min<int64_t>(yb, effY2 - 1);
    // Both end rows are drawn. From row ym on, the short side restarts exactly at xm, which also
    // handles a flat top or bottom. For (0, 0), (8, 4), (0, 8), rows 2 and 6 both span columns 0
    // to 4.
    for (int64_t r = first; r <= last; r++) {
        int64_t longPos = xt * 65536 + slopeLong * (r - yt);
        int64_t shortPos =
            r < ym ? xt * 65536 + slopeTop * (r - yt) : xm * 65536 + slopeBottom * (r - ym);
        int64_t left = side < 0 ? shortPos : side > 0 ? longPos : std::min(shortPos, longPos);
        int64_t right = side < 0 ? longPos : side > 0 ? shortPos : std::max(shortPos, longPos);
        // Limiting to one pixel beyond the clip keeps the numbers within int, and a span wholly
        // outside ends up with rr below l and is skipped. HLine makes the exact cut.
        int64_t l = std::max<int64_t>(left >> 16, effX1 - 1);
        int64_t rr = std::min<int64_t>(right >> 16, effX2);
        if (rr >= l)
            HLine(static_cast<int>(l), static_cast<int>(r), static_cast<int>(rr - l + 1), pixel);
    }
}

void CopyWholeSurface(yRegion* target, yRegion* source, int width, int height)
{
    yRegion* regions[2] = {target, source};
    int saved[2][6];
    for (int i = 0; i < 2; ++i) {
        yRegion* r = regions[i];
        // The requested clip is saved, not the effective one, so setting it again with the old
        // origin restores the former state in full. Target and source must be two different
        // regions: for a single one, the second save would record the already changed settings.
        const int s[6] = {r->GetOriginX(), r->GetOriginY(), r->GetClipX1(),
                          r->GetClipY1(),  r->GetClipX2(),  r->GetClipY2()};
        std::copy(s, s + 6, saved[i]);
        r->SetOrigin(0, 0);
        r->SetClip(0, 0, width, height);
    }
    // Equal sizes give a step of exactly 65536, so each pixel is copied one to one. Parts beyond
    // either surface are left out.
    target->StretchRegion(0, 0, width, height, source, 0, 0, width, height);
    for (int i = 0; i < 2; ++i) {
        regions[i]->SetOrigin(saved[i][0], saved[i][1]);
        regions[i]->SetClip(saved[i][2], saved[i][3], saved[i][4], saved[i][5]);
    }
}
