// Polyhedra: back faces left out, texture anchors, rays from either side,
// spheres against faces and edges, and z-polyhedra outlines in stored order.
#include "engine3d/yObjPolyhedra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine3d/yObjZPolyhedra.h"
#include "lib/base/yError.h"
#include "tests/engine3d/yObjTestSupport.h"

namespace {

// Every test starts from a cube of edge 20 around the origin. FillPolyhedra gives it arrays that
// ReleasePolyhedra takes back in TearDown, before the base fixture is torn down.
class PolyhedraView : public yObjectView {
protected:
    void SetUp() override
    {
        yObjectView::SetUp();
        material.color = 0xFFFF;
        FillPolyhedra(&cube, BoxPoints({-10, -10, -10}, {10, 10, 10}), BoxFaces(), &material);
        cube.detailFactor = cube.textureFactor = 1.0f;
    }
    void TearDown() override
    {
        ReleasePolyhedra(&cube);
        yObjectView::TearDown();
    }

    yResTexture material;
    yObjPolyhedra cube;
};

TEST_F(PolyhedraView, CubeShowsAtMostThreeFaces)
{
    // From each of the 26 directions of the cube's faces, edges and corners:
    // one face along an axis, two from an edge, three from a corner.
    int directions = 0;
    for (int x = -1; x <= 1; x++) {
        for (int y = -1; y <= 1; y++) {
            for (int z = -1; z <= 1; z++) {
                int axes = (x != 0) + (y != 0) + (z != 0);
                if (axes == 0)
                    continue;
                directions++;
                yVector3 d = {float(x), float(y), float(z)};
                // At a distance of 300 each non-zero coordinate is at least 173, well past the
                // face planes at 10, while the zero ones stay between them; so the faces seen
                // match the non-zero coordinates.
                yVector3 eye = d * (300.0f / Length(d));
                // From straight above or below, the usual up vector would be parallel to the view
                // and give no sideways direction, so x is taken instead.
                Look(eye, {0, 0, 0}, x == 0 && y == 0 ? yVector3{1, 0, 0} : yVector3{0, 0, 1});
                const auto& calls = Render(&cube);
                EXPECT_EQ(int(calls.size()), axes) << x << " " << y << " " << z;
                EXPECT_EQ(camera.polygonCount, axes);
            }
        }
    }
    EXPECT_EQ(directions, 26);

    // Any other viewpoint: never more than three, never none.
    for (int i = 0; i < 40; i++) {
        float a = 0.37f * float(i), b = 0.23f * float(i) - 4.0f;
        yVector3 eye =
            yVector3{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)} * 200.0f;
        Look(eye, {0, 0, 0});
        size_t n = Render(&cube).size();
        EXPECT_GE(n, 1u);
        EXPECT_LE(n, 3u);
    }

    // In the plane of the top face: it is edge-on and left out.
    Look({300, 0, 10}, {0, 0, 10});
    // Only the face at x = 10 is left: an eye at distance 0 from a plane counts as behind it.
    EXPECT_EQ(Render(&cube).size(), 1u);
}

TEST_F(PolyhedraView, AnchorsLandOnTheirTexels)
{
    yBitmap* bitmap = nullptr;
    ASSERT_TRUE(driver.CreateBitmap(&bitmap, 32, 32));
    material.bitmap = bitmap;
    // Each face: anchor 0 at (3, 5), anchor 2 (the far corner) at (19, -11).
    for (int i = 0; i < cube.polyCount; i++) {
        cube.polys[i].anchorA = 0;
        cube.polys[i].anchorB = 2;
        cube.polys[i].texA = {3, 5};
        cube.polys[i].texB = {19, -11};
    }
    // The mappings are derived from the anchors and their texture coordinates, so after the loop
    // above they are stale until this call.
    cube.ComputeMappings();
    Look({140, -170, 200}, {0, 0, 0});
    const auto& calls = Render(&cube);
    ASSERT_EQ(calls.size(), 3u);
    for (const yRecordedCall& call : calls) {
        ASSERT_EQ(call.kind, yRecordedCall::kTexture);
        // This relies on the recorded corners being unclipped and in the face's stored order:
        // screen corner 0 is anchor A and corner 2 is anchor B.
        yVector2 a = TexelAt(call, call.xs[0], call.ys[0]);
        yVector2 b = TexelAt(call, call.xs[2], call.ys[2]);
        EXPECT_NEAR(a.x, 3.0f, 0.01f);
        EXPECT_NEAR(a.y, 5.0f, 0.01f);
        EXPECT_NEAR(b.x, 19.0f, 0.01f);
        EXPECT_NEAR(b.y, -11.0f, 0.01f);
    }

    // Beyond the texture distance the faces are flat; beyond the detail
    // distance without a replacement, nothing.
    camera.textureDistance = 200.0f;
    // The eye is about 297 from the cube's centre, and with both factors at 1 the limit of 200
    // applies as it stands.
    EXPECT_EQ(Render(&cube)[0].kind, yRecordedCall::kFill);
    camera.detailDistance = 200.0f;
    EXPECT_TRUE(Render(&cube).empty());
}

