// Float primitives of yRegion: lines, thick lines, arcs, polygons and
// textured spans. A pixel (x, y) covers [x, x + 1) x [y, y + 1) and is
// sampled at its centre; float-to-int conversions take the floor and are
// limited first, so that no out-of-range float reaches an int.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gfx/yRegionRaster.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530717959f;

bool Finite(float v)
{
    return std::isfinite(v);
}

}  // namespace

// The index is not checked and must be below kTextureStepCount. Indices up to 4 give 16, index 100
// gives 80 and index 1599 gives 320, the same value SpanStep uses for its longest step.
int TextureStep(int index)
{
    // max(16, floor(sqrt(64 i) + 0.5)), built on first use.
    static const int* table = [] {
        static int t[kTextureStepCount];
        for (int i = 0; i < kTextureStepCount; i++)
            t[i] = std::max(16, static_cast<int>(std::floor(std::sqrt(64.0f * i) + 0.5f)));
        return t;
    }();
    return table[index];
}

int64_t FloorToInt64(float v)
{
    // Limited well inside int64, so that differences of two values fit too.
    const float limit = 2305843009213693952.0f;  // 2^61
    // The negated test also catches NaN, which becomes 0; everything else that reaches this return
    // is held at the lower limit.
    if (!(v > -limit))
        return v != v ? 0 : -(int64_t{1} << 61);
    if (v >= limit)
        return int64_t{1} << 61;
    return static_cast<int64_t>(std::floor(v));
}

// Picks how many pixels a textured span may go between exact perspective points. The depth is
// coefficient * position + rest, so d is the distance in pixels from the span's middle to where
// the depth is zero; the mapping bends most near there and needs short steps. With coefficient
// 0.01, rest 1 and middle 100, d is 200, the index 12 and the step 28.
int SpanStep(float coefficient, float middle, float rest)
{
    // A depth that hardly changes along the span makes the mapping almost affine, so the longest
    // step will do. The test is negated so that NaN ends here too.
    if (!(std::fabs(coefficient) > 1e-6f))
        return 320;
    float d = std::fabs(middle + rest / coefficient);
    // This bound also keeps the table index at 1599 or less.
    if (!(d < 25599.0f))
        return 320;
    return TextureStep(static_cast<int>(std::floor(d)) >> 4);
}

// Draws one pixel per column, or one per row for lines steeper than 45 degrees, with the other
// coordinate taken at the pixel's centre. It clips by itself, because PutPixelRaw does not.
void yRegion::LineF(float x1, float y1, float x2, float y2, uint32_t pixel)
{
    if (!Finite(x1) || !Finite(y1) || !Finite(x2) || !Finite(y2))
        return;
    bool byRows = std::fabs(x2 - x1) < std::fabs(y2 - y1);
    // a: the major coordinate, b: the minor one; a grows from end 1 to end 2.
    float a1 = byRows ? y1 : x1, b1 = byRows ? x1 : y1;
    float a2 = byRows ? y2 : x2, b2 = byRows ? x2 : y2;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    int majorFirst = byRows ? effY1 : effX1, majorEnd = byRows ? effY2 : effX2;
    int minorFirst = byRows ? effX1 : effY1, minorEnd = byRows ? effX2 : effY2;
    if (majorFirst >= majorEnd || minorFirst >= minorEnd)
        return;
    float lo = std::min(b1, b2), hi = std::max(b1, b2);
    if (hi < static_cast<float>(minorFirst) || lo >= static_cast<float>(minorEnd))
        return;
    // Ends beyond the minor edges move along the line to the crossing.
    if (std::fabs(b2 - b1) >= 0.0001f) {
        // End 1 is kept in oa and ob because the first cut may change a1 and b1 before the second
        // one needs the original line. This slope is major per minor, the inverse of the one used
        // for drawing below.
        float oa = a1, ob = b1, slope = (a2 - a1) / (b2 - b1);
        float first = static_cast<float>(minorFirst), end = static_cast<float>(minorEnd);
        auto cut = [&](float* a, float* b) {
            float edge = *b < first ? first : *b > end ? end : *b;
            if (edge != *b) {
                *a = oa + (edge - ob) * slope;
                *b = edge;
            }
        };
        cut(&a1, &b1);
        cut(&a2, &b2);
    }
    // The two limits differ by one so that a line wholly outside along the major axis gives an
    // empty loop. With columns 0 to 99, a line from -8 to -3 gives i0 = 0 and i1 = -1.
    int i0 = FloorLimited(a1, majorFirst, majorEnd);
    int i1 = FloorLimited(a2, majorFirst - 1, majorEnd - 1);
    int j0 = FloorLimited(std::min(b1, b2), minorFirst, minorEnd - 1);
    int j1 = FloorLimited(std::max(b1, b2), minorFirst, minorEnd - 1);
    auto put = [&](int major, int minor) {
        if (byRows)
            PutPixelRaw(minor + originX, major + originY, pixel);
        else
            PutPixelRaw(major + originX, minor + originY, pixel);
    };
    float length = a2 - a1;
    // One major step, a single minor row or a very short line is drawn flat at j0, which also
    // avoids dividing by a length near zero.
    if (i1 - i0 < 1 || j0 == j1 || length < 0.0001f) {
        for (int m = i0; m <= i1; m++)
            put(m, j0);
        return;
    }
    float slope = (b2 - b1) / length;
    for (int m = i0; m <= i1; m++) {
        float b = b1 + (static_cast<float>(m) + 0.5f - a1) * slope;
        // The centre of the first or last pixel can lie beyond the line's end, where b runs past
        // the ends' own rows. Such pixels are skipped, which also keeps the raw writes inside the
        // clip.
        if (!(b >= static_cast<float>(j0)) || !(b < static_cast<float>(j1) + 1.0f))
            continue;
        put(m, static_cast<int>(std::floor(b)));
    }
}

