/*
 * Builds the three end-of-level dialogs and turns input into their result. Each Create clears the
 * fields, makes the titled base dialog, then the highlight grid, and last the text and buttons,
 * since a button enters the grid as it is made. Input goes through the base dialog first, then the
 * key goes to the grid, and a button found clicked sets result. None of the dialogs closes itself
 * on a result; that is left to the caller watching it. The two dialogs with a single OK button
 * share MakeTextAndOk and HandleOk.
 */
#include "game/screens/VRNEndLevelDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNText.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"

namespace {

const char kOkLabel[] = "\x11O\x10K";

// Puts the text at the top left margins of the client area. Its size is known only once it exists,
// so the callers measure it afterwards and lay out the rest around it. Null means it could not be
// made.
yMultiLineText* MakeText(yDialog* dialog, VRNLook* look, const char* text)
{
    return NewInit<yMultiLineText>([&](yMultiLineText* t) {
        return t->Create(dialog, dialog->clientX + look->DialogMarginX(),
                         dialog->clientY + look->DialogMarginY(), look, text, 0, 0, 0, 0, 0, -1, -1,
                         0, 0, nullptr);
    });
}

// The hotkey is taken from the label itself, so it follows the chosen language. The grid must
// exist before this is called. Null means failure, and then nothing was added to the grid.
yTextButton* AddButton(yDialog* dialog, VRNLook* look, const char* label, int x, int y,
                       yButtonHighlights* highlights)
{
    yTextButton* button = NewInit<yTextButton>([&](yTextButton* b) {
        return b->Create(dialog, x, y, look, label, 0, 0, 0, -1, -1, 0, 0, nullptr);
    });
    if (button)
        highlights->Add(button, uint8_t(GetHotkey(label)), -1, -1);
    return button;
}

// The text at the margins, OK centred under the content, which is at least
// as wide as the title; the dialog centred on its parent.
bool MakeTextAndOk(yDialog* dialog, VRNLook* look, const char* text, yButtonHighlights* highlights,
                   yTextButton** okButton)
{
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    yMultiLineText* message = MakeText(dialog, look, text);
    if (!message)
        return false;
    const int th = message->GetHeight() + 2 * my;
    // clientWidth still has the value the dialog got when it was created with its title. With a
    // message 100 wide, margins of 10 and a client width of 150, cw is max(120, 150) = 150, and an
    // OK button 30 wide lands at offset 60.
    const int cw = std::max(message->GetWidth() + 2 * mx, dialog->clientWidth);
    *okButton = AddButton(dialog, look, kOkLabel, 0, 0, highlights);
    if (!*okButton)
        return false;
    (*okButton)->Move(dialog->clientX + (cw - (*okButton)->GetWidth()) / 2, dialog->clientY + th);
    // th already holds the margin above the text and the gap below it, so only the button and the
    // bottom margin are added. The size must be set before centring, which reads it.
    dialog->SetClientSize(cw, th + (*okButton)->GetHeight() + my);
    CenterOnParent(dialog);
    return true;
}

// Esc, O, Enter, Space and a click give 1; no key passes.
void HandleOk(yButtonHighlights* highlights, yTextButton* okButton, int* result, bool* handled,
              int* key)
{
    // The key is kept before HandleKey, which gets the pointer and may change it. Esc is then
    // turned into a click before the clicked test, so it counts in this same call.
    const int k = *key;
    highlights->HandleKey(key);
    if (k == 27)
        okButton->Click();
    if (okButton->clicked) {
        okButton->clicked = false;
        *result = 1;
    }
    *key = 0;
    *handled = true;
}

}  // namespace

VRNTimeOutDialog::VRNTimeOutDialog()
    : retryButton(nullptr), continueButton(nullptr), highlights(nullptr), result(0)
{
}

bool VRNTimeOutDialog::Create(yWindow* parent, VRNLook* look)
{
    retryButton = continueButton = nullptr;
    highlights = nullptr;
    result = 0;
    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle,
                         SelectTextEnDe("Game Over", "Spiel zu Ende"), 0, 0, 0, 0, 0, 0, nullptr))
        return false;
    // From here on the base dialog exists, so every failure goes through Close; a failed base
    // Create above just returns.
    highlights = MakeGrid(10);
    if (!highlights) {
        Close();
        return false;
    }
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    const int bh = look->TextButtonHeight();
    yMultiLineText* text = MakeText(this, look, SelectTextEnDe("Time is up!", "Die Zeit ist um!"));
    if (!text) {
        Close();
        return false;
    }
    const int tw = text->GetWidth(), th = text->GetHeight() + 2 * my;
    // The labels are split into pieces because a hex escape takes in every hex digit after it:
    // \x10 followed directly by the e of "etry" would be read as one longer escape.
    retryButton = AddButton(this, look,
                            SelectTextEnDe("\x11R\x10"
                                           "etry",
                                           "\x11N\x10"
                                           "ochmal"),
                            clientX + mx, clientY + th, highlights);
    if (!retryButton) {
        Close();
        return false;
    }
    continueButton = AddButton(this, look,
                               SelectTextEnDe("\x11"
                                              "C\x10"
                                              "ontinue",
                                              "\x11"
                                              "F\x10"
                                              "ortsetzen"),
                               0, 0, highlights);
    if (!continueButton) {
        Close();
        return false;
    }
    // The row needs both buttons with one margin between them, or the text if that is wider. With
    // a text of 80, buttons of 60 and 70 and a margin of 10, cw is 140: Retry starts at 10,
    // Continue at 80, the text at 40, and the client area is 160 wide.
    const int cw = std::max(tw, retryButton->GetWidth() + continueButton->GetWidth() + mx);
    continueButton->Move(clientX + mx + cw - continueButton->GetWidth(), clientY + th);
    text->Move(clientX + mx + (cw - tw) / 2, clientY + my);
    highlights->SetHighlight(0, 0);
    SetClientSize(cw + 2 * mx, th + bh + my);
    CenterOnParent(this);
    return true;
}

