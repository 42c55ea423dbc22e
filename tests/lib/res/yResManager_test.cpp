/*
 * Writes small resource files into a temporary folder, loads them through a yResManager and checks
 * its lists, counts, error texts and the bytes of saved files. Two lists carry the state: files,
 * where an included file stands before the one that includes it, and resources in order of
 * definition. A successful lookup adds one to a resource's refcount, so the tests lower it by hand
 * where the number matters later. Failure tests take a Snapshot first and compare it after a
 * refused call, which shows a half-finished load was undone. The golden test stands apart from the
 * fixture and builds its own managers.
 */
#include "lib/res/yResManager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/base/yCodedStream.h"
#include "lib/base/yError.h"
#include "tests/lib/res/yResTestTypes.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"
#ifndef _WIN32
#include "tests/support/yTestMount.h"
#endif

namespace {

std::string Err()
{
    // A null error becomes an empty text, because a std::string must not be built from a null
    // pointer.
    return GetError() ? GetError() : "";
}

std::string Cwd()
{
    char buf[PATH_MAX];
    // getcwd returns null when it fails or the path does not fit; the "?" then makes a comparison
    // with a real path fail visibly.
    return getcwd(buf, sizeof buf) ? buf : "?";
}

// Everything a caller can observe of a manager, and the working directory.
std::string Snapshot(yResManager* m)
{
    // The text follows list order, so a mere reordering also counts as a change. A file x held
    // once that includes y gives " x:1[y,]". Flags and contents of resources are not part of it.
    std::string s = "cwd " + Cwd() + "\nfiles";
    for (yResFile* f = m->files.first; f; f = f->next) {
        s += " " + std::string(f->name) + ":" + std::to_string(f->refcount) + "[";
        for (yResInclude* i = f->includes.first; i; i = i->next)
            s += std::string(i->file->name) + ",";
        s += "]";
    }
    s += "\nres";
    for (yRes* r = m->resources.first; r; r = r->next)
        s += " " + std::string(r->name) + ":" + r->GetTypeName() + ":" +
             std::to_string(r->refcount) + ":" + r->file->name;
    return s;
}

std::string Names(yResManager* m)
{
    // Names come in list order with single spaces between them, so one comparison checks both
    // which resources are present and their order.
    std::string s;
    for (yRes* r = m->resources.first; r; r = r->next)
        s += std::string(s.empty() ? "" : " ") + r->name;
    return s;
}

TestResRecord Blob(const std::string& name, const std::string& data = "xyz", bool keep = false)
{
    return {keep, "tst_blob", name, data};
}

TestResRecord Ref(const std::string& name, const std::string& target)
{
    // For a reference the data field carries the name of the target resource, which must be known
    // to the manager by the time this record is loaded.
    return {false, "tst_ref", name, target};
}

// Tests may change the working directory, which belongs to the whole process, so the fixture notes
// it at the start and returns to it at the end.
class ResManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Made());
        dir = folder.Path();
        // res with its subfolder, and other beside it, let include texts go down and up, and let a
        // test stand in a folder from which those texts would not resolve.
        ASSERT_EQ(mkdir((dir + "/res").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((dir + "/res/sub").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((dir + "/other").c_str(), 0777), 0);
        startDir = Cwd();
        ASSERT_TRUE(CreateResManager(&m, nullptr, nullptr));
        ASSERT_TRUE(RegisterTestResTypes(m));
        // The log is shared by the tests, and unlinking during an earlier TearDown may have added
        // names to it.
        TestUnlinkLog().clear();
    }
    void TearDown() override
    {
        m->Done();
        delete m;
        EXPECT_EQ(chdir(startDir.c_str()), 0);
    }
    std::string P(const std::string& rel) { return dir + "/" + rel; }

    yResManager* m = nullptr;
    yTempFolder folder;  // removed after TearDown has left it
    std::string dir;
    std::string startDir;
};

TEST_F(ResManager, SameBaseNameIsOneFile)
{
    ASSERT_TRUE(WriteTestResFile(P("res/a.yrc"), {}, {Blob("one")}));
    ASSERT_TRUE(WriteTestResFile(P("other/a.yrc"), {}, {Blob("two")}));
    yResFile *f1, *f2;
    ASSERT_TRUE(m->LoadResFile(P("res/a.yrc").c_str(), &f1)) << Err();
    // The folder takes no part in the match: the second load returns the file already held and
    // raises its count to 2. Its own resource "two" is not read in.
    ASSERT_TRUE(m->LoadResFile(P("other/a.yrc").c_str(), &f2));
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(f1->refcount, 2);
    EXPECT_EQ(Names(m), "one");
    // The count falls from 2 to 1 here, so the resource stays; the second release brings it to 0
    // and takes the file and its resource away.
    m->ReleaseResFile(f1);
    EXPECT_EQ(Names(m), "one");
    m->ReleaseResFile(f2);
    EXPECT_TRUE(m->files.IsEmpty());
    EXPECT_TRUE(m->resources.IsEmpty());
    EXPECT_EQ(TestUnlinkLog(), std::vector<std::string>{"one"});
}

