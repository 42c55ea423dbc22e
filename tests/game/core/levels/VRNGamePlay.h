// The play harness of the game loop's tests: the game's screens on a
// memory screen with a back buffer, a fake clock moved 20 ms a frame through
// the game's per-frame hook, scripted keys on the test keyboard, the
// keyboard input for player 1, a recording sound, and a temporary working
// folder. Start builds tiny levels and starts the first of them;
// StartLevel starts a level of the built res/.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNInput.h"
#include "game/core/VRNSound.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yTimer.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/game/core/levels/VRNTinyLevels.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yTempFolder.h"

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrameMs = 20;

// The keyboard input, counting its stops.
class CountingKeys : public VRNKeyboardInput {
public:
    void Stop() override
    {
        ++stops;
        VRNKeyboardInput::Stop();
    }
    int stops = 0;
};

class RecordingSound : public VRNBasicSound {
public:
    bool SetCars(int n) override
    {
        cars = n;
        return true;
    }
    void Update(const VRNCarSoundState* states) override
    {
        for (int p = 0; p < cars; ++p)
            frames[p].push_back(states[p]);
    }
    void StopAll() override { ++stops; }
    int Count(int p, uint32_t effect) const
    {
        int n = 0;
        for (const VRNCarSoundState& s : frames[p])
            n += (s.effects & effect) ? 1 : 0;
        return n;
    }
    int cars = 0, stops = 0;
    std::vector<VRNCarSoundState> frames[2];
};

class GamePlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        ASSERT_TRUE(screen.Open(kWidth, kHeight, VARNELO_RES_DIR, "", true)) << GetError();
        level1 = Find<yResString>("vrnlevel1");
        level2 = Find<yResString>("vrnlevel2");
        count = Find<yResLong>("vrnlevelcount");
        ASSERT_TRUE(level1 && level2 && count);
        ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
        ASSERT_EQ(chdir(temp.Path().c_str()), 0);
        config.visibility = 400;
        config.windowSize = 100;
        clock.Install();
        current = this;
        GameFrameHook = &Hook;
    }
    void TearDown() override
    {
        GameFrameHook = nullptr;
        clock.Uninstall();
        if (game)
            game->DestroyViews();
        delete game;
        game = nullptr;
        screen.Close();
        smallStack.Done();
        ASSERT_EQ(chdir(oldDir), 0);
        ClearError();
    }

    template <class T>
    T* Find(const char* name)
    {
        yRes* res = App.resources->FindResAny(name);
        if (!res)
            return nullptr;
        res->refcount--;
        return dynamic_cast<T*>(res);
    }

    // Builds the levels, names level 1 and 2 and starts level 1.
    void Start(std::vector<VRNTinyLevel> levels, const char* first, const char* second,
               int levelCount = 6, int players = 1, yMemoryStack* stack = App.memoryStack)
    {
        ASSERT_TRUE(BuildTinyLevels(temp, levels)) << GetError();
        snprintf(level1->text, sizeof level1->text, "%s", first);
        snprintf(level2->text, sizeof level2->text, "%s", second);
        count->value = levelCount;
        snprintf(App.resourceDir, sizeof App.resourceDir, "%s/", temp.At("res").c_str());
        StartLevel(1, players, stack);
    }
    // Starts a level of the resource folder in App.resourceDir (at first
    // the built res/).
    void StartLevel(int level, int players = 1, yMemoryStack* stack = App.memoryStack)
    {
        game = new VRNGame;
        ASSERT_TRUE(game->Create(&screen.driver, nullptr, stack)) << GetError();
        ASSERT_TRUE(keys.Create(nullptr));
        ASSERT_TRUE(nobody.Create(nullptr));
        game->Attach(&keys, &nobody, &sound, &config, false);
        ASSERT_TRUE(game->StartLevel(level, players)) << GetError();
    }

    static void Hook(VRNGame*) { current->OnFrame(); }
    void OnFrame()
    {
        clock.Advance(kFrameMs);
        ++frame;
        if (frame > frameLimit) {
            // A run that does not end: leave it, failing the case.
            if (frame == frameLimit + 1)
                ADD_FAILURE() << "the run did not end within " << frameLimit << " frames";
            keyboard().held.clear();
            Type(kKeyEscape);
            if (frame > frameLimit + 20000)
                std::abort();
            return;
        }
        if (!pending.empty()) {  // one key a frame: the last of a frame counts
            Type(pending.front());
            pending.erase(pending.begin());
        }
        if (script)
            script(frame);
    }
    // Puts player p's car standing on the middle of flag f's cell.
    void PlaceOnFlag(int p, int f)
    {
        const float cell = game->grid->cellSize;
        const int i = game->flagI[f], j = game->flagJ[f], k = game->flagK[f];
        const yVector3 at = {(float(i) + 0.5f) * cell, (float(j) + 0.5f) * cell,
                             game->grid->Entry(i, j, k).height + 90.0f};
        const yVector3 forward = {0.0f, 1.0f, 0.0f}, up = {0.0f, 0.0f, 1.0f};
        game->cars[p]->Place(game->grid, nullptr, false, &at, &forward, &up);
    }
    // Notes the first frame of the level-made dialog, takes OK, and leaves
    // once level 2 runs.
    void OkThenLeave(int f, int* madeFrame)
    {
        if (Dialog<VRNLevelMadeDialog>()) {
            if (*madeFrame < 0)
                *madeFrame = f;
            Type(kKeyEnter);
        }
        if (game->currentLevel == 2)
            Type(kKeyEscape);
    }
    yTestKeyboard& keyboard() { return screen.driver.keyboard; }
    void Type(int key) { keyboard().Type(yKeyCode(key)); }
    // Types text one key a frame from the next frame on.
    void TypeText(const char* text)
    {
        for (const char* c = text; *c; ++c)
            pending.push_back(*c);
    }
    void Hold(int key, bool down) { keyboard().Hold(yKeyCode(key), down); }

    // The dialog of type T over the game window, or null.
    template <class T>
    T* Dialog() const
    {
        if (!game || !game->gameWindow)
            return nullptr;
        for (yWindow* w = game->gameWindow->GetFirstChild(); w; w = w->GetNext())
            if (T* d = dynamic_cast<T*>(w))
                return d;
        return nullptr;
    }

    yTempFolder temp;
    VRNScreenHarness screen;
    yFakeClock clock;
    VRNConfig config = {};
    CountingKeys keys;
    VRNNilInput nobody;
    RecordingSound sound;
    yMemoryStack smallStack;
    VRNGame* game = nullptr;
    yResString* level1 = nullptr;
    yResString* level2 = nullptr;
    yResLong* count = nullptr;
    char oldDir[1024] = {};
    std::function<void(int)> script;
    std::vector<int> pending;
    int frame = 0;
    int frameLimit = 6000;
    inline static GamePlay* current = nullptr;
};