// Turns the line into a four-cornered polygon by moving both ends half the width to either side
// along the normal. The normal is found with y scaled by k and scaled back for b. A line from (0,
// 10) to (20, 10) of width 4, with k = 1, gives a = 0 and b = 2, so the corners lie at y = 12 and
// y = 8.
void yRegion::ThickLineF(float x1, float y1, float x2, float y2, float lineWidth, uint32_t pixel,
                         bool aspect)
{
    float k = aspect ? driver->GetPixelAspect() : 1.0f;
    float dx = x2 - x1, dy = (y1 - y2) * k;
    float length = std::sqrt(dx * dx + dy * dy);
    float a = 0.0f, b = 0.0f;
    // A line with almost no length has no direction to build a normal from. Its offsets stay 0,
    // and the corners collapse onto the ends.
    if (length >= 0.0001f) {
        a = lineWidth / 2.0f * dy / length;
        b = lineWidth / 2.0f * dx / length / k;
    }
    const float xs[4] = {x1 + a, x1 - a, x2 - a, x2 + a};
    const float ys[4] = {y1 + b, y1 - b, y2 - b, y2 + b};
    FillPolygonF(xs, ys, 4, pixel);
}

void yRegion::FillPolygonF(const float* xs, const float* ys, int count, uint32_t pixel)
{
    // The effective clip is handed to the rasteriser, so the spans can go straight to the raw
    // call. last is inclusive, hence the + 1.
    RasterConvex(xs, ys, count, effX1, effX2, effY1, effY2, [&](int row, int first, int last) {
        HLineRaw(first + originX, row + originY, last - first + 1, pixel);
    });
}

void yRegion::BlendPolygonF(const float* xs, const float* ys, int count, uint32_t pixel,
                            float percent)
{
    RasterConvex(xs, ys, count, effX1, effX2, effY1, effY2, [&](int row, int first, int last) {
        BlendHLineRaw(first + originX, row + originY, last - first + 1, pixel, percent);
    });
}

void yRegion::TexturePolygonF(const float* xs, const float* ys, int count, yBitmap* texture,
                              bool hasKey, uint32_t key, float brightness, float a1, float b1,
                              float c1, float a2, float b2, float c2, float a3, float b3, float c3)
{
    // Spans run where the depth term changes least, so that the affine steps
    // inside them stay close to the perspective mapping.
    if (std::fabs(b3) < std::fabs(a3)) {
        // The axes are exchanged, points and clip bounds alike, so the rasteriser's rows are
        // columns here and its spans run in y.
        RasterConvex(
            ys, xs, count, effY1, effY2, effX1, effX2, [&](int column, int first, int last) {
                float x = static_cast<float>(column) + 0.5f;
                float middle = (static_cast<float>(first) + static_cast<float>(last) + 1.0f) * 0.5f;
                int step = SpanStep(b3, middle, a3 * x + c3);
                // Along a column only y varies, so the b coefficients become the slopes and the x
                // terms are folded into the constants.
                TextureColumnSpan(first, last, column + originX, texture, hasKey, key, brightness,
                                  b1, a1 * x + c1, b2, a2 * x + c2, b3, a3 * x + c3, step);
            });
    } else {
        RasterConvex(xs, ys, count, effX1, effX2, effY1, effY2, [&](int row, int first, int last) {
            float y = static_cast<float>(row) + 0.5f;
            float middle = (static_cast<float>(first) + static_cast<float>(last) + 1.0f) * 0.5f;
            // The depth slope along a row is a3; the rest of the depth is constant at this y.
            int step = SpanStep(a3, middle, b3 * y + c3);
            TextureSpan(first, last, row + originY, texture, hasKey, key, brightness, a1,
                        b1 * y + c1, a2, b2 * y + c2, a3, b3 * y + c3, step);
        });
    }
}