TEST_F(ResManager, IncludesLoadFirstFromTheIncludingFilesFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "compares texts that name Linux native paths";
#endif
    ASSERT_TRUE(WriteTestResFile(P("res/c.yrb"), {}, {Blob("c1")}));
    // Include texts are relative to the file that holds them: from res/sub, "../c.yrb" means
    // res/c.yrb, the same file that a.yrb reaches as "c.yrb".
    ASSERT_TRUE(WriteTestResFile(P("res/sub/b.yrc"), {"../c.yrb"}, {Ref("b1", "c1")}, 1));
    ASSERT_TRUE(
        WriteTestResFile(P("res/a.yrb"), {"sub/b.yrc", "c.yrb"}, {Blob("a1"), Ref("a2", "b1")}));
    // From this folder neither "sub/b.yrc" nor "c.yrb" exists, so the load succeeds only if
    // includes are resolved from the including file's folder.
    ASSERT_EQ(chdir(P("other").c_str()), 0);
    yResFile* a;
    ASSERT_TRUE(m->LoadResFile("../res/a.yrb", &a)) << Err();
    EXPECT_EQ(Cwd(), P("other"));
    std::string order;
    for (yResFile* f = m->files.first; f; f = f->next)
        order += std::string(f->name) + ":" + std::to_string(f->refcount) + " ";
    // c was first reached through b and keeps the name "../c" from that text; a's direct include
    // of it just raises the count to 2. Names are stored without their extension.
    EXPECT_EQ(order, "../c:2 sub/b:1 ../res/a:1 ");
    EXPECT_EQ(Names(m), "c1 b1 a1 a2");
    // path is the absolute place without extension, whatever text was passed in, while an
    // include's text keeps the exact wording of the file, extension included.
    EXPECT_EQ(std::string(a->path), P("res/a"));
    EXPECT_EQ(std::string(a->includes.first->text), "sub/b.yrc");

    yRes* c1 = m->FindResAny("c1");
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->refcount, 2);  // b1's reference and this lookup
    // Gives back the count of the lookup above, leaving the one that b1 holds.
    c1->refcount--;

    std::vector<yRes*> refs;
    // The callback receives the address of the reference field, not its value. The lambda captures
    // nothing, so the vector has to travel through the context pointer.
    m->FindResAny("a2")->EnumRefs(
        [](yRes** field, const char* type, void* ctx) {
            EXPECT_STREQ(type, "");
            static_cast<std::vector<yRes*>*>(ctx)->push_back(*field);
        },
        &refs);
    // Two counts go: one from the lookup that led to EnumRefs and one from the lookup in this very
    // statement.
    m->FindResAny("a2")->refcount -= 2;
    EXPECT_EQ(refs, std::vector<yRes*>{m->FindResAny("b1")});

    // Resources go in reverse order of definition, each file's before its includes.
    m->ReleaseAll();
    // a2 refers to b1 and b1 to c1, so this order unlinks a holder before its target. The lookup
    // of b1 just above left a count on it, and ReleaseAll removes it all the same.
    EXPECT_EQ(TestUnlinkLog(), (std::vector<std::string>{"a2", "a1", "b1", "c1"}));
}

TEST_F(ResManager, LookupsByNameAndTypePrefix)
{
    ASSERT_TRUE(WriteTestResFile(P("res/t.yrb"), {},
                                 {Blob("plain"), {false, "tst_blob_big", "big", "12"}}));
    ASSERT_TRUE(m->LoadResFile(P("res/t.yrb").c_str(), nullptr)) << Err();
    // The wanted type is a prefix of the actual one: "tst_blob" finds a "tst_blob_big", but not
    // the other way round. An empty type fits any resource, and names are compared with case.
    struct Case {
        const char* name;
        const char* type;
        bool found;
    } cases[] = {
        {"plain", "", true},
        {"big", "", true},
        {"big", "tst_blob", true},
        {"plain", "tst_blob", true},
        {"plain", "tst_blob_big", false},
        {"big", "tst_ref", false},
        {"nothing", "", false},
        {"Plain", "", false},
    };
    for (const Case& c : cases) {
        yRes* r = nullptr;
        bool got = m->GetRes(&r, c.name, c.type);
        EXPECT_EQ(got, c.found) << c.name << " " << c.type;
        if (got) {
            // Exactly 1 holds for every hit because the previous hit on the same resource was
            // given back.
            EXPECT_EQ(r->refcount, 1);
            r->refcount--;
        } else {
            EXPECT_EQ(Err(),
                      std::string("resource ") + c.name + " of type " + c.type + " not present\n");
        }
    }
    for (yRes* r = m->resources.first; r; r = r->next)
        EXPECT_EQ(r->refcount, 0) << r->name;  // mismatches took their count back
}

