// Path strings and the file-system services the library needs. Paths are
// NUL-terminated strings in caller buffers of kPathSize characters; '/' and
// '\' both separate; on varnelo-win a path may begin with a drive prefix (C:),
// which counts as a root. Operations that write a path take the buffer's capacity
// and fail (error text, false or null) when the result does not fit; they
// never write past the buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/base/yList.h"

constexpr size_t kPathSize = 256;

// --- path strings (no system calls) ---
const char* PathFileName(const char* path);
const char* PathExtension(const char* path);
// Appends component with a '/' between (unless path is empty or ends with a
// separator); returns where the component begins, null when it does not fit.
char* PathAppend(char* path, size_t capacity, const char* component);
// Normalises src (dst itself when src is null) into dst.
bool PathNormalize(char* dst, size_t capacity, const char* src);
bool PathCombine(char* dst, size_t capacity, const char* src, bool normalize);
bool MakeAbsolutePath(char* dst, size_t capacity, const char* src, bool normalize);
bool PathToNative(char* dst, size_t capacity, const char* src, bool flag);

// --- file system (each takes any path form) ---
struct yFileTime {
    uint16_t year;
    uint8_t month, day, hour, minute, second;
    uint8_t reserved;  // always 0
};

bool FileExists(const char* path);
bool IsDirectory(const char* path);
bool IsRegularFile(const char* path);
bool IsHiddenName(const char* path);
bool GetFileTime(const char* path, yFileTime* out);
// A file of 4 GiB or more fails rather than report a cut size.
bool QueryFileSize(const char* path, uint32_t* size);
bool ChangeDirectory(const char* path);
bool GetCurrentDirectory(char* buf, size_t capacity);
// Creates the folder and any missing parents; the empty path counts as the
// current directory.
bool CreateDirectoryPath(const char* path);
bool GetExecutablePath(char* out, size_t capacity, const char* argv0);
void GetTempDirectory(char* buf, size_t capacity);
// Chooses a free name "ytmpNNNN" + suffix (".tmp" when null) in folder (the
// temporary folder when null); non-zero when one was found.
int MakeTempFileName(char* dst, size_t capacity, const char* suffix, const char* folder);
// Creates a new temporary file exclusively (O_CREAT|O_EXCL|O_NOFOLLOW, so a
// planted link is never followed), trying the next name while one exists.
// Every writer of a temporary file goes through it. The file is opened for
// reading and writing with mode 0600. Returns the descriptor, -1 on failure
// with the error text set and errno the system's reason when the file could
// not be created (0 when no name was left or the path did not fit); dst
// holds the file's path.
int CreateTempFile(char* dst, size_t capacity, const char* suffix, const char* folder);
// Renames from to to in one step, replacing a file that is there; the text
// on failure is "can not write to" to.
bool MoveFileReplacing(const char* from, const char* to);
// Test hook: sets the counter's last four characters (0-9, a-z).
void SetTempNameCounter(const char* digits);

// --- directory listing ---
// size: 0 unless asked for; at most UINT32_MAX.
struct yDirEntry : yNode<yDirEntry> {
    char name[kPathSize];
    uint32_t size;
};

class yDirectory {
public:
    yDirectory() = default;
    ~yDirectory() { Clear(); }
    yDirectory(const yDirectory&) = delete;
    yDirectory& operator=(const yDirectory&) = delete;
    bool Read(const char* path, bool withSizes);
    bool ReadRoots();
    void Clear();
    void SortByName();
    void DirectoriesFirst();

    yList<yDirEntry> entries;
    char path[kPathSize] = {};
};