TEST_F(PolyhedraView, RaysHitEitherSideButNeverAlongAPlane)
{
    struct {
        const char* name;
        yVector3 origin, direction;
        float t;  // 0: no hit
        // The face's outward normal, also for a ray from inside, where it points along the ray
        // instead of against it.
        yVector3 normalDirection;
    } rows[] = {
        {"from -x onto the outside", {-100, 3, 4}, {1, 0, 0}, 90, {-1, 0, 0}},
        {"from inside onto the back of a face", {0, 3, 4}, {0.5f, 0, 0}, 20, {1, 0, 0}},
        {"slanted onto the top", {0, 0, 50}, {0.1f, 0.1f, -1}, 40, {0, 0, 1}},
        {"missing beside", {-100, 30, 4}, {1, 0, 0}, 0, {}},
        {"pointing away", {-100, 3, 4}, {-1, 0, 0}, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // t goes in as the farthest hit allowed and comes out as the hit, in multiples of the
        // direction vector: from inside, 10 units at 0.5 a step give 20.
        float t = 1000.0f;
        yResTexture* hit = nullptr;
        yVector3 normal = {};
        // 1 means that the query ran, hit or not; 0 is the answer when a stack frame is refused.
        ASSERT_EQ(cube.IntersectRay(&stack, &row.origin, &row.direction, &t, &hit, &normal), 1);
        if (row.t == 0.0f) {
            EXPECT_EQ(hit, nullptr);
            EXPECT_EQ(t, 1000.0f);
            continue;
        }
        ASSERT_EQ(hit, &material);
        EXPECT_NEAR(t, row.t, 1e-3f);
        yVector3 n = normal / Length(normal);
        EXPECT_NEAR(Dot(n, row.normalDirection), 1.0f, 1e-5f);
    }

    // One square in z = 0: a ray in its plane never hits, even through it.
    yObjPolyhedra square;
    FillPolyhedra(&square, {{-10, -10, 0}, {10, -10, 0}, {10, 10, 0}, {-10, 10, 0}}, {{0, 3, 2, 1}},
                  &material);
    const yVector3 origin = {-100, 0, 0}, along = {1, 0, 0}, dipping = {1, 0, -0.005f};
    float t = 1000.0f;
    yResTexture* hit = nullptr;
    yVector3 normal;
    ASSERT_EQ(square.IntersectRay(&stack, &origin, &along, &t, &hit, &normal), 1);
    EXPECT_EQ(hit, nullptr);
    const yVector3 above = {-100, 0, 0.5f};
    // The miss before left t at 1000, so it serves again. Falling 0.005 a unit from height 0.5,
    // the ray meets the plane after 100, at the square's centre.
    ASSERT_EQ(square.IntersectRay(&stack, &above, &dipping, &t, &hit, &normal), 1);
    EXPECT_EQ(hit, &material);
    EXPECT_NEAR(t, 100.0f, 1e-3f);

    // Without collision nothing is hit.
    yResTexture ghost;
    ghost.noCollision = 1;
    square.polys[0].material = &ghost;
    // t is 100 from the last hit; unless it is reset, that limit could hide the square and the
    // check would pass for the wrong reason.
    t = 1000.0f;
    hit = nullptr;
    ASSERT_EQ(square.IntersectRay(&stack, &above, &dipping, &t, &hit, &normal), 1);
    EXPECT_EQ(hit, nullptr);
    ReleasePolyhedra(&square);
}

TEST_F(PolyhedraView, SpheresTouchFacesAndEdges)
{
    // A face tilted about x (normal (0, -0.6, 0.8)) beside the cube's faces.
    yObjPolyhedra ramp;
    // Corners 0, 3, 2, 1 run clockwise seen from the side the normal points to: edges (0, 40, 30)
    // and (20, 0, 0), crossed second by first, give (0, -600, 800).
    FillPolyhedra(&ramp, {{-10, 0, 0}, {10, 0, 0}, {10, 40, 30}, {-10, 40, 30}}, {{0, 3, 2, 1}},
                  &material);
    struct {
        const char* name;
        yObjPolyhedra* object;
        yVector3 centre;
        float radius;
        bool hit;
        // Runs from the sphere's centre to the nearest point: from (12, 0, 12) to the edge at (10,
        // 0, 10) it is (-2, 0, -2), length 2.83, so radius 5 touches and 2.5 does not.
        yVector3 contact;
    } rows[] = {
        {"above the top face", &cube, {2, 3, 14}, 5, true, {0, 0, -4}},
        {"past an edge: the edge is nearest", &cube, {12, 0, 12}, 5, true, {-2, 0, -2}},
        {"past a corner", &cube, {12, 12, 12}, 5, true, {-2, -2, -2}},
        {"too far", &cube, {12, 0, 12}, 2.5f, false, {}},
        // 5 along the normal from its point (0, 20, 15).
        {"above the ramp", &ramp, {0, 17, 19}, 6, true, {0, 3, -4}},
        {"beyond the ramp's low edge", &ramp, {3, -3, -4}, 6, true, {0, 3, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The two must agree on entry, and on a hit both are narrowed to the contact's length.
        float radius = row.radius, r2 = row.radius * row.radius;
        // Starting from the wrong answer proves that the call sets the flag either way.
        bool hit = !row.hit;
        yVector3 contact = {99, 99, 99};
        ASSERT_EQ(row.object->IntersectSphere(&stack, &row.centre, &radius, &r2, &hit, &contact),
                  1);
        EXPECT_EQ(hit, row.hit);
        if (row.hit) {
            EXPECT_NEAR(contact.x, row.contact.x, 1e-4f);
            EXPECT_NEAR(contact.y, row.contact.y, 1e-4f);
            EXPECT_NEAR(contact.z, row.contact.z, 1e-4f);
            EXPECT_NEAR(radius, Length(row.contact), 1e-4f);
            EXPECT_NEAR(r2, LengthSquared(row.contact), 1e-3f);
        } else {
            EXPECT_EQ(contact.x, 99.0f);
        }
    }
    ReleasePolyhedra(&ramp);
}

TEST_F(PolyhedraView, ZPolyhedraDrawsAndHitsOutlinesInStoredOrder)
{
    yResTexture trunk, crown;
    trunk.color = 0x8200;
    crown.color = 0x07E0;
    yObjZPolyhedra tree;
    const yVector2 points[] = {{-3, 0}, {3, 0}, {3, 60}, {-3, 60}, {-20, 30}, {20, 30}, {0, 90}};
    tree.pointCount = 7;
    tree.points = static_cast<yVector2*>(malloc(sizeof points));
    memcpy(tree.points, points, sizeof points);
    tree.polyCount = 2;
    // calloc leaves anchorA and texA at zero, so anchorB 1 and texB (1, 0) below are enough to
    // make the two anchors distinct.
    tree.polys = static_cast<yObjZPolyhedraPoly*>(calloc(2, sizeof(yObjZPolyhedraPoly)));
    const std::vector<int> outlines[2] = {{0, 1, 2, 3}, {4, 5, 6}};
    yResTexture* materials[2] = {&trunk, &crown};
    for (int i = 0; i < 2; i++) {
        yObjZPolyhedraPoly& poly = tree.polys[i];
        poly.count = int(outlines[i].size());
        poly.indices = static_cast<int*>(malloc(outlines[i].size() * sizeof(int)));
        memcpy(poly.indices, outlines[i].data(), outlines[i].size() * sizeof(int));
        poly.material = materials[i];
        poly.anchorB = 1;
        poly.texB = {1, 0};
    }
    tree.detailFactor = tree.textureFactor = 1.0f;
    // The extents come from the points, so Prepare has to follow the filling. They cover both
    // outlines: 20 and 90 come from the crown, 0 from the trunk.
    tree.Prepare();
    EXPECT_EQ(tree.maxAbsX, 20.0f);
    EXPECT_EQ(tree.minY, 0.0f);
    EXPECT_EQ(tree.maxY, 90.0f);

    Look({-400, 100, 40}, {0, 0, 40});
    const auto& calls = Render(&tree);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].xs.size(), 4u);  // trunk first, then the crown over it
    EXPECT_EQ(calls[1].xs.size(), 3u);

    // Through the overlap the first outline in stored order is hit.
    const yVector3 origin = {-100, 0, 40}, along = {1, 0, 0};
    // At height 40 the ray meets the trunk (0 to 60) and the crown (30 to 90) at the same
    // distance, so distance cannot decide between them.
    float t = 1000.0f;
    yResTexture* hit = nullptr;
    yVector3 normal;
    ASSERT_EQ(tree.IntersectRay(&stack, &origin, &along, &t, &hit, &normal), 1);
    EXPECT_EQ(hit, &trunk);
    // The swap moves each index array along with its polygon, so the frees at the end still
    // release each one once.
    std::swap(tree.polys[0], tree.polys[1]);
    t = 1000.0f;
    ASSERT_EQ(tree.IntersectRay(&stack, &origin, &along, &t, &hit, &normal), 1);
    EXPECT_EQ(hit, &crown);
    // Above the crown and beside the widest point: nothing.
    const yVector3 high = {-100, 0, 95}, wide = {-100, 21, 30};
    t = 1000.0f;
    hit = nullptr;
    ASSERT_EQ(tree.IntersectRay(&stack, &high, &along, &t, &hit, &normal), 1);
    ASSERT_EQ(tree.IntersectRay(&stack, &wide, &along, &t, &hit, &normal), 1);
    EXPECT_EQ(hit, nullptr);

    // A sphere beside the crown, 25 from the axis at its widest height.
    const yVector3 centre = {0, 25, 30};
    float radius = 8, r2 = 64;
    bool touched = false;
    yVector3 contact;
    ASSERT_EQ(tree.IntersectSphere(&stack, &centre, &radius, &r2, &touched, &contact), 1);
    EXPECT_TRUE(touched);
    EXPECT_NEAR(contact.y, -5.0f, 1e-4f);
    EXPECT_NEAR(contact.x, 0.0f, 1e-4f);
    EXPECT_NEAR(radius, 5.0f, 1e-4f);

    for (int i = 0; i < 2; i++)
        free(tree.polys[i].indices);
    free(tree.polys);
    free(tree.points);
    // Cleared so that nothing can use or free the arrays a second time when tree goes out of
    // scope.
    tree.polys = nullptr;
    tree.points = nullptr;
    tree.polyCount = tree.pointCount = 0;
}

TEST_F(PolyhedraView, RefusedFramesFail)
{
    yMemoryStack tiny;
    ASSERT_TRUE(tiny.Create(8));
    camera.memoryStack = &tiny;
    Look({300, 0, 0}, {0, 0, 0});
    camera.root = &cube;
    ClearError();
    EXPECT_EQ(camera.Render(), 0);
    EXPECT_STREQ(GetError(), "Memory Stack out of memory\n");
    const yVector3 origin = {-100, 0, 0}, along = {1, 0, 0};
    float t = 1000.0f;
    yResTexture* hit = nullptr;
    yVector3 normal;
    EXPECT_EQ(cube.IntersectRay(&tiny, &origin, &along, &t, &hit, &normal), 0);
    float radius = 5, r2 = 25;
    bool touched;
    EXPECT_EQ(cube.IntersectSphere(&tiny, &origin, &radius, &r2, &touched, &normal), 0);
    // Top equal to WordCount means an empty stack, so a refused call leaves nothing taken.
    EXPECT_EQ(tiny.Top(), tiny.WordCount());
    tiny.Done();
    // The camera outlives tiny, so it must not keep its address.
    camera.memoryStack = &stack;
}

}  // namespace
