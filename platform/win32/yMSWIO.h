// The Windows platform layer: the program entry (WinMain), one main window,
// its message pump, a key queue, the mouse state, a text console drawn into
// the window (the program's standard output) and the DirectDraw display mode.
// Plain functions over one set of module-global state, main thread only.
//
// The layer's own operations that fail return an error text (null on
// success) and leave the current error text alone; the driver that called
// them wraps the text into its own message.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lib/dev/yKeyboard.h"

struct IDirectDrawSurface;

// The game's entry, defined by each program and called by WinMain after the
// window and the console exist (a program that defines main as well would
// start at main and never reach WinMain).
int VRNMain(int argc, char** argv);

// Called by every PumpEvents with GdiFlush's result, before the messages are
// read (null: none).
extern void (*yMSWIO_PMCallback)(int);

namespace yMSWIO {

constexpr int kKeyQueueSize = 256;
constexpr int kConsoleLines = 100;
constexpr int kConsoleColumns = 200;
constexpr int kTitleSize = 80;

// Messages, keys and mouse. Every getter pumps first.
void PumpEvents();
void SleepAndPump(int ms);
void SetTitle(const char* title);
bool KeyAvailable();
yKeyCode GetKey();  // waits for a key
bool IsKeyDown(yKeyCode code);
void GetKeyStates(uint8_t* flags, int count);
void FlushKeys();
void GetMouseState(int* x, int* y, int* left, int* middle, int* right, short* wheel);
int GetWheelStep();
void SetMousePosition(int x, int y);
bool CloseRequested();
bool RepaintNeeded();
HINSTANCE GetInstanceHandle();
HWND GetWindowHandle();
// The virtual key of a key code, or 0.
int KeyToVirtualKey(yKeyCode code);

// The console.
int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ClearConsole();
const char* GetConsoleLine(int line);  // 0..kConsoleLines-1
int GetConsoleLineIndex();
int GetConsoleColumn();
bool ConsoleHasText();

// The display mode.
const char* SetDisplayMode(int width, int height, int bits, bool backBuffer, bool for3D);
void LeaveGraphicsMode();
void LockSurface(int index);  // 0 primary, 1 back
void UnlockSurface(int index);
void FlipSurfaces();
IDirectDrawSurface* GetSurface(int index);
void* GetLockedPointer(int index);  // null while not locked
int GetSurfacePitch();
bool IsGraphicsMode();

// Surface-format flags of the mode.
enum : uint32_t {
    kFormat32For24 = 0x1,  // 32-bit pixels for a 24-bit request
    kFormatBGR = 0x2,
    kFormat555 = 0x4,
};
uint32_t GetSurfaceFormat();
// The format flags from a surface's pixel description: true and *flags, or
// false for a format the drivers cannot draw into.
bool PixelFormatFlags(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue,
                      uint32_t* flags);

// The sound driver's wave output, reset and closed by WinMain's clean-up
// (null: none).
void SetWaveDevice(HWAVEOUT device);
void CloseWaveDevice();

// The command line's arguments after the program name: blanks separate them;
// one that begins with a double quote runs to the next one (both dropped) or
// to the end.
std::vector<std::string> SplitCommandLine(const char* commandLine);
// The window title from the module's file name: after its last '\' or ':',
// cut at its last '.' unless that is its first character; at most size - 1
// characters.
void TitleFromModuleName(const char* moduleName, char* title, int size);

}  // namespace yMSWIO
