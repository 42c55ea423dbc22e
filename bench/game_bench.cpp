// Loading each of the game's levels with VRNGame::LoadLevel (the loading
// screen, the level's manager, its lookups and the scan of the grid) with
// the screen on the memory driver at 640x480, beside reading the level
// file's bytes (the baseline), one pair per level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/VRNBenchRes.h"
#include "game/core/VRNGame.h"
#include "lib/base/yError.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/VRNCoreSet.h"

namespace {

struct Game {
    VRNCoreHarness harness;  // closed after the game goes
    VRNGame game;
    bool ok = false;
    Game()
    {
        ok = harness.Open(640, 480, kResDir, "vrn6416.yrc") &&
             game.Create(&harness.driver, nullptr, App.memoryStack);
    }
    // The level's file, as LoadLevel builds its path.
    std::string Path(int level)
    {
        yRes* res = App.resources->FindRes(("vrnlevel" + std::to_string(level)).c_str(), "string");
        if (!res)
            return "";
        res->refcount--;
        return std::string(App.resourceDir) + static_cast<yResString*>(res)->text + App.colourName +
               ".yrc";
    }
};

void BM_ReadLevelBytes(benchmark::State& state)
{
    Game g;
    const std::string path = g.ok ? g.Path(int(state.range(0))) : "";
    std::vector<char> bytes(1 << 20);
    size_t total = 0;
    for (auto _ : state) {
        FILE* in = fopen(path.c_str(), "rb");
        if (!in) {
            state.SkipWithError("level file not found");
            break;
        }
        total = 0;
        for (size_t got; (got = fread(bytes.data(), 1, bytes.size(), in)) > 0;)
            total += got;
        fclose(in);
        benchmark::DoNotOptimize(total);
    }
    state.counters["bytes"] = double(total);
}
BENCHMARK(BM_ReadLevelBytes)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

void BM_LoadLevel(benchmark::State& state)
{
    Game g;
    const int level = int(state.range(0));
    for (auto _ : state) {
        g.game.levelLoaded = false;  // read it again
        if (!g.ok || !g.game.LoadLevel(level)) {
            state.SkipWithError(GetError() ? GetError() : "no game");
            break;
        }
    }
}
BENCHMARK(BM_LoadLevel)->DenseRange(1, 6)->Unit(benchmark::kMicrosecond);

}  // namespace
