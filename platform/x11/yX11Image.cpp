// Pixels of the visual, drawing into the window, images in client or shared
// memory, and reads of the screen.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/base/yError.h"
#include "platform/x11/yX11.h"
#include "platform/x11/yX11State.h"

namespace yX11 {

namespace {

// Scales an 8-bit channel to the width of mask, which is held right-aligned, rounds it and moves
// it into place. With mask 31, 128 gives (3968 + 128) / 255 = 16.
uint32_t Channel(uint8_t c, uint32_t mask, int shift)
{
    return ((uint32_t(c) * mask + 128) / 255) << shift;
}

// The reverse of Channel: with mask 31, 16 gives (15 + 4080) / 31 = 132, and the largest value,
// 31, gives 255 again. Adding mask / 2 does the rounding.
uint8_t Widen(uint32_t pixel, uint32_t mask, int shift)
{
    if (!mask)
        return 0;  // no such channel (PseudoColor)
    return uint8_t((mask / 2 + ((pixel >> shift) & mask) * 255) / mask);
}

// g.foreground mirrors the foreground in g.gc to save a request when the colour repeats. Setting
// the GC's foreground elsewhere without updating g.foreground would make this test skip a change
// that is needed.
void SetForeground(uint32_t pixel)
{
    if (pixel == g.foreground)
        return;
    XSetForeground(g.display, g.gc, pixel);
    g.foreground = pixel;
}

// The scratch image over a plain record's pixels.
XImage* Scratch(yX11Image* image)
{
    XImage* s = g.scratch;
    s->width = image->width;
    s->height = image->height;
    s->data = static_cast<char*>(image->data);
    s->bytes_per_line = image->bytesPerLine;
    return s;
}

void SetFunction(int function)
{
    XGCValues values;
    values.function = function;
    XChangeGC(g.display, g.gc, GCFunction, &values);
}

// Reads a pixel in host byte order. memcpy is used because a pixel's address need not be aligned
// for the integer type. The default case needs eight readable bytes.
uint64_t ReadPixel(const uint8_t* p, int bytes)
{
    switch (bytes) {
        case 1:
            return p[0];
        case 2: {
            uint16_t v;
            memcpy(&v, p, 2);
            return v;
        }
        case 4: {
            uint32_t v;
            memcpy(&v, p, 4);
            return v;
        }
        default: {
            uint64_t v;
            memcpy(&v, p, 8);
            return v;
        }
    }
}

void WritePixel(uint8_t* p, int bytes, uint64_t v)
{
    switch (bytes) {
        case 1:
            p[0] = uint8_t(v);
            break;
        case 2: {
            uint16_t w = uint16_t(v);
            memcpy(p, &w, 2);
            break;
        }
        case 4: {
            uint32_t w = uint32_t(v);
            memcpy(p, &w, 4);
            break;
        }
        default:
            memcpy(p, &v, 8);
            break;
    }
}

uint64_t PixelMask(int bytes)
{
    return bytes >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * bytes)) - 1;
}

// Releases a segment made for an XImage: detach from the server first, then
// clear the data pointer so XDestroyImage does not free the mapping.
void ReleaseShm(XImage* image, XShmSegmentInfo* info, bool attached)
{
    // The sync makes sure the server has dealt with the detach before the mapping and the segment
    // go.
    if (attached) {
        XShmDetach(g.display, info);
        XSync(g.display, False);
    }
    if (image) {
        image->data = nullptr;
        XDestroyImage(image);
    }
    if (info->shmaddr && info->shmaddr != reinterpret_cast<char*>(-1))
        shmdt(info->shmaddr);
    // Needed for a segment whose attach failed, as nothing has marked it for removal yet. After a
    // successful attach the callers have marked it already, and the result here is ignored.
    if (info->shmid >= 0)
        shmctl(info->shmid, IPC_RMID, nullptr);
    info->shmaddr = nullptr;
    info->shmid = -1;
}

