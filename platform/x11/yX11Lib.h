// Entry points of the X libraries, loaded at run time by file name. Each
// table is one list of rows in the order the loader resolves them; the
// lists declare the typed pointers (in namespace yX11, so calls inside the
// layer and the drivers read like plain Xlib calls) and drive the loader.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/xf86vmode.h>

// ROW(return type, name, parameter list)
#define YX11_X11_TABLE(ROW)                                                                        \
    ROW(XClassHint*, XAllocClassHint, (void))                                                      \
    ROW(XSizeHints*, XAllocSizeHints, (void))                                                      \
    ROW(XWMHints*, XAllocWMHints, (void))                                                          \
    ROW(int, XChangeGC, (Display*, GC, unsigned long, XGCValues*))                                 \
    ROW(int, XChangeProperty, (Display*, Window, Atom, Atom, int, int, const unsigned char*, int)) \
    ROW(int, XChangeWindowAttributes, (Display*, Window, unsigned long, XSetWindowAttributes*))    \
    ROW(Bool, XCheckMaskEvent, (Display*, long, XEvent*))                                          \
    ROW(Bool, XCheckTypedWindowEvent, (Display*, Window, int, XEvent*))                            \
    ROW(int, XClearArea, (Display*, Window, int, int, unsigned int, unsigned int, Bool))           \
    ROW(int, XCloseDisplay, (Display*))                                                            \
    ROW(int, XConfigureWindow, (Display*, Window, unsigned int, XWindowChanges*))                  \
    ROW(int, XCopyArea,                                                                            \
        (Display*, Drawable, Drawable, GC, int, int, unsigned int, unsigned int, int, int))        \
    ROW(Pixmap, XCreateBitmapFromData,                                                             \
        (Display*, Drawable, const char*, unsigned int, unsigned int))                             \
    ROW(Colormap, XCreateColormap, (Display*, Window, Visual*, int))                               \
    ROW(GC, XCreateGC, (Display*, Drawable, unsigned long, XGCValues*))                            \
    ROW(XImage*, XCreateImage,                                                                     \
        (Display*, Visual*, unsigned int, int, int, char*, unsigned int, unsigned int, int, int))  \
    ROW(Cursor, XCreatePixmapCursor,                                                               \
        (Display*, Pixmap, Pixmap, XColor*, XColor*, unsigned int, unsigned int))                  \
    ROW(Window, XCreateWindow,                                                                     \
        (Display*, Window, int, int, unsigned int, unsigned int, unsigned int, int, unsigned int,  \
         Visual*, unsigned long, XSetWindowAttributes*))                                           \
    ROW(int, XDestroyWindow, (Display*, Window))                                                   \
    ROW(char*, XDisplayName, (const char*))                                                        \
    ROW(int, XDrawPoint, (Display*, Drawable, GC, int, int))                                       \
    ROW(int, XDrawRectangle, (Display*, Drawable, GC, int, int, unsigned int, unsigned int))       \
    ROW(int, XDrawString, (Display*, Drawable, GC, int, int, const char*, int))                    \
    ROW(int, XFillRectangle, (Display*, Drawable, GC, int, int, unsigned int, unsigned int))       \
    ROW(int, XFree, (void*))                                                                       \
    ROW(int, XFreeColormap, (Display*, Colormap))                                                  \
    ROW(int, XFreeCursor, (Display*, Cursor))                                                      \
    ROW(int, XFreeFont, (Display*, XFontStruct*))                                                  \
    ROW(int, XFreeGC, (Display*, GC))                                                              \
    ROW(int, XFreePixmap, (Display*, Pixmap))                                                      \
    ROW(Status, XGetGeometry,                                                                      \
        (Display*, Drawable, Window*, int*, int*, unsigned int*, unsigned int*, unsigned int*,     \
         unsigned int*))                                                                           \
    ROW(XImage*, XGetSubImage,                                                                     \
        (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int, XImage*,    \
         int, int))                                                                                \
    ROW(XVisualInfo*, XGetVisualInfo, (Display*, long, XVisualInfo*, int*))                        \
    ROW(int, XGrabKeyboard, (Display*, Window, Bool, int, int, Time))                              \
    ROW(int, XGrabPointer, (Display*, Window, Bool, unsigned int, int, int, Window, Cursor, Time)) \
    ROW(Atom, XInternAtom, (Display*, const char*, Bool))                                          \
    ROW(KeySym, XKeycodeToKeysym, (Display*, KeyCode, int))                                        \
    ROW(XFontStruct*, XLoadQueryFont, (Display*, const char*))                                     \
    ROW(int, XLookupString, (XKeyEvent*, char*, int, KeySym*, XComposeStatus*))                    \
    ROW(int, XMapWindow, (Display*, Window))                                                       \
    ROW(int, XNextEvent, (Display*, XEvent*))                                                      \
    ROW(Display*, XOpenDisplay, (const char*))                                                     \
    ROW(int, XPutImage,                                                                            \
        (Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int))         \
    ROW(int, XQueryKeymap, (Display*, char*))                                                      \
    ROW(Bool, XQueryPointer,                                                                       \
        (Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*))               \
    ROW(XErrorHandler, XSetErrorHandler, (XErrorHandler))                                          \
    ROW(int, XSetForeground, (Display*, GC, unsigned long))                                        \
    ROW(int, XSetLineAttributes, (Display*, GC, unsigned int, int, int, int))                      \
    ROW(int, XSetPlaneMask, (Display*, GC, unsigned long))                                         \
    ROW(void, XSetWMProperties,                                                                    \
        (Display*, Window, XTextProperty*, XTextProperty*, char**, int, XSizeHints*, XWMHints*,    \
         XClassHint*))                                                                             \
    ROW(int, XStoreColor, (Display*, Colormap, XColor*))                                           \
    ROW(Status, XStringListToTextProperty, (char**, int, XTextProperty*))                          \
    ROW(int, XSync, (Display*, Bool))                                                              \
    ROW(int, XTextWidth, (XFontStruct*, const char*, int))                                         \
    ROW(Bool, XTranslateCoordinates, (Display*, Window, Window, int, int, int*, int*, Window*))    \
    ROW(int, XUngrabKeyboard, (Display*, Time))                                                    \
    ROW(int, XUngrabPointer, (Display*, Time))                                                     \
    ROW(int, XUnmapWindow, (Display*, Window))                                                     \
    ROW(int, XWarpPointer,                                                                         \
        (Display*, Window, Window, int, int, unsigned int, unsigned int, int, int))                \
    ROW(void, _XEatData, (Display*, unsigned long))                                                \
    ROW(void, _XFlush, (Display*))                                                                 \
    ROW(int, _XRead, (Display*, char*, long))                                                      \
    ROW(Status, _XReply, (Display*, xReply*, int, Bool))                                           \
    ROW(void, _XSend, (Display*, const char*, long))

