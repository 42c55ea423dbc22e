// A named, typed resource: the base of every resource type and scene object.
// It lives in its manager's resource list from Init until Unlink; the file
// that defined it destroys it (Unlink, then delete) when the file goes.
#pragma once

#include <cstdint>

#include "lib/base/yList.h"

class yInput;
class yOutput;
class yRes;
class yResFile;
class yResManager;

// Longest resource name a reader takes (and a buffer of kMaxResName + 1).
constexpr int kMaxResName = 62;
// Longest type name a reader takes.
constexpr int kMaxResTypeName = 62;

// Flag bit 0: the record's keep byte (FreeUnused spares the resource).
constexpr uint32_t kResKeep = 1;

// Called by EnumRefs for each held reference with the type prefix it was
// resolved with; context is the caller's.
typedef void (*yResRefCallback)(yRes** field, const char* type, void* context);

class yRes : public yNode<yRes> {
public:
    yRes() = default;
    yRes(const yRes&) = delete;
    yRes& operator=(const yRes&) = delete;
    // Only frees a name that Unlink did not take; the manager's lists must no
    // longer hold the resource.
    virtual ~yRes();

    // slot 0: the type's static name
    virtual const char* GetTypeName() = 0;
    // slot 1: reads the coded name and registers the resource (Init). A type
    // reads its data after calling this, and on any later failure destroys
    // its data and calls Unlink before returning false.
    virtual bool Read(yResFile* file, yInput* in);
    // slot 2: leaves the manager's list and frees the name; types first give
    // back their data and references, then call this.
    virtual void Unlink();
    // slot 3: coded type name and name; types then write their data.
    virtual bool Write(yOutput* out);
    // slot 4: reports every non-null reference field; the base holds none.
    virtual void EnumRefs(yResRefCallback callback, void* context);

    // Registers under name in file's manager; "double defined resource: %s\n"
    // when the manager has one of that name already.
    bool Init(yResFile* file, const char* name);
    bool SetName(const char* name);

    yResFile* file = nullptr;
    char* name = nullptr;
    int32_t refcount = 0;
    uint32_t flags = 0;

    // Manager's name index: next resource in the same bucket.
    yRes* hashNext = nullptr;
};
