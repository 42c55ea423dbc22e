#include "lib/base/yWholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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
            fd = open(target, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return CannotCreate(target, errno);
        if (!out.Attach(fd, target, bufferSize))
            return false;
        active = true;
        return true;
    }

    // A symbolic link stays: the file it points to is replaced.
    struct stat link;
    if (exists && lstat(target, &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(target, resolved))
            return CannotCreate(target, errno);
        if (strlen(resolved) >= sizeof place) {
            SetErrorF("path too long: %s\n", resolved);
            return false;
        }
        snprintf(place, sizeof place, "%s", resolved);
    } else {
        snprintf(place, sizeof place, "%s", target);
    }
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
    // As a newly created file would be: 0666 less the umask.
    mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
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
    if (out.ok && temp[0] && fsync(out.descriptor) != 0) {
        SetErrorF("can not write to %s (%s)\n", target, strerror(errno));
        out.ok = 0;
    }
    out.Done();
    bool ok = out.ok != 0;
    if (ok && temp[0] && rename(temp, place) != 0) {
        SetErrorF("can not rename %s to %s (%s)\n", temp, place, strerror(errno));
        ok = false;
    }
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
