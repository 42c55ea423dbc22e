// Helpers shared by the regions and the drivers' surface code: clipping, the
// float primitives of yRegion and the textured spans of yRegion16 (not part
// of the drawing interface).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "lib/base/yNumber.h"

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
