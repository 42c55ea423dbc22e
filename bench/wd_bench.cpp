// The DirectDraw driver's regions over memory surfaces: one 640x480 frame of
// the driver's test scene (textured, keyed and blended polygons, bitmaps,
// lines) through each of the four classes, beside yRegion16 drawing the
// same frame into a plain array. The doubled classes write every pixel
// twice (a 1280-wide surface); the 555 classes go through the tables.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion16.h"
#include "platform/win32/regions/yRegion16WD.h"
#include "tests/support/yWDMemSurfaces.h"
#include "tests/support/yWDTestScene.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kPadding = 32;  // surface pixels beyond each row, as display pitches have

yGraphics16* Driver()
{
    static yGraphics16* driver = [] {
        yGraphics16* d = new yGraphics16;  // no window: bitmaps and tables only
        d->BuildShadeTable();
        return d;
    }();
    return driver;
}

struct Texture {
    Texture() : b(NewSceneTexture(Driver())) {}
    ~Texture()
    {
        b->Done();
        delete b;
    }
    yBitmap16* b;
};

void Report(benchmark::State& state)
{
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(kW) * kH / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SceneRegion16(benchmark::State& state)
{
    Texture texture;
    std::vector<uint16_t> pixels(kW * kH);
    yRegion16 region;
    region.Init(kW, kH, 0, 0, 0, 0, kW, kH, Driver(), pixels.data());
    for (auto _ : state) {
        DrawScene(&region, texture.b);
        benchmark::DoNotOptimize(pixels.data());
    }
    Report(state);
}
BENCHMARK(BM_SceneRegion16);

// range(0): 555 surface, range(1): doubled.
void BM_SceneWD(benchmark::State& state)
{
    const bool format555 = state.range(0) != 0, doubled = state.range(1) != 0;
    Texture texture;
    yWDMemSurfaces surfaces;
    surfaces.Init(kW * (doubled ? 2 : 1), kH, kPadding, format555);
    std::unique_ptr<yRegion16WD> region(NewRegion16WD(format555, doubled));
    region->Init(kW, kH, 0, 0, 0, 0, kW, kH, Driver(), &surfaces.hook, 1);
    for (auto _ : state) {
        DrawScene(region.get(), texture.b);
        surfaces.Unlock();  // as the pump after each frame
        benchmark::DoNotOptimize(surfaces.words[1].data());
    }
    Report(state);
    state.SetLabel(format555 ? (doubled ? "555Dbl" : "555") : (doubled ? "565Dbl" : "565"));
}
BENCHMARK(BM_SceneWD)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

}  // namespace
