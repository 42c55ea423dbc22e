/*
 * Opens a window and keeps RGB565 drawing and the window's own pixel format in step. GraphicsOn
 * opens the window, builds a lookup table unless the visual is already RGB565, then makes the
 * screen image, the screen region and, if asked, a back buffer; GraphicsOff undoes all of it, also
 * after a half-finished start. The screen region clips each rectangle or bitmap, converts pixels
 * into the one screen image when needed and sends that part to the window. That image is scratch
 * space shared by the transfers, so its contents last only until the next one.
 */
#include "platform/x11/yGraphicsX11.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegionRaster.h"
#include "platform/x11/yKeyboardX11.h"
#include "platform/x11/yMouseX11.h"

namespace {

// Makes the driver's device on first use; *out (out may be null) is the
// device, null when it could not be made.
template <class Device, class Interface, class Begin>
bool SetupDevice(Device** device, Interface** out, const Begin& begin)
{
    // The device is begun once and handed out again on later calls. A failed start leaves the
    // pointer null, so the next call tries again.
    if (!*device)
        *device = NewInit<Device>(begin);
    if (out)
        *out = *device;
    return *device != nullptr;
}

// Steps by bytesPerLine, not by width times pixel size, because image rows may be padded. With 256
// bytes per line and 4-byte pixels, (3, 2) lies at 2 * 256 + 3 * 4 = 524. The casts to size_t need
// x and y to be non-negative.
uint8_t* ImageRow(yX11::yX11Image* image, int x, int y, int bytes)
{
    return static_cast<uint8_t*>(image->data) + size_t(y) * size_t(image->bytesPerLine) +
           size_t(x) * size_t(bytes);
}

// Table entries are 4 bytes for 8-byte visuals too.
int TableBytes(int bytesPerPixel)
{
    return bytesPerPixel >= 4 ? 4 : bytesPerPixel;
}

// Writes one visual pixel in host byte order. memcpy is used because p is a plain byte pointer
// with no promised alignment for wider types. Sizes other than 1, 2 and 4 are written as 8 bytes,
// with the upper half zero.
void StoreVisual(uint8_t* p, int bytes, uint32_t v)
{
    switch (bytes) {
        case 1:
            *p = uint8_t(v);
            break;
        case 2: {
            uint16_t w = uint16_t(v);
            memcpy(p, &w, 2);
            break;
        }
        case 4:
            memcpy(p, &v, 4);
            break;
        default: {
            uint64_t w = v;
            memcpy(p, &w, 8);
            break;
        }
    }
}

// The inverse of StoreVisual; of an 8-byte pixel only the low 32 bits are kept, which is all that
// StoreVisual puts there.
uint32_t LoadVisual(const uint8_t* p, int bytes)
{
    switch (bytes) {
        case 1:
            return *p;
        case 2: {
            uint16_t w;
            memcpy(&w, p, 2);
            return w;
        }
        case 4: {
            uint32_t w;
            memcpy(&w, p, 4);
            return w;
        }
        default: {
            uint64_t w;
            memcpy(&w, p, 8);
            return uint32_t(w);
        }
    }
}

}  // namespace

yGraphics16LX::yGraphics16LX()
    : mouse(nullptr),
      keyboard(nullptr),
      width(0),
      height(0),
      pixelAspect(1.0f),
      title{},
      allowToggle(0),
      showPointer(0),
      table(nullptr),
      bytesPerPixel(0),
      backRegion(nullptr),
      screenRegion(nullptr),
      backPixels(nullptr),
      backImage(nullptr),
      screenImage(nullptr),
      backShared(0),
      screenShared(0)
{
}

yGraphics16LX::~yGraphics16LX()
{
    // The screen region stands for the whole running state, so a driver that was never switched on
    // closes no window here.
    if (IsOn())
        GraphicsOff();
}

bool yGraphics16LX::Init(const char* newTitle, bool allowFullScreenToggle,
                         bool showPointerInFullScreen)
{
    // The pointers are cleared without being freed, so Init belongs before GraphicsOn, not while
    // the driver is on.
    pixelAspect = 1.0f;
    mouse = nullptr;
    keyboard = nullptr;
    table = nullptr;
    backRegion = nullptr;
    screenRegion = nullptr;
    // At most 511 bytes are taken, leaving room for the terminator: a title of 600 bytes keeps its
    // first 511. A null title gives length 0 and so an empty string, which GraphicsOn passes on as
    // null.
    size_t length = newTitle ? strnlen(newTitle, sizeof title - 1) : 0;  // long titles are cut
    memcpy(title, newTitle ? newTitle : "", length);
    title[length] = 0;
    allowToggle = allowFullScreenToggle;
    showPointer = showPointerInFullScreen;
    return BuildShadeTable();
}

