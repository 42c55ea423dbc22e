// The DirectDraw display mode: an exclusive full-screen mode with a primary
// surface and, for double buffering, one attached back buffer.
#include <ddraw.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/win32/yMSWIOLib.h"
#include "platform/win32/yMSWIOState.h"

namespace yMSWIO {

namespace {

// Undoes the half-made mode before it writes the text, so the window is back in place when
// SetDisplayMode returns the error. The text lives in g.error and lasts until the next failure
// overwrites it.
const char* Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* Fail(const char* format, ...)
{
    LeaveGraphicsMode();
    va_list args;
    va_start(args, format);
    vsnprintf(g.error, sizeof g.error, format, args);
    va_end(args);
    return g.error;
}

// Gives null for an index other than 0 and 1 as well as for a surface that does not exist;
// LockSurface and UnlockSurface rely on this as their range check.
LPDIRECTDRAWSURFACE Surface(int index)
{
    return index == 0 ? g.primary : index == 1 ? g.back : nullptr;
}

// The repaint flag goes up even if Restore then fails, because the pixels of a lost surface are
// gone either way.
HRESULT CheckSurface(LPDIRECTDRAWSURFACE surface)
{
    HRESULT result = surface->IsLost();
    if (result == DDERR_SURFACELOST) {
        g.repaint = true;
        result = surface->Restore();
    }
    return result;
}

}  // namespace

// Compares the masks exactly and leaves *flags alone when it returns false. A 32-bit surface with
// red 0xFF, green 0xFF00 and blue 0xFF0000 gives 1 | 2 = 3; a 16-bit one with 0x7C00, 0x03E0 and
// 0x001F gives 4.
bool PixelFormatFlags(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue,
                      uint32_t* flags)
{
    if (bitCount == 16) {
        if (red == 0xF800 && green == 0x07E0 && blue == 0x001F) {
            *flags = 0;
            return true;
        }
        if (red == 0x7C00 && green == 0x03E0 && blue == 0x001F) {
            *flags = kFormat555;
            return true;
        }
        return false;
    }
    if (bitCount == 24 || bitCount == 32) {
        uint32_t f = bitCount == 32 ? uint32_t(kFormat32For24) : 0u;
        if (red == 0xFF0000 && green == 0xFF00 && blue == 0xFF) {
            *flags = f;
            return true;
        }
        if (red == 0xFF && green == 0xFF00 && blue == 0xFF0000) {
            *flags = f | kFormatBGR;
            return true;
        }
    }
    return false;
}

const char* SetDisplayMode(int width, int height, int bits, bool backBuffer, bool for3D)
{
    if (g.graphicsMode)
        LeaveGraphicsMode();
    PumpEvents();

    const char* missing = nullptr;
    // DirectDrawCreate is a null pointer until this load succeeds. No mode has been entered yet,
    // so these failures write g.error directly instead of going through Fail.
    switch (LoadWinLibrary(&ddrawLibrary, &missing)) {
        case kLoaded:
            break;
        case kLibraryMissing:
            snprintf(g.error, sizeof g.error,
                     "DDRAW.DLL not found\nDirectX probably not installed correctly\n");
            return g.error;
        case kEntryMissing:
            snprintf(g.error, sizeof g.error, "Function %s do not exist in DDRAW.DLL\n", missing);
            return g.error;
    }

    ClearConsole();
    // Set before any DirectDraw object exists: LeaveGraphicsMode returns at once while
    // graphicsMode is false, so a Fail further down could not put the window back.
    g.graphicsMode = true;
    g.directDrawMode = true;
    // Bytes per row, rounded up: 640 pixels at 24 bits give (15360 + 7) / 8 = 1920. This is a
    // first value that the surface's own pitch replaces below.
    g.pitch = (width * bits + 7) / 8;
    g.format = 0;
    // Must be read before the window is restyled and stretched over the screen, since
    // LeaveGraphicsMode goes back to this rectangle.
    GetWindowRect(g.window, &g.savedWindowRect);
    SetWindowLongA(g.window, GWL_STYLE, WS_SYSMENU);
    SetWindowPos(g.window, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                 GetSystemMetrics(SM_CYSCREEN), SWP_NOZORDER | SWP_FRAMECHANGED);
    PumpEvents();

    HRESULT result = DirectDrawCreate(nullptr, &g.directDraw, nullptr);
    if (result != DD_OK) {
        g.directDraw = nullptr;
        return Fail("DirectDraw Object cannot be created (%lXh)\n", result);
    }
    result = g.directDraw->SetCooperativeLevel(
        g.window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT);
    if (result != DD_OK)
        return Fail("DirectDraw Cooperative Level cannot be set (%lXh)\n", result);
    int modeBits = bits;
    result = g.directDraw->SetDisplayMode(width, height, bits);
    // A refused 24-bit mode is tried once more with 32 bits, so 640 pixels then take 2560 bytes a
    // row instead of 1920.
    if (result != DD_OK && bits == 24) {
        modeBits = 32;
        result = g.directDraw->SetDisplayMode(width, height, 32);
        if (result == DD_OK) {
            g.pitch = width * 4;
            g.format |= kFormat32For24;
        }
    }
    if (result != DD_OK) {
        return Fail("DirectDraw Display Mode not available: %dx%d - %d Bit (%lXh)\n", width, height,
                    bits, result);
    }
    // modeBits is the depth really set, 32 after the fallback, so SetModeAgain repeats the request
    // that worked and not the refused one.
    g.modeWidth = width;
    g.modeHeight = height;
    g.modeBits = modeBits;

    DDSURFACEDESC desc;
    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    if (backBuffer) {
        desc.dwFlags |= DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
    }
    if (for3D)
        desc.ddsCaps.dwCaps |= DDSCAPS_3DDEVICE;
    result = g.directDraw->CreateSurface(&desc, &g.primary, nullptr);
    if (result != DD_OK) {
        g.primary = nullptr;
        return Fail("DirectDraw Surface cannot be created (%lXh)\n", result);
    }
    if (backBuffer) {
        DDSCAPS caps = {DDSCAPS_BACKBUFFER};
        result = g.primary->GetAttachedSurface(&caps, &g.back);
        if (result != DD_OK) {
            g.back = nullptr;
            return Fail("DirectDraw Back Buffer Surface not available (%lXh)\n", result);
        }
    }

    memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    // What the surface reports wins over the computed values; if the call fails or a field is not
    // flagged as valid, the computed pitch and format stay.
    if (g.primary->GetSurfaceDesc(&desc) == DD_OK) {
        if (desc.dwFlags & DDSD_PITCH)
            g.pitch = int(desc.lPitch);
        const DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
        if ((desc.dwFlags & DDSD_PIXELFORMAT) && (pf.dwFlags & DDPF_RGB)) {
            uint32_t flags = 0;
            if (!PixelFormatFlags(pf.dwRGBBitCount, pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask,
                                  &flags)) {
                return Fail("unsupported pixel format\n");
            }
            g.format = flags;
        }
    }

    UpdateWindow(g.window);
    PumpEvents();
    // Cleared after the last pump, so a repaint request raised while the mode was being set up
    // does not reach the caller.
    g.repaint = false;
    return nullptr;
}

// The unlocks come first because UnlockSurface finds the surfaces through g.back and g.primary.
// Null pointers are skipped, so a second call does nothing.
void ReleaseDirectDraw()
{
    UnlockSurface(1);
    UnlockSurface(0);
    g.back = nullptr;  // belongs to the primary
    if (g.primary) {
        g.primary->Release();
        g.primary = nullptr;
    }
    if (g.directDraw) {
        g.directDraw->Release();
        g.directDraw = nullptr;
    }
}

void LeaveGraphicsMode()
{
    if (!g.graphicsMode)
        return;
    PumpEvents();
    if (g.directDrawMode) {
        ReleaseDirectDraw();
        // The flags go down before SetWindowPos, which sends messages to the window procedure
        // before it returns; code run from there already sees window mode.
        g.graphicsMode = false;
        g.directDrawMode = false;
        const RECT& r = g.savedWindowRect;
        SetWindowLongA(g.window, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        // SetWindowPos takes a size, not a corner: left 100 and right 740 give a width of 640.
        SetWindowPos(g.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_FRAMECHANGED);
        RedrawWindow(g.window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    } else {
        g.graphicsMode = false;
        InvalidateRect(g.window, nullptr, FALSE);
    }
    PumpEvents();
    g.repaint = false;
}

// Gives DD_OK when there is nothing to restore. The back buffer is looked at only once the primary
// is usable, so the first failure is the one returned.
HRESULT RestoreSurfaces()
{
    if (!g.primary)
        return DD_OK;
    HRESULT result = CheckSurface(g.primary);
    if (result == DD_OK && g.back)
        result = CheckSurface(g.back);
    return result;
}

void SetModeAgain()
{
    if (g.directDraw && g.active)
        g.directDraw->SetDisplayMode(DWORD(g.modeWidth), DWORD(g.modeHeight), DWORD(g.modeBits));
}

// The format must hold exactly one unsigned conversion, such as %X, for the result. ExitProcess
// does not return, so callers carry on below as if their call had succeeded.
void FatalDirectDrawError(const char* format, HRESULT result)
{
    LeaveGraphicsMode();
    char text[256];
    snprintf(text, sizeof text, format, unsigned(result));
    MessageBoxA(nullptr, text, nullptr, MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);
    ExitProcess(1);
}

// Locks are not counted: locking a locked surface does nothing, and one UnlockSurface ends it. The
// surface test must stay first, as it keeps a bad index away from lockedPointer.
void LockSurface(int index)
{
    LPDIRECTDRAWSURFACE surface = Surface(index);
    if (!surface || g.lockedPointer[index])
        return;
    DDSURFACEDESC desc;
    HRESULT result;
    // A lost surface is tried again without limit, with messages pumped between the tries; any
    // other failure ends the program. The description is cleared each time because Lock writes
    // into it.
    for (;;) {
        memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        result = surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        if (result != DDERR_SURFACELOST)
            break;
        PumpEvents();
    }
    if (result != DD_OK)
        FatalDirectDrawError("DirectDraw Surface cannot be locked (%Xh)\n", result);
    g.lockedPointer[index] = desc.lpSurface;
}

void UnlockSurface(int index)
{
    LPDIRECTDRAWSURFACE surface = Surface(index);
    if (surface && g.lockedPointer[index]) {
        surface->Unlock(nullptr);
        g.lockedPointer[index] = nullptr;
    }
}

// Does nothing without a back buffer. Both surfaces are unlocked because DirectDraw does not flip
// locked ones, so pointers from GetLockedPointer are stale afterwards and the caller must lock
// again before drawing.
void FlipSurfaces()
{
    if (!g.back)
        return;
    UnlockSurface(0);
    UnlockSurface(1);
    HRESULT result;
    while ((result = g.primary->Flip(nullptr, DDFLIP_WAIT)) == DDERR_SURFACELOST)
        PumpEvents();
    if (result != DD_OK)
        FatalDirectDrawError("Flipping DirectDraw Surfaces failed (%Xh)\n", result);
}

IDirectDrawSurface* GetSurface(int index)
{
    return Surface(index);
}

void* GetLockedPointer(int index)
{
    return index == 0 || index == 1 ? g.lockedPointer[index] : nullptr;
}

int GetSurfacePitch()
{
    return g.pitch;
}

bool IsGraphicsMode()
{
    return g.graphicsMode;
}

uint32_t GetSurfaceFormat()
{
    return g.format;
}

}  // namespace yMSWIO
