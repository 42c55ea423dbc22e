// A small scene of every object kind, read from a resource file and drawn
// through the camera into a 16-bit memory region, compared with golden
// pictures that were looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine3d/yCamera.h"
#include "engine3d/yEngineTypes.h"
#include "engine3d/yObject.h"
#include "lib/base/yError.h"
#include "lib/base/yMemoryStack.h"
#include "lib/res/yResManager.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"

namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 128;
const char* const kGolden = VARNELO_TEST_DATA_DIR "/golden";

void Floats(yOutput* out, std::initializer_list<float> values)
{
    for (float v : values)
        out->WriteFloat(v);
}

// Each value is cut to its low 16 bits, so a count or index has to lie in 0 to 65535; -1 would be
// stored as 65535.
void Words(yOutput* out, std::initializer_list<int> values)
{
    for (int v : values)
        out->WriteWordLE(uint16_t(v));
}

// A 16 x 16 texture drawn by pixel(x, y); keyed texels (key) are clear.
yTestRecord Texture(const char* name, uint32_t color, std::function<uint16_t(int, int)> pixel,
                    int key = -1)
{
    // The writer is kept in the record and run later, when the caller's arguments are gone, so it
    // captures by value; a reference to pixel or to a vector would dangle.
    return {"texture", name, [=](yOutput* out) {
                // A function made from nullptr compares equal to nullptr, so such a texture writes
                // false here and goes straight on to its colour.
                out->WriteBool(pixel != nullptr);
                if (pixel) {
                    out->WriteWordBE(16);
                    out->WriteWordBE(16);
                    for (int y = 0; y < 16; y++) {
                        for (int x = 0; x < 16; x++)
                            out->WriteWordLE(pixel(x, y));
                    }
                    // A negative key means no key, so 0 remains usable as one; the value itself is
                    // written only after a true flag.
                    out->WriteBool(key >= 0);
                    if (key >= 0)
                        out->WriteLongLE(uint32_t(key));
                }
                out->WriteLongLE(color);
                out->WriteBool(false);
                out->WriteBool(false);
                out->WriteBool(false);
                Floats(out, {1.0f, 0.0f});
            }};
}

// Because Polyhedra always anchors corners 0 and 1, the order of the indices also lays the
// texture: the wall {0, 4, 5, 1} with texB (0, 48) runs 48 texels, three heights of the brick
// picture, along the edge from point 0 to point 4. Starting the same face at another corner would
// turn its bricks.
struct Face {
    std::vector<int> indices;
    const char* material;
    yVector2 texA, texB;  // at corners 0 and 1
};

yTestRecord Polyhedra(const char* name, std::vector<yVector3> points, std::vector<Face> faces)
{
    return {"obj_polyhedra", name, [=](yOutput* out) {
                Floats(out, {1.0f, 1.0f});
                out->WriteBool(false);
                Words(out, {int(points.size())});
                for (const yVector3& p : points)
                    Floats(out, {p.x, p.y, p.z});
                Words(out, {int(faces.size())});
                for (const Face& f : faces) {
                    Words(out, {int(f.indices.size())});
                    for (int i : f.indices)
                        Words(out, {i});
                    Words(out, {0});
                    out->WriteCodedString(f.material);
                    Words(out, {0, 1});
                    Floats(out, {f.texA.x, f.texA.y, f.texB.x, f.texB.y});
                }
            }};
}

// Outline records of the billboards and the two-sided polygon: texel (0, 0)
// at the first point, tu towards the second (the back: from the second
// towards the first).
void Outline(yOutput* out, std::vector<yVector2> points, const char* material, yVector2 texB)
{
    Words(out, {int(points.size())});
    for (const yVector2& p : points)
        Floats(out, {p.x, p.y});
    Floats(out, {1.0f, 1.0f});
    out->WriteBool(false);
    out->WriteCodedString(material);
    Words(out, {0, 1});
    Floats(out, {0.0f, 0.0f, texB.x, texB.y});
}

