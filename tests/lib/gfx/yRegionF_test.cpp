#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yRegion16.h"
#include "tests/lib/gfx/yGfxTestDriver.h"
#include "tests/support/yGolden.h"

namespace {

const char* const kGolden = VARNELO_TEST_DATA_DIR "/golden";
constexpr float kPi = 3.14159265358979f;

// A surface drawn through yRegion16 or through the base algorithms.
struct Surface {
    Surface(int w, int h, bool fast, uint16_t fill = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill)
    {
        if (fast) {
            r16.Init(w, h, 0, 0, 0, 0, w, h, TestDriver(), pixels.data());
            region = &r16;
        } else {
            plain.Init(w, h, 0, 0, 0, 0, w, h, TestDriver(), pixels.data());
            region = &plain;
        }
    }
    uint16_t At(int x, int y) const { return pixels[y * width + x]; }
    int Count() const
    {
        int n = 0;
        for (uint16_t p : pixels)
            n += p != 0;
        return n;
    }
    int width, height;
    std::vector<uint16_t> pixels;
    yRegion16 r16;
    yRegionPlain plain;
    yRegion* region;
};

struct Texture {
    Texture(int w, int h)
    {
        yBitmap* b = nullptr;
        TestDriver()->CreateBitmap(&b, w, h);
        bm = static_cast<yBitmap16*>(b);
    }
    ~Texture()
    {
        bm->Done();
        delete bm;
    }
    void Set(int x, int y, uint16_t p) { bm->GetPixels()[y * bm->GetWidth() + x] = p; }
    yBitmap16* bm;
};

TEST(FillPolygonF, SquareFillsExactlyItsPixels)
{
    const float xs[] = {0, 2, 2, 0}, ys[] = {0, 0, 2, 2};
    for (bool fast : {false, true}) {
        Surface s(4, 4, fast);
        s.region->FillPolygonF(xs, ys, 4, 1);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(s.At(x, y), x < 2 && y < 2 ? 1 : 0) << x << "," << y;
    }
}

TEST(FillPolygonF, ThinShapesBetweenCentresDrawNothing)
{
    // Between the centres 0.5 and 1.5: no pixel centre is covered.
    const float thinX[] = {0.6f, 1.4f, 1.0f}, thinY[] = {0.0f, 0.0f, 9.0f};
    const float flatX[] = {0.0f, 9.0f, 9.0f, 0.0f}, flatY[] = {2.6f, 2.6f, 3.4f, 3.4f};
    for (bool fast : {false, true}) {
        Surface s(12, 12, fast);
        s.region->FillPolygonF(thinX, thinY, 3, 1);
        s.region->FillPolygonF(flatX, flatY, 4, 1);
        s.region->BlendPolygonF(thinX, thinY, 3, 0xFFFF, 50.0f);
        Texture tex(2, 2);
        tex.Set(0, 0, 0xFFFF);
        s.region->TexturePolygonF(thinX, thinY, 3, tex.bm, false, 0, 100.0f, 0, 0, 0, 0, 0, 0, 0, 0,
                                  1);
        s.region->TexturePolygonF(flatX, flatY, 4, tex.bm, false, 0, 100.0f, 0, 0, 0, 0, 0, 0, 1, 0,
                                  1);
        s.region->ThickLineF(3.0f, 3.0f, 3.0f, 3.0f, 4.0f, 1, false);  // no length
        EXPECT_EQ(s.Count(), 0) << (fast ? "yRegion16" : "base");
    }
}

// Horizontal distance from (x, y) to the nearest edge of a polygon, for the
// rounding allowance of the rasteriser.
double EdgeDistance(const float* xs, const float* ys, int n, double x, double y)
{
    double best = 1e9;
    for (int i = 0; i < n; i++) {
        int j = (i + 1) % n;
        double y0 = ys[i], y1 = ys[j];
        if ((y < std::min(y0, y1)) || (y > std::max(y0, y1)))
            continue;
        if (std::fabs(y1 - y0) < 1e-9) {
            best = std::min(best, std::min(std::fabs(x - xs[i]), std::fabs(x - xs[j])));
            continue;
        }
        double ex = xs[i] + (y - y0) * (xs[j] - xs[i]) / (y1 - y0);
        best = std::min(best, std::fabs(x - ex));
    }
    return best;
}

TEST(FillPolygonF, CoversThePixelCentresInsideConvexPolygons)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> angle(0.0f, 2 * kPi), radius(2.0f, 30.0f),
        centre(-10.0f, 70.0f);
    for (int shape = 0; shape < 200; shape++) {
        int n = 3 + shape % 6;
        std::vector<float> angles(n);
        for (float& a : angles)
            a = angle(rng);
        std::sort(angles.begin(), angles.end());
        if (shape & 1)
            std::reverse(angles.begin(), angles.end());  // both windings
        float cx = centre(rng), cy = centre(rng), rx = radius(rng), ry = radius(rng);
        std::vector<float> xs(n), ys(n);
        for (int i = 0; i < n; i++) {
            xs[i] = cx + rx * std::cos(angles[i]);
            ys[i] = cy + ry * std::sin(angles[i]);
        }
        Surface s(60, 60, shape % 3 == 0);
        s.region->SetClip(3, 2, 57, 55);
        s.region->FillPolygonF(xs.data(), ys.data(), n, 1);
        float minY = *std::min_element(ys.begin(), ys.end()),
              maxY = *std::max_element(ys.begin(), ys.end());
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 60; x++) {
                double px = x + 0.5, py = y + 0.5;
                bool inside = x >= 3 && x < 57 && y >= 2 && y < 55 && py >= minY && py <= maxY;
                if (inside) {
                    int crossings = 0;  // centre between the chains: inside a convex shape
                    for (int i = 0; i < n; i++) {
                        int j = (i + 1) % n;
                        if ((ys[i] > py) != (ys[j] > py) &&
                            px < xs[i] + (py - ys[i]) * (xs[j] - xs[i]) / (ys[j] - ys[i]))
                            crossings++;
                    }
                    inside = crossings & 1;
                }
                if ((s.At(x, y) != 0) != inside) {
                    ASSERT_LT(EdgeDistance(xs.data(), ys.data(), n, px, py), 0.02)
                        << "shape " << shape << " pixel " << x << "," << y;
                }
            }
    }
}

