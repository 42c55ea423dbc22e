/*
 * Draws characters from compact stroke lists, scaled while drawing. A glyph starts with its signed
 * advance, followed by commands whose coordinates are signed bytes in 1/128 of the size, x also
 * multiplied by xScale. DrawChar finds the list, DrawGlyph moves the region's origin to the
 * character cell, and DrawCommands decodes each command and hands it to a shape method. Those turn
 * the pen's width and height into filled rectangles, polygons and ellipses, or draw a hairline
 * when the pen is under one pixel both ways.
 */
#include "lib/gfx/yFontVBI.h"

#include <cmath>

#include "lib/base/yNumber.h"
#include "lib/gfx/yRegion.h"

namespace {
constexpr float kPi = 3.14159265f;
// A signed byte in these units spans up to a turn either way: 32 is a quarter turn, 64 a half.
constexpr float kAngleUnit = kPi / 64.0f;
constexpr float kFullTurn = 7.0f;  // more than 2 pi: the whole ellipse

int Round(float v)
{
    return RoundLimited(v, -yFontVBI::kReach, yFontVBI::kReach);
}
int Floor(float v)
{
    return FloorLimited(v, -yFontVBI::kReach, yFontVBI::kReach);
}
float Max(float a, float b)
{
    return a > b ? a : b;
}
float Sign(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}
int S8(uint8_t b)
{
    return int(int8_t(b));
}

// Aligns an ellipse's extent in one direction to whole pixels.
void Snap(float* centre, float* radius)
{
    // Both edges are rounded, then centre and radius are rebuilt from them: centre 10.3 with
    // radius 4.4 spans 6 to 15, giving 10.5 and 4.5.
    int low = Round(*centre - *radius);
    int high = Round(*centre + *radius);
    *radius = float(high - low) / 2.0f;
    *centre = float(low) + *radius;
}

// The pen's angular half width at angle a of an arc with radii (rx, ry).
float PenAngle(float a, float hx, float hy, float rx, float ry)
{
    float s = std::sin(a), c = std::cos(a);
    // d is the squared distance from the centre to the arc's point. At angle 0 the result is hy /
    // rx, which for hy = 2 and rx = 20 is 0.1 radians.
    float d = c * c * rx * rx + s * s * ry * ry;
    if (d <= 0.0f)
        return 0.0f;
    return std::sqrt((s * s * hx * hx + c * c * hy * hy) / d);
}
}  // namespace

bool yFontVBI::Create(uint32_t colour, int size, float xScale, float penX, float penY,
                      bool pixelSnap, float letterSpacing)
{
    this->colour = colour;
    this->size = size;
    this->xScale = xScale;
    this->penX = penX;
    this->penY = penY;
    this->pixelSnap = pixelSnap;
    this->letterSpacing = letterSpacing;
    return true;
}

int yFontVBI::Height()
{
    return size;
}

int yFontVBI::CharWidth(uint8_t ch)
{
    const uint8_t* glyph = GetGlyph(ch);
    return glyph ? GlyphWidth(glyph) : 0;
}

int yFontVBI::LineGap()
{
    return Round(float(size) * 8.0f / 128.0f);
}

bool yFontVBI::IsTransparent()
{
    return true;
}

uint32_t yFontVBI::GetColor()
{
    return colour;
}
float yFontVBI::GetXScale()
{
    return xScale;
}
float yFontVBI::GetPenX()
{
    return penX;
}
float yFontVBI::GetPenY()
{
    return penY;
}
bool yFontVBI::GetPixelSnap()
{
    return pixelSnap;
}
float yFontVBI::GetLetterSpacing()
{
    return letterSpacing;
}
void yFontVBI::SetColor(uint32_t colour)
{
    this->colour = colour;
}
void yFontVBI::SetSize(int size)
{
    this->size = size;
}
void yFontVBI::SetXScale(float xScale)
{
    this->xScale = xScale;
}
void yFontVBI::SetPen(float penX, float penY)
{
    this->penX = penX;
    this->penY = penY;
}
void yFontVBI::SetPixelSnap(bool pixelSnap)
{
    this->pixelSnap = pixelSnap;
}
void yFontVBI::SetLetterSpacing(float letterSpacing)
{
    this->letterSpacing = letterSpacing;
}

