/*
 * Builds resource files in memory and puts them on disk as one group. NewFile gives each file its
 * own manager, to which the source readers add resources; Finish then writes each file into the
 * staging folder, loads and saves it again in a fresh manager, and moves the results into the
 * resource folder. Writing ends before validation starts, because a file may need others loaded
 * ahead of it. The list of staged names is shared by these steps, so a failure can remove what was
 * written so far.
 */
#include "tools/VRNDataBuilder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/base/yCodedStream.h"
#include "lib/base/yError.h"
#include "lib/base/yPath.h"
#include "lib/base/yStream.h"
#include "lib/base/yWholeFile.h"
#include "lib/res/yRes.h"

namespace {

// Puts "<what>: " before the current error text.
bool FailIn(const std::string& what)
{
    // The old text is copied before SetErrorF is called, because the new message contains it.
    std::string text = GetError() ? GetError() : "unreported error\n";
    SetErrorF("%s: %s", what.c_str(), text.c_str());
    return false;
}

bool IsCoded(const std::string& baseName)
{
    // The size test keeps the start position from wrapping below zero and rejects a bare ".yrc".
    // For "lake16.yrc", ten characters long, the comparison starts at 6.
    return baseName.size() > 4 && baseName.compare(baseName.size() - 4, 4, ".yrc") == 0;
}

}  // namespace

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes)
{
    // Cleared first, so a file that can not be opened leaves the vector empty; a read error can
    // leave the part read until then.
    bytes->clear();
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) {
        SetErrorF("can not open %s (%s)\n", path.c_str(), strerror(errno));
        return false;
    }
    uint8_t buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        bytes->insert(bytes->end(), buf, buf + n);
    // fread returns 0 both at the end and on an error, so ferror has to tell them apart, and
    // before fclose ends the use of f.
    bool ok = !ferror(f);
    fclose(f);
    if (!ok)
        SetErrorF("can not read %s\n", path.c_str());
    return ok;
}

// --- VRNDataFile

VRNDataFile::~VRNDataFile()
{
    if (manager) {
        manager->Done();
        delete manager;
    }
}

bool VRNDataFile::Add(yRes* res, const char* name, bool keep)
{
    // Callers may pass the result of a new (std::nothrow) unchecked: a null is reported here as
    // out of memory.
    if (!res) {
        OutOfMemory();
        return false;
    }
    // After a failure res is deleted, so the caller must not touch it again.
    if (!res->Init(file, name)) {
        res->Unlink();  // frees what the reader gave it
        delete res;
        return false;
    }
    if (keep)
        res->flags |= kResKeep;
    return true;
}

void VRNDataFile::Expect(const std::string& name, const std::string& type)
{
    // Nothing is looked up yet; Validate does that, so a name may be noted before its resource
    // exists.
    lookups.push_back({name, type});
}

// --- VRNDataBuilder

VRNDataBuilder::~VRNDataBuilder()
{
    for (VRNDataFile* f : files)
        delete f;
}

bool VRNDataBuilder::Init(const std::string& resDir, const std::string& stagingDir)
{
    res = resDir;
    staging = stagingDir;
    if (!sound.Init())
        return false;
    for (const std::string* dir : {&res, &staging}) {
        if (!IsDirectory(dir->c_str()) && !CreateDirectoryPath(dir->c_str()))
            return false;
    }
    return true;
}

VRNDataFile* VRNDataBuilder::NewFile(const std::string& baseName, bool withSound)
{
    size_t n = baseName.size();
    // The length test comes first, as n - 4 would wrap for shorter names. The loop then checks
    // what stands before the extension: "lake16.yrc" passes, "Lake16.yrc" stops at the 'L', and a
    // '/' or a second dot fails too, so a name can not lead out of the folder.
    bool named = n > 4 && (baseName.compare(n - 4, 4, ".yrc") == 0 ||
                           baseName.compare(n - 4, 4, ".yrb") == 0);
    for (size_t i = 0; named && i < n - 4; i++) {
        char c = baseName[i];
        named = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    }
    if (!named) {
        SetErrorF(
            "resource file name %s is not lower-case letters, digits and '_' with .yrc or .yrb\n",
            baseName.c_str());
        return nullptr;
    }
    if (FindFile(baseName)) {
        SetErrorF("resource file %s is built twice\n", baseName.c_str());
        return nullptr;
    }
    // The file joins the list after both its manager and its resource file exist, so FindFile and
    // Finish do not meet a half-made one.
    VRNDataFile* data = new VRNDataFile;
    data->baseName = baseName;
    data->withSound = withSound;
    if (!CreateResManager(&data->manager, &graphics, withSound ? &sound : nullptr) ||
        !data->manager->CreateResFile(Staged(baseName).c_str(), &data->file)) {
        delete data;
        return nullptr;
    }
    files.push_back(data);
    return data;
}

