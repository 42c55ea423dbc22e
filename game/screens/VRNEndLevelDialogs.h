// The dialogs that end a level: time up, level complete, all levels done.
// The game loop makes one over the game window, steps the window until
// result is set, then closes and deletes it. Once a result is set a dialog
// fills no background, so the game's picture under it stays as it was.
#pragma once

#include "lib/gui/yDialog.h"

class VRNLook;
class yButtonHighlights;
class yTextButton;

// Retry or drive on without a clock. Esc does nothing: the player must choose.
class VRNTimeOutDialog : public yDialog {
public:
    VRNTimeOutDialog();
    bool Create(yWindow* parent, VRNLook* look);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    bool GetBackgroundColor(uint32_t* pixel) override;

    yTextButton* retryButton;
    yTextButton* continueButton;
    yButtonHighlights* highlights;
    int result;  // 0 open, 1 Retry, 2 Continue
};

// The race time and, with two players, each player's flags. OK or Esc.
class VRNLevelMadeDialog : public yDialog {
public:
    VRNLevelMadeDialog();
    // timeMs below 0 shows as 0; players above 2 show the first two.
    bool Create(yWindow* parent, VRNLook* look, int level, int timeMs, int players,
                const int collected[2]);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    bool GetBackgroundColor(uint32_t* pixel) override;

    yTextButton* okButton;
    yButtonHighlights* highlights;
    int result;  // 0 open, 1 OK
};

// After the last level. OK or Esc.
class VRNAllLevelsMadeDlg : public yDialog {
public:
    VRNAllLevelsMadeDlg();
    bool Create(yWindow* parent, VRNLook* look);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;
    bool GetBackgroundColor(uint32_t* pixel) override;

    yTextButton* okButton;
    yButtonHighlights* highlights;
    int result;  // 0 open, 1 OK
};
