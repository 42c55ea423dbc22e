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

namespace {

constexpr int kLevels = kGameLevels;

// The segments a car may drive on in the map.
bool IsRoad(const yObjSegment* segment)
{
    static const char* const kRoads[] = {"road",          "crossing", "start",      "flag",
                                         "flagcollected", "bridge",   "bridgecross"};
    if (!segment || !segment->name)
        return false;
    for (const char* name : kRoads) {
        if (strcmp(segment->name, name) == 0)
            return true;
    }
    return false;
}

// The segment seen from above in a cell: its highest layer's.
const yObjSegment* TopSegment(yObjArrayOfSeg* grid, int i, int j)
{
    for (int k = grid->layers - 1; k >= 0; --k) {
        if (grid->Entry(i, j, k).segment)
            return grid->Entry(i, j, k).segment;
    }
    return nullptr;
}

// Steps from every cell to (ti, tj) over road cells, -1 where none leads.
std::vector<int> DistancesTo(yObjArrayOfSeg* grid, int ti, int tj)
{
    const int n = grid->size;
    std::vector<int> distance(size_t(n * n), -1);
    std::vector<int> queue = {tj * n + ti};
    distance[size_t(tj * n + ti)] = 0;
    for (size_t next = 0; next < queue.size(); ++next) {
        const int at = queue[next];
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& d : steps) {
            const int bi = at % n + d[0], bj = at / n + d[1];
            if (bi < 0 || bj < 0 || bi >= n || bj >= n || distance[size_t(bj * n + bi)] >= 0 ||
                !IsRoad(TopSegment(grid, bi, bj)))
                continue;
            distance[size_t(bj * n + bi)] = distance[size_t(at)] + 1;
            queue.push_back(bj * n + bi);
        }
    }
    return distance;
}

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
        int lastI = -1, lastJ = -1, stepsInCell = 0, reversing = 0, blocked = 0;
        float lastX = 0.0f, lastY = 0.0f;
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
                int best = -1;
                for (int f = 0; f < game->flagCount; ++f) {
                    if (reached[size_t(f)])
                        continue;
                    const std::vector<int> d = DistancesTo(grid, game->flagI[f], game->flagJ[f]);
                    const int here = d[size_t(j * n + i)];
                    if (here >= 0 && (best < 0 || here < distance[size_t(j * n + i)])) {
                        best = f;
                        distance = d;
                    }
                }
                ASSERT_GE(best, 0) << "no flag left by road from cell " << i << " " << j;
                target = best;
            }
            // The way ahead, four cells of the shortest way that does not
            // turn back (the roads are a grid: round the block instead). Aim
            // at the first cell's middle, at the next one when that is close;
            // slow down for a turn ahead.
            std::vector<std::pair<int, int>> way = {{i, j}};
            int bi = i - (std::fabs(car->forward.x) > std::fabs(car->forward.y)
                              ? (car->forward.x > 0.0f ? 1 : -1)
                              : 0),
                bj = j - (std::fabs(car->forward.x) > std::fabs(car->forward.y)
                              ? 0
                              : (car->forward.y > 0.0f ? 1 : -1));
            while (way.size() < 5) {
                const int ai = way.back().first, aj = way.back().second;
                if (distance[size_t(aj * n + ai)] == 0)
                    break;
                const int steps4[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                int ni = -1, nj = -1;
                for (const auto& d : steps4) {
                    const int ci = ai + d[0], cj = aj + d[1];
                    if (ci < 0 || cj < 0 || ci >= n || cj >= n || (ci == bi && cj == bj))
                        continue;
                    const int dc = distance[size_t(cj * n + ci)];
                    if (dc >= 0 && (ni < 0 || dc < distance[size_t(nj * n + ni)])) {
                        ni = ci;
                        nj = cj;
                    }
                }
                if (ni < 0 && way.size() == 1 && bi >= 0 && bj >= 0 && bi < n && bj < n &&
                    distance[size_t(bj * n + bi)] >= 0) {
                    ni = bi;  // a dead end: turn round
                    nj = bj;
                }
                if (ni < 0)
                    break;
                bi = ai;
                bj = aj;
                way.emplace_back(ni, nj);
            }
            size_t aim = std::min<size_t>(1, way.size() - 1);
            const float ex = (float(way[aim].first) + 0.5f) * cell - p.x,
                        ey = (float(way[aim].second) + 0.5f) * cell - p.y;
            if (ex * ex + ey * ey < 0.36f * cell * cell && aim + 1 < way.size())
                ++aim;
            const int ai = way[aim].first, aj = way[aim].second;
            bool turnAhead = false;
            for (size_t w = 2; w < way.size(); ++w)
                turnAhead |=
                    way[w].first - way[w - 1].first != way[w - 1].first - way[w - 2].first ||
                    way[w].second - way[w - 1].second != way[w - 1].second - way[w - 2].second;
            const float tx = (float(ai) + 0.5f) * cell - p.x, ty = (float(aj) + 0.5f) * cell - p.y;
            const float angle = std::atan2(car->forward.x * ty - car->forward.y * tx,
                                           car->forward.x * tx + car->forward.y * ty);
            // A target behind, or the car held up: back up with the wheels
            // turned the other way until the target lies ahead (the brake
            // pedal drives in reverse).
            const float speed = car->GetSpeedKmh();
            const float moved = std::hypot(p.x - lastX, p.y - lastY);
            lastX = p.x;
            lastY = p.y;
            blocked = reversing == 0 && moved < 0.5f ? blocked + 1 : 0;
            if (std::fabs(angle) > 2.0f || blocked > 200)
                reversing = 300;
            if (reversing > 0 && ((std::fabs(angle) < 1.0f && blocked == 0) || --reversing == 0))
                reversing = 0;
            if (reversing > 0) {
                car->SetSteering(angle > 0.0f ? 100.0f : -100.0f);
                car->SetAccelerator(0.0f);
                car->SetBrake(speed > 1.0f ? 100.0f : 40.0f);
            } else {
                car->SetSteering(std::clamp(-angle * 150.0f, -100.0f, 100.0f));
                const float wanted = std::fabs(angle) > 0.3f ? 15.0f : turnAhead ? 30.0f : 65.0f;
                car->SetAccelerator(speed >= wanted ? 0.0f : speed < 35.0f ? 60.0f : 100.0f);
                car->SetBrake(speed > wanted + 5.0f ? 30.0f : 0.0f);
            }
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
