// Display connection, the game window and full screen.
#include "platform/x11/yX11.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include <X11/Xatom.h>

#include "lib/base/yError.h"
#include "platform/x11/yX11State.h"

// Opens and closes one X11 window and takes it in and out of full screen by switching the video
// mode. OpenWindow builds the window in locals, stores it in the shared state g once the hints are
// set, then maps it and waits until it shows. SetFullScreen keeps the wish in g.fullScreenWish
// and, with a display open, has EnterVidMode return an undo record that LeaveVidMode plays back
// and frees. The wish outlives CloseWindow, so a reopened window goes back to full screen. Waits
// for window events poll with a time bound, so a missing event ends in an error and not in a hang.
void (*yX11_PECallback)() = nullptr;

namespace yX11 {

// A non-null g.display is the test for an open window, and a non-null g.vidMode the test for a
// full screen that has really been entered.
State g;

namespace {

// Waits for map, unmap and visibility events end after this long.
constexpr long kWaitBoundMs = 5000;

// Uses the monotonic clock so that setting the system time can neither stretch nor cut short a
// wait. Only differences between two results mean anything.
long NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The number of places a colour mask must move right to start at bit 0: 0xF800 gives 11, and
// 0xFF0000 gives 16. A zero mask, as palette visuals have, must be caught first, because the loop
// would never meet a set bit.
int LowestBit(unsigned long mask)
{
    if (!mask)
        return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The executable's base name, or null.
const char* DefaultTitle(char* buffer)
{
    char procPath[64];
    snprintf(procPath, sizeof procPath, "/proc/%ld/exe", long(getpid()));
    char resolved[PATH_MAX];
    const char* path = nullptr;
    // The link is believed only when it resolves to another path that can be executed. Otherwise
    // the shell's "_" variable is tried, and when that fails too there is no title.
    if (realpath(procPath, resolved) && strcmp(resolved, procPath) != 0 &&
        access(resolved, X_OK) == 0) {
        path = resolved;
    } else {
        const char* underscore = getenv("_");
        if (underscore && realpath(underscore, resolved))
            path = resolved;
    }
    if (!path)
        return nullptr;
    const char* slash = strrchr(path, '/');
    const char* base = slash ? slash + 1 : path;
    // A path that ends in a slash leaves an empty name, which counts as no title.
    if (!*base)
        return nullptr;
    size_t length = strnlen(base, kNameSize - 1);  // long names are cut
    memcpy(buffer, base, length);
    buffer[length] = 0;
    return buffer;
}

// Every failure of OpenWindow reports its reason in this one text.
bool WindowFailed(const char* reason)
{
    SetErrorF("creating window failed (%s)\n", reason);
    return false;
}

// Drops pending events of one type for the window.
void DropEvents(Display* display, Window window, int type)
{
    // Takes matching events out of the queue until none is left. Events of other types and of
    // other windows stay for PumpEvents.
    XEvent event;
    while (XCheckTypedWindowEvent(display, window, type, &event)) {
    }
}

void SetOverrideRedirect(Display* display, Window window, bool on)
{
    XSetWindowAttributes attributes;
    attributes.override_redirect = on ? True : False;
    XChangeWindowAttributes(display, window, CWOverrideRedirect, &attributes);
}

// Unmaps and maps the window again so that a changed override-redirect
// takes effect. false when a wait ran past its bound.
bool Remap(Display* display, Window window, bool overrideRedirect)
{
    bool ok = true;
    // The round trip brings in every event the server has already sent, so the drop below catches
    // them all. A leftover UnmapNotify would end the wait before the window was really unmapped.
    XSync(display, False);
    DropEvents(display, window, UnmapNotify);
    XUnmapWindow(display, window);
    ok = WaitForEvent(display, window, UnmapNotify) && ok;
    // The server looks at this attribute only when a window is mapped, so it has to change between
    // the unmap and the map.
    SetOverrideRedirect(display, window, overrideRedirect);
    XSync(display, False);
    DropEvents(display, window, MapNotify);
    DropEvents(display, window, VisibilityNotify);
    XMapWindow(display, window);
    // Once one wait has timed out the later ones are skipped, so the bound is not paid again. The
    // window has still been mapped, so a failure does not leave it hidden on purpose.
    ok = ok && WaitForEvent(display, window, MapNotify);
    ok = ok && WaitForEvent(display, window, VisibilityNotify);
    return ok;
}

}  // namespace

// What EnterVidMode changed and what was there before, so that LeaveVidMode can put it back. It
// owns the mode list and the cursor.
struct VidModeState {
    Display* display;
    int screen;
    Window window;
    XF86VidModeModeInfo** modes;
    int modeCount;
    // Index into modes of the mode that was running on entry.
    int entryMode;
    int windowX, windowY, borderWidth;
    int viewportX, viewportY;
    // Each flag is set only after its step has been carried out, and LeaveVidMode undoes just the
    // steps whose flag is set. A new step in EnterVidMode needs a flag of its own here.
    bool pointerGrabbed, keyboardGrabbed, modeSwitched, viewportSet, windowMoved, cursorMade;
    Cursor cursor;
};

// Xlib calls this in place of its default handler, which would end the program. Code 0 is stored
// as -1 so that any nonzero g.lastXError means an error was met.
int RecordXError(Display*, XErrorEvent* event)
{
    g.lastXError = event->error_code ? event->error_code : -1;
    return 0;
}

int GetLastXError()
{
    return g.lastXError;
}
void ClearXError()
{
    g.lastXError = 0;
}

// Removes the event it finds, so PumpEvents will not see that one. Other events stay queued. The
// window must have selected the event type, or the wait always runs to its bound.
bool WaitForEvent(Display* display, Window window, int type)
{
    long start = NowMs();
    XEvent event;
    while (!XCheckTypedWindowEvent(display, window, type, &event)) {
        if (NowMs() - start > kWaitBoundMs)
            return false;
        usleep(10);
    }
    return true;
}

// Translates the window's own origin to root coordinates, which stays right when a window manager
// has put the window inside a frame. On failure the old values are kept.
void UpdatePosition()
{
    int x = 0, y = 0;
    Window child;
    if (XTranslateCoordinates(g.display, g.window, g.root, 0, 0, &x, &y, &child)) {
        g.interiorX = x;
        g.interiorY = y;
    }
}

// Read at the next OpenWindow, so the string must live at least until then. An open connection is
// not affected.
void SetDisplayName(const char* name)
{
    g.displayName = name;
}

bool OpenWindow(int width, int height, const char* title, VisualChooser chooser, bool hidePointer,
                bool allowF11, bool allowPseudoColor, int minWidth, int minHeight, int maxWidth,
                int maxHeight)
{
    if (!LoadX11Library())
        return WindowFailed(GetError());
    // Only one window exists at a time. Closing keeps the full screen wish, which the end of this
    // function then acts on.
    if (g.display)
        CloseWindow();

    char titleBuffer[kNameSize];
    if (!title)
        title = DefaultTitle(titleBuffer);
    if (!title)
        title = "error: no title";
    // A writable copy is needed because the class hint and the text property take non-const
    // strings. Longer titles are cut to kNameSize - 1 characters.
    char titleCopy[kNameSize];
    snprintf(titleCopy, sizeof titleCopy, "%s", title);

    g.mouseX = g.mouseY = 0;
    g.left = g.middle = g.right = 0;
    g.wheel = 0;
    g.closeRequested = false;
    g.repaint = false;
    g.keys.Clear();
    g.mitShm = false;
    g.allowF11 = allowF11;
    g.hidePointer = hidePointer;

    Display* display = XOpenDisplay(g.displayName);
    if (!display) {
        SetErrorF("creating window failed (can't open display named %s)\n",
                  XDisplayName(g.displayName));
        return false;
    }
    // Errors outside the bracketed calls are recorded, never fatal.
    XSetErrorHandler(RecordXError);
    int screen = DefaultScreen(display);
    Window root = RootWindow(display, screen);
    int desktopWidth = DisplayWidth(display, screen);
    int desktopHeight = DisplayHeight(display, screen);

    // Brings the sizes into the order min <= size <= max <= desktop. A minimum that is negative or
    // above the size becomes the size. With width 1280, minWidth 640, maxWidth 1600 and a desktop
    // 1024 wide, the maximum and then the width become 1024. With minWidth -1 the minimum would be
    // 1280, and the call fails.
    if (minWidth < 0 || minWidth > width)
        minWidth = width;
    if (minHeight < 0 || minHeight > height)
        minHeight = height;
    if (minWidth > desktopWidth || minHeight > desktopHeight) {
        XCloseDisplay(display);
        return WindowFailed("window does not fit on desktop");
    }
    if (maxWidth < width)
        maxWidth = width;
    if (maxWidth > desktopWidth)
        maxWidth = desktopWidth;
    if (maxHeight < height)
        maxHeight = height;
    if (maxHeight > desktopHeight)
        maxHeight = desktopHeight;
    if (width > maxWidth)
        width = maxWidth;
    if (height > maxHeight)
        height = maxHeight;

    Visual* visual = nullptr;
    int depth = 0;
    // Without a chooser the default visual is kept when it is TrueColor, or an 8-bit palette the
    // caller allows. Otherwise the first TrueColor visual of the screen is taken.
    if (!chooser) {
        visual = DefaultVisual(display, screen);
        depth = DefaultDepth(display, screen);
        bool keep = visual->c_class == TrueColor ||
                    (allowPseudoColor && depth == 8 && visual->c_class == PseudoColor);
        if (!keep) {
            visual = nullptr;
            XVisualInfo pattern;
            pattern.screen = screen;
            int count = 0;
            XVisualInfo* infos = XGetVisualInfo(display, VisualScreenMask, &pattern, &count);
            for (int i = 0; i < count; ++i) {
                if (infos[i].c_class == TrueColor) {
                    visual = infos[i].visual;
                    depth = infos[i].depth;
                    break;
                }
            }
            // Freeing the list leaves visual valid, because the Visual itself belongs to the
            // display.
            if (infos)
                XFree(infos);
        }
        if (!visual) {
            XCloseDisplay(display);
            return WindowFailed(allowPseudoColor ? "no suitable X11 Visual available"
                                                 : "no X11 TrueColor-Visual available");
        }
    } else {
        XVisualInfo* info = nullptr;
        bool chosen = chooser(display, screen, &info);
        // A chooser that returns false has already set the error text, so it is left alone. One
        // that returns true without a visual gets the common text.
        if (!chosen || !info) {
            XCloseDisplay(display);
            return chosen ? WindowFailed("no suitable X11 Visual available") : false;
        }
        visual = info->visual;
        depth = info->depth;
    }

    bool pseudoColor = visual->c_class == PseudoColor;
    // Each mask is split into a shift and a mask moved down to bit 0. For a red mask of 0xF800 the
    // shift is 11 and g.redMask becomes 0x1F.
    g.redShift = LowestBit(visual->red_mask);
    g.greenShift = LowestBit(visual->green_mask);
    g.blueShift = LowestBit(visual->blue_mask);
    g.redMask = uint32_t(visual->red_mask >> g.redShift);
    g.greenMask = uint32_t(visual->green_mask >> g.greenShift);
    g.blueMask = uint32_t(visual->blue_mask >> g.blueShift);
    // Depth counts only the colour bits, so it is rounded up to a storage size: 15 gives 2 bytes
    // and 24 gives 4.
    g.bytesPerPixel = depth <= 8 ? 1 : depth <= 16 ? 2 : depth <= 32 ? 4 : 8;
    // With TrueColor, all colour bits set is white. In a palette a pixel is an index, so entry 1
    // is used.
    unsigned long foreground =
        pseudoColor ? 1 : (visual->red_mask | visual->green_mask | visual->blue_mask);

    XSizeHints* sizeHints = XAllocSizeHints();
    if (!sizeHints) {
        XCloseDisplay(display);
        return WindowFailed("allocating size hints failed");
    }
    int x = (desktopWidth - width) / 2;
    int y = (desktopHeight - height) / 2;
    sizeHints->flags = USPosition | USSize | PPosition | PSize | PMinSize | PMaxSize;
    sizeHints->x = x;
    sizeHints->y = y;
    sizeHints->width = width;
    sizeHints->height = height;
    sizeHints->min_width = minWidth;
    sizeHints->min_height = minHeight;
    sizeHints->max_width = maxWidth;
    sizeHints->max_height = maxHeight;

    // AllocAll makes every palette entry writable for this client. TrueColor maps are read-only
    // and accept only AllocNone.
    Colormap colormap = XCreateColormap(display, root, visual, pseudoColor ? AllocAll : AllocNone);

    XSetWindowAttributes attributes;
    attributes.background_pixel = 0;
    // The border pixel and the colormap must be given: a visual that differs from the root's
    // cannot inherit them, and the server would refuse the window.
    attributes.border_pixel = 0;
    attributes.bit_gravity = CenterGravity;
    attributes.colormap = colormap;
    // StructureNotifyMask and VisibilityChangeMask deliver the map, unmap and visibility events
    // that WaitForEvent polls for. Without them opening and full screen would time out.
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            ExposureMask | VisibilityChangeMask | StructureNotifyMask |
                            SubstructureNotifyMask;
    Window window = XCreateWindow(
        display, root, x, y, unsigned(width), unsigned(height), 1, depth, InputOutput, visual,
        CWBackPixel | CWBorderPixel | CWBitGravity | CWColormap | CWEventMask, &attributes);

    // Failures are only noted here, so that the hints are freed in one place on success and
    // failure alike. The zeroed name and null wmHints show which of them were made.
    const char* failure = nullptr;
    XClassHint* classHint = XAllocClassHint();
    XTextProperty name = {};
    XWMHints* wmHints = nullptr;
    if (!classHint) {
        failure = "allocating class hint failed";
    } else {
        classHint->res_name = titleCopy;
        classHint->res_class = titleCopy;
        char* list[1] = {titleCopy};
        if (!XStringListToTextProperty(list, 1, &name)) {
            failure = "creating XTextProperty failed";
        } else if (!(wmHints = XAllocWMHints())) {
            failure = "allocating Window Manager hints failed";
        } else {
            wmHints->flags = InputHint | StateHint;
            wmHints->input = True;
            wmHints->initial_state = NormalState;
            XSetWMProperties(display, window, &name, &name, nullptr, 0, sizeHints, wmHints,
                             classHint);
        }
    }
    if (wmHints)
        XFree(wmHints);
    if (name.value)
        XFree(name.value);
    if (classHint)
        XFree(classHint);
    XFree(sizeHints);
    if (failure) {
        XDestroyWindow(display, window);
        XFreeColormap(display, colormap);
        XCloseDisplay(display);
        return WindowFailed(failure);
    }

    // From here on the window counts as open. The failures above close the display themselves and
    // leave g.display null; later ones can go through CloseWindow.
    g.display = display;
    g.root = root;
    g.desktopWidth = desktopWidth;
    g.desktopHeight = desktopHeight;
    g.window = window;
    g.colormap = colormap;
    g.visual = visual;
    g.depth = depth;
    g.pseudoColor = pseudoColor;
    g.width = width;
    g.height = height;
    g.minWidth = minWidth;
    g.minHeight = minHeight;
    g.maxWidth = maxWidth;
    g.maxHeight = maxHeight;
    g.x = g.interiorX = x;
    g.y = g.interiorY = y;
    g.cursorMade = false;
    g.cursor = 0;

    if (hidePointer) {
        Cursor cursor = CreateCursor(display, window, 1);
        XSetWindowAttributes cursorAttributes;
        cursorAttributes.cursor = cursor;
        XChangeWindowAttributes(display, window, CWCursor, &cursorAttributes);
        g.cursor = cursor;
        g.cursorMade = true;
    }

    XGCValues values;
    values.foreground = foreground;
    values.background = 0;
    g.gc = XCreateGC(display, window, GCForeground | GCBackground, &values);
    g.foreground = foreground;

    XMapWindow(display, window);
    // Drawing into a window that is not yet shown would be lost, so both events are awaited, up to
    // 5 seconds each. If the first wait fails the second is not tried.
    if (!WaitForEvent(display, window, MapNotify) ||
        !WaitForEvent(display, window, VisibilityNotify)) {
        bool wish = g.fullScreenWish;
        CloseWindow();
        g.fullScreenWish = wish;
        return WindowFailed("timed out waiting for the window to be shown");
    }
    UpdatePosition();

    // Announcing WM_DELETE_WINDOW makes the window manager send a message when the user closes the
    // window, instead of cutting the connection.
    g.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    g.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XChangeProperty(display, window, g.wmProtocols, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&g.wmDeleteWindow), 1);

