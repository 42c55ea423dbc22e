/*
 * Takes the desktop colour from the look once, at creation, and fills the region with that stored
 * colour on each draw; pressing, releasing and latching a click are left to yButton.
 */
#include "lib/gui/yBackgroundWindow.h"

#include "lib/gfx/yRegion.h"
#include "lib/gui/yToolsLook.h"

yBackgroundWindow::yBackgroundWindow() : look(nullptr), pixel(0)
{
}

bool yBackgroundWindow::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                               int width, int height, uint32_t createFlags, int z,
                               yRegion* displayRegion)
{
    look = toolsLook;
    pixel = look->GetDesktopColor();
    return yButton::Create(parentWindow, x, y, width, height, 0, 0, createFlags, z, displayRegion);
}

void yBackgroundWindow::Draw(yRegion* region)
{
    region->Clear(pixel);
}
