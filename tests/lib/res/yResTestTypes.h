// Resource types for the manager's tests and the fuzzer: a blob of bytes
// ("tst_blob", and "tst_blob_big" to test type prefixes) and a reference to
// another resource ("tst_ref").
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "lib/base/yCodedStream.h"
#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"

// Names of the resources in the order they were unlinked.
inline std::vector<std::string>& TestUnlinkLog()
{
    // The function is inline, so all source files that include this header share one log, and it
    // grows until a test clears it.
    static std::vector<std::string> log;
    return log;
}

class yResTestBlob : public yRes {
public:
    ~yResTestBlob() override { free(data); }
    const char* GetTypeName() override { return big ? "tst_blob_big" : "tst_blob"; }
    bool Read(yResFile* owner, yInput* in) override
    {
        if (!yRes::Read(owner, in))
            return false;
        count = in->ReadLongLE();
        if (!in->ok) {
            Unlink();
            return false;
        }
        // The length is compared with what the file still holds before memory is asked for, so a
        // damaged count such as 0xffffffff is refused without a huge malloc.
        if (count > in->BytesLeft()) {
            SetErrorF("blob %s larger than its file\n", name);
            Unlink();
            return false;
        }
        // malloc(0) may return null, which the next test would take for lack of memory, so an
        // empty blob gets one byte.
        data = static_cast<uint8_t*>(malloc(count ? count : 1));
        if (!data) {
            OutOfMemory();
            Unlink();
            return false;
        }
        in->ReadBlock(data, static_cast<int32_t>(count));
        if (!in->ok) {
            Unlink();
            return false;
        }
        return true;
    }
    void Unlink() override
    {
        // The name is logged before the base Unlink runs, and a blob without a name leaves no
        // entry.
        if (name)
            TestUnlinkLog().push_back(name);
        // Clearing the pointer keeps the destructor, or a second Unlink, from freeing the block
        // again.
        free(data);
        data = nullptr;
        yRes::Unlink();
    }
    bool Write(yOutput* out) override
    {
        // A test sets failWrite to make a save fail at this record, before any of its bytes go
        // out.
        if (failWrite) {
            SetError("blob refuses to be written\n");
            return false;
        }
        yRes::Write(out);
        out->WriteLongLE(count);
        out->Write(data, static_cast<int32_t>(count));
        return out->ok != 0;
    }

    static yRes* NewInstance() { return new (std::nothrow) yResTestBlob; }
    static yRes* NewBig()
    {
        yResTestBlob* b = new (std::nothrow) yResTestBlob;
        if (b)
            b->big = true;
        return b;
    }

    uint32_t count = 0;
    uint8_t* data = nullptr;
    // Changes the type name and nothing else; both blob types share one record format.
    bool big = false;
    bool failWrite = false;
};

class yResTestRef : public yRes {
public:
    const char* GetTypeName() override { return "tst_ref"; }
    bool Read(yResFile* owner, yInput* in) override
    {
        if (!yRes::Read(owner, in))
            return false;
        char targetName[kMaxResName + 1];
        in->ReadCodedString(targetName, sizeof targetName);
        // The record stores no type, so the lookup passes an empty one. A successful GetRes leaves
        // a reference counted on the target, which Unlink gives back. After a failure target must
        // be null, or Unlink would lower a count that was not raised.
        if (!in->ok || !owner->manager->GetRes(&target, targetName, "")) {
            target = nullptr;
            Unlink();
            return false;
        }
        return true;
    }
    void Unlink() override
    {
        if (name)
            TestUnlinkLog().push_back(name);
        if (target)
            target->refcount--;
        target = nullptr;
        yRes::Unlink();
    }
    bool Write(yOutput* out) override
    {
        yRes::Write(out);
        out->WriteCodedString(target ? target->name : "");
        return out->ok != 0;
    }
    void EnumRefs(yResRefCallback callback, void* context) override
    {
        // The callback gets the address of the field, so it can redirect the reference as well as
        // read it.
        if (target)
            callback(&target, "", context);
    }

    static yRes* NewInstance() { return new (std::nothrow) yResTestRef; }

    yRes* target = nullptr;
};

inline bool RegisterTestResTypes(yResManager* manager)
{
    return manager->RegisterType(yResTestBlob::NewInstance, "tst_blob") &&
           manager->RegisterType(yResTestBlob::NewBig, "tst_blob_big") &&
           manager->RegisterType(yResTestRef::NewInstance, "tst_ref");
}

// Writes resource files record by record, plain or coded by the extension.
struct TestResRecord {
    bool keep;
    std::string type;
    std::string name;
    std::string data;  // the blob's bytes, or the target's name for "tst_ref"
};

inline bool WriteTestResFile(const std::string& path, const std::vector<std::string>& includes,
                             const std::vector<TestResRecord>& records, int method = 0)
{
    yOutputFile plain;
    yOutputCodedFile coded;
    bool isCoded = path.size() > 4 && path.compare(path.size() - 4, 4, ".yrc") == 0;
    yOutput* out = &plain;
    if (isCoded) {
        if (!coded.Create(path.c_str(), 256, nullptr, 256, method))
            return false;
        out = &coded;
    } else if (!plain.Create(path.c_str(), 256)) {
        return false;
    }
    // Each include follows a true flag, and the false after the loop closes the list even when it
    // is empty.
    for (const std::string& inc : includes) {
        out->WriteBool(true);
        out->WriteCodedString(inc.c_str());
    }
    out->WriteBool(false);
    for (const TestResRecord& r : records) {
        out->WriteBool(r.keep);
        out->WriteCodedString(r.type.c_str());
        out->WriteCodedString(r.name.c_str());
        if (r.type == "tst_ref") {
            out->WriteCodedString(r.data.c_str());
        } else {
            out->WriteLongLE(static_cast<uint32_t>(r.data.size()));
            out->Write(r.data.data(), static_cast<int32_t>(r.data.size()));
        }
    }
    // The end looks like the start of a record: a keep flag, then "endoffile" in place of a type.
    out->WriteBool(false);
    out->WriteCodedString("endoffile");
    // ok is read after Done, so a failure while finishing the file is reported too.
    out->Done();
    return out->ok != 0;
}