TEST(FillPolygonF, BlendAndThickLines)
{
    const float xs[] = {1.0f, 9.0f, 5.0f}, ys[] = {1.0f, 2.0f, 9.0f};
    Surface fill(12, 12, true), blend(12, 12, true, 0x1234);
    fill.region->FillPolygonF(xs, ys, 3, 0xF800);
    blend.region->BlendPolygonF(xs, ys, 3, 0xF800, 100.0f);  // level 31: the colour itself
    for (int i = 0; i < 144; i++)
        EXPECT_EQ(blend.pixels[i], fill.pixels[i] ? 0xF800 : 0x1234);

    // A horizontal line of width 4 covers four rows; with aspect 2 the
    // width counts in units of a pixel's width (two rows).
    Surface line(12, 12, true);
    line.region->ThickLineF(2.0f, 6.0f, 10.0f, 6.0f, 4.0f, 1, false);
    for (int y = 0; y < 12; y++)
        EXPECT_EQ(line.At(5, y), y >= 4 && y < 8 ? 1 : 0) << y;
    EXPECT_EQ(line.At(1, 6), 0);
    EXPECT_EQ(line.At(9, 6), 1);
    EXPECT_EQ(line.At(10, 6), 0);
    TestDriver()->SetPixelAspect(2.0f);
    Surface narrow(12, 12, true);
    narrow.region->ThickLineF(2.0f, 6.0f, 10.0f, 6.0f, 4.0f, 1, true);
    TestDriver()->SetPixelAspect(1.0f);
    for (int y = 0; y < 12; y++)
        EXPECT_EQ(narrow.At(5, y), y >= 5 && y < 7 ? 1 : 0) << y;
}

