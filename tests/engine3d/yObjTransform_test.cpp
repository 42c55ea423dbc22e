// Transform, animated rotation and z-line objects: placement of the child
// when drawing, queries brought into the child's space and back, the clock
// of each, the z-line's drawing distance and sphere test.
#include "engine3d/yObjTransform.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yObjPolyhedra.h"
#include "engine3d/yObjRotAnim.h"
#include "engine3d/yObjZLine.h"
#include "lib/base/yMemoryStack.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/engine3d/yRecordingRegion.h"

namespace {

// The tolerance is absolute and applies to each component on its own; with 0.0f the values must
// match exactly.
void ExpectNear(const yVector3& a, const yVector3& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Where a child point lies in the parent's space, worked out from the axes
// directly: P = translation + scale (p.x ex + p.y ey + p.z ez).
yVector3 Place(float scale, const yVector3& axisX, const yVector3& axisY,
               const yVector3& translation, const yVector3& p)
{
    // The three axes are rebuilt as a right-handed set of unit vectors, so the given lengths drop
    // out. For axes {3, 4, 0} and {-8, 6, 0} this gives ex = (0.6, 0.8, 0), ez = (0, 0, 1) and ey
    // = (-0.8, 0.6, 0). The two axes must not be parallel, or the cross product has no direction.
    yVector3 ex = Normalised(axisX);
    yVector3 ez = Normalised(Cross(ex, axisY));
    yVector3 ey = Cross(ez, ex);
    return translation + (ex * p.x + ey * p.y + ez * p.z) * scale;
}

struct Placement {
    const char* name;
    float scale;
    yVector3 axisX, axisY, translation;
};

// The names are more than labels: ThroughATransform looks for "general" by its text. The last row
// turns only x round, but rebuilding the axes makes ez = (0, 0, -1) as well, so it is a half turn
// about y and not a reflection.
const Placement kPlacements[] = {
    {"nothing", 1.0f, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
    {"scale and translation", 2.0f, {1, 0, 0}, {0, 1, 0}, {100, 0, 0}},
    {"axes of any length", 0.5f, {2, 0, 0}, {0, 3, 0}, {0, -40, 7}},
    {"turned about z", 1.0f, {3, 4, 0}, {-4, 3, 0}, {0, 0, 0}},
    {"turned, scaled and moved", 2.0f, {3, 4, 0}, {-8, 6, 0}, {100, 20, 5}},
    {"general", 1.5f, {1, 2, 2}, {0, 1, -1}, {-30, 60, 90}},
    {"mirrored x axis", 1.0f, {-1, 0, 0}, {0, 1, 0}, {10, 0, 0}},
};

TEST(ObjTransform, FlagsFollowTheInputs)
{
    // The flags depend on directions and not on axis lengths: {2, 0, 0} with {0, 3, 0} still
    // counts as no rotation, while a tilt of 0.001 or one reversed axis already clears the
    // rotation flag.
    struct {
        float scale;
        yVector3 axisX, axisY, translation;
        bool scaleIsOne, rotationIsIdentity, translationIsZero;
    } rows[] = {
        {1.0f, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, true, true, true},
        {1.0f, {2, 0, 0}, {0, 3, 0}, {0, 0, 0}, true, true, true},
        {1.0f, {-1, 0, 0}, {0, 1, 0}, {0, 0, 0}, true, false, true},
        {1.0f, {1, 0, 0}, {0, -1, 0}, {0, 0, 0}, true, false, true},
        {1.0f, {1, 0, 0.001f}, {0, 1, 0}, {0, 0, 0}, true, false, true},
        {2.0f, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}, false, true, false},
    };
    for (const auto& row : rows) {
        yObjTransform t;
        t.SetTransform(row.scale, &row.axisX, &row.axisY, &row.translation);
        // Comparing with zero first lets any non-zero value of a flag count as set.
        EXPECT_EQ(t.scaleIsOne != 0, row.scaleIsOne);
        EXPECT_EQ(t.rotationIsIdentity != 0, row.rotationIsIdentity);
        EXPECT_EQ(t.translationIsZero != 0, row.translationIsZero);
    }
}

TEST(ObjTransform, ChildIsDrawnWhereItsAxesPlaceIt)
{
    std::vector<std::string> log;
    yProbeObject child(&log, "child");
    yCamera camera;
    // Any parent transform: a view from off the origin with a scale.
    yTransObj parent;
    const yVector3 eye = {-300, 50, 80}, view = {1, 0.2f, -0.1f}, up = {0, 0, 1};
    yCamera::MakeViewTransform(&parent, &eye, &view, &up, 1.25f);
    // The origin shows an error in the translation, the three unit points one in the matching
    // axis, and the last point one in how they add up.
    const yVector3 probes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, -2, 5}};
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        yObjTransform t;
        t.child = &child;
        t.SetTransform(p.scale, &p.axisX, &p.axisY, &p.translation);
        child.seen.clear();
        // Visualize takes a pointer it could write through, so each placement starts from a fresh
        // copy and the expected values keep using the untouched parent.
        yTransObj given = parent;
        ASSERT_EQ(t.Visualize(&camera, &given), 1);
        // The probe stores the transform of each draw in seen; the count must be checked before
        // seen[0] is read.
        ASSERT_EQ(child.seen.size(), 1u);
        const yTransObj& c = child.seen[0];
        EXPECT_NEAR(c.scale, parent.scale * p.scale, 1e-5f);
        for (const yVector3& q : probes) {
            // The child's transform must equal placing first and the parent's transform second.
            // Doing it in two steps here gives an expected value that does not rely on how the
            // object joins the transforms.
            yVector3 expected =
                TransformPoint(parent, Place(p.scale, p.axisX, p.axisY, p.translation, q));
            ExpectNear(TransformPoint(c, q), expected, 1e-3f, "point");
        }
    }

    // With nothing to do the child gets the parent's transform itself.
    yObjTransform plain;
    // SetTransform is not called, so this also pins down the state a newly built object has.
    plain.child = &child;
    child.seen.clear();
    yTransObj given = parent;
    plain.Visualize(&camera, &given);
    // A comparison of bytes, not of near values: multiplying by an identity and rounding would not
    // be good enough.
    EXPECT_EQ(memcmp(&child.seen[0], &parent, sizeof parent), 0);
}

