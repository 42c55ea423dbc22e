// The layer's module-global state, shared by its source files.
#pragma once

#include "lib/dev/yKeyQueue.h"
#include "platform/x11/yX11.h"

namespace yX11 {

// Room for a window title.
constexpr int kNameSize = 512;

struct State {
    const char* displayName = nullptr;
    Display* display = nullptr;
    Window root = 0;
    int desktopWidth = 0;
    int desktopHeight = 0;

    Window window = 0;
    Colormap colormap = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    bool pseudoColor = false;
    int bytesPerPixel = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;  // shifted down to bit 0
    int redShift = 0, greenShift = 0, blueShift = 0;
    unsigned long foreground = 0;  // the GC's current foreground

    int width = 0, height = 0;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
    int x = 0, y = 0;  // reported window position
    // The interior's position on the root as the server has it; screen reads
    // use it, so a border without a window manager does not shift them.
    int interiorX = 0, interiorY = 0;

    bool repaint = false;
    bool closeRequested = false;
    bool allowF11 = false;
    bool hidePointer = false;
    bool cursorMade = false;
    Cursor cursor = 0;

    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;
    XImage* scratch = nullptr;  // 1x1, re-pointed for every plain transfer

    bool fullScreenWish = false;
    VidModeState* vidMode = nullptr;
    bool fullScreenGuard = false;

    yKeyQueue<kKeyQueueSize> keys = {};
    int mouseX = 0, mouseY = 0;
    int left = 0, middle = 0, right = 0;
    int wheel = 0;

    bool mitShm = false;
    int lastXError = 0;
};

extern State g;

// Records the error code (-1 for 0) in g.lastXError.
int RecordXError(Display* display, XErrorEvent* event);
// Waits for an event of the window, polling; false after the time bound.
bool WaitForEvent(Display* display, Window window, int type);
// The interior's position on the root, from the server.
void UpdatePosition();

}  // namespace yX11
