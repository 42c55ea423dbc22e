// The level grid's ray and sphere tests: against analytic heights, under a
// quarter turn of the whole grid, and the walk over the cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yMemoryStack.h"
#include "tests/engine3d/yGridTestKit.h"

namespace {

// A small deterministic generator, so that every run tests the same rays.
struct yRandom {
    // The whole state of the generator: equal seeds give equal sequences, so a failing ray number
    // can be run again.
    uint32_t state;
    float Next()  // [0, 1)
    {
        // Relies on unsigned arithmetic wrapping at 32 bits.
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly; the largest result is 16777215 /
        // 16777216, so 1 is never reached.
        return float(state >> 8) / 16777216.0f;
    }
    // Takes one draw per call. Callers use it inside braces, where C++ evaluates from left to
    // right, so the coordinates get the same draws with any compiler.
    float Between(float a, float b) { return a + (b - a) * Next(); }
};

constexpr int kN = 8;
constexpr float kCell = 100.0f;

class GridTests : public yGridFixture {
protected:
    void SetUp() override
    {
        yGridFixture::SetUp();
        ASSERT_TRUE(stack.Create(1 << 12));
    }
    void TearDown() override
    {
        stack.Done();
        yGridFixture::TearDown();
    }

    // An 8 x 8 grid of random heights and turns over two textured kinds, one
    // modelled at half the grid's cell size and carrying a ball.
    yObjArrayOfSeg* RandomGrid(const char* name, bool withBall)
    {
        ySegAttribute* a = Attribute(std::string(name).append("a").c_str());
        // Both materials are kept in the fixture; a second call replaces them with those of the
        // newer grid.
        soil = Material(std::string(name).append("soil").c_str(), 1);
        rock = Material(std::string(name).append("rock").c_str(), 2);
        yObjSegTex* plain = SegTex(std::string(name).append("plain").c_str(), a, soil, kCell);
        // Modelled at 50 units but placed in cells of 100, so the results also depend on the
        // grid's scaling between cell and model.
        yObjSegTex* half = SegTex(std::string(name).append("half").c_str(), a, rock, kCell / 2);
        if (withBall) {
            half->AllocateObjects(1);
            half->objects[0] = &ball;
            // The pointer is stored directly, so the reference that the segment now holds is
            // counted by hand.
            ball.refcount++;
            // Off the middle of the 50-unit model, so a wrong turn of the cell would put the ball
            // in another place.
            half->offsets[0] = {30.0f, 10.0f, 12.0f};
            ball.radius = 6.0f;
        }
        yObjArrayOfSeg* g = Grid(name, kN, 1, kCell);
        // The seed is fixed and the ball takes no draws, so the terrain is the same with and
        // without it.
        yRandom r = {7};
        for (int i = 0; i <= kN; i++) {
            for (int j = 0; j <= kN; j++) {
                g->Entry(i, j, 0).height = r.Between(-60.0f, 60.0f);
                // Truncation gives 0 to 3, as Next() stays below 1: 0.74 becomes 2.96 and so turn
                // 2. Entries on the far border get a turn as well, though only their heights
                // matter to the cells.
                g->Entry(i, j, 0).flags = uint8_t(r.Next() * 4.0f);
                if (i < kN && j < kN)
                    g->SetSegment(i, j, 0, r.Next() < 0.5f ? plain : half);
            }
        }
        return g;
    }

