// The OpenGL subset over Direct3D: exactly the GL functions the OpenGL
// driver calls, drawn with pre-transformed, pre-lit vertices on the
// DirectDraw primary surface (GL coordinates are screen pixels), plus the
// three context functions. One context per program; any failing Direct3D
// call records its result and position code, releases the whole context and
// makes every function do nothing until the next context.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/win32/yGLWinLib.h"

namespace yGLD3D {

#define YGLD3D_DECLARE(ret, name, params) ret APIENTRY name params;
YGL_GL_TABLE(YGLD3D_DECLARE)
YGL_GLD3D_TABLE(YGLD3D_DECLARE)
#undef YGLD3D_DECLARE

// The mask bits of a pixel format, counted.
struct yMaskBits {
    int r, g, b, a;  // a: 0 for a format without alpha pixels
};

// A texture format's score against the render target's format; the slot
// keeps the first format with the highest. forAlpha scores for the textures
// made from RGBA data. sameMasks: how many of the red, green and blue masks
// equal the target's.
int TextureFormatScore(yMaskBits candidate, yMaskBits target, bool forAlpha, int sameMasks);

}  // namespace yGLD3D
