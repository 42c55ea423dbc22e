// The level map over the builder's demo level (64 x 64 cells) on a memory
// screen: the fit by pixel aspect and the cell mapping with its half-cell
// correction, the flag and car marks in both blink phases, the blink on the
// game clock, and cars and grids far out of the usual range.
#include "game/core/VRNMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNGame.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yRegion.h"
#include "lib/res/yResManager.h"
#include "tests/support/VRNCoreSet.h"
#include "tests/support/yGolden.h"

namespace {

constexpr int kLeft = 120;  // the map window's place on the 640 x 400 screen
constexpr uint16_t kBackground = 0x7D1B;

class LevelMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Open(640, 400, VARNELO_RES_DIR, "vrn6416.yrc")) << GetError();
        game = new VRNGame;
        ASSERT_TRUE(game->Create(&harness.driver, nullptr, App.memoryStack)) << GetError();
        ASSERT_TRUE(CreateResManager(&level, &harness.driver, nullptr)) << GetError();
        ASSERT_TRUE(level->LoadResFile(VARNELO_RES_DIR "/demo16.yrc", nullptr)) << GetError();
        yRes* res = level->FindRes("oas", "obj_arrayofseg");
        ASSERT_NE(res, nullptr);
        res->refcount--;
        game->grid = static_cast<yObjArrayOfSeg*>(res);
        ASSERT_EQ(game->grid->size, 64);
        root = new yWindow;
        ASSERT_TRUE(root->Create(nullptr, 0, 0, 640, 400, 0, 0, harness.screen)) << GetError();
        PlaceCar(0, 0);
    }
    void TearDown() override
    {
        if (window) {
            window->Close();
            delete window;
        }
        if (root) {
            root->Close();
            delete root;
        }
        delete map;
        game->grid = nullptr;
        delete game;
        if (level) {
            level->Done();
            delete level;
        }
        harness.Close();
    }
    // The car's cell (i, j) of the demo grid, at the cell's middle.
    void PlaceCar(float i, float j)
    {
        const float cell = game->grid->cellSize * 0.01f;
        game->cars[0]->position = {(i + 0.5f) * cell, (j + 0.5f) * cell, 1.0f};
    }
    void Open(int width = 640, int height = 400)
    {
        map = new VRNMap;
        ASSERT_TRUE(map->Create(width, height, &harness.driver, game->grid, kBackground))
            << GetError();
        window = new VRNMapWindow;
        ASSERT_TRUE(window->Create(root, kLeft, 0, game, map, 0)) << GetError();
    }
    // One step of the window at game time t, then the screen's pixel.
    void Step(int32_t t)
    {
        game->clock = t;
        bool handled = false;
        int key = 0;
        ASSERT_TRUE(root->DispatchInput(0, 0, true, 0, &handled, &key));
        root->Update();
    }
    uint16_t At(int x, int y) const
    {
        return harness.driver.GetScreenPixels()[y * 640 + kLeft + x];
    }
    uint16_t Rgb(uint32_t rgb)
    {
        const yRGBColor c = {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255};
        return uint16_t(harness.driver.ColorToPixel(&c));
    }
    // The colour of the cell-sized box di, dj cells from the mark's place
    // of grid cell (i, j): its top-left pixel and its bottom-right one.
    bool CellIs(int i, int j, uint16_t pixel, int di = 0, int dj = 0)
    {
        const int w = window->cellWidth, h = window->cellHeight;
        const int x = window->CellX(i) + di * w, y = window->CellY(j) - dj * h;
        return At(x, y) == pixel && At(x + w - 1, y + h - 1) == pixel;
    }
    void AddFlag(int i, int j, bool done)
    {
        const int f = game->flagCount++;
        game->flagI[f] = i;
        game->flagJ[f] = j;
        game->collected[f] = done;
    }

    VRNCoreHarness harness;
    VRNGame* game = nullptr;
    yResManager* level = nullptr;
    yWindow* root = nullptr;
    VRNMap* map = nullptr;
    VRNMapWindow* window = nullptr;
};

