// The game over the builder's real levels on the memory driver: every level
// loads and starts for one and two players and the cars stand still on the
// ground; a loaded level is not read again; a start puts the flags back;
// the level number and count are checked; a missing level file fails with
// the manager's text and leaves the game not ready; a game in hand is
// stored and restored byte for byte, and records that can not be played
// are refused.
#include "game/core/VRNGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegment.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGameState.h"
#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/VRNCoreSet.h"

namespace {

constexpr int kLevels = 6;
uint32_t readBytes = 0;
// Adds up the byte counts reported through ReadProgressHook, so a test that sets readBytes to 0
// first can tell whether a call read from a file.
bool CountBytes(uint32_t bytes)
{
    readBytes += bytes;
    return true;
}

class Game : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Open(640, 480, VARNELO_RES_DIR, "vrn6416.yrc")) << GetError();
    }
    void TearDown() override
    {
        // A test that installs a read hook has to take it out itself; this check catches one that
        // would leak into the next test.
        EXPECT_EQ(ReadProgressHook, nullptr);
        // The game goes before the harness closes because it was created on the harness's driver.
        // In a test that never called Create the pointer is null and the delete does nothing.
        delete game;
        harness.Close();
    }
    void Create()
    {
        game = new VRNGame;
        ASSERT_TRUE(game->Create(&harness.driver, nullptr, App.memoryStack)) << GetError();
    }
    // A value of the main file, changed in place for a case.
    template <class T>
    T* Main(const char* name)
    {
        yRes* res = App.resources->FindResAny(name);
        // Gives back the reference the lookup took, so the caller only borrows the pointer and
        // must not release it. The cast yields null for a resource of another type, which the
        // callers check for.
        res->refcount--;
        return dynamic_cast<T*>(res);
    }

    VRNCoreHarness harness;
    VRNGame* game = nullptr;
};

// Casts a ray for each wheel from probeHeight down the car's own up axis, so the result also holds
// for a tilted car. The first wheel that finds no grip ends the search with false.
bool WheelsOnGround(VRNCar* car)
{
    for (int k = 0; k < kWheelCount; ++k) {
        const yVector3 probe = {car->wheelRest[k].x, car->wheelRest[k].y, car->probeHeight};
        yVector3 origin, normal;
        car->LocalToWorldPoint(&origin, &probe);
        const yVector3 down = -car->up;
        // The ray reaches 0.05 past the wheel's rest point: with a probe height of 50 and a rest z
        // of -10 it is 60.05 long. All three values go in by address, so they are set anew for
        // each wheel, and grip stays at 0 unless the query finds ground.
        float distance = car->probeHeight - car->wheelRest[k].z + 0.05f, grip = 0, rolling = 0;
        car->QueryGround(&origin, &down, &distance, &grip, &rolling, &normal);
        if (grip <= 0.0f)
            return false;
    }
    return true;
}

TEST_F(Game, EveryLevelStartsWithTheCarsStandingOnTheGround)
{
    Create();
    ASSERT_EQ(game->levelCount, kLevels);
    // The three tables are indexed by level - 1: level 1 has 5 flags, a grid of 24 and daylight. A
    // change to the level data has to be matched here.
    const int expectedFlags[kLevels] = {5, 8, 10, 12, 15, 21};
    const int expectedSize[kLevels] = {24, 32, 32, 48, 48, 64};
    const bool night[kLevels] = {false, false, true, false, true, false};
    for (int level = 1; level <= kLevels; ++level) {
        for (int players = 1; players <= 2; ++players) {
            SCOPED_TRACE("level " + std::to_string(level) + ", players " + std::to_string(players));
            ASSERT_TRUE(game->StartLevel(level, players)) << GetError();
            EXPECT_TRUE(game->ready);
            EXPECT_EQ(game->flagCount, expectedFlags[level - 1]);
            EXPECT_EQ(game->grid->size, expectedSize[level - 1]);
            EXPECT_EQ(game->nightDrive, night[level - 1]);
            EXPECT_GT(game->onePlayerTime, 0);
            EXPECT_EQ(game->timeLimit, players == 1 ? game->onePlayerTime : game->twoPlayerTime);
            for (int p = 0; p < players; ++p) {
                VRNCar* car = game->cars[p];
                EXPECT_EQ(car->lightsOn, night[level - 1] ? 1 : 0);
                // No control is touched, so 200 steps of 0.01, 2.0 in all, only let the car
                // settle. It must come to rest with its wheels down and without having raised an
                // event bit.
                for (int step = 0; step < 200; ++step)
                    ASSERT_TRUE(car->Move(0.01f)) << GetError();
                EXPECT_EQ(car->eventBits, 0u) << "player " << p;
                EXPECT_TRUE(WheelsOnGround(car)) << "player " << p;
            }
        }
    }
}

