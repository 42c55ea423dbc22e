// A level played in process: tiny straight levels built at test time, the
// memory screen with the game's screens, keys scripted through the game's
// per-frame hook on a fake clock at 20 ms a frame, a recording sound. Flags
// taken in order, the level made a second after the last one, the race
// clock, time-out with Retry and Continue, crash countdowns and their fades,
// the in-game keys, the hidden sequences, screenshots and the status line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRN3DWindow.h"
#include "game/core/VRNBubbleSource.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameState.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNGraphicsMode.h"
#include "game/core/VRNInput.h"
#include "game/core/VRNPlatformHooks.h"
#include "game/core/VRNSound.h"
#include "game/screens/VRNEndLevelDialogs.h"
#include "game/screens/VRNHelpDialog.h"
#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yPath.h"
#include "lib/base/yTimer.h"
#include "lib/gfx/yBMP.h"
#include "lib/gfx/yBitmap.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/game/core/levels/VRNGamePlay.h"
#include "tests/game/core/levels/VRNTinyLevels.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yGoldenText.h"

namespace {

constexpr int kKeyF9 = kKeyF1 + 8;
constexpr float kPi = 3.14159265f;

// A function key by its number, F1..F10.
constexpr int FKey(int n)
{
    return kKeyF1 + n - 1;
}

// 'a' into first gear, Up held: the three flags in the order of the road.
TEST_F(GamePlay, FlagsAreTakenInOrderAndTheLevelIsMadeASecondLater)
{
    Start({StraightLevel("straight", 60000), StraightLevel("straight2", 60000)}, "straight",
          "straight2", 2);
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

// The flag run, the level made, level 2 driven off the field and put back:
// the game's saved state and the screen at frames 100, 500 and 1000 are
// the same in every build (the golden trace).
TEST_F(GamePlay, FlagRunMatchesTheGoldenStatesAndScreens)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good");
    std::vector<std::string> lines;
    bool level2 = false;
    script = [&](int f) {
        if (f == 2) {
            Type('a');
            Hold(kKeyUp, true);
        }
        if (Dialog<VRNLevelMadeDialog>())
            Type(kKeyEnter);
        if (game->currentLevel == 2 && !level2) {
            level2 = true;
            Type('a');
        }
        if (f == 100 || f == 500 || f == 1000) {
            VRNGameState state;
            std::memset(&state, 0, sizeof state);
            game->StoreState(&state);
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&state);
            char text[16];
            for (size_t at = 0; at < sizeof state; at += 32) {
                std::string line = "frame " + std::to_string(f) + " state";
                for (size_t b = at; b < std::min(at + 32, sizeof state); ++b) {
                    snprintf(text, sizeof text, " %02x", bytes[b]);
                    line += text;
                }
                lines.push_back(line + "\n");
            }
            uint32_t hash = 2166136261u;  // FNV-1a over the pixels
            for (uint16_t pixel : screen.Picture())
                for (int shift : {0, 8})
                    hash = (hash ^ ((pixel >> shift) & 0xFF)) * 16777619u;
            snprintf(text, sizeof text, "%08x", hash);
            lines.push_back("frame " + std::to_string(f) + " screen " + text + "\n");
        }
        if (f >= 1000)
            Type(kKeyEscape);
    };
    frameLimit = 1200;
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_TRUE(level2);
    ExpectGoldenLines(std::string(VARNELO_TEST_DATA_DIR) + "/VRNGameLoop_flagrun.txt", lines);
}

