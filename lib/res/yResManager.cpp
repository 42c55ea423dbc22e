/*
 * Loads, saves and looks up named resources and manages the files that own them. LoadResFile
 * enters a file, moves to its folder and lets LoadInFolder read the includes, through LoadResFile
 * again, and then the records, each built by the factory registered for its type name. Resources
 * sit in one manager-wide list with a hash index by name. A file goes with its resources when its
 * last reference is released, while an unreferenced resource stays until FreeUnused or its file
 * removes it. SaveResFile writes the same layout back.
 */
#include "lib/res/yResManager.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lib/base/yCodedStream.h"
#include "lib/base/yError.h"
#include "lib/base/yNewInit.h"
#include "lib/base/yStream.h"

// Optional hook for further types. CreateResManager calls it after the library's own, so it must
// be set before that call; returning false makes the creation fail.
bool (*RegisterEngineResTypes)(yResManager* manager) = nullptr;

namespace {

constexpr uint32_t kLoadBuffer = 32768;
constexpr uint32_t kCodedInnerBuffer = 128;
constexpr uint32_t kSaveBuffer = 16364;
constexpr uint32_t kCodedSaveBuffer = 128;
const char kEndOfFile[] = "endoffile";

uint32_t HashName(const char* s)
{
    // 32-bit FNV-1a; the cast to uint8_t keeps name bytes above 127 from being sign-extended into
    // the hash.
    uint32_t h = 2166136261u;
    for (; *s; s++)
        h = (h ^ static_cast<uint8_t>(*s)) * 16777619u;
    return h;
}

// Keeps the first failure's text across clean-up steps that may set their own.
struct SavedError {
    char text[kMaxErrorLength + 1];
    SavedError() { snprintf(text, sizeof text, "%s", GetError() ? GetError() : ""); }
    void Restore() const { SetError(text); }
};

}  // namespace

// --- yResFile

yResFile::~yResFile()
{
    free(name);
    free(path);
}

bool yResFile::Init(yResManager* owner, const char* fileName, int fileKind)
{
    name = strdup(fileName);
    if (!name) {
        OutOfMemory();
        return false;
    }
    // Absolute now, while the working directory is the one the name is
    // relative to; room is left for the extension.
    char absolute[kPathSize];
    if (!MakeAbsolutePath(absolute, sizeof absolute - 4, fileName, true))
        return false;
    path = strdup(absolute);
    if (!path) {
        OutOfMemory();
        return false;
    }
    manager = owner;
    kind = fileKind;
    refcount = 0;
    manager->files.Append(this);
    return true;
}

void yResFile::Done()
{
    if (!manager)
        return;
    // Last to first, so a resource goes before the earlier ones it may refer to. Includes are
    // released only after this loop, since resources here may hold references into them.
    for (yRes* res = manager->resources.last; res;) {
        yRes* prev = res->prev;
        if (res->file == this) {
            res->Unlink();
            delete res;
        }
        res = prev;
    }
    manager->files.Remove(this);
    while (yResInclude* inc = includes.last) {
        includes.Remove(inc);
        manager->ReleaseResFile(inc->file);
        free(inc->text);
        delete inc;
    }
    free(name);
    free(path);
    name = path = nullptr;
    manager = nullptr;
}

bool yResFile::SetName(const char* newName)
{
    char absolute[kPathSize];
    if (!MakeAbsolutePath(absolute, sizeof absolute - 4, newName, true))
        return false;
    // Both copies exist before either old string is freed, so a failure leaves name and path a
    // matching pair.
    char* copy = strdup(newName);
    char* pathCopy = strdup(absolute);
    if (!copy || !pathCopy) {
        free(copy);
        free(pathCopy);
        OutOfMemory();
        return false;
    }
    free(name);
    free(path);
    name = copy;
    path = pathCopy;
    return true;
}

// --- yResManager: set-up and registry

yResManager::~yResManager()
{
    free(buckets);
}