// A private segment readable by this user only; the caller marks it for
// removal once the server holds it.
bool MakeSegment(XShmSegmentInfo* info, size_t bytes)
{
    info->shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    info->shmaddr = nullptr;
    info->readOnly = False;
    if (info->shmid < 0)
        return false;
    void* address = shmat(info->shmid, nullptr, 0);
    // shmid stays set on this path, so the caller must still pass info to ReleaseShm to remove the
    // segment.
    if (address == reinterpret_cast<void*>(-1))
        return false;
    info->shmaddr = static_cast<char*>(address);
    return true;
}

}  // namespace

uint32_t RGBToPixel(uint8_t r, uint8_t gr, uint8_t b)
{
    return Channel(r, g.redMask, g.redShift) | Channel(gr, g.greenMask, g.greenShift) |
           Channel(b, g.blueMask, g.blueShift);
}

void PixelToRGB(uint32_t pixel, uint8_t* r, uint8_t* gr, uint8_t* b)
{
    *r = Widen(pixel, g.redMask, g.redShift);
    *gr = Widen(pixel, g.greenMask, g.greenShift);
    *b = Widen(pixel, g.blueMask, g.blueShift);
}

// Masks are stored right-aligned, so the shift turns mask 31 with shift 11 into 0xF800, the form
// that applies to a whole pixel.
uint32_t GetRedMask()
{
    return g.redMask << g.redShift;
}
uint32_t GetGreenMask()
{
    return g.greenMask << g.greenShift;
}
uint32_t GetBlueMask()
{
    return g.blueMask << g.blueShift;
}
int GetBytesPerPixel()
{
    return g.bytesPerPixel;
}
bool IsPseudoColor()
{
    return g.pseudoColor;
}

void StoreColor(uint32_t pixel, uint8_t r, uint8_t gr, uint8_t b)
{
    if (!g.display)
        return;
    XColor color;
    color.pixel = pixel;
    // 257 stretches 8 bits over the 16 that X uses: 255 becomes 65535 and 128 becomes 32896.
    color.red = uint16_t(r * 257);
    color.green = uint16_t(gr * 257);
    color.blue = uint16_t(b * 257);
    color.flags = DoRed | DoGreen | DoBlue;
    XStoreColor(g.display, g.colormap, &color);
}

void DrawPoint(int x, int y, uint32_t pixel)
{
    SetForeground(pixel);
    XDrawPoint(g.display, g.window, g.gc, x, y);
}

void FillRectangle(int x, int y, int width, int height, uint32_t pixel)
{
    if (width <= 0 || height <= 0)
        return;
    SetForeground(pixel);
    XFillRectangle(g.display, g.window, g.gc, x, y, unsigned(width), unsigned(height));
}

// Reads one desktop pixel at window coordinates by adding the interior's root position. It returns
// 0 with no display or scratch image and for a point off the desktop.
uint32_t ReadScreenPixel(int x, int y)
{
    if (!g.display || !g.scratch)
        return 0;
    int rx = g.interiorX + x, ry = g.interiorY + y;
    if (rx < 0 || ry < 0 || rx >= g.desktopWidth || ry >= g.desktopHeight)
        return 0;
    uint64_t buffer = 0;
    yX11Image one = {1, 1, g.bytesPerPixel, &buffer, nullptr, nullptr, nullptr};
    XGetSubImage(g.display, g.root, rx, ry, 1, 1, AllPlanes, ZPixmap, Scratch(&one), 0, 0);
    // buffer is on the stack, and the scratch image outlives this call.
    g.scratch->data = nullptr;
    uint64_t v = ReadPixel(reinterpret_cast<const uint8_t*>(&buffer), g.bytesPerPixel);
    return uint32_t(v & PixelMask(g.bytesPerPixel));
}