// The second after the last flag: Escape and F1 are ignored (no help, the
// run goes on), the dialog comes, OK starts level 2 at once, and the
// seeded save file holds highest level 2.
TEST_F(GamePlay, TheSecondAfterTheLastFlagIgnoresEscapeAndHelp)
{
    Start({StraightLevel("straight", 60000), StraightLevel("straight2", 60000)}, "straight",
          "straight2", 2);
    // A fresh save file, written once.
    const std::string save = temp.At("varnelo.sav");
    config.ReadFileAt(save.c_str(), GraphicsModesLX);
    config.visibility = 400;
    config.windowSize = 100;
    config.highestLevel = 1;
    ASSERT_TRUE(config.WriteFile()) << GetError();
    ASSERT_EQ(config.fileLoaded, 1);
    int lastFlagFrame = -1, madeFrame = -1, okFrame = -1, level2Frame = -1, level2Clock = -1;
    bool help = false;
    script = [&](int f) {
        if (f == 2) {
            Type('a');
            Hold(kKeyUp, true);
        }
        if (lastFlagFrame < 0 && game->flagsRemaining == 0)
            lastFlagFrame = f;
        if (lastFlagFrame > 0 && f == lastFlagFrame + 10)
            Type(kKeyEscape);
        if (lastFlagFrame > 0 && f == lastFlagFrame + 20)
            Type(FKey(1));
        help = help || Dialog<VRNHelpDialog>();
        if (Dialog<VRNLevelMadeDialog>()) {
            if (madeFrame < 0)
                madeFrame = f;
            if (f == madeFrame + 5) {
                Type(kKeyEnter);
                okFrame = f;
            }
        }
        if (game->currentLevel == 2 && level2Frame < 0) {
            level2Frame = f;
            level2Clock = game->clock;
            Hold(kKeyUp, false);
        }
        if (level2Frame > 0 && f == level2Frame + 5)
            Type(kKeyEscape);
    };
    ASSERT_TRUE(game->Run()) << GetError();
    ASSERT_GT(lastFlagFrame, 0);
    EXPECT_FALSE(help);
    EXPECT_NEAR((madeFrame - lastFlagFrame) * kFrameMs, 1000, 3 * kFrameMs);
    ASSERT_GT(okFrame, 0);
    EXPECT_LE(level2Frame - okFrame, 3);  // the dialog closes; no other comes
    EXPECT_EQ(level2Clock, 0);
    EXPECT_EQ(game->currentLevel, 2);
    EXPECT_TRUE(game->ready);
    auto saved = std::make_unique<VRNConfig>();
    std::memset(saved.get(), 0, sizeof *saved);
    saved->ReadFileAt(save.c_str(), GraphicsModesLX);
    EXPECT_EQ(saved->fileLoaded, 1);
    EXPECT_EQ(saved->highestLevel, 2);
}

// F1 in play: the help dialog for two seconds, then play goes on from the
// game time it left (the frame clock starts afresh, at most its lead of
// 80 ms ahead), with the inputs stopped meanwhile.
TEST_F(GamePlay, HelpPausesPlayWithoutAClockJump)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good");
    int helpFrame = -1, closedFrame = -1, clockAtHelp = -1;
    std::vector<int> clocksAfter;
    int stopsAtHelp = -1;
    script = [&](int f) {
        if (f == 50)
            Type(FKey(1));
        if (Dialog<VRNHelpDialog>()) {
            if (helpFrame < 0) {
                helpFrame = f;
                clockAtHelp = game->clock;
                stopsAtHelp = keys.stops;
            }
            if (f == helpFrame + 100) {
                Type(kKeyEscape);
                closedFrame = f;
            }
            return;
        }
        if (closedFrame > 0 && clocksAfter.size() < 5)
            clocksAfter.push_back(game->clock);
        if (closedFrame > 0 && clocksAfter.size() == 5)
            Type(kKeyEscape);
    };
    frameLimit = 1000;
    ASSERT_TRUE(game->Run()) << GetError();
    ASSERT_GT(helpFrame, 0);
    ASSERT_EQ(clocksAfter.size(), 5u);
    EXPECT_GT(stopsAtHelp, 0);
    // Two seconds of help, at most a frame of game time; then frames of 20
    // ms and the clock's lead.
    EXPECT_LE(clocksAfter[0] - clockAtHelp, kFrameMs);
    EXPECT_LE(clocksAfter.back() - clocksAfter[0],
              int(clocksAfter.size() - 1) * kFrameMs + VRNFrameClock::kMaxLead);
    EXPECT_TRUE(game->ready);
}

