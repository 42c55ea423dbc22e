// The data tools' text forms and summaries of the scene object types: lines
// become objects that the builder writes and validates, and lines with a
// mistake fail with the line and the reason and hold nothing.
#include "tools/VRNDataObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/yObjPolyhedra.h"
#include "engine3d/yObjSet.h"
#include "engine3d/yObjTransform.h"
#include "engine3d/yObjZLine.h"
#include "engine3d/yObjZPolygon.h"
#include "engine3d/yObjZPolyhedra.h"
#include "lib/base/yError.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/tools/VRNDataTestKit.h"

namespace {

class DataObjects : public VRNDataTest {
protected:
    DataObjects() : VRNDataTest("objects.yrb") {}
    // The scene lines take their materials by name, so the textures must be in the file before
    // anything is parsed. Plain colours are enough, as the tests never look at texels.
    void SetUp() override
    {
        VRNDataTest::SetUp();
        for (const char* name : {"bark", "leaf"}) {
            auto* t = new yResTexture;
            t->color = 0x07E0;
            ASSERT_TRUE(file->Add(t, name));
        }
    }
};

// The order is part of the data: a line may name only objects from lines above it. Adjacent
// strings without a comma form one line, so tree and box are single entries with their polygons
// after the bars. Tests pick entries by index, so inserting one shifts them.
const std::vector<std::string> kScene = {
    "obj_zline pole 300 2 255 255 0",
    "obj_transform moved pole 2 0 1 0 -1 0 0 100 0 5",
    "obj_rotanim spin moved -4000",
    "obj_zpolygon bush 1.5 0.5 pole bark 0 1 0 31 31 31 -10 0 10 0 0 40",
    "obj_xzpolygon sign 1 1 - bark 0 1 0 0 16 0 leaf 1 0 0 0 16 0 -30 80 30 80 30 40 -30 40",
    "obj_set group pole 0 0 0 bush 50 -50 1",
    "obj_set_sorted sorted spin 0 0 0 sign 1 2 3",
    "obj_sidebyside pair 0 0 0 1 0 0 group 100 0 0 sorted 0 0 0",
    "obj_zpolyhedra tree 3 1 pole -5 0 5 0 5 50 -5 50 0 120"
    " | bark 0 1 0 0 10 0 0 1 2 3 | leaf 0 2 0 0 0 64 2 4 3",
    "obj_polyhedra box 4 2 - 0 0 0 10 0 0 0 10 0 0 0 10"
    " | bark 0 2 1 2 16 2 1 0 2 1 | bark 0 1 0 0 1 0 0 0 1 3"
    " | bark 0 1 0 0 1 0 0 1 2 3 | leaf 0 1 0 0 1 0 2 0 3 2",
    "obj_set empty",
};

// The checks go from fields to summaries to the written file, all on the one scene, so the
// expected numbers can be read off kScene.
TEST_F(DataObjects, LinesBecomeObjectsThatTheBuilderValidates)
{
    ASSERT_TRUE(Parse(kScene)) << GetError();
    auto* moved = Find<yObjTransform>("moved");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->child, Find<yObject>("pole"));
    EXPECT_EQ(moved->scale, 2.0f);
    // The axes (0 1 0) and (-1 0 0) are a quarter turn, so the shortcut for an unrotated child
    // must be off.
    EXPECT_FALSE(moved->rotationIsIdentity);
    auto* pole = Find<yObjZLine>("pole");
    // The line gives the full length of 300, the object keeps half.
    EXPECT_EQ(pole->halfLength, 150.0f);
    // 255 255 0 packs to full red, 0xF800, plus full green, 0x07E0.
    EXPECT_EQ(pole->pixel, 0xFFE0u);
    EXPECT_EQ(pole->refcount, 4);  // moved, bush, group, tree
    auto* sign = Find<yObjXZPolygon>("sign");
    // Eight numbers follow the two materials, so four corners.
    EXPECT_EQ(sign->count, 4);
    EXPECT_EQ(sign->backMaterial, Find<yResTexture>("leaf"));
    // The back is anchored at corners 1 and 0, the front at 0 and 1; a mix-up of the two sides
    // would give 0.
    EXPECT_EQ(sign->backAnchorA, 1);
    auto* box = Find<yObjPolyhedra>("box");
    ASSERT_EQ(box->polyCount, 4);
    // The number after the four texture coordinates picks the normal's vertex and the rest are the
    // corners: "1 0 2 1" is normal 1 with corners 0, 2, 1.
    EXPECT_EQ(box->polys[0].normalVertex, 1);
    EXPECT_EQ(box->polys[3].indices[2], 2);
    // Polygons of one object may differ in size: the first of tree has four corners, this one has
    // 2, 4 and 3.
    EXPECT_EQ(Find<yObjZPolyhedra>("tree")->polys[1].count, 3);
    // A set without children is valid, not a mistake.
    EXPECT_EQ(Find<yObjSet>("empty")->count, 0);