TEST_F(Game, TwoPlayersStartAcrossTheStartCellFacingY)
{
    Create();
    ASSERT_TRUE(game->StartLevel(1, 2)) << GetError();
    const float cell = game->grid->cellSize;
    // The half cell moves the point from the cell's corner to its middle: index 3 with a cell size
    // of 1000 gives 3500.
    const float cx = (float(game->startCell[0]) + 0.5f) * cell;
    const float cy = (float(game->startCell[1]) + 0.5f) * cell;
    // Player one stands 150 to the low x side of the middle and player two 150 to the high side,
    // 300 apart in the same row.
    const float x[2] = {cx - 150.0f, cx + 150.0f};
    for (int p = 0; p < 2; ++p) {
        yVector3 at;
        game->cars[p]->GetPosition(&at);
        EXPECT_NEAR(at.x, x[p], 1.0f);
        EXPECT_NEAR(at.y, cy, 1.0f);
        EXPECT_NEAR(game->cars[p]->forward.y, 1.0f, 1e-5f);
        EXPECT_EQ(game->cars[p]->other, game->cars[1 - p]);
        // The expected values hold no trace of the start cell, so cameraPosition is relative to
        // the car: 1000 back along y for a car that faces up the y axis.
        EXPECT_NEAR(game->cameraPosition[p].y, -1000.0f, 0.01f);
        EXPECT_NEAR(game->cameraPosition[p].z, 198.91f, 0.01f);
    }
    // Going back to one player on the same level must move car 0 to the middle of the cell and cut
    // its link to the second car.
    ASSERT_TRUE(game->StartLevel(1, 1)) << GetError();
    yVector3 at;
    game->cars[0]->GetPosition(&at);
    EXPECT_NEAR(at.x, cx, 1.0f);
    EXPECT_EQ(game->cars[0]->other, nullptr);
}

TEST_F(Game, TheLoadedLevelIsNotReadAgainAndStartPutsFlagsBack)
{
    Create();
    ASSERT_TRUE(game->StartLevel(2, 1)) << GetError();
    yObjArrayOfSeg* grid = game->grid;
    // The counts are taken before any segment is swapped. Equal counts at the end show that
    // swapping flags out and back neither leaks nor drops a reference.
    const int32_t flagRefs = game->flagSegment[0]->refcount;
    const int32_t takenRefs = game->flagCollectedSegment[0]->refcount;
    // Imitates three collected flags by setting both the mark and the segment in the grid, since
    // the restart has to undo both.
    for (int f = 0; f < 3; ++f) {
        game->collected[f] = 1;
        grid->SetSegment(game->flagI[f], game->flagJ[f], game->flagK[f],
                         game->flagCollectedSegment[f]);
    }
    game->clock = 5000;
    game->collectedCount[0] = 3;
    readBytes = 0;
    ReadProgressHook = CountBytes;
    // EXPECT rather than ASSERT, so that a failed start still reaches the next line and the hook
    // is taken out.
    EXPECT_TRUE(game->StartLevel(2, 1)) << GetError();
    ReadProgressHook = nullptr;
    EXPECT_EQ(readBytes, 0u);
    EXPECT_EQ(game->grid, grid);
    for (int f = 0; f < game->flagCount; ++f) {
        EXPECT_EQ(game->collected[f], 0);
        EXPECT_EQ(grid->Entry(game->flagI[f], game->flagJ[f], game->flagK[f]).segment,
                  game->flagSegment[f]);
    }
    EXPECT_EQ(game->flagSegment[0]->refcount, flagRefs);
    EXPECT_EQ(game->flagCollectedSegment[0]->refcount, takenRefs);
    EXPECT_EQ(game->clock, 0);
    EXPECT_EQ(game->collectedCount[0], 0);
    EXPECT_EQ(game->flagsRemaining, game->flagCount);
}