    // A one-pixel image without a buffer of its own. Its data pointer has to be set before it is
    // used.
    g.scratch = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr, 1, 1,
                             8 * g.bytesPerPixel, 0);
    if (g.scratch)
        g.scratch->byte_order = LSBFirst;

    PumpEvents();
    // Carries out a wish made before the window existed or kept from the last one. If full screen
    // fails, the window stays open and the call still succeeds.
    if (g.fullScreenWish) {
        g.fullScreenWish = false;
        SetFullScreen(true);
    }
    return true;
}

// Does nothing when no window is open. Full screen is left first, because undoing it needs both
// window and connection, and the connection is closed after everything made on it.
void CloseWindow()
{
    if (!g.display)
        return;
    if (g.fullScreenWish) {
        SetFullScreen(false);
        // SetFullScreen(false) has just cleared the wish; it is set again for the next OpenWindow.
        g.fullScreenWish = true;
    }
    if (g.scratch) {
        g.scratch->data = nullptr;  // never the image's own
        XDestroyImage(g.scratch);
        g.scratch = nullptr;
    }
    if (g.gc)
        XFreeGC(g.display, g.gc);
    g.gc = nullptr;
    XDestroyWindow(g.display, g.window);
    XFreeColormap(g.display, g.colormap);
    if (g.cursorMade)
        XFreeCursor(g.display, g.cursor);
    g.cursorMade = false;
    g.cursor = 0;
    XCloseDisplay(g.display);
    g.display = nullptr;
    g.mitShm = false;
}

