/*
 * Lets the player give each driving function a control and an alternative, stored as one-byte
 * codes in the config block of one joystick. VRNJoyFuncDlg shows the codes and opens
 * VRNSelJoyControlDlg as a sibling window for the field that was clicked. The chooser only records
 * its result in chosen; the opener polls that in its own HandleInput, writes the code to the
 * config, closes the chooser and redraws the fields. Choices and defaults go into the config
 * record at once, so OK merely closes the dialog.
 */
#include "game/screens/VRNJoyFuncDlg.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNText.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/dev/yJoystick.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"

namespace {

// The letter between the bytes 17 and 16 is the marked one; GetHotkey is given this same string
// when the button joins the grid.
const char kOkLabel[] = "\x11O\x10K";

// The grid belongs to the dialog that asks for it and is released in that dialog's Close. Both
// callers treat null as failure.
yButtonHighlights* MakeGrid(int cols, int rows)
{
    return NewInit<yButtonHighlights>(
        [=](yButtonHighlights* h) { return h->Init(cols, rows, false); });
}

// The chooser's button text of a code: a control name, or null.
bool ControlName(int code, char* out, int size)
{
    // Axis codes start at 2 and button codes at 16, while the names count from 1: code 9 is Axis
    // 8, 16 is Button 1 and 23 is Button 8. Codes 10 to 15 and those above 23 have no name; out is
    // then left unwritten, so its content counts only after true.
    if (code == 0)
        snprintf(out, size_t(size), "%s", SelectTextEnDe("--- (none)", "--- (kein)"));
    else if (code == 1)
        snprintf(out, size_t(size), "%s", SelectTextEnDe("Button 1+2", "Taste 1+2"));
    else if (code >= 2 && code <= 9)
        snprintf(out, size_t(size), SelectTextEnDe("Axis %d", "Achse %d"), code - 1);
    else if (code >= 16 && code <= 23)
        snprintf(out, size_t(size), SelectTextEnDe("Button %d", "Taste %d"), code - 15);
    else
        return false;
    return true;
}

}  // namespace

// Pads but never shortens text: "Axis 1" with width 8 becomes 0x82, the six characters, two blanks
// and 0x83. Width 0 adds no blanks. If the result does not fit in size, its end is cut, the
// closing byte first.
void MakeValueField(char* out, int size, const char* text, int width)
{
    snprintf(out, size_t(size), "\x82%-*s\x83", width, text);
}

yTextButton* NewTextButton(yWindow* parent, yToolsLook* look, const char* text, int x, int y,
                           int width)
{
    return NewInit<yTextButton>([&](yTextButton* b) {
        // The room is the fixed kFieldLength, not the length of text, because the value buttons
        // start out empty and get their text later from Refresh.
        return b->Create(parent, x, y, look, text, kFieldLength, width, 0, -1, -1, 0, 0, nullptr);
    });
}

yFixedText* NewLabel(yWindow* parent, yToolsLook* look, const char* text, int x, int y, int width)
{
    return NewInit<yFixedText>([&](yFixedText* t) {
        return t->Create(parent, x, y, look, text, 0, width, 0, -1, -1, 0, 0, nullptr);
    });
}

// child is only compared and never dereferenced, so it may point to a window that is already gone.
// parent is walked and must be alive; null for either gives false.
bool HasChild(const yWindow* parent, const yWindow* child)
{
    if (!parent || !child)
        return false;
    for (const yWindow* c = parent->GetFirstChild(); c; c = c->GetNext())
        if (c == child)
            return true;
    return false;
}

VRNSelJoyControlDlg::VRNSelJoyControlDlg()
    : buttons(),
      joystick(nullptr),
      number(0),
      highlights(nullptr),
      firstRound(true),
      lastAxis(),
      chosen(-1)
{
}

