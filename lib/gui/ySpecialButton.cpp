/*
 * Connects a button to the look by a kind number, which selects its size, its insets and its
 * drawing.
 */
#include "lib/gui/ySpecialButton.h"

#include "lib/gui/yToolsLook.h"

ySpecialButton::ySpecialButton() : look(nullptr), kind(0)
{
}

bool ySpecialButton::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                            int buttonKind, uint32_t createFlags, int z, yRegion* displayRegion)
{
    // The look and kind are stored first because the arguments of the base call read them.
    look = toolsLook;
    kind = buttonKind;
    return yButton::Create(parentWindow, x, y, look->SpecialButtonWidth(kind),
                           look->SpecialButtonHeight(kind), look->SpecialButtonInsetX(kind),
                           look->SpecialButtonInsetY(kind), createFlags, z, displayRegion);
}

void ySpecialButton::Draw(yRegion* region)
{
    look->DrawSpecialButton(region, GetWidth(), GetHeight(), kind, enabled, highlighted, pressed);
}

void ySpecialButton::StateChanged(int)
{
    // Draw depends on enabled, highlighted and pressed, so a change is repainted whatever its
    // reason.
    Invalidate();
}