TEST(LineF, StraightAndSlopedRuns)
{
    Surface s(10, 6, false);
    s.region->LineF(1.2f, 2.5f, 7.9f, 2.5f, 1);  // one row
    for (int x = 0; x < 10; x++)
        EXPECT_EQ(s.At(x, 2), x >= 1 && x <= 7 ? 1 : 0) << x;
    Surface d(10, 10, false);
    d.region->LineF(0.5f, 0.5f, 8.5f, 8.5f, 1);  // the diagonal
    for (int i = 0; i <= 8; i++)
        EXPECT_EQ(d.At(i, i), 1) << i;
    EXPECT_EQ(d.Count(), 9);
    Surface steep(10, 10, true);
    steep.region->SetClip(0, 2, 10, 7);
    steep.region->LineF(2.0f, -5.0f, 4.0f, 20.0f, 1);  // by rows, clipped to rows 2..6
    EXPECT_EQ(steep.Count(), 5);
    for (int y = 2; y < 7; y++) {
        int x = static_cast<int>(std::floor(2.0f + (y + 0.5f + 5.0f) * 2.0f / 25.0f));
        EXPECT_EQ(steep.At(x, y), 1) << y;
    }
    Surface off(10, 10, true);
    off.region->LineF(-5.0f, -1.0f, 20.0f, -3.0f, 1);  // above the surface
    off.region->LineF(NAN, 1.0f, 5.0f, 5.0f, 1);
    EXPECT_EQ(off.Count(), 0);
}

TEST(TextureSpan, WrapsShadesAndKeys)
{
    Texture tex(2, 2);
    tex.Set(0, 0, 0x0011);
    tex.Set(1, 0, 0x0022);
    tex.Set(0, 1, 0x0033);
    tex.Set(1, 1, 0x0044);
    for (bool fast : {false, true}) {
        Surface s(10, 3, fast);
        // s = x / 2 runs from 0 to 4 over 8 pixels: each texture column twice.
        s.region->TextureSpan(0, 7, 0, tex.bm, false, 0, 100.0f, 0.5f, 0.0f, 0.0f, 0.25f, 0.0f,
                              1.0f, 3);
        const uint16_t row[] = {0x11, 0x11, 0x22, 0x22, 0x11, 0x11, 0x22, 0x22, 0, 0};
        for (int x = 0; x < 10; x++)
            EXPECT_EQ(s.At(x, 0), row[x]) << x << (fast ? " fast" : " base");
        // Keyed texels are skipped; brightness goes through the table.
        s.region->TextureSpan(0, 3, 1, tex.bm, true, 0x0022, 50.0f, 0.5f, 0.0f, 0.0f, 0.25f, 0.0f,
                              1.0f, 320);
        EXPECT_EQ(s.At(0, 1), TestDriver()->Shade(0x11, 50.0f));
        EXPECT_EQ(s.At(2, 1), 0);
        // Negative coordinates wrap into the texture; columns use the stride.
        s.region->TextureColumnSpan(0, 2, 9, tex.bm, false, 0, 100.0f, 0.0f, -1.0f, 1.0f, -0.5f,
                                    0.0f, 1.0f, 320);
        // s = -1 is column 1; t = y + 0.5 - 0.5 runs 0, 1, 2 (row 2 wraps to 0).
        EXPECT_EQ(s.At(9, 0), 0x0022);
        EXPECT_EQ(s.At(9, 1), 0x0044);
        EXPECT_EQ(s.At(9, 2), 0x0022);
    }
}

TEST(TextureSpan, DegenerateDepthsAndEmptyTextures)
{
    Texture tex(4, 4), empty(0, 4);
    for (int i = 0; i < 16; i++)
        tex.bm->GetPixels()[i] = static_cast<uint16_t>(0x100 + i);
    for (bool fast : {false, true}) {
        Surface s(20, 2, fast);
        s.region->TextureSpan(0, 19, 0, empty.bm, false, 0, 100.0f, 1, 0, 0, 0, 0, 1, 16);
        EXPECT_EQ(s.Count(), 0);
        // w = x - 9.5 is 0 at a pixel centre: taken as 1e-5 there, every pixel drawn.
        s.region->TextureSpan(0, 19, 1, tex.bm, false, 0, 100.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                              -9.5f, 4);
        for (int x = 0; x < 20; x++)
            EXPECT_NE(s.At(x, 1), 0) << x;
        s.region->TextureSpan(0, 19, 0, tex.bm, false, 0, 100.0f, 1e30f, 1e30f, NAN, 0, 0, 1, 16);
        EXPECT_EQ(s.Count(), 40);  // huge and undefined coordinates still pick a texel
    }
}

