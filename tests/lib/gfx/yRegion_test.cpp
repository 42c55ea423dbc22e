/*
 * Checks the region drawing algorithms on small surfaces, mostly through yRegionPlain, whose
 * pixels are read back as strings of digits. Where shapes must fit together without gaps or
 * overlaps, a counting region replaces the pixel buffer and records how often a pixel was written.
 * Random lines and triangles are drawn with and without a clip and must agree. The last group
 * draws whole pictures and compares them with stored ones, so a deliberate change of rasterising
 * rules also changes those files.
 */
#include "lib/gfx/yRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion16.h"
#include "tests/lib/gfx/yGfxTestDriver.h"
#include "tests/support/yClipCheck.h"
#include "tests/support/yGolden.h"

namespace {

// The macro has to expand to a string literal, because it is joined to the next literal at compile
// time.
const char* const kGolden = VARNELO_TEST_DATA_DIR "/golden";

// Counts the writes per surface pixel, to check that shapes cover each pixel
// exactly once.
class CountRegion : public yRegion {
public:
    // The vector starts with all counts at zero. Init gets no pixel buffer here, since the raw
    // pixel methods below are the storage.
    CountRegion(int w, int h) : counts(static_cast<size_t>(w) * h)
    {
        Init(w, h, 0, 0, 0, 0, w, h, TestDriver());
    }
    bool Clone(yRegion**) override { return false; }
    // The fills under test reach their pixels through this virtual method, which ignores the
    // colour. The index is not checked, so coordinates must already be clipped to the surface.
    void PutPixelRaw(int x, int y, uint32_t) override { counts[y * width + x]++; }
    // Returns the number of writes, not a colour.
    uint32_t GetPixelRaw(int x, int y) override { return counts[y * width + x]; }
    std::vector<int> counts;
};

// A plain-region surface for pictures drawn by the base algorithms.
struct PlainSurface {
    // The region draws into the vector's memory, so pixels is built before Init takes its address
    // and must not be resized afterwards. A copied surface would still draw into the first one's
    // pixels.
    PlainSurface(int w, int h, uint16_t fill = 0)
        : width(w), pixels(static_cast<size_t>(w) * h, fill)
    {
        region.Init(w, h, 0, 0, 0, 0, w, h, TestDriver(), pixels.data());
    }
    // One character per pixel of a row: '.' for 0, else the digit of the pixel.
    std::string Row(int y, int x0, int n) const
    {
        // Reads the vector directly, so origin and clip play no part. Only values 1 to 9 come out
        // as digits, which is why the tests using this draw with such small colours.
        std::string s;
        for (int x = x0; x < x0 + n; x++) {
            uint16_t p = pixels[y * width + x];
            s += p == 0 ? '.' : static_cast<char>('0' + p);
        }
        return s;
    }
    int width;
    std::vector<uint16_t> pixels;
    yRegionPlain region;
};

TEST(Region, EffectiveClipFollowsOriginAndSurface)
{
    // The first six numbers go into Init, the last four are the expected effective clip. It is
    // relative to the origin: with origin x 45 the 50 wide surface spans -45 to 5, and cutting the
    // clip -100 to 100 with that leaves -45 to 5.
    struct Case {
        int ox, oy, cx1, cy1, cx2, cy2;
        int x1, y1, x2, y2;
    } cases[] = {
        {10, 10, 0, 0, 100, 100, 0, 0, 40, 40}, {-10, -10, 0, 0, 100, 100, 10, 10, 60, 60},
        {0, 0, 5, 6, 20, 30, 5, 6, 20, 30},     {45, 0, -100, -100, 100, 100, -45, 0, 5, 50},
        {0, 0, 30, 30, 10, 10, 30, 30, 10, 10},  // empty clip stays empty
    };
    std::vector<uint16_t> pixels(50 * 50);
    for (const Case& c : cases) {
        yRegion16 r;
        r.Init(50, 50, c.ox, c.oy, c.cx1, c.cy1, c.cx2, c.cy2, TestDriver(), pixels.data());
        EXPECT_EQ(r.GetEffX1(), c.x1);
        EXPECT_EQ(r.GetEffY1(), c.y1);
        EXPECT_EQ(r.GetEffX2(), c.x2);
        EXPECT_EQ(r.GetEffY2(), c.y2);
    }
    yRegion16 r;
    r.Init(50, 50, 0, 0, 0, 0, 100, 100, TestDriver(), pixels.data());
    r.SetOrigin(10, 10);  // the clip moves with the origin
    EXPECT_EQ(r.GetEffX2(), 40);
    // With origin 10 the surface spans -10 to 40, so the left side is cut from -20 to -10 while 30
    // stays.
    r.SetClip(-20, 5, 30, 35);
    EXPECT_EQ(r.GetEffX1(), -10);
    EXPECT_EQ(r.GetEffY1(), 5);
    EXPECT_EQ(r.GetEffX2(), 30);
    // The surface now spans 10 to 60 in x, which raises the left side to 10.
    r.SetOrigin(-10, 0);
    EXPECT_EQ(r.GetEffX1(), 10);
    EXPECT_EQ(r.GetEffX2(), 30);
}

TEST(Region, SpansOfNoLength)
{
    PlainSurface s(8, 3);
    // The clipped spans treat a length of zero or less as empty, unlike the raw ones further down.
    s.region.HLine(2, 0, 0, 1);
    s.region.HLine(2, 0, -3, 1);
    s.region.VLine(2, 0, 0, 1);
    EXPECT_EQ(s.Row(0, 0, 8), "........");
    s.region.HLineRaw(2, 1, 0, 2);  // the base raw span writes one pixel
    s.region.VLineRaw(5, 1, -1, 3);
    EXPECT_EQ(s.Row(1, 0, 8), "..2..3..");
    // Columns -5 to 1 are asked for, and 0 and 1 remain. The next span keeps columns 6 and 7 of
    // its 100.
    s.region.HLine(-5, 2, 7, 4);  // clipped at the left edge
    s.region.HLine(6, 2, 100, 5);
    EXPECT_EQ(s.Row(2, 0, 8), "44....55");
}

TEST(Region, LineWalksBresenham)
{
    PlainSurface s(8, 4);
    // Both ends are drawn. The row is 2 * x / 5 rounded: 0.4 stays in row 0, 0.8 goes to row 1 and
    // 1.6 to row 2, so each row gets two pixels.
    s.region.Line(0, 0, 5, 2, 1);
    EXPECT_EQ(s.Row(0, 0, 8), "11......");
    EXPECT_EQ(s.Row(1, 0, 8), "..11....");
    EXPECT_EQ(s.Row(2, 0, 8), "....11..");
    // Reversed ends give the same pixels.
    PlainSurface t(8, 4);
    t.region.Line(5, 2, 0, 0, 1);
    EXPECT_EQ(t.pixels, s.pixels);
    PlainSurface dot(3, 3);
    dot.region.Line(1, 1, 1, 1, 7);
    EXPECT_EQ(dot.Row(1, 0, 3), ".7.");
}

// A line cut by the clip must keep the pixels it has without one, so clipping may not restart the
// slope at the clip edge. In the far-off case the ends are 4,000,000,000 apart in x, more than a
// 32-bit int can hold.
TEST(Region, ClippedLinesEqualUnclippedOnes)
{
    std::mt19937 rng(4);
    // The range reaches well beyond the 48 x 40 surface on all sides, so ends fall both inside and
    // outside it.
    std::uniform_int_distribution<int> coord(-60, 100);
    for (int i = 0; i < 300; i++) {
        int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        for (yTestRegionKind kind : {yTestRegionKind::kPlain, yTestRegionKind::k16})
            ASSERT_TRUE(ClippedDrawMatches(TestDriver(), kind, 48, 40, 3, -2, 7, 5, 31, 29,
                                           [&](yRegion* r) { r->Line(x1, y1, x2, y2, 0xF800); }))
                << x1 << "," << y1 << " - " << x2 << "," << y2;
    }
    // Far-off ends: the jump to the clip must not overflow.
    ASSERT_TRUE(
        ClippedDrawMatches(TestDriver(), yTestRegionKind::k16, 40, 40, 0, 0, 0, 0, 40, 40,
                           [](yRegion* r) { r->Line(-2000000000, -3, 2000000000, 30, 1); }));
}

// Works for surfaces filled with 0 and shapes drawn in another value.
bool Drawn(const std::vector<uint16_t>& pixels)
{
    for (uint16_t p : pixels)
        if (p)
            return true;
    return false;
}

TEST(Region, FillTriangleCullsByWinding)
{
    // (2,2), (12,3), (5,11) is clockwise on the screen (y down).
    const int cw[6] = {2, 2, 12, 3, 5, 11}, ccw[6] = {2, 2, 5, 11, 12, 3};
    // A cull of 1 keeps clockwise triangles, -1 keeps counter-clockwise ones and 0 keeps both. For
    // cw the cross product of the first two sides is 10 * 9 - 1 * 3 = 87, positive with y down.
    struct Case {
        const int* corners;
        int cull;
        bool drawn;
    } cases[] = {{cw, 1, true},   {cw, 0, true},  {cw, -1, false},
                 {ccw, 1, false}, {ccw, 0, true}, {ccw, -1, true}};
    for (const Case& c : cases) {
        PlainSurface s(16, 16);
        const int* p = c.corners;
        s.region.FillTriangle(p[0], p[1], p[2], p[3], p[4], p[5], c.cull, 1);
        EXPECT_EQ(Drawn(s.pixels), c.drawn) << (p == cw ? "cw" : "ccw") << " cull " << c.cull;
    }
    // Both windings give the same pixels.
    PlainSurface a(16, 16), b(16, 16);
    // Culling is off because listing the corners backwards turns the winding round, and one of the
    // two would otherwise vanish.
    a.region.FillTriangle(2, 2, 12, 3, 5, 11, 0, 1);
    b.region.FillTriangle(5, 11, 12, 3, 2, 2, 0, 1);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(Region, FillTriangleWithoutHeightOnSomeEdges)
{
    struct Case {
        // Corners are inclusive, so the flat top from 0 to 6 fills seven pixels and each row below
        // loses one on either side. Corners on one row enclose no area and thus have no winding,
        // which is why they are drawn with cull 0 alone.
        int c[6];
        int cull;
        const char* rows[4];  // rows 0..3, columns 0..7
    } cases[] = {
        // flat top: rows 0..3 inclusive, narrowing to the bottom corner
        {{0, 0, 6, 0, 3, 3}, 1, {"1111111.", ".11111..", "..111...", "...1...."}},
        // flat bottom
        {{3, 0, 6, 3, 0, 3}, 1, {"...1....", "..111...", ".11111..", "1111111."}},
        // one row: leftmost to rightmost corner without culling
        {{4, 1, 1, 1, 6, 1}, 0, {"........", ".111111.", "........", "........"}},
        // one row with culling: no facing, nothing
        {{4, 1, 1, 1, 6, 1}, 1, {"........", "........", "........", "........"}},
        // one corner: one pixel
        {{2, 2, 2, 2, 2, 2}, 0, {"........", "........", "..1.....", "........"}},
    };
    for (const Case& c : cases) {
        PlainSurface s(8, 4);
        s.region.FillTriangle(c.c[0], c.c[1], c.c[2], c.c[3], c.c[4], c.c[5], c.cull, 1);
        for (int y = 0; y < 4; y++)
            EXPECT_EQ(s.Row(y, 0, 8), c.rows[y])
                << "row " << y << " of case " << c.c[0] << "," << c.c[1];
    }
}

TEST(Region, ClippedTrianglesEqualUnclippedOnes)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-30, 70);
    for (int i = 0; i < 300; i++) {
        int c[6];
        for (int& v : c)
            v = coord(rng);
        // Culling is off, so random corners of either winding are drawn and compared.
        ASSERT_TRUE(ClippedDrawMatches(
            TestDriver(), yTestRegionKind::kPlain, 40, 40, -4, 6, 3, -2, 30, 25,
            [&](yRegion* r) { r->FillTriangle(c[0], c[1], c[2], c[3], c[4], c[5], 0, 0x07E0); }))
            << i;
    }
}

