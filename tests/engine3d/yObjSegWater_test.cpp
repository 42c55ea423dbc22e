// Water segment: records; the cut pieces convex, in their height bands and
// adding up to their triangle; flooded and dry cells from above and below;
// rays and spheres meet only the ground; the dry-variant preparation.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine3d/yGeometry.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegTex.h"
#include "engine3d/yObjSegWater.h"
#include "tests/engine3d/yRecordingRegion.h"
#include "tests/engine3d/ySceneTestSupport.h"

namespace {

// The index is the material slot of the segment: records are written, textures filled and expected
// draw lists spelled in this order, so both tables must keep it in step.
const char* const kMaterials[5] = {"dry", "shore", "under", "top", "bottom"};
// The five values must stay distinct, since Draw turns a recorded pixel back into a slot by
// comparing it with this table.
const uint32_t kColors[5] = {0x3400, 0xC5C0, 0x4208, 0x001F, 0x0010};

// The returned writer runs later and copies only the pointers, so name and missing must outlive
// the record; string literals do. A non-null missing replaces just the fifth material name.
yTestRecord Water(const char* name, bool withDry = true, int objectCount = 1,
                  const char* missing = nullptr)
{
    return {"obj_seg_water", name, [=](yOutput* out) {
                out->WriteCodedString("lake");
                Floats(out, {200.0f});
                Words(out, {objectCount});
                // A negative count is written as it stands and this loop then adds no reeds, which
                // is how the refusal test gets its bad record.
                for (int i = 0; i < objectCount; i++) {
                    out->WriteCodedString("reed");
                    Floats(out, {20.0f, 40.0f, 0.0f});
                }
                Floats(out, {1.0f, 0.5f});
                out->WriteBool(false);
                out->WriteBool(withDry);
                // The dry variant's name follows only when the flag before it is true.
                if (withDry)
                    out->WriteCodedString("meadow");
                // The shore height, given for the cell size of 200 written above. In a grid with
                // cells of 100 it becomes 10 * 100 / 200 = 5.
                Floats(out, {10.0f});
                for (int i = 0; i < 5; i++) {
                    out->WriteCodedString(missing && i == 4 ? missing : kMaterials[i]);
                    Floats(out, {0.0f, 0.0f, 0.0f, 16.0f});
                }
            }};
}

// The dry variant that Water names. It uses the "dry" texture too, which gives that texture its
// second reference in the round-trip test.
yTestRecord Meadow()
{
    return {"obj_seg_tex", "meadow", [](yOutput* out) {
                out->WriteCodedString("lake");
                Floats(out, {200.0f});
                Words(out, {0});
                Floats(out, {1.0f, 1.0f});
                out->WriteBool(false);
                out->WriteCodedString("dry");
                Floats(out, {0.0f, 0.0f, 0.0f, 16.0f});
            }};
}

// Puts everything the water records refer to ahead of them: attribute, textures, reed and meadow,
// then the water itself.
std::vector<yTestRecord> Scene(std::vector<yTestRecord> water)
{
    std::vector<yTestRecord> records = {Attribute("lake", 1)};
    for (int i = 0; i < 5; i++)
        records.push_back(FlatTexture(kMaterials[i], kColors[i]));
    records.push_back({"obj_zline", "reed", [](yOutput* out) {
                           Floats(out, {150.0f, 2.0f});
                           out->WriteLongLE(0xFFE0);
                       }});
    records.push_back(Meadow());
    records.insert(records.end(), water.begin(), water.end());
    return records;
}

class WaterFiles : public yRecordFiles {};

TEST_F(WaterFiles, ReadAndWrittenBackByteForByte)
{
    ExpectRoundTrip(Scene({Water("pond"), Water("pool", false, 0)}));
    yResFile* file = nullptr;
    ASSERT_TRUE(Load(ResFileBytes(Scene({Water("pond")})), &file)) << GetError();
    auto* pond = Find<yObjSegWater>("pond");
    ASSERT_NE(pond, nullptr);
    // Only the pond refers to the meadow; being in the file adds nothing to the count.
    EXPECT_EQ(Find<yRes>("meadow")->refcount, 1);
    // One reference from the pond's first material and one from the meadow.
    EXPECT_EQ(Find<yRes>("dry")->refcount, 2);
    EXPECT_FLOAT_EQ(pond->materials[4].gradient[1], 1.0f / 16.0f);
    int refs = 0;
    // A lambda without captures is needed for a plain callback, so the counter travels through the
    // void pointer.
    pond->EnumRefs([](yRes**, const char*, void* n) { ++*static_cast<int*>(n); }, &refs);
    EXPECT_EQ(refs, 1 + 1 + 1 + 5);  // attribute, reed, dry variant, materials
    manager->ReleaseResFile(file);
}

TEST_F(WaterFiles, CutAndIncompleteRecordsAreRefused)
{
    ExpectCutsRefused(Scene({Water("pond")}));
    // No record in the scene is called "nothing", so the last material reference cannot be
    // resolved.
    ExpectRefused(Scene({Water("pond", true, 1, "nothing")}), "", "a missing fifth material");
    ExpectRefused(Scene({Water("pond", true, -4)}), "invalid count -4 in ", "negative objects");
}

// Plan area and convexity of a piece (in cell-local coordinates).
float PlanArea(const ySegWaterPiece& piece)
{
    // Heights are dropped, so a piece of sloping ground measures the same as its footprint and can
    // be summed against the flat triangle. Fewer than three points count as no area.
    std::vector<yVector2> outline;
    for (int i = 0; i < piece.n; i++)
        outline.push_back({piece.p[i].x, piece.p[i].y});
    return piece.n > 2 ? PolygonArea(outline.data(), piece.n) : 0.0f;
}

// Walks the corners and demands that all turns go the same way, clockwise or not. An empty piece
// passes, as does one of one or two points, whose turns are all zero.
bool Convex(const ySegWaterPiece& piece)
{
    int sign = 0;
    for (int i = 0; i < piece.n; i++) {
        const yVector3& a = piece.p[i];
        const yVector3& b = piece.p[(i + 1) % piece.n];
        const yVector3& c = piece.p[(i + 2) % piece.n];
        float cross = Cross(yVector2{b.x - a.x, b.y - a.y}, yVector2{c.x - b.x, c.y - b.y});
        // Nearly straight or repeated corners have no reliable turn direction. Cuts through a
        // corner or along a narrow shore can produce them, so they are skipped instead of
        // compared.
        if (std::fabs(cross) < 1e-3f)
            continue;
        int s = cross > 0.0f ? 1 : -1;
        if (sign && s != sign)
            return false;
        sign = s;
    }
    return true;
}

TEST(WaterCut, PiecesAreConvexInTheirBandsAndAddUpToTheTriangle)
{
    // The fixed seed repeats the same triangles on each run, so the n printed on failure is enough
    // to find the case again.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> height(-30.0f, 30.0f), shore(0.0f, 25.0f);
    const float W = 0.0f;
    for (int n = 0; n < 2000; n++) {
        float h[3] = {height(random), height(random), height(random)};
        float S = W + (n % 5 == 0 ? 0.001f : shore(random));  // narrow shores too
        // Half of a 100 x 100 cell, cut along its diagonal from P00 to P11, hence the plan area of
        // 100 * 100 / 2 = 5000 below.
        const yVector3 g[3] = {{0, 0, h[0]}, {0, 100, h[1]}, {100, 100, h[2]}};
        const yVector3 w[3] = {{0, 0, W}, {0, 100, W}, {100, 100, W}};
        const float whole = 5000.0f;
        for (bool above : {true, false}) {
            ySegWaterPiece water, under, shorePiece, dry;
            yObjSegWater::CutTriangle(g, w, h, W, S, above, true, &water, &under, &shorePiece,
                                      &dry);
            for (const ySegWaterPiece* piece : {&water, &under, &shorePiece, &dry})
                ASSERT_TRUE(Convex(*piece)) << n;
            // The water lies at W over the part of the ground at or below it.
            for (int i = 0; i < water.n; i++)
                ASSERT_EQ(water.p[i].z, W) << n;
            // Checks the height band of a piece with a little slack for rounding at the cuts; an
            // empty piece is within any band.
            auto within = [&](const ySegWaterPiece& piece, float lo, float hi) {
                for (int i = 0; i < piece.n; i++) {
                    if (piece.p[i].z < lo - 1e-3f || piece.p[i].z > hi + 1e-3f)
                        return false;
                }
                return true;
            };
            float area = PlanArea(water);
            if (above) {
                ASSERT_TRUE(within(shorePiece, W, S)) << n;
                ASSERT_TRUE(within(dry, S, 1e9f)) << n;
                EXPECT_EQ(under.n, 0);
                // From above, the water stands in for the ground it hides, so water, shore and dry
                // ground must tile the triangle with neither gap nor overlap.
                ASSERT_NEAR(area + PlanArea(shorePiece) + PlanArea(dry), whole, 0.5f) << n;
            } else {
                ASSERT_TRUE(within(under, -1e9f, W)) << n;
                EXPECT_EQ(shorePiece.n + dry.n, 0);
                // From below, the ground under water and the surface over it share one footprint,
                // so their plan areas must agree.
                ASSERT_NEAR(PlanArea(under), area, 0.5f) << n;
            }
        }
    }
}

TEST(WaterCut, AnEdgeThroughBothLinesKeepsTheShoreUntwisted)
{
    // P00 under water, P01 above the shore: the shore piece of that edge is
    // water crossing, then shore crossing, in the order the edge meets them.
    const float h[3] = {-10.0f, 30.0f, 5.0f};
    const yVector3 g[3] = {{0, 0, h[0]}, {0, 100, h[1]}, {100, 100, h[2]}};
    const yVector3 w[3] = {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}};
    ySegWaterPiece water, under, shore, dry;
    yObjSegWater::CutTriangle(g, w, h, 0.0f, 10.0f, true, true, &water, &under, &shore, &dry);
    // Water and shore crossings of P00-P01, the shore crossing of P01-P11,
    // P11 itself, the water crossing of P11-P00.
    ASSERT_EQ(shore.n, 5);
    // P00 to P01 climbs 40 over 100 units: height 0 is reached at 10 / 40 * 100 = 25 and the shore
    // height of 10 at 20 / 40 * 100 = 50. Swapping these two points would cross the outline over
    // itself.
    EXPECT_NEAR(shore.p[0].y, 25.0f, 1e-3f);
    EXPECT_NEAR(shore.p[1].y, 50.0f, 1e-3f);
    EXPECT_TRUE(Convex(shore));
}