TEST(TextureSpan, AnyTextureSizeWrapsLikeTheBase)
{
    // 3 x 5 is no power of two; 16 x 16 takes the masked path of yRegion16.
    for (int size : {3, 16}) {
        Texture tex(size, size + 2 > 16 ? 16 : size + 2);
        int th = tex.bm->GetHeight();
        for (int i = 0; i < size * th; i++)
            tex.bm->GetPixels()[i] = static_cast<uint16_t>(0x0100 + i);
        Surface fast(200, 2, true), base(200, 2, false);
        for (Surface* s : {&fast, &base}) {
            // Far from integer texel edges, so float and fixed point agree.
            s->region->TextureSpan(0, 199, 0, tex.bm, false, 0, 100.0f, 0.75f, -40.0f, -0.25f, 0.1f,
                                   0.0f, 1.0f, 16);
            s->region->TextureColumnSpan(0, 1, 199, tex.bm, true, 0x0101, 100.0f, 0.0f, 0.3f, 0.0f,
                                         0.3f, 0.0f, 1.0f, 16);
        }
        EXPECT_EQ(fast.pixels, base.pixels) << size;
    }
}

// Perspective floor: the depth term grows down the picture (horizon at
// y = -10); t runs from 32 at the top to 0 at the bottom, s 16 texels across
// the bottom edge.
void DrawFloor(yRegion* r, yBitmap* tex)
{
    const float xs[] = {28.0f, 36.0f, 62.0f, 2.0f}, ys[] = {6.0f, 6.0f, 58.0f, 58.0f};
    r->TexturePolygonF(xs, ys, 4, tex, false, 0, 100.0f, 0.267f, 0.1176f, -7.36f, 0.0f, -0.1447f,
                       8.39f, 0.0f, 0.0147f, 0.147f);
}

// A wall receding to the right (vanishing point at x = 80): the depth term
// changes along x, so the spans run by columns; keyed and shaded.
void DrawWall(yRegion* r, yBitmap* tex)
{
    const float xs[] = {4.0f, 60.0f, 60.0f, 4.0f}, ys[] = {4.0f, 26.0f, 38.0f, 60.0f};
    r->TexturePolygonF(xs, ys, 4, tex, true, 0xFFFF, 80.0f, 0.1504f, 0.0f, -0.6f, -0.1053f, 0.2857f,
                       -0.72f, -0.01316f, 0.0f, 1.0526f);
}

void LetterTexture(Texture* t)
{
    // An F on a blue field: shows orientation and mirroring.
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            bool stem = x >= 3 && x < 6 && y >= 2 && y < 14;
            bool top = y >= 2 && y < 5 && x >= 3 && x < 13;
            bool mid = y >= 7 && y < 9 && x >= 3 && x < 10;
            uint16_t field = static_cast<uint16_t>(0x0010 + ((x + y) & 1) * 0x0004);
            t->Set(x, y, stem || top || mid ? 0xFFE0 : field);
        }
    t->Set(15, 15, 0xF800);
    t->Set(0, 0, 0xFFFF);  // the key of the wall
}

TEST(TexturePolygonF, PerspectivePictures)
{
    Texture tex(16, 16);
    LetterTexture(&tex);
    Surface fast(128, 64, true, 0x2104), base(128, 64, false, 0x2104);
    for (Surface* s : {&fast, &base}) {
        s->region->SetClip(0, 0, 64, 64);
        DrawFloor(s->region, tex.bm);
        s->region->SetOrigin(64, 0);  // the wall in the right half
        DrawWall(s->region, tex.bm);
    }
    EXPECT_TRUE(MatchesGolden(kGolden, "texture_polygons", fast.pixels.data(), 128, 64));
    // The fixed-point spans may round a few texels differently from the base.
    int differ = 0;
    for (size_t i = 0; i < fast.pixels.size(); i++)
        differ += fast.pixels[i] != base.pixels[i];
    EXPECT_LT(differ, 128 * 64 / 100);
}

