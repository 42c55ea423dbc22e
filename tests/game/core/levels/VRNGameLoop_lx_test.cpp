// A level played in process: tiny straight levels built at test time, the
// memory screen with the game's screens, keys scripted through the game's
// per-frame hook on a fake clock at 20 ms a frame, a recording sound. Flags
// taken in order, the level made a second after the last one, the race
// clock, time-out with Retry and Continue, crash countdowns and their fades,
// the in-game keys, the hidden sequences, screenshots and the status line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNInput.h"
#include "game/core/VRNPlatformHooks.h"
#include "game/core/VRNSound.h"
#include "game/screens/VRNEndLevelDialogs.h"
#include "game/screens/VRNHelpDialog.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yPath.h"
#include "lib/base/yTimer.h"
#include "lib/gfx/yBMP.h"
#include "lib/gfx/yBitmap.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/game/core/levels/VRNTinyLevels.h"
#include "tests/support/VRNScreenHarness.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrameMs = 20;
constexpr int kKeyF9 = kKeyF1 + 8;

// Ground, the start at the south end of column 0 and three flags ahead of
// it, 20, 30 and 40 m north of the start.
std::vector<std::string> StraightMap()
{
    std::vector<std::string> rows(6, std::string(6, '.'));
    rows[5][0] = 'S';
    rows[3][0] = rows[2][0] = rows[1][0] = 'F';
    return rows;
}

VRNTinyLevel Straight(const std::string& base, int limitMs)
{
    std::vector<std::string> records = TinyRecords();
    for (std::string& r : records)
        if (r.rfind("long oneplayertime", 0) == 0)
            r = "long oneplayertime " + std::to_string(limitMs);
    return {base, records, StraightMap()};
}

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
               int levelCount = 6, int players = 1)
    {
        ASSERT_TRUE(BuildTinyLevels(temp, levels)) << GetError();
        snprintf(level1->text, sizeof level1->text, "%s", first);
        snprintf(level2->text, sizeof level2->text, "%s", second);
        count->value = levelCount;
        snprintf(App.resourceDir, sizeof App.resourceDir, "%s/", temp.At("res").c_str());
        game = new VRNGame;
        ASSERT_TRUE(game->Create(&screen.driver, nullptr, App.memoryStack)) << GetError();
        ASSERT_TRUE(keys.Create(nullptr));
        ASSERT_TRUE(nobody.Create(nullptr));
        game->Attach(&keys, &nobody, &sound, &config, false);
        ASSERT_TRUE(game->StartLevel(1, players)) << GetError();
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
    VRNKeyboardInput keys;
    VRNNilInput nobody;
    RecordingSound sound;
    VRNGame* game = nullptr;
    yResString* level1 = nullptr;
    yResString* level2 = nullptr;
    yResLong* count = nullptr;
    char oldDir[1024] = {};
    std::function<void(int)> script;
    std::vector<int> pending;
    int frame = 0;
    int frameLimit = 6000;
    static GamePlay* current;
};

GamePlay* GamePlay::current = nullptr;

// 'a' into first gear, Up held: the three flags in the order of the road.
TEST_F(GamePlay, FlagsAreTakenInOrderAndTheLevelIsMadeASecondLater)
{
    Start({Straight("straight", 60000), Straight("straight2", 60000)}, "straight", "straight2", 2);
    struct Taken {
        int frame, clock, remaining, count;
        bool collectedSegment;
    };
    std::vector<Taken> taken;
    int lastRemaining = 3, madeFrame = -1, madeClock = 0, level2Frame = -1;
    bool allLevels = false;
    script = [&](int f) {
        if (f == 2) {
            Type('a');
            Hold(kKeyUp, true);
        }
        if (VRNLevelMadeDialog* d = Dialog<VRNLevelMadeDialog>()) {
            if (madeFrame < 0) {
                madeFrame = f;
                if (game->currentLevel == 1)
                    madeClock = game->clock;
            }
            Type(kKeyEnter);
            (void)d;
            return;
        }
        if (Dialog<VRNAllLevelsMadeDlg>()) {
            allLevels = true;
            Type(kKeyEnter);
            return;
        }
        if (game->currentLevel == 2 && level2Frame < 0) {
            level2Frame = f;
            madeFrame = -1;
            lastRemaining = 3;
            Type('a');
        }
        if (game->flagsRemaining != lastRemaining) {
            lastRemaining = game->flagsRemaining;
            const int k = 3 - lastRemaining - 1;
            if (game->currentLevel == 1 && k >= 0 && k < 3) {
                const int fi = game->flagI[k], fj = game->flagJ[k], fk = game->flagK[k];
                taken.push_back(
                    {f, game->clock, game->flagsRemaining, game->collectedCount[0],
                     game->grid->Entry(fi, fj, fk).segment == game->flagCollectedSegment[k]});
            }
        }
    };
    ASSERT_TRUE(game->Run()) << GetError();
    ASSERT_EQ(taken.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(taken[size_t(k)].remaining, 2 - k);
        EXPECT_EQ(taken[size_t(k)].count, k + 1);
        EXPECT_TRUE(taken[size_t(k)].collectedSegment) << k;
    }
    // Flags are scanned from the south: the first taken is the nearest.
    EXPECT_LT(game->flagJ[0], game->flagJ[1]);
    EXPECT_EQ(sound.Count(0, kSoundFlag), 6);  // three on each level
    EXPECT_GE(level2Frame, 0);
    EXPECT_TRUE(allLevels);
    EXPECT_TRUE(game->freeDrive);
    EXPECT_EQ(config.highestLevel, 2);
    // The dialog opens a second of game time after the last flag.
    EXPECT_GE(madeClock - taken[2].clock, 1000);
    EXPECT_LE(madeClock - taken[2].clock, 1000 + 5 * kFrameMs);
}

