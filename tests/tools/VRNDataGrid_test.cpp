// The data tools' text forms of flat materials, textured segments and level
// grids from a level map: lines become what the game loads; mistakes fail
// with the file, the line and the reason, and hold no reference.
#include "tools/VRNDataGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegTex.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/tools/VRNDataTestKit.h"

namespace {

// The tests share one small set of named resources. A name must be defined before a line refers to
// it, so a test can only use what SetUp or its own earlier lines have made.
class DataGrid : public VRNDataTest {
protected:
    DataGrid() : VRNDataTest("level.yrb") {}
    void SetUp() override
    {
        VRNDataTest::SetUp();
        // The order matters: grass needs ground and turf, and road needs stone and names grass as
        // its replacement. The last two words of stone set its flags, which the grid test reads
        // back.
        ASSERT_TRUE(Parse(
            "source.txt",
            {"segattribute ground 10 200 10 1 0 0", "texture turf 20 160 30 1.0 0.02",
             "texture stone 128 128 128 1.2 0.01 unlit nocollision",
             "obj_seg_tex grass ground turf 1000", "obj_seg_tex road ground stone 500 grass"}))
            << GetError();
    }
};

// A 3 x 3 level with a bridge over the middle cell.
const std::vector<std::string> kMap = {
    "# three by three",
    "cell 500",
    "area 1.5",
    "step 10",
    "deck 7",
    "legend . grass",
    "legend = road 1",
    "legend B road 2 over grass 3",
    "map 3",
    "...",
    ".B=",
    "=..",
    "heights",
    "0123",
    "4567",
    "89ab",
    "zyxw",
};

// The expected values follow from kMap by hand. Its rows from the top are j = 2, 1, 0 for cells,
// but j = 3, 2, 1, 0 for heights, since 3 cells a side have 4 vertices a side.
TEST_F(DataGrid, LevelMapBecomesTheGrid)
{
    Write("small.txt", kMap);
    ASSERT_TRUE(Parse("grid.txt", {"obj_arrayofseg oas small.txt"})) << GetError();
    auto* g = Find<yObjArrayOfSeg>("oas");
    auto* grass = Find<yObjSegTex>("grass");
    auto* road = Find<yObjSegTex>("road");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->size, 3);
    // The second layer comes from the "over" part of legend B; the other two legend lines fill
    // layer 0 only.
    EXPECT_EQ(g->layers, 2);
    EXPECT_EQ(g->cellSize, 500.0f);
    EXPECT_EQ(g->areaFactor, 1.5f);
    // The map's top line is the highest j; heights run over the vertices.
    EXPECT_EQ(g->Entry(0, 0, 0).segment, road);
    // The number after a segment's name in the legend ends up in flags: 1 for '=', and 2 and 3 for
    // the lower and upper part of B.
    EXPECT_EQ(g->Entry(0, 0, 0).flags, 1);
    EXPECT_EQ(g->Entry(2, 1, 0).segment, road);
    // B stands in the middle of the middle row, so one character fills two entries: road below at
    // layer 0 and grass above at layer 1.
    EXPECT_EQ(g->Entry(1, 1, 0).segment, road);
    EXPECT_EQ(g->Entry(1, 1, 0).flags, 2);
    EXPECT_EQ(g->Entry(1, 1, 1).segment, grass);
    EXPECT_EQ(g->Entry(1, 1, 1).flags, 3);
    // Cell 0 1 is a plain '.', so its upper layer stays empty; code that walks the layers must
    // expect null here.
    EXPECT_EQ(g->Entry(0, 1, 1).segment, nullptr);
    EXPECT_EQ(g->Entry(0, 0, 0).height, 350.0f);  // 'z'
    // Index 3 is past the last cell but is still a vertex: the top right digit '3' times the step
    // of 10 gives 30. Digits go on into letters, so 'a' is 10 and 'z' is 35.
    EXPECT_EQ(g->Entry(3, 3, 0).height, 30.0f);
    EXPECT_EQ(g->Entry(2, 1, 0).height, 100.0f);  // 'a'
    EXPECT_EQ(g->Entry(2, 2, 1).height, 70.0f);   // the deck
    // On the upper layer the deck line gives the height, 7 steps of 10, whatever the vertices
    // below hold.
    EXPECT_EQ(g->Entry(1, 1, 1).floor, 70.0f);
    // The corners of the middle cell are '9', 'a', '5' and '6', so 90, 100, 50 and 60; the floor
    // is the lowest of them.
    EXPECT_EQ(g->Entry(1, 1, 0).floor, 50.0f);
    // One reference for each placed road: the '=' at 0 0, the '=' at 2 1 and the lower part of B.
    // A lost or doubled reference shows up here.
    EXPECT_EQ(road->refcount, 3);
    EXPECT_EQ(road->replacement, grass);
    EXPECT_EQ(road->cellSize, 500.0f);
    EXPECT_EQ(Find<yResTexture>("stone")->noCollision, 1);
    EXPECT_EQ(Find<yResTexture>("stone")->unlit, 1);
    std::string summary = FindDataType("obj_arrayofseg")->summary(g);
    // Ten is the nine cells of layer 0 plus the one bridge on layer 1; empty upper entries are not
    // counted.
    EXPECT_NE(summary.find("3 x 3 cells of 500, 2 layers, 10 segments placed"), std::string::npos)
        << summary;
    // Finish comes last, after the fields are checked, so a failure here points at writing or
    // validating rather than at parsing.
    ASSERT_TRUE(builder.Finish()) << GetError();
}

