// Region over a plain array of RGB565 pixels (bitmaps and memory back
// buffers), with direct array access for the raw and the hot drawing
// operations. Pixels passed in are truncated to their low 16 bits; bitmaps
// passed in must be yBitmap16. The driver must be a yGraphics16 whose
// brightness table is built.
#pragma once

#include <cstdint>

#include "lib/gfx/yRegion.h"

class yRegion16 : public yRegion {
public:
    yRegion16();
    // pixels: the surface's array (not owned), stride = width.
    bool Init(int width, int height, int originX, int originY, int clipX1, int clipY1, int clipX2,
              int clipY2, yGraphics* driver, uint16_t* pixels);

    bool Clone(yRegion** out) override;
    void PutPixelRaw(int x, int y, uint32_t pixel) override;
    uint32_t GetPixelRaw(int x, int y) override;
    // Length 0 or less writes nothing here (the base writes one pixel).
    void HLineRaw(int x, int y, int length, uint32_t pixel) override;
    void VLineRaw(int x, int y, int length, uint32_t pixel) override;
    void BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent) override;
    void PutBitmap(int x, int y, yBitmap* bitmap) override;
    void GetBitmap(yBitmap* bitmap, int x, int y) override;
    void PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key) override;
    // Rows of a repeated source row are copies of the row above.
    void PutBitmapScaled(int x, int y, int width, int height, yBitmap* bitmap) override;
    void ScaledRow(int x, int y, int width, yBitmap* bitmap, int sourceRow) override;
    void TextureSpan(int x1, int x2, int surfaceY, yBitmap* texture, bool hasKey, uint32_t key,
                     float brightness, float ps, float qs, float pt, float qt, float pw, float qw,
                     int step) override;
    void TextureColumnSpan(int y1, int y2, int surfaceX, yBitmap* texture, bool hasKey,
                           uint32_t key, float brightness, float ps, float qs, float pt, float qt,
                           float pw, float qw, int step) override;

    uint16_t* GetPixels() const { return pixels; }

protected:
    uint16_t* pixels;
};