TEST(ObjTransform, RayFromAboveReachesTheChildInItsOwnUnits)
{
    std::vector<std::string> log;
    yProbeObject child(&log, "child");
    yObjTransform t;
    t.child = &child;
    const yVector3 x = {1, 0, 0}, y = {0, 1, 0}, moved = {100, 0, 0};
    // A point goes into the child's space as (p - translation) / scale, so x = 102 becomes (102 -
    // 100) / 2 = 1 and z = 50 becomes 25.
    t.SetTransform(2.0f, &x, &y, &moved);
    yMemoryStack stack;
    ASSERT_TRUE(stack.Create(256));
    const yVector3 origin = {102, 0, 50}, down = {0, 0, -1};
    float s = 1000.0f;
    yResTexture* material = nullptr;
    yVector3 normal;
    ASSERT_EQ(t.IntersectRay(&stack, &origin, &down, &s, &material, &normal), 1);
    ExpectNear(child.origins[0], {1, 0, 25}, 0.0f, "origin");
    // The direction is divided by the scale too, and not normalised again. That keeps the ray
    // parameter the same in both spaces, so a distance found by the child needs no conversion.
    // Halving is exact in floating point, hence the zero tolerance.
    ExpectNear(child.directions[0], {0, 0, -0.5f}, 0.0f, "direction");
    stack.Done();
}

