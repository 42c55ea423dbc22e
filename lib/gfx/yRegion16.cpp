/*
 * Draws into a plain array of 16-bit pixels by direct address, with surface row y starting at y *
 * width. The clipped methods cut their rectangle or span first, add the origin to get an array
 * position, and leave the inner loop to a row or span function that works on bare pointers. The
 * raw methods take surface coordinates and do neither step, so their callers must have clipped
 * already. Where SSE2 is available, fills, blends and keyed copies handle eight pixels at a time;
 * scalar loops finish the row and must give the same values, or a seam would show.
 */
#include "lib/gfx/yRegion16.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegionRaster.h"

yRegion16::yRegion16() : pixels(nullptr)
{
}

bool yRegion16::Init(int newWidth, int newHeight, int newOriginX, int newOriginY, int x1, int y1,
                     int x2, int y2, yGraphics* newDriver, uint16_t* newPixels)
{
    pixels = newPixels;
    return yRegion::Init(newWidth, newHeight, newOriginX, newOriginY, x1, y1, x2, y2, newDriver);
}

bool yRegion16::Clone(yRegion** out)
{
    *out = NewInit<yRegion16>([&](yRegion16* r) {
        // The clone points at the same array, so drawing through either region shows in both, but
        // each has its own origin and clip from here on. The array must outlive both.
        return r->Init(width, height, originX, originY, clipX1, clipY1, clipX2, clipY2, driver,
                       pixels);
    });
    return *out != nullptr;
}

void yRegion16::PutPixelRaw(int x, int y, uint32_t pixel)
{
    // The product is widened before multiplying so that a large surface cannot overflow int.
    pixels[static_cast<ptrdiff_t>(y) * width + x] = static_cast<uint16_t>(pixel);
}

uint32_t yRegion16::GetPixelRaw(int x, int y)
{
    return pixels[static_cast<ptrdiff_t>(y) * width + x];
}

void yRegion16::HLineRaw(int x, int y, int length, uint32_t pixel)
{
    if (length <= 0)
        return;
    uint16_t* p = pixels + static_cast<ptrdiff_t>(y) * width + x;
    uint16_t v = static_cast<uint16_t>(pixel);
    int i = 0;
#if defined(__SSE2__)
    __m128i eight = _mm_set1_epi16(static_cast<short>(v));
    for (; i + 8 <= length; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), eight);
#endif
    // Pairs as one 32-bit store, then the odd last pixel.
    uint32_t pair = v | (static_cast<uint32_t>(v) << 16);
    // After the eight-pixel loop at most three pairs and one single pixel remain: length 15 is 8 +
    // 2 + 2 + 2 + 1. memcpy is used because p + i need only be aligned for 16 bits.
    for (; i + 2 <= length; i += 2)
        std::memcpy(p + i, &pair, 4);
    if (i < length)
        p[i] = v;
}

void yRegion16::VLineRaw(int x, int y, int length, uint32_t pixel)
{
    uint16_t* p = pixels + static_cast<ptrdiff_t>(y) * width + x;
    uint16_t v = static_cast<uint16_t>(pixel);
    int i = 0;
    // The test comes after the write, so a length of 0 or less still writes one pixel, unlike
    // HLineRaw. Callers must drop empty columns themselves.
    do
        p[static_cast<ptrdiff_t>(i) * width] = v;
    while (++i < length);
}

void yRegion16::BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent)
{
    BlendRow565(pixels + static_cast<ptrdiff_t>(y) * width + x, length, pixel, percent,
                static_cast<yGraphics16*>(driver)->GetShadeTable());
}

void yRegion16::PutBitmap(int x, int y, yBitmap* bitmap)
{
    yBitmap16* b16 = static_cast<yBitmap16*>(bitmap);
    int bw = b16->GetWidth();
    int a, b, c, d;
    if (!ClipRect(x, y, bw, b16->GetHeight(), &a, &b, &c, &d))
        return;
    size_t bytes = static_cast<size_t>(b - a) * 2;
    // Subtracting x and y turns region positions into bitmap positions, which skips what the clip
    // cut off. With x = -3 and a clip starting at 0, a is 0 and copying starts at bitmap column 3.
    for (int r = c; r < d; r++)
        std::memcpy(pixels + static_cast<ptrdiff_t>(r + originY) * width + a + originX,
                    b16->GetPixels() + static_cast<ptrdiff_t>(r - y) * bw + (a - x), bytes);
}

