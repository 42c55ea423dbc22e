// The wheels' ground rays and the body's sphere tests against one cell of
// each segment kind (a road of three polygons on a twisted patch, a wall of
// six faces on grass, a bank of water), beside the plain textured segment on
// the same cell; and a frame of the star sky beside the plain sky, into a
// 640 x 480 RGB565 memory region.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yObjSegFlatPoly.h"
#include "engine3d/yObjSegPolyhedra.h"
#include "engine3d/yObjSegTex.h"
#include "engine3d/yObjSegWater.h"
#include "engine3d/yObjSky.h"
#include "lib/base/yMemoryStack.h"
#include "lib/gfx/yGraphics.h"
#include "lib/gfx/yRegion16.h"
#include "lib/res/yResTypes.h"

namespace {

constexpr float kCell = 1000.0f;
// The twisted cell, with the water level of the bank.
constexpr ySegCorners kCorners = {kCell, 400.0f, 450.0f, 380.0f, 470.0f, 420.0f};

// Shared by the ground segments below, none of which owns it. It gets no bitmap here, as the
// queries draw nothing.
yResTexture material;

// Lays three strips side by side over the cell, in fractions of its size: x from 0 to 0.3, 0.3 to
// 0.7 and 0.7 to 1. Points 0 to 3 run along y = 0 and 4 to 7 come back along y = 1, so the first
// strip is {0, 1, 6, 7}. BM_FlatPolyRoad frees the arrays allocated here.
void MakeRoad(yObjSegFlatPoly* s)
{
    const float points[] = {0, 0, 0.3f, 0, 0.7f, 0, 1, 0, 1, 1, 0.7f, 1, 0.3f, 1, 0, 1};
    const int polys[3][4] = {{0, 1, 6, 7}, {1, 2, 5, 6}, {2, 3, 4, 5}};
    s->cellSize = kCell;
    s->pointCount = 8;
    s->points = static_cast<yVector2*>(malloc(8 * sizeof(yVector2)));
    for (int i = 0; i < 8; i++)
        s->points[i] = {points[2 * i], points[2 * i + 1]};
    s->polyCount = 3;
    s->polys = static_cast<ySegFlatPolygon*>(calloc(3, sizeof(ySegFlatPolygon)));
    for (int p = 0; p < 3; p++) {
        ySegFlatPolygon& poly = s->polys[p];
        poly.count = 4;
        poly.indices = static_cast<int*>(malloc(4 * sizeof(int)));
        for (int i = 0; i < 4; i++)
            poly.indices[i] = polys[p][i];
        poly.material = &material;
        poly.anchorB = 1;
        poly.mapping[2] = 64.0f;
    }
    // Comes last, since it works from the data filled in above.
    s->DeriveAxes("bench");
}

void MakeWall(yObjSegPolyhedra* s)
{
    const float p[12][4] = {{0, 0, 0, 0},        {1, 0, 0, 0},        {1, 1, 0, 0},
                            {0, 1, 0, 0},        {0.45f, 0, 0, 0},    {0.55f, 0, 0, 0},
                            {0.55f, 1, 0, 0},    {0.45f, 1, 0, 0},    {0.45f, 0, 0.2f, 0},
                            {0.55f, 0, 0.2f, 0}, {0.55f, 1, 0.2f, 0}, {0.45f, 1, 0.2f, 0}};
    // As wound, (p3 - p0) x (p1 - p0) points up from the ground and out of the wall: face 2 gives
    // (0.1, 0, 0) x (0, 0, 0.2) = (0, -0.02, 0).
    const int faces[6][4] = {{0, 3, 2, 1},   {8, 11, 10, 9}, {4, 8, 9, 5},
                             {7, 6, 10, 11}, {5, 9, 10, 6},  {4, 7, 11, 8}};
    s->cellSize = kCell;
    s->vertexCount = 12;
    s->points = static_cast<ySegPolyhedraPoint*>(malloc(12 * sizeof(ySegPolyhedraPoint)));
    for (int i = 0; i < 12; i++)
        s->points[i] = {p[i][0], p[i][1], p[i][2], int(p[i][3])};
    s->faceCount = 6;
    s->faces = static_cast<ySegPolyhedraFace*>(calloc(6, sizeof(ySegPolyhedraFace)));
    for (int f = 0; f < 6; f++) {
        ySegPolyhedraFace& face = s->faces[f];
        face.count = 4;
        face.indices = static_cast<int*>(malloc(4 * sizeof(int)));
        for (int i = 0; i < 4; i++)
            face.indices[i] = faces[f][i];
        face.material = &material;
        face.anchorB = 1;
        face.mapping[2] = 64.0f;
    }
    s->DeriveGradients();
}

// Rays straight down from 1 m above the ground at points across the cell,
// and spheres of 40 cm 30 cm over it.
template <class Segment>
void Queries(benchmark::State& state, Segment* seg, bool spheres)
{
    yMemoryStack stack;
    stack.Create(1 << 14);
    std::vector<yVector3> at;
    for (int i = 0; i < 16; i++) {
        // x takes 31, 275, 519 and 763 and y takes 47, 283, 519 and 755, so i = 6 gives (519,
        // 283). On the road, two columns fall in the first strip and one in each of the others;
        // 519 also lies over the wall.
        float x = 31.0f + 61.0f * float(i % 4) * 4.0f, y = 47.0f + 59.0f * float(i / 4) * 4.0f;
        at.push_back({x, y, 0.0f});
    }
    const yVector3 down = {0.0f, 0.0f, -1.0f};
    size_t n = 0;
    for (auto _ : state) {
        yVector3 p = at[n++ % at.size()];
        if (spheres) {
            // The height is that of the plain textured surface whatever the segment, so each kind
            // is asked about the same spheres. At 30 above it with a radius of 40, a sphere
            // reaches 10 below.
            p.z = yObjSegTex::SurfaceHeight(p.x, p.y, kCorners) + 30.0f;
            // r2 has to be the square of r. Both are set anew for each query, as the call gets
            // their addresses.
            float r = 40.0f, r2 = 1600.0f;
            bool hit = false;
            yVector3 contact;
            seg->IntersectSphere(&stack, &p, &r, &r2, &hit, &contact, kCorners);
            benchmark::DoNotOptimize(hit);
        } else {
            p.z = 600.0f;
            float t = 1000.0f;
            yResTexture* found = nullptr;
            yVector3 normal;
            seg->IntersectRay(&stack, &p, &down, &t, &found, &normal, kCorners);
            benchmark::DoNotOptimize(t);
        }
    }
    stack.Done();
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_TexturedBaseline(benchmark::State& state)
{
    yObjSegTex seg;
    seg.cellSize = kCell;
    seg.material = &material;
    Queries(state, &seg, state.range(0) != 0);
    // Takes the shared material away before seg is destroyed, as seg does not own it.
    seg.material = nullptr;
}

void BM_FlatPolyRoad(benchmark::State& state)
{
    yObjSegFlatPoly seg;
    MakeRoad(&seg);
    Queries(state, &seg, state.range(0) != 0);
    // The indices are freed before polys, which holds their pointers.
    for (int p = 0; p < seg.polyCount; p++)
        free(seg.polys[p].indices);
    free(seg.polys);
    free(seg.points);
}

void BM_PolyhedraWall(benchmark::State& state)
{
    yObjSegPolyhedra seg;
    MakeWall(&seg);
    Queries(state, &seg, state.range(0) != 0);
    for (int f = 0; f < seg.faceCount; f++)
        free(seg.faces[f].indices);
    free(seg.faces);
    free(seg.points);
}

void BM_WaterBank(benchmark::State& state)
{
    yObjSegWater seg;
    seg.cellSize = kCell;
    seg.shoreHeight = 60.0f;
    for (ySegWaterMaterial& m : seg.materials)
        m.material = &material;
    Queries(state, &seg, state.range(0) != 0);
    for (ySegWaterMaterial& m : seg.materials)
        m.material = nullptr;
}

// The level's sky (16 segments, flat colours) seen along the horizon, with
// range(0) stars drawn only on the sky's colour.
void BM_Sky(benchmark::State& state)
{
    yGraphics16 driver;
    driver.BuildShadeTable();
    // One 16-bit value per pixel. The region draws into this memory, so it has to live as long as
    // the region is used.
    std::vector<uint16_t> pixels(640 * 480, 0);
    yRegion16 region;
    region.Init(640, 480, 0, 0, 0, 0, 640, 480, &driver, pixels.data());
    yResTexture floor, band, ceiling;
    floor.color = 0x0841;
    band.color = 0x10C4;
    // The same value as backgroundKey below: stars are drawn only over that colour, so the two
    // have to change together.
    ceiling.color = 0x0044;
    for (yResTexture* t : {&floor, &band, &ceiling})
        t->unlit = 1;
    yObjSkyWithStars sky;
    sky.radiusA = 100000.0f;
    sky.heightB = sky.drawnHeight = 20000.0f;
    sky.dropC = 3000.0f;
    sky.floorMaterial = &floor;
    sky.bandMaterial = &band;
    sky.ceilingMaterial = &ceiling;
    sky.bandLengthUnit = sky.bandHeightUnit = 1000.0f;
    sky.floorScaleX = sky.floorScaleY = sky.ceilingScaleX = sky.ceilingScaleY = 1000.0f;
    sky.segments = 16;
    sky.Derive("bench");
    sky.starCount = int32_t(state.range(0));
    sky.starPixel = 0xFFFF;
    sky.starDistance = 90000.0f;
    sky.smallestSize = 500.0f;
    sky.largestSize = 2400.0f;
    sky.lowestHeight = 4000.0f;
    sky.seed = 1995;
    sky.drawEverywhere = false;
    sky.backgroundKey = 0x0044;
    // Has to follow the star fields set above. The fixed seed keeps the stars the same from run to
    // run, so times can be compared.
    sky.GenerateStars("bench");
    yMemoryStack stack;
    stack.Create(1 << 16);
    yCamera camera;
    camera.memoryStack = &stack;
    camera.target = &region;
    camera.root = &sky;
    camera.centreX = 320.0f;
    camera.centreY = 240.0f;
    camera.scaleX = camera.scaleY = 320.0f;
    camera.viewDirection = {1.0f, 0.2f, 0.1f};
    for (auto _ : state)
        benchmark::DoNotOptimize(camera.Render());
    // The three materials are locals of this function, so the sky lets go of them before its
    // destructor runs.
    sky.floorMaterial = sky.bandMaterial = sky.ceilingMaterial = nullptr;
    stack.Done();
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// With 0 stars the plain sky is the baseline; 600 shows what the stars add to a frame.
BENCHMARK(BM_Sky)->Arg(0)->Arg(600);

// Argument 0: rays, 1: spheres.
BENCHMARK(BM_TexturedBaseline)->Arg(0)->Arg(1);
BENCHMARK(BM_FlatPolyRoad)->Arg(0)->Arg(1);
BENCHMARK(BM_PolyhedraWall)->Arg(0)->Arg(1);
BENCHMARK(BM_WaterBank)->Arg(0)->Arg(1);

}  // namespace
