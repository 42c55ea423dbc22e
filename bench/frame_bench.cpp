// Real frames of the built levels (sky, then grid, as the player's view
// draws them) at 640 x 480 and 1600 x 1200: through the X11 software driver
// (the baseline) and through the OpenGL driver on Mesa's software OpenGL
// under a private Xvfb, with all of Mesa's threads and with one, with and
// without presentation. Each level cycles through its busiest views; the
// game's six levels follow the three test levels. Rows report frames per
// second, polygons per frame, heap allocations per frame, texture binds per
// frame and, for OpenGL, the rate against the software row of the same level, size and
// presentation measured earlier in the run. Wall-clock time, since Mesa
// rasterises on threads of its own.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine3d/yCamera.h"
#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "platform/gl/yGLLib.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/yX11.h"
#include "tests/support/yTestXServer.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {

// Every heap allocation of the process (new goes through malloc).
std::atomic<uint64_t> allocations{0};

// Texture binds that reach GL: Mesa ends the gathered primitives at each,
// and its draw of them allocates.
uint64_t binds = 0;
void(APIENTRY* realBindTexture)(GLenum, GLuint) = nullptr;
void APIENTRY CountingBindTexture(GLenum target, GLuint name)
{
    ++binds;
    realBindTexture(target, name);
}

}  // namespace

