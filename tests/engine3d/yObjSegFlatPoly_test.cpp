// Flat-polygon segment: records, damaged counts, indices and anchors; rays
// against a bisection oracle on the curved patch, spheres against dense
// sampling, the ground skipped from below, texture anchors on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine3d/yObjSegFlatPoly.h"
#include "tests/engine3d/yGridTestKit.h"
#include "tests/engine3d/yRecordingRegion.h"
#include "tests/engine3d/ySceneTestSupport.h"

namespace {

// The defaults make a valid record. A test changes a field to damage the file in a single place,
// so a new field needs a valid default too.
struct FlatPolyFields {
    float cellSize = 100.0f;
    int objectCount = 1;
    // Counts are held apart from the data they count, so that a record can claim 900 points while
    // holding five.
    int pointCount = 5;
    int polyCount = 2;
    int firstCount = 4;
    int firstIndex = 0;
    int anchorA = 0, anchorB = 1;
    float texB = 32.0f;
    // Five x, y pairs as fractions of the cell: its four corners and its middle, which only the
    // second polygon uses.
    std::vector<float> points = {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0.5f};
};

yTestRecord FlatPoly(const char* name, FlatPolyFields f = {})
{
    return {"obj_seg_flat_poly", name, [=](yOutput* out) {
                out->WriteCodedString("grass");
                Floats(out, {f.cellSize});
                Words(out, {f.objectCount});
                for (int i = 0; i < f.objectCount; i++) {
                    out->WriteCodedString("post");
                    Floats(out, {20.0f, 30.0f, 5.0f});
                }
                Floats(out, {2.0f, 1.5f});
                out->WriteBool(true);
                out->WriteCodedString("far");
                Words(out, {f.pointCount});
                for (float v : f.points)
                    out->WriteFloat(v);
                Words(out, {f.polyCount});
                Words(out, {f.firstCount, f.firstIndex, 1, 2, 3});
                out->WriteCodedString("asphalt");
                Words(out, {f.anchorA, f.anchorB});
                Floats(out, {0.0f, 0.0f, f.texB, 0.0f});
                // A triangle on points 0, 1 and 4 whose anchors are corners 0 and 2, that is
                // points 0 and 4.
                Words(out, {3, 0, 1, 4});
                out->WriteCodedString("paint");
                Words(out, {0, 2});
                Floats(out, {1.0f, 2.0f, 3.0f, 4.0f});
            }};
}

// A far replacement: a flat polygon segment with no polygons.
yTestRecord Far()
{
    return {"obj_seg_flat_poly", "far", [](yOutput* out) {
                out->WriteCodedString("grass");
                Floats(out, {100.0f});
                Words(out, {0});
                Floats(out, {1.0f, 1.0f});
                out->WriteBool(false);
                Words(out, {0, 0});
            }};
}

std::vector<yTestRecord> Scene(FlatPolyFields f = {})
{
    return {Attribute("grass"),
            FlatTexture("asphalt", 0x4208),
            FlatTexture("paint", 0xFFFF, true),
            {"obj_zline", "post",
             [](yOutput* out) {
                 Floats(out, {150.0f, 2.0f});
                 out->WriteLongLE(0xFFE0);
             }},
            Far(),
            FlatPoly("road", f)};
}

class FlatPolyFiles : public yRecordFiles {};

TEST_F(FlatPolyFiles, ReadAndWrittenBackByteForByteWithItsReferences)
{
    ExpectRoundTrip(Scene());
    yResFile* file = nullptr;
    ASSERT_TRUE(Load(ResFileBytes(Scene()), &file)) << GetError();
    auto* road = Find<yObjSegFlatPoly>("road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(Find<yRes>("asphalt")->refcount, 1);
    EXPECT_EQ(Find<yRes>("post")->refcount, 1);
    EXPECT_EQ(Find<yRes>("far")->refcount, 1);
    // Two, since the road and its far replacement both name it.
    EXPECT_EQ(Find<yRes>("grass")->refcount, 2);
    // Polygon 0: A (0, 0), B (1, 0) at texture (0, 0) and (32, 0); the corner
    // farthest from A-B is (1, 1) or (0, 1), the first of equals: (1, 1).
    const ySegFlatPolygon& p = road->polys[0];
    // Corner 2 is (1, 1) and corner 3 is (0, 1), both 1 away from the line A-B; only a strictly
    // greater distance may replace the one found first.
    EXPECT_EQ(p.third, 2);
    EXPECT_EQ(p.thirdNegative, 0);
    // g1 = 32, g2 = 0: W = (1, 1) shows (32, -32); det = 0 x 32 - 32 x -32.
    EXPECT_FLOAT_EQ(p.axis[0], 32.0f / 1024.0f);
    EXPECT_FLOAT_EQ(p.axis[2], 32.0f / 1024.0f);
    EXPECT_FLOAT_EQ(p.axis[3], -32.0f / 1024.0f);
    // The lowest of the four corner heights 5, -3, 8 and 2; a bilinear patch takes its extremes at
    // the corners.
    EXPECT_EQ(road->GetMinHeight({100.0f, 5.0f, -3.0f, 8.0f, 2.0f, 0.0f}), -3.0f);
    manager->ReleaseResFile(file);
}

TEST_F(FlatPolyFiles, CutRecordsAreRefused)
{
    ExpectCutsRefused(Scene());
}

TEST_F(FlatPolyFiles, DamagedRecordsAreRefused)
{
    // Hands back the valid defaults with one change. The lambdas passed in must capture nothing,
    // as only those convert to a plain function pointer.
    auto edit = [](void (*change)(FlatPolyFields*)) {
        FlatPolyFields f;
        change(&f);
        return f;
    };
    struct Row {
        const char* label;
        FlatPolyFields fields;
        const char* error;
    } rows[] = {
        {"cell size 0", edit([](FlatPolyFields* f) { f->cellSize = 0.0f; }),
         "invalid cell size 0 in "},
        {"negative cell size", edit([](FlatPolyFields* f) { f->cellSize = -100.0f; }),
         "invalid cell size -100 in "},
        {"negative object count", edit([](FlatPolyFields* f) { f->objectCount = -1; }),
         "invalid count -1 in "},
        {"negative point count", edit([](FlatPolyFields* f) { f->pointCount = -2; }),
         "invalid count -2 in "},
        {"more points than the file holds", edit([](FlatPolyFields* f) { f->pointCount = 900; }),
         "invalid count 900 in "},
        {"negative polygon count", edit([](FlatPolyFields* f) { f->polyCount = -1; }),
         "invalid count -1 in "},
        {"a polygon of two corners", edit([](FlatPolyFields* f) { f->firstCount = 2; }),
         "invalid count 2 in "},
        {"a polygon with more corners than points", edit([](FlatPolyFields* f) {
             // The points and their count are cut together, so the point list itself is consistent
             // and the four-cornered polygon is what fails.
             f->pointCount = 3;
             f->points.resize(6);
         }),
         "invalid count 4 in "},
        {"a point index beyond the points", edit([](FlatPolyFields* f) { f->firstIndex = 5; }),
         "invalid index 5 in "},
        {"a negative point index", edit([](FlatPolyFields* f) { f->firstIndex = -1; }),
         "invalid index -1 in "},
        {"an anchor beyond the corners", edit([](FlatPolyFields* f) { f->anchorB = 4; }),
         "invalid index 4 in "},
        {"anchors on one plan point (L squared 0)",
         edit([](FlatPolyFields* f) { f->points[2] = f->points[3] = 0.0f; }),
         "invalid texture anchors in "},
        {"one anchor twice", edit([](FlatPolyFields* f) { f->anchorB = 0; }),
         "invalid texture anchors in "},
        {"equal texture coordinates", edit([](FlatPolyFields* f) { f->texB = 0.0f; }),
         "invalid texture anchors in "},
        {"all corners on one line (determinant 0)",
         edit([](FlatPolyFields* f) { f->points = {0, 0, 1, 0, 0.5f, 0, 0.25f, 0, 0.5f, 0.5f}; }),
         "invalid texture anchors in "},
    };
    for (const Row& row : rows)
        ExpectRefused(Scene(row.fields), row.error, row.label);
}

// Segments made in code over a twisted cell of edge 100.
class FlatPolyTests : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stack.Create(1 << 14));
        asphalt.color = 0x4208;
        paint.color = 0xFFFF;
        ghost.noCollision = 1;
    }
    void TearDown() override
    {
        // Runs while the textures still exist. As members declared after seg they are destroyed
        // before it, and until this call seg points at them.
        seg.Unlink();
        stack.Done();
    }
    // Polygons with anchors at their first two corners.
    void Make(std::vector<yVector2> points, std::vector<std::vector<int>> polys,
              std::vector<yResTexture*> materials)
    {
        seg.cellSize = 100.0f;
        seg.pointCount = int(points.size());
        seg.points = static_cast<yVector2*>(malloc(points.size() * sizeof(yVector2)));
        for (size_t i = 0; i < points.size(); i++)
            seg.points[i] = points[i];
        seg.polyCount = int(polys.size());
        seg.polys = static_cast<ySegFlatPolygon*>(calloc(polys.size(), sizeof(ySegFlatPolygon)));
        for (size_t p = 0; p < polys.size(); p++) {
            ySegFlatPolygon& poly = seg.polys[p];
            poly.count = int(polys[p].size());
            poly.indices = static_cast<int*>(malloc(polys[p].size() * sizeof(int)));
            for (size_t i = 0; i < polys[p].size(); i++)
                poly.indices[i] = polys[p][i];
            poly.material = materials[p];
            // Each polygon holds a counted reference, as it does after loading, so that letting go
            // of the polygons brings the count back to where it was.
            materials[p]->refcount++;
            poly.anchorA = 0;
            poly.anchorB = 1;
            // mapping holds A's coordinates in 0 and 1 and B's in 2 and 3. A value other than zero
            // is needed here, since equal texture coordinates are refused.
            poly.mapping[2] = 16.0f;
        }
        ASSERT_TRUE(seg.DeriveAxes("code"));
    }

    // The first digit is x, the second y. In a plane h11 would be 40 - 20 - 10 = 10; at 60 the
    // patch is twisted by 50, so its height is not linear across the cell.
    static constexpr float h00 = 10.0f, h01 = 40.0f, h10 = -20.0f, h11 = 60.0f;
    yMemoryStack stack;
    yObjSegFlatPoly seg;
    yResTexture asphalt, paint, ghost;
};