// Cells drawn with flat unlit materials into a recording region: each fill's
// pixel names its material.
class WaterDraw : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stack.Create(1 << 12));
        for (int i = 0; i < 5; i++) {
            textures[i].color = kColors[i];
            textures[i].unlit = 1;
            water.materials[i].material = &textures[i];
            water.materials[i].mapping[3] = 16.0f;
        }
        // Must come after the mappings are set, because the gradients are worked out from them.
        water.DeriveGradients();
        // Equal to the size of the cells passed in by the tests, so the shore height of 10 applies
        // unscaled.
        water.cellSize = 100.0f;
        water.shoreHeight = 10.0f;
        camera.memoryStack = &stack;
        camera.target = &region;
        camera.driver = &driver;
        camera.centreX = 80.0f;
        camera.centreY = 60.0f;
    }
    void TearDown() override
    {
        // The textures are members of this fixture, not separately allocated resources, so the
        // segment lets go of them before it is destroyed.
        for (ySegWaterMaterial& m : water.materials)
            m.material = nullptr;
        stack.Done();
    }
    // The materials of the polygons drawn, in order.
    std::vector<int> Draw(yVector3 eye, float h00, float h01, float h10, float h11, float W)
    {
        region.calls.clear();
        yTransObj view;
        // The eye looks at the middle of the cell at water level. Rows must keep it off the
        // vertical line through that point, where the look direction would be parallel to up.
        yVector3 look = yVector3{50.0f, 50.0f, W} - eye, up = {0, 0, 1};
        yCamera::MakeViewTransform(&view, &eye, &look, &up, 1.0f);
        EXPECT_EQ(water.Visualize(&camera, &view, {100.0f, h00, h01, h10, h11, W}), 1);
        std::vector<int> drawn;
        for (const yRecordedCall& call : region.calls) {
            // Stays -1 for a pixel that matches no material, so a stray colour shows up as a
            // mismatch in the list.
            int found = -1;
            for (int i = 0; i < 5; i++) {
                if (call.pixel == kColors[i])
                    found = i;
            }
            drawn.push_back(found);
        }
        return drawn;
    }
    yMemoryStack stack;
    yResTexture textures[5];
    yObjSegWater water;
    // Declared before the region, which is constructed with its address.
    yRecordingDriver driver;
    yRecordingRegion region{&driver, 160, 120};
    yCamera camera;
};

