// The portable part of the OpenGL driver: the size ladder, the GL error
// check, bitmaps and the texture cache.
#include "platform/x11/yGraphicsGL.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "platform/x11/yGLState.h"

namespace {

// Head of the list of all textures, whichever driver made them. Each record's link holds the
// address of the pointer that leads to it, this head or the previous record's next, so unlinking
// needs no special case for the first.
yGLTexture* textureList = nullptr;

// Null text gives an empty name. size must be at least 1, as the last byte is kept for the
// terminator: a 512-byte field takes 511 characters.
void CopyName(char* field, size_t size, const char* text)
{
    size_t length = text ? strnlen(text, size - 1) : 0;  // longer names are cut
    memcpy(field, text ? text : "", length);
    field[length] = 0;
}

// The bound texture's texels from the picture for the record's flags and
// key, with every smaller level when it has mipmaps; false when memory runs
// out.
bool Upload(yGLTexture* t, const uint16_t* pixels, int w, int h)
{
    const uint32_t flags = t->flags;
    int tw = 1, th = 1;
    GLTextureSize(w, h, flags, glState.textureLimit, glState.screenWidth, &tw, &th);
    const int bytes = (flags & kGLTexKeyed) ? 4 : 3;
    const size_t levelBytes = size_t(tw) * size_t(th) * size_t(bytes);
    // Level 0, and behind it room for level 1; later levels alternate.
    const size_t scratchBytes = (flags & kGLTexMipmaps) ? levelBytes / 2 + size_t(bytes) : 0;
    // Half of level 0 is enough for level 1 even in a strip: 256x1 halves to 128x1, while 64x64
    // needs only a quarter.
    uint8_t* texels = static_cast<uint8_t*>(malloc(levelBytes + scratchBytes));
    if (!texels) {
        OutOfMemory();
        return false;
    }
    GLBuildTexels(pixels, w, h, flags, t->key, tw, th, texels, &t->scaleX, &t->scaleY);
    const GLenum format = bytes == 4 ? GL_RGBA : GL_RGB;
    // bytes also serves as the internal format, for which GL accepts the component counts 3 and 4.
    yGL::glTexImage2D(GL_TEXTURE_2D, 0, bytes, tw, th, 0, format, GL_UNSIGNED_BYTE, texels);
    if (flags & kGLTexMipmaps) {
        uint8_t* level[2] = {texels, texels + levelBytes};
        int lw = tw, lh = th;
        // GL needs the chain down to 1x1, so a side that has reached 1 stays there while the other
        // halves: 8x2 gives 4x1, 2x1, 1x1. Level 1 is built from the first area into the second,
        // level 2 back into the first, and so on.
        for (int n = 1; lw > 1 || lh > 1; ++n) {
            GLHalveTexels(level[(n - 1) & 1], lw, lh, bytes, level[n & 1]);
            if (lw > 1)
                lw /= 2;
            if (lh > 1)
                lh /= 2;
            yGL::glTexImage2D(GL_TEXTURE_2D, n, bytes, lw, lh, 0, format, GL_UNSIGNED_BYTE,
                              level[n & 1]);
        }
    }
    // glTexImage2D has copied the texels by the time it returns.
    free(texels);
    return true;
}

// The bound texture's filters for the flags; it repeats beyond its edges.
void SetFilters(uint32_t flags)
{
    const bool linear = (flags & kGLTexLinear) != 0, mipmaps = (flags & kGLTexMipmaps) != 0;
    // Without mipmaps a plain filter must be set: GL's default minifying filter expects the
    // smaller levels, and a texture lacking them would not be drawn. Magnifying never uses levels,
    // so only the linear flag counts there.
    GLint minify = linear ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR)
                          : (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    yGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
    yGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    yGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    yGL::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace

// glGetError also clears the error it returns, so a failure is reported once, by the first check
// after it. GL_INVALID_ENUM gives "GL failed (00000500h)".
bool CheckGLError()
{
    GLenum code = yGL::glGetError();
    if (code == GL_NO_ERROR)
        return true;
    SetErrorF("GL failed (%.8Xh)\n", unsigned(code));
    return false;
}

yGraphics16GL::yGraphics16GL()
    : front(nullptr),
      back(nullptr),
      mouse(nullptr),
      keyboard(nullptr),
      width(0),
      height(0),
      pixelAspect(1.0f),
      context(nullptr),
      hookInstalled(0),
      title{},
      libraryName{},
      textureFlags(0),
      readBackRGB(nullptr),
      readBackUsed(false),
      exactColours(false)
{
}

yGraphics16GL::~yGraphics16GL()
{
    if (IsOn())
        GraphicsOff();
}

// Sets the pointers to null without releasing anything, so it must not be called while graphics
// are on.
bool yGraphics16GL::Init(const char* newTitle, const char* newLibraryName)
{
    CopyName(title, sizeof title, newTitle);
    CopyName(libraryName, sizeof libraryName, newLibraryName);
    front = back = nullptr;
    mouse = nullptr;
    keyboard = nullptr;
    context = nullptr;
    hookInstalled = 0;
    textureFlags = 0;
    pixelAspect = 1.0f;
    return BuildShadeTable();
}

bool yGraphics16GL::IsOn()
{
    return front != nullptr;
}

bool yGraphics16GL::GraphicsOn(yRegion** out, int requestWidth, int requestHeight,
                               bool doubleBuffer, int, int, int, int)
{
    if (out)
        *out = nullptr;
    if (IsOn())
        GraphicsOff();
    int w = 0, h = 0;
    if (!GLScreenSize(requestWidth, requestHeight, &w, &h)) {
        SetErrorF("YG16GL: invalid resolution %dx%d\n", requestWidth, requestHeight);
        return false;
    }
    width = w;
    height = h;
    // The read-back memory is sized by width and height, so none may survive a change of size.
    FreeReadBack();
    // Calls GraphicsOff without asking IsOn, which is still false when OpenContext fails because
    // front is made later.
    auto fail = [&]() {
        GraphicsOff();
        return false;
    };
    if (!OpenContext(w, h, doubleBuffer))
        return fail();
    SetupGLState(w, h, doubleBuffer);
    GLint bits[3] = {};
    yGL::glGetIntegerv(GL_RED_BITS, &bits[0]);
    yGL::glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    yGL::glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    // With exactly 8 bits a channel PixelPut can predict what GL would read back; otherwise it has
    // to drop the copy.
    exactColours = bits[0] == 8 && bits[1] == 8 && bits[2] == 8;

    auto region = [&](GLenum buffer) {
        return NewInit<yRegion16GLSc>(
            [&](yRegion16GLSc* r) { return r->Init(w, h, 0, 0, 0, 0, w, h, this, buffer); });
    };
    front = region(GL_FRONT);
    if (!front)
        return fail();
    if (doubleBuffer) {
        back = region(GL_BACK);
        if (!back)
            return fail();
    }
    // Catches errors left by the state setup and queries above as well, as GL holds them until
    // asked.
    if (!CheckGLError())
        return fail();
    if (out)
        *out = front;
    // The pixel shape on a 4:3 screen: 640x480 gives 1920 / 1920 = 1, 320x200 gives 960 / 800 =
    // 1.2.
    pixelAspect = float(w) * 3.0f / (float(h) * 4.0f);
    return true;
}

yRegion* yGraphics16GL::GetScreenRegion()
{
    return front;
}
yRegion* yGraphics16GL::GetBackRegion()
{
    return back;
}
int yGraphics16GL::GetWidth()
{
    return width;
}
int yGraphics16GL::GetHeight()
{
    return height;
}
yMouse* yGraphics16GL::GetMouse()
{
    return mouse;
}
yKeyboard* yGraphics16GL::GetKeyboard()
{
    return keyboard;
}
float yGraphics16GL::GetPixelAspect()
{
    return pixelAspect;
}

void yGraphics16GL::SetFilterMode(int mode)
{
    textureFlags = mode == 1 ? kGLTexMipmaps : mode == 2 ? kGLTexMipmaps | kGLTexLinear : 0;
}

void yGraphics16GL::GraphicsOff()
{
    // Textures go first, since deleting them needs the context that CloseContext ends.
    FreeAllTextures();
    FreeReadBack();
    DoneDelete(&keyboard);
    DoneDelete(&mouse);
    DoneDelete(&back);
    DoneDelete(&front);
    CloseContext();
    pixelAspect = 1.0f;
}

namespace {

constexpr int kReadBand = 16;  // rows read back at a time

}  // namespace

// x and y must lie on the screen; they index the copy unchecked. The first read of a buffer
// allocates its copy, and a band is fetched from GL only while its flag is clear.
bool yGraphics16GL::ReadPixel(GLenum buffer, int x, int y, uint32_t* pixel)
{
    yReadBack* r = ReadBackOf(buffer);
    // Rounded up, so a short last band counts: 200 rows make 13 bands, the last of 8 rows.
    const int bands = (height + kReadBand - 1) / kReadBand;
    if (!r->pixels) {
        r->pixels = static_cast<uint16_t*>(malloc(size_t(width) * size_t(height) * 2));
        r->valid = static_cast<uint8_t*>(calloc(size_t(bands), 1));
        if (!readBackRGB)
            readBackRGB = static_cast<uint8_t*>(malloc(size_t(width) * kReadBand * 3));
        if (!r->pixels || !r->valid || !readBackRGB) {
            // Clearing the record lets a later call try again. readBackRGB is shared by both
            // buffers and stays, if it was allocated, until FreeReadBack.
            free(r->pixels);
            free(r->valid);
            *r = yReadBack{};
            return false;
        }
    }
    const int band = y / kReadBand;
    if (!r->valid[band]) {
        const int top = band * kReadBand, rows = std::min(kReadBand, height - top);
        GLSetReadBuffer(buffer);
        // GL counts rows from the bottom. At height 200, y = 195 is in band 12: top 192, 8 rows,
        // read from GL row 0. The loop below expects rows of width x 3 bytes without padding.
        yGL::glReadPixels(0, height - (top + rows), width, rows, GL_RGB, GL_UNSIGNED_BYTE,
                          readBackRGB);
        // GL rows come bottom first.
        for (int j = 0; j < rows; ++j) {
            const uint8_t* p = readBackRGB + size_t(rows - 1 - j) * size_t(width) * 3;
            uint16_t* row = r->pixels + size_t(top + j) * size_t(width);
            for (int i = 0; i < width; ++i, p += 3) {
                yRGBColor c = {p[0], p[1], p[2], 255};
                row[i] = uint16_t(ColorToPixel(&c));
            }
        }
        r->valid[band] = 1;
        // From here on PixelsDrawn and PixelPut have a copy to look after; until then they return
        // at once.
        readBackUsed = true;
    }
    *pixel = r->pixels[size_t(y) * size_t(width) + size_t(x)];
    return true;
}

void yGraphics16GL::PixelPut(GLenum buffer, int x, int y, uint32_t pixel)
{
    if (!readBackUsed)
        return;
    yReadBack* r = ReadBackOf(buffer);
    if (!r->pixels || !r->valid[y / kReadBand])
        return;
    // The stored colour may differ from the drawn one, so the whole buffer is read again when next
    // needed.
    if (!exactColours) {
        DropReadBack(buffer);
        return;
    }
    // Takes the same way through 8-bit channels as ReadPixel, so both store the same value for a
    // colour.
    yRGBColor c = {GLRed8(pixel), GLGreen8(pixel), GLBlue8(pixel), 255};
    r->pixels[size_t(y) * size_t(width) + size_t(x)] = uint16_t(ColorToPixel(&c));
}

// Clears the flags but keeps the memory for the next read. readBackUsed stays true only if the
// other buffer still has a valid band.
void yGraphics16GL::DropReadBack(GLenum buffer)
{
    yReadBack* r = ReadBackOf(buffer);
    if (r->valid)
        memset(r->valid, 0, size_t((height + kReadBand - 1) / kReadBand));
    const yReadBack* other = ReadBackOf(buffer == GL_BACK ? GL_FRONT : GL_BACK);
    readBackUsed =
        other->valid && memchr(other->valid, 1, size_t((height + kReadBand - 1) / kReadBand));
}

void yGraphics16GL::FreeReadBack()
{
    for (yReadBack& r : readBack) {
        free(r.pixels);
        free(r.valid);
        r = yReadBack{};
    }
    free(readBackRGB);
    readBackRGB = nullptr;
    readBackUsed = false;
}

bool yGraphics16GL::CreateBitmap(yBitmap** out, int w, int h)
{
    *out = NewInit<yBitmap16GL>([&](yBitmap16GL* b) { return b->Init(w, h, this); });
    return *out != nullptr;
}

bool yGraphics16GL::EnsureTexture(yBitmap16GL* bitmap, uint32_t flags, uint32_t key)
{
    // Keys are 16-bit; stray upper bits would look like a new key and cause a needless upload.
    key &= 0xFFFF;
    yGLTexture* t = bitmap->texture;
    bool upload = false;
    bool parameters = false;
    if (!t) {
        t = new (std::nothrow) yGLTexture{};
        if (!t) {
            OutOfMemory();
            return false;
        }
        // Inserted at the head: the old first record is now reached through t->next, so its link
        // must move there.
        t->next = textureList;
        if (textureList)
            textureList->link = &t->next;
        t->link = &textureList;
        textureList = t;
        t->bitmap = bitmap;
        bitmap->texture = t;
        yGL::glGenTextures(1, &t->name);
        t->flags = flags;
        t->key = key;
        t->scaleX = t->scaleY = 1.0f;
        upload = parameters = true;
    } else {
        // Filtering alone is a texture parameter; the other flags change the
        // texels, and the key only shows in keyed ones.
        if (flags != t->flags) {
            // The XOR leaves the flags that changed. Turning on kGLTexLinear alone sets only the
            // filters; turning on kGLTexMipmaps uploads again.
            if ((flags ^ t->flags) & (kGLTexKeyed | kGLTexMipmaps | kGLTexKeepSize))
                upload = true;
            t->flags = flags;
            parameters = true;
        }
        if (key != t->key) {
            // Remembered for unkeyed textures too. If one becomes keyed later, the change of flags
            // uploads it with this key.
            t->key = key;
            if (flags & kGLTexKeyed)
                upload = true;
        }
    }
    // Bound before the upload and the filters, which both act on the bound texture.
    GLBindTexture(t->name);

    if (upload && !Upload(t, bitmap->GetPixels(), bitmap->GetWidth(), bitmap->GetHeight())) {
        // Drops the record, even an older one, because its flags and key no longer match its
        // texels.
        FreeTexture(bitmap);
        return false;
    }
    if (parameters)
        SetFilters(flags);
    return true;
}

void yGraphics16GL::FreeTexture(yBitmap16GL* bitmap)
{
    yGLTexture* t = bitmap->texture;
    if (!t)
        return;
    // The state cache is told first, as GL may give a deleted name to a later texture.
    GLForgetTexture(t->name);
    yGL::glDeleteTextures(1, &t->name);
    *t->link = t->next;
    if (t->next)
        t->next->link = t->link;
    bitmap->texture = nullptr;
    delete t;
}

void yGraphics16GL::FreeAllTextures()
{
    // Ends because FreeTexture unlinks the head each time. It also clears the bitmap's pointer, so
    // a bitmap destroyed later makes no GL call.
    while (textureList)
        FreeTexture(textureList->bitmap);
}

// The cast holds because only yGraphics16GL::EnsureTexture sets texture.
void yBitmap16GL::FreeTexture()
{
    if (texture)
        static_cast<yGraphics16GL*>(driver)->FreeTexture(this);
}

yBitmap16GL::~yBitmap16GL()
{
    FreeTexture();
}

void yBitmap16GL::Done()
{
    FreeTexture();
    yBitmap16::Done();
}

void yBitmap16GL::SetPixel(int x, int y, uint32_t pixel)
{
    // In a run of writes only the first has a texture to drop; the next EnsureTexture uploads the
    // finished pixels.
    FreeTexture();
    yBitmap16::SetPixel(x, y, pixel);
}

// The region covers the whole bitmap with its origin at the top left; *out is null on failure.
bool yBitmap16GL::CreateRegion(yRegion** out)
{
    *out = NewInit<yRegion16GLBm>(
        [&](yRegion16GLBm* r) { return r->Init(0, 0, 0, 0, width, height, this); });
    return *out != nullptr;
}
