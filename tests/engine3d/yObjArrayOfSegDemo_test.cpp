// Golden frames of the demo level that the data builder makes: the bridge
// crossing from above, the cutting seen from below the bridge (the bridge
// drawn first, the road after it), and a forest whose trees stand on their
// cells in painter's order.
#include <gtest/gtest.h>

#include <string>

#include "engine3d/yCamera.h"
#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResManager.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
const char* const kGolden = VARNELO_TEST_DATA_DIR "/golden";

class DemoLevel : public testing::Test {
protected:
    void SetUp() override
    {
#ifndef VARNELO_RES_DIR
        GTEST_SKIP() << "no resource folder of the data builder";
#else
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(canvas.Init(&driver, kWidth, kHeight));
        ASSERT_TRUE(stack.Create(1 << 18));
        InstallEngineTypes();
        ASSERT_TRUE(CreateResManager(&manager, &driver, nullptr));
        yResFile* file = nullptr;
        ASSERT_TRUE(manager->LoadResFile(VARNELO_RES_DIR "/demo16.yrc", &file)) << GetError();
        grid = static_cast<yObjArrayOfSeg*>(manager->FindRes("oas", "obj_arrayofseg"));
        ASSERT_NE(grid, nullptr);
        grid->refcount--;
#endif
    }
    void TearDown() override
    {
        if (manager) {
            manager->Done();
            delete manager;
        }
        stack.Done();
    }
    // As the player's view at a visibility of 400 m, with the level's sun.
    ::testing::AssertionResult Frame(const char* name, yVector3 eye, yVector3 target)
    {
        yCamera camera;
        camera.memoryStack = &stack;
        camera.target = canvas.region;
        camera.root = grid;
        camera.centreX = kWidth / 2;
        camera.centreY = kHeight / 2;
        camera.scaleX = camera.scaleY = kWidth / 2;
        camera.detailDistance = 400.0f * 50.0f;
        camera.textureDistance = 400.0f * 70.0f;
        camera.visibleArea = 40.0f * 40.0f;
        camera.light = {-0.2f, -0.5f, 1.0f};
        camera.position = eye;
        camera.viewDirection = target - eye;
        canvas.region->Clear(0x7D1B);  // a sky blue
        if (camera.Render() != 1)
            return ::testing::AssertionFailure() << GetError();
        return MatchesGolden(kGolden, name, canvas.Pixels(), kWidth, kHeight);
    }

    yGraphics16Mem driver;
    yTestCanvas canvas;
    yMemoryStack stack;
    yResManager* manager = nullptr;
    yObjArrayOfSeg* grid = nullptr;
};

TEST_F(DemoLevel, CrossingFromAbove)
{
    EXPECT_TRUE(Frame("grid_demo_above", {28500, 25500, 2500}, {32500, 32500, 400}));
}

TEST_F(DemoLevel, CuttingFromBelowTheBridge)
{
    // The eye stands in the cutting, 2 m over the road and below the deck.
    EXPECT_TRUE(Frame("grid_demo_below", {32500, 30500, 300}, {32500, 38000, 380}));
    EXPECT_LT(300.0f, grid->Entry(32, 32, 1).floor);
}

TEST_F(DemoLevel, ForestFromTheHill)
{
    EXPECT_TRUE(Frame("grid_demo_forest", {14000, 14000, 2500}, {20000, 22000, 300}));
}

}  // namespace
