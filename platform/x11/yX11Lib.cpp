/*
 * Opens the X libraries with dlopen at run time and fills the typed pointers that the rest of the
 * layer calls like Xlib functions. The header's row lists are expanded twice here: once to define
 * the pointers as null, once to build tables that pair each pointer's address with its name. Load
 * walks such a table and records the handle only after every row has resolved, so the pointers may
 * be called only once their loader has returned true.
 */
#include "platform/x11/yX11Lib.h"

#include <dlfcn.h>

#include <cstring>

#include "lib/base/yError.h"

namespace yX11 {

#define YX11_DEFINE_ROW(ret, name, params) ret(*name) params = nullptr;
YX11_X11_TABLE(YX11_DEFINE_ROW)
YX11_XEXT_TABLE(YX11_DEFINE_ROW)
YX11_XF86VM_TABLE(YX11_DEFINE_ROW)
#undef YX11_DEFINE_ROW

namespace {

// A row: where the resolved address goes, and the entry point's name. The
// table ends with a null name.
struct LibRow {
    void* address;  // points at the typed function pointer
    const char* name;
};

#define YX11_TABLE_ROW(ret, name, params) {reinterpret_cast<void*>(&name), #name},
LibRow x11Rows[] = {YX11_X11_TABLE(YX11_TABLE_ROW){nullptr, nullptr}};
LibRow xextRows[] = {YX11_XEXT_TABLE(YX11_TABLE_ROW){nullptr, nullptr}};
LibRow xf86vmRows[] = {YX11_XF86VM_TABLE(YX11_TABLE_ROW){nullptr, nullptr}};
#undef YX11_TABLE_ROW

struct Library {
    const char* fileName;
    void* handle;
    LibRow* rows;
};

Library x11Library = {"libX11.so.6", nullptr, x11Rows};
Library xextLibrary = {"libXext.so.6", nullptr, xextRows};
Library xf86vmLibrary = {"libXxf86vm.so.1", nullptr, xf86vmRows};

const char* DlError()
{
    const char* e = dlerror();
    return e ? e : "unknown error";
}

bool Load(Library* lib)
{
    if (lib->handle)
        return true;
    // RTLD_NOW makes a library with unresolved symbols fail here rather than at a later call;
    // RTLD_GLOBAL offers its symbols to libraries opened afterwards.
    void* handle = dlopen(lib->fileName, RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        SetErrorF("can not open %s (%s)", lib->fileName, DlError());
        return false;
    }
    for (LibRow* row = lib->rows; row->name; ++row) {
        // Clears any older error, so that the text DlError reports belongs to this lookup.
        dlerror();
        void* address = dlsym(handle, row->name);
        if (!address) {
            SetErrorF("can not link %s (%s)", lib->fileName, DlError());
            dlclose(handle);
            return false;
        }
        // The row's slot is a function pointer; store the object address in it.
        std::memcpy(row->address, &address, sizeof address);
    }
    lib->handle = handle;
    return true;
}

}  // namespace

bool LoadX11Library()
{
    return Load(&x11Library);
}
bool LoadXextLibrary()
{
    return Load(&xextLibrary);
}
bool LoadXf86vmLibrary()
{
    return Load(&xf86vmLibrary);
}

void SetX11LibraryName(const char* name)
{
    x11Library.fileName = name;
}
void SetXextLibraryName(const char* name)
{
    xextLibrary.fileName = name;
}
void SetXf86vmLibraryName(const char* name)
{
    xf86vmLibrary.fileName = name;
}

}  // namespace yX11
