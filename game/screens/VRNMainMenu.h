// The main menu: New Game, Load, Save, Continue, Options, Help and Exit.
// Its dialogs stand beside it on its parent; their results are polled
// every step, and while one of them is open the menu takes no click. It
// reports one action to the front-end loop.
#pragma once

#include <cstdint>

#include "lib/gui/yButtonGroup.h"
#include "lib/gui/yDialog.h"

class VRNClickShield;
class VRNLoadSaveMenu;
class VRNStartGameDlg;
class yButtonHighlights;
class yTextButton;

// "Do you really want to exit?" Yes or No; Esc answers No.
class VRNQuitDialog : public yDialog {
public:
    VRNQuitDialog();
    bool Create(yWindow* parent);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    yTextButton* yesButton;
    yTextButton* noButton;
    yButtonHighlights* highlights;
    int32_t result;  // 0 open, 1 yes, 2 no
};

class VRNMainMenu : public yTextButtonGroup {
public:
    enum Button { kNewGame, kLoadGame, kSaveGame, kContinue, kOptions, kHelp, kExit, kButtons };

    VRNMainMenu();
    bool Create(yWindow* parent);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    yButtonHighlights* highlights;
    VRNStartGameDlg* startGameDialog;
    VRNLoadSaveMenu* loadSaveMenu;
    VRNQuitDialog* quitDialog;
    int32_t action;  // 0 none, 1 play, 2 options, 3 quit
    int32_t level;   // -1: continue the game in hand
    int32_t players;
    VRNClickShield* shield;

private:
    void UpdateButtons();
    void HighlightResume();
    bool Save(int slot, const char* description);
};
