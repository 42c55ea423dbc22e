// Headless RGB565 graphics driver over memory surfaces, for tests: the
// screen (and the optional back buffer) are plain arrays drawn through
// yRegion16; everything else is yGraphics16's.
#pragma once

#include <cstdint>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion16.h"

class yGraphics16Mem : public yGraphics16 {
public:
    yGraphics16Mem();
    ~yGraphics16Mem() override;

    bool Init();  // builds the brightness table

    bool IsOn() override;
    // The size limits are ignored; the screen starts black.
    bool GraphicsOn(yRegion** out, int width, int height, bool doubleBuffer, int minWidth,
                    int minHeight, int maxWidth, int maxHeight) override;
    yRegion* GetScreenRegion() override;
    yRegion* GetBackRegion() override;
    // Copies the back buffer onto the screen; when flipping, exchanges the
    // two pictures instead, so the back buffer then holds the frame before.
    void Present() override;
    // Direct screen without a back buffer, unless a test set a value.
    uint32_t GetCapabilities() override;
    int GetWidth() override;
    int GetHeight() override;
    void GraphicsOff() override;
    float GetPixelAspect() override;

    void SetPixelAspect(float aspect) { pixelAspect = aspect; }
    void SetFlipping(bool on) { flipping = on; }
    void SetCapabilities(uint32_t value)
    {
        capabilities = value;
        capabilitiesSet = true;
    }
    int GetPresentCount() const { return presentCount; }
    uint16_t* GetScreenPixels() const { return screenPixels; }
    uint16_t* GetBackPixels() const { return backPixels; }

private:
    yRegion16* screen;
    yRegion16* back;
    uint16_t* screenPixels;
    uint16_t* backPixels;
    int width;
    int height;
    float pixelAspect;
    int presentCount = 0;
    bool flipping = false;
    bool capabilitiesSet = false;
    uint32_t capabilities = 0;
};

// A bitmap with a region over it, released on destruction.
class yTestCanvas {
public:
    yTestCanvas() = default;
    ~yTestCanvas();
    yTestCanvas(const yTestCanvas&) = delete;
    yTestCanvas& operator=(const yTestCanvas&) = delete;

    bool Init(yGraphics16* driver, int width, int height);
    uint16_t* Pixels() const { return bitmap->GetPixels(); }
    uint16_t At(int x, int y) const { return bitmap->GetPixels()[y * bitmap->GetWidth() + x]; }

    yBitmap16* bitmap = nullptr;
    yRegion* region = nullptr;
};

// A region that has only the raw slots, so that every drawing operation runs
// on yRegion's own algorithms (the reference for faster surface types).
class yRegionPlain : public yRegion {
public:
    bool Init(int width, int height, int originX, int originY, int clipX1, int clipY1, int clipX2,
              int clipY2, yGraphics* driver, uint16_t* pixels);
    bool Clone(yRegion** out) override;
    void PutPixelRaw(int x, int y, uint32_t pixel) override;
    uint32_t GetPixelRaw(int x, int y) override;

private:
    uint16_t* pixels = nullptr;
};
