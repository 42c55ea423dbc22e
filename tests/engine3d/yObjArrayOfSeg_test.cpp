// The level grid's data: file format with back references, reference
// counts, checks of what a file says, floors, dynamic objects and the map.
#include "engine3d/yObjArrayOfSeg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "lib/base/yStream.h"
#include "tests/engine3d/yGridTestKit.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// Tests build small level grids in memory, save them through the resource manager, load them again
// and compare fields, bytes and reference counts. Hand-written records check that a bad size,
// number or segment reference is refused and that no count or half-read grid stays behind. Further
// tests run floor updates, dynamic object slots and map drawing on grids made in place. An n x n
// grid stores (n + 1) x (n + 1) vertex entries per layer, and a cell's segment sits in the entry
// with the cell's own indices, so entries of the last row and column carry heights but no drawn
// segment.
class GridData : public yGridFixture {
protected:
    // A 4 x 4 grid with two layers: one road segment in ten cells, a bridge
    // in the second layer, every turn and some extra flag bits.
    yObjArrayOfSeg* MakeLevel()
    {
        ySegAttribute* grass = Attribute("grass", 0x07E0, 1);
        ySegAttribute* stone = Attribute("stone", 0x8410, 2);
        yResTexture* green = Material("green", 0x07E0);
        yResTexture* grey = Material("grey", 0x8410);
        yObjSegTex* road = SegTex("road", stone, grey, 100.0f);
        yObjSegTex* meadow = SegTex("meadow", grass, green, 50.0f);
        yObjArrayOfSeg* g = Grid("level", 4, 2, 100.0f);
        g->areaFactor = 1.5f;
        int uses = 0;
        for (int i = 0; i <= 4; i++) {
            for (int j = 0; j <= 4; j++) {
                yObjArrayOfSeg::ySegLayer& e = g->Entry(i, j, 0);
                // Height, second height, floor and flags follow different formulas of i and j, so
                // fields or indices that get mixed up on the way through the file show in the
                // checks. At (4, 3) the height is 28 - 9 = 19, at (3, 2) the flags are 0x84 | 3.
                e.height = float(i * 7 - j * 3);
                e.height2 = float(i + j) * 0.5f;
                e.floor = -float(i);
                e.flags = uint8_t((i + 2 * j) & 3) | (j == 2 ? 0x84 : 0);
                // The last row and column only close the cells, so they get no segment. The 16
                // cells are visited with j running fastest: the first ten, up to (2, 1), take the
                // road and the remaining six the meadow.
                if (i < 4 && j < 4)
                    g->SetSegment(i, j, 0, uses++ < 10 ? road : meadow);
                g->Entry(i, j, 1).height = 300.0f;
            }
        }
        g->SetSegment(1, 2, 1, road);
        g->Entry(1, 2, 1).floor = 290.0f;
        return g;
    }
};

TEST_F(GridData, WriteReadWriteGivesTheSameBytesAndCountsEveryUse)
{
    MakeLevel();
    ASSERT_TRUE(manager->SaveResFile(file, 0)) << GetError();
    std::vector<uint8_t> first = Bytes(Path("made.yrb"));
    // The made file goes before the load, so the lookups by name further down find the objects
    // read from disk.
    manager->ReleaseResFile(file);
    file = nullptr;

    yResFile* loaded = nullptr;
    ASSERT_TRUE(manager->LoadResFile(Path("made.yrb").c_str(), &loaded)) << GetError();
    auto* g = static_cast<yObjArrayOfSeg*>(manager->FindRes("level", "obj_arrayofseg"));
    auto* road = static_cast<yObjSegment*>(manager->FindRes("road", "obj_seg"));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(road, nullptr);
    // FindRes adds a count for its caller. Giving it back leaves just the counts that the grid's
    // entries hold.
    g->refcount--;
    road->refcount--;
    // Ten cells and the bridge: one name and ten back references.
    EXPECT_EQ(road->refcount, 11);
    EXPECT_EQ(g->size, 4);
    EXPECT_EQ(g->layers, 2);
    EXPECT_EQ(g->areaFactor, 1.5f);
    EXPECT_EQ(g->Entry(1, 2, 1).segment, road);
    EXPECT_EQ(g->Entry(3, 2, 0).flags, 0x84 | 3);
    EXPECT_EQ(g->Entry(4, 4, 0).segment, nullptr);
    EXPECT_EQ(g->Entry(4, 3, 0).height, 4.0f * 7 - 9);
    int enumerated = 0;
    g->EnumRefs(
        [](yRes**, const char* type, void* n) {
            EXPECT_STREQ(type, "obj_seg");
            ++*static_cast<int*>(n);
        },
        &enumerated);
    // Sixteen cells and the bridge: one call for each use of a segment, not one for each distinct
    // segment. Empty entries are not reported.
    EXPECT_EQ(enumerated, 17);

    // This overwrites the file the grid was loaded from, so the first bytes had to be copied
    // before.
    ASSERT_TRUE(manager->SaveResFile(loaded, 0)) << GetError();
    std::vector<uint8_t> second = Bytes(Path("made.yrb"));
    EXPECT_EQ(first, second);
    // The segment's name is written once in the grid, beside its own record.
    std::vector<uint8_t> coded;
    for (const char* c = "road"; *c; c++)
        coded.push_back(CodeStringByte(uint8_t(*c)));
    // The coded terminator belongs to the pattern, so a longer name that starts with "road" is not
    // counted.
    coded.push_back(CodeStringByte(0));
    int names = 0;
    for (auto at = second.begin();
         (at = std::search(at, second.end(), coded.begin(), coded.end())) != second.end(); at++)
        names++;
    EXPECT_EQ(names, 2);

    manager->ReleaseResFile(loaded);
    manager->FreeUnused();
}

