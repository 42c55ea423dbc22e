// The Windows bodies of the heap, the timer, the language and the file
// system, tested under Wine.
#include <windows.h>
// windows.h names its own GetCurrentDirectory.
#undef GetCurrentDirectory

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/base/yHeap.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yPath.h"
#include "lib/base/yStream.h"
#include "lib/base/yTimer.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"

namespace {
// --- heap

struct Heap : testing::Test {
    // A reservation of 1 MB. The framework builds a new fixture for each test, so the block
    // offsets in the tests below count from an untouched heap.
    yVirtualHeap heap{1 << 20};
    void TearDown() override { heap.Release(); }
    // Walks the free list from its first block and gives each block as its offset from the heap's
    // base and its size, so that expected lists can be written as constants wherever the system
    // places the heap.
    std::vector<std::pair<size_t, int32_t>> FreeList() const
    {
        std::vector<std::pair<size_t, int32_t>> list;
        for (const auto* b = heap.FirstFree(); b; b = b->next)
            list.push_back({size_t(reinterpret_cast<const char*>(b) - heap.Base()), b->size});
        return list;
    }
};
using Blocks = std::vector<std::pair<size_t, int32_t>>;

TEST_F(Heap, SizesComeInSixteenByteUnitsWithTheHeader)
{
    // The block is the request plus a 16-byte header, rounded up to 16, and at least 32: 17 + 16 =
    // 33 gives 48, 100 + 16 = 116 gives 128, while 0 still takes 32.
    struct Case {
        int32_t n;
        int32_t block;
    } cases[] = {{0, 32}, {5, 32}, {9, 32}, {16, 32}, {17, 48}, {100, 128}, {4096, 4112}};
    for (const Case& c : cases) {
        void* p = heap.Alloc(c.n);
        ASSERT_NE(p, nullptr) << c.n;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << c.n;
        // The size word of a block in use holds its size negated; free blocks carry it positive,
        // as the lists from FreeList show.
        EXPECT_EQ(yVirtualHeap::SizeWord(p), -c.block) << c.n;
        heap.Free(p);
    }
    EXPECT_EQ(FreeList(), (Blocks{{0, 65536}}));  // everything merged back
    // Negative sizes are refused with null, down to the smallest int, which has no positive
    // counterpart.
    EXPECT_EQ(heap.Alloc(-1), nullptr);
    EXPECT_EQ(heap.Alloc(INT32_MIN), nullptr);
}

TEST_F(Heap, FirstFitSplitsAndFreeMergesWithBothNeighbours)
{
    char* a = static_cast<char*>(heap.Alloc(100));  // 128 bytes at 0
    char* b = static_cast<char*>(heap.Alloc(100));  // at 128
    char* c = static_cast<char*>(heap.Alloc(100));  // at 256
    char* d = static_cast<char*>(heap.Alloc(100));  // at 384
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(b - a, 128);
    EXPECT_EQ(FreeList(), (Blocks{{512, 65536 - 512}}));

    // b stays in use between a and c, so the two freed blocks can not merge and remain separate
    // holes.
    heap.Free(a);
    heap.Free(c);
    EXPECT_EQ(FreeList(), (Blocks{{0, 128}, {256, 128}, {512, 65536 - 512}}));
    // First fit takes the first hole and splits it; the rest stays in place.
    char* e = static_cast<char*>(heap.Alloc(40));  // 64 bytes
    // 40 + 16 = 56 rounds up to 64, so the hole of 128 at offset 0 leaves a free block of 64 at
    // offset 64.
    EXPECT_EQ(e, a);
    EXPECT_EQ(FreeList(), (Blocks{{64, 64}, {256, 128}, {512, 65536 - 512}}));
    // A hole too small for a free rest is taken whole.
    char* f = static_cast<char*>(heap.Alloc(100));
    // This needs 128 bytes again: the hole of 64 is passed over and the one at 256 fits exactly.
    EXPECT_EQ(f, c);
    EXPECT_EQ(yVirtualHeap::SizeWord(f), -128);
    EXPECT_EQ(FreeList(), (Blocks{{64, 64}, {512, 65536 - 512}}));

    // b lies between two free blocks after e and f go: one block results.
    heap.Free(e);
    // e merges with the free 64 bytes behind it into 128 at offset 0. f has b before it and d
    // after it, both in use, so it stays alone.
    heap.Free(f);
    EXPECT_EQ(FreeList(), (Blocks{{0, 128}, {256, 128}, {512, 65536 - 512}}));
    heap.Free(b);
    EXPECT_EQ(FreeList(), (Blocks{{0, 384}, {512, 65536 - 512}}));
    // d covers 384 to 512, the last gap between the two free blocks, so freeing it leaves a single
    // block of 65536.
    heap.Free(d);
    EXPECT_EQ(FreeList(), (Blocks{{0, 65536}}));
}

TEST_F(Heap, GrowsPastTheFirstCommitAndEndsAtTheReservation)
{
    // More than the 65536 bytes a fresh heap starts with, so the heap has to commit further pages
    // to serve it.
    void* big = heap.Alloc(100000);
    ASSERT_NE(big, nullptr);
    EXPECT_GT(heap.Committed(), 100000u);
    EXPECT_EQ(heap.Committed() % 4096, 0u);
    memset(big, 0xab, 100000);  // committed memory

    // Blocks of 64 KB until the reservation of 1 MB is used up.
    std::vector<void*> blocks;
    // With the 16-byte header each block is exactly 65536 bytes. The loop ends when Alloc returns
    // null.
    while (void* p = heap.Alloc(65536 - 16))
        blocks.push_back(p);
    EXPECT_EQ(heap.Committed(), heap.Reserved());
    // The big block takes 100016 of the 1048576 bytes; the remaining 948560 hold at most 14 blocks
    // of 65536, so 12 leaves some slack.
    EXPECT_GE(blocks.size(), 12u);
    EXPECT_EQ(heap.Alloc(1 << 20), nullptr);
    // Adding the header to this size would overflow a signed 32-bit sum; the request must still
    // end in null.
    EXPECT_EQ(heap.Alloc(INT32_MAX), nullptr);
    // A small block still fits in what is left; everything comes back.
    void* small = heap.Alloc(16);
    EXPECT_NE(small, nullptr);
    heap.Free(small);
    for (void* p : blocks)
        heap.Free(p);
    heap.Free(big);
    // Memory once committed stays with the heap: the single free block now spans the whole
    // reservation, not the first 65536 bytes.
    EXPECT_EQ(FreeList(), (Blocks{{0, int32_t(heap.Reserved())}}));
}

TEST(ProgramHeap, ServesAndTakesBackFromEveryThread)
{
    void* p = VirtualHeapAlloc(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    VirtualHeapFree(p);
    VirtualHeapFree(nullptr);
    EXPECT_EQ(VirtualHeapAlloc(-5), nullptr);

    // Four threads allocate and free at once; each checks its own bytes.
    auto worker = [](void*) -> DWORD {
        // Sizes run from 0 to 299 and the fill byte is the low byte of the round. The exit code
        // tells what went wrong: 1 for a failed allocation, 2 for a byte that changed while the
        // block was held.
        for (int round = 0; round < 2000; round++) {
            auto* p = static_cast<unsigned char*>(VirtualHeapAlloc(round % 300));
            if (!p)
                return 1;
            memset(p, round & 0xff, size_t(round % 300));
            for (int i = 0; i < round % 300; i++) {
                if (p[i] != (round & 0xff))
                    return 2;
            }
            VirtualHeapFree(p);
        }
        return 0;
    };
    HANDLE threads[4];
    for (HANDLE& t : threads)
        t = CreateThread(nullptr, 0, worker, nullptr, 0, nullptr);
    // The limit of 60 seconds turns a deadlock in the heap into a failed test instead of a hanging
    // one.
    ASSERT_EQ(WaitForMultipleObjects(4, threads, TRUE, 60000), WAIT_OBJECT_0);
    for (HANDLE t : threads) {
        // 9 is a code the worker never returns, so a failed query of the exit code can not pass
        // for success.
        DWORD code = 9;
        GetExitCodeThread(t, &code);
        EXPECT_EQ(code, 0u);
        CloseHandle(t);
    }
}

// --- timer and language

int pumps = 0;
// Global because the pump's callbacks are plain functions without a context argument; the test
// clears it before use.
std::vector<int32_t> sleeps;
void CountPump()
{
    pumps++;
}
// Only notes the time asked for and returns at once, so the test does not really wait the five
// seconds it asks for below.
void RecordSleep(int32_t ms)
{
    sleeps.push_back(ms);
}

TEST(WinTimer, ClockReadsPumpAndSleepsWaitThroughThePump)
{
    const yTimerPump pump = {&CountPump, &RecordSleep};
    SetTimerPump(&pump);
    pumps = 0;
    sleeps.clear();
    uint32_t now = GetTime();
    EXPECT_EQ(pumps, 1);
    EXPECT_LE(now - GetTickCount(), 1000u);
    SleepMs(25);
    SleepMs(0);
    SleepUntil(GetTime() - 1);  // already past
    SleepUntil(GetTime() + 5000);
    // Taken out before the first ASSERT, which leaves the test on failure: later tests would
    // otherwise run with sleeps that are recorded and never waited for.
    SetTimerPump(nullptr);
    // Only SleepMs(25) and the deadline 5000 ms ahead reach the sleep callback; a zero count and a
    // deadline already past do not.
    ASSERT_EQ(sleeps.size(), 2u);
    EXPECT_EQ(sleeps[0], 25);
    // The clock moves on between computing the deadline and SleepUntil reading it again, so the
    // wait may come out slightly under 5000.
    EXPECT_GE(sleeps[1], 4000);
    EXPECT_LE(sleeps[1], 5000);
    // The test itself reads the clock three times; the fourth pump has to come from a read inside
    // the sleep functions.
    EXPECT_GE(pumps, 4);
}

// Run by ctest with LC_ALL set; without the variables the case checks only
// that the answer follows the user's language.
TEST(WinLanguage, FollowsTheUsersLanguage)
{
    LANGID id = GetUserDefaultLangID();
    const char* expectedId = getenv("VARNELO_EXPECT_LANGID");
    const char* expectedLanguage = getenv("VARNELO_EXPECT_LANGUAGE");
    if (expectedId) {
        // The expected id is given in hexadecimal, hence base 16.
        EXPECT_EQ(id, LANGID(strtoul(expectedId, nullptr, 16)));
    }
    int language = DetectLanguage();
    if (expectedLanguage) {
        EXPECT_EQ(language, atoi(expectedLanguage));
    }
    int primary = PRIMARYLANGID(id);
    // German is 1, English is 0 and any other language is -1. Only the primary part of the id
    // counts, so regional variants give the same answer.
    EXPECT_EQ(language, primary == LANG_GERMAN ? 1 : primary == LANG_ENGLISH ? 0 : -1);
    // Starts from a value that detection never gives, so the check shows that InitLanguage really
    // set one. An unknown language, -1, becomes 0.
    SetLanguage(5);
    InitLanguage();
    EXPECT_EQ(GetLanguage(), language < 0 ? 0 : language);
    // The language is shared by the whole program, so it is put back to 0 for the tests that
    // follow.
    SetLanguage(0);
}

// --- path strings with the Windows rules

struct PathCase {
    const char* in;
    const char* out;
};

TEST(WinPath, NativeFormIsLowerCaseWithBackslashesAndDriveRoots)
{
    const PathCase cases[] = {
        {"C:/Games/x", "c:\\games\\x"},
        {"C:", "c:\\"},
        {"C:\\", "c:\\"},
        {"C:/", "c:\\"},
        {"c:res", "c:\\res"},
        {"dir/", "dir"},
        {"/", "\\"},
        {"\\", "\\"},
        {"Res\\Main.YRC", "res\\main.yrc"},
        {"", ""},
    };
    for (const PathCase& c : cases) {
        char dst[kPathSize];
        ASSERT_TRUE(PathToNative(dst, sizeof dst, c.in, true)) << c.in;
        EXPECT_STREQ(dst, c.out) << c.in;
    }
    char keep[kPathSize];
    // With false as the last argument the letters keep their case; the separators are still
    // turned.
    ASSERT_TRUE(PathToNative(keep, sizeof keep, "A/B", false));
    EXPECT_STREQ(keep, "A\\B");
    // The inserted separator counts against the buffer.
    char small[3];
    ClearError();
    // "C:" and its terminator would fill the 3 bytes, but the result is a drive root with a
    // backslash and needs 4.
    EXPECT_FALSE(PathToNative(small, sizeof small, "C:", true));
    EXPECT_NE(GetError(), nullptr);
    char fits[4];
    EXPECT_TRUE(PathToNative(fits, sizeof fits, "C:", true));
}

TEST(WinPath, DrivesAreRootsForNormalizeCombineAndNames)
{
    // ".." stops at a drive's root, so "C:/a/../../b" gives "C:/b". A relative path has no such
    // floor: "a/../.." keeps the ".." left over. Separators stay as they were written.
    const PathCase normalize[] = {
        {"C:\\..\\x", "C:\\x"}, {"C:/a/../../b", "C:/b"}, {"C:\\", "C:\\"},
        {"C:/a/", "C:/a"},      {"C:..", "C:"},           {"a/../..", ".."},
    };
    for (const PathCase& c : normalize) {
        char dst[kPathSize];
        ASSERT_TRUE(PathNormalize(dst, sizeof dst, c.in)) << c.in;
        EXPECT_STREQ(dst, c.out) << c.in;
    }
    // A source with its own drive replaces the base, and one that starts with a separator keeps
    // only the base's drive. Steps upwards end at the root.
    struct Combine {
        const char* base;
        const char* src;
        const char* out;
    } combine[] = {
        {"C:\\games", "D:\\x", "D:\\x"},
        {"C:\\games", "\\x", "C:\\x"},
        {"C:\\games", "res\\a", "C:\\games/res\\a"},  // appended with '/'
        {"C:\\games", "..\\..\\..", "C:\\"},
        {"games", "\\x", "\\x"},
    };
    for (const Combine& c : combine) {
        char dst[kPathSize];
        strcpy(dst, c.base);
        // dst is both input and output: it holds the base on entry and the combined path
        // afterwards.
        ASSERT_TRUE(PathCombine(dst, sizeof dst, c.src, true)) << c.base << " + " << c.src;
        EXPECT_STREQ(dst, c.out) << c.base << " + " << c.src;
    }
    EXPECT_STREQ(PathFileName("C:x.dat"), "x.dat");
    EXPECT_STREQ(PathFileName("C:\\a\\b.c"), "b.c");
    // The name starts after the drive's colon, so this is a name that begins with a dot, not an
    // extension.
    EXPECT_STREQ(PathExtension("C:.sav"), "");
    EXPECT_STREQ(PathFileName("C:"), "C:");
}

// --- file system

struct WinFolder : testing::Test {
    yTempFolder folder;
    void SetUp() override { ASSERT_TRUE(folder.Made()); }
    std::string At(const std::string& name) const { return folder.At(name); }
};

TEST_F(WinFolder, AttributesTimesSizesAndListings)
{
    // Neither folder exists yet: the call makes the missing parent as well.
    ASSERT_TRUE(CreateDirectoryPath(At("One/Two").c_str())) << GetError();
    EXPECT_TRUE(IsDirectory(At("one\\two").c_str()));
    PutBytes(At("one/File.dat"), std::vector<uint8_t>(1234, 7));
    PutBytes(At("one/hidden.dat"), {1});
    ASSERT_TRUE(SetFileAttributesA(At("one/hidden.dat").c_str(), FILE_ATTRIBUTE_HIDDEN));

    uint32_t size = 0;
    ASSERT_TRUE(QueryFileSize(At("ONE/file.dat").c_str(), &size)) << GetError();
    EXPECT_EQ(size, 1234u);
    EXPECT_TRUE(IsRegularFile(At("one/file.dat").c_str()));
    EXPECT_FALSE(IsRegularFile(At("one").c_str()));
    EXPECT_TRUE(IsHiddenName(At("one/hidden.dat").c_str()));
    EXPECT_FALSE(IsHiddenName(At("one/file.dat").c_str()));

    yFileTime time = {};
    ASSERT_TRUE(GetFileTime(At("one/file.dat").c_str(), &time)) << GetError();
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(time.year, now.wYear);
    EXPECT_EQ(time.month, now.wMonth);
    EXPECT_EQ(time.reserved, 0);

    char native[kPathSize];
    // The error texts name the path in its native form, lower-case with backslashes, so the
    // expected texts are built from that form.
    ASSERT_TRUE(PathToNative(native, sizeof native, At("missing").c_str(), true));
    ClearError();
    EXPECT_FALSE(QueryFileSize(At("missing").c_str(), &size));
    EXPECT_EQ(std::string(GetError()), "obtaining file size failed: " + std::string(native) + "\n");
    // No ClearError comes between these failures: the exact comparison also shows that each new
    // text replaces the one before.
    EXPECT_FALSE(GetFileTime(At("missing").c_str(), &time));
    EXPECT_EQ(std::string(GetError()), "obtaining file time failed: " + std::string(native) + "\n");
    EXPECT_FALSE(ChangeDirectory(At("missing").c_str()));
    EXPECT_EQ(std::string(GetError()), "no such directory " + std::string(native) + "\n");
    // A regular file stands where the path needs a folder. Only the first 28 characters are
    // compared, up to the opening quote.
    EXPECT_FALSE(CreateDirectoryPath(At("one/file.dat/sub").c_str()));
    EXPECT_EQ(strncmp(GetError(), "failed to create directory \"", 28), 0) << GetError();

    yDirectory dir;
    ASSERT_TRUE(dir.Read(At("one").c_str(), true)) << GetError();
    // The order of the two calls matters: the names are sorted first, then folders move to the
    // front while the files keep their order. By name alone "two" would come last.
    dir.SortByName();
    dir.DirectoriesFirst();
    std::vector<std::pair<std::string, uint32_t>> listed;
    for (const yDirEntry* e = dir.entries.first; e; e = e->next)
        listed.push_back({e->name, e->size});
    using L = std::vector<std::pair<std::string, uint32_t>>;
    // Folders are made with their native, lower-case names.
    EXPECT_EQ(listed, (L{{"two", 0}, {"File.dat", 1234}, {"hidden.dat", 1}}));
    ClearError();
    EXPECT_FALSE(dir.Read(At("missing").c_str(), false));
    EXPECT_EQ(strncmp(GetError(), "reading directory ", 18), 0);
}

TEST_F(WinFolder, DriveRootsAndTheCurrentDirectory)
{
    yDirectory dir;
    ASSERT_TRUE(dir.ReadRoots());
    std::vector<std::string> roots;
    for (const yDirEntry* e = dir.entries.first; e; e = e->next)
        roots.push_back(e->name);
    // Wine has c: (the prefix) and z: (the Linux root).
    EXPECT_NE(std::find(roots.begin(), roots.end(), "c:\\"), roots.end());
    EXPECT_NE(std::find(roots.begin(), roots.end(), "z:\\"), roots.end());
    EXPECT_STREQ(dir.path, "");
    EXPECT_TRUE(IsDirectory("C:"));
    EXPECT_TRUE(IsDirectory("c:/"));
    EXPECT_TRUE(FileExists("C:\\"));

    // The current directory belongs to the whole process, so it is saved here and restored below.
    // Windows also refuses to remove a folder that is still some process's current directory.
    char saved[kPathSize];
    ASSERT_TRUE(GetCurrentDirectory(saved, sizeof saved));
    ASSERT_TRUE(ChangeDirectory(At("").c_str())) << GetError();
    // The folder x was never made: the ".." is resolved in the text alone, and the rest is
    // appended to the current directory with '/'.
    char path[kPathSize] = "x\\..\\y";
    ASSERT_TRUE(MakeAbsolutePath(path, sizeof path, nullptr, true));
    char expected[kPathSize];
    // Asks Windows directly, so that the expected path does not depend on the function under test.
    ASSERT_NE(GetCurrentDirectoryA(sizeof expected, expected), 0u);
    EXPECT_EQ(std::string(path), std::string(expected) + "/y");
    char tiny[4];
    ClearError();
    EXPECT_FALSE(GetCurrentDirectory(tiny, sizeof tiny));
    EXPECT_STREQ(GetError(), "failed to get current directory\n");
    ASSERT_TRUE(ChangeDirectory(saved));

    char exe[kPathSize];
    EXPECT_TRUE(GetExecutablePath(exe, sizeof exe, "C:\\x\\varnelo.exe"));
    EXPECT_STREQ(exe, "C:\\x\\varnelo.exe");
    EXPECT_FALSE(GetExecutablePath(exe, sizeof exe, nullptr));
    EXPECT_STREQ(GetError(), "failed to get path of executable\n");
}

TEST_F(WinFolder, TempFilesAreExclusiveAndReplacingMovesInOneStep)
{
    // The temporary folder comes from TEMP, then TMP.
    char temp[kPathSize];
    ASSERT_EQ(_putenv_s("TEMP", folder.Path().c_str()), 0);
    GetTempDirectory(temp, sizeof temp);
    EXPECT_EQ(std::string(temp), folder.Path());

    SetTempNameCounter("0100");
    // The counter moves on before a name is formed, so 0101 is tried first. This file occupies it
    // and the next name is 0102.
    PutBytes(At("ytmp0101.tmp"), {1});
    char name[kPathSize];
    ASSERT_NE(MakeTempFileName(name, sizeof name, nullptr, nullptr), 0);
    EXPECT_EQ(std::string(name), At("ytmp0102.tmp"));
    // Back at the same count, but with another extension: ytmp0101.sav is free although
    // ytmp0101.tmp exists.
    SetTempNameCounter("0100");
    int fd = CreateTempFile(name, sizeof name, ".sav", nullptr);
    ASSERT_GE(fd, 0) << GetError();
    EXPECT_EQ(std::string(name), At("ytmp0101.sav"));
    // Binary mode: a line feed stays one byte.
    ASSERT_EQ(_write(fd, "a\nb", 3), 3);
    _close(fd);
    EXPECT_EQ(FileBytes(name), (std::vector<uint8_t>{'a', '\n', 'b'}));

    PutBytes(At("target"), {'o', 'l', 'd'});
    ASSERT_TRUE(MoveFileReplacing(name, At("target").c_str())) << GetError();
    EXPECT_EQ(FileBytes(At("target")), (std::vector<uint8_t>{'a', '\n', 'b'}));
    EXPECT_FALSE(FileExists(name));
    ClearError();
    // A move that fails must leave the old target alone; its bytes are compared again below.
    EXPECT_FALSE(MoveFileReplacing(At("missing").c_str(), At("target").c_str()));
    EXPECT_EQ(strncmp(GetError(), "can not write to ", 17), 0);
    EXPECT_EQ(FileBytes(At("target")), (std::vector<uint8_t>{'a', '\n', 'b'}));
}

TEST_F(WinFolder, StreamsKeepEveryByteInBinaryMode)
{
    std::vector<uint8_t> bytes;
    // Carriage returns, line feeds and 0x1a are the bytes that Windows' text mode changes or takes
    // for the end of the file; one stream in text mode would break the comparison.
    for (int i = 0; i < 3000; i++)
        bytes.push_back(uint8_t("\r\n\x1a\n\r\x1a"[i % 6]));
    yOutputFile out;
    ASSERT_TRUE(out.Create(At("bytes.bin").c_str(), 64)) << GetError();
    out.Write(bytes.data(), int32_t(bytes.size()));
    out.Done();
    ASSERT_TRUE(out.ok);
    EXPECT_EQ(FileBytes(At("bytes.bin")), bytes);

    yInputFile in;
    ASSERT_TRUE(in.Open(At("bytes.bin").c_str(), 100)) << GetError();
    // Ten bytes more than the file holds: Read has to stop at the end and return the 3000 bytes it
    // really got.
    std::vector<uint8_t> back(bytes.size() + 10);
    EXPECT_EQ(in.Read(back.data(), uint32_t(back.size())), bytes.size());
    in.Done();
    back.resize(bytes.size());
    EXPECT_EQ(back, bytes);
}
}  // namespace
