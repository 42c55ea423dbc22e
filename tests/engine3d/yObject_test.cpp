/*
 * Tests how scene objects behave as resources: loading from a file, holding and giving back
 * references, writing, and undoing a failed load. A small object type with one optional reference
 * and a number stands for the real ones, and a fixture writes records to a temporary folder and
 * loads them through a resource manager. Reference counts are the shared state most checks look
 * at, so the fixture's lookups leave them unchanged. The later tests cover the limits on a 16-bit
 * count read from a stream and the order of the engine types in a new manager's registry.
 */
#include "engine3d/yObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"
#include "tests/engine3d/yObjTestSupport.h"
#include "tests/support/yTempFolder.h"

namespace {

// A scene object type that follows the shared rules: a reference to another
// object (optional) and a number.
class yObjTestRef : public yDrawOnlyObject {
public:
    static yRes* NewInstance() { return new yObjTestRef; }
    const char* GetTypeName() override { return "obj_testref"; }

    // Reads in the order Write uses: base part, flag, optional reference, number. Once the base
    // part is read, each failure goes through Unlink, so a reference already counted is given
    // back.
    bool Read(yResFile* file, yInput* in) override
    {
        // Cleared before the first read that can fail, so that Unlink finds either null or a
        // counted reference here.
        child = nullptr;
        if (!yRes::Read(file, in))
            return false;
        if (in->ReadBool() && !ReadResRef(file, in, "obj", &child)) {
            Unlink();
            return false;
        }
        value = in->ReadFloat();
        // One check after the last read covers the flag and the number. A record that ends right
        // after its reference fails here, with child already counted.
        if (!in->ok) {
            Unlink();
            return false;
        }
        return true;
    }
    // DropResRef skips an empty field and nulls the one it drops, so a second call does not lower
    // the target's count again.
    void Unlink() override
    {
        DropResRef(&child);
        yRes::Unlink();
    }
    bool Write(yOutput* out) override
    {
        yRes::Write(out);
        out->WriteBool(child != nullptr);
        if (child)
            WriteResRef(out, child);
        out->WriteFloat(value);
        return out->ok != 0;
    }
    void EnumRefs(yResRefCallback callback, void* context) override
    {
        yRes::EnumRefs(callback, context);
        // The callback gets the address of the field, not a copy of the pointer. The cast holds
        // only while the yRes part sits at the very start of yObject.
        if (child)
            callback(reinterpret_cast<yRes**>(&child), "obj", context);
    }

    int Visualize(yCamera*, yTransObj*) override { return 1; }

    yObject* child = nullptr;
    float value = 0.0f;
};

// Records of a resource file, written through the library's own stream.
struct Record {
    // For a type other than "obj_testref" only type and name reach the file; child and value are
    // ignored.
    std::string type, name;
    const char* child;  // null: none
    float value;
};

class ObjectFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        folder = temp.Path();
        ASSERT_TRUE(CreateResManager(&manager, nullptr, nullptr));
        ASSERT_TRUE(manager->RegisterType(yObjTestRef::NewInstance, "obj_testref"));
        ASSERT_TRUE(manager->RegisterType(NewOther, "long_test"));
    }
    void TearDown() override
    {
        manager->Done();
        delete manager;
    }

    // A resource that is not a scene object, for the type prefix.
    class yOther : public yRes {
    public:
        const char* GetTypeName() override { return "long_test"; }
    };
    static yRes* NewOther() { return new yOther; }

    // Writes the records; cut ends the file right after the last record's
    // reference.
    std::string WriteFile(const char* base, const std::vector<Record>& records, bool cut = false)
    {
        std::string path = folder + "/" + base + ".yrb";
        yOutputFile out;
        EXPECT_TRUE(out.Create(path.c_str(), 4096));
        out.WriteBool(false);  // no includes
        for (const Record& r : records) {
            // This flag belongs to the file's list, not to the record: what Write puts out begins
            // with the type name.
            out.WriteBool(false);
            out.WriteCodedString(r.type.c_str());
            out.WriteCodedString(r.name.c_str());
            if (r.type == "obj_testref") {
                out.WriteBool(r.child != nullptr);
                if (r.child)
                    out.WriteCodedString(r.child);
                // Compares addresses, so the loop must bind r by reference; a copy would never
                // match. Leaving here skips the number.
                if (cut && &r == &records.back())
                    break;
                out.WriteFloat(r.value);
            }
        }
        if (!cut) {
            // The end marker has the shape of a record's start, a flag and a type name. A cut file
            // goes without it.
            out.WriteBool(false);
            out.WriteCodedString("endoffile");
        }
        out.Done();
        return path;
    }

    template <class T>
    T* Find(const char* name)
    {
        // The lookup adds a count for its caller, and it is taken back at once. The result is a
        // borrowed pointer, and refcount then shows only what other holders have. The cast below
        // is unchecked, so T must match the record's type.
        yRes* res = manager->FindResAny(name);
        if (res)
            res->refcount--;
        return static_cast<T*>(res);
    }

    yTempFolder temp;  // removed with everything in it when the test ends
    std::string folder;
    yResManager* manager = nullptr;
};

