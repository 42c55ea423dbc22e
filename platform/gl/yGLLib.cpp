/*
 * Defines one function pointer, initially null, for each OpenGL table row.
 */
#include "platform/gl/yGLLib.h"

namespace yGL {

#define YGL_DEFINE_ROW(ret, name, params) ret(APIENTRY* name) params = nullptr;
YGL_GL_TABLE(YGL_DEFINE_ROW)
#undef YGL_DEFINE_ROW

}  // namespace yGL
