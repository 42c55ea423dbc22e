// Helpers shared by the regions and the drivers' surface code: clipping, the
// float primitives of yRegion and the textured spans of yRegion16 (not part
// of the drawing interface).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "lib/base/yNumber.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"

// [start, start + length) cut to [lo, hi); false when nothing is left.
// Sums are taken in 64 bits so that far-off coordinates cannot wrap.
inline bool ClipRange(int64_t start, int64_t length, int lo, int hi, int* a, int* b)
{
    int64_t s = std::max<int64_t>(start, lo);
    int64_t e = std::min<int64_t>(start + length, hi);
    if (s >= e)
        return false;
    *a = static_cast<int>(s);
    *b = static_cast<int>(e);
    return true;
}

// Rows c..d-1 (clipped, origin-relative) of a bitmap of height sourceHeight
// scaled to height h at row y: each drawn by row(r, sourceRow), except that
// a source row repeated from the row above is copied by copyAbove(r).
// visible: the bitmap has pixels (a row of width 0 draws nothing).
template <class Row, class CopyAbove>
void ScaledRows(int y, int h, int c, int d, int sourceHeight, bool visible, Row row,
                CopyAbove copyAbove)
{
    int64_t step = (static_cast<int64_t>(sourceHeight) << 16) / h;
    int above = -1;  // the source row of the row above, when it was drawn
    for (int r = c; r < d; r++) {
        int source = static_cast<int>((step / 2 + (r - static_cast<int64_t>(y)) * step) >> 16);
        if (source == above) {
            copyAbove(r);
            continue;
        }
        row(r, source);
        above = visible && source >= 0 && source < sourceHeight ? source : -1;
    }
}

// Subdivision steps of the textured spans by distance to the horizon.
constexpr int kTextureStepCount = 1600;
int TextureStep(int index);
// Step for a span whose depth term changes by coefficient per pixel, with
// middle the span's centre and rest the depth term without the span axis.
int SpanStep(float coefficient, float middle, float rest);
// floor(v), limited to +-2^61 (NaN gives 0).
int64_t FloorToInt64(float v);

inline int64_t Wrap(int64_t v, int64_t size)
{
    int64_t r = v % size;
    return r < 0 ? r + size : r;
}

// Rasterises a convex polygon (either winding) along rows: calls
// span(row, first, last) with the pixels whose centres lie between the edges,
// for the rows whose centres lie within the polygon's height. xs is the span
// axis, ys the row axis (exchanged for column-wise drawing); spans are
// limited to [c0, c1), rows to [r0, r1). Empty spans are skipped.
template <class Span>
void RasterConvex(const float* xs, const float* ys, int count, int c0, int c1, int r0, int r1,
                  Span span)
{
    if (count < 3 || c0 >= c1 || r0 >= r1)
        return;
    int top = count - 1, bottom = count - 1;
    float minX = xs[count - 1], maxX = minX, minY = ys[count - 1], maxY = minY;
    for (int i = count - 1; i >= 0; i--) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i]))
            return;
        minX = std::min(minX, xs[i]);
        maxX = std::max(maxX, xs[i]);
        if (ys[i] < minY) {
            minY = ys[i];
            top = i;
        }
        if (ys[i] >= maxY) {
            maxY = ys[i];
            bottom = i;
        }
    }
    if (maxX < static_cast<float>(c0) || minX >= static_cast<float>(c1) ||
        maxY < static_cast<float>(r0) || minY >= static_cast<float>(r1))
        return;
    int first = -FloorLimited(-(minY - 0.5f), -r1, -r0);  // ceil, within the clip
    int end = FloorLimited(maxY + 0.5f, r0, r1);
    if (first >= end)
        return;

    struct Chain {
        const float* xs;
        const float* ys;
        int count, step, bottom, upper, lower;
        float x, slope;
        bool started;
        int Next(int i) const { return (i + step + count) % count; }
        float At(float sample)
        {
            if (started && !(sample > ys[lower]))
                return x += slope;
            started = true;
            while (lower != bottom && ys[lower] <= sample) {
                upper = lower;
                lower = Next(lower);
            }
            float dy = ys[lower] - ys[upper];
            if (dy < 0.001f) {
                slope = 0.0f;
                x = xs[lower];
            } else {
                slope = (xs[lower] - xs[upper]) / dy;
                x = xs[upper] + (sample - ys[upper]) * slope;
            }
            return x;
        }
    };
    Chain down{xs, ys, count, -1, bottom, top, 0, 0.0f, 0.0f, false};
    Chain up{xs, ys, count, 1, bottom, top, 0, 0.0f, 0.0f, false};
    down.lower = down.Next(top);
    up.lower = up.Next(top);
    for (int r = first; r < end; r++) {
        float sample = static_cast<float>(r) + 0.5f;
        float a = down.At(sample), b = up.At(sample);
        float left = std::min(a, b), right = std::max(a, b);
        int p0 = left <= static_cast<float>(c0) ? c0 : FloorLimited(left + 0.49f, c0, c1);
        int p1 = FloorLimited(right - 0.5f, c0 - 1, c1 - 1);
        if (p1 >= p0)
            span(r, p0, p1);
    }
}

