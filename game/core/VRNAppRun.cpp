// The front-end loop: the interface step, the screen runners, the mouse
// pointer and play.
#include <cstdio>

#include "game/core/VRNApp.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameState.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/core/VRNInput.h"
#include "game/core/VRNPace.h"
#include "game/core/VRNPlatformHooks.h"
#include "game/screens/VRNCaliJoyDialog.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNLook.h"
#include "game/screens/VRNMainMenu.h"
#include "game/screens/VRNOptionsMenu.h"
#include "game/screens/VRNTitle.h"
#include "game/screens/VRNWaitWindow.h"
#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/dev/yJoystick.h"
#include "lib/dev/yKeyboard.h"
#include "lib/dev/yMouse.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gui/yBackgroundWindow.h"
#include "lib/gui/yMousePointer.h"

namespace {

// The interface step's pacing: the next step's time.
uint32_t paceNext = 0;

constexpr int kPointerLevel = 1000;

// Repaint what is marked, the last key of the queue and the mouse state.
void ReadInput(yWindow* root, yGraphics* gfx, yKeyboard* keyboard, yMouse* mouse, bool redraw,
               int* key, int* x, int* y, uint32_t* buttons)
{
    if (redraw) {
        // Either condition marks the whole root; otherwise Update paints just what the windows
        // marked themselves.
        if (RedrawEveryStep() || gfx->RepaintNeeded())
            root->Invalidate();
        root->Update();
    }
    ReadStepInput(keyboard, mouse, key, x, y, buttons);
}

// The runner contract: the screen made by create (deleted when that fails),
// stepped until done says so, then finish, closed later and deleted by one
// more step.
template <class Screen, class Create, class Done, class Finish>
bool RunScreen(bool pointer, bool redraw, bool pace, const Create& create, const Done& done,
               const Finish& finish)
{
    Screen* screen = NewInit<Screen>(create);
    if (!screen)
        return false;
    // The pointer follows the screen because ShowMousePointer gives activation back to the window
    // that was active before it. If it fails, no further step will delete the screen, so that is
    // done here.
    if (pointer) {
        if (!App.ShowMousePointer()) {
            screen->Close();
            delete screen;
            return false;
        }
    } else {
        App.HideMousePointer();
    }
    while (!done(screen)) {
        if (!App.Step(redraw, pace))
            return false;  // the tree deletes the screen with the background
    }
    // The results are read while the screen still exists. The closing step is evaluated before
    // finished, so the screen is taken down even when finish reports a failure.
    const bool finished = finish(screen);
    screen->CloseLater();
    return App.Step(false, false) && finished;
}

const auto kNothing = [](yWindow*) { return true; };

// The save file written behind a wait window, the key queue emptied.
bool WriteBehindWaitWindow()
{
    auto* wait = NewInit<VRNWaitWindow>([](VRNWaitWindow* w) { return w->Create(App.background); });
    if (!wait)
        return false;
    // Painted at once, because no interface step runs while the file is written.
    App.background->Update();
    // The result is only held here, so that a failed write still empties the queue and closes the
    // window. Keys pressed during the write would otherwise reach the next screen; the window
    // itself goes with a later step.
    const bool written = App.config->WriteFile();
    App.keyboard->FlushKeys();
    wait->CloseLater();
    return written;
}

bool RunsSoftwarePointer()
{
    return App.mouse && !App.mouse->GetFlag();
}

}  // namespace

bool VRNApp::Step(bool redraw, bool pace)
{
    int key, x, y;
    uint32_t buttons;
    // The order matters: paint, read the input, let the pacing see the key by address, then
    // dispatch what is left of it. A false result from the dispatch is the failure every screen
    // runner passes on.
    ReadInput(background, gfx, keyboard, mouse, redraw, &key, &x, &y, &buttons);
    PaceStep(&paceNext, pace, &key, buttons);
    bool handled = false;
    return background->DispatchInput(x, y, true, buttons, &handled, &key);
}

bool VRNApp::ShowMousePointer()
{
    // An existing pointer, or no need for one, counts as success, so each screen can ask again
    // without making a second.
    if (mousePointer || !RunsSoftwarePointer())
        return true;
    yWindow* active = background->FindActive();
    mousePointer = NewInit<yMousePointer>(
        [this](yMousePointer* p) { return p->Create(background, look, kPointerLevel, nullptr); });
    if (!mousePointer)
        return false;
    if (active)
        active->Activate();
    return true;
}