bool IsWindowOpen()
{
    return g.display != nullptr;
}
Display* GetDisplay()
{
    return g.display;
}
Window GetWindowHandle()
{
    return g.window;
}
int GetWindowX()
{
    return g.x;
}
int GetWindowY()
{
    return g.y;
}
int GetWindowWidth()
{
    return g.width;
}
int GetWindowHeight()
{
    return g.height;
}
int GetMinWindowWidth()
{
    return g.minWidth;
}
int GetMinWindowHeight()
{
    return g.minHeight;
}
int GetMaxWindowWidth()
{
    return g.maxWidth;
}
int GetMaxWindowHeight()
{
    return g.maxHeight;
}
// Reports the wish, which can be true while no window is open. It turns false when entering full
// screen fails.
bool IsFullScreen()
{
    return g.fullScreenWish;
}

// Reading clears the flag, so several exposures since the last call give one true result and the
// caller must then redraw everything.
bool RepaintNeeded()
{
    PumpEvents();
    bool r = g.repaint;
    g.repaint = false;
    return r;
}

// Also cleared by reading: one request is reported once.
bool CloseRequested()
{
    PumpEvents();
    bool r = g.closeRequested;
    g.closeRequested = false;
    return r;
}

// Without a window only the wish is stored. Asking for the state already in force changes no mode.
void SetFullScreen(bool on)
{
    // The PumpEvents calls below run a callback that may come back here. Such a nested call
    // returns at once and leaves the wish as it is, so that a half-finished switch is not started
    // again.
    if (g.fullScreenGuard)
        return;
    g.fullScreenGuard = true;
    g.fullScreenWish = on;
    if (g.display) {
        XSync(g.display, False);
        PumpEvents();
        if (!on && g.vidMode) {
            LeaveVidMode(g.vidMode);
            g.vidMode = nullptr;
            PumpEvents();
        }
        if (on && !g.vidMode) {
            // The current window size is the smallest mode accepted and the window's maximum the
            // largest.
            g.vidMode = EnterVidMode(g.display, DefaultScreen(g.display), g.window, g.width,
                                     g.height, g.maxWidth, g.maxHeight, g.hidePointer);
            if (!g.vidMode) {
                g.fullScreenWish = false;
                PumpEvents();
                const char* text = GetError();
                if (ShowMessageBox("Error", text, "OK", nullptr) < 0)
                    fprintf(stderr, "Error: %s\n", text);
            }
            PumpEvents();
        }
    }
    g.fullScreenGuard = false;
}

