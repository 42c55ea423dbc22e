#include "lib/base/yWholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/base/yError.h"

namespace {

bool CannotCreate(const char* name, int reason)
{
    SetErrorF("can not create %s (%s)\n", name, strerror(reason));
    return false;
}

// The folder of a native path: "." for a bare name, "/" for one in the root.
void FolderOf(char* folder, size_t capacity, const char* path)
{
    const char* base = PathFileName(path);
    size_t n = static_cast<size_t>(base - path);
    if (n > 1)
        n--;  // the separator before the name
    if (n == 0)
        snprintf(folder, capacity, ".");
    else
        snprintf(folder, capacity, "%.*s", static_cast<int>(n), path);
}

#ifdef _WIN32
int OpenDirect(const char* path)
{
    return open(path, O_WRONLY | O_BINARY | O_NOINHERIT);
}

// No links to follow, and files have no mode bits to set.
bool ResolveLink(const char* target, char* place, size_t capacity)
{
    snprintf(place, capacity, "%s", target);
    return true;
}

bool SetNewFileMode(int)
{
    return true;
}

bool SyncFile(int fd)
{
    return _commit(fd) == 0;
}

// rename() does not replace an existing file here.
bool ReplaceFile(const char* temp, const char* place)
{
    return MoveFileReplacing(temp, place);
}
#else
int OpenDirect(const char* path)
{
    return open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

// A symbolic link stays: the file it points to is replaced.
bool ResolveLink(const char* target, char* place, size_t capacity)
{
    struct stat link;
    if (lstat(target, &link) != 0 || !S_ISLNK(link.st_mode)) {
        snprintf(place, capacity, "%s", target);
        return true;
    }
    char resolved[PATH_MAX];
    if (!realpath(target, resolved))
        return CannotCreate(target, errno);
    if (strlen(resolved) >= capacity) {
        SetErrorF("path too long: %s\n", resolved);
        return false;
    }
    snprintf(place, capacity, "%s", resolved);
    return true;
}

// As a newly created file would be: 0666 less the umask.
bool SetNewFileMode(int fd)
{
    mode_t mask = umask(0);
    umask(mask);
    return fchmod(fd, 0666 & ~mask) == 0;
}

bool SyncFile(int fd)
{
    return fsync(fd) == 0;
}

bool ReplaceFile(const char* temp, const char* place)
{
    if (rename(temp, place) == 0)
        return true;
    SetErrorF("can not rename %s to %s (%s)\n", temp, place, strerror(errno));
    return false;
}
#endif

}  // namespace

yWholeFile::~yWholeFile()
{
    Abandon();
}

bool yWholeFile::Open(const char* fileName, uint32_t bufferSize)
{
    Abandon();
    if (!PathToNative(target, sizeof target, fileName, false))
        return false;
    struct stat st;
    bool exists = stat(target, &st) == 0;
    if (exists && S_ISDIR(st.st_mode))
        return CannotCreate(target, EISDIR);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe: written directly, never replaced.
        int fd;
        do
            fd = OpenDirect(target);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return CannotCreate(target, errno);
        if (!out.Attach(fd, target, bufferSize))
            return false;
        active = true;
        return true;
    }

    if (!ResolveLink(target, place, sizeof place))
        return false;
    char folder[kPathSize];
    FolderOf(folder, sizeof folder, place);
    int fd = CreateTempFile(temp, sizeof temp, nullptr, folder);
    if (fd < 0) {
        temp[0] = 0;
        // The system's reason, when there is one, told for the target.
        if (errno != 0)
            CannotCreate(target, errno);
        return false;
    }
    if (!SetNewFileMode(fd)) {
        int reason = errno;
        close(fd);
        unlink(temp);
        temp[0] = 0;
        return CannotCreate(target, reason);
    }
    if (!out.Attach(fd, target, bufferSize)) {  // closes fd on failure
        unlink(temp);
        temp[0] = 0;
        return false;
    }
    active = true;
    return true;
}

bool yWholeFile::Commit()
{
    if (!active) {
        SetError("no file is open to be committed\n");
        return false;
    }
    active = false;
    out.Flush();
    // The bytes are on the disk before the name moves to them.
    if (out.ok && temp[0] && !SyncFile(out.descriptor)) {
        SetErrorF("can not write to %s (%s)\n", target, strerror(errno));
        out.ok = 0;
    }
    out.Done();
    bool ok = out.ok != 0;
    if (ok && temp[0] && !ReplaceFile(temp, place))
        ok = false;
    if (!ok && temp[0])
        unlink(temp);
    temp[0] = 0;
    return ok;
}

void yWholeFile::Abandon()
{
    if (!active)
        return;
    active = false;
    // Cleared first: what the buffer holds is dropped, and a failing close
    // sets no error text over the caller's.
    out.ok = 0;
    out.Done();
    if (temp[0])
        unlink(temp);
    temp[0] = 0;
}