bool yResManager::Init(yGraphics* graphicsDriver, ySoundDrv* soundDriver)
{
    graphics = graphicsDriver;
    sound = soundDriver;
    return true;
}

void yResManager::Done()
{
    // Files go first: unlinking their resources still needs the index table freed below.
    ReleaseAll();
    while (yResType* type = registry.last) {
        registry.Remove(type);
        free(type->typeName);
        delete type;
    }
    free(buckets);
    buckets = nullptr;
    bucketCount = indexed = 0;
}

bool yResManager::RegisterType(yResFactory factory, const char* typeName)
{
    yResType* type = new (std::nothrow) yResType;
    char* copy = strdup(typeName);
    if (!type || !copy) {
        delete type;
        free(copy);
        OutOfMemory();
        return false;
    }
    type->typeName = copy;
    type->factory = factory;
    registry.Append(type);
    return true;
}

yResType* yResManager::FindType(const char* typeName)
{
    for (yResType* type = registry.first; type; type = type->next) {
        if (strcmp(type->typeName, typeName) == 0)
            return type;
    }
    return nullptr;
}

bool CreateResManager(yResManager** out, yGraphics* graphics, ySoundDrv* sound)
{
    *out = nullptr;
    yResManager* manager = new (std::nothrow) yResManager;
    if (!manager) {
        OutOfMemory();
        return false;
    }
    if (!manager->Init(graphics, sound) || !RegisterLibResTypes(manager) ||
        (RegisterEngineResTypes && !RegisterEngineResTypes(manager))) {
        manager->Done();
        delete manager;
        return false;
    }
    *out = manager;
    return true;
}

// --- name index: chains through yRes::hashNext; without a table (memory was
// short) the lookups walk the list.

void yResManager::IndexAdd(yRes* res)
{
    // Grows at one entry per bucket: the 65th resource finds indexed at 64 and the table doubles
    // to 128. Counts stay powers of two, so count - 1 works as a bit mask. If calloc fails, the
    // old table stays in use with longer chains.
    if (indexed >= bucketCount) {
        uint32_t count = bucketCount ? bucketCount * 2 : 64;
        yRes** table = static_cast<yRes**>(calloc(count, sizeof(yRes*)));
        if (table) {
            for (uint32_t i = 0; i < bucketCount; i++) {
                for (yRes* r = buckets[i]; r;) {
                    yRes* next = r->hashNext;
                    uint32_t b = HashName(r->name) & (count - 1);
                    r->hashNext = table[b];
                    table[b] = r;
                    r = next;
                }
            }
            free(buckets);
            buckets = table;
            bucketCount = count;
        }
    }
    if (!buckets)
        return;
    uint32_t b = HashName(res->name) & (bucketCount - 1);
    res->hashNext = buckets[b];
    buckets[b] = res;
    indexed++;
}

void yResManager::IndexRemove(yRes* res)
{
    if (!buckets || !res->name)
        return;
    // The name must still be the one the resource was added under, or the wrong bucket is
    // searched. Comparing pointers rather than names leaves a namesake in place.
    yRes** link = &buckets[HashName(res->name) & (bucketCount - 1)];
    for (; *link; link = &(*link)->hashNext) {
        if (*link == res) {
            *link = res->hashNext;
            res->hashNext = nullptr;
            indexed--;
            return;
        }
    }
}

// Counts a reference on what it returns; the caller gives it back, even when it only wanted to
// know whether the name exists.
yRes* yResManager::FindResAny(const char* resName)
{
    yRes* found = nullptr;
    if (buckets) {
        int matches = 0;
        for (yRes* r = buckets[HashName(resName) & (bucketCount - 1)]; r; r = r->hashNext) {
            if (strcmp(r->name, resName) == 0) {
                found = r;
                matches++;
            }
        }
        // Only SetName can make two of one name; then list order decides.
        if (matches > 1)
            found = nullptr;
        if (matches < 2) {
            if (found)
                found->refcount++;
            return found;
        }
    }
    for (yRes* r = resources.first; r; r = r->next) {
        if (r->name && strcmp(r->name, resName) == 0) {
            r->refcount++;
            return r;
        }
    }
    return nullptr;
}