bool yGraphics16LX::IsOn()
{
    return screenRegion != nullptr;
}

// Turns one RGB565 value into the value the window's visual uses. Without a table the two formats
// are the same and the value passes through.
uint32_t yGraphics16LX::VisualPixel(uint32_t pixel) const
{
    // Keeps the index inside the 65536 table entries, whatever the caller left in the upper bits.
    pixel &= 0xFFFF;
    if (!table)
        return pixel;
    switch (TableBytes(bytesPerPixel)) {
        case 1:
            return static_cast<const uint8_t*>(table)[pixel];
        case 2:
            return static_cast<const uint16_t*>(table)[pixel];
        default:
            return static_cast<const uint32_t*>(table)[pixel];
    }
}

bool yGraphics16LX::GraphicsOn(yRegion** out, int newWidth, int newHeight, bool doubleBuffer,
                               int minWidth, int minHeight, int maxWidth, int maxHeight)
{
    if (out)
        *out = nullptr;
    // A second call starts afresh: regions, images and devices from the earlier one are gone
    // afterwards, so pointers to them must not be kept.
    if (IsOn())
        GraphicsOff();
    if (!yX11::OpenWindow(newWidth, newHeight, title[0] ? title : nullptr, nullptr, !showPointer,
                          allowToggle, false, minWidth, minHeight, maxWidth, maxHeight))
        return false;
    // The surfaces get the maximum window size, while the regions below are clipped to the current
    // window size. Code that needs the visible area must ask yX11, as Present does.
    width = yX11::GetMaxWindowWidth();
    height = yX11::GetMaxWindowHeight();
    yX11::InitMitShm();  // without it every image is plain
    bytesPerPixel = yX11::GetBytesPerPixel();

    // GraphicsOff is called directly because IsOn is still false until the screen region exists.
    // It copes with any partial state, as long as what was not made is null.
    auto fail = [&]() {
        GraphicsOff();
        return false;
    };
    // Only a 2-byte visual with exactly the 5-6-5 masks can take the program's pixels unchanged. A
    // 2-byte visual with other masks, such as 5-5-5, still needs the table.
    if (!(bytesPerPixel == 2 && yX11::GetRedMask() == 0xF800 && yX11::GetGreenMask() == 0x07E0 &&
          yX11::GetBlueMask() == 0x001F)) {
        int bytes = TableBytes(bytesPerPixel);
        // One entry for each 16-bit value: 65536 entries of 4 bytes take 262144 bytes. This is
        // filled once here, so that drawing costs a lookup per pixel and no colour arithmetic.
        table = malloc(size_t(65536) * size_t(bytes));
        if (!table) {
            OutOfMemory();
            return fail();
        }
        for (uint32_t v = 0; v < 65536; ++v) {
            yRGBColor c = PixelToColor(v);
            uint32_t p = yX11::RGBToPixel(c.red, c.green, c.blue);
            // The entry size chosen here must match the one VisualPixel reads with; both take it
            // from TableBytes.
            switch (bytes) {
                case 1:
                    static_cast<uint8_t*>(table)[v] = uint8_t(p);
                    break;
                case 2:
                    static_cast<uint16_t*>(table)[v] = uint16_t(p);
                    break;
                default:
                    static_cast<uint32_t*>(table)[v] = p;
                    break;
            }
        }
    }

    screenImage = new (std::nothrow) yX11::yX11Image{};
    if (!screenImage) {
        OutOfMemory();
        return fail();
    }
    if (!yX11::CreateImage(screenImage, width, height, 0, nullptr)) {
        // An image that was not created must not reach DestroyImage, so it is deleted and nulled
        // before fail runs GraphicsOff.
        delete screenImage;
        screenImage = nullptr;
        return fail();
    }
    screenShared = yX11::ImageUsesShm(screenImage);

    // From here on IsOn is true. The numbers after the size are the origin (0, 0) and the clip
    // rectangle, which spans the current window.
    screenRegion = NewInit<yRegion16LX>([&](yRegion16LX* screen) {
        return screen->Init(width, height, 0, 0, 0, 0, yX11::GetWindowWidth(),
                            yX11::GetWindowHeight(), this);
    });
    if (!screenRegion)
        return fail();

    if (doubleBuffer) {
        // With no conversion needed, the back buffer lives inside an image and StretchRegion can
        // send it to the window as it is. With a table it is plain memory, since its pixels must
        // be converted on the way out anyway.
        if (!table) {
            backImage = new (std::nothrow) yX11::yX11Image{};
            if (!backImage) {
                OutOfMemory();
                return fail();
            }
            // A line of 2 * width bytes is exactly width RGB565 pixels, the packed layout that
            // code reading the back buffer by its width relies on.
            if (!yX11::CreateImage(backImage, width, height, 2 * width, nullptr)) {
                delete backImage;
                backImage = nullptr;
                return fail();
            }
            backShared = yX11::ImageUsesShm(backImage);
            backPixels = static_cast<uint16_t*>(backImage->data);
        } else {
            backPixels = static_cast<uint16_t*>(calloc(size_t(width) * size_t(height), 2));
            // calloc may return null for a zero size, which is not a failure; only a null for a
            // real area is.
            if (!backPixels && width > 0 && height > 0) {
                OutOfMemory();
                return fail();
            }
        }
        backRegion = new (std::nothrow) yRegion16;
        if (!backRegion) {
            OutOfMemory();
            return fail();
        }
        if (!backRegion->Init(width, height, 0, 0, 0, 0, yX11::GetWindowWidth(),
                              yX11::GetWindowHeight(), this, backPixels)) {
            return fail();
        }
    }
    if (out)
        *out = screenRegion;
    pixelAspect = 1.0f;
    return true;
}

