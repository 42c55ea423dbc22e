// The way by road to a flag on a level's grid, and a pilot that drives a
// car along it: the drive over the game's levels and the key recorder's
// autopilot steer with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine3d/yGeometry.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegment.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNGame.h"

// The segments a car may drive on in the map.
inline bool IsRoad(const yObjSegment* segment)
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
inline const yObjSegment* TopSegment(yObjArrayOfSeg* grid, int i, int j)
{
    for (int k = grid->layers - 1; k >= 0; --k) {
        if (grid->Entry(i, j, k).segment)
            return grid->Entry(i, j, k).segment;
    }
    return nullptr;
}

// Steps from every cell to (ti, tj) over road cells, -1 where none leads.
inline std::vector<int> DistancesTo(yObjArrayOfSeg* grid, int ti, int tj)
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

// The nearest flag by road from cell (i, j) among those that `wanted`
// accepts, with the distances to it in *distance; -1 when none is reached
// by road.
template <class Wanted>
int NearestFlagByRoad(yObjArrayOfSeg* grid, const VRNGame* game, Wanted wanted, int i, int j,
                      std::vector<int>* distance)
{
    const int n = grid->size;
    int best = -1;
    for (int f = 0; f < game->flagCount; ++f) {
        if (!wanted(f))
            continue;
        const std::vector<int> d = DistancesTo(grid, game->flagI[f], game->flagJ[f]);
        const int here = d[size_t(j * n + i)];
        if (here >= 0 && (best < 0 || here < (*distance)[size_t(j * n + i)])) {
            best = f;
            *distance = d;
        }
    }
    return best;
}

// The way ahead from cell (i, j): up to five cells of the shortest way that
// does not turn back (the roads are a grid: round the block instead), or
// with mayTurnBack that may begin with the cell behind.
inline std::vector<std::pair<int, int>> WayAhead(yObjArrayOfSeg* grid,
                                                 const std::vector<int>& distance, int i, int j,
                                                 const yVector3& forward, bool mayTurnBack = false)
{
    const int n = grid->size;
    std::vector<std::pair<int, int>> way = {{i, j}};
    int bi = i - (std::fabs(forward.x) > std::fabs(forward.y) ? (forward.x > 0.0f ? 1 : -1) : 0),
        bj = j - (std::fabs(forward.x) > std::fabs(forward.y) ? 0 : (forward.y > 0.0f ? 1 : -1));
    while (way.size() < 5) {
        const int ai = way.back().first, aj = way.back().second;
        if (distance[size_t(aj * n + ai)] == 0)
            break;
        const int steps4[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        int ni = -1, nj = -1;
        for (const auto& d : steps4) {
            const int ci = ai + d[0], cj = aj + d[1];
            if (ci < 0 || cj < 0 || ci >= n || cj >= n ||
                (ci == bi && cj == bj && !(mayTurnBack && way.size() == 1)))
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
    return way;
}

// Steering and pedals along the way, once a call: aim at the first cell's
// middle, at the next one when that is close; slow down for a turn ahead.
class VRNRoadPilot {
public:
    float cruise = 65.0f, beforeTurn = 30.0f, turning = 15.0f;  // km/h
    float braking = 30.0f;                                      // brake pedal, percent
    float reverseUntil = 1.0f;  // backing up ends with the target this close ahead, radians

    void Steer(const VRNCar* car, const std::vector<std::pair<int, int>>& way, float cell,
               float* steer, float* accelerate, float* brake)
    {
        yVector3 p;
        car->GetPosition(&p);
        size_t aim = std::min<size_t>(1, way.size() - 1);
        const float ex = (float(way[aim].first) + 0.5f) * cell - p.x,
                    ey = (float(way[aim].second) + 0.5f) * cell - p.y;
        if (ex * ex + ey * ey < 0.36f * cell * cell && aim + 1 < way.size())
            ++aim;
        const int ai = way[aim].first, aj = way[aim].second;
        bool turnAhead = false;
        for (size_t w = 2; w < way.size(); ++w)
            turnAhead |= way[w].first - way[w - 1].first != way[w - 1].first - way[w - 2].first ||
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
        if (reversing > 0 &&
            ((std::fabs(angle) < reverseUntil && blocked == 0) || --reversing == 0))
            reversing = 0;
        if (reversing > 0) {
            *steer = angle > 0.0f ? 100.0f : -100.0f;
            *accelerate = 0.0f;
            *brake = speed > 1.0f ? 100.0f : 40.0f;
        } else {
            *steer = std::clamp(-angle * 150.0f, -100.0f, 100.0f);
            const float wanted = std::fabs(angle) > 0.3f ? turning
                                 : turnAhead             ? beforeTurn
                                                         : cruise;
            *accelerate = speed >= wanted ? 0.0f : speed < 35.0f ? 60.0f : 100.0f;
            *brake = speed > wanted + 5.0f ? braking : 0.0f;
        }
    }

private:
    int reversing = 0, blocked = 0;
    float lastX = 0.0f, lastY = 0.0f;
};
