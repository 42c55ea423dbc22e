// Loading tiny levels: the flag count's limit, the flags' collected twins,
// the one start point; a missing or damaged level file or resource fails
// with the manager's text (a missing one with the loading screen's, which
// sizes its bar by the file). Every failure closes the loading screen, leaves
// the game not ready with the level's manager kept, and changes no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "engine3d/yObjSegment.h"
#include "game/core/VRNGame.h"
#include "lib/base/yError.h"
#include "lib/base/yPath.h"
#include "lib/res/yResManager.h"
#include "tests/game/core/levels/VRNTinyLevels.h"
#include "tools/VRNDataBuilder.h"

namespace {

// The records without the line that starts with prefix, with more lines.
std::vector<std::string> Without(const std::string& prefix,
                                 const std::vector<std::string>& more = {})
{
    std::vector<std::string> records = TinyRecords();
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const std::string& line) {
                                     return line.compare(0, prefix.size(), prefix) == 0;
                                 }),
                  records.end());
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

// Every file of the folder with its bytes.
std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& dir)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        ReadFileBytes(entry.path().string(), &files[entry.path().filename().string()]);
    return files;
}

class LoadLevel : public VRNTinyLevelTest {
protected:
    // After the good level, loading base fails with text; the screen is
    // closed, the game not ready and the level's manager kept (when one was
    // made); no file changed.
    void ExpectFailure(const std::string& base, const std::string& text, bool managerMade = true)
    {
        SCOPED_TRACE(base);
        const auto before = Snapshot(temp.At("res"));
        Play(base);
        ASSERT_TRUE(game->StartLevel(2, 1)) << GetError();
        EXPECT_FALSE(game->LoadLevel(1));
        EXPECT_EQ(std::string(GetError()), text);
        EXPECT_EQ(ReadProgressHook, nullptr);
        EXPECT_FALSE(game->levelLoaded);
        EXPECT_FALSE(game->ready);
        EXPECT_EQ(game->levelResources != nullptr, managerMade);
        EXPECT_TRUE(Snapshot(temp.At("res")) == before);
    }
    // Loading base fails with the manager's text for a name and type that
    // its file does not hold.
    void ExpectAbsent(const std::string& base, const char* name, const char* type)
    {
        Play(base);
        EXPECT_FALSE(game->StartLevel(1, 1));
        yRes* res = nullptr;
        ASSERT_NE(game->levelResources, nullptr);
        EXPECT_FALSE(game->levelResources->GetRes(&res, name, type));
        ExpectFailure(base, GetError());
    }
    // The manager's text for a file it cannot load.
    static std::string Unloadable(const std::string& path)
    {
        yResManager* manager = nullptr;
        EXPECT_TRUE(CreateResManager(&manager, nullptr, nullptr)) << GetError();
        EXPECT_FALSE(manager->LoadResFile(path.c_str(), nullptr));
        const std::string text = GetError();
        manager->Done();
        delete manager;
        return text;
    }
};

TEST_F(LoadLevel, TwentyOneFlagsLoadAndTheirTwinsAreFound)
{
    ASSERT_TRUE(Build({{"most", TinyRecords(), TinyMap(21)}})) << GetError();
    Play("most");
    ASSERT_TRUE(game->StartLevel(1, 1)) << GetError();
    EXPECT_EQ(ReadProgressHook, nullptr);
    EXPECT_TRUE(game->ready);
    ASSERT_EQ(game->flagCount, 21);
    EXPECT_EQ(game->flagsRemaining, 21);
    for (int f = 0; f < game->flagCount; ++f) {
        EXPECT_EQ(game->flagSegment[f]->name, std::string("flag"));
        EXPECT_EQ(game->flagCollectedSegment[f]->name, std::string("flagcollected"));
        EXPECT_EQ(game->grid->Entry(game->flagI[f], game->flagJ[f], game->flagK[f]).segment,
                  game->flagSegment[f]);
    }
    // The start is the lower left cell, j = 0 at the bottom row of the map.
    EXPECT_EQ(game->startCell[0], 0);
    EXPECT_EQ(game->startCell[1], 0);
    EXPECT_EQ(game->startCell[2], 0);
}

