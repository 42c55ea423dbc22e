// The instruments of both dashboards at 640 across on the memory driver: the
// first paint of all of them (faces and hands) as the baseline, one frame
// of setter calls and repaints with every value changing, and one with
// unchanged values.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "tests/game/dash/VRNDashTestKit.h"

namespace {

struct Dash {
    VRNDashKit kit;
    void Open()
    {
        if (!kit.Open(640, 400))
            std::abort();
        App.background->Update();  // the screen behind, outside the measure
        if (!kit.OpenLarge(0, 640) || !kit.OpenSmall(200, 640))
            std::abort();
    }
};

void BM_FirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Dash dash;
        dash.Open();
        dash.kit.Feed(1);
        state.ResumeTiming();
        App.background->Update();
        state.PauseTiming();
        dash.kit.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMicrosecond);

void BM_FrameAllChanging(benchmark::State& state)
{
    Dash dash;
    dash.Open();
    dash.kit.Feed(0);
    App.background->Update();
    int t = 1;
    for (auto _ : state) {
        dash.kit.Feed(t++);
        App.background->Update();
    }
    dash.kit.Close();
}
BENCHMARK(BM_FrameAllChanging)->Unit(benchmark::kMicrosecond);

void BM_FrameUnchanged(benchmark::State& state)
{
    Dash dash;
    dash.Open();
    dash.kit.Feed(5);
    App.background->Update();
    for (auto _ : state) {
        dash.kit.Feed(5);
        App.background->Update();
    }
    dash.kit.Close();
}
BENCHMARK(BM_FrameUnchanged)->Unit(benchmark::kMicrosecond);

}  // namespace