yRegion* yGraphics16LX::GetScreenRegion()
{
    return screenRegion;
}
yRegion* yGraphics16LX::GetBackRegion()
{
    return backRegion;
}

void yGraphics16LX::Present()
{
    // With single buffering there is no back region and nothing to copy, as drawing has already
    // gone to the window.
    if (!backRegion || !screenRegion)
        return;
    CopyWholeSurface(screenRegion, backRegion, yX11::GetWindowWidth(), yX11::GetWindowHeight());
}

uint32_t yGraphics16LX::GetCapabilities()
{
    return 6;
}
int yGraphics16LX::GetWidth()
{
    return width;
}
int yGraphics16LX::GetHeight()
{
    return height;
}
int yGraphics16LX::GetWindowX()
{
    return yX11::GetWindowX();
}
int yGraphics16LX::GetWindowY()
{
    return yX11::GetWindowY();
}
int yGraphics16LX::GetGrabWidth()
{
    // The current window size, which can differ from GetWidth: that one gives the size of the
    // surfaces.
    return yX11::GetWindowWidth();
}
int yGraphics16LX::GetGrabHeight()
{
    return yX11::GetWindowHeight();
}
bool yGraphics16LX::RepaintNeeded()
{
    return yX11::RepaintNeeded();
}
bool yGraphics16LX::CloseRequested()
{
    return yX11::CloseRequested();
}
float yGraphics16LX::GetPixelAspect()
{
    return pixelAspect;
}

bool yGraphics16LX::GrabScreen(yBitmap** out, bool desktop, bool select, bool hideWindow)
{
    // Only a desktop grab needs the X layer; the other kind is left to the base class.
    if (!desktop)
        return yGraphics::GrabScreen(out, desktop, select, hideWindow);
    *out = nullptr;
    yX11::yX11Image image;
    if (!yX11::GrabScreen(&image, select, hideWindow))
        return false;
    if (!CreateBitmap(out, image.width, image.height)) {
        yX11::DestroyImage(&image);
        return false;
    }
    yBitmap16* bitmap = static_cast<yBitmap16*>(*out);
    // The bitmap's rows are packed, so its stride is the image width. FromVisual uses the table
    // and pixel size that GraphicsOn set up, so a desktop grab depends on the driver being on.
    FromVisual(bitmap->GetPixels(), image.width, image.width, image.height, 0, 0, &image);
    yX11::DestroyImage(&image);
    return true;
}