// Brute-force classifier of ArcF's shape at pixel centres.
struct Arc {
    float cx, cy, rx, ry, start, sweep, irx, iry;
    bool Inside(float px, float py) const
    {
        float nx = (px - cx) / rx, ny = (py - cy) / ry;
        float d = nx * nx + ny * ny;
        if (d >= 1.0f)
            return false;
        if (irx >= 0.1f && iry >= 0.1f) {
            float ix = (px - cx) / irx, iy = (py - cy) / iry;
            if (ix * ix + iy * iy < 1.0f)
                return false;
        }
        if (sweep >= 2 * kPi)
            return true;
        float a = std::atan2(ny, nx) - start;
        a = std::fmod(a, 2 * kPi);
        if (a < 0)
            a += 2 * kPi;
        return a <= sweep;
    }
    // Within a pixel of an outline: the ellipses or the two rays.
    bool NearBoundary(float px, float py) const
    {
        auto nearEllipse = [&](float ax, float ay) {
            if (ax < 0.1f || ay < 0.1f)
                return false;
            float nx = (px - cx) / ax, ny = (py - cy) / ay;
            return std::fabs(std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(ax, ay) < 1.0f;
        };
        auto nearRay = [&](float angle) {
            float dx = rx * std::cos(angle), dy = ry * std::sin(angle);
            float len = std::sqrt(dx * dx + dy * dy);
            float t = ((px - cx) * dx + (py - cy) * dy) / (len * len);
            if (t < 0.0f)
                t = 0.0f;
            if (t > 1.0f)
                t = 1.0f;
            float ex = cx + t * dx - px, ey = cy + t * dy - py;
            return std::sqrt(ex * ex + ey * ey) < 1.0f;
        };
        return nearEllipse(rx, ry) || nearEllipse(irx, iry) ||
               (sweep < 2 * kPi && (nearRay(start) || nearRay(start + sweep)));
    }
};

TEST(ArcF, AgreesWithAnAngleClassifierAwayFromItsOutlines)
{
    const Arc arcs[] = {
        {32.0f, 32.0f, 28.0f, 20.0f, 0.0f, 7.0f, 0.0f, 0.0f},       // whole ellipse
        {32.0f, 32.0f, 28.0f, 28.0f, -kPi / 3, 2 * kPi / 3, 0, 0},  // right sector
        {30.3f, 33.7f, 25.0f, 18.5f, 0.4f, 2.2f, 0, 0},             // below the centre
        {31.0f, 30.0f, 27.0f, 27.0f, 3.5f, 2.4f, 0, 0},             // above the centre
        {32.0f, 32.0f, 29.0f, 24.0f, 1.0f, 4.5f, 0, 0},             // holds up, not down
        {32.0f, 32.0f, 29.0f, 24.0f, 4.0f, 4.0f, 0, 0},             // holds down
        {32.5f, 31.5f, 30.0f, 30.0f, 0.0f, 7.0f, 20.0f, 20.0f},     // ring
        {32.0f, 32.0f, 30.0f, 22.0f, 2.5f, 3.0f, 18.0f, 11.0f},     // ring sector
        {32.0f, 32.0f, 29.0f, 29.0f, 0.0f, kPi / 2, 0, 0},          // quadrant on the axes
    };
    for (const Arc& a : arcs)
        for (bool fast : {false, true}) {
            Surface s(64, 64, fast);
            s.region->ArcF(a.cx, a.cy, a.rx, a.ry, 1, a.start, a.sweep, a.irx, a.iry);
            int boundary = 0;
            for (int y = 0; y < 64; y++)
                for (int x = 0; x < 64; x++) {
                    float px = x + 0.5f, py = y + 0.5f;
                    if ((s.At(x, y) != 0) == a.Inside(px, py))
                        continue;
                    ASSERT_TRUE(a.NearBoundary(px, py))
                        << "arc " << a.start << "/" << a.sweep << " pixel " << x << "," << y;
                    boundary++;
                }
            // Its rounding differs from a centre test along the outlines only.
            EXPECT_LE(boundary, 40) << "arc " << a.start << "/" << a.sweep;
        }
}

TEST(ArcF, NormalisationAndSymmetry)
{
    Surface whole(64, 64, true), ellipse(64, 64, true);
    whole.region->ArcF(32.0f, 32.0f, 20.0f, 12.0f, 1, 1.0f, 7.0f, 0.0f, 0.0f);
    ellipse.region->ArcF(32.0f, 32.0f, -20.0f, -12.0f, 1, -3.0f, -6.5f, 0.0f,
                         0.0f);  // mirrored, reversed
    EXPECT_EQ(whole.pixels, ellipse.pixels);
    Surface right(64, 64, true);
    right.region->ArcF(32.0f, 32.0f, 25.0f, 25.0f, 1, -kPi / 3, 2 * kPi / 3, 0.0f, 0.0f);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++) {
            ASSERT_EQ(right.At(x, y), right.At(x, 63 - y))
                << x << "," << y;  // about the horizontal
            if (x < 32) {
                ASSERT_EQ(right.At(x, y), 0);
            }
        }
    Surface none(16, 16, true);
    none.region->ArcF(8.0f, 8.0f, 0.0f, 5.0f, 1, 0.0f, 7.0f, 0.0f, 0.0f);
    none.region->ArcF(8.0f, 8.0f, 5.0f, NAN, 1, 0.0f, 7.0f, 0.0f, 0.0f);
    EXPECT_EQ(none.Count(), 0);
}