void yRegion16::GetBitmap(yBitmap* bitmap, int x, int y)
{
    yBitmap16* b16 = static_cast<yBitmap16*>(bitmap);
    int bw = b16->GetWidth();
    int a, b, c, d;
    // Bitmap pixels that fall outside the effective clip are not written and keep their old
    // values.
    if (!ClipRect(x, y, bw, b16->GetHeight(), &a, &b, &c, &d))
        return;
    size_t bytes = static_cast<size_t>(b - a) * 2;
    for (int r = c; r < d; r++)
        std::memcpy(b16->GetPixels() + static_cast<ptrdiff_t>(r - y) * bw + (a - x),
                    pixels + static_cast<ptrdiff_t>(r + originY) * width + a + originX, bytes);
}

void yRegion16::PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key)
{
    yBitmap16* b16 = static_cast<yBitmap16*>(bitmap);
    int bw = b16->GetWidth();
    int a, b, c, d;
    if (!ClipRect(x, y, bw, b16->GetHeight(), &a, &b, &c, &d))
        return;
    const int n = b - a;
    for (int r = c; r < d; r++)
        KeyedRow565(pixels + static_cast<ptrdiff_t>(r + originY) * width + a + originX,
                    b16->GetPixels() + static_cast<ptrdiff_t>(r - y) * bw + (a - x), n, key);
}

void yRegion16::PutBitmapScaled(int x, int y, int w, int h, yBitmap* bitmap)
{
    int a, b, c, d;
    if (!ClipRect(x, y, w, h, &a, &b, &c, &d))
        return;
    // ScaledRow gets the uncut x and w and clips again itself, because its step and starting
    // sample depend on the full width.
    ScaledRows(
        y, h, c, d, bitmap->GetHeight(), bitmap->GetWidth() > 0,
        [&](int r, int row) { ScaledRow(x, r, w, bitmap, row); },
        [&](int r) {
            uint16_t* dst = pixels + static_cast<ptrdiff_t>(r + originY) * width + a + originX;
            // Row r - 1 was drawn from the same source row over the same columns a to b, so it can
            // be copied whole.
            std::memcpy(dst, dst - width, static_cast<size_t>(b - a) * 2);
        });
}

void yRegion16::ScaledRow(int x, int y, int w, yBitmap* bitmap, int sourceRow)
{
    yBitmap16* b16 = static_cast<yBitmap16*>(bitmap);
    int bw = b16->GetWidth();
    int a, b;
    if (y < effY1 || y >= effY2 || sourceRow < 0 || sourceRow >= b16->GetHeight() || bw <= 0 ||
        !ClipRange(x, w, effX1, effX2, &a, &b))
        return;
    // Source columns are stepped in 16.16 fixed point. Rounding the step down keeps the last
    // sample below bw, since w steps never exceed bw << 16.
    int64_t stepX = (static_cast<int64_t>(bw) << 16) / w;
    // Starting half a step in samples the middle of each target pixel, and the clipped columns are
    // stepped over. For bw = 4 and w = 8 the step is 32768 and the positions 16384, 49152, 81920
    // give columns 0, 0, 1.
    int64_t position = stepX / 2 + (a - static_cast<int64_t>(x)) * stepX;
    ScaledRow565(pixels + static_cast<ptrdiff_t>(y + originY) * width + originX + a,
                 b16->GetPixels() + static_cast<ptrdiff_t>(sourceRow) * bw, b - a, position, stepX);
}

void yRegion16::TextureSpan(int x1, int x2, int surfaceY, yBitmap* texture, bool hasKey,
                            uint32_t key, float brightness, float ps, float qs, float pt, float qt,
                            float pw, float qw, int step)
{
    // ClipSpan moves x1 and x2 in place. The coefficients need no matching change, because they
    // are functions of the position itself and not of the distance from the span's start.
    if (!ClipSpan(false, surfaceY, &x1, &x2))
        return;
    SpanArgs args{
        static_cast<yBitmap16*>(texture), hasKey, key, brightness, ps, qs, pt, qt, pw, qw, step};
    FixedSpan(yStore565{}, pixels + static_cast<ptrdiff_t>(surfaceY) * width + x1 + originX, 1, x1,
              x2, args, static_cast<yGraphics16*>(driver)->GetShadeTable());
}

