// One frame of the DirectDraw driver's tests and timings: colour bars, then
// textured, keyed and blended polygons, bitmaps and lines over the whole
// region, the same picture on every driver.
#pragma once

#include <cstdint>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"

// A 16 x 16 checker texture with a keyed corner; the caller releases it.
inline yBitmap16* NewSceneTexture(yGraphics* driver)
{
    yBitmap* bm = nullptr;
    if (!driver->CreateBitmap(&bm, 16, 16))
        return nullptr;
    auto* b = static_cast<yBitmap16*>(bm);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            b->GetPixels()[y * 16 + x] =
                x < 3 && y < 3 ? 0xF81F : ((x / 4 + y / 4) & 1 ? 0xFFE0 : 0x0410 + x * 2);
    return b;
}

inline void DrawScene(yRegion* r, yBitmap16* texture)
{
    const int w = r->GetWidth(), h = r->GetHeight();
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    r->Clear(0);
    // Three colour bars and white across the top.
    const uint32_t bars[] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (int i = 0; i < 4; i++)
        r->FillRect(i * w / 4, 0, w / 4, h / 8, bars[i]);
    // A receding floor, textured and shaded, and a keyed wall.
    const float fx[] = {fw * 0.4f, fw * 0.6f, fw, 0.0f}, fy[] = {fh * 0.3f, fh * 0.3f, fh, fh};
    r->TexturePolygonF(fx, fy, 4, texture, false, 0, 80.0f, 16.0f / fw, 0.0f, 0.0f, 0.0f,
                       -16.0f / fh, 16.0f, 0.0f, 0.02f, 0.01f);
    const float wx[] = {fw * 0.05f, fw * 0.45f, fw * 0.45f, fw * 0.05f},
                wy[] = {fh * 0.15f, fh * 0.25f, fh * 0.55f, fh * 0.7f};
    r->TexturePolygonF(wx, wy, 4, texture, true, 0xF81F, 100.0f, 0.08f, 0.0f, 0.0f, 0.0f, 0.1f,
                       0.0f, -0.002f, 0.0f, 1.2f);
    const float bx[] = {fw * 0.5f, fw * 0.95f, fw * 0.7f}, by[] = {fh * 0.2f, fh * 0.4f, fh * 0.9f};
    r->BlendPolygonF(bx, by, 3, 0x07FF, 45.0f);
    r->BlendRect(w / 10, h / 2, w / 3, h / 5, 0xF800, 30.0f);
    r->PutBitmap(w - 20, h / 8 + 2, texture);
    r->PutBitmapKeyed(w - 40, h / 8 + 2, texture, 0xF81F);
    r->PutBitmapScaled(w / 2, h / 8 + 2, w / 8, h / 10, texture);
    r->Line(0, h - 1, w - 1, h / 8, 0xFFFF);
    r->ThickLineF(2.0f, fh * 0.9f, fw * 0.5f, fh * 0.6f, 3.0f, 0x7BEF, false);
}