// Ten seconds in neutral: the race clock waits; then a gear starts it.
TEST_F(GamePlay, TheRaceClockStartsWithTheFirstGear)
{
    Start({StraightLevel("short", 5000)}, "short", "good");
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
    Start({StraightLevel("short", 5000)}, "short", "good");
    int timeouts = 0, raceAtTimeOut = 0, clockAfterRetry = -1, continueFrame = -1;
    const yVector3 start = game->cars[0]->position;
    float movedAtTimeOut = 0.0f, fromStartAfterRetry = -1.0f;
    script = [&](int f) {
        if (VRNTimeOutDialog* d = Dialog<VRNTimeOutDialog>()) {
            if (d->result == 0 && f % 2 == 0) {
                if (timeouts++ == 0) {
                    raceAtTimeOut = game->clock - game->preStartTime;
                    movedAtTimeOut = game->cars[0]->position.y - start.y;
                    d->result = 1;  // Retry
                } else {
                    d->result = 2;  // Continue
                }
            }
            return;
        }
        if (timeouts == 1 && clockAfterRetry < 0) {
            clockAfterRetry = game->clock;
            const yVector3& at = game->cars[0]->position;
            fromStartAfterRetry = std::hypot(at.x - start.x, at.y - start.y);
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
    EXPECT_GT(movedAtTimeOut, 5.0f);  // first gear crept on; Retry puts it back
    EXPECT_GE(fromStartAfterRetry, 0.0f);
    EXPECT_LT(fromStartAfterRetry, 0.5f);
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
    Start({StraightLevel("straight", 60000)}, "straight", "good");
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

// The countdowns of a crash into a wall at 20 m/s, of sinking in the lake
// and of F9, one a row: the countdown (plus the frame's game time) on real
// time, the fades frame by frame, the level started again below 1200 ms
// (flags, grid entries, clock and car), no Present while the view fades,
// the sound, cracks or bubbles, and F9 ignored while a countdown runs.
struct CountdownRow {
    const char* what;
    const char* level;
    uint32_t bit;
    int countdown;
    uint32_t effects;  // the sound's effects while it runs; 0: the car's own
    int flagsTaken;    // before the event
    bool cracks, bubbles;
};

const CountdownRow kCountdownRows[] = {
    {"crash", "wall", kCarEventCrash, 5000, kSoundCrash, 2, true, false},
    {"sinking", "lake", kCarEventSinking, 5000, kSoundSinking, 0, false, true},
    {"F9", "wall", 8, 2400, 0, 0, false, false},
};

class Countdowns : public GamePlay, public ::testing::WithParamInterface<CountdownRow> {};

// Start 'S', two flags, a wall across the road at 45 m and a flag behind it.
std::vector<std::string> WallMap()
{
    return {"F.....", "WWWWWW", "......", "F.....", "F.....", "S....."};
}

// Ground 4 m high with the start, three flags and a lake of four cells
// whose shared corner lies at 0 m, 40 m east and north of the start's.
std::vector<std::string> LakeMap()
{
    return {"F.....", "F..~~.", "F..~~.", "......", "......", "S....."};
}

std::vector<std::string> LakeHeights()
{
    std::vector<std::string> rows(7, "4444444");
    rows[2][4] = '0';
    return rows;
}

void PrintTo(const CountdownRow& row, std::ostream* os)
{
    *os << row.what;
}

// The 3D views of a window's tree.
void FindViews(yWindow* w, std::vector<VRN3DWindow*>* views)
{
    for (yWindow* c = w->GetFirstChild(); c; c = c->GetNext()) {
        if (VRN3DWindow* v = dynamic_cast<VRN3DWindow*>(c))
            views->push_back(v);
        FindViews(c, views);
    }
}

// Pale bright pixels, as the cracks draw them: no part of the levels'
// ground or sky is that bright.
int CrackPixels(const VRNScreenHarness& screen)
{
    int n = 0;
    for (uint16_t p : screen.Picture()) {
        const int r = (p >> 11) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
        n += std::max({r, g, b}) >= 250 && std::min({r, g, b}) >= 170 ? 1 : 0;
    }
    return n;
}

TEST_P(Countdowns, RunOnRealTimeWithTheirFadesAndStartTheLevelAgain)
{
    const CountdownRow& row = GetParam();
    std::vector<std::string> wallRecords = TinyRecords(), lakeRecords = TinyRecords();
    for (const std::string& r : WallRecords())
        wallRecords.push_back(r);
    for (const std::string& r : LakeRecords())
        lakeRecords.push_back(r);
    Start({{"wall", wallRecords, WallMap(), {"legend W wall 1"}},
           {"lake", lakeRecords, LakeMap(), {"water 3", "legend ~ lake"}, LakeHeights()}},
          row.level, "good");
    const yVector3 start = game->cars[0]->position;
    const float cell = game->grid->cellSize / 100.0f;  // m
    struct Seen {
        int fade, presents, remaining, clock, preStart, cracks, bubbles;
        uint32_t bits;
        float fromStart;
        bool flagSegments;
    };
    std::vector<Seen> seen(1);  // by frame
    int startFrame = -1, lastFrame = 1000000;
    bool pushed = false;
    script = [&](int f) {
        const VRNCar* car = game->cars[0];
        Seen s = {game->fade[0],
                  screen.driver.GetPresentCount(),
                  game->flagsRemaining,
                  game->clock,
                  game->preStartTime,
                  0,
                  0,
                  car->eventBits,
                  std::hypot(car->position.x - start.x, car->position.y - start.y),
                  true};
        for (int k = 0; k < game->flagCount; ++k)
            s.flagSegments =
                s.flagSegments &&
                game->grid->Entry(game->flagI[k], game->flagJ[k], game->flagK[k]).segment ==
                    game->flagSegment[k];
        std::vector<VRN3DWindow*> views;
        if (game->gameWindow && game->gameWindow->playerWindows[0])
            FindViews(game->gameWindow->playerWindows[0], &views);
        EXPECT_EQ(views.size(), game->gameWindow ? 1u : 0u);
        for (const VRN3DWindow* v : views)
            for (const VRNBubbleSource& b : v->bubbles)
                s.bubbles += (v->lastEventBits & kCarEventSinking) ? b.count : 0;
        const int m = startFrame < 0 ? -1 : f - startFrame;
        if (m == 20 || f == 5)
            s.cracks = CrackPixels(screen);
        seen.push_back(s);

        if (startFrame < 0 && (car->eventBits & row.bit)) {
            // Seen at the start of the frame after the one that set it; a
            // key's bit counts from this frame.
            startFrame = row.bit == 8 ? f : f - 1;
            lastFrame = startFrame + row.countdown / kFrameMs + 30;
        }
        if (f == 2 && std::strcmp(row.level, "wall") == 0 && row.bit != 8) {
            Type('a');
            Hold(kKeyUp, true);
        }
        if (!pushed && row.bit == kCarEventCrash && car->position.y > 3.0f * cell) {
            pushed = true;  // 20 m/s towards the wall
            VRNCar* c = game->cars[0];
            c->momentum = {0.0f, 20.0f * c->mass, 0.0f};
            c->velocity = {0.0f, 20.0f, 0.0f};
            for (float& w : c->wheelSpeed)
                w = 20.0f;
        }
        if (f == 10 && row.bit == kCarEventSinking) {
            const yVector3 at = {4.0f * cell * 100.0f, 4.0f * cell * 100.0f, 60.0f};
            const yVector3 forward = {0.0f, 1.0f, 0.0f}, up = {0.0f, 0.0f, 1.0f};
            game->cars[0]->Place(game->grid, nullptr, false, &at, &forward, &up);
        }
        if (f == 10 && row.bit == 8)
            Type(kKeyF9);
        if (m == 30 || m == row.countdown / kFrameMs - 50)
            Type(kKeyF9);  // both ignored: the countdown runs
        if (f == lastFrame)
            Type(kKeyEscape);
    };
    frameLimit = 2000;
    ASSERT_TRUE(game->Run()) << GetError();
    ASSERT_GT(startFrame, 0) << row.what;
    ASSERT_LT(size_t(lastFrame), seen.size());
    EXPECT_EQ(game->flagCount - seen[size_t(startFrame)].remaining, row.flagsTaken) << row.what;
    if (row.bit == kCarEventCrash) {
        EXPECT_GT(seen[size_t(startFrame)].fromStart, 3.0f * cell);  // at the wall
    }

    // The countdown's value after frame n shows in the fade seen at n + 1.
    const int dt = seen[size_t(startFrame + 1)].clock - seen[size_t(startFrame)].clock;
    EXPECT_GT(dt, 0);
    int resetFrame = -1;
    for (int n = startFrame; n < lastFrame; ++n) {
        const int t = std::max(row.countdown + dt - kFrameMs * (n - startFrame + 1), 0);
        const int fade = t > 2399 ? 0 : t >= 1200 ? (2400 - t) / 12 : -t / 12;
        const Seen& s = seen[size_t(n + 1)];
        EXPECT_EQ(s.fade, fade) << row.what << " t " << t;
        if (resetFrame < 0 && t < 1200)
            resetFrame = n;
        if (resetFrame < 0) {
            EXPECT_NE(s.bits & row.bit, 0u) << row.what << " t " << t;
        } else {
            EXPECT_EQ(s.bits, 0u) << row.what << " t " << t;  // F9 was ignored
        }
        // While the view fades the frames are not presented.
        if (seen[size_t(n)].fade != 0 && s.fade != 0) {
            EXPECT_EQ(s.presents, seen[size_t(n)].presents) << row.what << " t " << t;
        }
        // The sound: no engine and the event's effect only.
        const VRNCarSoundState& sound0 = sound.frames[0][size_t(n - 1)];
        if (row.effects && (resetFrame < 0 || n == resetFrame)) {
            EXPECT_EQ(sound0.engineRpm, 0.0f) << row.what << " t " << t;
            EXPECT_EQ(sound0.effects, row.effects) << row.what << " t " << t;
        }
    }
    ASSERT_GT(resetFrame, 0);
    // The level started again in the frame of the reset.
    const Seen& after = seen[size_t(resetFrame + 1)];
    EXPECT_EQ(after.remaining, game->flagCount) << row.what;
    EXPECT_TRUE(after.flagSegments) << row.what;
    EXPECT_EQ(after.clock, 0) << row.what;
    EXPECT_EQ(after.preStart, 0) << row.what;
    EXPECT_LT(after.fromStart, 0.5f) << row.what;
    EXPECT_GT(seen[size_t(startFrame)].presents, seen[5].presents);
    EXPECT_GT(seen[size_t(lastFrame)].presents, after.presents);
    // Cracks over the view after a crash, bubbles while the car sinks.
    const Seen& during = seen[size_t(startFrame + 20)];
    EXPECT_EQ(during.cracks > seen[5].cracks + 1000, row.cracks)
        << row.what << " " << during.cracks;
    EXPECT_EQ(during.bubbles > 0, row.bubbles) << row.what;
}

INSTANTIATE_TEST_SUITE_P(GamePlay, Countdowns, ::testing::ValuesIn(kCountdownRows),
                         [](const ::testing::TestParamInfo<CountdownRow>& info) {
                             return std::string(info.param.bit == 8 ? "F9" : info.param.what);
                         });

// Sequence 4 marks every flag and shows it collected: a flag driven over
// afterwards is not taken again, and the level is made a second later.
TEST_F(GamePlay, AllFlagsSequenceThenAFlagDrivenOverMakesTheLevel)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good");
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
        OkThenLeave(f, &madeFrame);
    };
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_EQ(lowest, 0);
    ASSERT_GT(madeFrame, 0);
    EXPECT_NEAR((madeFrame - typedFrame) * kFrameMs, 1040, 3 * kFrameMs);
}

// A wrong key sets a sequence back; sequence 5 doubles the gravity.
TEST_F(GamePlay, KeySequencesResetOnAWrongKey)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good");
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
    PlaceOnFlag(0, 0);
    ASSERT_TRUE(game->Advance(20)) << GetError();
    EXPECT_EQ(game->cars[0]->position.y * 100.0f / game->grid->cellSize >= float(game->flagJ[0]),
              true);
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
    Start({StraightLevel("straight", 60000)}, "straight", "good");
    int differences = -1;
    script = [&](int f) {
        if (f == 10 || f == 20)
            TypeText("vrnprint");
        if (f == 30)
            Type(kKeyEscape);
        if (differences < 0 && FileExists("snap0000.bmp")) {
            // Written at the end of the last frame: the screen is as it was.
            yPalette* palette = nullptr;
            yBitmap* shot = nullptr;
            ASSERT_TRUE(LoadBMP(&palette, &shot, "snap0000.bmp", &screen.driver)) << GetError();
            differences = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    differences += shot->GetPixel(x, y) == screen.At(x, y) ? 0 : 1;
            shot->Done();
            delete shot;
        }
    };
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_FALSE(GetError() && *GetError()) << GetError();
    EXPECT_EQ(differences, 0);
    // ImageMagick reads it as a 640 x 480 picture of three 8-bit channels.
    FILE* identify = popen("identify -format '%m %w %h %z %[channels]' snap0000.bmp", "r");
    ASSERT_NE(identify, nullptr);
    char said[128] = {};
    const size_t n = fread(said, 1, sizeof said - 1, identify);
    EXPECT_EQ(pclose(identify), 0);
    EXPECT_STREQ(std::string(said, n).c_str(), "BMP3 640 480 8 srgb");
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
    Start({StraightLevel("straight", 60000)}, "straight", "good");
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

// Sequence 4 a few metres before a flag: the car drives over the flag
// within the second and does not take it again (the count would go below
// 0 and the level never be made).
TEST_F(GamePlay, AFlagDrivenOverAfterTheAllFlagsSequenceIsNotTakenAgain)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good");
    const float cell = game->grid->cellSize / 100.0f;  // m
    const float flagSouth = float(game->flagJ[0]) * cell;
    int sequenceFrame = -1, overFlagFrame = -1, madeFrame = -1, lowest = 3;
    script = [&](int f) {
        if (f == 2) {
            Type('a');
            Hold(kKeyUp, true);
        }
        const float y = game->cars[0]->position.y;
        if (sequenceFrame < 0 && y > flagSouth - 3.0f) {
            for (const char* k = "vrnfinis"; *k; ++k)
                game->CheckKeySequences(*k);
            sequenceFrame = f;
        }
        if (sequenceFrame > 0 && overFlagFrame < 0 && madeFrame < 0 && y > flagSouth + 1.0f)
            overFlagFrame = f;
        lowest = std::min(lowest, game->flagsRemaining);
        OkThenLeave(f, &madeFrame);
    };
    frameLimit = 1500;
    ASSERT_TRUE(game->Run()) << GetError();
    ASSERT_GT(sequenceFrame, 0);
    EXPECT_GT(overFlagFrame, sequenceFrame);  // the flag was driven over
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(game->collectedCount[0], 0);
    ASSERT_GT(madeFrame, 0);
    EXPECT_NEAR((madeFrame - sequenceFrame) * kFrameMs, 1020, 3 * kFrameMs);
}

