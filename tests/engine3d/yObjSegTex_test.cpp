// The textured segment: its record, the ground and placed objects it draws,
// and its ray and sphere tests in a cell.
#include "engine3d/yObjSegTex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine3d/yCamera.h"
#include "lib/base/yMemoryStack.h"
#include "lib/base/yStream.h"
#include "tests/engine3d/yGridTestKit.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/engine3d/yRecordingRegion.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// The factory the manager calls when a file holds a record of this type.
yRes* NewBall()
{
    return new yObjBall;
}

class SegTexFile : public yGridFixture {
protected:
    void SetUp() override
    {
        yGridFixture::SetUp();
        // The files loaded below contain balls, so the type has to be registered before the first
        // load.
        ASSERT_TRUE(manager->RegisterType(NewBall, "obj_ball"));
    }
};

TEST_F(SegTexFile, WriteReadWriteGivesTheSameBytes)
{
    ySegAttribute* a = Attribute("grass", 0x07E0, 1);
    yResTexture* m = Material("green", 0x07E0);
    yObjBall* tree = Register(new yObjBall, "tree");
    // Made before near, which names it as its replacement: a record can refer to a resource that
    // is already present when it is read.
    yObjSegTex* far = SegTex("far", a, m, 100.0f);
    yObjSegTex* near = SegTex("near", a, m, 50.0f);
    near->AllocateObjects(2);
    near->objects[0] = near->objects[1] = tree;
    // Both slots point to the same ball and each counts as a reference, so it gets two. Assigning
    // the pointers alone does not count them.
    tree->refcount += 2;
    near->offsets[0] = {10, 20, 1.5f};
    near->offsets[1] = {40, 5, 0};
    near->detailFactor = 2.5f;
    near->textureFactor = 0.5f;
    near->replacement = far;
    far->refcount++;
    const float mapping[4] = {1, 2, 3, 5};
    std::copy(mapping, mapping + 4, near->mapping);
    ASSERT_TRUE(manager->SaveResFile(file, 0)) << GetError();
    // The second save goes to the same path, so the first bytes must be in memory before it
    // overwrites them.
    std::vector<uint8_t> first = Bytes(Path("made.yrb"));
    // Releasing the originals first makes sure that the lookup below finds the loaded copies.
    manager->ReleaseResFile(file);

    yResFile* loaded = nullptr;
    ASSERT_TRUE(manager->LoadResFile(Path("made.yrb").c_str(), &loaded)) << GetError();
    auto* n = static_cast<yObjSegTex*>(manager->FindRes("near", "obj_seg"));
    ASSERT_NE(n, nullptr);
    // FindRes counts a reference for its caller. Giving it back leaves the counts that come from
    // the file alone, which the checks below compare.
    n->refcount--;
    EXPECT_EQ(n->cellSize, 50.0f);
    ASSERT_EQ(n->objectCount, 2);
    // One ball named by two slots must come back as one object, not as two copies.
    EXPECT_EQ(n->objects[0], n->objects[1]);
    EXPECT_EQ(n->objects[0]->refcount, 2);
    EXPECT_EQ(n->offsets[0].z, 1.5f);
    EXPECT_EQ(n->replacement->refcount, 1);
    // The two segments near and far share the material and the attribute, hence two references to
    // each.
    EXPECT_EQ(n->material->refcount, 2);
    EXPECT_EQ(n->attribute->refcount, 2);
    EXPECT_EQ(n->detailFactor, 2.5f);
    // du = 2, dv = 3: (du, dv) / 13.
    EXPECT_FLOAT_EQ(n->gradient[0], 2.0f / 13.0f);
    EXPECT_FLOAT_EQ(n->gradient[1], 3.0f / 13.0f);
    int refs = 0;
    // The callback gets the int through the context pointer and counts one for each reference
    // reported, so the ball in two slots counts twice.
    n->EnumRefs([](yRes**, const char*, void* c) { ++*static_cast<int*>(c); }, &refs);
    EXPECT_EQ(refs, 5);  // attribute, two objects, replacement, material
    ASSERT_TRUE(manager->SaveResFile(loaded, 0)) << GetError();
    EXPECT_EQ(Bytes(Path("made.yrb")), first);
    manager->ReleaseResFile(loaded);
}