TEST_F(ObjectFileTest, ReferencesResolveToEarlierObjectsAndHoldOneCount)
{
    yResFile* file = nullptr;
    ASSERT_TRUE(manager->LoadResFile(WriteFile("tree", {{"obj_testref", "leaf", nullptr, 1.5f},
                                                        {"obj_testref", "node", "leaf", 2.0f}})
                                         .c_str(),
                                     &file))
        << GetError();
    auto* leaf = Find<yObjTestRef>("leaf");
    auto* node = Find<yObjTestRef>("node");
    ASSERT_NE(leaf, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->child, leaf);
    // The one count is node's reference; being loaded adds none.
    EXPECT_EQ(leaf->refcount, 1);
    EXPECT_EQ(node->value, 2.0f);

    std::vector<std::pair<yRes**, std::string>> refs;
    // A lambda without captures converts to the plain callback pointer, so the vector travels
    // through context.
    node->EnumRefs(
        [](yRes** field, const char* type, void* context) {
            static_cast<std::vector<std::pair<yRes**, std::string>>*>(context)->push_back(
                {field, type});
        },
        &refs);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(*refs[0].first, leaf);
    EXPECT_EQ(refs[0].second, "obj");

    // Written back: type, name, then the reference by its target's name.
    std::string copy = folder + "/node.bin";
    yOutputFile out;
    ASSERT_TRUE(out.Create(copy.c_str(), 256));
    EXPECT_TRUE(node->Write(&out));
    out.Done();
    yInputFile in;
    ASSERT_TRUE(in.Open(copy.c_str(), 256));
    char text[kMaxResName + 1];
    const char* expected[] = {"obj_testref", "node"};
    for (const char* e : expected) {
        in.ReadCodedString(text, sizeof text);
        EXPECT_STREQ(text, e);
    }
    EXPECT_TRUE(in.ReadBool());
    in.ReadCodedString(text, sizeof text);
    EXPECT_STREQ(text, "leaf");
    EXPECT_EQ(in.ReadFloat(), 2.0f);
    EXPECT_TRUE(in.ok);
    in.Done();

    // Dropping a reference gives the count back once; empty fields are skipped.
    yObject* held = node->child;
    // The count falls from 1 to 0, yet the object stays until its file is released, so held can
    // still be read.
    DropResRef(&node->child);
    EXPECT_EQ(node->child, nullptr);
    EXPECT_EQ(held->refcount, 0);
    DropResRef(&node->child);
    EXPECT_EQ(held->refcount, 0);
    manager->ReleaseResFile(file);
}

TEST_F(ObjectFileTest, FailedReadsLeaveNothingBehind)
{
    struct {
        const char* name;
        std::vector<Record> records;
        const char* error;
    } rows[] = {
        {"reference to an object defined later",
         {{"obj_testref", "node", "leaf", 2.0f}, {"obj_testref", "leaf", nullptr, 1.5f}},
         "resource leaf of type obj not present\n"},
        {"reference to a resource that is no scene object",
         {{"long_test", "leaf", nullptr, 0.0f}, {"obj_testref", "node", "leaf", 2.0f}},
         "resource leaf of type obj not present\n"},
    };
    for (const auto& row : rows) {
        ClearError();
        yResFile* file = nullptr;
        EXPECT_FALSE(manager->LoadResFile(WriteFile("bad", row.records).c_str(), &file))
            << row.name;
        ASSERT_NE(GetError(), nullptr) << row.name;
        EXPECT_STREQ(GetError(), row.error) << row.name;
        // In the second row "leaf" was loaded before "node" failed, so an empty list shows that
        // finished records are removed too.
        EXPECT_TRUE(manager->resources.IsEmpty()) << row.name;
        EXPECT_TRUE(manager->files.IsEmpty()) << row.name;
    }

    // A record cut short after its reference gives the reference back.
    yResFile* base = nullptr;
    // Leaf lives in a file of its own, which stays loaded when the next one fails, so its count
    // can be read afterwards.
    ASSERT_TRUE(manager->LoadResFile(
        WriteFile("base", {{"obj_testref", "leaf", nullptr, 1.5f}}).c_str(), &base));
    auto* leaf = Find<yObjTestRef>("leaf");
    ClearError();
    EXPECT_FALSE(manager->LoadResFile(
        WriteFile("cut", {{"obj_testref", "node", "leaf", 2.0f}}, true).c_str(), nullptr));
    EXPECT_NE(GetError(), nullptr);
    // Node's reference raised the count to 1 before the missing number made Read fail, and Unlink
    // brought it back to 0.
    EXPECT_EQ(leaf->refcount, 0);
    EXPECT_EQ(Find<yObjTestRef>("node"), nullptr);
    manager->ReleaseResFile(base);
}

