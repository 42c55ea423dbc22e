// Off-screen pixel surfaces made by a graphics driver. The owner releases a
// bitmap by Done and then deletes it.
#pragma once

#include <cstdint>

class yGraphics;
class yRegion;

class yBitmap {
public:
    yBitmap();
    bool Init(int width, int height, yGraphics* driver);

    virtual void Done();
    virtual void SetPixel(int x, int y, uint32_t pixel) = 0;
    virtual uint32_t GetPixel(int x, int y) = 0;
    virtual bool CreateRegion(yRegion** out) = 0;
    // All outputs 0 and false unless the surface is plain memory.
    virtual bool GetPixelFormat(void** pixels, int* bytesPerPixel, uint32_t* redMask,
                                uint32_t* greenMask, uint32_t* blueMask, uint32_t* alphaMask);

    virtual ~yBitmap();

    yGraphics* GetDriver() const { return driver; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    yBitmap(const yBitmap&) = delete;
    yBitmap& operator=(const yBitmap&) = delete;

protected:
    yGraphics* driver;
    int width;
    int height;
};

// RGB565 bitmap: width x height pixels row after row from the top,
// stride = width. New bitmaps start black (zero-filled).
class yBitmap16 : public yBitmap {
public:
    yBitmap16();
    ~yBitmap16() override;

    // Refuses negative sizes and byte counts beyond the 32-bit range.
    // Width or height 0 is legal.
    bool Init(int width, int height, yGraphics* driver);

    void Done() override;
    void SetPixel(int x, int y, uint32_t pixel) override;  // ignored outside
    uint32_t GetPixel(int x, int y) override;              // 0 outside
    bool CreateRegion(yRegion** out) override;
    bool GetPixelFormat(void** pixels, int* bytesPerPixel, uint32_t* redMask, uint32_t* greenMask,
                        uint32_t* blueMask, uint32_t* alphaMask) override;

    uint16_t* GetPixels() const { return pixels; }

protected:
    uint16_t* pixels;  // owned; null when empty
};