namespace {

// The base textured span along either axis: put(i, pixel) writes the i-th
// pixel from the span's first one.
template <class Put>
void BaseSpan(int first, int last, yBitmap* texture, bool hasKey, uint32_t key, float brightness,
              float ps, float qs, float pt, float qt, float pw, float qw, int step,
              yGraphics* driver, Put put)
{
    // Computes exact texture coordinates only at the ends of pieces of step pixels and goes
    // linearly between them, which saves a division per pixel. Positions 0 to 39 with step 16 give
    // pieces of 16, 16 and 8.
    int tw = texture->GetWidth(), th = texture->GetHeight();
    if (tw <= 0 || th <= 0 || first > last)
        return;
    // A step of 0 would give pieces of no pixels, and the loop would never advance.
    if (step < 1)
        step = 1;
    auto exact = [&](int position, float* s, float* t) {
        float c = static_cast<float>(position) + 0.5f;
        float w = pw * c + qw;
        // Keeps the division away from zero depth; the negated test replaces a NaN depth as well.
        if (!(std::fabs(w) >= 1e-5f))
            w = 1e-5f;
        *s = (ps * c + qs) / w;
        *t = (pt * c + qt) / w;
    };
    float s0, t0;
    exact(first, &s0, &t0);
    for (int start = first; start <= last;) {
        int n = std::min(step, last - start + 1);
        float s1, t1;
        // The piece's far end is the first pixel of the next piece, so its value is carried over
        // below and each boundary is computed once. For the last piece it lies one past the span.
        exact(start + n, &s1, &t1);
        float ds = (s1 - s0) / static_cast<float>(n), dt = (t1 - t0) / static_cast<float>(n);
        for (int i = 0; i < n; i++) {
            float s = s0 + ds * static_cast<float>(i), t = t0 + dt * static_cast<float>(i);
            // The floor matters for negative coordinates: -0.25 becomes -1 and not 0, so the
            // texels on both sides of zero keep their full width before wrapping.
            uint32_t texel = texture->GetPixel(static_cast<int>(Wrap(FloorToInt64(s), tw)),
                                               static_cast<int>(Wrap(FloorToInt64(t), th)));
            // The key is compared with the texel as stored, before shading changes it.
            if (hasKey && texel == key)
                continue;
            put(start - first + i, driver->Shade(texel, brightness));
        }
        start += n;
        s0 = s1;
        t0 = t1;
    }
}

}  // namespace

void yRegion::TextureSpan(int x1, int x2, int surfaceY, yBitmap* texture, bool hasKey, uint32_t key,
                          float brightness, float ps, float qs, float pt, float qt, float pw,
                          float qw, int step)
{
    // Clipped like every drawing slot; the polygons pass clipped spans.
    if (!ClipSpan(false, surfaceY, &x1, &x2))
        return;
    // x1 is read after clipping, and i counts from that clipped start.
    BaseSpan(x1, x2, texture, hasKey, key, brightness, ps, qs, pt, qt, pw, qw, step, driver,
             [&](int i, uint32_t p) { PutPixelRaw(x1 + i + originX, surfaceY, p); });
}

void yRegion::TextureColumnSpan(int y1, int y2, int surfaceX, yBitmap* texture, bool hasKey,
                                uint32_t key, float brightness, float ps, float qs, float pt,
                                float qt, float pw, float qw, int step)
{
    if (!ClipSpan(true, surfaceX, &y1, &y2))
        return;
    BaseSpan(y1, y2, texture, hasKey, key, brightness, ps, qs, pt, qt, pw, qw, step, driver,
             [&](int i, uint32_t p) { PutPixelRaw(surfaceX, y1 + i + originY, p); });
}