TEST_F(Game, LevelNumbersOutsideTheCountAreIllegal)
{
    Create();
    // The two numbers next to the legal range 1 to 6 on either side, 0 and 7.
    for (int level : {0, kLevels + 1}) {
        EXPECT_FALSE(game->StartLevel(level, 1));
        EXPECT_EQ(std::string(GetError()), "illegal level: " + std::to_string(level) + "\n");
        EXPECT_FALSE(game->ready);
    }
}

TEST_F(Game, CreateRefusesALevelCountOutsideOneTo255)
{
    // The value is changed inside the loaded main file, so Create sees it without a special file;
    // the last line of the test puts the real count back.
    yResLong* count = Main<yResLong>("vrnlevelcount");
    ASSERT_NE(count, nullptr);
    for (int32_t bad : {0, 256, -1}) {
        count->value = bad;
        VRNGame refused;
        EXPECT_FALSE(refused.Create(&harness.driver, nullptr, App.memoryStack));
        EXPECT_STREQ(GetError(), "level count outside 1..255\n");
        // The refusal has to come before anything is built, so neither a car nor the bubble exists
        // afterwards.
        EXPECT_EQ(refused.cars[0], nullptr);
        EXPECT_EQ(refused.bubble, nullptr);
    }
    // 255 is still legal. Create succeeds although the main file has only six levels, so it judges
    // the number alone and leaves the level files to StartLevel.
    count->value = 255;
    VRNGame most;
    EXPECT_TRUE(most.Create(&harness.driver, nullptr, App.memoryStack)) << GetError();
    count->value = kLevels;
}

TEST_F(Game, AMissingOrTooLongLevelFileFailsAndLeavesTheGameNotReady)
{
    Create();
    // A good level is loaded first, so the checks below show that a failed start clears ready and
    // levelLoaded rather than finding them never set.
    ASSERT_TRUE(game->StartLevel(1, 1)) << GetError();
    yResString* name = Main<yResString>("vrnlevel2");
    ASSERT_NE(name, nullptr);
    // A copy, not a pointer, because the text is overwritten in place.
    const std::string saved = name->text;
    snprintf(name->text, sizeof name->text, "nosuchlevel");
    EXPECT_FALSE(game->StartLevel(2, 1));
    EXPECT_NE(std::string(GetError()).find("nosuchlevel16"), std::string::npos) << GetError();
    EXPECT_FALSE(game->ready);
    EXPECT_FALSE(game->levelLoaded);
    // A name that, joined to the folder, does not fit the path.
    memset(name->text, 'a', 254);
    // The 254 letters and the terminator take 255 bytes, so the name fits its own buffer and only
    // the joined path is too long.
    name->text[254] = 0;
    EXPECT_FALSE(game->StartLevel(2, 1));
    EXPECT_STREQ(GetError(), "level file name too long for level 2\n");
    EXPECT_FALSE(game->levelLoaded);
    snprintf(name->text, sizeof name->text, "%s", saved.c_str());
    // With the name put back the level loads, so the two failures leave nothing behind that blocks
    // a later start.
    EXPECT_TRUE(game->StartLevel(2, 1)) << GetError();
}

}  // namespace