// The failure table: each bad load gives its text and leaves the manager,
// the counts and the working directory as they were.
TEST_F(ResManager, FailedLoadsLeaveEverythingAsItWas)
{
#ifdef _WIN32
    GTEST_SKIP() << "compares texts that name Linux native paths";
#endif
    ASSERT_TRUE(WriteTestResFile(P("res/base.yrb"), {}, {Blob("shared")}));
    ASSERT_TRUE(WriteTestResFile(P("res/self.yrb"), {"self.yrb"}, {Blob("s1")}));
    // The two files include each other, so the loop can be entered from either side. The error
    // names the file that is reached a second time, here the one the load began with.
    ASSERT_TRUE(WriteTestResFile(P("res/loop1.yrc"), {"base.yrb", "sub/loop2.yrb"}, {Blob("l1")}));
    ASSERT_TRUE(WriteTestResFile(P("res/sub/loop2.yrb"), {"../loop1.yrc"}, {Blob("l2")}));
    // The fault comes second on purpose: base.yrb has been counted and d1 defined by the time
    // "shared" clashes, so the failed load has real work to undo. The unknown, missing and badref
    // files follow the same plan.
    ASSERT_TRUE(WriteTestResFile(P("res/double.yrb"), {"base.yrb"}, {Blob("d1"), Blob("shared")}));
    ASSERT_TRUE(WriteTestResFile(P("res/unknown.yrb"), {"base.yrb"},
                                 {Blob("u1"), {false, "tst_nope", "u2", ""}}));
    // Damaged names: control bytes, a line break and bytes above 126.
    ASSERT_TRUE(WriteTestResFile(P("res/rawtype.yrb"), {"base.yrb"},
                                 {{false, "tst_\x1b[2J\nx", "t1", ""}}));
    // The same damaged name twice makes the second a double definition, which brings the name into
    // the error text. There unprintable bytes appear as \x and two hex digits, so a tab reads
    // \x09.
    ASSERT_TRUE(WriteTestResFile(P("res/rawname.yrb"), {"base.yrb"},
                                 {Blob("sh\tx\xff"), Blob("sh\tx\xff")}));
    ASSERT_TRUE(WriteTestResFile(P("res/rawinc.yrb"), {"a\nb.txt"}, {}));
    ASSERT_TRUE(WriteTestResFile(P("res/missing.yrb"), {"base.yrb", "sub/gone.yrb"}, {Blob("m1")}));
    ASSERT_TRUE(
        WriteTestResFile(P("res/badref.yrb"), {"base.yrb"}, {Blob("r1"), Ref("r2", "absent")}));
    // The extension is matched with case, also in an include, and the error quotes the include
    // text as written, without a folder.
    ASSERT_TRUE(WriteTestResFile(P("res/badname.yrb"), {"base.YRB"}, {}));
    ASSERT_TRUE(WriteTestResFile(P("res/huge.yrb"), {}, {Blob("h1")}));
    {
        // A blob whose stated size exceeds the file.
        std::vector<uint8_t> bytes = FileBytes(P("res/huge.yrb"));
        // Texts are stored with a closing zero, so "tst_blob" takes 9 bytes and "h1" takes 3. The
        // sum is 14, and bytes 14 to 17 hold the blob's size. Patching by offset works because a
        // .yrb file is not scrambled.
        size_t at = 1 + 1 + 9 + 3;  // end of includes, keep, "tst_blob", "h1"
        bytes[at] = bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0xff;
        PutBytes(P("res/huge.yrb"), bytes);
    }
    // An include name that fits its field but not the combined path.
    std::string longName(254, 'x');
    // 250 letters and the 4 of the extension keep the length at 254. The folder put in front then
    // makes the path too long, and the error shows it without the extension.
    longName.replace(250, 4, ".yrb");
    ASSERT_TRUE(WriteTestResFile(P("res/longinc.yrb"), {longName}, {}));

    // base.yrb is loaded beforehand so that the bad files raise the count of a file that was
    // already there, and must lower it again.
    yResFile* base;
    ASSERT_TRUE(m->LoadResFile(P("res/base.yrb").c_str(), &base));
    m->FindResAny("shared");  // a count that must stay
    const std::string before = Snapshot(m);

    struct Case {
        const char* file;
        std::string error;
    } cases[] = {
        {"self.yrb", "circular include in " + P("res/self.yrb") + "\n"},
        {"loop1.yrc", "circular include in " + P("res/loop1.yrc") + "\n"},
        {"sub/loop2.yrb", "circular include in " + P("res/sub/loop2.yrb") + "\n"},
        {"double.yrb", "double defined resource: shared\n"},
        {"unknown.yrb", "unknown resource type tst_nope in " + P("res/unknown.yrb") + "\n"},
        {"rawtype.yrb",
         "unknown resource type tst_\\x1b[2J\\x0ax in " + P("res/rawtype.yrb") + "\n"},
        {"rawname.yrb", "double defined resource: sh\\x09x\\xff\n"},
        {"rawinc.yrb", "invalid resource filename: a\\x0ab.txt\n"},
        {"missing.yrb", "can not open " + P("res/sub/gone.yrb") + " (No such file or directory)\n"},
        {"badref.yrb", "resource absent of type  not present\n"},
        {"badname.yrb", "invalid resource filename: base.YRB\n"},
        {"huge.yrb", "blob h1 larger than its file\n"},
        {"longinc.yrb", "path too long: " + P("res/") + longName.substr(0, 250) + "\n"},
        {"nofile.yrb", "can not open " + P("res/nofile.yrb") + " (No such file or directory)\n"},
        {"nofile.txt", "invalid resource filename: nofile.txt\n"},
    };
    for (const Case& c : cases) {
        // Clears the text of the previous case, which could otherwise pass for this one's.
        SetError("");
        // Starting from a valid pointer shows that the failing load itself sets the result to
        // null.
        yResFile* out = base;
        EXPECT_FALSE(m->LoadResFile(P(std::string("res/") + c.file).c_str(), &out)) << c.file;
        EXPECT_EQ(out, nullptr);
        if (!c.error.empty())
            EXPECT_EQ(Err(), c.error) << c.file;
        else
            EXPECT_NE(Err(), "") << c.file;
        // The snapshot includes base's file count and the one lookup held on "shared", so a count
        // left behind by a refused load shows up here.
        EXPECT_EQ(Snapshot(m), before) << c.file;
    }
    // Relative loads restore the directory they started in.
    ASSERT_EQ(chdir(P("other").c_str()), 0);
    // This load fails two levels down, after an include in another folder, where a forgotten
    // return to the starting directory would show.
    EXPECT_FALSE(m->LoadResFile("../res/loop1.yrc", nullptr));
    EXPECT_EQ(Cwd(), P("other"));
    // The snapshot contains the working directory, so it can match again only after going back.
    ASSERT_EQ(chdir(startDir.c_str()), 0);
    EXPECT_EQ(Snapshot(m), before);
    // The lookup before the snapshot and the one in this statement are both taken off.
    m->FindResAny("shared")->refcount -= 2;
}

