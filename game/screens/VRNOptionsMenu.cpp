/*
 * Shows the config as lines of text, changes the language itself and leaves the other settings to
 * sub-menus that write into the same record. Two snapshots drive it: shown tells when the lines
 * are out of date, and atOpen tells on OK whether the file must be written and whether the result
 * is 1 or 2. HandleInput polls the buttons and the save question, and hands over to Finish once OK
 * is accepted. Finish may run in several steps, because it returns while the question is still
 * open and is entered again after the answer.
 */
#include "game/screens/VRNOptionsMenu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/screens/VRNControlMenu.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNModeMenus.h"
#include "game/screens/VRNSaveConfigDialog.h"
#include "game/screens/VRNSoundMenu.h"
#include "game/screens/VRNText.h"
#include "game/screens/VRNViewDialog.h"
#include "game/screens/VRNWaitWindow.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/dev/yJoystick.h"
#include "lib/dev/yKeyboard.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yRadioButton.h"
#include "lib/gui/yToolsLook.h"

namespace {

// These two bytes enclose the value part of a line. The casts are needed because 0x82 and 0x83 do
// not fit a signed char.
constexpr char kValueOn = char(0x82);
constexpr char kValueOff = char(0x83);
constexpr char kEnglishFlag[] = "\x80";
constexpr char kGermanFlag[] = "\x81";
// As wide as the widest line: 16 label bytes, the value field, its ends.
constexpr char kSizingTitle[] = "****************\x82******************\x83";
// Byte positions in a line: the label fills 0 to 15, the opening mark is at 16, the value fills 17
// to 34, and the closing mark is at 35.
constexpr int kLabelBytes = 16;
constexpr int kValueEnd = 35;

// A function and not a constant, because the text depends on the language set at the time of the
// call. The hotkey is L in both languages, which the key test in HandleInput relies on.
const char* LanguageLabel()
{
    return SelectTextEnDe(
        "\x11L\x10"
        "anguage:",
        "Sprache (\x11L\x10):");
}

// The hotkey marks are part of the text and can sit on another letter in each language, so
// RegisterKeys must read the label again after a switch.
const char* LineLabel(int line)
{
    switch (line) {
        case VRNOptionsMenu::kLineMode:
            return SelectTextEnDe("\x11G\x10raphics Mode", "\x11G\x10rafik-Modus");
        case VRNOptionsMenu::kLineResolution:
            return SelectTextEnDe(
                "\x11R\x10"
                "esolution",
                "\x11"
                "A\x10ufl\xf6sung");
        case VRNOptionsMenu::kLineSound:
            return "\x11S\x10ound";
        case VRNOptionsMenu::kLineControl:
            return SelectTextEnDe(
                "\x11"
                "C\x10ontrol",
                "S\x11t\x10"
                "euerung");
        // Stands for the view line; any other number would get this label too.
        default:
            return SelectTextEnDe("\x11V\x10iew", "A\x11n\x10sicht");
    }
}

const char kOkLabel[] = "\x11O\x10K";

// A player's device part of the control line. Codes come from the save
// file: one that names no device shows as none.
const char* OptionDeviceText(int player, int code)
{
    // The texts of the second player start with a space, which separates them from the first
    // player's part when the two are joined.
    switch (code) {
        case kDeviceKeyboard:
            return player == 0 ? SelectTextEnDe("KB", "Tas") : " -";
        case kDeviceJoystick1:
            return player == 0 ? "Joy1" : " Joy1";
        case kDeviceJoystick2:
            return player == 0 ? "Joy2" : " Joy2";
        case kDeviceMouse:
            return player == 0 ? SelectTextEnDe("Mou", "Maus") : SelectTextEnDe(" Mou", " Maus");
        case kDeviceJoystick3:
            return player == 0 ? "Joy3" : " Joy3";
        case kDeviceJoystick4:
            return player == 0 ? "Joy4" : " Joy4";
        default:
            return " -";
    }
}

uint32_t FloatBits(float f)
{
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace

// Copies the settings whose change matters to this menu; the saved games, for one, are left out. A
// new option has to be added both here and in operator==, or a change to it is neither shown nor
// saved.
VRNOptionSettings VRNOptionSettings::Of(const VRNConfig& c)
{
    VRNOptionSettings s;
    s.visibility = c.visibility;
    s.windowSize = c.windowSize;
    s.textureFilter = c.textureFilter;
    s.automaticGearbox[0] = c.automaticGearbox[0];
    s.automaticGearbox[1] = c.automaticGearbox[1];
    s.valid = c.valid;
    s.cleanExit = c.cleanExit;
    s.language = c.language;
    s.graphicsMode = c.graphicsMode;
    s.soundDriver = c.soundDriver;
    s.soundPort = c.soundPort;
    s.soundIrq = c.soundIrq;
    s.soundDma = c.soundDma;
    s.inputDevice[0] = c.inputDevice[0];
    s.inputDevice[1] = c.inputDevice[1];
    for (int j = 0; j < 4; ++j) {
        const VRNJoyConfig& from = c.joysticks[j];
        Joystick& to = s.joysticks[j];
        to.calibrated = from.calibrated;
        for (int v = 0; v < 6; ++v)
            to.calibration[v] = FloatBits(from.calibration[v]);
        to.forceFeedbackMode = from.forceFeedbackMode;
        // The sizes come from the destination, so the arrays in the config must be at least as
        // long.
        memcpy(to.controls, from.controls, sizeof to.controls);
        memcpy(to.altControls, from.altControls, sizeof to.altControls);
    }
    return s;
}

// Compares member by member instead of the whole struct at once, so padding bytes cannot make
// equal settings differ.
bool VRNOptionSettings::operator==(const VRNOptionSettings& o) const
{
    if (visibility != o.visibility || windowSize != o.windowSize ||
        textureFilter != o.textureFilter || automaticGearbox[0] != o.automaticGearbox[0] ||
        automaticGearbox[1] != o.automaticGearbox[1] || valid != o.valid ||
        cleanExit != o.cleanExit || language != o.language || graphicsMode != o.graphicsMode ||
        soundDriver != o.soundDriver || soundPort != o.soundPort || soundIrq != o.soundIrq ||
        soundDma != o.soundDma || inputDevice[0] != o.inputDevice[0] ||
        inputDevice[1] != o.inputDevice[1])
        return false;
    for (int j = 0; j < 4; ++j) {
        const Joystick &a = joysticks[j], &b = o.joysticks[j];
        if (a.calibrated != b.calibrated || a.forceFeedbackMode != b.forceFeedbackMode ||
            memcmp(a.calibration, b.calibration, sizeof a.calibration) != 0 ||
            memcmp(a.controls, b.controls, sizeof a.controls) != 0 ||
            memcmp(a.altControls, b.altControls, sizeof a.altControls) != 0)
            return false;
    }
    return true;
}

// Pads by bytes, and the hotkey marks count as bytes too. The sound label has 7 bytes and gets 9
// spaces, the opening mark goes to 16, "16 Bit" to 17 through 22, 12 spaces follow, and the
// closing mark lands at 35. A longer label or value is not cut to its field but pushes the rest to
// the right.
void VRNOptionsMenu::FormatOptionLine(const char* label, const char* value, char* out, size_t size)
{
    if (size == 0)
        return;
    size_t n = 0;
    // Drops what does not fit and keeps one byte free, so the terminator written at the end has
    // room.
    auto put = [&](char c) {
        if (n + 1 < size)
            out[n++] = c;
    };
    for (const char* p = label; *p; ++p)
        put(*p);
    // The size test is needed in the loop as well: once the buffer is full, put no longer advances
    // n and the loop would not end.
    while (n < size_t(kLabelBytes) && n + 1 < size)
        put(' ');
    put(kValueOn);
    for (const char* p = value; *p; ++p)
        put(*p);
    while (n < size_t(kValueEnd) && n + 1 < size)
        put(' ');
    put(kValueOff);
    out[n] = 0;
}

void VRNOptionsMenu::FormatValue(int line, const VRNOptionSettings& s,
                                 const VRNGraphicsModeTable& modes, char* out, size_t size)
{
    if (size == 0)
        return;
    // A line number without a case leaves an empty text.
    out[0] = 0;
    // Null when the table is empty; the mode and resolution lines are then blank. A stored number
    // outside the table shows the default row.
    const VRNGraphicsMode* mode =
        modes.count > 0 ? &modes.rows[ModeRowIn(modes, s.graphicsMode)] : nullptr;
    switch (line) {
        case kLineMode:
            snprintf(out, size, "%s", mode ? mode->driverName : "");
            break;
        case kLineResolution:
            snprintf(out, size, "%s", mode ? mode->modeName : "");
            break;
        case kLineSound:
            // A driver number other than 0 or 1 gives a blank value.
            snprintf(out, size, "%s",
                     s.soundDriver == 0   ? SelectTextEnDe("No Sound", "Kein Sound")
                     : s.soundDriver == 1 ? "16 Bit"
                                          : "");
            break;
        case kLineControl: {
            auto gearbox = [&](int player) { return s.automaticGearbox[player] ? "/Aut" : "/Man"; };
            // The keyboard as second device is shown as no second player: "KB/Aut -/-". With a
            // joystick there, the line reads for example "KB/Man Joy1/Aut".
            if (s.inputDevice[1] == kDeviceKeyboard)
                snprintf(out, size, "%s%s -/-", OptionDeviceText(0, s.inputDevice[0]), gearbox(0));
            else
                snprintf(out, size, "%s%s%s%s", OptionDeviceText(0, s.inputDevice[0]), gearbox(0),
                         OptionDeviceText(1, s.inputDevice[1]), gearbox(1));
            break;
        }
        case kLineView: {
            // Stays empty when the mode lacks the texture filter flag, so the setting is shown
            // only where it applies.
            const char* filter = "";
            if (mode && (mode->flags & kModeTextureFilter))
                filter = s.textureFilter == 1   ? " T=M"
                         : s.textureFilter == 2 ? SelectTextEnDe(" T=F", " T=V")
                                                : SelectTextEnDe(" T=N", " T=K");
            // The language picks the format string, so both versions must take the same arguments
            // in the same order. Window 100, visibility 400 and filter 1 give "W=100% V=400m T=M"
            // in English.
            snprintf(out, size, SelectTextEnDe("W=%d%% V=%dm%s", "F=%d%% S=%dm%s"),
                     int(s.windowSize), int(s.visibility), filter);
            break;
        }
        default:
            break;
    }
}

VRNOptionsMenu::VRNOptionsMenu()
    : languageLabel(nullptr),
      englishButton(nullptr),
      germanButton(nullptr),
      graphicsModeButton(nullptr),
      resolutionButton(nullptr),
      soundButton(nullptr),
      controlButton(nullptr),
      viewButton(nullptr),
      okButton(nullptr),
      highlights(nullptr),
      config(nullptr),
      joysticks(nullptr),
      shown(),
      atOpen(),
      saveConfigDialog(nullptr),
      subMenus(),
      finishing(false),
      asked(false),
      mustSave(false),
      result(0)
{
}

// Returns a reference to the member pointer, so the loops can assign and clear the buttons by
// number. The table order must agree with the kLine numbers.
yTextButton*& VRNOptionsMenu::LineButton(int line)
{
    yTextButton** fields[kLineCount] = {&graphicsModeButton, &resolutionButton, &soundButton,
                                        &controlButton, &viewButton};
    return *fields[line];
}

bool VRNOptionsMenu::Create(yWindow* parent, VRNLook* menuLook)
{
    // The record is edited in place through this pointer, by the menu and by its sub-menus alike.
    config = App.config;
    joysticks = App.joysticks;
    languageLabel = nullptr;
    englishButton = germanButton = nullptr;
    for (int i = 0; i < kLineCount; ++i) {
        LineButton(i) = nullptr;
        subMenus[i] = 0;
    }
    okButton = nullptr;
    highlights = nullptr;
    saveConfigDialog = nullptr;
    finishing = asked = mustSave = false;
    result = 0;
    // Taken before anything can be changed, as the reference for Finish.
    atOpen = VRNOptionSettings::Of(*config);
    if (!yDialog::Create(parent, 0, 0, menuLook, kDialogTitle, kSizingTitle, 0, 0, 0, 0, 0, 0,
                         nullptr))
        return false;
    highlights =
        NewInit<yButtonHighlights>([](yButtonHighlights* h) { return h->Init(40, 1, false); });
    if (!highlights) {
        Close();
        return false;
    }
    const int bw = look->TextButtonWidth(kSizingTitle + 2), bh = look->TextButtonHeight();
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();

    // The label keeps the width of its longer text in either language.
    const int language = GetLanguage();
    // LanguageLabel follows the global language, so each text is measured by switching to it. The
    // real language must be back before the label is made below.
    SetLanguage(0);
    int labelWidth = look->FixedTextWidth(LanguageLabel());
    SetLanguage(1);
    labelWidth = std::max(labelWidth, look->FixedTextWidth(LanguageLabel()));
    SetLanguage(language);
    languageLabel = NewInit<yFixedText>([&](yFixedText* t) {
        return t->Create(this, clientX + mx, clientY + my + (bh - look->FixedTextHeight()) / 2,
                         look, LanguageLabel(), 32, labelWidth, 0, -1, -1, 0, 0, nullptr);
    });
    auto radio = [&](const char* flag, int x) {
        return NewInit<yRadioButton>([&](yRadioButton* r) {
            return r->Create(this, x, clientY + my, look, flag, 0, false, 0, 0, -1, -1, 0, 0,
                             nullptr);
        });
    };
    // Each part is placed from the right edge of the one before it, so each is made only if its
    // predecessor exists. The null test on the last one covers all three.
    englishButton = languageLabel ? radio(kEnglishFlag, languageLabel->GetX2() + mx) : nullptr;
    germanButton = englishButton ? radio(kGermanFlag, englishButton->GetX2() + mx) : nullptr;
    if (!germanButton) {
        Close();
        return false;
    }
    // The language row takes one button height and two margins. With a height of 20 and a margin
    // of 4 the five lines start at 28, 52, 76, 100 and 124, and y leaves the loop at 148, where OK
    // goes.
    int y = clientY + bh + 2 * my;
    for (int i = 0; i < kLineCount; ++i, y += bh + my) {
        // Made without text but at full width; Refresh writes the lines once all the buttons
        // exist.
        LineButton(i) = NewInit<yTextButton>([&](yTextButton* b) {
            return b->Create(this, clientX + mx, y, look, "", kLineSize - 1, bw, 0, -1, -1, 0, 0,
                             nullptr);
        });
        if (!LineButton(i)) {
            Close();
            return false;
        }
    }
    okButton = NewInit<yTextButton>([&](yTextButton* b) {
        return b->Create(this, clientX + mx, y, look, kOkLabel, 0, 0, 0, -1, -1, 0, 0, nullptr);
    });
    if (!okButton) {
        Close();
        return false;
    }
    // Whichever is wider, a line button or the language row, sets the width.
    SetClientSize(std::max(bw, germanButton->GetX2() - clientX - mx) + 2 * mx,
                  y + bh + my - clientY);
    CenterOnParent(this);
    Refresh();
    RegisterKeys();
    return true;
}

void VRNOptionsMenu::Close()
{
    // The grid is missing when Create failed early.
    if (highlights) {
        highlights->Done();
        delete highlights;
        highlights = nullptr;
    }
    // The question is the parent's child: it closes with it, or by itself.
    saveConfigDialog = nullptr;
    languageLabel = nullptr;
    englishButton = germanButton = nullptr;
    for (int i = 0; i < kLineCount; ++i)
        LineButton(i) = nullptr;
    okButton = nullptr;
    yDialog::Close();
}

// Writes all the texts again, not just the changed ones, because a language switch affects each
// label. It needs every button to exist.
void VRNOptionsMenu::Refresh()
{
    // The lines are formatted from this same snapshot, so the comparison in HandleInput finds no
    // difference again until the record changes.
    shown = VRNOptionSettings::Of(*config);
    title->SetText(SelectTextEnDe("Options", "Einstellungen"));
    languageLabel->SetText(LanguageLabel());
    const bool german = GetLanguage() == 1;
    englishButton->SetChecked(!german);
    germanButton->SetChecked(german);
    for (int i = 0; i < kLineCount; ++i) {
        char value[kLineSize], line[kLineSize];
        FormatValue(i, shown, GraphicsModes, value, sizeof value);
        FormatOptionLine(LineLabel(i), value, line, sizeof line);
        LineButton(i)->SetText(line);
    }
    okButton->SetText(kOkLabel);
}

// Runs once in Create and again after each language switch. The positions stay the same, the two
// languages at 0 and 1, the lines at 2 to 6 and OK at 7; only the hotkeys can change. The language
// buttons get none, as L is handled in HandleInput.
void VRNOptionsMenu::RegisterKeys()
{
    highlights->Add(englishButton, 0, 0, 0);
    highlights->Add(germanButton, 0, 1, 0);
    for (int i = 0; i < kLineCount; ++i)
        highlights->Add(LineButton(i), uint8_t(GetHotkey(LineLabel(i))), 2 + i, 0);
    highlights->Add(okButton, uint8_t(GetHotkey(kOkLabel)), 7, 0);
}

// Sub-menus can close by themselves, so they are remembered by id and looked up; a kept pointer
// could outlive its window. The loop does not stop at the first open one, so every id that is gone
// gets cleared.
bool VRNOptionsMenu::SubMenuOpen()
{
    bool open = false;
    for (uint32_t& id : subMenus) {
        if (id && !FindById(id))
            id = 0;
        open = open || id;
    }
    return open;
}

// The sub-menu is made on this menu's parent and works on the same config, so nothing has to be
// copied back when it closes.
bool VRNOptionsMenu::OpenSubMenu(int line)
{
    VRNLook* menuLook = static_cast<VRNLook*>(look);
    yWindow* parent = GetParent();
    yWindow* opened = nullptr;
    switch (line) {
        case kLineMode:
            opened = NewInit<VRNGraphicsModeMenu>(
                [&](VRNGraphicsModeMenu* m) { return m->Create(parent, menuLook, config); });
            break;
        case kLineResolution:
            opened = NewInit<VRNGraphicsResMenu>(
                [&](VRNGraphicsResMenu* m) { return m->Create(parent, menuLook, config); });
            break;
        case kLineSound:
            opened = NewInit<VRNSoundMenu>(
                [&](VRNSoundMenu* m) { return m->Create(parent, menuLook, config); });
            break;
        case kLineView:
            opened = NewInit<VRNViewDialog>(
                [&](VRNViewDialog* d) { return d->Create(parent, menuLook, config); });
            break;
        // The control line; its menu also needs the joystick devices.
        default:
            opened = NewInit<VRNControlMenu>(
                [&](VRNControlMenu* m) { return m->Create(parent, menuLook, config, joysticks); });
            break;
    }
    if (!opened)
        return false;
    subMenus[line] = opened->GetId();
    return true;
}

bool VRNOptionsMenu::HandleInput(int x, int y, bool inside, uint32_t mouse, bool* handled, int* key)
{
    if (!yDialog::HandleInput(x, y, inside, mouse, handled, key))
        return false;
    highlights->HandleKey(key);
    const int k = *key;
    *key = 0;
    *handled = true;
    // Once the result is set, the menu only waits for its owner and changes nothing more.
    if (result)
        return true;

    // A sub-menu changed the record: show it once the menu has the keys again.
    if (IsActive() && VRNOptionSettings::Of(*config) != shown)
        Refresh();

    // While the question is unanswered nothing else is handled. After the answer, finishing is
    // already set, so control runs straight down to Finish.
    if (saveConfigDialog) {
        if (saveConfigDialog->result == 0)
            return true;
        // Keeps Finish from asking a second time. Result 1 means save; any other answer goes on
        // without writing.
        asked = true;
        mustSave = saveConfigDialog->result == 1;
        saveConfigDialog->CloseLater();
        saveConfigDialog = nullptr;
    }

    if (!finishing) {
        // Esc acts as OK. Changes are already in the record, so there is no way to cancel them.
        if (k == kKeyEscape)
            okButton->Click();
        // L switches to whichever language is not checked.
        if (k == 'l' || k == 'L')
            (germanButton->IsChecked() ? englishButton : germanButton)->Click();
        for (int language : {0, 1}) {
            yRadioButton* b = language ? germanButton : englishButton;
            if (!b->clicked)
                continue;
            b->clicked = false;
            config->language = uint8_t(language);
            SetLanguage(language);
            // The texts and check marks follow the new language at once, and then the hotkeys are
            // read from the new labels.
            Refresh();
            RegisterKeys();
        }
        for (int i = 0; i < kLineCount; ++i) {
            if (!LineButton(i)->clicked)
                continue;
            LineButton(i)->clicked = false;
            if (!OpenSubMenu(i))
                return false;
        }
        if (!okButton->clicked)
            return true;
        // Cleared before the sub-menu test, so an OK pressed while a sub-menu is open is used up
        // and has to be pressed again.
        okButton->clicked = false;
        // The record must not change after the decision: OK waits until
        // every sub-menu is gone.
        if (SubMenuOpen())
            return true;
        finishing = true;
    }
    return Finish();
}

// Ends the menu: marks force feedback, asks about saving if needed, writes the file and sets the
// result. It may run more than once, so its early steps must bear repeating. It returns true with
// the result still 0 while the question is open.
bool VRNOptionsMenu::Finish()
{
    // Force feedback tried with a joystick in use is marked as such.
    if (App.forceFeedback) {
        for (int player = 0; player < 2; ++player) {
            const int slot = JoystickSlotOfDevice(config->inputDevice[player]);
            // The player's device is not a joystick.
            if (slot < 0)
                continue;
            uint8_t& mode = config->joysticks[slot].forceFeedbackMode;
            // Adding 2 keeps the low bit, which says whether force feedback is on: 0 becomes 2 and
            // 1 becomes 3. Values from 2 up are left alone, so a second run changes nothing.
            if (mode == 0 || mode == 1)
                mode = uint8_t(mode + 2);
        }
    }
    // Without a loaded file the user decides whether one is written. This branch is passed once
    // asked is set.
    if (!config->fileLoaded && !asked) {
        if (!saveConfigDialog) {
            saveConfigDialog = NewInit<VRNSaveConfigDialog>([&](VRNSaveConfigDialog* d) {
                return d->Create(GetParent(), static_cast<VRNLook*>(look), config->filePath);
            });
            if (!saveConfigDialog)
                return false;
        }
        return true;
    }
    // With a loaded file the write depends only on a difference from atOpen. The marks set above
    // are part of the comparison, so they must come first.
    if (config->fileLoaded)
        mustSave = VRNOptionSettings::Of(*config) != atOpen;
    if (mustSave) {
        auto* wait =
            NewInit<VRNWaitWindow>([&](VRNWaitWindow* w) { return w->Create(GetParent()); });
        if (!wait)
            return false;
        // The wait window has to be on screen before the write blocks the program.
        GetRoot()->Update();
        const bool written = config->WriteFile();
        // Keys typed during the write are thrown away, so they do not act on the next screen.
        while (App.keyboard && App.keyboard->KeyAvailable())
            App.keyboard->GetKey();
        // Comes before the test of the write, so a failure does not leave the wait window up.
        wait->CloseLater();
        if (!written)
            return false;
    }
    // 1 is the plain end. 2 reports a changed graphics mode or sound driver, or an input device
    // whose present state does not match the settings.
    int done = 1;
    if (config->graphicsMode != atOpen.graphicsMode || config->soundDriver != atOpen.soundDriver)
        done = 2;
    for (int player = 0; player < 2; ++player) {
        const int device = config->inputDevice[player];
        // The mouse was chosen for a player but none is set up.
        if (device == kDeviceMouse && !App.mouse)
            done = 2;
        const int slot = JoystickSlotOfDevice(device);
        if (slot < 0)
            continue;
        // A chosen joystick without a device object needs result 2, as does one whose force
        // feedback differs from the setting below.
        yJoystick* joystick = joysticks[slot];
        if (!joystick) {
            done = 2;
        } else if (App.forceFeedback) {
            // The low bit is the wanted state, a non-zero axis count the present one. Mode 3 with
            // no axes gives 2; mode 2 with no axes agrees and changes nothing.
            const bool on = (config->joysticks[slot].forceFeedbackMode & 1) != 0;
            if (on != (joystick->GetForceFeedbackAxes() != 0))
                done = 2;
        }
    }
    // Set last, after saving and all the checks, because a non-zero result stops further handling.
    result = done;
    return true;
}
