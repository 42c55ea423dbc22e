// Dialogs holding a column of buttons: text buttons polled by TakeClicked,
// or radio buttons of which one is checked.
#pragma once

#include <cstdint>

#include "lib/gui/yDialog.h"

class yTextButton;
class yRadioButton;

class yTextButtonGroup : public yDialog {
public:
    yTextButtonGroup();
    // Margins below 0 take the look's.
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, int count, const char** texts,
                uint32_t style, const char* title, int marginX, int marginY, uint32_t flags,
                int level, yRegion* display);
    void Close() override;

    int TakeClicked();  // the first clicked button (latch cleared), -1 when none
    int GetPressed();   // the first pressed button, -1 when none

    yTextButton** buttons;
    int count;
};

class yRadioButtonGroup : public yDialog {
public:
    yRadioButtonGroup();
    // checked outside 0..count-1 checks no button.
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, int count, const char** texts,
                int checked, uint32_t style, const char* title, int marginX, int marginY,
                uint32_t flags, int level, yRegion* display);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    // An index outside the group is ignored.
    void SetChecked(int index);

    yRadioButton** buttons;
    int count;
    int checked;
    bool changed;  // the user checked a button
};
