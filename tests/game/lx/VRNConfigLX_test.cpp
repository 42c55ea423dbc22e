// varnelo-lx's save file: its name from HOME, and writes cut in the middle
// by a file-size limit, which fail without touching the old file (also when
// the tests run as root).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/core/VRNConfig.h"
#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yError.h"
#include "tests/support/yFileSizeLimit.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"

namespace {

// HOME for one test, put back afterwards.
class HomeFolder {
public:
    HomeFolder()
    {
        const char* home = getenv("HOME");
        // An unset HOME and an empty one are different states, and the destructor restores
        // whichever it was. The value is copied because a later setenv may invalidate getenv's
        // pointer.
        had = home != nullptr;
        if (had)
            saved = home;
    }
    ~HomeFolder()
    {
        if (had)
            setenv("HOME", saved.c_str(), 1);
        else
            unsetenv("HOME");
    }

private:
    bool had = false;
    std::string saved;
};

// The memset also wipes what the constructor set, so each test starts from zeros. This works only
// while VRNConfig is plain data, with no virtual methods or members that own memory.
std::unique_ptr<VRNConfig> NewConfig()
{
    auto config = std::make_unique<VRNConfig>();
    memset(config.get(), 0, sizeof *config);
    return config;
}

// ReadFile sets filePath even when no file exists yet, and WriteFile then writes there. The second
// row ends HOME with a slash, which must not be doubled in the path.
TEST(SaveFileLX, TheFileIsDotVarnelSavInHome)
{
    HomeFolder keep;
    yTempFolder folder;
    ASSERT_TRUE(folder.Made());
    auto config = NewConfig();
    const struct {
        std::string home, path;
    } rows[] = {
        {folder.Path(), folder.Path() + "/.varnel.sav"},
        {folder.Path() + "/", folder.Path() + "/.varnel.sav"},
    };
    for (const auto& row : rows) {
        setenv("HOME", row.home.c_str(), 1);
        config->ReadFile();
        EXPECT_EQ(std::string(config->filePath), row.path);
        EXPECT_EQ(config->fileLoaded, 0);
        config->valid = 1;
        config->visibility = 400;
        ASSERT_TRUE(config->WriteFile()) << GetError();
        EXPECT_EQ(FileBytes(row.path).size(), 3876u);
        EXPECT_EQ(config->fileLoaded, 1);
        config->ReadFile();
        EXPECT_EQ(config->fileLoaded, 1);
        EXPECT_EQ(config->visibility, 400u);
        // Both rows name the same file; without this the second would find it and fail the check
        // that fileLoaded is 0.
        std::filesystem::remove(row.path);
    }

    unsetenv("HOME");
    config->ReadFile();
    EXPECT_STREQ(config->filePath, "./.varnel.sav");
}

TEST(SaveFileLX, AHomeTooLongForThePathGivesNoFile)
{
    HomeFolder keep;
    // 5 + 250 = 255 characters, and "/.varnel.sav" adds 12 more, which makes a path of 267.
    const std::string home = "/tmp/" + std::string(250, 'h');
    setenv("HOME", home.c_str(), 1);
    auto config = NewConfig();
    config->ReadFile();
    EXPECT_STREQ(config->filePath, "");
    EXPECT_EQ(config->fileLoaded, 0);
    EXPECT_EQ(config->valid, 0);
    // NewConfig left this at 0, so the 1 shows that ReadFile fills in defaults even when it has no
    // path.
    EXPECT_EQ(config->highestLevel, 1);
    EXPECT_FALSE(config->WriteFile());
    EXPECT_STREQ(GetError(), "save file path too long\n");
    EXPECT_EQ(config->fileLoaded, 0);
    ClearError();
}

TEST(SaveFileLX, AWriteCutByTheFileSizeLimitKeepsTheOldFile)
{
    yTempFolder folder;
    ASSERT_TRUE(folder.Made());
    const std::string path = folder.At(".varnel.sav");
    auto config = NewConfig();
    config->ReadFileAt(path.c_str(), GraphicsModesLX);
    config->valid = 1;
    config->visibility = 600;
    ASSERT_TRUE(config->WriteFile()) << GetError();
    const std::vector<uint8_t> old = FileBytes(path);
    ASSERT_EQ(old.size(), 3876u);
    // The settings now differ from those on disk, so a write that got through would show in the
    // comparison of the bytes.
    config->visibility = 900;
    config->odometers[0] = 77;

    // A failed write must leave fileLoaded as it was, so both of its values are tried.
    for (uint8_t loaded : {0, 1}) {
        config->fileLoaded = loaded;
        // Half the file reaches the disk; the next write fails with EFBIG.
        const int code = RunWithFileSizeLimit(2000, [&] {
            // Cleared first, so that a text found afterwards comes from this write.
            ClearError();
            bool written = config->WriteFile();
            const char* error = GetError();
            return written ? 1 : !error || !*error ? 2 : config->fileLoaded != loaded ? 3 : 0;
        });
        EXPECT_EQ(code, 0) << "1: written, 2: no text, 3: fileLoaded changed";
        EXPECT_EQ(FileBytes(path), old);
        // The folder may hold nothing but the save file: a failed write must leave no partial file
        // beside it.
        EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{".varnel.sav"});
    }
}

}  // namespace
