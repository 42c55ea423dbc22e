#include "tools/VRNDataBuilder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <set>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/res/yResTypes.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"
#include "tests/support/yTestMount.h"

namespace {

std::string Err()
{
    return GetError() ? GetError() : "";
}

std::set<std::string> FilesIn(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.')
                names.insert(e->d_name);
        }
        closedir(d);
    }
    return names;
}

std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A file of the builder with one number in it.
void AddFile(VRNDataBuilder* builder, const std::string& name, int value)
{
    VRNDataFile* file = builder->NewFile(name, false);
    ASSERT_NE(file, nullptr) << Err();
    auto* number = new yResLong;
    number->value = value;
    ASSERT_TRUE(file->Add(number, "number")) << Err();
}

// The resource folder holds all old files or all new ones: a directory in
// the way of the third file fails the move, and the two files moved before
// it are put back (the old one restored, the new one without an old one
// removed).
TEST(DataBuilderFinish, ADirectoryInTheWayLeavesEveryOldFile)
{
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const std::string res = temp.At("res"), staging = temp.At("staging");
    VRNDataBuilder builder;
    ASSERT_TRUE(builder.Init(res, staging)) << Err();
    const char* const names[] = {"demo16.yrc", "vrn3216.yrc", "lake16.yrc", "zz.yrb"};
    for (int i = 0; i < 4; i++)
        AddFile(&builder, names[i], i);
    PutBytes(res + "/demo16.yrc", Text("old demo16"));
    PutBytes(res + "/zz.yrb", Text("old zz"));
    ASSERT_EQ(mkdir((res + "/lake16.yrc").c_str(), 0777), 0);
    PutBytes(res + "/lake16.yrc/inside", Text("kept"));

    EXPECT_FALSE(builder.Finish());
    EXPECT_EQ(Err(), "can not move " + staging + "/lake16.yrc to " + res +
                         "/lake16.yrc (Is a directory)\n");
    EXPECT_EQ(FilesIn(res), (std::set<std::string>{"demo16.yrc", "lake16.yrc", "zz.yrb"}));
    EXPECT_EQ(FileBytes(res + "/demo16.yrc"), Text("old demo16"));
    EXPECT_EQ(FileBytes(res + "/zz.yrb"), Text("old zz"));
    EXPECT_EQ(FileBytes(res + "/lake16.yrc/inside"), Text("kept"));
    EXPECT_TRUE(FilesIn(staging).empty());

    // Out of the way, the same build puts every new file in place.
    ASSERT_EQ(system(("rm -r '" + res + "/lake16.yrc'").c_str()), 0);
    ASSERT_TRUE(builder.Finish()) << Err();
    EXPECT_EQ(FilesIn(res),
              (std::set<std::string>{"demo16.yrc", "vrn3216.yrc", "lake16.yrc", "zz.yrb"}));
    EXPECT_NE(FileBytes(res + "/demo16.yrc"), Text("old demo16"));
    EXPECT_NE(FileBytes(res + "/zz.yrb"), Text("old zz"));
    EXPECT_TRUE(FilesIn(staging).empty());
}

// The files are written with the shared writer: one that does not fit the
// disk fails with its text and leaves neither a staged nor a temporary file,
// and the resource folder as it was.
TEST(DataBuilderFinish, AFullDiskLeavesTheOldFiles)
{
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    yTestMount disk;
    std::string why;
    if (!disk.Mount(temp.At("disk"), 64 * 1024, &why))
        SKIP_UNLESS_REQUIRED() << why;
    const std::string res = temp.At("disk/res"), staging = temp.At("disk/staging");
    VRNDataBuilder builder;
    ASSERT_TRUE(builder.Init(res, staging)) << Err();
    VRNDataFile* file = builder.NewFile("big.yrc", false);
    ASSERT_NE(file, nullptr) << Err();
    auto* picture = new yResBitmap;
    ASSERT_TRUE(picture->Create(file->GetFile(), "picture", 200, 200)) << Err();
    PutBytes(res + "/big.yrc", Text("old big"));

    EXPECT_FALSE(builder.Finish());
    EXPECT_EQ(Err(), "writing big.yrc: can not write to " + staging +
                         "/big.yrc (No space left on device)\n");
    EXPECT_EQ(FileBytes(res + "/big.yrc"), Text("old big"));
    EXPECT_EQ(FilesIn(res), std::set<std::string>{"big.yrc"});
    EXPECT_TRUE(FilesIn(staging).empty());
}

}  // namespace
