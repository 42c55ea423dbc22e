// Start-up measured in process, shared by the start-up benchmarks of each
// program part: VRNApp::Init to the first title frame on the screen, a
// restart (the partial shut-down, then Init again) to the first title
// frame, and the baseline, a resource manager loading the same files alone
// (the main and screen-size files into one manager, the level icons and
// the title's stars into one each, as start-up and the title load them)
// with the driver start-up chose. Each program brings its program part and
// StartupReady (what must run before the first Init); the row argument is
// the graphics mode row written into the save file, which is HOME's own.
//
// Wall-clock time (UseManualTime), since Mesa works on threads of its own.
// Counters: "x_files" is Init's time over the files' alone, "x_init" the
// restart's over Init's, both of the same row measured earlier in the run.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <string>

#include "engine3d/yEngineTypes.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/screens/VRNTitle.h"
#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gui/yBackgroundWindow.h"
#include "lib/res/yResManager.h"
#include "tests/support/yTempFolder.h"

// The program's own: false when start-up cannot run (no X server).
bool StartupReady();

namespace yBenchStartup {

using Clock = std::chrono::steady_clock;

// Mean seconds per iteration by row, of the benchmarks already run.
inline std::map<int, double> filesAlone, firstInit;

inline double Seconds(Clock::time_point from)
{
    return std::chrono::duration<double>(Clock::now() - from).count();
}

inline bool Init()
{
    static char name[] = "varnelo";
    static char* argv[] = {name, nullptr};
    return App.Init(false, 1, argv, nullptr);
}

// A fresh HOME with a save file whose mode is row; then start-up reads it
// as a later start of the program does.
inline bool Prepare(int row)
{
    static yTempFolder home;
    static const bool installed = (InstallEngineTypes(), true);  // as main does
    if (!installed || !StartupReady() || !home.Made())
        return false;
    setenv("HOME", home.Path().c_str(), 1);
    if (!Init()) {
        App.Shutdown(false);
        return false;
    }
    App.config->graphicsMode = uint8_t(row);
    App.config->fileLoaded = 1;
    const bool written = App.config->WriteFile();
    return App.Shutdown(false) && written;
}

// The title made over the background and its first frame shown.
inline VRNTitleWindow* TitleFrame()
{
    VRNTitleWindow* title =
        NewInit<VRNTitleWindow>([](VRNTitleWindow* t) { return t->Create(App.background); });
    if (title && !App.Step(true, false))
        return nullptr;  // the background deletes it
    return title;
}

inline bool CloseTitle(VRNTitleWindow* title)
{
    title->CloseLater();
    return App.Step(false, false);
}

inline void Fail(benchmark::State& state, const char* what)
{
    const std::string text = std::string(what) + ": " + (GetError() ? GetError() : "");
    state.SkipWithError(text.c_str());
    App.Shutdown(false);
    ClearError();
}

inline void Report(benchmark::State& state, double total, std::map<int, double>* mine,
                   const std::map<int, double>& over, const char* counter, int row)
{
    if (state.iterations() == 0)
        return;
    const double mean = total / double(state.iterations());
    if (mine)
        (*mine)[row] = mean;
    const auto base = over.find(row);
    if (base != over.end() && base->second > 0)
        state.counters[counter] = mean / base->second;
}

inline void BM_FilesAlone(benchmark::State& state, int row)
{
    // The driver and folder of a real start-up.
    if (!Prepare(row) || !Init())
        return Fail(state, "start-up failed");
    yGraphics* gfx = App.gfx;
    const VRNScreenSizeRow& size = ScreenSizeRow(gfx->GetWidth(), gfx->GetHeight());
    const std::string dir = App.resourceDir, colour = App.colourName;
    const std::string groups[3][2] = {{"vrn", size.code}, {"vrnli", ""}, {"ts", ""}};
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const auto& group : groups) {
            yResManager* manager = nullptr;
            bool ok = CreateResManager(&manager, gfx, nullptr);
            for (const std::string& code : group)
                if (ok && !code.empty())
                    ok = manager->LoadResFile((dir + code + colour + ".yrc").c_str(), nullptr);
            if (manager) {
                manager->Done();
                delete manager;
            }
            if (!ok)
                return Fail(state, "loading failed");
        }
        const double seconds = Seconds(start);
        state.SetIterationTime(seconds);
        total += seconds;
    }
    App.Shutdown(false);
    Report(state, total, &filesAlone, {}, "", row);
}

inline void BM_InitToTitle(benchmark::State& state, int row)
{
    if (!Prepare(row))
        return Fail(state, "start-up failed");
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        VRNTitleWindow* title = Init() ? TitleFrame() : nullptr;
        const double seconds = Seconds(start);
        if (!title || !CloseTitle(title))
            return Fail(state, "start-up failed");
        state.SetIterationTime(seconds);
        total += seconds;
        if (!App.Shutdown(false))
            return Fail(state, "shut-down failed");
    }
    Report(state, total, &firstInit, filesAlone, "x_files", row);
}

inline void BM_Restart(benchmark::State& state, int row)
{
    if (!Prepare(row) || !Init())
        return Fail(state, "start-up failed");
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        VRNTitleWindow* title =
            App.Shutdown(true) && App.Init(true, 0, nullptr, nullptr) ? TitleFrame() : nullptr;
        const double seconds = Seconds(start);
        if (!title || !CloseTitle(title))
            return Fail(state, "restart failed");
        state.SetIterationTime(seconds);
        total += seconds;
    }
    App.Shutdown(false);
    Report(state, total, nullptr, firstInit, "x_init", row);
}

}  // namespace yBenchStartup

using yBenchStartup::BM_FilesAlone;
using yBenchStartup::BM_InitToTitle;
using yBenchStartup::BM_Restart;

// The three benchmarks of one mode row, named by label.
#define STARTUP_BENCHMARKS(label, row)                                                             \
    BENCHMARK_CAPTURE(BM_FilesAlone, label, row)->UseManualTime()->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(BM_InitToTitle, label, row)->UseManualTime()->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_Restart, label, row)->UseManualTime()->Unit(benchmark::kMillisecond)