// A query through a placing object and the same query on a child whose
// points were placed beforehand give the same answers.
class PlacedQueries : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(stack.Create(1 << 12)); }
    void TearDown() override
    {
        ReleasePolyhedra(&cube);
        ReleasePolyhedra(&placed);
        stack.Done();
    }

    // Both polyhedra get the same points in the same order, so one face list fits both; cube stays
    // in child space and placed holds the moved points.
    void MakeCubes(const std::function<yVector3(const yVector3&)>& place)
    {
        std::vector<yVector3> points = BoxPoints({-10, -10, -10}, {10, 10, 10});
        FillPolyhedra(&cube, points, BoxFaces(), &material);
        for (yVector3& p : points)
            p = place(p);
        FillPolyhedra(&placed, points, BoxFaces(), &material);
    }

    // Rays and spheres around the placed cube's centre, checked on both.
    void ExpectSameAnswers(yObject* through, const yVector3& centre, bool spheres = true)
    {
        const yVector3 starts[] = {{200, 0, 0},   {0, -200, 30}, {-150, 120, 10},
                                   {30, 20, 250}, {5, 5, -300},  {120, 130, 140}};
        for (const yVector3& start : starts) {
            yVector3 origin = centre + start;
            // The ray aims at a point 3.7 from the centre, inside even the smallest cube, whose
            // half side is 5 at scale 0.5, so a hit is certain for any rotation. The factor 0.01
            // puts the aim point at t = 100 and makes t differ from a true distance.
            yVector3 direction = (centre + yVector3{3, -2, 1} - origin) * 0.01f;
            float t1 = 1e6f, t2 = 1e6f;
            yResTexture *m1 = nullptr, *m2 = nullptr;
            yVector3 n1 = {}, n2 = {};
            ASSERT_EQ(through->IntersectRay(&stack, &origin, &direction, &t1, &m1, &n1), 1);
            ASSERT_EQ(placed.IntersectRay(&stack, &origin, &direction, &t2, &m2, &n2), 1);
            // Without this check two misses would pass as equal, since both materials would still
            // be null.
            ASSERT_NE(m2, nullptr);
            EXPECT_EQ(m1, m2);
            EXPECT_NEAR(t1, t2, 1e-3f * t2);
            // Only the directions are compared, so the length of either normal does not matter.
            ExpectNear(Normalised(n1), Normalised(n2), 1e-4f, "normal");

            // Spheres that touch a face, an edge or nothing.
            for (float r : {1.0f, 0.75f, 0.4f}) {
                if (!spheres)
                    break;
                // The sphere's centre lies r radii from the cube's centre: for the start {200, 0,
                // 0} the radius is 40, and r = 0.75 puts the centre 30 away.
                yVector3 c = centre + start * (r * 0.2f);
                // Radius and squared radius are in-out values that a hit shortens, so each object
                // gets its own pair.
                float radius1 = Length(start) * 0.2f, radius2 = radius1;
                float r2a = radius1 * radius1, r2b = r2a;
                bool hit1 = false, hit2 = false;
                yVector3 c1 = {}, c2 = {};
                ASSERT_EQ(through->IntersectSphere(&stack, &c, &radius1, &r2a, &hit1, &c1), 1);
                ASSERT_EQ(placed.IntersectSphere(&stack, &c, &radius2, &r2b, &hit2, &c2), 1);
                EXPECT_EQ(hit1, hit2);
                EXPECT_NEAR(radius1, radius2, 1e-3f * radius2);
                // Squaring doubles a relative error, so the tolerance is twice that of the radius.
                EXPECT_NEAR(r2a, r2b, 2e-3f * r2b);
                // The contact is compared just for hits, as a miss leaves it unwritten.
                if (hit2)
                    ExpectNear(c1, c2, 1e-3f * radius2, "contact");
            }
        }
    }

    yMemoryStack stack;
    // Shared by both polyhedra, which is what allows the hit materials to be compared by pointer.
    yResTexture material;
    yObjPolyhedra cube;
    yObjPolyhedra placed;
};

TEST_F(PlacedQueries, ThroughATransform)
{
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        // Each placement fills both polyhedra anew, so the former contents go first; TearDown
        // releases the last pair. The first pass releases objects that were never filled.
        ReleasePolyhedra(&cube);
        ReleasePolyhedra(&placed);
        MakeCubes(
            [&](const yVector3& q) { return Place(p.scale, p.axisX, p.axisY, p.translation, q); });
        yObjTransform t;
        t.child = &cube;
        t.SetTransform(p.scale, &p.axisX, &p.axisY, &p.translation);
        // The general rotation tilts faces off the coordinate planes, where
        // the polyhedron's own sphere test is only near; rays still agree.
        ExpectSameAnswers(&t, p.translation, strcmp(p.name, "general") != 0);
    }
}

