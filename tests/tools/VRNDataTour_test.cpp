// The builder's time check of a level whose map has a drive line: the
// one-player time must reach a nearest-first tour from the start through
// every flag over the drivable cells at 20 m/s, times the map's factor.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "tests/support/yTempFolder.h"
#include "tools/VRNDataBuilder.h"
#include "tools/VRNDataGrid.h"
#include "tools/VRNDataTypes.h"

namespace {

class DataTour : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        InstallEngineTypes();
        Fresh();
    }
    // A new builder over the folder.
    void Fresh()
    {
        builder = std::make_unique<VRNDataBuilder>();
        ASSERT_TRUE(builder->Init(temp.At("res"), temp.At("staging"))) << GetError();
    }
    void Write(const std::string& name, const std::vector<std::string>& lines)
    {
        std::ofstream out(temp.At(name));
        for (const std::string& line : lines)
            out << line << "\n";
    }
    // Reads a level of the map rows (top row highest j) with the time;
    // false with the builder's text.
    bool Read(const std::string& drive, const std::vector<std::string>& rows, long time,
              std::vector<std::string> heights = {})
    {
        std::vector<std::string> map = {"cell 1000",
                                        drive,
                                        "legend . grass",
                                        "legend = road",
                                        "legend S start",
                                        "legend F flag",
                                        "map " + std::to_string(rows.size())};
        map.insert(map.end(), rows.begin(), rows.end());
        map.push_back("heights");
        if (heights.empty())
            heights.assign(rows.size() + 1, std::string(rows.size() + 1, '0'));
        map.insert(map.end(), heights.begin(), heights.end());
        Write("level_map.txt", map);
        Write("level.txt", {
                               "file level16.yrc",
                               "segattribute groundattr 60 150 40 1 0 0",
                               "segattribute flagattr 150 150 160 3 1 0",
                               "texture groundmat 86 150 62 0.8 0.025",
                               "obj_seg_tex grass groundattr groundmat 1000",
                               "obj_seg_tex road groundattr groundmat 1000",
                               "obj_seg_tex start groundattr groundmat 1000",
                               "obj_seg_tex flag flagattr groundmat 1000",
                               "obj_arrayofseg oas level_map.txt",
                               "string segstartpoint start",
                               "long oneplayertime " + std::to_string(time),
                           });
        return ReadRecordsSource(builder.get(), temp.At("level.txt"));
    }

    yTempFolder temp;
    std::unique_ptr<VRNDataBuilder> builder;
};

// Start in the lower left corner; flags one cell and four cells along the
// bottom road: the nearest first makes 1 + 3 cells, 40 m, 2 s at 20 m/s.
const std::vector<std::string> kRoad = {
    ".....", ".....", ".....", ".....", "SF==F",
};

TEST_F(DataTour, AOnePlayerTimeBelowTheFlagTourIsRefused)
{
    const std::string where = temp.At("level_map.txt") + ":2: ";
    struct Case {
        const char* drive;
        long time;
        const char* error;  // null: accepted
    } cases[] = {
        {"drive 1 =SF", 2000, nullptr},
        {"drive 1 =SF", 1999,
         "oneplayertime 1999 ms is below 2000 ms, the flag tour of 40 m at "
         "20 m/s times 1\n"},
        {"drive 2.5 =SF", 5000, nullptr},
        {"drive 2.5 =SF", 4999,
         "oneplayertime 4999 ms is below 5000 ms, the flag tour of 40 m "
         "at 20 m/s times 2.5\n"},
        {"drive 1 =SF", 0,
         "oneplayertime 0 ms is below 2000 ms, the flag tour of 40 m at 20 m/s "
         "times 1\n"},
        // Over the grass too, still along the road.
        {"drive 1 .=SF", 2000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drive) + " " + std::to_string(c.time));
        Fresh();
        const bool ok = Read(c.drive, kRoad, c.time);
        if (!c.error) {
            EXPECT_TRUE(ok) << GetError();
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(std::string(GetError()), where + c.error);
        }
    }
}

TEST_F(DataTour, AFlagOffTheDrivableCellsIsRefused)
{
    const std::vector<std::string> rows = {
        "F....", ".....", ".....", ".....", "S===F",
    };
    EXPECT_FALSE(Read("drive 1 =SF", rows, 100000));
    EXPECT_EQ(std::string(GetError()), temp.At("level_map.txt") +
                                           ":2: the flag in cell 0 4 cannot be reached over "
                                           "drivable cells\n");
}