// Tests whether MIT-SHM works with this display by running each step a shared image needs: version
// query, image, segment, attach and put. The first failure skips the remaining steps, but not the
// release or the return of the old error handler. g.mitShm, which lets CreateImage use shared
// memory, is set only when all of it passed.
bool InitMitShm()
{
    if (!LoadXextLibrary())
        return false;
    if (!g.display) {
        SetError("no window open");
        return false;
    }
    Display* d = g.display;
    // X errors arrive asynchronously. This sync delivers those of earlier requests to the old
    // handler, so that lastXError then records only what the probe causes.
    XSync(d, False);
    g.lastXError = 0;
    XErrorHandler old = XSetErrorHandler(RecordXError);

    XShmSegmentInfo info = {};
    info.shmid = -1;
    XImage* image = nullptr;
    bool attached = false;
    const char* failure = nullptr;
    char text[kMaxErrorLength + 1];
    // Prefers the recorded X error number to the plain text. The result may point into text, which
    // therefore has to live until SetError is called below.
    auto xFailed = [&](const char* plain) {
        if (g.lastXError) {
            snprintf(text, sizeof text, "MIT-SHM failed (%d)", g.lastXError);
            return static_cast<const char*>(text);
        }
        return plain;
    };

    int major = 0, minor = 0;
    Bool pixmaps = False;
    Bool ok = XShmQueryVersion(d, &major, &minor, &pixmaps);
    XSync(d, False);
    if (g.lastXError)
        failure = xFailed(nullptr);
    else if (!ok)
        failure = "MIT-SHM not available";
    else if (major < 1 || (major == 1 && minor < 1))
        failure = "MIT-SHM Version older than 1.1";

    if (!failure) {
        image = XShmCreateImage(d, g.visual, unsigned(g.depth), ZPixmap, nullptr, &info,
                                unsigned(g.width), unsigned(g.height));
        XSync(d, False);
        if (g.lastXError || !image)
            failure = xFailed("MIT-SHM failed");
    }
    if (!failure && !MakeSegment(&info, size_t(image->bytes_per_line) * size_t(image->height))) {
        snprintf(text, sizeof text, "shared memory failed: %s", strerror(errno));
        failure = text;
    }
    if (!failure) {
        image->data = info.shmaddr;
        ok = XShmAttach(d, &info);
        XSync(d, False);
        attached = ok && !g.lastXError;
        // Marked only after the server has attached, because some systems refuse new attachments
        // to a marked segment. The memory itself stays until the last detach.
        if (attached)
            shmctl(info.shmid, IPC_RMID, nullptr);
        if (!attached)
            failure = xFailed("MIT-SHM failed");
    }
    if (!failure) {
        // Read the screen under the window and put it back: proves the
        // extension on the real window without changing what it shows.
        int x = g.interiorX < 0 ? 0 : g.interiorX, y = g.interiorY < 0 ? 0 : g.interiorY;
        int w = g.width, h = g.height;
        if (x + w > g.desktopWidth)
            w = g.desktopWidth - x;
        if (y + h > g.desktopHeight)
            h = g.desktopHeight - y;
        if (w > 0 && h > 0)
            XGetSubImage(d, g.root, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap, image, 0,
                         0);
        ok = XShmPutImage(d, g.window, g.gc, image, 0, 0, 0, 0, unsigned(g.width),
                          unsigned(g.height), False);
        XSync(d, False);
        if (g.lastXError || !ok)
            failure = xFailed("MIT-SHM failed");
    }
    // The probe image is released on success too; CreateImage makes its own.
    if (image || info.shmid >= 0)
        ReleaseShm(image, &info, attached);
    XSync(d, False);
    if (!failure && g.lastXError)
        failure = xFailed(nullptr);
    XSetErrorHandler(old);
    if (failure) {
        SetError(failure);
        return false;
    }
    g.mitShm = true;
    return true;
}

