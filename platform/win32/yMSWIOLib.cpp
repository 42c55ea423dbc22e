/*
 * Resolves library entry points at run time into typed function pointers. The row tables are
 * expanded twice, once to define the pointers and once to list their addresses and names, so both
 * stay in step. A library is either fully resolved with its handle set, or has null pointers and
 * no handle.
 */
#include "platform/win32/yMSWIOLib.h"

#include <cstring>

namespace yMSWIO {

#define YMSWIO_DEFINE_ROW(ret, name, params) ret(WINAPI* name) params = nullptr;
YMSWIO_DDRAW_TABLE(YMSWIO_DEFINE_ROW)
YMSWIO_UXTHEME_TABLE(YMSWIO_DEFINE_ROW)
#undef YMSWIO_DEFINE_ROW

namespace {

#define YMSWIO_TABLE_ROW(ret, name, params) {reinterpret_cast<void*>(&name), #name},
WinLibRow ddrawRows[] = {YMSWIO_DDRAW_TABLE(YMSWIO_TABLE_ROW){nullptr, nullptr}};
WinLibRow uxthemeRows[] = {YMSWIO_UXTHEME_TABLE(YMSWIO_TABLE_ROW){nullptr, nullptr}};
#undef YMSWIO_TABLE_ROW

void ClearRows(WinLibRow* rows)
{
    for (WinLibRow* row = rows; row->name; ++row) {
        FARPROC none = nullptr;
        std::memcpy(row->address, &none, sizeof none);
    }
}

}  // namespace

WinLibrary ddrawLibrary = {"DDRAW.DLL", nullptr, ddrawRows};
WinLibrary uxthemeLibrary = {"UXTHEME.DLL", nullptr, uxthemeRows};

WinLoadResult LoadWinLibrary(WinLibrary* lib, const char** missing)
{
    if (missing)
        *missing = nullptr;
    if (lib->handle)
        return kLoaded;
    HMODULE handle = LoadLibraryA(lib->fileName);
    if (!handle)
        return kLibraryMissing;
    for (WinLibRow* row = lib->rows; row->name; ++row) {
        FARPROC address = GetProcAddress(handle, row->name);
        if (!address) {
            if (missing)
                *missing = row->name;
            // Rows before the missing one already point into the library, so they are cleared
            // before it is freed.
            ClearRows(lib->rows);
            FreeLibrary(handle);
            return kEntryMissing;
        }
        // The row's slot is a typed function pointer of the same size.
        std::memcpy(row->address, &address, sizeof address);
    }
    // Stored only after every row is resolved, because a set handle makes later calls return
    // kLoaded without looking.
    lib->handle = handle;
    return kLoaded;
}

void FreeWinLibrary(WinLibrary* lib)
{
    if (!lib->handle)
        return;
    ClearRows(lib->rows);
    FreeLibrary(lib->handle);
    lib->handle = nullptr;
}

}  // namespace yMSWIO