TEST_F(DataGrid, MistakesFailWithTheLineAndHoldNothing)
{
    // The lines come in by value, so kMap itself stays as it is for the next row. The index is one
    // less than the line number in the error: changing index 10 must be reported as bad.txt:11.
    auto with = [](std::vector<std::string> lines, size_t at, const std::string& line) {
        if (at < lines.size())
            lines[at] = line;
        else
            lines.push_back(line);
        return lines;
    };
    // Twelve lines reach just past the last map row, so the map is complete and only the heights
    // are missing. The row that ends early keeps eleven, which leaves two of the three map rows.
    std::vector<std::string> noHeights(kMap.begin(), kMap.begin() + 12);
    struct Row {
        const char* what;
        std::vector<std::string> map;
        const char* where;  // the line at fault in bad.txt
        const char* reason;
    } rows[] = {
        {"unknown cell", with(kMap, 10, ".Q="),
         "bad.txt:11: ", "'Q' of cell 1 1 is not in the legend"},
        {"short map line", with(kMap, 10, ".B"), "bad.txt:11: ", "a map line must be 3 characters"},
        {"bad height", with(kMap, 14, "45#7"), "bad.txt:15: ", "'#' is no height digit"},
        {"map ends early", std::vector<std::string>(kMap.begin(), kMap.begin() + 11),
         "bad.txt:11: ", "the map ends after 2 lines"},
        {"no heights", noHeights, "bad.txt:12: ", "a level map needs a map and heights"},
        {"legend twice", with(kMap, 6, "legend . road"),
         "bad.txt:7: ", "'.' is in the legend twice"},
        {"unknown segment", with(kMap, 6, "legend = lake"),
         "bad.txt:7: ", "lake, which is not a obj_seg"},
        {"bad turn", with(kMap, 6, "legend = road 4"), "bad.txt:7: ", "4"},
        {"unknown line", with(kMap, 4, "bridge 7"), "bad.txt:5: ", "unknown line 'bridge'"},
        {"zero cell", with(kMap, 1, "cell 0"), "bad.txt:2: ", "the cell edge must be positive"},
        {"huge cell", with(kMap, 1, "cell 1e30"), "bad.txt:2: ", "1e+30 is outside -1e+07..1e+07"},
        {"huge step", with(kMap, 3, "step -2e7"), "bad.txt:4: ", "-2e+07 is outside"},
    };
    // The counts are taken before the first mistake. A failed grid may already have resolved its
    // legend, and must give back what it took.
    yRes* road = Find<yRes>("road");
    yRes* grass = Find<yRes>("grass");
    int roadCount = road->refcount, grassCount = grass->refcount;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Write("bad.txt", row.map);
        // GetError must report this row, not the one before.
        ClearError();
        ASSERT_FALSE(Parse("grid.txt", {"obj_arrayofseg oas bad.txt"}));
        std::string text = GetError() ? GetError() : "";
        // The error names both places: the line that asked for the grid and the line of the map
        // file that is wrong.
        EXPECT_NE(text.find("grid.txt:1: "), std::string::npos) << text;
        EXPECT_NE(text.find(row.where), std::string::npos) << text;
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        EXPECT_EQ(road->refcount, roadCount);
        EXPECT_EQ(grass->refcount, grassCount);
        // The failed grid must not stay behind under its name; otherwise the next row, which uses
        // the same name, would meet it.
        EXPECT_EQ(Find<yRes>("oas"), nullptr);
    }

    // Here the mistake is in the source line itself, so there is one position to check. A bare
    // "blended" is refused as an unknown word because its number is missing, while "blended 150"
    // is read and then fails its range.
    struct Line {
        const char* line;
        const char* reason;
    } lines[] = {
        {"obj_arrayofseg oas ../small.txt", "must be a file beside"},
        {"obj_seg_tex s ground turf 100 - grass 1 2", "needs a name, x, y and a height"},
        {"obj_seg_tex s ground turf 100 - turf 1 2 3", "turf, which is not a obj"},
        {"obj_seg_tex s ground nope 100", "nope, which is not a texture"},
        {"texture t 1 2 3 1 0 shiny", "'shiny' is not 'unlit', 'nocollision' or 'blended"},
        {"texture t 1 2 3 1 0 blended 150", "the blend of t must lie in 0..100"},
        {"texture t 1 2 3 1 0 blended", "'blended' is not 'unlit', 'nocollision' or 'blended"},
        {"texture t 1 2 3 1 0 pattern plaid 64 64 1", "'plaid' is not a texture kind"},
        {"texture t 1 2 3 1 0 pattern grass 48 64 1", "must be a power of two, not 48"},
        {"texture t 1 2 3 1 0 pattern grass 64 512 1", "512 is outside 8..256"},
        {"texture t 1 2 3 1 0 pattern grass 64 64", "a pattern is <kind> <width> <height>"},
        {"texture t 1 2 3 1 0 pattern fence 64 64 1 9 9", "a pattern is <kind> <width>"},
    };
    for (const Line& row : lines) {
        SCOPED_TRACE(row.line);
        ClearError();
        ASSERT_FALSE(Parse("line.txt", {row.line}));
        std::string text = GetError() ? GetError() : "";
        EXPECT_NE(text.find("line.txt:1: "), std::string::npos) << text;
        EXPECT_NE(text.find(row.reason), std::string::npos) << text;
        // The row "- grass 1 2" names grass before it turns out to lack its height, so a reference
        // taken too early would show here.
        EXPECT_EQ(grass->refcount, grassCount);
        EXPECT_EQ(Find<yRes>("s"), nullptr);
    }
}