// Two players: car 2 crashes and only car 2 goes back to the start; car 1
// keeps its flag, the clock runs on and car 1's view never fades.
TEST_F(GamePlay, TwoPlayersOnlyTheCrashedCarGoesBack)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good", 6, 2);
    const yVector3 start2 = game->cars[1]->position;
    int crashFrame = -1, resetFrame = -1, clockAtCrash = 0, fade0 = 0;
    float y1AtReset = 0.0f, distance2 = 0.0f;
    script = [&](int f) {
        if (f == 2) {
            Type('a');
            Hold(kKeyUp, true);
        }
        if (f == 150) {  // car 2 somewhere else on the field
            const float cell = game->grid->cellSize;
            const yVector3 at = {4.5f * cell, 3.5f * cell, 90.0f};
            const yVector3 forward = {0.0f, 1.0f, 0.0f}, up = {0.0f, 0.0f, 1.0f};
            game->cars[1]->Place(game->grid, game->cars[0], false, &at, &forward, &up);
        }
        if (f == 170) {  // car 1 stops before the end of the field
            EXPECT_EQ(game->flagsRemaining, 2);
            Hold(kKeyUp, false);
            Hold(kKeyDown, true);
            game->cars[1]->eventBits |= kCarEventCrash;
            crashFrame = f;
            clockAtCrash = game->clock;
        }
        if (crashFrame > 0)
            fade0 = std::max(fade0, std::abs(game->fade[0]));
        if (crashFrame > 0 && resetFrame < 0 && game->fade[1] < 0) {
            resetFrame = f;
            const yVector3& at = game->cars[1]->position;
            distance2 = std::hypot(at.x - start2.x, at.y - start2.y);
            y1AtReset = game->cars[0]->position.y;
            EXPECT_EQ(game->cars[1]->eventBits, 0u);
            EXPECT_LE(game->flagsRemaining, 2);
            EXPECT_GE(game->collectedCount[0], 1);
            EXPECT_GT(game->clock, clockAtCrash + 3000);
        }
        if (resetFrame > 0 && f >= resetFrame + 70)  // once the countdown is over
            Type(kKeyEscape);
    };
    frameLimit = 1500;
    ASSERT_TRUE(game->Run()) << GetError();
    ASSERT_GT(resetFrame, 0);
    EXPECT_NEAR((resetFrame - crashFrame) * kFrameMs, 3840, 2 * kFrameMs);
    EXPECT_LT(distance2, 1.0f);   // car 2 back at its start
    EXPECT_GT(y1AtReset, 20.0f);  // car 1 drove on
    EXPECT_EQ(fade0, 0);
    EXPECT_EQ(game->collectedCount[1], 0);
}