TEST_F(LevelMap, AWideFrameGivesASquareMapWithItsCellMapping)
{
    Open();
    EXPECT_EQ(map->width, 400);
    EXPECT_EQ(map->height, 400);
    EXPECT_EQ(map->bitmap->GetWidth(), 368);
    EXPECT_EQ(map->bitmap->GetHeight(), 368);
    EXPECT_EQ(window->GetWidth(), 400);
    EXPECT_EQ(window->bitmapX, 16);
    EXPECT_EQ(window->bitmapY, 16);
    EXPECT_EQ(window->scaleX, 376832);
    EXPECT_EQ(window->cellWidth, 6);
    EXPECT_EQ(window->originX, 1040384);
    EXPECT_EQ(window->CellX(0), 15);
    EXPECT_EQ(window->CellX(63), 378);
    EXPECT_EQ(window->CellY(63), 15);  // y runs upwards
    EXPECT_EQ(window->CellY(0), 378);
    Step(0);
    const uint16_t frame = Rgb(VRNMapWindow::kFrameRGB);
    for (int x : {0, 15, 384, 399})
        EXPECT_EQ(At(x, 200), frame) << x;
    for (int y : {0, 15, 384, 399})
        EXPECT_EQ(At(200, y), frame) << y;
    EXPECT_NE(At(16, 200), frame);
    EXPECT_NE(At(383, 200), frame);
}

TEST_F(LevelMap, FitsByPixelAspect)
{
    struct Case {
        int width, height;
        float aspect;
        int mapWidth, mapHeight;
    } const cases[] = {
        {640, 400, 1.0f, 400, 400}, {300, 400, 1.0f, 300, 300}, {640, 400, 1.25f, 500, 400},
        {400, 400, 2.0f, 400, 200}, {100, 100, 0.5f, 50, 100},
    };
    for (const Case& c : cases) {
        harness.driver.SetPixelAspect(c.aspect);
        VRNMap m;
        ASSERT_TRUE(m.Create(c.width, c.height, &harness.driver, game->grid, kBackground));
        EXPECT_EQ(m.width, c.mapWidth) << c.width << "x" << c.height << " " << c.aspect;
        EXPECT_EQ(m.height, c.mapHeight) << c.width << "x" << c.height << " " << c.aspect;
        EXPECT_EQ(m.bitmap->GetWidth(), int(c.mapWidth * 0.92f));
    }
}

TEST_F(LevelMap, FlagsAndCarInBothPhases)
{
    AddFlag(10, 20, false);
    AddFlag(40, 30, true);
    game->flagsRemaining = 1;
    PlaceCar(32, 50);
    Open();
    const uint16_t flag = Rgb(VRNMapWindow::kFlagRGB), done = Rgb(VRNMapWindow::kCollectedRGB),
                   car = Rgb(VRNMapWindow::kCarRGB);
    EXPECT_EQ(window->carX, window->CellX(32));
    EXPECT_EQ(window->carY, window->CellY(50));
    for (bool phase : {false, true}) {
        SCOPED_TRACE(phase ? "large" : "small");
        Step(phase ? 250 : 0);
        ASSERT_EQ(window->blink, phase);
        // A flag to find: its cell when small, the ring around it when large.
        EXPECT_EQ(CellIs(10, 20, flag), !phase);
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj)
                if (di || dj) {
                    EXPECT_EQ(CellIs(10, 20, flag, di, dj), phase) << di << "," << dj;
                }
        // A collected flag: always the ring, its middle open.
        EXPECT_FALSE(CellIs(40, 30, done));
        for (int di = -1; di <= 1; ++di)
            for (int dj = -1; dj <= 1; ++dj)
                if (di || dj) {
                    EXPECT_TRUE(CellIs(40, 30, done, di, dj)) << di << "," << dj;
                }
        // The car: its cell, or a cross of two-cell arms with the cell open.
        EXPECT_EQ(CellIs(32, 50, car), !phase);
        for (int d : {-2, -1, 1, 2}) {
            EXPECT_EQ(CellIs(32, 50, car, d, 0), phase) << d;
            EXPECT_EQ(CellIs(32, 50, car, 0, d), phase) << d;
        }
        EXPECT_FALSE(CellIs(32, 50, car, 1, 1));
        EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden",
                                  phase ? "map_demo_large" : "map_demo_small",
                                  harness.driver.GetScreenPixels(), 640, 400));
    }
}