// Patterned textures: the size asked for, the same texels from the same
// words, other texels from another seed, holes keyed only where the kind
// has them, and the colour kept for far drawing.
TEST_F(DataGrid, PatternedTexturesAreDeterministicAndKeyedWhereTheyHaveHoles)
{
    // a and b differ only in name, c only in the seed, and e has the colour of a but no pattern.
    // Each pair isolates one effect.
    ASSERT_TRUE(Parse("patterns.txt", {"texture a 90 150 60 1 0 pattern grass 64 32 7",
                                       "texture b 90 150 60 1 0 pattern grass 64 32 7",
                                       "texture c 90 150 60 1 0 pattern grass 64 32 8",
                                       "texture d 40 110 40 1 0 unlit pattern leaves 32 32 7",
                                       "texture e 90 150 60 1 0"}))
        << GetError();
    auto* a = Find<yResTexture>("a");
    auto* b = Find<yResTexture>("b");
    auto* c = Find<yResTexture>("c");
    auto* d = Find<yResTexture>("d");
    // This must stop the test, because the loops below read all four bitmaps.
    ASSERT_TRUE(a && b && c && d && a->bitmap && b->bitmap && c->bitmap && d->bitmap);
    EXPECT_EQ(a->bitmap->GetWidth(), 64);
    EXPECT_EQ(a->bitmap->GetHeight(), 32);
    // The comparisons add 0 or 1 a texel, so these are plain counts.
    int same = 0, differ = 0, holes = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            same += a->bitmap->GetPixel(x, y) == b->bitmap->GetPixel(x, y);
            differ += a->bitmap->GetPixel(x, y) != c->bitmap->GetPixel(x, y);
            // d is only 32 texels wide, half of a, so the right half of the loop must not read it.
            if (x < 32)
                holes += d->bitmap->GetPixel(x, y) == d->key;
        }
    }
    EXPECT_EQ(same, 64 * 32);
    // Another seed has to change more than 1024 of the 2048 texels, not just a few.
    EXPECT_GT(differ, 64 * 32 / 2);
    EXPECT_FALSE(a->hasKey);
    EXPECT_TRUE(d->hasKey);
    EXPECT_TRUE(d->unlit);
    // The exact number of holes is left open: of 1024 texels, more than 128 and fewer than 896
    // must be keyed, so the picture is neither solid nor empty.
    EXPECT_GT(holes, 32 * 32 / 8);
    EXPECT_LT(holes, 32 * 32 * 7 / 8);
    // The colour comes from the numbers of the line, not from the generated texels, so a pattern
    // must not shift it.
    EXPECT_EQ(a->color, Find<yResTexture>("e")->color);
    EXPECT_EQ(Find<yResTexture>("e")->bitmap, nullptr);
}

}  // namespace
