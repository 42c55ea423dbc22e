// The stand-alone message box: its own display connection, a text and one
// or two buttons, answered by mouse or keys.
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstring>

#include "lib/base/yError.h"
#include "platform/x11/yX11.h"
#include "platform/x11/yX11State.h"

namespace yX11 {

namespace {

// Item 0 is the text and items 1 and 2 are the buttons; the focus index and the result, index
// minus 1, rest on this order. Sizes are in pixels without the window border.
struct Item {
    const char* text;
    int width, height;
    int x, y;
    Window window;
};

// Calls f(start, length) for every line; a '\n' at the very end makes no
// empty last line.
template <typename F>
int ForEachLine(const char* text, F f)
{
    // An empty text still yields one line of length 0, so the count is at least 1. "a\n\nb" gives
    // three lines with an empty middle one, and "a\n" gives one. The pieces point into text and
    // are not zero-terminated, hence the length.
    int count = 0;
    const char* p = text;
    for (;;) {
        const char* end = strchr(p, '\n');
        int length = end ? int(end - p) : int(strlen(p));
        f(p, length, count);
        ++count;
        if (!end || end[1] == 0)
            break;
        p = end + 1;
    }
    return count;
}

// Loads libX11 for the box. A box often shows the current error text (text
// may be that very buffer), so a failed load leaves the text as it was.
bool LoadKeepingError()
{
    const char* current = GetError();
    char saved[kMaxErrorLength + 1];
    snprintf(saved, sizeof saved, "%s", current ? current : "");
    if (LoadX11Library())
        return true;
    if (current)
        SetError(saved);
    else
        ClearError();
    return false;
}

}  // namespace

// Blocks until the box is answered and returns 0 for button1 or 1 for button2; -1 means that the
// box could not be shown. A null button2 leaves one button. Escape, the window manager's close
// request and a destroyed window count as the last button, so they give 1 with two buttons and 0
// with one.
int ShowMessageBox(const char* title, const char* text, const char* button1, const char* button2)
{
    if (!LoadKeepingError())
        return -1;
    if (!title)
        title = "";
    if (!text)
        text = "";
    if (!button1)
        button1 = "OK";
    Display* d = XOpenDisplay(g.displayName);
    if (!d)
        return -1;
    // The handler is process-wide, not per connection. It replaces Xlib's default one, which ends
    // the program on a protocol error.
    XSetErrorHandler(RecordXError);
    XFontStruct* font = XLoadQueryFont(d, "fixed");
    if (!font) {
        XCloseDisplay(d);
        return -1;
    }
    const int lineHeight = font->ascent + font->descent;

    Item items[3] = {};
    items[0].text = text;
    items[1].text = button1;
    items[2].text = button2;
    const int n = button2 ? 3 : 2;
    const int buttons = n - 1;
    for (int i = 0; i < n; ++i) {
        int widest = 0;
        int lines = ForEachLine(items[i].text, [&](const char* s, int length, int) {
            int w = XTextWidth(font, s, length);
            if (w > widest)
                widest = w;
        });
        // 20 leaves 10 pixels at either side of the widest line; 6 leaves 3 above and 3 below,
        // which paint uses as its first offset.
        items[i].width = widest + 20;
        items[i].height = lines * lineHeight + 6;
    }
    int buttonSum = 0, tallest = 0;
    for (int i = 1; i < n; ++i) {
        buttonSum += items[i].width + 10;
        if (items[i].height > tallest)
            tallest = items[i].height;
    }
    int boxWidth = items[0].width;
    int titleWidth = XTextWidth(font, title, int(strlen(title))) + 120;
    if (titleWidth > boxWidth)
        boxWidth = titleWidth;
    if (buttonSum > boxWidth)
        boxWidth = buttonSum;
    int boxHeight = items[0].height + tallest + 10;
    // Not negative, as boxWidth is at least buttonSum. It is shared out evenly, with the button
    // centred in its share: widths 50 and 60 give a buttonSum of 130, so in a box of 230 free is
    // 100 and the buttons start at 4 + 0 + 25 + 0 = 29 and 4 + 60 + 25 + 50 = 139.
    int free = boxWidth - buttonSum;
    items[0].x = (boxWidth - items[0].width) / 2;
    items[0].y = 0;
    int before = 0;
    for (int i = 1; i < n; ++i) {
        items[i].x = 4 + before + free / (2 * buttons) + free * (i - 1) / buttons;
        items[i].y = items[0].height + 4;
        before += items[i].width + 10;
    }

    int screen = DefaultScreen(d);
    unsigned long white = WhitePixel(d, screen), black = BlackPixel(d, screen);
    int boxX = (DisplayWidth(d, screen) - boxWidth) / 2;
    int boxY = (DisplayHeight(d, screen) - boxHeight) / 2;
    // The box and its items select the same events. Mouse events on an item carry its window and
    // coordinates relative to it, which the loop below relies on.
    XSetWindowAttributes attributes;
    attributes.background_pixel = black;
    attributes.border_pixel = white;
    attributes.event_mask =
        KeyPressMask | ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
    const unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask;
    Window box =
        XCreateWindow(d, RootWindow(d, screen), boxX, boxY, unsigned(boxWidth), unsigned(boxHeight),
                      1, CopyFromParent, InputOutput, nullptr, mask, &attributes);
    for (int i = 0; i < n; ++i) {
        items[i].window = XCreateWindow(d, box, items[i].x, items[i].y, unsigned(items[i].width),
                                        unsigned(items[i].height), 1, CopyFromParent, InputOutput,
                                        nullptr, mask, &attributes);
        XMapWindow(d, items[i].window);
    }

    char titleCopy[kNameSize];
    snprintf(titleCopy, sizeof titleCopy, "%s", title);
    char className[kNameSize];
    snprintf(className, sizeof className, "mbox_%s", title);
    XSizeHints* sizeHints = XAllocSizeHints();
    XClassHint* classHint = XAllocClassHint();
    XTextProperty name = {};
    char* list[1] = {titleCopy};
    bool ok = sizeHints && classHint && XStringListToTextProperty(list, 1, &name);
    if (ok) {
        sizeHints->flags = USPosition | USSize | PPosition | PSize | PMinSize | PMaxSize;
        sizeHints->x = boxX;
        sizeHints->y = boxY;
        sizeHints->width = sizeHints->min_width = sizeHints->max_width = boxWidth;
        sizeHints->height = sizeHints->min_height = sizeHints->max_height = boxHeight;
        classHint->res_name = className;
        classHint->res_class = className;
        XSetWMProperties(d, box, &name, &name, nullptr, 0, sizeHints, nullptr, classHint);
    }
    if (name.value)
        XFree(name.value);
    if (classHint)
        XFree(classHint);
    if (sizeHints)
        XFree(sizeHints);
    if (!ok) {
        XDestroyWindow(d, box);
        XFreeFont(d, font);
        XCloseDisplay(d);
        return -1;
    }
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // With this protocol announced, closing the box arrives as a ClientMessage; without it the
    // window manager may cut the connection. Xlib takes format 32 data as longs, which matches
    // Atom.
    XChangeProperty(d, box, protocols, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&deleteWindow), 1);
    XMapWindow(d, box);

