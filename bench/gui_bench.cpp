// One interface step (paint what is marked, dispatch the input) over a tree
// the size of the busiest menu: a background, a dialog with 56 text buttons,
// a title and the mouse pointer, about 60 windows. Beside it the baseline of
// a step that repaints the whole tree, as a toolkit without marking would.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yFont.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion.h"
#include "lib/gui/yBackgroundWindow.h"
#include "lib/gui/yButton.h"
#include "lib/gui/yMousePointer.h"
#include "lib/gui/yToolsLookBad.h"

namespace {

// Opaque block font: 5 x 7 cells.
class BlockFont : public yFont {
public:
    int Height() override { return 7; }
    // Only codes 32 to 126 have a width. A space is drawn as a block like the letters, so the cost
    // of a text depends on its length alone.
    int CharWidth(uint8_t ch) override { return ch >= 32 && ch < 127 ? 5 : 0; }
    int LineGap() override { return 1; }
    bool IsTransparent() override { return false; }
    int DrawChar(yRegion* region, int x, int y, uint8_t ch) override
    {
        const int w = CharWidth(ch);
        region->FillRect(x, y, w, 7, 0xFFFF);
        region->FillRect(x + 1, y + 1, 3, 5, 0x0000);
        return w;
    }
};

class TextButton : public yButton {
public:
    yToolsLook* look = nullptr;
    const char* text = "Button";
    void Draw(yRegion* region) override
    {
        // look has no default and must be set before the first paint.
        look->DrawTextButton(region, GetWidth(), GetHeight(), text, enabled, highlighted, pressed);
    }
    void StateChanged(int) override { Invalidate(); }
};

class Panel : public yWindow {
public:
    yToolsLook* look = nullptr;
    void Draw(yRegion* region) override
    {
        // The inner area is inset by 3 pixels on each side: 554 x 434 in the 560 x 440 panel, and
        // the title is made 554 wide to fit.
        look->DrawDialog(region, GetWidth(), GetHeight(), 0, 3, 3, GetWidth() - 6, GetHeight() - 6);
    }
};

struct Menu {
    yGraphics16 driver;
    yBitmap* screenBitmap = nullptr;
    yRegion* screen = nullptr;
    BlockFont font;
    yToolsLookBad look;
    yBackgroundWindow* root = nullptr;
    yMousePointer* pointer = nullptr;
    std::vector<TextButton*> buttons;

    Menu()
    {
        // A benchmark without its menu would measure nothing, so a failure ends the program.
        if (!driver.BuildShadeTable() || !driver.CreateBitmap(&screenBitmap, 640, 480) ||
            !screenBitmap->CreateRegion(&screen) || !look.Init(0x0000, 0xFFFF, &font, &driver))
            std::abort();
        root = new yBackgroundWindow;
        root->Create(nullptr, 0, 0, &look, 640, 480, 0, 0, screen);
        auto* panel = new Panel;
        panel->look = &look;
        panel->Create(root, 40, 20, 560, 440, 0, 0, nullptr);
        auto* title = new TextButton;
        title->look = &look;
        title->Create(panel, 3, 3, 554, 13, 2, 2, 0, 0, nullptr);
        for (int i = 0; i < 56; ++i) {
            auto* b = new TextButton;
            b->look = &look;
            // Four columns 136 apart and fourteen rows 29 apart. The last button, 55, starts at
            // 418, 401 and ends at 548, 426, still inside the panel.
            b->Create(panel, 10 + (i % 4) * 136, 24 + (i / 4) * 29, 130, 25, 2, 2, 0, 0, nullptr);
            buttons.push_back(b);
        }
        pointer = new yMousePointer;
        pointer->Create(root, &look, 1000, nullptr);
        // The first full paint happens here, so that no benchmark is charged for it.
        Step(300, 200);
    }
    ~Menu()
    {
        // The tree is closed while the screen region, the look and the font it draws with still
        // exist; the region then goes before its bitmap.
        root->Close();
        delete root;
        screen->Done();
        delete screen;
        screenBitmap->Done();
        delete screenBitmap;
    }
    void Step(int x, int y)
    {
        // Painting comes before input, so whatever the input marks is painted by the next step.
        root->Update();
        bool handled = false;
        int key = 0;
        root->DispatchInput(x, y, true, 0, &handled, &key);
    }
};

Menu& TheMenu()
{
    static Menu menu;
    return menu;
}

int CountWindows(yWindow* w)
{
    // The window itself counts, so a leaf gives 1; w must not be null.
    int n = 1;
    for (yWindow* c = w->GetFirstChild(); c; c = c->GetNext())
        n += CountWindows(c);
    return n;
}

// Baseline: the whole tree repainted every step.
void BM_StepRepaintAll(benchmark::State& state)
{
    Menu& m = TheMenu();
    for (auto _ : state) {
        m.root->InvalidateAll();
        m.Step(300, 200);
    }
    state.counters["windows"] = CountWindows(m.root);
}
BENCHMARK(BM_StepRepaintAll);

void BM_StepNothingMarked(benchmark::State& state)
{
    Menu& m = TheMenu();
    for (auto _ : state)
        m.Step(300, 200);
}
BENCHMARK(BM_StepNothingMarked);

void BM_StepOneButtonMarked(benchmark::State& state)
{
    Menu& m = TheMenu();
    for (auto _ : state) {
        // Button 21 is in column 1, row 5, and covers 186 to 316 by 189 to 214 on the screen. The
        // pointer resting at 300, 200 lies over it, so this step includes a repaint beneath the
        // pointer.
        m.buttons[21]->Invalidate();
        m.Step(300, 200);
    }
}
BENCHMARK(BM_StepOneButtonMarked);

// The pointer moving over the menu: only the save-under sprite is redrawn.
void BM_StepPointerMoves(benchmark::State& state)
{
    Menu& m = TheMenu();
    int i = 0;
    for (auto _ : state) {
        ++i;
        // x runs from 100 to 541 and y from 100 to 379, which stays on the panel. The path repeats
        // after 64 steps, and two steps in a row never share a position, so the pointer moves each
        // time.
        m.Step(100 + (i & 63) * 7, 100 + (i & 31) * 9);
    }
}
BENCHMARK(BM_StepPointerMoves);

}  // namespace