VRNDataFile* VRNDataBuilder::FindFile(const std::string& baseName)
{
    for (VRNDataFile* f : files) {
        if (f->baseName == baseName)
            return f;
    }
    return nullptr;
}

// The records, framed as the resource manager reads them: includes, their
// end, keep byte and the type's own Write per resource, the end marker.
bool VRNDataBuilder::Write(VRNDataFile* data, const std::string& name, std::vector<uint8_t>* bytes)
{
    const std::string path = Staged(name);
    // Noted before the file is opened, so that RemoveStaged also covers a write that fails
    // part-way.
    staged.push_back(name);
    yWholeFile whole;
    if (!whole.Open(path.c_str(), 16384))
        return false;
    yOutputCodedFile coded;
    yOutput* out = whole.GetOutput();
    // A coded file puts the coder between the records and the whole file; the code below writes to
    // out and need not know which it is.
    if (IsCoded(name)) {
        if (!coded.Create(path.c_str(), 4096, out, 0, kMethod))
            return false;
        out = &coded;
    }
    for (const std::string& include : data->includes) {
        out->WriteBool(true);
        out->WriteCodedString(include.c_str());
    }
    out->WriteBool(false);
    yResManager* manager = data->manager;
    bool written = true;
    for (yRes* r = manager->resources.first; r && written; r = r->next) {
        out->WriteBool((r->flags & kResKeep) != 0);
        written = r->Write(out);
    }
    out->WriteBool(false);
    out->WriteCodedString("endoffile");
    // The coder is finished before out->ok is tested and before Commit, so that its last output
    // and any error in it still count.
    if (out == &coded) {
        if (!written)
            coded.ok = 0;  // nothing more is passed on; the failure's text stays
        coded.Done();
    }
    if (!written || !out->ok) {
        whole.Abandon();
        return false;
    }
    // The bytes are read back from the disk, for Validate to compare with a later save.
    return whole.Commit() && ReadFileBytes(path, bytes);
}

bool VRNDataBuilder::Validate(VRNDataFile* data, const std::string& name,
                              const std::vector<uint8_t>& bytes)
{
    // A fresh manager is used, so that the resources come from the staged file and not from those
    // built in memory.
    yResManager* manager;
    if (!CreateResManager(&manager, &graphics, data->withSound ? &sound : nullptr))
        return false;
    bool ok = true;
    for (const std::string& before : data->loadedBefore) {
        if (!FindFile(before)) {
            SetErrorF("%s is loaded before it but not built\n", before.c_str());
            ok = false;
            break;
        }
        // The earlier files are taken from the staging folder too, so they must have been written
        // by now.
        if (!manager->LoadResFile(Staged(before).c_str(), nullptr)) {
            ok = false;
            break;
        }
    }
    yResFile* file = nullptr;
    if (ok)
        ok = manager->LoadResFile(Staged(name).c_str(), &file);
    for (size_t i = 0; ok && i < data->lookups.size(); i++) {
        yRes* found;
        ok = manager->GetRes(&found, data->lookups[i].name.c_str(), data->lookups[i].type.c_str());
        // A name may also be found in a file loaded earlier or included; that does not count as
        // defined here.
        if (ok && found->file != file) {
            SetErrorF("resource %s is not defined in this file\n", found->name);
            ok = false;
        }
        // Gives back the reference that GetRes took.
        if (ok)
            found->refcount--;
    }
    std::vector<uint8_t> saved;
    // The save goes over the staged file itself, so what is moved into place later is this second
    // writing, equal to the first.
    if (ok)
        ok = manager->SaveResFile(file, kMethod) && ReadFileBytes(Staged(name), &saved);
    if (ok && saved != bytes) {
        // When one is the start of the other, the position is the shorter length: 100 and 120
        // bytes with the same first 100 give 100.
        size_t at = 0;
        while (at < saved.size() && at < bytes.size() && saved[at] == bytes[at])
            at++;
        SetErrorF("a save after loading differs from the written file at byte %zu\n", at);
        ok = false;
    }
    manager->Done();
    delete manager;
    return ok;
}

