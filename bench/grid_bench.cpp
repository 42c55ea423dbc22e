// Frames of the data builder's 64 x 64 demo level at 640 x 480 along a fixed
// drive round its road loop, at view distances of 100, 400 and 1500 m, with
// frames per second and pixels written per frame; beside it the frame clear
// alone, the floor of every frame's cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion16.h"
#include "lib/res/yResManager.h"

namespace {

// Renders the level from a camera moved in 64 fixed steps round a closed path. One shared yLevel
// loads the grid and owns the bitmap, which two regions draw into: a counting one for an untimed
// lap that yields pixels and polygons per frame, and the bitmap's own for the timed frames, so
// that counting costs them nothing. For each lap Setup points the camera at a region and sets the
// distances; then each frame clears, places the camera and renders, in that order.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kPathSteps = 64;
constexpr uint32_t kSky = 0x7D1B;

// Counts the pixels of every span it writes.
class yCountingRegion : public yRegion16 {
public:
    void HLineRaw(int x, int y, int length, uint32_t pixel) override
    {
        // A length of zero or less adds nothing; added as it is, a negative one would wrap the
        // unsigned total.
        pixels += length > 0 ? length : 0;
        yRegion16::HLineRaw(x, y, length, pixel);
    }
    void BlendHLineRaw(int x, int y, int length, uint32_t pixel, float percent) override
    {
        pixels += length > 0 ? length : 0;
        yRegion16::BlendHLineRaw(x, y, length, pixel, percent);
    }
    void TextureSpan(int x1, int x2, int surfaceY, yBitmap* texture, bool hasKey, uint32_t key,
                     float brightness, float ps, float qs, float pt, float qt, float pw, float qw,
                     int step) override
    {
        // Both ends belong to the span, so 0 to 639 counts 640 pixels.
        pixels += x2 >= x1 ? x2 - x1 + 1 : 0;
        yRegion16::TextureSpan(x1, x2, surfaceY, texture, hasKey, key, brightness, ps, qs, pt, qt,
                               pw, qw, step);
    }
    void TextureColumnSpan(int y1, int y2, int surfaceX, yBitmap* texture, bool hasKey,
                           uint32_t key, float brightness, float ps, float qs, float pt, float qt,
                           float pw, float qw, int step) override
    {
        pixels += y2 >= y1 ? y2 - y1 + 1 : 0;
        yRegion16::TextureColumnSpan(y1, y2, surfaceX, texture, hasKey, key, brightness, ps, qs, pt,
                                     qt, pw, qw, step);
    }
    uint64_t pixels = 0;
};

struct yLevel {
    yGraphics16 graphics;
    yResManager* manager = nullptr;
    yObjArrayOfSeg* grid = nullptr;
    yBitmap* bitmap = nullptr;
    yRegion* region = nullptr;
    yCountingRegion counting;
    yMemoryStack stack;
    bool ok = false;

    yLevel()
    {
#ifdef VARNELO_RES_DIR
        InstallEngineTypes();
        yResFile* file = nullptr;
        // The chain stops at the first failure and leaves the later pointers null, which is why
        // the destructor tests each one.
        ok = graphics.BuildShadeTable() && CreateResManager(&manager, &graphics, nullptr) &&
             manager->LoadResFile(VARNELO_RES_DIR "/demo16.yrc", &file) &&
             graphics.CreateBitmap(&bitmap, kWidth, kHeight) && bitmap->CreateRegion(&region) &&
             stack.Create(1 << 20);
        if (ok) {
            auto* pixels = static_cast<yBitmap16*>(bitmap)->GetPixels();
            ok = counting.Init(kWidth, kHeight, 0, 0, 0, 0, kWidth, kHeight, &graphics, pixels);
            // The reference is given back at once and grid stays a bare pointer, so it must not be
            // used after the manager is done. A failed lookup leaves it null and clears ok.
            yRes* res = manager->FindRes("oas", "obj_arrayofseg");
            grid = static_cast<yObjArrayOfSeg*>(res);
            if (res)
                res->refcount--;
            // Place's path is laid out for a level of 64 cells a side, so another size is refused.
            ok = ok && grid && grid->size == 64;
        }
#endif
        if (!ok)
            fprintf(stderr, "grid_bench: no demo level (%s)", GetError() ? GetError() : "\n");
    }
    ~yLevel()
    {
        // The region goes before the bitmap whose pixels it draws into.
        if (region) {
            region->Done();
            delete region;
        }
        if (bitmap) {
            bitmap->Done();
            delete bitmap;
        }
        if (manager) {
            manager->Done();
            delete manager;
        }
        stack.Done();
    }

