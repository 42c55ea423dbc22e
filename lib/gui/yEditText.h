// A one-line edit field. While active and enabled it takes typed characters
// (up to maxLength), Left, Right, Home, End, Backspace and Delete, and a
// press in it places the cursor; the text scrolls to keep the cursor shown.
#pragma once

#include "lib/gui/yFixedText.h"

class yEditText : public yFixedText {
public:
    yEditText();
    bool Create(yWindow* parent, int x, int y, yToolsLook* look, const char* text, int maxLength,
                int width, int height, int insetX, int insetY, uint32_t flags, int level,
                yRegion* display);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    void Draw(yRegion* region) override;
    void StateChanged(int reason) override;

    int textX;   // x of the first character in the field
    int cursor;  // -1 while the field is not editable
    bool wasActive;
};
