// The sound menu: no sound or the platform's 16-bit output, stored in
// VRNConfig::soundDriver. A choice or Esc gives the keyboard back to the
// window that had it and closes the menu.
#pragma once

#include <cstdint>

#include "lib/gui/yButtonGroup.h"

class VRNLook;
class yButtonHighlights;
struct VRNConfig;

class VRNSoundMenu : public yTextButtonGroup {
public:
    VRNSoundMenu();
    bool Create(yWindow* parent, VRNLook* look, VRNConfig* config);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    VRNConfig* config;
    yButtonHighlights* highlights;
};