TEST(Region, DashedFrameRunsThePatternAcrossCorners)
{
    PlainSurface s(8, 6);
    s.region.DashedFrameRect(1, 1, 6, 4, 1, 2, 4, 2);
    // Clockwise from the top left: 3 of pixel1 (4 / 2 + 1), then 2 and 4 alternately.
    EXPECT_EQ(s.Row(0, 0, 8), "........");
    // The walk visits 16 pixels, each corner once: 3 of 1, 2 of 2, 4 of 1, 2 of 2, 4 of 1 and a
    // last 2. The second run of 1 starts at the top right corner, goes down the right side and
    // ends at the bottom right one. The final 2 lies just below the start.
    EXPECT_EQ(s.Row(1, 0, 8), ".111221.");
    EXPECT_EQ(s.Row(2, 0, 8), ".2....1.");
    EXPECT_EQ(s.Row(3, 0, 8), ".1....1.");
    EXPECT_EQ(s.Row(4, 0, 8), ".111221.");
    // A dash length of 0 leaves the whole frame to the other pixel value, and equal values make
    // the lengths irrelevant.
    struct Case {
        int l1, l2;
        uint16_t p1, p2;
        char plain;
    } plainCases[] = {{0, 2, 1, 2, '2'}, {3, 0, 1, 2, '1'}, {3, 2, 5, 5, '5'}};
    for (const Case& c : plainCases) {
        PlainSurface f(5, 3);
        f.region.DashedFrameRect(0, 0, 5, 3, c.p1, c.p2, c.l1, c.l2);
        EXPECT_EQ(f.Row(0, 0, 5), std::string(5, c.plain));
        EXPECT_EQ(f.Row(1, 0, 5), std::string(1, c.plain) + "..." + c.plain);
    }
    PlainSurface line(6, 1);
    // The first dash has 2 / 2 + 1 = 2 pixels, then 1 and 2 pixels alternate. A bottom edge would
    // run over the same row and spoil the pattern.
    line.region.DashedFrameRect(0, 0, 6, 1, 1, 2, 2, 1);  // one row: the top only
    EXPECT_EQ(line.Row(0, 0, 6), "112112");
}