extern "C" {
void* malloc(size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
void free(void* block)
{
    __libc_free(block);
}
}

namespace {

struct yView {
    float eyeX, eyeY, eyeZ;  // centimetres; eyeZ over the ground below the eye
    float targetX, targetY, targetZ;
};

struct yLevelViews {
    const char* file;
    yView views[3];
    int count;
};

// Start, the busiest part and, where there is one, across the water.
const yLevelViews kLevels[] = {
    {"demo16.yrc",
     {{20500, 12500, 250, 40500, 13500, 300},   // start, east along the road
      {23000, 40000, 600, 47000, 40000, 300},   // over the forests of the middle
      {52000, 30000, 400, 12000, 32000, 300}},  // back west across the cross road
     3},
    {"lake16.yrc",
     {{6500, 2500, 250, 6500, 22000, 400},   // start, north along the road
      {6500, 6500, 250, 21000, 7000, 300}},  // east across the lake
     2},
    {"lakenight16.yrc", {{6500, 6500, 250, 21000, 7000, 300}}, 1},
    // The game's six levels: the start, over the forests or the town of the
    // middle, and along a bridge where one crosses the water.
    {"meadow16.yrc",
     {{3500, 2500, 250, 3500, 22000, 400}, {6000, 6000, 500, 20000, 20000, 300}},
     2},
    {"lakeside16.yrc",
     {{3500, 2500, 250, 3500, 22000, 400},
      {8000, 8000, 500, 28000, 28000, 300},
      {21500, 13000, 250, 21500, 26000, 400}},
     3},
    {"nightwood16.yrc",
     {{3500, 2500, 250, 3500, 22000, 400}, {8000, 8000, 500, 28000, 28000, 300}},
     2},
    {"riverland16.yrc",
     {{3500, 2500, 250, 3500, 22000, 400},
      {20000, 20000, 500, 44000, 44000, 300},
      {11500, 22000, 250, 11500, 36000, 400}},
     3},
    {"nighttown16.yrc",
     {{3500, 2500, 250, 3500, 22000, 400},
      {20000, 20000, 500, 44000, 44000, 300},
      {33500, 6000, 250, 33500, 20000, 400}},
     3},
    {"grandtour16.yrc",
     {{3500, 2500, 250, 3500, 22000, 400},
      {28000, 28000, 500, 60000, 60000, 300},
      {43500, 32000, 250, 43500, 46000, 400}},
     3},
};

constexpr uint32_t kBackground = 0x7D1B;
constexpr float kVisibility = 400.0f;

bool ServerUp()
{
    static yTestXServer server;
    static bool started = server.Start(1600, 1200, 24);
    if (started)
        yX11::SetDisplayName(server.Name());
    return started;
}

float ReadFloat(yResManager* manager, const char* name, float value)
{
    if (yRes* res = manager->FindRes(name, "float")) {
        value = static_cast<yResFloat*>(res)->value;
        res->refcount--;
    }
    return value;
}

// One level loaded for a driver, with a camera for its region.
struct yLevelFrame {
    yResManager* manager = nullptr;
    yObjArrayOfSeg* grid = nullptr;
    yObject* sky = nullptr;
    yMemoryStack stack;
    yCamera camera;
    const yLevelViews* level = nullptr;

    bool Load(yGraphics* gfx, const yLevelViews& l, yRegion* target)
    {
        level = &l;
        yResFile* file = nullptr;
        const std::string path = std::string(VARNELO_RES_DIR "/") + l.file;
        if (!CreateResManager(&manager, gfx, nullptr) ||
            !manager->LoadResFile(path.c_str(), &file) || !stack.Create(1 << 20))
            return false;
        yRes* res = manager->FindRes("oas", "obj_arrayofseg");
        if (!res) {
            SetError("no grid\n");
            return false;
        }
        res->refcount--;
        grid = static_cast<yObjArrayOfSeg*>(res);
        if (yRes* s = manager->FindRes("sky", "obj_sky")) {
            s->refcount--;
            sky = static_cast<yObject*>(s);
        }
        const int w = target->GetWidth(), h = target->GetHeight();
        camera.memoryStack = &stack;
        camera.target = target;
        camera.centreX = float(w / 2);
        camera.centreY = float(h / 2);
        camera.scaleX = camera.scaleY = float(w / 2);
        camera.detailDistance = kVisibility * 50.0f;
        camera.textureDistance = kVisibility * 70.0f;
        camera.visibleArea = (kVisibility / 10.0f) * (kVisibility / 10.0f);
        camera.light = {ReadFloat(manager, "camsun_x", camera.light.x),
                        ReadFloat(manager, "camsun_y", camera.light.y),
                        ReadFloat(manager, "camsun_z", camera.light.z)};
        camera.brightFacing = ReadFloat(manager, "camvpcos0", camera.brightFacing);
        camera.brightSide = ReadFloat(manager, "camvpcos90", camera.brightSide);
        camera.brightAway = ReadFloat(manager, "camvpcos180", camera.brightAway);
        return true;
    }
    void Free()
    {
        if (manager) {
            manager->Done();
            delete manager;
            manager = nullptr;
        }
        stack.Done();
    }
    // The ground height under a scene position (the cell's first layer).
    float Ground(float x, float y) const
    {
        const int size = grid->size;
        int i = int(x / grid->cellSize), j = int(y / grid->cellSize);
        i = i < 0 ? 0 : i > size ? size : i;
        j = j < 0 ? 0 : j > size ? size : j;
        return grid->Entry(i, j, 0).height;
    }
    bool Draw(int n)
    {
        const yView& v = level->views[n % level->count];
        camera.target->Clear(kBackground);
        camera.position = {v.eyeX, v.eyeY, Ground(v.eyeX, v.eyeY) + v.eyeZ};
        camera.viewDirection = yVector3{v.targetX, v.targetY, v.targetZ} - camera.position;
        if (sky) {
            camera.root = sky;
            if (camera.Render() != 1)
                return false;
        }
        camera.root = grid;
        return camera.Render() == 1;
    }
};

enum Kind { kSoftware, kOpenGL, kOpenGLOneThread };

bool Start(yGraphics16LX* gfx, int w, int h)
{
    yRegion* screen = nullptr;
    return gfx->Init("varnelo-bench", false, false) &&
           gfx->GraphicsOn(&screen, w, h, true, -1, -1, -1, -1);
}

bool Start(yGraphics16GL* gfx, int w, int h)
{
    yRegion* screen = nullptr;
    return gfx->Init("varnelo-bench", nullptr) &&
           gfx->GraphicsOn(&screen, w, h, true, -1, -1, -1, -1);
}

// The software rows' frames per second by level, width and presentation:
// their sum and count over repetitions.
std::map<std::tuple<int, int, int>, std::pair<double, int>>& SoftwareRates()
{
    static std::map<std::tuple<int, int, int>, std::pair<double, int>> rates;
    return rates;
}

template <class Driver>
void Frames(benchmark::State& state, Kind kind)
{
    const int levelIndex = int(state.range(0));
    const int w = int(state.range(1)), h = w * 3 / 4;
    const bool present = state.range(2) != 0;
    if (!ServerUp()) {
        state.SkipWithError("no X server");
        return;
    }
    // llvmpipe reads its thread count when a display's screen is made.
    if (kind == kOpenGLOneThread)
        setenv("LP_NUM_THREADS", "1", 1);
    else
        unsetenv("LP_NUM_THREADS");
    InstallEngineTypes();
    Driver gfx;
    yLevelFrame frame;
    if (!Start(&gfx, w, h) || !frame.Load(&gfx, kLevels[levelIndex], gfx.GetBackRegion())) {
        state.SkipWithError(GetError() ? GetError() : "no driver or level");
        frame.Free();
        return;
    }
    // One round of the views first: textures made, buffers grown.
    for (int n = 0; n < kLevels[levelIndex].count; ++n)
        frame.Draw(n);
    frame.camera.polygonCount = 0;
    if constexpr (std::is_same_v<Driver, yGraphics16GL>) {
        realBindTexture = yGL::glBindTexture;
        yGL::glBindTexture = CountingBindTexture;
    }
    binds = 0;
    const uint64_t allocatedBefore = allocations.load();
    int n = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!frame.Draw(n++)) {
            state.SkipWithError(GetError());
            break;
        }
        if (present)
            gfx.Present();
        else if constexpr (std::is_same_v<Driver, yGraphics16GL>)
            yGL::glFinish();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const uint64_t allocated = allocations.load() - allocatedBefore;
    if constexpr (std::is_same_v<Driver, yGraphics16GL>)
        yGL::glBindTexture = realBindTexture;
    const double frames = double(state.iterations());
    state.counters["allocs/frame"] = double(allocated) / frames;
    state.counters["binds/frame"] = double(binds) / frames;
    state.counters["polygons/frame"] = double(frame.camera.polygonCount) / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    auto& software = SoftwareRates()[std::make_tuple(levelIndex, w, int(present))];
    const double fps = seconds > 0.0 ? frames / seconds : 0.0;
    if (kind == kSoftware) {
        software.first += fps;
        software.second += 1;
    } else if (software.second > 0) {
        state.counters["x_software"] = fps / (software.first / software.second);
    }
    state.SetLabel(kLevels[levelIndex].file);
    frame.Free();
    gfx.Done();
    unsetenv("LP_NUM_THREADS");
}

void SoftwareFrame(benchmark::State& state)
{
    Frames<yGraphics16LX>(state, kSoftware);
}
void OpenGLFrame(benchmark::State& state)
{
    Frames<yGraphics16GL>(state, kOpenGL);
}
void OpenGLOneThreadFrame(benchmark::State& state)
{
    Frames<yGraphics16GL>(state, kOpenGLOneThread);
}

void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"level", "width", "present"});
    for (int level = 0; level < int(sizeof kLevels / sizeof kLevels[0]); ++level)
        for (int width : {640, 1600})
            for (int present : {0, 1})
                b->Args({level, width, present});
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(SoftwareFrame)->Apply(Arguments);
BENCHMARK(OpenGLFrame)->Apply(Arguments);
BENCHMARK(OpenGLOneThreadFrame)->Apply(Arguments);

}  // namespace
