// Billboards and two-sided polygons: where they are drawn and with which
// material, texture anchors, far replacement and texture distance, and ray
// and sphere tests that agree with the drawing.
#include "engine3d/yObjZPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine3d/yObjZPolyhedra.h"
#include "lib/base/yError.h"
#include "tests/engine3d/yObjTestSupport.h"

namespace {

// The points come from malloc because they are released with free. Any former outline is freed
// first, so a test may replace the one from SetUp; the texture mapping is not recomputed here.
void SetOutline(yObjZPolygon* p, const std::vector<yVector2>& outline)
{
    free(p->points);
    p->count = int(outline.size());
    p->points = static_cast<yVector2*>(malloc(outline.size() * sizeof(yVector2)));
    for (size_t i = 0; i < outline.size(); i++)
        p->points[i] = outline[i];
}

// Materials and the replacement belong to the fixture or the test, so their pointers are cleared
// without freeing anything.
void FreeOutline(yObjZPolygon* p)
{
    free(p->points);
    p->points = nullptr;
    p->material = nullptr;
    // The back material exists only in the two-sided class, so the base pointer has to be checked
    // for it.
    if (auto* xz = dynamic_cast<yObjXZPolygon*>(p))
        xz->backMaterial = nullptr;
    p->replacement = nullptr;
}

// A z-polyhedra of one outline, the same as a billboard's.
void SetOutline(yObjZPolyhedra* p, const std::vector<yVector2>& outline, yResTexture* material)
{
    p->pointCount = int(outline.size());
    // Unlike the billboard version, this does not free earlier arrays, so it must be given an
    // empty object.
    p->points = static_cast<yVector2*>(malloc(outline.size() * sizeof(yVector2)));
    p->polyCount = 1;
    // The zeroed memory leaves anchor A at point 0 with texture coordinates (0, 0); the lines
    // below need to set just anchor B.
    p->polys = static_cast<yObjZPolyhedraPoly*>(calloc(1, sizeof(yObjZPolyhedraPoly)));
    p->polys[0].count = p->pointCount;
    p->polys[0].indices = static_cast<int*>(malloc(outline.size() * sizeof(int)));
    for (size_t i = 0; i < outline.size(); i++) {
        p->points[i] = outline[i];
        p->polys[0].indices[i] = int(i);
    }
    p->polys[0].material = material;
    p->polys[0].anchorB = 1;
    p->polys[0].texB = {1, 0};
    // Called last, when points, indices, material and anchors are all filled in.
    p->Prepare();
}

void FreeOutline(yObjZPolyhedra* p)
{
    // The index arrays must go before the array of polygons that holds their pointers.
    for (int i = 0; i < p->polyCount; i++)
        free(p->polys[i].indices);
    free(p->polys);
    free(p->points);
    p->polys = nullptr;
    p->points = nullptr;
    p->polyCount = p->pointCount = 0;
}

// The mean of the corners, not the centre of area; for a convex outline it still lies inside. The
// call must have at least one point.
yVector2 Centroid(const yRecordedCall& call)
{
    yVector2 c = {0, 0};
    for (size_t i = 0; i < call.xs.size(); i++)
        c = c + yVector2{call.xs[i], call.ys[i]};
    return c / float(call.xs.size());
}

class PolygonView : public yObjectView {
protected:
    void SetUp() override
    {
        yObjectView::SetUp();
        // The two colours share no bits: the front has none below 0x0800 and the back has only
        // such bits, so one mask tells the sides apart.
        front.color = 0xF800;
        back.color = 0x001F;
        billboard.material = &front;
        // With factors of 1 the camera's detail and texture distances apply to the objects
        // unchanged.
        billboard.detailFactor = billboard.textureFactor = 1.0f;
        // Asymmetric: right of the axis only, and a slanted top.
        SetOutline(&billboard, {{5, 0}, {15, 0}, {15, 20}, {5, 30}});
        billboard.texB = {16, 0};
        billboard.anchorB = 1;
        // The mapping is derived from the outline, anchors and texture coordinates, so it has to
        // be computed again after any of them changes.
        billboard.ComputeMapping();
        sign.material = &front;
        sign.backMaterial = &back;
        sign.detailFactor = sign.textureFactor = 1.0f;
        SetOutline(&sign, {{5, 0}, {15, 0}, {15, 20}, {5, 30}});
        sign.anchorB = sign.backAnchorB = 1;
        sign.texB = sign.backTexB = {16, 0};
        sign.ComputeMapping();
    }
    void TearDown() override
    {
        // The outlines were allocated here, so they are freed here, before the base fixture is
        // taken down.
        FreeOutline(&billboard);
        FreeOutline(&sign);
        yObjectView::TearDown();
    }