// A sink that takes a number of bytes, then fails.
class yShortOutput : public yOutput {
public:
    const char* GetName() override { return "short"; }
    // A write that does not fit is refused whole and changes neither number. With room for 200
    // bytes, written can therefore not pass 200.
    bool WriteRaw(const void*, uint32_t n) override
    {
        if (n > room) {
            SetError("no room\n");
            return false;
        }
        room -= n;
        written += n;
        return true;
    }
    uint32_t room = 0, written = 0;
};

TEST_F(GridData, WriteFailsWhenTheStreamFails)
{
    yObjArrayOfSeg* g = MakeLevel();
    yShortOutput out;
    ASSERT_TRUE(out.Init(16));
    // The grid has 50 entries of at least 15 bytes, 750 in all, so the room runs out while it is
    // being written.
    out.room = 200;
    EXPECT_FALSE(g->Write(&out));
    EXPECT_LE(out.written, 200u);
    out.Done();
}

TEST_F(GridData, OneCellGridHasFourVertexEntries)
{
    ySegAttribute* a = Attribute("a");
    yObjSegTex* s = SegTex("s", a, Material("m", 1), 10.0f);
    yObjArrayOfSeg* g = Grid("one", 1, 1, 10.0f);
    g->SetSegment(0, 0, 0, s);
    ASSERT_TRUE(manager->SaveResFile(file, 0));
    // Both saves hold the same attribute, material and segment, so the difference in file size is
    // the grid's record alone. It comes to 1 + 15 + 4 + 8 + 4 + 60 + 2 = 94 bytes.
    size_t withGrid = Bytes(Path("made.yrb")).size();
    // Keep byte, type, name, two floats, two words, four entries of 15 bytes
    // and the segment's name once.
    size_t gridBytes = 1 + 15 + 4 + 8 + 4 + 4 * 15 + 2;
    // The grid leaves its list before it is deleted, so the second save does not come across it.
    // Deleting it also gives back the count that SetSegment took, which the last check relies on.
    g->Unlink();
    delete g;
    ASSERT_TRUE(manager->SaveResFile(file, 0));
    EXPECT_EQ(withGrid - Bytes(Path("made.yrb")).size(), gridBytes);
    EXPECT_EQ(s->refcount, 0);
}

// A grid record written by hand after a file with the segment "road".
struct BadGrid {
    const char* what;
    float areaFactor, cellSize;
    int n, m;
    // Writes the entries; the default writes (n + 1)^2 m empty entries.
    std::function<void(yOutput*, int n, int m)> entries;
    // Text looked for anywhere in the message. An empty text matches every message, so that row
    // depends on the separate check that a message exists.
    const char* error;
};

// The word after the flag byte decides what follows: -1 is an entry without a segment, -2 is
// followed by a segment's name, and 0 or more is the row of an earlier entry with the same
// segment, followed by its column and layer.
void Entry(yOutput* out, int ref, int j = 0, int k = 0, const char* name = nullptr)
{
    out->WriteFloat(1.0f);
    out->WriteFloat(2.0f);
    out->WriteFloat(3.0f);
    out->Write("\0", 1);
    out->WriteWordLE(uint16_t(ref));
    if (ref >= 0) {
        out->WriteWordLE(uint16_t(j));
        out->WriteWordLE(uint16_t(k));
    }
    if (name)
        out->WriteCodedString(name);
}

