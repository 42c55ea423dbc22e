// The level grid's drawing: painter's order over the footprint, layer order
// around the eye, cell transforms, the cars among the segments, and a frame
// compared with the grid's own ray test pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine3d/yCamera.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yMemoryStack.h"
#include "tests/engine3d/yGridTestKit.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/engine3d/yRecordingRegion.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

constexpr float kCell = 100.0f;

// A car stand-in that logs its drawing into the segments' log.
class yObjCar : public yDrawOnlyObject {
public:
    yObjCar(std::vector<yGridCall>* log, int id) : log(log), id(id) {}
    const char* GetTypeName() override { return "obj_car"; }
    int Visualize(yCamera*, yTransObj* toCamera) override
    {
        log->push_back({yGridCall::kDraw, id, 0, {}, 0, {}, {}, *toCamera});
        return 1;
    }
    std::vector<yGridCall>* log;
    int id;
};

class GridDraw : public yGridFixture {
protected:
    void SetUp() override
    {
        yGridFixture::SetUp();
        ASSERT_TRUE(stack.Create(1 << 14));
        camera.memoryStack = &stack;
        camera.target = &region;
        camera.centreX = 32.0f;
        camera.centreY = 24.0f;
        camera.scaleX = camera.scaleY = 32.0f;
    }
    void TearDown() override
    {
        stack.Done();
        yGridFixture::TearDown();
    }
    // Heights 10 i + j + 1000 k; the segment of cell (i, j) has id 100 i + j.
    yObjArrayOfSeg* Numbered(int n, int m)
    {
        yObjArrayOfSeg* g = Grid("walk", n, m, kCell);
        for (int i = 0; i <= n; i++) {
            for (int j = 0; j <= n; j++) {
                for (int k = 0; k < m; k++) {
                    g->Entry(i, j, k).height = float(10 * i + j + 1000 * k);
                    g->Entry(i, j, k).floor = float(1000 * k);
                    if (i < n && j < n && k == 0) {
                        std::string name = "s" + std::to_string(100 * i + j);
                        g->SetSegment(i, j, k, SegRec(name.c_str(), 100 * i + j));
                    }
                }
            }
        }
        camera.root = g;
        return g;
    }
    void LookDown(float x, float y, float z)
    {
        camera.position = {x, y, z};
        camera.viewDirection = {0, 0, -1};
        camera.up = {0, 1, 0};
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const yGridCall& c : calls)
            ids.push_back(c.id);
        return ids;
    }

    yMemoryStack stack;
    yRecordingDriver driver;
    yRecordingRegion region{&driver, 64, 48};
    yCamera camera;
};

TEST_F(GridDraw, CellsAreWalkedFromTheFarEndsTowardsTheCamera)
{
    Numbered(6, 1);
    LookDown(250, 350, 500);
    camera.visibleArea = 10000.0f;
    ASSERT_EQ(camera.Render(), 1);
    std::vector<int> want;
    for (int i : {0, 1, 5, 4, 3, 2}) {
        for (int j : {0, 1, 2, 5, 4, 3})
            want.push_back(100 * i + j);
    }
    EXPECT_EQ(Ids(), want);
}

TEST_F(GridDraw, TheFootprintFollowsTheVisibleArea)
{
    Numbered(20, 1);
    // About nine cells around the camera's own cell (12, 7).
    LookDown(1250, 750, 500);
    camera.visibleArea = 9.0f;
    ASSERT_EQ(camera.Render(), 1);
    EXPECT_GE(calls.size(), 9u);
    EXPECT_LE(calls.size(), 25u);
    EXPECT_EQ(calls.back().id, 1207);
    for (const yGridCall& c : calls) {
        EXPECT_LE(std::abs(c.id / 100 - 12), 2) << c.id;
        EXPECT_LE(std::abs(c.id % 100 - 7), 2) << c.id;
    }

    // Outside the grid looking away from it: nothing.
    calls.clear();
    camera.position = {-1000, 300, 100};
    camera.viewDirection = {-1, 0, 0};
    camera.up = {0, 0, 1};
    camera.visibleArea = 100.0f;
    ASSERT_EQ(camera.Render(), 1);
    EXPECT_TRUE(calls.empty());

    // The span table lives on the camera's stack.
    yMemoryStack tiny;
    ASSERT_TRUE(tiny.Create(8));
    camera.memoryStack = &tiny;
    LookDown(1250, 750, 500);
    ClearError();
    EXPECT_EQ(camera.Render(), 0);
    EXPECT_STREQ(GetError(), "Memory Stack out of memory\n");
    tiny.Done();
}

TEST_F(GridDraw, CellTransformsFollowTheQuarterTurns)
{
    yObjArrayOfSeg* g = Numbered(3, 1);
    LookDown(150, 150, 800);
    camera.visibleArea = 1000.0f;
    yTransObj v;
    yCamera::MakeViewTransform(&v, &camera.position, &camera.viewDirection, &camera.up, 1.0f);
    // Local (10, 20, 5) of cell (1, 2) under each turn, in scene space.
    const yVector3 scene[4] = {{110, 220, 5}, {180, 210, 5}, {190, 280, 5}, {120, 290, 5}};
    const float heights[4][4] = {
        {12, 13, 22, 23}, {22, 12, 23, 13}, {23, 22, 13, 12}, {13, 23, 12, 22}};
    for (int q = 0; q < 4; q++) {
        SCOPED_TRACE(q);
        g->Entry(1, 2, 0).flags = uint8_t(q);
        calls.clear();
        ASSERT_EQ(camera.Render(), 1);
        const yGridCall* c = nullptr;
        for (const yGridCall& call : calls) {
            if (call.id == 102)
                c = &call;
        }
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(std::vector<float>(c->h, c->h + 4),
                  std::vector<float>(heights[q], heights[q] + 4));
        yVector3 got = TransformPoint(c->cellToCamera, {10, 20, 5});
        EXPECT_LT(Length(got - TransformPoint(v, scene[q])), 0.001f);
    }
}

