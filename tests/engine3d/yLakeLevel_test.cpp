// Golden frames of the lake level that the data builder makes: its roads,
// walls and lake under the day sky, and the lake seen from above and from
// below the water by day and, from the night level, under the stars. The sky
// is drawn first, then the grid, as the player's view does.
#include <gtest/gtest.h>

#include <string>

#include "engine3d/yCamera.h"
#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSky.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResManager.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
const char* const kGolden = VARNELO_TEST_DATA_DIR "/golden";

// The sky, then the grid, through the same view.
class yView : public yDrawOnlyObject {
public:
    const char* GetTypeName() override { return "obj_view"; }
    int Visualize(yCamera* camera, yTransObj* toCamera) override
    {
        return sky->Visualize(camera, toCamera) && grid->Visualize(camera, toCamera);
    }
    yObject* sky = nullptr;
    yObject* grid = nullptr;
};

class LakeLevel : public testing::Test {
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
#endif
    }
    void TearDown() override
    {
        Release();
        stack.Done();
    }
    void Release()
    {
        if (manager) {
            manager->Done();
            delete manager;
        }
        manager = nullptr;
    }
    // The level by day (lake16) or by night (lakenight16, whose sky has
    // stars), as the game finds its sky and grid.
    ::testing::AssertionResult Open(bool byNight)
    {
        Release();
        std::string path = std::string(VARNELO_RES_DIR) + (byNight ? "/lakenight16.yrc" : "/lake16.yrc");
        yResFile* file = nullptr;
        if (!CreateResManager(&manager, &driver, nullptr) ||
            !manager->LoadResFile(path.c_str(), &file))
            return ::testing::AssertionFailure() << GetError();
        view.grid = Find("oas", "obj_arrayofseg");
        view.sky = Find("sky", byNight ? "obj_sky_with_stars" : "obj_sky");
        if (!view.grid || !view.sky)
            return ::testing::AssertionFailure() << "no sky or grid in " << path;
        return ::testing::AssertionSuccess();
    }
    yObject* Find(const char* name, const char* type)
    {
        yRes* res = manager->FindRes(name, type);
        if (res)
            res->refcount--;
        return static_cast<yObject*>(res);
    }
    // The player's view at a visibility of 400 m; by night the sun is low
    // and dim.
    ::testing::AssertionResult Frame(const char* name, bool byNight, yVector3 eye,
                                     yVector3 target)
    {
        ::testing::AssertionResult opened = Open(byNight);
        if (!opened)
            return opened;
        yCamera camera;
        camera.memoryStack = &stack;
        camera.target = canvas.region;
        camera.root = &view;
        camera.centreX = kWidth / 2;
        camera.centreY = kHeight / 2;
        camera.scaleX = camera.scaleY = kWidth / 2;
        camera.near = 10.0f;
        camera.detailDistance = 400.0f * 50.0f;
        camera.textureDistance = 400.0f * 70.0f;
        camera.visibleArea = 40.0f * 40.0f;
        camera.light = {-0.2f, -0.5f, 1.0f};
        if (byNight) {
            camera.brightFacing = 34.0f;
            camera.brightSide = 22.0f;
            camera.brightAway = 14.0f;
        }
        camera.position = eye;
        camera.viewDirection = target - eye;
        canvas.region->Clear(0);
        if (camera.Render() != 1)
            return ::testing::AssertionFailure() << GetError();
        return MatchesGolden(kGolden, name, canvas.Pixels(), kWidth, kHeight);
    }

    yGraphics16Mem driver;
    yTestCanvas canvas;
    yMemoryStack stack;
    yResManager* manager = nullptr;
    yView view;
};

TEST_F(LakeLevel, RoadsAndWallsByDay)
{
    EXPECT_TRUE(Frame("lake_roads_walls_day", false, {9000, 18000, 1000}, {13000, 20500, 450}));
}

TEST_F(LakeLevel, LakeFromAboveAndBelowByDayAndNight)
{
    // From the western shore over the water; then 1 m under the surface,
    // 2 m above the bed, looking across to the far bank.
    const yVector3 aboveEye = {11500, 2500, 1300}, aboveTarget = {18000, 7000, 300};
    const yVector3 belowEye = {16000, 5000, 120}, belowTarget = {19500, 8500, 330};
    EXPECT_TRUE(Frame("lake_above_day", false, aboveEye, aboveTarget));
    EXPECT_TRUE(Frame("lake_below_day", false, belowEye, belowTarget));
    EXPECT_TRUE(Frame("lake_above_night", true, aboveEye, aboveTarget));
    EXPECT_TRUE(Frame("lake_below_night", true, belowEye, belowTarget));
}

}  // namespace
