// Entry points of the libraries the Windows layer loads at run time by file
// name. Each table is one list of rows in the order the loader resolves them;
// the lists declare the typed pointers (in namespace yMSWIO, so calls read
// like the plain API) and drive the one loader of this platform.
#pragma once

#include <ddraw.h>
#include <windows.h>

// ROW(return type, name, parameter list)
#define YMSWIO_DDRAW_TABLE(ROW) ROW(HRESULT, DirectDrawCreate, (GUID*, LPDIRECTDRAW*, IUnknown*))

#define YMSWIO_UXTHEME_TABLE(ROW) ROW(void, SetThemeAppProperties, (DWORD))

namespace yMSWIO {

#define YMSWIO_DECLARE_ROW(ret, name, params) extern ret(WINAPI* name) params;
YMSWIO_DDRAW_TABLE(YMSWIO_DECLARE_ROW)
YMSWIO_UXTHEME_TABLE(YMSWIO_DECLARE_ROW)
#undef YMSWIO_DECLARE_ROW

// A row: where the resolved address goes, and the entry point's name. A
// table ends with a null name.
struct WinLibRow {
    void* address;  // points at the typed function pointer
    const char* name;
};

struct WinLibrary {
    const char* fileName;
    HMODULE handle;
    WinLibRow* rows;
};

enum WinLoadResult {
    kLoaded,
    kLibraryMissing,
    kEntryMissing,  // the library is freed again
};

// Opens the library once (later calls give kLoaded at once) and resolves
// every row; *missing (may be null) names the first row that failed.
WinLoadResult LoadWinLibrary(WinLibrary* lib, const char** missing);
// Frees the library and clears its rows.
void FreeWinLibrary(WinLibrary* lib);

extern WinLibrary ddrawLibrary;    // "DDRAW.DLL"
extern WinLibrary uxthemeLibrary;  // "UXTHEME.DLL"

}  // namespace yMSWIO
