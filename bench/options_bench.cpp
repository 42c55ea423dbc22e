// One idle step of the options screen at 640 x 480 on the memory driver (it
// compares the settings with the shown copy every step) beside the idle
// step of a plain dialog with the same widgets and no options logic.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/screens/VRNOptionsMenu.h"
#include "lib/gui/yDialog.h"
#include "lib/gui/yFixedText.h"
#include "lib/gui/yRadioButton.h"
#include "tests/support/VRNScreenHarness.h"

const VRNGraphicsModeTable& GraphicsModes = GraphicsModesLX;

namespace {

struct Screen {
    VRNScreenHarness screen;
    std::unique_ptr<VRNConfig> config{new VRNConfig()};

    Screen()
    {
        if (!screen.Open(640, 480, VARNELO_RES_DIR))
            std::abort();
        config->visibility = 400;
        config->windowSize = 90;
        config->textureFilter = 2;
        config->graphicsMode = 8;
        config->soundDriver = 1;
        App.config = config.get();
    }
};

Screen& TheScreen()
{
    static Screen screen;
    return screen;
}

// Steps the tree until nothing is left to paint, then measures idle steps.
void IdleSteps(benchmark::State& state, yWindow* w)
{
    Screen& s = TheScreen();
    for (int i = 0; i < 10; ++i)
        s.screen.Step();
    for (auto _ : state) {
        if (!s.screen.Step()) {
            state.SkipWithError("step failed");
            break;
        }
    }
    w->Close();
    delete w;
}

VRNOptionsMenu* MakeOptions()
{
    auto* options = new VRNOptionsMenu;
    if (!options->Create(App.background, App.look))
        std::abort();
    return options;
}

void BM_IdleStepPlainDialog(benchmark::State& state)
{
    TheScreen();
    // The options screen's widgets, copied one by one into a plain dialog.
    VRNOptionsMenu* options = MakeOptions();
    auto* plain = new yDialog;
    if (!plain->Create(App.background, options->GetX1(), options->GetY1(), App.look, kDialogTitle,
                       options->title->GetText(), 0, 0, 0, 0, 0, 0, nullptr))
        std::abort();
    plain->SetClientSize(options->clientWidth, options->clientHeight);
    for (yWindow* c = options->GetFirstChild(); c; c = c->GetNext()) {
        if (c == options->title)
            continue;
        auto* text = dynamic_cast<yFixedText*>(c);
        if (!text)
            continue;
        bool ok;
        if (auto* radio = dynamic_cast<yRadioButton*>(c)) {
            auto* b = new yRadioButton;
            ok =
                b->Create(plain, c->GetX1(), c->GetY1(), App.look, text->GetText(), 0,
                          radio->IsChecked(), c->GetWidth(), c->GetHeight(), -1, -1, 0, 0, nullptr);
        } else if (dynamic_cast<yTextButton*>(c)) {
            auto* b = new yTextButton;
            ok = b->Create(plain, c->GetX1(), c->GetY1(), App.look, text->GetText(), 0,
                           c->GetWidth(), c->GetHeight(), -1, -1, 0, 0, nullptr);
        } else {
            auto* t = new yFixedText;
            ok = t->Create(plain, c->GetX1(), c->GetY1(), App.look, text->GetText(), 0,
                           c->GetWidth(), c->GetHeight(), -1, -1, 0, 0, nullptr);
        }
        if (!ok)
            std::abort();
    }
    options->Close();
    delete options;
    IdleSteps(state, plain);
}
BENCHMARK(BM_IdleStepPlainDialog)->Unit(benchmark::kMicrosecond);

void BM_IdleStepOptions(benchmark::State& state)
{
    TheScreen();
    IdleSteps(state, MakeOptions());
}
BENCHMARK(BM_IdleStepOptions)->Unit(benchmark::kMicrosecond);

}  // namespace