VidModeState* EnterVidMode(Display* display, int screen, Window window, int minWidth, int minHeight,
                           int maxWidth, int maxHeight, bool hidePointer)
{
    if (!LoadX11Library() || !LoadXf86vmLibrary())
        return nullptr;
    // Value-initialised, so all flags are false and modes is null. That lets LeaveVidMode run
    // after a failure at any later step.
    VidModeState* s = new (std::nothrow) VidModeState{};
    if (!s) {
        SetError("out of memory");
        return nullptr;
    }
    s->display = display;
    s->screen = screen;
    s->window = window;

    // LeaveVidMode deletes s, so after a failure the record must not be touched again.
    auto fail = [&](const char* text) -> VidModeState* {
        SetError(text);
        LeaveVidMode(s);
        return nullptr;
    };
    // An extension call between XSyncs with the error recorder installed.
    auto bracket = [&](auto call) {
        // The first XSync gives errors of earlier requests to the old handler, so they are not
        // blamed on this call. The second waits for this call's own error before the recorder is
        // removed. The return value alone is not enough, since X errors arrive later.
        XSync(display, False);
        g.lastXError = 0;
        XErrorHandler old = XSetErrorHandler(RecordXError);
        Bool ok = call();
        XSync(display, False);
        XSetErrorHandler(old);
        return ok && !g.lastXError;
    };

    int major = 0, minor = 0;
    if (!XF86VidModeQueryVersion(display, &major, &minor))
        return fail("XF86VidMode Extension not available");
    if (major == 0 && minor < 8)
        return fail("XF86VidMode Extension Version older than 0.8");
    int eventBase = 0, errorBase = 0;
    if (!XF86VidModeQueryExtension(display, &eventBase, &errorBase))
        return fail("XF86VidMode Extension not available");

    XF86VidModeModeLine line = {};
    int dotClock = 0;
    if (!XF86VidModeGetViewPort(display, screen, &s->viewportX, &s->viewportY) ||
        !XF86VidModeGetAllModeLines(display, screen, &s->modeCount, &s->modes) ||
        !XF86VidModeGetModeLine(display, screen, &dotClock, &line))
        return fail("XF86VidMode Extension failed");
    if (line.privsize > 0 && line.c_private)
        XFree(line.c_private);

    // Finds the running mode in the list. Size and dot clock together tell apart two modes of one
    // size with different refresh rates; if no clock matches, the first of that size is taken.
    // With neither there is no mode to come back to, and the switch is refused.
    int current = -1, firstOfSize = -1;
    for (int i = 0; i < s->modeCount; ++i) {
        XF86VidModeModeInfo* m = s->modes[i];
        if (m->hdisplay != line.hdisplay || m->vdisplay != line.vdisplay)
            continue;
        if (firstOfSize < 0)
            firstOfSize = i;
        if (int(m->dotclock) == dotClock)
            current = i;
    }
    if (current < 0)
        current = firstOfSize;
    if (current < 0)
        return fail("XF86VidMode Extension failed");
    s->entryMode = current;

    // Looks for a small mode within the limits. A candidate replaces the target unless it is at
    // least as large in both directions. With limits 640x480 to 1024x768 and the list 1024x768,
    // 800x600, 640x480, the target moves down to 640x480; in the reverse order the first one
    // stays.
    int target = -1;
    for (int i = 0; i < s->modeCount; ++i) {
        XF86VidModeModeInfo* m = s->modes[i];
        if (m->hdisplay < minWidth || m->hdisplay > maxWidth || m->vdisplay < minHeight ||
            m->vdisplay > maxHeight)
            continue;
        if (target >= 0 && m->hdisplay >= s->modes[target]->hdisplay &&
            m->vdisplay >= s->modes[target]->vdisplay)
            continue;
        target = i;
    }
    if (target < 0)
        return fail("requested video mode not available");
    XF86VidModeModeInfo* mode = s->modes[target];

    // When the size is already right, the running mode and its refresh rate are kept, and leaving
    // has no mode to switch back.
    if (mode->hdisplay != s->modes[current]->hdisplay ||
        mode->vdisplay != s->modes[current]->vdisplay) {
        if (!bracket([&] { return XF86VidModeSwitchToMode(display, screen, mode); }))
            return fail("XF86VidMode Extension failed");
        s->modeSwitched = true;
    }

    // With override-redirect on, the window manager no longer places or frames the window, so it
    // can cover the screen exactly.
    if (!Remap(display, window, true))
        return fail("timed out waiting for the window to be shown");

    Window root;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    // Must be read before the configure call below overwrites position and border, as LeaveVidMode
    // restores them from here.
    XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth);
    s->windowX = x;
    s->windowY = y;
    s->borderWidth = int(border);
    XWindowChanges changes;
    changes.x = 0;
    changes.y = 0;
    changes.width = mode->hdisplay;
    changes.height = mode->vdisplay;
    changes.border_width = 0;
    changes.stack_mode = Above;
    XConfigureWindow(display, window, CWX | CWY | CWWidth | CWHeight | CWBorderWidth | CWStackMode,
                     &changes);
    s->windowMoved = true;

    if (hidePointer) {
        s->cursor = CreateCursor(display, window, 0);
        s->cursorMade = true;
    }
    // Grabbing needs a visible window, so it comes after the remap. The pointer is confined to the
    // window, and without a cursor of its own the grab shows the window's normal one.
    if (XGrabPointer(display, window, True, 0, GrabModeAsync, GrabModeAsync, window,
                     s->cursorMade ? s->cursor : None, CurrentTime) != GrabSuccess)
        return fail("XGrabPointer failed");
    s->pointerGrabbed = true;
    if (XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) !=
        GrabSuccess)
        return fail("XGrabKeyboard failed");
    s->keyboardGrabbed = true;

    // A mode smaller than the desktop shows just a part of it. The window sits at 0,0, so the
    // visible part has to start there too.
    if (!bracket([&] { return XF86VidModeSetViewPort(display, screen, 0, 0); }))
        return fail("XF86VidMode Extension failed");
    s->viewportSet = true;
    return s;
}

