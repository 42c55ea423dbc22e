// Radio and check buttons: a text button with a box. A radio button's click
// only sets the clicked latch (its group or owner checks it); a check button
// toggles itself on every click.
#pragma once

#include "lib/gui/yFixedText.h"

class yRadioButton : public yTextButton {
public:
    yRadioButton();
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, const char* text, int maxLength,
                bool checked, int width, int height, int insetX, int insetY, uint32_t flags,
                int level, yRegion* display);
    virtual void SetChecked(bool checked);
    void Draw(yRegion* region) override;

    bool IsChecked() const { return checked; }

    bool checked;
};

class yCheckButton : public yRadioButton {
public:
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, const char* text, int maxLength,
                bool checked, int width, int height, int insetX, int insetY, uint32_t flags,
                int level, yRegion* display);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Draw(yRegion* region) override;
};