void Empty(yOutput* out, int n, int m)
{
    // This counts vertices, not cells, so even a grid of size 0 gets one entry.
    for (int e = 0; e < (n + 1) * (n + 1) * m; e++)
        Entry(out, -1);
}

// Entry 0 names the road, the given entry e refers back to (i, j, k).
std::function<void(yOutput*, int, int)> RefAt(int e, int i, int j, int k)
{
    // Entries are stored with the layer running fastest, then j, then i, so at = (i * (n + 1) + j)
    // * m + k. For n = 2 and m = 1, entry 4 is (1, 1, 0): a reference to (2, 0, 0), which is entry
    // 6, points forward.
    return [=](yOutput* out, int n, int m) {
        for (int at = 0; at < (n + 1) * (n + 1) * m; at++) {
            if (at == 0)
                Entry(out, -2, 0, 0, "road");
            else if (at == e)
                Entry(out, i, j, k);
            else
                Entry(out, -1);
        }
    };
}

TEST_F(GridData, ReadRefusesWhatTheFileCannotMean)
{
    SegTex("road", Attribute("stone"), Material("grey", 1), 100.0f);
    ASSERT_TRUE(manager->SaveResFile(file, 0));
    // The segments are saved and loaded back so that they stay resident while one bad grid file
    // after another is tried. The road starts with no counts, which makes a count leaked by a
    // failed load visible.
    manager->ReleaseResFile(file);
    yResFile* segments = nullptr;
    ASSERT_TRUE(manager->LoadResFile(Path("made.yrb").c_str(), &segments));
    yRes* road = manager->FindRes("road", "obj_seg");
    road->refcount--;

    const float nan = std::nanf("");
    // Rows without entries must be refused from the header alone, before memory is set aside or
    // entries are read: 300 x 2 layers would need 301 * 301 * 2 * 15 = 2718030 bytes. NaN has a
    // row of its own because it fails every ordered comparison, so a test for "zero or less" lets
    // it through. The reference beyond the layers names layer 2 of 2; taken as a flat index it
    // would land on an existing entry, so each index needs its own range check.
    const BadGrid rows[] = {
        {"no cells", 1, 100, 0, 1, Empty, "invalid grid size 0 x 1 layers"},
        {"negative size", 1, 100, -3, 1, nullptr, "invalid grid size -3 x 1 layers"},
        {"no layers", 1, 100, 2, 0, nullptr, "invalid grid size 2 x 0 layers"},
        {"too many layers", 1, 100, 2, 65, nullptr, "invalid grid size 2 x 65 layers"},
        {"too large", 1, 100, 5000, 1, nullptr, "invalid grid size 5000 x 1 layers"},
        {"larger than the file", 1, 100, 300, 2, nullptr, "invalid grid size 300 x 2 layers"},
        {"zero cell size", 1, 0, 2, 1, Empty, "invalid cell size 0"},
        {"cell size not a number", 1, nan, 2, 1, Empty, "invalid cell size nan"},
        {"negative area factor", -1, 100, 2, 1, Empty, "invalid area factor -1"},
        {"reference beyond the rows", 1, 100, 2, 1, RefAt(4, 3, 0, 0),
         "invalid segment reference 3 0 0"},
        {"reference beyond the layers", 1, 100, 2, 2, RefAt(4, 0, 0, 2),
         "invalid segment reference 0 0 2"},
        {"negative column", 1, 100, 2, 1, RefAt(4, 0, -1, 0), "invalid segment reference 0 -1 0"},
        {"forward reference", 1, 100, 2, 1, RefAt(4, 2, 0, 0), "invalid segment reference 2 0 0"},
        {"reference to itself", 1, 100, 2, 1, RefAt(4, 1, 1, 0), "invalid segment reference 1 1 0"},
        {"reference to an empty entry", 1, 100, 2, 1, RefAt(5, 0, 1, 0),
         "invalid segment reference 0 1 0"},
        {"unknown segment", 1, 100, 1, 1,
         [](yOutput* out, int, int) {
             Entry(out, -2, 0, 0, "lake");
             for (int e = 1; e < 4; e++)
                 Entry(out, -1);
         },
         "resource lake of type obj_seg not present"},
        {"cut inside the entries", 1, 100, 1, 1,
         [](yOutput* out, int, int) {
             // These entries come to 20 + 19 + 4 = 43 bytes, where four entries need at least 60.
             Entry(out, -2, 0, 0, "road");
             Entry(out, 0, 0, 0);
             out->WriteFloat(1.0f);
         },
         ""},
    };
    for (const BadGrid& row : rows) {
        SCOPED_TRACE(row.what);
        std::string path = Path("bad.yrb");
        {
            yOutputFile out;
            ASSERT_TRUE(out.Create(path.c_str(), 4096));
            out.WriteBool(false);
            out.WriteBool(false);
            out.WriteCodedString("obj_arrayofseg");
            out.WriteCodedString("level");
            out.WriteFloat(row.areaFactor);
            out.WriteFloat(row.cellSize);
            // Sizes are stored as 16 bit words. -3 goes out as 0xFFFD and must come back as -3, as
            // the expected text shows.
            out.WriteWordLE(uint16_t(row.n));
            out.WriteWordLE(uint16_t(row.m));
            if (row.entries)
                row.entries(&out, row.n, row.m);
            // The cut file must stop inside the entries. With an end record behind them, its bytes
            // could be read as entry data.
            if (std::string(row.what) != "cut inside the entries") {
                out.WriteBool(false);
                out.WriteCodedString("endoffile");
            }
            out.Done();
        }
        // Clears the text of the row before, so the message checked below comes from this load.
        ClearError();
        yResFile* bad = nullptr;
        EXPECT_FALSE(manager->LoadResFile(path.c_str(), &bad));
        std::string error = GetError() ? GetError() : "";
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        EXPECT_NE(error, "");
        // Whatever the failed read had counted must be given back, and no grid may be left under
        // its name.
        EXPECT_EQ(road->refcount, 0);
        EXPECT_EQ(manager->FindResAny("level"), nullptr);
    }
    manager->ReleaseResFile(segments);
}

