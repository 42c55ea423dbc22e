/*
 * Checks path strings first and then the file system calls built on them. The string tests run
 * tables through normalising, conversion to the native form, splitting and joining, with both
 * separators accepted. The file tests work in a temporary folder and cover queries, directory
 * listing and temporary files. Failing calls are checked for their return value and, in many
 * cases, for the text left in GetError, which is why ClearError often comes first. The counter for
 * temporary names and the current directory are shared by the whole process, so tests that depend
 * on them set them first.
 */
#include "lib/base/yPath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "tests/support/yTempFolder.h"

namespace {
// An input and its expected output. The counter test uses it too, with the counter's setting as
// input and the next file name as output.
struct PathCase {
    const char* in;
    const char* out;
};

TEST(PathStrings, Normalize)
{
    // Empty and "." components vanish and ".." takes away the component before it. With nothing
    // left to take away, ".." stays in a relative path ("a/../.." gives "..") but is dropped at
    // the root ("/../x" gives "/x"). A trailing separator goes, except for the root itself. "..a"
    // and "..." are ordinary names.
    const PathCase cases[] = {
        {"a//b/./c/../d/", "a/b/d"},
        {"/../x", "/x"},
        {"../../a", "../../a"},
        {"/", "/"},
        {"a/..", ""},
        {"a/../..", ".."},
        {"a/b/../../../c", "../c"},
        {"./a/.", "a"},
        {"//a//", "/a"},
        {"a\\.\\b\\", "a\\b"},
        {"a\\..\\b", "b"},
        {"..a/.b/...", "..a/.b/..."},
        {"", ""},
    };
    for (const PathCase& c : cases) {
        char dst[kPathSize];
        ASSERT_TRUE(PathNormalize(dst, sizeof dst, c.in)) << c.in;
        EXPECT_STREQ(dst, c.out) << c.in;
        // With null as source the function takes its input from dst, so it reads and writes the
        // same buffer.
        strcpy(dst, c.in);
        ASSERT_TRUE(PathNormalize(dst, sizeof dst, nullptr)) << c.in;
        EXPECT_STREQ(dst, c.out) << "in place: " << c.in;
    }
}

// The cases below test the Linux bodies (the native form and the file
// system); yPath_win_test.cpp tests the Windows ones.
#ifdef _WIN32
#define LINUX_BODY() GTEST_SKIP() << "tests the Linux body; see yPath_win_test.cpp"
#else
// Empty here, so the test goes on; the other form returns from the test at once, so it has to
// stand directly in a test body.
#define LINUX_BODY()
#endif

TEST(PathStrings, ToNative)
{
    LINUX_BODY();
    // Just one trailing separator is removed, so "a//" becomes "a/", and a lone separator stays
    // because it is the root. Nothing else is normalised.
    const PathCase cases[] = {
        {"res\\main.yrc", "res/main.yrc"},
        {"dir/", "dir"},
        {"dir\\", "dir"},
        {"/", "/"},
        {"\\", "/"},
        {"a//", "a/"},
        {"", ""},
    };
    for (const PathCase& c : cases) {
        char dst[kPathSize];
        ASSERT_TRUE(PathToNative(dst, sizeof dst, c.in, false)) << c.in;
        EXPECT_STREQ(dst, c.out) << c.in;
        strcpy(dst, c.in);
        ASSERT_TRUE(PathToNative(dst, sizeof dst, nullptr, true)) << c.in;
        EXPECT_STREQ(dst, c.out) << "in place: " << c.in;
    }
}

TEST(PathStrings, FileNameExtensionAndHidden)
{
    // A trailing separator counts as part of the name, so "a/b/" gives "b/". The extension starts
    // at the last dot of the name, not of the whole path: the dot in "a\b.c\d" belongs to a
    // folder. A dot in first place starts no extension, so ".profile" has none, while "..." gives
    // ".". Names with a leading dot are hidden, except "." and "..".
    struct Case {
        const char* path;
        const char* name;
        const char* extension;
        bool hidden;
    };
    const Case cases[] = {
        {"main.yrc", "main.yrc", ".yrc", false},
        {"a/b/", "b/", "", false},
        {"a\\b.c\\d", "d", "", false},
        {"x/archive.tar.gz", "archive.tar.gz", ".gz", false},
        {"home/.varnel.sav", ".varnel.sav", ".sav", true},
        {".profile", ".profile", "", true},
        {"a/.", ".", "", false},
        {"a/../", "../", "./", false},
        {"a/...", "...", ".", true},
        {"/", "/", "", false},
        {"", "", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(PathFileName(c.path), c.name) << c.path;
        EXPECT_STREQ(PathExtension(c.path), c.extension) << c.path;
#ifndef _WIN32  // Windows asks the file's hidden attribute
        EXPECT_EQ(IsHiddenName(c.path), c.hidden) << c.path;
#endif
    }
}

TEST(PathStrings, AppendAndCombine)
{
    struct Case {
        const char* base;
        const char* component;
        // Counts the terminator: "a/b" needs 4 and is refused at 3.
        size_t capacity;
        bool normalize;
        const char* result;  // null: does not fit, base left as it was
    };
    // A separator is added only where the base does not end in one, and a backslash counts as one.
    // An absolute component replaces the base, so only its own length matters: "/abs" needs 5.
    const Case cases[] = {
        {"", "a", 2, false, "a"},
        {"a", "b", 4, false, "a/b"},
        {"a", "b", 3, false, nullptr},
        {"a/", "b", 4, false, "a/b"},
        {"a\\", "b", 4, false, "a\\b"},
        {"base", "/abs", 5, false, "/abs"},
        {"base", "/abs", 4, false, nullptr},
        {"a/b", "../c", 5, true, "a/c"},
        // Only the normalised result has to fit.
        {"a/bbbbbbbb", "../c", 4, true, "a/c"},
        {"a/bbbbbbbb", "../c", 3, true, nullptr},
    };
    for (const Case& c : cases) {
        // Larger than every capacity in the table, so it is the capacity passed in, not the array,
        // that sets the limit.
        char dst[64];
        strcpy(dst, c.base);
        ClearError();
        bool ok = PathCombine(dst, c.capacity, c.component, c.normalize);
        if (c.result) {
            EXPECT_TRUE(ok) << c.base << " + " << c.component;
            EXPECT_STREQ(dst, c.result);
        } else {
            EXPECT_FALSE(ok) << c.base << " + " << c.component;
            EXPECT_STREQ(dst, c.base);
            EXPECT_NE(GetError(), nullptr);
        }
    }

    // "ab/cdef" and its terminator fill the 8 bytes exactly, so the next append has no room left.
    char path[8] = "ab";
    char* at = PathAppend(path, sizeof path, "cdef");
    ASSERT_NE(at, nullptr);
    EXPECT_STREQ(path, "ab/cdef");
    // The result points at the appended component behind the separator, not at the start of the
    // path.
    EXPECT_EQ(at, path + 3);
    EXPECT_EQ(PathAppend(path, sizeof path, "g"), nullptr);
    EXPECT_STREQ(path, "ab/cdef");
}

TEST(PathStrings, OverLongPathsFailCleanly)
{
    // Paths far beyond any buffer: every operation refuses them with a text
    // and writes nothing past the caller's buffer.
    std::string longPath(20000, 'a');
    // A slash after at most 100 characters keeps each component within Linux's limit of 255 for a
    // name, so it is the total length that makes these calls fail.
    for (size_t i = 100; i < longPath.size(); i += 100)
        longPath[i] = '/';
    char small[kPathSize];
    strcpy(small, "keep");

    const char* p = longPath.c_str();
    ClearError();
    EXPECT_FALSE(PathNormalize(small, sizeof small, p));
    EXPECT_STREQ(small, "keep");
    EXPECT_NE(GetError(), nullptr);
    EXPECT_FALSE(PathToNative(small, sizeof small, p, false));
    EXPECT_FALSE(PathCombine(small, sizeof small, p, true));
    EXPECT_FALSE(MakeAbsolutePath(small, sizeof small, p, false));
    EXPECT_EQ(PathAppend(small, sizeof small, p), nullptr);
    EXPECT_STREQ(small, "keep");
    EXPECT_FALSE(FileExists(p));
    EXPECT_FALSE(IsDirectory(p));
    uint32_t size = 7;
    EXPECT_FALSE(QueryFileSize(p, &size));
    // A failed query leaves the caller's value alone.
    EXPECT_EQ(size, 7u);
    EXPECT_FALSE(ChangeDirectory(p));
    ClearError();
    EXPECT_FALSE(CreateDirectoryPath(p));
    EXPECT_NE(GetError(), nullptr);
    // The two calls report failure differently: 0 for the name, but -1 for the file, because 0 is
    // a valid descriptor.
    EXPECT_EQ(MakeTempFileName(small, sizeof small, nullptr, p), 0);
    EXPECT_EQ(CreateTempFile(small, sizeof small, nullptr, p), -1);
    EXPECT_FALSE(GetExecutablePath(small, 4, nullptr));
    EXPECT_STREQ(GetError(), "failed to get path of executable\n");

    // A deep path that still fits the system's limit nests without trouble.
    std::string deep;
    // Gives 2000 levels in 4000 characters. With the 18 in front that is 4018, below Linux's limit
    // of 4096, so the length check lets it through and the parents have to be worked through until
    // /proc refuses the new folder.
    while (deep.size() < 4000)
        deep += "d/";
    ClearError();
    EXPECT_FALSE(CreateDirectoryPath(("/proc/nonexistent/" + deep).c_str()));
    EXPECT_NE(GetError(), nullptr);
}

#ifndef _WIN32
TEST(PathStrings, CurrentDirectoryThatDoesNotFitFails)
{
    // Two bytes hold just "/" and the terminator, so the test relies on running in a folder other
    // than the root.
    char buf[2];
    ClearError();
    EXPECT_FALSE(GetCurrentDirectory(buf, sizeof buf));
    ASSERT_NE(GetError(), nullptr);
    // Compares the 33 characters before the system's reason, which is left open.
    EXPECT_EQ(strncmp(GetError(), "failed to get current directory (", 33), 0);
}

TEST(TempNames, CounterCountsInDigitsThenLetters)
{
    // The counter has four places that run from 0 to 9 and then a to z, and it is advanced before
    // use. So "0009" gives 000a, "00zz" carries over two places to 0100, and "zzzz" wraps round to
    // 0000.
    const PathCase cases[] = {
        {"0000", "/tmp/ytmp0001.tmp"}, {"0009", "/tmp/ytmp000a.tmp"}, {"000y", "/tmp/ytmp000z.tmp"},
        {"00zz", "/tmp/ytmp0100.tmp"}, {"zzzy", "/tmp/ytmpzzzz.tmp"}, {"zzzz", "/tmp/ytmp0000.tmp"},
    };
    for (const PathCase& c : cases) {
        char dst[kPathSize];
        SetTempNameCounter(c.in);
        // Null for suffix and folder gives the ".tmp" and "/tmp" seen in the table.
        ASSERT_NE(MakeTempFileName(dst, sizeof dst, nullptr, nullptr), 0);
        if (FileExists(c.out))
            continue;  // a name that exists here is skipped, rightly
        EXPECT_STREQ(dst, c.out) << c.in;
    }
}

// A temporary folder made for one test and removed after it.
struct TempFolder : testing::Test {
    yTempFolder folder;
    char root[64];
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // unset root.
        ASSERT_TRUE(folder.Made());
        snprintf(root, sizeof root, "%s", folder.Path().c_str());
    }
    std::string At(const char* name) const { return std::string(root) + "/" + name; }
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but goes
    // on.
    void Write(const char* name, size_t bytes)
    {
        int fd = open(At(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::vector<char> data(bytes, 'x');
        ASSERT_EQ(write(fd, data.data(), bytes), ssize_t(bytes));
        close(fd);
    }
};

TEST_F(TempFolder, CreatesNestedFoldersAndQueriesFiles)
{
    // Mixed separators and a trailing one are all accepted, and the missing parents are created on
    // the way.
    std::string nested = At("one\\two/three/");
    ASSERT_TRUE(CreateDirectoryPath(nested.c_str())) << GetError();
    EXPECT_TRUE(IsDirectory(At("one/two/three").c_str()));
    EXPECT_TRUE(CreateDirectoryPath(nested.c_str()));  // exists already

    Write("one/file.dat", 1234);
    uint32_t size = 0;
    ASSERT_TRUE(QueryFileSize(At("one\\file.dat").c_str(), &size));
    EXPECT_EQ(size, 1234u);
    EXPECT_TRUE(IsRegularFile(At("one/file.dat").c_str()));
    EXPECT_FALSE(IsDirectory(At("one/file.dat").c_str()));
    EXPECT_FALSE(IsRegularFile(At("one").c_str()));

    // A FIFO and a socket are neither regular files nor folders.
    ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
    // Queries must not open the FIFO: opening one for reading waits until a writer comes.
    EXPECT_TRUE(FileExists(At("fifo").c_str()));
    EXPECT_FALSE(IsRegularFile(At("fifo").c_str()));
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    // sun_path holds only 108 bytes on Linux and snprintf would cut a longer path, so the
    // temporary root has to be short.
    snprintf(address.sun_path, sizeof address.sun_path, "%s/sock", root);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(FileExists(At("sock").c_str()));
    EXPECT_FALSE(IsRegularFile(At("sock").c_str()));
    EXPECT_FALSE(IsDirectory(At("sock").c_str()));
    // Closing the socket does not remove its name from the folder.
    close(sock);

    yFileTime time = {};
    ASSERT_TRUE(GetFileTime(At("one/file.dat").c_str(), &time));
    // The year is given in full and months count from 1, unlike in struct tm.
    EXPECT_GE(time.year, 2020);
    EXPECT_TRUE(time.month >= 1 && time.month <= 12);

    ClearError();
    EXPECT_FALSE(QueryFileSize(At("missing").c_str(), &size));
    EXPECT_EQ(std::string(GetError()),
              "obtaining file size failed: " + At("missing") + " (No such file or directory)\n");
    EXPECT_FALSE(GetFileTime(At("missing").c_str(), &time));
    EXPECT_EQ(std::string(GetError()),
              "obtaining file time failed: " + At("missing") + " (No such file or directory)\n");

    // A file in the way of a folder.
    EXPECT_FALSE(CreateDirectoryPath(At("one/file.dat/sub").c_str()));
    // The text names the whole path asked for, while the system's reason points to the file in the
    // middle of it.
    EXPECT_EQ(std::string(GetError()),
              "failed to create directory \"" + At("one/file.dat/sub") + "\": Not a directory\n");
}

TEST_F(TempFolder, ChangesDirectoryAndMakesPathsAbsolute)
{
    // The current directory belongs to the whole process, so it is kept here and set again at the
    // end.
    char saved[kPathSize];
    ASSERT_TRUE(GetCurrentDirectory(saved, sizeof saved));
    ASSERT_TRUE(CreateDirectoryPath(At("sub").c_str()));
    // An empty path counts as success.
    EXPECT_TRUE(ChangeDirectory(""));
    ASSERT_TRUE(ChangeDirectory(At("sub/").c_str()));

    char path[kPathSize] = "x/../y";
    // Null takes the relative path from the buffer itself; with normalising on, "x/../y" shrinks
    // to "y" behind the current directory.
    ASSERT_TRUE(MakeAbsolutePath(path, sizeof path, nullptr, true));
    char real[kPathSize];
    // The system reports the current directory with links resolved, so root has to be resolved too
    // before the two can be compared.
    ASSERT_NE(realpath(root, real), nullptr);
    EXPECT_EQ(std::string(path), std::string(real) + "/sub/y");

    // A one-component relative folder has the current directory as parent.
    EXPECT_TRUE(CreateDirectoryPath("rel"));
    EXPECT_TRUE(IsDirectory(At("sub/rel").c_str()));

    ClearError();
    EXPECT_FALSE(ChangeDirectory("missing"));
    EXPECT_STREQ(GetError(), "directory missing not accessible (No such file or directory)\n");
    ASSERT_TRUE(ChangeDirectory(saved));
}

// Collects the names in list order, so that one comparison checks both content and order.
std::vector<std::string> Names(const yDirectory& dir)
{
    std::vector<std::string> names;
    for (const yDirEntry* e = dir.entries.first; e; e = e->next)
        names.push_back(e->name);
    return names;
}

TEST_F(TempFolder, DirectoryListsSortsAndPutsFoldersFirst)
{
    Write("b.dat", 5);
    Write("B", 0);
    Write("a.dat", 12);
    ASSERT_TRUE(CreateDirectoryPath(At("zdir").c_str()));
    ASSERT_TRUE(CreateDirectoryPath(At("cdir").c_str()));
    // The link's target does not exist; the entry must still be listed.
    ASSERT_EQ(symlink("gone", At("dangling").c_str()), 0);

    yDirectory dir;
    ASSERT_TRUE(dir.Read(root, true)) << GetError();
    EXPECT_STREQ(dir.path, root);
    dir.SortByName();
    using V = std::vector<std::string>;
    // Names are ordered by character code, so "B" comes before "a.dat".
    EXPECT_EQ(Names(dir), (V{"B", "a.dat", "b.dat", "cdir", "dangling", "zdir"}));
    for (const yDirEntry* e = dir.entries.first; e; e = e->next) {
        if (!strcmp(e->name, "a.dat")) {
            EXPECT_EQ(e->size, 12u);
        }
        if (!strcmp(e->name, "dangling")) {  // vanished target: size 0
            EXPECT_EQ(e->size, 0u);
        }
    }
    dir.DirectoriesFirst();
    // Folders move to the front and both groups keep their sorted order. The dangling link counts
    // as a file.
    EXPECT_EQ(Names(dir), (V{"cdir", "zdir", "B", "a.dat", "b.dat", "dangling"}));
    // Regrouping relinks the entries, so both outer ends must be null again or a walk would run
    // on.
    EXPECT_EQ(dir.entries.last->next, nullptr);
    EXPECT_EQ(dir.entries.first->prev, nullptr);

    // Reading again replaces the list.
    ASSERT_TRUE(dir.Read(At("cdir").c_str(), false));
    // The folder is empty, which also shows that "." and ".." are not listed.
    EXPECT_TRUE(dir.entries.IsEmpty());

    ClearError();
    EXPECT_FALSE(dir.Read(At("missing").c_str(), false));
    // The text shows the path with a separator added at its end.
    EXPECT_EQ(std::string(GetError()),
              "reading directory " + At("missing") + "/ failed (No such file or directory)\n");

    ASSERT_TRUE(dir.ReadRoots());
    EXPECT_EQ(Names(dir), (V{"/"}));
    EXPECT_STREQ(dir.path, "");
    // Regrouping must also cope with a list of one entry.
    dir.DirectoriesFirst();
    EXPECT_EQ(Names(dir), (V{"/"}));
}

TEST_F(TempFolder, SortIsStableForEqualNames)
{
    yDirectory dir;
    const char* names[] = {"c", "a", "b", "a", "c"};
    yDirEntry* made[5];
    for (int i = 0; i < 5; i++) {
        made[i] = new yDirEntry;
        strcpy(made[i]->name, names[i]);
        // The size field carries the original position. After sorting, the two "a" must come as 1,
        // 3 and the two "c" as 0, 4, which shows that equal names keep their order.
        made[i]->size = uint32_t(i);
        dir.entries.Append(made[i]);
    }
    dir.SortByName();
    std::vector<uint32_t> order;
    for (const yDirEntry* e = dir.entries.first; e; e = e->next)
        order.push_back(e->size);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 3, 2, 0, 4}));
}

