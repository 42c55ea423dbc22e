/*
 * Places the pointer sprite so that its hot spot, copied from the look, stays under the mouse as
 * input arrives.
 */
#include "lib/gui/yMousePointer.h"

#include "lib/gui/yToolsLook.h"

yMousePointer::yMousePointer() : hotX(0), hotY(0)
{
}

bool yMousePointer::Create(yWindow* parentWindow, yToolsLook* look, int z, yRegion* displayRegion)
{
    hotX = look->GetPointerHotX();
    hotY = look->GetPointerHotY();
    return ySprite::Create(parentWindow, 0, 0, look->GetPointerBitmap(), look->GetPointerKey(),
                           kWindowSaveUnder | kWindowTransparent, z, displayRegion);
}

bool yMousePointer::HandleInput(int x, int y, bool, uint32_t, bool*, int*)
{
    // Input arrives relative to the window, so its corner is added back: with x1 100, x 7 and hotX
    // 2 the new left edge is 105.
    Move(x1 + x - hotX, y1 + y - hotY);
    return true;
}