// Fills out with one of three kinds of storage: a shared segment if MIT-SHM is on and no buffer
// was passed, the caller's buffer, or a malloc block. If a shared step fails, the code falls
// through to malloc, so g.mitShm does not tell which kind an image has; ImageUsesShm does. A
// bytesPerLine of 0 leaves the choice of stride to this function.
bool CreateImage(yX11Image* out, int width, int height, int bytesPerLine, void* buffer)
{
    memset(out, 0, sizeof *out);
    if (width < 0 || height < 0 || bytesPerLine < 0) {
        SetError("out of memory");
        return false;
    }
    if (!buffer && g.mitShm && g.display) {
        Display* d = g.display;
        // XShmCreateImage keeps this pointer in the image, so the record is on the heap and lives
        // until DestroyImage frees it.
        XShmSegmentInfo* info = static_cast<XShmSegmentInfo*>(calloc(1, sizeof(XShmSegmentInfo)));
        XImage* image = nullptr;
        if (info) {
            info->shmid = -1;
            image = XShmCreateImage(d, g.visual, unsigned(g.depth), ZPixmap, nullptr, info,
                                    unsigned(width), unsigned(height));
        }
        bool attached = false;
        // A requested stride must equal the one Xlib chose, otherwise the image goes to malloc.
        // Height 0 counts as one row because shmget rejects a size of zero.
        if (image && (bytesPerLine == 0 || bytesPerLine == image->bytes_per_line) &&
            MakeSegment(info, size_t(image->bytes_per_line) * size_t(height ? height : 1))) {
            image->data = info->shmaddr;
            XSync(d, False);
            g.lastXError = 0;
            XErrorHandler old = XSetErrorHandler(RecordXError);
            Bool ok = XShmAttach(d, info);
            XSync(d, False);
            attached = ok && !g.lastXError;
            XSetErrorHandler(old);
            if (attached) {
                // Removed now so the segment goes with the last detach, even after
                // a crash.
                shmctl(info->shmid, IPC_RMID, nullptr);
                out->width = width;
                out->height = height;
                out->bytesPerLine = image->bytes_per_line;
                out->data = info->shmaddr;
                out->image = image;
                out->shm = info;
                return true;
            }
        }
        if (info) {
            if (image || info->shmid >= 0)
                ReleaseShm(image, info, attached);
            free(info);
        }
    }
    out->width = width;
    out->height = height;
    // Without a given stride the rows are packed: 100 pixels at 4 bytes give 400.
    out->bytesPerLine = bytesPerLine ? bytesPerLine : width * g.bytesPerPixel;
    // ownBuffer stays null here, so DestroyImage leaves the caller's memory alone.
    if (buffer) {
        out->data = buffer;
        return true;
    }
    size_t bytes = size_t(out->bytesPerLine) * size_t(height);
    // malloc(0) may return null, which would look like a failure.
    void* block = malloc(bytes ? bytes : 1);
    if (!block) {
        memset(out, 0, sizeof *out);
        SetError("out of memory");
        return false;
    }
    out->data = block;
    out->ownBuffer = block;
    return true;
}

// Frees what CreateImage made and zeroes the record, so a second call on it does nothing.
void DestroyImage(yX11Image* image)
{
    if (image->shm) {
        if (g.display) {
            // Passing true fits because CreateImage stores shm only after a successful attach.
            ReleaseShm(image->image, image->shm, true);
        } else {
            // The connection is gone and the server dropped its attachment.
            image->image->data = nullptr;
            XDestroyImage(image->image);
            shmdt(image->shm->shmaddr);
        }
        free(image->shm);
    }
    free(image->ownBuffer);
    memset(image, 0, sizeof *image);
}

bool ImageUsesShm(const yX11Image* image)
{
    return image->shm != nullptr;
}

void PutImage(yX11Image* image, int srcX, int srcY, int width, int height, int dstX, int dstY)
{
    if (!g.display || width <= 0 || height <= 0)
        return;
    if (image->shm) {
        if (!XShmPutImage(g.display, g.window, g.gc, image->image, srcX, srcY, dstX, dstY,
                          unsigned(width), unsigned(height), False))
            XPutImage(g.display, g.window, g.gc, image->image, srcX, srcY, dstX, dstY,
                      unsigned(width), unsigned(height));
        // The server reads the shared memory in its own time. Waiting here lets the caller change
        // the pixels as soon as this returns, which PutImageKeyed depends on between its two
        // passes.
        XSync(g.display, False);
        return;
    }
    if (!g.scratch)
        return;
    XPutImage(g.display, g.window, g.gc, Scratch(image), srcX, srcY, dstX, dstY, unsigned(width),
              unsigned(height));
    g.scratch->data = nullptr;
}

