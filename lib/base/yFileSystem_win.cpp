// varnelo-win's file-system operations: native paths with '\' and lower-case
// names, and the Win32 calls behind the operations of yPath.h.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
// windows.h names its own GetCurrentDirectory.
#undef GetCurrentDirectory

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "lib/base/yPath.h"

namespace {
// The native form: '\' separators, lower case, a drive as its root.
struct NativePath {
    char text[MAX_PATH];
    bool ok;
    explicit NativePath(const char* path) : ok(PathToNative(text, sizeof text, path, true)) {}
};

// A drive letter with a colon, alone or followed by one separator.
bool IsDriveRoot(const char* native)
{
    bool letter = (native[0] >= 'a' && native[0] <= 'z') || (native[0] >= 'A' && native[0] <= 'Z');
    return letter && native[1] == ':' && (native[2] == 0 || (native[2] == '\\' && native[3] == 0));
}

// The system's text for an error code, on one line.
const char* SystemErrorText(DWORD code)
{
    static char text[256];
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == '.'))
        n--;
    if (n == 0)
        snprintf(text, sizeof text, "error %lu", static_cast<unsigned long>(code));
    else
        text[n] = 0;
    return text;
}

bool FindFile(const char* native, WIN32_FIND_DATAA* data)
{
    HANDLE h = FindFirstFileA(native, data);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FindClose(h);
    return true;
}

bool Stat(const char* native, struct _stat64* st)
{
    return _stat64(native, st) == 0;
}
}  // namespace

bool FileExists(const char* path)
{
    NativePath native(path);
    return native.ok && (IsDriveRoot(native.text) || _access(native.text, 0) == 0);
}

bool IsDirectory(const char* path)
{
    NativePath native(path);
    struct _stat64 st;
    return native.ok &&
           (IsDriveRoot(native.text) || (Stat(native.text, &st) && (st.st_mode & _S_IFDIR)));
}

bool IsRegularFile(const char* path)
{
    NativePath native(path);
    struct _stat64 st;
    return native.ok && !IsDriveRoot(native.text) && Stat(native.text, &st) &&
           (st.st_mode & _S_IFREG);
}

bool IsHiddenName(const char* path)
{
    NativePath native(path);
    if (!native.ok)
        return false;
    DWORD attributes = GetFileAttributesA(native.text);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN);
}

bool GetFileTime(const char* path, yFileTime* out)
{
    NativePath native(path);
    if (!native.ok)
        return false;
    WIN32_FIND_DATAA data;
    if (!FindFile(native.text, &data)) {
        SetErrorF("obtaining file time failed: %s\n", native.text);
        return false;
    }
    // The time is kept in local time, as on Linux.
    FILETIME local;
    SYSTEMTIME t;
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
        !FileTimeToSystemTime(&local, &t)) {
        SetError("converting file time to system time failed\n");
        return false;
    }
    out->year = uint16_t(t.wYear);
    out->month = uint8_t(t.wMonth);
    out->day = uint8_t(t.wDay);
    out->hour = uint8_t(t.wHour);
    out->minute = uint8_t(t.wMinute);
    out->second = uint8_t(t.wSecond);
    out->reserved = 0;
    return true;
}

bool QueryFileSize(const char* path, uint32_t* size)
{
    NativePath native(path);
    if (!native.ok)
        return false;
    WIN32_FIND_DATAA data;
    // A size that does not fit 32 bits is refused rather than cut.
    if (!FindFile(native.text, &data) || data.nFileSizeHigh != 0) {
        SetErrorF("obtaining file size failed: %s\n", native.text);
        return false;
    }
    *size = data.nFileSizeLow;
    return true;
}

bool ChangeDirectory(const char* path)
{
    if (!path[0])
        return true;
    NativePath native(path);
    if (!native.ok)
        return false;
    if (!SetCurrentDirectoryA(native.text)) {
        SetErrorF("no such directory %s\n", native.text);
        return false;
    }
    return true;
}

bool GetCurrentDirectory(char* buf, size_t capacity)
{
    DWORD size = capacity > MAX_PATH ? MAX_PATH : DWORD(capacity);
    // The result counts without the NUL; a folder that does not fit gives
    // the size it needs instead.
    DWORD n = GetCurrentDirectoryA(size, buf);
    if (n == 0 || n >= size) {
        if (capacity > 0)
            buf[0] = 0;
        SetError("failed to get current directory\n");
        return false;
    }
    return true;
}

// Kept out of line so that the recursion holds no path buffer in its frames.
__attribute__((noinline)) static bool MakeDirectory(const char* path)
{
    NativePath native(path);
    if (!native.ok)
        return false;
    if (!CreateDirectoryA(native.text, nullptr)) {
        SetErrorF("failed to create directory \"%s\": %s\n", native.text,
                  SystemErrorText(GetLastError()));
        return false;
    }
    return true;
}

__attribute__((noinline)) static bool ParentOf(const char* path, char** parent)
{
    size_t n = strlen(path);
    *parent = static_cast<char*>(malloc(n + 4));
    if (!*parent) {
        OutOfMemory();
        return false;
    }
    memcpy(*parent, path, n + 1);
    return PathCombine(*parent, n + 4, "..", true);
}

