/*
 * Drives an X server from a test: sends fake keys, buttons and motion, finds windows by name and
 * reads the screen back as 16-bit pixels. The X functions are looked up at run time into one table
 * shared by all connections, and Open fills it before it connects. Each input call ends in a round
 * trip to the server, so a test can go on as soon as it returns. Queries that may meet a vanished
 * window or an area off the screen run under a guard that swallows X errors.
 */
#include "tests/support/yTestXInput.h"

#include <X11/Xutil.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// Each member must have the exact signature of the X function it is named after. Resolve copies
// bare addresses, so the compiler can not notice a mismatch. Macros such as XGetPixel,
// XDestroyImage and DefaultRootWindow need no entry, as they work through the image or display
// structure.
struct Entries {
    Display* (*XOpenDisplay)(const char*);
    int (*XCloseDisplay)(Display*);
    int (*XSync)(Display*, Bool);
    KeyCode (*XKeysymToKeycode)(Display*, KeySym);
    Status (*XQueryTree)(Display*, Window, Window*, Window*, Window**, unsigned int*);
    Status (*XFetchName)(Display*, Window, char**);
    Status (*XGetWindowAttributes)(Display*, Window, XWindowAttributes*);
    int (*XFree)(void*);
    Bool (*XTestQueryExtension)(Display*, int*, int*, int*, int*);
    int (*XTestFakeKeyEvent)(Display*, unsigned int, Bool, unsigned long);
    int (*XTestFakeButtonEvent)(Display*, unsigned int, Bool, unsigned long);
    int (*XTestFakeMotionEvent)(Display*, int, int, int, unsigned long);
    XImage* (*XGetImage)(Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long,
                         int);
    KeySym (*XStringToKeysym)(const char*);
    XErrorHandler (*XSetErrorHandler)(XErrorHandler);
    int (*XGetInputFocus)(Display*, Window*, int*);
    Bool (*XQueryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*,
                          unsigned int*);
};

Entries e;
bool loaded = false;

template <typename T>
bool Resolve(void* library, const char* name, T* out)
{
    void* address = dlsym(library, name);
    // Copies the address as bytes because C++ has no portable cast from an object pointer to a
    // function pointer. A missing symbol leaves null in *out and returns false.
    memcpy(out, &address, sizeof address);
    return address != nullptr;
}

// Succeeds only when both libraries and every entry were found; after a failure the next call
// tries again. The libraries are never closed, so the pointers stay good for the life of the
// process.
bool Load()
{
    if (loaded)
        return true;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (!x11 || !xtst)
        return false;
    loaded = Resolve(x11, "XOpenDisplay", &e.XOpenDisplay) &&
             Resolve(x11, "XCloseDisplay", &e.XCloseDisplay) && Resolve(x11, "XSync", &e.XSync) &&
             Resolve(x11, "XKeysymToKeycode", &e.XKeysymToKeycode) &&
             Resolve(x11, "XQueryTree", &e.XQueryTree) &&
             Resolve(x11, "XFetchName", &e.XFetchName) &&
             Resolve(x11, "XGetWindowAttributes", &e.XGetWindowAttributes) &&
             Resolve(x11, "XFree", &e.XFree) &&
             Resolve(xtst, "XTestQueryExtension", &e.XTestQueryExtension) &&
             Resolve(xtst, "XTestFakeKeyEvent", &e.XTestFakeKeyEvent) &&
             Resolve(xtst, "XTestFakeButtonEvent", &e.XTestFakeButtonEvent) &&
             Resolve(xtst, "XTestFakeMotionEvent", &e.XTestFakeMotionEvent) &&
             Resolve(x11, "XGetImage", &e.XGetImage) &&
             Resolve(x11, "XStringToKeysym", &e.XStringToKeysym) &&
             Resolve(x11, "XSetErrorHandler", &e.XSetErrorHandler) &&
             Resolve(x11, "XGetInputFocus", &e.XGetInputFocus) &&
             Resolve(x11, "XQueryPointer", &e.XQueryPointer);
    return loaded;
}

// X errors are no fault while it stands (windows may go between a listing
// and the queries about them); they are synced away before the old handler
// comes back.
class IgnoreXErrors {
public:
    // Xlib's default handler ends the process on an error. The handler is set for the whole
    // process, not for this display alone, so keep the guard's scope short.
    explicit IgnoreXErrors(Display* display)
        : display(display), previous(e.XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }))
    {
    }
    ~IgnoreXErrors()
    {
        // Errors arrive later than the requests that cause them. Without this round trip a late
        // one would reach the restored handler.
        e.XSync(display, False);
        e.XSetErrorHandler(previous);
    }
    IgnoreXErrors(const IgnoreXErrors&) = delete;
    IgnoreXErrors& operator=(const IgnoreXErrors&) = delete;

private:
    Display* display;
    XErrorHandler previous;
};

// Monotonic, so setting the system clock does not stretch or shorten a wait.
long NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

// Drops an earlier connection first, so it can be called again. A null name makes Xlib use
// DISPLAY. Key, Button, MoveTo and Sync need a successful Open, as they use the connection
// unchecked.
bool yTestXInput::Open(const char* displayName)
{
    Close();
    if (!Load())
        return false;
    display = e.XOpenDisplay(displayName);
    if (!display)
        return false;
    int a, b, c, d;
    // The four version and event numbers are required by the call but not used.
    if (!e.XTestQueryExtension(display, &a, &b, &c, &d)) {
        Close();
        return false;
    }
    return true;
}

