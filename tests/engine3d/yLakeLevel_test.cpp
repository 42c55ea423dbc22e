// Golden frames of the lake level that the data builder makes: its roads,
// walls and lake under the day sky, and the lake seen from above and from
// below the water by day and, from the night level, under the stars. The sky
// is drawn first, then the grid, as the player's view does.
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSky.h"
#include "tests/engine3d/yBuiltLevelKit.h"
#include "tests/engine3d/yObjTestSupport.h"

namespace {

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

class LakeLevel : public yBuiltLevel {
protected:
    // The level by day (lake16) or by night (lakenight16, whose sky has
    // stars), as the game finds its sky and grid.
    ::testing::AssertionResult OpenLake(bool byNight)
    {
        ::testing::AssertionResult opened = Open(byNight ? "lakenight16.yrc" : "lake16.yrc");
        if (!opened)
            return opened;
        view.grid = Find<yObject>("oas", "obj_arrayofseg");
        view.sky = Find<yObject>("sky", byNight ? "obj_sky_with_stars" : "obj_sky");
        if (!view.grid || !view.sky)
            return ::testing::AssertionFailure() << "no sky or grid in the lake level";
        return ::testing::AssertionSuccess();
    }
    // The player's view; by night the sun is low and dim.
    void LakeCamera(yCamera* camera, bool byNight, yVector3 eye, yVector3 target)
    {
        PlayerCamera(camera, &view, eye, target);
        camera->near = 10.0f;
        if (byNight) {
            camera->brightFacing = 34.0f;
            camera->brightSide = 22.0f;
            camera->brightAway = 14.0f;
        }
    }
    // The view against its golden picture; beside it, the same view over
    // another background is the same picture: sky and ground drew every
    // pixel.
    ::testing::AssertionResult Frame(const char* name, bool byNight, yVector3 eye, yVector3 target)
    {
        frame.clear();
        ::testing::AssertionResult opened = OpenLake(byNight);
        if (!opened)
            return opened;
        yCamera camera;
        LakeCamera(&camera, byNight, eye, target);
        ::testing::AssertionResult matches = MatchesFrame(&camera, name, 0);
        if (!matches)
            return matches;
        frame.assign(canvas.Pixels(), canvas.Pixels() + kWidth * kHeight);
        yCamera again;
        LakeCamera(&again, byNight, eye, target);
        canvas.region->Clear(0xFFFF);
        if (again.Render() != 1)
            return ::testing::AssertionFailure() << GetError();
        for (int i = 0; i < kWidth * kHeight; i++) {
            if (canvas.Pixels()[i] != frame[i])
                return ::testing::AssertionFailure() << name << ": background left at ("
                                                     << i % kWidth << ", " << i / kWidth << ")";
        }
        return ::testing::AssertionSuccess();
    }
    // From under water: the top row is the water surface seen from below,
    // and nothing but it and the ground under water shows (every pixel a
    // shade of the one material or the other).
    ::testing::AssertionResult ShowsWaterFromBelow(const char* name)
    {
        const uint16_t* shades = driver.GetShadeTable();
        auto* surface = Find<yResTexture>("waterbottom", "texture");
        auto* bed = Find<yResTexture>("lakebed", "texture");
        if (frame.empty() || !shades || !surface || !bed)
            return ::testing::AssertionFailure() << name << ": no frame, shades or materials";
        auto isShadeOf = [&](uint16_t pixel, uint32_t color) {
            for (int level = 0; level < kShadeLevels; level++) {
                if (shades[level * 65536 + color] == pixel)
                    return true;
            }
            return false;
        };
        for (int i = 0; i < kWidth * kHeight; i++) {
            bool water = isShadeOf(frame[i], surface->color);
            if (i < kWidth ? !water : !water && !isShadeOf(frame[i], bed->color))
                return ::testing::AssertionFailure()
                       << name << ": pixel 0x" << std::hex << frame[i] << std::dec << " at ("
                       << i % kWidth << ", " << i / kWidth << ") is not "
                       << (i < kWidth ? "water" : "water or lake bed");
        }
        return ::testing::AssertionSuccess();
    }

    yView view;
    std::vector<uint16_t> frame;  // the last Frame's picture, when it was right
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
    EXPECT_TRUE(ShowsWaterFromBelow("lake_below_day"));
    EXPECT_TRUE(Frame("lake_above_night", true, aboveEye, aboveTarget));
    EXPECT_TRUE(Frame("lake_below_night", true, belowEye, belowTarget));
    EXPECT_TRUE(ShowsWaterFromBelow("lake_below_night"));
}

}  // namespace
