// Polyhedra segment: records and damaged faces; one case per height mode;
// rays and spheres against a wall whose answers are known exactly; faces
// drawn from the front only.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine3d/yObjSegPolyhedra.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/engine3d/yRecordingRegion.h"
#include "tests/engine3d/ySceneTestSupport.h"

namespace {

// The defaults describe a record that loads, and a test changes the fields it needs. vertexCount
// and faceCount alter just the number written: the record still carries eight points and six
// faces, so a changed count disagrees with what follows it.
struct WallFields {
    float cellSize = 100.0f;
    int vertexCount = 8;
    int faceCount = 6;
    int firstCount = 4;
    // Point indices are one-based in the record, which is why the other corners are written with +
    // 1. With eight points, 9 is the first index past the end.
    int firstIndex = 1;
    int normalVertex = 0;
    int anchorB = 1;
    float texB = 32.0f;
    int topMode = 0;  // the mode of the four top corners
};

// A wall across the cell: x 0.4..0.6, all of y, 0.3 high above the ground;
// the table starts with the position of one placed object.
yTestRecord Wall(const char* name, WallFields f = {})
{
    // The lambda takes f by value because the record is written later, when Wall has already
    // returned.
    return {"obj_seg_polyhedra", name, [=](yOutput* out) {
                out->WriteCodedString("stone");
                Floats(out, {f.cellSize});
                Words(out, {1});
                out->WriteCodedString("post");
                Floats(out, {1.5f, 0.5f});
                out->WriteBool(false);
                Words(out, {f.vertexCount});
                Floats(out, {0.5f, 0.5f, 0.3f});
                Words(out, {0});
                // Points are given as fractions of the cell, so at a cell edge of 100 the wall is
                // 20 thick, 100 long and 30 high.
                std::vector<yVector3> box = BoxPoints({0.4f, 0.0f, 0.0f}, {0.6f, 1.0f, 0.3f});
                for (int i = 0; i < 8; i++) {
                    Floats(out, {box[i].x, box[i].y, box[i].z});
                    // The first four points are the bottom corners and stay in mode 0 on the
                    // ground. The last four take topMode, which lets the top move apart from the
                    // bottom.
                    Words(out, {i < 4 ? 0 : f.topMode});
                }
                Words(out, {f.faceCount});
                std::vector<std::vector<int>> faces = BoxFaces();
                for (int i = 0; i < 6; i++) {
                    Words(out, {i == 0 ? f.firstCount : 4});
                    // Face 0 writes as many indices as its count claims, so a refused count is not
                    // mistaken for a cut record. k % 4 keeps the lookup inside the four-cornered
                    // face when firstCount is 9.
                    for (int k = 0; k < (i == 0 ? f.firstCount : 4); k++)
                        Words(out, {i == 0 && k == 0 ? f.firstIndex : faces[i][k % 4] + 1});
                    Words(out, {i == 0 ? f.normalVertex : 0});
                    out->WriteCodedString("brick");
                    // Anchors number the corners of the face, not the points of the table: 7 is
                    // refused on a face of four although the table has eight points.
                    Words(out, {0, i == 0 ? f.anchorB : 1});
                    // Two texture coordinate pairs, one for each anchor. With texB at 32 they
                    // differ by (32, 0); with texB at 0 they coincide and leave no direction to
                    // map along.
                    Floats(out, {0.0f, 0.0f, i == 0 ? f.texB : 32.0f, 0.0f});
                }
            }};
}

std::vector<yTestRecord> Scene(WallFields f = {})
{
    // The wall comes last because its record names the attribute, the texture and the post, and a
    // name has to be present when the record that uses it is read.
    return {Attribute("stone"),
            FlatTexture("brick", 0xA145),
            {"obj_zline", "post",
             [](yOutput* out) {
                 Floats(out, {150.0f, 2.0f});
                 out->WriteLongLE(0xFFE0);
             }},
            Wall("wall", f)};
}

class PolyhedraFiles : public yRecordFiles {};

// Stands in for the placed post where only the wall is tested.
class yObjNothing : public yDrawOnlyObject {
public:
    const char* GetTypeName() override { return "obj_nothing"; }
    // Returning 1 reports success without drawing, so the polygon counts below come from the wall
    // alone.
    int Visualize(yCamera*, yTransObj*) override { return 1; }
};

TEST_F(PolyhedraFiles, ReadAndWrittenBackByteForByte)
{
    ExpectRoundTrip(Scene());
    yResFile* file = nullptr;
    ASSERT_TRUE(Load(ResFileBytes(Scene()), &file)) << GetError();
    auto* wall = Find<yObjSegPolyhedra>("wall");
    ASSERT_NE(wall, nullptr);
    // Six faces name the same texture and hold one reference each.
    EXPECT_EQ(Find<yRes>("brick")->refcount, 6);
    EXPECT_EQ(wall->objectCount, 1);
    EXPECT_EQ(wall->vertexCount, 8);
    // The anchors differ by du = 32, dv = 0, and the gradient is (du, dv) / (du² + dv²), so its
    // first part is 32 / 1024 = 1/32.
    EXPECT_FLOAT_EQ(wall->faces[0].gradient[0], 1.0f / 32.0f);
    manager->ReleaseResFile(file);
}

TEST_F(PolyhedraFiles, CutRecordsAreRefused)
{
    ExpectCutsRefused(Scene());
}

TEST_F(PolyhedraFiles, DamagedRecordsAreRefused)
{
    // Starting from the valid defaults, a row spoils one field, so the message can be traced to
    // that field and no other damage hides it.
    auto edit = [](void (*change)(WallFields*)) {
        WallFields f;
        change(&f);
        return f;
    };
    struct Row {
        const char* label;
        WallFields fields;
        // The expected text stops after "in " so that the rows do not depend on how the message
        // goes on to name the place.
        const char* error;
    } rows[] = {
        {"cell size 0", edit([](WallFields* f) { f->cellSize = 0.0f; }), "invalid cell size 0 in "},
        {"negative vertex count", edit([](WallFields* f) { f->vertexCount = -3; }),
         "invalid count -3 in "},
        {"more vertices than the file holds", edit([](WallFields* f) { f->vertexCount = 3000; }),
         "invalid count 3000 in "},
        {"negative face count", edit([](WallFields* f) { f->faceCount = -1; }),
         "invalid count -1 in "},
        {"a face of two corners", edit([](WallFields* f) { f->firstCount = 2; }),
         "invalid count 2 in "},
        {"a face with more corners than vertices", edit([](WallFields* f) { f->firstCount = 9; }),
         "invalid count 9 in "},
        {"a point index beyond the table", edit([](WallFields* f) { f->firstIndex = 9; }),
         "invalid index 9 in "},
        {"a negative point index", edit([](WallFields* f) { f->firstIndex = -4; }),
         "invalid index -4 in "},
        {"a normal vertex beyond the face", edit([](WallFields* f) { f->normalVertex = 4; }),
         "invalid index 4 in "},
        {"an anchor beyond the face", edit([](WallFields* f) { f->anchorB = 7; }),
         "invalid index 7 in "},
        {"one anchor twice", edit([](WallFields* f) { f->anchorB = 0; }),
         "invalid texture anchors in "},
        {"equal texture coordinates", edit([](WallFields* f) { f->texB = 0.0f; }),
         "invalid texture anchors in "},
    };
    for (const Row& row : rows)
        ExpectRefused(Scene(row.fields), row.error, row.label);
}

// Modes 0 to 3 weigh the four corners bilinearly and differ in where they sample. At (0.25, 0.75)
// the weights are 0.1875, 0.5625, 0.0625 and 0.1875 for h00, h01, h10 and h11: 1.875 + 11.25 +
// 1.875 + 13.125 = 28.125.
TEST(PolyhedraModes, EachModeFollowsItsPartOfTheCell)
{
    // Cell 100 with corners 10 (0, 0), 20 (0, 1), 30 (1, 0), 70 (1, 1) and a
    // second height of 55; the point (0.25, 0.75) is 0.1 above its base.
    struct Row {
        int mode;
        float base;  // in grid units
    } rows[] = {
        {0, 28.125f},  // the patch at (0.25, 0.75)
        {1, 38.75f},   // at (0.5, 0.75)
        {2, 23.75f},   // at (0.25, 0.5)
        {3, 32.5f},    // at the centre
        {4, 55.0f},    // the second height
        {5, 10.0f},    // h00
        {6, 30.0f},    // h10
        {7, 20.0f},    // h01
        {8, 70.0f},    // h11
        {9, 0.0f},     // its own z only
        {-1, 0.0f},
    };
    for (const Row& row : rows) {
        ySegPolyhedraPoint p = {0.25f, 0.75f, 0.1f, row.mode};
        // The braces hold the cell edge, then h00, h01, h10, h11 and the second height. h01 comes
        // before h10; swapping them would still pass the centre mode but fail modes 0, 1 and 2.
        yVector3 at = yObjSegPolyhedra::PlacePoint(p, {100.0f, 10.0f, 20.0f, 30.0f, 70.0f, 55.0f});
        EXPECT_EQ(at.x, 0.25f) << row.mode;
        EXPECT_EQ(at.y, 0.75f) << row.mode;
        // Heights are divided by the cell edge before they are added to the point's own z. Mode 0
        // gives 0.1 + 28.125 / 100 = 0.38125, while modes 9 and -1 leave 0.1.
        EXPECT_NEAR(at.z, 0.1f + row.base / 100.0f, 1e-6f) << row.mode;
    }
    // With no points there is nothing to take a minimum of, and the answer is 0 rather than the
    // lowest corner, 10.
    yObjSegPolyhedra empty;
    EXPECT_EQ(empty.GetMinHeight({100.0f, 10.0f, 20.0f, 30.0f, 70.0f, 55.0f}), 0.0f);
}

// The wall in a flat cell of edge 100 at height 10: x 40..60, z 10..40.
class PolyhedraWall : public yRecordFiles {
protected:
    void SetUp() override
    {
        yRecordFiles::SetUp();
        ASSERT_TRUE(stack.Create(1 << 14));
    }
    void TearDown() override
    {
        // The real post must be back in its slot before the file is released; otherwise the
        // release would work on the fixture's own member instead of the resource the file loaded.
        ReleaseWall();
        if (file)
            manager->ReleaseResFile(file);
        stack.Done();
        yRecordFiles::TearDown();
    }
    // The wall with its post replaced by nothing.
    yObjSegPolyhedra* LoadWall(WallFields f = {})
    {
        // A function that returns a value cannot use ASSERT, so a failed load is noted here and
        // the null result stops the calling test.
        EXPECT_TRUE(Load(ResFileBytes(Scene(f)), &file)) << GetError();
        wall = Find<yObjSegPolyhedra>("wall");
        if (wall) {
            // The pointer is swapped without touching either reference count, so the swap back has
            // to restore exactly this post.
            post = wall->objects[0];
            wall->objects[0] = &nothing;
        }
        return wall;
    }
    void ReleaseWall()
    {
        if (wall)
            wall->objects[0] = post;
        // Clearing the pointer makes a second call harmless.
        wall = nullptr;
    }
    yObjNothing nothing;
    yObjSegPolyhedra* wall = nullptr;
    yObject* post = nullptr;
    yMemoryStack stack;
    yResFile* file = nullptr;
};

TEST_F(PolyhedraWall, RaysMeetFacesFromEitherSide)
{
    ASSERT_NE(LoadWall(), nullptr);
    yObjSegment* seg = wall;
    struct Row {
        const char* label;
        yVector3 origin, direction;
        // t counts in lengths of the direction, here 1. The front is met at 40 - (-50) = 90 and
        // the top at 100 - 40 = 60. From x 50 inside the wall the far face is 10 away, and its
        // normal still points outwards.
        float t;  // 0: no hit
        yVector3 normalSign;
    } rows[] = {
        {"into the front face", {-50, 50, 25}, {1, 0, 0}, 90.0f, {-1, 0, 0}},
        {"out through the back of the far face", {50, 50, 25}, {1, 0, 0}, 10.0f, {1, 0, 0}},
        {"down onto the top", {50, 30, 100}, {0, 0, -1}, 60.0f, {0, 0, 1}},
        {"over the top", {-50, 50, 60}, {1, 0, 0}, 0.0f, {0, 0, 0}},
        {"beside the cell", {50, 150, 100}, {0, 0, -1}, 0.0f, {0, 0, 0}},
    };
    for (const Row& row : rows) {
        // t goes in as the farthest distance to search and comes out as the distance of the hit.
        float t = 500.0f;
        yResTexture* material = nullptr;
        yVector3 n = {0, 0, 0};
        // The return value 1 means that the test ran, not that something was hit; a miss shows in
        // the material, which stays null.
        ASSERT_EQ(seg->IntersectRay(&stack, &row.origin, &row.direction, &t, &material, &n,
                                    {100.0f, 10.0f, 10.0f, 10.0f, 10.0f, 0.0f}),
                  1);
        if (row.t == 0.0f) {
            EXPECT_EQ(material, nullptr) << row.label;
            continue;
        }
        EXPECT_NEAR(t, row.t, 1e-3f) << row.label;
        EXPECT_EQ(material, wall->faces[0].material) << row.label;
        // The normal need not have length 1, so the dot product is compared with a share of its
        // length. Above 0.99 the two directions are less than about 8 degrees apart.
        EXPECT_GT(Dot(n, row.normalSign), 0.99f * Length(n)) << row.label;
    }
    // A face without collision lets the ray on to the next one.
    yResTexture ghost;
    ghost.noCollision = 1;
    yResTexture* front = wall->faces[5].material;  // the -x face
    // With the front face passed over, the ray from x -50 goes on to the far side at 60, a
    // distance of 110.
    wall->faces[5].material = &ghost;
    float t = 500.0f;
    yResTexture* material = nullptr;
    yVector3 n, o = {-50, 50, 25}, d = {1, 0, 0};
    ASSERT_EQ(seg->IntersectRay(&stack, &o, &d, &t, &material, &n,
                                {100.0f, 10.0f, 10.0f, 10.0f, 10.0f, 0.0f}),
              1);
    EXPECT_NEAR(t, 110.0f, 1e-3f);
    // ghost is a local variable, so the face must get its loaded texture back before the file is
    // released in TearDown.
    wall->faces[5].material = front;
}

TEST_F(PolyhedraWall, TopsOfModeFourFollowTheSecondHeight)
{
    WallFields f;
    f.topMode = 4;
    f.vertexCount = 8;
    ASSERT_NE(LoadWall(f), nullptr);
    // The tops end up at -20, 65 and 110 with the bottom fixed at 10. For -50 the ray from 200
    // reaches the bottom first, at t = 190, while the minimum height becomes -20.
    for (float height2 : {-50.0f, 35.0f, 80.0f}) {
        float t = 500.0f;
        yResTexture* material = nullptr;
        yVector3 n, o = {50, 30, 200}, d = {0, 0, -1};
        ASSERT_EQ(wall->IntersectRay(&stack, &o, &d, &t, &material, &n,
                                     {100.0f, 10.0f, 10.0f, 10.0f, 10.0f, height2}),
                  1);
        // The top lies 30 above the second height, or the bottom is met
        // from inside when the top sinks below the ground.
        float top = height2 + 30.0f;
        EXPECT_NEAR(200.0f - t, std::fmax(top, 10.0f), 1e-3f) << height2;
        EXPECT_NEAR(wall->GetMinHeight({100.0f, 10.0f, 10.0f, 10.0f, 10.0f, height2}),
                    std::fmin(10.0f, top), 1e-3f);
    }
}

TEST_F(PolyhedraWall, SpheresFindTheNearestPointOfTheWall)
{
    ASSERT_NE(LoadWall(), nullptr);
    // The exact distance to the box from outside.
    const yVector3 lo = {40, 0, 10}, hi = {60, 100, 40};
    // A fixed seed repeats the same centres on each run, so the number in a failure message can be
    // looked up again.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(0.0f, 100.0f), y(-10.0f, 110.0f), z(-10.0f, 70.0f);
    int hits = 0;
    for (int n = 0; n < 500; n++) {
        yVector3 c = {x(random), y(random), z(random)};
        // Clamping each coordinate to the box gives its nearest point. A centre at (30, 50, 50)
        // yields (40, 50, 40), a distance of about 14.14, which a radius of 15 reaches.
        yVector3 nearest = {std::fmin(std::fmax(c.x, lo.x), hi.x),
                            std::fmin(std::fmax(c.y, lo.y), hi.y),
                            std::fmin(std::fmax(c.z, lo.z), hi.z)};
        float distance = Length(nearest - c);
        // The clamped point equals the centre inside the box, where this formula says nothing
        // about the nearest face. Near 15 rounding could tip the answer either way.
        if (distance == 0.0f || std::fabs(distance - 15.0f) < 0.01f)
            continue;  // inside, or on the edge of the search
        // Radius and squared radius go in as a pair and must agree. A hit shrinks r to the
        // distance found, so both are set afresh for each centre.
        float r = 15.0f, r2 = 225.0f;
        bool hit = false;
        yVector3 contact = {0, 0, 0};
        ASSERT_EQ(wall->IntersectSphere(&stack, &c, &r, &r2, &hit, &contact,
                                        {100.0f, 10.0f, 10.0f, 10.0f, 10.0f, 0.0f}),
                  1);
        ASSERT_EQ(hit, distance < 15.0f) << n;
        if (!hit)
            continue;
        hits++;
        EXPECT_NEAR(r, distance, 1e-3f) << n;
        // The contact is an offset from the sphere's centre, not a point in the cell.
        EXPECT_NEAR(Length(c + contact - nearest), 0.0f, 1e-3f) << n;
    }
    // Guards the loop against passing with hardly a hit, in which case the distance and contact
    // checks would have been skipped.
    EXPECT_GT(hits, 100);
}

TEST_F(PolyhedraWall, OnlyFacesTowardsTheCameraAreDrawn)
{
    ASSERT_NE(LoadWall(), nullptr);
    yRecordingDriver driver;
    yRecordingRegion region(&driver, 160, 120);
    yCamera camera;
    camera.memoryStack = &stack;
    camera.target = &region;
    camera.driver = &driver;
    camera.centreX = 80.0f;
    camera.centreY = 60.0f;
    std::vector<yVector3> drawn;
    // The expected count is the number of face planes the eye lies outside of. From (-100, -50,
    // 100) these are x below 40, y below 0 and z above 40, hence three.
    struct Row {
        yVector3 eye;
        int faces;
    } rows[] = {
        {{-100, 50, 25}, 1},    // the front only
        {{-100, 50, 100}, 2},   // and the top
        {{-100, -50, 100}, 3},  // and the -y end
        {{160, 150, 100}, 3},   // back, +y end, top
    };
    for (const Row& row : rows) {
        yTransObj view;
        // (50, 50, 25) is the middle of the wall, so the view is centred on it from each eye
        // position.
        yVector3 look = yVector3{50.0f, 50.0f, 25.0f} - row.eye, up = {0, 0, 1};
        yCamera::MakeViewTransform(&view, &row.eye, &look, &up, 1.0f);
        // The camera's count would otherwise carry over from the row before.
        camera.polygonCount = 0;
        ASSERT_EQ(wall->Visualize(&camera, &view, {100.0f, 10.0f, 10.0f, 10.0f, 10.0f, 0.0f}), 1);
        EXPECT_EQ(camera.polygonCount, row.faces);
    }
    // (n + 2 V) x 12 bytes do not fit.
    yMemoryStack tiny;
    // One object and eight points need (1 + 16) x 12 = 204 bytes, so 100 are too few and Visualize
    // must report 0.
    ASSERT_TRUE(tiny.Create(100));
    camera.memoryStack = &tiny;
    yTransObj view = IdentityTransObj();
    EXPECT_EQ(wall->Visualize(&camera, &view, {100.0f, 10.0f, 10.0f, 10.0f, 10.0f, 0.0f}), 0);
    tiny.Done();
}

}  // namespace