void VRNDataBuilder::RemoveStaged()
{
    // The result of unlink is ignored, since a noted name may have no file.
    for (const std::string& name : staged)
        unlink(Staged(name).c_str());
    staged.clear();
}

bool VRNDataBuilder::Finish()
{
    staged.clear();
    std::vector<std::pair<VRNDataFile*, std::string>> outputs;
    for (VRNDataFile* f : files) {
        outputs.push_back({f, f->baseName});
        // With plain copies on, "lake16.yrc" also gives "lake16.yrb" from the same data; a file
        // that is plain already gets no copy.
        if (plainCopies && IsCoded(f->baseName))
            outputs.push_back({f, f->baseName.substr(0, f->baseName.size() - 4) + ".yrb"});
    }
    std::vector<std::vector<uint8_t>> written(outputs.size());
    for (size_t i = 0; i < outputs.size(); i++) {
        if (!Write(outputs[i].first, outputs[i].second, &written[i])) {
            FailIn("writing " + outputs[i].second);
            RemoveStaged();
            return false;
        }
    }
    for (size_t i = 0; i < outputs.size(); i++) {
        if (!Validate(outputs[i].first, outputs[i].second, written[i])) {
            FailIn("validating " + outputs[i].second);
            RemoveStaged();
            return false;
        }
    }
    return MoveIntoPlace(outputs);
}

// Each old file is kept in the staging folder (a second link to it, or the
// file itself moved there) until every new file is in place; a failure
// part-way puts the old files back and removes the new ones that had none,
// so that the resource folder holds either all old or all new files.
bool VRNDataBuilder::MoveIntoPlace(const std::vector<std::pair<VRNDataFile*, std::string>>& outputs)
{
    // kept means that the old file can be had from old; moved means that the new one stands at to.
    // The undo loop relies on these two alone.
    struct Move {
        std::string from, to, old;
        bool kept = false, moved = false;
    };
    std::vector<Move> moves;
    for (const auto& output : outputs)
        moves.push_back(
            {Staged(output.second), res + "/" + output.second, Staged(output.second) + ".old"});
    bool ok = true;
    for (Move& m : moves) {
        struct stat st;
        // lstat looks at a symbolic link itself, so the link is what gets kept and put back, not
        // its target.
        if (lstat(m.to.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            // A leftover under this name would make link fail.
            unlink(m.old.c_str());
            // With a link the old file stays in its place until the rename below replaces it in
            // one step. Where links can not be made, it is moved away instead.
            m.kept = link(m.to.c_str(), m.old.c_str()) == 0;
            if (!m.kept && rename(m.to.c_str(), m.old.c_str()) != 0) {
                SetErrorF("can not move %s to %s (%s)\n", m.to.c_str(), m.old.c_str(),
                          strerror(errno));
                ok = false;
                break;
            }
            m.kept = true;
        }
        // A directory in the way fails here, before it is touched.
        if (rename(m.from.c_str(), m.to.c_str()) != 0) {
            SetErrorF("can not move %s to %s (%s)\n", m.from.c_str(), m.to.c_str(),
                      strerror(errno));
            ok = false;
            break;
        }
        m.moved = true;
    }
    for (Move& m : moves) {
        if (!ok && m.kept && rename(m.old.c_str(), m.to.c_str()) != 0)
            continue;  // the old file stays in the staging folder, not lost
        if (!ok && !m.kept && m.moved)
            unlink(m.to.c_str());
        // Needed after a successful put-back as well: if the new file had not yet replaced the
        // old, both names are links to one file, and rename then does nothing and leaves both.
        unlink(m.old.c_str());
    }
    if (!ok)
        RemoveStaged();
    staged.clear();
    return ok;
}
