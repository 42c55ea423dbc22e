// Tiny levels for the game's tests: record lines and a level map built by
// the data builder's library into a fresh folder at test time, with the
// game made over the real main file on the memory driver. A level is played
// as level 1 by pointing "vrnlevel1" of the main file at its base name;
// level 2 is "good", a plain level that every build adds.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game/core/VRNGame.h"
#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/VRNCoreSet.h"
#include "tests/support/yTempFolder.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataTypes.h"

// A level's sources. The records lack the "file" and "obj_arrayofseg"
// lines, which Build adds; each map row is a line of the grid, the top row
// the highest j, over flat ground.
struct VRNTinyLevel {
    std::string base;  // the level file is base + "16.yrc"
    std::vector<std::string> records;
    std::vector<std::string> map;
};

// Ground '.', start 'S' and flag 'F' cells of 10 m; every looked-up name is
// expected but the start segment and the flags' twins, which the cases
// take away.
inline std::vector<std::string> TinyRecords()
{
    return {
        "segattribute groundattr 60 150 40 1 0 0",
        "segattribute flagattr 255 40 40 3 1 0",
        "texture groundmat 86 150 62 0.8 0.025",
        "texture skymat 120 170 230 1 0 unlit",
        "obj_seg_tex ground groundattr groundmat 1000",
        "obj_seg_tex start groundattr groundmat 1000",
        "obj_seg_tex flag flagattr groundmat 1000",
        "obj_seg_tex flagcollected groundattr groundmat 1000",
        "obj_sky sky 100000 20000 3000 skymat 1000 1000 skymat 1000 1000 skymat 1000 1000 20000 "
        "16 0",
        "color mapbgcolor 24 40 24",
        "color inwaterbgcolor 20 40 90",
        "long oneplayertime 30000",
        "long twoplayertime 27000",
        "float camsun_x -0.2",
        "float camsun_y -0.5",
        "float camsun_z 1.0",
        "float camvpcos0 100",
        "float camvpcos90 60",
        "float camvpcos180 40",
        "long nightdrive 0",
        "string segstartpoint start",
    };
}

// A 6 x 6 map of ground with the start in the lower left corner and the
// flags from the upper left corner on, row by row.
inline std::vector<std::string> TinyMap(int flags, int starts = 1)
{
    std::vector<std::string> rows(6, std::string(6, '.'));
    for (int f = 0; f < flags; ++f)
        rows[size_t(f / 6)][size_t(f % 6)] = 'F';
    for (int s = 0; s < starts; ++s)
        rows[5][size_t(s)] = 'S';
    return rows;
}

// Ground, the start at the south end of column 0 and three flags ahead of
// it, 20, 30 and 40 m north of the start.
inline std::vector<std::string> StraightMap()
{
    std::vector<std::string> rows(6, std::string(6, '.'));
    rows[5][0] = 'S';
    rows[3][0] = rows[2][0] = rows[1][0] = 'F';
    return rows;
}

// That road as a level with a one-player time of limitMs.
inline VRNTinyLevel Straight(const std::string& base, int limitMs)
{
    std::vector<std::string> records = TinyRecords();
    for (std::string& r : records)
        if (r.rfind("long oneplayertime", 0) == 0)
            r = "long oneplayertime " + std::to_string(limitMs);
    return {base, records, StraightMap()};
}

inline void WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path);
    for (const std::string& line : lines)
        out << line << "\n";
}

// Builds every level and "good" into the folder's res/ in one run of the
// builder; false with the builder's text.
inline bool BuildTinyLevels(const yTempFolder& temp, std::vector<VRNTinyLevel> levels)
{
    VRNDataBuilder builder;
    if (!builder.Init(temp.At("res"), temp.At("staging")))
        return false;
    levels.push_back({"good", TinyRecords(), TinyMap(3)});
    for (const VRNTinyLevel& level : levels) {
        const size_t n = level.map.size();
        std::vector<std::string> map = {"cell 1000",
                                        "area 1",
                                        "step 100",
                                        "legend . ground",
                                        "legend S start",
                                        "legend F flag",
                                        "map " + std::to_string(n)};
        map.insert(map.end(), level.map.begin(), level.map.end());
        map.push_back("heights");
        for (size_t r = 0; r <= n; ++r)
            map.push_back(std::string(n + 1, '0'));
        WriteLines(temp.At(level.base + "_map.txt"), map);
        std::vector<std::string> records = {"file " + level.base + "16.yrc"};
        records.insert(records.end(), level.records.begin(), level.records.end());
        records.push_back("obj_arrayofseg oas " + level.base + "_map.txt");
        WriteLines(temp.At(level.base + ".txt"), records);
        if (!ReadRecordsSource(&builder, temp.At(level.base + ".txt")))
            return false;
    }
    return builder.Finish();
}

class VRNTinyLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        ASSERT_TRUE(harness.Open(640, 480, VARNELO_RES_DIR, "vrn6416.yrc")) << GetError();
        yRes* res = App.resources->FindResAny("vrnlevel1");
        ASSERT_NE(res, nullptr);
        res->refcount--;
        levelName = dynamic_cast<yResString*>(res);
        ASSERT_NE(levelName, nullptr);
        res = App.resources->FindResAny("vrnlevel2");
        ASSERT_NE(res, nullptr);
        res->refcount--;
        yResString* second = dynamic_cast<yResString*>(res);
        ASSERT_NE(second, nullptr);
        snprintf(second->text, sizeof second->text, "good");
    }
    void TearDown() override
    {
        EXPECT_EQ(ReadProgressHook, nullptr);
        delete game;
        game = nullptr;
        harness.Close();
    }

    bool Build(std::vector<VRNTinyLevel> levels)
    {
        return BuildTinyLevels(temp, std::move(levels));
    }

    // A game over the folder's levels, level 1 named base.
    void Play(const std::string& base)
    {
        snprintf(levelName->text, sizeof levelName->text, "%s", base.c_str());
        snprintf(App.resourceDir, sizeof App.resourceDir, "%s/", temp.At("res").c_str());
        delete game;
        game = new VRNGame;
        ASSERT_TRUE(game->Create(&harness.driver, nullptr, App.memoryStack)) << GetError();
    }

    yTempFolder temp;  // removed with everything in it when the test ends
    VRNCoreHarness harness;
    yResString* levelName = nullptr;
    VRNGame* game = nullptr;
};
