// The new-game dialog: a radio button per level showing the level's icon
// with its number glowing over it (green when open, magenta when locked),
// the number of players and OK. A locked level refuses with a rule box.
#pragma once

#include <cstdint>

#include "lib/gui/yDialog.h"
#include "lib/gui/yRadioButton.h"

class VRNLook;
class VRNSGMLevelButton;
class yButtonHighlights;
class yFontVBI;
class yTextButton;

// The icon window of a level button: its own bitmap, the button's picture.
class VRNSGMLevelButtonIco : public yWindow {
public:
    void Draw(yRegion* region) override;
};

class VRNSGMLevelButton : public yRadioButton {
public:
    VRNSGMLevelButton();
    // The icon size of VRNApp::levelIcons; levelIndex from 0.
    bool Create(yWindow* parent, int x, int y, VRNLook* look, int levelIndex);
    void Close() override;
    void SetChecked(bool checked) override;
    void SetAvailable(bool available);
    // The level's icon (black past the icons), a 30 % frame, the number.
    void DrawPicture(yRegion* region);

    int32_t levelIndex;
    int32_t padX;
    int32_t padY;
    int32_t iconWidth;
    int32_t iconHeight;
    VRNSGMLevelButtonIco* iconWindow;
    yFontVBI* numberFont;
    bool available;
};

class VRNStartGameDlg : public yDialog {
public:
    static constexpr int kHistory = 8;

    VRNStartGameDlg();
    // With VRNApp::look; opens on the held game's level and players, else
    // on VRNConfig::lastLevel with one player (values out of range: 1).
    bool Create(yWindow* parent);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    int32_t levelCount;
    VRNSGMLevelButton** levelButtons;
    yButtonHighlights* highlights;
    yRadioButton* singleButton;
    yRadioButton* twoButton;
    yTextButton* okButton;
    uint8_t keyHistory[kHistory];  // oldest first
    int32_t result;                // 0 open, 1 OK, 2 cancelled
    int32_t players;
    int32_t level;  // from 1
};
