// Regions over the DirectDraw driver's 16-bit surfaces: RGB565 or RGB555,
// each also with every pixel doubled horizontally (a half-width picture
// shown in a mode twice as wide). The regions never call DirectDraw: a
// surface hook gives them a surface's pixels, locked on first use, and its
// pitch, so the same classes draw into plain memory as well.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/gfx/yRegion16.h"

// The driver's surfaces: 0 the front (primary) and 1 the back surface.
struct yWDSurfaceHook {
    // The pixels of surface index, locked when they were not; null when the
    // surface does not exist (nothing is drawn then). Asked by every
    // operation: a lock lasts only until the next pump, unlock or flip.
    uint8_t* (*lock)(void* context, int index);
    void* context;
    int pitch;              // bytes from one row to the next, even
    const uint16_t* to555;  // 65,536 entries each on 555 surfaces
    const uint16_t* to565;
};

// The two conversion tables of 555 surfaces: RGB565 to RGB555 drops the
// lowest green bit, RGB555 to RGB565 drops bit 15 and sets that bit to 0.
void BuildWD555Tables(uint16_t* to555, uint16_t* to565);

// The part the four classes share. Every slot of yRegion16 that touches
// pixels is replaced: the plain pixel array of yRegion16 stays null.
class yRegion16WD : public yRegion16 {
public:
    bool Init(int width, int height, int originX, int originY, int clipX1, int clipY1, int clipX2,
              int clipY2, yGraphics* driver, const yWDSurfaceHook* hook, int surfaceIndex);

    int GetSurfaceIndex() const { return surfaceIndex; }
    const yWDSurfaceHook* GetSurfaceHook() const { return hook; }

protected:
    const yWDSurfaceHook* hook = nullptr;
    int surfaceIndex = 0;
};

// One surface format: kStep surface pixels per picture pixel; Encode turns
// an RGB565 pixel into the surface's, Decode back.
struct yWDFormat565 {
    static constexpr bool kPlain = true;
    static constexpr int kStep = 1;
    explicit yWDFormat565(const yWDSurfaceHook*) {}
    uint16_t Encode(uint16_t pixel) const { return pixel; }
    uint16_t Decode(uint16_t pixel) const { return pixel; }
};

struct yWDFormat555 {
    static constexpr bool kPlain = false;
    static constexpr int kStep = 1;
    explicit yWDFormat555(const yWDSurfaceHook* hook) : to555(hook->to555), to565(hook->to565) {}
    uint16_t Encode(uint16_t pixel) const { return to555[pixel]; }
    uint16_t Decode(uint16_t pixel) const { return to565[pixel]; }
    const uint16_t* to555;
    const uint16_t* to565;
};

template <class Format>
struct yWDDoubled : Format {
    static constexpr bool kPlain = false;
    static constexpr int kStep = 2;
    explicit yWDDoubled(const yWDSurfaceHook* hook) : Format(hook) {}
};

template <class Format>
class yRegion16WDOf final : public yRegion16WD {
public:
    bool Clone(yRegion** out) override;
    void PutPixelRaw(int x, int y, uint32_t pixel) override;
    uint32_t GetPixelRaw(int x, int y) override;
    // Lengths below 1 draw nothing.
    void HLineRaw(int x, int y, int length, uint32_t pixel) override;
    void VLineRaw(int x, int y, int length, uint32_t pixel) override;
    void BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent) override;
    void PutBitmap(int x, int y, yBitmap* bitmap) override;
    void GetBitmap(yBitmap* bitmap, int x, int y) override;
    void PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key) override;
    void PutBitmapScaled(int x, int y, int width, int height, yBitmap* bitmap) override;
    void ScaledRow(int x, int y, int width, yBitmap* bitmap, int sourceRow) override;
    void TextureSpan(int x1, int x2, int surfaceY, yBitmap* texture, bool hasKey, uint32_t key,
                     float brightness, float ps, float qs, float pt, float qt, float pw, float qw,
                     int step) override;
    void TextureColumnSpan(int y1, int y2, int surfaceX, yBitmap* texture, bool hasKey,
                           uint32_t key, float brightness, float ps, float qs, float pt, float qt,
                           float pw, float qw, int step) override;

private:
    // The surface pixel of picture pixel (x, y), or null while the surface
    // cannot be had.
    uint16_t* At(int x, int y);
    ptrdiff_t Pitch16() const { return hook->pitch / 2; }
};

using yRegion16WD565 = yRegion16WDOf<yWDFormat565>;
using yRegion16WD555 = yRegion16WDOf<yWDFormat555>;
using yRegion16WD565Dbl = yRegion16WDOf<yWDDoubled<yWDFormat565>>;
using yRegion16WD555Dbl = yRegion16WDOf<yWDDoubled<yWDFormat555>>;

extern template class yRegion16WDOf<yWDFormat565>;
extern template class yRegion16WDOf<yWDFormat555>;
extern template class yRegion16WDOf<yWDDoubled<yWDFormat565>>;
extern template class yRegion16WDOf<yWDDoubled<yWDFormat555>>;

// A new region of the class for the surface format, not yet initialised;
// null when out of memory.
yRegion16WD* NewRegion16WD(bool format555, bool doubled);