void VRNApp::HideMousePointer()
{
    // The window is deleted by a later step, but the field is emptied now, so a following
    // ShowMousePointer makes a new pointer instead of relying on the closing one.
    if (mousePointer)
        mousePointer->CloseLater();
    mousePointer = nullptr;
}

bool VRNApp::RunTitle()
{
    return RunScreen<VRNTitleWindow>(
        false, true, false, [this](VRNTitleWindow* t) { return t->Create(background); },
        [](VRNTitleWindow* t) { return t->done; }, kNothing);
}

bool VRNApp::RunMainMenu(int* action, int* level, int* players)
{
    // The three outputs are written only when the menu has ended with a nonzero action; after a
    // failure in the loop the caller's values are untouched. Run takes action 1 as play, 2 as
    // options and 3 as quit.
    return RunScreen<VRNMainMenu>(
        true, true, true, [this](VRNMainMenu* m) { return m->Create(background); },
        [](VRNMainMenu* m) { return m->action != 0; },
        [&](VRNMainMenu* m) {
            *action = m->action;
            *level = m->level;
            *players = m->players;
            return true;
        });
}

bool VRNApp::RunOptionsMenu(int* result)
{
    // A result of 2 makes Run shut the drivers down and start them again; any other nonzero result
    // just returns to the menu.
    return RunScreen<VRNOptionsMenu>(
        true, true, true, [this](VRNOptionsMenu* m) { return m->Create(background, look); },
        [](VRNOptionsMenu* m) { return m->result != 0; },
        [&](VRNOptionsMenu* m) {
            *result = m->result;
            return true;
        });
}

bool VRNApp::RunCalibration(int slot)
{
    // The slot must hold a joystick, which Run checks first. The dialog is given the calibration
    // inside the configuration record, and the flag set at the end keeps Run from asking for this
    // joystick again.
    VRNJoyConfig& joy = config->joysticks[slot];
    return RunScreen<VRNCaliJoyDialog>(
        true, true, false,
        [&](VRNCaliJoyDialog* d) {
            return d->Create(background, look, joysticks[slot], joy.calibration);
        },
        [](VRNCaliJoyDialog* d) { return d->done; },
        [&](VRNCaliJoyDialog*) {
            joy.calibrated = 1;
            return !config->fileLoaded || WriteBehindWaitWindow();
        });
}

bool VRNApp::RunErrorBox(const char* text)
{
    const yRGBColor black = {0, 0, 0, 255};
    // The box gets a root of its own instead of the front end's background, so it also works in
    // Init before the background exists and in Shutdown after it is gone. The driver, the screen
    // region and the look must still be there.
    auto* root = NewInit<yBackgroundWindow>([this](yBackgroundWindow* b) {
        return b->Create(nullptr, 0, 0, look, gfx->GetWidth(), gfx->GetHeight(), 0, 0,
                         screenRegion);
    });
    if (!root)
        return false;
    auto fail = [root]() {
        root->Close();
        delete root;
        return false;
    };
    root->pixel = gfx->ColorToPixel(&black);
    root->Invalidate();
    if (RunsSoftwarePointer() && !NewInit<yMousePointer>([&](yMousePointer* p) {
            return p->Create(root, look, kPointerLevel, nullptr);
        }))
        return fail();
    auto* box =
        NewInit<VRNErrorBox>([&](VRNErrorBox* b) { return b->Create(root, look, text, nullptr); });
    if (!box)
        return fail();
    // The box is deleted by the tree when it closes, so its id is kept and looked up after each
    // step; its pointer could be dangling by then.
    const uint32_t boxId = box->GetId();
    // Keys typed before the box appeared could otherwise close it unread.
    if (keyboard)
        keyboard->FlushKeys();
    for (;;) {
        int key, x, y;
        uint32_t buttons;
        ReadInput(root, gfx, keyboard, mouse, true, &key, &x, &y, &buttons);
        bool handled = false;
        if (!root->DispatchInput(x, y, true, buttons, &handled, &key))
            return fail();
        if (!root->FindById(boxId)) {
            root->Close();
            delete root;
            return true;
        }
    }
}

