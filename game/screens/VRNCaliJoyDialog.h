// The joystick calibration dialog: the player moves the stick through its
// range and releases it while a plot shows the range found so far; OK copies
// the joystick's six calibration values into the caller's array. The dialog
// only sets done: its owner closes it.
#pragma once

#include "lib/gui/yDialog.h"

class VRNLook;
class yFontVBI;
class yJoystick;
class yTextButton;

// The plot of a calibration: a decade grid over the ranges found, the centre
// as a magenta cross and the four limits as red labels.
class VRNCaliJoyGraphics : public yWindow {
public:
    VRNCaliJoyGraphics();
    bool Create(yWindow* parent, int x, int y, int width, int height, yJoystick* joystick);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    // Off screen through a bitmap of the display, straight into the region
    // when none can be made.
    void Draw(yRegion* region) override;
    void Plot(yRegion* region);

    yJoystick* joystick;
    float shown[6];
    yFontVBI* labelFont;
};

// Brightness (0..100) of the grid lines every 1, 10, .. 100000 for a plot
// whose larger range is 4 m.
void CalibrationGridLevels(float m, float levels[6]);

class VRNCaliJoyDialog : public yDialog {
public:
    VRNCaliJoyDialog();
    // Begins the joystick's calibration; calibration receives the six
    // values when the player confirms.
    bool Create(yWindow* parent, VRNLook* look, yJoystick* joystick, float calibration[6]);
    // Before confirmation only ends the calibration.
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    yTextButton* okButton;
    yJoystick* joystick;
    float* calibration;
    bool calibrating;
    bool done;
};
