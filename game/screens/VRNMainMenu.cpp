/*
 * Runs the front-end menu and its exit question, one step per HandleInput call. A step first
 * collects the answers of dialogs opened in earlier steps and then acts on at most one clicked
 * button. The dialog pointers double as state: while one is non-null the menu takes no button of
 * its own. Loading and saving copy whole game states between the held game and the slots in the
 * config, and the enabled buttons follow from both. The outcome is left in action, level and
 * players, and the menu does not close itself.
 */
#include "game/screens/VRNMainMenu.h"

#include <cstring>
#include <new>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameState.h"
#include "game/screens/VRNClickShield.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNHelpDialog.h"
#include "game/screens/VRNLoadSaveMenu.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNStartGameDlg.h"
#include "game/screens/VRNText.h"
#include "game/screens/VRNWaitWindow.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yNewInit.h"
#include "lib/dev/yKeyboard.h"
#include "lib/gui/yButtonHighlights.h"
#include "lib/gui/yFixedText.h"

namespace {

// A dialog made on parent; null (with the error) when it cannot be.
template <class T, class Create>
T* Open(Create create)
{
    // The non-throwing new lets a lack of memory come back as a null result, like a failed create.
    T* d = new (std::nothrow) T;
    if (!d) {
        OutOfMemory();
        return nullptr;
    }
    // Only the object is freed here. The create call has to have undone its own partial work
    // before it returns false.
    if (!create(d)) {
        delete d;
        return nullptr;
    }
    // It takes the keys from the menu.
    if (!d->IsActive())
        d->Activate();
    return d;
}

// Scans the slots anew on each call, so a save made earlier in the same step already counts.
bool AnySavedGame()
{
    for (const VRNGameState& game : App.config->savedGames)
        if (game.valid)
            return true;
    return false;
}

}  // namespace

VRNQuitDialog::VRNQuitDialog()
    : yesButton(nullptr), noButton(nullptr), highlights(nullptr), result(0)
{
}

// The members are cleared before the base dialog is made, so that a Close after a later failure
// finds null for the parts not yet made. HandleInput uses the grid and both buttons unchecked and
// therefore needs a Create that succeeded.
bool VRNQuitDialog::Create(yWindow* parent)
{
    VRNLook* look = App.look;
    yesButton = noButton = nullptr;
    highlights = nullptr;
    result = 0;
    if (!yDialog::Create(parent, 0, 0, look, kDialogTitle, SelectTextEnDe("Exit", "Beenden"), 0, 0,
                         0, 0, 0, 0, nullptr))
        return false;
    highlights = MakeGrid(2);
    if (!highlights) {
        Close();
        return false;
    }
    const int mx = look->DialogMarginX(), my = look->DialogMarginY();
    auto* question = NewInit<yFixedText>([&](yFixedText* t) {
        return t->Create(
            this, clientX + mx, clientY + my, look,
            SelectTextEnDe("Do you really want to exit?", "Wollen Sie wirklich beenden?"), 0, 0, 0,
            -1, -1, 0, 0, nullptr);
    });
    if (!question) {
        Close();
        return false;
    }
    // th is where the button row starts: a margin, the question and another margin. A question 16
    // high with a margin of 8 puts the row at 32.
    const int tw = question->GetWidth(), th = question->GetHeight() + 2 * my;
    // Makes a button at the left margin and enters it in row 0 of the grid, with the hotkey read
    // out of its own label.
    auto button = [&](const char* label, int col) {
        yTextButton* b = NewInit<yTextButton>([&](yTextButton* t) {
            return t->Create(this, clientX + mx, clientY + th, look, label, 0, 0, 0, -1, -1, 0, 0,
                             nullptr);
        });
        if (b)
            highlights->Add(b, uint8_t(GetHotkey(label)), col, 0);
        return b;
    };
    // The literals are split because a hex escape takes in every hex digit that follows: \x10
    // directly before "es" would be read as \x10e.
    yesButton = button(SelectTextEnDe("\x11Y\x10"
                                      "es",
                                      "\x11J\x10"
                                      "a"),
                       0);
    // No is tried only when Yes exists, so the one null test below covers both.
    noButton = yesButton ? button(SelectTextEnDe("\x11N\x10o",
                                                 "\x11N\x10"
                                                 "ein"),
                                  1)
                         : nullptr;
    if (!noButton) {
        Close();
        return false;
    }
    // The width of No is known only once it is made, so it is moved afterwards to end flush with
    // the question's right edge.
    noButton->Move(clientX + mx + tw - noButton->GetWidth(), clientY + th);
    highlights->SetHighlight(0, 0);
    // Centring uses the final size, so the size is set first.
    SetClientSize(tw + 2 * mx, th + yesButton->GetHeight() + my);
    CenterOnParent(this);
    return true;
}

void VRNQuitDialog::Close()
{
    // The grid refers to the buttons, so it is released before the base closes the dialog.
    ReleaseGrid(&highlights);
    yesButton = noButton = nullptr;
    yDialog::Close();
}