void yGraphics16LX::GraphicsOff()
{
    // Devices and regions go before the memory they may use: the back region draws into
    // backPixels, which is freed further down. The window is closed last.
    DoneDelete(&keyboard);
    DoneDelete(&mouse);
    DoneDelete(&screenRegion);
    DoneDelete(&backRegion);
    if (screenImage) {
        yX11::DestroyImage(screenImage);
        delete screenImage;
        screenImage = nullptr;
    }
    // backPixels has two possible owners. If there is a back image, the pixels are its data and go
    // with it; otherwise they came from calloc, or are null, and free takes either.
    if (backImage) {
        yX11::DestroyImage(backImage);
        delete backImage;
        backImage = nullptr;
    } else {
        free(backPixels);
    }
    backPixels = nullptr;
    free(table);
    table = nullptr;
    screenShared = backShared = 0;
    yX11::CloseWindow();
    pixelAspect = 1.0f;
}

bool yGraphics16LX::SetupMouse(yMouse** out)
{
    // Every later call returns the first mouse, so showPointer counts only when the mouse is made.
    return SetupDevice(&mouse, out, [&](yMouseX11* m) { return m->Init(showPointer); });
}

yMouse* yGraphics16LX::GetMouse()
{
    return mouse;
}

bool yGraphics16LX::SetupKeyboard(yKeyboard** out)
{
    return SetupDevice(&keyboard, out, [](yKeyboardX11* k) { return k->Init(); });
}

yKeyboard* yGraphics16LX::GetKeyboard()
{
    return keyboard;
}

void yGraphics16LX::ToVisual(const uint16_t* src, int srcStride, int w, int h, int dstX, int dstY,
                             yX11::yX11Image* dst)
{
    // Besides saving work, this keeps a negative width from becoming a huge size_t in the memcpy
    // below. Positions are not checked against the image, so callers must clip first.
    if (w <= 0 || h <= 0)
        return;
    const int bytes = bytesPerPixel;
    for (int row = 0; row < h; ++row) {
        const uint16_t* s = src + ptrdiff_t(row) * srcStride;
        uint8_t* d = ImageRow(dst, dstX, dstY + row, bytes);
        if (!table) {
            memcpy(d, s, size_t(w) * 2);
            continue;
        }
        for (int x = 0; x < w; ++x, d += bytes)
            StoreVisual(d, bytes, VisualPixel(s[x]));
    }
}

void yGraphics16LX::FromVisual(uint16_t* dst, int dstStride, int w, int h, int srcX, int srcY,
                               yX11::yX11Image* src)
{
    if (w <= 0 || h <= 0)
        return;
    const int bytes = bytesPerPixel;
    // Remembers the last conversion, so that a run of equal pixels is converted once. The starting
    // pair maps visual 0 to RGB565 0, black in both, without a conversion.
    uint32_t lastVisual = 0, lastPixel = 0;
    for (int row = 0; row < h; ++row) {
        uint16_t* d = dst + ptrdiff_t(row) * dstStride;
        const uint8_t* s = ImageRow(src, srcX, srcY + row, bytes);
        if (!table) {
            memcpy(d, s, size_t(w) * 2);
            continue;
        }
        for (int x = 0; x < w; ++x, s += bytes) {
            uint32_t v = LoadVisual(s, bytes);
            if (v != lastVisual) {
                yRGBColor c;
                yX11::PixelToRGB(v, &c.red, &c.green, &c.blue);
                c.alpha = 255;
                lastVisual = v;
                lastPixel = ColorToPixel(&c);
            }
            d[x] = uint16_t(lastPixel);
        }
    }
}