// A game in hand: two players on level 2 with flags taken and the clocks
// running, the cars driven off their start.
class GameState : public Game {
protected:
    void Start(int players)
    {
        Create();
        // A zeroed record selects the manual gearbox for both players. The game keeps using this
        // record after Attach, so a test can change it later.
        memset(&config, 0, sizeof config);
        game->Attach(nullptr, nullptr, nullptr, &config, false);
        ASSERT_TRUE(game->StartLevel(2, players)) << GetError();
        // Marks every second flag: of level 2's eight flags, 0, 2, 4 and 6. The grid segments are
        // left alone, so a restore must derive them from the marks. The counts of 2 and 1 below
        // are plain stored values and need not add up to four.
        for (int f = 0; f < game->flagCount; f += 2)
            game->collected[f] = 1;
        game->collectedCount[0] = 2;
        game->collectedCount[1] = players == 2 ? 1 : 0;
        game->clock = 12345;
        game->preStartTime = -3000;
        game->freeDrive = true;
        for (int p = 0; p < players; ++p) {
            // Full throttle for 50 steps gives the cars a position and motion that a fresh start
            // would not produce.
            game->cars[p]->SetAccelerator(100.0f);
            for (int step = 0; step < 50; ++step)
                ASSERT_TRUE(game->cars[p]->Move(0.01f)) << GetError();
        }
    }
    // A record whose every byte says where it came from.
    static VRNGameState Marked(uint8_t value)
    {
        VRNGameState state;
        memset(&state, value, sizeof state);
        return state;
    }

    VRNConfig config;
};

TEST_F(GameState, StoreRestoreStoreGivesTheSameBytes)
{
    for (int players : {1, 2}) {
        SCOPED_TRACE(players);
        Start(players);
        // Both records begin with the same filler, so bytes that StoreState leaves alone compare
        // equal in the final memcmp.
        VRNGameState first = Marked(0xA5), second = Marked(0xA5);
        game->StoreState(&first);
        EXPECT_EQ(first.valid, 1);
        EXPECT_EQ(first.level, 2);
        EXPECT_EQ(first.players, players);
        EXPECT_EQ(first.unused427[0], 0xA5);
        EXPECT_EQ(first.collectedFlags[game->flagCount], 0xA5);
        // With one player the second car's block must keep the filler; with two it must have been
        // overwritten.
        EXPECT_EQ(first.cars[1].gear == int32_t(0xA5A5A5A5), players == 1);

        // Another level in between, so that the restore loads its own.
        ASSERT_TRUE(game->StartLevel(1, 1)) << GetError();
        ASSERT_TRUE(game->RestoreState(&first)) << GetError();
        EXPECT_TRUE(game->ready);
        EXPECT_EQ(game->currentLevel, 2);
        EXPECT_EQ(game->players, players);
        EXPECT_EQ(game->clock, 12345);
        EXPECT_EQ(game->preStartTime, -3000);
        EXPECT_TRUE(game->freeDrive);
        EXPECT_EQ(game->timeLimit, players == 1 ? game->onePlayerTime : game->twoPlayerTime);
        int remaining = 0;
        for (int f = 0; f < game->flagCount; ++f) {
            EXPECT_EQ(game->collected[f], f % 2 == 0 ? 1 : 0);
            EXPECT_EQ(game->grid->Entry(game->flagI[f], game->flagJ[f], game->flagK[f]).segment,
                      f % 2 == 0 ? game->flagCollectedSegment[f] : game->flagSegment[f]);
            // Counts the odd, untaken flags, four on level 2. The game has to arrive at the same
            // number from the marks, not from the players' counts.
            remaining += f % 2;
        }
        EXPECT_EQ(game->flagsRemaining, remaining);
        for (int p = 0; p < players; ++p) {
            const yVector3 at = game->CameraOffset(p);
            EXPECT_EQ(game->cameraPosition[p].x, at.x);
            EXPECT_NEAR(Length(game->cameraPosition[p] - yVector3{0, 0, at.z}), 1000.0f, 0.01f);
        }
        game->StoreState(&second);
        EXPECT_EQ(0, memcmp(&first, &second, sizeof first));
        // Start creates a new game in each pass, so the old one is deleted here; the null pointer
        // keeps TearDown from deleting it twice.
        delete game;
        game = nullptr;
    }
}