bool VRNQuitDialog::HandleInput(int x, int y, bool inside, uint32_t buttons, bool* handled,
                                int* key)
{
    if (!yDialog::HandleInput(x, y, inside, buttons, handled, key))
        return false;
    highlights->HandleKey(key);
    // Esc clicks the button instead of setting the result, so both ways to answer are read from
    // the same flag below.
    if (*key == 27)
        noButton->Click();
    *key = 0;
    *handled = true;
    // Yes is tested first and wins if both flags are set. The dialog stays open with its result
    // until the menu polls it and closes it.
    if (yesButton->clicked) {
        yesButton->clicked = false;
        result = 1;
    } else if (noButton->clicked) {
        noButton->clicked = false;
        result = 2;
    }
    return true;
}

VRNMainMenu::VRNMainMenu()
    : highlights(nullptr),
      startGameDialog(nullptr),
      loadSaveMenu(nullptr),
      quitDialog(nullptr),
      action(0),
      level(-1),
      players(1),
      shield(nullptr)
{
}

// players is not reset here, since it is written together with level when the start dialog is
// accepted.
bool VRNMainMenu::Create(yWindow* parent)
{
    highlights = nullptr;
    startGameDialog = nullptr;
    loadSaveMenu = nullptr;
    quitDialog = nullptr;
    shield = nullptr;
    action = 0;
    level = -1;
    // The order must match the Button enum: those values index buttons[] and are compared with
    // what TakeClicked returns.
    const char* labels[kButtons] = {
        SelectTextEnDe("\x11N\x10"
                       "ew Game",
                       "\x11N\x10"
                       "eues Spiel"),
        SelectTextEnDe("\x11L\x10oad Game",
                       "\x11L\x10"
                       "aden"),
        SelectTextEnDe("\x11S\x10"
                       "ave Game",
                       "\x11S\x10peichern"),
        SelectTextEnDe("\x11"
                       "C\x10ontinue",
                       "\x11"
                       "F\x10ortsetzen"),
        SelectTextEnDe("\x11O\x10ptions",
                       "\x11"
                       "E\x10instellungen"),
        SelectTextEnDe("\x11H\x10"
                       "elp",
                       "\x11H\x10ilfe"),
        SelectTextEnDe("\x11"
                       "E\x10xit",
                       "\x11"
                       "B\x10"
                       "eenden"),
    };
    if (!yTextButtonGroup::Create(parent, 0, 0, App.look, kButtons, labels, kDialogTitle,
                                  SelectTextEnDe("Main Menu", "Hauptmen\xfc"), -1, -1, 0, 0,
                                  nullptr))
        return false;
    highlights = MakeGrid(kButtons);
    if (!highlights) {
        Close();
        return false;
    }
    // Each hotkey comes from the translated label, so text and key cannot drift apart.
    for (int i = 0; i < kButtons; ++i)
        highlights->Add(buttons[i], uint8_t(GetHotkey(labels[i])), -1, -1);
    CenterOnParent(this);
    UpdateButtons();
    HighlightResume();
    return true;
}

void VRNMainMenu::Close()
{
    // The dialogs it keeps go with it.
    if (yWindow* parent = GetParent()) {
        // These dialogs are children of the parent, so closing this group alone would leave them
        // on screen.
        parent->CloseChildLater(startGameDialog);
        parent->CloseChildLater(loadSaveMenu);
        parent->CloseChildLater(quitDialog);
    }
    startGameDialog = nullptr;
    loadSaveMenu = nullptr;
    quitDialog = nullptr;
    shield = nullptr;  // closed as a child
    ReleaseGrid(&highlights);
    yTextButtonGroup::Close();
}

// Continue with a game in hand, else New Game.
void VRNMainMenu::HighlightResume()
{
    highlights->SetHighlight(App.heldGame->valid ? kContinue : kNewGame, 0);
}

// Each state is set only when it changes, so an idle step paints nothing.
void VRNMainMenu::UpdateButtons()
{
    // Saving and continuing need a held game, loading needs at least one valid slot. The other
    // four buttons are not touched here.
    const bool held = App.heldGame->valid != 0, saved = AnySavedGame();
    const struct {
        int button;
        bool enabled;
    } states[] = {{kSaveGame, held}, {kContinue, held}, {kLoadGame, saved}};
    for (const auto& s : states)
        if (buttons[s.button]->IsEnabled() != s.enabled)
            buttons[s.button]->SetEnabled(s.enabled);
}

