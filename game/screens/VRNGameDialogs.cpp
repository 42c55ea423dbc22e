// The dialogs run inside play: time up, level made, all levels made and
// help, each over the game window with a pointer while the system shows
// none, stepped through the game window until it is done.
#include <new>

#include "game/core/VRNApp.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNPace.h"
#include "game/screens/VRNEndLevelDialogs.h"
#include "game/screens/VRNHelpDialog.h"
#include "game/screens/VRNLook.h"
#include "lib/base/yError.h"
#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gui/yMousePointer.h"

namespace {

template <class T>
void CloseAndDelete(T** window)
{
    if (*window) {
        (*window)->Close();
        delete *window;
        *window = nullptr;
    }
}

// Makes the dialog with create(dialog), steps the game window until
// done(dialog), then closes it. False with the failing part's text.
template <class Dialog, class CreateFn, class DoneFn>
bool RunDialog(VRNGame* game, CreateFn create, DoneFn done)
{
    VRNGameWindow* window = game->gameWindow;
    yGraphics* gfx = game->gfx;
    yMouse* mouse = gfx->GetMouse();
    yKeyboard* keyboard = gfx->GetKeyboard();
    yMousePointer* pointer = nullptr;
    if (mouse && !mouse->GetFlag()) {
        pointer = new (std::nothrow) yMousePointer;
        if (!pointer) {
            OutOfMemory();
            return false;
        }
        if (!pointer->Create(window, App.look, 1000, window->screenRegion)) {
            CloseAndDelete(&pointer);
            return false;
        }
    }
    Dialog* dialog = new (std::nothrow) Dialog;
    if (!dialog) {
        OutOfMemory();
        CloseAndDelete(&pointer);
        return false;
    }
    if (!create(dialog, window)) {
        CloseAndDelete(&dialog);
        CloseAndDelete(&pointer);
        return false;
    }
    // It takes the keys from the game window.
    if (!dialog->IsActive())
        dialog->Activate();
    const uint32_t id = dialog->GetId();
    if (keyboard)
        keyboard->FlushKeys();
    bool ok = true;
    for (bool first = true; ok && !done(dialog); first = false) {
        if (GameFrameHook)
            GameFrameHook(game);
        int key, x, y;
        uint32_t buttons;
        ReadStepInput(keyboard, mouse, &key, &x, &y, &buttons);
        ok = window->Update(x, y, buttons, &key, !first);
    }
    // A dialog that closed itself is gone from the tree already.
    if (window->FindById(id))
        CloseAndDelete(&dialog);
    CloseAndDelete(&pointer);
    return ok;
}

}  // namespace

bool VRNGame::RunTimeOut(bool* retry)
{
    int result = 0;
    const bool ok = RunDialog<VRNTimeOutDialog>(
        this, [](VRNTimeOutDialog* d, yWindow* parent) { return d->Create(parent, App.look); },
        [&](VRNTimeOutDialog* d) { return (result = d->result) == 1 || result == 2; });
    *retry = result == 1;
    return ok;
}

bool VRNGame::RunLevelMade()
{
    return RunDialog<VRNLevelMadeDialog>(
        this,
        [this](VRNLevelMadeDialog* d, yWindow* parent) {
            return d->Create(parent, App.look, currentLevel, clock - preStartTime, players,
                             collectedCount);
        },
        [](VRNLevelMadeDialog* d) { return d->result != 0; });
}

bool VRNGame::RunAllLevelsMade()
{
    return RunDialog<VRNAllLevelsMadeDlg>(
        this, [](VRNAllLevelsMadeDlg* d, yWindow* parent) { return d->Create(parent, App.look); },
        [](VRNAllLevelsMadeDlg* d) { return d->result != 0; });
}

bool VRNGame::RunHelp()
{
    // The help closes itself; it is done once its id is gone from the tree.
    uint32_t id = 0;
    VRNGameWindow* window = gameWindow;
    return RunDialog<VRNHelpDialog>(
        this,
        [&](VRNHelpDialog* d, yWindow* parent) {
            if (!d->Create(parent, App.look))
                return false;
            id = d->GetId();
            return true;
        },
        [&](VRNHelpDialog*) { return window->FindById(id) == nullptr; });
}
