// A glyph button (arrows, scroll-bar thumbs, the dialog's control buttons)
// sized and drawn by the look for its kind (ySpecialButtonKind).
#pragma once

#include "lib/gui/yButton.h"

class yToolsLook;

class ySpecialButton : public yButton {
public:
    ySpecialButton();
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, int kind, uint32_t flags,
                int level, yRegion* display);
    void Draw(yRegion* region) override;
    void StateChanged(int reason) override;

    yToolsLook* look;
    int kind;
};