const uint8_t* yFontVBI::GetGlyph(uint8_t ch)
{
    return ch < 32 ? nullptr : kVBIGlyphs[ch];
}

int yFontVBI::GlyphWidth(const uint8_t* glyph)
{
    float unitX = float(size) / 128.0f * xScale;
    return Round(float(S8(glyph[0])) * unitX + letterSpacing);
}

int yFontVBI::DrawChar(yRegion* region, int x, int y, uint8_t ch)
{
    const uint8_t* glyph = GetGlyph(ch);
    return glyph ? DrawGlyph(region, x, y, glyph) : 0;
}

int yFontVBI::DrawGlyph(yRegion* region, int x, int y, const uint8_t* glyph)
{
    // Draw in cell coordinates: move the origin, and the clip against it so
    // that the clip stays where it was on the surface.
    int originX = region->GetOriginX(), originY = region->GetOriginY();
    int clipX1 = region->GetClipX1(), clipY1 = region->GetClipY1();
    int clipX2 = region->GetClipX2(), clipY2 = region->GetClipY2();
    region->SetOrigin(originX + x, originY + y);
    region->SetClip(clipX1 - x, clipY1 - y, clipX2 - x, clipY2 - y);
    DrawCommands(region, glyph + 1);
    // The origin goes back before the clip, which is given relative to it.
    region->SetOrigin(originX, originY);
    region->SetClip(clipX1, clipY1, clipX2, clipY2);
    return GlyphWidth(glyph);
}

void yFontVBI::DrawCommands(yRegion* region, const uint8_t* p)
{
    float unit = float(size) / 128.0f;
    float unitX = unit * xScale;
    bool thick = penX / 2.0f >= 0.5f || penY / 2.0f >= 0.5f;
    for (;;) {
        uint8_t c = *p;
        // Below 0xB0 the command byte itself carries the caps, the start's in the high half and
        // the end's in the low. Strokes take 5 bytes, arcs 7 and dots 5; a byte from 0xD0 up ends
        // the glyph, so each list must have one.
        if (c < 0xB0) {
            float x1 = float(S8(p[1])) * unitX, y1 = float(S8(p[2])) * unit;
            float x2 = float(S8(p[3])) * unitX, y2 = float(S8(p[4])) * unit;
            int cap1 = c >> 4, cap2 = c & 15;
            // Comparing the raw bytes finds axis-parallel strokes without float rounding and keeps
            // them from DrawDiagonal, whose cuts divide by ex and ey.
            if (p[2] == p[4]) {
                if (thick)
                    DrawAxisStroke(region, x1, y1, x2, y2, cap1, cap2, false);
                else
                    region->LineF(x1, y1, x2, y2, colour);
            } else if (p[1] == p[3]) {
                if (thick)
                    DrawAxisStroke(region, x1, y1, x2, y2, cap1, cap2, true);
                else
                    region->LineF(x1, y1, x2, y2, colour);
            } else if (!DrawDiagonal(region, x1, y1, x2, y2, cap1, cap2)) {
                // A refused stroke ends the glyph; what is already drawn stays.
                return;
            }
            p += 5;
        } else if (c < 0xC0) {
            DrawArc(region, p);
            p += 7;
        } else if (c < 0xD0) {
            float x = float(S8(p[1])) * unitX, y = float(S8(p[2])) * unit;
            float rx = float(S8(p[3])) * unitX, ry = float(S8(p[4])) * unit;
            if (!thick)
                region->PutPixel(Floor(x), Floor(y), colour);
            else if (c == 0xC0)
                DrawDot(region, x, y, rx + penX / 2.0f, ry + penY / 2.0f);
            else
                FillEllipse(region, x, y, Max(rx + penX / 2.0f, 0.5f), Max(ry + penY / 2.0f, 0.5f));
            p += 5;
        } else {
            return;
        }
    }
}

void yFontVBI::FillEllipse(yRegion* region, float cx, float cy, float rx, float ry)
{
    if (pixelSnap) {
        Snap(&cx, &rx);
        Snap(&cy, &ry);
    }
    region->ArcF(cx, cy, rx, ry, colour, 0.0f, kFullTurn, 0.0f, 0.0f);
}

