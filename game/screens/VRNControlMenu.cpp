/*
 * Edits the control settings of both players directly in the config record. Create builds one
 * block of buttons per player, and Refresh fills their value fields from the config and remembers
 * what it showed. HandleInput then compares the config with those remembered values, so changes
 * made by this menu or by the input device menu show up by the same path. The other dialogs are
 * opened as children of this menu's parent; of these only the calibration dialogs are tracked, one
 * per joystick, until they are done or gone.
 */
#include "game/screens/VRNControlMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/screens/VRNCaliJoyDialog.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNJoyFuncDlg.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNText.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/dev/yJoystick.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"

namespace {

const char kOkLabel[] = "\x11O\x10K";

// Labels by player, English then German.
struct PlayerTexts {
    const char* heading[2];
    const char* device[2];
    const char* calibrate[2];
    const char* forceFeedback[2];
    const char* axes[2];
    const char* shifting[2];
};

// Both players' buttons share one set of hotkeys, so player 2 marks other letters than player 1: D
// and e for the device, C and l for calibration. The literals are split because a hex escape takes
// in all hex digits after it: \x11D would be read as one character.
const PlayerTexts kTexts[2] = {
    {{"\x11Player 1\x10", "\x11Spieler 1\x10"},
     {"\x11"
      "D\x10"
      "evice:",
      "\x11G\x10"
      "er\xe4t:"},
     {"\x11"
      "C\x10"
      "alibrate",
      "\x11K\x10"
      "alibrieren"},
     {"\x11"
      "F\x10"
      "orce Feedback:",
      "\x11"
      "F\x10"
      "orce Feedback:"},
     {"\x11"
      "A\x10"
      "xes & Buttons...",
      "\x11"
      "A\x10"
      "chsen & Tasten..."},
     {"\x11S\x10"
      "hifting:",
      "\x11S\x10"
      "chaltung:"}},
    {{"\x11Player 2\x10", "\x11Spieler 2\x10"},
     {"D\x11"
      "e\x10"
      "vice:",
      "G\x11"
      "e\x10"
      "r\xe4t:"},
     {"Ca\x11l\x10"
      "ibrate",
      "Ka\x11l\x10"
      "ibrieren"},
     {"Fo\x11r\x10"
      "ce Feedback:",
      "Fo\x11r\x10"
      "ce Feedback:"},
     {"A\x11x\x10"
      "es & Buttons...",
      "A\x11"
      "c\x10"
      "hsen & Tasten..."},
     {"S\x11h\x10"
      "ifting:",
      "Sc\x11h\x10"
      "altung:"}},
};

const char* Text(const char* const texts[2])
{
    return texts[GetLanguage() == 1 ? 1 : 0];
}

const char* OnOffText(bool on)
{
    return on ? SelectTextEnDe("On", "An") : SelectTextEnDe("Off", "Aus");
}

int ShiftWidth()
{
    // The length of the longer of the two words of ShiftText: Automatisch has 11 letters,
    // Automatic 9.
    return GetLanguage() == 1 ? 11 : 9;
}

const char* ShiftText(bool automatic)
{
    return automatic ? SelectTextEnDe("Automatic", "Automatisch")
                     : SelectTextEnDe("Manual", "Manuell");
}

// The widest of the value fields of texts.
int FieldWidth(yToolsLook* look, std::initializer_list<const char*> texts, int width)
{
    // A value button gets its width when it is made, so it has to fit each text that SetField may
    // show later. The width in characters must be the same in both calls: 10 for devices, 3 for On
    // and Off, ShiftWidth for shifting.
    int widest = 0;
    for (const char* t : texts) {
        char field[kFieldLength];
        MakeValueField(field, sizeof field, t, width);
        widest = std::max(widest, look->TextButtonWidth(field));
    }
    return widest;
}

// Reads and clears a click latch; a missing button was not clicked.
bool Take(yTextButton* b)
{
    if (!b || !b->clicked)
        return false;
    // Cleared on reading, so one click acts once.
    b->clicked = false;
    return true;
}

void SetField(yTextButton* button, const char* text, int width)
{
    char field[kFieldLength];
    MakeValueField(field, sizeof field, text, width);
    button->SetText(field);
}

}  // namespace