void yRegion16::TextureColumnSpan(int y1, int y2, int surfaceX, yBitmap* texture, bool hasKey,
                                  uint32_t key, float brightness, float ps, float qs, float pt,
                                  float qt, float pw, float qw, int step)
{
    if (!ClipSpan(true, surfaceX, &y1, &y2))
        return;
    SpanArgs args{
        static_cast<yBitmap16*>(texture), hasKey, key, brightness, ps, qs, pt, qt, pw, qw, step};
    // The same loop runs down a column by advancing width pixels per step instead of 1.
    FixedSpan(yStore565{}, pixels + static_cast<ptrdiff_t>(y1 + originY) * width + surfaceX, width,
              y1, y2, args, static_cast<yGraphics16*>(driver)->GetShadeTable());
}

// Mixes pixel over a row by adding two shaded values: the new pixel at level and the old one at 31
// - level. The table holds 65536 entries per level, indexed by the whole 16-bit pixel.
void BlendRow565(uint16_t* p, int length, uint32_t pixel, float percent, const uint16_t* table)
{
    if (length <= 0)
        return;
    int level = ShadeLevel(percent);
    // The new pixel's share is the same for the whole row, so it is looked up once. At level 15 a
    // full 5-bit field gives 480 / 31 = 15, the old pixel's share at level 16 gives 511 / 31 = 16,
    // and the sum is exactly 31.
    uint16_t add = table[level * 65536 + (pixel & 0xFFFFu)];
    const uint16_t* under = table + (31 - level) * 65536;
    // The two shaded values sum per field without carries (their levels add
    // up to 31).
    int i = 0;
#if defined(__SSE2__)
    // The brightness table's rule per field, (v * level + 15) / 31, with the
    // division as a multiply by 2115 / 65536 (exact up to 63 * 31 + 15).
    const __m128i scale = _mm_set1_epi16(static_cast<short>(31 - level));
    const __m128i round = _mm_set1_epi16(15), third = _mm_set1_epi16(2115);
    const __m128i low5 = _mm_set1_epi16(31), low6 = _mm_set1_epi16(63);
    const __m128i added = _mm_set1_epi16(static_cast<short>(add));
    auto shade = [&](__m128i v) {
        // The high half of the 16 by 16 bit product is the division by 65536. For v = 63 and scale
        // 16 the sum is 1023, and 1023 * 2115 / 65536 gives 33, the same as 1023 / 31.
        return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(v, scale), round), third);
    };
    for (; i + 8 <= length; i += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Red is the top field, so the shift alone isolates it; green and blue need a mask.
        __m128i red = shade(_mm_srli_epi16(v, 11));
        __m128i green = shade(_mm_and_si128(_mm_srli_epi16(v, 5), low6));
        __m128i blue = shade(_mm_and_si128(v, low5));
        __m128i shaded =
            _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 11), _mm_slli_epi16(green, 5)), blue);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_add_epi16(shaded, added));
    }
#endif
    for (; i < length; i++)
        p[i] = static_cast<uint16_t>(under[p[i]] + add);
}

void KeyedRow565(uint16_t* dst, const uint16_t* src, int n, uint32_t key)
{
    const uint16_t k = static_cast<uint16_t>(key);
    int i = 0;
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi16(static_cast<short>(k));
    for (; i + 8 <= n; i += 8) {
        __m128i s8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i isKey = _mm_cmpeq_epi16(s8, keys);
        // Lanes equal to the key take the destination's own pixel, so those pixels are written
        // back unchanged. The scalar loop does not touch them at all.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(isKey, d8), _mm_andnot_si128(isKey, s8)));
    }
#endif
    for (; i < n; i++)
        if (src[i] != k)
            dst[i] = src[i];
}

// Takes n samples at position, position + step and so on, in 16.16 fixed point. Nothing is checked
// here: the caller must make sure that all n positions fall inside src.
void ScaledRow565(uint16_t* dst, const uint16_t* src, int n, int64_t position, int64_t step)
{
    int i = 0;
    // Four samples gathered into one store.
    for (; i + 4 <= n; i += 4) {
        // The first sample goes into the lowest bits, which puts it first in memory on a
        // little-endian machine.
        uint64_t four = src[position >> 16];
        four |= static_cast<uint64_t>(src[(position + step) >> 16]) << 16;
        four |= static_cast<uint64_t>(src[(position + 2 * step) >> 16]) << 32;
        four |= static_cast<uint64_t>(src[(position + 3 * step) >> 16]) << 48;
        std::memcpy(dst + i, &four, 8);
        position += 4 * step;
    }
    for (; i < n; i++, position += step)
        dst[i] = src[position >> 16];
}