bool VRNApp::Play(int level, int players)
{
    // This one keyboard object can be player 1's input itself or the secondary input behind a
    // joystick or mouse. Play owns it together with the other inputs.
    VRNKeyboardInput* keys = nullptr;
    VRNBasicInput* inputs[2] = {};
    auto release = [&]() {
        // The game is detached first so that it holds no pointer to a deleted input. The keyboard
        // object goes last and once: inputs[0] may be the same object, or an input that refers to
        // it.
        game->Attach(nullptr, nullptr, sound, config, game->textureFilterPossible);
        for (VRNBasicInput*& input : inputs) {
            if (input != keys)
                delete input;
            input = nullptr;
        }
        delete keys;
        keys = nullptr;
    };
    auto fail = [&]() {
        release();
        return false;
    };

    keys = NewInit<VRNKeyboardInput>([](VRNKeyboardInput* k) { return k->Create(nullptr); });
    if (!keys)
        return false;
    for (int p = 0; p < 2; p++) {
        VRNBasicInput* secondary = p == 0 ? keys : nullptr;
        const int code = config->inputDevice[p];
        const int slot = JoystickSlotOfDevice(code);
        // A joystick code whose joystick is missing falls through: player 1 gets the keyboard and
        // player 2 the nil input.
        if (slot >= 0 && joysticks[slot]) {
            if (joysticks[slot]->NeedsCalibration())
                joysticks[slot]->SetCalibration(config->joysticks[slot].calibration);
            inputs[p] = NewInit<VRNJoystickInput>(
                [&](VRNJoystickInput* j) { return j->Create(slot, secondary); });
        } else if (code == kDeviceMouse) {
            inputs[p] =
                NewInit<VRNMouseInput>([&](VRNMouseInput* m) { return m->Create(secondary); });
        } else if (p == 0) {
            inputs[p] = keys;
        } else {
            inputs[p] = NewInit<VRNNilInput>([](VRNNilInput* n) { return n->Create(nullptr); });
        }
        if (!inputs[p])
            return fail();
    }

    const bool filter = (GraphicsModes.rows[config->graphicsMode].flags & kModeTextureFilter) != 0;
    game->Attach(inputs[0], inputs[1], sound, config, filter);
    bool started;
    // A level of 1 or more starts fresh. Anything lower resumes: a game that is still ready goes
    // on as it stands, and only otherwise is the held game restored.
    if (level >= 1)
        started = game->StartLevel(level, players);
    else
        started = game->ready || game->RestoreState(heldGame);
    if (!started || !game->Run())
        return fail();

    // Reached only after a run that succeeded, so a failure leaves the held game and the stored
    // progress as they were. The highest level only rises: ending on level 5 with 7 stored keeps
    // 7.
    game->StoreState(heldGame);
    config->lastLevel = heldGame->level;
    if (config->highestLevel < heldGame->level)
        config->highestLevel = heldGame->level;
    for (int p = 0; p < 2; p++)
        if (game->cars[p])
            config->odometers[p] = game->cars[p]->GetOdometer();
    background->Invalidate();
    release();

    return !config->fileLoaded || WriteBehindWaitWindow();
}

int VRNApp::Run(int argc, char** argv)
{
    // The partial shut-down keeps the configuration, so the second Init picks up the driver
    // choices just made in the options menu.
    auto restart = [this]() { return Shutdown(true) && Init(true, 0, nullptr, nullptr); };
    bool defaultsSet = false;
    bool ok = Init(false, argc, argv, &defaultsSet);
    if (ok && defaultsSet) {
        int result = 0;
        ok = RunOptionsMenu(&result) && (result != 2 || restart());
    }
    bool first = true;
    while (ok) {
        // Checked before every main menu, so a joystick chosen in the options is calibrated before
        // it can be played with. One that no player uses is passed over.
        for (int j = 0; ok && j < 4; j++) {
            if (joysticks[j] && joysticks[j]->NeedsCalibration() &&
                !config->joysticks[j].calibrated &&
                (config->inputDevice[0] == JoystickDeviceCode(j) ||
                 config->inputDevice[1] == JoystickDeviceCode(j)))
                ok = RunCalibration(j);
        }
        if (ok && first)
            ok = RunTitle();
        first = false;
        int action = 0, level = 0, players = 1;
        if (ok)
            ok = RunMainMenu(&action, &level, &players);
        if (!ok)
            break;
        if (action == 1) {
            ok = Play(level, players);
        } else if (action == 2) {
            int result = 0;
            ok = RunOptionsMenu(&result) && (result != 2 || restart());
        } else if (action == 3) {
            return Shutdown(false) ? 0 : 1;
        }
    }
    // Shutdown judges a run by its error text. Without one here, a failed run would be saved as a
    // clean exit and nothing would be shown.
    if (!GetError() || !GetError()[0])
        SetError("unreported error\n");
    Shutdown(false);
    return 1;
}