void yFontVBI::DrawDot(yRegion* region, float x, float y, float rx, float ry)
{
    // Covers the pixels whose centres lie inside. A dot that holds none still gets the pixel under
    // its middle: x = 10.4 with rx = 0 gives left 10 and right 10, widened to 11.
    int left = Round(x - rx), right = Floor(x + rx - 0.5f) + 1;
    if (right <= left) {
        left = Floor(x);
        right = left + 1;
    }
    int top = Round(y - ry), bottom = Floor(y + ry - 0.5f) + 1;
    if (bottom <= top) {
        top = Floor(y);
        bottom = top + 1;
    }
    region->FillRect(left, top, right - left, bottom - top, colour);
}

void yFontVBI::DrawArc(yRegion* region, const uint8_t* p)
{
    float unit = float(size) / 128.0f;
    float unitX = unit * xScale;
    float cx = float(S8(p[1])) * unitX, cy = float(S8(p[2])) * unit;
    float rx = float(S8(p[3])) * unitX, ry = float(S8(p[4])) * unit;
    float start = float(S8(p[5])) * kAngleUnit, sweep = float(S8(p[6])) * kAngleUnit;
    float hx = penX / 2.0f, hy = penY / 2.0f;
    if (hx < 0.5f && hy < 0.5f) {
        float outerX = rx + 0.5f, outerY = ry + 0.5f;
        if (pixelSnap) {
            Snap(&cx, &outerX);
            Snap(&cy, &outerY);
        }
        region->ArcF(cx, cy, outerX, outerY, colour, start, sweep, outerX, outerY);
        return;
    }
    float direction = Sign(sweep);
    // Bits 0 and 1 lengthen the start and the end by the pen's half width. Moving the start back
    // by w also adds w to the sweep, so start + sweep still names the old end when the second bit
    // uses it.
    if (p[0] & 1) {
        float w = PenAngle(start, hx, hy, rx, ry);
        start -= direction * w;
        sweep += direction * w;
    }
    if (p[0] & 2)
        sweep += direction * PenAngle(start + sweep, hx, hy, rx, ry);
    // Radius 10 with pen 4 makes a ring from 12 down to 8. The inner radius is later taken from
    // the snapped outer one, so snapping does not change the stroke's width.
    float outerX = rx + (hx < 0.5f ? 0.5f : hx), outerY = ry + (hy < 0.5f ? 0.5f : hy);
    if (pixelSnap) {
        Snap(&cx, &outerX);
        Snap(&cy, &outerY);
    }
    // A pen wider than the arc fills it; a negative inner radius would open a
    // hole of its own size.
    float innerX = Max(outerX - penX, 0.0f), innerY = Max(outerY - penY, 0.0f);
    region->ArcF(cx, cy, outerX, outerY, colour, start, sweep, innerX, innerY);
}

void yFontVBI::DrawAxisStroke(yRegion* region, float x1, float y1, float x2, float y2, int cap1,
                              int cap2, bool vertical)
{
    float hx = penX / 2.0f, hy = penY / 2.0f;
    // Cap 2 adds an ellipse at the end point, caps 1 and extend lengthen the bar by half the pen,
    // and every other cap stops at the point. Extend is 4 or 8 because in DrawDiagonal those are
    // the single cuts half a pen beyond the end, horizontal for 4 and vertical for 8.
    if (cap1 == 2)
        FillEllipse(region, x1, y1, Max(hx, 0.5f), Max(hy, 0.5f));
    if (cap2 == 2)
        FillEllipse(region, x2, y2, Max(hx, 0.5f), Max(hy, 0.5f));
    float a1 = vertical ? y1 : x1, a2 = vertical ? y2 : x2;
    float across = vertical ? x1 : y1;
    float halfAlong = vertical ? hy : hx, halfAcross = vertical ? hx : hy;
    int extend = vertical ? 4 : 8;
    float outwards1 = a1 <= a2 ? -1.0f : 1.0f;
    if (cap1 == 1 || cap1 == extend)
        a1 += outwards1 * halfAlong;
    if (cap2 == 1 || cap2 == extend)
        a2 -= outwards1 * halfAlong;
    int start = Round(a1 < a2 ? a1 : a2);
    // Rounding both edges instead of the length lets strokes that share an edge value meet
    // exactly.
    int length = Round(a1 < a2 ? a2 : a1) - start;
    int side = Round(across - halfAcross);
    int thickness = Round(across + halfAcross) - side;
    if (length < 1)
        length = 1;
    if (thickness < 1)
        thickness = 1;
    if (vertical)
        region->FillRect(side, start, thickness, length, colour);
    else
        region->FillRect(start, side, length, thickness, colour);
}

