// A rendered frame of the grid against the grid's own ray test through every
// pixel centre: painter's order, cell transforms, turns and the segments'
// drawing must put each material where the rays find it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine3d/yCamera.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yMemoryStack.h"
#include "tests/engine3d/yGridTestKit.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// The ray table and the frame share this size and the same y * kWidth + x layout, so one index
// names the same pixel in both.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

class GridRaster : public yGridFixture {
protected:
    void SetUp() override
    {
        // The canvas is built on this driver, so the driver has to be up before canvas.Init.
        ASSERT_TRUE(driver.Init());
        graphics = &driver;
        yGridFixture::SetUp();
        ASSERT_TRUE(canvas.Init(&driver, kWidth, kHeight));
        ASSERT_TRUE(stack.Create(1 << 16));
    }
    void TearDown() override
    {
        stack.Done();
        yGridFixture::TearDown();
    }
    yGraphics16Mem driver;
    yTestCanvas canvas;
    yMemoryStack stack;
};

TEST_F(GridRaster, FrameAgreesWithTheRayThroughEachPixel)
{
    // Hills over 12 x 12 cells, every cell turned, three materials in flat
    // unlit colours; one kind is modelled at half the cell size.
    const uint32_t colours[3] = {0xF800, 0x07E0, 0x001F};
    // The kinds differ in colour as well as in modelled size, so a pixel's colour alone tells
    // which kind was drawn there.
    yObjSegTex* kinds[3];
    for (int n = 0; n < 3; n++) {
        std::string name = "kind" + std::to_string(n);
        kinds[n] = SegTex(name.c_str(), Attribute((name + "a").c_str()),
                          Material((name + "m").c_str(), colours[n]), n == 2 ? 50.0f : 100.0f);
    }
    const int n = 12;
    yObjArrayOfSeg* g = Grid("hills", n, 1, 100.0f);
    for (int i = 0; i <= n; i++) {
        for (int j = 0; j <= n; j++) {
            yObjArrayOfSeg::ySegLayer& e = g->Entry(i, j, 0);
            // Smooth hills of up to 70 units either way, plus a bump of 0 to 24 in steps of 6 that
            // breaks the smoothness between neighbours; vertex (1, 0) gets 7 % 5 = 2 steps, so 12.
            e.height = 70.0f * std::sin(float(i) * 0.7f) * std::cos(float(j) * 0.45f) +
                       float((i * 7 + j * 3) % 5) * 6.0f;
            // The turn goes up by one from cell to cell along i and down by one along j, so all
            // four turns occur; cell (1, 2) gets 11 % 4 = 3.
            e.flags = uint8_t((i * 5 + j * 3) % 4);
            if (i < n && j < n)
                g->SetSegment(i, j, 0, kinds[(i / 2 + j / 3 + i * j) % 3]);
        }
    }
    // Runs after the loops, when the heights and segments it can draw on are all in place.
    g->UpdateAllFloors();

    yCamera camera;
    camera.memoryStack = &stack;
    camera.target = canvas.region;
    camera.root = g;
    camera.centreX = kWidth / 2;
    camera.centreY = kHeight / 2;
    camera.scaleX = camera.scaleY = 100.0f;
    // The eye stands outside the grid's corner at (0, 0) and looks down at (600, 580, 0), close to
    // the middle of the 1200-unit square.
    camera.position = {-150, -120, 380};
    camera.viewDirection = {750, 700, -380};
    // Far more than the 144 cells there are, so the wanted area does not limit the footprint.
    camera.visibleArea = 10000.0f;
    canvas.region->Clear(0);
    ASSERT_EQ(camera.Render(), 1);

    yTransObj v;
    // Built from the camera's own position, direction and up, so that the rays below start from
    // the view that was rendered.
    yCamera::MakeViewTransform(&v, &camera.position, &camera.viewDirection, &camera.up, 1.0f);
    std::vector<uint16_t> rays(kWidth * kHeight);
    for (int y = 0; y < kHeight; y++) {
        for (int x = 0; x < kWidth; x++) {
            // Inverts the projection at the pixel's centre: column 80 gives (80.5 - 80) / 100 =
            // 0.005. The transpose then takes this camera-space direction back to the scene.
            yVector3 d = {(float(x) + 0.5f - camera.centreX) / camera.scaleX,
                          (float(y) + 0.5f - camera.centreY) / camera.scaleY, 1.0f};
            yVector3 direction = TransposeTimes(v.m, d);
            float t = 10000.0f;
            yResTexture* material = nullptr;
            yVector3 normal;
            ASSERT_EQ(g->IntersectRay(&stack, &camera.position, &direction, &t, &material, &normal),
                      1);
            // A miss becomes 0, the colour the canvas was cleared to, so background pixels are
            // compared too.
            rays[y * kWidth + x] = uint16_t(material ? material->color : 0);
        }
    }
    int inner = 0, agree = 0;
    // Starts and ends one pixel inside the frame, so the 3 x 3 neighbourhood never leaves the
    // table.
    for (int y = 1; y < kHeight - 1; y++) {
        for (int x = 1; x < kWidth - 1; x++) {
            uint16_t want = rays[y * kWidth + x];
            bool edge = false;
            for (int dy = -1; dy <= 1; dy++) {
                for (int dx = -1; dx <= 1; dx++)
                    edge |= rays[(y + dy) * kWidth + x + dx] != want;
            }
            // Where two colours meet, a small rounding difference may move the border by a pixel,
            // so only pixels amid one ray colour are judged.
            if (edge)
                continue;
            inner++;
            agree += canvas.At(x, y) == want;
        }
    }
    // Guards the ratio below: with few inner pixels, high agreement would prove little.
    EXPECT_GT(inner, kWidth * kHeight / 2);
    EXPECT_GE(double(agree), 0.98 * inner) << agree << " of " << inner;
    if (HasFailure()) {
        WriteTestPicture("golden-out/grid_raster.actual", canvas.Pixels(), kWidth, kHeight);
        WriteTestPicture("golden-out/grid_raster.rays", rays.data(), kWidth, kHeight);
    }
}

}  // namespace