const char* DeviceText(int player, int code)
{
    static const char* const kJoysticks[] = {"Joystick 1", "Joystick 2", "Joystick 3",
                                             "Joystick 4"};
    // For player 2 the keyboard code stands for no device at all.
    if (code == kDeviceKeyboard)
        return player == 0 ? SelectTextEnDe("Keyboard", "Tastatur")
                           : SelectTextEnDe("Disabled", "Keins");
    if (code == kDeviceMouse)
        return SelectTextEnDe("Mouse", "Maus");
    const int slot = JoystickSlotOfDevice(code);
    return slot >= 0 ? kJoysticks[slot] : "---";
}

VRNControlMenu::VRNControlMenu()
    : playerLabel(),
      deviceLabel(),
      deviceButton(),
      calibrateButton(),
      ffLabel(),
      ffButton(),
      axesButton(),
      shiftLabel(),
      shiftButton(),
      okButton(nullptr),
      highlights(nullptr),
      config(nullptr),
      joysticks(nullptr),
      shownDevice(),
      shownFfMode(),
      shownGearbox(),
      calibrationDialogs()
{
}

// Builds one player's block from top downwards, each control placed by the edge or row of those
// before it. *bottom receives the top edge of the last row, not its lower end, so the caller adds
// a button height. On failure the controls made so far stay, and Create closes the whole dialog.
bool VRNControlMenu::MakePlayer(int p, int top, bool withCalibrate, int* bottom)
{
    const PlayerTexts& t = kTexts[p];
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    const int bh = look->TextButtonHeight(), fh = look->FixedTextHeight();
    // Centres a label on the height of the buttons beside it: heights of 30 and 16 put it 7 lower.
    const int labelDown = (bh - fh) / 2;
    playerLabel[p] = NewLabel(this, look, Text(t.heading), clientX + mx, top, 0);
    if (!playerLabel[p])
        return false;

    int y = top + fh + my / 2 + my;
    deviceLabel[p] = NewLabel(this, look, Text(t.device), clientX + 5 * mx, y + labelDown, 0);
    if (!deviceLabel[p])
        return false;
    const int bx = deviceLabel[p]->GetX2() + mx / 2;
    // Codes 0 to 6 are all measured, so the button is wide enough whichever of them is chosen
    // later.
    const int deviceWidth =
        FieldWidth(look,
                   {DeviceText(p, 0), DeviceText(p, 1), DeviceText(p, 2), DeviceText(p, 3),
                    DeviceText(p, 4), DeviceText(p, 5), DeviceText(p, 6)},
                   10);
    deviceButton[p] = NewTextButton(this, look, "", bx, y, deviceWidth);
    if (!deviceButton[p])
        return false;
    // Without it calibrateButton stays null, which the other methods test for.
    if (withCalibrate) {
        calibrateButton[p] =
            NewTextButton(this, look, Text(t.calibrate), deviceButton[p]->GetX2() + mx / 2, y, 0);
        if (!calibrateButton[p])
            return false;
    }

    y += bh + my / 6;
    ffLabel[p] = NewLabel(this, look, Text(t.forceFeedback), bx, y + labelDown, 0);
    if (!ffLabel[p])
        return false;
    ffButton[p] = NewTextButton(this, look, "", ffLabel[p]->GetX2() + mx / 2, y,
                                FieldWidth(look, {OnOffText(true), OnOffText(false)}, 3));
    if (!ffButton[p])
        return false;

    y += bh + my / 6;
    axesButton[p] = NewTextButton(this, look, Text(t.axes), bx, y, 0);
    if (!axesButton[p])
        return false;

    y += bh + my / 2;
    shiftLabel[p] = NewLabel(this, look, Text(t.shifting), clientX + 5 * mx, y + labelDown, 0);
    if (!shiftLabel[p])
        return false;
    shiftButton[p] =
        NewTextButton(this, look, "", shiftLabel[p]->GetX2() + mx / 2, y,
                      FieldWidth(look, {ShiftText(false), ShiftText(true)}, ShiftWidth()));
    if (!shiftButton[p])
        return false;
    *bottom = y;
    return true;
}

