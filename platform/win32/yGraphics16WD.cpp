/*
 * Switches the display to a 16-bit full-screen mode and hands out one region for each surface that
 * the library draws into. GraphicsOn picks the mode, builds the conversion tables if the surface
 * is 555, fills the shared hook and then creates the regions, which reach the surface through that
 * hook. Mouse and keyboard are made on request and last until GraphicsOff, which also frees the
 * regions and leaves the mode.
 */
#include "platform/win32/yGraphics16WD.h"

#include <new>

#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "platform/win32/yKeyboardMSW.h"
#include "platform/win32/yMSWIO.h"
#include "platform/win32/yMouseMSW.h"

namespace {

// The regions' lock: the layer's, which ends the program when a surface
// cannot be locked; null while the surface does not exist.
uint8_t* LockForDrawing(void*, int index)
{
    yMSWIO::LockSurface(index);
    return static_cast<uint8_t*>(yMSWIO::GetLockedPointer(index));
}

}  // namespace

yGraphics16WD::~yGraphics16WD()
{
    // Only objects are freed here. The display mode is left by GraphicsOff, so Done has to run
    // first while a mode is on.
    FreeRegions();
    DoneDelete(&mouse);
    DoneDelete(&keyboard);
}

bool yGraphics16WD::Init()
{
    // The pointers are overwritten without being freed, so this belongs on a fresh object, before
    // GraphicsOn.
    frontRegion = backRegion = nullptr;
    mouse = nullptr;
    keyboard = nullptr;
    to555 = to565 = nullptr;
    pixelAspect = 1.0f;
    return BuildShadeTable();
}

void yGraphics16WD::Done()
{
    GraphicsOff();
}

bool yGraphics16WD::IsOn()
{
    return frontRegion != nullptr;
}

void yGraphics16WD::FreeRegions()
{
    // Regions go before the tables because the hook they were given points to those tables. On 565
    // surfaces both tables are null and the deletes do nothing.
    DoneDelete(&backRegion);
    DoneDelete(&frontRegion);
    delete[] to555;
    delete[] to565;
    to555 = to565 = nullptr;
}

bool yGraphics16WD::GraphicsOn(yRegion** out, int requestWidth, int requestHeight,
                               bool doubleBuffer, int, int, int, int)
{
    *out = nullptr;
    int modeWidth, modeHeight;
    // The size is checked before the running mode is touched, so an invalid request leaves that
    // mode on.
    if (!GLScreenSize(requestWidth, requestHeight, &modeWidth, &modeHeight)) {
        SetErrorF("16WD: invalid resolution %dx%d\n", requestWidth, requestHeight);
        return false;
    }
    if (IsOn())
        GraphicsOff();
    // In a 640-wide mode, a request of 320 or less is doubled and width becomes 320, while 400
    // gets the full 640. The height is never halved.
    pixelDoubled = requestWidth <= modeWidth / 2;
    width = pixelDoubled ? modeWidth / 2 : modeWidth;
    height = modeHeight;
    if (const char* error =
            yMSWIO::SetDisplayMode(modeWidth, modeHeight, 16, doubleBuffer, false)) {
        SetError(error);
        return false;
    }
    const bool format555 = (yMSWIO::GetSurfaceFormat() & yMSWIO::kFormat555) != 0;
    if (format555) {
        to555 = new (std::nothrow) uint16_t[65536];
        to565 = new (std::nothrow) uint16_t[65536];
        // Either allocation may have failed alone; FreeRegions copes with one null table.
        if (!to555 || !to565) {
            FreeRegions();
            yMSWIO::LeaveGraphicsMode();
            OutOfMemory();
            return false;
        }
        BuildWD555Tables(to555, to565);
    }
    // The regions receive the hook's address, so it is filled before they are made. The pitch can
    // be read only once the mode is set.
    hook.lock = &LockForDrawing;
    hook.context = this;
    hook.pitch = yMSWIO::GetSurfacePitch();
    hook.to555 = to555;
    hook.to565 = to565;
    for (int index = 0; index < (doubleBuffer ? 2 : 1); index++) {
        yRegion16WD* region = NewRegion16WD(format555, pixelDoubled);
        if (!region ||
            !region->Init(width, height, 0, 0, 0, 0, width, height, this, &hook, index)) {
            // This region is not yet in a member, so FreeRegions would miss it; a front region
            // from the first pass is freed there.
            delete region;
            FreeRegions();
            yMSWIO::LeaveGraphicsMode();
            return false;
        }
        (index == 0 ? frontRegion : backRegion) = region;
    }
    // The ratio assumes a 4:3 screen: 640x480 gives 1.0, and 320x480 with doubled pixels gives
    // 0.5.
    pixelAspect = float(width * 3.0 / (height * 4.0));
    *out = frontRegion;
    return true;
}

yRegion* yGraphics16WD::GetScreenRegion()
{
    return frontRegion;
}

yRegion* yGraphics16WD::GetBackRegion()
{
    return backRegion;
}

void yGraphics16WD::Present()
{
    yMSWIO::FlipSurfaces();
}

int yGraphics16WD::GetWidth()
{
    return width;
}

int yGraphics16WD::GetHeight()
{
    return height;
}

bool yGraphics16WD::RepaintNeeded()
{
    return yMSWIO::RepaintNeeded();
}

bool yGraphics16WD::CloseRequested()
{
    return yMSWIO::CloseRequested();
}

void yGraphics16WD::GraphicsOff()
{
    // Pointers handed out by SetupMouse, SetupKeyboard and GraphicsOn end here. GraphicsOn also
    // comes this way when a mode is already on, so callers must set up input again afterwards.
    DoneDelete(&keyboard);
    DoneDelete(&mouse);
    FreeRegions();
    yMSWIO::LeaveGraphicsMode();
    pixelAspect = 1.0f;
}

bool yGraphics16WD::SetupMouse(yMouse** out)
{
    // Later calls return the same mouse. It takes the doubling state at creation, so GraphicsOn
    // has to come first. After a failure the pointer is null and the next call tries again.
    if (!mouse)
        mouse = NewInit<yMouseMSW>([&](yMouseMSW* m) { return m->Init(false, pixelDoubled != 0); });
    if (out)
        *out = mouse;
    return mouse != nullptr;
}

yMouse* yGraphics16WD::GetMouse()
{
    return mouse;
}

bool yGraphics16WD::SetupKeyboard(yKeyboard** out)
{
    if (!keyboard)
        keyboard = NewInit<yKeyboardMSW>([](yKeyboardMSW* k) { return k->Init(); });
    if (out)
        *out = keyboard;
    return keyboard != nullptr;
}

yKeyboard* yGraphics16WD::GetKeyboard()
{
    return keyboard;
}

float yGraphics16WD::GetPixelAspect()
{
    return pixelAspect;
}
