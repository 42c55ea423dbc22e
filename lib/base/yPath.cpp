#include "lib/base/yPath.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "lib/base/yError.h"

namespace {
// Windows paths may begin with a drive prefix (a letter and a colon), which
// counts as a root; the native separator is '\\' there.
#ifdef _WIN32
constexpr bool kDrivePaths = true;
#else
constexpr bool kDrivePaths = false;
#endif

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

size_t DrivePrefix(const char* s)
{
    bool letter = (s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z');
    return kDrivePaths && letter && s[1] == ':' ? 2 : 0;
}

void PathTooLong(const char* path)
{
    SetErrorF("path too long: %s\n", path);
}

// Copies src (any length, may overlap dst) into dst when it fits.
bool CopyPath(char* dst, size_t capacity, const char* src)
{
    size_t n = strlen(src);
    if (n >= capacity) {
        PathTooLong(src);
        return false;
    }
    memmove(dst, src, n + 1);
    return true;
}

// Normalises a path in place; the output never runs ahead of the input.
void NormalizeInPlace(char* s)
{
    size_t r = DrivePrefix(s), w = r;
    if (IsSeparator(s[r])) {
        w = ++r;
    }
    const size_t root = w;
    while (s[r]) {
        if (IsSeparator(s[r])) {  // runs of separators collapse to one
            r++;
            continue;
        }
        size_t start = r;
        while (s[r] && !IsSeparator(s[r]))
            r++;
        size_t len = r - start;
        bool hasSeparator = s[r] != 0;
        if (hasSeparator)
            r++;
        if (len == 1 && s[start] == '.')
            continue;
        if (len == 2 && s[start] == '.' && s[start + 1] == '.') {
            if (w > root) {
                // Every component written so far ends with its separator.
                size_t p = w - 1;
                while (p > root && !IsSeparator(s[p - 1]))
                    p--;
                bool previousIsUp = (w - 1 - p == 2) && s[p] == '.' && s[p + 1] == '.';
                if (!previousIsUp) {
                    w = p;
                    continue;
                }
            } else if (root) {
                continue;  // the root is never removed
            }
        }
        size_t copy = len + (hasSeparator ? 1 : 0);
        memmove(s + w, s + start, copy);
        w += copy;
    }
    // The separator of a root stays (/, C:\\).
    if (w >= 2 && w > root && IsSeparator(s[w - 1]))
        w--;
    s[w] = 0;
}

// base combined with src (src replaces it when absolute), in a new buffer.
char* CombineAlloc(const char* base, const char* src, bool normalize)
{
    // An absolute src replaces base; one that begins with a separator keeps
    // base's drive.
    size_t baseLen = DrivePrefix(src) ? 0 : IsSeparator(src[0]) ? DrivePrefix(base) : strlen(base);
    size_t srcLen = strlen(src);
    char* s = static_cast<char*>(malloc(baseLen + srcLen + 2));
    if (!s) {
        OutOfMemory();
        return nullptr;
    }
    memcpy(s, base, baseLen);
    size_t n = baseLen;
    if (n > 0 && !IsSeparator(s[n - 1]) && !IsSeparator(src[0]))
        s[n++] = '/';
    memcpy(s + n, src, srcLen + 1);
    if (normalize)
        NormalizeInPlace(s);
    return s;
}

bool CopyOut(char* dst, size_t capacity, char* s)
{
    bool ok = CopyPath(dst, capacity, s);
    free(s);
    return ok;
}

#ifndef _WIN32  // the Windows bodies: yFileSystem_win.cpp
// The native form of a path for system calls.
struct NativePath {
    char text[PATH_MAX];
    bool ok;
    explicit NativePath(const char* path) : ok(PathToNative(text, sizeof text, path, false)) {}
};

bool Stat(const char* native, struct stat* st)
{
    return stat(native, st) == 0;
}

bool Executable(const char* path)
{
    return access(path, X_OK) == 0;
}
#endif

// The counter's name; its last four characters count in 0-9, a-z.
char tempName[] = "ytmp0000";
constexpr long kTempNames = 36L * 36 * 36 * 36;

void AdvanceTempName()
{
    for (int i = 7; i >= 4; i--) {
        char& c = tempName[i];
        if (c >= '0' && c <= '8') {
            c++;
            return;
        }
        if (c == '9') {
            c = 'a';
            return;
        }
        if (c >= 'a' && c <= 'y') {
            c++;
            return;
        }
        c = '0';  // 'z' carries to the character before
    }
}
}  // namespace

const char* PathFileName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; p++) {
        bool ends = IsSeparator(p[0]) || (kDrivePaths && p[0] == ':');
        if (ends && p[1] && !IsSeparator(p[1]))
            name = p + 1;
    }
    return name;
}

const char* PathExtension(const char* path)
{
    const char* name = PathFileName(path);
    const char* dot = nullptr;
    for (const char* p = name + 1; *name && *p; p++) {
        if (*p == '.')
            dot = p;
    }
    return dot ? dot : name + strlen(name);
}