// The textured and blended spans of the 16-bit regions, written once for
// every surface: a store puts one RGB565 pixel at a target address, in the
// surface's own format.
struct yStore565 {
    void operator()(uint16_t* dst, uint16_t pixel) const { *dst = pixel; }
};

// Blends length RGB565 pixels from p on with pixel at percent opacity
// through the brightness table; nothing for a length below 1.
void BlendRow565(uint16_t* p, int length, uint32_t pixel, float percent, const uint16_t* table);

// Copies n RGB565 pixels from src to dst, leaving the target where the
// source holds key.
void KeyedRow565(uint16_t* dst, const uint16_t* src, int n, uint32_t key);

// n pixels of a nearest-sampled row: pixel i is src[(position + i * step) >> 16].
void ScaledRow565(uint16_t* dst, const uint16_t* src, int n, int64_t position, int64_t step);

// One piece of a textured span in 16.16 texel coordinates: n pixels from
// (s, t) by (ds, dt), all already wrapped into the texture; stride is the
// distance of two target pixels.
template <bool kKeyed, bool kShaded, class Store>
void TexturePiece(Store store, uint16_t* dst, ptrdiff_t stride, int n, const uint16_t* texels,
                  int tw, int64_t s, int64_t t, int64_t ds, int64_t dt, int64_t sizeS,
                  int64_t sizeT, uint16_t key, const uint16_t* shade)
{
    for (int i = 0; i < n; i++, dst += stride) {
        uint16_t texel = texels[(t >> 16) * tw + (s >> 16)];
        s += ds;
        if (s >= sizeS)
            s -= sizeS;
        t += dt;
        if (t >= sizeT)
            t -= sizeT;
        if (kKeyed && texel == key)
            continue;
        store(dst, kShaded ? shade[texel] : texel);
    }
}

// The same for power-of-two textures: wrapping is a mask, the row a shift.
template <bool kKeyed, bool kShaded, class Store>
void TexturePiecePow2(Store store, uint16_t* dst, ptrdiff_t stride, int n, const uint16_t* texels,
                      int shiftW, uint64_t s, uint64_t t, uint64_t ds, uint64_t dt, uint64_t maskS,
                      uint64_t maskT, uint16_t key, const uint16_t* shade)
{
    for (int i = 0; i < n; i++, dst += stride) {
        uint16_t texel = texels[((t >> 16) << shiftW) | (s >> 16)];
        s = (s + ds) & maskS;
        t = (t + dt) & maskT;
        if (kKeyed && texel == key)
            continue;
        store(dst, kShaded ? shade[texel] : texel);
    }
}

struct SpanArgs {
    yBitmap16* texture;
    bool hasKey;
    uint32_t key;
    float brightness;
    float ps, qs, pt, qt, pw, qw;
    int step;
};