// A segment record written by hand after a file with "a", "t", "b" and "far".
struct BadSegment {
    const char* what;
    std::function<void(yOutput*)> write;
    const char* error;
};

// The start of the segment's record, up to the object count. Rows that must fail here write
// nothing more of their own.
void Head(yOutput* out, const char* attribute, float cellSize = 100.0f)
{
    out->WriteCodedString(attribute);
    out->WriteFloat(cellSize);
}

// The part between the placed objects and the mapping: two floats, the optional replacement and
// the material name.
void Tail(yOutput* out, const char* replacement, const char* material)
{
    out->WriteFloat(1.0f);
    out->WriteFloat(1.0f);
    // One byte tells whether a replacement name follows. Without a replacement the material name
    // comes straight after it.
    out->Write(replacement ? "\1" : "\0", 1);
    if (replacement)
        out->WriteCodedString(replacement);
    out->WriteCodedString(material);
}

// The values 0, 1, 2, 3 give two different corners, (0, 1) and (2, 3), so the mapping itself gives
// no cause for refusal.
void Mapping(yOutput* out)
{
    for (int i = 0; i < 4; i++)
        out->WriteFloat(float(i));
}

TEST_F(SegTexFile, ReadRefusesBrokenRecords)
{
    ySegAttribute* a = Attribute("a");
    yResTexture* t = Material("t", 1);
    yObjBall* b = Register(new yObjBall, "b");
    SegTex("far", a, t, 100.0f);
    ASSERT_TRUE(manager->SaveResFile(file, 0));
    // The resources are released and loaded again, so that the bad records are read against a file
    // that is already present. The pointers from before are no longer valid and are looked up
    // anew.
    manager->ReleaseResFile(file);
    yResFile* base = nullptr;
    ASSERT_TRUE(manager->LoadResFile(Path("made.yrb").c_str(), &base));
    a = static_cast<ySegAttribute*>(manager->FindRes("a", "segattribute"));
    t = static_cast<yResTexture*>(manager->FindRes("t", "texture"));
    b = static_cast<yObjBall*>(manager->FindRes("b", "obj"));
    // The decrements return the references FindRes took. What remains is the count each resource
    // must have again after a refused record.
    int countA = --a->refcount, countT = --t->refcount, countB = --b->refcount;

    // Writes the count n but a single placed object, so a large n promises more than the file
    // holds. The three floats are the object's offset.
    auto objects = [](int n, const char* name) {
        return [=](yOutput* out) {
            out->WriteWordLE(uint16_t(n));
            out->WriteCodedString(name);
            for (int i = 0; i < 3; i++)
                out->WriteFloat(1.0f);
        };
    };
    const BadSegment rows[] = {
        {"no attribute name", [](yOutput* out) { Head(out, ""); },
         "resource  of type segattribute not present"},
        {"unknown attribute", [](yOutput* out) { Head(out, "zz"); },
         "resource zz of type segattribute not present"},
        {"cell size zero", [](yOutput* out) { Head(out, "a", 0.0f); }, "invalid cell size 0"},
        {"negative count",
         [](yOutput* out) {
             Head(out, "a");
             // The count is stored in 16 bits; -1 goes out as 0xFFFF and must be read as signed to
             // give the message below.
             out->WriteWordLE(uint16_t(-1));
         },
         "invalid count -1"},
        {"more objects than bytes",
         [&](yOutput* out) {
             Head(out, "a");
             objects(5000, "b")(out);
         },
         "invalid count 5000"},
        {"an object that is no object",
         [&](yOutput* out) {
             Head(out, "a");
             // t is present, but as a texture. The lookup goes by kind as well as by name, so it
             // does not pass for an object.
             objects(1, "t")(out);
         },
         "resource t of type obj not present"},
        {"itself as its object",
         [&](yOutput* out) {
             Head(out, "a");
             // "self" is the name under which the loop below writes the record, so the segment
             // would contain itself.
             objects(1, "self")(out);
         },
         "resource self refers to itself"},
        {"itself as its replacement",
         [&](yOutput* out) {
             Head(out, "a");
             // A valid object comes first, so by the time the replacement is refused there are
             // references to the attribute and the ball to give back.
             objects(1, "b")(out);
             Tail(out, "self", "t");
         },
         "resource self refers to itself"},
        {"missing material",
         [&](yOutput* out) {
             Head(out, "a");
             objects(1, "b")(out);
             Tail(out, "far", "nope");
         },
         "resource nope of type texture not present"},
        {"cut in the mapping",
         [&](yOutput* out) {
             Head(out, "a");
             objects(1, "b")(out);
             Tail(out, nullptr, "t");
             // One of the four mapping floats, after which the file ends.
             out->WriteFloat(1.0f);
         },
         ""},
    };
    for (const BadSegment& row : rows) {
        SCOPED_TRACE(row.what);
        std::string path = Path("bad.yrb");
        {
            yOutputFile out;
            ASSERT_TRUE(out.Create(path.c_str(), 4096));
            out.WriteBool(false);
            out.WriteBool(false);
            out.WriteCodedString("obj_seg_tex");
            out.WriteCodedString("self");
            row.write(&out);
            // The cut row must end right after its own bytes. The others get the mapping and the
            // end mark, so that they fail for their stated reason and not for want of data.
            if (std::string(row.what) != "cut in the mapping") {
                Mapping(&out);
                out.WriteBool(false);
                out.WriteCodedString("endoffile");
            }
            // The file has to be finished before the manager opens it by its path.
            out.Done();
        }
        // A message left by the row before could otherwise satisfy the search below.
        ClearError();
        yResFile* bad = nullptr;
        EXPECT_FALSE(manager->LoadResFile(path.c_str(), &bad));
        std::string error = GetError() ? GetError() : "";
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        EXPECT_NE(error, "");
        // A refused record must give back the references it took before it failed, or the shared
        // resources would keep counts that nobody releases.
        EXPECT_EQ(a->refcount, countA);
        EXPECT_EQ(t->refcount, countT);
        EXPECT_EQ(b->refcount, countB);
    }
    manager->ReleaseResFile(base);
}