TEST_F(LevelMap, AllCollectedDrawsEveryFlagHollowInBothPhases)
{
    for (int f = 0; f < 5; ++f)
        AddFlag(8 + 10 * f, 8 + 9 * f, true);
    game->flagsRemaining = 0;
    Open();
    const uint16_t done = Rgb(VRNMapWindow::kCollectedRGB), flag = Rgb(VRNMapWindow::kFlagRGB);
    for (int32_t t : {0, 250, 500}) {
        Step(t);
        for (int f = 0; f < 5; ++f) {
            EXPECT_FALSE(CellIs(8 + 10 * f, 8 + 9 * f, done)) << t;
            EXPECT_TRUE(CellIs(8 + 10 * f, 8 + 9 * f, done, -1, 0)) << t;
            EXPECT_TRUE(CellIs(8 + 10 * f, 8 + 9 * f, done, 1, 1)) << t;
        }
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 400; ++x)
                ASSERT_NE(At(x, y), flag) << x << "," << y;
    }
}

TEST_F(LevelMap, TheBlinkFollowsTheGameClock)
{
    Open();
    Step(0);
    EXPECT_FALSE(window->blink);
    Step(249);
    EXPECT_FALSE(window->blink);
    Step(250);
    EXPECT_TRUE(window->blink);
    // Real time may pass: without the game clock moving nothing changes.
    for (int k = 0; k < 3; ++k) {
        Step(250);
        EXPECT_TRUE(window->blink);
    }
    Step(499);
    EXPECT_TRUE(window->blink);
    Step(500);
    EXPECT_FALSE(window->blink);
    Step(750);
    EXPECT_TRUE(window->blink);
    // A clock set back (a restored game) turns the blink off at once.
    Step(100);
    EXPECT_FALSE(window->blink);
    EXPECT_EQ(window->blinkTime, 100);
    Step(349);
    EXPECT_FALSE(window->blink);
    Step(350);
    EXPECT_TRUE(window->blink);
}

TEST_F(LevelMap, ACarOutsideTheGridIsClipped)
{
    const std::vector<float> places = {-1.0f, -3.0f, -1e30f, 1e30f, 64.0f, 70.0f};
    Open();
    for (size_t n = 0; n < places.size(); ++n) {
        const float i = places[n];
        SCOPED_TRACE(i);
        harness.screen->Clear(0);
        root->InvalidateAll();
        PlaceCar(i, i);
        Step(250 * int(n));  // the phase alternates from place to place
        const uint16_t* pixels = harness.driver.GetScreenPixels();
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 640; ++x)
                if (x < kLeft || x >= kLeft + 400) {
                    ASSERT_EQ(pixels[y * 640 + x], 0) << x << "," << y;
                }
        }
    }
    PlaceCar(-1.0f, 10.0f);
    Step(10000);
    EXPECT_EQ(window->carX, window->CellX(-1));
    EXPECT_LT(window->carX, 15);
}

TEST_F(LevelMap, OnePixelCellsOfAHugeGrid)
{
    // The picture comes from the demo grid; the window maps a grid of 4096
    // cells onto a 92-pixel bitmap, every cell one pixel.
    Open(100, 100);
    window->Close();
    delete window;
    yObjArrayOfSeg* demo = game->grid;
    yObjArrayOfSeg huge;
    huge.size = 4096;
    huge.cellSize = demo->cellSize;
    game->grid = &huge;
    AddFlag(2000, 2000, false);
    AddFlag(4095, 0, true);
    game->flagsRemaining = 1;
    PlaceCar(-1e30f, 1e30f);  // clipped beyond the top-left corner
    window = new VRNMapWindow;
    ASSERT_TRUE(window->Create(root, kLeft, 0, game, map, 0)) << GetError();
    EXPECT_EQ(window->cellWidth, 1);
    EXPECT_EQ(window->cellHeight, 1);
    const uint16_t flag = Rgb(VRNMapWindow::kFlagRGB), done = Rgb(VRNMapWindow::kCollectedRGB);
    Step(0);
    const int x = window->CellX(2000), y = window->CellY(2000);
    EXPECT_EQ(At(x, y), flag);
    Step(250);
    EXPECT_NE(At(x, y), flag);
    for (int d : {-1, 0, 1}) {
        EXPECT_EQ(At(x + d, y - 1), flag);
        EXPECT_EQ(At(x + d, y + 1), flag);
    }
    EXPECT_EQ(At(x - 1, y), flag);
    EXPECT_EQ(At(window->CellX(4095) - 1, window->CellY(0)), done);
    window->Close();
    delete window;
    window = nullptr;
    huge.size = 0;
    game->grid = demo;
}

}  // namespace
