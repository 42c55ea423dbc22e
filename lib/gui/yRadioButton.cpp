/*
 * Builds radio and check buttons on the text button, with the look supplying default sizes and
 * insets and drawing the result. Create stores the checked state before the base window exists,
 * and later changes go through SetChecked, which repaints only when the value differs. A radio
 * button leaves the click latch for other code, while a check button consumes it in its own input
 * handling and toggles.
 */
#include "lib/gui/yRadioButton.h"

#include "lib/gui/yToolsLook.h"

yRadioButton::yRadioButton() : checked(false)
{
}

bool yRadioButton::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                          const char* initial, int maxChars, bool on, int width, int height,
                          int insetLeft, int insetTop, uint32_t createFlags, int z,
                          yRegion* displayRegion)
{
    // The look measures a null label as an empty string; the text button still receives the
    // original pointer.
    const char* t = initial ? initial : "";
    checked = on;
    // Zero width or height selects the look's size, but an inset must be negative to do so,
    // because 0 is a usable inset.
    return yTextButton::Create(parentWindow, x, y, toolsLook, initial, maxChars,
                               width ? width : toolsLook->RadioButtonWidth(t),
                               height ? height : toolsLook->RadioButtonHeight(),
                               insetLeft < 0 ? toolsLook->RadioButtonInsetX() : insetLeft,
                               insetTop < 0 ? toolsLook->RadioButtonInsetY() : insetTop,
                               createFlags, z, displayRegion);
}

void yRadioButton::SetChecked(bool on)
{
    if (on == checked)
        return;
    checked = on;
    Invalidate();
}

void yRadioButton::Draw(yRegion* region)
{
    look->DrawRadioButton(region, GetWidth(), GetHeight(), GetText(), enabled, highlighted, pressed,
                          checked);
}

bool yCheckButton::Create(yWindow* parentWindow, int x, int y, yToolsLook* toolsLook,
                          const char* initial, int maxChars, bool on, int width, int height,
                          int insetLeft, int insetTop, uint32_t createFlags, int z,
                          yRegion* displayRegion)
{
    const char* t = initial ? initial : "";
    checked = on;
    return yTextButton::Create(parentWindow, x, y, toolsLook, initial, maxChars,
                               width ? width : toolsLook->CheckButtonWidth(t),
                               height ? height : toolsLook->CheckButtonHeight(),
                               insetLeft < 0 ? toolsLook->CheckButtonInsetX() : insetLeft,
                               insetTop < 0 ? toolsLook->CheckButtonInsetY() : insetTop,
                               createFlags, z, displayRegion);
}

bool yCheckButton::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key)
{
    if (!yButton::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    // Clearing the latch makes one click toggle once; left set, the next input call would toggle
    // again. Code that polls clicked afterwards finds it false and has to read checked.
    if (clicked) {
        clicked = false;
        SetChecked(!checked);
    }
    return true;
}

void yCheckButton::Draw(yRegion* region)
{
    look->DrawCheckButton(region, GetWidth(), GetHeight(), GetText(), enabled, highlighted, pressed,
                          checked);
}