TEST_F(GameState, AGameNotReadyWritesOnlyTheValidByteAndIsNotRestored)
{
    Create();
    VRNGameState state = Marked(0x5A);
    game->StoreState(&state);
    VRNGameState expected = Marked(0x5A);
    // The filler everywhere else proves that no other byte was written.
    expected.valid = 0;
    EXPECT_EQ(0, memcmp(&state, &expected, sizeof state));
    EXPECT_FALSE(game->RestoreState(&state));
    EXPECT_STREQ(GetError(), "invalid game state\n");
    EXPECT_FALSE(game->ready);
}

TEST_F(GameState, OnePlayerLeavesPlayerTwosCountAtZero)
{
    Start(1);
    VRNGameState state = Marked(0);
    game->StoreState(&state);
    // A count that a one-player record should not carry; the restore has to ignore it instead of
    // copying it.
    state.collectedCount[1] = 9;
    ASSERT_TRUE(game->RestoreState(&state)) << GetError();
    EXPECT_EQ(game->collectedCount[0], 2);
    EXPECT_EQ(game->collectedCount[1], 0);
}

TEST_F(GameState, TheGearboxComesFromTheConfiguration)
{
    Start(2);
    config.automaticGearbox[0] = 1;
    VRNGameState state = Marked(0);
    game->cars[0]->SetAutomatic(true);
    game->StoreState(&state);
    // The record was stored with car 0 on automatic. In the pass with 0 the configuration says
    // manual for that car and must win over the record.
    for (uint8_t first : {0, 1}) {
        config.automaticGearbox[0] = first;
        config.automaticGearbox[1] = uint8_t(1 - first);
        ASSERT_TRUE(game->RestoreState(&state)) << GetError();
        EXPECT_EQ(game->cars[0]->automatic, first == 1);
        EXPECT_EQ(game->cars[1]->automatic, first == 0);
    }
}

TEST_F(GameState, RecordsThatCanNotBePlayedAreRefused)
{
    Start(2);
    VRNGameState good = Marked(0);
    game->StoreState(&good);
    // Each row spoils one field of a good record and names the exact error. The last row has a
    // valid first car, so the check must reach the second one too.
    const struct {
        const char* what;
        void (*spoil)(VRNGameState*);
        const char* error;
    } rows[] = {
        {"no players", [](VRNGameState* s) { s->players = 0; }, "invalid game state\n"},
        {"three players", [](VRNGameState* s) { s->players = 3; }, "invalid game state\n"},
        {"level 0", [](VRNGameState* s) { s->level = 0; }, "illegal level: 0\n"},
        {"level past the count", [](VRNGameState* s) { s->level = kLevels + 1; },
         "illegal level: 7\n"},
        {"car 1 in gear 9", [](VRNGameState* s) { s->cars[0].gear = 9; },
         "invalid car state (gear 9)\n"},
        {"car 2 in gear 9", [](VRNGameState* s) { s->cars[1].gear = 9; },
         "invalid car state (gear 9)\n"},
    };
    for (const auto& row : rows) {
        // Makes the game ready again before each case, so that ready being false afterwards is the
        // work of the refusal.
        ASSERT_TRUE(game->RestoreState(&good)) << GetError();
        VRNGameState bad = good;
        row.spoil(&bad);
        EXPECT_FALSE(game->RestoreState(&bad)) << row.what;
        EXPECT_STREQ(GetError(), row.error) << row.what;
        EXPECT_FALSE(game->ready) << row.what;
    }
}
