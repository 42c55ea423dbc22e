// Plays a level of res/ in an X11 window and records the driving keys held
// in each frame as a key script (VRNKeyScript.h). The game steps at a fixed
// 20 ms a frame on a clock of its own, paced to real time for the person at
// the keys; the game sees the keys exactly as the script gives them to a
// replay, so that the replay drives the same way.
//
//     vrnrecord [--autopilot] [--manual] [--level N] [--frames N] RESDIR SCRIPT
//
// --autopilot steers towards the nearest flag by road instead of reading
// the keyboard, as fast as the frames draw. Recording ends when the level's
// flags are all taken, its time is up, the frame count is reached or Escape
// is typed; the game is then left by the keys a person would type.
#include <gtest/gtest.h>  // the screen harness's, before Xlib and its macros
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/VRNApp.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNInput.h"
#include "lib/base/yError.h"
#include "lib/base/yTimer.h"
#include "lib/gui/yDialog.h"
#include "platform/x11/yGraphicsX11.h"
#include "tests/game/core/levels/VRNKeyScript.h"
#include "tests/game/core/levels/VRNRoadWay.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yTestInput.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kFrameMs = 20;
constexpr long kServeMs = 100;  // between two keys that leave the game

long NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return long(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool DialogShown(VRNGame* game)
{
    if (!game->gameWindow)
        return false;
    for (yWindow* w = game->gameWindow->GetFirstChild(); w; w = w->GetNext())
        if (dynamic_cast<yDialog*>(w))
            return true;
    return false;
}

// The keyboard the game sees: the frame's script keys, set by the frame
// hook; Escape and Enter from the real keyboard pass; once recording has
// ended it types Enter into dialogs and Escape into play.
class FrameKeyboard : public yTestKeyboard {
public:
    bool KeyAvailable() override
    {
        Pull();
        if (done && queue.empty() && NowMs() - served >= kServeMs) {
            queue.push_back(DialogShown(game) ? kKeyEnter : kKeyEscape);
            served = NowMs();
        }
        return !queue.empty();
    }
    // Drains the real queue: script keys typed since the last frame count
    // as held in the next one (a tap shorter than a frame).
    void Pull()
    {
        while (real && real->KeyAvailable()) {
            const yKeyCode k = real->GetKey();
            if (k == kKeyEscape)
                escape = true;
            else if (k == kKeyEnter)
                queue.push_back(k);
            else
                tapped |= ScriptKeyBit(k);
        }
    }

    yKeyboard* real = nullptr;
    VRNGame* game = nullptr;
    uint32_t tapped = 0;
    bool escape = false;
    bool done = false;
    long served = 0;
};

class RecordingDriver : public yGraphics16LX {
public:
    yKeyboard* GetKeyboard() override { return &frameKeys; }
    yKeyboard* RealKeyboard() { return yGraphics16LX::GetKeyboard(); }
    FrameKeyboard frameKeys;
};

// Keys that steer the keyboard input's ramps towards the pilot's values.
class KeyPilot {
public:
    float cruise = 60.0f, beforeTurn = 30.0f, slowKmh = 20.0f;  // km/h
    int slowCells = 2;
    KeyPilot()
    {
        // Slower than the level drive's pilot on the straights, as it
        // waits for the keyboard's ramps; firm on the brake; turning back
        // on the road rather than round a block.
        pilot.turning = 20.0f;
        pilot.braking = 100.0f;
        pilot.reverseUntil = 1.6f;
    }
    uint32_t Keys(VRNGame* game, const VRNKeyboardInput& input)
    {
        yObjArrayOfSeg* grid = game->grid;
        VRNCar* car = game->cars[0];
        const int n = grid->size;
        const float cell = grid->cellSize;
        yVector3 p;
        car->GetPosition(&p);
        const int i = std::clamp(int(std::floor(p.x / cell)), 0, n - 1);
        const int j = std::clamp(int(std::floor(p.y / cell)), 0, n - 1);
        if (!planned) {
            tour = Tour(game, i, j, &backAfter);
            planned = true;
        }
        while (!tour.empty() && game->collected[tour.front()]) {
            tour.erase(tour.begin());
            backAfter.erase(backAfter.begin());
            target = -1;
        }
        if (tour.empty())
            return 0;
        if (target != tour.front()) {
            target = tour.front();
            distance = DistancesTo(grid, game->flagI[target], game->flagJ[target]);
        }
        if (target < 0)
            return 0;
        // Slow on the way into a flag where the car turns back.
        const bool slow = backAfter.front() && distance[size_t(j * n + i)] <= slowCells;
        pilot.cruise = slow ? slowKmh : cruise;
        pilot.beforeTurn = slow ? slowKmh : beforeTurn;
        float steer = 0.0f, accelerate = 0.0f, brake = 0.0f;
        pilot.Steer(car, WayAhead(grid, distance, i, j, car->forward, true), cell, &steer,
                    &accelerate, &brake);
        uint32_t keys = 0;
        if (steer > input.steerState + 1.0f)
            keys |= ScriptKeyBit(kKeyRight);
        else if (steer < input.steerState - 1.0f)
            keys |= ScriptKeyBit(kKeyLeft);
        const float pedal = brake > 0.0f ? brake : -accelerate;  // as the input's pedal state
        if (pedal < input.pedalState - 1.5f)
            keys |= ScriptKeyBit(kKeyUp);
        else if (pedal > input.pedalState + 1.5f)
            keys |= ScriptKeyBit(kKeyDown);
        return keys;
    }

private:
    // A leg by road from (i, j) down the distances to a flag: its length
    // and its first and last step (0 +i, 1 -i, 2 +j, 3 -j; -1 none).
    struct Leg {
        int length, first, last;
    };
    static Leg Walk(const std::vector<int>& to, int n, int i, int j)
    {
        static const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        Leg leg = {to[size_t(j * n + i)], -1, -1};
        while (leg.length > 0 && to[size_t(j * n + i)] > 0) {
            const int here = to[size_t(j * n + i)];
            for (int s = 0; s < 4; ++s) {
                const int ci = i + kSteps[s][0], cj = j + kSteps[s][1];
                if (ci >= 0 && cj >= 0 && ci < n && cj < n && to[size_t(cj * n + ci)] == here - 1) {
                    i = ci;
                    j = cj;
                    leg.first = leg.first < 0 ? s : leg.first;
                    leg.last = s;
                    break;
                }
            }
        }
        return leg;
    }

    // The flags in the order of the quickest tour by road from cell (i, j)
    // with the car heading along +j: a turn back on the road costs as much
    // time as this many cells. Every order up to kSearchedFlags flags,
    // beyond that the quickest next leg each time.
    static constexpr int kTurnBackCells = 8;
    static constexpr int kSearchedFlags = 8;
    // *back: for each flag of the tour, whether the car turns back after it.
    static std::vector<int> Tour(VRNGame* game, int i, int j, std::vector<bool>* back)
    {
        yObjArrayOfSeg* grid = game->grid;
        const int n = grid->size, count = game->flagCount;
        std::vector<std::vector<int>> to;
        for (int f = 0; f < count; ++f)
            to.push_back(DistancesTo(grid, game->flagI[f], game->flagJ[f]));
        // Costs the tour of flags `order` from the start; -1 when a flag is
        // not reached by road.
        const auto cost = [&](const std::vector<int>& order, std::vector<bool>* turns) {
            long total = 0;
            int heading = 2, ai = i, aj = j;
            turns->assign(order.size(), false);
            for (size_t k = 0; k < order.size(); ++k) {
                const Leg leg = Walk(to[size_t(order[k])], n, ai, aj);
                if (leg.length < 0)
                    return -1L;
                const bool turnsBack = leg.first >= 0 && (leg.first ^ 1) == heading;
                total += leg.length + (turnsBack ? kTurnBackCells : 0);
                if (k > 0)
                    (*turns)[k - 1] = turnsBack;
                heading = leg.last >= 0 ? leg.last : heading;
                ai = game->flagI[order[k]];
                aj = game->flagJ[order[k]];
            }
            return total;
        };
        std::vector<int> order, best;
        std::vector<bool> turns;
        if (count <= kSearchedFlags) {
            for (int f = 0; f < count; ++f)
                order.push_back(f);
            long bestCost = -1;
            do {
                const long c = cost(order, &turns);
                if (c >= 0 && (bestCost < 0 || c < bestCost)) {
                    bestCost = c;
                    best = order;
                    *back = turns;
                }
            } while (std::next_permutation(order.begin(), order.end()));
            return best;
        }
        std::vector<bool> taken(size_t(count), false);
        for (int k = 0; k < count; ++k) {
            long bestCost = -1;
            int next = -1;
            for (int f = 0; f < count; ++f) {
                if (taken[size_t(f)])
                    continue;
                order.push_back(f);
                const long c = cost(order, &turns);
                order.pop_back();
                if (c >= 0 && (bestCost < 0 || c < bestCost)) {
                    bestCost = c;
                    next = f;
                }
            }
            if (next < 0)
                break;  // the rest are not reached by road
            taken[size_t(next)] = true;
            order.push_back(next);
        }
        cost(order, back);
        return order;
    }

    VRNRoadPilot pilot;
    bool planned = false;
    std::vector<int> tour;
    std::vector<bool> backAfter;
    int target = -1;
    std::vector<int> distance;
};

struct Recorder {
    RecordingDriver* driver = nullptr;
    VRNKeyboardInput* input = nullptr;
    yFakeClock clock;
    VRNKeyScript script;
    KeyPilot pilot;
    bool autopilot = false;
    int frameLimit = 30000;
    int frame = 0;
    long start = 0;
    int flagsTaken = 0, flagCount = 0;
    int64_t raceMs = 0;
};

Recorder* recorder = nullptr;

void OnFrame(VRNGame* game)
{
    Recorder& r = *recorder;
    FrameKeyboard& keys = r.driver->frameKeys;
    r.clock.Advance(kFrameMs);
    if (keys.done)
        return;
    keys.Pull();
    const bool timeUp = int64_t(game->clock) - game->preStartTime > game->timeLimit;
    if (keys.escape || game->flagsRemaining == 0 || timeUp || r.frame >= r.frameLimit) {
        keys.done = true;
        keys.held.clear();
        r.flagsTaken = game->flagCount - game->flagsRemaining;
        r.flagCount = game->flagCount;
        r.raceMs = int64_t(game->clock) - game->preStartTime;
        return;
    }
    uint32_t held = 0;
    if (r.autopilot) {
        held = r.pilot.Keys(game, *r.input);
    } else {
        const long due = r.start + long(r.frame) * kFrameMs;
        if (due > NowMs())
            usleep(useconds_t(due - NowMs()) * 1000);
        yKeyboard* real = r.driver->RealKeyboard();
        held = keys.tapped;
        keys.tapped = 0;
        for (const VRNScriptKey& k : kScriptKeys)
            if (real && real->IsKeyDown(k.code))
                held |= ScriptKeyBit(k.code);
    }
    r.script.Add(held);
    r.script.Apply(r.frame, &keys);
    ++r.frame;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: vrnrecord [--autopilot] [--manual] [--level N] [--frames N] RESDIR "
                 "SCRIPT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Recorder r;
    recorder = &r;
    std::vector<std::string> files;
    for (int a = 1; a < argc; ++a) {
        const std::string word = argv[a];
        if (word == "--autopilot") {
            r.autopilot = true;
        } else if (word == "--manual") {
            r.script.automatic = false;
        } else if ((word == "--level" || word == "--frames") && a + 1 < argc) {
            const int value = std::atoi(argv[++a]);
            if (value < 1)
                return Usage();
            (word == "--level" ? r.script.level : r.frameLimit) = value;
        } else if (word.size() > 1 && word[0] == '-') {
            return Usage();
        } else {
            files.push_back(word);
        }
    }
    if (files.size() != 2)
        return Usage();

    RecordingDriver driver;
    r.driver = &driver;
    VRNScreenSet set;
    yRegion* screen = nullptr;
    if (!driver.Init("varnelo record", false, false) ||
        !driver.GraphicsOn(&screen, kWidth, kHeight, true, -1, -1, -1, -1) ||
        !driver.SetupKeyboard(nullptr) || !set.Open(&driver, screen, files[0])) {
        std::fprintf(stderr, "vrnrecord: %s", GetError());
        return 1;
    }
    driver.frameKeys.real = driver.RealKeyboard();

    // As the in-process replay sets the game up.
    VRNConfig config = {};
    config.visibility = 400;
    config.windowSize = 100;
    config.automaticGearbox[0] = r.script.automatic ? 1 : 0;
    VRNKeyboardInput input;
    VRNNilInput nobody;
    r.input = &input;
    auto* game = new VRNGame;
    driver.frameKeys.game = game;
    bool ok = game->Create(&driver, nullptr, App.memoryStack) && input.Create(nullptr) &&
              nobody.Create(nullptr);
    if (ok) {
        game->Attach(&input, &nobody, nullptr, &config, false);
        ok = game->StartLevel(r.script.level, 1);
    }
    if (ok) {
        // The window is up: from here on the game runs on the frame clock.
        r.clock.Install();
        r.start = NowMs();
        GameFrameHook = &OnFrame;
        ok = game->Run();
        GameFrameHook = nullptr;
        r.clock.Uninstall();
    }
    if (!ok)
        std::fprintf(stderr, "vrnrecord: %s", GetError());
    delete game;
    set.Close();
    driver.Done();
    if (!ok)
        return 1;
    if (!r.script.Write(files[1])) {
        std::fprintf(stderr, "vrnrecord: cannot write %s\n", files[1].c_str());
        return 1;
    }
    std::printf("%d frames, %d runs, %d of %d flags, race time %lld ms\n", r.script.Frames(),
                int(r.script.runs.size()), r.flagsTaken, r.flagCount, (long long)r.raceMs);
    return 0;
}