// stick may be null; the dialog then works by keys and mouse alone. A currentCode that has no
// button just leaves the highlight unset by this method. When a step after the base Create fails,
// everything is undone through Close before false is returned.
bool VRNSelJoyControlDlg::Create(yWindow* parent, VRNLook* look, int joystickNumber,
                                 yJoystick* stick, int currentCode)
{
    memset(buttons, 0, sizeof buttons);
    memset(lastAxis, 0, sizeof lastAxis);
    joystick = stick;
    number = joystickNumber;
    highlights = nullptr;
    firstRound = true;
    chosen = -1;
    // Created with size 0, since the size depends on the buttons; SetClientSize follows once they
    // exist.
    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle,
                         SelectTextEnDe("Choose Control", "W\xe4hle Steuerung"), 0, 0, 0, 0, 0, 0,
                         nullptr))
        return false;
    highlights = MakeGrid(2, 9);
    if (!highlights) {
        Close();
        return false;
    }
    yToolsLook* small = App.lookSmall;
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    // Ten characters, the length of the longest names such as "Button 1+2" and "--- (none)".
    const int bw = small->TextButtonWidth("**********"), bh = small->TextButtonHeight();
    // The left column holds none and the eight axes, the right one the buttons, with the pair 1+2
    // (code 1) placed after Button 2. The 2 by 9 shape must match the grid made above.
    static const int kCells[2][9] = {{0, 2, 3, 4, 5, 6, 7, 8, 9},
                                     {16, 17, 1, 18, 19, 20, 21, 22, 23}};
    for (int c = 0; c < 2; c++) {
        for (int r = 0; r < 9; r++) {
            const int code = kCells[c][r];
            char text[32];
            // The result needs no test, because each code in kCells has a name; a new cell needs
            // one in ControlName too, or text stays uninitialised.
            ControlName(code, text, sizeof text);
            buttons[code] =
                NewTextButton(this, small, text, clientX + mx + c * bw, clientY + my + r * bh, bw);
            if (!buttons[code]) {
                Close();
                return false;
            }
            highlights->Add(buttons[code], 0, c, r);
        }
    }
    if (currentCode >= 0 && currentCode < kCodes && buttons[currentCode])
        highlights->Select(buttons[currentCode]);
    SetClientSize(2 * mx + 2 * bw, 2 * my + 9 * bh);
    // Centering depends on the final size, so it comes after SetClientSize.
    CenterOnParent(this);
    return true;
}

// Also the way out of a failed Create, where highlights can still be null. The grid refers to the
// buttons but is no child window, so it is released here, before the base closes the dialog.
void VRNSelJoyControlDlg::Close()
{
    DoneDelete(&highlights);
    memset(buttons, 0, sizeof buttons);
    yDialog::Close();
}

// A round handles the keys first, then the joystick, then Esc, and looks at the clicks last.
// Moving or pressing a joystick control only moves the highlight; a click on a button makes the
// choice.
bool VRNSelJoyControlDlg::HandleInput(int x, int y, bool inside, uint32_t mouseButtons,
                                      bool* handled, int* key)
{
    if (!yDialog::HandleInput(x, y, inside, mouseButtons, handled, key))
        return false;
    // Kept because HandleKey gets the pointer and the key is then cleared, while the Esc test
    // further down still needs the value.
    const int k = *key;
    if (chosen < 0)
        highlights->HandleKey(key);
    *key = 0;
    *handled = true;
    // After a choice the dialog stands still until its opener has read chosen and closes it.
    if (chosen >= 0)
        return true;
    if (joystick) {
        joystick->Update();
        // The first round only records where the axes stand, so an axis resting far from zero is
        // not mistaken for a movement.
        if (firstRound) {
            for (int code = 2; code <= 9; code++)
                lastAxis[code] = joystick->axes[code - 2];
            firstRound = false;
        } else {
            // The last of several in one step keeps the highlight.
            for (int code = 9; code >= 2; code--) {
                const float v = joystick->axes[code - 2];
                // Compared with the last accepted position, not with the previous round, so slow
                // movements add up: from 0 over 20 and 40 nothing happens, 55 selects the axis and
                // becomes the new reference.
                if (std::fabs(v - lastAxis[code]) >= 50) {
                    highlights->Select(buttons[code]);
                    lastAxis[code] = v;
                }
            }
            for (int b = 7; b >= 0; b--)
                if (joystick->pressed & (1u << b))
                    highlights->Select(buttons[16 + b]);
            // One of the two buttons must be newly pressed while the other is down. With Button 1
            // held, pressing Button 2 gives pressed 2 and buttons 3: the loop above selects Button
            // 2, then this replaces it with 1+2. The order of the two steps matters.
            const uint32_t held = joystick->buttons, down = joystick->pressed;
            if (((down & 1) && (held & 2)) || ((down & 2) && (held & 1)))
                highlights->Select(buttons[1]);
        }
    }
    // Esc clicks the highlighted button instead of cancelling. The grid is stored row by row: row
    // 2, column 1 of two columns is index 5, the button 1+2. A negative col means that nothing is
    // highlighted.
    if (k == 27 && highlights->col >= 0)
        highlights->buttons[highlights->row * highlights->cols + highlights->col]->Click();
    // All click flags are cleared, but only the first one found counts, so the lowest code wins if
    // several are set.
    for (int code = 0; code < kCodes; code++) {
        if (buttons[code] && buttons[code]->clicked) {
            buttons[code]->clicked = false;
            if (chosen < 0)
                chosen = code;
        }
    }
    return true;
}

VRNJoyFuncDlg::VRNJoyFuncDlg()
    : functionLabel(),
      controlButton(),
      orLabel(),
      altButton(),
      okButton(nullptr),
      resetButton(nullptr),
      highlights(nullptr),
      config(nullptr),
      joystick(nullptr),
      number(0),
      chooser(nullptr),
      chooserColumn(0),
      chooserFunction(0)
{
}

