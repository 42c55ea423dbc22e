// The question shown before the save file is made for the first time: the
// file's path in the highlight font, OK and Cancel. Esc does nothing; the
// owner reads result and closes the dialog.
#pragma once

#include "lib/gui/yDialog.h"

class VRNLook;
class yButtonHighlights;
class yTextButton;

class VRNSaveConfigDialog : public yDialog {
public:
    VRNSaveConfigDialog();
    bool Create(yWindow* parent, VRNLook* look, const char* path);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    yTextButton* okButton;
    yTextButton* cancelButton;
    yButtonHighlights* highlights;
    int result;  // 0 open, 1 OK, 2 Cancel
};
