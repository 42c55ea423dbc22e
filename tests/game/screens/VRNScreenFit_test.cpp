// Every screen made at every resolution of varnelo-lx's mode table, in both
// languages, lies inside the screen. Each screen adds its row to kScreens.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "game/core/VRNGraphicsMode.h"
#include "game/screens/VRNEndLevelDialogs.h"
#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNHelpDialog.h"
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

namespace {

// Makes the screen on the background; null (with the error) on failure.
using MakeScreen = std::function<yWindow*()>;

// The new-game dialog for a game of `levels` levels.
MakeScreen NewGame(int levels);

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
const std::string kPath = "/home/" + std::string(32, 'n') + "/.varnelo/" + std::string(32, 'o');
// The widest level-made text: the longest time and two-digit counts.
const int kCollected[2] = {21, 21};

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
    {"new game, 1 level", NewGame(1)},
    {"new game, 2 levels", NewGame(2)},
    {"new game, 3 levels", NewGame(3)},
    {"new game, 4 levels", NewGame(4)},
    {"new game, 5 levels", NewGame(5)},
    {"new game, 6 levels", NewGame(6)},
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
    return [levels] {
        App.game->levelCount = levels;
        return Make<VRNStartGameDlg>([](VRNStartGameDlg* d) { return d->Create(App.background); });
    };
}

TEST(VRNScreenFit, EveryScreenLiesInsideEveryModesScreen)
{
    std::set<std::pair<int, int>> sizes;
    for (int i = 0; i < GraphicsModesLX.count; ++i)
        sizes.insert({GraphicsModesLX.rows[i].width, GraphicsModesLX.rows[i].height});
    for (const auto& size : sizes) {
        VRNScreenHarness screen;
        ASSERT_TRUE(screen.Open(size.first, size.second, VARNELO_RES_DIR)) << GetError();
        VRNMenuSet menu;
        ASSERT_TRUE(menu.Open(&screen.driver)) << GetError();
        for (int language : {0, 1}) {
            SetLanguage(language);
            for (const auto& s : kScreens) {
                SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(size.first) + "x" +
                             std::to_string(size.second) + (language ? " de" : " en"));
                yWindow* w = s.make();
                ASSERT_TRUE(w) << GetError();
                EXPECT_TRUE(InsideScreen(w, size.first, size.second));
                // A text window's lines fit across it.
                if (auto* t = dynamic_cast<yMLTextWindow*>(w)) {
                    EXPECT_LE(App.look->MultiLineTextWidth(t->GetText()), t->clientWidth);
                }
                w->Close();
                delete w;
            }
        }
        SetLanguage(0);
        menu.Close();
        screen.Close();
    }
}

}  // namespace