char* PathAppend(char* path, size_t capacity, const char* component)
{
    size_t n = strlen(path);
    size_t separator = (n > 0 && !IsSeparator(path[n - 1])) ? 1 : 0;
    size_t len = strlen(component);
    if (n + separator + len >= capacity) {
        SetErrorF("path too long: %s/%s\n", path, component);
        return nullptr;
    }
    memmove(path + n + separator, component, len + 1);
    if (separator)
        path[n] = '/';
    return path + n + separator;
}

bool PathNormalize(char* dst, size_t capacity, const char* src)
{
    if (!src)
        src = dst;
    char* s = strdup(src);
    if (!s) {
        OutOfMemory();
        return false;
    }
    NormalizeInPlace(s);
    return CopyOut(dst, capacity, s);
}

bool PathCombine(char* dst, size_t capacity, const char* src, bool normalize)
{
    char* s = CombineAlloc(dst, src, normalize);
    return s && CopyOut(dst, capacity, s);
}

bool MakeAbsolutePath(char* dst, size_t capacity, const char* src, bool normalize)
{
    char cwd[PATH_MAX];
    if (!GetCurrentDirectory(cwd, sizeof cwd))
        return false;
    char* s = CombineAlloc(cwd, src ? src : dst, normalize);
    return s && CopyOut(dst, capacity, s);
}