bool VRNControlMenu::Create(yWindow* parent, VRNLook* menuLook, VRNConfig* configRecord,
                            yJoystick** sticks)
{
    memset(playerLabel, 0, sizeof playerLabel);
    memset(deviceLabel, 0, sizeof deviceLabel);
    memset(deviceButton, 0, sizeof deviceButton);
    memset(calibrateButton, 0, sizeof calibrateButton);
    memset(ffLabel, 0, sizeof ffLabel);
    memset(ffButton, 0, sizeof ffButton);
    memset(axesButton, 0, sizeof axesButton);
    memset(shiftLabel, 0, sizeof shiftLabel);
    memset(shiftButton, 0, sizeof shiftButton);
    memset(calibrationDialogs, 0, sizeof calibrationDialogs);
    okButton = nullptr;
    highlights = nullptr;
    config = configRecord;
    joysticks = sticks;
    // Decided once for the dialog: a single joystick that needs calibration gives both players the
    // button, and Refresh enables it by device.
    bool withCalibrate = false;
    for (int j = 0; j < 4; j++)
        withCalibrate |= joysticks[j] && joysticks[j]->NeedsCalibration();

    if (!yDialog::Create(parent, 0, 0, menuLook, kDialogTitle,
                         SelectTextEnDe("Control", "Steuerung"), 0, 0, 0, 0, 0, 0, nullptr))
        return false;
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    const int bh = look->TextButtonHeight();
    // Room for five buttons per player and OK.
    highlights =
        NewInit<yButtonHighlights>([](yButtonHighlights* h) { return h->Init(11, 1, false); });
    int shift1 = 0, shift2 = 0;
    // The second block needs shift1 from the first; || runs them in this order and skips the
    // second after a failure.
    if (!highlights || !MakePlayer(0, clientY + my, withCalibrate, &shift1) ||
        !MakePlayer(1, shift1 + bh + my, withCalibrate, &shift2)) {
        Close();
        return false;
    }
    okButton = NewTextButton(this, look, kOkLabel, clientX + mx, shift2 + bh + my, 0);
    if (!okButton) {
        Close();
        return false;
    }
    int right = 0;
    for (yTextButton* b :
         {deviceButton[0], calibrateButton[0], ffButton[0], axesButton[0], shiftButton[0]})
        if (b)
            right = std::max(right, b->GetX2());
    SetClientSize(right + mx - clientX, okButton->GetY1() + bh + my - clientY);
    CenterOnParent(this);

    // Columns are counted without gaps: with calibrate buttons OK gets 10, without them 8.
    int column = 0;
    for (int p = 0; p < 2; p++) {
        const PlayerTexts& t = kTexts[p];
        highlights->Add(deviceButton[p], uint8_t(GetHotkey(Text(t.device))), column++, 0);
        if (calibrateButton[p])
            highlights->Add(calibrateButton[p], uint8_t(GetHotkey(Text(t.calibrate))), column++, 0);
        highlights->Add(ffButton[p], uint8_t(GetHotkey(Text(t.forceFeedback))), column++, 0);
        highlights->Add(axesButton[p], uint8_t(GetHotkey(Text(t.axes))), column++, 0);
        highlights->Add(shiftButton[p], uint8_t(GetHotkey(Text(t.shifting))), column++, 0);
    }
    highlights->Add(okButton, uint8_t(GetHotkey(kOkLabel)), column, 0);
    highlights->Select(okButton);
    Refresh();
    return true;
}

void VRNControlMenu::Close()
{
    DoneDelete(&highlights);
    // Calibration dialogs belong to this menu's parent and would stay open after it, still holding
    // pointers into the config. One may have been closed already, so d is followed only when
    // HasChild finds it.
    for (VRNCaliJoyDialog*& d : calibrationDialogs) {
        if (HasChild(GetParent(), d))
            d->CloseLater();
        d = nullptr;
    }
    okButton = nullptr;
    memset(deviceButton, 0, sizeof deviceButton);
    yDialog::Close();
}