// Cut short at every offset, plain and coded: one error, nothing left behind.
TEST_F(ResManager, TruncationAtEveryOffsetFailsCleanly)
{
    // Loading the include first makes its count part of the snapshot, so a cut file that got as
    // far as its include must give that count back.
    ASSERT_TRUE(WriteTestResFile(P("res/inc.yrb"), {}, {Blob("i1")}));
    ASSERT_TRUE(m->LoadResFile(P("res/inc.yrb").c_str(), nullptr));
    const std::string before = Snapshot(m);
    for (const char* name : {"res/t.yrb", "res/t.yrc"}) {
        ASSERT_TRUE(WriteTestResFile(P(name), {"inc.yrb"},
                                     {Blob("t1", "hello", true), Ref("t2", "i1"), Blob("t3")}, 2));
        const std::vector<uint8_t> whole = FileBytes(P(name));
        // n runs from an empty file to one byte short of the whole, so cuts fall inside the
        // include list, the type names, the sizes and the data alike.
        for (size_t n = 0; n < whole.size(); n++) {
            PutBytes(P(name), std::vector<uint8_t>(whole.begin(), whole.begin() + n));
            SetError("");
            EXPECT_FALSE(m->LoadResFile(P(name).c_str(), nullptr)) << name << " " << n;
            EXPECT_NE(Err(), "") << name << " " << n;
            EXPECT_EQ(Snapshot(m), before) << name << " " << n;
        }
        PutBytes(P(name), whole);
        yResFile* f;
        // The whole file has to load, which shows that the cuts were what made the earlier loads
        // fail.
        ASSERT_TRUE(m->LoadResFile(P(name).c_str(), &f)) << Err();
        EXPECT_EQ(Names(m), "i1 t1 t2 t3");
        EXPECT_EQ(m->FindResAny("t1")->flags & kResKeep, kResKeep);
        m->FindResAny("t1")->refcount--;
        // t.yrb and t.yrc count as the same file, so a t still held would be returned in the next
        // round and no cut would be noticed.
        m->ReleaseResFile(f);
    }
}

