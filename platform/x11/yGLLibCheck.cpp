// The rows' types must be the ones the GL and GLX headers declare.
#include <type_traits>

#include "platform/gl/yGLLib.h"
#include "platform/x11/yGLXLib.h"

#define YGL_CHECK_ROW(ret, name, params) \
    static_assert(std::is_same_v<decltype(yGL::name), decltype(&::name)>, #name);
YGL_GL_TABLE(YGL_CHECK_ROW)
YGL_GLX_TABLE(YGL_CHECK_ROW)
#undef YGL_CHECK_ROW
