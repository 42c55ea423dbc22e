// The 16-bit software graphics driver of the X11 window: the program draws
// RGB565 into regions; the screen region draws straight onto the window
// with X requests and image transfers, turning RGB565 into whatever
// TrueColor visual the display offers.
#pragma once

#include <cstdint>

#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gfx/yRegion16.h"
#include "platform/x11/yX11.h"

class yMouseX11;
class yKeyboardX11;
class yRegion16LX;

class yGraphics16LX : public yGraphics16 {
public:
    yGraphics16LX();
    ~yGraphics16LX() override;

    // title null or empty: the layer picks one.
    bool Init(const char* title, bool allowFullScreenToggle, bool showPointerInFullScreen);

    bool IsOn() override;
    bool GraphicsOn(yRegion** out, int width, int height, bool doubleBuffer, int minWidth,
                    int minHeight, int maxWidth, int maxHeight) override;
    yRegion* GetScreenRegion() override;
    yRegion* GetBackRegion() override;
    void Present() override;
    uint32_t GetCapabilities() override;
    int GetWidth() override;
    int GetHeight() override;
    int GetWindowX() override;
    int GetWindowY() override;
    int GetGrabWidth() override;
    int GetGrabHeight() override;
    bool RepaintNeeded() override;
    bool CloseRequested() override;
    bool GrabScreen(yBitmap** out, bool desktop, bool select, bool hideWindow) override;
    void GraphicsOff() override;
    bool SetupMouse(yMouse** out) override;
    yMouse* GetMouse() override;
    bool SetupKeyboard(yKeyboard** out) override;
    yKeyboard* GetKeyboard() override;
    float GetPixelAspect() override;

    // RGB565 rows into the image at (dstX, dstY), through the pixel table.
    virtual void ToVisual(const uint16_t* src, int srcStride, int width, int height, int dstX,
                          int dstY, yX11::yX11Image* dst);
    // Visual pixels of the image at (srcX, srcY) back to RGB565.
    virtual void FromVisual(uint16_t* dst, int dstStride, int width, int height, int srcX, int srcY,
                            yX11::yX11Image* src);
    // The source stretched to dstW x dstH with its top left at (originX,
    // originY) of the image, written only into [x1, x2) x [y1, y2).
    virtual void ToVisualScaled(const uint16_t* src, int srcStride, int srcWidth, int srcHeight,
                                int dstWidth, int dstHeight, int originX, int originY, int x1,
                                int y1, int x2, int y2, yX11::yX11Image* dst);

    // For the screen region.
    uint32_t VisualPixel(uint32_t pixel) const;
    bool HasTable() const { return table != nullptr; }
    yX11::yX11Image* GetScreenImage() const { return screenImage; }
    bool ScreenImageShared() const { return screenShared; }
    yX11::yX11Image* GetBackImage() const { return backImage; }
    const uint16_t* GetBackPixels() const { return backPixels; }

private:
    yMouseX11* mouse;
    yKeyboardX11* keyboard;
    int width;
    int height;
    float pixelAspect;
    char title[512];
    uint8_t allowToggle;
    uint8_t showPointer;
    void* table;  // 65536 visual pixels of 1, 2 or 4 bytes, or null for a 565 visual
    int32_t bytesPerPixel;
    yRegion16* backRegion;
    yRegion16LX* screenRegion;
    uint16_t* backPixels;
    yX11::yX11Image* backImage;
    yX11::yX11Image* screenImage;
    uint8_t backShared;
    uint8_t screenShared;
};

// The screen region: raw coordinates are window coordinates.
class yRegion16LX : public yRegion {
public:
    bool Clone(yRegion** out) override;
    void PutPixelRaw(int x, int y, uint32_t pixel) override;
    uint32_t GetPixelRaw(int x, int y) override;
    void HLineRaw(int x, int y, int length, uint32_t pixel) override;
    void VLineRaw(int x, int y, int length, uint32_t pixel) override;
    void FillRect(int x, int y, int width, int height, uint32_t pixel) override;
    void PutBitmap(int x, int y, yBitmap* bitmap) override;
    void GetBitmap(yBitmap* bitmap, int x, int y) override;
    void PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key) override;
    void PutBitmapScaled(int x, int y, int width, int height, yBitmap* bitmap) override;
    void ScaledRow(int x, int y, int width, yBitmap* bitmap, int sourceRow) override;
    void StretchRegion(int x, int y, int width, int height, yRegion* source, int sx, int sy, int sw,
                       int sh) override;

private:
    yGraphics16LX* Driver() const { return static_cast<yGraphics16LX*>(driver); }
    void PutBitmapPart(int x, int y, yBitmap* bitmap, bool keyed, uint32_t key);
};