void VRNControlMenu::Refresh()
{
    // Whether the run has force feedback at all; without it the setting shows Off and is disabled,
    // yet the stored mode is kept.
    const bool runForceFeedback = App.forceFeedback != 0;
    for (int p = 0; p < 2; p++) {
        const int device = config->inputDevice[p];
        const int j = JoystickSlotOfDevice(device);
        // A chosen joystick may be missing: joystick is then true and stick null, and its settings
        // are still shown.
        const bool joystick = j >= 0;
        yJoystick* stick = joystick ? joysticks[j] : nullptr;
        shownDevice[p] = device;
        shownGearbox[p] = config->automaticGearbox[p];
        shownFfMode[p] = joystick ? config->joysticks[j].forceFeedbackMode : 0;
        SetField(deviceButton[p], DeviceText(p, device), 10);
        if (calibrateButton[p])
            calibrateButton[p]->SetEnabled(stick && stick->NeedsCalibration());
        ffLabel[p]->SetEnabled(runForceFeedback && joystick);
        ffButton[p]->SetEnabled(runForceFeedback && joystick);
        axesButton[p]->SetEnabled(joystick);
        const int mode = shownFfMode[p];
        SetField(ffButton[p], OnOffText(runForceFeedback && joystick && (mode == 1 || mode == 3)),
                 3);
        SetField(shiftButton[p], ShiftText(shownGearbox[p] != 0), ShiftWidth());
        // Player 2 without a device has nothing to shift.
        const bool canShift = p == 0 || device != kDeviceKeyboard;
        shiftLabel[p]->SetEnabled(canShift);
        shiftButton[p]->SetEnabled(canShift);
    }
}

// Handles the clicks on one player's buttons. False means that a dialog could not be made, which
// HandleInput passes on. Each Take comes first in its condition, so a click is used up even when
// there is no joystick for it.
bool VRNControlMenu::OpenSubDialogs(int p)
{
    const int j = JoystickSlotOfDevice(config->inputDevice[p]);
    yJoystick* stick = j >= 0 ? joysticks[j] : nullptr;
    VRNLook* menuLook = static_cast<VRNLook*>(look);
    if (Take(deviceButton[p])) {
        // No pointer is kept: the menu writes its choice into the config, and HandleInput finds it
        // there.
        if (!NewInit<VRNInputDeviceMenu>([&](VRNInputDeviceMenu* m) {
                return m->Create(GetParent(), menuLook, config, p, joysticks);
            }))
            return false;
    }
    // One calibration dialog per joystick: a second click while it is open
    // does nothing.
    if (Take(calibrateButton[p]) && stick && !HasChild(GetParent(), calibrationDialogs[j])) {
        calibrationDialogs[j] = NewInit<VRNCaliJoyDialog>([&](VRNCaliJoyDialog* d) {
            return d->Create(GetParent(), menuLook, stick, config->joysticks[j].calibration);
        });
        if (!calibrationDialogs[j])
            return false;
    }
    if (Take(ffButton[p]) && stick && App.forceFeedback) {
        uint8_t& mode = config->joysticks[j].forceFeedbackMode;
        // Flips the lowest bit, which Refresh shows as On when set: 0 and 1 swap, 2 and 3 swap, so
        // the other bit is kept. A value above 3 becomes 2, which reads as Off.
        mode = mode > 3 ? 2 : uint8_t(mode ^ 1);
    }
    if (Take(axesButton[p]) && stick) {
        if (!NewInit<VRNJoyFuncDlg>([&](VRNJoyFuncDlg* d) {
                return d->Create(GetParent(), menuLook, config, stick, j + 1);
            }))
            return false;
    }
    // The button's text follows at a later HandleInput with the menu active, when the value
    // differs from shownGearbox.
    if (Take(shiftButton[p]))
        config->automaticGearbox[p] = config->automaticGearbox[p] ? 0 : 1;
    return true;
}

bool VRNControlMenu::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                 int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    const int k = *key;
    highlights->HandleKey(key);
    *key = 0;
    *handled = true;
    // Compared with what Refresh showed, as other windows write to the config too. Refresh covers
    // both players, so the first difference is enough.
    if (IsActive()) {
        for (int p = 0; p < 2; p++) {
            const int device = config->inputDevice[p];
            const int j = JoystickSlotOfDevice(device);
            const int mode = j >= 0 ? config->joysticks[j].forceFeedbackMode : 0;
            if (device != shownDevice[p] || config->automaticGearbox[p] != shownGearbox[p] ||
                mode != shownFfMode[p]) {
                Refresh();
                break;
            }
        }
    }
    // Escape goes through the OK button, so there is one way out: the Take at the end.
    if (k == 27)
        okButton->Click();
    for (int j = 0; j < 4; j++) {
        VRNCaliJoyDialog*& d = calibrationDialogs[j];
        // The dialogs are polled by joystick slot. One that has gone without being confirmed is
        // forgotten and leaves calibrated as it was; one that is done has already written its
        // values into the config, so just the flag is set here.
        if (!HasChild(GetParent(), d)) {
            d = nullptr;
        } else if (d->done) {
            d->CloseLater();
            d = nullptr;
            config->joysticks[j].calibrated = 1;
        }
    }
    for (int p = 0; p < 2; p++)
        if (!OpenSubDialogs(p))
            return false;
    if (Take(okButton))
        CloseLater();
    return true;
}