// Accepts null and a record that is only partly filled. It frees the record, so the caller must
// drop its pointer, as SetFullScreen does.
void LeaveVidMode(VidModeState* s)
{
    if (!s)
        return;
    Display* display = s->display;
    // Comes before the list is freed, because the entry mode is an element of it.
    if (s->modeSwitched)
        XF86VidModeSwitchToMode(display, s->screen, s->modes[s->entryMode]);
    if (s->keyboardGrabbed)
        XUngrabKeyboard(display, CurrentTime);
    if (s->pointerGrabbed)
        XUngrabPointer(display, CurrentTime);
    if (s->windowMoved) {
        XWindowChanges changes;
        changes.x = s->windowX;
        changes.y = s->windowY;
        changes.border_width = s->borderWidth;
        XConfigureWindow(display, s->window, CWX | CWY | CWBorderWidth, &changes);
        // No error path here: after the bound the undo simply goes on.
        Remap(display, s->window, false);
    }
    // Follows the mode switch, since the positions a viewport can take depend on the mode in
    // force.
    if (s->viewportSet)
        XF86VidModeSetViewPort(display, s->screen, s->viewportX, s->viewportY);
    // The private data of a mode is a separate block and has to go before the list that points to
    // it.
    for (int i = 0; i < s->modeCount; ++i) {
        if (s->modes[i]->privsize > 0 && s->modes[i]->c_private)
            XFree(s->modes[i]->c_private);
    }
    if (s->modes)
        XFree(s->modes);
    if (s->cursorMade)
        XFreeCursor(display, s->cursor);
    delete s;
}