TEST_F(WaterDraw, EachViewShowsItsMaterials)
{
    // Heights are in the order h00, h01, h10, h11. In the bank rows the ground climbs from -20 to
    // 30 along y, meeting the water at y = 40 and the shore line at y = 60. Both triangles of the
    // cell cross those lines, so each material appears twice.
    struct Row {
        const char* label;
        yVector3 eye;
        float h[4];
        float W;
        std::vector<int> drawn;
    } rows[] = {
        {"flooded, from above: only the water", {-60, 50, 80}, {-20, -30, -25, -40}, 0, {3}},
        {"flooded, from under water: ground, then the underside",
         {50, -20, -10},
         {-20, -30, -25, -40},
         0,
         {2, 2, 4}},
        {"all above the shore: dry ground split on the diagonal",
         {-60, 50, 120},
         {30, 40, 35, 50},
         0,
         {0, 0}},
        {"a bank from above: water, dry, shore",
         {-60, 50, 120},
         {-20, 30, -20, 30},
         0,
         {3, 3, 0, 0, 1, 1}},
        {"a bank from under water: the underside, the ground under it",
         {50, 20, -5},
         {-20, 30, -20, 30},
         0,
         {4, 4, 2, 2}},
    };
    // The lists are compared in order, so a change in drawing sequence fails as well as a wrong
    // material.
    for (const Row& row : rows)
        EXPECT_EQ(Draw(row.eye, row.h[0], row.h[1], row.h[2], row.h[3], row.W), row.drawn)
            << row.label;
}

