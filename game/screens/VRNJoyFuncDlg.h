// The axes and buttons of a joystick given to the nine driving functions:
// one row per function with its control and its alternative, each opened in
// a chooser that also picks the control the player moves or presses.
#pragma once

#include <cstdint>

#include "lib/gui/yDialog.h"

struct VRNConfig;
class VRNLook;
class yButtonHighlights;
class yFixedText;
class yJoystick;
class yTextButton;
class yToolsLook;

// Value fields hold at most this many bytes, the terminator included.
constexpr int kFieldLength = 24;

// A value field: text padded with blanks to width, between the bytes 0x82
// and 0x83.
void MakeValueField(char* out, int size, const char* text, int width);

// A text button (kFieldLength bytes of text) and a label; width 0: the
// look's for the text.
yTextButton* NewTextButton(yWindow* parent, yToolsLook* look, const char* text, int x, int y,
                           int width);
yFixedText* NewLabel(yWindow* parent, yToolsLook* look, const char* text, int x, int y, int width);

// Whether child is still one of parent's children (a pointer kept to a
// sibling dialog may outlive it when the parent closes them all).
bool HasChild(const yWindow* parent, const yWindow* child);

class VRNSelJoyControlDlg : public yDialog {
public:
    static constexpr int kCodes = 32;

    VRNSelJoyControlDlg();
    bool Create(yWindow* parent, VRNLook* look, int number, yJoystick* joystick, int currentCode);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    yTextButton* buttons[kCodes];  // by control code; null where no code
    yJoystick* joystick;
    int number;
    yButtonHighlights* highlights;
    bool firstRound;
    float lastAxis[kCodes];
    int32_t chosen;  // -1 until a control is chosen
};

class VRNJoyFuncDlg : public yDialog {
public:
    static constexpr int kFunctions = 9;

    VRNJoyFuncDlg();
    // number: the joystick's number 1..4, whose block of config it edits.
    bool Create(yWindow* parent, VRNLook* look, VRNConfig* config, yJoystick* joystick, int number);
    // Closes an open chooser too.
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Refresh();

    yFixedText* functionLabel[kFunctions];
    yTextButton* controlButton[kFunctions];
    yFixedText* orLabel[kFunctions];
    yTextButton* altButton[kFunctions];
    yTextButton* okButton;
    yTextButton* resetButton;
    yButtonHighlights* highlights;
    VRNConfig* config;
    yJoystick* joystick;
    int number;
    VRNSelJoyControlDlg* chooser;
    int chooserColumn;  // 0 controls, 1 alternative controls
    int chooserFunction;

private:
    uint8_t* Cell(int column, int function);
};
