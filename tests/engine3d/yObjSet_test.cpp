// Object sets: draw order of the farthest-first, stored-order and
// side-by-side sets, the transforms their children get, queries over the
// children, and sets made in code owning their arrays.
#include "engine3d/yObjSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjSideBySide.h"
#include "engine3d/yObjZLine.h"
#include "engine3d/yObjZPolygon.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResManager.h"
#include "tests/engine3d/yObjTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Compares componentwise. A tolerance of 0.0f demands equal values, which the tests use where a
// result should involve no rounding of its own.
void ExpectNear(const yVector3& a, const yVector3& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A set of probes "a", "b", ... at the given offsets. The set's arrays are
// the test's (vectors), so it is never unlinked.
class ProbeSet {
public:
    // Offsets are copied, so the caller's list may be a temporary. There are five labels, so a set
    // can have at most five probes.
    ProbeSet(yObjSet* set, const std::vector<yVector3>& at) : set(set), offsets(at)
    {
        for (size_t i = 0; i < at.size(); i++)
            probes.emplace_back(&log, kLabels[i]);
        for (yProbeObject& p : probes)
            children.push_back(&p);
        // Raw pointers are taken only after the vectors have reached their final size; a later
        // push_back could move the storage and leave the set pointing at the old block.
        set->children = children.data();
        set->offsets = offsets.data();
        set->count = int(at.size());
    }
    // The tests declare the set before its ProbeSet, so this runs first and the set is not left
    // holding pointers into vectors that are about to go.
    ~ProbeSet()
    {
        set->children = nullptr;
        set->offsets = nullptr;
        set->count = 0;
    }
    // A copy would hold probes that still log into the original, while the set kept pointing at
    // the original's arrays.
    ProbeSet(const ProbeSet&) = delete;
    ProbeSet& operator=(const ProbeSet&) = delete;

    static constexpr const char* kLabels[] = {"a", "b", "c", "d", "e"};
    yObjSet* set;
    Log log;
    std::vector<yVector3> offsets;
    // A deque because children keeps the address of each probe, and appending to a deque does not
    // move the elements already in it.
    std::deque<yProbeObject> probes;
    std::vector<yObject*> children;
};

class SetDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stack.Create(1 << 12));
        camera.memoryStack = &stack;
        // Up is -y because camera y runs down the picture; with the eye at the origin looking
        // along +z, the axes then coincide and just the scale of 2 remains.
        const yVector3 eye = {0, 0, 0}, view = {0, 0, 1}, up = {0, -1, 0};
        // Scene space is camera space, at a scale.
        yCamera::MakeViewTransform(&view2, &eye, &view, &up, 2.0f);
    }
    void TearDown() override { stack.Done(); }

    yMemoryStack stack;
    yCamera camera;
    yTransObj view2;
};