    // Stays within 1..buttons, so the text, item 0, never gets the frame or the inverted colours.
    int focus = 1;
    bool pressed = false;
    int result = -1;
    auto itemOf = [&](Window w) {
        for (int i = 0; i < n; ++i)
            if (items[i].window == w)
                return i;
        return w == box ? n : -1;  // n: the box itself
    };
    // Zero width and height mean the whole window, and True asks for an Expose event, so drawing
    // happens in one place, the Expose case.
    auto repaint = [&](int i) { XClearArea(d, items[i].window, 0, 0, 0, 0, True); };
    auto paint = [&](int i) {
        bool inverted = i == focus && pressed;
        unsigned long fg = inverted ? black : white, bg = inverted ? white : black;
        XGCValues values;
        values.font = font->fid;
        values.foreground = bg;
        values.background = bg;
        GC gc = XCreateGC(d, items[i].window, GCFont | GCForeground | GCBackground, &values);
        XFillRectangle(d, items[i].window, gc, 0, 0, unsigned(items[i].width),
                       unsigned(items[i].height));
        XSetForeground(d, gc, fg);
        // XDrawRectangle covers one pixel more than the given size, so from 1 with width - 3 the
        // frame ends at width - 2, one pixel inside the edge.
        if (i == focus)
            XDrawRectangle(d, items[i].window, gc, 1, 1, unsigned(items[i].width - 3),
                           unsigned(items[i].height - 3));
        ForEachLine(items[i].text, [&](const char* s, int length, int line) {
            int x = (items[i].width - XTextWidth(font, s, length)) / 2;
            XDrawString(d, items[i].window, gc, x, 3 + font->ascent + line * lineHeight, s, length);
        });
        XFreeGC(d, gc);
    };

