/*
 * Fills a yDirectory with the entries of a folder and puts them in order, for systems with the
 * POSIX directory calls; clearing and sorting are common to all platforms. Read and ReadRoots
 * replace the list and the path, and the list owns its entries until Clear deletes them. The
 * sorting methods only relink entries. DirectoriesFirst keeps the order within its two groups, so
 * it belongs after SortByName; the other way round the groups would be mixed again.
 */
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/base/yError.h"
#include "lib/base/yPath.h"

#ifndef _WIN32  // the Windows bodies: yFileSystem_win.cpp
// All or nothing: a failure partway empties the list, though path may already hold the new folder.
bool yDirectory::Read(const char* folder, bool withSizes)
{
    Clear();
    if (strlen(folder) >= sizeof path) {
        SetErrorF("path too long: %s\n", folder);
        return false;
    }
    // The ranges may overlap, as folder can be this object's own path when a folder is read again.
    memmove(path, folder, strlen(folder) + 1);

    char native[PATH_MAX];
    // One byte is held back for the slash that may be added below.
    if (!PathToNative(native, sizeof native - 1, path, false))
        return false;
    size_t folderLength = strlen(native);
    if (folderLength == 0 || native[folderLength - 1] != '/') {
        native[folderLength++] = '/';
        native[folderLength] = 0;
    }

    DIR* dir = opendir(native);
    if (!dir) {
        SetErrorF("reading directory %s failed (%s)\n", native, strerror(errno));
        return false;
    }
    bool ok = true;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call.
        errno = 0;
        dirent* d = readdir(dir);
        if (!d) {
            if (errno != 0) {
                SetErrorF("reading directory %s failed (%s)\n", native, strerror(errno));
                ok = false;
            }
            break;
        }
        if (strcmp(d->d_name, ".") == 0 || strcmp(d->d_name, "..") == 0)
            continue;
        size_t nameLength = strlen(d->d_name);
        // The name must fit with its final zero, so a length equal to the array size is already
        // too long.
        if (nameLength >= sizeof(yDirEntry::name)) {
            SetErrorF("path too long: %s%s\n", native, d->d_name);
            ok = false;
            break;
        }
        auto* entry = new (std::nothrow) yDirEntry;
        if (!entry) {
            OutOfMemory();
            ok = false;
            break;
        }
        memcpy(entry->name, d->d_name, nameLength + 1);
        entry->size = 0;
        entries.Append(entry);
        if (!withSizes)
            continue;
        native[folderLength] = 0;
        if (folderLength + nameLength >= sizeof native) {
            SetErrorF("path too long: %s%s\n", native, d->d_name);
            ok = false;
            break;
        }
        // The name is put behind the folder's slash for stat. It follows links, so a link whose
        // target is gone gives ENOENT and keeps size 0.
        memcpy(native + folderLength, d->d_name, nameLength + 1);
        struct stat st;
        if (stat(native, &st) == 0) {
            // The entry keeps 32 bits; a larger file shows the largest size.
            entry->size = uint32_t(std::min<uint64_t>(uint64_t(st.st_size), UINT32_MAX));
        } else if (errno != ENOENT) {  // an entry that vanished meanwhile has 0
            SetErrorF("obtaining file info failed: %s (%s)\n", native, strerror(errno));
            ok = false;
            break;
        }
        // Cuts the buffer back to the folder, which the next name and the error texts build on.
        native[folderLength] = 0;
    }
    closedir(dir);
    if (!ok)
        Clear();
    return ok;
}

bool yDirectory::ReadRoots()
{
    Clear();
    auto* entry = new (std::nothrow) yDirEntry;
    if (!entry) {
        OutOfMemory();
        return false;
    }
    strcpy(entry->name, "/");
    entry->size = 0;
    entries.Append(entry);
    // The path stays empty because the entry's name is already the full path.
    path[0] = 0;
    return true;
}

#endif

void yDirectory::Clear()
{
    while (yDirEntry* e = entries.first) {
        entries.Remove(e);
        delete e;
    }
}

void yDirectory::SortByName()
{
    size_t n = 0;
    for (yDirEntry* e = entries.first; e; e = e->next)
        n++;
    if (n < 2)
        return;
    auto** sorted = static_cast<yDirEntry**>(malloc(n * sizeof(yDirEntry*)));
    // Without memory the list simply keeps its old order.
    if (!sorted) {
        OutOfMemory();
        return;
    }
    // Binary insertion: each entry goes before the first greater name of the
    // sorted prefix, so equal names keep their order.
    size_t count = 0;
    for (yDirEntry* e = entries.first; e; e = e->next) {
        yDirEntry** at = std::upper_bound(
            sorted, sorted + count, e,
            [](const yDirEntry* a, const yDirEntry* b) { return strcmp(a->name, b->name) < 0; });
        // Opens a gap for the new entry: with a and c sorted, b finds c and moves it up one place.
        memmove(at + 1, at, size_t(sorted + count - at) * sizeof *at);
        *at = e;
        count++;
    }
    // Drops the links only; the entries live on in the array and are appended again. This has to
    // wait until the loop above has finished following next.
    entries = {};
    for (size_t i = 0; i < count; i++)
        entries.Append(sorted[i]);
    free(sorted);
}

void yDirectory::DirectoriesFirst()
{
    yList<yDirEntry> directories, others;
    char full[PATH_MAX];
    while (yDirEntry* e = entries.first) {
        // An entry has a single set of links, so it leaves one list before it joins another.
        entries.Remove(e);
        bool isDirectory = false;
        // An entry whose full path does not fit counts as no directory and goes to the second
        // group.
        if (strlen(path) < sizeof full) {
            strcpy(full, path);
            isDirectory = PathAppend(full, sizeof full, e->name) && IsDirectory(full);
        }
        (isDirectory ? directories : others).Append(e);
    }
    entries = directories;
    while (yDirEntry* e = others.first) {
        others.Remove(e);
        entries.Append(e);
    }
}