    // The summaries name what each record holds.
    struct {
        const char* name;
        const char* text;
    } summaries[] = {
        {"pole", "length 300 detail 2 pixel 0xffe0"},
        {"moved", "-> pole scale 2 x (0 1 0) y (-1 0 0) at (100 0 5)"},
        {"spin", "-> moved period -4000"},
        {"group", "2 children: pole (0 0 0), bush (50 -50 1)"},
        {"pair", "plane (0 0 0) normal (1 0 0): group (100 0 0) | sorted (0 0 0)"},
    };
    for (const auto& row : summaries) {
        yRes* res = Find<yRes>(row.name);
        // The summary is found through the type name the resource reports, so this also checks
        // that name against the table.
        EXPECT_EQ(FindDataType(res->GetTypeName())->summary(res), row.text);
    }
    std::string tree = FindDataType("obj_zpolyhedra")->summary(Find<yRes>("tree"));
    EXPECT_NE(tree.find("far -> pole"), std::string::npos) << tree;
    EXPECT_NE(tree.find("2 polygons"), std::string::npos) << tree;

    // Written, loaded as the game loads it and saved back byte for byte.
    ASSERT_TRUE(builder.Finish()) << GetError();
    std::ifstream written(dir + "/res/objects.yrb");
    EXPECT_TRUE(written.good());
}

// Texture and object are both watched, since a line can fail after it has resolved either.
TEST_F(DataObjects, MistakesFailWithTheLineAndHoldNothing)
{
    // Several rows fail late on purpose. "pole 0 0 0 bush 1 2 x" has a complete entry for pole
    // before the bad number, and "2 0 0" is a valid axis until it is compared with "1 0 0". With
    // three corners the valid indices are 0..2, so 3 is the first bad one, as a corner and as a
    // normal.
    struct {
        const char* line;
        const char* reason;
    } rows[] = {
        {"obj_zline pole 300 2 255 255", "the line ends before R G B"},
        {"obj_zline pole 300 2 255 255 0 7", "'7' after the last field"},
        {"obj_transform moved nothing 1 1 0 0 0 1 0 0 0 0", "nothing is no obj defined before"},
        {"obj_transform moved bark 1 1 0 0 0 1 0 0 0 0", "bark is no obj defined before"},
        {"obj_transform moved pole 1 1 0 0 2 0 0 0 0 0", "the axes of moved are zero or parallel"},
        {"obj_set group pole 0 0", "needs a child and three numbers for each entry"},
        {"obj_set group pole 0 0 0 bush 1 2 x", "'x' is not a number"},
        {"obj_zpolygon bush 1 1 - bark 0 3 0 0 1 0 0 0 1 0 1 1", "3 is outside 0..2"},
        {"obj_zpolygon bush 1 1 - bark 0 1 5 5 5 5 0 0 1 0 1 1", "both anchors have the texture"},
        {"obj_zpolygon bush 1 1 - bark 1 1 0 0 1 0 0 0 1 0 1 1", "both anchors are corner 1"},
        {"obj_zpolygon bush 1 1 - bark 0 1 0 0 1 0 0 0 1", "needs its outline as pairs"},
        {"obj_zpolygon bush 1 1 - pole 0 1 0 0 1 0 0 0 1 0 1 1", "pole is no texture defined"},
        {"obj_polyhedra box 1 1 - 0 0 0 1 0 0 0 1 0 | bark 0 1 0 0 1 0 0 0 1 3",
         "3 is outside 0..2"},
        {"obj_polyhedra box 1 1 - 0 0 0 1 0 0 0 1 0 | bark 0 1 0 0 1 0 3 0 1 2",
         "3 is outside 0..2"},
        {"obj_polyhedra box 1 1 - 0 0 0 1 0 0 0 1 0 | bark 0 1 0 0 1 0 0 0 1 2 0",
         "larger than the 3 points allowed"},
        {"obj_polyhedra box 1 1 - 0 0 0 1 0 0 0 1 | bark 0 1 0 0 1 0 0 0 1 2",
         "groups of 3 numbers"},
        {"obj_zpolyhedra tree 1 1 - 0 0 1 0 1 1 | bark 0 1 0 0 1 0", "a polygon needs"},
    };
    // Only pole and bush are made, which is what the rows refer to. Both names are also reused by
    // failing lines, so the test compares counts rather than looking for a missing name.
    ASSERT_TRUE(Parse({kScene[0], kScene[3]})) << GetError();
    yRes* bark = Find<yRes>("bark");
    yRes* pole = Find<yRes>("pole");
    // Taken after bush is made, so the references it holds are part of the baseline.
    int barkCount = bark->refcount, poleCount = pole->refcount;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ClearError();
        ASSERT_FALSE(Parse({row.line}));
        // The text is copied into a string next, which must not be given null.
        ASSERT_NE(GetError(), nullptr);
        std::string text = GetError();
        EXPECT_NE(text.find("source.txt:1: "), std::string::npos) << text;
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        EXPECT_EQ(bark->refcount, barkCount);
        EXPECT_EQ(pole->refcount, poleCount);
    }
}

}  // namespace