// A ring's hole depends on the outer spans of the rows next to each row,
// also where the clip or the origin cuts through it: rows above the origin,
// a clip that starts inside the ring, in both region kinds.
TEST(ArcF, RingsCutByTheClipKeepTheirPixels)
{
    const Arc rings[] = {
        {32.5f, 31.5f, 30.0f, 30.0f, 0.0f, 7.0f, 20.0f, 20.0f},  // ring
        {32.0f, 32.0f, 30.0f, 22.0f, 2.5f, 3.0f, 18.0f, 11.0f},  // ring sector
        {31.5f, 30.0f, 28.0f, 9.5f, -2.8f, 1.2f, 27.0f, 8.5f},   // thin, flat rim
    };
    for (const Arc& a : rings)
        for (bool fast : {false, true}) {
            Surface whole(64, 64, fast);
            whole.region->ArcF(a.cx, a.cy, a.rx, a.ry, 1, a.start, a.sweep, a.irx, a.iry);
            ASSERT_GT(whole.Count(), 0);
            for (int top : {0, 1, 2, 5, 10, 12, 31, 40, 52, 61}) {
                for (int originY : {0, 48}) {
                    SCOPED_TRACE("ring " + std::to_string(a.start) + " top " + std::to_string(top) +
                                 " origin " + std::to_string(originY));
                    Surface cut(64, 64, fast);
                    cut.region->SetOrigin(0, originY);
                    cut.region->SetClip(0, top - originY, 64, 64 - originY);
                    const float cy = a.cy - float(originY);
                    cut.region->ArcF(a.cx, cy, a.rx, a.ry, 1, a.start, a.sweep, a.irx, a.iry);
                    for (int y = 0; y < 64; y++)
                        for (int x = 0; x < 64; x++)
                            ASSERT_EQ(cut.At(x, y), y >= top ? whole.At(x, y) : 0)
                                << "pixel " << x << "," << y;
                }
            }
        }
}

TEST(FloatPictures, LinesArcsAndPolygons)
{
    Surface s(64, 64, true, 0x0841);
    s.region->SetClip(1, 1, 63, 63);
    for (int i = 0; i < 12; i++) {
        float a = i * kPi / 6.0f;
        s.region->LineF(32.0f, 32.0f, 32.0f + 40.0f * std::cos(a), 32.0f + 40.0f * std::sin(a),
                        0x07FF);
    }
    s.region->ArcF(16.0f, 16.0f, 13.0f, 10.0f, 0xF800, 0.3f, 4.0f, 6.0f, 4.0f);
    s.region->ArcF(48.0f, 16.0f, 12.0f, 12.0f, 0xFFE0, -kPi / 3, 2 * kPi / 3, 0.0f, 0.0f);
    s.region->ArcF(48.0f, 48.0f, 13.0f, 9.0f, 0x07E0, 0.0f, 7.0f, 9.0f, 5.0f);
    const float hx[] = {6.0f, 20.0f, 27.0f, 20.0f, 6.0f, 1.0f},
                hy[] = {38.0f, 38.0f, 48.5f, 59.0f, 59.0f, 48.5f};
    s.region->BlendPolygonF(hx, hy, 6, 0xFFFF, 50.0f);
    s.region->ThickLineF(4.0f, 62.0f, 60.0f, 34.0f, 3.0f, 0xF81F, false);
    EXPECT_TRUE(MatchesGolden(kGolden, "float_primitives", s.pixels.data(), 64, 64));
}

}  // namespace
