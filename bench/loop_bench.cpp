// The game loop's flag run at 640 x 480 on the memory driver, one player and
// two: VRNGame::Run on the straight test level with three flags ahead, 'a'
// into first gear and Up held, on a clock moved 20 ms a frame, left just
// before the last flag. Per frame: frames per second and the shares of the
// advance (cars, cameras, flags), the 3D views and the copy to the screen
// (Present), and the heap allocations made while the level runs (counted by
// a replaced operator new). Beside it, in the same run and over the same
// frames, the baselines: the frame's 3D views drawn alone, sky and grid
// through one camera each as grid_bench draws a view, and the frame's car
// steps alone. The frame's "ratio" is its cost over the sum of the two.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/VRNBenchRes.h"
#include "bench/yHeapCount.h"
#include "engine3d/yCamera.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRN3DWindow.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNInput.h"
#include "game/core/VRNPlayerWindow.h"
#include "game/core/VRNSound.h"
#include "lib/base/yError.h"
#include "lib/base/yTimer.h"
#include "lib/gfx/yRegion16.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/game/core/levels/VRNTinyLevels.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yTempFolder.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrameMs = 20;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The memory driver, timing its Present: the copy to the screen.
class TimedDriver : public yTestInputDriver {
public:
    void Present() override
    {
        const Clock::time_point start = Clock::now();
        yTestInputDriver::Present();
        copy += Seconds(start, Clock::now());
    }
    double copy = 0.0;
};

// Marks the end of each frame's advance: the loop updates the sound next.
class StampingSound : public VRNBasicSound {
public:
    bool SetCars(int) override { return true; }
    void Update(const VRNCarSoundState*) override { advance += Seconds(frameStart, Clock::now()); }
    void StopAll() override {}
    Clock::time_point frameStart;
    double advance = 0.0;
};

// A car's controls in a frame, as the inputs left them for its advance.
struct Controls {
    float steering, accelerator, brake, handbrake;
    int32_t gear;
};

// The flag run's level and game, made once per player count.
struct FlagRun {
    yTempFolder temp;
    TimedDriver driver;
    VRNScreenSet set;
    yRegion* screen = nullptr;
    yFakeClock clock;
    VRNConfig config = {};
    VRNKeyboardInput keys;
    VRNNilInput nobody;
    StampingSound sound;
    VRNGame* game = nullptr;
    int players = 1;
    bool ok = false;

    int frame = 0;
    int leaveFrame = 0;  // the frame that types Escape
    bool recording = false;
    std::vector<Controls> controls;  // frame by frame, player by player
    Clock::time_point firstFrame;

    explicit FlagRun(int playerCount) : players(playerCount)
    {
        ok = temp.Made() && driver.Init() &&
             driver.GraphicsOn(&screen, kWidth, kHeight, true, -1, -1, -1, -1) &&
             set.Open(&driver, screen, kResDir) &&
             BuildTinyLevels(temp, {StraightLevel("straight", 60000)});
        yRes* res = ok ? App.resources->FindResAny("vrnlevel1") : nullptr;
        auto* name = dynamic_cast<yResString*>(res);
        if (name) {
            res->refcount--;
            snprintf(name->text, sizeof name->text, "straight");
            snprintf(App.resourceDir, sizeof App.resourceDir, "%s/", temp.At("res").c_str());
        }
        config.visibility = 400;
        config.windowSize = 100;
        game = new VRNGame;
        ok = ok && name && game->Create(&driver, nullptr, App.memoryStack) &&
             keys.Create(nullptr) && nobody.Create(nullptr);
        if (ok)
            game->Attach(&keys, &nobody, &sound, &config, false);
        // An untimed run finds the frame to leave in, a metre before the
        // last flag (the made level would open its dialog), and records the
        // controls of each frame.
        recording = true;
        ok = ok && Play() && leaveFrame > 10;
        recording = false;
        if (!ok)
            fprintf(stderr, "loop_bench: %s", GetError() ? GetError() : "no flag run\n");
    }
    ~FlagRun()
    {
        if (game)
            game->DestroyViews();
        delete game;
        set.Close();
    }

    static FlagRun* current;
    static void Hook(VRNGame*) { current->OnFrame(); }
    void OnFrame()
    {
        // The game's allocations count, not the scripting's here.
        HeapCounting = false;
        clock.Advance(kFrameMs);
        ++frame;
        if (frame == 1)
            firstFrame = Clock::now();
        if (frame == 2) {
            driver.keyboard.Type('a');
            driver.keyboard.Hold(kKeyUp, true);
        }
        if (recording) {
            for (int p = 0; p < players; ++p) {
                const VRNCar* car = game->cars[p];
                controls.push_back(
                    {car->steering, car->accelerator, car->brake, car->handbrake, car->gear});
            }
            int lastJ = 0;
            for (int f = 0; f < game->flagCount; ++f)
                lastJ = std::max(lastJ, game->flagJ[f]);
            // A frame moves the car well under a metre.
            if (leaveFrame == 0 &&
                game->cars[0]->position.y * 100.0f > float(lastJ) * game->grid->cellSize - 100.0f)
                leaveFrame = frame;
            if (frame > 5000)
                std::abort();
        }
        if (frame == leaveFrame)
            driver.keyboard.Type(kKeyEscape);
        sound.frameStart = Clock::now();
        HeapCounting = true;
    }

