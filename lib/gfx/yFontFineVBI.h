// The vector glyphs drawn several times over, from a wide outer pen to a
// narrow inner one, with interpolated pens and colours filling the gaps
// between layers: outlined, glowing or bevelled lettering. Glyphs can be
// rendered once into cached bitmaps keyed on the background.
#pragma once

#include <cstdint>

#include "lib/gfx/yFontVBI.h"

class yBitmap;

class yFontFineVBI : public yFontVBI {
public:
    static constexpr int kMaxLayers = 32;

    yFontFineVBI();
    ~yFontFineVBI() override;

    bool Create(uint32_t colour, int size, float xScale, float penX, float penY, bool pixelSnap,
                float letterSpacing, bool transparent, uint32_t background, bool glyphCache);

    void Done() override;
    int DrawChar(yRegion* region, int x, int y, uint8_t ch) override;
    bool IsTransparent() override;
    uint32_t GetColor() override;
    float GetPenX() override;
    float GetPenY() override;
    // These change the glyphs' pixels and so empty the cache; SetColor and
    // SetPen also leave a single layer.
    void SetColor(uint32_t colour) override;
    void SetSize(int size) override;
    void SetXScale(float xScale) override;
    void SetPen(float penX, float penY) override;
    void SetPixelSnap(bool pixelSnap) override;
    void SetLetterSpacing(float letterSpacing) override;

    // The only layer from now on.
    void SetLayer(float penX, float penY, uint32_t colour);
    // Inserted in order, widest pen first (by penX, then penY). With all
    // layers in use the narrowest falls off; a layer narrower than all of
    // them is then not taken.
    void AddLayer(float penX, float penY, uint32_t colour);
    int GetLayerCount() const { return layerCount; }
    float GetLayerPenX(int i) const { return layerPenX[i]; }
    float GetLayerPenY(int i) const { return layerPenY[i]; }
    uint32_t GetLayerColor(int i) const { return layerColour[i]; }

    // Cached bitmaps serve both ways, so the cache stays.
    void SetTransparent(bool transparent);
    void SetBackground(uint32_t background);
    void SetGlyphCache(bool glyphCache);
    uint32_t GetBackground() { return background; }
    bool GetGlyphCache() { return glyphCache; }
    // Cached bitmaps belong to the driver of the first draw: clear them before
    // that driver goes.
    void ClearGlyphCache();

private:
    void RenderLayers(yRegion* region, int x, int y, uint8_t ch);

    float layerPenX[kMaxLayers];
    float layerPenY[kMaxLayers];
    uint32_t layerColour[kMaxLayers];
    int layerCount = 1;
    bool transparent = true;
    uint32_t background = 0;
    bool glyphCache = false;
    yBitmap* cache[256];
};