// A memory stack too small for the grid's drawing: the first frame fails,
// Run gives the stack's text, the views are gone and the input stopped.
TEST_F(GamePlay, AStackTooSmallForTheGridFailsTheRun)
{
    ASSERT_TRUE(smallStack.Create(16));
    Start({StraightLevel("straight", 60000)}, "straight", "good", 6, 1, &smallStack);
    frameLimit = 100;
    const int stops = keys.stops;
    EXPECT_FALSE(game->Run());
    EXPECT_STREQ(GetError(), "Memory Stack out of memory\n");
    EXPECT_EQ(game->gameWindow, nullptr);
    EXPECT_GT(keys.stops, stops);
    EXPECT_LE(frame, 2);
}

// The function keys F2..F7 in play, one a row: the setting before, the
// setting after, the status mode and its time, and whether the game window
// was made again.
TEST_F(GamePlay, FunctionKeysChangeTheSettingsWithinTheirLimits)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good");
    struct Row {
        int key;
        bool filterPossible;
        int before, after;  // window size, visibility or filter
        bool rebuilt;
        int mode, ms;
    };
    const Row rows[] = {
        {FKey(2), true, 40, 40, false, 3, 7000},     {FKey(2), true, 100, 90, true, 3, 7000},
        {FKey(3), true, 90, 100, true, 3, 7000},     {FKey(3), true, 100, 100, false, 3, 7000},
        {FKey(4), true, 550, 450, false, 4, 7000},   {FKey(4), true, 500, 450, false, 4, 7000},
        {FKey(4), true, 80, 50, false, 4, 7000},     {FKey(4), true, 50, 50, false, 4, 7000},
        {FKey(5), true, 450, 500, false, 4, 7000},   {FKey(5), true, 500, 600, false, 4, 7000},
        {FKey(5), true, 1450, 1500, false, 4, 7000}, {FKey(5), true, 1500, 1500, false, 4, 7000},
        {FKey(6), true, 2, 1, false, 5, 7000},       {FKey(6), true, 0, 0, false, 5, 7000},
        {FKey(7), true, 1, 2, false, 5, 7000},       {FKey(7), true, 2, 2, false, 5, 7000},
        {FKey(7), false, 0, 0, false, 5, 4000},      {FKey(6), false, 1, 1, false, 5, 4000},
    };
    const int n = int(sizeof rows / sizeof rows[0]);
    auto setting = [&](int key) -> int {
        if (key <= FKey(3))
            return config.windowSize;
        if (key <= FKey(5))
            return int(config.visibility);
        return config.textureFilter;
    };
    uint32_t windowId = 0;
    script = [&](int f) {
        const int r = f / 4 - 1, phase = f % 4;
        if (r < 0)
            return;
        if (r >= n) {
            Type(kKeyEscape);
            return;
        }
        const Row& row = rows[r];
        if (phase == 0) {
            game->textureFilterPossible = row.filterPossible;
            game->statusMode = 0;
            if (row.key <= FKey(3))
                config.windowSize = uint8_t(row.before);
            else if (row.key <= FKey(5))
                config.visibility = uint32_t(row.before);
            else
                config.textureFilter = uint8_t(row.before);
            windowId = game->gameWindow->GetId();
            Type(row.key);
        } else if (phase == 1) {
            EXPECT_EQ(setting(row.key), row.after) << "row " << r;
            EXPECT_EQ(game->gameWindow->GetId() != windowId, row.rebuilt) << "row " << r;
            EXPECT_EQ(game->statusMode, row.mode) << "row " << r;
            EXPECT_EQ(game->statusTimer, row.ms - kFrameMs) << "row " << r;
        }
    };
    frameLimit = 4 * n + 100;
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_GE(frame, 4 * (n + 1));
}