// Ten seconds in neutral: the race clock waits; then a gear starts it.
TEST_F(GamePlay, TheRaceClockStartsWithTheFirstGear)
{
    Start({Straight("short", 5000)}, "short", "good");
    int preStart = -1, timeOutFrame = -1;
    bool dialogBeforeGear = false;
    script = [&](int f) {
        if (f < 500 && Dialog<VRNTimeOutDialog>())
            dialogBeforeGear = true;
        if (f == 500) {
            Type('a');
        }
        if (f == 502)
            preStart = game->preStartTime;
        if (VRNTimeOutDialog* d = Dialog<VRNTimeOutDialog>()) {
            if (timeOutFrame < 0)
                timeOutFrame = f;
            d->result = 2;  // Continue
        }
        if (f == 900)
            Type(kKeyEscape);
    };
    frameLimit = 1000;
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_FALSE(dialogBeforeGear);
    EXPECT_GE(preStart, 9900);
    EXPECT_LE(preStart, 10100);
    // 5 s of race time after the gear.
    EXPECT_NEAR((timeOutFrame - 500) * kFrameMs, 5000, 4 * kFrameMs);
}

// A 5 s limit: the time-out after 5 s of race time; Retry starts again,
// Continue shows every flag collected and drives on without a clock.
TEST_F(GamePlay, TimeOutRetriesOrDrivesOnFreely)
{
    Start({Straight("short", 5000)}, "short", "good");
    int timeouts = 0, raceAtTimeOut = 0, clockAfterRetry = -1, continueFrame = -1;
    script = [&](int f) {
        if (VRNTimeOutDialog* d = Dialog<VRNTimeOutDialog>()) {
            if (d->result == 0 && f % 2 == 0) {
                if (timeouts++ == 0) {
                    raceAtTimeOut = game->clock - game->preStartTime;
                    d->result = 1;  // Retry
                } else {
                    d->result = 2;  // Continue
                }
            }
            return;
        }
        if (timeouts == 1 && clockAfterRetry < 0) {
            clockAfterRetry = game->clock;
            EXPECT_EQ(game->flagsRemaining, 3);
            Type('a');
        }
        if (timeouts == 2 && continueFrame < 0) {
            continueFrame = f;
            Type('z');  // neutral: the car stands for the minute
        }
        if (f <= 2)
            Type('a');
        if (continueFrame > 0 && f == continueFrame + 60000 / kFrameMs)
            Type(kKeyEscape);
    };
    frameLimit = 6000;
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_EQ(timeouts, 2);
    EXPECT_GT(raceAtTimeOut, 5000);
    EXPECT_LE(raceAtTimeOut, 5000 + 2 * kFrameMs);
    EXPECT_LE(clockAfterRetry, 2 * kFrameMs);
    EXPECT_TRUE(game->freeDrive);
    EXPECT_EQ(game->flagsRemaining, 0);
    for (int f = 0; f < game->flagCount; ++f) {
        EXPECT_EQ(game->collected[f], 1);
        EXPECT_EQ(game->grid->Entry(game->flagI[f], game->flagJ[f], game->flagK[f]).segment,
                  game->flagCollectedSegment[f]);
    }
    EXPECT_TRUE(game->ready);
}