// The patch height in double, for the oracles.
double Patch(double x, double y)
{
    x /= 100.0;
    y /= 100.0;
    // The factors come from the fixture's corners: h10 - h00 = -30 for x, h01 - h00 = 30 for y,
    // and h11 - h10 - h01 + h00 = 50 for the product. They have to change with those constants.
    return 10.0 + x * -30.0 + y * 30.0 + x * y * 50.0;
}

TEST_F(FlatPolyTests, RaysAgreeWithABisectionOracle)
{
    // One polygon over the whole cell.
    Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}}, {&asphalt});
    // A fixed seed makes the rays the same in each run, so a failing n can be repeated.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> across(-30.0f, 130.0f), slope(-1.5f, 1.5f);
    int hits = 0, misses = 0;
    for (int n = 0; n < 3000; n++) {
        bool fromAbove = n % 2 == 0;
        yVector3 o = {across(random), across(random), fromAbove ? 90.0f : -50.0f};
        // z moves by 1 for each unit of the ray's parameter, whatever the slopes, so the limit of
        // 200 allows 200 of height.
        yVector3 d = {slope(random), slope(random), fromAbove ? -1.0f : 1.0f};
        const float limit = 200.0f;
        // The oracle: one sign change of z - h along [0, limit], bisected.
        auto f = [&](double s) { return (o.z + s * d.z) - Patch(o.x + s * d.x, o.y + s * d.y); };
        double lo = 0.0, hi = limit;
        bool crosses = (f(lo) < 0.0) != (f(hi) < 0.0);
        for (int i = 0; crosses && i < 80; i++) {
            double mid = (lo + hi) / 2.0;
            ((f(mid) < 0.0) == (f(lo) < 0.0) ? lo : hi) = mid;
        }
        double x = o.x + lo * d.x, y = o.y + lo * d.y;
        // Leave out rays that graze the cell's edges within float noise.
        bool nearEdge = std::fabs(x) < 0.01 || std::fabs(x - 100.0) < 0.01 || std::fabs(y) < 0.01 ||
                        std::fabs(y - 100.0) < 0.01;
        if (nearEdge)
            continue;
        bool expectHit = crosses && x >= 0.0 && x <= 100.0 && y >= 0.0 && y <= 100.0;

        float t = limit;
        yResTexture* material = nullptr;
        yVector3 normal = {0, 0, 0};
        ASSERT_EQ(seg.IntersectRay(&stack, &o, &d, &t, &material, &normal,
                                   {100.0f, h00, h01, h10, h11, 0.0f}),
                  1);
        ASSERT_EQ(t < limit, expectHit) << n << " oracle s " << lo;
        if (!expectHit) {
            misses++;
            continue;
        }
        hits++;
        // Multiplied by the direction's length to compare distances in space; 0.01 in t alone
        // would allow a slanted ray more error than a steep one.
        EXPECT_NEAR(t * Length(d), lo * Length(d), 0.01) << n;
        EXPECT_EQ(material, &asphalt);
        // The normal is the patch's upward gradient normal at the hit.
        double gx = (Patch(x + 0.01, y) - Patch(x - 0.01, y)) / 0.02;
        double gy = (Patch(x, y + 0.01) - Patch(x, y - 0.01)) / 0.02;
        // Dividing by normal.z takes out the normal's length: a surface z = h(x, y) has the normal
        // (-gx, -gy, 1).
        EXPECT_NEAR(normal.x / normal.z, -gx, 1e-3) << n;
        EXPECT_NEAR(normal.y / normal.z, -gy, 1e-3) << n;
    }
    EXPECT_GT(hits, 600);
    EXPECT_GT(misses, 600);
}

