/*
 * Draws RGB565 pixels, lines, bitmaps and texture spans onto 16-bit surfaces that may hold another
 * format or doubled pixels. A drawing method clips where its name does not say Raw, asks At for
 * the surface address, and gives up quietly when that is null. The pixels then go through Store or
 * Fill, which encode them, or straight to a 565 row routine when Format::kPlain says surface and
 * picture agree. An address from At is used within one operation and not kept, because the lock
 * behind it can end between operations.
 */
#include "platform/win32/regions/yRegion16WD.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegionRaster.h"

// White shows both directions: 0xFFFF becomes 0x7FFF in to555, and to565 turns that into 0xFFDF,
// one green step darker. The & 0xFFC0 removes the low green bit before the shift, so it cannot
// slip into blue's top bit.
void BuildWD555Tables(uint16_t* to555, uint16_t* to565)
{
    for (uint32_t v = 0; v < 65536; v++) {
        to555[v] = static_cast<uint16_t>((v & 0x1F) | ((v & 0xFFC0) >> 1));
        to565[v] = static_cast<uint16_t>((((v >> 5) << 6) | (v & 0x1F)) & 0xFFFF);
    }
}

bool yRegion16WD::Init(int newWidth, int newHeight, int newOriginX, int newOriginY, int x1, int y1,
                       int x2, int y2, yGraphics* newDriver, const yWDSurfaceHook* newHook,
                       int newSurfaceIndex)
{
    // Only the pointer is kept, so the hook and its tables must outlive this region and its
    // clones.
    hook = newHook;
    surfaceIndex = newSurfaceIndex;
    return yRegion16::Init(newWidth, newHeight, newOriginX, newOriginY, x1, y1, x2, y2, newDriver,
                           nullptr);
}

yRegion16WD* NewRegion16WD(bool format555, bool doubled)
{
    yRegion16WD* region;
    // The two classes of each choice are unrelated pointer types, so one side is cast to the
    // common base to give the conditional a type.
    if (format555)
        region = doubled ? static_cast<yRegion16WD*>(new (std::nothrow) yRegion16WD555Dbl)
                         : new (std::nothrow) yRegion16WD555;
    else
        region = doubled ? static_cast<yRegion16WD*>(new (std::nothrow) yRegion16WD565Dbl)
                         : new (std::nothrow) yRegion16WD565;
    // If OutOfMemory returns, the caller gets null and must test for it.
    if (!region)
        OutOfMemory();
    return region;
}

namespace {

// One RGB565 pixel at a surface address: kStep surface pixels, a doubled
// pair as one 32-bit word.
template <class Format>
struct Store {
    Format format;
    void operator()(uint16_t* dst, uint16_t pixel) const
    {
        uint16_t v = format.Encode(pixel);
        if (Format::kStep == 1) {
            *dst = v;
        } else {
            // The value 0x1234 becomes 0x12341234, two equal neighbours. memcpy is used because
            // dst may be aligned to 2 bytes only.
            uint32_t pair = v | (static_cast<uint32_t>(v) << 16);
            std::memcpy(dst, &pair, 4);
        }
    }
};

// count surface pixels of the value v, two per 32-bit word, a trailing odd
// one as 16 bits.
void Fill(uint16_t* p, ptrdiff_t count, uint16_t v)
{
    // count is in surface pixels, already multiplied by kStep. A count of 5 writes pairs at 0 and
    // 2 and the single pixel at 4.
    uint32_t pair = v | (static_cast<uint32_t>(v) << 16);
    ptrdiff_t i = 0;
    for (; i + 2 <= count; i += 2)
        std::memcpy(p + i, &pair, 4);
    if (i < count)
        p[i] = v;
}

}  // namespace

template <class Format>
uint16_t* yRegion16WDOf<Format>::At(int x, int y)
{
    // x and y count from the surface's corner and are not checked. With a pitch of 1280 and
    // doubled pixels, (10, 2) lies 2 * 1280 + 10 * 2 * 2 = 2600 bytes from the base.
    uint8_t* base = hook->lock(hook->context, surfaceIndex);
    if (!base)
        return nullptr;
    return reinterpret_cast<uint16_t*>(base + static_cast<ptrdiff_t>(y) * hook->pitch) +
           static_cast<ptrdiff_t>(x) * Format::kStep;
}

template <class Format>
bool yRegion16WDOf<Format>::Clone(yRegion** out)
{
    *out = NewInit<yRegion16WDOf<Format>>([&](yRegion16WDOf<Format>* r) {
        // The clone gets this region's size, origin and clip but draws on the same surface through
        // the same hook; no pixels are copied.
        return r->Init(width, height, originX, originY, clipX1, clipY1, clipX2, clipY2, driver,
                       hook, surfaceIndex);
    });
    return *out != nullptr;
}

template <class Format>
void yRegion16WDOf<Format>::PutPixelRaw(int x, int y, uint32_t pixel)
{
    // The Raw methods neither clip nor add the origin: callers pass surface coordinates that are
    // already inside.
    if (uint16_t* p = At(x, y))
        Store<Format>{Format(hook)}(p, static_cast<uint16_t>(pixel));
}