yRes* yResManager::FindRes(const char* resName, const char* type)
{
    yRes* res = FindResAny(resName);
    if (!res)
        return nullptr;
    // type is a prefix: "bit" accepts a resource whose type name is "bitmap". On a mismatch the
    // reference FindResAny took is given back.
    if (strncmp(res->GetTypeName(), type, strlen(type)) != 0) {
        res->refcount--;
        return nullptr;
    }
    return res;
}

bool yResManager::GetRes(yRes** out, const char* resName, const char* type)
{
    *out = FindRes(resName, type);
    if (!*out) {
        SetErrorF("resource %s of type %s not present\n", resName, type);
        return false;
    }
    return true;
}

void yResManager::FreeUnused()
{
    // Backwards, so one pass frees chains: if B follows A and holds its only reference, B's Unlink
    // takes A from 1 to 0 before A is visited.
    for (yRes* res = resources.last; res;) {
        yRes* prev = res->prev;
        if (res->refcount == 0 && !(res->flags & kResKeep)) {
            res->Unlink();
            delete res;
        }
        res = prev;
    }
}

// --- files

bool yResManager::CheckFileName(char* fileName, int* kind)
{
    // Demands more than the bare extension and cuts it off in place: "town.yrb" (8 characters)
    // becomes "town" with kResFilePlain. A rejected name is left whole for the error text.
    size_t n = strlen(fileName);
    if (n > 4 && strcmp(fileName + n - 4, ".yrb") == 0)
        *kind = kResFilePlain;
    else if (n > 4 && strcmp(fileName + n - 4, ".yrc") == 0)
        *kind = kResFileCoded;
    else {
        SetErrorF("invalid resource filename: %s\n", fileName);
        return false;
    }
    fileName[n - 4] = 0;
    return true;
}

void yResManager::AppendExtension(char* fileName, int kind)
{
    strcat(fileName, kind == kResFileCoded ? ".yrc" : ".yrb");
}

namespace {

yResFile* FindFileByBase(yResManager* manager, const char* base)
{
    // Only the last path component counts, without its extension, so "a/town.yrb" and "b/town.yrc"
    // are one file to the manager.
    for (yResFile* f = manager->files.first; f; f = f->next) {
        if (strcmp(PathFileName(f->name), base) == 0)
            return f;
    }
    return nullptr;
}

// A new file entry with refcount 1; null with the error text.
yResFile* NewResFile(yResManager* manager, const char* stem, int kind)
{
    yResFile* file = NewInit<yResFile>([&](yResFile* f) { return f->Init(manager, stem, kind); });
    if (file)
        file->refcount = 1;
    return file;
}

// The plain output stream over a descriptor of CreateTempFile; on failure
// the descriptor is closed and the file removed.
yOutputFile* AttachTempFile(int fd, const char* temp)
{
    yOutputFile* plain = new (std::nothrow) yOutputFile;
    if (!plain) {
        close(fd);
        unlink(temp);
        OutOfMemory();
        return nullptr;
    }
    if (!plain->Attach(fd, temp, kSaveBuffer)) {
        delete plain;
        unlink(temp);
        return nullptr;
    }
    return plain;
}

}  // namespace

bool yResManager::CreateResFile(const char* filePath, yResFile** out)
{
    if (out)
        *out = nullptr;
    char stem[kPathSize];
    if (!PathToNative(stem, sizeof stem, filePath, false))
        return false;
    int kind;
    if (!CheckFileName(stem, &kind))
        return false;
    if (FindFileByBase(this, PathFileName(stem))) {
        SetErrorF("ResFile %s already loaded or created\n", filePath);
        return false;
    }
    yResFile* file = NewResFile(this, stem, kind);
    if (!file)
        return false;
    if (out)
        *out = file;
    return true;
}