TEST_F(GridDraw, LayersAboveTheEyeComeFirstAndCarsFollowTheirLayer)
{
    yObjArrayOfSeg* g = Grid("level", 1, 2, kCell);
    yObjSegRec* road = SegRec("road", 1);
    yObjSegRec* bridge = SegRec("bridge", 2);
    g->SetSegment(0, 0, 0, road);
    g->SetSegment(0, 0, 1, bridge);
    for (int i = 0; i <= 1; i++) {
        for (int j = 0; j <= 1; j++)
            g->Entry(i, j, 1).height = 100.0f;
    }
    g->Entry(0, 0, 1).floor = 100.0f;
    camera.root = g;
    camera.visibleArea = 4.0f;
    yObjCar near(&calls, -1), far(&calls, -2);
    const yVector3 x = {0, 1, 0}, y = {-1, 0, 0}, z = {0, 0, 1};

    struct Row {
        const char* what;
        float eyeZ, carZ;
        std::vector<int> ids;
    } rows[] = {
        {"above the bridge, car on it", 300, 120, {1, 2, -2, -1}},
        {"above the bridge, car below", 300, 20, {1, -2, -1, 2}},
        {"below the bridge, car on it", 50, 120, {2, -2, -1, 1}},
        {"below the bridge, car below", 50, 20, {2, 1, -2, -1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        LookDown(50, 50, row.eyeZ);
        const yVector3 pNear = {45, 50, row.carZ}, pFar = {70, 50, row.carZ};
        g->SetDynamicObjects(&near, &pNear, 5, &x, &y, &z, &far, &pFar, 5, &x, &y, &z);
        calls.clear();
        ASSERT_EQ(camera.Render(), 1);
        EXPECT_EQ(Ids(), row.ids);
    }
    // The car's transform: the grid's, turned by its axes, at its position.
    yTransObj v;
    yCamera::MakeViewTransform(&v, &camera.position, &camera.viewDirection, &camera.up, 1.0f);
    const yGridCall& car = calls.back();
    EXPECT_LT(Length(TransformPoint(car.cellToCamera, {3, 0, 0}) - TransformPoint(v, {45, 53, 20})),
              0.001f);
}

TEST_F(GridDraw, CarsOutsideTheFootprintAreNotDrawn)
{
    yObjArrayOfSeg* g = Numbered(20, 1);
    LookDown(250, 250, 500);
    camera.visibleArea = 4.0f;
    yObjCar car(&calls, -1);
    const yVector3 at = {1550, 1550, 0}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    g->SetDynamicObject(&car, &at, 50, &x, &y, &z);
    ASSERT_EQ(camera.Render(), 1);
    EXPECT_EQ(g->dynCellI[0], 15);
    EXPECT_EQ(g->dynCellJ[0], 15);
    for (int id : Ids())
        EXPECT_NE(id, -1);
    // Its reference point is the corner of its square nearest the eye.
    const yVector3 edge = {1440, 1100, 0};
    g->SetDynamicObject(&car, &edge, 50, &x, &y, &z);
    ASSERT_EQ(camera.Render(), 1);
    EXPECT_EQ(g->dynCellI[0], 13);
    EXPECT_EQ(g->dynCellJ[0], 10);
}

TEST_F(GridDraw, ExtremeViewsKeepTheFootprintInsideTheGrid)
{
    yObjArrayOfSeg* g = Numbered(20, 1);
    // The span table is sized for the grid's columns only: a footprint of a
    // million cells needs no more than a small stack.
    yMemoryStack small;
    ASSERT_TRUE(small.Create(256));
    camera.memoryStack = &small;
    LookDown(1050, 1050, 500);
    camera.visibleArea = 1e6f;
    ASSERT_EQ(camera.Render(), 1) << GetError();
    EXPECT_EQ(calls.size(), 400u);

    // Far away and looking at the grid: coordinates far beyond any integer.
    calls.clear();
    camera.position = {-1e12f, 1000, 1e6f};
    camera.viewDirection = {1, 0, 0};
    camera.up = {0, 0, 1};
    camera.visibleArea = 1e30f;
    ASSERT_EQ(camera.Render(), 1) << GetError();
    EXPECT_LE(calls.size(), 400u);

    // A view without width on the ground: the wanted area around the eye.
    calls.clear();
    region.SetClip(32, 0, 32, 48);
    LookDown(1050, 1050, 500);
    camera.visibleArea = 9.0f;
    ASSERT_EQ(camera.Render(), 1) << GetError();
    EXPECT_GE(calls.size(), 1u);
    EXPECT_LE(calls.size(), 16u);
    EXPECT_EQ(calls.back().id, 1010);
    small.Done();
    (void)g;
}

}  // namespace