TEST_F(DataTour, MoreFlagsThanTheGameTakesAreRefused)
{
    std::vector<std::string> rows(5, std::string(5, 'F'));
    rows[4][0] = 'S';
    EXPECT_FALSE(Read("drive 1 =SF", rows, 1000000));
    EXPECT_EQ(std::string(GetError()),
              temp.At("level_map.txt") + ":2: 24 flags, a level holds at most 21\n");
    rows[0] = "=====";  // 21 flags
    Fresh();
    EXPECT_TRUE(Read("drive 1 =SF", rows, 1000000)) << GetError();
}

TEST_F(DataTour, ABadDriveLineFailsWithItsLine)
{
    // Too few words, no factor, a factor out of range; the map's line
    // follows the records' line that names it.
    const std::string where = temp.At("level.txt") + ":9: " + temp.At("level_map.txt") + ":2: ";
    for (const char* drive : {"drive 1", "drive =SF", "drive 0 =SF"}) {
        SCOPED_TRACE(drive);
        Fresh();
        EXPECT_FALSE(Read(drive, kRoad, 100000));
        EXPECT_NE(std::string(GetError()).find(where), std::string::npos) << GetError();
    }
}

// Each kind of mistake in a level's map stops the build with the map's
// line and the reason. Heights step 100 cm on 10 m cells: a road may rise
// 2 m along a cell's edge, any cell drop 10 m.
TEST_F(DataTour, ABrokenMapIsRefusedWithItsLineAndReason)
{
    const std::vector<std::string> flat(6, "000000");
    std::vector<std::string> hill = flat, cliff = flat, ramp = flat, tilted = flat;
    hill[0] = "000009";  // beside the grass cell in the upper right corner
    cliff[0] = "00000b";
    ramp[5] = "002000";  // under the road beside the first flag
    tilted[5] = "100000";
    // Mistakes found while the map is read come after the line naming it.
    const std::string map = temp.At("level_map.txt");
    const std::string named = temp.At("level.txt") + ":9: " + map;
    struct Case {
        const char* what;
        std::vector<std::string> rows, heights;
        long time;
        std::string error;  // empty: accepted
    } cases[] = {
        {"a steep hill off the road", kRoad, hill, 100000, ""},
        {"a road as steep as a car climbs", kRoad, ramp, 100000, ""},
        {"unknown legend character",
         {".....", ".....", ".?...", ".....", "SF==F"},
         flat,
         100000,
         named + ":10: '?' of cell 1 2 is not in the legend\n"},
        {"unreachable flag",
         {"....F", ".....", ".....", ".....", "SF==."},
         flat,
         100000,
         map + ":2: the flag in cell 4 4 cannot be reached over drivable cells\n"},
        {"time too short", kRoad, flat, 1999,
         map + ":2: oneplayertime 1999 ms is below 2000 ms, the flag tour of 40 m at 20 m/s "
               "times 1\n"},
        {"drop too steep", kRoad, cliff, 100000,
         named + ":8: cell 4 4 drops 1100 cm along its edge, a drop a car would fall through "
                 "(at most 1000 cm)\n"},
        {"road too steep", kRoad,
         [&] {
             std::vector<std::string> h = flat;
             h[5] = "000300";
             return h;
         }(),
         100000,
         named + ":12: cell 2 0 rises 300 cm along its edge, more than a car climbs (at most "
                 "200 cm)\n"},
        {"missing start",
         {".....", ".....", ".....", ".....", "=F==F"},
         flat,
         100000,
         map + ":2: the start segment start is not in the map\n"},
        {"start not flat", kRoad, tilted, 100000, map + ":2: the start cell 0 0 is not flat\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        const bool ok = Read("drive 1 =SF", c.rows, c.time, c.heights);
        if (c.error.empty()) {
            EXPECT_TRUE(ok) << GetError();
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(std::string(GetError()), c.error);
        }
    }
}

TEST_F(DataTour, AMapWithoutADriveLineIsNotChecked)
{
    std::vector<std::string> map = {"cell 1000", "legend . grass", "map 1", ".", "heights", "00",
                                    "00"};
    Write("plain_map.txt", map);
    Write("plain.txt",
          {"file plain16.yrc", "segattribute groundattr 60 150 40 1 0 0",
           "texture groundmat 86 150 62 0.8 0.025", "obj_seg_tex grass groundattr groundmat 1000",
           "obj_arrayofseg oas plain_map.txt"});
    EXPECT_TRUE(ReadRecordsSource(builder.get(), temp.At("plain.txt"))) << GetError();
}

}  // namespace