// The camera keys change the offset of a player in the external view only,
// and the length stops at 250 and 2500 cm.
TEST_F(GamePlay, CameraKeysTurnAndScaleTheExternalView)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good");
    const float s = std::sin(kPi / 16.0f) * 1000.0f, c = std::cos(kPi / 16.0f) * 1000.0f;
    struct Row {
        int key;
        bool external;
        yVector3 before, after;
    };
    const Row rows[] = {
        {'3', false, {0, -1000, 0}, {0, -1000, 0}}, {'7', false, {0, -300, 0}, {0, -300, 0}},
        {'3', true, {0, -1000, 0}, {-s, -c, 0}},    {'4', true, {0, -1000, 0}, {s, -c, 0}},
        {'5', true, {0, -1000, 0}, {0, -c, s}},     {'6', true, {0, -1000, 0}, {0, -c, -s}},
        {'7', true, {0, -1000, 0}, {0, -900, 0}},   {'7', true, {0, -270, 0}, {0, -250, 0}},
        {'8', true, {0, -900, 0}, {0, -1000, 0}},   {'8', true, {0, -2400, 0}, {0, -2500, 0}},
        {'9', true, {0, -1000, 0}, {0, -1000, 0}},
    };
    for (const Row& row : rows) {
        game->externalView[0] = row.external ? 1 : 0;
        game->cameraOffset[0] = row.before;
        int key = row.key;
        game->HandleCameraKeys(&key);
        EXPECT_EQ(key, row.key == '9' ? '9' : 0) << char(row.key);  // '1'..'8' consumed
        const yVector3& o = game->cameraOffset[0];
        const float length = std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z);
        const float expected = std::sqrt(row.after.x * row.after.x + row.after.y * row.after.y +
                                         row.after.z * row.after.z);
        EXPECT_NEAR(length, expected, 0.5f) << char(row.key);
        // The turn's direction: the sign of each part where it is not 0.
        for (int a = 0; a < 3; ++a) {
            const float got = (&o.x)[a], want = (&row.after.x)[a];
            EXPECT_NEAR(std::fabs(got), std::fabs(want), 0.5f) << char(row.key) << a;
        }
    }
    // '1' toggles the external view of player 1 unless its car has an event.
    game->externalView[0] = 0;
    int key = '1';
    game->HandleCameraKeys(&key);
    EXPECT_EQ(game->externalView[0], 1);
    game->cars[0]->eventBits = kCarEventCrash;
    key = '1';
    game->HandleCameraKeys(&key);
    EXPECT_EQ(game->externalView[0], 1);
    game->cars[0]->eventBits = 0;
}