TEST(Region, RoundRectAndCornersFillTheRectangleOnce)
{
    // Besides ordinary radii there are zero, negative and fractional ones, and some larger than
    // the rectangle. The two fills must use the same limits for all of them.
    const float radii[][2] = {{0, 0}, {5, 5}, {3, 8}, {12, 2}, {40, 40}, {-3, 4}, {4.5f, 0.2f}};
    for (auto& r : radii)
        for (int h : {1, 2, 9, 14}) {
            CountRegion c(30, 20);
            c.SetClip(2, 1, 27, 18);
            // The body and its corners are complements, so drawing both has to write each pixel of
            // the rectangle once. A count of 0 would be a gap between them and 2 an overlap.
            // Columns -1 to 1 fall to the clip.
            c.FillRoundRect(-1, 3, 25, h, r[0], r[1], 1);
            c.FillRoundCorners(-1, 3, 25, h, r[0], r[1], 1);
            for (int y = 0; y < 20; y++)
                for (int x = 0; x < 30; x++) {
                    bool in = x >= 2 && x < 24 && y >= 3 && y < 3 + h && y < 18;
                    ASSERT_EQ(c.counts[y * 30 + x], in ? 1 : 0)
                        << r[0] << "/" << r[1] << " h " << h << " at " << x << "," << y;
                }
        }
    PlainSurface a(10, 6), b(10, 6);
    // A radius of 0 on one axis is enough to make the corners square.
    a.region.FillRoundRect(1, 1, 8, 4, 3.0f, 0.0f, 1);
    b.region.FillRect(1, 1, 8, 4, 1);
    EXPECT_EQ(a.pixels, b.pixels);
}

