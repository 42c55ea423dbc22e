// The options screen's way to the control menu: it opens the menu over
// parent for the record and the joysticks and hands back the window's id,
// which the screen watches like those of its other sub-menus.
#pragma once

#include <cstdint>

class VRNLook;
class yJoystick;
class yWindow;
struct VRNConfig;

// *windowId 0: no window was opened. False with the menu's error text.
bool OpenControlMenu(yWindow* parent, VRNLook* look, VRNConfig* config, yJoystick** joysticks,
                     uint32_t* windowId);