    yResTexture front;
    yResTexture back;
    yObjZPolygon billboard;
    yObjXZPolygon sign;
};

TEST_F(PolygonView, BillboardTurnsItsSideToTheRightOfTheView)
{
    Look({-500, 0, 0}, {0, 0, 0});
    const auto& calls = Render(&billboard);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].kind, yRecordedCall::kFill);
    // Outline (x, y) lands x to the right and y up, at depth 500.
    const float xs[4] = {5, 15, 15, 5}, ys[4] = {0, 0, 20, 30};
    for (int i = 0; i < 4; i++) {
        // One unit at depth 500 covers 0.4 pixels, so the corner (15, 20) lands at (326, 232).
        EXPECT_NEAR(calls[0].xs[i], 320.0f + xs[i] * 200.0f / 500.0f, 1e-3f) << i;
        EXPECT_NEAR(calls[0].ys[i], 240.0f - ys[i] * 200.0f / 500.0f, 1e-3f) << i;
    }
    // Facing the camera: the brightness of a normal towards it.
    EXPECT_EQ(camera.polygonCount, 1);

    // Seen straight along its axis nothing is drawn.
    Look({0, 0, 500}, {0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(Render(&billboard).empty());
    // The count was 1 after the first picture, so this also shows that it starts afresh with each
    // frame.
    EXPECT_EQ(camera.polygonCount, 0);
}

TEST_F(PolygonView, RayTestsHitWhereTheBillboardIsDrawn)
{
    yObjZPolyhedra tree;
    SetOutline(&tree, {{5, 0}, {15, 0}, {15, 20}, {5, 30}}, &front);
    tree.detailFactor = tree.textureFactor = 1.0f;
    // The one-outline z-polyhedra must turn and collide just like the billboard, so both go
    // through the same checks.
    yObject* kinds[] = {&billboard, &tree};
    // Eyes on different sides, above and below, and none on the z axis, where the sideways
    // direction further down would have zero length.
    const yVector3 eyes[] = {{-300, 0, 50}, {0, 300, 80}, {200, -200, 10}, {-150, -260, -40}};
    for (yObject* object : kinds) {
        for (const yVector3& eye : eyes) {
            SCOPED_TRACE(object == &tree ? "z-polyhedra" : "billboard");
            Look(eye, {0, 0, 10});
            const auto& calls = Render(object);
            ASSERT_EQ(calls.size(), 1u);
            yVector2 c = Centroid(calls[0]);
            // The ray is built from where the polygon was actually drawn, so a test plane turned
            // differently from the picture would miss here.
            yVector3 d = EyeRay(c.x, c.y);
            float t = 1e6f;
            yResTexture* material = nullptr;
            yVector3 normal;
            ASSERT_EQ(object->IntersectRay(&stack, &eye, &d, &t, &material, &normal), 1);
            ASSERT_EQ(material, &front) << "the drawn middle is not hit";
            // The normal must point back against the ray.
            EXPECT_LT(Dot(normal, d), 0.0f);
            // The mirror image of the hit across the plane of axis and eye
            // lies left of the axis, where nothing is drawn.
            yVector3 hitPoint = eye + d * t;
            // For the eye {-300, 0, 50} this is (0, 300, 0), which the next line makes a unit
            // vector along y. Taking away twice the hit's part along it turns a hit at y = -10
            // into y = 10 at the same height.
            yVector3 across = Cross(yVector3{eye.x, eye.y, 0}, yVector3{0, 0, 1});
            across = across / Length(across);
            yVector3 mirrored = hitPoint - across * (2.0f * Dot(hitPoint, across));
            yVector3 toMirror = mirrored - eye;
            // The first hit has written both values; a stale t would limit the second ray and a
            // stale material would look like a hit.
            t = 1e6f;
            material = nullptr;
            ASSERT_EQ(object->IntersectRay(&stack, &eye, &toMirror, &t, &material, &normal), 1);
            EXPECT_EQ(material, nullptr) << "the empty mirror side is hit";
        }
    }
    FreeOutline(&tree);
}

TEST_F(PolygonView, ReplacementAndTextureDistance)
{
    std::vector<std::string> log;
    yProbeObject far(&log, "far");
    yBitmap* bitmap = nullptr;
    ASSERT_TRUE(driver.CreateBitmap(&bitmap, 16, 16));
    front.bitmap = bitmap;  // the material owns it
    // Together with the factors of 1 this gives limits of exactly 1000 and 500. The rows at 500
    // and 1000 show that both limits are inclusive.
    camera.detailDistance = 1000.0f;
    camera.textureDistance = 500.0f;
    struct {
        const char* name;
        float distance;
        bool withReplacement;
        const char* drawn;  // "far", "texture", "flat" or ""
    } rows[] = {
        {"near: textured", 400, true, "texture"},
        {"at the texture distance: textured", 500, true, "texture"},
        {"beyond it: flat", 600, true, "flat"},
        {"at the detail distance: still itself", 1000, true, "flat"},
        {"beyond it: the replacement", 1001, true, "far"},
        {"beyond it without one: nothing", 1001, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        billboard.replacement = row.withReplacement ? &far : nullptr;
        // The probe and its log live through all rows, so what an earlier row left would be taken
        // for this row's drawing.
        log.clear();
        far.seen.clear();
        Look({-row.distance, 0, 0}, {0, 0, 0});
        const auto& calls = Render(&billboard);
        // The replacement shows itself by its name in the log, the billboard by a call on the
        // region; if neither is there the string stays empty.
        std::string drawn = log.empty() ? "" : log[0];
        if (!calls.empty())
            drawn = calls[0].kind == yRecordedCall::kTexture ? "texture" : "flat";
        EXPECT_EQ(drawn, row.drawn);
        if (!far.seen.empty()) {
            // The view looks straight at the origin, so the depth in the transform handed on
            // equals the eye's distance.
            EXPECT_NEAR(far.seen[0].t.z, row.distance, 1e-3f);  // the same transform
        }
    }
    // The probe is local to this test and is gone before TearDown runs, so the billboard must not
    // keep its address.
    billboard.replacement = nullptr;
}

TEST_F(PolygonView, AnchorsLandOnTheirTexels)
{
    yBitmap* bitmap = nullptr;
    ASSERT_TRUE(driver.CreateBitmap(&bitmap, 32, 32));
    front.bitmap = bitmap;
    // The variable is reused: the first bitmap now belongs to front, and this second one goes to
    // back.
    ASSERT_TRUE(driver.CreateBitmap(&bitmap, 32, 32));
    back.bitmap = bitmap;
    // Anchors at two corners with turned and scaled texture coordinates.
    billboard.anchorA = 1;
    billboard.anchorB = 3;
    billboard.texA = {3, 7};
    billboard.texB = {-20, 41};
    billboard.ComputeMapping();
    sign.anchorA = 0;
    sign.anchorB = 2;
    sign.texA = {30, 2};
    sign.texB = {10, 12};
    sign.backAnchorA = 3;
    sign.backAnchorB = 1;
    sign.backTexA = {0, 0};
    sign.backTexB = {31, 31};
    sign.ComputeMapping();

    // In the outline's plane the mapping gives each anchor its coordinates.
    yVector2 a = billboard.mapOrigin + billboard.mapU * 3.0f + billboard.mapV * 7.0f;
    EXPECT_NEAR(a.x, 15.0f, 1e-4f);
    EXPECT_NEAR(a.y, 0.0f, 1e-4f);

    struct {
        const char* name;
        yObjZPolygon* object;
        yVector3 eye;
        yResTexture* material;
        int anchorA, anchorB;
        yVector2 texA, texB;
    } rows[] = {
        {"billboard", &billboard, {-200, 50, 30}, &front, 1, 3, {3, 7}, {-20, 41}},
        {"sign, front", &sign, {-40, -200, 30}, &front, 0, 2, {30, 2}, {10, 12}},
        {"sign, back", &sign, {60, 200, -20}, &back, 3, 1, {0, 0}, {31, 31}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Look(row.eye, {10, 0, 10});
        const auto& calls = Render(row.object);
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].kind, yRecordedCall::kTexture);
        EXPECT_EQ(calls[0].texture, row.material->bitmap);
        // Point i of the recorded call is taken to be point i of the outline, for the back as
        // well. The texel (-20, 41) lies outside the 32 by 32 bitmap and must come through without
        // being clamped.
        for (auto [anchor, tex] :
             {std::pair{row.anchorA, row.texA}, std::pair{row.anchorB, row.texB}}) {
            yVector2 at = TexelAt(calls[0], calls[0].xs[anchor], calls[0].ys[anchor]);
            EXPECT_NEAR(at.x, tex.x, 0.01f) << "anchor " << anchor;
            EXPECT_NEAR(at.y, tex.y, 0.01f) << "anchor " << anchor;
        }
    }
}

TEST_F(PolygonView, TwoSidedPolygonShowsTheSideFacingTheCamera)
{
    yBitmap* bitmap = nullptr;
    ASSERT_TRUE(driver.CreateBitmap(&bitmap, 16, 16));
    // Front gets no bitmap and so is filled with its colour, which makes the kind of call show
    // which side was drawn.
    back.bitmap = bitmap;
    // Every eye here is farther away than this, so a texture on the back at 300 and at 3000 can
    // only mean that the distance is ignored for it.
    camera.textureDistance = 100.0f;
    struct {
        const char* name;
        yVector3 eye;
        bool front;
    } rows[] = {
        {"from -y", {10, -300, 10}, true},
        {"edge-on", {-300, 0, 10}, true},
        {"from +y", {10, 300, 10}, false},
        {"from +y, beyond the texture distance", {10, 3000, 10}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Look(row.eye, {10, 0, 10});
        const auto& calls = Render(&sign);
        if (strcmp(row.name, "edge-on") == 0) {
            // Too thin to fill, but drawn as the front.
            ASSERT_EQ(camera.polygonCount, 1);
            ASSERT_EQ(calls.size(), 1u);
        }
        ASSERT_EQ(calls.size(), 1u);
        if (row.front) {
            EXPECT_EQ(calls[0].kind, yRecordedCall::kFill);
            // Any bit of the back's colour would survive this mask.
            EXPECT_EQ(calls[0].pixel & 0x07FFu, 0u) << "red front";
        } else {
            // The back has no texture distance.
            EXPECT_EQ(calls[0].kind, yRecordedCall::kTexture);
            EXPECT_EQ(calls[0].texture, back.bitmap);
        }
    }
}

TEST_F(PolygonView, RaysMeetTheSideTheyTravelInto)
{
    yResTexture ghost;
    ghost.noCollision = 1;
    // For rays a billboard stands across the ray's own horizontal direction, through its axis.
    // From {-100, -10, 10} along +x the plane is met at x = 0, so t = 100, with 10 sideways and 10
    // up, inside the outline. With direction 0.5 the same point has t = 200, as t counts direction
    // lengths. A vertical ray gives no plane to stand in.
    struct {
        const char* name;
        yObject* object;
        yVector3 origin, direction;
        float t;  // 0: no hit
        yResTexture* material;
        yVector3 normal;
    } rows[] = {
        // Along +x the outline's sideways axis is -y.
        {"billboard from -x", &billboard, {-100, -10, 10}, {1, 0, 0}, 100, &front, {-1, 0, 0}},
        {"billboard, slow ray", &billboard, {-100, -10, 10}, {0.5f, 0, 0}, 200, &front, {-1, 0, 0}},
        {"billboard, the mirror side", &billboard, {-100, 10, 10}, {1, 0, 0}, 0, nullptr, {}},
        {"billboard from +y", &billboard, {-10, 100, 10}, {0, -1, 0}, 100, &front, {0, 1, 0}},
        {"billboard, ray leaving the axis",
         &billboard,
         {-100, -10, 10},
         {-1, 0, 0},
         0,
         nullptr,
         {}},
        {"billboard, vertical ray", &billboard, {0, -10, 100}, {0, 0, -1}, 0, nullptr, {}},
        {"billboard, above the outline", &billboard, {-100, -10, 40}, {1, 0, 0}, 0, nullptr, {}},
        {"sign, front", &sign, {10, -50, 10}, {0, 1, 0}, 50, &front, {0, -1, 0}},
        {"sign, back", &sign, {10, 50, 10}, {0, -2, 0}, 25, &back, {0, 1, 0}},
        {"sign, along its plane", &sign, {-50, 0, 10}, {1, 0.000001f, 0}, 0, nullptr, {}},
        {"sign, beside the outline", &sign, {-10, -50, 10}, {0, 1, 0}, 0, nullptr, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        float t = 1000.0f;
        yResTexture* material = nullptr;
        yVector3 normal = {7, 7, 7};
        ASSERT_EQ(
            row.object->IntersectRay(&stack, &row.origin, &row.direction, &t, &material, &normal),
            1);
        EXPECT_EQ(material, row.material);
        if (row.material) {
            EXPECT_NEAR(t, row.t, 1e-3f);
            EXPECT_NEAR(normal.x, row.normal.x, 1e-6f);
            EXPECT_NEAR(normal.y, row.normal.y, 1e-6f);
            EXPECT_EQ(normal.z, row.normal.z);
        } else {
            // A miss must leave the caller's limit alone, so that the next object is tested
            // against the same one.
            EXPECT_EQ(t, 1000.0f);
        }
    }
    // A shorter limit and a no-collision material are never hit.
    const yVector3 origin = {-100, -10, 10}, along = {1, 0, 0};
    // The hit lies at exactly t = 100, so a hit has to be strictly nearer than the limit.
    float t = 100.0f;
    yResTexture* material = nullptr;
    yVector3 normal;
    billboard.IntersectRay(&stack, &origin, &along, &t, &material, &normal);
    EXPECT_EQ(material, nullptr);
    billboard.material = &ghost;
    // The limit is opened again so that the material alone can be the reason for the miss. The
    // sign below uses the same value, which a miss leaves unchanged.
    t = 1000.0f;
    billboard.IntersectRay(&stack, &origin, &along, &t, &material, &normal);
    EXPECT_EQ(material, nullptr);
    const yVector3 signOrigin = {10, -50, 10}, signAlong = {0, 1, 0};
    sign.material = &ghost;
    sign.IntersectRay(&stack, &signOrigin, &signAlong, &t, &material, &normal);
    EXPECT_EQ(material, nullptr);
}

TEST_F(PolygonView, BillboardCollidesAsASolidOfRevolution)
{
    // Turned about z, this outline sweeps a cylinder of radius 20 and height 100.
    SetOutline(&billboard, {{-20, 0}, {20, 0}, {20, 100}, {-20, 100}});
    // Contacts lead from the centre to the nearest point of the solid. {18, -24, 50} is 30 from
    // the axis, 10 outside the surface, so the contact is {-6, 8, 0}. {25, 0, 104} is nearest to
    // the rim at (20, 0, 100), about 6.4 away and within 7. A centre inside the solid gives a zero
    // contact.
    struct {
        const char* name;
        yVector3 centre;
        float radius;
        bool hit;
        yVector3 contact;
    } rows[] = {
        {"30 from the axis, radius 12", {30, 0, 50}, 12, true, {-10, 0, 0}},
        {"the same on a diagonal", {18, -24, 50}, 12, true, {-6, 8, 0}},
        {"radius 9 falls short", {0, 30, 50}, 9, false, {}},
        {"above the top", {25, 0, 104}, 7, true, {-5, 0, -4}},
        {"on the axis, inside", {0, 0, 50}, 5, true, {0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        float radius = row.radius, r2 = row.radius * row.radius;
        // Starting from the opposite of the expected answer makes sure that the call writes hit in
        // both cases.
        bool hit = !row.hit;
        yVector3 contact = {99, 99, 99};
        ASSERT_EQ(billboard.IntersectSphere(&stack, &row.centre, &radius, &r2, &hit, &contact), 1);
        EXPECT_EQ(hit, row.hit);
        if (row.hit) {
            EXPECT_NEAR(contact.x, row.contact.x, 1e-4f);
            EXPECT_NEAR(contact.y, row.contact.y, 1e-4f);
            EXPECT_NEAR(contact.z, row.contact.z, 1e-4f);
            EXPECT_NEAR(radius, Length(row.contact), 1e-4f);
        } else {
            EXPECT_EQ(contact.x, 99.0f);
            EXPECT_EQ(radius, row.radius);
        }
    }

    // The two-sided polygon: the centre's distance to its plane counts.
    const yVector3 centre = {10, -5, 10};
    float radius = 6, r2 = 36;
    bool hit = false;
    yVector3 contact;
    ASSERT_EQ(sign.IntersectSphere(&stack, &centre, &radius, &r2, &hit, &contact), 1);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(contact.y, 5.0f, 1e-6f);
    EXPECT_NEAR(radius, 5.0f, 1e-6f);
    const yVector3 beside = {19, -3, 10};  // 4 beyond the edge x = 15, 3 off the plane
    // The hit before shortened these to 5 and 25, so they are set again for a sphere of radius 6.
    radius = 6;
    r2 = 36;
    ASSERT_EQ(sign.IntersectSphere(&stack, &beside, &radius, &r2, &hit, &contact), 1);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(contact.x, -4.0f, 1e-5f);
    EXPECT_NEAR(contact.y, 3.0f, 1e-6f);
    EXPECT_NEAR(radius, 5.0f, 1e-5f);
    // 7 off the plane is beyond the radius 6. The flag is still true from the last hit, so the
    // call has to clear it.
    const yVector3 farOff = {10, -7, 10};
    radius = 6;
    r2 = 36;
    ASSERT_EQ(sign.IntersectSphere(&stack, &farOff, &radius, &r2, &hit, &contact), 1);
    EXPECT_FALSE(hit);
}

TEST_F(PolygonView, RefusedFramesFail)
{
    yMemoryStack tiny;
    // Too small for either object's working points, so the very first request for room fails.
    ASSERT_TRUE(tiny.Create(8));
    camera.memoryStack = &tiny;
    Look({-300, 0, 10}, {0, 0, 10});
    camera.root = &billboard;
    // Removes any older message, so that the text checked below comes from this frame.
    ClearError();
    EXPECT_EQ(camera.Render(), 0);
    EXPECT_STREQ(GetError(), "Memory Stack out of memory\n");
    camera.root = &sign;
    EXPECT_EQ(camera.Render(), 0);
    const yVector3 centre = {10, 0, 10};
    float radius = 5, r2 = 25;
    bool hit;
    yVector3 contact;
    // The sphere tests take room from the stack too and report failure by returning 0; hit and
    // contact carry no meaning then.
    EXPECT_EQ(billboard.IntersectSphere(&tiny, &centre, &radius, &r2, &hit, &contact), 0);
    EXPECT_EQ(sign.IntersectSphere(&tiny, &centre, &radius, &r2, &hit, &contact), 0);
    // Top equals WordCount when nothing is taken, so the failed frames and queries have given back
    // all they took.
    EXPECT_EQ(tiny.Top(), tiny.WordCount());
    tiny.Done();
    // The small stack is local to this test, so the camera must not be left pointing to it.
    camera.memoryStack = &stack;
}

}  // namespace