TEST_F(ResManager, FileNamesAndCreation)
{
    struct Case {
        const char* name;
        bool ok;
        int kind;
        const char* stem;
    } cases[] = {
        {"a.yrb", true, kResFilePlain, "a"},
        {"dir/b.yrc", true, kResFileCoded, "dir/b"},
        {"a.YRC", false, 0, ""},
        {".yrc", false, 0, ""},
        {"a.yr", false, 0, ""},
        {"a.yrcx", false, 0, ""},
    };
    for (const Case& c : cases) {
        char buf[64];
        // CheckFileName cuts the extension off in place, so it needs a writable copy: "dir/b.yrc"
        // becomes "dir/b", and AppendExtension turns it back with the kind. A bare ".yrc" is
        // refused because no name would remain.
        snprintf(buf, sizeof buf, "%s", c.name);
        int kind = 0;
        EXPECT_EQ(yResManager::CheckFileName(buf, &kind), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(kind, c.kind);
            EXPECT_STREQ(buf, c.stem);
            yResManager::AppendExtension(buf, kind);
            EXPECT_STREQ(buf, c.name);
        } else {
            EXPECT_EQ(Err(), std::string("invalid resource filename: ") + c.name + "\n");
        }
    }
    yResFile* f;
    ASSERT_TRUE(m->CreateResFile(P("res/new.yrc").c_str(), &f));
    EXPECT_EQ(f->refcount, 1);
    EXPECT_EQ(f->kind, kResFileCoded);
    // Neither the folder nor the extension sets two files apart, so other/new.yrb collides with
    // res/new.yrc.
    EXPECT_FALSE(m->CreateResFile(P("other/new.yrb").c_str(), nullptr));
    EXPECT_EQ(Err(), "ResFile " + P("other/new.yrb") + " already loaded or created\n");
    // Creating a file registers it with the manager alone; the disk stays untouched.
    EXPECT_FALSE(FileExists(P("res/new.yrc").c_str()));
}

TEST_F(ResManager, SaveWritesToTheFilesOwnPlaceWithItsIncludeTexts)
{
    ASSERT_TRUE(WriteTestResFile(P("res/c.yrb"), {}, {Blob("c1")}));
    ASSERT_TRUE(WriteTestResFile(P("res/sub/b.yrc"), {"../c.yrb"},
                                 {Ref("b1", "c1"), Blob("b2", "", true)}, 2));
    ASSERT_TRUE(
        WriteTestResFile(P("res/a.yrb"), {"sub/b.yrc"}, {Blob("a1", std::string(40000, 'q'))}));
    // a.yrb is loaded by a relative name and saved from another folder, so the save has to use the
    // absolute path kept at load time.
    ASSERT_EQ(chdir(P("res").c_str()), 0);
    yResFile* a;
    ASSERT_TRUE(m->LoadResFile("a.yrb", &a));
    const std::vector<uint8_t> aBytes = FileBytes(P("res/a.yrb"));
    const std::vector<uint8_t> bBytes = FileBytes(P("res/sub/b.yrc"));
    // From elsewhere: the nested include must land in res/sub, naming ../c.yrb.
    ASSERT_EQ(chdir(P("other").c_str()), 0);
    yResFile* b = a->includes.first->file;
    // The second round saves over the result of the first, which shows that saving changes neither
    // the include texts nor the resources in memory.
    for (int round = 0; round < 2; round++) {
        // The last argument is the one b.yrc was written with, so the saved bytes can be compared
        // in full.
        ASSERT_TRUE(m->SaveResFile(b, 2)) << Err();
        ASSERT_TRUE(m->SaveResFile(a, 0)) << Err();
        EXPECT_EQ(FileBytes(P("res/sub/b.yrc")), bBytes);
        EXPECT_EQ(FileBytes(P("res/a.yrb")), aBytes);
    }
    // These are the places where the file would land if its name or include text were taken from
    // the working directory.
    EXPECT_FALSE(FileExists(P("other/b.yrc").c_str()));
    EXPECT_FALSE(FileExists(P("other/sub").c_str()));
    std::string listing;
    for (const char* d : {"res", "res/sub"}) {
        yDirectory entries;
        ASSERT_TRUE(entries.Read(P(d).c_str(), false));
        for (yDirEntry* e = entries.entries.first; e; e = e->next)
            listing += std::string(e->name) + " ";
    }
    EXPECT_EQ(listing.find("ytmp"), std::string::npos) << listing;
    ASSERT_EQ(chdir(startDir.c_str()), 0);

    // A failed save keeps the old file and leaves no temporary behind.
    yResTestBlob* b2 = static_cast<yResTestBlob*>(m->FindResAny("b2"));
    b2->refcount--;
    // b2 is the second resource of b.yrc, after b1, so the refusal does not come at the first
    // record.
    b2->failWrite = true;
    EXPECT_FALSE(m->SaveResFile(b, 2));
    EXPECT_EQ(Err(), "blob refuses to be written\n");
    EXPECT_EQ(FileBytes(P("res/sub/b.yrc")), bBytes);
    yDirectory sub;
    ASSERT_TRUE(sub.Read(P("res/sub").c_str(), false));
    // First and last being the same entry means the folder holds a single file, and the byte
    // comparison above has shown that b.yrc is there.
    EXPECT_EQ(sub.entries.first, sub.entries.last);
}