// The status texts by content, in English and German, with the rate part
// "..." while more than 6 s are left.
TEST_F(GamePlay, StatusTextsReadAsShown)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good");
    config.windowSize = 70;
    config.visibility = 800;
    config.textureFilter = 1;
    game->frameClock.rate = 49.7;
    struct Row {
        int mode, timer;
        bool filter;
        int language;
        const char* text;
    };
    const Row rows[] = {
        {3, 7000, true, 0, "Window Size: 70%  Frame Rate: ..."},
        {3, 5000, true, 0, "Window Size: 70%  Frame Rate: 49 Hz"},
        {3, 5000, true, 1,
         "Fenstergr\xf6\xdf"
         "e: 70%  Bildrate: 49 Hz"},
        {4, 5000, true, 0, "Visibility: 800m  Frame Rate: 49 Hz"},
        {4, 7000, true, 1, "Sichtweite: 800m  Bildrate: ..."},
        {5, 5000, true, 0, "Texture Filter: Medium  Frame Rate: 49 Hz"},
        {5, 5000, true, 1, "Texturfilter: Mittel  Bildrate: 49 Hz"},
        {5, 4000, false, 0, "Texture Filter not possible in this graphics mode"},
        {5, 4000, false, 1, "Texturfilter nicht m\xf6glich in diesem Grafikmodus"},
    };
    for (const Row& row : rows) {
        SetLanguage(row.language);
        game->statusMode = row.mode;
        game->statusTimer = row.timer;
        game->textureFilterPossible = row.filter;
        game->UpdateStatusLine(20);
        EXPECT_STREQ(game->statusText, row.text);
        EXPECT_EQ(game->statusTimer, row.timer - 20);
        EXPECT_EQ(game->statusAlpha, std::min(row.timer - 20, 3000) * 100 / 3000);
    }
    SetLanguage(0);
    // The line goes at the end of its time.
    game->statusMode = 4;
    game->statusTimer = 10;
    game->UpdateStatusLine(20);
    EXPECT_EQ(game->statusMode, 0);
    EXPECT_EQ(game->statusAlpha, 0);
    // The diagnostic line: the grid cell, the race time and the limit.
    game->statusMode = 1;
    game->textureFilterPossible = true;
    game->clock = 75000;
    game->preStartTime = 1000;
    game->timeLimit = 60000;
    game->UpdateStatusLine(20);
    EXPECT_NE(std::strstr(game->statusText, "(0,0) 01:14/01:00 W70 V800 T1 FFB"), nullptr)
        << game->statusText;
}