// Draws one segment in a cell of edge c through a recording region.
class yCellRoot : public yDrawOnlyObject {
public:
    // The camera draws its root without a cell. This object adds the cell and passes the camera's
    // answer on, so a test can set edge and corner heights between frames.
    int Visualize(yCamera* camera, yTransObj* toCamera) override
    {
        return segment->Visualize(camera, toCamera, {c, h[0], h[1], h[2], h[3], 0.0f});
    }
    yObjSegment* segment = nullptr;
    float c = 100.0f;
    // In the order h00, h01, h10, h11, the same as in the cell's braces.
    float h[4] = {0, 0, 0, 0};
};

class SegTexDraw : public yGridFixture {
protected:
    void SetUp() override
    {
        yGridFixture::SetUp();
        ASSERT_TRUE(stack.Create(1 << 12));
        attribute = Attribute("a");
        material = Material("m", 0x1234);
        segment = SegTex("s", attribute, material, 100.0f);
        root.segment = segment;
        camera.memoryStack = &stack;
        camera.target = &region;
        camera.root = &root;
        camera.centreX = 160.0f;
        camera.centreY = 120.0f;
        // Position plus direction is (50, 50, 0), the middle of the cell's floor at height 0.
        camera.position = {50, -150, 250};
        camera.viewDirection = {0, 200, -250};
    }
    void TearDown() override
    {
        stack.Done();
        yGridFixture::TearDown();
    }
    // The depth of the cell's middle at h00, as the segment measures it.
    float Depth()
    {
        yTransObj v;
        // Built from the camera's own fields, as the tests set their limits one float step away
        // from this depth.
        yCamera::MakeViewTransform(&v, &camera.position, &camera.viewDirection, &camera.up, 1.0f);
        return TransformPoint(v, {root.c * 0.5f, root.c * 0.5f, root.h[0]}).z;
    }
    // Gives the number of corners of each polygon drawn, in drawing order.
    std::vector<size_t> Outlines() const
    {
        std::vector<size_t> sizes;
        for (const yRecordedCall& c : region.calls)
            sizes.push_back(c.xs.size());
        return sizes;
    }

    yMemoryStack stack;
    // Declared before the region, which is constructed with a pointer to it.
    yRecordingDriver driver;
    yRecordingRegion region{&driver, 320, 240};
    yCamera camera;
    yCellRoot root;
    ySegAttribute* attribute = nullptr;
    yResTexture* material = nullptr;
    yObjSegTex* segment = nullptr;
};

