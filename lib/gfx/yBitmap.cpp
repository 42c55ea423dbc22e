/*
 * Keeps a bitmap's size and driver in a base class and adds 16-bit pixel storage, with rows packed
 * so that pixel (x, y) lies at y * width + x. Init allocates the storage; Done frees it and sets
 * the size to 0, after which the bounds checks in SetPixel and GetPixel turn away all coordinates
 * before the null pointer is used.
 */
#include "lib/gfx/yBitmap.h"

#include <cstddef>
#include <cstdlib>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yRegion16.h"

yBitmap::yBitmap() : driver(nullptr), width(0), height(0)
{
}

yBitmap::~yBitmap()
{
}

bool yBitmap::Init(int newWidth, int newHeight, yGraphics* newDriver)
{
    width = newWidth;
    height = newHeight;
    driver = newDriver;
    return true;
}

void yBitmap::Done()
{
}

// The default answer for bitmaps that offer no direct pixel access: outputs cleared and false
// returned.
bool yBitmap::GetPixelFormat(void** pixels, int* bytesPerPixel, uint32_t* redMask,
                             uint32_t* greenMask, uint32_t* blueMask, uint32_t* alphaMask)
{
    *pixels = nullptr;
    *bytesPerPixel = 0;
    *redMask = *greenMask = *blueMask = *alphaMask = 0;
    return false;
}

yBitmap16::yBitmap16() : pixels(nullptr)
{
}

yBitmap16::~yBitmap16()
{
    // Freeing null does nothing, so destruction after Done is fine.
    std::free(pixels);
}

bool yBitmap16::Init(int newWidth, int newHeight, yGraphics* newDriver)
{
    if (newWidth < 0 || newHeight < 0) {
        SetErrorF("invalid bitmap size %d x %d\n", newWidth, newHeight);
        return false;
    }
    // The product is formed in 64 bits and limited to 32: 40000 x 60000 pixels need 4800000000
    // bytes and are refused as out of memory.
    uint64_t bytes = static_cast<uint64_t>(newWidth) * static_cast<uint64_t>(newHeight) * 2;
    if (bytes > 0xFFFFFFFFu) {
        OutOfMemory();
        return false;
    }
    // Allows a second Init without leaking the earlier pixels. An empty bitmap then succeeds with
    // a null pointer.
    std::free(pixels);
    pixels = nullptr;
    if (bytes) {
        // Zero-filled, so that no copy of a new bitmap carries old heap contents.
        pixels = static_cast<uint16_t*>(std::calloc(static_cast<size_t>(bytes / 2), 2));
        if (!pixels) {
            OutOfMemory();
            return false;
        }
    }
    return yBitmap::Init(newWidth, newHeight, newDriver);
}

void yBitmap16::Done()
{
    std::free(pixels);
    pixels = nullptr;
    width = height = 0;
}

void yBitmap16::SetPixel(int x, int y, uint32_t pixel)
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return;
    // Only the low 16 bits of the value are stored.
    pixels[static_cast<ptrdiff_t>(y) * width + x] = static_cast<uint16_t>(pixel);
}

uint32_t yBitmap16::GetPixel(int x, int y)
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return 0;
    return pixels[static_cast<ptrdiff_t>(y) * width + x];
}

bool yBitmap16::CreateRegion(yRegion** out)
{
    *out = NewInit<yRegion16>([&](yRegion16* r) {
        return r->Init(width, height, 0, 0, 0, 0, width, height, driver, pixels);
    });
    return *out != nullptr;
}

// Describes 5-6-5 pixels, where pure red is 0xF800. The pointer is the bitmap's own storage, so it
// is invalid after Done or another Init, and null for an empty bitmap.
bool yBitmap16::GetPixelFormat(void** outPixels, int* bytesPerPixel, uint32_t* redMask,
                               uint32_t* greenMask, uint32_t* blueMask, uint32_t* alphaMask)
{
    *outPixels = pixels;
    *bytesPerPixel = 2;
    *redMask = 0xF800;
    *greenMask = 0x07E0;
    *blueMask = 0x001F;
    *alphaMask = 0;
    return true;
}
