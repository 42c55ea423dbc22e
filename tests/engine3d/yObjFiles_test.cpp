// Scene object records: every type read from a file and written back byte
// for byte, references counted, damaged and cut records refused with a text
// and nothing left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjPolyhedra.h"
#include "engine3d/yObjRotAnim.h"
#include "engine3d/yObjSet.h"
#include "engine3d/yObjSideBySide.h"
#include "engine3d/yObjTransform.h"
#include "engine3d/yObjZLine.h"
#include "engine3d/yObjZPolygon.h"
#include "engine3d/yObjZPolyhedra.h"
#include "lib/base/yError.h"
#include "lib/res/yResManager.h"
#include "tests/engine3d/ySceneTestSupport.h"

namespace {

// Small builders describe scene object records as a type, a name and a function that writes the
// data. Tests join such records into a file in memory, load it through the resource manager and
// compare what the objects hold and write back with the bytes that went in. Records refer to each
// other by name, so children and textures are listed ahead of the objects that use them. Damaged
// variants of the same layouts must be refused with a fitting text and leave the manager empty.
yTestRecord Texture(const char* name, bool noCollision)
{
    return FlatTexture(name, 0x07E0, noCollision);
}

yTestRecord ZLine(const char* name)
{
    // This type names no other resource, which makes it a handy child and the case where EnumRefs
    // reports nothing.
    return {"obj_zline", name, [](yOutput* out) {
                Floats(out, {150.0f, 2.0f});
                out->WriteLongLE(0xFFE0);
            }};
}

yTestRecord Transform(const char* name, const char* child)
{
    // The writer keeps the pointer to the child's name, not a copy of its text, so the name must
    // live as long as the record. The callers here pass literals.
    return {"obj_transform", name, [=](yOutput* out) {
                out->WriteCodedString(child);
                // These values are neither an identity rotation nor a scale of one, so both flags
                // derived from them must come out false after loading.
                Floats(out, {2.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 100.0f, 0.0f, 5.0f});
            }};
}

yTestRecord RotAnim(const char* name, const char* child)
{
    return {"obj_rotanim", name, [=](yOutput* out) {
                out->WriteCodedString(child);
                // A negative number goes out as its 32 bit two's complement, 0xFFFFF060, and must
                // be written back with the same bytes.
                out->WriteLongLE(uint32_t(-4000));
            }};
}

// A triangle outline; `replacement` may be null.
void ZPolygonData(yOutput* out, const char* replacement, const char* material)
{
    Words(out, {3});
    // Three corners as pairs, then two separate numbers. The count above covers the corners only.
    Floats(out, {-10.0f, 0.0f, 10.0f, 0.0f, 0.0f, 40.0f, 1.5f, 0.5f});
    // The flag tells the reader whether a name follows. Without a replacement nothing else is
    // written in its place, so the material's name comes next.
    out->WriteBool(replacement != nullptr);
    if (replacement)
        out->WriteCodedString(replacement);
    out->WriteCodedString(material);
    // Two different corners are tied to two different texture points. (0, 31) and (31, 31) differ
    // in one coordinate, which is enough for a mapping.
    Words(out, {0, 1});
    Floats(out, {0.0f, 31.0f, 31.0f, 31.0f});
}

yTestRecord ZPolygon(const char* name, const char* replacement)
{
    return {"obj_zpolygon", name, [=](yOutput* out) { ZPolygonData(out, replacement, "bark"); }};
}

yTestRecord XZPolygon(const char* name)
{
    return {"obj_xzpolygon", name, [](yOutput* out) {
                // The record starts with the complete data of a plain billboard, and a second
                // material with anchors of its own follows. The reader must stop exactly at the
                // end of the first part.
                ZPolygonData(out, nullptr, "bark");
                out->WriteCodedString("leaf");
                Words(out, {1, 2});
                Floats(out, {0.0f, 0.0f, 8.0f, 16.0f});
            }};
}

yTestRecord Set(const char* type, const char* name, std::vector<const char*> children)
{
    return {type, name, [=](yOutput* out) {
                Words(out, {int(children.size())});
                float x = 0.0f;
                for (const char* child : children) {
                    out->WriteCodedString(child);
                    // Each child gets its own position, (0, -0, 1), then (50, -50, 1), so swapped
                    // entries change the bytes. The first -x is a negative zero, whose sign bit
                    // must survive reading and writing.
                    Floats(out, {x, -x, 1.0f});
                    x += 50.0f;
                }
            }};
}

yTestRecord SideBySide(const char* name, const char* child1, const char* child2)
{
    return {"obj_sidebyside", name, [=](yOutput* out) {
                // Each child's name is followed by its own offset. The first is (100, 0, 0) and
                // the second zero, so the two flags for a zero offset must come out different.
                Floats(out, {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f});
                out->WriteCodedString(child1);
                Floats(out, {100.0f, 0.0f, 0.0f});
                out->WriteCodedString(child2);
                Floats(out, {0.0f, 0.0f, 0.0f});
            }};
}

yTestRecord ZPolyhedra(const char* name)
{
    return {"obj_zpolyhedra", name, [](yOutput* out) {
                Floats(out, {3.0f, 1.0f});
                out->WriteBool(true);
                out->WriteCodedString("pole");
                Words(out, {5});
                // Five points as pairs: a box 10 wide and 50 high with a tip at 120. The derived
                // limits follow from them: largest absolute x 5, lowest y 0, highest y 120.
                Floats(out, {-5, 0, 5, 0, 5, 50, -5, 50, 0, 120});
                Words(out, {2});
                // Each polygon starts with its own corner count, then that many indices into the
                // points above: four for the box here, three for the roof further down.
                Words(out, {4, 0, 1, 2, 3});
                out->WriteCodedString("bark");
                Words(out, {0, 1});
                Floats(out, {0, 0, 10, 0});
                Words(out, {3, 2, 4, 3});
                out->WriteCodedString("leaf");
                Words(out, {0, 2});
                Floats(out, {0, 0, 0, 64});
            }};
}

// A tetrahedron; `edit` may damage one field of the data.
struct PolyhedraFields {
    // The defaults give a valid record. A test changes one field at a time, so a refusal can be
    // put down to that field.
    int pointCount = 4;
    int polyCount = 4;
    int firstCount = 3;
    int firstIndex = 0;
    // A position within the face, not a point index: 3 is refused for a face of three corners
    // although the table has a point 3.
    int normalVertex = 0;
    int anchorB = 2;
    // The anchors' texture points are (1, 2) and (texB, 2), so setting texB to 1 makes them equal.
    float texB = 16.0f;
};

yTestRecord Polyhedra(const char* name, PolyhedraFields f = {})
{
    return {"obj_polyhedra", name, [=](yOutput* out) {
                Floats(out, {4.0f, 2.0f});
                out->WriteBool(false);
                Words(out, {f.pointCount});
                // Four points are written whatever pointCount says, and likewise four faces below
                // whatever polyCount says. A changed count therefore disagrees with data that is
                // otherwise intact.
                Floats(out, {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10});
                Words(out, {f.polyCount});
                const int faces[4][3] = {{f.firstIndex, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
                for (int i = 0; i < 4; i++) {
                    // Damage goes into the first face only, and its three indices are written even
                    // when its count says something else. The reader has to refuse the count
                    // before it trusts what follows.
                    Words(out, {i == 0 ? f.firstCount : 3, faces[i][0], faces[i][1], faces[i][2]});
                    Words(out, {i == 0 ? f.normalVertex : 1});
                    // Three faces use "bark" and one uses "leaf". Each face holds its own count on
                    // its material, so this object adds three to "bark".
                    out->WriteCodedString(i == 3 ? "leaf" : "bark");
                    Words(out, {0, i == 0 ? f.anchorB : 2});
                    Floats(out, {1, 2, f.texB, 2});
                }
            }};
}

class ObjectFiles : public yRecordFiles {
protected:
    // The order matters: each record comes after the ones it names. The objects also nest, with
    // "pair" reaching "pole" through "sorted", "spin" and "moved".
    std::vector<yTestRecord> Scene()
    {
        return {Texture("bark", false),
                Texture("leaf", true),
                ZLine("pole"),
                Transform("moved", "pole"),
                RotAnim("spin", "moved"),
                ZPolygon("bush", "pole"),
                XZPolygon("sign"),
                Set("obj_set", "group", {"pole", "bush"}),
                Set("obj_set_sorted", "sorted", {"spin", "sign", "pole"}),
                SideBySide("pair", "group", "sorted"),
                ZPolyhedra("tree"),
                Polyhedra("box")};
    }
};

TEST_F(ObjectFiles, EveryTypeReadsAndWritesBackByteForByte)
{
    std::vector<yTestRecord> records = Scene();
    yResFile* file = nullptr;
    ASSERT_TRUE(Load(ResFileBytes(records), &file)) << GetError();
    for (const yTestRecord& r : records) {
        yRes* res = manager->FindRes(r.name.c_str(), r.type.c_str());
        ASSERT_NE(res, nullptr) << r.name;
        // FindRes counts for its caller, so the count is given back at once. Otherwise each object
        // would show one too many in the checks below.
        res->refcount--;
        EXPECT_STREQ(res->GetTypeName(), r.type.c_str());
        yOutputBytes out;
        EXPECT_TRUE(res->Write(&out)) << r.name;
        // Comparing object by object, not the file as a whole, makes a failure name the record at
        // fault.
        EXPECT_EQ(out.Bytes(), r.Bytes()) << r.name;
    }

    // One count per reference: pole is held by moved, bush (replacement),
    // group, sorted and tree (replacement).
    EXPECT_EQ(Find<yObjZLine>("pole")->refcount, 5);
    EXPECT_EQ(Find<yObject>("group")->refcount, 1);
    EXPECT_EQ(Find<yResTexture>("bark")->refcount, 6);  // bush, sign, tree, box x3

    // References in field order with their type prefixes.
    struct Ref {
        yRes* target;
        std::string type;
    };
    auto refsOf = [](yRes* res) {
        std::vector<Ref> refs;
        // The callback is a plain function without captures, so the vector travels through the
        // context pointer. It is handed the address of the field, and the object is read from
        // there.
        res->EnumRefs(
            [](yRes** field, const char* type, void* context) {
                static_cast<std::vector<Ref>*>(context)->push_back({*field, type});
            },
            &refs);
        return refs;
    };
    std::vector<Ref> refs = refsOf(Find<yRes>("sign"));
    // The billboard part of "sign" has no replacement, and an absent reference is not reported, so
    // just the two materials remain.
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].target, Find<yRes>("bark"));
    EXPECT_EQ(refs[1].target, Find<yRes>("leaf"));
    EXPECT_EQ(refs[1].type, "texture");
    refs = refsOf(Find<yRes>("tree"));
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].target, Find<yRes>("pole"));
    // The reported type is the prefix "obj", not "obj_zline", since a replacement may be an object
    // of any kind.
    EXPECT_EQ(refs[0].type, "obj");
    EXPECT_EQ(refs[2].target, Find<yRes>("leaf"));
    refs = refsOf(Find<yRes>("pair"));
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].target, Find<yRes>("group"));
    EXPECT_EQ(refs[1].target, Find<yRes>("sorted"));
    EXPECT_EQ(refsOf(Find<yRes>("pole")).size(), 0u);

    // Derived values.
    auto* moved = Find<yObjTransform>("moved");
    EXPECT_FALSE(moved->rotationIsIdentity);
    EXPECT_FALSE(moved->scaleIsOne);
    auto* pair = Find<yObjSideBySide>("pair");
    EXPECT_FALSE(pair->offset1IsZero);
    EXPECT_TRUE(pair->offset2IsZero);
    auto* tree = Find<yObjZPolyhedra>("tree");
    EXPECT_EQ(tree->maxAbsX, 5.0f);
    EXPECT_EQ(tree->minY, 0.0f);
    EXPECT_EQ(tree->maxY, 120.0f);

    manager->ReleaseResFile(file);
    // After the release nothing is left, including objects that several others had shared.
    EXPECT_TRUE(manager->resources.IsEmpty());
}

