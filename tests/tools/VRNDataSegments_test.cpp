// The data tools' text forms of the flat-polygon, polyhedra and water
// segments and the skies: lines become resources that the builder writes
// and loads back as the game does; lines with a mistake fail with the line
// and the reason and hold nothing.
#include "tools/VRNDataSegments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/yObjSegFlatPoly.h"
#include "engine3d/yObjSegPolyhedra.h"
#include "engine3d/yObjSegWater.h"
#include "engine3d/yObjSky.h"
#include "lib/base/yError.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/tools/VRNDataTestKit.h"

namespace {

class DataSegments : public VRNDataTest {
protected:
    DataSegments() : VRNDataTest("segments.yrb") {}
    // The attribute and the four textures are what the scene lines name; without them even a
    // correct line would fail as undefined.
    void SetUp() override
    {
        VRNDataTest::SetUp();
        for (const char* name : {"grass", "tar", "paint", "sky"}) {
            auto* t = new yResTexture;
            t->color = 0x07E0;
            ASSERT_TRUE(file->Add(t, name));
        }
        auto* attribute = new ySegAttribute;
        ASSERT_TRUE(file->Add(attribute, "ground"));
    }
};

// Road comes first because ramp names it as its replacement and pond as its dry variant. A bar
// starts a new polygon, and strings without a comma between them are one line.
const std::vector<std::string> kScene = {
    "obj_seg_flat_poly road ground 1000 1 1 - 0 0 1 0 1 1 0 1 0.4 0 0.6 0 0.6 1 0.4 1"
    " | tar 0 1 0 0 64 0 0 1 2 3 | paint 0 1 0 0 64 0 4 5 6 7",
    "obj_seg_polyhedra ramp ground 1000 1 1 road 0 0 0 0 1 0 0 0 1 1 0.2 4 0 1 0.2 4"
    " | tar 0 1 0 0 64 0 0 0 3 2 1",
    "obj_seg_water pond ground 1000 1 1 - road 60 grass grass tar sky sky",
    "obj_sky day 100000 20000 3000 grass 1000 1000 grass 1000 1000 sky 1000 1000 20000 16 0",
    "obj_sky_with_stars night 100000 20000 3000 grass 1000 1000 grass 1000 1000 sky 1000 1000"
    " 20000 12 0 50 255 255 255 90000 500 2000 4000 7 key 0 255 0",
};

// Fields are read back by position from kScene, so a field that is skipped or swapped while
// parsing moves a value the test looks at.
TEST_F(DataSegments, LinesBecomeResourcesThatTheGameLoads)
{
    ASSERT_TRUE(Parse(kScene)) << GetError();
    auto* road = Find<yObjSegFlatPoly>("road");
    ASSERT_NE(road, nullptr);
    // Sixteen numbers before the first bar are eight points: the outer square as 0..3 and the
    // stripe as 4..7, which is why the second polygon ends with 7.
    EXPECT_EQ(road->pointCount, 8);
    ASSERT_EQ(road->polyCount, 2);
    EXPECT_EQ(road->polys[1].material, Find<yResTexture>("paint"));
    EXPECT_EQ(road->polys[1].indices[3], 7);
    auto* ramp = Find<yObjSegPolyhedra>("ramp");
    ASSERT_NE(ramp, nullptr);
    EXPECT_EQ(ramp->replacement, road);
    // Points of this type come in fours, x y z mode, so "1 1 0.2 4" is point 2 with mode 4.
    EXPECT_EQ(ramp->points[2].mode, 4);
    // The 0 before the corners is the normal's vertex; the corners are 0, 3, 2, 1.
    EXPECT_EQ(ramp->faces[0].indices[1], 3);
    auto* pond = Find<yObjSegWater>("pond");
    ASSERT_NE(pond, nullptr);
    // Pond has "-" for its replacement and road in the next field, so this tells the two
    // references apart.
    EXPECT_EQ(pond->dryVariant, road);
    EXPECT_EQ(pond->shoreHeight, 60.0f);
    EXPECT_EQ(pond->materials[2].material, Find<yResTexture>("tar"));
    // One from ramp and one from pond. The file's own entry does not count.
    EXPECT_EQ(road->refcount, 2);
    auto* night = Find<yObjSkyWithStars>("night");
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->starCount, 50);
    // The line ends in "key 0 255 0" instead of "everywhere", so stars are tied to the key colour,
    // and full green becomes 0x07E0.
    EXPECT_FALSE(night->drawEverywhere);
    EXPECT_EQ(night->backgroundKey, 0x07E0u);
    EXPECT_EQ(night->segments, 12);