void yResManager::ReleaseResFile(yResFile* file)
{
    if (!file)
        return;
    if (--file->refcount < 1) {
        file->Done();
        delete file;
    }
}

void yResManager::ReleaseAll()
{
    // A file held several times takes several rounds. Starting from the last matters: LoadInFolder
    // keeps a file behind its includes, so an includer gives back its references before the
    // included file is reached.
    while (files.last)
        ReleaseResFile(files.last);
}

bool yResManager::LoadResFile(const char* filePath, yResFile** out)
{
    if (out)
        *out = nullptr;
    char native[kPathSize];
    if (!PathToNative(native, sizeof native, filePath, false))
        return false;
    const char* baseWithExt = PathFileName(native);
    char base[kPathSize];
    strcpy(base, baseWithExt);
    int kind;
    if (!CheckFileName(base, &kind))
        return false;

    // This also finds a file whose own load is still running; the raised count is how LoadInFolder
    // notices a circular include.
    if (yResFile* loaded = FindFileByBase(this, base)) {
        loaded->refcount++;
        if (out)
            *out = loaded;
        return true;
    }

    char stem[kPathSize];
    strcpy(stem, native);
    if (!CheckFileName(stem, &kind))
        return false;
    yResFile* file = NewResFile(this, stem, kind);
    if (!file)
        return false;

    // The file's folder is the working directory for the whole load, so that
    // includes resolve from there; it is restored on every exit.
    bool moved = false;
    char saved[PATH_MAX];
    if (baseWithExt != native) {
        char folder[kPathSize];
        // baseWithExt points into native, so the difference is the folder's length:
        // "maps/town.yrb" gives 5 and the folder "maps/".
        size_t n = static_cast<size_t>(baseWithExt - native);
        memcpy(folder, native, n);
        folder[n] = 0;
        if (!GetCurrentDirectory(saved, sizeof saved) || !ChangeDirectory(folder)) {
            ReleaseResFile(file);
            return false;
        }
        moved = true;
    }

    bool result = LoadInFolder(baseWithExt, kind, file);

    // ChangeDirectory is called whatever result is, so a failed load also returns to the old
    // folder. A load that succeeded but cannot get back counts as failed.
    if (moved && !ChangeDirectory(saved) && result) {
        result = false;  // the error text is the directory's
    }
    if (!result) {
        SavedError error;
        ReleaseResFile(file);
        error.Restore();
        return false;
    }
    if (out)
        *out = file;
    return true;
}