    // The same grid turned a quarter counter-clockwise about the grid's
    // centre: (x, y) -> (L - y, x). Vertex heights move with the vertices,
    // the cells' data with the cells, and every cell turns once more.
    yObjArrayOfSeg* Turned(yObjArrayOfSeg* g, const char* name)
    {
        // Vertices and cells need separate loops, because their indices turn differently. Vertex
        // (1, 2) at (100, 200) moves to (600, 100), which is vertex (6, 1). Cell (1, 2), covering
        // y from 200 to 300, moves to x from 500 to 600, which is cell (5, 1); hence the extra -1
        // for cells.
        yObjArrayOfSeg* t = Grid(name, kN, 1, kCell);
        for (int i = 0; i <= kN; i++) {
            for (int j = 0; j <= kN; j++)
                t->Entry(kN - j, i, 0).height = g->Entry(i, j, 0).height;
        }
        for (int i = 0; i < kN; i++) {
            for (int j = 0; j < kN; j++) {
                const yObjArrayOfSeg::ySegLayer& from = g->Entry(i, j, 0);
                yObjArrayOfSeg::ySegLayer& to = t->Entry(kN - 1 - j, i, 0);
                // The turned grid uses the same segment objects, which is what lets a test compare
                // material pointers between the two grids.
                t->SetSegment(kN - 1 - j, i, 0, from.segment);
                // The mask wraps turn 3 back to 0.
                to.flags = uint8_t((from.flags + 1) & 3);
                to.height2 = from.height2;
            }
        }
        return t;
    }

    // For points: the shift by the grid's edge of 800 keeps the turned grid at the origin, so
    // (100, 200) becomes (600, 100).
    static yVector3 Turn(const yVector3& p) { return {float(kN) * kCell - p.y, p.x, p.z}; }
    // For directions, normals and contact vectors, which turn but must not be shifted.
    static yVector3 TurnVector(const yVector3& v) { return {-v.y, v.x, v.z}; }

    struct yRayHit {
        int result;
        float t;
        yResTexture* material;
        yVector3 normal;
    };
    // Casts one ray. The bound goes in as t and is measured in multiples of d, so a hit is looked
    // for between o and o + bound * d. After a miss the tests expect t still at the bound and the
    // material still null.
    yRayHit Ray(yObject* g, const yVector3& o, const yVector3& d, float bound)
    {
        yRayHit h = {0, bound, nullptr, {0, 0, 0}};
        h.result = g->IntersectRay(&stack, &o, &d, &h.t, &h.material, &h.normal);
        return h;
    }