// Saves go through the shared writer (yWholeFile): a save that fills the
// disk keeps the old file and names it, leaving no temporary file; a device
// at the file's place is written, never replaced.
TEST_F(ResManager, FailedSavesKeepWhatWasThere)
{
#ifdef _WIN32
    GTEST_SKIP() << "full disks and device nodes are made on Linux only";
#else
    yTestMount disk;
    std::string why;
    // Mounting may not be possible where the tests run; the test is then skipped with the reason,
    // unless the environment requires it.
    if (!disk.Mount(P("disk"), 64 * 1024, &why))
        SKIP_UNLESS_REQUIRED() << why;
    ASSERT_TRUE(WriteTestResFile(P("disk/a.yrc"), {}, {Blob("a1")}, 2));
    const std::vector<uint8_t> old = FileBytes(P("disk/a.yrc"));
    yResFile* a;
    ASSERT_TRUE(m->LoadResFile(P("disk/a.yrc").c_str(), &a)) << Err();
    yResTestBlob* a1 = static_cast<yResTestBlob*>(m->FindResAny("a1"));
    a1->refcount--;
    // The blob's data lives on the C heap, so it is swapped with free and calloc. 200000 bytes
    // cannot fit on the disk of 65536.
    free(a1->data);
    a1->count = 200000;
    a1->data = static_cast<uint8_t*>(calloc(a1->count, 1));
    EXPECT_FALSE(m->SaveResFile(a, 2));
    // The text names the file the caller asked to save, whatever name was being written to when
    // the space ran out.
    EXPECT_EQ(Err(), "can not write to " + P("disk/a.yrc") + " (No space left on device)\n");
    EXPECT_EQ(FileBytes(P("disk/a.yrc")), old);
    yDirectory listing;
    ASSERT_TRUE(listing.Read(P("disk").c_str(), false));
    EXPECT_EQ(listing.entries.first, listing.entries.last);

    yResFile* device;
    ASSERT_TRUE(m->CreateResFile(P("res/dev.yrb").c_str(), &device)) << Err();
    if (!MakeFullDevice(P("res/dev.yrb"), &why))
        SKIP_UNLESS_REQUIRED() << why;
    EXPECT_FALSE(m->SaveResFile(device, 0));
    EXPECT_EQ(Err(), "can not write to " + P("res/dev.yrb") + " (No space left on device)\n");
    struct stat st;
    // lstat looks at the name itself without following a link, so a regular file or a link put in
    // the device's place would be noticed.
    ASSERT_EQ(lstat(P("res/dev.yrb").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
#endif
}

TEST_F(ResManager, MergeIncludesMovesResourcesIntoTheFile)
{
    ASSERT_TRUE(WriteTestResFile(P("res/c.yrb"), {}, {Blob("c1")}));
    ASSERT_TRUE(WriteTestResFile(P("res/b.yrb"), {"c.yrb"}, {Blob("b1")}));
    ASSERT_TRUE(WriteTestResFile(P("res/a.yrb"), {"b.yrb"}, {Blob("a1")}));
    yResFile* a;
    ASSERT_TRUE(m->LoadResFile(P("res/a.yrb").c_str(), &a));
    // The includes form a chain from a over b to c, so both levels must be folded into a, with the
    // resources staying in their order.
    m->MergeIncludes(a);
    EXPECT_TRUE(a->includes.IsEmpty());
    // a being both first and last means that b and c have left the list of files.
    EXPECT_EQ(m->files.first, a);
    EXPECT_EQ(m->files.last, a);
    for (yRes* r = m->resources.first; r; r = r->next)
        EXPECT_EQ(r->file, a) << r->name;
    EXPECT_EQ(Names(m), "c1 b1 a1");
    ASSERT_TRUE(m->SaveResFile(a, 0));
    // Without this release the next load would return the file in memory, and the saved bytes
    // would go untested.
    m->ReleaseResFile(a);
    ASSERT_TRUE(m->LoadResFile(P("res/a.yrb").c_str(), &a));
    EXPECT_EQ(Names(m), "c1 b1 a1");
    EXPECT_TRUE(a->includes.IsEmpty());
}

TEST_F(ResManager, DuplicateResPlacesTheCopyInTheSameFile)
{
    ASSERT_TRUE(WriteTestResFile(P("res/b.yrb"), {}, {Blob("b1")}));
    ASSERT_TRUE(
        WriteTestResFile(P("res/a.yrb"), {}, {Blob("a1", "payload", true), Ref("a2", "b1")}));
    yResFile *a, *b;
    // a.yrb has no include, so its reference to b1 resolves only because b.yrb is already loaded:
    // a target may come from any file the manager holds.
    ASSERT_TRUE(m->LoadResFile(P("res/b.yrb").c_str(), &b));
    ASSERT_TRUE(m->LoadResFile(P("res/a.yrb").c_str(), &a)) << Err();
    yRes* a1 = m->FindResAny("a1");
    a1->refcount--;
    yRes* copy;
    ASSERT_TRUE(m->DuplicateRes(a1, "a1copy", &copy)) << Err();
    EXPECT_EQ(Names(m), "b1 a1 a2 a1copy");
    EXPECT_EQ(copy->file, a);
    // Unlike a lookup, duplicating hands the copy out without a count, so there is nothing to give
    // back.
    EXPECT_EQ(copy->refcount, 0);
    EXPECT_EQ(copy->flags & kResKeep, kResKeep);
    // The data has no closing zero to rely on, so the length of "payload" is given.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(static_cast<yResTestBlob*>(copy)->data), 7),
              "payload");
    EXPECT_STREQ(a1->name, "a1");
    std::string files;
    for (yResFile* f = m->files.first; f; f = f->next)
        files += PathFileName(f->name);
    // Just b and a in their old order: making the copy leaves no further file in the list.
    EXPECT_EQ(files, "ba");

    const std::string before = Snapshot(m);
    // b1 lives in another file, but names must be unique across the whole manager for a copy to be
    // accepted.
    EXPECT_FALSE(m->DuplicateRes(a1, "b1", &copy));
    EXPECT_EQ(Err(), "double defined resource: b1\n");
    EXPECT_EQ(copy, nullptr);
    EXPECT_EQ(Snapshot(m), before);

    yRes* a2 = m->FindResAny("a2");
    a2->refcount--;
    ASSERT_TRUE(m->DuplicateRes(a2, "a2copy", &copy));
    yRes* b1 = m->FindResAny("b1");
    // The copy points to the same target, not to a duplicate of it, and holds a count of its own.
    EXPECT_EQ(static_cast<yResTestRef*>(copy)->target, b1);
    EXPECT_EQ(b1->refcount, 3);  // a2, a2copy and this lookup
    b1->refcount--;
    EXPECT_EQ(Names(m), "b1 a1 a2 a1copy a2copy");
}

TEST_F(ResManager, FreeUnusedSparesHeldAndKeptResources)
{
    ASSERT_TRUE(WriteTestResFile(P("res/a.yrb"), {},
                                 {Blob("target"), Ref("holder", "target"), Blob("kept", "", true),
                                  Blob("held"), Blob("loose")}));
    ASSERT_TRUE(m->LoadResFile(P("res/a.yrb").c_str(), nullptr));
    yRes* held = m->FindResAny("held");
    m->FreeUnused();
    // holder goes, which frees target's count, so target goes too.
    EXPECT_EQ(Names(m), "kept held");
    // This is the order of a walk from the last resource to the first: loose goes, held and kept
    // are passed over, then holder goes and leaves target at 0 before the walk reaches it. A
    // holder defined after its target is what lets one walk free both.
    EXPECT_EQ(TestUnlinkLog(), (std::vector<std::string>{"loose", "holder", "target"}));
    held->refcount--;
}

TEST_F(ResManager, ManyResourcesAreFoundByName)
{
    std::vector<TestResRecord> records;
    for (int i = 0; i < 3000; i++)
        records.push_back(Blob("r" + std::to_string(i), ""));
    ASSERT_TRUE(WriteTestResFile(P("res/many.yrc"), {}, records));
    yResFile* f;
    ASSERT_TRUE(m->LoadResFile(P("res/many.yrc").c_str(), &f));
    // Steps of 7 sample the names from r0 to r2996 without looking up all 3000.
    for (int i = 0; i < 3000; i += 7) {
        yRes* r = m->FindResAny(("r" + std::to_string(i)).c_str());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::string(r->name), "r" + std::to_string(i));
        r->refcount--;
    }
    // A rename keeps the index right; two of one name resolve to the first.
    yRes* r5 = m->FindResAny("r5");
    r5->refcount--;
    // r9 exists already, and SetName allows the double name that loading would refuse. The lookup
    // then yields the old r5, which stands before the original r9 in the list.
    ASSERT_TRUE(r5->SetName("r9"));
    EXPECT_EQ(m->FindResAny("r5"), nullptr);
    yRes* first = m->FindResAny("r9");
    EXPECT_EQ(first, r5);
    first->refcount--;
    m->ReleaseResFile(f);
    // Both resources called r9 are gone, so no entry for the name may remain in the index.
    EXPECT_EQ(m->FindResAny("r9"), nullptr);
}

