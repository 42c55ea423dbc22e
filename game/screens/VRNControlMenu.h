// The control menu of the options: per player the input device, the
// gearbox and, for a joystick, its force feedback, calibration and the
// assignment of its axes and buttons. Everything is edited in place in the
// configuration record; the options screen decides what is kept.
#pragma once

#include <cstdint>

#include "lib/gui/yButtonGroup.h"
#include "lib/gui/yDialog.h"

struct VRNConfig;
class VRNCaliJoyDialog;
class VRNLook;
class yButtonHighlights;
class yFixedText;
class yJoystick;
class yTextButton;

class VRNControlMenu : public yDialog {
public:
    VRNControlMenu();
    // joysticks: the application's four, null where missing.
    bool Create(yWindow* parent, VRNLook* look, VRNConfig* config, yJoystick** joysticks);
    // Closes the calibration dialogs it opened, which end their calibration.
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Refresh();

    yFixedText* playerLabel[2];
    yFixedText* deviceLabel[2];
    yTextButton* deviceButton[2];
    yTextButton* calibrateButton[2];  // null when no joystick needs calibration
    yFixedText* ffLabel[2];
    yTextButton* ffButton[2];
    yTextButton* axesButton[2];
    yFixedText* shiftLabel[2];
    yTextButton* shiftButton[2];
    yTextButton* okButton;
    yButtonHighlights* highlights;
    VRNConfig* config;
    yJoystick** joysticks;
    int shownDevice[2];
    int shownFfMode[2];
    int shownGearbox[2];
    VRNCaliJoyDialog* calibrationDialogs[4];

private:
    bool MakePlayer(int player, int top, bool withCalibrate, int* bottom);
    bool OpenSubDialogs(int player);
};

// The six devices of one player; a device chosen here is taken from the
// other player.
class VRNInputDeviceMenu : public yTextButtonGroup {
public:
    VRNInputDeviceMenu();
    bool Create(yWindow* parent, VRNLook* look, VRNConfig* config, int player,
                yJoystick** joysticks);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    VRNConfig* config;
    int player;
    yJoystick** joysticks;
    yButtonHighlights* highlights;
};

// The shown text of a player's device, padded to 10 characters.
const char* DeviceText(int player, int code);