template <class Format>
uint32_t yRegion16WDOf<Format>::GetPixelRaw(int x, int y)
{
    uint16_t* p = At(x, y);
    // A doubled pixel is read from its left half. On 555 surfaces the low green bit comes back as
    // 0, so a pixel written as 0xFFFF reads as 0xFFDF.
    return p ? Format(hook).Decode(*p) : 0;
}

template <class Format>
void yRegion16WDOf<Format>::HLineRaw(int x, int y, int length, uint32_t pixel)
{
    if (length < 1)
        return;
    // The colour is encoded once and the length widened by kStep, so doubled formats need no loop
    // of their own.
    if (uint16_t* p = At(x, y))
        Fill(p, static_cast<ptrdiff_t>(length) * Format::kStep,
             Format(hook).Encode(static_cast<uint16_t>(pixel)));
}

template <class Format>
void yRegion16WDOf<Format>::VLineRaw(int x, int y, int length, uint32_t pixel)
{
    // The length is tested first, so an empty line does not lock the surface.
    uint16_t* p = length < 1 ? nullptr : At(x, y);
    if (!p)
        return;
    Store<Format> store{Format(hook)};
    const uint16_t v = static_cast<uint16_t>(pixel);
    for (int i = 0; i < length; i++, p += Pitch16())
        store(p, v);
}

template <class Format>
void yRegion16WDOf<Format>::BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent)
{
    uint16_t* p = length < 1 ? nullptr : At(x, y);
    if (!p)
        return;
    // The cast is unchecked: the driver must be a yGraphics16.
    const uint16_t* table = static_cast<yGraphics16*>(driver)->GetShadeTable();
    if (Format::kPlain) {
        BlendRow565(p, length, pixel, percent, table);
        return;
    }
    // What the surface holds, shaded and read back as RGB565.
    const Format format(hook);
    Store<Format> store{format};
    // The table holds 65536 entries per level. At level 8 the new colour is taken from level 8 and
    // the old one from level 31 - 8 = 23, and the two shaded pixels are added as plain numbers.
    // The level must be within 0 to 31 for both indexes to stay in the table.
    int level = ShadeLevel(percent);
    uint16_t add = table[level * 65536 + (pixel & 0xFFFFu)];
    const uint16_t* under = table + (31 - level) * 65536;
    for (int i = 0; i < length; i++, p += Format::kStep)
        store(p, static_cast<uint16_t>(under[format.Decode(*p)] + add));
}

template <class Format>
void yRegion16WDOf<Format>::PutBitmap(int x, int y, yBitmap* bitmap)
{
    yBitmap16* b16 = static_cast<yBitmap16*>(bitmap);
    const int bw = b16->GetWidth();
    int a, b, c, d;
    // a to b and c to d are the visible columns and rows, ends excluded, before the origin is
    // added. With x = -3 and a clip starting at 0, a is 0 and each source row starts at its pixel
    // 3.
    if (!ClipRect(x, y, bw, b16->GetHeight(), &a, &b, &c, &d))
        return;
    uint16_t* dst = At(a + originX, c + originY);
    if (!dst)
        return;
    Store<Format> store{Format(hook)};
    const int n = b - a;
    for (int r = c; r < d; r++, dst += Pitch16()) {
        const uint16_t* src = b16->GetPixels() + static_cast<ptrdiff_t>(r - y) * bw + (a - x);
        if (Format::kPlain) {
            std::memcpy(dst, src, static_cast<size_t>(n) * 2);
            continue;
        }
        for (int i = 0; i < n; i++)
            store(dst + static_cast<ptrdiff_t>(i) * Format::kStep, src[i]);
    }
}

template <class Format>
void yRegion16WDOf<Format>::GetBitmap(yBitmap* bitmap, int x, int y)
{
    yBitmap16* b16 = static_cast<yBitmap16*>(bitmap);
    const int bw = b16->GetWidth();
    int a, b, c, d;
    // Bitmap pixels whose place falls outside the clip keep their old values.
    if (!ClipRect(x, y, bw, b16->GetHeight(), &a, &b, &c, &d))
        return;
    const uint16_t* src = At(a + originX, c + originY);
    if (!src)
        return;
    const Format format(hook);
    const int n = b - a;
    for (int r = c; r < d; r++, src += Pitch16()) {
        uint16_t* dst = b16->GetPixels() + static_cast<ptrdiff_t>(r - y) * bw + (a - x);
        for (int i = 0; i < n; i++)
            dst[i] = format.Decode(src[static_cast<ptrdiff_t>(i) * Format::kStep]);
    }
}