bool CreateDirectoryPath(const char* path)
{
    // The empty path (the parent of a one-component relative path) is the
    // current directory; a drive root always exists.
    if (!path[0] || FileExists(path))
        return true;
    if (strlen(path) >= MAX_PATH) {
        SetErrorF("path too long: %s\n", path);
        return false;
    }
    char* parent;
    if (!ParentOf(path, &parent)) {
        free(parent);
        return false;
    }
    bool ok = strcmp(parent, path) == 0 || CreateDirectoryPath(parent);
    free(parent);
    return ok && MakeDirectory(path);
}

// WinMain passes the module's full path as argv0.
bool GetExecutablePath(char* out, size_t capacity, const char* argv0)
{
    if (!argv0 || strlen(argv0) >= capacity) {
        SetError("failed to get path of executable\n");
        return false;
    }
    memcpy(out, argv0, strlen(argv0) + 1);
    return true;
}

void GetTempDirectory(char* buf, size_t capacity)
{
    if (capacity == 0)
        return;
    const char* folder = getenv("TEMP");
    if (!folder || !folder[0])
        folder = getenv("TMP");
    if (folder && folder[0] && strlen(folder) < capacity) {
        memcpy(buf, folder, strlen(folder) + 1);
        return;
    }
    if (!GetCurrentDirectory(buf, capacity))
        buf[0] = 0;
}

int CreateTempFile(char* dst, size_t capacity, const char* suffix, const char* folder)
{
    char base[MAX_PATH];
    if (folder) {
        if (strlen(folder) >= sizeof base) {
            SetErrorF("path too long: %s\n", folder);
            return -1;
        }
        memcpy(base, folder, strlen(folder) + 1);
    } else {
        GetTempDirectory(base, sizeof base);
    }
    for (int tries = 0; tries < 36 * 36 * 36 * 36; tries++) {
        if (!MakeTempFileName(dst, capacity, suffix, base))
            return -1;
        NativePath native(dst);
        if (!native.ok)
            return -1;
        // _O_EXCL: a name made meanwhile is never opened; the next is tried.
        int fd = _open(native.text, _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            SetErrorF("creating temporary file %s failed (%s)\n", native.text, strerror(errno));
            return -1;
        }
    }
    SetErrorF("no free temporary file name in %s\n", base);
    return -1;
}

// rename() does not replace an existing file here, and deleting first would
// leave no file at all when the rename then fails.
bool MoveFileReplacing(const char* from, const char* to)
{
    NativePath nativeFrom(from), nativeTo(to);
    if (!nativeFrom.ok || !nativeTo.ok)
        return false;
    if (!MoveFileExA(nativeFrom.text, nativeTo.text,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        SetErrorF("can not write to %s (%s)\n", nativeTo.text, SystemErrorText(GetLastError()));
        return false;
    }
    return true;
}

bool yDirectory::Read(const char* folder, bool withSizes)
{
    Clear();
    if (strlen(folder) >= sizeof path) {
        SetErrorF("path too long: %s\n", folder);
        return false;
    }
    memmove(path, folder, strlen(folder) + 1);

    NativePath native(path);
    char pattern[MAX_PATH + 4];
    if (!native.ok)
        return false;
    size_t n = strlen(native.text);
    snprintf(pattern, sizeof pattern, "%s%s*.*", native.text,
             (n > 0 && native.text[n - 1] == '\\') ? "" : "\\");
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) {
        SetErrorF("reading directory %s failed (%s)\n", native.text,
                  SystemErrorText(GetLastError()));
        return false;
    }
    bool ok = true;
    do {
        if (strcmp(data.cFileName, ".") == 0 || strcmp(data.cFileName, "..") == 0)
            continue;
        auto* entry = new (std::nothrow) yDirEntry;
        if (!entry) {
            OutOfMemory();
            ok = false;
            break;
        }
        // Find data names fit MAX_PATH, and so the entry.
        snprintf(entry->name, sizeof entry->name, "%s", data.cFileName);
        // The entry keeps 32 bits; a larger file shows the largest size.
        entry->size = !withSizes ? 0 : data.nFileSizeHigh ? UINT32_MAX : data.nFileSizeLow;
        entries.Append(entry);
    } while (FindNextFileA(h, &data));
    if (ok && GetLastError() != ERROR_NO_MORE_FILES) {
        SetErrorF("reading directory %s failed (%s)\n", native.text,
                  SystemErrorText(GetLastError()));
        ok = false;
    }
    FindClose(h);
    if (!ok)
        Clear();
    return ok;
}

bool yDirectory::ReadRoots()
{
    Clear();
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; i++) {
        if (!(drives & (1u << i)))
            continue;
        auto* entry = new (std::nothrow) yDirEntry;
        if (!entry) {
            OutOfMemory();
            Clear();
            return false;
        }
        snprintf(entry->name, sizeof entry->name, "%c:\\", 'a' + i);
        entry->size = 0;
        entries.Append(entry);
    }
    path[0] = 0;
    return true;
}