// Puts the held game into the slot in memory and then writes the whole config. slot must be a
// valid index. When the wait window or the write fails, false is returned with the slot in memory
// already replaced, and HandleInput passes that failure on.
bool VRNMainMenu::Save(int slot, const char* description)
{
    VRNConfig* config = App.config;
    config->savedGames[slot] = *App.heldGame;
    CopyDescription(config->descriptions[slot], description);
    yWindow* parent = GetParent();
    auto* wait = Open<VRNWaitWindow>([&](VRNWaitWindow* w) { return w->Create(parent); });
    if (!wait)
        return false;
    // The write holds up this step until it is done, so the screen is updated beforehand.
    Update();
    const bool written = config->WriteFile();
    // Keys typed while the file was written are dropped.
    if (written && App.keyboard)
        App.keyboard->FlushKeys();
    // No member remembers the wait window, so it is closed and deleted here, whether or not the
    // write succeeded.
    wait->Close();
    delete wait;
    return written;
}

bool VRNMainMenu::HandleInput(int x, int y, bool inside, uint32_t mouse, bool* handled, int* key)
{
    if (!yTextButtonGroup::HandleInput(x, y, inside, mouse, handled, key))
        return false;
    // While a dialog of its own is open the grid would take the keyboard
    // back from it.
    if (!startGameDialog && !loadSaveMenu && !quitDialog)
        highlights->HandleKey(key);
    // Read after HandleKey, which gets the key by pointer and may change it.
    const int k = *key;
    *key = 0;
    *handled = true;
    yWindow* parent = GetParent();

    if (startGameDialog && startGameDialog->result) {
        // The choices are copied out before the dialog is told to close. Any other non-zero result
        // just closes it.
        if (startGameDialog->result == 1) {
            level = startGameDialog->level;
            players = startGameDialog->players;
            action = 1;
        }
        parent->CloseChildLater(startGameDialog);
        startGameDialog = nullptr;
    }
    if (loadSaveMenu && loadSaveMenu->result) {
        // Everything needed from the dialog is copied to locals first, as the pointer is dropped
        // before the save runs. The zeroed buffer makes a null description an empty one.
        const int result = loadSaveMenu->result, slot = loadSaveMenu->slot;
        char description[VRNSaveDescriptionDlg::kLength + 1] = {};
        if (loadSaveMenu->description)
            CopyDescription(description, loadSaveMenu->description);
        parent->CloseChildLater(loadSaveMenu);
        loadSaveMenu = nullptr;
        if (result == 1) {
            *App.heldGame = App.config->savedGames[slot];
            // The held game has just been replaced, so the ready flag is cleared with it.
            App.game->ready = false;
        } else if (result == 2 && !Save(slot, description)) {
            return false;
        }
        if (result == 1 || result == 2) {
            // Continue may have been disabled until this load, so the states are brought up to
            // date before the highlight moves there.
            UpdateButtons();
            highlights->SetHighlight(kContinue, 0);
        }
    }
    if (quitDialog && quitDialog->result) {
        if (quitDialog->result == 1)
            action = 3;
        parent->CloseChildLater(quitDialog);
        quitDialog = nullptr;
    }
    UpdateButtons();
    // Esc presses Exit and so brings up the question instead of leaving at once.
    if (k == 27)
        buttons[kExit]->Click();

    // Read only now, because a load handled above may have made the held game valid.
    const bool held = App.heldGame->valid != 0;
    // With a dialog open the choice is -1 and the switch does nothing. A dialog dismissed above no
    // longer counts, so a click can be taken in the same step.
    const int chosen = startGameDialog || loadSaveMenu || quitDialog ? -1 : TakeClicked();
    switch (chosen) {
        case kNewGame:
            startGameDialog =
                Open<VRNStartGameDlg>([&](VRNStartGameDlg* d) { return d->Create(parent); });
            if (!startGameDialog)
                return false;
            break;
        case kLoadGame:
        case kSaveGame: {
            const bool save = chosen == kSaveGame;
            // The condition behind the button's enabled state is tested again, and a click that
            // does not meet it is ignored.
            if (save ? !held : !AnySavedGame())
                break;
            loadSaveMenu =
                Open<VRNLoadSaveMenu>([&](VRNLoadSaveMenu* m) { return m->Create(parent, save); });
            if (!loadSaveMenu)
                return false;
            break;
        }
        case kContinue:
            if (held) {
                level = -1;
                action = 1;
            }
            break;
        case kOptions:
            action = 2;
            break;
        // The help dialog is not kept in a member: it has no result to poll and does not hold back
        // the menu's buttons.
        case kHelp: {
            HighlightResume();
            auto* help =
                Open<VRNHelpDialog>([&](VRNHelpDialog* d) { return d->Create(parent, App.look); });
            if (!help)
                return false;
            break;
        }
        case kExit:
            // Leaving takes a later step: action becomes 3 only when the answer Yes is polled.
            quitDialog = Open<VRNQuitDialog>([&](VRNQuitDialog* d) { return d->Create(parent); });
            if (!quitDialog)
                return false;
            break;
        default:
            break;
    }
    // Done last, so that the shield matches the dialogs opened or dismissed in this very step.
    return KeepClickShield(this, &shield, startGameDialog || loadSaveMenu || quitDialog);
}