TEST_F(ObjectFiles, CutAnywhereFailsWithATextAndLeavesNothing)
{
    ExpectCutsRefused(Scene());
}

TEST_F(ObjectFiles, DamagedCountsAndIndicesAreRefused)
{
    auto polyhedra = [](void (*edit)(PolyhedraFields*)) {
        PolyhedraFields f;
        // Each row starts from fresh defaults. The record keeps its own copy of the fields, so it
        // stays valid after this function returns.
        edit(&f);
        return Polyhedra("bad", f);
    };
    struct Row {
        const char* name;
        yTestRecord record;
        const char* error;  // start of the text
    } rows[] = {
        {"set with a negative count",
         {"obj_set", "bad", [](yOutput* out) { Words(out, {-1}); }},
         "invalid count -1 in "},
        {"set with more entries than the file holds",
         {"obj_set", "bad",
          [](yOutput* out) {
              // One entry follows where 3000 are promised. Their positions alone would take 3000 *
              // 12 = 36000 bytes, so the count can be refused against the file's length before any
              // child is looked up.
              Words(out, {3000});
              out->WriteCodedString("pole");
              Floats(out, {0, 0, 0});
          }},
         "invalid count 3000 in "},
        {"billboard without points",
         {"obj_zpolygon", "bad", [](yOutput* out) { Words(out, {0}); }},
         "invalid count 0 in "},
        {"billboard anchor outside the outline",
         {"obj_zpolygon", "bad",
          [](yOutput* out) {
              Words(out, {2});
              Floats(out, {0, 0, 1, 1, 1, 1});
              out->WriteBool(false);
              out->WriteCodedString("bark");
              // The outline has corners 0 and 1, so 2 is the first index outside it.
              Words(out, {0, 2});
              Floats(out, {0, 0, 1, 1});
          }},
         "invalid index 2 in "},
        {"billboard anchors with equal texture coordinates",
         {"obj_zpolygon", "bad",
          [](yOutput* out) {
              Words(out, {2});
              Floats(out, {0, 0, 1, 1, 1, 1});
              out->WriteBool(false);
              out->WriteCodedString("bark");
              // The corners differ here, but both are tied to texture point (3, 4), which leaves
              // no direction to stretch the texture along.
              Words(out, {0, 1});
              Floats(out, {3, 4, 3, 4});
          }},
         "invalid texture anchors in "},
        // One corner for both anchors maps the whole texture onto it: no
        // mapping, as with equal coordinates.
        {"billboard with one anchor twice",
         {"obj_zpolygon", "bad",
          [](yOutput* out) {
              Words(out, {2});
              Floats(out, {0, 0, 1, 1, 1, 1});
              out->WriteBool(false);
              out->WriteCodedString("bark");
              Words(out, {1, 1});
              Floats(out, {0, 0, 1, 1});
          }},
         "invalid texture anchors in "},
        {"polyhedron point index outside the table",
         polyhedra([](PolyhedraFields* f) { f->firstIndex = 4; }), "invalid index 4 in "},
        {"polyhedron negative point index",
         polyhedra([](PolyhedraFields* f) { f->firstIndex = -2; }), "invalid index -2 in "},
        {"polyhedron normal vertex outside the face",
         polyhedra([](PolyhedraFields* f) { f->normalVertex = 3; }), "invalid index 3 in "},
        {"polyhedron face larger than the point table",
         polyhedra([](PolyhedraFields* f) { f->firstCount = 5; }), "invalid count 5 in "},
        {"polyhedron face without points", polyhedra([](PolyhedraFields* f) { f->firstCount = 0; }),
         "invalid count 0 in "},
        {"polyhedron negative point count",
         polyhedra([](PolyhedraFields* f) { f->pointCount = -4; }), "invalid count -4 in "},
        {"polyhedron negative polygon count",
         polyhedra([](PolyhedraFields* f) { f->polyCount = -1; }), "invalid count -1 in "},
        {"polyhedron anchors with equal texture coordinates",
         polyhedra([](PolyhedraFields* f) { f->texB = 1.0f; }), "invalid texture anchors in "},
        {"polyhedron with one anchor twice", polyhedra([](PolyhedraFields* f) { f->anchorB = 0; }),
         "invalid texture anchors in "},
        {"z-polyhedron outline without points",
         {"obj_zpolyhedra", "bad",
          [](yOutput* out) {
              Floats(out, {1, 1});
              out->WriteBool(false);
              Words(out, {1});
              Floats(out, {0, 0});
              // One polygon with no corners. The point table itself is valid, so the refusal has
              // to come from the polygon's own count.
              Words(out, {1, 0});
              out->WriteCodedString("bark");
              Words(out, {0, 0});
              Floats(out, {0, 0, 1, 0});
          }},
         "invalid count 0 in "},
        {"z-polyhedron index outside the table",
         {"obj_zpolyhedra", "bad",
          [](yOutput* out) {
              Floats(out, {1, 1});
              out->WriteBool(false);
              Words(out, {2});
              Floats(out, {0, 0, 1, 1});
              // One polygon of two corners with the indices 0 and 7. The table holds two points,
              // so 0 passes and 7 does not.
              Words(out, {1, 2, 0, 7});
              out->WriteCodedString("bark");
              Words(out, {0, 1});
              Floats(out, {0, 0, 1, 0});
          }},
         "invalid index 7 in "},
        {"z-polyhedron with one anchor twice",
         {"obj_zpolyhedra", "bad",
          [](yOutput* out) {
              Floats(out, {1, 1});
              out->WriteBool(false);
              Words(out, {2});
              Floats(out, {0, 0, 1, 1});
              Words(out, {1, 2, 0, 1});
              out->WriteCodedString("bark");
              // Corner 0 serves as both anchors while the texture points (0, 0) and (1, 0) differ,
              // so comparing coordinates alone would not find this.
              Words(out, {0, 0});
              Floats(out, {0, 0, 1, 0});
          }},
         "invalid texture anchors in "},
        {"transform of a missing child", Transform("bad", "nothing"),
         "resource nothing of type obj not present\n"},
        {"billboard whose material is no texture",
         {"obj_zpolygon", "bad", [](yOutput* out) { ZPolygonData(out, nullptr, "pole"); }},
         "resource pole of type texture not present\n"},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The textures and "pole" are intact and come first, so the names used by the damaged
        // records resolve and the refusal comes from the damage itself.
        std::vector<yTestRecord> records = {Texture("bark", false), Texture("leaf", false),
                                            ZLine("pole"), row.record};
        ASSERT_FALSE(Load(ResFileBytes(records), nullptr));
        // The message is turned into a string next, which must not happen with a null pointer, so
        // the test stops here if there is none.
        ASSERT_NE(GetError(), nullptr);
        // A search from the end that may start at position 0 only: the result is 0 exactly when
        // the message begins with the expected text.
        EXPECT_EQ(std::string(GetError()).rfind(row.error, 0), 0u) << GetError();
        // The failed load must also take back the good records that were read before the damaged
        // one.
        EXPECT_TRUE(manager->resources.IsEmpty());
    }

    // The same records undamaged load.
    yResFile* file = nullptr;
    // The counterpart to the rows above: the tetrahedron with its default fields loads, which
    // shows that the builder itself is sound. A set without children is valid, while a billboard
    // without points is not.
    ASSERT_TRUE(Load(ResFileBytes({Texture("bark", false), Texture("leaf", false), Polyhedra("box"),
                                   Set("obj_set", "empty", {})}),
                     &file))
        << GetError();
    EXPECT_EQ(Find<yObjSet>("empty")->count, 0);
    manager->ReleaseResFile(file);
}

}  // namespace
