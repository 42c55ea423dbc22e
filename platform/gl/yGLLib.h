// OpenGL entry points of the graphics driver, resolved at run time into
// typed pointers. The list below is the portable part; each platform adds
// its own context rows (GLX on Linux, WGL and the built-in subset on
// Windows) and fills GLEntryPoints with the rows it resolves. The pointers live in namespace yGL so
// that calls read like plain GL calls and keep their C types.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>

// ROW(return type, name, parameter list), in the order of the entry table.
#define YGL_GL_TABLE(ROW)                                                               \
    ROW(void, glBegin, (GLenum))                                                        \
    ROW(void, glBindTexture, (GLenum, GLuint))                                          \
    ROW(void, glBlendFunc, (GLenum, GLenum))                                            \
    ROW(void, glColor4ub, (GLubyte, GLubyte, GLubyte, GLubyte))                         \
    ROW(void, glCopyPixels, (GLint, GLint, GLsizei, GLsizei, GLenum))                   \
    ROW(void, glDeleteTextures, (GLsizei, const GLuint*))                               \
    ROW(void, glDepthMask, (GLboolean))                                                 \
    ROW(void, glDisable, (GLenum))                                                      \
    ROW(void, glDrawBuffer, (GLenum))                                                   \
    ROW(void, glEnable, (GLenum))                                                       \
    ROW(void, glEnd, (void))                                                            \
    ROW(void, glFinish, (void))                                                         \
    ROW(void, glFlush, (void))                                                          \
    ROW(void, glGenTextures, (GLsizei, GLuint*))                                        \
    ROW(GLenum, glGetError, (void))                                                     \
    ROW(void, glGetIntegerv, (GLenum, GLint*))                                          \
    ROW(void, glHint, (GLenum, GLenum))                                                 \
    ROW(void, glLoadIdentity, (void))                                                   \
    ROW(void, glMatrixMode, (GLenum))                                                   \
    ROW(void, glOrtho, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble))    \
    ROW(void, glPixelStorei, (GLenum, GLint))                                           \
    ROW(void, glPixelZoom, (GLfloat, GLfloat))                                          \
    ROW(void, glRasterPos2f, (GLfloat, GLfloat))                                        \
    ROW(void, glReadBuffer, (GLenum))                                                   \
    ROW(void, glReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*))  \
    ROW(void, glScissor, (GLint, GLint, GLsizei, GLsizei))                              \
    ROW(void, glShadeModel, (GLenum))                                                   \
    ROW(void, glTexCoord2f, (GLfloat, GLfloat))                                         \
    ROW(void, glTexCoord4f, (GLfloat, GLfloat, GLfloat, GLfloat))                       \
    ROW(void, glTexEnvi, (GLenum, GLenum, GLint))                                       \
    ROW(void, glTexImage2D,                                                             \
        (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*)) \
    ROW(void, glTexParameteri, (GLenum, GLenum, GLint))                                 \
    ROW(void, glVertex2f, (GLfloat, GLfloat))                                           \
    ROW(void, glViewport, (GLint, GLint, GLsizei, GLsizei))

namespace yGL {

#define YGL_DECLARE_ROW(ret, name, params) extern ret(APIENTRY* name) params;
YGL_GL_TABLE(YGL_DECLARE_ROW)
#undef YGL_DECLARE_ROW

// A row of the entry table: where the resolved address goes, the entry
// point's name, a built-in implementation (platforms without a library),
// and the kind (kGLKindGL; the platforms number their own kinds above it).
// The table ends with a row whose name is null.
constexpr int kGLKindGL = 0;

struct GLEntryPoint {
    void* address;  // points at the typed function pointer
    const char* name;
    void* builtIn;
    int kind;
};

extern GLEntryPoint GLEntryPoints[];

// Opens the GL library (an earlier one is closed first) and resolves the
// table; null: the platform's default name. Sets the error text on failure.
bool LoadGLLibrary(const char* name);
void UnloadGLLibrary();
bool IsGLLibraryLoaded();
const char* GetGLLibraryName();  // of the last load

}  // namespace yGL