// configRecord and stick are kept as pointers and used in later rounds, so the record must outlive
// the dialog. joystickNumber counts from 1.
bool VRNJoyFuncDlg::Create(yWindow* parent, VRNLook* look, VRNConfig* configRecord,
                           yJoystick* stick, int joystickNumber)
{
    memset(functionLabel, 0, sizeof functionLabel);
    memset(controlButton, 0, sizeof controlButton);
    memset(orLabel, 0, sizeof orLabel);
    memset(altButton, 0, sizeof altButton);
    okButton = resetButton = nullptr;
    highlights = nullptr;
    config = configRecord;
    joystick = stick;
    number = joystickNumber;
    chooser = nullptr;
    chooserColumn = chooserFunction = 0;
    char title[64];
    snprintf(title, sizeof title,
             SelectTextEnDe("Joystick %d - Axes & Buttons", "Joystick %d - Achsen & Tasten"),
             number);
    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle, title, 0, 0, 0, 0, 0, 0, nullptr))
        return false;
    // Nine function rows plus row 9 for OK and the defaults button.
    highlights = MakeGrid(2, 10);
    if (!highlights) {
        Close();
        return false;
    }
    // Padded with dots to one length per language, 13 characters in English and 14 in German, the
    // same as the samples that set lw. The row order is the function index used in the config.
    static const char* const kLabels[2][kFunctions] = {
        {"Steer left...", "Steer right..", "Accelerate...", "Brake........", "Shift up.....",
         "Shift down...", "Show Map.....", "External view", "Handbrake...."},
        {"Links steuern.", "Rechts steuern", "Gasgeben......", "Bremsen.......", "Hochschalten..",
         "Runterschalten", "Karte zeigen..",
         "Au\xdf"
         "enansicht..",
         "Handbremse...."}};
    const bool german = GetLanguage() == 1;
    yToolsLook* small = App.lookSmall;
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    const int lw = look->FixedTextWidth(german ? "**************" : "*************");
    char field[kFieldLength];
    // The sample has the length of the texts made in Refresh, 8 characters in English and 7 in
    // German, so bw fits each value. Change both together.
    MakeValueField(field, sizeof field, german ? "*******" : "********", 0);
    const int bw = small->TextButtonWidth(field), bh = small->TextButtonHeight();
    const int fh = look->FixedTextHeight();
    const char* orText = SelectTextEnDe("or", "oder");
    int right = 0;
    for (int f = 0; f < kFunctions; f++) {
        const int y = clientY + my + f * bh;
        const int x = clientX + mx;
        functionLabel[f] = NewLabel(this, look, kLabels[german][f], x, y + (bh - fh) / 2, lw);
        // Each control of a row is made only if the one before it succeeded, so a single test of
        // altButton covers all four.
        controlButton[f] =
            functionLabel[f] ? NewTextButton(this, small, "", x + lw, y, bw) : nullptr;
        orLabel[f] = controlButton[f]
                         ? NewLabel(this, look, orText, x + lw + bw, y + (bh - fh) / 2, 0)
                         : nullptr;
        altButton[f] =
            orLabel[f] ? NewTextButton(this, small, "", x + lw + bw + orLabel[f]->GetWidth(), y, bw)
                       : nullptr;
        if (!altButton[f]) {
            Close();
            return false;
        }
        highlights->Add(controlButton[f], 0, 0, f);
        highlights->Add(altButton[f], 0, 1, f);
        right = altButton[f]->GetX2();
    }
    const int buttonY = clientY + my + kFunctions * bh + my;
    const char* resetLabel = SelectTextEnDe(
        "\x11R\x10"
        "eset to defaults",
        "\x11S\x10"
        "tandardwerte setzen");
    okButton = NewTextButton(this, look, kOkLabel, clientX + mx, buttonY, 0);
    // Its width is known only after creation, so it starts at x 0 and is then moved to end level
    // with the right edge of the alternative column.
    resetButton = okButton ? NewTextButton(this, look, resetLabel, 0, buttonY, 0) : nullptr;
    if (!resetButton) {
        Close();
        return false;
    }
    resetButton->Move(right - resetButton->GetWidth(), buttonY);
    highlights->Add(okButton, uint8_t(GetHotkey(kOkLabel)), 0, 9);
    highlights->Add(resetButton, uint8_t(GetHotkey(resetLabel)), 1, 9);
    highlights->Select(okButton);
    // right and buttonY include the client origin, which a client size must not: with clientX 4,
    // mx 10 and right 300 the width is 306.
    SetClientSize(right + mx - clientX, buttonY + okButton->GetHeight() + my - clientY);
    CenterOnParent(this);
    // The value buttons were created with empty texts; this fills them from the config.
    Refresh();
    return true;
}

