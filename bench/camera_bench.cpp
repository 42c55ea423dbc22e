// Polygons per second through the camera (clip, project, light, texture
// coefficients) into a 640 x 480 RGB565 memory region, flat and textured,
// beside the same polygons handed to the region already projected.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yObject.h"
#include "lib/base/yMemoryStack.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion16.h"
#include "lib/res/yResTypes.h"

namespace {

// Times the camera's path from scene quads to region calls, and the region calls alone. Bench
// builds a driver, a pixel buffer, a checkered texture and a floor of quads, and wires them to one
// camera whose Render has the scene offer its quads. For the baselines, Capture first renders once
// into a recording region, and the timed loop then replays those calls into the real one. Textured
// runs must set both the material's bitmap and the scene's flag before rendering or capturing.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A field of quads on a tilted plane in front of the eye, some crossing the
// near plane, with per-quad texture axes.
struct Quad {
    yVector3 points[4];
    yVector3 normal, u, v, origin;
};

class yBenchScene : public yObject {
public:
    // Quads go to the camera in the order they were built, without sorting by depth; they tile one
    // plane, so none hides another.
    int Visualize(yCamera* camera, yTransObj*) override
    {
        for (const Quad& q : quads) {
            if (textured)
                camera->DrawPolygon(q.points, 4, material, &q.normal, &q.u, &q.v, &q.origin);
            else
                camera->DrawFlatPolygon(q.points, 4, material, &q.normal);
        }
        return 1;
    }
    // Both intersection queries return 1 and leave their output parameters untouched, since only
    // rendering is measured here.
    int IntersectRay(yMemoryStack*, const yVector3*, const yVector3*, float*, yResTexture**,
                     yVector3*) override
    {
        return 1;
    }
    int IntersectSphere(yMemoryStack*, const yVector3*, float*, float*, bool*, yVector3*) override
    {
        return 1;
    }

    std::vector<Quad> quads;
    yResTexture* material = nullptr;
    bool textured = false;
};

// Keeps the polygons it is given instead of drawing them.
class yCaptureRegion : public yRegion16 {
public:
    // k holds the nine texture coefficients in parameter order, a1, b1, c1 to c3. Flat calls leave
    // brightness and k zero, textured ones leave pixel zero.
    struct Call {
        std::vector<float> xs, ys;
        uint32_t pixel;
        float brightness;
        float k[9];
    };
    void FillPolygonF(const float* xs, const float* ys, int count, uint32_t pixel) override
    {
        // The coordinates are copied because the arrays belong to the caller and the replay
        // happens after Render has returned.
        calls.push_back({{xs, xs + count}, {ys, ys + count}, pixel, 0.0f, {}});
    }
    void TexturePolygonF(const float* xs, const float* ys, int count, yBitmap*, bool, uint32_t,
                         float brightness, float a1, float b1, float c1, float a2, float b2,
                         float c2, float a3, float b3, float c3) override
    {
        // The bitmap, the flag and the integer after it are not kept; the replay passes the bench
        // texture, false and 0 in their place.
        calls.push_back({{xs, xs + count},
                         {ys, ys + count},
                         0,
                         brightness,
                         {a1, b1, c1, a2, b2, c2, a3, b3, c3}});
    }
    std::vector<Call> calls;
};

struct Bench {
    Bench()
    {
        driver.BuildShadeTable();
        // Sized before region.Init, which takes the raw pointer; resizing the vector later would
        // leave both regions pointing at freed memory.
        pixels.assign(kWidth * kHeight, 0);
        region.Init(kWidth, kHeight, 0, 0, 0, 0, kWidth, kHeight, &driver, pixels.data());
        driver.CreateBitmap(&texture, 64, 64);
        // Bit 3 of x ^ y gives a checkerboard of 8 x 8 blocks: (8, 0) yields 8 and 0xFFE0, (8, 8)
        // yields 0 and 0x001F.
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                texture->SetPixel(x, y, ((x ^ y) & 8) ? 0xFFE0 : 0x001F);
        material.color = 0x7BEF;
        material.unlit = 0;
        material.blended = 0;
        material.blendPercent = 100.0f;
        material.hasKey = 0;
        material.key = 0;
        stack.Create(1 << 16);

        // 10 x 10 quads of 40 cm on a floor 100 cm below the eye.
        for (int i = 0; i < 10; i++) {
            for (int j = 0; j < 10; j++) {
                Quad q;
                // x0 runs from -200 to 160 and z0 from 1 to 361, so the floor ends at x = 200 and
                // z = 401.
                float x0 = -200.0f + 40.0f * float(i), z0 = 1.0f + 40.0f * float(j);
                q.points[0] = {x0, 100.0f, z0};
                q.points[1] = {x0 + 40.0f, 100.0f, z0};
                q.points[2] = {x0 + 40.0f, 100.0f, z0 + 40.0f};
                q.points[3] = {x0, 100.0f, z0 + 40.0f};
                q.normal = {0.0f, -1.0f, 0.0f};
                q.u = {0.625f, 0.0f, 0.0f};
                q.v = {0.0f, 0.0f, 0.625f};
                q.origin = q.points[0];
                scene.quads.push_back(q);
            }
        }
        // The scene and camera hold plain pointers to members of this object, so a Bench must stay
        // where it was constructed.
        scene.material = &material;
        camera.memoryStack = &stack;
        camera.root = &scene;
        camera.target = &region;
        camera.centreX = kWidth / 2;
        camera.centreY = kHeight / 2;
        // A scale of half the width gives a 90 degree horizontal view: a point with x = z lands at
        // 320 + 320 = 640, the right edge.
        camera.scaleX = camera.scaleY = kWidth / 2;
        camera.viewDirection = {0.0f, 0.0f, 1.0f};
        camera.up = {0.0f, -1.0f, 0.0f};  // scene space is camera space here
    }
    ~Bench()
    {
        // Members are destroyed after this body, so the material must let go of the texture before
        // it is deleted.
        material.bitmap = nullptr;
        texture->Done();
        delete texture;
        stack.Done();
    }

