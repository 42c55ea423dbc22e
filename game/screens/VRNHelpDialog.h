// The help screen: every control and the goal of the game in the interface
// language, in a scrollable text window that fills its parent and takes all
// keys. Its opener does not keep it: it closes itself on its close button,
// Esc or F1.
#pragma once

#include <cstdint>

#include "lib/gui/yMLTextWindow.h"

class VRNLook;

class VRNHelpDialog : public yMLTextWindow {
public:
    VRNHelpDialog();
    bool Create(yWindow* parent, VRNLook* look);
    // Arrows, Space, Enter, the page keys, Home, End and the wheel scroll;
    // while mouse bits are set the steps are paced to one per 50 ms.
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    uint32_t lastStepTime;
};
