// Title frames per second on the memory driver with every star slot taken,
// beside the title's texts alone, drawn from their glyph caches and drawn
// stroke by stroke with the caches off.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjSet.h"
#include "game/core/VRNApp.h"
#include "game/screens/VRNTitle.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yFontFineVBI.h"
#include "lib/gui/yWindow.h"
#include "lib/res/yResManager.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// The application record and a title window over a memory screen.
struct TitleBench {
    // Members are destroyed in reverse order, so the root window and the stack go before the
    // driver.
    yGraphics16Mem driver;
    yMemoryStack stack;
    yWindow root;
    VRNTitleWindow* title = nullptr;

    // Brings the parts up in order of dependence and returns false at the first that fails. The
    // destructor runs in either case, so it also has to deal with a start that stopped halfway.
    bool Start(int width, int height)
    {
        InstallEngineTypes();
        yRegion* screen = nullptr;
        yResFile* file = nullptr;
        if (!driver.Init() || !stack.Create(1 << 18) ||
            !driver.GraphicsOn(&screen, width, height, true, 0, 0, 0, 0))
            return false;
        // App is global and now points into this object, so only one TitleBench can be in use at a
        // time. The destructor takes the pointers out again.
        App.gfx = &driver;
        App.memoryStack = &stack;
        std::snprintf(App.resourceDir, sizeof App.resourceDir, "%s/", VARNELO_RES_DIR);
        std::snprintf(App.colourName, sizeof App.colourName, "16");
        if (!CreateResManager(&App.resources, &driver, nullptr) ||
            !App.resources->LoadResFile(VARNELO_RES_DIR "/vrn16.yrc", &file) ||
            !App.resources->LoadResFile(VARNELO_RES_DIR "/vrn6416.yrc", &file) ||
            !root.Create(nullptr, 0, 0, width, height, 0, 0, driver.GetScreenRegion()))
            return false;
        title = new VRNTitleWindow;
        // A title that fails to create is deleted here and the pointer cleared, which keeps the
        // destructor from closing and deleting it again.
        if (!title->Create(&root)) {
            delete title;
            title = nullptr;
            return false;
        }
        // Every slot taken, spread over the whole flight, standing still.
        VRNTitleStars* stars = title->stars;
        for (int i = 0; i < VRNTitleStars::kSlots; i++) {
            VRNTitleStar& s = stars->stars[i];
            // The modulo deals the set's objects out in turn when there are more slots than
            // objects.
            s.object = stars->set->children[i % stars->set->count];
            s.x = stars->Random(200000.0f) - 100000.0f;
            s.y = stars->Random(150000.0f) - 75000.0f;
            // Dividing by one more than the slot count keeps each depth strictly between 0 and
            // 100000; four slots would give 20000, 40000, 60000 and 80000.
            s.z = 100000.0f * float(i + 1) / float(VRNTitleStars::kSlots + 1);
            // Each part is 1/sqrt(3), which makes the axis one unit long.
            s.axis[0] = s.axis[1] = s.axis[2] = 0.57735026f;
            s.speed = 0.0f;
            s.spin = 0.002f;
            s.angle = stars->Random(6.2831855f);
        }
        // The loop wrote the depths straight into the slots, so the order is set up once they are
        // all in place.
        stars->SortByDistance();
        return true;
    }
    // Takes things down from the top: the title before the root it was created on, and the
    // resources before the driver their manager was given leaves graphics mode.
    ~TitleBench()
    {
        if (title) {
            title->Close();
            delete title;
        }
        root.Close();
        DoneDelete(&App.resources);
        driver.GraphicsOff();
        stack.Done();
        App.gfx = nullptr;
        App.memoryStack = nullptr;
    }
};

// One whole frame: the three parts advanced and drawn, then presented.
void TitleFrame(benchmark::State& state)
{
    TitleBench bench;
    if (!bench.Start(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("the title could not start");
        return;
    }
    VRNTitleWindow* t = bench.title;
    for (auto _ : state) {
        // The step is a constant, not measured time, so the animation advances alike on fast and
        // slow machines.
        t->text->Update(16);
        t->car->Update(16);
        t->stars->Update(16);
        if (!t->RenderFrame()) {
            // SkipWithError only marks the run as failed; the loop has to be left by hand.
            state.SkipWithError("a frame failed");
            break;
        }
        bench.driver.Present();
    }
    // One item is one iteration, so the items per second reported are frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(TitleFrame)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);

// The headline, the subtitle and the ticker alone, cached or uncached.
void TitleTexts(benchmark::State& state, bool cached)
{
    TitleBench bench;
    if (!bench.Start(int(state.range(0)), int(state.range(1)))) {
        state.SkipWithError("the title could not start");
        return;
    }
    VRNTitleText* text = bench.title->text;
    // The choice is made for all three fonts before timing starts, so a run never mixes the two
    // ways of drawing.
    for (yFontFineVBI* f : {text->headlineFont, text->subtitleFont, text->tickerFont})
        f->SetGlyphCache(cached);
    yRegion* target = bench.title->target;
    // Nothing is presented here, and the car and the stars are neither advanced nor drawn, which
    // leaves the texts' own cost.
    for (auto _ : state) {
        text->Update(16);
        text->Draw(target);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(TitleTexts, cached, true)
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(TitleTexts, uncached, false)
    ->Args({640, 480})
    ->Args({1024, 768})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