yTestRecord Billboard(const char* name, std::vector<yVector2> points, const char* material,
                      yVector2 texB)
{
    return {"obj_zpolygon", name, [=](yOutput* out) { Outline(out, points, material, texB); }};
}

yTestRecord TwoSided(const char* name, std::vector<yVector2> points, const char* front,
                     const char* back, yVector2 texB)
{
    return {"obj_xzpolygon", name, [=](yOutput* out) {
                Outline(out, points, front, texB);
                out->WriteCodedString(back);
                // The back starts at point 1 because left and right change places when the polygon
                // is seen from behind; with 0 and 1 its picture would be mirrored.
                Words(out, {1, 0});
                Floats(out, {0.0f, 0.0f, texB.x, texB.y});
            }};
}

// The type is passed in since the plain and the sorted set share one layout: a count, then a name
// and a position for each child.
yTestRecord Set(const char* type, const char* name,
                std::vector<std::pair<const char*, yVector3>> children)
{
    return {type, name, [=](yOutput* out) {
                Words(out, {int(children.size())});
                for (const auto& [child, at] : children) {
                    out->WriteCodedString(child);
                    Floats(out, {at.x, at.y, at.z});
                }
            }};
}

std::vector<yTestRecord> SceneRecords()
{
    auto brick = [](int x, int y) -> uint16_t {
        // Level joints lie on rows 0 and 8. The upright joint is at x = 0 in rows 1 to 7 and, as
        // (8 + 8) % 16 = 0, at x = 8 in rows 9 to 15, so the courses are staggered.
        bool mortar = y % 8 == 0 || (x + (y / 8) * 8) % 16 == 0;
        return mortar ? 0xC618 : 0xB9A6;
    };
    auto leaves = [](int x, int y) -> uint16_t {
        return ((x * 7 + y * 5) % 11 < 4) ? 0x2C43 : 0x4E68;
    };
    auto signFace = [](int x, int y) -> uint16_t {
        // The picture has no symmetry: the band marks one end and the diagonal gaps from (x + y) %
        // 3 lean one way, so a flipped or mirrored mapping shows up.
        if (y < 4)
            return 0xF800;
        return (x > 2 && x < 13 && y > 6 && y < 13 && (x + y) % 3) ? 0x0000 : 0xFFFF;
    };
    // Box corners and a pyramid roof.
    std::vector<yVector3> house = BoxPoints({-40, -40, 0}, {40, 40, 60});
    // Exactly eight corners must be left, so that the apex becomes point 8, the index the four
    // roof faces use.
    house.resize(8);
    house.push_back({0, 0, 100});
    std::vector<Face> houseFaces = {
        {{0, 1, 2, 3}, "brick", {0, 0}, {16, 0}}, {{0, 4, 5, 1}, "brick", {0, 0}, {0, 48}},
        {{3, 2, 6, 7}, "brick", {0, 0}, {0, 48}}, {{1, 5, 6, 2}, "brick", {0, 0}, {0, 48}},
        {{0, 3, 7, 4}, "brick", {0, 0}, {0, 48}}, {{4, 8, 5}, "roof", {0, 0}, {1, 0}},
        {{5, 8, 6}, "roof", {0, 0}, {1, 0}},      {{6, 8, 7}, "roof", {0, 0}, {1, 0}},
        {{7, 8, 4}, "roof", {0, 0}, {1, 0}},
    };
    std::vector<Face> crateFaces;
    for (const auto& f : BoxFaces())
        crateFaces.push_back({f, "wood", {0, 0}, {1, 0}});
    // Each record follows the records it names: textures first, and an object before the transform
    // or set that holds it. Keep to that when adding a kind, and hang it in the last record, the
    // root that SetUp looks up.
    return {
        Texture("brick", 0xB9A6, brick),
        Texture("roof", 0x8800, nullptr),
        Texture("wood", 0x8B03, nullptr),
        Texture("leaves", 0x4E68, leaves),
        Texture("signfront", 0xFFFF, signFace),
        Texture("signback", 0x3A9F, nullptr),
        Texture("grass", 0x5C8A, nullptr),
        Texture("shade", 0x2104, nullptr),
        Texture("red", 0xE8E4, nullptr),
        Texture("blue", 0x2A7F, nullptr),
        Polyhedra("ground",
                  {{-2950, -3000, 0}, {3000, -3000, 0}, {3000, 3000, 0}, {-2950, 3000, 0}},
                  {{{0, 3, 2, 1}, "grass", {0, 0}, {1, 0}}}),
        Polyhedra("house", house, houseFaces),
        {"obj_zpolyhedra", "tree",
         [](yOutput* out) {
             Floats(out, {1.0f, 1.0f});
             out->WriteBool(false);
             Words(out, {7});
             // Seven x, y pairs: 0 to 3 are the trunk, 10 wide and 50 high, and 4 to 6 the crown
             // from 35 up to 130. They overlap between 35 and 50, where the later outline covers
             // the earlier one.
             Floats(out, {-5, 0, 5, 0, 5, 50, -5, 50, -35, 35, 35, 35, 0, 130});
             Words(out, {2});
             Words(out, {4, 0, 1, 2, 3});
             out->WriteCodedString("wood");
             Words(out, {0, 1});
             Floats(out, {0, 0, 1, 0});
             Words(out, {3, 4, 5, 6});
             out->WriteCodedString("leaves");
             Words(out, {0, 1});
             Floats(out, {0, 0, 24, 0});
         }},
        Billboard("bush", {{-25, 0}, {25, 0}, {30, 15}, {15, 30}, {-15, 30}, {-30, 15}}, "leaves",
                  {16, 0}),
        {"obj_zline", "pole",
         [](yOutput* out) {
             Floats(out, {60.0f, 1.0f});
             out->WriteLongLE(0xFFE0);
         }},
        TwoSided("board", {{-30, 80}, {30, 80}, {30, 40}, {-30, 40}}, "signfront", "signback",
                 {16, 0}),
        {"obj_transform", "sign",
         [](yOutput* out) {
             out->WriteCodedString("board");
             // Its front turned towards -x and 30 degrees on, half as large again.
             Floats(out, {1.5f, 0.5f, -0.8660254f, 0.0f, 0.8660254f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f});
         }},
        TwoSided("vane", {{-35, 50}, {35, 50}, {35, 10}, {-35, 10}}, "signfront", "signback",
                 {16, 0}),
        {"obj_rotanim", "spinner",
         [](yOutput* out) {
             out->WriteCodedString("vane");
             // One turn takes 8000 clock units, so SetUp's 7000 is seven eighths of a turn and a
             // clock of 3000 is half a turn away from that.
             out->WriteLongLE(8000);
         }},
        Billboard("redpost", {{-12, 0}, {12, 0}, {12, 70}, {-12, 70}}, "red", {1, 0}),
        Billboard("bluepost", {{-12, 0}, {12, 0}, {12, 90}, {-12, 90}}, "blue", {1, 0}),
        {"obj_sidebyside", "posts",
         [](yOutput* out) {
             // Dividing plane x = 0: red beyond it (child1), blue before it.
             Floats(out, {0, 0, 0, 1, 0, 0});
             // Child1 has to lie on the side the plane's normal (1, 0, 0) points to, hence x = +30
             // here and -30 for the other. The posts overlap in the front picture, so a wrong
             // drawing order shows.
             out->WriteCodedString("redpost");
             Floats(out, {30, 8, 0});
             out->WriteCodedString("bluepost");
             Floats(out, {-30, -8, 0});
         }},
        Polyhedra("shadow", {{-30, -30, 0.5f}, {30, -30, 0.5f}, {40, 30, 0.5f}, {-20, 30, 0.5f}},
                  {{{0, 3, 2, 1}, "shade", {0, 0}, {1, 0}}}),
        Polyhedra("crate", BoxPoints({-15, -15, 0}, {15, 15, 30}), crateFaces),
        Set("obj_set_sorted", "shadowed", {{"shadow", {0, 0, 0}}, {"crate", {0, 0, 0}}}),
        Set("obj_set", "scene",
            {{"ground", {3000, 0, 0}},
             {"house", {620, -170, 0}},
             {"tree", {460, 120, 0}},
             {"bush", {330, 40, 0}},
             {"pole", {260, -60, 60}},
             {"sign", {380, -40, 0}},
             {"spinner", {560, 10, 20}},
             {"posts", {300, 170, 0}},
             {"shadowed", {220, -130, 0}}}),
    };
}

