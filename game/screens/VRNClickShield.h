// A window in front of a menu's buttons that takes every mouse press over
// the menu while a dialog the menu keeps is open, so that a click beside
// the dialog reaches no button of the menu. Draws nothing.
#pragma once

#include "lib/gui/yWindow.h"

class VRNClickShield : public yWindow {
public:
    // Covers the whole parent, in front of its other children.
    bool Create(yWindow* parent);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
};

// Keeps *shield in front of parent while `needed`, and gone otherwise.
// False with the error when it cannot be made.
bool KeepClickShield(yWindow* parent, VRNClickShield** shield, bool needed);
