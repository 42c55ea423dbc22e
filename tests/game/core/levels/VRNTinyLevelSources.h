// Tiny levels' sources, built by the data builder's library: record lines
// and a level map written into a folder, then built into its res/. Used by
// the game's tests and by the builder of the runs' played-level res/.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataTypes.h"

// A level's sources. The records lack the "file" and "obj_arrayofseg"
// lines, which Build adds; each map row is a line of the grid, the top row
// the highest j, over flat ground.
struct VRNTinyLevel {
    std::string base;  // the level file is base + "16.yrc"
    std::vector<std::string> records;
    std::vector<std::string> map;
    std::vector<std::string> header = {};   // more map lines: legends, water
    std::vector<std::string> heights = {};  // vertex rows, top first; empty: all 0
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

// A stone wall 2 m high and 1 m thick across the middle of its cell, drawn
// as 'W' (turned a quarter: across a road along j).
inline std::vector<std::string> WallRecords()
{
    return {
        "segattribute wallattr 150 120 100 2 0 0",
        "texture stonemat 150 128 108 0.9 0.02",
        "texture stonetopmat 176 160 140 0.9 0.02",
        "obj_seg_polyhedra wall wallattr 1000 1 1 - 0 0 0 0 1 0 0 0 1 1 0 0 0 1 0 0 0.45 0 0 0 "
        "0.55 0 0 0 0.55 1 0 0 0.45 1 0 0 0.45 0 0.2 0 0.55 0 0.2 0 0.55 1 0.2 0 0.45 1 0.2 0 | "
        "groundmat 0 1 0 0 64 0 0 0 3 2 1 | stonetopmat 0 1 0 0 64 0 0 8 11 10 9 | stonemat 0 1 0 "
        "0 64 0 0 4 8 9 5 | stonemat 0 1 0 0 64 0 0 7 6 10 11 | stonemat 0 1 0 0 64 0 0 5 9 10 6 | "
        "stonemat 0 1 0 0 64 0 0 4 7 11 8",
    };
}

// A lake of water 3 m high, drawn as '~' (header "water 3", "legend ~ lake"),
// in a basin that the level's heights make.
inline std::vector<std::string> LakeRecords()
{
    return {
        "segattribute waterattr 40 80 200 2 0 1",
        "texture lakedry 96 150 64 1.0 0.02",
        "texture lakeshore 196 180 120 0.8 0.04",
        "texture lakebed 92 84 60 0.6 0.05",
        "texture watertop 40 90 170 0.5 0.1",
        "texture waterbottom 70 130 190 0.5 0.1",
        "obj_seg_water lake waterattr 1000 1 1 - ground 60 lakedry lakeshore lakebed watertop "
        "waterbottom",
    };
}

inline void WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::ofstream out(path);
    for (const std::string& line : lines)
        out << line << "\n";
}

// Writes each level's sources into dir and builds them into resDir in one
// run of the builder (staging beside the sources); false with its text.
inline bool BuildTinyLevelsIn(const std::string& dir, const std::string& resDir,
                              const std::vector<VRNTinyLevel>& levels)
{
    VRNDataBuilder builder;
    if (!builder.Init(resDir, dir + "/staging"))
        return false;
    for (const VRNTinyLevel& level : levels) {
        const size_t n = level.map.size();
        std::vector<std::string> map = {"cell 1000",       "area 1",         "step 100",
                                        "legend . ground", "legend S start", "legend F flag"};
        map.insert(map.end(), level.header.begin(), level.header.end());
        map.push_back("map " + std::to_string(n));
        map.insert(map.end(), level.map.begin(), level.map.end());
        map.push_back("heights");
        for (size_t r = 0; r <= n; ++r)
            map.push_back(r < level.heights.size() ? level.heights[r] : std::string(n + 1, '0'));
        WriteLines(dir + "/" + level.base + "_map.txt", map);
        std::vector<std::string> records = {"file " + level.base + "16.yrc"};
        records.insert(records.end(), level.records.begin(), level.records.end());
        records.push_back("obj_arrayofseg oas " + level.base + "_map.txt");
        WriteLines(dir + "/" + level.base + ".txt", records);
        if (!ReadRecordsSource(&builder, dir + "/" + level.base + ".txt"))
            return false;
    }
    return builder.Finish();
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

// The straight level with a one-player time of limitMs.
inline VRNTinyLevel StraightLevel(const std::string& base, int limitMs)
{
    std::vector<std::string> records = TinyRecords();
    for (std::string& r : records)
        if (r.rfind("long oneplayertime", 0) == 0)
            r = "long oneplayertime " + std::to_string(limitMs);
    return {base, records, StraightMap()};
}