// Also cleans up a half-built dialog: ReleaseGrid accepts null. The grid was given the buttons, so
// it goes before the base closes; the button pointers are only cleared, not deleted here.
void VRNTimeOutDialog::Close()
{
    ReleaseGrid(&highlights);
    retryButton = continueButton = nullptr;
    yDialog::Close();
}

bool VRNTimeOutDialog::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                   int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    // There is no test for Esc here, unlike in HandleOk. If both buttons were clicked in one step,
    // Retry wins.
    highlights->HandleKey(key);
    if (retryButton->clicked) {
        retryButton->clicked = false;
        result = 1;
    } else if (continueButton->clicked) {
        continueButton->clicked = false;
        result = 2;
    }
    *key = 0;
    *handled = true;
    return true;
}

bool VRNTimeOutDialog::GetBackgroundColor(uint32_t* pixel)
{
    // result is tested first, so once it is set the base is not asked and *pixel is not written.
    return result == 0 && yDialog::GetBackgroundColor(pixel);
}

VRNLevelMadeDialog::VRNLevelMadeDialog() : okButton(nullptr), highlights(nullptr), result(0)
{
}

bool VRNLevelMadeDialog::Create(yWindow* parent, VRNLook* look, int level, int timeMs, int players,
                                const int collected[2])
{
    okButton = nullptr;
    highlights = nullptr;
    result = 0;
    // First the title, then the text; the title widget keeps its own copy.
    char buffer[256];
    snprintf(buffer, sizeof buffer, SelectTextEnDe("Level %d complete", "Level %d geschafft"),
             level);
    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle, buffer, 0, 0, 0, 0, 0, 0, nullptr))
        return false;
    highlights = MakeGrid(40);
    if (!highlights) {
        Close();
        return false;
    }
    // The digits are cut out one by one and the last one is truncated, not rounded: 83456 ms gives
    // 1, 2, 3, 4, 5 and shows as 1'23.45.
    const int t = std::max(timeMs, 0);
    int used =
        snprintf(buffer, sizeof buffer, SelectTextEnDe("Time: %d'%d%d.%d%d", "Zeit: %d'%d%d,%d%d"),
                 t / 60000, t / 10000 % 6, t / 1000 % 10, t / 100 % 10, t / 10 % 10);
    // With fewer than two players collected is not read. This newline and the one that starts each
    // player's line leave an empty line under the time. Even the largest ints keep the text under
    // 100 characters, so used stays below the buffer size and the subtraction cannot wrap. Counts
    // below 10 get a leading space, to take two places like 12.
    if (players >= 2) {
        used += snprintf(buffer + used, sizeof buffer - size_t(used), "\n");
        // collected holds two players.
        for (int i = 0; i < 2; ++i)
            used +=
                snprintf(buffer + used, sizeof buffer - size_t(used),
                         SelectTextEnDe("\nPlayer %d: %s%d Points", "\nSpieler %d: %s%d Punkte"),
                         i + 1, collected[i] < 10 ? " " : "", collected[i]);
    }
    if (!MakeTextAndOk(this, look, buffer, highlights, &okButton)) {
        Close();
        return false;
    }
    return true;
}

void VRNLevelMadeDialog::Close()
{
    ReleaseGrid(&highlights);
    okButton = nullptr;
    yDialog::Close();
}

bool VRNLevelMadeDialog::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                     int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    HandleOk(highlights, okButton, &result, handled, key);
    return true;
}

bool VRNLevelMadeDialog::GetBackgroundColor(uint32_t* pixel)
{
    return result == 0 && yDialog::GetBackgroundColor(pixel);
}

VRNAllLevelsMadeDlg::VRNAllLevelsMadeDlg() : okButton(nullptr), highlights(nullptr), result(0)
{
}

bool VRNAllLevelsMadeDlg::Create(yWindow* parent, VRNLook* look)
{
    okButton = nullptr;
    highlights = nullptr;
    result = 0;
    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle,
                         SelectTextEnDe("Congratulations!", "Gratulation!"), 0, 0, 0, 0, 0, 0,
                         nullptr))
        return false;
    highlights = MakeGrid(40);
    // The || keeps MakeTextAndOk from running with a null grid, and one Close serves both
    // failures.
    if (!highlights ||
        !MakeTextAndOk(this, look, SelectTextEnDe("All levels done", "Alle Levels geschafft"),
                       highlights, &okButton)) {
        Close();
        return false;
    }
    return true;
}

void VRNAllLevelsMadeDlg::Close()
{
    ReleaseGrid(&highlights);
    okButton = nullptr;
    yDialog::Close();
}

bool VRNAllLevelsMadeDlg::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                      int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    HandleOk(highlights, okButton, &result, handled, key);
    return true;
}

bool VRNAllLevelsMadeDlg::GetBackgroundColor(uint32_t* pixel)
{
    return result == 0 && yDialog::GetBackgroundColor(pixel);
}