TEST_F(TempFolder, TempFilesAreCreatedExclusivelyAndNeverThroughLinks)
{
    // Plant links on the next names the counter will produce.
    SetTempNameCounter("0100");
    std::string target = At("target");
    Write("target", 3);
    ASSERT_EQ(symlink(target.c_str(), At("ytmp0101.tmp").c_str()), 0);
    // This link leads nowhere, so a check that follows links reports the name as free.
    ASSERT_EQ(symlink(At("nowhere").c_str(), At("ytmp0102.tmp").c_str()), 0);
    Write("ytmp0103.tmp", 1);

    char dst[kPathSize];
    // Choosing a name skips the existing link but takes the dangling one
    // (the name looks free): only the exclusive create is safe.
    SetTempNameCounter("0100");
    ASSERT_NE(MakeTempFileName(dst, sizeof dst, nullptr, root), 0);
    EXPECT_EQ(std::string(dst), At("ytmp0102.tmp"));

    SetTempNameCounter("0100");
    int fd = CreateTempFile(dst, sizeof dst, nullptr, root);
    ASSERT_GE(fd, 0) << GetError();
    // 0101 to 0103 are all taken. An exclusive create refuses a name that is a link, even a
    // dangling one, so 0104 is the first that works.
    EXPECT_EQ(std::string(dst), At("ytmp0104.tmp"));
    ASSERT_EQ(write(fd, "new", 3), 3);
    close(fd);
    struct stat st;
    // lstat does not follow links, so this proves that dst itself is a regular file.
    ASSERT_EQ(lstat(dst, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Neither link was written through: the missing target was not created and the other keeps its
    // 3 bytes.
    EXPECT_FALSE(FileExists(At("nowhere").c_str()));
    uint32_t size = 0;
    ASSERT_TRUE(QueryFileSize(target.c_str(), &size));
    EXPECT_EQ(size, 3u);

    // Names in a folder that cannot be written fail with a text.
    ClearError();
    EXPECT_EQ(CreateTempFile(dst, sizeof dst, ".sav", At("missing").c_str()), -1);
    EXPECT_NE(GetError(), nullptr);

    // Successive names increase; the suffix is appended as given.
    int a = CreateTempFile(dst, sizeof dst, ".sav", root);
    ASSERT_GE(a, 0);
    std::string first = dst;
    int b = CreateTempFile(dst, sizeof dst, ".sav", root);
    ASSERT_GE(b, 0);
    close(a);
    close(b);
    EXPECT_EQ(PathExtension(first.c_str()), std::string(".sav"));
    // Comparing as strings works because the counter has a fixed width and digits sort before
    // letters.
    EXPECT_LT(first, std::string(dst));
}

#else
// The tests in this branch keep the Linux checks visible as skipped in a Windows run.
TEST(PathStrings, CurrentDirectoryThatDoesNotFitFails)
{
    LINUX_BODY();
}
TEST(TempNames, CounterCountsInDigitsThenLetters)
{
    LINUX_BODY();
}
TEST(TempFolder, LinuxFileSystemBodies)
{
    LINUX_BODY();
}
#endif

TEST(ExecutablePath, ResolvesTheRunningProgram)
{
    LINUX_BODY();
    char path[kPathSize];
    ASSERT_TRUE(GetExecutablePath(path, sizeof path, nullptr)) << GetError();
    EXPECT_EQ(path[0], '/');
    // Ties the test to the file name of the test program; renaming the program makes it fail.
    EXPECT_STREQ(PathFileName(path), "test_lib_base");
    EXPECT_TRUE(IsRegularFile(path));

    ClearError();
    // strlen leaves no room for the terminator, so the path misses by one byte.
    EXPECT_FALSE(GetExecutablePath(path, strlen(path), "test_lib_base"));
    EXPECT_STREQ(GetError(), "failed to get path of executable\n");
}
}  // namespace