// Works row by row: the outer ellipse gives a span, the inner one a hole in it, and the start and
// end rays cut off what is outside the sector. Radii and sweep are made positive first, since the
// ray cases below depend on angles growing from start to end.
void yRegion::ArcF(float cx, float cy, float rx, float ry, uint32_t pixel, float start, float sweep,
                   float innerRx, float innerRy)
{
    if (!Finite(cx) || !Finite(cy) || !Finite(rx) || !Finite(ry) || !Finite(start) ||
        !Finite(sweep) || !Finite(innerRx) || !Finite(innerRy))
        return;
    if (rx == 0.0f || ry == 0.0f || effX1 >= effX2)
        return;
    // A negative radius mirrors the arc, which is the same as mirroring its angles. Start 0 with
    // sweep pi/2 becomes start pi with sweep -pi/2, and the sweep step below turns that into start
    // pi/2 with sweep pi/2.
    if (rx < 0.0f) {
        rx = -rx;
        start = kPi - start;
        sweep = -sweep;
    }
    if (ry < 0.0f) {
        ry = -ry;
        start = -start;
        sweep = -sweep;
    }
    if (sweep < 0.0f) {
        start += sweep;
        sweep = -sweep;
    }
    innerRx = std::fabs(innerRx);
    innerRy = std::fabs(innerRy);
    bool ring = innerRx >= 0.1f && innerRy >= 0.1f;
    // Both ends of the sector are widened by 0.00001, so a ray exactly on an axis still counts as
    // inside and a sweep of a whole turn passes the test for full. The radii shrink by the same
    // amount.
    start -= 0.00001f;
    sweep += 0.00002f;
    rx -= 0.00001f;
    ry -= 0.00001f;
    innerRx -= 0.00001f;
    innerRy -= 0.00001f;
    bool full = sweep >= kTwoPi;

    // Ends are limited to one pixel beyond the clip on either side.
    const int lo = effX1 - 1, hi = effX2;
    // Finds the pixels of row r whose centres lie inside an ellipse; n is the row centre's height
    // as a fraction of the radius. With cx = 10, half width h = 5 and a wide enough clip, it gives
    // columns 5 to 14, ten pixels. It fails when the row misses the ellipse, barely touches it or
    // holds no pixel centre.
    auto span = [&](int r, float radiusX, float radiusY, int* left, int* right) {
        float n = (static_cast<float>(r) + 0.5f - cy) / radiusY;
        float q = 1.0f - n * n;
        if (q <= 0.0001f)
            return false;
        float h = std::sqrt(q) * radiusX;
        *left = FloorLimited(cx - h + 0.5f, lo, hi);
        *right = FloorLimited(cx + h - 0.5f, lo, hi);
        return *left <= *right;
    };

    // The outer spans of the last rows asked for: each row's is needed
    // again by the ring's test of its neighbours.
    struct OuterSpan {
        int row;
        bool found;
        // The starting rows lie below any row asked for, the lowest being effY1 - 1, so no slot is
        // mistaken for a filled one.
        int left, right;
    } outer[3] = {{effY1 - 3, false, 0, 0}, {effY1 - 3, false, 0, 0}, {effY1 - 3, false, 0, 0}};
    auto outerSpan = [&](int r, int* left, int* right) {
        // Three neighbouring rows always fall into three different slots, so moving down a row
        // computes only one new span. The extra + 3 keeps the index positive: row -1 uses slot 2.
        OuterSpan& o = outer[((r % 3) + 3) % 3];
        if (o.row != r) {
            o.row = r;
            o.left = o.right = 0;
            o.found = span(r, rx, ry, &o.left, &o.right);
        }
        *left = o.left;
        *right = o.right;
        return o.found;
    };

    float end = start + sweep;
    float sinS = std::sin(start), cosS = std::cos(start), sinE = std::sin(end),
          cosE = std::cos(end);
    // Tells whether a ray points up (-1), down (1) or along the rows (0), as y grows downwards.
    // Level rays are left out of the crossings, which divide by this sine.
    int classS = sinS < -0.0001f ? -1 : sinS > 0.0001f ? 1 : 0;
    int classE = sinE < -0.0001f ? -1 : sinE > 0.0001f ? 1 : 0;
    // Tells whether a direction lies in the sector, by its distance from start brought into one
    // turn. For start 200 and sweep 100 degrees, up (270) is 70 away and inside; down (90) is 250
    // away and outside.
    auto holds = [&](float angle) {
        float d = std::fmod(angle - start, kTwoPi);
        if (d < 0.0f)
            d += kTwoPi;
        return d <= sweep;
    };
    bool holdsDown = holds(kPi / 2.0f), holdsUp = holds(kPi * 1.5f);

    // Limiting to one row beyond the clip before cutting makes the loop empty for an arc wholly
    // above or below it.
    int firstRow = std::max(FloorLimited(cy - ry, effY1 - 1, effY2), effY1);
    int lastRow = std::min(FloorLimited(cy + ry, effY1 - 1, effY2), effY2 - 1);
    for (int r = firstRow; r <= lastRow; r++) {
        int outerL, outerR;
        if (!outerSpan(r, &outerL, &outerR))
            continue;
        // The hole of a ring, narrowed so that the ring stays closed.
        int holeL = 1, holeR = 0;
        if (ring && span(r, innerRx, innerRy, &holeL, &holeR)) {
            // The hole must stay one pixel inside the outer spans of this row and both neighbours.
            // Outer spans 4..15, 2..17 and 1..18 allow a hole of 5..14 at most. A neighbour
            // without a span leaves no hole, which closes the ring at top and bottom.
            for (int nr = r - 1; nr <= r + 1; nr++) {
                int l, rr;
                if (!outerSpan(nr, &l, &rr)) {
                    holeL = 1;
                    holeR = 0;
                    break;
                }
                holeL = std::max(holeL, l + 1);
                holeR = std::min(holeR, rr - 1);
            }
        }
        bool hole = ring && holeL <= holeR;
        int L = std::max(outerL, effX1), R = std::min(outerR, effX2 - 1);
        if (L > R)
            continue;
        // Cuts the piece to the row and draws what the hole leaves, in up to two parts. Empty
        // parts must be dropped here, because the base HLineRaw writes at least one pixel.
        auto draw = [&](int a, int b) {
            a = std::max(a, L);
            b = std::min(b, R);
            if (a > b)
                return;
            if (!hole || b < holeL || a > holeR) {
                HLineRaw(a + originX, r + originY, b - a + 1, pixel);
                return;
            }
            if (a < holeL)
                HLineRaw(a + originX, r + originY, holeL - a, pixel);
            if (b > holeR)
                HLineRaw(holeR + 1 + originX, r + originY, b - holeR, pixel);
        };
        if (full) {
            draw(L, R);
            continue;
        }
        float n = (static_cast<float>(r) + 0.5f - cy) / ry;
        // Gives the x where a ray meets the row's centre line. The angle is the ellipse's
        // parameter, so on uneven radii the ray is stretched along with the ellipse.
        auto crossing = [&](float c, float s) { return cx + rx * c / s * n; };
        // In the lower half growing angles run from right to left, so the start ray bounds the
        // sector on the right and the end ray on the left.
        if (n > 0.0f) {
            bool crossS = classS > 0, crossE = classE > 0;
            float xS = crossS ? crossing(cosS, sinS) : 0.0f,
                  xE = crossE ? crossing(cosE, sinE) : 0.0f;
            int rightS = FloorLimited(xS - 0.5f, lo, hi);
            // With both rays in this half the left end is rounded one pixel lower, so that a thin
            // sector does not vanish: xE = 5.2 and xS = 5.3 give 4..4, where + 0.5 would start at
            // 5 and draw nothing.
            int leftE = FloorLimited(crossS ? xE - 0.5f : xE + 0.5f, lo, hi);
            if (crossS && crossE) {
                // If the sector also holds the upward direction, it goes round over the top and
                // leaves only a gap between the rays, so the row has two pieces.
                if (holdsUp) {
                    draw(L, rightS);
                    draw(leftE, R);
                } else {
                    draw(leftE, rightS);
                }
            } else if (crossS) {
                draw(L, rightS);
            } else if (crossE) {
                // One ray alone cuts off one side. With none the whole half is either in or out,
                // and the straight down direction decides which.
                draw(leftE, R);
            } else if (holdsDown) {
                draw(L, R);
            }
        } else {
            // The upper half mirrors the lower one: growing angles run from left to right, so the
            // start ray bounds the left and the end ray the right, and holding the downward
            // direction is what splits the row. A row exactly at the centre also comes here.
            bool crossS = classS < 0, crossE = classE < 0;
            float xS = crossS ? crossing(cosS, sinS) : 0.0f,
                  xE = crossE ? crossing(cosE, sinE) : 0.0f;
            int leftS = FloorLimited(xS + 0.5f, lo, hi);
            int rightE = FloorLimited(xE - 0.5f, lo, hi);
            if (crossS && crossE) {
                if (holdsDown) {
                    draw(L, rightE);
                    draw(leftS, R);
                } else {
                    draw(leftS, rightE);
                }
            } else if (crossS) {
                draw(leftS, R);
            } else if (crossE) {
                draw(L, rightE);
            } else if (holdsUp) {
                draw(L, R);
            }
        }
    }
}
