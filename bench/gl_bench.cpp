// One frame of perspective-textured, shaded polygons covering a 640 x 480
// back buffer, drawn and presented by the X11 software driver (the
// baseline) and by the OpenGL driver, on a private Xvfb with Mesa's
// software OpenGL. Also the drawing alone, without presentation, and for
// OpenGL the swap alone, without the copy of each presented frame into the
// front buffer (present=2). Wall-clock time, since Mesa rasterises on
// threads of its own.
#include <benchmark/benchmark.h>

#include <type_traits>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion.h"
#include "platform/x11/yGLLib.h"
#include "platform/x11/yGLXLib.h"
#include "platform/x11/yGraphicsGL.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/yX11.h"
#include "tests/support/yTestXServer.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kColumns = 12, kRows = 10;
constexpr int kTextures = 4;

bool ServerUp()
{
    static yTestXServer server;
    static bool started = server.Start(1024, 768, 24);
    if (started)
        yX11::SetDisplayName(server.Name());
    return started;
}

struct Frame {
    yBitmap* textures[kTextures] = {};

    bool Make(yGraphics* gfx)
    {
        for (int i = 0; i < kTextures; ++i) {
            if (!gfx->CreateBitmap(&textures[i], 64, 64))
                return false;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    textures[i]->SetPixel(x, y,
                                          uint32_t(((x * (i + 1)) & 31) << 11 |
                                                   ((y * 3 + i * 9) & 63) << 5 | ((x ^ y) & 31)));
        }
        return true;
    }
    void Free()
    {
        for (yBitmap*& t : textures)
            if (t) {
                t->Done();
                delete t;
                t = nullptr;
            }
    }
    // A grid of quads, each a perspective view of one texture.
    void Draw(yRegion* r)
    {
        const float cw = float(kW) / kColumns, ch = float(kH) / kRows;
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i) {
                const float x0 = i * cw, y0 = j * ch;
                const float xs[] = {x0, x0 + cw, x0 + cw, x0};
                const float ys[] = {y0, y0, y0 + ch, y0 + ch};
                // w grows downwards; s and t run over about two texture widths.
                const float b3 = 0.004f, c3 = 1.0f - b3 * y0;
                r->TexturePolygonF(xs, ys, 4, textures[(i + j) % kTextures], false, 0,
                                   40.0f + float((i * 7 + j * 5) % 61), 2.5f, 0.0f, -2.5f * x0,
                                   0.0f, 2.6f, -2.6f * y0, 0.0f, b3, c3);
            }
    }
};

template <class Driver>
bool Start(Driver* gfx);

template <>
bool Start(yGraphics16LX* gfx)
{
    yRegion* screen = nullptr;
    return gfx->Init("varnelo-bench", false, false) &&
           gfx->GraphicsOn(&screen, kW, kH, true, -1, -1, -1, -1);
}

template <>
bool Start(yGraphics16GL* gfx)
{
    yRegion* screen = nullptr;
    return gfx->Init("varnelo-bench", nullptr) &&
           gfx->GraphicsOn(&screen, kW, kH, true, -1, -1, -1, -1);
}

template <class Driver>
void TexturedFrame(benchmark::State& state)
{
    const int64_t present = state.range(0);
    Driver gfx;
    Frame frame;
    if (!ServerUp() || !Start(&gfx) || !frame.Make(&gfx)) {
        state.SkipWithError("no X server or driver");
        return;
    }
    yRegion* back = gfx.GetBackRegion();
    for (auto _ : state) {
        frame.Draw(back);
        if constexpr (std::is_same_v<Driver, yGraphics16GL>) {
            if (present == 2) {
                yGL::glFinish();
                yGL::glXSwapBuffers(yX11::GetDisplay(), yX11::GetWindowHandle());
                continue;
            }
        }
        if (present)
            gfx.Present();
        else if constexpr (std::is_same_v<Driver, yGraphics16GL>)
            yGL::glFinish();
    }
    state.SetItemsProcessed(state.iterations());  // frames
    frame.Free();
    gfx.Done();
}

void SoftwareFrame(benchmark::State& state)
{
    TexturedFrame<yGraphics16LX>(state);
}
void OpenGLFrame(benchmark::State& state)
{
    TexturedFrame<yGraphics16GL>(state);
}

BENCHMARK(SoftwareFrame)
    ->ArgName("present")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(OpenGLFrame)
    ->ArgName("present")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