// The MIT-SHM entry points. A row's name is also turned into the string given to dlsym, so it must
// be spelled exactly as the library exports it. One name that cannot be found fails the whole
// load, so adding a row for an entry point that some versions lack would cost those systems shared
// memory altogether. The parameter list has its own parentheses so that its commas do not split it
// into several macro arguments.
#define YX11_XEXT_TABLE(ROW)                                                                     \
    ROW(Bool, XShmAttach, (Display*, XShmSegmentInfo*))                                          \
    ROW(XImage*, XShmCreateImage,                                                                \
        (Display*, Visual*, unsigned int, int, char*, XShmSegmentInfo*, unsigned int,            \
         unsigned int))                                                                          \
    ROW(Pixmap, XShmCreatePixmap,                                                                \
        (Display*, Drawable, char*, XShmSegmentInfo*, unsigned int, unsigned int, unsigned int)) \
    ROW(Bool, XShmDetach, (Display*, XShmSegmentInfo*))                                          \
    ROW(int, XShmPixmapFormat, (Display*))                                                       \
    ROW(Bool, XShmPutImage,                                                                      \
        (Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int, Bool)) \
    ROW(Bool, XShmQueryVersion, (Display*, int*, int*, Bool*))

// The video mode entry points, kept apart from the other lists because they come from a library
// with its own loader: a system without it fails only LoadXf86vmLibrary, while the X11 and Xext
// pointers stay usable. The return and parameter types must match the real functions exactly. The
// loader copies a bare address into the pointer, so the compiler cannot notice a wrong type, and
// the call would pass its arguments wrongly.
#define YX11_XF86VM_TABLE(ROW)                                                           \
    ROW(Bool, XF86VidModeGetAllModeLines, (Display*, int, int*, XF86VidModeModeInfo***)) \
    ROW(Bool, XF86VidModeGetModeLine, (Display*, int, int*, XF86VidModeModeLine*))       \
    ROW(Bool, XF86VidModeGetViewPort, (Display*, int, int*, int*))                       \
    ROW(Bool, XF86VidModeQueryExtension, (Display*, int*, int*))                         \
    ROW(Bool, XF86VidModeQueryVersion, (Display*, int*, int*))                           \
    ROW(Bool, XF86VidModeSetViewPort, (Display*, int, int, int))                         \
    ROW(Bool, XF86VidModeSwitchToMode, (Display*, int, XF86VidModeModeInfo*))

namespace yX11 {

#define YX11_DECLARE_ROW(ret, name, params) extern ret(*name) params;
// These variables hide the global Xlib functions of the same names for unqualified calls inside
// yX11. Since the lookup finds a variable and not a function, the compiler does not add the global
// function through the argument types either. A call written with a leading :: would name the real
// function and need the library at link time. The pointers start as null, so calling one before
// its loader has succeeded crashes.
YX11_X11_TABLE(YX11_DECLARE_ROW)
YX11_XEXT_TABLE(YX11_DECLARE_ROW)
YX11_XF86VM_TABLE(YX11_DECLARE_ROW)
#undef YX11_DECLARE_ROW

// Each loader opens its library once (later calls return true at once); on
// failure it sets the error text and returns false.
bool LoadX11Library();
// InitMitShm calls this before anything else, so shared memory is set up only when every Xext row
// has resolved. A failed attempt leaves the library's handle null, which means that the next call
// tries again from the start, with whatever file name is set by then.
bool LoadXextLibrary();
// Needed before the first call through an XF86VidMode pointer. Rows are resolved from top to
// bottom and the loader stops at the first name it cannot find, so a false result means that none
// of these pointers may be used, even though some may no longer be null.
bool LoadXf86vmLibrary();

// File names for the next load, kept by pointer.
void SetX11LibraryName(const char* name);
// Replaces the default libXext.so.6. Because the string is not copied, it must stay valid and
// unchanged through any later load attempt, which also puts the name in its error text. A call
// after a successful load has no effect on the pointers, as the loader sees its handle and returns
// before looking at the name.
void SetXextLibraryName(const char* name);
// Replaces the default libXxf86vm.so.1 and has to be called before LoadXf86vmLibrary succeeds to
// matter. The name goes to dlopen as it is: with a slash it is taken as a path, without one the
// system's library search applies. It must not be null, since dlopen takes null to mean the
// running program itself.
void SetXf86vmLibraryName(const char* name);

}  // namespace yX11