    // Step n of a drive round the loop road (cells 10 and 54 across, 12 and
    // 50 up), 2.5 m over the road, looking 40 m ahead and a little down, as
    // a chase view would.
    void Place(yCamera* camera, int n) const
    {
        // A cell is 1000 units and a metre 100, so 10500 is the middle of cell 10. The sides are
        // 44000 and 38000, the whole loop 164000 units or 1640 m.
        const float x0 = 10500.0f, x1 = 54500.0f, y0 = 12500.0f, y1 = 50500.0f;
        const float w = x1 - x0, h = y1 - y0, loop = 2.0f * (w + h);
        auto at = [&](float d) -> yVector3 {
            // The look-ahead point may pass the end of the loop: step 63 stands at 161437.5, and
            // 4000 further on wraps to 1437.5 on the first side.
            d = std::fmod(d, loop);
            if (d < w)
                return {x0 + d, y0, 850.0f};
            if (d < w + h)
                return {x1, y0 + d - w, 850.0f};
            if (d < 2.0f * w + h)
                return {x1 - (d - w - h), y1, 850.0f};
            return {x0, y1 - (d - 2.0f * w - h), 850.0f};
        };
        // A step is 2562.5 units. Step 20 gives 51250, which is 7250 up the second side: x 54500,
        // y 19750.
        float s = float(n % kPathSteps) / float(kPathSteps) * loop;
        camera->position = at(s);
        yVector3 ahead = at(s + 4000.0f);
        ahead.z = 300.0f;
        camera->viewDirection = ahead - camera->position;
    }

    void Setup(yCamera* camera, yRegion* target, float visibility)
    {
        camera->memoryStack = &stack;
        camera->target = target;
        camera->root = grid;
        camera->centreX = kWidth / 2;
        camera->centreY = kHeight / 2;
        camera->scaleX = camera->scaleY = kWidth / 2;
        // Visibility is in metres: 100 gives a detail distance of 5000 units (50 m), a texture
        // distance of 7000 (70 m) and, with cells of 10 m, an area of 10 * 10 = 100 cells.
        camera->detailDistance = visibility * 50.0f;
        camera->textureDistance = visibility * 70.0f;
        camera->visibleArea = (visibility / 10.0f) * (visibility / 10.0f);
    }
};

yLevel& Level()
{
    // Loaded on first use and shared by the benchmarks; a failed load stays failed, so each caller
    // must test ok first.
    static yLevel level;
    return level;
}

void BM_GridFrames(benchmark::State& state)
{
    yLevel& level = Level();
    if (!level.ok) {
        state.SkipWithError("no demo level");
        return;
    }
    float visibility = float(state.range(0));
    yCamera camera;
    // One drive round the loop counting pixels and polygons, untimed.
    level.Setup(&camera, &level.counting, visibility);
    uint64_t drawn = 0;
    camera.polygonCount = 0;
    for (int n = 0; n < kPathSteps; n++) {
        level.counting.Clear(kSky);
        // Reset after the clear, so that nothing the clear writes is counted.
        level.counting.pixels = 0;
        level.Place(&camera, n);
        if (camera.Render() != 1) {
            state.SkipWithError(GetError());
            return;
        }
        drawn += level.counting.pixels;
    }
    // Pixels the grid wrote, the clear left out (overdraw counts).
    double pixels = double(drawn) / kPathSteps;
    // The camera's count runs on over the whole lap, hence the division; it is read here, before
    // the timed frames add to it.
    double polygons = double(camera.polygonCount) / kPathSteps;

    level.Setup(&camera, level.region, visibility);
    int n = 0;
    for (auto _ : state) {
        level.region->Clear(kSky);
        // n keeps growing and Place takes it modulo 64, so the timed run goes round as often as
        // needed.
        level.Place(&camera, n++);
        benchmark::DoNotOptimize(camera.Render());
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels/frame"] = pixels;
    state.counters["polygons/frame"] = polygons;
}
BENCHMARK(BM_GridFrames)->Arg(100)->Arg(400)->Arg(1500)->Unit(benchmark::kMillisecond);

// The baseline: the clear that every frame starts with.
void BM_ClearFrame(benchmark::State& state)
{
    yLevel& level = Level();
    if (!level.ok) {
        state.SkipWithError("no demo level");
        return;
    }
    for (auto _ : state) {
        level.region->Clear(kSky);
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pixels/frame"] = kWidth * kHeight;
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMillisecond);

}  // namespace