    yMemoryStack stack;
    yObjBall ball;
    yResTexture* soil = nullptr;
    yResTexture* rock = nullptr;
};

// Brute force over every triangle of the grid in double precision, with the
// split diagonal of each cell taken from its turn.
struct yReferenceHit {
    // Distance along the ray in multiples of its direction, as in yRayHit. The normal beside it is
    // not normalised.
    double t = 1e30;
    double n[3] = {0, 0, 0};
};

// Tests both triangles of each cell and keeps the nearest hit. It shares only the stored heights,
// turns and cell size with the grid's ray test, not its walk over the cells or its segments, so an
// error there shows as a difference.
yReferenceHit ReferenceRay(yObjArrayOfSeg* g, const yVector3& o, const yVector3& d, double bound)
{
    yReferenceHit best;
    // Starting at the bound makes a miss return exactly the bound, so the caller can compare t
    // without treating misses apart.
    best.t = bound;
    auto h = [&](int i, int j) { return double(g->Entry(i, j, 0).height); };
    for (int i = 0; i < g->size; i++) {
        for (int j = 0; j < g->size; j++) {
            double x0 = i * double(g->cellSize), y0 = j * double(g->cellSize);
            double x1 = x0 + g->cellSize, y1 = y0 + g->cellSize;
            // Corners run counter-clockwise seen from above, starting at (i, j). Both ways of
            // splitting keep that order, so the cross product below points upwards.
            double p[4][3] = {{x0, y0, h(i, j)},
                              {x1, y0, h(i + 1, j)},
                              {x1, y1, h(i + 1, j + 1)},
                              {x0, y1, h(i, j + 1)}};
            // Turns 0 and 2 split along (i, j)-(i+1, j+1), turns 1 and 3 along
            // the other diagonal.
            int q = g->Entry(i, j, 0).flags & 3;
            int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
            if (q & 1) {
                int other[2][3] = {{1, 2, 3}, {1, 3, 0}};
                std::copy(&other[0][0], &other[0][0] + 6, &tris[0][0]);
            }
            for (auto& tri : tris) {
                const double* a = p[tri[0]];
                const double* b = p[tri[1]];
                const double* c = p[tri[2]];
                double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                double e2[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
                double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                               e1[0] * e2[1] - e1[1] * e2[0]};
                double den = n[0] * d.x + n[1] * d.y + n[2] * d.z;
                // The ray runs parallel to the triangle's plane, and the division below would have
                // no useful result.
                if (std::fabs(den) < 1e-12)
                    continue;
                double s = (n[0] * (a[0] - o.x) + n[1] * (a[1] - o.y) + n[2] * (a[2] - o.z)) / den;
                // Drops hits behind the origin and those no nearer than the best so far; of two
                // equal hits the first one found stays.
                if (s <= 0 || s >= best.t)
                    continue;
                // Testing x and y is enough, since a triangle over a cell never stands upright and
                // its outline from above decides the matter.
                double x = o.x + s * d.x, y = o.y + s * d.y;
                // Inside when on the inner side of all three edges (seen from above).
                auto side = [&](const double* u, const double* v) {
                    return (v[0] - u[0]) * (y - u[1]) - (v[1] - u[1]) * (x - u[0]);
                };
                double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
                // The small tolerance lets a point on a shared edge count for both triangles, so
                // rounding cannot drop it between them.
                bool inside = (s1 >= -1e-9 && s2 >= -1e-9 && s3 >= -1e-9) ||
                              (s1 <= 1e-9 && s2 <= 1e-9 && s3 <= 1e-9);
                if (!inside)
                    continue;
                best.t = s;
                std::copy(n, n + 3, best.n);
            }
        }
    }
    return best;
}

TEST_F(GridTests, RaysHitTheAnalyticHeights)
{
    yObjArrayOfSeg* g = RandomGrid("g", false);
    yRandom r = {99};
    int hits = 0;
    for (int n = 0; n < 1500; n++) {
        // Rays from above and beside the grid, some starting outside it.
        yVector3 o = {r.Between(-200.0f, 1000.0f), r.Between(-200.0f, 1000.0f),
                      r.Between(80.0f, 400.0f)};
        yVector3 d = {r.Between(-100.0f, 100.0f), r.Between(-100.0f, 100.0f),
                      r.Between(-100.0f, -5.0f)};
        // With this bound a ray falls between 100 and 2000 units. Starting 80 to 400 up, some rays
        // can end above the ground, and others can leave the grid at the side, so misses are
        // tested as well.
        const float bound = 20.0f;
        yRayHit got = Ray(g, o, d, bound);
        yReferenceHit want = ReferenceRay(g, o, d, bound);
        ASSERT_EQ(got.result, 1);
        // Within 0.05 units along the ray (a cell is 100 units).
        ASSERT_NEAR(got.t, want.t, 0.05 / Length(d)) << n;
        // The reference found nothing, so the grid must not name a material either.
        if (want.t >= bound) {
            EXPECT_EQ(got.material, nullptr);
            continue;
        }
        hits++;
        ASSERT_NE(got.material, nullptr);
        // Cosine of the angle between the normals, divided by both lengths as neither is taken to
        // be a unit vector. The limit of 0.9999 allows about 0.8 degrees and also fails a normal
        // that points downwards.
        double dot =
            (got.normal.x * want.n[0] + got.normal.y * want.n[1] + got.normal.z * want.n[2]) /
            (Length(got.normal) *
             std::sqrt(want.n[0] * want.n[0] + want.n[1] * want.n[1] + want.n[2] * want.n[2]));
        EXPECT_GT(dot, 0.9999) << n;
    }
    // Without this, a run in which nearly all rays missed would pass while checking hardly a
    // normal.
    EXPECT_GT(hits, 400);
}

// Turning grid and query together must turn the answer and change nothing else. That needs no
// reference, so it also covers the ball and the spheres, which ReferenceRay does not know.
TEST_F(GridTests, QuarterTurnOfTheGridTurnsRaysAndSpheres)
{
    yObjArrayOfSeg* g = RandomGrid("g", true);
    yObjArrayOfSeg* t = Turned(g, "t");
    yRandom r = {5};
    int rayHits = 0, sphereHits = 0, orderDecided = 0;
    for (int n = 0; n < 1500; n++) {
        yVector3 o = {r.Between(0.0f, 800.0f), r.Between(0.0f, 800.0f), r.Between(40.0f, 200.0f)};
        yVector3 d = {r.Between(-50.0f, 50.0f), r.Between(-50.0f, 50.0f),
                      r.Between(-100.0f, -10.0f)};
        yRayHit a = Ray(g, o, d, 10.0f);
        // The origin turns as a point and the direction as a vector. The turn keeps lengths, so
        // the same bound applies and t can be compared directly.
        yRayHit b = Ray(t, Turn(o), TurnVector(d), 10.0f);
        ASSERT_EQ(a.result, 1);
        ASSERT_EQ(b.result, 1);
        // Tolerance: 0.01 units along the ray.
        ASSERT_NEAR(a.t, b.t, 0.01f / Length(d)) << n;
        ASSERT_EQ(a.material, b.material) << n;
        if (!a.material)
            continue;
        rayHits++;
        yVector3 turned = TurnVector(a.normal);
        EXPECT_GT(Dot(turned, b.normal) / (Length(turned) * Length(b.normal)), 0.99999f) << n;
    }
    for (int n = 0; n < 1500; n++) {
        yVector3 c = {r.Between(-50.0f, 850.0f), r.Between(-50.0f, 850.0f),
                      r.Between(-40.0f, 120.0f)};
        // The radius and its square are passed by address and the radius comes back changed after
        // a hit, so each grid gets its own pair.
        float ra = r.Between(5.0f, 90.0f), ra2 = ra * ra, rb = ra, rb2 = ra2;
        // The flags start with opposite values: if a miss left them unwritten, the comparison of
        // hitA and hitB would fail.
        bool hitA = false, hitB = true;
        yVector3 va = {0, 0, 0}, vb = {0, 0, 0};
        yVector3 tc = Turn(c);
        ASSERT_EQ(g->IntersectSphere(&stack, &c, &ra, &ra2, &hitA, &va), 1);
        ASSERT_EQ(t->IntersectSphere(&stack, &tc, &rb, &rb2, &hitB, &vb), 1);
        ASSERT_EQ(hitA, hitB) << n;
        if (!hitA)
            continue;
        sphereHits++;
        // After a hit the radius has shrunk to the length of the contact vector.
        EXPECT_NEAR(Length(va), ra, 0.001f * ra + 0.001f);
        // The segment's map of a slanted plane leaves out its cross term, so
        // of two contacts within a few percent the cell order (which the turn
        // changes) may decide; otherwise the answers agree within 0.01.
        EXPECT_NEAR(ra, rb, 0.02f * ra) << n;
        // The radii differ by more than rounding, so the two grids chose different contacts and
        // their vectors cannot be compared. These cases are counted, and the end of the test
        // limits them.
        if (std::fabs(ra - rb) > 0.001f) {
            orderDecided++;
            continue;
        }
        EXPECT_LT(Length(TurnVector(va) - vb), 0.01f) << n;
    }
    EXPECT_GT(rayHits, 1000);
    EXPECT_GT(sphereHits, 500);
    // Whole-number division: with 750 hits the limit is 7, so at most 6 such cases pass.
    EXPECT_LT(orderDecided, sphereHits / 100);
    // The ball was hit by rays, under every turn of the cells it sits in.
    EXPECT_GT(ball.rayOrigins.size(), 100u);
}

// Heights 10 i + j name the vertex, so the first corner height of a cell
// turned 0 names the cell.
class GridWalk : public GridTests {
protected:
    // The layers of a cell get equal heights, so a visit to a second layer shows up as the same
    // number twice. The numbers stay distinct only for grids of fewer than ten cells a side.
    yObjArrayOfSeg* Numbered(int n, int m)
    {
        yObjArrayOfSeg* g = Grid("walk", n, m, kCell);
        for (int i = 0; i <= n; i++) {
            for (int j = 0; j <= n; j++) {
                for (int k = 0; k < m; k++)
                    g->Entry(i, j, k).height = float(10 * i + j);
            }
        }
        return g;
    }
    // Fills the lowest layer only; a test that needs a second layer sets it itself.
    void Fill(yObjArrayOfSeg* g, yObjSegment* s)
    {
        for (int i = 0; i < g->size; i++) {
            for (int j = 0; j < g->size; j++)
                g->SetSegment(i, j, 0, s);
        }
    }
    // Turns the log into cell numbers in visiting order: 21 stands for cell (2, 1). It holds for
    // unturned cells only, as cell (1, 2) turned once would report 22.
    std::vector<int> Cells() const
    {
        std::vector<int> cells;
        for (const yGridCall& c : calls)
            cells.push_back(int(c.h[0]));
        return cells;
    }
};

TEST_F(GridWalk, RaysVisitTheCellsUnderTheirShadow)
{
    yObjArrayOfSeg* g = Numbered(3, 2);
    yObjSegRec* s = SegRec("s", 1);
    Fill(g, s);
    // Only cell (2, 1) has a second layer, so 21 appears twice where a ray passes it and the other
    // cells appear once.
    g->SetSegment(2, 1, 1, s);
    // The bound is 1 in these rows, so a ray ends at origin + direction. The clipped row runs from
    // x = -400 to exactly x = 100, and the cell beginning on that line, 10, still counts.
    struct Row {
        const char* what;
        yVector3 origin, direction;
        std::vector<int> cells;
    } rows[] = {
        {"vertical: the layers of one cell", {250, 150, 50}, {0, 0, -1}, {21, 21}},
        {"through a corner: j steps first", {50, 50, 10}, {200, 200, -1}, {0, 1, 11, 12, 22}},
        {"backwards, two layers in (2, 1)",
         {250, 250, 10},
         {-200, -200, -1},
         {22, 21, 21, 11, 10, 0}},
        {"from outside, clipped", {-400, 50, 10}, {500, 0, -1}, {0, 10}},
        {"along y downwards", {50, 290, 10}, {0, -280, 0}, {2, 1, 0}},
        {"outside in x", {-400, 50, 10}, {300, 100, -1}, {}},
        {"outside in y", {50, 310, 10}, {100, 300, -1}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        calls.clear();
        yRayHit h = Ray(g, row.origin, row.direction, 1.0f);
        EXPECT_EQ(h.result, 1);
        // The recording segment reports no hit here, so the walk runs to its end and leaves the
        // bound as it was.
        EXPECT_EQ(h.t, 1.0f);
        EXPECT_EQ(Cells(), row.cells);
    }
}

TEST_F(GridWalk, TurnedSegmentsGetTurnedFramesAndTurnAnswersBack)
{
    yObjArrayOfSeg* g = Numbered(3, 1);
    yObjSegRec* s = SegRec("s", 1);
    g->SetSegment(1, 2, 0, s);
    g->Entry(1, 2, 0).flags = 1;
    g->Entry(1, 2, 0).height2 = 7.0f;
    s->rayT = 0.5f;
    s->rayMaterial = soil = Material("soil", 1);
    s->sphereHit = true;
    // Given in the segment's own frame. It serves as the normal for the ray and as the contact for
    // the sphere.
    s->reported = {3.0f, 0.0f, 0.0f};

    // Cell (1, 2) turned once: local (y - 2s, 2s - x), heights from (2, 2).
    yRayHit h = Ray(g, {130, 260, 40}, {0, 0, -1}, 1.0f);
    ASSERT_EQ(calls.size(), 1u);
    const yGridCall& c = calls[0];
    // From the scene point (130, 260): x is 260 - 200 = 60 and y is 200 - 130 = 70. The height is
    // not changed by a turn.
    EXPECT_EQ(c.point.x, 60.0f);
    EXPECT_EQ(c.point.y, 70.0f);
    EXPECT_EQ(c.point.z, 40.0f);
    // These are vertices (2, 2), (1, 2), (2, 3) and (1, 3): the turned cell's origin, then one
    // step along its y, one along its x, and both.
    const float heights[4] = {22, 12, 23, 13};
    EXPECT_EQ(c.edge, 100.0f);
    EXPECT_EQ(std::vector<float>(c.h, c.h + 4), std::vector<float>(heights, heights + 4));
    EXPECT_EQ(c.height2, 7.0f);
    EXPECT_EQ(h.t, 0.5f);
    EXPECT_EQ(h.material, soil);
    // The segment's x axis lies along the scene's y axis after one turn, so the reported (3, 0, 0)
    // comes back as (0, 3, 0).
    EXPECT_EQ(h.normal.x, 0.0f);
    EXPECT_EQ(h.normal.y, 3.0f);

    yVector3 centre = {150, 250, 0}, contact = {0, 0, 0};
    float radius = 10.0f, radius2 = 100.0f;
    bool hit = false;
    ASSERT_EQ(g->IntersectSphere(&stack, &centre, &radius, &radius2, &hit, &contact), 1);
    EXPECT_TRUE(hit);
    EXPECT_EQ(contact.x, 0.0f);
    EXPECT_EQ(contact.y, 3.0f);
    // The radius of 10 has shrunk to the length of the reported contact.
    EXPECT_EQ(radius, 3.0f);
}

TEST_F(GridWalk, SpheresTestTheCellsOfTheirSquareOnce)
{
    yObjArrayOfSeg* g = Numbered(3, 1);
    Fill(g, SegRec("s", 1));
    yVector3 centre = {150, 150, 0}, contact;
    float radius = 1000.0f, radius2 = 1e6f;
    // Starts as true, so the test has to clear it when nothing is touched.
    bool hit = true;
    ASSERT_EQ(g->IntersectSphere(&stack, &centre, &radius, &radius2, &hit, &contact), 1);
    EXPECT_FALSE(hit);
    // The square reaches from -850 to 1150 and is cut to the grid, which leaves each of the nine
    // cells once.
    EXPECT_EQ(Cells(), (std::vector<int>{0, 1, 2, 10, 11, 12, 20, 21, 22}));

    calls.clear();
    // The square covers x from 90 to 150 and y from 150 to 210, so columns 0 and 1 and rows 1 and
    // 2 are tested.
    centre = {120, 180, 0};
    radius = 30.0f;
    radius2 = 900.0f;
    ASSERT_EQ(g->IntersectSphere(&stack, &centre, &radius, &radius2, &hit, &contact), 1);
    EXPECT_EQ(Cells(), (std::vector<int>{1, 2, 11, 12}));

    calls.clear();
    // With the radius still 30 the square ends at x = -470, clear of the grid, and the call still
    // succeeds.
    centre = {-500, 150, 0};
    ASSERT_EQ(g->IntersectSphere(&stack, &centre, &radius, &radius2, &hit, &contact), 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(GridWalk, SegmentFailuresEndTheTest)
{
    yObjArrayOfSeg* g = Numbered(2, 1);
    yObjSegRec* s = SegRec("s", 1);
    Fill(g, s);
    // The segment now reports failure, which must reach the caller instead of passing for a miss.
    s->result = 0;
    yRayHit h = Ray(g, {50, 50, 10}, {100, 100, -1}, 1.0f);
    EXPECT_EQ(h.result, 0);
    // The ray would go on to cell (1, 1), but the failure in the first cell stops the walk.
    EXPECT_EQ(calls.size(), 1u);
    yVector3 centre = {100, 100, 0}, contact;
    float radius = 500.0f, radius2 = 250000.0f;
    bool hit;
    EXPECT_EQ(g->IntersectSphere(&stack, &centre, &radius, &radius2, &hit, &contact), 0);
    // The log was not cleared, so this is the ray's one call plus one from the sphere, although
    // its square covers all four cells.
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