VRNInputDeviceMenu::VRNInputDeviceMenu()
    : config(nullptr), player(0), joysticks(nullptr), highlights(nullptr)
{
}

namespace {

// The device code of each of the menu's buttons: code 0, the four
// joysticks, the mouse.
int MenuCode(int button)
{
    // Button 3 gives JoystickDeviceCode(2), the third joystick; button 5 gives the mouse.
    if (button == 0)
        return kDeviceKeyboard;
    return button <= 4 ? JoystickDeviceCode(button - 1) : kDeviceMouse;
}

}  // namespace

bool VRNInputDeviceMenu::Create(yWindow* parent, VRNLook* menuLook, VRNConfig* configRecord,
                                int forPlayer, yJoystick** sticks)
{
    config = configRecord;
    player = forPlayer;
    joysticks = sticks;
    highlights = nullptr;
    // Same order as in MenuCode: a click is turned into a device by the button's index alone.
    const char* texts[6] = {player == 0 ? SelectTextEnDe("\x11K\x10"
                                                         "eyboard",
                                                         "\x11T\x10"
                                                         "astatur")
                                        : SelectTextEnDe("\x11"
                                                         "D\x10"
                                                         "isabled",
                                                         "\x11K\x10"
                                                         "eins"),
                            "Joystick \x11"
                            "1\x10",
                            "Joystick \x11"
                            "2\x10",
                            "Joystick \x11"
                            "3\x10",
                            "Joystick \x11"
                            "4\x10",
                            SelectTextEnDe("\x11M\x10"
                                           "ouse",
                                           "\x11M\x10"
                                           "aus")};
    char title[64];
    snprintf(title, sizeof title,
             SelectTextEnDe("Select Player %d Input Device",
                            "W\xe4hle Eingabeger\xe4t f\xfcr Spieler %d"),
             player + 1);
    if (!yTextButtonGroup::Create(parent, 0, 0, menuLook, 6, texts, kDialogTitle, title, -1, -1, 0,
                                  0, nullptr))
        return false;
    highlights =
        NewInit<yButtonHighlights>([](yButtonHighlights* h) { return h->Init(6, 1, false); });
    if (!highlights) {
        Close();
        return false;
    }
    const int current = config->inputDevice[player];
    for (int i = 0; i < 6; i++) {
        highlights->Add(buttons[i], uint8_t(GetHotkey(texts[i])), i, 0);
        // Puts the highlight on the player's present device; a code that matches no button sets
        // none.
        if (MenuCode(i) == current)
            highlights->SetHighlight(i, 0);
    }
    CenterOnParent(this);
    return true;
}

void VRNInputDeviceMenu::Close()
{
    DoneDelete(&highlights);
    yTextButtonGroup::Close();
}

bool VRNInputDeviceMenu::HandleInput(int x, int y, bool inside, uint32_t mouseButtons,
                                     bool* handled, int* key)
{
    if (!yTextButtonGroup::HandleInput(x, y, inside, mouseButtons, handled, key))
        return false;
    const int k = *key;
    highlights->HandleKey(key);
    *key = 0;
    *handled = true;
    // Escape leaves the config as it was.
    if (k == 27) {
        CloseLater();
        return true;
    }
    const int clicked = TakeClicked();
    if (clicked < 0)
        return true;
    const int code = MenuCode(clicked);
    // A device other than the keyboard code serves one player at a time. If player 1 has Joystick
    // 1 and player 2 picks it, player 1 falls back to the keyboard code. The player's own entry
    // may be reset here as well, so the choice must be stored after the loop.
    for (uint8_t& device : config->inputDevice)
        if (device == code)
            device = kDeviceKeyboard;
    config->inputDevice[player] = uint8_t(code);
    CloseLater();
    return true;
}