// Reads the file (already made, refcount 1) from the current directory.
// On failure the caller releases it.
bool yResManager::LoadInFolder(const char* baseWithExt, int kind, yResFile* file)
{
    char absolute[kPathSize];
    if (!MakeAbsolutePath(absolute, sizeof absolute, baseWithExt, false))
        return false;

    yInput* in;
    if (kind == kResFilePlain)
        in = NewInit<yInputFile>([&](yInputFile* f) { return f->Open(absolute, kLoadBuffer); });
    else
        in = NewInit<yInputCodedFile>([&](yInputCodedFile* f) {
            return f->Open(absolute, kLoadBuffer, nullptr, kCodedInnerBuffer);
        });
    if (!in)
        return false;

    while (in->ReadByte() == 1) {
        char includeName[kMaxIncludeName + 1];
        in->ReadCodedString(includeName, sizeof includeName);
        if (!in->ok) {
            DoneDelete(&in);
            return false;
        }
        yResFile* included;
        if (!LoadResFile(includeName, &included)) {
            DoneDelete(&in);
            return false;
        }
        // The count was 1 when the load began, so more means the nested load met this file again.
        // If a includes b and b includes a, a stands at 2 here; releasing b drops it to 1, and the
        // caller's release then destroys it.
        if (file->refcount > 1) {
            ReleaseResFile(included);
            SetErrorF("circular include in %s\n", in->GetName());
            DoneDelete(&in);
            return false;
        }
        yResInclude* entry = new (std::nothrow) yResInclude;
        char* text = strdup(includeName);
        if (!entry || !text) {
            delete entry;
            free(text);
            ReleaseResFile(included);
            OutOfMemory();
            DoneDelete(&in);
            return false;
        }
        entry->file = included;
        entry->text = text;
        // Moves this file behind the include just loaded, the order ReleaseAll relies on.
        files.Remove(file);
        files.Append(file);
        file->includes.Append(entry);
    }

    for (;;) {
        // The keep flag precedes each type name, the end marker's too. On a failure below, the
        // resources already read belong to file and go when the caller releases it.
        bool keep = in->ReadBool();
        char typeName[kMaxResTypeName + 1];
        in->ReadCodedString(typeName, sizeof typeName);
        if (!in->ok)
            break;
        if (strcmp(typeName, kEndOfFile) == 0) {
            DoneDelete(&in);
            return true;
        }
        yResType* type = FindType(typeName);
        if (!type) {
            SetErrorF("unknown resource type %s in %s\n", typeName, in->GetName());
            break;
        }
        yRes* res = type->factory();
        if (!res) {
            OutOfMemory();
            break;
        }
        // The qualified Unlink below skips the type's override, which would give back data Read
        // has already destroyed.
        if (!res->Read(file, in)) {
            // A type that failed after registering has unlinked itself; make
            // sure of the list and the index before the object goes.
            res->yRes::Unlink();
            delete res;
            break;
        }
        // Set only now because Init clears flags during Read.
        if (keep)
            res->flags |= kResKeep;
    }
    DoneDelete(&in);
    return false;
}

bool yResManager::SaveResFile(yResFile* file, int method)
{
    char target[kPathSize];
    snprintf(target, sizeof target, "%s", file->path);
    AppendExtension(target, file->kind);

    // Written beside the target and renamed over it, so a failed save keeps
    // the old file. The coded stream keys on the target's name.
    char folder[kPathSize];
    snprintf(folder, sizeof folder, "%s", target);
    char* base = const_cast<char*>(PathFileName(folder));
    // Cuts the target down to its folder: "/data/town.yrb" leaves "/data", while "/town.yrb" has
    // its name right after the root and leaves "/".
    if (base > folder + 1)
        base[-1] = 0;
    else
        base[0] = 0;
    char temp[kPathSize];
    int fd = CreateTempFile(temp, sizeof temp, nullptr, folder[0] ? folder : "/");
    if (fd < 0)
        return false;
#ifndef _WIN32
    // umask can only be read by setting it, hence the second call to put it back. A mask of 022
    // gives 0666 & ~022 = 0644, the mode an ordinarily created file would have.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
#endif

    yOutputFile* plain = AttachTempFile(fd, temp);
    if (!plain)
        return false;
    yOutput* out = plain;
    if (file->kind == kResFileCoded) {
        yOutputCodedFile* coded = new (std::nothrow) yOutputCodedFile;
        if (!coded || !coded->Create(target, kCodedSaveBuffer, plain, 0, method)) {
            if (!coded)
                OutOfMemory();
            delete coded;
            plain->Done();
            delete plain;
            unlink(temp);
            return false;
        }
        coded->ownsInner = 1;  // ends the file stream with it
        out = coded;
    }

    for (yResInclude* inc = file->includes.first; inc; inc = inc->next) {
        out->WriteBool(true);
        // The include name is written back as it was read, so relative includes stay relative;
        // without one it is built from the included file's current name.
        if (inc->text) {
            out->WriteCodedString(inc->text);
        } else {
            char includeName[kPathSize];
            snprintf(includeName, sizeof includeName - 4, "%s", inc->file->name);
            AppendExtension(includeName, inc->file->kind);
            out->WriteCodedString(includeName);
        }
    }
    out->WriteBool(false);
    bool written = true;
    // The list spans all files, so others are skipped; list order becomes the order in the file.
    // The first failed Write ends the loop and leaves out the end marker.
    for (yRes* res = resources.first; res && written; res = res->next) {
        if (res->file != file)
            continue;
        out->WriteBool((res->flags & kResKeep) != 0);
        written = res->Write(out);
    }
    if (written) {
        out->WriteBool(false);
        out->WriteCodedString(kEndOfFile);
    }
    // ok is read after Done, whose last flush can still fail, and before the stream is deleted.
    out->Done();
    written = written && out->ok;
    delete out;
    if (written && !MoveFileReplacing(temp, target))
        written = false;
    if (!written)
        unlink(temp);
    return written;
}

