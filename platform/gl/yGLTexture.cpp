/*
 * Picks power-of-two texture sizes, widens RGB565 pixels to 8-bit texels and halves levels for
 * mipmaps, all in memory the caller supplies. GLTextureLimit yields the limit that GLTextureSize
 * takes, the resulting size goes into GLBuildTexels, and GLHalveTexels shrinks such texels one
 * level at a time. No state is shared, so the results depend on the arguments alone.
 */
#include "platform/gl/yGLTexture.h"

#include <cstring>

int GLCeilPow2(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p *= 2;
    return p;
}

int GLFloorPow2(int n)
{
    int p = 1;
    // Comparing with n / 2 instead of doubling first avoids overflow; n = 5 goes 1, 2, 4 and stops
    // there, as 4 > 2.
    while (p <= n / 2)
        p *= 2;
    return p;
}

int GLTextureLimit(int maxTextureSize)
{
    if (maxTextureSize <= 0)
        return 0;
    return maxTextureSize < 512 ? 256 : GLFloorPow2(maxTextureSize);
}

namespace {

// t is the power of two for the bitmap's side. The caps come first, so the near fit starts from a
// size that is within them.
int CutSide(int t, int side, int limit, int screenWidth, bool nearFit)
{
    if (limit > 0 && t > limit)
        t = limit;
    int screen = GLFloorPow2(screenWidth);
    if (t > screen)
        t = screen;
    if (t > 512)
        t = 512;
    if (nearFit) {
        // Shrinking a little beats doubling the texture memory.
        static const int kFits[][2] = {{256, 360}, {128, 155}, {64, 67}, {32, 37}, {16, 17}};
        // The table runs from large to small and can only lower t: side 300 goes from 512 to 256,
        // while side 130 starts at 256, passes the first entry and drops to 128 at the second.
        for (const auto& f : kFits)
            if (t > f[0] && side <= f[1])
                t = f[0];
    }
    return t;
}

}  // namespace

void GLTextureSize(int width, int height, uint32_t flags, int limit, int screenWidth,
                   int* textureWidth, int* textureHeight)
{
    const bool nearFit = !(flags & kGLTexKeepSize);
    *textureWidth = CutSide(GLCeilPow2(width), width, limit, screenWidth, nearFit);
    *textureHeight = CutSide(GLCeilPow2(height), height, limit, screenWidth, nearFit);
}

void GLBuildTexels(const uint16_t* pixels, int width, int height, uint32_t flags, uint32_t key,
                   int tw, int th, uint8_t* texels, float* scaleX, float* scaleY)
{
    const bool keyed = (flags & kGLTexKeyed) != 0;
    const int bytes = keyed ? 4 : 3;
    // Pixels have 16 bits, so a key with higher bits set would never compare equal.
    key &= 0xFFFF;
    auto put = [&](uint8_t* t, uint16_t p) {
        t[0] = GLRed8(p);
        t[1] = GLGreen8(p);
        t[2] = GLBlue8(p);
        if (keyed)
            t[3] = p == key ? 0 : 255;
    };
    if (width < 1 || height < 1) {  // nothing to show
        memset(texels, 0, size_t(tw) * size_t(th) * size_t(bytes));
        *scaleX = *scaleY = 1.0f;
        return;
    }
    const bool exact = tw == width && th == height;
    const bool corner = (flags & kGLTexKeepSize) && width <= tw && height <= th;
    if (exact || corner) {
        // Only what the picture leaves uncovered is cleared.
        const size_t rowBytes = size_t(tw) * size_t(bytes);
        for (int y = 0; y < height; ++y) {
            const uint16_t* row = pixels + size_t(y) * size_t(width);
            uint8_t* t = texels + size_t(y) * rowBytes;
            for (int x = 0; x < width; ++x, t += bytes)
                put(t, row[x]);
            // t now stands just past the row's last pixel, so this clears the rest of the row to
            // the right.
            memset(t, 0, size_t(tw - width) * size_t(bytes));
        }
        memset(texels + size_t(height) * rowBytes, 0, size_t(th - height) * rowBytes);
        *scaleX = float(width) / float(tw);
        *scaleY = float(height) / float(th);
        return;
    }
    // Nearest sample of each texel's centre.
    uint8_t* t = texels;
    for (int y = 0; y < th; ++y) {
        // Adding half the height first samples at texel centres and stays inside the picture: 360
        // rows into 256 give row 0 for y = 0 and (180 + 255 * 360) / 256 = 359 for y = 255.
        const int64_t sy = (int64_t(height / 2) + int64_t(y) * height) / th;
        const uint16_t* row = pixels + size_t(sy) * size_t(width);
        for (int x = 0; x < tw; ++x, t += bytes)
            put(t, row[(int64_t(width / 2) + int64_t(x) * width) / tw]);
    }
    *scaleX = 1.0f;
    *scaleY = 1.0f;
}

void GLHalveTexels(const uint8_t* src, int width, int height, int bytes, uint8_t* dst)
{
    const int w2 = width > 1 ? width / 2 : 1;
    const int h2 = height > 1 ? height / 2 : 1;
    const int dx = width > 1 ? 1 : 0;   // second texel across, if any
    const int dy = height > 1 ? 1 : 0;  // second texel down, if any
    const bool pairs = dx == 0 || dy == 0;
    for (int y = 0; y < h2; ++y) {
        for (int x = 0; x < w2; ++x) {
            const uint8_t* t[4];
            int n = 0;
            const int sx = x * (dx + 1), sy = y * (dy + 1);
            for (int j = 0; j <= dy; ++j)
                for (int i = 0; i <= dx; ++i)
                    t[n++] =
                        src + (size_t(sy + j) * size_t(width) + size_t(sx + i)) * size_t(bytes);
            uint8_t* d = dst + (size_t(y) * size_t(w2) + size_t(x)) * size_t(bytes);
            if (n == 1) {  // a 1 x 1 level has no next level; keep it unchanged
                memcpy(d, t[0], size_t(bytes));
                continue;
            }
            if (bytes == 3) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int k = 0; k < n; ++k)
                        sum += t[k][c];
                    d[c] = uint8_t(pairs ? (sum + 1) >> 1 : (sum + 2) >> 2);
                }
                continue;
            }
            int alpha = 0;
            for (int k = 0; k < n; ++k)
                alpha += t[k][3];
            // Wholly clear texels give no weight to divide by, so the result is zero throughout.
            if (alpha == 0) {
                memset(d, 0, 4);
                continue;
            }
            // Weighting keeps clear texels from tinting an edge: one texel of 200 with alpha 255
            // beside three with alpha 0 gives (51000 + 127) / 255 = 200, and an alpha of (255 + 2)
            // >> 2 = 64.
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int k = 0; k < n; ++k)
                    sum += t[k][c] * t[k][3];
                d[c] = uint8_t((sum + alpha / 2) / alpha);
            }
            d[3] = uint8_t(pairs ? (alpha + 1) >> 1 : (alpha + 2) >> 2);
        }
    }
}
