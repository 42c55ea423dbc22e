// Small scenes through the camera into a real 16-bit memory region, compared
// with golden pictures that were looked at.
#include <gtest/gtest.h>

#include <functional>

#include "engine3d/yCamera.h"
#include "engine3d/yObject.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResTypes.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;
const char* const kGolden = VARNELO_TEST_DATA_DIR "/golden";

class yScene : public yDrawOnlyObject {
public:
    int Visualize(yCamera* camera, yTransObj*) override
    {
        draw(camera);
        return 1;
    }
    std::function<void(yCamera*)> draw;
};

class CameraPictures : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(canvas.Init(&driver, kWidth, kHeight));
        ASSERT_TRUE(stack.Create(1 << 14));
        canvas.region->Clear(0x0010);
        camera.memoryStack = &stack;
        camera.target = canvas.region;
        camera.root = &scene;
        camera.centreX = kWidth / 2;
        camera.centreY = kHeight / 2;
        camera.scaleX = camera.scaleY = 96.0f;
        // Scene space is camera space: x right, y down, z ahead.
        camera.viewDirection = {0.0f, 0.0f, 1.0f};
        camera.up = {0.0f, -1.0f, 0.0f};
        camera.light = {-0.3f, -1.0f, -0.4f};
        material.color = 0xFD20;
        material.blendPercent = 100.0f;
    }
    void TearDown() override { stack.Done(); }

    ::testing::AssertionResult Render(const char* name, std::function<void(yCamera*)> draw)
    {
        scene.draw = std::move(draw);
        if (camera.Render() != 1)
            return ::testing::AssertionFailure() << "Render failed";
        return MatchesGolden(kGolden, name, canvas.Pixels(), kWidth, kHeight);
    }

    yGraphics16Mem driver;
    yTestCanvas canvas;
    yMemoryStack stack;
    yScene scene;
    yCamera camera;
    yResTexture material;
};

TEST_F(CameraPictures, LitQuads)
{
    // A floor tile facing the sun and a wall tile at right angles to it.
    const yVector3 floor[4] = {{-40, 20, 60}, {0, 20, 60}, {0, 20, 140}, {-40, 20, 140}};
    const yVector3 wall[4] = {{10, -30, 80}, {45, -30, 80}, {45, 20, 80}, {10, 20, 80}};
    const yVector3 up = {0.0f, -1.0f, 0.0f}, towards = {0.0f, 0.0f, -1.0f};
    EXPECT_TRUE(Render("camera_lit_quads", [&](yCamera* c) {
        c->DrawFlatPolygon(floor, 4, &material, &up);
        c->DrawFlatPolygon(wall, 4, &material, &towards);
    }));
}

TEST_F(CameraPictures, TexturedQuadInPerspective)
{
    // 16 x 16: a red bar along the top, a green bar down the left, a yellow
    // corner block at the bottom right, on grey: mirror or swap errors show.
    yBitmap* texture = nullptr;
    ASSERT_TRUE(driver.CreateBitmap(&texture, 16, 16));
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            uint32_t p = 0x8410;
            if (y < 3)
                p = 0xF800;
            else if (x < 3)
                p = 0x07E0;
            else if (x >= 11 && y >= 11)
                p = 0xFFE0;
            texture->SetPixel(x, y, p);
        }
    }
    material.bitmap = texture;
    // A floor from depth 20 to 200, two texture repeats across, three deep.
    const yVector3 floor[4] = {{-40, 25, 20}, {40, 25, 20}, {40, 25, 200}, {-40, 25, 200}};
    const yVector3 up = {0.0f, -1.0f, 0.0f};
    const yVector3 u = {2.5f, 0.0f, 0.0f}, v = {0.0f, 0.0f, 3.75f}, origin = floor[0];
    EXPECT_TRUE(Render("camera_textured_quad", [&](yCamera* c) {
        c->DrawPolygon(floor, 4, &material, &up, &u, &v, &origin);
    }));
    material.bitmap = nullptr;
    texture->Done();
    delete texture;
}

TEST_F(CameraPictures, PolygonCrossingTheNearPlane)
{
    // One corner behind the eye: the outline is cut at depth near, a flat
    // edge across the lower part of the picture.
    camera.near = 10.0f;
    const yVector3 triangle[3] = {{-20, 20, 100}, {20, 20, 100}, {0, -2, -20}};
    const yVector3 up = {0.0f, -1.0f, 0.0f};
    EXPECT_TRUE(Render("camera_near_crossing",
                       [&](yCamera* c) { c->DrawFlatPolygon(triangle, 3, &material, &up); }));
}

TEST_F(CameraPictures, SpotSplitsAPolygon)
{
    // A headlight from the eye lights the floor beyond its cut at depth 60.
    camera.spotCount = 1;
    yCamera::yCameraSpot& s = camera.spots[0];
    s.direction = {0.0f, 0.2f, 1.0f};
    s.up = {0.0f, -1.0f, 0.0f};
    s.halfWidth = 60.0f;
    s.halfHeight = 40.0f;
    s.apex = -20.0f;
    s.reach = 400.0f;
    s.fullRange = 200.0f;
    s.brightFacing = s.brightSide = s.brightAway = 45.0f;
    s.margin = 20.0f;
    s.cutDistance = 60.0f;
    s.split = 1;
    camera.brightFacing = 40.0f;
    camera.brightSide = 30.0f;
    camera.brightAway = 20.0f;
    const yVector3 floor[4] = {{-30, 20, 20}, {30, 20, 20}, {30, 20, 160}, {-30, 20, 160}};
    const yVector3 up = {0.0f, -1.0f, 0.0f};
    EXPECT_TRUE(Render("camera_spot_split",
                       [&](yCamera* c) { c->DrawFlatPolygon(floor, 4, &material, &up); }));
}

}  // namespace
