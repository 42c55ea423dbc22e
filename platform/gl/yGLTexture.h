// The pixel work of the OpenGL driver's texture cache, free of GL: texture
// sizes with their limits and near-fit shrinking, RGB565 to texels, and the
// mipmap reduction.
#pragma once

#include <cstdint>

// Texture flags.
constexpr uint32_t kGLTexKeyed = 1;   // RGBA, alpha 0 for the key colour
constexpr uint32_t kGLTexLinear = 2;  // linear filtering
constexpr uint32_t kGLTexMipmaps = 4;
constexpr uint32_t kGLTexKeepSize = 8;  // unscaled in the top-left corner

// RGB565 channels widened to bytes (rounded), for colours and texels alike.
inline uint8_t GLRed8(uint32_t p)
{
    return uint8_t((((p >> 11) & 31) * 255 + 15) / 31);
}
inline uint8_t GLGreen8(uint32_t p)
{
    return uint8_t((((p >> 5) & 63) * 255 + 31) / 63);
}
inline uint8_t GLBlue8(uint32_t p)
{
    return uint8_t(((p & 31) * 255 + 15) / 31);
}

// The smallest power of two not below n (1 for n below 2).
int GLCeilPow2(int n);
// The largest power of two not above n (1 for n below 2).
int GLFloorPow2(int n);

// The largest texture side the cache uses when GL reports maxTextureSize:
// 256 below 512, else the largest power of two not above it; 0 for none.
int GLTextureLimit(int maxTextureSize);

// Texture size for a width x height bitmap: powers of two, cut to limit
// (0: none), to the screen width and to 512, and without kGLTexKeepSize
// shrunk for near fits (a 130-pixel side becomes 128, not 256).
void GLTextureSize(int width, int height, uint32_t flags, int limit, int screenWidth,
                   int* textureWidth, int* textureHeight);

// Texels of the whole texture (3 bytes, or 4 with kGLTexKeyed) from an
// RGB565 picture. The picture goes unscaled into the top-left corner when
// it fits the texture exactly, or with kGLTexKeepSize when it is not larger,
// the rest zero, and the scales are the part it covers; otherwise it is
// resampled over the whole texture and both scales are 1.
void GLBuildTexels(const uint16_t* pixels, int width, int height, uint32_t flags, uint32_t key,
                   int textureWidth, int textureHeight, uint8_t* texels, float* scaleX,
                   float* scaleY);

// The next mipmap level: both sides halved (a side of 1 stays 1) by
// averaging, RGBA colours weighted by alpha.
void GLHalveTexels(const uint8_t* src, int width, int height, int bytesPerTexel, uint8_t* dst);
