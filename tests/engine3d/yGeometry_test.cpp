/*
 * Checks the geometry helpers used by the engine, from vector rotation and object transforms to
 * flat polygon, hull and rectangle queries, against results worked out by hand. Many tests walk a
 * table of small cases, so a new situation usually means one more row, and some rows carry a label
 * that is printed on failure. The tests share nothing but a constant and a vector comparison, so
 * they can run in any order. Outcomes that must leave data alone are checked by exact comparison
 * or with marker values, while computed coordinates get a tolerance.
 */
#include "engine3d/yGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const float kPi = 3.14159265f;

// The tolerance is absolute and applies to each component separately, not to the distance between
// the points. EXPECT keeps going after a mismatch, so one run shows which of the three components
// are off.
void ExpectNear3(const yVector3& a, const yVector3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

// The fifth row shows the handedness: the unit axis (1, 1, 0) / sqrt(2) crossed with (0, 0, 2) is
// (1.414, -1.414, 0), which is where a quarter turn must bring the vector.
TEST(RotateAboutAxis, TurnsRightHandedAndKeepsTheAxisPart)
{
    struct Case {
        yVector3 axis, v;
        float angle;
        yVector3 expected;
    } cases[] = {
        {{0, 0, 1}, {1, 0, 0}, kPi / 2, {0, 1, 0}},    // counter-clockwise seen from +z
        {{0, 0, 5}, {1, 0, 0}, -kPi / 2, {0, -1, 0}},  // axis length does not matter
        {{1, 0, 0}, {0, 1, 0}, kPi / 2, {0, 0, 1}},
        {{0, 0, 1}, {2, 0, 3}, kPi, {-2, 0, 3}},  // the part along the axis stays
        {{1, 1, 0}, {0, 0, 2}, kPi / 2, {1.41421356f, -1.41421356f, 0}},
        {{0, 0, 1}, {1, 2, 3}, 0.0f, {1, 2, 3}},     // angle 0
        {{0, 0, 1}, {1, 2, 3}, 2 * kPi, {1, 2, 3}},  // full turn
    };
    // The 0.001 is the shortest |axis x v| that still turns. It is at least 1 in these rows for a
    // unit axis, so none of them comes back early.
    for (const Case& c : cases)
        ExpectNear3(RotateAboutAxis(c.axis, c.v, c.angle, 0.001f), c.expected, 2e-6f);
}

TEST(RotateAboutAxis, ParallelOrTooShortVectorsComeBackUnchanged)
{
    // A vector along the axis has a zero cross product, which gives no direction to turn towards.
    // The result must be the input itself, hence the exact comparisons.
    yVector3 along = {0.0f, 0.0f, 3.0f};
    yVector3 r = RotateAboutAxis({0, 0, 1}, along, 1.0f, 0.01f);
    EXPECT_EQ(r.x, along.x);
    EXPECT_EQ(r.y, along.y);
    EXPECT_EQ(r.z, along.z);
    // |axis x v| = 0.005 <= 0.01: unchanged although not parallel.
    yVector3 tiny = {0.005f, 0.0f, 0.0f};
    r = RotateAboutAxis({0, 0, 1}, tiny, 1.0f, 0.01f);
    EXPECT_EQ(r.x, tiny.x);
    // A real turn by 1 radian would give y = 0.005 * sin(1), about 0.0042, so an exact zero shows
    // that nothing was rotated.
    EXPECT_EQ(r.y, 0.0f);
}

// Two components start as 1 and the one with the largest magnitude is solved so that the dot
// product vanishes. For (1, 4, 2) that is y = -(1 + 2) / 4 = -0.75, then the vector is normalized.
// The row (3, 3, 1) fixes the tie: x is chosen before y.
TEST(UnitPerpendicular, TakesTheBranchOfTheLargestComponent)
{
    struct Case {
        yVector3 v, expected;
    } cases[] = {
        {{0, 0, 5}, {0.70710678f, 0.70710678f, 0}},
        {{3, 3, 1}, yVector3{-4.0f / 3, 1, 1} / std::sqrt(16.0f / 9 + 2)},
        {{1, 4, 2}, yVector3{1, -0.75f, 1} / std::sqrt(0.5625f + 2)},
    };
    for (const Case& c : cases) {
        yVector3 p = UnitPerpendicular(c.v);
        ExpectNear3(p, c.expected, 1e-6f);
        EXPECT_NEAR(Dot(p, c.v), 0.0f, 1e-5f);
        EXPECT_NEAR(Length(p), 1.0f, 1e-6f);
    }
}

// The circle is centred on the origin and given by its squared radius. The near edge of the square
// at (3, 0) is 2 away, so 9 reaches its squared distance 4 and 3.9 does not; the corner (2, 2) has
// 8, between 9 and 7.9. When the origin lies inside the polygon, the contact is the origin itself.
TEST(PolygonCircleContact, FindsTheNearestPointOrReportsNone)
{
    // Marker value: a miss must leave the output as it was, so those rows expect it back.
    const yVector2 untouched = {42.0f, 42.0f};
    const yVector2 square[] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};
    const yVector2 squareCw[] = {{-5, 5}, {5, 5}, {5, -5}, {-5, -5}};
    const yVector2 right[] = {{2, -1}, {4, -1}, {4, 1}, {2, 1}};  // side 2 around (3, 0)
    const yVector2 corner[] = {{2, 2}, {4, 2}, {4, 4}, {2, 4}};
    const yVector2 far[] = {{20, 20}, {30, 20}, {30, 30}};
    struct Case {
        const char* what;
        const yVector2* points;
        int count;
        float radiusSquared;
        bool found;
        yVector2 nearest;
    } cases[] = {
        {"inside, every edge beyond the radius", square, 4, 1.0f, true, {0, 0}},
        {"inside, clockwise", squareCw, 4, 1.0f, true, {0, 0}},
        {"foot on the near edge", right, 4, 9.0f, true, {2, 0}},
        {"near edge beyond the radius", right, 4, 3.9f, false, untouched},
        {"corner is nearest", corner, 4, 9.0f, true, {2, 2}},
        {"corner just beyond the radius", corner, 4, 7.9f, false, untouched},
        {"far triangle", far, 3, 100.0f, false, untouched},
    };
    for (const Case& c : cases) {
        yVector2 nearest = untouched;
        EXPECT_EQ(PolygonCircleContact(c.points, c.count, c.radiusSquared, &nearest), c.found)
            << c.what;
        EXPECT_NEAR(nearest.x, c.nearest.x, 1e-6f) << c.what;
        EXPECT_NEAR(nearest.y, c.nearest.y, 1e-6f) << c.what;
    }
}

