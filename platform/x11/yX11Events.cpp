// The event pump, the key queue and the mouse state.
#include <X11/keysym.h>
#include <unistd.h>

#include <cstring>

#include "platform/x11/yX11.h"
#include "platform/x11/yX11State.h"

namespace yX11 {

namespace {

// Every event mask bit X defines.
constexpr long kAllEvents = (1L << 25) - 1;

// Refreshes the stored pointer position by asking the server. XQueryPointer returns False when the
// pointer is on another screen, and the old position is then kept.
void QueryPointer()
{
    Window root, child;
    int rootX, rootY, x, y;
    unsigned int mask;
    if (XQueryPointer(g.display, g.window, &root, &child, &rootX, &rootY, &x, &y, &mask)) {
        g.mouseX = x;
        g.mouseY = y;
    }
}

void Handle(XEvent* event)
{
    switch (event->type) {
        case KeyPress: {
            char text[255];
            KeySym keysym = 0;
            XLookupString(&event->xkey, text, sizeof text, &keysym, nullptr);
            yKeyCode c = KeysymToKey(keysym);
            if (c)
                g.keys.Push(c);
            // Independent of the queue push above: KeysymToKey has no code for F11, so the key
            // toggles the mode without being queued.
            if (keysym == XK_F11 && g.allowF11)
                SetFullScreen(!g.fullScreenWish);
            break;
        }
        case ButtonPress:
            switch (event->xbutton.button) {
                case 1:
                    g.left = 1;
                    break;
                case 2:
                    g.middle = 1;
                    break;
                case 3:
                    g.right = 1;
                    break;
                case 4:
                    --g.wheel;
                    break;
                case 5:
                    ++g.wheel;
                    break;
            }
            break;
        case ButtonRelease:
            switch (event->xbutton.button) {
                case 1:
                    g.left = 0;
                    break;
                case 2:
                    g.middle = 0;
                    break;
                case 3:
                    g.right = 0;
                    break;
            }
            break;
        case MotionNotify:
            g.mouseX = event->xmotion.x;
            g.mouseY = event->xmotion.y;
            break;
        case Expose:
            // count is the number of Expose events still to follow, so a batch asks for a single
            // repaint, at its last event.
            if (event->xexpose.count == 0)
                g.repaint = true;
            break;
        case ConfigureNotify:
            // PumpEvents compared the window the event was reported to; this field is the window
            // that was configured, and only our own size counts.
            if (event->xconfigure.window != g.window)
                break;
            g.width = event->xconfigure.width;
            g.height = event->xconfigure.height;
            [[fallthrough]];
        case ReparentNotify: {
            QueryPointer();
            int x = 0, y = 0;
            Window child;
            // A window manager may put the window inside a frame, so positions in the event can be
            // relative to that frame. Translating the window's own corner 0,0 to the root gives
            // desktop coordinates in either case.
            if (XTranslateCoordinates(g.display, g.window, g.root, 0, 0, &x, &y, &child)) {
                g.x = g.interiorX = x;
                g.y = g.interiorY = y;
            }
            break;
        }
        case ClientMessage:
            if (Atom(event->xclient.data.l[0]) == g.wmDeleteWindow)
                g.closeRequested = true;
            break;
    }
}

}  // namespace

void PumpEvents()
{
    if (yX11_PECallback)
        yX11_PECallback();
    if (!g.display)
        return;
    XEvent event;
    for (;;) {
        // ClientMessage has no mask bit, so the mask check cannot return it and a second call asks
        // for it by type. Neither call blocks, and the loop ends when both find nothing.
        if (!XCheckMaskEvent(g.display, kAllEvents, &event) &&
            !XCheckTypedWindowEvent(g.display, g.window, ClientMessage, &event))
            break;
        if (event.xany.window != g.window)
            continue;
        if (event.type < KeyPress || event.type > ClientMessage)
            continue;
        Handle(&event);
    }
}

bool KeyAvailable()
{
    PumpEvents();
    return !g.keys.Empty();
}

// Blocks until a key is queued, polling with a pause of 100 microseconds between pumps so that
// window events are still handled while waiting.
yKeyCode GetKey()
{
    PumpEvents();
    while (g.keys.Empty()) {
        usleep(100);
        PumpEvents();
    }
    return g.keys.Pop();
}

bool IsKeyDown(yKeyCode code)
{
    PumpEvents();
    if (!g.display || code == 0)
        return false;
    char keymap[32];
    XQueryKeymap(g.display, keymap);
    for (int i = 0; i < 32; ++i) {
        for (int j = 0; j < 8; ++j) {
            if (!(keymap[i] & (1 << j)))
                continue;
            // Bit j of byte i stands for keycode 8 * i + j, so byte 4, bit 6 is keycode 38. Column
            // 0 is the unshifted symbol, so a letter key normally matches its lower case code.
            KeySym keysym = XKeycodeToKeysym(g.display, KeyCode(8 * i + j), 0);
            if (KeysymToKey(keysym) == code)
                return true;
        }
    }
    return false;
}

void GetKeyStates(uint8_t* flags, int count)
{
    PumpEvents();
    if (count <= 0)
        return;
    memset(flags, 0, size_t(count));
    if (!g.display)
        return;
    char keymap[32];
    XQueryKeymap(g.display, keymap);
    for (int i = 0; i < 32; ++i) {
        for (int j = 0; j < 8; ++j) {
            if (!(keymap[i] & (1 << j)))
                continue;
            yKeyCode c = KeysymToKey(XKeycodeToKeysym(g.display, KeyCode(8 * i + j), 0));
            // Code 0 means no mapping, and codes at or past count have no slot: with count 29,
            // Shift (28) is reported and Alt (29) is not.
            if (c > 0 && c < count)
                flags[c] = 1;
        }
    }
}

void FlushKeys()
{
    PumpEvents();
    // Pumping first moves keys that have already arrived into the queue, so they are discarded
    // too.
    g.keys.Clear();
}

void GetMouseState(int* x, int* y, int* left, int* middle, int* right, int* wheel)
{
    PumpEvents();
    // The stored position can lie outside the window, for example during a drag, so it is clamped:
    // at width 640, 700 gives 639 and -5 gives 0.
    if (x)
        *x = g.mouseX <= 0 ? 0 : g.mouseX < g.width ? g.mouseX : g.width - 1;
    if (y)
        *y = g.mouseY <= 0 ? 0 : g.mouseY < g.height ? g.mouseY : g.height - 1;
    if (left)
        *left = g.left;
    if (middle)
        *middle = g.middle;
    if (right)
        *right = g.right;
    if (wheel)
        *wheel = g.wheel;
}

void SetMousePosition(int x, int y)
{
    PumpEvents();
    if (!g.display)
        return;
    if (x > g.width - 1)
        x = g.width - 1;
    if (y > g.height - 1)
        y = g.height - 1;
    // The lower limit is applied last, so a width of 0, which makes the upper limit -1, still ends
    // at 0.
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    XWarpPointer(g.display, None, g.window, 0, 0, 0, 0, x, y);
}

// Maps a keysym to the layer's own code, or to 0 when there is none. Handle, IsKeyDown and
// GetKeyStates share it, so queued keys and polled keys use the same set of codes.
yKeyCode KeysymToKey(KeySym k)
{
    switch (k) {
        case XK_BackSpace:
            return 8;
        case XK_Tab:
        case XK_ISO_Left_Tab:
        case XK_KP_Tab:
            return 9;
        case XK_Return:
        case XK_KP_Enter:
            return 13;
        case XK_Escape:
            return 27;
        case XK_Delete:
        case XK_KP_Delete:
            return 7;
        case XK_Home:
        case XK_KP_Home:
            return 14;
        case XK_End:
        case XK_KP_End:
            return 15;
        case XK_Left:
        case XK_KP_Left:
            return 3;
        case XK_Up:
        case XK_KP_Up:
            return 1;
        case XK_Right:
        case XK_KP_Right:
            return 4;
        case XK_Down:
        case XK_KP_Down:
            return 2;
        case XK_Prior:
        case XK_KP_Prior:
            return 5;
        case XK_Next:
        case XK_KP_Next:
            return 6;
        case XK_Insert:
        case XK_KP_Insert:
            return 16;
        case XK_Shift_L:
        case XK_Shift_R:
            return 28;
        case XK_Control_L:
        case XK_Control_R:
        case XK_Multi_key:
            return 30;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Mode_switch:
            return 29;
        case XK_KP_Space:
            return 32;
        case XK_KP_Equal:
            return 61;
        case XK_dead_grave:
            return 96;
        case XK_dead_acute:
            return 180;
        case XK_dead_circumflex:
            return 94;
        case XK_dead_tilde:
            return 126;
    }
    // F1 to F10 take 17 to 26; 27 is Escape, so the range cannot grow to F11.
    if (k >= XK_F1 && k <= XK_F10)
        return yKeyCode(17 + (k - XK_F1));
    if (k >= XK_KP_F1 && k <= XK_KP_F4)
        return yKeyCode(17 + (k - XK_KP_F1));
    // These keypad keysyms run in ASCII order from '*' (42), so keypad 0, six places on, gives 48,
    // which is '0'.
    if (k >= XK_KP_Multiply && k <= XK_KP_9)
        return yKeyCode(42 + (k - XK_KP_Multiply));
    if (k >= 32 && k <= 255)
        return yKeyCode(k);
    return 0;
}

}  // namespace yX11