// The caller owns the cursor and frees it with XFreeCursor. Set source bits are drawn white and
// clear ones black, but only where the mask is set; an empty mask therefore draws nothing.
Cursor CreateCursor(Display* display, Window window, int kind)
{
    static const unsigned char dotSource[] = {0x01, 0x00};
    static const unsigned char dotMask[] = {0x01, 0x02};
    static unsigned char crossSource[30], crossMask[30];
    static const unsigned char none[] = {0x00};
    const unsigned char* source = none;
    const unsigned char* mask = none;
    unsigned int size = 1, hot = 0;
    if (kind == 1) {
        source = dotSource;
        mask = dotMask;
        size = 2;
    } else if (kind == 2) {
        // Bitmap rows are padded to whole bytes, so 15 pixels take 2 bytes and 15 rows fill the
        // 30-byte arrays. The low byte goes first: 0x2AAA is stored as 0xAA, 0x2A. Row 7 is the
        // middle one, which is why the hot spot is 7.
        for (int row = 0; row < 15; ++row) {
            unsigned s = row == 7 ? 0x2AAA : 0x0080;
            unsigned m = row == 7 ? 0x7FFF : 0x0080;
            crossSource[2 * row] = uint8_t(s);
            crossSource[2 * row + 1] = uint8_t(s >> 8);
            crossMask[2 * row] = uint8_t(m);
            crossMask[2 * row + 1] = uint8_t(m >> 8);
        }
        source = crossSource;
        mask = crossMask;
        size = 15;
        hot = 7;
    }
    Pixmap sourceMap =
        XCreateBitmapFromData(display, window, reinterpret_cast<const char*>(source), size, size);
    Pixmap maskMap =
        XCreateBitmapFromData(display, window, reinterpret_cast<const char*>(mask), size, size);
    XColor white = {}, black = {};
    white.red = white.green = white.blue = 0xFFFF;
    white.flags = black.flags = DoRed | DoGreen | DoBlue;
    Cursor cursor = XCreatePixmapCursor(display, sourceMap, maskMap, &white, &black, hot, hot);
    // The cursor does not depend on the pixmaps once it is made, so they can go at once.
    XFreePixmap(display, sourceMap);
    XFreePixmap(display, maskMap);
    return cursor;
}

}  // namespace yX11
