// The GL state cache of the OpenGL driver: every state the driver changes
// goes through it, so that redundant GL calls are skipped. Main thread only;
// SetupGLState fills it after a context has been made current.
#pragma once

#include <cstdint>

#include "platform/gl/yGLLib.h"
#include "platform/gl/yGLTexture.h"

struct yGLStateCache {
    int screenWidth = 0;
    int screenHeight = 0;
    int textureLimit = 0;  // the largest texture side the cache uses (0: none)
    GLenum drawBuffer = 0;
    GLenum readBuffer = 0;
    int scissor[4] = {};      // x, y, width, height in GL window coordinates
    uint32_t colorPixel = 0;  // RGB565
    uint8_t colorAlpha = 255;
    bool blending = false;
    bool texturing = false;
    GLuint boundTexture = 0;
    bool boundValid = false;
};

extern yGLStateCache glState;

// The fixed GL state of the driver: orthographic y-down projection where
// pixel (x, y) is the square [x, x+1) x [y, y+1), no depth, scissor on.
void SetupGLState(int width, int height, bool doubleBuffer);
// That projection with the view widened by a margin on every side, so that
// a raster position just off the window stays valid; (0, 0) restores it.
void GLSetProjection(int marginX, int marginY);

void GLSetDrawBuffer(GLenum buffer);
void GLSetReadBuffer(GLenum buffer);
// Any box that differs from the cached one is set, a narrower one too, so
// that a region's clip holds after a wider draw.
void GLSetScissor(int x, int y, int width, int height);
// The colour, set between glBegin and glEnd and every time: a colour set
// outside a primitive makes GL draw the vertices gathered so far.
void GLColorInside(uint32_t pixel, uint8_t alpha);
void GLSetBlending(bool on);
void GLSetTexturing(bool on);
void GLBindTexture(GLuint name);
// A deleted texture must not stay in the cache as bound.
void GLForgetTexture(GLuint name);
