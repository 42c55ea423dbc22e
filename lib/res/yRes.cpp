/*
 * Keeps a resource's name, its place in the manager's list and its entry in the name index in
 * step. Init copies the name and enters both. SetName and Unlink take the resource out of the
 * index while the old name still stands, because the index finds the bucket by hashing it.
 */
#include "lib/res/yRes.h"

#include <cstdlib>
#include <cstring>

#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"

namespace {

bool InManagerList(yRes* res)
{
    if (!res->file || !res->file->manager)
        return false;
    return res->prev || res->file->manager->resources.first == res;
}

}  // namespace

yRes::~yRes()
{
    free(name);
}

bool yRes::Read(yResFile* owner, yInput* in)
{
    refcount = 0;
    flags = 0;
    char text[kMaxResName + 1];
    in->ReadCodedString(text, sizeof text);
    if (!in->ok)
        return false;
    return Init(owner, text);
}

bool yRes::Init(yResFile* owner, const char* resName)
{
    file = owner;
    yResManager* manager = owner->manager;
    if (yRes* other = manager->FindResAny(resName)) {
        // FindResAny counts a reference for its caller; this is only a test for existence, so it
        // is given back.
        other->refcount--;
        SetErrorF("double defined resource: %s\n", EscapedText(resName).c_str());
        return false;
    }
    char* copy = strdup(resName);
    if (!copy) {
        OutOfMemory();
        return false;
    }
    free(name);
    name = copy;
    refcount = 0;
    flags = 0;
    manager->resources.Append(this);
    manager->IndexAdd(this);
    return true;
}

void yRes::Unlink()
{
    if (InManagerList(this)) {
        yResManager* manager = file->manager;
        manager->IndexRemove(this);
        manager->resources.Remove(this);
    }
    free(name);
    name = nullptr;
}

bool yRes::Write(yOutput* out)
{
    out->WriteCodedString(GetTypeName());
    out->WriteCodedString(name ? name : "");
    return out->ok != 0;
}

void yRes::EnumRefs(yResRefCallback, void*)
{
}

bool yRes::SetName(const char* newName)
{
    // Copied before the old name is freed, so newName may point into it and a failed copy changes
    // nothing.
    char* copy = strdup(newName);
    if (!copy) {
        OutOfMemory();
        return false;
    }
    bool listed = InManagerList(this);
    if (listed)
        file->manager->IndexRemove(this);
    free(name);
    name = copy;
    if (listed)
        file->manager->IndexAdd(this);
    return true;
}
