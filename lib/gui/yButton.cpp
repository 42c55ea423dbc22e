/*
 * Turns mouse state into a press and a latched click, one HandleInput call at a time. A real press
 * starts and ends with the mouse buttons, while one requested through Click is played out by the
 * pending counter, which takes precedence over the mouse. Both paths set the same pressed and
 * clicked fields and report through StateChanged, which does nothing here and is there for derived
 * classes to override.
 */
#include "lib/gui/yButton.h"

#include "lib/dev/yMouse.h"

yButton::yButton()
    : insetX(0),
      insetY(0),
      pending(0),
      pressed(false),
      clicked(false),
      enabled(true),
      highlighted(false)
{
}

bool yButton::Create(yWindow* parentWindow, int x, int y, int width, int height, int insetLeft,
                     int insetTop, uint32_t createFlags, int z, yRegion* displayRegion)
{
    insetX = insetLeft < 0 ? 0 : insetLeft;
    insetY = insetTop < 0 ? 0 : insetTop;
    pressed = clicked = highlighted = false;
    pending = 0;
    enabled = true;
    return yWindow::Create(parentWindow, x, y, width, height, createFlags, z, displayRegion);
}

bool yButton::InClickableArea(int x, int y) const
{
    // The insets apply on both sides: with width 100 and insetX 10, x from 10 to 89 counts.
    return x >= insetX && x < GetWidth() - insetX && y >= insetY && y < GetHeight() - insetY;
}

bool yButton::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int*)
{
    if (pending) {
        if (pending == 1) {
            Activate();
            pressed = true;
            pending = 2;
        } else {
            pressed = false;
            clicked = true;
            pending = 0;
        }
        StateChanged(kButtonPressChanged);
    } else if (!pressed) {
        if (!inside)
            return true;
        if (!*handled && (buttons & kMouseLeftPressed)) {
            Activate();
            if (enabled && InClickableArea(x, y)) {
                pressed = true;
                StateChanged(kButtonPressChanged);
            }
        }
    } else if (!(buttons & kMouseLeftHeld)) {
        pressed = false;
        // A release outside the area, or one already handled by another window, ends the press
        // without a click.
        if (inside && !*handled && InClickableArea(x, y))
            clicked = true;
        StateChanged(kButtonPressChanged);
    }
    if (inside)
        *handled = true;
    return true;
}

void yButton::StateChanged(int)
{
}

void yButton::SetEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    pressed = false;
    clicked = false;
    // A disabled button must not report a click that was still under way.
    if (!on)
        pending = 0;
    StateChanged(kButtonEnableChanged);
}

void yButton::SetHighlighted(bool on)
{
    if (on == highlighted)
        return;
    highlighted = on;
    StateChanged(kButtonHighlightChanged);
}

void yButton::Click()
{
    // Ignored while a press is under way, so a second request cannot restart the sequence.
    if (enabled && !pressed && pending == 0)
        pending = 1;
}