// Nearest-pixel scaling in 16.16 fixed point. Columns and rows are counted from the origin, which
// may be negative when the left or top is clipped off: with originX -10, image column 0 shows
// target column 10. The caller keeps [x1, x2) and [y1, y2) inside the scaled target, since source
// indices are not checked.
void yGraphics16LX::ToVisualScaled(const uint16_t* src, int srcStride, int srcWidth, int srcHeight,
                                   int dstWidth, int dstHeight, int originX, int originY, int x1,
                                   int y1, int x2, int y2, yX11::yX11Image* dst)
{
    if (dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return;
    const int bytes = bytesPerPixel;
    // Widened to 64 bits before the shift, as a source of 32768 pixels or more would overflow a
    // 32-bit int.
    const int64_t stepX = (int64_t(srcWidth) << 16) / dstWidth;
    const int64_t stepY = (int64_t(srcHeight) << 16) / dstHeight;
    for (int y = y1; y < y2; ++y) {
        int64_t sy = ((int64_t(y) - originY) * stepY + stepY / 2) >> 16;
        const uint16_t* s = src + sy * srcStride;
        uint8_t* d = ImageRow(dst, x1, y, bytes);
        // Half a step is added to sample at the middle of each target pixel. Stretching 2 pixels
        // to 4 gives a step of 32768 and positions 16384, 49152, 81920 and 114688, hence source
        // pixels 0, 0, 1, 1. Rounding the step down keeps the last position below the source
        // width.
        int64_t position = (int64_t(x1) - originX) * stepX + stepX / 2;
        for (int x = x1; x < x2; ++x, position += stepX, d += bytes) {
            uint16_t p = s[position >> 16];
            StoreVisual(d, bytes, table ? VisualPixel(p) : p);
        }
    }
}

bool yRegion16LX::Clone(yRegion** out)
{
    *out = nullptr;
    // The clone is a second view of the same window with its own origin and clip; no pixels are
    // copied. The driver keeps no pointer to it, so GraphicsOff does not delete it.
    yRegion16LX* region = new (std::nothrow) yRegion16LX;
    if (!region) {
        OutOfMemory();
        return false;
    }
    if (!region->Init(width, height, originX, originY, clipX1, clipY1, clipX2, clipY2, driver)) {
        delete region;
        return false;
    }
    *out = region;
    return true;
}

void yRegion16LX::PutPixelRaw(int x, int y, uint32_t pixel)
{
    yX11::DrawPoint(x, y, Driver()->VisualPixel(pixel));
}

uint32_t yRegion16LX::GetPixelRaw(int x, int y)
{
    // The table works in one direction only, so a pixel read back goes through RGB to become
    // RGB565.
    yRGBColor c;
    yX11::PixelToRGB(yX11::ReadScreenPixel(x, y), &c.red, &c.green, &c.blue);
    c.alpha = 255;
    return driver->ColorToPixel(&c);
}

void yRegion16LX::HLineRaw(int x, int y, int length, uint32_t pixel)
{
    yX11::FillRectangle(x, y, length, 1, Driver()->VisualPixel(pixel));
}

void yRegion16LX::VLineRaw(int x, int y, int length, uint32_t pixel)
{
    yX11::FillRectangle(x, y, 1, length, Driver()->VisualPixel(pixel));
}

void yRegion16LX::FillRect(int x, int y, int w, int h, uint32_t pixel)
{
    int a, b, c, d;
    if (!ClipRect(x, y, w, h, &a, &b, &c, &d))
        return;
    // ClipRect gives half-open ranges in region coordinates, so the sizes are b - a and d - c, and
    // the origin is added to reach the window. The raw methods add none because their coordinates
    // are already the window's.
    yX11::FillRectangle(a + originX, c + originY, b - a, d - c, Driver()->VisualPixel(pixel));
}

void yRegion16LX::PutBitmapPart(int x, int y, yBitmap* bitmap, bool keyed, uint32_t key)
{
    // Bitmaps of another pixel format go to the base class, as the code below reads RGB565 memory
    // directly.
    yBitmap16* b16 = dynamic_cast<yBitmap16*>(bitmap);
    if (!b16) {
        if (keyed)
            yRegion::PutBitmapKeyed(x, y, bitmap, key);
        else
            yRegion::PutBitmap(x, y, bitmap);
        return;
    }
    int a, b, c, d;
    if (!ClipRect(x, y, bitmap->GetWidth(), bitmap->GetHeight(), &a, &b, &c, &d))
        return;
    yGraphics16LX* gfx = Driver();
    const int w = b - a, h = d - c, bw = bitmap->GetWidth();
    yX11::yX11Image* image;
    yX11::yX11Image wrap;
    int srcX = 0, srcY = 0;
    // With equal formats and no shared screen image, the bitmap's own pixels are wrapped as an
    // image, which saves a copy. The source offset then skips the clipped part: a bitmap 10 wide
    // at x = -3, clipped at 0, has a = 0, b = 7 and srcX = 3. Otherwise the visible part is copied
    // or converted to the top left of the screen image, and the offset stays 0.
    if (!gfx->HasTable() && !gfx->ScreenImageShared()) {
        yX11::CreateImage(&wrap, bw, bitmap->GetHeight(), 2 * bw, b16->GetPixels());
        image = &wrap;
        srcX = a - x;
        srcY = c - y;
    } else {
        image = gfx->GetScreenImage();
        gfx->ToVisual(b16->GetPixels() + ptrdiff_t(c - y) * bw + (a - x), bw, w, h, 0, 0, image);
    }
    // The key goes through the same conversion as the pixels, so that it still equals them in the
    // image.
    if (keyed)
        yX11::PutImageKeyed(image, srcX, srcY, w, h, a + originX, c + originY,
                            gfx->VisualPixel(key));
    else
        yX11::PutImage(image, srcX, srcY, w, h, a + originX, c + originY);
    if (image == &wrap)
        yX11::DestroyImage(&wrap);
}

void yRegion16LX::PutBitmap(int x, int y, yBitmap* bitmap)
{
    PutBitmapPart(x, y, bitmap, false, 0);
}

void yRegion16LX::PutBitmapKeyed(int x, int y, yBitmap* bitmap, uint32_t key)
{
    PutBitmapPart(x, y, bitmap, true, key);
}

void yRegion16LX::GetBitmap(yBitmap* bitmap, int x, int y)
{
    yBitmap16* b16 = dynamic_cast<yBitmap16*>(bitmap);
    if (!b16) {
        yRegion::GetBitmap(bitmap, x, y);
        return;
    }
    int a, b, c, d;
    if (!ClipRect(x, y, bitmap->GetWidth(), bitmap->GetHeight(), &a, &b, &c, &d))
        return;
    yGraphics16LX* gfx = Driver();
    const int w = b - a, h = d - c, bw = bitmap->GetWidth();
    // Without a table the window's pixels can be read straight into the bitmap's memory. With one
    // they land in the screen image first and FromVisual writes them to the bitmap, leaving the
    // clipped-off pixels there as they were.
    if (!gfx->HasTable()) {
        yX11::yX11Image wrap;
        yX11::CreateImage(&wrap, bw, bitmap->GetHeight(), 2 * bw, b16->GetPixels());
        yX11::ReadScreenImage(&wrap, a - x, c - y, w, h, a + originX, c + originY);
        yX11::DestroyImage(&wrap);
    } else {
        yX11::yX11Image* image = gfx->GetScreenImage();
        yX11::ReadScreenImage(image, 0, 0, w, h, a + originX, c + originY);
        gfx->FromVisual(b16->GetPixels() + ptrdiff_t(c - y) * bw + (a - x), bw, w, h, 0, 0, image);
    }
}

void yRegion16LX::PutBitmapScaled(int x, int y, int w, int h, yBitmap* bitmap)
{
    yBitmap16* b16 = dynamic_cast<yBitmap16*>(bitmap);
    if (!b16) {
        yRegion::PutBitmapScaled(x, y, w, h, bitmap);
        return;
    }
    int a, b, c, d;
    // The sizes are tested before clipping because ToVisualScaled divides by the target size and
    // needs at least one source pixel.
    if (w < 1 || h < 1 || bitmap->GetWidth() < 1 || bitmap->GetHeight() < 1 ||
        !ClipRect(x, y, w, h, &a, &b, &c, &d))
        return;
    yGraphics16LX* gfx = Driver();
    yX11::yX11Image* image = gfx->GetScreenImage();
    // The origin x - a is zero or negative, so the visible part starts at the image's top left
    // while the scaling still counts from the unclipped edge.
    gfx->ToVisualScaled(b16->GetPixels(), bitmap->GetWidth(), bitmap->GetWidth(),
                        bitmap->GetHeight(), w, h, x - a, y - c, 0, 0, b - a, d - c, image);
    yX11::PutImage(image, 0, 0, b - a, d - c, a + originX, c + originY);
}

void yRegion16LX::ScaledRow(int x, int y, int length, yBitmap* bitmap, int sourceRow)
{
    yBitmap16* b16 = dynamic_cast<yBitmap16*>(bitmap);
    if (!b16) {
        yRegion::ScaledRow(x, y, length, bitmap, sourceRow);
        return;
    }
    int a, b;
    // The row is clipped by hand against the effective clip, since it has no height to give
    // ClipRect.
    if (y < effY1 || y >= effY2 || sourceRow < 0 || sourceRow >= bitmap->GetHeight() ||
        length < 1 || bitmap->GetWidth() < 1 || !ClipRange(x, length, effX1, effX2, &a, &b))
        return;
    yGraphics16LX* gfx = Driver();
    yX11::yX11Image* image = gfx->GetScreenImage();
    const int bw = bitmap->GetWidth();
    // Scaling height 1 to 1 gives a step of 65536 and source row 32768 >> 16 = 0, so just the row
    // that the pointer already stands on is read.
    gfx->ToVisualScaled(b16->GetPixels() + ptrdiff_t(sourceRow) * bw, bw, bw, 1, length, 1, x - a,
                        0, 0, 0, b - a, 1, image);
    yX11::PutImage(image, 0, 0, b - a, 1, a + originX, y + originY);
}

void yRegion16LX::StretchRegion(int x, int y, int w, int h, yRegion* source, int sx, int sy, int sw,
                                int sh)
{
    yRegion16* memory = dynamic_cast<yRegion16*>(source);
    // The direct path needs RGB565 memory belonging to this same driver and sizes of at least 1,
    // as it divides by w and h. Everything else goes to the base class.
    if (!memory || source->GetDriver() != driver || w < 1 || h < 1 || sw < 1 || sh < 1) {
        yRegion::StretchRegion(x, y, w, h, source, sx, sy, sw, sh);
        return;
    }
    yGraphics16LX* gfx = Driver();
    const uint16_t* pixels = memory->GetPixels();
    const int srcW = source->GetWidth(), srcH = source->GetHeight();
    // The source rectangle's top left on the source surface.
    const int64_t baseX = int64_t(sx) + source->GetOriginX();
    const int64_t baseY = int64_t(sy) + source->GetOriginY();
    int a, b, c, d;
    if (!ClipRect(x, y, w, h, &a, &b, &c, &d))
        return;
    yX11::yX11Image* image = gfx->GetScreenImage();
    if (w == sw && h == sh) {
        int a2, b2, c2, d2;
        // Places the source surface in target coordinates and clips against it too, so that no
        // pixel outside it is read. With x = 5 and baseX = -2 the surface begins at target column
        // 7; a2 becomes 7 and fromX is -2 + 2 = 0.
        if (!ClipRange(x - baseX, srcW, a, b, &a2, &b2) ||
            !ClipRange(y - baseY, srcH, c, d, &c2, &d2))
            return;
        const int cw = b2 - a2, ch = d2 - c2;
        const int64_t fromX = baseX + (a2 - x), fromY = baseY + (c2 - y);
        // The back buffer is already an image in the window's format, so it is sent without
        // passing through the screen image.
        if (pixels == gfx->GetBackPixels() && gfx->GetBackImage() && !gfx->HasTable()) {
            yX11::PutImage(gfx->GetBackImage(), int(fromX), int(fromY), cw, ch, a2 + originX,
                           c2 + originY);
            return;
        }
        gfx->ToVisual(pixels + fromY * srcW + fromX, srcW, cw, ch, 0, 0, image);
        yX11::PutImage(image, 0, 0, cw, ch, a2 + originX, c2 + originY);
        return;
    }
    // Only the target part whose scaled source lies on the source surface.
    const int64_t stepX = (int64_t(sw) << 16) / w, stepY = (int64_t(sh) << 16) / h;
    auto sourceX = [&](int t) { return baseX + (((t - int64_t(x)) * stepX + stepX / 2) >> 16); };
    auto sourceY = [&](int t) { return baseY + (((t - int64_t(y)) * stepY + stepY / 2) >> 16); };
    // Source positions never decrease along a row or column, so trimming from both ends is enough.
    // With baseX = -1 and 4 pixels stretched to 8, the first two columns fall on source -1 and are
    // dropped; the third reads source 0.
    while (a < b && sourceX(a) < 0)
        ++a;
    while (b > a && sourceX(b - 1) >= srcW)
        --b;
    while (c < d && sourceY(c) < 0)
        ++c;
    while (d > c && sourceY(d - 1) >= srcH)
        --d;
    if (a >= b || c >= d)
        return;
    for (int row = c; row < d; ++row) {
        // The source width serves as the stride, in pixels, because the surface's rows are packed.
        const uint16_t* s = pixels + sourceY(row) * srcW;
        uint8_t* out =
            static_cast<uint8_t*>(image->data) + size_t(row - c) * size_t(image->bytesPerLine);
        const int bytes = yX11::GetBytesPerPixel();
        for (int col = a; col < b; ++col, out += bytes) {
            uint32_t v = gfx->VisualPixel(s[sourceX(col)]);
            StoreVisual(out, bytes, v);
        }
    }
    yX11::PutImage(image, 0, 0, b - a, d - c, a + originX, c + originY);
}
