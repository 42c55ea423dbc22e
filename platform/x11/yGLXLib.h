// The GLX rows of the GL entry table (varnelo-lx): context creation and
// presentation on the X11 window.
#pragma once

#include <GL/glx.h>

#include "platform/gl/yGLLib.h"

// ROW(return type, name, parameter list), after the GL rows of the table.
#define YGL_GLX_TABLE(ROW)                                                        \
    ROW(XVisualInfo*, glXChooseVisual, (Display*, int, int*))                     \
    ROW(GLXContext, glXCreateContext, (Display*, XVisualInfo*, GLXContext, Bool)) \
    ROW(void, glXDestroyContext, (Display*, GLXContext))                          \
    ROW(Bool, glXMakeCurrent, (Display*, GLXDrawable, GLXContext))                \
    ROW(void, glXSwapBuffers, (Display*, GLXDrawable))

namespace yGL {

#define YGL_DECLARE_ROW(ret, name, params) extern ret(*name) params;
YGL_GLX_TABLE(YGL_DECLARE_ROW)
#undef YGL_DECLARE_ROW

// Kinds of the Linux table's rows beside kGLKindGL; rows of kind below
// kGLKindBuiltIn are resolved with dlsym.
constexpr int kGLKindGLX = 1;
constexpr int kGLKindBuiltIn = 2;

// The name tried when the default "libGL.so" (a development link) is
// missing, so that a player's ordinary system works.
constexpr const char* kGLDefaultLibrary = "libGL.so";
constexpr const char* kGLRuntimeLibrary = "libGL.so.1";

// Under AddressSanitizer: every module loaded now stays mapped. Mesa keeps a
// little memory for each load that it never frees, which the leak checker
// reports once dlclose has unloaded it; mapped, it stays reachable, and the
// reports left are the program's own. Elsewhere nothing.
void KeepModulesMapped();

}  // namespace yGL
