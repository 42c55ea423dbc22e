// One redraw of the joystick calibration plot at 640 x 480 (off-screen
// bitmap, grid, cross, labels, copy) beside clearing a bitmap of the same
// size and copying it to the screen: for a range of 200, and for stored
// calibrations far out of range, which must cost no more.
#include <benchmark/benchmark.h>

#include "game/screens/VRNCaliJoyDialog.h"
#include "lib/base/yNewInit.h"
#include "lib/dev/yJoystick.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gui/yWindow.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

struct PlotBench {
    yGraphics16Mem driver;
    yWindow root;
    yJoystick joystick;
    VRNCaliJoyGraphics* plot = nullptr;

    bool Start(const float calibration[6])
    {
        yRegion* screen = nullptr;
        if (!driver.Init() || !driver.GraphicsOn(&screen, kWidth, kHeight, false, 0, 0, 0, 0) ||
            !root.Create(nullptr, 0, 0, kWidth, kHeight, 0, 0, screen) || !joystick.Init())
            return false;
        joystick.SetCalibration(calibration);
        plot = NewInit<VRNCaliJoyGraphics>([&](VRNCaliJoyGraphics* g) {
            return g->Create(&root, 0, 0, kWidth, kHeight, &joystick);
        });
        return plot != nullptr;
    }
    ~PlotBench() { root.Close(); }
};

const float kCalibrations[][6] = {
    {-100, 0, 100, -100, 0, 100},
    {-1e30f, 0, 1e30f, -1e30f, 0, 1e30f},
    {1e20f, 1e20f, 1e20f, 1e20f, 1e20f, 1e20f},
};

void BM_PlotRedraw(benchmark::State& state)
{
    PlotBench bench;
    if (!bench.Start(kCalibrations[state.range(0)])) {
        state.SkipWithError("setup failed");
        return;
    }
    yRegion* screen = bench.driver.GetScreenRegion();
    for (auto _ : state) {
        bench.plot->Draw(screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlotRedraw)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"calibration"});

void BM_ClearAndCopyBitmap(benchmark::State& state)
{
    PlotBench bench;
    if (!bench.Start(kCalibrations[0])) {
        state.SkipWithError("setup failed");
        return;
    }
    yRegion* screen = bench.driver.GetScreenRegion();
    for (auto _ : state) {
        yBitmap* bitmap = nullptr;
        yRegion* region = nullptr;
        if (!bench.driver.CreateBitmap(&bitmap, kWidth, kHeight) ||
            !bitmap->CreateRegion(&region)) {
            state.SkipWithError("no bitmap");
            break;
        }
        region->Clear(0);
        screen->PutBitmap(0, 0, bitmap);
        DoneDelete(&region);
        DoneDelete(&bitmap);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearAndCopyBitmap);

}  // namespace