// Draws the pixels that differ from key, using two raster passes. Key pixels are first set to all
// ones and ANDed, then set to zero and ORed; both leave the window as it was. Other pixels end as
// (d & s) | s, which is s: 0xF0 in the window under 0x3C becomes 0x30, then 0x3C. The image is
// changed meanwhile and restored before returning.
void PutImageKeyed(yX11Image* image, int srcX, int srcY, int width, int height, int dstX, int dstY,
                   uint32_t key)
{
    if (!g.display || width <= 0 || height <= 0)
        return;
    // Only the part inside the image is touched.
    if (srcX < 0) {
        // With srcX -3 and width 10 the target moves right by 3 and 7 columns remain.
        dstX -= srcX;
        width += srcX;
        srcX = 0;
    }
    if (srcY < 0) {
        dstY -= srcY;
        height += srcY;
        srcY = 0;
    }
    if (srcX + width > image->width)
        width = image->width - srcX;
    if (srcY + height > image->height)
        height = image->height - srcY;
    if (width <= 0 || height <= 0)
        return;
    uint8_t* mask = static_cast<uint8_t*>(malloc(size_t(width) * size_t(height)));
    if (!mask) {
        PutImage(image, srcX, srcY, width, height, dstX, dstY);
        return;
    }
    const int bytes = g.bytesPerPixel;
    const uint64_t all = PixelMask(bytes);
    const uint64_t keyValue = uint64_t(key) & all;
    uint8_t* base = static_cast<uint8_t*>(image->data);
    auto pixelAt = [&](int x, int y) {
        return base + size_t(srcY + y) * size_t(image->bytesPerLine) +
               size_t(srcX + x) * size_t(bytes);
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = pixelAt(x, y);
            bool isKey = (ReadPixel(p, bytes) & all) == keyValue;
            // Remembered because the key pixels are about to be overwritten; later loops could not
            // tell them from image pixels that really are all ones or zero.
            mask[size_t(y) * size_t(width) + size_t(x)] = isKey;
            if (isKey)
                WritePixel(p, bytes, all);
        }
    }
    SetFunction(GXand);
    PutImage(image, srcX, srcY, width, height, dstX, dstY);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[size_t(y) * size_t(width) + size_t(x)])
                WritePixel(pixelAt(x, y), bytes, 0);
    SetFunction(GXor);
    PutImage(image, srcX, srcY, width, height, dstX, dstY);
    // A key of 0 needs no restoring, since the OR pass left those pixels at 0.
    if (keyValue) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (mask[size_t(y) * size_t(width) + size_t(x)])
                    WritePixel(pixelAt(x, y), bytes, keyValue);
    }
    // Later drawing shares this GC, so the plain copy operation has to be put back.
    SetFunction(GXcopy);
    free(mask);
}

// Copies a desktop area, given in window coordinates, into the image, clipping first against the
// desktop and then against the image. Where the area is clipped, the image keeps its old pixels.
void ReadScreenImage(yX11Image* image, int dstX, int dstY, int width, int height, int x, int y)
{
    if (!g.display)
        return;
    int sx = g.interiorX + x, sy = g.interiorY + y;
    // A start of -5 with width 20 becomes 0 with width 15, and the target moves 5 to the right so
    // that the pixels keep their places.
    if (sx < 0) {
        dstX -= sx;
        width += sx;
        sx = 0;
    }
    if (sy < 0) {
        dstY -= sy;
        height += sy;
        sy = 0;
    }
    if (sx + width > g.desktopWidth)
        width = g.desktopWidth - sx;
    if (sy + height > g.desktopHeight)
        height = g.desktopHeight - sy;
    // Never past the image itself.
    if (dstX < 0 || dstY < 0)
        return;
    if (dstX + width > image->width)
        width = image->width - dstX;
    if (dstY + height > image->height)
        height = image->height - dstY;
    if (width < 1 || height < 1)
        return;
    if (image->shm) {
        XGetSubImage(g.display, g.root, sx, sy, unsigned(width), unsigned(height), AllPlanes,
                     ZPixmap, image->image, dstX, dstY);
    } else if (g.scratch) {
        XGetSubImage(g.display, g.root, sx, sy, unsigned(width), unsigned(height), AllPlanes,
                     ZPixmap, Scratch(image), dstX, dstY);
        g.scratch->data = nullptr;
    }
}