void yTestXInput::Close()
{
    if (display)
        e.XCloseDisplay(display);
    display = nullptr;
}

// Sends a physical key, not a character: "a" and "A" share a key code, so a capital needs Shift
// pressed around it.
void yTestXInput::Key(KeySym keysym, bool press)
{
    e.XTestFakeKeyEvent(display, e.XKeysymToKeycode(display, keysym), press, 0);
    Sync();
}

void yTestXInput::TapKey(KeySym keysym)
{
    Key(keysym, true);
    Key(keysym, false);
}

void yTestXInput::Button(unsigned button, bool press)
{
    e.XTestFakeButtonEvent(display, button, press, 0);
    Sync();
}

void yTestXInput::MoveTo(int rootX, int rootY)
{
    e.XTestFakeMotionEvent(display, 0, rootX, rootY, 0);
    Sync();
}

void yTestXInput::Sync()
{
    // False keeps the events already received in the queue.
    e.XSync(display, False);
}

bool yTestXInput::FindWindow(const char* name, int* x, int* y, int* width, int* height)
{
    if (!display)
        return false;
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    // Stands until every return below, so the list and the queries on its windows are both
    // covered.
    IgnoreXErrors ignore(display);  // a box answered may go meanwhile
    if (!e.XQueryTree(display, root, &root, &parent, &children, &count))
        return false;
    // The last match is the top one of the stacking order.
    for (unsigned int i = 0; i < count; ++i) {
        char* windowName = nullptr;
        XWindowAttributes attributes;
        // The order matters: the name is fetched only for a viewable window, and compared only
        // when it has one. Only direct children of the root are looked at, so the position is in
        // root coordinates. Without a match the outputs stay untouched.
        if (e.XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable && e.XFetchName(display, children[i], &windowName) &&
            windowName && strcmp(windowName, name) == 0) {
            found = true;
            *x = attributes.x;
            *y = attributes.y;
            *width = attributes.width;
            *height = attributes.height;
        }
        // Also frees names that did not match.
        if (windowName)
            e.XFree(windowName);
    }
    if (children)
        e.XFree(children);
    return found;
}

std::string yTestXInput::DescribeInput()
{
    auto named = [this](Window w) -> std::string {
        // None and PointerRoot are special focus values, not windows, so no name may be asked for
        // them. None also comes back as the child when the pointer is over the bare root.
        if (w == None)
            return "none";
        if (w == PointerRoot)
            return "the pointer's root";
        char text[32];
        snprintf(text, sizeof text, "0x%lx", (unsigned long)w);
        std::string said = text;
        char* name = nullptr;
        if (e.XFetchName(display, w, &name) && name)
            said += " \"" + std::string(name) + "\"";
        if (name)
            e.XFree(name);
        return said;
    };
    IgnoreXErrors ignore(display);
    Window focus = None, root = None, child = None;
    int revert = 0, rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    e.XGetInputFocus(display, &focus, &revert);
    e.XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rx, &ry, &wx, &wy, &mask);
    // The mask is printed as a plain number: Shift (1) with the first button held (256) shows as
    // 257.
    return "keyboard focus " + named(focus) + "; pointer at " + std::to_string(rx) + "," +
           std::to_string(ry) + " over " + named(child) + ", buttons and keys " +
           std::to_string(mask);
}

bool yTestXInput::WaitForWindow(const char* name, int boundMs)
{
    long start = NowMs();
    int x, y, w, h;
    // Looks about every 10 ms. A bound of 0 returns false without looking once.
    while (NowMs() - start < boundMs) {
        if (FindWindow(name, &x, &y, &w, &h))
            return true;
        usleep(10000);
    }
    return false;
}

bool yTestXInput::ReadRoot(std::vector<uint16_t>* pixels, int* width, int* height)
{
    if (!display)
        return false;
    Screen* screen = DefaultScreenOfDisplay(display);
    *width = WidthOfScreen(screen);
    *height = HeightOfScreen(screen);
    return ReadArea(0, 0, *width, *height, pixels);
}

bool yTestXInput::ReadArea(int x, int y, int w, int h, std::vector<uint16_t>* pixels)
{
    XImage* image;
    {
        // The inner block ends the guard right after the read, so errors from later calls are not
        // swallowed too.
        IgnoreXErrors ignore(display);  // an area off the screen reads nothing
        image = e.XGetImage(display, DefaultRootWindow(display), x, y, unsigned(w), unsigned(h),
                            AllPlanes, ZPixmap);
    }
    if (!image)
        return false;
    pixels->resize(size_t(w) * h);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            const unsigned long v = XGetPixel(image, px, py);
            uint16_t p;
            // A 16-bit pixel is taken as it is; other depths are read as 8 bits each of red, green
            // and blue.
            if (image->depth == 16) {
                p = uint16_t(v);
            } else {
                const unsigned r = (v >> 16) & 255, g = (v >> 8) & 255, b = v & 255;
                // Adding 127 rounds to the nearest step instead of down. Red 128 gives 4095 / 255
                // = 16, green 128 gives 8191 / 255 = 32 and blue 255 gives 31, together 0x841F.
                p = uint16_t(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 |
                             (b * 31 + 127) / 255);
            }
            (*pixels)[size_t(py) * w + px] = p;
        }
    XDestroyImage(image);
    return true;
}

KeySym yTestXInput::KeysymOf(const char* name)
{
    // Works without a connection, since only the library is needed; NoSymbol also comes back when
    // that can not be loaded.
    return Load() ? e.XStringToKeysym(name) : NoSymbol;
}
