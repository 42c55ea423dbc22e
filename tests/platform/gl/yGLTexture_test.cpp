// The OpenGL driver's portable tables and texel work, without any device.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gl/yGLTexture.h"
#include "platform/gl/yGraphicsGL.h"

namespace {

// Pins down with exact numbers the arithmetic that picks a screen size and turns 16-bit pictures
// into GL textures. The first tests cover the sizes: the screen, the texture for a picture, and
// the limit on it. The later ones run pixels through GLBuildTexels and GLHalveTexels and compare
// bytes. Positions makes pictures whose pixels name their own place, and Narrow turns a texel back
// into such a pixel, so a test can tell which source pixel a texel came from.
TEST(GLScreenSize, LadderPicksTheFirstSizeThatHoldsTheRequest)
{
    struct Row {
        int w, h;
        bool ok;
        int sw, sh;
    };
    // Each dimension must fit: 320x201 passes over 320x200 for its height and takes 320x240, while
    // 321x100 needs the next width and gets 640x400. Zero and negative requests take the smallest
    // size, and one dimension too large is enough to fail.
    const Row rows[] = {
        {700, 300, true, 800, 600},     {320, 200, true, 320, 200},
        {320, 201, true, 320, 240},     {320, 241, true, 640, 400},
        {321, 100, true, 640, 400},     {640, 401, true, 640, 480},
        {641, 100, true, 800, 600},     {641, 601, true, 1024, 768},
        {1024, 769, true, 1280, 1024},  {1281, 100, true, 1600, 1200},
        {1600, 1200, true, 1600, 1200}, {0, 0, true, 320, 200},
        {-5, -5, true, 320, 200},       {1700, 1000, false, 0, 0},
        {1601, 1, false, 0, 0},         {100, 1201, false, 0, 0},
    };
    for (const Row& r : rows) {
        int sw = 0, sh = 0;
        EXPECT_EQ(r.ok, GLScreenSize(r.w, r.h, &sw, &sh)) << r.w << "x" << r.h;
        // The outputs are compared only on success, so the zeros in the failing rows are fillers
        // and not a promise.
        if (r.ok) {
            EXPECT_EQ(r.sw, sw) << r.w << "x" << r.h;
            EXPECT_EQ(r.sh, sh) << r.w << "x" << r.h;
        }
    }
}

TEST(GLTextureSize, PowersOfTwoLimitsAndNearFits)
{
    struct Row {
        int w, h;
        uint32_t flags;
        int limit, screen;
        int tw, th;
    };
    // Pairs such as 155 and 156, or 360 and 361, sit on either side of the point where shrinking
    // gives way to doubling. The tolerance is no fixed ratio: 360 still goes down to 256, about
    // 1.41 times, but 68 already goes up to 128, though only 1.06 times 64. Each dimension is
    // decided by itself, as 155x17 giving 128x16 shows.
    const Row rows[] = {
        {64, 64, 0, 2048, 640, 64, 64},
        {100, 50, kGLTexKeepSize, 2048, 640, 128, 64},
        {130, 60, 0, 2048, 640, 128, 64},  // 130 <= 155: shrunk, not doubled
        {130, 60, kGLTexKeepSize, 2048, 640, 256, 64},
        {156, 10, 0, 2048, 640, 256, 16},
        {155, 17, 0, 2048, 640, 128, 16},
        {360, 18, 0, 2048, 640, 256, 32},
        {361, 37, 0, 2048, 1024, 512, 32},
        {38, 67, 0, 2048, 640, 64, 64},
        {68, 68, 0, 2048, 640, 128, 128},
        {1000, 1000, 0, 2048, 1600, 512, 512},            // never above 512
        {300, 300, kGLTexKeepSize, 2048, 320, 256, 256},  // the screen width cuts
        {300, 300, kGLTexKeepSize, 256, 1024, 256, 256},  // and GL's limit
        {1, 1, 0, 2048, 640, 1, 1},
        {0, 0, 0, 2048, 640, 1, 1},
    };
    for (const Row& r : rows) {
        int tw = 0, th = 0;
        GLTextureSize(r.w, r.h, r.flags, r.limit, r.screen, &tw, &th);
        EXPECT_EQ(r.tw, tw) << r.w << "x" << r.h << " flags " << r.flags;
        EXPECT_EQ(r.th, th) << r.w << "x" << r.h << " flags " << r.flags;
    }
}

TEST(GLTextureSize, LimitFromTheReportedMaximum)
{
    // The limit is rounded down to a power of two, so 1000 gives 512, and a small maximum such as
    // 64 is raised to 256. Zero stays zero.
    const int rows[][2] = {{0, 0}, {64, 256}, {511, 256}, {512, 512}, {1000, 512}, {8192, 8192}};
    for (const auto& r : rows)
        EXPECT_EQ(r[1], GLTextureLimit(r[0])) << r[0];
}

// The RGB565 pixel a texel widened from (widening rounds, so this inverts).
uint16_t Narrow(const uint8_t* t)
{
    // Adding 127 before dividing by 255 rounds to nearest. A red of 8 gives (248 + 127) / 255 = 1,
    // and a green of 8 gives (504 + 127) / 255 = 2, which restores 0x0841.
    return uint16_t(((t[0] * 31 + 127) / 255) << 11 | ((t[1] * 63 + 127) / 255) << 5 |
                    ((t[2] * 31 + 127) / 255));
}

TEST(GLBuildTexels, ChannelsWidenByRoundingAndTheKeyGetsAlphaZero)
{
    const uint16_t pixels[4] = {0xFFFF, 0xF800, 0x0841, 0xF81F};
    uint8_t t[16];
    float sx = 0, sy = 0;
    GLBuildTexels(pixels, 2, 2, kGLTexKeyed, 0xF81F, 2, 2, t, &sx, &sy);
    // The keyed pixel keeps its widened colour, 255, 0, 255, and only its alpha drops to 0.
    // Without kGLTexKeyed the same picture yields three bytes a texel.
    const uint8_t want[16] = {255, 255, 255, 255, 255, 0, 0, 255, 8, 8, 8, 255, 255, 0, 255, 0};
    EXPECT_EQ(0, memcmp(want, t, 16));
    EXPECT_EQ(1.0f, sx);
    EXPECT_EQ(1.0f, sy);
    uint8_t rgb[12];
    GLBuildTexels(pixels, 2, 2, 0, 0, 2, 2, rgb, &sx, &sy);
    const uint8_t wantRgb[12] = {255, 255, 255, 255, 0, 0, 8, 8, 8, 255, 0, 255};
    EXPECT_EQ(0, memcmp(wantRgb, rgb, 12));
    // The odd step of 97 varies the low bits as well as the high ones, so all three channels are
    // exercised without trying each of the 65536 values.
    for (uint32_t p = 0; p < 65536; p += 97) {  // widening and narrowing round-trip
        uint16_t one = uint16_t(p);
        GLBuildTexels(&one, 1, 1, 0, 0, 1, 1, rgb, &sx, &sy);
        ASSERT_EQ(one, Narrow(rgb)) << p;
    }
}

// A picture whose pixel tells its position.
std::vector<uint16_t> Positions(int w, int h)
{
    // Both dimensions must stay within 256, or x would spill into the bits of y. Pixel (3, 7) is 7
    // << 8 | 3.
    std::vector<uint16_t> v(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[size_t(y) * w + x] = uint16_t(y << 8 | x);
    return v;
}

TEST(GLBuildTexels, KeepSizeGoesIntoTheCornerWithTheRestZero)
{
    const std::vector<uint16_t> pixels = Positions(100, 50);
    // The 0xAB filling makes texels that GLBuildTexels fails to clear show up below.
    std::vector<uint8_t> t(128 * 64 * 3, 0xAB);
    float sx = 0, sy = 0;
    GLBuildTexels(pixels.data(), 100, 50, kGLTexKeepSize, 0, 128, 64, t.data(), &sx, &sy);
    // The scales are the used share of the texture: 100 / 128 and 50 / 64 are both 0.78125.
    EXPECT_EQ(0.78125f, sx);
    EXPECT_EQ(0.78125f, sy);
    auto at = [&](int x, int y) { return &t[(size_t(y) * 128 + x) * 3]; };
    EXPECT_EQ(uint16_t(49 << 8 | 99), Narrow(at(99, 49)));
    EXPECT_EQ(uint16_t(7 << 8 | 3), Narrow(at(3, 7)));
    EXPECT_EQ(0, Narrow(at(100, 0)));
    EXPECT_EQ(0, Narrow(at(0, 50)));
    EXPECT_EQ(0, Narrow(at(127, 63)));
    // Raw bytes are tested here because Narrow would hide small leftovers: a red of 4 still
    // narrows to 0.
    int uncleared = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            if ((x >= 100 || y >= 50) && (at(x, y)[0] | at(x, y)[1] | at(x, y)[2]))
                ++uncleared;
    EXPECT_EQ(0, uncleared);
}

TEST(GLBuildTexels, NearFitsAreResampledByNearestSample)
{
    const std::vector<uint16_t> pixels = Positions(130, 60);
    std::vector<uint8_t> t(128 * 64 * 4);
    float sx = 0, sy = 0;
    GLBuildTexels(pixels.data(), 130, 60, kGLTexKeyed, 0xFFFF, 128, 64, t.data(), &sx, &sy);
    EXPECT_EQ(1.0f, sx);
    EXPECT_EQ(1.0f, sy);
    for (int y : {0, 1, 31, 63})
        for (int x : {0, 1, 64, 127}) {
            // Adding half the source size samples at texel centres. For x = 127 this is (65 +
            // 16510) / 128 = 129, the last column, and for y = 63 it is (30 + 3780) / 64 = 59, the
            // last row.
            const int px = (65 + x * 130) / 128, py = (30 + y * 60) / 64;
            EXPECT_EQ(uint16_t(py << 8 | px), Narrow(&t[(size_t(y) * 128 + x) * 4]))
                << x << "," << y;
        }
    // Bigger than the texture even with keep size: resampled too.
    const std::vector<uint16_t> big = Positions(200, 40);
    std::vector<uint8_t> small(128 * 64 * 3);
    GLBuildTexels(big.data(), 200, 40, kGLTexKeepSize, 0, 128, 64, small.data(), &sx, &sy);
    EXPECT_EQ(1.0f, sx);
    EXPECT_EQ(uint16_t(39 << 8 | 199), Narrow(&small[(size_t(63) * 128 + 127) * 3]));
}

TEST(GLHalveTexels, AveragesRgbAndWeightsColoursByAlpha)
{
    struct Row {
        int w, h, bytes;
        std::vector<uint8_t> src, want;
    };
    // Colour is weighted by alpha, while alpha is a plain average. With alphas 255 and 85, red is
    // 200 * 255 / 340 = 150, green is 100 * 85 / 340 = 25, and alpha is (340 + 2) >> 2 = 85. When
    // all alphas are zero there is no weight to divide by, and the result is all zero.
    const Row rows[] = {
        // RGB quads: (sum + 2) >> 2.
        {2, 2, 3, {0, 10, 255, 1, 11, 255, 2, 12, 254, 3, 12, 254}, {2, 11, 255}},
        // A column of one: pairs, (sum + 1) >> 1.
        {1, 2, 3, {1, 0, 0, 2, 255, 7}, {2, 128, 4}},
        {4, 1, 3, {0, 0, 0, 1, 1, 1, 10, 20, 30, 11, 21, 31}, {1, 1, 1, 11, 21, 31}},
        // RGBA: a transparent texel adds nothing to the colour.
        {2, 2, 4, {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 0}, {255, 0, 0, 64}},
        {2, 2, 4, {200, 0, 0, 255, 0, 100, 0, 85, 9, 9, 9, 0, 9, 9, 9, 0}, {150, 25, 0, 85}},
        {2, 2, 4, {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 1, 1, 1, 0}, {0, 0, 0, 0}},
        {2, 1, 4, {100, 100, 100, 255, 0, 0, 0, 0}, {100, 100, 100, 128}},
        {1, 1, 4, {5, 6, 7, 8}, {5, 6, 7, 8}},
    };
    for (const Row& r : rows) {
        std::vector<uint8_t> got(r.want.size(), 0xEE);
        GLHalveTexels(r.src.data(), r.w, r.h, r.bytes, got.data());
        EXPECT_EQ(r.want, got) << r.w << "x" << r.h << "x" << r.bytes;
    }
}

}  // namespace