TEST_F(LoadLevel, BadFlagsAndStartPointsFailWithTheirTexts)
{
    const std::vector<std::string> twinWithFlag =
        Without("obj_seg_tex flagcollected", {"obj_seg_tex flagcollected flagattr groundmat 1000"});
    ASSERT_TRUE(Build({
        {"toomany", TinyRecords(), TinyMap(22)},
        {"notwin", Without("obj_seg_tex flagcollected"), TinyMap(3)},
        {"flagtwin", twinWithFlag, TinyMap(3)},
        {"twostarts", TinyRecords(), TinyMap(3, 2)},
        {"nostart", TinyRecords(), TinyMap(3, 0)},
        {"noflag", TinyRecords(), TinyMap(0)},
    })) << GetError();
    ExpectFailure("toomany", "too many flags\n");
    ExpectFailure("flagtwin", "collected flag 'flagcollected' must not have a flag attribute!\n");
    ExpectFailure("twostarts", "too many start points\n");
    ExpectFailure("nostart", "missing start point\n");
    ExpectFailure("noflag", "missing flags\n");
    ExpectAbsent("notwin", "flagcollected", "obj_seg");
}

TEST_F(LoadLevel, AMissingResourceFailsWithTheManagersText)
{
    // Each value the level needs, taken away in turn: name, type and the
    // record line that defines it.
    struct Case {
        const char* name;
        const char* type;
        const char* line;
    };
    const Case cases[] = {
        {"sky", "obj_sky", "obj_sky sky"},
        {"mapbgcolor", "color", "color mapbgcolor"},
        {"inwaterbgcolor", "color", "color inwaterbgcolor"},
        {"oneplayertime", "long", "long oneplayertime"},
        {"twoplayertime", "long", "long twoplayertime"},
        {"camsun_x", "float", "float camsun_x"},
        {"camsun_y", "float", "float camsun_y"},
        {"camsun_z", "float", "float camsun_z"},
        {"camvpcos0", "float", "float camvpcos0"},
        {"camvpcos90", "float", "float camvpcos90"},
        {"camvpcos180", "float", "float camvpcos180"},
        {"nightdrive", "long", "long nightdrive"},
        {"segstartpoint", "string", "string segstartpoint"},
    };
    std::vector<VRNTinyLevel> levels;
    for (const Case& c : cases)
        levels.push_back({std::string("no") + c.name, Without(c.line), TinyMap(3)});
    // The wrong type under a name; a start name that is no segment.
    levels.push_back(
        {"longcolour", Without("color mapbgcolor", {"long mapbgcolor 5"}), TinyMap(3)});
    levels.push_back({"nosuchstart",
                      Without("string segstartpoint", {"string segstartpoint nosuch"}),
                      TinyMap(3)});
    ASSERT_TRUE(Build(levels)) << GetError();
    for (const Case& c : cases)
        ExpectAbsent(std::string("no") + c.name, c.name, c.type);
    ExpectAbsent("longcolour", "mapbgcolor", "color");
    ExpectAbsent("nosuchstart", "nosuch", "obj_seg");
}

TEST_F(LoadLevel, AMissingOrDamagedLevelFileFailsWithTheManagersText)
{
    ASSERT_TRUE(Build({})) << GetError();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadFileBytes(temp.At("res/good16.yrc"), &bytes));
    ASSERT_GT(bytes.size(), 64u);
    // Cut short, and a byte changed in the middle.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    std::vector<uint8_t> changed = bytes;
    changed[changed.size() / 2] ^= 0x5A;
    for (const auto& file :
         {std::make_pair("cut16.yrc", cut), std::make_pair("changed16.yrc", changed)}) {
        FILE* out = fopen(temp.At(std::string("res/") + file.first).c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(fwrite(file.second.data(), 1, file.second.size(), out), file.second.size());
        fclose(out);
    }
    for (const char* base : {"cut", "changed"})
        ExpectFailure(base, Unloadable(temp.At(std::string("res/") + base + "16.yrc")));
    // A missing file stops the loading screen, which sizes its bar by the
    // file, before a manager is made.
    uint32_t size = 0;
    EXPECT_FALSE(QueryFileSize(temp.At("res/missing16.yrc").c_str(), &size));
    ExpectFailure("missing", GetError(), false);
}

}  // namespace
