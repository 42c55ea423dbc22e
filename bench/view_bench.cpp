// One player frame of the lake level on the memory driver: the game
// window's whole frame (3D view, dashboard, window bookkeeping and the way
// to the screen) with the car moving, for one player and for two; beside
// it, as the baseline, the same one-player 3D view drawn alone, the sky and
// the grid through one camera, as grid_bench draws a view.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine3d/yCamera.h"
#include "game/core/VRN3DWindow.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNPlayerWindow.h"
#include "lib/base/yError.h"
#include "lib/gfx/yRegion16.h"
#include "tests/support/VRNViewKit.h"

namespace {

struct Level {
    VRNViewKit kit;
    int frame = 0;

    Level(int width, int height, int players)
    {
        if (!kit.Open(width, height, "lake", players) || !kit.game->CreateViews()) {
            fprintf(stderr, "view_bench: %s", GetError() ? GetError() : "no level\n");
            std::abort();
        }
    }
    ~Level() { kit.game->DestroyViews(); }

    // The cars a step further up the road at a changing speed, the clock
    // on by a frame.
    void Step()
    {
        ++frame;
        for (int p = 0; p < kit.game->players; ++p) {
            VRNCar* car = kit.game->cars[p];
            car->position.x = 65.0f - 3.0f * float(p);
            car->position.y = 20.0f + float(frame % 120) * 1.2f;
            car->wheelSpeed[kWheelRL] = car->wheelSpeed[kWheelRR] = 15.0f + float(frame % 9);
            car->engineSpeed = 2000.0f + float(frame % 9) * 100.0f;
            car->SetOdometer(car->GetOdometer() + 1);
        }
        kit.game->clock += 20;
    }
    VRN3DWindow* View(int p)
    {
        return static_cast<VRNPlayerWindow*>(kit.game->gameWindow->playerWindows[p])->view;
    }
};

void BM_ViewAlone(benchmark::State& state)
{
    Level level(int(state.range(0)), int(state.range(1)), 1);
    VRN3DWindow* view = level.View(0);
    const int w = view->GetWidth(), h = view->GetHeight();
    std::vector<uint16_t> pixels(size_t(w) * h);
    yRegion16 region;
    if (!region.Init(w, h, 0, 0, 0, 0, w, h, &level.kit.screen.driver, pixels.data()))
        std::abort();
    for (auto _ : state) {
        level.Step();
        yCamera camera;
        view->SetUpCamera(&camera, &region);
        camera.root = level.kit.game->sky;
        camera.Render();
        camera.root = level.kit.game->grid;
        if (camera.Render() != 1 || camera.polygonCount == 0) {
            fprintf(stderr, "view_bench: %s", GetError() ? GetError() : "nothing drawn\n");
            std::abort();
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_ViewAlone)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);

void PlayerFrames(benchmark::State& state, int players)
{
    Level level(int(state.range(0)), int(state.range(1)), players);
    int key = 0;
    level.kit.game->gameWindow->Update(0, 0, 0, &key, false);
    for (auto _ : state) {
        level.Step();
        if (!level.kit.game->gameWindow->Update(0, 0, 0, &key, false))
            std::abort();
    }
}

void BM_OnePlayerFrame(benchmark::State& state)
{
    PlayerFrames(state, 1);
}
BENCHMARK(BM_OnePlayerFrame)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);

void BM_TwoPlayerFrame(benchmark::State& state)
{
    PlayerFrames(state, 2);
}
BENCHMARK(BM_TwoPlayerFrame)->Args({640, 480})->Args({1024, 768})->Unit(benchmark::kMillisecond);

}  // namespace
