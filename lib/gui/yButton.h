// The clickable base of every widget and dialog. A click completes when the
// left button is released inside the clickable area (the window minus the
// insets) after a press there; the owner reads and clears the clicked latch.
#pragma once

#include <cstdint>

#include "lib/gui/yWindow.h"

// Reasons passed to StateChanged.
constexpr int kButtonPressChanged = 1;
constexpr int kButtonEnableChanged = 3;
constexpr int kButtonHighlightChanged = 4;

class yButton : public yWindow {
public:
    yButton();

    bool Create(yWindow* parent, int x, int y, int width, int height, int insetX, int insetY,
                uint32_t flags, int level, yRegion* display);

    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    virtual void StateChanged(int reason);

    void SetEnabled(bool enabled);
    void SetHighlighted(bool highlighted);
    // A programmatic click over the next two HandleInput calls.
    void Click();

    bool IsEnabled() const { return enabled; }
    bool IsHighlighted() const { return highlighted; }
    bool IsPressed() const { return pressed; }
    bool InClickableArea(int x, int y) const;

    int insetX;
    int insetY;
    int pending;  // 0 none, 1 press next, 2 release next
    bool pressed;
    bool clicked;  // latch: set when a click completes

protected:
    bool enabled;
    bool highlighted;
};