// Each row gives the offsets in index order and the labels in expected drawing order. In the
// second row depths alone (100, 10, 90) would put a first, but the lengths of about 100, 250 and
// 127 give b, c, a. In the third the lengths are 100, 50, 100, 100, so a, c, d keep index order
// and b comes last.
TEST_F(SetDrawing, FarthestFirstAndTheLowerIndexAmongEquals)
{
    struct {
        const char* name;
        yVector3 origin;  // the set's origin in camera space
        std::vector<yVector3> offsets;
        Log order;
    } rows[] = {
        {"by depth", {5, -5, 40}, {{0, 0, 100}, {0, 0, 300}, {0, 0, 200}}, {"b", "c", "a"}},
        {"by distance, not depth",
         {5, -5, 40},
         {{0, 0, 100}, {250, 0, 10}, {0, -90, 90}},
         {"b", "c", "a"}},
        {"equal distances",
         {0, 0, 0},
         {{100, 0, 0}, {0, 0, 50}, {0, 100, 0}, {0, 0, 100}},
         {"a", "c", "d", "b"}},
        {"one child", {5, -5, 40}, {{1, 2, 3}}, {"a"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        yObjSet set;
        ProbeSet probes(&set, row.offsets);
        yTransObj t = view2;
        // Replaces the translation, so distances are measured from the eye to each child's
        // transformed origin and not from the set's own origin.
        t.t = row.origin;
        ASSERT_EQ(set.Visualize(&camera, &t), 1);
        EXPECT_EQ(probes.log, row.order);
        // Each child is drawn once, moved to its origin in camera space.
        for (size_t i = 0; i < row.offsets.size(); i++) {
            ASSERT_EQ(probes.probes[i].seen.size(), 1u);
            const yTransObj& c = probes.probes[i].seen[0];
            // Probe i belongs to offset i whatever the drawing order, so this also catches a sort
            // that moves the distances without their positions. Rotation and scale must pass
            // through unchanged.
            ExpectNear(c.t, TransformPoint(t, row.offsets[i]), 0.0f);
            EXPECT_EQ(memcmp(&c.m, &t.m, sizeof c.m), 0);
            EXPECT_EQ(c.scale, t.scale);
        }
        // An empty stack has its top at the word count, so this shows that every frame taken for
        // the drawing was popped.
        EXPECT_EQ(stack.Top(), stack.WordCount());
    }

    // No children is a valid set: it draws nothing and reports success.
    yObjSet empty;
    EXPECT_EQ(empty.Visualize(&camera, &view2), 1);
}

TEST_F(SetDrawing, StoredOrderIgnoresDistance)
{
    yObjSetSorted set;
    // Farthest first would give b, c, a here, so the expected a, b, c can come from the stored
    // order alone.
    ProbeSet probes(&set, {{0, 0, 10}, {0, 0, 300}, {0, 0, 20}});
    ASSERT_EQ(set.Visualize(&camera, &view2), 1);
    EXPECT_EQ(probes.log, (Log{"a", "b", "c"}));
    ExpectNear(probes.probes[1].seen[0].t, TransformPoint(view2, {0, 0, 300}), 0.0f);

    // A child's failure stops the drawing at once.
    probes.log.clear();
    // With b returning 0 the set must return 0 itself, and c must not appear in the log.
    probes.probes[1].result = 0;
    EXPECT_EQ(set.Visualize(&camera, &view2), 0);
    EXPECT_EQ(probes.log, (Log{"a", "b"}));
}

TEST_F(SetDrawing, FailuresGiveTheFramesBack)
{
    // The stack sizes sit around the two frames of 40 and 16 bytes. 36 cannot hold the first; 48
    // holds it but leaves 8 of the 16 needed for the second; 56 fits both exactly.
    struct {
        const char* name;
        uint32_t stackBytes;
        int failing;  // child that returns 0, -1: none
        // Children lie at depths 10, 20 and 30, so the full order is c, b, a. An overflow draws
        // none, since both frames are needed before the first child is drawn.
        Log drawn;
        bool overflow;
    } rows[] = {
        // Three children: positions take 4 + 36 bytes, distances 4 + 12.
        {"no room for the positions", 36, -1, {}, true},
        {"no room for the distances", 48, -1, {}, true},
        {"just enough", 56, -1, {"c", "b", "a"}, false},
        {"a child fails", 1024, 1, {"c", "b"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        yMemoryStack small;
        ASSERT_TRUE(small.Create(row.stackBytes));
        camera.memoryStack = &small;
        yObjSet set;
        ProbeSet probes(&set, {{0, 0, 10}, {0, 0, 20}, {0, 0, 30}});
        if (row.failing >= 0)
            probes.probes[row.failing].result = 0;
        // Drops any message left by an earlier row, which could otherwise satisfy the check below.
        ClearError();
        // Success goes with a complete drawing: three labels mean 1, fewer mean 0.
        EXPECT_EQ(set.Visualize(&camera, &view2), row.drawn.size() == 3 ? 1 : 0);
        EXPECT_EQ(probes.log, row.drawn);
        if (row.overflow) {
            ASSERT_NE(GetError(), nullptr);
            EXPECT_STREQ(GetError(), "Memory Stack out of memory\n");
        }
        // Holds on the failing paths too. With 48 bytes the positions frame has already been taken
        // when the distances fail, and it must still be popped.
        EXPECT_EQ(small.Top(), small.WordCount());
        small.Done();
    }
    // The loop's stacks are locals, so the camera goes back to the fixture's stack before it could
    // keep a pointer to a dead one.
    camera.memoryStack = &stack;
}

TEST_F(SetDrawing, SideBySideDrawsTheFarSideFirst)
{
    Log log;
    yProbeObject one(&log, "child1"), two(&log, "child2");
    yObjSideBySide pair;
    pair.child1 = &one;
    pair.child2 = &two;
    pair.planePoint = {50, 0, 0};
    // The normal is deliberately not of unit length; the side test needs the sign of the distance
    // and not its size. For the eyes below, normal times (eye - planePoint) is 300, -500 and 0,
    // and 0 counts as child1's side.
    pair.planeNormal = {2, 0, 0};  // child1 lies at x > 50
    pair.offset1 = {80, 10, 0};
    pair.offset2 = {0, 0, 0};
    // Comes after the plane and offsets are set and before the first drawing.
    pair.Prepare();
    struct {
        const char* name;
        yVector3 eye;
        Log order;
    } rows[] = {
        {"camera on child1's side", {200, -30, 10}, {"child2", "child1"}},
        {"camera on child2's side", {-200, 40, 10}, {"child1", "child2"}},
        {"camera on the plane", {50, 300, 10}, {"child2", "child1"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The probes live across the rows, so their records are emptied to make seen[0] the
        // transform of this row.
        log.clear();
        one.seen.clear();
        two.seen.clear();
        // Scaled views, so that the side test must carry the scale.
        yTransObj t;
        // Looks from the eye at the plane point, so each row also has a different rotation. None
        // of these directions is parallel to up, which would leave the view without a sideways
        // axis.
        const yVector3 view = yVector3{50, 0, 0} - row.eye, up = {0, 0, 1};
        yCamera::MakeViewTransform(&t, &row.eye, &view, &up, 3.0f);
        ASSERT_EQ(pair.Visualize(&camera, &t), 1);
        EXPECT_EQ(log, row.order);
        ExpectNear(one.seen[0].t, TransformPoint(t, pair.offset1), 1e-3f);
        EXPECT_EQ(memcmp(&two.seen[0], &t, sizeof t), 0);  // zero offset: T itself
    }

    // The first child's failure stops at once; the second's is the result.
    log.clear();
    yTransObj t;
    // The eye is at x = 200, on child1's side, so child2 is drawn first and its failure must keep
    // child1 out of the log.
    const yVector3 eye = {200, 0, 0}, view = {-1, 0, 0}, up = {0, 0, 1};
    yCamera::MakeViewTransform(&t, &eye, &view, &up, 1.0f);
    two.result = 0;
    EXPECT_EQ(pair.Visualize(&camera, &t), 0);
    EXPECT_EQ(log, (Log{"child2"}));
    two.result = 1;
    one.result = 0;
    log.clear();
    EXPECT_EQ(pair.Visualize(&camera, &t), 0);
    EXPECT_EQ(log, (Log{"child2", "child1"}));
    // The children are locals assigned directly, without taking a count, so the links are cleared
    // before the pair is destroyed.
    pair.child1 = pair.child2 = nullptr;
}

// An upright square in the x-z plane, 20 across, solid on both sides.
void FillSquare(yObjXZPolygon* p, yResTexture* material)
{
    p->count = 4;
    // Taken with malloc to match the free at the end of the query test.
    p->points = static_cast<yVector2*>(malloc(4 * sizeof(yVector2)));
    const yVector2 corners[4] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    for (int i = 0; i < 4; i++)
        p->points[i] = corners[i];
    p->material = p->backMaterial = material;
    p->texB = p->backTexB = {1, 0};
    p->anchorB = p->backAnchorB = 1;
    // Called last, once corners, anchors and texture coordinates are in place.
    p->ComputeMapping();
}

// The ray's t and the sphere's radius and r2 are both input and output: each child searches within
// the limit left by the one before, so the nearest result survives without the set comparing any.
TEST(SetQueries, NearestHitAndLastContactOverTheChildren)
{
    yMemoryStack stack;
    ASSERT_TRUE(stack.Create(1 << 12));
    yResTexture farMaterial, nearMaterial;
    yObjXZPolygon farWall, nearWall;
    FillSquare(&farWall, &farMaterial);
    FillSquare(&nearWall, &nearMaterial);
    yObjZLine pole, other;
    pole.halfLength = other.halfLength = 100.0f;

    // Runs the same queries on both kinds of set, as drawing order must make no difference to
    // them.
    for (bool sorted : {false, true}) {
        yObjSetSorted sortedSet;
        yObjSet plainSet;
        yObjSet& set = sorted ? sortedSet : plainSet;
        // The far wall first: the ray's t shrinks to the near one's.
        yObject* walls[2] = {&farWall, &nearWall};
        yVector3 wallAt[2] = {{0, 100, 0}, {0, 50, 0}};
        set.children = walls;
        set.offsets = wallAt;
        set.count = 2;
        // The ray starts at x = 3, z = 4, inside both 20-wide squares, and runs along +y. The far
        // wall cuts t from 1000 to 100, then the near one to 50, and material and normal must come
        // from that last hit.
        const yVector3 origin = {3, 0, 4}, along = {0, 1, 0};
        float t = 1000.0f;
        yResTexture* material = nullptr;
        yVector3 normal = {};
        ASSERT_EQ(set.IntersectRay(&stack, &origin, &along, &t, &material, &normal), 1);
        EXPECT_EQ(t, 50.0f);
        EXPECT_EQ(material, &nearMaterial);
        ExpectNear(normal, {0, -1, 0}, 0.0f);

        // A contact from the first child and none from the second.
        yObject* poles[2] = {&pole, &other};
        yVector3 poleAt[2] = {{0, 0, 0}, {1000, 0, 0}};
        set.children = poles;
        set.offsets = poleAt;
        const yVector3 centre = {5, 0, 0};
        // r2 is the square of radius, and callers must set the two together.
        float radius = 10.0f, r2 = 100.0f;
        bool hit = false;
        yVector3 contact = {};
        ASSERT_EQ(set.IntersectSphere(&stack, &centre, &radius, &r2, &hit, &contact), 1);
        // The second pole is 1000 away and reports no contact; that must not wipe out the flag set
        // by the first.
        EXPECT_TRUE(hit);
        // The contact is relative to the sphere's centre: the pole at x = 0 seen from x = 5 gives
        // -5, and the radius shrinks to 5.
        ExpectNear(contact, {-5, 0, 0}, 0.0f);
        EXPECT_EQ(radius, 5.0f);

        // Two contacts: the nearer, later one stays.
        poleAt[1] = {8, 0, 0};
        // Both limits are restored because the last query shrank them. The poles are now 5 and 3
        // away, so the second one wins with contact 8 - 5 = 3 and r2 = 9.
        radius = 10.0f;
        r2 = 100.0f;
        ASSERT_EQ(set.IntersectSphere(&stack, &centre, &radius, &r2, &hit, &contact), 1);
        EXPECT_TRUE(hit);
        ExpectNear(contact, {3, 0, 0}, 0.0f);
        EXPECT_EQ(r2, 9.0f);

        // Nothing near: the flag ends false.
        const yVector3 away = {500, 0, 0};
        // The flag is still true from the query before, so the set must write false itself and not
        // merely leave it alone.
        radius = 10.0f;
        r2 = 100.0f;
        ASSERT_EQ(set.IntersectSphere(&stack, &away, &radius, &r2, &hit, &contact), 1);
        EXPECT_FALSE(hit);
        // The arrays were declared after the sets and are destroyed before them, so the sets must
        // let go of them here.
        set.children = nullptr;
        set.offsets = nullptr;
        set.count = 0;
    }

    // The side-by-side asks child1, then child2, each at its own origin.
    yObjSideBySide pair;
    pair.child1 = &farWall;
    pair.child2 = &nearWall;
    pair.offset1 = {0, 100, 0};
    pair.offset2 = {0, 50, 0};
    const yVector3 origin = {3, 0, 4}, along = {0, 1, 0};
    float t = 1000.0f;
    yResTexture* material = nullptr;
    yVector3 normal;
    // Prepare is not called for this pair: the queries go to both children and do not depend on
    // the dividing plane.
    ASSERT_EQ(pair.IntersectRay(&stack, &origin, &along, &t, &material, &normal), 1);
    EXPECT_EQ(t, 50.0f);
    EXPECT_EQ(material, &nearMaterial);
    pair.child1 = &pole;
    pair.child2 = &other;
    pair.offset1 = {0, 0, 0};
    pair.offset2 = {1000, 0, 0};
    const yVector3 centre = {5, 0, 0};
    float radius = 10.0f, r2 = 100.0f;
    bool hit = false;
    yVector3 contact;
    ASSERT_EQ(pair.IntersectSphere(&stack, &centre, &radius, &r2, &hit, &contact), 1);
    EXPECT_TRUE(hit);
    ExpectNear(contact, {-5, 0, 0}, 0.0f);
    pair.child1 = pair.child2 = nullptr;

    // The points came from FillSquare's malloc and the materials are locals, so both are taken
    // away before the walls are destroyed.
    for (yObjXZPolygon* wall : {&farWall, &nearWall}) {
        free(wall->points);
        wall->points = nullptr;
        wall->material = wall->backMaterial = nullptr;
    }
    stack.Done();
}

TEST(SetMadeInCode, OwnsItsArraysAndOneCountPerChild)
{
    InstallEngineTypes();
    yResManager* manager = nullptr;
    ASSERT_TRUE(CreateResManager(&manager, nullptr, nullptr));
    yResFile* file = nullptr;
    ASSERT_TRUE(manager->CreateResFile("/tmp/varnelo-car.yrb", &file));
    auto* shadow = new yObjZLine;
    auto* model = new yObjZLine;
    ASSERT_TRUE(shadow->Init(file, "shadow", 10.0f, 1.0f, 0));
    ASSERT_TRUE(model->Init(file, "model", 10.0f, 1.0f, 0));

    auto* car = new yObjSetSorted;
    // Create makes room for the given number of children but leaves the slots null until SetChild
    // fills them.
    ASSERT_TRUE(car->Create(file, "car", 2));
    EXPECT_EQ(car->count, 2);
    EXPECT_EQ(car->children[0], nullptr);
    // SetChild takes one count per slot, not per distinct child, so the same shadow in two slots
    // is counted twice.
    car->SetChild(0, shadow, {0, 0, 0});
    car->SetChild(1, shadow, {1, 2, 3});
    EXPECT_EQ(shadow->refcount, 2);
    car->SetChild(1, model, {1, 2, 3});  // the replaced child's count goes back
    EXPECT_EQ(shadow->refcount, 1);
    EXPECT_EQ(model->refcount, 1);
    EXPECT_EQ(car->offsets[1].z, 3.0f);

    // Written like a set read from a file.
    yOutputBytes out;
    EXPECT_TRUE(car->Write(&out));
    // Expected layout: the child count as a word, then for each child its name and the three
    // floats of its offset. Children are written by name, so their own data does not appear here.
    yTestRecord expected = {"obj_set_sorted", "car", [](yOutput* o) {
                                o->WriteWordLE(2);
                                o->WriteCodedString("shadow");
                                for (float f : {0.0f, 0.0f, 0.0f})
                                    o->WriteFloat(f);
                                o->WriteCodedString("model");
                                for (float f : {1.0f, 2.0f, 3.0f})
                                    o->WriteFloat(f);
                            }};
    EXPECT_EQ(out.Bytes(), expected.Bytes());

    // Unlinking gives each count back once and frees the arrays.
    car->Unlink();
    delete car;
    // The children outlive the car, since they belong to the file; only the car's counts on them
    // are gone.
    EXPECT_EQ(shadow->refcount, 0);
    EXPECT_EQ(model->refcount, 0);

    // A second car left to its file goes with it.
    car = new yObjSetSorted;
    ASSERT_TRUE(car->Create(file, "car", 1));
    car->SetChild(0, model, {0, 0, 0});
    ClearError();
    // A negative count is refused with an error set, and the refused set stays with the caller,
    // who deletes it.
    auto* bad = new yObjSet;
    EXPECT_FALSE(bad->Create(file, "bad", -1));
    EXPECT_NE(GetError(), nullptr);
    delete bad;
    // Releasing the file takes the second car, shadow and model with it, without an Unlink by the
    // test, and leaves the manager's table empty.
    manager->ReleaseResFile(file);
    EXPECT_TRUE(manager->resources.IsEmpty());
    manager->Done();
    delete manager;
}

}  // namespace
