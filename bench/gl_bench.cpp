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

#include "bench/yBenchFrame.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion.h"
#include "platform/gl/yGLLib.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGLXLib.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/yX11.h"
#include "tests/support/yTestXServer.h"

namespace {

using yBench::Frame;
using yBench::kH;
using yBench::kW;

bool ServerUp()
{
    static yTestXServer server;
    static bool started = server.Start(1024, 768, 24);
    if (started)
        yX11::SetDisplayName(server.Name());
    return started;
}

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
