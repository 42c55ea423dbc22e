// The options screen: one line per group of settings (graphics mode,
// resolution, sound, control, view), each opening its sub-menu, and the
// language switched here directly. On OK it writes the save file when a
// setting changed (asking first when there is no file yet) and tells the
// menu loop whether the drivers and devices must be made again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/gui/yDialog.h"

class VRNLook;
class VRNSaveConfigDialog;
class yButtonHighlights;
class yFixedText;
class yJoystick;
class yRadioButton;
class yTextButton;
struct VRNConfig;
struct VRNGraphicsModeTable;

// The settings part of the record (everything before the saved games),
// copied field by field so that copies compare without padding bytes.
struct VRNOptionSettings {
    struct Joystick {
        uint8_t calibrated;
        uint32_t calibration[6];  // the floats' bits
        uint8_t forceFeedbackMode;
        uint8_t controls[9];
        uint8_t altControls[9];
    };
    uint32_t visibility;
    uint8_t windowSize;
    uint8_t textureFilter;
    uint8_t automaticGearbox[2];
    uint8_t valid;
    uint8_t cleanExit;
    uint8_t language;
    uint8_t graphicsMode;
    uint8_t soundDriver;
    uint16_t soundPort;
    uint8_t soundIrq;
    uint8_t soundDma;
    uint8_t inputDevice[2];
    Joystick joysticks[4];

    static VRNOptionSettings Of(const VRNConfig& config);
    bool operator==(const VRNOptionSettings& other) const;
    bool operator!=(const VRNOptionSettings& other) const { return !(*this == other); }
};

class VRNOptionsMenu : public yDialog {
public:
    enum { kLineMode, kLineResolution, kLineSound, kLineControl, kLineView, kLineCount };
    static constexpr int kLineSize = 128;

    VRNOptionsMenu();
    // Edits VRNApp::config with VRNApp::joysticks.
    bool Create(yWindow* parent, VRNLook* look);
    void Close() override;
    bool HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled, int* key) override;

    // Shows the record as it is now, in the current language.
    void Refresh();
    // The grid's cells and hotkeys, which follow the language.
    void RegisterKeys();

    // The label padded to 16 bytes, byte 0x82, the value padded to byte 35,
    // byte 0x83; nothing is cut but what out cannot hold.
    static void FormatOptionLine(const char* label, const char* value, char* out, size_t size);
    // The value shown on a line, in the current language.
    static void FormatValue(int line, const VRNOptionSettings& settings,
                            const VRNGraphicsModeTable& modes, char* out, size_t size);

    yFixedText* languageLabel;
    yRadioButton* englishButton;
    yRadioButton* germanButton;
    yTextButton* graphicsModeButton;
    yTextButton* resolutionButton;
    yTextButton* soundButton;
    yTextButton* controlButton;
    yTextButton* viewButton;
    yTextButton* okButton;
    yButtonHighlights* highlights;
    VRNConfig* config;
    yJoystick** joysticks;
    VRNOptionSettings shown;
    VRNOptionSettings atOpen;
    VRNSaveConfigDialog* saveConfigDialog;
    // The window ids of the sub-menus opened, 0 where none: no OK is taken
    // while one of them is still there.
    uint32_t subMenus[kLineCount];
    bool finishing;
    bool asked;
    bool mustSave;
    int32_t result;  // 0 open, 1 done, 2 done and the drivers must start again

private:
    yTextButton*& LineButton(int line);
    bool SubMenuOpen();
    bool OpenSubMenu(int line);
    bool Finish();
};