bool yFontVBI::DrawDiagonal(yRegion* region, float x1, float y1, float x2, float y2, int cap1,
                            int cap2)
{
    float dx = x2 - x1, dy = y2 - y1;
    float length = std::sqrt(dx * dx + dy * dy);
    if (cap1 > 10 || cap2 > 10 || length <= 0.0f)
        return false;
    float hx = penX / 2.0f, hy = penY / 2.0f;
    if (hx < 0.5f && hy < 0.5f) {
        region->LineF(x1, y1, x2, y2, colour);
        return true;
    }
    if (hx < 1.0f || hy < 1.0f)
        region->LineF(x1, y1, x2, y2, colour);
    float ux = dx / length, uy = dy / length;
    float xs[8], ys[8];
    int count = 0;
    for (int end = 0; end < 2; ++end) {
        // (ex, ey) points from this end along the stroke.
        float x = end ? x2 : x1, y = end ? y2 : y1;
        float ex = end ? -ux : ux, ey = end ? -uy : uy;
        int cap = end ? cap2 : cap1;
        if (cap == 1) {
            x -= hx * ex;
            y -= hy * ey;
        } else if (cap == 2) {
            FillEllipse(region, x, y, Max(hx, 0.5f), Max(hy, 0.5f));
        }
        // A stroke from (0, 0) to (30, 40) with pen 10 by 10 gets (4, -3) and (-4, 3) at its first
        // end. At the second the direction is reversed, which swaps the sides and gives (26, 43)
        // and (34, 37), so the points run round the outline without crossing.
        float sideX[2] = {x + hx * ey, x - hx * ey};
        float sideY[2] = {y - hy * ex, y + hy * ex};
        if (cap < 3) {
            for (int s = 0; s < 2; ++s) {
                xs[count] = sideX[s];
                ys[count++] = sideY[s];
            }
            continue;
        }
        // Cut caps: each edge line starts where it has passed every cut.
        int k = cap - 2;
        // Caps 3 to 10 become two base 3 digits, cutY for a horizontal cut and cutX for a vertical
        // one: 0 is no cut, 1 a cut through the end point, 2 one half a pen beyond it. Cap 9 gives
        // k = 7, so cutY = 1 and cutX = 2.
        int cutY = k % 3, cutX = k / 3;
        float lineY = cutY == 1 ? y : y - hy * Sign(ey);
        float lineX = cutX == 1 ? x : x - hx * Sign(ex);
        bool byY[2];
        for (int s = 0; s < 2; ++s) {
            // t is the way along the stroke from the side point to a cut; the larger one wins, and
            // byY records which cut that was. For the stroke above with cap 6, the edges end at
            // (6.25, 0) on the horizontal cut and (0, 8.33) on the vertical one.
            float t = -1e30f;
            byY[s] = false;
            if (cutY) {
                t = (lineY - sideY[s]) / ey;
                byY[s] = true;
            }
            if (cutX) {
                float tx = (lineX - sideX[s]) / ex;
                if (tx > t) {
                    t = tx;
                    byY[s] = false;
                }
            }
            xs[count] = sideX[s] + t * ex;
            ys[count++] = sideY[s] + t * ey;
            if (s == 0 && cutX && cutY) {
                // The corner where the two cuts cross, when the edges end on
                // different cuts; filled in below once the second edge is known.
                ++count;
            }
        }
        // Edges on different cuts need the corner between them, (0, 0) in that example. On the
        // same cut there is none, so the second point moves into the reserved place. An end adds
        // at most 3 points, which keeps both ends within the 8 places of xs and ys.
        if (cutX && cutY && byY[0] != byY[1]) {
            xs[count - 2] = lineX;
            ys[count - 2] = lineY;
        } else if (cutX && cutY) {
            xs[count - 2] = xs[count - 1];
            ys[count - 2] = ys[count - 1];
            --count;
        }
    }
    region->FillPolygonF(xs, ys, count, colour);
    return true;
}
