// Every screen made at every resolution of varnelo-lx's mode table, in both
// languages, lies inside the screen. Each screen adds its row to kScreens.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/screens/VRNCaliJoyDialog.h"
#include "game/screens/VRNControlMenu.h"
#include "game/screens/VRNEndLevelDialogs.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNHelpDialog.h"
#include "game/screens/VRNJoyFuncDlg.h"
#include "game/screens/VRNLoadSaveMenu.h"
#include "game/screens/VRNMainMenu.h"
#include "game/screens/VRNModeMenus.h"
#include "game/screens/VRNOptionsMenu.h"
#include "game/screens/VRNSaveConfigDialog.h"
#include "game/screens/VRNSoundMenu.h"
#include "game/screens/VRNStartGameDlg.h"
#include "game/screens/VRNViewDialog.h"
#include "game/screens/VRNWaitWindow.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "tests/support/VRNMenuSet.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yTestJoystick.h"

namespace {

// Makes the screen on the background; null (with the error) on failure.
using MakeScreen = std::function<yWindow*()>;

// The new-game dialog for a game of `levels` levels.
MakeScreen NewGame(int levels);
// The slot menu with every slot holding a description of 31 wide letters.
MakeScreen Slots(bool saveMode);

// Makes a T and hands it to `create`. A T whose creation fails is deleted here and null returned,
// so the caller owns a window only on success. T is named at the call, the type of `create` is
// deduced.
template <class T, class Create>
yWindow* Make(Create create)
{
    T* w = new T;
    if (!create(w)) {
        delete w;
        return nullptr;
    }
    return w;
}

// The longest texts the game shows in practice: a driver's message behind
// start-up's prefix, and a save path of 80 characters.
const char kMessage[] =
    "Graphics mode not available:\n\ncreating window failed (the X server refused a window of "
    "1600x1200 pixels at depth 16 on display :0; BadAlloc (insufficient resources for "
    "operation))\n";
// 6 + 32 + 10 + 32 characters make the 80.
const std::string kPath = "/home/" + std::string(32, 'n') + "/.varnelo/" + std::string(32, 'o');
// Joysticks for the control screens: the first needs calibration, so that
// the control menu shows its widest layout.
struct FitJoysticks {
    // The pointers lead to the object's own sticks, so it has to stay where it was built; a copy
    // would still point into the first one.
    FitJoysticks()
    {
        for (int i = 0; i < 4; i++) {
            sticks[i].Init();
            // Joysticks are numbered from 1, array places from 0.
            sticks[i].number = i + 1;
            pointers[i] = &sticks[i];
        }
        sticks[0].needsCalibration = true;
        // A joystick for the first player and the mouse for the second, so the control screens
        // have two different devices to show.
        config.inputDevice[0] = kDeviceJoystick1;
        config.inputDevice[1] = kDeviceMouse;
    }
    yTestJoystick sticks[4];
    yJoystick* pointers[4];
    VRNConfig config = {};
    float calibration[6] = {};
};
FitJoysticks& Joysticks()
{
    // Built on first use, when a control screen is made, and kept until the program ends. The
    // windows can therefore hold pointers into it at every size and in both languages.
    static FitJoysticks joysticks;
    return joysticks;
}

// The widest level-made text: the longest time and two-digit counts.
const int kCollected[2] = {21, 21};

// A row holds a function, not a window, because its screen is made anew for each size and
// language. Nothing in App is touched while the table is built; that waits until a row's function
// runs.
const struct {
    const char* name;
    MakeScreen make;
} kScreens[] = {
    {"error box",
     [] {
         return Make<VRNErrorBox>(
             [](VRNErrorBox* b) { return b->Create(App.background, App.look, kMessage, nullptr); });
     }},
    {"save question",
     [] {
         return Make<VRNSaveConfigDialog>([](VRNSaveConfigDialog* d) {
             return d->Create(App.background, App.look, kPath.c_str());
         });
     }},
    {"wait window",
     [] {
         return Make<VRNWaitWindow>([](VRNWaitWindow* w) { return w->Create(App.background); });
     }},
    {"time out",
     [] {
         return Make<VRNTimeOutDialog>(
             [](VRNTimeOutDialog* d) { return d->Create(App.background, App.look); });
     }},
    {"level made",
     [] {
         return Make<VRNLevelMadeDialog>([](VRNLevelMadeDialog* d) {
             // 999 and the largest 32-bit int stand for the longest numbers the dialog can be
             // given here.
             return d->Create(App.background, App.look, 999, 0x7fffffff, 2, kCollected);
         });
     }},
    {"all levels made",
     [] {
         return Make<VRNAllLevelsMadeDlg>(
             [](VRNAllLevelsMadeDlg* d) { return d->Create(App.background, App.look); });
     }},
    {"help",
     [] {
         return Make<VRNHelpDialog>(
             [](VRNHelpDialog* d) { return d->Create(App.background, App.look); });
     }},
    {"main menu",
     [] { return Make<VRNMainMenu>([](VRNMainMenu* m) { return m->Create(App.background); }); }},
    {"quit question",
     [] {
         return Make<VRNQuitDialog>([](VRNQuitDialog* d) { return d->Create(App.background); });
     }},
    {"load menu", Slots(false)},
    {"save menu", Slots(true)},
    {"description",
     [] {
         // Static storage starts as zeros and the fill below stops one byte short, so the last
         // byte stays the terminator. The text also outlives this function, which returns while
         // the dialog is still open.
         static char text[VRNSaveDescriptionDlg::kLength + 1];
         memset(text, 'W', VRNSaveDescriptionDlg::kLength);
         return Make<VRNSaveDescriptionDlg>(
             [](VRNSaveDescriptionDlg* d) { return d->Create(App.background, text); });
     }},
    {"new game, 1 level", NewGame(1)},
    {"new game, 2 levels", NewGame(2)},
    {"new game, 3 levels", NewGame(3)},
    {"new game, 4 levels", NewGame(4)},
    {"new game, 5 levels", NewGame(5)},
    {"new game, 6 levels", NewGame(6)},
    {"calibration",
     [] {
         return Make<VRNCaliJoyDialog>([](VRNCaliJoyDialog* d) {
             // Taken by reference from the shared object, so the dialog works on the one stick
             // that needs calibration.
             return d->Create(App.background, App.look, &Joysticks().sticks[0],
                              Joysticks().calibration);
         });
     }},
    {"control menu",
     [] {
         return Make<VRNControlMenu>([](VRNControlMenu* m) {
             // The control screens get the joysticks' own record; the graphics, sound and view
             // screens below use App.config.
             return m->Create(App.background, App.look, &Joysticks().config, Joysticks().pointers);
         });
     }},
    {"device menu",
     [] {
         return Make<VRNInputDeviceMenu>([](VRNInputDeviceMenu* m) {
             return m->Create(App.background, App.look, &Joysticks().config, 1,
                              Joysticks().pointers);
         });
     }},
    {"axes dialog",
     [] {
         return Make<VRNJoyFuncDlg>([](VRNJoyFuncDlg* d) {
             return d->Create(App.background, App.look, &Joysticks().config, &Joysticks().sticks[0],
                              1);
         });
     }},
    {"control chooser",
     [] {
         return Make<VRNSelJoyControlDlg>([](VRNSelJoyControlDlg* d) {
             return d->Create(App.background, App.look, 1, &Joysticks().sticks[0], 16);
         });
     }},
    {"graphics mode menu",
     [] {
         return Make<VRNGraphicsModeMenu>([](VRNGraphicsModeMenu* m) {
             return m->Create(App.background, App.look, App.config);
         });
     }},
    {"resolution menu",
     [] {
         return Make<VRNGraphicsResMenu>(
             [](VRNGraphicsResMenu* m) { return m->Create(App.background, App.look, App.config); });
     }},
    {"sound menu",
     [] {
         return Make<VRNSoundMenu>(
             [](VRNSoundMenu* m) { return m->Create(App.background, App.look, App.config); });
     }},
    {"options",
     [] {
         return Make<VRNOptionsMenu>(
             [](VRNOptionsMenu* m) { return m->Create(App.background, App.look); });
     }},
    {"view dialog",
     [] {
         return Make<VRNViewDialog>(
             [](VRNViewDialog* d) { return d->Create(App.background, App.look, App.config); });
     }},
};

MakeScreen NewGame(int levels)
{
    // `levels` is captured by value because the function runs long after NewGame has returned.
    return [levels] {
        // Set just before the dialog is made, since the rows share one game and the previous row
        // left its own count there.
        App.game->levelCount = levels;
        return Make<VRNStartGameDlg>([](VRNStartGameDlg* d) { return d->Create(App.background); });
    };
}

MakeScreen Slots(bool saveMode)
{
    return [saveMode] {
        // The slots are filled before the menu is created, so that it lays itself out around the
        // widest descriptions.
        for (int i = 0; i < VRNLoadSaveMenu::kSlots; ++i) {
            App.config->savedGames[i].valid = 1;
            memset(App.config->descriptions[i], 'W', VRNSaveDescriptionDlg::kLength);
            // The fill writes no terminator, and the record may hold older text behind it.
            App.config->descriptions[i][VRNSaveDescriptionDlg::kLength] = 0;
        }
        return Make<VRNLoadSaveMenu>(
            [saveMode](VRNLoadSaveMenu* m) { return m->Create(App.background, saveMode); });
    };
}

TEST(VRNScreenFit, EveryScreenLiesInsideEveryModesScreen)
{
    // A set, because modes may share a size; each width and height is then tried only once.
    std::set<std::pair<int, int>> sizes;
    for (int i = 0; i < GraphicsModesLX.count; ++i)
        sizes.insert({GraphicsModesLX.rows[i].width, GraphicsModesLX.rows[i].height});
    for (const auto& size : sizes) {
        // A new screen and menu set for every size, so nothing laid out for one resolution carries
        // over to the next.
        VRNScreenHarness screen;
        ASSERT_TRUE(screen.Open(size.first, size.second, VARNELO_RES_DIR)) << GetError();
        VRNMenuSet menu;
        ASSERT_TRUE(menu.Open(&screen.driver)) << GetError();
        for (int language : {0, 1}) {
            // Comes before the screens are made, as they take their texts when they are created.
            SetLanguage(language);
            for (const auto& s : kScreens) {
                // Names screen, size and language in a failure, for example "options at 640x480
                // de"; without it, a failing row could not be told from the others.
                SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(size.first) + "x" +
                             std::to_string(size.second) + (language ? " de" : " en"));
                yWindow* w = s.make();
                // Ends the whole test, since the checks below need a window.
                ASSERT_TRUE(w) << GetError();
                EXPECT_TRUE(InsideScreen(w, size.first, size.second));
                // A text window's lines fit across it.
                if (auto* t = dynamic_cast<yMLTextWindow*>(w)) {
                    // Lying inside the screen is not enough for a text window: a line wider than
                    // its client area would be cut although the window itself fits.
                    EXPECT_LE(App.look->MultiLineTextWidth(t->GetText()), t->clientWidth);
                }
                // Closed and deleted before the next row, so only one of the tested screens is on
                // the background at a time.
                w->Close();
                delete w;
            }
        }
        SetLanguage(0);
        // The menus use the screen's driver, so they close before the screen does.
        menu.Close();
        screen.Close();
    }
}

}  // namespace