TEST_F(GridData, FloorsComeFromTheSegmentsOrTheHeights)
{
    yObjSegRec* s = SegRec("rec", 1);
    yObjArrayOfSeg* g = Grid("g", 3, 2, 10.0f);
    for (int i = 0; i <= 3; i++) {
        for (int j = 0; j <= 3; j++) {
            for (int k = 0; k < 2; k++) {
                g->Entry(i, j, k).height = float(10 * i + j + 100 * k);
                g->Entry(i, j, k).height2 = 5.0f;
                // A value that no update produces here, so an entry still at 99 was not touched.
                g->Entry(i, j, k).floor = 99.0f;
            }
        }
    }
    g->SetSegment(1, 1, 1, s);
    g->SetSegment(2, 2, 1, s);
    g->SetSegment(3, 1, 1, s);  // on the last row: never drawn
    // The range starts outside the grid and must be clipped to it. Its end is inclusive: cells up
    // to i = 2 and j = 1 are updated, in layer 1 only.
    g->UpdateFloors(-5, -5, 2, 1, 1);
    // The recording segment's lowest point is its lowest corner minus 1.
    EXPECT_EQ(g->Entry(1, 1, 1).floor, 110.0f);
    // Without a segment the floor is the lower of the two heights, here 5 out of 100 and 5. At (0,
    // 0, 0) below, the first height of 0 is the lower one.
    EXPECT_EQ(g->Entry(0, 0, 1).floor, 5.0f);
    EXPECT_EQ(g->Entry(2, 2, 1).floor, 99.0f);  // outside the range
    EXPECT_EQ(g->Entry(1, 1, 0).floor, 99.0f);  // other layer
    g->UpdateAllFloors();
    // The corners of cell (2, 2) in layer 1 are 122, 123, 132 and 133, so the floor is 122 - 1.
    EXPECT_EQ(g->Entry(2, 2, 1).floor, 121.0f);
    // This entry has a segment but no cell, so its floor comes from its heights.
    EXPECT_EQ(g->Entry(3, 1, 1).floor, 5.0f);
    EXPECT_EQ(g->Entry(3, 3, 0).floor, 5.0f);
    EXPECT_EQ(g->Entry(0, 0, 0).floor, 0.0f);
}

TEST_F(GridData, DynamicObjectsAreSetAndCleared)
{
    yObjArrayOfSeg* g = Grid("g", 2, 1, 10.0f);
    yObjBall a, b;
    const yVector3 p = {1, 2, 3}, x = {1, 0, 0}, y = {0, 1, 0}, z = {0, 0, 1};
    // The second object gets its x and y axes swapped, so its first axis has y = 1. That tells its
    // axes from those of the first object.
    g->SetDynamicObjects(&a, &p, 4.0f, &x, &y, &z, &b, &p, 5.0f, &y, &x, &z);
    EXPECT_EQ(g->dynObject[1], &b);
    EXPECT_EQ(g->dynRadius[1], 5.0f);
    EXPECT_EQ(g->dynAxes[1][0].y, 1.0f);
    // Setting a single object fills slot 0 and must also empty slot 1, or the object from the call
    // before would stay in the grid.
    g->SetDynamicObject(&b, &p, 6.0f, &x, &y, &z);
    EXPECT_EQ(g->dynObject[0], &b);
    EXPECT_EQ(g->dynObject[1], nullptr);
    g->ClearDynamicObjects();
    EXPECT_EQ(g->dynObject[0], nullptr);
}