void yResManager::MergeIncludes(yResFile* file)
{
    // Innermost first: with a including b and b including c, c's resources pass to b and then to
    // a. They must change owner before the release, which could otherwise delete them with their
    // file.
    while (yResInclude* inc = file->includes.first) {
        yResFile* included = inc->file;
        MergeIncludes(included);
        for (yRes* res = resources.first; res; res = res->next) {
            if (res->file == included)
                res->file = file;
        }
        file->includes.Remove(inc);
        free(inc->text);
        delete inc;
        ReleaseResFile(included);
    }
}

bool yResManager::DuplicateRes(yRes* res, const char* newName, yRes** out)
{
    *out = nullptr;
    char temp[kPathSize];
    int fd = CreateTempFile(temp, sizeof temp, ".yrb", nullptr);
    if (fd < 0)
        return false;
    // Probes that the temporary file's base name is not in use; LoadResFile would otherwise hand
    // back the file already loaded under it. Released at once so that the load starts afresh.
    yResFile* probe;
    if (!CreateResFile(temp, &probe)) {
        close(fd);
        unlink(temp);
        return false;
    }
    ReleaseResFile(probe);

    yOutputFile* plain = AttachTempFile(fd, temp);
    if (!plain)
        return false;
    plain->WriteBool(false);
    plain->WriteBool((res->flags & kResKeep) != 0);
    // The copy is written under its new name; the index is not consulted
    // meanwhile.
    char* ownName = res->name;
    res->name = const_cast<char*>(newName);
    bool written = res->Write(plain);
    // Put back before anything can free or unindex the resource, as newName belongs to the caller.
    res->name = ownName;
    plain->WriteBool(false);
    plain->WriteCodedString(kEndOfFile);
    plain->Done();
    written = written && plain->ok;
    delete plain;
    if (!written) {
        unlink(temp);
        return false;
    }

    yResFile* tempFile;
    yRes* copy;
    // Reading registers the copy under newName; if that name is taken, Init refuses it and the
    // duplication fails here.
    if (!LoadResFile(temp, &tempFile)) {
        unlink(temp);
        return false;
    }
    if (!GetRes(&copy, newName, res->GetTypeName())) {
        SavedError lookup;
        ReleaseResFile(tempFile);
        unlink(temp);
        lookup.Restore();
        return false;
    }
    // Gives back the reference GetRes took, so the caller receives the copy without one.
    copy->refcount--;

    yRes* lastOfFile = nullptr;
    // Finds the end of the original's file in the list; the copy still belongs to tempFile and is
    // not matched. Placed there, it is saved after the resources already in that file.
    for (yRes* r = resources.last; r; r = r->prev) {
        if (r->file == res->file) {
            lastOfFile = r;
            break;
        }
    }
    resources.Remove(copy);
    resources.InsertAfter(copy, lastOfFile);
    // Must precede the release, since Done deletes whatever still names tempFile as its file. The
    // index needs no change because the name stays.
    copy->file = res->file;
    ReleaseResFile(tempFile);
    unlink(temp);
    *out = copy;
    return true;
}
