/*
 * Keeps one counted child through making, loading, saving and unlinking, and leaves the type's own
 * fields to ReadFields, WriteFields and ResetFields.
 */
#include "engine3d/yObjWithChild.h"

#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"

bool yObjWithChild::Init(yResFile* file, const char* name, yObject* newChild)
{
    if (!yRes::Init(file, name))
        return false;
    child = newChild;
    if (child)
        child->refcount++;
    ResetFields();
    return true;
}

bool yObjWithChild::Read(yResFile* file, yInput* in)
{
    // Cleared before the first step that can fail: the Unlink below must find null here, not a
    // child left from earlier.
    child = nullptr;
    if (!yRes::Read(file, in))
        return false;
    char childName[kMaxResName + 1];
    in->ReadCodedString(childName, sizeof childName);
    ReadFields(in);
    yRes* found = nullptr;
    // The child is stored after the lookup has succeeded, so a failed one leaves null.
    if (!in->ok || !file->manager->GetRes(&found, childName, "obj")) {
        Unlink();
        return false;
    }
    child = static_cast<yObject*>(found);
    return true;
}

void yObjWithChild::Unlink()
{
    DropResRef(&child);
    yRes::Unlink();
}

bool yObjWithChild::Write(yOutput* out)
{
    yRes::Write(out);
    WriteResRef(out, child);
    WriteFields(out);
    return out->ok != 0;
}

void yObjWithChild::EnumRefs(yResRefCallback callback, void* context)
{
    yRes::EnumRefs(callback, context);
    if (child)
        callback(reinterpret_cast<yRes**>(&child), "obj", context);
}
