// The game's look against the plain look with the same font and the same
// trees: a whole repaint of the error box and of a 60-widget dialog at
// 640 x 480 on the memory driver, and a step in which only the keyboard
// highlight moves.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "game/screens/VRNErrorBox.h"
#include "lib/gui/yDialog.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yToolsLookBad.h"
#include "tests/support/VRNScreenHarness.h"

namespace {

struct Screens {
    VRNScreenHarness screen;
    yToolsLookBad plain;

    Screens()
    {
        if (!screen.Open(640, 480, VARNELO_RES_DIR) ||
            !plain.Init(App.look->lightPixel, App.look->facePixel, App.fontNA, App.gfx))
            std::abort();
    }
    yToolsLook* Look(bool game) { return game ? static_cast<yToolsLook*>(App.look) : &plain; }
};

Screens& TheScreens()
{
    static Screens screens;
    return screens;
}

// A dialog of 56 text buttons in four columns under its title.
struct ButtonDialog {
    yDialog* dialog = nullptr;
    std::vector<yTextButton*> buttons;
    explicit ButtonDialog(yToolsLook* look)
    {
        dialog = new yDialog;
        if (!dialog->Create(App.background, 20, 10, look, kDialogTitle, "Controls", 600, 440, 0, 0,
                            0, 0, nullptr))
            std::abort();
        for (int i = 0; i < 56; ++i) {
            auto* b = new yTextButton;
            if (!b->Create(dialog, dialog->clientX + 6 + (i % 4) * 146,
                           dialog->clientY + 4 + (i / 4) * 30, look, "Button", 0, 140, 28, -1, -1,
                           0, 0, nullptr))
                std::abort();
            buttons.push_back(b);
        }
    }
    ~ButtonDialog()
    {
        dialog->Close();
        delete dialog;
    }
};

void Repaint()
{
    App.background->InvalidateAll();
    App.background->Update();
}

// The error box, and the same tree built in the plain look.
yWindow* MakeErrorTree(Screens& s, bool game)
{
    const char* text = "Sound mode not available:\n\nthe sound device could not be opened.";
    if (game) {
        auto* box = new VRNErrorBox;
        if (!box->Create(App.background, App.look, text, nullptr))
            std::abort();
        return box;
    }
    auto* d = new yDialog;
    auto* t = new yMultiLineText;
    auto* b = new yTextButton;
    if (!d->Create(App.background, 0, 0, &s.plain, kDialogTitle, "Error", 0, 0, 0, 0, 0, 0,
                   nullptr) ||
        !t->Create(d, d->clientX + 2, d->clientY + 2, &s.plain,
                   "Sound mode not available:\n\nthe sound device could not be\nopened.", 0, 0, 0,
                   0, 0, -1, -1, 0, 0, nullptr) ||
        !b->Create(d, d->clientX + 40, t->GetY2() + 4, &s.plain, "\x11O\x10K", 0, 0, 0, -1, -1, 0,
                   0, nullptr))
        std::abort();
    d->SetClientSize(t->GetWidth() + 4, t->GetHeight() + b->GetHeight() + 10);
    CenterOnParent(d);
    return d;
}

void BM_ErrorBoxRepaint(benchmark::State& state)
{
    Screens& s = TheScreens();
    yWindow* tree = MakeErrorTree(s, state.range(0) != 0);
    Repaint();
    for (auto _ : state)
        Repaint();
    tree->Close();
    delete tree;
}
BENCHMARK(BM_ErrorBoxRepaint)->ArgName("game")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DialogRepaint(benchmark::State& state)
{
    Screens& s = TheScreens();
    ButtonDialog tree(s.Look(state.range(0) != 0));
    Repaint();
    for (auto _ : state)
        Repaint();
}
BENCHMARK(BM_DialogRepaint)->ArgName("game")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Only the highlight moves from one button to the next.
void BM_HighlightStep(benchmark::State& state)
{
    Screens& s = TheScreens();
    ButtonDialog tree(s.Look(state.range(0) != 0));
    Repaint();
    size_t at = 0;
    for (auto _ : state) {
        tree.buttons[at]->SetHighlighted(false);
        at = (at + 1) % tree.buttons.size();
        tree.buttons[at]->SetHighlighted(true);
        App.background->Update();
    }
}
BENCHMARK(BM_HighlightStep)->ArgName("game")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
