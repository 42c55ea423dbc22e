// The seven saved-game slots: in load mode a filled slot is chosen, in save
// mode any slot and then its description (and, before the save file first
// exists, the save-settings question). The menu only reports the choice;
// the main menu copies the game and writes the file.
#pragma once

#include <cstdint>

#include "lib/gui/yButtonGroup.h"
#include "lib/gui/yDialog.h"

class VRNClickShield;
class VRNSaveConfigDialog;
class yButtonHighlights;
class yEditText;
class yTextButton;

// The description of a save slot: an edit field for 31 characters and OK.
class VRNSaveDescriptionDlg : public yDialog {
public:
    static constexpr int kLength = 31;

    VRNSaveDescriptionDlg();
    // text: the caller's buffer of kLength + 1 bytes, shown and, on OK,
    // replaced by the field's text.
    bool Create(yWindow* parent, char* text);
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    char* text;
    yEditText* editField;
    yTextButton* okButton;
    int32_t result;  // 0 open, 1 OK, 2 cancelled
};

class VRNLoadSaveMenu : public yTextButtonGroup {
public:
    static constexpr int kSlots = 7;

    VRNLoadSaveMenu();
    bool Create(yWindow* parent, bool saveMode);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    bool saveMode;
    VRNSaveDescriptionDlg* descriptionDialog;
    VRNSaveConfigDialog* saveConfigDialog;
    int32_t result;  // 0 open, 1 load, 2 save, 3 cancelled
    int32_t slot;
    char* description;  // 32 bytes once a slot was chosen for saving
    yButtonHighlights* highlights;
    VRNClickShield* shield;
};

// Copies at most 31 characters of src into a buffer of 32 and terminates it.
void CopyDescription(char* dst, const char* src);