TEST_F(WaterDraw, RaysMeetOnlyTheGroundWithTheMaterialOfItsHeight)
{
    // A bank rising along y from -20 to 30; the water at 0, the shore at 10.
    struct Row {
        const char* label;
        float y;
        int material;
    } rows[] = {
        {"through the water onto the ground under it", 20.0f, 2},
        {"onto the shore", 52.0f, 1},
        {"onto dry ground", 90.0f, 0},
    };
    // The ground height is -20 + y / 2: y = 20 gives -10, under water; y = 52 gives 6, between
    // water and shore line; y = 90 gives 25, dry.
    for (const Row& row : rows) {
        yVector3 o = {30.0f, row.y, 100.0f}, d = {0.0f, 0.0f, -1.0f}, n;
        // Goes in as the farthest distance allowed and comes back as the distance to the hit. With
        // a unit direction from height 100, the ground at -10 gives t = 110.
        float t = 1000.0f;
        yResTexture* material = nullptr;
        ASSERT_EQ(water.IntersectRay(&stack, &o, &d, &t, &material, &n,
                                     {100.0f, -20.0f, 30.0f, -20.0f, 30.0f, 0.0f}),
                  1);
        EXPECT_EQ(material, &textures[row.material]) << row.label;
        EXPECT_NEAR(100.0f - t, -20.0f + row.y * 0.5f, 1e-3f) << row.label;
        EXPECT_GT(n.z, 0.0f);
    }
    // Dry ground without collision lets the ray through.
    textures[0].noCollision = 1;
    yVector3 o = {30.0f, 90.0f, 100.0f}, d = {0.0f, 0.0f, -1.0f}, n;
    float t = 1000.0f;
    yResTexture* material = nullptr;
    // The call returns 1 here although nothing is hit, so a miss has to be told from the material
    // staying null, not from the result.
    ASSERT_EQ(water.IntersectRay(&stack, &o, &d, &t, &material, &n,
                                 {100.0f, -20.0f, 30.0f, -20.0f, 30.0f, 0.0f}),
              1);
    EXPECT_EQ(material, nullptr);
    textures[0].noCollision = 0;

    // Spheres meet the ground under the water, never the water surface.
    yVector3 centre = {50.0f, 20.0f, 5.0f};  // in the water, 15 above the ground
    // r2 has to go in as the square of r.
    float r = 20.0f, r2 = 400.0f;
    bool hit = false;
    yVector3 contact;
    ASSERT_EQ(water.IntersectSphere(&stack, &centre, &r, &r2, &hit, &contact,
                                    {100.0f, -20.0f, 30.0f, -20.0f, 30.0f, 0.0f}),
              1);
    // The water plane is only 5 below the centre, so meeting it would leave r at 5; the distance
    // of about 13.4 expected below can come only from the ground.
    EXPECT_TRUE(hit);
    // The slope rises 1 in 2: the nearest point lies 15 / sqrt(1.25) away.
    EXPECT_NEAR(r, 15.0f / std::sqrt(1.25f), 1e-3f);
    // The contact is relative to the centre, as an absolute point would have x = 50 here. The bank
    // does not slope along x, so that part is zero.
    EXPECT_NEAR(contact.x, 0.0f, 1e-4f);
    EXPECT_LT(contact.z, 0.0f);
}

