#include "lib/base/yWholeFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "lib/base/yError.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"
#include "tests/support/yTestMount.h"

namespace {

std::string Err()
{
    return GetError() ? GetError() : "";
}

std::vector<uint8_t> Bytes(size_t n, uint8_t seed)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

const std::vector<uint8_t> kOld = {'o', 'l', 'd', '\n'};

// Names in a folder that the writer's temporary files would have.
std::string Temporaries(const std::string& dir)
{
    std::string found;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name).find("ytmp") == 0)
                found += std::string(e->d_name) + " ";
        }
        closedir(d);
    }
    return found;
}

// What stands at the target before the write: made in a folder of its own.
struct Place {
    std::string dir, target;
    std::string real;  // a link's file
    yTestMount mount;
    int reader = -1;  // a pipe's reading end
    ~Place()
    {
        if (reader >= 0)
            close(reader);
    }
};

enum class After {
    kNewFile,     // the target is a regular file with the new bytes
    kOldFile,     // the target holds the old bytes
    kLinkedFile,  // the target is still a link; its file has the new bytes
    kDirectory,   // a directory still stands at the target, its file in it
    kDevice,      // the device node is still there
    kPipe,        // the pipe is still there; its reader got the new bytes
};

struct Case {
    const char* name;
    // false with the reason when the place can not be made here
    bool (*make)(Place* place, std::string* why);
    size_t size;        // bytes written
    bool opens;         // Open succeeds
    bool commits;       // Commit succeeds (when it opens)
    const char* error;  // the text; <T>: the target, <N>: the temporary file
    After after;
    bool abandon = false;       // Abandon instead of Commit
    bool dirMeanwhile = false;  // a directory appears at the target before Commit
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

bool Nothing(Place*, std::string*)
{
    return true;
}

bool OldFile(Place* p, std::string*)
{
    PutBytes(p->target, kOld);
    return true;
}

bool LinkToOldFile(Place* p, std::string*)
{
    p->real = p->dir + "/real.bin";
    PutBytes(p->real, kOld);
    return symlink("real.bin", p->target.c_str()) == 0;
}

bool FullDisk(Place* p, std::string* why)
{
    if (!p->mount.Mount(p->dir, 64 * 1024, why))
        return false;
    PutBytes(p->target, kOld);
    return true;
}

bool ReadOnlyFolder(Place* p, std::string* why)
{
    if (!p->mount.Mount(p->dir, 64 * 1024, why))
        return false;
    PutBytes(p->target, kOld);
    return p->mount.MakeReadOnly(why);
}

bool Directory(Place* p, std::string*)
{
    return mkdir(p->target.c_str(), 0777) == 0 && (PutBytes(p->target + "/inside", kOld), true);
}

bool Device(Place* p, std::string* why)
{
    return MakeFullDevice(p->target, why);
}

bool PipeWithReader(Place* p, std::string*)
{
    if (mkfifo(p->target.c_str(), 0600) != 0)
        return false;
    // Opened first, so that the writer's open does not wait for a reader.
    p->reader = open(p->target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return p->reader >= 0;
}

const Case kCases[] = {
    {"NewFile", Nothing, 1000, true, true, "", After::kNewFile},
    {"ReplacesAFile", OldFile, 100000, true, true, "", After::kNewFile},
    {"LinkStaysItsFileIsReplaced", LinkToOldFile, 1000, true, true, "", After::kLinkedFile},
    {"FullDisk", FullDisk, 256 * 1024, true, false,
     "can not write to <T> (No space left on device)\n", After::kOldFile},
    {"ReadOnlyFolder", ReadOnlyFolder, 1000, false, false,
     "can not create <T> (Read-only file system)\n", After::kOldFile},
    {"DirectoryInTheWay", Directory, 1000, false, false, "can not create <T> (Is a directory)\n",
     After::kDirectory},
    {"DeviceIsWrittenNotRemoved", Device, 1000, true, false,
     "can not write to <T> (No space left on device)\n", After::kDevice},
    {"PipeIsWrittenNotReplaced", PipeWithReader, 1000, true, true, "", After::kPipe},
    {"AbandonedKeepsTheOldFile", OldFile, 100000, true, false, "", After::kOldFile, true},
    {"RenameFailsWithItsReason", Nothing, 1000, true, false,
     "can not rename <N> to <T> (Is a directory)\n", After::kDirectory, false, true},
};

class WholeFile : public ::testing::TestWithParam<Case> {
protected:
    yTempFolder temp;
};

// The text with <T> and <N> put in.
std::string Fill(std::string text, const std::string& target, const std::string& temporary)
{
    for (const auto& [mark, value] : {std::pair{"<T>", target}, {"<N>", temporary}}) {
        size_t at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, 3, value);
    }
    return text;
}

TEST_P(WholeFile, KeepsWhatWasThereUnlessCommitted)
{
    const Case& c = GetParam();
    ASSERT_TRUE(temp.Made());
    Place place;
    place.dir = temp.At("place");
    ASSERT_EQ(mkdir(place.dir.c_str(), 0777), 0);
    place.target = place.dir + "/target.bin";
    std::string why;
    if (!c.make(&place, &why)) {
        if (why.empty())
            FAIL() << "can not make the place: " << strerror(errno);
        SKIP_UNLESS_REQUIRED() << why;
    }
    const std::vector<uint8_t> bytes = Bytes(c.size, 3);

    ClearError();
    std::string temporary;
    {
        yWholeFile file;
        ASSERT_EQ(file.Open(place.target.c_str(), 4096), c.opens) << Err();
        if (c.opens) {
            temporary = file.GetTempPath();
            EXPECT_EQ(temporary.empty(), c.after == After::kDevice || c.after == After::kPipe);
            EXPECT_STREQ(file.GetTarget(), place.target.c_str());
            yOutput* out = file.GetOutput();
            out->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
            if (c.dirMeanwhile) {
                ASSERT_EQ(mkdir(place.target.c_str(), 0777), 0);
            }
            if (c.abandon)
                file.Abandon();
            else
                EXPECT_EQ(file.Commit(), c.commits) << Err();
        }
    }
    if (c.commits)
        EXPECT_EQ(Err(), "");
    else
        EXPECT_EQ(Err(), Fill(c.error, place.target, temporary));

    struct stat st;
    ASSERT_EQ(lstat(place.target.c_str(), &st), 0);
    switch (c.after) {
        case After::kNewFile: {
            EXPECT_TRUE(S_ISREG(st.st_mode));
            mode_t mask = umask(0);
            umask(mask);
            EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
            EXPECT_EQ(FileBytes(place.target), bytes);
            break;
        }
        case After::kOldFile:
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(FileBytes(place.target), kOld);
            break;
        case After::kLinkedFile:
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            EXPECT_EQ(FileBytes(place.real), bytes);
            break;
        case After::kDirectory:
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            if (!c.dirMeanwhile) {
                EXPECT_EQ(FileBytes(place.target + "/inside"), kOld);
            }
            break;
        case After::kDevice:
            EXPECT_TRUE(S_ISCHR(st.st_mode));
            EXPECT_EQ(st.st_rdev, makedev(1, 7));
            break;
        case After::kPipe: {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            std::vector<uint8_t> got(bytes.size() + 1);
            EXPECT_EQ(read(place.reader, got.data(), got.size()),
                      static_cast<ssize_t>(bytes.size()));
            got.resize(bytes.size());
            EXPECT_EQ(got, bytes);
            break;
        }
    }
    EXPECT_EQ(Temporaries(place.dir), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// Open after a failed Open or a Commit starts afresh; Commit without an open
// file fails with a text.
TEST(WholeFileUse, OpensAgainAndRefusesACommitOfNothing)
{
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    yWholeFile file;
    EXPECT_FALSE(file.Open(temp.At("missing/x.bin").c_str(), 64));
    EXPECT_EQ(Err(),
              "can not create " + temp.At("missing/x.bin") + " (No such file or directory)\n");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(Err(), "no file is open to be committed\n");
    for (int round = 0; round < 2; round++) {
        ASSERT_TRUE(file.Open(temp.At("x.bin").c_str(), 64)) << Err();
        file.GetOutput()->WriteLongLE(0x01020304u + round);
        ASSERT_TRUE(file.Commit()) << Err();
        EXPECT_EQ(FileBytes(temp.At("x.bin")),
                  (std::vector<uint8_t>{static_cast<uint8_t>(4 + round), 3, 2, 1}));
    }
    EXPECT_EQ(Temporaries(temp.Path()), "");
}

}  // namespace
