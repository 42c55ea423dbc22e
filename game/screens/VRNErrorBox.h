// A modal message box with one OK button: start-up errors and warnings and
// the refusals of the screens. It closes itself when OK is clicked; no key
// reaches the windows below it while it is open.
#pragma once

#include "lib/gui/yDialog.h"

class VRNLook;
class yButtonHighlights;
class yTextButton;

class VRNErrorBox : public yDialog {
public:
    VRNErrorBox();
    // title null: "Error" / "Fehler". The text is wrapped at 37 characters.
    bool Create(yWindow* parent, VRNLook* look, const char* text, const char* title);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    yTextButton* okButton;
};

// Wrapping width of the game's message boxes.
constexpr int kMessageWidth = 37;

// Centres a window on its parent.
void CenterOnParent(yWindow* window);

// A dialog's highlight grid of one row without Tab movement; null (with
// the error) when it cannot be made.
yButtonHighlights* MakeGrid(int cols);
// Releases the grid (Done, then free) and clears the field; null is fine.
void ReleaseGrid(yButtonHighlights** highlights);