TEST(Region, FillOutsideCoversTheRestOfTheClipOnce)
{
    // In turn: inside the clip, covering its full height on the left, touching the top and running
    // past the right side, wholly outside, and empty. In the last two cases FillOutside has to
    // fill the entire clip.
    const int rects[][4] = {
        {5, 5, 10, 8}, {-5, -5, 12, 40}, {20, 2, 50, 3}, {100, 100, 5, 5}, {0, 0, 0, 0}};
    for (auto& q : rects) {
        CountRegion c(30, 20);
        c.SetClip(1, 2, 28, 19);
        c.FillRect(q[0], q[1], q[2], q[3], 1);
        c.FillOutside(q[0], q[1], q[2], q[3], 1);
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 30; x++)
                ASSERT_EQ(c.counts[y * 30 + x], x >= 1 && x < 28 && y >= 2 && y < 19 ? 1 : 0)
                    << q[0] << "," << q[1] << " at " << x << "," << y;
    }
}

struct Bitmap {
    // The cast relies on the test driver making 16-bit bitmaps. The list may hold at most w * h
    // values, row by row; with a shorter one the remaining pixels stay as CreateBitmap left them.
    explicit Bitmap(int w, int h, std::vector<uint16_t> p = {})
    {
        yBitmap* bm = nullptr;
        TestDriver()->CreateBitmap(&bm, w, h);
        b = static_cast<yBitmap16*>(bm);
        for (size_t i = 0; i < p.size(); i++)
            b->GetPixels()[i] = p[i];
    }
    // The struct owns the bitmap, and Done has to run before the object is deleted.
    ~Bitmap()
    {
        b->Done();
        delete b;
    }
    yBitmap16* b;
};