TEST_F(FlatPolyTests, RaysMeetOnlyCollidingPolygonsAndNeverAtTheirEnd)
{
    // Left half asphalt, a no-collision strip in the middle, right quarter bare.
    Make({{0, 0}, {0.5f, 0}, {0.5f, 1}, {0, 1}, {0.75f, 0}, {0.75f, 1}},
         {{0, 1, 2, 3}, {1, 4, 5, 2}}, {&asphalt, &ghost});
    struct Row {
        const char* label;
        float x, y;
        float limit;
        bool hit;
    } rows[] = {
        {"on the asphalt", 25.0f, 50.0f, 200.0f, true},
        {"through the no-collision strip", 60.0f, 50.0f, 200.0f, false},
        {"through bare ground", 90.0f, 50.0f, 200.0f, false},
    };
    for (const Row& row : rows) {
        float ground = float(Patch(row.x, row.y));
        yVector3 o = {row.x, row.y, ground + 100.0f}, d = {0.0f, 0.0f, -1.0f};
        float t = row.limit;
        yResTexture* material = nullptr;
        yVector3 normal;
        ASSERT_EQ(seg.IntersectRay(&stack, &o, &d, &t, &material, &normal,
                                   {100.0f, h00, h01, h10, h11, 0.0f}),
                  1);
        EXPECT_EQ(material != nullptr, row.hit) << row.label;
        if (row.hit) {
            EXPECT_NEAR(o.z - t, ground, 1e-3f) << row.label;
        }
    }
    // A ray that ends exactly on the ground (a flat cell of edge 128, where
    // every step is exact) does not hit it.
    yVector3 o = {32.0f, 64.0f, 100.0f}, d = {0.0f, 0.0f, -1.0f};
    // The ground is at exactly t = 100, since 32 / 128 and 64 / 128 have no rounding. The limit is
    // exclusive, so 100 misses and 100.5 hits.
    float t = 100.0f;
    yResTexture* material = nullptr;
    yVector3 normal;
    ASSERT_EQ(seg.IntersectRay(&stack, &o, &d, &t, &material, &normal,
                               {128.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}),
              1);
    EXPECT_EQ(material, nullptr);
    t = 100.5f;
    ASSERT_EQ(seg.IntersectRay(&stack, &o, &d, &t, &material, &normal,
                               {128.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}),
              1);
    EXPECT_EQ(material, &asphalt);
    EXPECT_EQ(t, 100.0f);
}