template <class Format>
void yRegion16WDOf<Format>::PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key)
{
    yBitmap16* b16 = static_cast<yBitmap16*>(bitmap);
    const int bw = b16->GetWidth();
    int a, b, c, d;
    if (!ClipRect(x, y, bw, b16->GetHeight(), &a, &b, &c, &d))
        return;
    uint16_t* dst = At(a + originX, c + originY);
    if (!dst)
        return;
    Store<Format> store{Format(hook)};
    // The key is compared with the RGB565 source before encoding. On a 555 surface two colours
    // that differ only in the low green bit become equal, and a later test would drop both.
    const uint16_t k = static_cast<uint16_t>(key);
    const int n = b - a;
    for (int r = c; r < d; r++, dst += Pitch16()) {
        const uint16_t* src = b16->GetPixels() + static_cast<ptrdiff_t>(r - y) * bw + (a - x);
        if (Format::kPlain) {
            KeyedRow565(dst, src, n, k);
            continue;
        }
        for (int i = 0; i < n; i++)
            if (src[i] != k)
                store(dst + static_cast<ptrdiff_t>(i) * Format::kStep, src[i]);
    }
}

template <class Format>
void yRegion16WDOf<Format>::PutBitmapScaled(int x, int y, int w, int h, yBitmap* bitmap)
{
    int a, b, c, d;
    if (!ClipRect(x, y, w, h, &a, &b, &c, &d))
        return;
    // ScaledRows is given two ways to make a row: scale it from a source row, or copy the surface
    // row above. The copy is right only if that row was drawn just before from the same source
    // row.
    ScaledRows(
        y, h, c, d, bitmap->GetHeight(), bitmap->GetWidth() > 0,
        [&](int r, int row) { ScaledRow(x, r, w, bitmap, row); },
        [&](int r) {
            if (uint16_t* dst = At(a + originX, r + originY))
                std::memmove(dst, dst - Pitch16(), static_cast<size_t>(b - a) * Format::kStep * 2);
        });
}

template <class Format>
void yRegion16WDOf<Format>::ScaledRow(int x, int y, int w, yBitmap* bitmap, int sourceRow)
{
    yBitmap16* b16 = static_cast<yBitmap16*>(bitmap);
    const int bw = b16->GetWidth();
    int a, b;
    // The row is checked here as well, since ScaledRow can be called without PutBitmapScaled.
    if (y < effY1 || y >= effY2 || sourceRow < 0 || sourceRow >= b16->GetHeight() || bw <= 0 ||
        !ClipRange(x, w, effX1, effX2, &a, &b))
        return;
    uint16_t* dst = At(a + originX, y + originY);
    if (!dst)
        return;
    Store<Format> store{Format(hook)};
    // Source positions are 16.16 fixed point and start half a step in, to sample the middle.
    // Scaling 4 pixels to 8 gives a step of 32768 and a start of 16384, so the columns read 0, 0,
    // 1, 1 and so on. Clipped columns advance the position too.
    int64_t stepX = (static_cast<int64_t>(bw) << 16) / w;
    int64_t position = stepX / 2 + (a - static_cast<int64_t>(x)) * stepX;
    const uint16_t* src = b16->GetPixels() + static_cast<ptrdiff_t>(sourceRow) * bw;
    if (Format::kPlain) {
        ScaledRow565(dst, src, b - a, position, stepX);
        return;
    }
    for (int col = a; col < b; col++, position += stepX, dst += Format::kStep)
        store(dst, src[position >> 16]);
}

template <class Format>
void yRegion16WDOf<Format>::TextureSpan(int x1, int x2, int surfaceY, yBitmap* texture, bool hasKey,
                                        uint32_t key, float brightness, float ps, float qs,
                                        float pt, float qt, float pw, float qw, int step)
{
    if (!ClipSpan(false, surfaceY, &x1, &x2))
        return;
    // surfaceY is already a surface row, so only the column gets the origin.
    uint16_t* dst = At(x1 + originX, surfaceY);
    if (!dst)
        return;
    SpanArgs args{
        static_cast<yBitmap16*>(texture), hasKey, key, brightness, ps, qs, pt, qt, pw, qw, step};
    FixedSpan(Store<Format>{Format(hook)}, dst, Format::kStep, x1, x2, args,
              static_cast<yGraphics16*>(driver)->GetShadeTable());
}

template <class Format>
void yRegion16WDOf<Format>::TextureColumnSpan(int y1, int y2, int surfaceX, yBitmap* texture,
                                              bool hasKey, uint32_t key, float brightness, float ps,
                                              float qs, float pt, float qt, float pw, float qw,
                                              int step)
{
    if (!ClipSpan(true, surfaceX, &y1, &y2))
        return;
    // The mirror of TextureSpan: the row gets the origin, surfaceX does not, and one step along
    // the span is a whole surface row.
    uint16_t* dst = At(surfaceX, y1 + originY);
    if (!dst)
        return;
    SpanArgs args{
        static_cast<yBitmap16*>(texture), hasKey, key, brightness, ps, qs, pt, qt, pw, qw, step};
    FixedSpan(Store<Format>{Format(hook)}, dst, Pitch16(), y1, y2, args,
              static_cast<yGraphics16*>(driver)->GetShadeTable());
}

// The method bodies are visible in this file only, so each format must be instantiated here and
// declared extern in the header.
template class yRegion16WDOf<yWDFormat565>;
template class yRegion16WDOf<yWDFormat555>;
template class yRegion16WDOf<yWDDoubled<yWDFormat565>>;
template class yRegion16WDOf<yWDDoubled<yWDFormat555>>;
