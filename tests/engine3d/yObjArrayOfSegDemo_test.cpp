// Golden frames of the demo level that the data builder makes: the bridge
// crossing from above, the cutting seen from below the bridge (the bridge
// drawn first, the road after it), and a forest whose trees stand on their
// cells in painter's order.
#include "engine3d/yObjArrayOfSeg.h"
#include "tests/engine3d/yBuiltLevelKit.h"

namespace {

class DemoLevel : public yBuiltLevel {
protected:
    void SetUp() override
    {
        yBuiltLevel::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(Open("demo16.yrc"));
        grid = Find<yObjArrayOfSeg>("oas", "obj_arrayofseg");
        ASSERT_NE(grid, nullptr);
    }
    // The grid alone over a sky-blue canvas.
    ::testing::AssertionResult Frame(const char* name, yVector3 eye, yVector3 target)
    {
        yCamera camera;
        PlayerCamera(&camera, grid, eye, target);
        return MatchesFrame(&camera, name, 0x7D1B);
    }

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