TEST_F(FlatPolyTests, SpheresAgreeWithDenseSampling)
{
    // No polygon at all: the whole patch is solid for spheres.
    Make({{0, 0}, {1, 0}, {0.5f, 1}}, {{0, 1, 2}}, {&ghost});
    // The oracle: the nearest of a coarse grid of patch points, refined on a
    // fine grid around it.
    auto nearest = [](const yVector3& centre) {
        auto distance = [&](double x, double y) {
            double dx = x - centre.x, dy = y - centre.y, dz = Patch(x, y) - centre.z;
            return std::sqrt(dx * dx + dy * dy + dz * dz);
        };
        double best = 1e30, bx = 0.0, by = 0.0;
        for (int i = 0; i <= 100; i++) {
            for (int j = 0; j <= 100; j++) {
                double d = distance(i, j);
                if (d < best) {
                    best = d;
                    bx = i;
                    by = j;
                }
            }
        }
        double cx = bx, cy = by;
        // 40 steps of 0.025 reach one unit either way, a full step of the coarse grid.
        for (int i = -40; i <= 40; i++) {
            for (int j = -40; j <= 40; j++) {
                // Held inside the cell, since the patch ends at its edges: for a centre beyond
                // them the nearest point may lie on the edge itself.
                double x = std::fmin(std::fmax(cx + i * 0.025, 0.0), 100.0);
                double y = std::fmin(std::fmax(cy + j * 0.025, 0.0), 100.0);
                best = std::fmin(best, distance(x, y));
            }
        }
        return best;
    };
    std::mt19937 random(5);
    std::uniform_real_distribution<float> across(-20.0f, 120.0f), up(-30.0f, 30.0f);
    int hits = 0, misses = 0;
    for (int n = 0; n < 400; n++) {
        yVector3 centre = {across(random), across(random), 0.0f};
        // The height is that of the nearest plan point in the cell plus up to 30 either way, so
        // that centres fall on both sides of touching at a radius of 25.
        centre.z = float(Patch(std::fmin(std::fmax(centre.x, 0.0f), 100.0f),
                               std::fmin(std::fmax(centre.y, 0.0f), 100.0f))) +
                   up(random);
        const float r = 25.0f;
        double best = nearest(centre);
        if (std::fabs(best - r) < 0.1)
            continue;
        float radius = r, radius2 = r * r;
        bool hit = false;
        yVector3 contact = {0, 0, 0};
        ASSERT_EQ(seg.IntersectSphere(&stack, &centre, &radius, &radius2, &hit, &contact,
                                      {100.0f, h00, h01, h10, h11, 0.0f}),
                  1);
        ASSERT_EQ(hit, best < r) << n << " nearest sample " << best;
        if (!hit) {
            misses++;
            continue;
        }
        hits++;
        // contact is an offset from the centre, so the sum is a point that has to lie on the patch
        // and inside the cell.
        yVector3 at = centre + contact;
        EXPECT_NEAR(at.z, Patch(at.x, at.y), 1e-3) << n;
        EXPECT_GE(at.x, -1e-3f);
        EXPECT_LE(at.x, 100.001f);
        EXPECT_GE(at.y, -1e-3f);
        EXPECT_LE(at.y, 100.001f);
        // The bounds are uneven: no point of the patch can be much nearer than the best sample,
        // while the contact may be up to 0.5 farther than the exact nearest point.
        EXPECT_GE(radius, best - 0.05) << n;
        EXPECT_LE(radius, best + 0.5) << n;
        EXPECT_FLOAT_EQ(radius2, radius * radius);
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 30);
}