    while (result < 0) {
        XEvent event;
        XNextEvent(d, &event);
        int i = itemOf(event.xany.window);
        if (i < 0)
            continue;
        switch (event.type) {
            case Expose:
                // A count above 0 announces more Expose events for this window; paint redraws the
                // whole item, so the last one is enough.
                if (event.xexpose.count == 0 && i < n)
                    paint(i);
                break;
            case ButtonPress:
                if (i >= 1 && i < n) {
                    int old = focus;
                    focus = i;
                    pressed = true;
                    repaint(old);
                    repaint(focus);
                }
                break;
            case ButtonRelease:
                // The press grabs the pointer, so the release comes to the same window even when
                // the pointer has left it. The bounds test makes a release outside cancel the
                // click.
                if (i == focus && pressed) {
                    pressed = false;
                    repaint(focus);
                    if (event.xbutton.x >= 0 && event.xbutton.y >= 0 &&
                        event.xbutton.x < items[i].width && event.xbutton.y < items[i].height)
                        result = focus - 1;
                }
                break;
            case KeyPress: {
                char buffer[32];
                KeySym keysym = 0;
                XLookupString(&event.xkey, buffer, sizeof buffer, &keysym, nullptr);
                int old = focus;
                // A key cancels a held mouse press, so the later release gives no answer.
                if (pressed) {
                    pressed = false;
                    repaint(focus);
                }
                if (keysym == XK_Right || keysym == XK_Down) {
                    if (focus < buttons)
                        ++focus;
                } else if (keysym == XK_Left || keysym == XK_Up) {
                    if (focus > 1)
                        --focus;
                } else if (keysym == XK_Tab) {
                    // Wraps round: 1 to 2 and 2 to 1 with two buttons; with one it stays 1. The
                    // arrow keys stop at the ends instead.
                    focus = focus % buttons + 1;
                } else if (keysym == XK_Return || keysym == XK_KP_Enter) {
                    result = focus - 1;
                } else if (keysym == XK_Escape) {
                    result = buttons - 1;
                }
                if (focus != old) {
                    repaint(old);
                    repaint(focus);
                }
                break;
            }
            case ClientMessage:
                if (Atom(event.xclient.data.l[0]) == deleteWindow)
                    result = buttons - 1;
                break;
            case DestroyNotify:
                // The windows are already gone, so this exit skips XDestroyWindow and frees just
                // the font and the connection.
                XFreeFont(d, font);
                XCloseDisplay(d);
                return buttons - 1;
        }
    }
    XDestroyWindow(d, box);
    XFreeFont(d, font);
    XCloseDisplay(d);
    return result;
}

}  // namespace yX11