    // Renders once into a region that keeps what the camera handed over, so
    // that the baselines replay exactly the same polygons.
    void Capture()
    {
        capture.Init(kWidth, kHeight, 0, 0, 0, 0, kWidth, kHeight, &driver, pixels.data());
        camera.target = &capture;
        camera.Render();
        camera.target = &region;
    }

    // Members are destroyed in reverse order, so the regions go before the pixels and the driver
    // they were initialised with.
    yGraphics16 driver;
    std::vector<uint16_t> pixels;
    yRegion16 region;
    yBitmap* texture = nullptr;
    yResTexture material;
    yMemoryStack stack;
    yBenchScene scene;
    yCamera camera;
    yCaptureRegion capture;
};

void BM_CameraFlat(benchmark::State& state)
{
    Bench b;
    for (auto _ : state)
        b.camera.Render();
    // Counts the quads offered by the scene, even those that yield no region call; the baselines
    // count captured calls instead.
    state.SetItemsProcessed(state.iterations() * int64_t(b.scene.quads.size()));
}
BENCHMARK(BM_CameraFlat);

void BM_RegionFlatBaseline(benchmark::State& state)
{
    Bench b;
    // Runs before the timed loop, so the camera's work stays out of the baseline.
    b.Capture();
    for (auto _ : state) {
        for (const auto& c : b.capture.calls)
            b.region.FillPolygonF(c.xs.data(), c.ys.data(), int(c.xs.size()), c.pixel);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(b.capture.calls.size()));
}
BENCHMARK(BM_RegionFlatBaseline);

void BM_CameraTextured(benchmark::State& state)
{
    Bench b;
    b.material.bitmap = b.texture;
    b.scene.textured = true;
    for (auto _ : state)
        b.camera.Render();
    state.SetItemsProcessed(state.iterations() * int64_t(b.scene.quads.size()));
}
BENCHMARK(BM_CameraTextured);

void BM_RegionTexturedBaseline(benchmark::State& state)
{
    Bench b;
    b.material.bitmap = b.texture;
    b.scene.textured = true;
    b.Capture();
    for (auto _ : state) {
        for (const auto& c : b.capture.calls)
            b.region.TexturePolygonF(c.xs.data(), c.ys.data(), int(c.xs.size()), b.texture, false,
                                     0, c.brightness, c.k[0], c.k[1], c.k[2], c.k[3], c.k[4],
                                     c.k[5], c.k[6], c.k[7], c.k[8]);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(b.capture.calls.size()));
}
BENCHMARK(BM_RegionTexturedBaseline);

}  // namespace
