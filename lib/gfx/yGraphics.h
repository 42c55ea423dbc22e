// The graphics driver interface and the 16-bit RGB565 base of every driver.
// Pixels are unsigned 32-bit values in the driver's encoding; all drivers of
// the program use RGB565 (red 15-11, green 10-5, blue 4-0).
#pragma once

#include <cstdint>

#include "lib/gfx/yColor.h"

class yRegion;
class yBitmap;
class yInput;
class yOutput;
class yMouse;
class yKeyboard;

// GetCapabilities bit: drawing on the screen region is visible at once.
constexpr uint32_t kGfxCapDirectScreen = 4;

// The owner releases a driver by Done and then deletes it. The virtual
// operations keep this order; drivers override the ones they fill.
class yGraphics {
public:
    yGraphics() = default;

    virtual void Done();  // GraphicsOff when on
    virtual uint32_t NumColors() = 0;
    virtual bool UsesPalette() = 0;  // pixels are palette indices
    virtual bool IsOn();
    // Opens the mode and stores the screen region in *out. The four limits
    // bound a resizable window (-1: none).
    virtual bool GraphicsOn(yRegion** out, int width, int height, bool doubleBuffer, int minWidth,
                            int minHeight, int maxWidth, int maxHeight);
    virtual yRegion* GetScreenRegion();
    virtual yRegion* GetBackRegion();  // null: no back buffer
    virtual void Present();
    virtual uint32_t GetCapabilities();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual int GetWindowX();
    virtual int GetWindowY();
    virtual int GetGrabWidth();     // GetWidth
    virtual int GetGrabHeight();    // GetHeight
    virtual bool RepaintNeeded();   // reads and clears the request
    virtual bool CloseRequested();  // reads and clears the request
    virtual void SetFilterMode(int mode);
    // The base copies the screen region (desktop, select and hideWindow are
    // for drivers that can read the desktop).
    virtual bool GrabScreen(yBitmap** out, bool desktop, bool select, bool hideWindow);
    virtual void GraphicsOff();
    virtual bool SetupMouse(yMouse** out);  // out may be null
    virtual yMouse* GetMouse();
    virtual bool SetupKeyboard(yKeyboard** out);
    virtual yKeyboard* GetKeyboard();
    virtual float GetPixelAspect();  // width over height of one pixel
    virtual bool CreateBitmap(yBitmap** out, int width, int height) = 0;
    virtual bool LoadBitmap(yBitmap** out, yInput* in) = 0;
    virtual bool SaveBitmap(yOutput* out, yBitmap* bitmap) = 0;
    virtual void ReservedSlot();  // kept empty; no driver replaces it
    virtual uint32_t ColorToPixel(const yRGBColor* color);
    virtual yRGBColor PixelToColor(uint32_t pixel);
    virtual uint32_t HSVToPixel(const yHSVColor* color);
    virtual yHSVColor PixelToHSV(uint32_t pixel);
    virtual uint32_t Shade(uint32_t pixel, float percent);

    virtual ~yGraphics();

    yGraphics(const yGraphics&) = delete;
    yGraphics& operator=(const yGraphics&) = delete;
};

// The screen size of the full-screen drivers (OpenGL, DirectDraw) for a
// request: the first of 320x200, 320x240, 640x400, 640x480, 800x600,
// 1024x768, 1280x1024, 1600x1200 that holds it; false when none does.
bool GLScreenSize(int width, int height, int* screenWidth, int* screenHeight);

// Entries of the brightness table: 32 levels of 65536 pixels, level-major.
constexpr int kShadeLevels = 32;
constexpr int kShadeTableSize = kShadeLevels * 65536;

// Shade level of a percentage: floor(percent * 0.31 + 0.5) clamped to 0..31.
int ShadeLevel(float percent);

// RGB565 base: 65536 colours, the bitmap stream format of the resource files
// and a brightness table that shades any pixel to 32 levels with one lookup.
// Drivers call BuildShadeTable while they initialise.
class yGraphics16 : public yGraphics {
public:
    yGraphics16();
    ~yGraphics16() override;

    bool BuildShadeTable();
    // Entry (level * 65536 + pixel); level 31 is the pixel, level 0 black.
    // Null until BuildShadeTable.
    const uint16_t* GetShadeTable() const { return shadeTable; }

    uint32_t NumColors() override;
    bool UsesPalette() override;
    yRegion* GetScreenRegion() override;
    bool CreateBitmap(yBitmap** out, int width, int height) override;
    bool LoadBitmap(yBitmap** out, yInput* in) override;
    bool SaveBitmap(yOutput* out, yBitmap* bitmap) override;
    uint32_t ColorToPixel(const yRGBColor* color) override;
    yRGBColor PixelToColor(uint32_t pixel) override;
    uint32_t HSVToPixel(const yHSVColor* color) override;
    yHSVColor PixelToHSV(uint32_t pixel) override;
    uint32_t Shade(uint32_t pixel, float percent) override;

protected:
    uint16_t* shadeTable;  // kShadeTableSize entries, owned
};