// A crash: 5000 ms plus the frame's game time of countdown on real time,
// the view fading out from 2400 and in below 1200, the level restarted
// there; sound rpm 0 with the crash effect only. F9 takes 2400 ms and is
// ignored during a countdown.
TEST_F(GamePlay, CrashAndResetCountDownWithTheirFades)
{
    Start({Straight("straight", 60000)}, "straight", "good");
    struct Row {
        int frame;
        int fade;
        float y;
        int remaining;
        int presents;
    };
    std::vector<Row> rows;
    int crashFrame = -1, f9Frame = -1, f9Reset = -1;
    script = [&](int f) {
        if (f == 2) {
            Type('a');
            Hold(kKeyUp, true);
        }
        if (f == 170 && crashFrame < 0) {  // one flag behind the car
            EXPECT_EQ(game->flagsRemaining, 2);
            game->cars[0]->eventBits |= kCarEventCrash;
            crashFrame = f;
        }
        if (crashFrame > 0 && f > crashFrame && f <= crashFrame + 300)
            rows.push_back({f, game->fade[0], game->cars[0]->position.y, game->flagsRemaining,
                            screen.driver.GetPresentCount()});
        if (crashFrame > 0 && f == crashFrame + 50)
            Type(kKeyF9);  // ignored: a countdown runs
        if (crashFrame > 0 && f == crashFrame + 400) {
            Hold(kKeyUp, false);
            Type(kKeyF9);
            f9Frame = f;
        }
        if (f9Frame > 0 && f9Reset < 0 && game->fade[0] < 0)
            f9Reset = f;
        if (crashFrame > 0 && f == crashFrame + 700)
            Type(kKeyEscape);
    };
    ASSERT_TRUE(game->Run()) << GetError();
    ASSERT_FALSE(rows.empty());
    // The countdown ran from 5000 + 20: the fade starts 2620 ms on.
    int fadeOutFrame = -1, resetFrame = -1;
    for (const Row& r : rows) {
        if (fadeOutFrame < 0 && r.fade > 0)
            fadeOutFrame = r.frame;
        if (resetFrame < 0 && r.fade < 0)
            resetFrame = r.frame;
        EXPECT_GE(r.fade, -99);
        EXPECT_LE(r.fade, 100);
    }
    EXPECT_NEAR((fadeOutFrame - crashFrame) * kFrameMs, 2640, 2 * kFrameMs);
    EXPECT_NEAR((resetFrame - crashFrame) * kFrameMs, 3840, 2 * kFrameMs);
    const Row& after = rows[size_t(resetFrame - crashFrame - 1)];
    EXPECT_EQ(after.remaining, 3);  // one player: the level starts again
    EXPECT_LT(after.y, 10.0f);
    // While the view fades the frames are copied, never presented.
    for (size_t r = 1; r < rows.size(); ++r) {
        if (rows[r - 1].fade != 0 && rows[r].fade != 0) {
            EXPECT_EQ(rows[r].presents, rows[r - 1].presents) << rows[r].frame;
        }
    }
    EXPECT_GT(rows.back().presents, rows.front().presents);
    // The crash sound: no engine, the crash effect only.
    const VRNCarSoundState& crashed = sound.frames[0][size_t(crashFrame - 1)];
    EXPECT_EQ(crashed.engineRpm, 0.0f);
    EXPECT_EQ(crashed.effects, uint32_t(kSoundCrash));
    EXPECT_NEAR((f9Reset - f9Frame) * kFrameMs, 2400 - 1200 + 2 * kFrameMs, 3 * kFrameMs);
}

// Sequence 4 marks every flag and shows it collected: a flag driven over
// afterwards is not taken again, and the level is made a second later.
TEST_F(GamePlay, AllFlagsSequenceThenAFlagDrivenOverMakesTheLevel)
{
    Start({Straight("straight", 60000)}, "straight", "good");
    int typedFrame = -1, madeFrame = -1, lowest = 3;
    script = [&](int f) {
        if (f == 2) {
            Type('a');
            Hold(kKeyUp, true);
        }
        if (f == 120) {  // done some 0.3 s before the first flag
            TypeText("vrnfin");
            pending.push_back(kKeyShift);  // Shift and Alt do not break a sequence
            pending.push_back(kKeyAlt);
            TypeText("is");
            typedFrame = f + 11;
        }
        if (typedFrame > 0 && f == typedFrame + 1) {
            EXPECT_LT(game->cars[0]->position.y, 20.0f);
        }
        lowest = std::min(lowest, game->flagsRemaining);
        if (Dialog<VRNLevelMadeDialog>()) {
            if (madeFrame < 0)
                madeFrame = f;
            Type(kKeyEnter);
        }
        if (game->currentLevel == 2)
            Type(kKeyEscape);
    };
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_EQ(lowest, 0);
    ASSERT_GT(madeFrame, 0);
    EXPECT_NEAR((madeFrame - typedFrame) * kFrameMs, 1040, 3 * kFrameMs);
}

