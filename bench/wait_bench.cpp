// Loading the largest built level into a manager with the level-loading
// screen open (its first paint included) at 640x480 on the memory driver,
// beside the same load without it (the baseline).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine3d/yEngineTypes.h"
#include "game/core/VRNWaitScreen.h"
#include "lib/base/yError.h"
#include "lib/gui/yToolsLookBad.h"
#include "lib/res/yResManager.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yTestFont.h"

namespace {

#ifdef VARNELO_RES_DIR
// Adjacent literals join at compile time; without the macro the name is relative to the working
// directory.
const char kLevel[] = VARNELO_RES_DIR "/demo16.yrc";
#else
const char kLevel[] = "demo16.yrc";
#endif

// A constructor can't return failure, so ok carries the result to the benchmarks. The font comes
// before the look that is given its address, and so outlives it.
struct Screen {
    yGraphics16Mem driver;
    yTestFont font;
    yToolsLookBad look;
    bool ok = false;
    Screen()
    {
        InstallEngineTypes();
        yRegion* screen;
        ok = driver.Init() && driver.GraphicsOn(&screen, 640, 480, false, -1, -1, -1, -1) &&
             look.Init(0x0000, 0xC618, &font, &driver);
    }
};

// Each call makes and releases its own manager, so no load can profit from an earlier one. The
// result is kept until the manager is gone, which releases it after a failed load too.
bool Load(yGraphics* graphics)
{
    yResManager* manager;
    if (!CreateResManager(&manager, graphics, nullptr))
        return false;
    bool ok = manager->LoadResFile(kLevel, nullptr);
    manager->Done();
    delete manager;
    return ok;
}

void BM_LoadLevel(benchmark::State& state)
{
    Screen s;
    for (auto _ : state) {
        // Setup is tested inside the loop, so one branch reports both kinds of failure.
        if (!s.ok || !Load(&s.driver)) {
            state.SkipWithError(GetError() ? GetError() : "no screen");
            break;
        }
    }
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMicrosecond);

void BM_LoadLevelWithWaitScreen(benchmark::State& state)
{
    Screen s;
    for (auto _ : state) {
        // Made afresh in each iteration and alive until the load ends, so its opening and its
        // destruction are both timed.
        VRNWaitScreen wait;
        if (!s.ok || !wait.Create(3, &s.driver, &s.look, kLevel) || !Load(&s.driver)) {
            state.SkipWithError(GetError() ? GetError() : "no screen");
            break;
        }
    }
}
BENCHMARK(BM_LoadLevelWithWaitScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