TEST(Region, BitmapTransfers)
{
    Bitmap bm(3, 2, {1, 2, 3, 4, 0, 6});
    PlainSurface s(6, 4, 9);
    s.region.SetClip(0, 0, 5, 4);
    // Column 0 of the bitmap falls off the left edge, so rows 2 3 and 0 6 arrive. The 0 is written
    // like any other value, as no key applies.
    s.region.PutBitmap(-1, 0, bm.b);
    s.region.PutBitmapKeyed(3, 2, bm.b, 2);  // clipped at x = 5
    EXPECT_EQ(s.Row(0, 0, 6), "239999");
    EXPECT_EQ(s.Row(1, 0, 6), ".69999");
    EXPECT_EQ(s.Row(2, 0, 6),
              "99919"
              "9");
    EXPECT_EQ(s.Row(3, 0, 6), "9994.9");
    // The key is compared before the addition: 4 0 6 becomes 5, untouched, 7.
    s.region.PutBitmapKeyedAdd(0, 2, bm.b, 0, 1);  // key 0 skipped, others + 1
    EXPECT_EQ(s.Row(2, 0, 6), "234199");
    EXPECT_EQ(s.Row(3, 0, 6), "5974.9");

    Bitmap grab(3, 3, {7, 7, 7, 7, 7, 7, 7, 7, 7});
    // Cells of the target that lie outside the clip keep their 7, so a caller must fill them
    // beforehand if it needs a known value.
    s.region.GetBitmap(grab.b, 3, 2);  // clipped: only (3..4, 2..3) are read
    EXPECT_EQ(std::vector<uint16_t>(grab.b->GetPixels(), grab.b->GetPixels() + 9),
              (std::vector<uint16_t>{1, 9, 7, 4, 0, 7, 7, 7, 7}));
}

