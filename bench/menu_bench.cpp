// One idle step of the main menu at 640 x 480 on the memory driver (nothing
// marked, no dialog of its own open) beside the idle step of a plain text
// button group of the same seven labels in the same look. The counter
// "marked" gives the windows left marked for painting after a step; an idle
// step marks none, since the menu sets its button states only on change.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNMainMenu.h"
#include "lib/base/yLanguage.h"
#include "lib/gui/yButtonGroup.h"
#include "tests/support/VRNMenuSet.h"
#include "tests/support/VRNScreenHarness.h"

namespace {

struct Screens {
    VRNScreenHarness screen;
    VRNMenuSet set;

    Screens()
    {
        SetLanguage(0);
        if (!screen.Open(640, 480, VARNELO_RES_DIR) || !set.Open(&screen.driver))
            std::abort();
        // A game in hand and a saved one: every button is enabled.
        set.held.valid = 1;
        set.config->savedGames[2].valid = 1;
    }
};

Screens& TheScreens()
{
    static Screens screens;
    return screens;
}

int Marked(yWindow* w)
{
    int n = (w->GetFlags() & (kWindowRedraw | kWindowDirtyBelow)) ? 1 : 0;
    for (yWindow* c = w->GetFirstChild(); c; c = c->GetNext())
        n += Marked(c);
    return n;
}

yWindow* MakeMenu(bool game)
{
    if (game) {
        auto* menu = new VRNMainMenu;
        if (!menu->Create(App.background))
            std::abort();
        return menu;
    }
    const char* labels[] = {
        "\x11N\x10"
        "ew Game",
        "\x11L\x10oad Game",
        "\x11S\x10"
        "ave Game",
        "\x11"
        "C\x10ontinue",
        "\x11O\x10ptions",
        "\x11H\x10"
        "elp",
        "\x11"
        "E\x10xit"};
    auto* group = new yTextButtonGroup;
    if (!group->Create(App.background, 0, 0, App.look, 7, labels, kDialogTitle, "Main Menu", -1, -1,
                       0, 0, nullptr))
        std::abort();
    CenterOnParent(group);
    return group;
}

void BM_MenuIdleStep(benchmark::State& state)
{
    Screens& s = TheScreens();
    yWindow* menu = MakeMenu(state.range(0) != 0);
    for (int i = 0; i < 4; ++i)
        if (!s.screen.Step())
            std::abort();
    for (auto _ : state)
        if (!s.screen.Step())
            std::abort();
    state.counters["marked"] = Marked(App.background);
    menu->Close();
    delete menu;
    s.screen.Step();
}
BENCHMARK(BM_MenuIdleStep)->ArgName("main_menu")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