// Copies the desktop, or with select a rectangle the user drags with button 1, into a new image
// that the caller releases with DestroyImage. The window is unmapped first if hideWindow is set,
// and the exits after that map it again.
bool GrabScreen(yX11Image* out, bool select, bool hideWindow)
{
    memset(out, 0, sizeof *out);
    if (!g.display) {
        SetError("no window open");
        return false;
    }
    Display* d = g.display;
    if (g.vidMode)
        select = hideWindow = false;
    if (hideWindow) {
        XUnmapWindow(d, g.window);
        XSync(d, False);
    }
    int rx = 0, ry = 0, rw = g.desktopWidth, rh = g.desktopHeight;
    if (select) {
        XSync(d, False);
        Cursor cross = CreateCursor(d, g.root, 2);
        // The event mask is 0, so no pointer events are reported to us; button and position are
        // polled instead.
        if (XGrabPointer(d, g.root, False, 0, GrabModeAsync, GrabModeAsync, None, cross,
                         CurrentTime) != GrabSuccess) {
            XFreeCursor(d, cross);
            if (hideWindow)
                XMapWindow(d, g.window);
            SetError("cannot grab mouse pointer");
            return false;
        }
        XGCValues values;
        // Inverting twice restores the screen, so frame both draws and erases. IncludeInferiors
        // lets it draw over the windows that cover the root.
        values.function = GXinvert;
        values.subwindow_mode = IncludeInferiors;
        GC gc = XCreateGC(d, g.root, GCFunction | GCSubwindowMode, &values);
        auto pointer = [&](int* x, int* y) {
            Window root, child;
            int wx, wy;
            unsigned int mask = 0;
            XQueryPointer(d, g.root, &root, &child, x, y, &wx, &wy, &mask);
            return (mask & Button1Mask) != 0;
        };
        auto frame = [&](int x, int y, int w, int h) {
            // The solid line inverts every second bit plane and the dashed line the others, so the
            // dashes show up within the line.
            XSetPlaneMask(d, gc, 0x55555555);
            XSetLineAttributes(d, gc, 1, LineSolid, CapButt, JoinMiter);
            XDrawRectangle(d, g.root, gc, x, y, unsigned(w - 1), unsigned(h - 1));
            XSetPlaneMask(d, gc, 0xAAAAAAAA);
            XSetLineAttributes(d, gc, 1, LineOnOffDash, CapButt, JoinMiter);
            XDrawRectangle(d, g.root, gc, x, y, unsigned(w - 1), unsigned(h - 1));
            XSync(d, False);
        };
        int px = 0, py = 0;
        // Waits until a button that is already down is released, so an earlier press is not taken
        // as the first corner.
        while (pointer(&px, &py))
            usleep(40000);
        while (!pointer(&px, &py))
            usleep(40000);
        int ax = px, ay = py;
        rx = ax;
        ry = ay;
        rw = rh = 1;
        frame(rx, ry, rw, rh);
        while (pointer(&px, &py)) {
            int nx = px < ax ? px : ax, ny = py < ay ? py : ay;
            // Both ends count: from 10 to 14 is 5 pixels. Taking the smaller coordinate as origin
            // lets the user drag in any direction.
            int nw = abs(px - ax) + 1, nh = abs(py - ay) + 1;
            if (nx != rx || ny != ry || nw != rw || nh != rh) {
                frame(rx, ry, rw, rh);
                rx = nx;
                ry = ny;
                rw = nw;
                rh = nh;
                frame(rx, ry, rw, rh);
            }
            usleep(40000);
        }
        // Erases the last frame so that it is not in the picture.
        frame(rx, ry, rw, rh);
        XFreeGC(d, gc);
        XUngrabPointer(d, CurrentTime);
        XFreeCursor(d, cross);
    }
    if (!CreateImage(out, rw, rh, 0, nullptr)) {
        if (hideWindow)
            XMapWindow(d, g.window);
        return false;
    }
    XSync(d, False);
    if (out->shm) {
        XGetSubImage(d, g.root, rx, ry, unsigned(rw), unsigned(rh), AllPlanes, ZPixmap, out->image,
                     0, 0);
    } else if (g.scratch) {
        XGetSubImage(d, g.root, rx, ry, unsigned(rw), unsigned(rh), AllPlanes, ZPixmap,
                     Scratch(out), 0, 0);
        g.scratch->data = nullptr;
    }
    if (hideWindow)
        XMapWindow(d, g.window);
    return true;
}

}  // namespace yX11
