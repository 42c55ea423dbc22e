/*
 * Turns the choice of a saved-game slot into one result code, as a small state machine that moves
 * on with each call of HandleInput. In load mode a click on a filled slot ends it at once. In save
 * mode the click opens the description dialog, which edits a buffer the menu owns, and its OK
 * leads either straight to the result or first to the settings question. The dialogs report
 * through their own result fields, which the menu reads on a later call before it closes them and
 * drops its pointers. Once result is set, the menu only swallows keys until its owner has read it.
 */
#include "game/screens/VRNLoadSaveMenu.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/screens/VRNClickShield.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNSaveConfigDialog.h"
#include "game/screens/VRNText.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yEditText.h"
#include "lib/gui/yFixedText.h"

void CopyDescription(char* dst, const char* src)
{
    // The bound is tested before the byte is read, so a source with no terminator among its first
    // 31 bytes is cut there and not read further.
    size_t n = 0;
    while (n < size_t(VRNSaveDescriptionDlg::kLength) && src[n])
        ++n;
    memcpy(dst, src, n);
    dst[n] = 0;
}

VRNSaveDescriptionDlg::VRNSaveDescriptionDlg()
    : text(nullptr), editField(nullptr), okButton(nullptr), result(0)
{
}

bool VRNSaveDescriptionDlg::Create(yWindow* parent, char* buffer)
{
    VRNLook* look = App.look;
    text = buffer;
    result = 0;
    editField = nullptr;
    okButton = nullptr;
    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle,
                         SelectTextEnDe("Enter Description", "Beschreibung"), 0, 0, 0, 0, 0, 0,
                         nullptr))
        return false;
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    // The field is measured for 31 capital X, not for the present text, so its width is the same
    // for every description.
    char widest[kLength + 1];
    memset(widest, 'X', kLength);
    widest[kLength] = 0;
    editField = NewInit<yEditText>([&](yEditText* e) {
        return e->Create(this, clientX + mx, clientY + my, look, "", kLength,
                         look->EditTextWidth(widest), 0, -1, -1, 0, 0, nullptr);
    });
    if (!editField) {
        Close();
        return false;
    }
    // Both sizes take in a margin on either side of the field; h is therefore also the top of the
    // OK button.
    const int w = editField->GetWidth() + 2 * mx, h = editField->GetHeight() + 2 * my;
    // The button's width is known only after its creation, so it starts at x 0 and is moved to the
    // middle below: with w 200 and a button of 60 it lands 70 to the right of clientX.
    okButton = NewInit<yTextButton>([&](yTextButton* b) {
        return b->Create(this, 0, clientY + h, look, "OK", 0, 0, 0, -1, -1, 0, 0, nullptr);
    });
    if (!okButton) {
        Close();
        return false;
    }
    okButton->Move(clientX + (w - okButton->GetWidth()) / 2, clientY + h);
    okButton->SetHighlighted(true);
    editField->SetText(text);
    editField->Activate();
    SetClientSize(w, h + okButton->GetHeight() + my);
    CenterOnParent(this);
    return true;
}

bool VRNSaveDescriptionDlg::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                        int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    // The key is taken away whatever it was, so none gets past the open dialog, even while a
    // finished one waits to be closed.
    const int k = *key;
    *key = 0;
    *handled = true;
    if (result)
        return true;
    // Enter goes through the button, so the text is taken over in one place below. Escape alone
    // leaves the caller's buffer as it was.
    if (k == 13)
        okButton->Click();
    else if (k == 27)
        result = 2;
    // Tested after the keys: a click that arrives together with Escape wins, and result ends as 1.
    if (okButton->clicked) {
        okButton->clicked = false;
        CopyDescription(text, editField->GetText());
        result = 1;
    }
    return true;
}

VRNLoadSaveMenu::VRNLoadSaveMenu()
    : saveMode(false),
      descriptionDialog(nullptr),
      saveConfigDialog(nullptr),
      result(0),
      slot(0),
      description(nullptr),
      highlights(nullptr),
      shield(nullptr)
{
}

bool VRNLoadSaveMenu::Create(yWindow* parent, bool save)
{
    VRNLook* look = App.look;
    saveMode = save;
    descriptionDialog = nullptr;
    saveConfigDialog = nullptr;
    result = 0;
    slot = 0;
    description = nullptr;
    highlights = nullptr;
    shield = nullptr;
    const VRNConfig* config = App.config;
    // The longest label needs 38 bytes: three for the digit and its hotkey marks, three for the
    // dash and its spaces, 31 of description and the terminator.
    char labels[kSlots][42];
    const char* texts[kSlots];
    for (int i = 0; i < kSlots; ++i) {
        char shown[VRNSaveDescriptionDlg::kLength + 1];
        CopyDescription(shown, config->savedGames[i].valid ? config->descriptions[i]
                                                           : SelectTextEnDe("(empty)", "(leer)"));
        snprintf(labels[i], sizeof labels[i], "%c%c%c - %s", kHotkeyOn, '0' + i, kHotkeyOff, shown);
        texts[i] = labels[i];
    }
    const char* title = saveMode ? SelectTextEnDe("Save Game       ", "Spiel speichern ")
                                 : SelectTextEnDe("Load Game       ", "Spiel laden     ");
    if (!yTextButtonGroup::Create(parent, 0, 0, look, kSlots, texts, kDialogTitle, title, -1, -1, 0,
                                  0, nullptr))
        return false;
    highlights = MakeGrid(kSlots);
    if (!highlights) {
        Close();
        return false;
    }
    for (int i = 0; i < kSlots; ++i) {
        // The code passed here is the digit shown in the label, '0' for slot 0 up to '6', so the
        // two have to change together.
        highlights->Add(buttons[i], uint8_t('0' + i), i, 0);
        if (!saveMode && !config->savedGames[i].valid)
            buttons[i]->SetEnabled(false);
    }
    highlights->SetHighlight(0, 0);
    CenterOnParent(this);
    return true;
}