// The span over positions first..last (origin-relative along its axis);
// dst points at the target pixel of position first.
template <class Store>
void FixedSpan(Store store, uint16_t* dst, ptrdiff_t stride, int first, int last, const SpanArgs& a,
               const uint16_t* shadeTable)
{
    int tw = a.texture->GetWidth(), th = a.texture->GetHeight();
    if (tw <= 0 || th <= 0 || first > last)
        return;
    int level = ShadeLevel(a.brightness);
    const uint16_t* shade = shadeTable + level * 65536;
    const int64_t sizeS = static_cast<int64_t>(tw) << 16, sizeT = static_cast<int64_t>(th) << 16;
    const float scale = 1.0f / 65536.0f, least = 1e-5f / 65536.0f;
    int step = a.step < 1 ? 1 : a.step;
    // w scaled by 2^-16: s and t come out in 16.16 fixed point.
    auto exact = [&](int position, int64_t* s, int64_t* t) {
        float c = static_cast<float>(position) + 0.5f;
        float w = (a.pw * c + a.qw) * scale;
        if (!(std::fabs(w) >= least))
            w = least;
        *s = FloorToInt64((a.ps * c + a.qs) / w);
        *t = FloorToInt64((a.pt * c + a.qt) / w);
    };
    int64_t s0, t0;
    exact(first, &s0, &t0);
    const uint16_t* texels = a.texture->GetPixels();
    uint16_t key = static_cast<uint16_t>(a.key);
    bool shaded = level != 31;
    bool pow2 = (tw & (tw - 1)) == 0 && (th & (th - 1)) == 0;
    int shiftW = 0;
    while ((1 << shiftW) < tw)
        shiftW++;
    for (int start = first; start <= last;) {
        int n = std::min(step, last - start + 1);
        int64_t s1, t1;
        exact(start + n, &s1, &t1);
        int64_t ds = Wrap((s1 - s0) / n, sizeS), dt = Wrap((t1 - t0) / n, sizeT);
        int64_t s = Wrap(s0, sizeS), t = Wrap(t0, sizeT);
        if (pow2) {
            uint64_t ms = static_cast<uint64_t>(sizeS - 1), mt = static_cast<uint64_t>(sizeT - 1);
            uint64_t us = static_cast<uint64_t>(s), ut = static_cast<uint64_t>(t);
            uint64_t uds = static_cast<uint64_t>(ds), udt = static_cast<uint64_t>(dt);
            if (a.hasKey) {
                if (shaded)
                    TexturePiecePow2<true, true>(store, dst, stride, n, texels, shiftW, us, ut, uds,
                                                 udt, ms, mt, key, shade);
                else
                    TexturePiecePow2<true, false>(store, dst, stride, n, texels, shiftW, us, ut,
                                                  uds, udt, ms, mt, key, shade);
            } else {
                if (shaded)
                    TexturePiecePow2<false, true>(store, dst, stride, n, texels, shiftW, us, ut,
                                                  uds, udt, ms, mt, key, shade);
                else
                    TexturePiecePow2<false, false>(store, dst, stride, n, texels, shiftW, us, ut,
                                                   uds, udt, ms, mt, key, shade);
            }
        } else if (a.hasKey) {
            if (shaded)
                TexturePiece<true, true>(store, dst, stride, n, texels, tw, s, t, ds, dt, sizeS,
                                         sizeT, key, shade);
            else
                TexturePiece<true, false>(store, dst, stride, n, texels, tw, s, t, ds, dt, sizeS,
                                          sizeT, key, shade);
        } else {
            if (shaded)
                TexturePiece<false, true>(store, dst, stride, n, texels, tw, s, t, ds, dt, sizeS,
                                          sizeT, key, shade);
            else
                TexturePiece<false, false>(store, dst, stride, n, texels, tw, s, t, ds, dt, sizeS,
                                           sizeT, key, shade);
        }
        dst += stride * n;
        start += n;
        s0 = s1;
        t0 = t1;
    }
}