TEST(Region, ScaledBitmapsAndStretchedRegions)
{
    Bitmap bm(2, 2, {1, 2, 3, 4});
    PlainSurface s(4, 4);
    // Twice the size in both directions, so each source pixel becomes a 2 x 2 block.
    s.region.PutBitmapScaled(0, 0, 4, 4, bm.b);
    EXPECT_EQ(s.Row(0, 0, 4), "1122");
    EXPECT_EQ(s.Row(1, 0, 4), "1122");
    EXPECT_EQ(s.Row(2, 0, 4), "3344");
    EXPECT_EQ(s.Row(3, 0, 4), "3344");
    PlainSurface half(4, 2);
    half.region.PutBitmapScaled(1, 0, 3, 1, bm.b);  // 2 -> 3 wide, 2 -> 1 high: the half
    EXPECT_EQ(half.Row(0, 0, 4), ".334");           // step starts in row 1
    half.region.ScaledRow(0, 1, 4, bm.b, 2);        // no such source row
    half.region.ScaledRow(0, 1, 4, bm.b, -1);
    EXPECT_EQ(half.Row(1, 0, 4), "....");
    Bitmap empty(0, 2);
    half.region.PutBitmapScaled(0, 0, 4, 2, empty.b);  // nothing to spread
    EXPECT_EQ(half.Row(0, 0, 4), ".334");

    // The source's origin counts; positions outside the source are skipped.
    PlainSurface t(5, 3);
    // Source position (0, 0) is now surface pixel (1, 1), so row 0 reads 1 2 2 and then runs past
    // the right edge. The two skipped columns keep the target's 0.
    s.region.SetOrigin(1, 1);
    t.region.StretchRegion(0, 0, 5, 3, &s.region, 0, 0, 5, 3);
    EXPECT_EQ(t.Row(0, 0, 5), "122..");
    EXPECT_EQ(t.Row(1, 0, 5), "344..");
    EXPECT_EQ(t.Row(2, 0, 5), "344..");
    PlainSurface u(4, 2);
    s.region.SetOrigin(0, 0);
    // Source columns 0 and 1 hold equal values, which gives four alike per row. The two target
    // rows come from the upper and lower pair of source rows, 1 and 3.
    u.region.StretchRegion(0, 0, 4, 2, &s.region, 0, 0, 2, 4);  // 2 x 4 -> 4 x 2
    EXPECT_EQ(u.Row(0, 0, 4), "1111");
    EXPECT_EQ(u.Row(1, 0, 4), "3333");
}

TEST(Region, BaseBlendMixesByOpacity)
{
    PlainSurface s(3, 1, 0x001F);
    s.region.BlendHLineRaw(0, 0, 1, 0xF800, 0.0f);
    s.region.BlendHLineRaw(1, 0, 1, 0xF800, 100.0f);
    // Half of full red over full blue gives 128 in both channels. Each shrinks to 128 >> 3 = 16 in
    // its 5-bit field, and 16 << 11 | 16 is 0x8010.
    s.region.BlendHLineRaw(2, 0, 1, 0xF800, 50.0f);
    EXPECT_EQ(s.pixels[0], 0x001F);
    EXPECT_EQ(s.pixels[1], 0xF800);
    EXPECT_EQ(s.pixels[2], 0x8010);  // 128, 0, 128
}

// Pictures of the integer primitives, drawn by the base algorithms.
TEST(RegionPictures, LinesAndTriangles)
{
    PlainSurface s(64, 64, 0x0841);
    s.region.SetClip(2, 2, 62, 62);
    for (int i = 0; i < 16; i++) {
        // The ends of both fans lie outside the clip, at y = -8 and x = 72, so every line here is
        // cut.
        s.region.Line(32, 32, -10 + i * 6, -8, 0xFFE0);
        s.region.Line(32, 32, 72, -10 + i * 6, 0x07FF);
    }
    s.region.FillTriangle(4, 40, 28, 46, 10, 60, 1, 0xF800);
    // These corners run counter-clockwise, so a cull of 1 would drop the triangle. Its last corner
    // lies below the 64 rows.
    s.region.FillTriangle(58, 40, 40, 44, 62, 70, 0, 0x07E0);
    s.region.FillTriangle(30, 50, 50, 50, 40, 60, 0, 0xF81F);
    EXPECT_TRUE(MatchesGolden(kGolden, "lines_triangles", s.pixels.data(), 64, 64));
}

