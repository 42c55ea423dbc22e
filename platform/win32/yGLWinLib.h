// The Windows rows of the GL entry table (varnelo-win): the WGL context rows
// resolved from the OpenGL library, and the context rows of the built-in
// OpenGL subset over Direct3D (yGLD3D). The reserved library name "ygld3d"
// takes every GL row from the subset and loads nothing.
#pragma once

#include <windows.h>

#include "platform/gl/yGLLib.h"

struct IDirectDrawSurface;

// ROW(return type, name, parameter list), after the GL rows of the table.
#define YGL_GLD3D_TABLE(ROW)                                     \
    ROW(void*, gld3dCreateContext, (IDirectDrawSurface*, char*)) \
    ROW(void, gld3dDeleteContext, (void*))                       \
    ROW(DWORD, gld3dGetErrorPosCode, (void))

#define YGL_WGL_TABLE(ROW)               \
    ROW(HGLRC, wglCreateContext, (HDC))  \
    ROW(BOOL, wglDeleteContext, (HGLRC)) \
    ROW(BOOL, wglMakeCurrent, (HDC, HGLRC))

namespace yGL {

#define YGL_DECLARE_ROW(ret, name, params) extern ret(APIENTRY* name) params;
YGL_GLD3D_TABLE(YGL_DECLARE_ROW)
YGL_WGL_TABLE(YGL_DECLARE_ROW)
#undef YGL_DECLARE_ROW

// Kinds of the Windows table's rows beside kGLKindGL.
constexpr int kGLKindBuiltIn = 2;  // the subset only
constexpr int kGLKindWGL = 3;      // a library only

constexpr const char* kGLDefaultLibrary = "OPENGL32.DLL";
constexpr const char* kGLBuiltInLibrary = "ygld3d";

// The last load took the built-in subset.
bool IsGLBuiltIn();

}  // namespace yGL