TEST_F(FlatPolyTests, PlacedObjectsStandOnThePatchInTheSegmentsUnits)
{
    // The ghost material keeps the ground out of the ray's way, so only the ball can be hit.
    Make({{0, 0}, {1, 0}, {1, 1}}, {{0, 1, 2}}, {&ghost});
    // Modelled for cells of 50, placed in a cell of 100.
    seg.cellSize = 50.0f;
    yObjBall ball;
    ball.radius = 5.0f;
    ball.refcount = 1;
    seg.objectCount = 1;
    seg.objects = static_cast<yObject**>(calloc(1, sizeof(yObject*)));
    seg.offsets = static_cast<yVector3*>(calloc(1, sizeof(yVector3)));
    seg.objects[0] = &ball;
    // The cell of 100 over the model's 50 doubles both offset and ball: the centre goes to (50,
    // 50) and 20 up, the radius to 10.
    seg.offsets[0] = {25.0f, 25.0f, 10.0f};
    // The ball's centre: the cell's middle, 20 above the patch there.
    float ground = float(Patch(50.0f, 50.0f));
    yVector3 o = {50.0f, 50.0f, ground + 200.0f}, d = {0.0f, 0.0f, -1.0f};
    float t = 1000.0f;
    yResTexture* material = nullptr;
    yVector3 normal;
    // Scaled to cells of 50 the origin is 100 up, the ball's centre 10 and its radius 5, so 85
    // remain; the direction shrinks to 0.5, and 85 / 0.5 = 170 needs no scaling back.
    ASSERT_EQ(seg.IntersectRay(&stack, &o, &d, &t, &material, &normal,
                               {100.0f, h00, h01, h10, h11, 0.0f}),
              1);
    // In the segment's units the ray runs at half speed: t = 200 - 20 - 10.
    EXPECT_NEAR(t, 170.0f, 1e-3f);
    yVector3 centre = {50.0f, 50.0f, ground + 34.0f};
    float radius = 30.0f, radius2 = 900.0f;
    bool hit = false;
    yVector3 contact;
    // The radius, unlike t, is a length and has to be scaled back: 2 in the segment's units
    // becomes 4.
    ASSERT_EQ(seg.IntersectSphere(&stack, &centre, &radius, &radius2, &hit, &contact,
                                  {100.0f, h00, h01, h10, h11, 0.0f}),
              1);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(radius, 4.0f, 1e-3f);  // the ball's top lies 30 above the patch
    // The ball lives on the test's stack and is gone before TearDown, so Unlink must not find it.
    seg.objects[0] = nullptr;
}

