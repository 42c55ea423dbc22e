// The X11 platform layer: plain functions over one set of module-global
// state (one display connection, one game window), used by the Linux
// graphics drivers, their keyboard and mouse, and the game core. Every X
// call goes through the entry-point tables of yX11Lib.h.
//
// Operations that fail set the error text, the one the drivers report, and
// return false or null.
#pragma once

#include <cstdint>

#include "lib/dev/yKeyboard.h"
#include "platform/x11/yX11Lib.h"

// Called by every PumpEvents before the X events are read (null: none).
extern void (*yX11_PECallback)();

namespace yX11 {

// Picks the visual for OpenWindow. On false it has set the error text that
// OpenWindow fails with.
typedef bool (*VisualChooser)(Display* display, int screen, XVisualInfo** out);

struct VidModeState;

// Display, window and full screen.
void SetDisplayName(const char* name);  // kept by pointer; null: environment
bool OpenWindow(int width, int height, const char* title, VisualChooser chooser, bool hidePointer,
                bool allowF11, bool allowPseudoColor, int minWidth, int minHeight, int maxWidth,
                int maxHeight);
void CloseWindow();
bool IsWindowOpen();
Display* GetDisplay();
Window GetWindowHandle();
int GetWindowX();
int GetWindowY();
int GetWindowWidth();
int GetWindowHeight();
int GetMinWindowWidth();
int GetMinWindowHeight();
int GetMaxWindowWidth();
int GetMaxWindowHeight();
void SetFullScreen(bool on);
bool IsFullScreen();
VidModeState* EnterVidMode(Display* display, int screen, Window window, int minWidth, int minHeight,
                           int maxWidth, int maxHeight, bool hidePointer);
void LeaveVidMode(VidModeState* state);
// kind 1: a two-by-two dot, 2: a cross, anything else: invisible.
Cursor CreateCursor(Display* display, Window window, int kind);
bool RepaintNeeded();
bool CloseRequested();
// The code of the last X error met (-1 for code 0), 0 after ClearXError.
int GetLastXError();
void ClearXError();

// Events, keys and mouse.
constexpr int kKeyQueueSize = 128;
void PumpEvents();
bool KeyAvailable();
yKeyCode GetKey();  // waits for a key
bool IsKeyDown(yKeyCode code);
void GetKeyStates(uint8_t* flags, int count);
void FlushKeys();
void GetMouseState(int* x, int* y, int* left, int* middle, int* right, int* wheel);
void SetMousePosition(int x, int y);
yKeyCode KeysymToKey(KeySym keysym);

// Pixels of the window's visual.
uint32_t RGBToPixel(uint8_t r, uint8_t g, uint8_t b);
void PixelToRGB(uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b);
uint32_t GetRedMask();
uint32_t GetGreenMask();
uint32_t GetBlueMask();
int GetBytesPerPixel();
bool IsPseudoColor();
void StoreColor(uint32_t pixel, uint8_t r, uint8_t g, uint8_t b);
void DrawPoint(int x, int y, uint32_t pixel);
void FillRectangle(int x, int y, int width, int height, uint32_t pixel);
uint32_t ReadScreenPixel(int x, int y);  // 0 outside the desktop

// An image in client memory or in a MIT-SHM segment.
struct yX11Image {
    int width;
    int height;
    int bytesPerLine;
    void* data;
    XImage* image;         // shared-memory images only
    XShmSegmentInfo* shm;  // shared-memory images only
    void* ownBuffer;       // the heap block the record owns, or null
};

bool InitMitShm();
// bytesPerLine 0: width x bytes per pixel. With a buffer the image is plain
// and the pixels stay the caller's.
bool CreateImage(yX11Image* out, int width, int height, int bytesPerLine, void* buffer);
void DestroyImage(yX11Image* image);
bool ImageUsesShm(const yX11Image* image);
void PutImage(yX11Image* image, int srcX, int srcY, int width, int height, int dstX, int dstY);
void PutImageKeyed(yX11Image* image, int srcX, int srcY, int width, int height, int dstX, int dstY,
                   uint32_t key);
void ReadScreenImage(yX11Image* image, int dstX, int dstY, int width, int height, int x, int y);
bool GrabScreen(yX11Image* out, bool select, bool hideWindow);
// The index of the chosen button (0 or 1), or -1 when no box can be shown.
int ShowMessageBox(const char* title, const char* text, const char* button1, const char* button2);

}  // namespace yX11
