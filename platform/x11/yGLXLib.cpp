// The Linux GL entry table and its loader: libGL opened with dlopen, every
// GL and GLX row resolved with dlsym.
#include "platform/x11/yGLXLib.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>

#include "lib/base/yError.h"
#include "platform/x11/yX11Lib.h"

namespace yGL {

#define YGL_DEFINE_ROW(ret, name, params) ret(*name) params = nullptr;
YGL_GLX_TABLE(YGL_DEFINE_ROW)
#undef YGL_DEFINE_ROW

#define YGL_GL_ROW(ret, name, params) {reinterpret_cast<void*>(&name), #name, nullptr, kGLKindGL},
#define YGL_GLX_ROW(ret, name, params) {reinterpret_cast<void*>(&name), #name, nullptr, kGLKindGLX},
GLEntryPoint GLEntryPoints[] = {YGL_GL_TABLE(YGL_GL_ROW)
                                    YGL_GLX_TABLE(YGL_GLX_ROW){nullptr, nullptr, nullptr, 0}};
#undef YGL_GL_ROW
#undef YGL_GLX_ROW

namespace {

void* handle = nullptr;
char fileName[512] = "libGL.so";

const char* DlError()
{
    const char* e = dlerror();
    return e ? e : "unknown error";
}

void ClearRows()
{
    for (GLEntryPoint* row = GLEntryPoints; row->name; ++row) {
        void* none = nullptr;
        std::memcpy(row->address, &none, sizeof none);
    }
}

}  // namespace

bool LoadGLLibrary(const char* name)
{
    UnloadGLLibrary();
    snprintf(fileName, sizeof fileName, "%s", name ? name : kGLDefaultLibrary);
    // libX11 and libXext first, with global symbols, so that libGL binds to
    // the same copies as the layer.
    yX11::LoadX11Library();
    yX11::LoadXextLibrary();
    void* h = dlopen(fileName, RTLD_NOW | RTLD_GLOBAL);
    if (!h && !name) {
        snprintf(fileName, sizeof fileName, "%s", kGLRuntimeLibrary);
        h = dlopen(fileName, RTLD_NOW | RTLD_GLOBAL);
    }
    if (!h) {
        SetErrorF("can not open %s (%s)\n", fileName, DlError());
        return false;
    }
    for (GLEntryPoint* row = GLEntryPoints; row->name; ++row) {
        if (row->kind >= kGLKindBuiltIn)
            continue;
        dlerror();
        void* address = dlsym(h, row->name);
        if (!address) {
            SetErrorF("can not link %s (%s)\n", fileName, DlError());
            dlclose(h);
            ClearRows();
            return false;
        }
        // The row's slot is a function pointer; store the object address in it.
        std::memcpy(row->address, &address, sizeof address);
    }
    handle = h;
    return true;
}

void KeepModulesMapped()
{
#ifdef __SANITIZE_ADDRESS__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                if (void* h = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(h);
            return 0;
        },
        nullptr);
#endif
}

void UnloadGLLibrary()
{
    if (!handle)
        return;
    KeepModulesMapped();
    dlclose(handle);
    handle = nullptr;
    ClearRows();
}

bool IsGLLibraryLoaded()
{
    return handle != nullptr;
}
const char* GetGLLibraryName()
{
    return fileName;
}

}  // namespace yGL