TEST_F(FlatPolyTests, GroundSkippedFromBelowObjectsStillDrawn)
{
    Make({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1, 2, 3}}, {&asphalt});
    yRecordingDriver driver;
    yRecordingRegion region(&driver, 160, 120);
    yCamera camera;
    camera.memoryStack = &stack;
    camera.target = &region;
    camera.driver = &driver;  // what Render sets
    camera.centreX = 80.0f;
    camera.centreY = 60.0f;
    // Each drawing of the ball adds an entry, so the size tells whether the objects were still
    // visited when the ground was skipped.
    std::vector<yVector3> drawn;
    yObjBall ball;
    ball.drawn = &drawn;
    ball.refcount = 1;
    seg.objectCount = 1;
    seg.objects = static_cast<yObject**>(calloc(1, sizeof(yObject*)));
    seg.offsets = static_cast<yVector3*>(calloc(1, sizeof(yVector3)));
    seg.objects[0] = &ball;
    seg.offsets[0] = {50.0f, 50.0f, 0.0f};
    struct Row {
        const char* label;
        yVector3 eye;
        int polygons;
    } rows[] = {
        {"from above", {-150.0f, 50.0f, 200.0f}, 1},
        // Below the plane of P00, P10, P01 but above that of P11, P01, P10.
        {"below one corner plane only", {-5.0f, -5.0f, 0.0f}, 1},
        {"from below", {-150.0f, 50.0f, -200.0f}, 0},
    };
    // For the middle row, at (-5, -5) the plane through P00, P10 and P01 has height 10 and the
    // plane through P11, P01 and P10 has -45, so an eye at 0 lies between them. Being above one of
    // the two is enough for the ground to be drawn.
    for (const Row& row : rows) {
        yTransObj view;
        yVector3 toCell = yVector3{50.0f, 50.0f, 0.0f} - row.eye, up = {0.0f, 0.0f, 1.0f};
        yCamera::MakeViewTransform(&view, &row.eye, &toCell, &up, 1.0f);
        // Visualize is called without Render, so the count and the list are reset by hand before
        // each row.
        camera.polygonCount = 0;
        drawn.clear();
        ASSERT_EQ(seg.Visualize(&camera, &view, {100.0f, h00, h01, h10, h11, 0.0f}), 1);
        EXPECT_EQ(camera.polygonCount, row.polygons) << row.label;
        EXPECT_EQ(drawn.size(), 1u) << row.label;
    }
    yMemoryStack tiny;
    ASSERT_TRUE(tiny.Create(64));
    camera.memoryStack = &tiny;
    yTransObj view = IdentityTransObj();
    EXPECT_EQ(seg.Visualize(&camera, &view, {100.0f, h00, h01, h10, h11, 0.0f}), 0);
    tiny.Done();
    seg.objects[0] = nullptr;
}