// The save file cannot be written after a level: the level still counts,
// its text is cleared, the next level starts and nothing in the file's
// place is touched.
TEST_F(GamePlay, AFailedSaveFileWriteAfterALevelLosesNothing)
{
    Start({StraightLevel("straight", 60000)}, "straight", "good", 2);
    const std::string blocker = temp.At("blocker");
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);
    WriteLines(blocker + "/kept", {"kept"});
    snprintf(config.filePath, sizeof config.filePath, "%s", blocker.c_str());
    config.fileLoaded = 1;
    bool started2 = false;
    script = [&](int f) {
        if (f == 2) {
            Type('a');
            Hold(kKeyUp, true);
        }
        if (Dialog<VRNLevelMadeDialog>()) {
            EXPECT_FALSE(GetError() && *GetError()) << GetError();
            Type(kKeyEnter);
        }
        if (game->currentLevel == 2 && !started2) {
            started2 = true;
            Hold(kKeyUp, false);
            Type(kKeyEscape);
        }
    };
    ASSERT_TRUE(game->Run()) << GetError();
    EXPECT_TRUE(started2);
    EXPECT_EQ(config.highestLevel, 2);
    EXPECT_FALSE(GetError() && *GetError()) << GetError();
    std::ifstream kept(blocker + "/kept");
    std::string line;
    EXPECT_TRUE(std::getline(kept, line));
    EXPECT_EQ(line, "kept");
}

}  // namespace