class GridMap : public GridData {
protected:
    void SetUp() override
    {
        // The driver is installed before the base set-up, so code run from there already finds
        // graphics set.
        ASSERT_TRUE(driver.Init());
        graphics = &driver;
        GridData::SetUp();
    }
    std::string Picture(yBitmap* bitmap, const std::string& legend, const uint32_t* pixels)
    {
        std::string text;
        for (int y = 0; y < bitmap->GetHeight(); y++) {
            for (int x = 0; x < bitmap->GetWidth(); x++) {
                uint32_t p = bitmap->GetPixel(x, y);
                // The legend's characters and the pixel values go in pairs, so pixels needs as
                // many values as legend has characters. A colour outside the legend shows as '?'
                // and makes the comparison fail.
                size_t at = std::find(pixels, pixels + legend.size(), p) - pixels;
                text += at < legend.size() ? legend[at] : '?';
            }
            text += '\n';
        }
        return text;
    }
    yGraphics16Mem driver;
};

TEST_F(GridMap, ThreeByThreeMapMatchesTheHandMadePicture)
{
    const uint32_t kDefault = 0x1111, kGrass = 0x07E0, kRoad = 0x8410, kBridge = 0xF800;
    // An attribute with priority 0 is not drawn, so its white must not turn up in the picture.
    ySegAttribute* none = Attribute("none", 0xFFFF, 0);
    ySegAttribute* grass = Attribute("grass", kGrass, 1);
    ySegAttribute* road = Attribute("road", kRoad, 2);
    ySegAttribute* bridge = Attribute("bridge", kBridge, 1);
    yResTexture* m = Material("m", 1);
    yObjSegTex* g = SegTex("g", grass, m, 1.0f);
    yObjSegTex* r = SegTex("r", road, m, 1.0f);
    yObjSegTex* b = SegTex("b", bridge, m, 1.0f);
    yObjSegTex* n = SegTex("n", none, m, 1.0f);
    yObjArrayOfSeg* grid = Grid("grid", 3, 2, 1.0f);
    // Rows from the top of the map (j = 2) down; '.' has no shown segment.
    const char* cells[3] = {"grg", ".r.", "ggr"};
    for (int j = 0; j < 3; j++) {
        for (int i = 0; i < 3; i++) {
            // The picture starts with the top row while j grows upwards, so j = 0 reads the last
            // string.
            char c = cells[2 - j][i];
            grid->SetSegment(i, j, 0, c == 'g' ? g : c == 'r' ? r : n);
        }
    }
    // The bridge's priority is below the road's, yet it covers the road under it and the roads
    // beside it: layer 1 is drawn after layer 0, and priority decides within a layer. The pixel in
    // column 6 of row 4 belongs to both the bridge and the road cell (2, 0) and shows the bridge.
    grid->SetSegment(1, 1, 1, b);
    grid->SetSegment(1, 1, 0, r);

    // 10 x 7 pixels: cells of 3.33 x 2.33 pixels drawn 4 x 3 wide, so
    // neighbours overlap; higher priorities and later cells of a pass win.
    yBitmap* bitmap = nullptr;
    ASSERT_TRUE(driver.CreateBitmap(&bitmap, 10, 7));
    ASSERT_TRUE(grid->DrawMap(bitmap, kDefault));
    const uint32_t legend[4] = {kDefault, kGrass, kRoad, kBridge};
    EXPECT_EQ(Picture(bitmap, ".grb", legend),
              "gggrrrrggg\n"
              "gggrrrrggg\n"
              "...bbbb...\n"
              "...bbbb...\n"
              "gggbbbbrrr\n"
              "ggggggrrrr\n"
              "ggggggrrrr\n");

    // Nothing shown: the default everywhere.
    for (int j = 0; j < 3; j++) {
        for (int i = 0; i < 3; i++)
            grid->SetSegment(i, j, 0, n);
    }
    grid->SetSegment(1, 1, 1, nullptr);
    // The same bitmap is used again, so this also checks that DrawMap replaces the old picture
    // with the default colour.
    ASSERT_TRUE(grid->DrawMap(bitmap, kDefault));
    std::string empty;
    for (int y = 0; y < 7; y++)
        empty += "..........\n";
    EXPECT_EQ(Picture(bitmap, ".grb", legend), empty);
    bitmap->Done();
    delete bitmap;
}

}  // namespace