// The golden resource files freeze the resource format and the coded stream
// together; they also seed the fuzzer. Like the coded stream's, they are
// rewritten only with VARNELO_WRITE_GOLDEN.
TEST(ResGolden, GoldenFilesLoadAndDecodeToThePlainForm)
{
    const std::string data = VARNELO_TEST_DATA_DIR;
    // Being set is enough, even to an empty value. The checks below then run on the files just
    // written.
    if (getenv("VARNELO_WRITE_GOLDEN")) {
        ASSERT_TRUE(WriteTestResFile(data + "/golden_inc.yrb", {},
                                     {Blob("inc_blob", "included"), Blob("inc_empty", "")}));
        // The first string begins with a zero byte, so its length must be given. The 11 covers ten
        // characters and the closing zero of the literal.
        std::vector<TestResRecord> records = {
            Blob("g_bytes", std::string("\0\1\2\377 coded", 11), true),
            Ref("g_ref", "inc_blob"),
            {false, "tst_blob_big", "g_big", std::string(300, 'b')}};
        ASSERT_TRUE(WriteTestResFile(data + "/golden.yrc", {"golden_inc.yrb"}, records, 1));
        ASSERT_TRUE(WriteTestResFile(data + "/golden_plain.yrb", {"golden_inc.yrb"}, records));
    }
    for (const char* name : {"golden.yrc", "golden_plain.yrb"}) {
        yResManager* m;
        // Both files define the same resource names and would clash inside one manager, so they
        // get one each.
        ASSERT_TRUE(CreateResManager(&m, nullptr, nullptr));
        ASSERT_TRUE(RegisterTestResTypes(m));
        yResFile* f;
        ASSERT_TRUE(m->LoadResFile((data + "/" + name).c_str(), &f)) << Err();
        EXPECT_EQ(Names(m), "inc_blob inc_empty g_bytes g_ref g_big") << name;
        yRes* r;
        ASSERT_TRUE(m->GetRes(&r, "g_bytes", "tst_blob"));
        yResTestBlob* blob = static_cast<yResTestBlob*>(r);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(blob->data), blob->count),
                  std::string("\0\1\2\377 coded", 11));
        EXPECT_EQ(r->flags, kResKeep);
        r->refcount--;
        ASSERT_TRUE(m->GetRes(&r, "g_ref", "tst_ref"));
        EXPECT_STREQ(static_cast<yResTestRef*>(r)->target->name, "inc_blob");
        r->refcount--;
        m->Done();
        delete m;
    }
    // The coded file is the plain one scrambled.
    yInputCodedFile coded;
    ASSERT_TRUE(coded.Open((data + "/golden.yrc").c_str(), 64, nullptr, 64));
    std::vector<uint8_t> decoded(4096);
    // Read returns the number of bytes decoded, and the buffer shrinks to it. The golden file must
    // decode to no more than 4096 bytes, or the comparison would see only its beginning.
    decoded.resize(coded.Read(decoded.data(), 4096));
    coded.Done();
    // Both files were written from the same records and include text, so the decoded bytes must
    // agree one for one.
    EXPECT_EQ(decoded, FileBytes(data + "/golden_plain.yrb"));
    EXPECT_EQ(FileBytes(data + "/golden.yrc")[2], 1);
}

}  // namespace