TEST_F(PlacedQueries, ThroughARotationAtTheAnimationTime)
{
    // A quarter turn counter-clockwise at 1000 ms of 4000, on a box longer
    // along -x so that a wrong turn shows.
    std::vector<yVector3> points = BoxPoints({-30, -10, -10}, {5, 10, 10});
    FillPolyhedra(&cube, points, BoxFaces(), &material);
    for (yVector3& p : points)
        p = {-p.y, p.x, p.z};
    FillPolyhedra(&placed, points, BoxFaces(), &material);

    yObjRotAnim spin;
    spin.child = &cube;
    spin.period = 4000;
    // Ray and sphere queries receive no camera, so their clock is this global. It must be put back
    // for other tests; a failed ASSERT inside ExpectSameAnswers leaves just that helper, so the
    // restoring line is still reached.
    uint32_t saved = AnimationTime;
    AnimationTime = 1000;
    ExpectSameAnswers(&spin, {0, 0, 0});
    // A whole turn later nothing changes.
    AnimationTime = 5000;
    ExpectSameAnswers(&spin, {0, 0, 0});
    AnimationTime = saved;
}

TEST(ObjRotAnim, AngleFollowsTheClockAndThePeriod)
{
    const float kQuarter = 3.1415927f / 2.0f;
    // The last two rows guard the integer arithmetic. 0xFFFFFFFF is a multiple of 3 when unsigned,
    // giving angle 0, but would be -1 if read as signed. The magnitude of INT_MIN does not fit
    // int32_t; as 0x80000000 it is four times 0x20000000, a quarter turn, clockwise for the
    // negative sign. Period 0 means no turning and must not divide.
    struct {
        int32_t period;
        uint32_t time;
        float angle;
    } rows[] = {
        {4000, 1000, kQuarter},
        {-4000, 1000, -kQuarter},
        {4000, 5000, kQuarter},
        {0, 1234, 0.0f},
        {4000, 0, 0.0f},
        {3, 0xFFFFFFFFu, 0.0f},
        {INT_MIN, 0x20000000u, -kQuarter},
    };
    for (const auto& row : rows) {
        yObjRotAnim spin;
        spin.period = row.period;
        EXPECT_NEAR(spin.Angle(row.time), row.angle, 1e-6f) << row.period << " " << row.time;
    }
}

TEST(ObjRotAnim, ChildTurnsWithTheCameraClock)
{
    std::vector<std::string> log;
    yProbeObject child(&log, "child");
    yObjRotAnim spin;
    spin.child = &child;
    yCamera camera;
    // Drawing takes its time from the camera, unlike the queries, which read AnimationTime.
    camera.clock = 1000;
    for (int32_t period : {4000, -4000}) {
        spin.period = period;
        child.seen.clear();
        yTransObj identity = IdentityTransObj();
        identity.t = {5, 6, 7};
        ASSERT_EQ(spin.Visualize(&camera, &identity), 1);
        const yTransObj& c = child.seen[0];
        // The child's x axis runs along the parent's +y (counter-clockwise)
        // or -y (clockwise); z, translation and scale stay.
        float sign = period > 0 ? 1.0f : -1.0f;
        ExpectNear(TransformVector(c, {1, 0, 0}), {0, sign, 0}, 1e-6f, "x axis");
        ExpectNear(TransformVector(c, {0, 1, 0}), {-sign, 0, 0}, 1e-6f, "y axis");
        ExpectNear(TransformVector(c, {0, 0, 1}), {0, 0, 1}, 0.0f, "z axis");
        // The turn has to act before the parent's translation; the other way round a quarter turn
        // would carry (5, 6, 7) to (-6, 5, 7).
        ExpectNear(c.t, {5, 6, 7}, 0.0f, "translation");
    }
}

class ZLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stack.Create(1 << 12));
        camera.memoryStack = &stack;
        camera.target = &region;
        camera.root = &line;
        camera.position = {-500, 0, 0};
        camera.centreX = 320;
        camera.centreY = 240;
        line.halfLength = 150.0f;
        line.pixel = 0xFFE0;
    }
    void TearDown() override { stack.Done(); }

    // Declared before region, whose initialiser takes its address, because members are built in
    // the order of declaration.
    yRecordingDriver driver;
    yRecordingRegion region{&driver, 640, 480};
    yMemoryStack stack;
    yCamera camera;
    yObjZLine line;
};

TEST_F(ZLineTest, DrawnUpToItsDistance)
{
    line.detailFactor = 0.05f;  // 500 at the default 10000
    ASSERT_EQ(camera.Render(), 1);
    ASSERT_EQ(region.calls.size(), 1u);
    const yRecordedCall& call = region.calls[0];
    EXPECT_EQ(call.kind, yRecordedCall::kLine);
    // From the foot (below the centre of the picture) to the top.
    EXPECT_FLOAT_EQ(call.xs[0], 320.0f);
    // The projection scales by 200 / depth, so half the length, 150 at depth 500, covers 60
    // pixels: the foot is at y = 300 and the top at y = 180.
    EXPECT_FLOAT_EQ(call.ys[0], 240.0f + 150.0f * 200.0f / 500.0f);
    EXPECT_FLOAT_EQ(call.xs[1], 320.0f);
    EXPECT_FLOAT_EQ(call.ys[1], 240.0f - 150.0f * 200.0f / 500.0f);

    // The region gathers calls over several frames, so the first line must be removed before
    // looking for none.
    region.calls.clear();
    // This gives a limit of 499 against an eye distance of 500. With the first half it shows that
    // the limit itself still draws.
    line.detailFactor = 0.0499f;
    ASSERT_EQ(camera.Render(), 1);
    EXPECT_TRUE(region.calls.empty());
}

TEST_F(ZLineTest, SpheresArePushedAwayFromTheLineAndRaysPass)
{
    // The contact runs from the sphere's centre to the nearest point of the segment from z = -150
    // to 150. For {3, 0, 154} that point is the end (0, 0, 150), giving {-3, 0, -4} with length 5,
    // below the radius 6. A distance equal to the radius, as in the fourth row, is no hit.
    struct {
        const char* name;
        yVector3 centre;
        float radius;
        bool hit;
        yVector3 contact;
    } rows[] = {
        {"beside the middle", {6, 8, 20}, 12.0f, true, {-6, -8, 0}},
        {"beyond the top end", {3, 0, 154}, 6.0f, true, {-3, 0, -4}},
        {"below the foot", {0, 0, -160}, 11.0f, true, {0, 0, 10}},
        {"too far sideways", {10, 0, 0}, 10.0f, false, {}},
        {"beside, too far beyond the end", {3, 0, 160}, 6.0f, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        float radius = row.radius, r2 = row.radius * row.radius;
        // Starting with true and with odd contact values shows that a miss clears hit but writes
        // nothing else.
        bool hit = true;
        yVector3 contact = {99, 99, 99};
        ASSERT_EQ(line.IntersectSphere(&stack, &row.centre, &radius, &r2, &hit, &contact), 1);
        EXPECT_EQ(hit, row.hit);
        if (row.hit) {
            ExpectNear(contact, row.contact, 1e-5f, "contact");
            EXPECT_NEAR(radius, Length(row.contact), 1e-5f);
            EXPECT_NEAR(r2, LengthSquared(row.contact), 1e-4f);
        } else {
            ExpectNear(contact, {99, 99, 99}, 0.0f, "contact untouched");
            EXPECT_EQ(radius, row.radius);
        }
    }
    // This ray crosses the line exactly, yet nothing is reported. The result 1 means that the
    // query ran, not that it hit.
    const yVector3 origin = {-100, 0, 0}, direction = {1, 0, 0};
    float t = 1000.0f;
    yResTexture* material = nullptr;
    yVector3 normal;
    EXPECT_EQ(line.IntersectRay(&stack, &origin, &direction, &t, &material, &normal), 1);
    EXPECT_EQ(t, 1000.0f);
    EXPECT_EQ(material, nullptr);
}

}  // namespace
