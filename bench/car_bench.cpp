// Physics steps per second of one car on the analytic world, beside the cost
// of the world's answers alone and of the rotations a step makes.
#include <benchmark/benchmark.h>

#include "engine3d/yGeometry.h"
#include "game/core/VRNCarKinematik.h"
#include "tests/support/VRNTestWorld.h"

namespace {

const yVector3 kStart = {0.0f, 0.0f, 0.5f};
const yVector3 kForward = {0.0f, 1.0f, 0.0f};
const yVector3 kUp = {0.0f, 0.0f, 1.0f};

// The 20 s scripted drive (grip, slides, slope, wall), started again at its end.
void CarStepScriptedDrive(benchmark::State& state)
{
    VRNTestWorld world;
    VRNTestDriveWorld(&world);
    VRNTestCar car(&world);
    car.Init(&kStart, &kForward, &kUp);
    int step = 0;
    for (auto _ : state) {
        if (step == 2000) {
            car.Init(&kStart, &kForward, &kUp);
            step = 0;
        }
        VRNTestDriveControls(&car, step++);
        car.Step();
        benchmark::DoNotOptimize(car.position);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CarStepScriptedDrive);

// Cruising straight on flat ground: every tyre grips.
void CarStepCruise(benchmark::State& state)
{
    VRNTestWorld world;
    world.grounds.push_back(VRNTestWorld::Flat(0.0f, 1.0f, 0.015f));
    VRNTestCar car(&world);
    car.Init(&kStart, &kForward, &kUp);
    car.gear = 3;
    car.throttle = 40.0f;
    for (auto _ : state) {
        car.Step();
        benchmark::DoNotOptimize(car.position);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CarStepCruise);

// Baseline: what one step asks of the world (four ground rays, and six sphere
// tests every second step).
void BaselineWorldQueries(benchmark::State& state)
{
    VRNTestWorld world;
    VRNTestDriveWorld(&world);
    yVector3 origin = {1.0f, 50.0f, 0.6f};
    const yVector3 down = {0.0f, 0.0f, -1.0f};
    for (auto _ : state) {
        for (int k = 0; k < 4; k++) {
            float distance = 0.72f, grip = 0.0f, rolling = 0.0f;
            yVector3 normal = {0.0f, 0.0f, 1.0f};
            world.Ray(origin, down, &distance, &grip, &rolling, &normal);
            benchmark::DoNotOptimize(distance);
        }
        for (int i = 0; i < 3; i++) {
            yVector3 to = {0.0f, 0.0f, 0.0f};
            benchmark::DoNotOptimize(world.Sphere(origin, 0.6f, &to));
        }
        origin.y += 0.0001f;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BaselineWorldQueries);

// Baseline: the six rotations of a step (four contact points, forward and up).
void BaselineSixRotations(benchmark::State& state)
{
    yVector3 axis = {0.01f, 0.02f, 0.3f};
    yVector3 v = {0.75f, 1.2f, -0.62f};
    for (auto _ : state) {
        for (int i = 0; i < 6; i++)
            v = RotateAboutAxis(axis, v, 0.003f, 0.01f);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BaselineSixRotations);

}  // namespace

#ifdef VARNELO_RES_DIR
#include <string>

#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNCar.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResManager.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// Move of two cars cruising side by side on the builder's lake level, one
// physics step each per iteration: against the grid and each other.
void CarMoveTwoOnLevel(benchmark::State& state)
{
    yGraphics16Mem driver;
    yMemoryStack stack;
    yResManager* resources = nullptr;
    yResManager* level = nullptr;
    yResFile* file = nullptr;
    const std::string res = VARNELO_RES_DIR;
    InstallEngineTypes();
    if (!driver.Init() || !stack.Create(1 << 18) ||
        !CreateResManager(&resources, &driver, nullptr) ||
        !resources->LoadResFile((res + "/vrn16.yrc").c_str(), &file) ||
        !CreateResManager(&level, &driver, nullptr) ||
        !level->LoadResFile((res + "/lake16.yrc").c_str(), &file)) {
        state.SkipWithError("no built resources");
        return;
    }
    auto* grid = static_cast<yObjArrayOfSeg*>(level->FindRes("oas", "obj_arrayofseg"));
    VRNCar* cars[2] = {new VRNCar, new VRNCar};
    const yVector3 forward = {0.0f, 1.0f, 0.0f}, up = {0.0f, 0.0f, 1.0f};
    auto place = [&]() {
        for (int i = 0; i < 2; i++) {
            const yVector3 at = {6350.0f + 300.0f * float(i), 1500.0f, 450.04f};
            cars[i]->Place(grid, cars[1 - i], false, &at, &forward, &up);
            cars[i]->gear = 3;
            cars[i]->SetAccelerator(40.0f);
        }
    };
    bool ok = cars[0]->Create(&stack, resources, 0) && cars[1]->Create(&stack, resources, 1);
    if (ok) {
        place();
        int steps = 0;
        for (auto _ : state) {
            if (++steps == 1500) {  // before the end of the road
                place();
                steps = 0;
            }
            for (VRNCar* car : cars)
                benchmark::DoNotOptimize(car->Move(0.01f));
        }
        state.SetItemsProcessed(state.iterations() * 2);
    } else {
        state.SkipWithError("cars not created");
    }
    // The cars go before the files that hold their objects.
    delete cars[0];
    delete cars[1];
    resources->Done();
    delete resources;
    level->Done();
    delete level;
    stack.Done();
}
BENCHMARK(CarMoveTwoOnLevel);

}  // namespace
#endif
