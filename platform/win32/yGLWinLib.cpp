// The Windows GL entry table and its loader: a DLL opened with LoadLibraryA
// and every GL and WGL row resolved with GetProcAddress, or the built-in
// subset over Direct3D for "ygld3d".
#include "platform/win32/yGLWinLib.h"

#include <cstdio>
#include <cstring>

#include "lib/base/yError.h"
#include "platform/win32/yGLD3D.h"

namespace yGL {

#define YGL_DEFINE_ROW(ret, name, params) ret(APIENTRY* name) params = nullptr;
YGL_GLD3D_TABLE(YGL_DEFINE_ROW)
YGL_WGL_TABLE(YGL_DEFINE_ROW)
#undef YGL_DEFINE_ROW

#define YGL_GL_ROW(ret, name, params) \
    {reinterpret_cast<void*>(&name), #name, reinterpret_cast<void*>(&yGLD3D::name), kGLKindGL},
#define YGL_GLD3D_ROW(ret, name, params) \
    {reinterpret_cast<void*>(&name), #name, reinterpret_cast<void*>(&yGLD3D::name), kGLKindBuiltIn},
#define YGL_WGL_ROW(ret, name, params) {reinterpret_cast<void*>(&name), #name, nullptr, kGLKindWGL},
GLEntryPoint GLEntryPoints[] = {YGL_GL_TABLE(YGL_GL_ROW) YGL_GLD3D_TABLE(YGL_GLD3D_ROW)
                                    YGL_WGL_TABLE(YGL_WGL_ROW){nullptr, nullptr, nullptr, 0}};
#undef YGL_GL_ROW
#undef YGL_GLD3D_ROW
#undef YGL_WGL_ROW

namespace {

// At most one of handle and builtIn is set: handle for an opened DLL, builtIn for the subset. With
// neither set, nothing is loaded.
HMODULE handle = nullptr;
bool builtIn = false;
char fileName[512] = "OPENGL32.DLL";

void ClearRows()
{
    // The closing row has a null name, which ends this walk and the loops in LoadGLLibrary.
    for (GLEntryPoint* row = GLEntryPoints; row->name; ++row) {
        void* none = nullptr;
        std::memcpy(row->address, &none, sizeof none);
    }
}

void SetRow(GLEntryPoint* row, void* address)
{
    // The row's slot is a function pointer of the same size.
    std::memcpy(row->address, &address, sizeof address);
}

}  // namespace

bool LoadGLLibrary(const char* name)
{
    // Dropping the previous library first means a failed load leaves nothing loaded and the rows
    // null.
    UnloadGLLibrary();
    // A null name picks the default. Names over 511 characters are cut, and the name stays
    // readable after a failed load.
    snprintf(fileName, sizeof fileName, "%s", name ? name : kGLDefaultLibrary);
    if (strcmp(fileName, kGLBuiltInLibrary) == 0) {
        for (GLEntryPoint* row = GLEntryPoints; row->name; ++row) {
            // WGL rows have no built-in address and keep the null that UnloadGLLibrary gave them.
            if (row->kind != kGLKindWGL)
                SetRow(row, row->builtIn);
        }
        builtIn = true;
        return true;
    }
    HMODULE h = LoadLibraryA(fileName);
    if (!h) {
        SetErrorF("can not open %s\n", fileName);
        return false;
    }
    for (GLEntryPoint* row = GLEntryPoints; row->name; ++row) {
        // These context functions exist only in the subset, so looking them up in a DLL would fail
        // the whole load.
        if (row->kind == kGLKindBuiltIn)
            continue;
        FARPROC address = GetProcAddress(h, row->name);
        if (!address) {
            // One missing function rejects the library. Rows already filled point into the DLL
            // being freed, so they are cleared too.
            SetErrorF("can not link %s\n", fileName);
            FreeLibrary(h);
            ClearRows();
            return false;
        }
        SetRow(row, reinterpret_cast<void*>(address));
    }
    // The handle is kept only once every needed row has resolved.
    handle = h;
    return true;
}

void UnloadGLLibrary()
{
    if (handle)
        FreeLibrary(handle);
    handle = nullptr;
    builtIn = false;
    ClearRows();
}

bool IsGLLibraryLoaded()
{
    return handle != nullptr || builtIn;
}

bool IsGLBuiltIn()
{
    return builtIn;
}

const char* GetGLLibraryName()
{
    return fileName;
}

}  // namespace yGL
