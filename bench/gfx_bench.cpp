// 2D drawing speed in megapixels per second, beside a memcpy of the same
// bytes (the bound for any 16-bit transfer).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion16.h"

namespace {

// Times yRegion16's drawing calls over a whole 640 x 480 surface in plain memory. Each drawing
// benchmark builds a Scene, or a Textured with a texture added, outside the timed loop; its region
// writes into the scene's own vector, and its bitmaps come from one shared driver. Report turns
// the iterations into rates on the assumption that one iteration covers kW * kH pixels, so a new
// benchmark that uses it must cover as many.
constexpr int kW = 640, kH = 480;

yGraphics16* Driver()
{
    // The shade table is built once, on the first call. The driver is never deleted, so it
    // outlives each Scene that draws with it.
    static yGraphics16* driver = [] {
        yGraphics16* d = new yGraphics16;  // no window: bitmaps and tables only
        d->BuildShadeTable();
        return d;
    }();
    return driver;
}

struct Scene {
    Scene() : target(kW * kH, 0x1234)
    {
        // The region draws straight into the vector's buffer, so target must not be resized
        // afterwards.
        region.Init(kW, kH, 0, 0, 0, 0, kW, kH, Driver(), target.data());
        yBitmap* b = nullptr;
        Driver()->CreateBitmap(&b, kW, kH);
        full = static_cast<yBitmap16*>(b);
        Driver()->CreateBitmap(&b, kW / 2, kH / 2);
        half = static_cast<yBitmap16*>(b);
        // A third of the pixels are the key, in runs as in sprites.
        for (int i = 0; i < kW * kH; i++)
            full->GetPixels()[i] =
                (i / 7) % 3 ? static_cast<uint16_t>(i * 2654435761u >> 16) : kKey;
        // A quarter of the full size is 76800 pixels; the cast wraps the ramp, so pixel 65536 is 0
        // again.
        for (int i = 0; i < kW * kH / 4; i++)
            half->GetPixels()[i] = static_cast<uint16_t>(i);
    }
    ~Scene()
    {
        full->Done();
        delete full;
        half->Done();
        delete half;
    }
    // In full, pixels 0 to 6 hold this key, 7 to 20 hashed colours and 21 to 27 the key again. A
    // row of 640 is no multiple of 21, so the runs shift from row to row.
    static constexpr uint16_t kKey = 0xF81F;
    std::vector<uint16_t> target;
    yRegion16 region;
    yBitmap16* full;
    yBitmap16* half;
};

void Report(benchmark::State& state)
{
    // One iteration is 0.3072 Mpix; the flag multiplies by the iterations and divides by the time,
    // so 1 ms a pass shows as 307.2.
    state.counters["Mpix/s"] = benchmark::Counter(static_cast<double>(kW) * kH / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 2);
}

void BM_Memcpy(benchmark::State& state)
{
    std::vector<uint16_t> a(kW * kH, 1), b(kW * kH);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_FillRect(benchmark::State& state)
{
    Scene s;
    uint32_t p = 0;
    for (auto _ : state) {
        s.region.FillRect(0, 0, kW, kH, ++p);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_BlendRect(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        s.region.BlendRect(0, 0, kW, kH, 0xF800, 40.0f);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_PutBitmap(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        s.region.PutBitmap(0, 0, s.full);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_PutBitmapKeyed(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        // The skipped key pixels count in the reported rate too: it measures the area covered, not
        // the pixels stored.
        s.region.PutBitmapKeyed(0, 0, s.full, Scene::kKey);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_PutBitmapScaled(benchmark::State& state)
{
    Scene s;
    for (auto _ : state) {
        s.region.PutBitmapScaled(0, 0, kW, kH, s.half);  // doubled in both directions
        benchmark::ClobberMemory();
    }
    Report(state);
}

// A 256 x 256 texture as the game's textures are at most.
struct Textured : Scene {
    Textured()
    {
        yBitmap* b = nullptr;
        Driver()->CreateBitmap(&b, 256, 256);
        texture = static_cast<yBitmap16*>(b);
        // The factor is odd, so the low 16 bits take each of the 65536 values exactly once.
        for (int i = 0; i < 256 * 256; i++)
            texture->GetPixels()[i] = static_cast<uint16_t>(i * 40503u);
    }
    ~Textured()
    {
        texture->Done();
        delete texture;
    }
    yBitmap16* texture;
};

void BM_TextureSpanAffine(benchmark::State& state)
{
    Textured s;
    float brightness = static_cast<float>(state.range(0));
    for (auto _ : state) {
        // pw = 0 and qw = 1 keep w constant, which makes the mapping affine.
        for (int y = 0; y < kH; y++)
            s.region.TextureSpan(0, kW - 1, y, s.texture, false, 0, brightness, 0.7f, 3.0f, 0.3f,
                                 0.5f * y, 0.0f, 1.0f, 320);
        benchmark::ClobberMemory();
    }
    Report(state);
}

// The last three factors give w = 0.004 * y + 0.08: 0.08 at the top, 2.0 at y = 480 and zero at y
// = -20, the horizon.
void BM_TexturePolygonPerspective(benchmark::State& state)
{
    Textured s;
    const float xs[] = {0.0f, kW, kW, 0.0f}, ys[] = {0.0f, 0.0f, kH, kH};
    for (auto _ : state) {
        // A floor whose horizon lies just above the picture: the steps shrink
        // towards the top.
        s.region.TexturePolygonF(xs, ys, 4, s.texture, false, 0, 80.0f, 0.25f, 0.12f, -80.0f, 0.0f,
                                 -0.4f, 300.0f, 0.0f, 0.004f, 0.08f);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_FillPolygonF(benchmark::State& state)
{
    Scene s;
    const float xs[] = {0.0f, kW, kW, 0.0f}, ys[] = {0.0f, 0.0f, kH, kH};
    uint32_t p = 0;
    for (auto _ : state) {
        s.region.FillPolygonF(xs, ys, 4, ++p);
        benchmark::ClobberMemory();
    }
    Report(state);
}

void BM_BlendPolygonF(benchmark::State& state)
{
    Scene s;
    const float xs[] = {0.0f, kW, kW, 0.0f}, ys[] = {0.0f, 0.0f, kH, kH};
    for (auto _ : state) {
        s.region.BlendPolygonF(xs, ys, 4, 0x07E0, 30.0f);
        benchmark::ClobberMemory();
    }
    Report(state);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_FillRect);
BENCHMARK(BM_BlendRect);
BENCHMARK(BM_PutBitmap);
BENCHMARK(BM_PutBitmapKeyed);
BENCHMARK(BM_PutBitmapScaled);
BENCHMARK(BM_TextureSpanAffine)->Arg(100)->Arg(60);  // unshaded, shaded
BENCHMARK(BM_TexturePolygonPerspective);
BENCHMARK(BM_FillPolygonF);
BENCHMARK(BM_BlendPolygonF);

}  // namespace