// The chooser is a sibling, not a child, so it has to be closed here separately. HasChild comes
// first because the chooser may already be gone, and all this precedes the base Close while
// GetParent is still needed.
void VRNJoyFuncDlg::Close()
{
    DoneDelete(&highlights);
    if (HasChild(GetParent(), chooser))
        chooser->CloseLater();
    chooser = nullptr;
    memset(controlButton, 0, sizeof controlButton);
    memset(altButton, 0, sizeof altButton);
    okButton = resetButton = nullptr;
    yDialog::Close();
}

// The joystick number counts from 1 and the blocks from 0: number 2 edits joysticks[1]. Nothing is
// range-checked, so column must be 0 or 1 and function 0 to 8.
uint8_t* VRNJoyFuncDlg::Cell(int column, int function)
{
    VRNJoyConfig& block = config->joysticks[number - 1];
    return column == 0 ? &block.controls[function] : &block.altControls[function];
}

// Has to be called after each change of the codes, since the fields hold copies as text. A code
// without a name is shown as dashes, like 0.
void VRNJoyFuncDlg::Refresh()
{
    const bool german = GetLanguage() == 1;
    for (int column = 0; column < 2; column++) {
        for (int f = 0; f < kFunctions; f++) {
            const int code = *Cell(column, f);
            char text[16], field[kFieldLength];
            if (code == 1)
                snprintf(text, sizeof text, "%s", german ? "Ta. 1+2" : "Btn. 1+2");
            else if (code >= 16 && code <= 23)
                snprintf(text, sizeof text, german ? "Taste %d" : "Button %d", code - 15);
            else if (code >= 2 && code <= 9)
                snprintf(text, sizeof text, german ? "Achse %d" : "Axis %d  ", code - 1);
            else
                snprintf(text, sizeof text, "%s", german ? "---    " : "---     ");
            // Width 0, because the texts above already carry their own blanks, as in "Axis 1  ",
            // and so keep the fields equally long.
            MakeValueField(field, sizeof field, text, 0);
            (column == 0 ? controlButton : altButton)[f]->SetText(field);
        }
    }
}

// Works in two modes: while a chooser is open the round only waits for its result, otherwise it
// acts on the clicks of this dialog.
bool VRNJoyFuncDlg::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    const int k = *key;
    highlights->HandleKey(key);
    *key = 0;
    *handled = true;
    auto take = [](yTextButton* b) {
        const bool c = b->clicked;
        b->clicked = false;
        return c;
    };
    if (chooser) {
        // Clicks here wait for the chooser; they are not kept for later.
        for (int f = 0; f < kFunctions; f++) {
            take(controlButton[f]);
            take(altButton[f]);
        }
        take(okButton);
        take(resetButton);
        // Must come before chosen is read: if the chooser has vanished without a result, the
        // pointer is dropped unread and the old code stays.
        if (!HasChild(GetParent(), chooser)) {
            chooser = nullptr;
            return true;
        }
        // Negative as long as nothing is chosen; code 0 is a valid choice and clears the
        // assignment.
        if (chooser->chosen < 0)
            return true;
        *Cell(chooserColumn, chooserFunction) = uint8_t(chooser->chosen);
        chooser->CloseLater();
        chooser = nullptr;
        Refresh();
        return true;
    }
    if (k == 27)
        okButton->Click();
    for (int column = 0; column < 2; column++) {
        for (int f = 0; f < kFunctions; f++) {
            // take stands first so that the click is consumed even when a chooser was just opened;
            // two clicks in one round open one chooser and the second is dropped.
            if (!take((column == 0 ? controlButton : altButton)[f]) || chooser)
                continue;
            const int code = *Cell(column, f);
            // Created under this dialog's parent, which is why HasChild is asked about that
            // parent. The cast holds because Create takes a VRNLook.
            chooser = NewInit<VRNSelJoyControlDlg>([&](VRNSelJoyControlDlg* d) {
                return d->Create(GetParent(), static_cast<VRNLook*>(look), number, joystick, code);
            });
            if (!chooser)
                return false;
            chooserColumn = column;
            chooserFunction = f;
        }
    }
    // Restores only the block of this joystick. Apart from the copied main controls, three
    // alternatives are set: Shift up gets 23 (Button 8), Shift down 22 (Button 7) and Show Map 18
    // (Button 3); the others become 0, none.
    if (take(resetButton)) {
        VRNJoyConfig& block = config->joysticks[number - 1];
        memset(block.controls, 0, sizeof block.controls);
        memset(block.altControls, 0, sizeof block.altControls);
        memcpy(block.controls, DefaultControls, sizeof block.controls);
        block.altControls[4] = 23;
        block.altControls[5] = 22;
        block.altControls[6] = 18;
        Refresh();
    }
    if (take(okButton))
        CloseLater();
    return true;
}
