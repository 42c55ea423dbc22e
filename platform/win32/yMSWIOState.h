// The Windows layer's module state, shared by its source files.
#pragma once

#include <ddraw.h>
#include <windows.h>

#include <csetjmp>

#include "lib/dev/yKeyQueue.h"
#include "platform/win32/yMSWIO.h"

namespace yMSWIO {

struct State {
    HINSTANCE instance;
    HWND window;
    HDC dc;  // the class has its own DC
    int exitCode;

    LPDIRECTDRAW directDraw;
    LPDIRECTDRAWSURFACE primary;
    LPDIRECTDRAWSURFACE back;  // null without one
    void* lockedPointer[2];    // primary, back
    int pitch;
    uint32_t format;
    int modeWidth, modeHeight, modeBits;  // as set, for setting it again

    bool graphicsMode, directDrawMode, repaint, closeRequested, active, runInBackground, timerTick;
    RECT savedWindowRect;
    int desktopWidth, desktopHeight, clientWidth, clientHeight;

    yKeyQueue<kKeyQueueSize> keys;

    int mouseX, mouseY, mouseLeft, mouseMiddle, mouseRight;
    short wheel;

    char console[kConsoleLines][kConsoleColumns + 1];
    int line, column;
    HFONT font;
    int lineHeight, charWidth;

    char title[kTitleSize];
    char className[kTitleSize];
    jmp_buf quitJump;
    bool quitJumpSet;
    char error[256];
};

extern State g;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The typed character a key-down message queues, or 0.
yKeyCode KeyFromMessage(WPARAM virtualKey, LPARAM lParam);
void QueueKey(yKeyCode code);
void PaintConsole(HDC dc);
// Releases the surfaces and the DirectDraw object (WinMain's clean-up).
void ReleaseDirectDraw();
// Restores lost surfaces (the repaint flag goes up); DD_OK, DDERR_WRONGMODE
// while the mode is gone, or another failure.
HRESULT RestoreSurfaces();
// Sets the mode of SetDisplayMode again after another program changed it.
void SetModeAgain();
// A DirectDraw failure while drawing: back to the window, a system-modal
// box, exit code 1.
[[noreturn]] void FatalDirectDrawError(const char* format, HRESULT result);

}  // namespace yMSWIO