// The zero-length edge comes just before the closing edge from (2, 1) to (2, -1), which holds the
// nearest point, so a bad result from it would spoil the answer.
TEST(PolygonCircleContact, SkipsDegenerateEdges)
{
    // A repeated vertex makes an edge of length 0; the rest still works.
    const yVector2 right[] = {{2, -1}, {4, -1}, {4, 1}, {2, 1}, {2, 1}};
    yVector2 nearest = {9, 9};
    EXPECT_TRUE(PolygonCircleContact(right, 5, 9.0f, &nearest));
    EXPECT_NEAR(nearest.x, 2.0f, 1e-6f);
    EXPECT_NEAR(nearest.y, 0.0f, 1e-6f);
}

TEST(PolygonArea, IgnoresOrientation)
{
    const yVector2 ccw[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const yVector2 cw[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // Legs of 4 and 3 give 4 * 3 / 2 = 6, with no vertex at the origin.
    const yVector2 triangle[] = {{1, 1}, {5, 1}, {1, 4}};
    EXPECT_FLOAT_EQ(PolygonArea(ccw, 4), 1.0f);
    EXPECT_FLOAT_EQ(PolygonArea(cw, 4), 1.0f);
    EXPECT_FLOAT_EQ(PolygonArea(triangle, 3), 6.0f);
}

// The hull overwrites the front of the input array and count becomes its length. It starts at the
// highest point, the first in input order when several share that height, and runs clockwise with
// y up.
TEST(ConvexHull, WrapsFromTheTopAndDropsInnerAndDuplicatePoints)
{
    struct Case {
        const char* what;
        std::vector<yVector2> in;
        std::vector<yVector2> hull;
    } cases[] = {
        {"inner point",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5f, 0.5f}},
         {{1, 1}, {1, 0}, {0, 0}, {0, 1}}},
        {"inner point first",
         {{0.5f, 0.5f}, {0, 1}, {0, 0}, {1, 0}, {1, 1}},
         {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
        {"near twin of the start",
         {{0, 0}, {1, 0}, {1, 1}, {1.0001f, 1}, {0, 1}},
         {{1, 1}, {1, 0}, {0, 0}, {0, 1}}},
        {"twins of start and corner",
         {{1, 1}, {0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}},
         {{1, 1}, {1, 0}, {0, 0}, {0, 1}}},
        {"two points", {{0, 0}, {3, 4}}, {{3, 4}, {0, 0}}},
        {"triangle", {{0, 0}, {4, 0}, {2, 3}}, {{2, 3}, {4, 0}, {0, 0}}},
        {"one point", {{7, 8}}, {{7, 8}}},
    };
    for (Case& c : cases) {
        int count = int(c.in.size());
        ConvexHull(c.in.data(), &count, 0.001f);
        // ASSERT ends the whole test on a wrong count, because the loop below indexes both lists
        // by it.
        ASSERT_EQ(count, int(c.hull.size())) << c.what;
        for (int i = 0; i < count; i++) {
            // The tolerance equals the merge distance given to the hull, so either of two near
            // twins may stand for the corner.
            EXPECT_NEAR(c.in[i].x, c.hull[i].x, 0.001f) << c.what << " point " << i;
            EXPECT_NEAR(c.in[i].y, c.hull[i].y, 0.001f) << c.what << " point " << i;
        }
    }
}

TEST(ConvexHull, CircleOfPointsKeepsAll)
{
    std::vector<yVector2> points;
    for (int i = 0; i < 12; i++)
        points.push_back({std::cos(float(i) * kPi / 6), std::sin(float(i) * kPi / 6)});
    // This point lies well inside the circle and must be dropped, leaving 12 of 13.
    points.push_back({0.1f, -0.2f});
    int count = int(points.size());
    ConvexHull(points.data(), &count, 0.001f);
    EXPECT_EQ(count, 12);
    EXPECT_NEAR(PolygonArea(points.data(), count), 3.0f, 1e-5f);  // regular 12-gon: 3 r^2
}

TEST(TransObj, ScaleComposeAndInverse)
{
    // A quarter turn about z, scale 2, moved to (10, 0, 0).
    yTransObj a = {{0, -1, 0, 1, 0, 0, 0, 0, 1}, {10, 0, 0}, 1.0f};
    ScaleTransObj(&a, 2.0f);
    EXPECT_EQ(a.scale, 2.0f);
    EXPECT_EQ(a.m.m01, -2.0f);
    EXPECT_EQ(a.t.x, 10.0f);  // the origin keeps its place
    yVector3 p = {1, 2, 3};
    // The quarter turn takes (1, 2, 3) to (-2, 1, 3), the scale to (-4, 2, 6) and the move to (6,
    // 2, 6). The matrix already contains the scale, so it must not be applied again.
    yVector3 q = TransformPoint(a, p);
    ExpectNear3(q, {6, 2, 6}, 1e-6f);
    // The inverse has to undo the scale as well: the transposed matrix alone would return (4, 8,
    // 12).
    ExpectNear3(InverseTransformPoint(a, q), p, 1e-6f);

    yTransObj local = {IdentityMatrix3(), {0, 1, 0}, 0.5f};
    ScaleTransObj(&local, 1.0f);
    yTransObj child = ComposeTransObj(a, local);
    EXPECT_EQ(child.scale, 1.0f);
    // The local transform acts first: (1, 2, 3) moves to (1, 3, 3), and a takes that to (4, 2, 6).
    // The opposite order would give (6, 3, 6).
    ExpectNear3(TransformPoint(child, p), TransformPoint(a, TransformPoint(local, p)), 1e-5f);
}

// Neither the band nor the surrounding square has a vertex inside the rectangle, so testing
// vertices alone would miss both. The last triangle's edge from (9, 11) to (11, 9) meets the
// rectangle only at its corner (10, 10), which does not count with open bounds.
TEST(PolygonIntersectsRect, CoversEachWayOfMeeting)
{
    const yVector2 min = {0, 0};
    const yVector2 max = {10, 10};
    const yVector2 vertexInside[] = {{5, 5}, {20, 5}, {20, 20}};
    const yVector2 edgeCrosses[] = {
        {-5, 4}, {15, 4}, {15, 6}, {-5, 6}};  // a band through the middle
    const yVector2 surrounds[] = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
    const yVector2 apart[] = {{11, 11}, {20, 11}, {20, 20}};
    const yVector2 touches[] = {
        {10, 0}, {20, 0}, {20, 10}, {10, 10}};  // shares an edge: bounds are open
    const yVector2 boxOverlapsOnly[] = {
        {9, 11}, {11, 9}, {12, 12}};  // boxes overlap, shapes do not
    struct Case {
        const char* what;
        const yVector2* points;
        int count;
        bool expected;
    } cases[] = {
        {"vertex inside", vertexInside, 3, true}, {"edge crosses", edgeCrosses, 4, true},
        {"surrounds", surrounds, 4, true},        {"apart", apart, 3, false},
        {"touches an edge", touches, 4, false},   {"box overlap only", boxOverlapsOnly, 3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonIntersectsRect(c.points, c.count, &min, &max), c.expected) << c.what;
}

// The rows include steep and flat segments, plus two that merely touch a corner: (-1, 9) to (2,
// 12) passes through (0, 10), and (8, 12) to (12, 8) through (10, 10). Touching is not
// intersecting.
TEST(SegmentIntersectsRect, ChoosesTheLongerAxis)
{
    const yVector2 min = {0, 0};
    const yVector2 max = {10, 10};
    struct Case {
        const char* what;
        yVector2 a, b;
        bool expected;
    } cases[] = {
        {"end inside", {5, 5}, {20, 20}, true},
        {"crosses in x", {-5, 5}, {15, 6}, true},
        {"crosses in y", {5, -5}, {6, 15}, true},
        {"passes a corner outside", {-1, 9}, {2, 12}, false},
        {"along the border", {-5, 0}, {15, 0}, false},
        {"outside the box", {11, -5}, {12, 15}, false},
        {"diagonal misses", {8, 12}, {12, 8}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentIntersectsRect(&c.a, &c.b, &min, &max), c.expected) << c.what;
        // Swapping the ends must not change the answer, whichever way the segment runs along its
        // longer axis.
        EXPECT_EQ(SegmentIntersectsRect(&c.b, &c.a, &min, &max), c.expected)
            << c.what << " reversed";
    }
}

TEST(PointInPolygon, WindingOfConcaveShape)
{
    // An L shape; its notch is outside.
    const yVector2 l[] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    struct Case {
        yVector2 p;
        bool inside;
    } cases[] = {{{0.5f, 0.5f}, true},
                 {{3, 0.5f}, true},
                 {{0.5f, 3}, true},
                 {{3, 3}, false},
                 {{-1, 2}, false}};
    // The point (3, 3) is within the shape's bounding box but in the notch, so a box or convex
    // test would wrongly accept it.
    for (const Case& c : cases)
        EXPECT_EQ(PointInPolygon(l, 6, &c.p), c.inside) << c.p.x << "," << c.p.y;
}