TEST(RegionPictures, RoundShapesAndDashedFrames)
{
    PlainSurface s(64, 48, 0x2104);
    s.region.FillRoundRect(3, 3, 26, 18, 6.0f, 6.0f, 0xFD20);
    // Same rectangle and radii as the call before, so the second colour fills just the corners
    // left free.
    s.region.FillRoundCorners(3, 3, 26, 18, 6.0f, 6.0f, 0x001F);
    // The radii are close to their limits: 13.5 of a half width of 14, and 10 of a half height of
    // 10.
    s.region.FillRoundRect(34, 2, 28, 20, 13.5f, 10.0f, 0x07E0);
    s.region.FillRoundRect(3, 26, 20, 19, 2.0f, 9.0f, 0xFFFF);
    s.region.DashedFrameRect(27, 26, 34, 19, 0xF800, 0xFFE0, 5, 3);
    // With lengths 1 and 1 the first dash is 1 / 2 + 1 = 1 pixel, so the colours alternate pixel
    // by pixel.
    s.region.DashedFrameRect(31, 30, 26, 11, 0xFFFF, 0x0000, 1, 1);
    s.region.FrameRect(35, 34, 18, 3, 0x07FF);
    EXPECT_TRUE(MatchesGolden(kGolden, "round_dashed", s.pixels.data(), 64, 48));
}

TEST(RegionPictures, BitmapTransfersKeyedScaledStretched)
{
    Bitmap sprite(8, 8);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // True for the whole disc around the centre of the sprite, not just its rim.
            // Everything outside gets the key 0xF81F.
            bool ring = (x - 3.5f) * (x - 3.5f) + (y - 3.5f) * (y - 3.5f) < 14.0f;
            // The fields cannot run into each other: x * 4 is at most 28 of 31 and y * 8 at most
            // 56 of 63. The constant blue of 12 keeps every disc pixel different from the key,
            // whose blue is 31.
            sprite.b->GetPixels()[y * 8 + x] =
                ring ? static_cast<uint16_t>(((x * 4) << 11) | ((y * 8) << 5) | 12) : 0xF81F;
        }
    PlainSurface s(64, 48, 0x0000);
    // Stripes as wide as the sprite show where keyed pixels were left out.
    for (int i = 0; i < 8; i++)
        s.region.FillRect(i * 8, 0, 8, 48, i & 1 ? 0x4208 : 0x2104);
    s.region.PutBitmap(2, 2, sprite.b);
    s.region.PutBitmapKeyed(12, 2, sprite.b, 0xF81F);
    // Adding 0x0010 raises blue from 12 to 28, which still fits its 5 bits and does not carry into
    // green.
    s.region.PutBitmapKeyedAdd(22, 2, sprite.b, 0xF81F, 0x0010);
    s.region.PutBitmapScaled(32, 2, 29, 13, sprite.b);
    // Shrinks 8 columns to 5 while stretching 8 rows to 30, so both kinds of step occur in one
    // call.
    s.region.PutBitmapScaled(2, 14, 5, 30, sprite.b);
    // A stretched copy of the top half of this picture into the bottom right.
    PlainSurface top(64, 48);
    // A copy at the same size, so the next call reads from one surface and writes to another. That
    // call squeezes 64 columns into 52 and spreads rows 0 to 15 over 28.
    top.region.StretchRegion(0, 0, 64, 48, &s.region, 0, 0, 64, 48);
    s.region.StretchRegion(10, 18, 52, 28, &top.region, 0, 0, 64, 16);
    EXPECT_TRUE(MatchesGolden(kGolden, "bitmap_transfers", s.pixels.data(), 64, 48));
}

}  // namespace
