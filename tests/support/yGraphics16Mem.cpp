/*
 * Keeps the screen and the optional back buffer as heap arrays that the driver owns and its
 * regions draw into. GraphicsOn builds the set, Present moves the back picture to the screen, and
 * GraphicsOff releases everything, so region and pixel pointers from an earlier mode are dead
 * after either GraphicsOn or GraphicsOff. The canvas and the plain region below give tests further
 * surfaces to draw on.
 */
#include "tests/support/yGraphics16Mem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/base/yError.h"

yGraphics16Mem::yGraphics16Mem()
    : screen(nullptr),
      back(nullptr),
      screenPixels(nullptr),
      backPixels(nullptr),
      width(0),
      height(0),
      pixelAspect(1.0f)
{
}

yGraphics16Mem::~yGraphics16Mem()
{
    GraphicsOff();
}

bool yGraphics16Mem::Init()
{
    return BuildShadeTable();
}

bool yGraphics16Mem::IsOn()
{
    return screen != nullptr;
}

bool yGraphics16Mem::GraphicsOn(yRegion** out, int w, int h, bool doubleBuffer, int, int, int, int)
{
    *out = nullptr;
    // The old mode goes before the size is checked, so a failed call leaves graphics off.
    GraphicsOff();
    if (w < 1 || h < 1) {
        SetErrorF("invalid screen size %d x %d\n", w, h);
        return false;
    }
    size_t count = static_cast<size_t>(w) * h;
    screenPixels = static_cast<uint16_t*>(std::calloc(count, 2));
    screen = new (std::nothrow) yRegion16;
    if (doubleBuffer) {
        backPixels = static_cast<uint16_t*>(std::calloc(count, 2));
        back = new (std::nothrow) yRegion16;
    }
    // One check covers all allocations: GraphicsOff frees whichever succeeded, as delete and free
    // accept null.
    if (!screenPixels || !screen || (doubleBuffer && (!backPixels || !back))) {
        GraphicsOff();
        OutOfMemory();
        return false;
    }
    width = w;
    height = h;
    screen->Init(w, h, 0, 0, 0, 0, w, h, this, screenPixels);
    if (back)
        back->Init(w, h, 0, 0, 0, 0, w, h, this, backPixels);
    *out = screen;
    return true;
}

yRegion* yGraphics16Mem::GetScreenRegion()
{
    return screen;
}
yRegion* yGraphics16Mem::GetBackRegion()
{
    return back;
}

void yGraphics16Mem::Present()
{
    // Counted before the early return, so presents without a back buffer count too.
    ++presentCount;
    if (!back)
        return;
    const size_t count = static_cast<size_t>(width) * height;
    // The contents are exchanged, not the pointers, so each region stays on its own array.
    if (flipping)
        std::swap_ranges(screenPixels, screenPixels + count, backPixels);
    else
        std::memcpy(screenPixels, backPixels, count * 2);
}

uint32_t yGraphics16Mem::GetCapabilities()
{
    // A separate flag lets a test set the value 0 as well.
    if (capabilitiesSet)
        return capabilities;
    return back ? 0 : kGfxCapDirectScreen;
}
int yGraphics16Mem::GetWidth()
{
    return width;
}
int yGraphics16Mem::GetHeight()
{
    return height;
}
float yGraphics16Mem::GetPixelAspect()
{
    return pixelAspect;
}

void yGraphics16Mem::GraphicsOff()
{
    delete screen;
    delete back;
    std::free(screenPixels);
    std::free(backPixels);
    screen = back = nullptr;
    screenPixels = backPixels = nullptr;
    width = height = 0;
}

yTestCanvas::~yTestCanvas()
{
    // The region goes before the bitmap it was created from; either may be null after a failed
    // Init.
    if (region) {
        region->Done();
        delete region;
    }
    if (bitmap) {
        bitmap->Done();
        delete bitmap;
    }
}

bool yTestCanvas::Init(yGraphics16* driver, int w, int h)
{
    yBitmap* b = nullptr;
    if (!driver->CreateBitmap(&b, w, h))
        return false;
    bitmap = static_cast<yBitmap16*>(b);
    return bitmap->CreateRegion(&region);
}

bool yRegionPlain::Init(int w, int h, int ox, int oy, int x1, int y1, int x2, int y2, yGraphics* d,
                        uint16_t* p)
{
    pixels = p;
    return yRegion::Init(w, h, ox, oy, x1, y1, x2, y2, d);
}

bool yRegionPlain::Clone(yRegion** out)
{
    yRegionPlain* r = new (std::nothrow) yRegionPlain;
    if (!r) {
        *out = nullptr;
        OutOfMemory();
        return false;
    }
    // The clone draws into the same pixels, starting with this region's origin and clip; the
    // caller releases it.
    r->Init(width, height, originX, originY, clipX1, clipY1, clipX2, clipY2, driver, pixels);
    *out = r;
    return true;
}

void yRegionPlain::PutPixelRaw(int x, int y, uint32_t pixel)
{
    // No clipping here: x and y must lie on the surface. With width 37, (5, 2) is index 79.
    pixels[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(pixel);
}

uint32_t yRegionPlain::GetPixelRaw(int x, int y)
{
    return pixels[static_cast<size_t>(y) * width + x];
}