class WaterDry : public yRecordFiles {};

TEST_F(WaterDry, CellsAboveTheShoreLineGetTheDryVariant)
{
    yResFile* file = nullptr;
    ASSERT_TRUE(Load(ResFileBytes(Scene({Water("pond"), Water("pool", false, 0)})), &file))
        << GetError();
    auto* pond = Find<yObjSegWater>("pond");
    auto* pool = Find<yObjSegWater>("pool");
    auto* meadow = Find<yObjSegment>("meadow");
    // A 3 x 1 strip of cells of edge 100 (the segments are modelled for 200:
    // the shore lies 5 above the water).
    yObjArrayOfSeg* grid = new yObjArrayOfSeg;
    ASSERT_TRUE(grid->Init(file, "oas", 3, 1));
    grid->cellSize = 100.0f;
    const float heights[4] = {-10.0f, 4.0f, 5.0f, 9.0f};
    // Three cells in a row need four corner heights, so both indices run to 3 inclusive.
    for (int i = 0; i <= 3; i++) {
        for (int j = 0; j <= 3; j++)
            grid->Entry(i, j, 0).height = heights[std::max(i, j)];
    }
    // Cells (0,0)..(2,0) along i hold the pond; (1,1) holds the pool.
    for (int i = 0; i < 3; i++)
        grid->SetSegment(i, 0, 0, pond);
    // Its corners are 5, 9, 9 and 9, high enough to be dry, so only the absent variant keeps the
    // pool in place.
    grid->SetSegment(2, 2, 0, pool);
    // Cell (2, 0) has corners 5, 9, 5, 9 at or above the shore 0 + 5;
    // cell (1, 0) has a corner at 4.
    EXPECT_EQ(yObjSegWater::ApplyDryVariants(grid), 1);
    EXPECT_EQ(grid->Entry(0, 0, 0).segment, pond);
    EXPECT_EQ(grid->Entry(1, 0, 0).segment, pond);
    // Two of its corners lie exactly on the shore line, so a height equal to it counts as dry.
    EXPECT_EQ(grid->Entry(2, 0, 0).segment, meadow);
    EXPECT_EQ(grid->Entry(2, 2, 0).segment, pool);  // no dry variant
    // Held by the pond as its variant and now also by the grid cell.
    EXPECT_EQ(meadow->refcount, 2);
    // Three cells held the pond; the exchanged one gave its reference back.
    EXPECT_EQ(pond->refcount, 2);
    // A raised water level keeps the cell wet; the range is clamped.
    grid->SetSegment(2, 0, 0, pond);
    // The shore line moves to 1 + 5 = 6, above the two corners at 5, so the cell no longer
    // qualifies.
    grid->Entry(2, 0, 0).height2 = 1.0f;
    // The ranges reach past the grid on both sides in all three directions and must be cut to it
    // before any cell is read.
    EXPECT_EQ(pond->ApplyDryVariant(grid, -5, -5, 50, 50, -1, 9), 0);
    manager->ReleaseResFile(file);
}

}  // namespace
