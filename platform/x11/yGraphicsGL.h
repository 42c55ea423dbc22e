// The OpenGL graphics driver: the library's 16-bit drawing shown through
// OpenGL used as a 2D rasteriser (no depth buffer, no GL transformation; the
// 3D engine hands over screen-space polygons). Bitmaps become textures in a
// cache, one per bitmap, until the bitmap is written.
//
// The drawing, the state and texture caches and the GL error check
// (yGraphicsGL.cpp, yRegionGL.cpp, yGLState.cpp, yGLTexture.cpp) are
// portable; the library, window, context, presentation, poll hook and input
// devices are the platform's (yGLXLib.cpp and yGraphicsGLX.cpp on Linux).
#pragma once

#include <cstdint>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gfx/yRegion16.h"
#include "platform/x11/yGLLib.h"
#include "platform/x11/yGLTexture.h"

class yBitmap16GL;
class yRegion16GLSc;

// One GL texture of a bitmap; the records form a list whose head is
// module-global.
struct yGLTexture {
    yGLTexture* next;
    yGLTexture** link;  // the pointer that points to this record
    yBitmap16GL* bitmap;
    GLuint name;
    uint32_t flags;  // kGLTex*
    float scaleX;    // the part of the texture the bitmap covers
    float scaleY;
    uint32_t key;  // RGB565
};

// The driver's GL error check: false, with the error text set, when GL
// reports an error.
bool CheckGLError();

class yGraphics16GL : public yGraphics16 {
public:
    yGraphics16GL();
    ~yGraphics16GL() override;

    // title, libraryName: null or empty for the defaults.
    bool Init(const char* title, const char* libraryName);

    bool IsOn() override;
    // The size limits are ignored; the size comes from the ladder above.
    bool GraphicsOn(yRegion** out, int width, int height, bool doubleBuffer, int minWidth,
                    int minHeight, int maxWidth, int maxHeight) override;
    yRegion* GetScreenRegion() override;
    yRegion* GetBackRegion() override;
    void Present() override;
    int GetWidth() override;
    int GetHeight() override;
    bool RepaintNeeded() override;
    // 1: mipmaps, 2: mipmaps and linear filtering, others: neither; for the
    // textures of textured polygons when they are next used.
    void SetFilterMode(int mode) override;
    void GraphicsOff() override;
    bool SetupMouse(yMouse** out) override;
    yMouse* GetMouse() override;
    bool SetupKeyboard(yKeyboard** out) override;
    yKeyboard* GetKeyboard() override;
    float GetPixelAspect() override;
    bool CreateBitmap(yBitmap** out, int width, int height) override;

    // The texture cache. EnsureTexture makes or refreshes the bitmap's
    // texture for these flags and key and binds it; false when memory runs
    // out (the caller then draws in software).
    bool EnsureTexture(yBitmap16GL* bitmap, uint32_t flags, uint32_t key);
    void FreeTexture(yBitmap16GL* bitmap);
    void FreeAllTextures();

    uint32_t GetTextureFlags() const { return textureFlags; }

    // Pixels read back from the front or back buffer, kept until the buffer
    // is drawn on, so that a run of reads costs one read of GL per band of
    // rows. ReadPixel is false when there is no memory for it (the caller
    // reads the pixel alone); PixelsDrawn drops the buffer's copy, PixelPut
    // keeps it up to date for a pixel drawn at (x, y) inside the scissor box.
    bool ReadPixel(GLenum buffer, int x, int y, uint32_t* pixel);
    void PixelsDrawn(GLenum buffer)
    {
        if (readBackUsed)
            DropReadBack(buffer);
    }
    void PixelPut(GLenum buffer, int x, int y, uint32_t pixel);

private:
    // The platform's part of GraphicsOn: library, window, context and poll
    // hook. On false the error text is set; GraphicsOff undoes what was done.
    bool OpenContext(int width, int height, bool doubleBuffer);
    // The platform's part of GraphicsOff.
    void CloseContext();

    struct yReadBack {
        uint16_t* pixels = nullptr;  // width x height, rows from the top
        uint8_t* valid = nullptr;    // one flag a band of rows
    };
    yReadBack* ReadBackOf(GLenum buffer) { return &readBack[buffer == GL_BACK ? 1 : 0]; }
    void DropReadBack(GLenum buffer);
    void FreeReadBack();