bool PathToNative(char* dst, size_t capacity, const char* src, bool lowerCase)
{
    if (!src)
        src = dst;
    const char native = kDrivePaths ? '\\' : '/';
    // Windows: a ':' not followed by a separator gets one, so the result may
    // grow; it is built apart and copied when it fits.
    size_t n = strlen(src);
    char* s = static_cast<char*>(malloc(2 * n + 1));
    if (!s) {
        OutOfMemory();
        return false;
    }
    size_t w = 0;
    for (size_t i = 0; i < n; i++) {
        char c = src[i];
        if (IsSeparator(c))
            c = native;
        else if (kDrivePaths && lowerCase && c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        s[w++] = c;
        if (kDrivePaths && c == ':' && !IsSeparator(src[i + 1]))
            s[w++] = native;
    }
    // A final separator goes, unless it is the root's (/, \\, C:\\).
    if (w > 1 && s[w - 1] == native && !(kDrivePaths && s[w - 2] == ':'))
        w--;
    s[w] = 0;
    if (w >= capacity) {
        free(s);
        PathTooLong(src);
        return false;
    }
    memcpy(dst, s, w + 1);
    free(s);
    return true;
}

#ifndef _WIN32
bool FileExists(const char* path)
{
    NativePath native(path);
    return native.ok && access(native.text, F_OK) == 0;
}

bool IsDirectory(const char* path)
{
    NativePath native(path);
    struct stat st;
    return native.ok && Stat(native.text, &st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const char* path)
{
    NativePath native(path);
    struct stat st;
    return native.ok && Stat(native.text, &st) && S_ISREG(st.st_mode);
}

bool IsHiddenName(const char* path)
{
    const char* name = PathFileName(path);
    if (name[0] != '.')
        return false;
    // "." and "..", each also with separators behind, are not hidden.
    const char* p = name + ((name[1] == '.') ? 2 : 1);
    while (IsSeparator(*p))
        p++;
    return *p != 0;
}

bool GetFileTime(const char* path, yFileTime* out)
{
    NativePath native(path);
    if (!native.ok)
        return false;
    struct stat st;
    struct tm local;
    if (!Stat(native.text, &st)) {
        SetErrorF("obtaining file time failed: %s (%s)\n", native.text, strerror(errno));
        return false;
    }
    if (!localtime_r(&st.st_mtime, &local)) {
        SetErrorF("obtaining file time failed: %s (%s)\n", native.text, strerror(EOVERFLOW));
        return false;
    }
    out->year = uint16_t(local.tm_year + 1900);
    out->month = uint8_t(local.tm_mon + 1);
    out->day = uint8_t(local.tm_mday);
    out->hour = uint8_t(local.tm_hour);
    out->minute = uint8_t(local.tm_min);
    out->second = uint8_t(local.tm_sec);
    out->reserved = 0;
    return true;
}

bool QueryFileSize(const char* path, uint32_t* size)
{
    NativePath native(path);
    if (!native.ok)
        return false;
    struct stat st;
    if (!Stat(native.text, &st)) {
        SetErrorF("obtaining file size failed: %s (%s)\n", native.text, strerror(errno));
        return false;
    }
    // A size that does not fit 32 bits is refused rather than cut.
    if (uint64_t(st.st_size) > UINT32_MAX) {
        SetErrorF("obtaining file size failed: %s (%s)\n", native.text, strerror(EFBIG));
        return false;
    }
    *size = uint32_t(st.st_size);
    return true;
}

bool ChangeDirectory(const char* path)
{
    if (!path[0])
        return true;
    NativePath native(path);
    if (!native.ok)
        return false;
    if (chdir(native.text) != 0) {
        SetErrorF("directory %s not accessible (%s)\n", native.text, strerror(errno));
        return false;
    }
    return true;
}

bool GetCurrentDirectory(char* buf, size_t capacity)
{
    // getcwd is bounded: a folder whose path does not fit fails with ERANGE.
    if (!getcwd(buf, capacity)) {
        SetErrorF("failed to get current directory (%s)\n", strerror(errno));
        return false;
    }
    return true;
}

// Kept out of line so that the recursion below holds no path buffer in
// its frames (a long path may nest deeply).
__attribute__((noinline)) static bool MakeDirectory(const char* path)
{
    NativePath native(path);
    if (!native.ok)
        return false;
    if (mkdir(native.text, 0777) != 0) {
        SetErrorF("failed to create directory \"%s\": %s\n", native.text, strerror(errno));
        return false;
    }
    return true;
}

__attribute__((noinline)) static bool PathExists(const char* path)
{
    return FileExists(path);
}

bool CreateDirectoryPath(const char* path)
{
    // The empty path (the parent of a one-component relative path) is the
    // current directory.
    if (!path[0] || PathExists(path))
        return true;
    if (strlen(path) >= PATH_MAX) {
        PathTooLong(path);
        return false;
    }
    char* parent = CombineAlloc(path, "..", true);
    if (!parent)
        return false;
    bool ok = CreateDirectoryPath(parent);
    free(parent);
    return ok && MakeDirectory(path);
}

bool GetExecutablePath(char* out, size_t capacity, const char* argv0)
{
    // realpath writes up to PATH_MAX bytes; the result is copied only when
    // it fits the caller's buffer.
    char resolved[PATH_MAX];
    char link[64];
    snprintf(link, sizeof link, "/proc/%d/exe", int(getpid()));
    const char* found = nullptr;
    if (realpath(link, resolved) && strcmp(resolved, link) != 0 && Executable(resolved))
        found = resolved;
    if (!found && argv0 && realpath(argv0, resolved) && Executable(resolved))
        found = resolved;
    const char* underscore = getenv("_");
    if (!found && underscore && realpath(underscore, resolved) && Executable(resolved))
        found = resolved;
    if (!found)
        found = argv0;
    if (!found || strlen(found) >= capacity) {
        SetError("failed to get path of executable\n");
        return false;
    }
    memcpy(out, found, strlen(found) + 1);
    return true;
}

void GetTempDirectory(char* buf, size_t capacity)
{
    if (capacity > 0 && !CopyPath(buf, capacity, "/tmp"))
        buf[0] = 0;
}

bool MoveFileReplacing(const char* from, const char* to)
{
    NativePath nativeFrom(from), nativeTo(to);
    if (!nativeFrom.ok || !nativeTo.ok)
        return false;
    if (rename(nativeFrom.text, nativeTo.text) != 0) {
        SetErrorF("can not write to %s (%s)\n", nativeTo.text, strerror(errno));
        return false;
    }
    return true;
}
#endif

void SetTempNameCounter(const char* digits)
{
    for (int i = 0; i < 4; i++) {
        char c = digits[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return;
    }
    memcpy(tempName + 4, digits, 4);
}

int MakeTempFileName(char* dst, size_t capacity, const char* suffix, const char* folder)
{
    char temp[kPathSize];
    if (!folder) {
        GetTempDirectory(temp, sizeof temp);
        folder = temp;
    }
    if (!CopyPath(dst, capacity, folder))
        return 0;
    if (!suffix)
        suffix = ".tmp";
    size_t folderLength = strlen(dst);
    char candidate[kPathSize];
    // Every name of the counter is tried at most once.
    for (long tries = 0; tries < kTempNames; tries++) {
        AdvanceTempName();
        if (snprintf(candidate, sizeof candidate, "%s%s", tempName, suffix) >=
            int(sizeof candidate)) {
            SetErrorF("path too long: %s%s\n", tempName, suffix);
            return 0;
        }
        dst[folderLength] = 0;
        if (!PathAppend(dst, capacity, candidate))
            return 0;
        if (!FileExists(dst))
            return 1;
    }
    dst[folderLength] = 0;
    SetErrorF("no free temporary file name in %s\n", dst);
    return 0;
}

#ifndef _WIN32
int CreateTempFile(char* dst, size_t capacity, const char* suffix, const char* folder)
{
    char base[PATH_MAX];
    if (folder) {
        if (!CopyPath(base, sizeof base, folder)) {
            errno = 0;
            return -1;
        }
    } else {
        GetTempDirectory(base, sizeof base);
    }
    for (long tries = 0; tries < kTempNames; tries++) {
        if (!MakeTempFileName(dst, capacity, suffix, base)) {
            errno = 0;
            return -1;
        }
        NativePath native(dst);
        if (!native.ok) {
            errno = 0;
            return -1;
        }
        // O_EXCL with O_NOFOLLOW: a name planted meanwhile (a link above all)
        // is never opened; the next name is tried instead.
        int fd = open(native.text, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
        int reason = errno;
        if (reason != EEXIST) {
            SetErrorF("creating temporary file %s failed (%s)\n", native.text, strerror(reason));
            errno = reason;
            return -1;
        }
    }
    SetErrorF("no free temporary file name in %s\n", base);
    errno = 0;
    return -1;
}
#endif
