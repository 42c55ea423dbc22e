// A scripted drive over each of the game's levels: from the start towards
// each flag in turn (the nearest by road first), along the shortest way over
// the road cells, for the level's one-player time in steps of 0.01 s. The
// car never falls through the ground, is never held up in a cell drawn as
// open (road or grass), and raises no event that the map does not explain:
// sinking only in water, a crash only beside a wall, forest, house or
// railing. A crash or sinking ends the drive, as the game would take the
// car back to the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegment.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNGame.h"
#include "lib/base/yError.h"
#include "lib/res/yResTypes.h"
#include "tests/game/core/levels/VRNGameLevels.h"
#include "tests/game/core/levels/VRNRoadWay.h"

namespace {

constexpr int kLevels = kGameLevels;

// Whether the map explains a crash in cell (i, j): a wall, forest, house or
// bridge railing in it or beside it.
bool CrashExplained(yObjArrayOfSeg* grid, int i, int j)
{
    for (int a = std::max(i - 1, 0); a <= std::min(i + 1, grid->size - 1); ++a) {
        for (int b = std::max(j - 1, 0); b <= std::min(j + 1, grid->size - 1); ++b) {
            const yObjSegment* s = TopSegment(grid, a, b);
            if (s && s->name &&
                (strcmp(s->name, "wall") == 0 || strcmp(s->name, "forest") == 0 ||
                 strcmp(s->name, "house") == 0 || strncmp(s->name, "bridge", 6) == 0))
                return true;
        }
    }
    return false;
}

bool InWater(yObjArrayOfSeg* grid, int i, int j)
{
    for (int k = 0; k < grid->layers; ++k) {
        const yObjSegment* s = grid->Entry(i, j, k).segment;
        if (s && s->attribute && (s->attribute->value & 1) != 0)
            return true;
    }
    return false;
}

using LevelDrive = VRNGameLevelTest;

TEST_F(LevelDrive, EachLevelIsDrivenTowardsItsFlagsWithoutAFault)
{
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(game->StartLevel(level, 1)) << GetError();
        yObjArrayOfSeg* grid = game->grid;
        const int n = grid->size;
        const float cell = grid->cellSize;
        VRNCar* car = game->cars[0];
        car->SetAutomatic(true);
        std::vector<bool> reached(size_t(game->flagCount), false);
        int target = -1, reachedCount = 0;
        std::vector<int> distance;
        int lastI = -1, lastJ = -1, stepsInCell = 0;
        VRNRoadPilot pilot;
        const int steps = game->onePlayerTime / 10;
        for (int step = 0; step < steps && reachedCount < game->flagCount; ++step) {
            yVector3 p;
            car->GetPosition(&p);
            const int i = std::clamp(int(std::floor(p.x / cell)), 0, n - 1);
            const int j = std::clamp(int(std::floor(p.y / cell)), 0, n - 1);
            if (target >= 0 && i == game->flagI[target] && j == game->flagJ[target]) {
                reached[size_t(target)] = true;
                ++reachedCount;
                target = -1;
            }
            if (target < 0) {
                // The nearest flag left, by road from here.
                const int best = NearestFlagByRoad(
                    grid, game, [&](int f) { return !reached[size_t(f)]; }, i, j, &distance);
                ASSERT_GE(best, 0) << "no flag left by road from cell " << i << " " << j;
                target = best;
            }
            // Along the way ahead, slower before a turn.
            const std::vector<std::pair<int, int>> way =
                WayAhead(grid, distance, i, j, car->forward);
            float steer = 0.0f, accelerate = 0.0f, brake = 0.0f;
            pilot.Steer(car, way, cell, &steer, &accelerate, &brake);
            car->SetSteering(steer);
            car->SetAccelerator(accelerate);
            car->SetBrake(brake);
            ASSERT_TRUE(car->Move(0.01f)) << GetError();

            car->GetPosition(&p);
            float lowest = grid->Entry(i, j, 0).floor;
            for (int k = 1; k < grid->layers; ++k) {
                if (grid->Entry(i, j, k).segment)
                    lowest = std::min(lowest, grid->Entry(i, j, k).floor);
            }
            ASSERT_GT(p.z, lowest - 100.0f) << "fell through the ground in cell " << i << " " << j;
            const uint32_t events = car->eventBits;
            car->eventBits = 0;
            ASSERT_EQ(events & kCarEventLeftLevel, 0u)
                << "left the level at cell " << i << " " << j;
            ASSERT_TRUE(!(events & kCarEventSinking) || InWater(grid, i, j))
                << "sinking in dry cell " << i << " " << j;
            ASSERT_TRUE(!(events & kCarEventCrash) || CrashExplained(grid, i, j))
                << "crash in open cell " << i << " " << j;
            if (events & (kCarEventCrash | kCarEventSinking)) {
                // The game would take the car back to the start now.
                std::printf("level %d: %s in cell %d %d after %.2f s\n", level,
                            events & kCarEventCrash ? "crash" : "sinking", i, j,
                            double(step) * 0.01);
                break;
            }
            stepsInCell = i == lastI && j == lastJ ? stepsInCell + 1 : 0;
            lastI = i;
            lastJ = j;
            if (stepsInCell >= 1500) {
                // Held for 15 s: only a wall, tree or house may hold the car.
                const yObjSegment* s = TopSegment(grid, i, j);
                ASSERT_TRUE(s && s->name && !IsRoad(s) && strcmp(s->name, "grass") != 0)
                    << "stuck in open cell " << i << " " << j;
                std::printf("level %d: held in cell %d %d (%s)\n", level, i, j, s->name);
                break;
            }
        }
        // The script drives slower than the time check's 20 m/s and ends
        // at its first crash, yet reaches a third of the flags at least.
        EXPECT_GE(reachedCount * 3, game->flagCount);
        std::printf("level %d: %d of %d flags\n", level, reachedCount, game->flagCount);
    }
}

}  // namespace