    yRegion16GLSc* front;
    yRegion16GLSc* back;
    yMouse* mouse;
    yKeyboard* keyboard;
    int width;
    int height;
    float pixelAspect;
    void* context;
    uint8_t hookInstalled;
    char title[512];
    char libraryName[512];
    uint32_t textureFlags;  // kGLTexLinear and kGLTexMipmaps
    yReadBack readBack[2];  // front, back
    uint8_t* readBackRGB;   // one band as GL reads it
    bool readBackUsed;      // some band may be valid
    bool exactColours;      // 8 bits a channel: a drawn pixel reads back as it was drawn
};

// A bitmap whose GL texture is dropped by every write.
class yBitmap16GL : public yBitmap16 {
public:
    ~yBitmap16GL() override;
    void Done() override;
    void SetPixel(int x, int y, uint32_t pixel) override;
    bool CreateRegion(yRegion** out) override;

    yGLTexture* GetTexture() const { return texture; }
    // Drops the texture, if any (the pixels are about to change).
    void FreeTexture();

private:
    friend class yGraphics16GL;
    yGLTexture* texture = nullptr;
};

// A region on the GL front or back buffer, drawn with GL primitives.
class yRegion16GLSc : public yRegion {
public:
    bool Init(int width, int height, int originX, int originY, int clipX1, int clipY1, int clipX2,
              int clipY2, yGraphics16GL* driver, GLenum buffer);

    bool Clone(yRegion** out) override;
    void PutPixelRaw(int x, int y, uint32_t pixel) override;
    uint32_t GetPixelRaw(int x, int y) override;
    // Lengths below 1 draw nothing.
    void HLineRaw(int x, int y, int length, uint32_t pixel) override;
    void VLineRaw(int x, int y, int length, uint32_t pixel) override;
    void BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent) override;
    void FillRect(int x, int y, int width, int height, uint32_t pixel) override;
    void PutBitmap(int x, int y, yBitmap* bitmap) override;
    void GetBitmap(yBitmap* bitmap, int x, int y) override;
    void PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key) override;
    void PutBitmapScaled(int x, int y, int width, int height, yBitmap* bitmap) override;
    void ScaledRow(int x, int y, int width, yBitmap* bitmap, int sourceRow) override;
    void StretchRegion(int x, int y, int width, int height, yRegion* source, int sx, int sy, int sw,
                       int sh) override;
    void Line(int x1, int y1, int x2, int y2, uint32_t pixel) override;
    void LineF(float x1, float y1, float x2, float y2, uint32_t pixel) override;
    void FillPolygonF(const float* xs, const float* ys, int count, uint32_t pixel) override;
    void BlendPolygonF(const float* xs, const float* ys, int count, uint32_t pixel,
                       float percent) override;
    void TexturePolygonF(const float* xs, const float* ys, int count, yBitmap* texture, bool hasKey,
                         uint32_t key, float brightness, float a1, float b1, float c1, float a2,
                         float b2, float c2, float a3, float b3, float c3) override;

    GLenum GetBuffer() const { return buffer; }

private:
    yGraphics16GL* Driver() const { return static_cast<yGraphics16GL*>(driver); }
    // Draw buffer and scissor of this region, then texturing and blending;
    // Prepare also drops the buffer's read-back pixels, Place keeps them.
    void Prepare(bool texturing, bool blending);
    void Place(bool texturing, bool blending);
    // The bitmap as a texture of this driver with these flags, bound; null
    // when it cannot be had (the caller draws in software).
    yGLTexture* Texture(yBitmap* bitmap, uint32_t flags, uint32_t key);
    // The draw state and the unscaled (keep-size) texture of a bitmap drawn
    // as a picture; keyed, it blends and the key's texels are clear. Null as
    // Texture.
    yGLTexture* BitmapTexture(yBitmap* bitmap, bool keyed, uint32_t key);
    // The bitmap stretched over (x, y, w, h), its clipped part as one
    // textured quad; false when it has no texture (the caller draws in
    // software).
    bool BitmapQuad(int x, int y, int w, int h, yBitmap* bitmap, bool keyed, uint32_t key);

    GLenum buffer;
};

// A region on a yBitmap16GL, drawn in software; every write drops the
// bitmap's texture first, so that the next GL use uploads it again.
class yRegion16GLBm : public yRegion16 {
public:
    bool Init(int originX, int originY, int clipX1, int clipY1, int clipX2, int clipY2,
              yBitmap16GL* bitmap);

    bool Clone(yRegion** out) override;
    void PutPixelRaw(int x, int y, uint32_t pixel) override;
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
    yBitmap16GL* bitmap = nullptr;
};
