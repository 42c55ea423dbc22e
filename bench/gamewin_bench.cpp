// The game window's Update on the memory driver in its three ways to the
// screen (0 own bitmap, 1 back region copied, 2 page flipping), at 640x480
// and 1024x768 with one and two players, beside its baselines in the same
// run: a memcpy of the frame, the stand-in view's own repaint and a plain
// copy of a view's rectangle.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "lib/gfx/yRegion16.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

class BenchView : public VRNPlayerView {
public:
    uint32_t base = 0x1234;
    void Draw(yRegion* region) override
    {
        for (int y = 0; y < GetHeight(); ++y)
            region->HLine(0, y, GetWidth(), (base + uint32_t(y & 7) * 0x0841) & 0xFFFF);
    }
    void TickView() override {}
    int GetPolygonCount() override { return 0; }
};

BenchView* gView = nullptr;

VRNPlayerView* MakeBenchView(int x, int y, int w, int h, VRNGame*, int player, bool,
                             yRegion* display)
{
    auto* v = new BenchView;
    if (!v->Create(nullptr, x, y, w, h, kWindowNoOverlapClip, 0, display)) {
        delete v;
        return nullptr;
    }
    if (player == 0)
        gView = v;
    return v;
}

struct Play {
    yGraphics16Mem driver;
    VRNGame game;
    VRNGameWindow window;
    bool ok = false;
    Play(int mode, int w, int h, int players)
    {
        MakePlayerView = &MakeBenchView;
        yRegion* screen = nullptr;
        ok = driver.Init() && driver.GraphicsOn(&screen, w, h, mode != 0, -1, -1, -1, -1);
        if (mode == 1)
            driver.SetCapabilities(kGfxCapDirectScreen);
        if (mode == 2) {
            driver.SetCapabilities(0);
            driver.SetFlipping(true);
        }
        ok = ok && window.Create(&driver, &game, players, players == 1 ? h : h / 2);
        for (int k = 0; ok && k < 3; ++k)
            Frame();
    }
    ~Play()
    {
        if (ok)
            window.Close();
    }
    void Frame()
    {
        int key = 0;
        window.Update(0, 0, 0, &key, false);
    }
};

const int kSizes[2][2] = {{640, 480}, {1024, 768}};

void Sizes(benchmark::internal::Benchmark* b, bool modes)
{
    for (int mode = 0; mode < (modes ? 3 : 1); ++mode)
        for (int s = 0; s < 2; ++s)
            for (int players = 1; players <= 2; ++players)
                b->Args({mode, s, players});
}
void WithModes(benchmark::internal::Benchmark* b)
{
    Sizes(b, true);
}
void WithoutModes(benchmark::internal::Benchmark* b)
{
    Sizes(b, false);
}

void BM_MemcpyFrame(benchmark::State& state)
{
    const int* size = kSizes[state.range(1)];
    std::vector<uint16_t> a(size_t(size[0] * size[1])), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFrame)->Apply(WithoutModes);

// The view's repaint alone: what one changed view costs at least.
void BM_ViewRepaint(benchmark::State& state)
{
    const int* size = kSizes[state.range(1)];
    Play p(1, size[0], size[1], int(state.range(2)));
    for (auto _ : state) {
        gView->Invalidate();
        gView->Update();
    }
}
BENCHMARK(BM_ViewRepaint)->Apply(WithoutModes);

// A plain copy of the view's rectangle from the back region to the screen.
void BM_CopyViewRect(benchmark::State& state)
{
    const int* size = kSizes[state.range(1)];
    Play p(1, size[0], size[1], int(state.range(2)));
    yRegion* screen = p.driver.GetScreenRegion();
    const int h = p.window.viewHeight, top = p.window.viewTop[0];
    for (auto _ : state)
        screen->StretchRegion(0, top, size[0], h, p.driver.GetBackRegion(), 0, top, size[0], h);
}
BENCHMARK(BM_CopyViewRect)->Apply(WithoutModes);

void BM_PresentFrame(benchmark::State& state)
{
    const int* size = kSizes[state.range(1)];
    Play p(2, size[0], size[1], int(state.range(2)));
    for (auto _ : state)
        p.driver.Present();
}
BENCHMARK(BM_PresentFrame)->Apply(WithoutModes);

void BM_UpdateNothingChanged(benchmark::State& state)
{
    const int* size = kSizes[state.range(1)];
    Play p(int(state.range(0)), size[0], size[1], int(state.range(2)));
    for (auto _ : state)
        p.Frame();
}
BENCHMARK(BM_UpdateNothingChanged)->Apply(WithModes);

void BM_UpdateOneViewChanged(benchmark::State& state)
{
    const int* size = kSizes[state.range(1)];
    Play p(int(state.range(0)), size[0], size[1], int(state.range(2)));
    for (auto _ : state) {
        gView->base ^= 0x0841;
        gView->Invalidate();
        p.Frame();
    }
}
BENCHMARK(BM_UpdateOneViewChanged)->Apply(WithModes);

// A fade frame of player 1 (the view unchanged): the tilted copy alone.
void BM_UpdateFadeFrame(benchmark::State& state)
{
    const int* size = kSizes[state.range(1)];
    Play p(int(state.range(0)), size[0], size[1], int(state.range(2)));
    int fade = 30;
    for (auto _ : state) {
        fade = fade == 30 ? 31 : 30;
        p.game.fade[0] = fade;
        p.Frame();
    }
}
BENCHMARK(BM_UpdateFadeFrame)->Apply(WithModes);

}  // namespace