void VRNLoadSaveMenu::Close()
{
    // The dialogs it keeps go with it.
    if (yWindow* parent = GetParent()) {
        // Both dialogs were created on the menu's parent, not on the menu, so closing the menu's
        // own children would not reach them.
        parent->CloseChildLater(descriptionDialog);
        parent->CloseChildLater(saveConfigDialog);
    }
    descriptionDialog = nullptr;
    saveConfigDialog = nullptr;
    shield = nullptr;  // closed as a child
    // No buffer exists until a slot was chosen for saving; delete[] accepts null, so Close also
    // works after a failed Create.
    delete[] description;
    description = nullptr;
    ReleaseGrid(&highlights);
    yTextButtonGroup::Close();
}

bool VRNLoadSaveMenu::HandleInput(int x, int y, bool inside, uint32_t mouse, bool* handled,
                                  int* key)
{
    if (!yTextButtonGroup::HandleInput(x, y, inside, mouse, handled, key))
        return false;
    // While a dialog is open, keys must not move the highlight or pick a slot behind it.
    if (!descriptionDialog && !saveConfigDialog)
        highlights->HandleKey(key);
    // Read only after the highlights had their turn, since they get the pointer and may change the
    // key.
    const int k = *key;
    *key = 0;
    *handled = true;
    if (result)
        return true;
    yWindow* parent = GetParent();
    // This dialog has to be tested first, because the description dialog stays open behind it and
    // both pointers are set then.
    if (saveConfigDialog) {
        // The question is answered before anything else happens.
        if (saveConfigDialog->result) {
            // Answer 1 goes on to saving, and any other answer cancels the whole menu, not just
            // the question.
            result = saveConfigDialog->result == 1 ? 2 : 3;
            parent->CloseChildLater(saveConfigDialog);
            parent->CloseChildLater(descriptionDialog);
            saveConfigDialog = nullptr;
            descriptionDialog = nullptr;
        }
    } else if (descriptionDialog) {
        if (descriptionDialog->result == 1) {
            // The description dialog keeps its result of 1 while the question is open; the branch
            // above then takes over, so no second question is created.
            if (!App.config->fileLoaded) {
                saveConfigDialog = new (std::nothrow) VRNSaveConfigDialog;
                if (!saveConfigDialog) {
                    OutOfMemory();
                    return false;
                }
                if (!saveConfigDialog->Create(parent, App.look, App.config->filePath)) {
                    // The pointer is cleared as well, or Close would later hand a deleted dialog
                    // to the parent.
                    delete saveConfigDialog;
                    saveConfigDialog = nullptr;
                    return false;
                }
            } else {
                result = 2;
                parent->CloseChildLater(descriptionDialog);
                descriptionDialog = nullptr;
            }
        } else if (descriptionDialog->result == 2) {
            // Cancelling the description leaves result at 0, so the player is back at the slots
            // and can choose another.
            parent->CloseChildLater(descriptionDialog);
            descriptionDialog = nullptr;
        }
    } else if (k == 27) {
        result = 3;
    } else {
        const int chosen = TakeClicked();
        if (chosen >= 0 && saveMode) {
            slot = chosen;
            // The buffer is made for the first choice and used again for later ones.
            if (!description) {
                description = new (std::nothrow) char[VRNSaveDescriptionDlg::kLength + 1];
                if (!description) {
                    OutOfMemory();
                    return false;
                }
            }
            const VRNConfig* config = App.config;
            // Refilled for each choice, so the description of a slot picked earlier is not carried
            // over.
            CopyDescription(description,
                            config->savedGames[slot].valid ? config->descriptions[slot] : "");
            descriptionDialog = new (std::nothrow) VRNSaveDescriptionDlg;
            if (!descriptionDialog) {
                OutOfMemory();
                return false;
            }
            if (!descriptionDialog->Create(parent, description)) {
                delete descriptionDialog;
                descriptionDialog = nullptr;
                return false;
            }
        } else if (chosen >= 0 && App.config->savedGames[chosen].valid) {
            slot = chosen;
            result = 1;
        }
    }
    // While a dialog it keeps is open, no click reaches the slots.
    if (!KeepClickShield(this, &shield, descriptionDialog || saveConfigDialog))
        return false;
    return true;
}
