// Each of the game's levels in golden pictures: its map as the grid draws
// it, its start for one player from the car and from the chase camera
// behind it, after the car has settled, and two views of its landscape: over
// the forests or the town of the middle, and along a bridge where a road
// crosses water (the levels without water: over another forest). Night
// levels are drawn without the headlights, which the player's view adds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNCar.h"
#include "game/core/VRNGame.h"
#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "tests/game/core/levels/VRNGameLevels.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"
#include "tools/VRNRenderLevel.h"

namespace {

constexpr int kLevels = kGameLevels;
constexpr int kViewWidth = 240;
constexpr int kViewHeight = 180;

using LevelPictures = VRNGameLevelTest;

// Puts a view into the left (0) or right (1) half of a sheet of two.
void PutOnSheet(std::vector<uint16_t>* sheet, yTestCanvas& view, int half)
{
    for (int y = 0; y < kViewHeight; ++y)
        memcpy(&(*sheet)[size_t(y) * kViewWidth * 2 + size_t(half) * kViewWidth],
               &view.Pixels()[y * kViewWidth], kViewWidth * 2);
}

// Eye and target per level and view, in centimetres: x, y and the height
// over the ground below each.
struct yLandscapeView {
    float eye[3], target[3];
};
const yLandscapeView kLandscape[kLevels][2] = {
    {{{5000, 5000, 1500}, {16000, 16000, 0}}, {{10500, 11000, 250}, {10500, 22000, 200}}},
    {{{6000, 6000, 1500}, {22000, 22000, 0}}, {{21500, 13000, 250}, {21500, 26000, 100}}},
    {{{6000, 6000, 1500}, {22000, 22000, 0}}, {{17500, 10000, 250}, {17500, 28000, 200}}},
    {{{16000, 16000, 1500}, {36000, 36000, 0}}, {{11500, 22000, 250}, {11500, 36000, 100}}},
    {{{16000, 16000, 1500}, {36000, 36000, 0}}, {{33500, 6000, 250}, {33500, 20000, 100}}},
    {{{24000, 24000, 1500}, {48000, 48000, 0}}, {{43500, 32000, 250}, {43500, 46000, 100}}},
};

// The first layer's height at the vertex nearest below a scene position.
float Ground(yObjArrayOfSeg* grid, float x, float y)
{
    const int i = std::clamp(int(x / grid->cellSize), 0, grid->size);
    const int j = std::clamp(int(y / grid->cellSize), 0, grid->size);
    return grid->Entry(i, j, 0).height;
}

TEST_F(LevelPictures, EachLevelsLandscapeViews)
{
    yTestCanvas view;
    ASSERT_TRUE(view.Init(&harness.driver, kViewWidth, kViewHeight));
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(game->StartLevel(level, 1)) << GetError();
        yObjArrayOfSeg* grid = game->grid;
        std::vector<uint16_t> sheet(size_t(kViewWidth * 2) * kViewHeight);
        for (int v = 0; v < 2; ++v) {
            const yLandscapeView& at = kLandscape[level - 1][v];
            VRNLevelView look;
            look.eye = {at.eye[0], at.eye[1], Ground(grid, at.eye[0], at.eye[1]) + at.eye[2]};
            look.target = {at.target[0], at.target[1],
                           Ground(grid, at.target[0], at.target[1]) + at.target[2]};
            look.background = game->inWaterColour;
            ASSERT_TRUE(RenderLevelView(game->levelResources, grid, look, view.bitmap))
                << GetError();
            PutOnSheet(&sheet, view, v);
        }
        EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden",
                                  "level" + std::to_string(level) + "_landscape", sheet.data(),
                                  kViewWidth * 2, kViewHeight));
    }
}

TEST_F(LevelPictures, EachLevelsMapAndStartViews)
{
    yTestCanvas view;
    ASSERT_TRUE(view.Init(&harness.driver, kViewWidth, kViewHeight));
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_TRUE(game->StartLevel(level, 1)) << GetError();
        yObjArrayOfSeg* grid = game->grid;
        const int n = grid->size;
        yTestCanvas map;
        ASSERT_TRUE(map.Init(&harness.driver, n, n));
        ASSERT_TRUE(grid->DrawMap(map.bitmap, game->mapBackground)) << GetError();
        EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden",
                                  "level" + std::to_string(level) + "_map", map.Pixels(), n, n));

        VRNCar* car = game->cars[0];
        for (int step = 0; step < 100; ++step)
            ASSERT_TRUE(car->Move(0.01f)) << GetError();
        yVector3 at;
        car->GetPosition(&at);
        // As the player's view puts its camera: from the car's reference
        // point ahead, its own car not drawn; from the chase camera's
        // offset at the car, the car in the grid.
        VRNLevelView views[2];
        views[0].eye = at;
        views[0].target = at + car->forward * 1000.0f;
        views[1].eye = at + game->cameraPosition[0];
        views[1].target = at;
        std::vector<uint16_t> sheet(size_t(kViewWidth * 2) * kViewHeight);
        for (int v = 0; v < 2; ++v) {
            if (v == 1)
                grid->SetDynamicObject(car->sceneObject, &at, 240.0f, &car->right, &car->forward,
                                       &car->up);
            views[v].background = game->inWaterColour;
            ASSERT_TRUE(RenderLevelView(game->levelResources, grid, views[v], view.bitmap))
                << GetError();
            PutOnSheet(&sheet, view, v);
        }
        grid->ClearDynamicObjects();
        EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden",
                                  "level" + std::to_string(level) + "_start", sheet.data(),
                                  kViewWidth * 2, kViewHeight));
    }
}

}  // namespace