TEST_F(FlatPolyTests, AnchorsAndTheThirdCornerShowTheirTextureCoordinates)
{
    // A flat cell seen from above: every corner of the road shows the plan
    // map's texture coordinates.
    Make({{0.1f, 0.2f}, {0.7f, 0.3f}, {0.8f, 0.9f}, {0.2f, 0.8f}}, {{0, 1, 2, 3}}, {&asphalt});
    // Replaces the anchors' coordinates from Make: A shows (3, 5) and B (27, 9). The axes derived
    // there no longer fit, hence the second DeriveAxes.
    seg.polys[0].mapping[0] = 3.0f;
    seg.polys[0].mapping[1] = 5.0f;
    seg.polys[0].mapping[2] = 27.0f;
    seg.polys[0].mapping[3] = 9.0f;
    ASSERT_TRUE(seg.DeriveAxes("code"));
    yGraphics16Mem mem;
    ASSERT_TRUE(mem.Init());
    // Without a bitmap the road would be filled with its colour, and there would be no texture
    // coefficients to check.
    ASSERT_TRUE(mem.CreateBitmap(&asphalt.bitmap, 16, 16));
    yRecordingDriver driver;
    yRecordingRegion region(&driver, 160, 120);
    yCamera camera;
    camera.memoryStack = &stack;
    camera.target = &region;
    camera.root = &seg;
    camera.centreX = 80.0f;
    camera.centreY = 60.0f;
    camera.position = {40.0f, 60.0f, 300.0f};
    camera.viewDirection = {0.1f, -0.2f, -1.0f};
    camera.up = {0.0f, 1.0f, 0.0f};
    // As a plain object the segment lies flat in a cell of its own size.
    ASSERT_EQ(camera.Render(), 1);
    ASSERT_EQ(region.calls.size(), 1u);
    const yRecordedCall& call = region.calls[0];
    ASSERT_EQ(call.kind, yRecordedCall::kTexture);
    // Four corners mean that nothing was clipped, so corner i on screen is point i of the plan.
    ASSERT_EQ(call.xs.size(), 4u);
    const float du = 24.0f, dv = 4.0f;
    yVector2 a = seg.points[0], d = seg.points[1] - a;
    float l2 = LengthSquared(d);
    // Solves for a mapping that keeps angles and turns y over: u = g1 x + g2 y, v = g2 x - g1 y.
    // With d = (0.6, 0.1) and l2 = 0.37 this gives g1 = 37.84 and g2 = 12.97, and at B again 22.7
    // + 1.3 = 24 and 7.78 - 3.78 = 4.
    float g1 = (du * d.x - dv * d.y) / l2, g2 = (d.y * du + d.x * dv) / l2;
    for (int i = 0; i < 4; i++) {
        const float* k = call.coefficients;
        float x = call.xs[i], y = call.ys[i];
        // The coefficients are three functions linear on the screen. Dividing by w brings back the
        // texture coordinates, which under perspective are not linear in x and y themselves.
        float w = k[6] * x + k[7] * y + k[8];
        float s = (k[0] * x + k[1] * y + k[2]) / w, tv = (k[3] * x + k[4] * y + k[5]) / w;
        yVector2 p = seg.points[i] - a;
        EXPECT_NEAR(s, 3.0f + g1 * p.x + g2 * p.y, 0.01f) << i;
        EXPECT_NEAR(tv, 5.0f + g2 * p.x - g1 * p.y, 0.01f) << i;
    }
}

}  // namespace