// A wrong key sets a sequence back; sequence 5 doubles the gravity.
TEST_F(GamePlay, KeySequencesResetOnAWrongKey)
{
    Start({Straight("straight", 60000)}, "straight", "good");
    const float gravity = game->cars[0]->gravity;
    const struct {
        const char* keys;
        float factor;
    } cases[] = {
        {"vrnstonx", 1.0f},   // the last key wrong
        {"vrnsxtone", 1.0f},  // a wrong key inside: the rest is no sequence
        {"vrnstone", 2.0f},
    };
    for (const auto& c : cases) {
        game->cars[0]->gravity = gravity;
        for (const char* k = c.keys; *k; ++k)
            game->CheckKeySequences(*k);
        game->CheckKeySequences('q');  // nothing pending between cases
        EXPECT_EQ(game->cars[0]->gravity, gravity * c.factor) << c.keys;
    }
    // Sequence 4, then the car stands on a flag: it is not taken again.
    for (const char* k = "vrnfinis"; *k; ++k)
        game->CheckKeySequences(*k);
    const float cell = game->grid->cellSize / 100.0f;
    game->cars[0]->position.x = (float(game->flagI[0]) + 0.5f) * cell;
    game->cars[0]->position.y = (float(game->flagJ[0]) + 0.5f) * cell;
    ASSERT_TRUE(game->Advance(20)) << GetError();
    EXPECT_EQ(game->flagsRemaining, 0);
    EXPECT_EQ(game->collectedCount[0], 0);
    for (const char* k = "vrnprobe"; *k; ++k)
        game->CheckKeySequences(*k);
    EXPECT_EQ(game->statusMode, 1);
    for (const char* k = "vrnwords"; *k; ++k)
        game->CheckKeySequences(*k);
    EXPECT_EQ(game->statusMode, 2);
}

// Sequence 3 writes snap0000.bmp, then snap0001.bmp, the screen in 24 bits;
// a working folder removed meanwhile gives no file and no pending text.
TEST_F(GamePlay, ScreenshotsTakeTheFirstFreeNumber)
{
    Start({Straight("straight", 60000)}, "straight", "good");
    script = [&](int f) {
        if (f == 10 || f == 20)
            TypeText("vrnprint");
        if (f == 30)
            Type(kKeyEscape);
    };
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_FALSE(GetError() && *GetError()) << GetError();
    for (const char* name : {"snap0000.bmp", "snap0001.bmp"}) {
        int w = 0, h = 0, bits = 0;
        ASSERT_TRUE(ReadBMPInfo(&w, &h, &bits, name)) << name << GetError();
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        EXPECT_EQ(bits, 24);
    }
    EXPECT_FALSE(FileExists("snap0002.bmp"));
    // The picture equals the screen as it was when the key came.
    yPalette* palette = nullptr;
    yBitmap* shot = nullptr;
    ASSERT_TRUE(LoadBMP(&palette, &shot, "snap0001.bmp", &screen.driver)) << GetError();
    int same = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            same += shot->GetPixel(x, y) == screen.At(x, y) ? 1 : 0;
    shot->Done();
    delete shot;
    EXPECT_GT(same, kWidth * kHeight * 9 / 10);

    // The folder goes away under the game.
    const std::string gone = temp.At("gone");
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    ASSERT_EQ(chdir(gone.c_str()), 0);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    for (const char* k = "vrnprint"; *k; ++k)
        game->CheckKeySequences(*k);
    EXPECT_FALSE(GetError() && *GetError()) << GetError();
    EXPECT_FALSE(FileExists("snap0000.bmp"));
}

// Every field at its widest: the line stays inside its 128 bytes.
TEST_F(GamePlay, StatusLineStaysInItsBuffer)
{
    Start({Straight("straight", 60000)}, "straight", "good");
    ScreenSharedHook = [](yGraphics*) { return true; };
    game->statusMode = 1;
    game->clock = INT32_MAX;
    game->preStartTime = INT32_MIN + 1;
    game->timeLimit = INT32_MAX;
    game->cars[0]->position = {-1e30f, 1e30f, 0.0f};
    game->cars[0]->steeringFeedback = -1e30f;
    config.visibility = UINT32_MAX;
    game->frameClock.rate = -1e300;
    game->UpdateStatusLine(20);
    ScreenSharedHook = nullptr;
    EXPECT_LT(std::strlen(game->statusText), sizeof game->statusText);
    for (int mode = 2; mode <= 5; ++mode) {
        game->statusMode = mode;
        game->statusTimer = 7000;
        for (int language = 0; language < 2; ++language) {
            SetLanguage(language);
            game->UpdateStatusLine(20);
            EXPECT_LT(std::strlen(game->statusText), sizeof game->statusText);
            EXPECT_NE(game->statusText[0], 0) << mode;
        }
    }
    SetLanguage(0);
}

}  // namespace