class ObjectPictures : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body but TearDown still runs, which is why
        // TearDown checks for a manager that was never made.
        ASSERT_TRUE(temp.Made());
        folder = temp.Path();
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(canvas.Init(&driver, kWidth, kHeight));
        ASSERT_TRUE(stack.Create(1 << 14));
        // The engine's record types are installed before the load, since the file names them by
        // strings such as obj_set.
        InstallEngineTypes();
        ASSERT_TRUE(CreateResManager(&manager, &driver, nullptr));
        std::string path = folder + "/scene.yrb";
        PutBytes(path, ResFileBytes(SceneRecords()));
        ASSERT_TRUE(manager->LoadResFile(path.c_str(), &file)) << GetError();
        root = static_cast<yObject*>(manager->FindRes("scene", "obj"));
        ASSERT_NE(root, nullptr);
        // Gives back the reference taken by the lookup: root is kept as a plain pointer, and
        // TearDown does not release it on its own.
        root->refcount--;

        camera.memoryStack = &stack;
        camera.target = canvas.region;
        camera.root = root;
        camera.centreX = kWidth / 2;
        camera.centreY = kHeight / 2;
        camera.scaleX = camera.scaleY = 150.0f;
        camera.clock = 7000;  // the vane's front an eighth of a turn from the view
    }
    void TearDown() override
    {
        if (manager) {
            manager->Done();
            delete manager;
        }
        stack.Done();
    }

    ::testing::AssertionResult Render(const char* name, const yVector3& eye, const yVector3& at)
    {
        // The region is filled first because the scene leaves sky uncovered, and those pixels are
        // compared too.
        canvas.region->Clear(0x867D);
        camera.position = eye;
        camera.viewDirection = at - eye;
        if (camera.Render() != 1)
            return ::testing::AssertionFailure() << "Render failed: " << GetError();
        return MatchesGolden(kGolden, name, canvas.Pixels(), kWidth, kHeight);
    }

    yTempFolder temp;  // removed with everything in it when the test ends
    std::string folder;
    yGraphics16Mem driver;
    yTestCanvas canvas;
    yMemoryStack stack;
    yResManager* manager = nullptr;
    yResFile* file = nullptr;
    yObject* root = nullptr;
    yCamera camera;
};

TEST_F(ObjectPictures, EveryKindFromTheFront)
{
    // From x = 0 the ground starts 50 ahead, as its near corners at -2950 are placed 3000 on, so
    // the eye is just off its edge.
    EXPECT_TRUE(Render("objects_front", {0, 0, 110}, {400, 0, 40}));
}

TEST_F(ObjectPictures, EveryKindFromBehind)
{
    // The sign's and the vane's backs, the posts in the other order.
    camera.clock = 3000;
    // At x = 900 the eye is past the house at 620 and looks back. It stands over the ground, so
    // part of that polygon lies behind the camera and has to be clipped.
    EXPECT_TRUE(Render("objects_behind", {900, 60, 150}, {400, 0, 30}));
}

}  // namespace