TEST_F(ObjectFileTest, CountsAreCheckedBeforeTheySizeAnything)
{
    // Each failing row breaks one limit. 3 records of 8 bytes just fit in 24, while 4 need 32 and
    // find 31. Rows with bytesEach 0 need no payload, so only the range can refuse them.
    struct {
        const char* name;
        int16_t value;
        int minimum, maximum;
        uint32_t bytesEach;
        int payload;  // bytes after the count
        bool ok;
    } rows[] = {
        {"in range", 3, 0, 10, 8, 24, true},
        {"zero", 0, 0, 10, 8, 0, true},
        {"negative", -1, 0, 10, 8, 64, false},
        {"above the maximum", 11, 0, 10, 0, 64, false},
        {"below the minimum", 2, 3, 10, 0, 64, false},
        {"more records than the stream holds", 4, 0, 100, 8, 31, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = folder + "/count.bin";
        yOutputFile out;
        ASSERT_TRUE(out.Create(path.c_str(), 256));
        // -1 is stored as 0xFFFF and must come back signed, as the error text shows.
        out.WriteWordLE(uint16_t(row.value));
        std::vector<uint8_t> payload(row.payload, 0);
        out.Write(payload.data(), int32_t(payload.size()));
        out.Done();
        yInputFile in;
        ASSERT_TRUE(in.Open(path.c_str(), 256));
        // No row expects -7, so a count of 0 after a refusal proves that ReadCount16 set it.
        int count = -7;
        ClearError();
        EXPECT_EQ(ReadCount16(&in, row.minimum, row.maximum, row.bytesEach, &count), row.ok);
        if (row.ok) {
            EXPECT_EQ(count, row.value);
        } else {
            EXPECT_EQ(count, 0);
            std::string expected =
                "invalid count " + std::to_string(row.value) + " in " + in.GetName() + "\n";
            ASSERT_NE(GetError(), nullptr);
            EXPECT_EQ(std::string(GetError()), expected);
        }
        in.Done();
    }
}

TEST(EngineTypes, RegisteredThroughTheManagersHook)
{
    EXPECT_EQ(AnimationTime, 0u);
    // The hook is a global shared by the whole test program, so it is put back at the end. It must
    // be installed before the manager is created, as nothing here registers the types by hand.
    bool (*saved)(yResManager*) = RegisterEngineResTypes;
    InstallEngineTypes();
    EXPECT_EQ(RegisterEngineResTypes, &RegisterEngineTypes);
    yResManager* manager = nullptr;
    ASSERT_TRUE(CreateResManager(&manager, nullptr, nullptr));

    // Every engine type the registry holds makes an empty scene object of
    // that name, and they stand in the registry's order.
    const char* order[] = {"obj_transform",     "obj_rotanim",       "obj_zline",
                           "obj_zpolygon",      "obj_xzpolygon",     "obj_set",
                           "obj_set_sorted",    "obj_sidebyside",    "obj_zpolyhedra",
                           "obj_polyhedra",     "obj_arrayofseg",    "obj_seg_tex",
                           "obj_seg_flat_poly", "obj_seg_polyhedra", "obj_seg_water",
                           "obj_sky",           "obj_sky_with_stars"};
    // This index only moves forward. If "obj_zline" came before "obj_rotanim", it would stand at
    // 2, and the search for the latter would run to 17, the end of the list, and fail. Names the
    // registry lacks are passed over.
    int next = 0;
    for (yResType* type = manager->registry.first; type; type = type->next) {
        // The registry also holds types that are not scene objects; the prefix leaves them out.
        if (strncmp(type->typeName, "obj", 3) != 0)
            continue;
        while (next < int(sizeof order / sizeof order[0]) && strcmp(order[next], type->typeName))
            next++;
        ASSERT_LT(next, int(sizeof order / sizeof order[0])) << type->typeName << " out of order";
        yRes* res = type->factory();
        ASSERT_NE(res, nullptr);
        EXPECT_NE(dynamic_cast<yObject*>(res), nullptr) << type->typeName;
        EXPECT_STREQ(res->GetTypeName(), type->typeName);
        EXPECT_EQ(res->name, nullptr);
        delete res;
    }
    manager->Done();
    delete manager;
    RegisterEngineResTypes = saved;
}

}  // namespace