    // One run from the level's start; false when it failed.
    bool Play()
    {
        frame = 0;
        driver.keyboard.held.clear();
        driver.keyboard.queue.clear();
        if (!game->StartLevel(1, players))
            return false;
        clock.Install();
        current = this;
        GameFrameHook = &Hook;
        const bool ran = game->Run();
        HeapCounting = false;
        GameFrameHook = nullptr;
        clock.Uninstall();
        return ran;
    }

    VRN3DWindow* View(int p)
    {
        return static_cast<VRNPlayerWindow*>(game->gameWindow->playerWindows[p])->view;
    }
    // The cars at the start again, then frame f's car steps.
    void Restart() { game->StartLevel(1, players); }
    void CarSteps(int f)
    {
        for (int p = 0; p < players; ++p) {
            VRNCar* car = game->cars[p];
            const Controls& c = controls[size_t(f * players + p)];
            car->SetSteering(c.steering);
            car->SetAccelerator(c.accelerator);
            car->SetBrake(c.brake);
            car->SetHandbrake(c.handbrake);
            car->gear = c.gear;
            car->Move(float(kFrameMs) * 0.001f);
        }
    }
};

FlagRun* FlagRun::current = nullptr;

FlagRun& Run(int players)
{
    static FlagRun* runs[3] = {};
    if (!runs[players])
        runs[players] = new FlagRun(players);
    return *runs[players];
}

// The baselines' cost of a frame, by player count, for the frame's ratio.
double viewsAlone[3] = {}, stepsAlone[3] = {};

void BM_CarStepsAlone(benchmark::State& state)
{
    const int players = int(state.range(0));
    FlagRun& run = Run(players);
    if (!run.ok) {
        state.SkipWithError("no flag run");
        return;
    }
    const int frames = run.leaveFrame;
    run.Restart();
    int f = 0;
    double total = 0.0;
    for (auto _ : state) {
        if (f == frames) {
            state.PauseTiming();
            run.Restart();
            f = 0;
            state.ResumeTiming();
        }
        const Clock::time_point start = Clock::now();
        run.CarSteps(f++);
        total += Seconds(start, Clock::now());
    }
    stepsAlone[players] = total / double(state.iterations());
}
BENCHMARK(BM_CarStepsAlone)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_ViewsAlone(benchmark::State& state)
{
    const int players = int(state.range(0));
    FlagRun& run = Run(players);
    if (!run.ok || !run.game->CreateViews()) {
        state.SkipWithError("no flag run");
        return;
    }
    std::vector<uint16_t> pixels[2];
    yRegion16 regions[2];
    for (int p = 0; p < players; ++p) {
        VRN3DWindow* view = run.View(p);
        const int w = view->GetWidth(), h = view->GetHeight();
        pixels[size_t(p)].resize(size_t(w) * size_t(h));
        if (!regions[size_t(p)].Init(w, h, 0, 0, 0, 0, w, h, &run.driver, pixels[size_t(p)].data()))
            std::abort();
    }
    const int frames = run.leaveFrame;
    run.Restart();
    int f = 0;
    double total = 0.0;
    for (auto _ : state) {
        // The cars where the frame has them, untimed.
        state.PauseTiming();
        if (f == frames) {
            run.Restart();
            f = 0;
        }
        run.CarSteps(f++);
        for (int p = 0; p < players; ++p)
            run.game->FollowCamera(p, kFrameMs);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        for (int p = 0; p < players; ++p) {
            yCamera camera;
            run.View(p)->SetUpCamera(&camera, &regions[size_t(p)]);
            camera.root = run.game->sky;
            camera.Render();
            camera.root = run.game->grid;
            if (camera.Render() != 1 || camera.polygonCount == 0)
                std::abort();
        }
        total += Seconds(start, Clock::now());
        benchmark::DoNotOptimize(pixels[0].data());
    }
    viewsAlone[players] = total / double(state.iterations());
    run.game->DestroyViews();
}
BENCHMARK(BM_ViewsAlone)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One iteration is one flag run; its time is the time of a frame (a fixed
// count of runs, as the frame's time would call for hundreds).
void BM_FlagRunFrame(benchmark::State& state)
{
    const int players = int(state.range(0));
    FlagRun& run = Run(players);
    if (!run.ok) {
        state.SkipWithError("no flag run");
        return;
    }
    double frames = 0.0, total = 0.0, advance = 0.0, copy = 0.0;
    long allocated = 0;
    for (auto _ : state) {
        run.sound.advance = run.driver.copy = 0.0;
        HeapAllocations = 0;
        if (!run.Play()) {
            state.SkipWithError(GetError() ? GetError() : "the run failed");
            return;
        }
        const double seconds = Seconds(run.firstFrame, Clock::now());
        state.SetIterationTime(seconds / double(run.frame));
        frames += double(run.frame);
        total += seconds;
        advance += run.sound.advance;
        copy += run.driver.copy;
        allocated += HeapAllocations;
    }
    const double perFrame = total / frames;
    state.counters["frames/run"] = frames / double(state.iterations());
    state.counters["fps"] = frames / total;
    state.counters["advance%"] = 100.0 * advance / total;
    state.counters["copy%"] = 100.0 * copy / total;
    state.counters["allocs/frame"] = double(allocated) / frames;
    if (viewsAlone[players] > 0.0) {
        state.counters["3D%"] = 100.0 * viewsAlone[players] / perFrame;
        state.counters["ratio"] = perFrame / (viewsAlone[players] + stepsAlone[players]);
    }
}
BENCHMARK(BM_FlagRunFrame)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