    std::string summary = FindDataType("obj_seg_water")->summary(pond);
    EXPECT_NE(summary.find("dry road shore 60 materials grass grass tar sky sky"),
              std::string::npos)
        << summary;
    summary = FindDataType("obj_sky_with_stars")->summary(night);
    EXPECT_NE(summary.find("stars 50"), std::string::npos) << summary;

    // Written, loaded back as the game loads it and checked.
    ASSERT_TRUE(builder.Finish()) << GetError();
    // Finish has already checked the contents; this only makes sure the file is where it belongs.
    std::ifstream written(dir + "/res/segments.yrb");
    EXPECT_TRUE(written.good());
}

// None of the lines here needs the scene, so it is not parsed and the counts start from the
// fixture alone.
TEST_F(DataSegments, MistakesFailWithTheLineAndHoldNothing)
{
    // Rows that look alike fail at different stages. Anchors 0 and 1 at equal height with the
    // third point on the same line give no mapping, while anchors 0 and 0 are refused before that.
    // A star value of 100 at distance 100 breaks the limit; 99.999 keeps it but leaves no room to
    // place stars.
    struct {
        const char* line;
        const char* reason;
    } rows[] = {
        {"obj_seg_flat_poly r ground 0 1 1 - 0 0 1 0 1 1 | tar 0 1 0 0 64 0 0 1 2",
         "the cell size must be positive"},
        {"obj_seg_flat_poly r ground 1000 1 1 - 0 0 1 0 1 | tar 0 1 0 0 64 0 0 1 2", "as pairs"},
        {"obj_seg_flat_poly r ground 1000 1 1 - 0 0 1 0 1 1 | tar 0 1 0 0 64 0 0 1",
         "3 to 3 corners"},
        {"obj_seg_flat_poly r ground 1000 1 1 - 0 0 1 0 1 1 | tar 0 1 0 0 64 0 0 1 3",
         "3 is outside 0..2"},
        {"obj_seg_flat_poly r ground 1000 1 1 - 0 0 1 0 2 0 | tar 0 1 0 0 64 0 0 1 2",
         "give no texture mapping"},
        {"obj_seg_flat_poly r ground 1000 1 1 - 0 0 1 0 1 1 | tar 0 0 0 0 64 0 0 1 2",
         "two corners with different texture coordinates"},
        {"obj_seg_polyhedra w ground 1000 1 1 - 0 0 0 0 1 0 0 0 1 1 0 0 | tar 0 1 0 0 64 0 3 0 1 2",
         "3 is outside 0..2"},
        {"obj_seg_polyhedra w ground 1000 1 1 - 0 0 0 0 1 0 0 | tar 0 1 0 0 64 0 0 0 1 2",
         "groups of x y z mode"},
        {"obj_seg_water p ground 1000 1 1 - - 60 grass grass tar sky",
         "the line ends before texture"},
        {"obj_seg_water p nothing 1000 1 1 - - 60 grass grass tar sky sky",
         "nothing is no segattribute defined before"},
        {"obj_sky s 1 0 0 grass 1 1 grass 1 1 sky 1 1 1 16 0", "must not be 0"},
        {"obj_sky s 1 1 0 grass 1 1 grass 1 1 sky 1 1 1 2 0", "2 is outside 3..32"},
        {"obj_sky s 1 1 0 grass 1 1 grass 1 1 sky 1 1 1 16 99", "99 is outside 0..16"},
        {"obj_sky_with_stars n 1 1 0 grass 1 1 grass 1 1 sky 1 1 1 16 0 10 1 1 1 100 1 2 100 5"
         " everywhere",
         "must lie below the star distance"},
        {"obj_sky_with_stars n 1 1 0 grass 1 1 grass 1 1 sky 1 1 1 16 0 10 1 1 1 100 1 2 99.999 5"
         " everywhere",
         "cannot place stars"},
        {"obj_sky_with_stars n 1 1 0 grass 1 1 grass 1 1 sky 1 1 1 16 0 10 1 1 1 100 1 2 0 5 maybe",
         "neither 'everywhere' nor 'key'"},
    };
    yRes* tar = Find<yRes>("tar");
    // Tar is the material of the polygon rows, which can fail after looking it up, so its count
    // shows a reference that was not given back.
    int tarCount = tar->refcount;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        ClearError();
        ASSERT_FALSE(Parse({row.line}));
        ASSERT_NE(GetError(), nullptr);
        std::string text = GetError();
        EXPECT_NE(text.find("source.txt:1: "), std::string::npos) << text;
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        EXPECT_EQ(tar->refcount, tarCount);
    }
}

}  // namespace
