/*
 * Defines one null function pointer for each row of YGL_GL_TABLE.
 */
#include "platform/x11/yGLLib.h"

namespace yGL {

#define YGL_DEFINE_ROW(ret, name, params) ret(*name) params = nullptr;
YGL_GL_TABLE(YGL_DEFINE_ROW)
#undef YGL_DEFINE_ROW

}  // namespace yGL