// The cell's twist is |h00 + h11 - h01 - h10| divided by its edge. A height of 2.9 at one corner
// gives 0.029 and still passes for a plane; 3.1 gives 0.031 and is split. The slope has 0 + 60 -
// 30 - 30 = 0 and stays one quad.
TEST_F(SegTexDraw, FlatCellsAreOneQuadTwistedOnesTwoTriangles)
{
    struct Row {
        const char* what;
        float h[4];
        std::vector<size_t> outlines;
    } rows[] = {
        {"flat", {0, 0, 0, 0}, {4}},
        {"sloped plane", {0, 30, 30, 60}, {4}},
        {"twist 0.029", {0, 0, 0, 2.9f}, {4}},
        {"twist 0.031", {0, 0, 0, 3.1f}, {3, 3}},
        {"seen from below", {400, 400, 400, 400}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::copy(row.h, row.h + 4, root.h);
        // The region keeps adding to its list, so the calls of the row before must go first.
        region.calls.clear();
        ASSERT_EQ(camera.Render(), 1);
        EXPECT_EQ(Outlines(), row.outlines);
        for (const yRecordedCall& c : region.calls)
            EXPECT_EQ(c.kind, yRecordedCall::kFill);
    }
}

TEST_F(SegTexDraw, ReplacementAndFlatDrawingOnlyStrictlyBeyondTheirDistances)
{
    yObjSegRec* far = SegRec("far", 9, attribute);
    segment->replacement = far;
    far->refcount++;
    // The factors multiply the camera's distances, so the replacement starts beyond 2 x
    // detailDistance and flat drawing beyond 0.5 x textureDistance.
    segment->detailFactor = 2.0f;
    segment->textureFactor = 0.5f;
    yBitmap* bitmap = nullptr;
    yGraphics16Mem memory;
    ASSERT_TRUE(memory.Init());
    ASSERT_TRUE(memory.CreateBitmap(&bitmap, 4, 4));
    // With a bitmap the ground can be drawn textured, which makes the change to a plain fill
    // visible in the recorded calls.
    material->bitmap = bitmap;
    float depth = Depth();

    // Both limits come out at exactly the depth, since halving and doubling a float loses nothing
    // here. Being equal is not being beyond, so the textured segment itself is drawn.
    camera.detailDistance = depth / 2.0f;
    camera.textureDistance = depth * 2.0f;
    ASSERT_EQ(camera.Render(), 1);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(region.calls.size(), 1u);
    EXPECT_EQ(region.calls[0].kind, yRecordedCall::kTexture);

    region.calls.clear();
    // The next float below the depth puts the texture limit just short of it, the smallest step
    // that must switch to a fill.
    camera.textureDistance = std::nextafter(depth, 0.0f) * 2.0f;
    ASSERT_EQ(camera.Render(), 1);
    ASSERT_EQ(region.calls.size(), 1u);
    EXPECT_EQ(region.calls[0].kind, yRecordedCall::kFill);

    region.calls.clear();
    // The same step for the detail limit: now the replacement is drawn with the cell, and the
    // segment adds no polygon of its own.
    camera.detailDistance = std::nextafter(depth, 0.0f) / 2.0f;
    ASSERT_EQ(camera.Render(), 1);
    EXPECT_TRUE(region.calls.empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, 9);
    DropResRef(&segment->replacement);  // made after the segment

    // A mapping that gives both corners one texel has no texture axes: the
    // ground is drawn flat rather than with infinite coefficients.
    const float same[4] = {3, 4, 3, 4};
    std::copy(same, same + 4, segment->mapping);
    // The gradient is derived from the mapping, so it has to be worked out again after the mapping
    // is changed directly.
    segment->UpdateGradient();
    EXPECT_EQ(segment->gradient[0], 0.0f);
    EXPECT_EQ(segment->gradient[1], 0.0f);
    // Both distances are far out of reach, so the fill below can be due to the missing texture
    // axes and nothing else.
    camera.detailDistance = camera.textureDistance = 1e9f;
    region.calls.clear();
    ASSERT_EQ(camera.Render(), 1);
    ASSERT_EQ(region.calls.size(), 1u);
    EXPECT_EQ(region.calls[0].kind, yRecordedCall::kFill);
    // The material outlives this bitmap and must let go of it before it is deleted.
    material->bitmap = nullptr;
    bitmap->Done();
    delete bitmap;
}

TEST_F(SegTexDraw, PlacedObjectsStandOnTheGroundFarthestFirst)
{
    std::vector<yVector3> drawn;
    yObjBall near, far;
    // Both balls add their positions to one list, so the list also shows the order of drawing.
    near.drawn = far.drawn = &drawn;
    // Modelled at half the cell: offsets and heights count twice in the cell.
    segment->cellSize = 50.0f;
    segment->AllocateObjects(2);
    segment->objects[0] = &near;
    segment->objects[1] = &far;
    near.refcount = far.refcount = 1;
    segment->offsets[0] = {20, 5, 3};
    segment->offsets[1] = {10, 45, 0};
    root.h[0] = 0;
    root.h[1] = 40;
    root.h[2] = 20;
    root.h[3] = 60;
    ASSERT_EQ(camera.Render(), 1);
    ASSERT_EQ(drawn.size(), 2u);
    yTransObj v;
    yCamera::MakeViewTransform(&v, &camera.position, &camera.viewDirection, &camera.up, 1.0f);
    // Ground under (20, 5) of 50: lower triangle, (5 (30 - 10) + 20 (10 - 0)) / 50.
    yVector3 nearAt = TransformPoint(v, {40, 10, 2 * (6 + 3)});
    // (10, 45) lies in the other triangle: (45 x 20 + 10 x (30 - 20)) / 50 = 20, which is 40 in
    // the cell. Seen from y -150 this ball is the farther one and must be drawn first.
    yVector3 farAt = TransformPoint(v, {20, 90, 2 * (0 + (45 * 20 + 10 * 10) / 50.0f)});
    EXPECT_LT(Length(drawn[0] - farAt), 0.01f);
    EXPECT_LT(Length(drawn[1] - nearAt), 0.01f);
    // The balls are local variables, so the segment must not keep pointers to them beyond this
    // test.
    segment->AllocateObjects(0);

    // Without objects no memory is needed; with them an exhausted stack
    // ends the frame.
    yMemoryStack tiny;
    // Enough for a frame without placed objects, too little once there is one to sort.
    ASSERT_TRUE(tiny.Create(16));
    camera.memoryStack = &tiny;
    EXPECT_EQ(camera.Render(), 1);
    segment->AllocateObjects(1);
    segment->objects[0] = &near;
    // Set again because emptying the slots gives back the reference held there.
    near.refcount = 1;
    EXPECT_EQ(camera.Render(), 0);
    EXPECT_STREQ(GetError(), "Memory Stack out of memory\n");
    segment->AllocateObjects(0);
    tiny.Done();
}

class SegTexTests : public SegTexDraw {};

TEST_F(SegTexTests, RaysFindTheGroundBetweenTheCorners)
{
    const float h[4] = {10, 50, -20, 35};  // h00, h01, h10, h11
    // The grid runs from 0 to 100 in steps of 5, borders and diagonal included. A gap between the
    // two triangles or at the cell's edge would show as a miss.
    for (int n = 0; n < 21 * 21; n++) {
        float x = float(n % 21) * 5.0f, y = float(n / 21) * 5.0f;
        // The direction is 10 long and t counts in its lengths, so the height of the hit is 200 -
        // 10 t.
        yVector3 o = {x, y, 200}, d = {0, 0, -10};
        float t = 100.0f;
        yResTexture* hitMaterial = nullptr;
        yVector3 normal;
        ASSERT_EQ(segment->IntersectRay(&stack, &o, &d, &t, &hitMaterial, &normal,
                                        {100.0f, h[0], h[1], h[2], h[3], 0.0f}),
                  1);
        float want = yObjSegTex::SurfaceHeight(x, y, {100.0f, h[0], h[1], h[2], h[3], 0.0f});
        ASSERT_EQ(hitMaterial, material) << x << " " << y;
        EXPECT_NEAR(200.0f - t * 10.0f, want, 0.001f) << x << " " << y;
        EXPECT_GT(normal.z, 0.0f);
    }
    // The lowest corner counts; the second height of -99 has no part in this segment's ground.
    EXPECT_EQ(segment->GetMinHeight({100.0f, h[0], h[1], h[2], h[3], -99.0f}), -20.0f);

    struct Row {
        const char* what;
        yVector3 o, d;
        // bound is the value t starts with. A hit must lie strictly before it: the ground at 10 is
        // met at t = (200 - 10) / 10 = 19, so a bound of 19 finds nothing.
        float bound, t;  // t < 0: no hit
    } rows[] = {
        {"beside the cell", {120, 50, 200}, {0, 0, -10}, 100, -1},
        {"from below", {50, 20, -100}, {0, 0, 10}, 100, 11},
        {"on the diagonal", {40, 40, 200}, {0, 0, -10}, 100, 19},
        {"beyond the bound", {40, 60, 200}, {0, 0, -10}, 19, -1},
        {"level with the ground", {-10, 50, 10}, {10, 0, 0}, 100, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        float t = row.bound;
        yResTexture* hitMaterial = nullptr;
        yVector3 normal = {0, 0, 0};
        ASSERT_EQ(segment->IntersectRay(&stack, &row.o, &row.d, &t, &hitMaterial, &normal,
                                        {100.0f, 10, 10, 10, 10, 0.0f}),
                  1);
        if (row.t < 0) {
            EXPECT_EQ(hitMaterial, nullptr);
            // A miss leaves the bound as it was, so a caller can go on with the same t for the
            // next object.
            EXPECT_EQ(t, row.bound);
        } else {
            EXPECT_EQ(hitMaterial, material);
            EXPECT_FLOAT_EQ(t, row.t);
            // The normal is not scaled to length 1, and it points up even when the ray comes from
            // below.
            EXPECT_EQ(normal.z, 100.0f);
        }
    }
}

TEST_F(SegTexTests, SpheresFindTheNearestGroundPoint)
{
    struct Row {
        const char* what;
        float h[4];
        yVector3 centre;
        float radius;
        bool hit;
        yVector3 contact;
    } rows[] = {
        {"above flat ground", {0, 0, 0, 0}, {50, 50, 30}, 40, true, {0, 0, -30}},
        {"exactly at the radius", {0, 0, 0, 0}, {50, 50, 30}, 30, false, {}},
        {"beside the cell", {0, 0, 0, 0}, {130, 50, 0}, 40, true, {-30, 0, 0}},
        {"too far beside", {0, 0, 0, 0}, {130, 50, 0}, 29, false, {}},
        // The plane z = x: the nearest point lies along (1, 0, -1).
        {"above a slope", {0, 0, 100, 100}, {50, 30, 70}, 40, true, {10, 0, -10}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        float radius = row.radius, radius2 = radius * radius;
        // Starts as the opposite of the expected answer, so the call has to write hit in both
        // cases to pass.
        bool hit = !row.hit;
        yVector3 contact = {7, 7, 7};
        ASSERT_EQ(segment->IntersectSphere(&stack, &row.centre, &radius, &radius2, &hit, &contact,
                                           {100.0f, row.h[0], row.h[1], row.h[2], row.h[3], 0.0f}),
                  1);
        EXPECT_EQ(hit, row.hit);
        if (!row.hit) {
            // On a miss, radius and contact keep what the caller put in; the sevens would show a
            // stray write.
            EXPECT_EQ(radius, row.radius);
            EXPECT_EQ(contact.x, 7.0f);
            continue;
        }
        EXPECT_LT(Length(contact - row.contact), 0.001f);
        // On the slope the centre is 20 above the plane, and the nearest point is (60, 30, 60).
        // The offset (10, 0, -10) has length 14.14, which becomes the new radius.
        EXPECT_NEAR(radius, Length(row.contact), 0.001f);
        EXPECT_NEAR(radius2, radius * radius, 0.01f);
    }
}

TEST_F(SegTexTests, PlacedObjectsAreTestedInTheSegmentsUnitsAndCollideAlone)
{
    // Modelled at 50 in a cell of 100, with a ball of radius 4 standing 5
    // above the ground at (10, 20): in the cell a ball of 8 at (20, 40).
    yObjBall ball;
    ball.radius = 4.0f;
    ball.ballMaterial = Material("bark", 2);
    segment->cellSize = 50.0f;
    segment->AllocateObjects(1);
    segment->objects[0] = &ball;
    ball.refcount = 1;
    segment->offsets[0] = {10, 20, 5};
    // The ground itself no longer collides, so a hit below can come from the ball alone.
    material->noCollision = 1;
    const float h = 30.0f;  // flat: 15 in the segment's units

    yVector3 o = {20, 40, 200}, d = {0, 0, -1};
    float t = 1000.0f;
    yResTexture* hitMaterial = nullptr;
    yVector3 normal;
    ASSERT_EQ(segment->IntersectRay(&stack, &o, &d, &t, &hitMaterial, &normal,
                                    {100.0f, h, h, h, h, 0.0f}),
              1);
    EXPECT_EQ(hitMaterial, ball.ballMaterial);
    // In the segment's units the ground is at 15, the ball's centre at 20 and its top at 24.
    // Doubled, the top is at 48 and the ray from 200 meets it at t = 152.
    EXPECT_FLOAT_EQ(t, 200.0f - 2.0f * (15.0f + 5.0f + 4.0f));
    // No ground without collision: a ray beside the ball passes.
    o = {80, 80, 200};
    t = 1000.0f;
    hitMaterial = nullptr;
    ASSERT_EQ(segment->IntersectRay(&stack, &o, &d, &t, &hitMaterial, &normal,
                                    {100.0f, h, h, h, h, 0.0f}),
              1);
    EXPECT_EQ(hitMaterial, nullptr);

    // The ball's centre lies at 40 in the cell and the sphere's is 30 above it. Less the ball's
    // radius of 8, the gap is 22, straight down.
    yVector3 centre = {20, 40, 2.0f * 20.0f + 30.0f};
    float radius = 30.0f, radius2 = 900.0f;
    bool hit = false;
    yVector3 contact;
    ASSERT_EQ(segment->IntersectSphere(&stack, &centre, &radius, &radius2, &hit, &contact,
                                       {100.0f, h, h, h, h, 0.0f}),
              1);
    EXPECT_TRUE(hit);
    EXPECT_FLOAT_EQ(radius, 30.0f - 8.0f);
    EXPECT_FLOAT_EQ(contact.z, -22.0f);
    // The ground at 30 is 10 below this centre and well within the radius, so a hit here would
    // mean that noCollision was ignored.
    centre = {80, 80, 40};
    // The hit before shrank the radius, so both values are set again; hit is still true and must
    // be written back to false.
    radius = 30.0f;
    radius2 = 900.0f;
    ASSERT_EQ(segment->IntersectSphere(&stack, &centre, &radius, &radius2, &hit, &contact,
                                       {100.0f, h, h, h, h, 0.0f}),
              1);
    EXPECT_FALSE(hit);
    segment->AllocateObjects(0);
}

TEST_F(SegTexTests, AsAPlainObjectItLiesFlatInACellOfItsOwnSize)
{
    segment->cellSize = 40.0f;
    yVector3 o = {30, 35, 50}, d = {0, 0, -1};
    float t = 100.0f;
    yResTexture* hitMaterial = nullptr;
    yVector3 normal;
    // The call through yObject takes the form without a cell: the segment then supplies its own
    // edge of 40 and lies at height 0, so the ray from 50 meets it at t = 50.
    yObject* plain = segment;
    ASSERT_EQ(plain->IntersectRay(&stack, &o, &d, &t, &hitMaterial, &normal), 1);
    EXPECT_FLOAT_EQ(t, 50.0f);
    // x 45 is outside the edge of 40 but would lie inside the 100 used by the other tests, so a
    // miss shows that cellSize is the one in force.
    o = {45, 35, 50};
    t = 100.0f;
    hitMaterial = nullptr;
    ASSERT_EQ(plain->IntersectRay(&stack, &o, &d, &t, &hitMaterial, &normal), 1);
    EXPECT_EQ(hitMaterial, nullptr);

    // As the root the segment is drawn without a cell as well, and a flat square comes out as one
    // quad.
    camera.root = segment;
    ASSERT_EQ(camera.Render(), 1);
    ASSERT_EQ(region.calls.size(), 1u);
    EXPECT_EQ(region.calls[0].xs.size(), 4u);
}

}  // namespace
