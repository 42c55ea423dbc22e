// The save file over real files in a folder of their own: the checksum, the
// two sections with their tags and length rules, the current and the older
// layout, the ranges settings are brought into, the bytes that are not
// interpreted, and writes that fail without touching the old file. Every
// fixture is made by SaveImage, which sets bytes by offset.
#include "game/core/VRNConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yError.h"
#include "tests/support/VRNSaveImage.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"

namespace {

// Packs three 5-bit codes into one word, the first in the lowest bits: 2, 2, 3 gives 2 + 64 + 3072
// = 0x0C42. Bit 15 stays clear. A code above 31 would run into its neighbour.
uint16_t PackedWord(const uint8_t* codes)
{
    return uint16_t(codes[0] | codes[1] << 5 | codes[2] << 10);
}

// One row for each joystick: the first nine codes are its controls, the last nine its alternative
// controls. The rows differ, so a table read for the wrong joystick is noticed.
const uint8_t kControls[4][18] = {
    {2, 2, 3, 3, 16, 17, 1, 19, 20, 0, 0, 0, 0, 23, 22, 18, 0, 0},
    {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 21, 24, 25, 26, 27, 28},
    {29, 30, 31, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
    {31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14},
};

// A current-format file with every field set and every byte that is not
// interpreted holding a value of its own.
SaveImage CurrentFile(size_t size = 3876)
{
    // The main section takes bytes 0 to 3539 with its checksum in the last four, and the extension
    // follows up to 3875 with its checksum at 3872. Bytes past that belong to neither.
    SaveImage f(size);
    f.Byte(0, 40);  // 400 m
    f.Byte(1, 70);
    f.Byte(2, 1);
    f.Byte(3, 1);
    f.Byte(4, 0);
    f.Byte(5, 1);
    f.Byte(6, 1);
    f.Byte(7, 7);
    f.Byte(8, 1);
    f.Word(9, 0x220);
    f.Byte(11, 5);
    f.Long(12, 0xBC0DED04u);
    f.Byte(16, 3);
    f.Byte(17, 1);
    f.Byte(18, 2);
    for (int j = 0; j < 4; j++) {
        f.Byte(19 + j, uint8_t(j));
        // Six words of three codes hold the 18 codes of a joystick, 12 bytes each. Four joysticks
        // take 48 bytes from 23, so the filler can begin at 71.
        for (int k = 0; k < 6; k++)
            f.Word(23 + 12 * j + 2 * k, PackedWord(&kControls[j][3 * k]));
    }
    f.Fill(71, 240, 1);
    for (int s = 0; s < 7; s++)
        f.Fill(240 + 432 * s, 240 + 432 * (s + 1), uint8_t(s));
    f.Text(3264, "Lake at night");
    f.Text(3264 + 32 * 6, "Slot seven");
    f.Long(3488, 123456);
    f.Long(3492, 789);
    f.Byte(3496, 4);
    f.Byte(3497, 3);
    f.Fill(3498, 3504, 9);
    // The filler goes in before the tag, so the rest of the 32-byte field behind the tag is not
    // zero and a writer that cleared it would be caught.
    f.Fill(3504, 3536, 11);
    f.Text(3504, "[VRN-Config-V1]");
    f.Byte(3540, 1);
    f.Byte(3543, 7);
    // Joystick 1 gets these six values and joystick 4 the same ones reversed and halved, so its
    // first is 900 / 2 = 450. The two between them stay uncalibrated.
    const float calibration[6] = {-32768, 10, 32768, -1000, -20, 900};
    for (int v = 0; v < 6; v++) {
        f.Float(3544 + 4 * v, calibration[v]);
        f.Float(3544 + 72 + 4 * v, calibration[5 - v] / 2);
    }
    f.Fill(3640, 3840, 13);
    f.Fill(3840, 3872, 17);
    f.Text(3840, "[VRN-ConfigExt-V1.02]");
    f.Fill(3876, size, 19);
    // Sealing comes last because the checksums cover the bytes set above. A test that changes a
    // byte later must seal again, unless it wants a damaged file.
    f.Seal();
    return f;
}

// An older-format main section: settings at their older offsets, the
// control tables with their check word.
SaveImage OlderFile(bool checkWordRight)
{
    // Built on the current file, so saved games, descriptions, odometers and the extension are
    // those of the current layout. Just the first 80 bytes are replaced.
    SaveImage f = CurrentFile();
    memset(f.bytes.data(), 0, 80);
    f.Word(0, 455);
    f.Word(2, 0x1250);  // window size 80 in the low byte
    f.Word(4, 0x0301);
    f.Byte(6, 1);
    f.Byte(7, 1);
    for (int j = 0; j < 4; j++)
        f.Byte(8 + j, uint8_t(2 + j));
    f.Long(12, 0xBC0DED03u);
    f.Byte(16, 1);
    f.Byte(17, 1);
    f.Byte(18, 5);  // old code 5: OpenGL 640x480
    f.Byte(19, 1);
    f.Word(20, 0x240);
    f.Byte(22, 7);
    f.Byte(23, 1);
    f.Byte(24, 3);
    f.Byte(25, 1);
    f.Word(26, 0xBEEF);
    // The joysticks take the control rows in reverse order, so codes left over from the current
    // layout could not pass for the older ones.
    for (int j = 0; j < 4; j++)
        for (int k = 0; k < 6; k++)
            f.Word(28 + 12 * j + 2 * k, PackedWord(&kControls[3 - j][3 * k]));
    // The check word covers bytes 26 to 75, so it is worked out after the tables and before the
    // seal, which in turn covers the check word. Adding 1 spoils this word while the file's own
    // checksum stays right.
    f.Long(76, SaveSum(f.bytes, 26, 76) + 0x5652E31Bu + (checkWordRight ? 0 : 1));
    f.Seal();
    return f;
}

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Made());
        config = std::make_unique<VRNConfig>();
        // The object starts as all zeros, so a setting that a read leaves alone compares as 0.
        memset(config.get(), 0, sizeof *config);
    }
    // Reads the bytes as the save file.
    void Read(const std::vector<uint8_t>& bytes)
    {
        PutBytes(path, bytes);
        // ReadFileAt also remembers the path, and a later WriteFile takes no path of its own and
        // goes to the same file.
        config->ReadFileAt(path.c_str(), GraphicsModesLX);
    }
    // What a refused or absent file leaves behind. Two values are not zero: both levels start at
    // 1, and the length is 3876, the size a file of both sections has.
    void ExpectDefaults()
    {
        EXPECT_EQ(config->fileLoaded, 0);
        EXPECT_EQ(config->valid, 0);
        EXPECT_EQ(config->visibility, 0u);
        EXPECT_EQ(config->savedGames[0].valid, 0);
        EXPECT_EQ(config->descriptions[0][0], 0);
        EXPECT_EQ(config->odometers[0], 0u);
        EXPECT_EQ(config->highestLevel, 1);
        EXPECT_EQ(config->lastLevel, 1);
        EXPECT_EQ(config->fileLength, 3876);
    }

    // Members are initialised in the order they are declared, and path asks folder for its name,
    // so folder has to stay first.
    yTempFolder folder;
    std::string path = folder.At(".varnel.sav");
    std::unique_ptr<VRNConfig> config;
};

// The low half is a plain sum and the high half a sum of its running values. For 97, 98, 99 the
// sums are 97, 195, 294, which add up to 586, giving 0x024A and 0x0126. With 600 bytes of 0x80 the
// second sum is 0x1602600, of which 0x2600 survives the shift, and the carry of the first turns it
// into 0x2601.
TEST(ConfigChecksum, SumsWithTheLowHalfNotMasked)
{
    const std::vector<uint8_t> abc = {97, 98, 99}, high(600, 0x80);
    EXPECT_EQ(ConfigChecksum(abc.data(), 3), 0x024A0126u);
    EXPECT_EQ(ConfigChecksum(abc.data(), 0), 0u);
    // s1 = 76800 reaches bit 16, which ORs into s2's half.
    EXPECT_EQ(ConfigChecksum(high.data(), 600), 0x26012C00u);
}

TEST_F(SaveFile, ACurrentFileLoadsEverySettingAndReadThenWriteKeepsEveryByte)
{
    const SaveImage file = CurrentFile();
    Read(file.bytes);
    EXPECT_EQ(config->fileLoaded, 1);
    EXPECT_EQ(config->valid, 1);
    EXPECT_EQ(config->visibility, 400u);
    EXPECT_EQ(config->windowSize, 70);
    EXPECT_EQ(config->textureFilter, 1);
    EXPECT_EQ(config->automaticGearbox[0], 1);
    EXPECT_EQ(config->automaticGearbox[1], 0);
    EXPECT_EQ(config->cleanExit, 1);
    EXPECT_EQ(config->language, 1);
    EXPECT_EQ(config->graphicsMode, 7);
    EXPECT_EQ(config->soundDriver, 1);
    EXPECT_EQ(config->soundPort, 0x220);
    EXPECT_EQ(config->soundIrq, 5);
    EXPECT_EQ(config->soundDma, 3);
    EXPECT_EQ(config->inputDevice[0], 1);
    EXPECT_EQ(config->inputDevice[1], 2);
    for (int j = 0; j < 4; j++) {
        EXPECT_EQ(config->joysticks[j].forceFeedbackMode, j);
        EXPECT_EQ(0, memcmp(config->joysticks[j].controls, kControls[j], 9)) << j;
        EXPECT_EQ(0, memcmp(config->joysticks[j].altControls, kControls[j] + 9, 9)) << j;
    }
    EXPECT_EQ(config->joysticks[0].calibrated, 1);
    EXPECT_EQ(config->joysticks[1].calibrated, 0);
    // The byte comes back as stored and is not reduced to 0 or 1, otherwise the rewritten file
    // would differ.
    EXPECT_EQ(config->joysticks[3].calibrated, 7);
    EXPECT_EQ(config->joysticks[0].calibration[1], 10.0f);
    EXPECT_EQ(config->joysticks[3].calibration[0], 450.0f);
    EXPECT_EQ(0, memcmp(&config->savedGames[2], &file.bytes[240 + 2 * 432], 432));
    EXPECT_STREQ(config->descriptions[0], "Lake at night");
    EXPECT_STREQ(config->descriptions[6], "Slot seven");
    EXPECT_EQ(config->odometers[0], 123456u);
    EXPECT_EQ(config->odometers[1], 789u);
    EXPECT_EQ(config->highestLevel, 4);
    EXPECT_EQ(config->lastLevel, 3);

    // Equality over the whole file covers the filler bytes and both checksums, so the writer must
    // carry along what it does not interpret and arrive at the same sums.
    ASSERT_TRUE(config->WriteFile()) << GetError();
    EXPECT_EQ(FileBytes(path), file.bytes);
}

// The distance is stored in one byte, rounded to the nearest ten: 455 becomes 46 and reads back as
// 460, and 454 becomes 45. The upper limit of 1500 m is stored as 150 and so fits.
TEST_F(SaveFile, ViewDistanceIsKeptInTensOfMetresRounded)
{
    const struct {
        uint32_t metres;
        uint8_t stored;
        uint32_t readBack;
    } rows[] = {{455, 46, 460}, {454, 45, 450}, {400, 40, 400}, {1500, 150, 1500}};
    for (const auto& row : rows) {
        Read(CurrentFile().bytes);
        config->visibility = row.metres;
        ASSERT_TRUE(config->WriteFile()) << GetError();
        EXPECT_EQ(FileBytes(path)[0], row.stored) << row.metres;
        config->ReadFileAt(path.c_str(), GraphicsModesLX);
        EXPECT_EQ(config->visibility, row.readBack) << row.metres;
    }
}

TEST_F(SaveFile, LengthRules)
{
    // A main section alone gets an extension; a long file is cut to 16,384
    // bytes, all of which come back.
    SaveImage shortFile = CurrentFile();
    // Cutting the extension off leaves the main section valid, since each section has a checksum
    // of its own.
    shortFile.bytes.resize(3540);
    Read(shortFile.bytes);
    EXPECT_EQ(config->fileLoaded, 1);
    EXPECT_EQ(config->valid, 1);
    EXPECT_EQ(config->joysticks[0].calibrated, 0);
    EXPECT_EQ(config->fileLength, 3876);
    ASSERT_TRUE(config->WriteFile()) << GetError();
    std::vector<uint8_t> written = FileBytes(path);
    ASSERT_EQ(written.size(), 3876u);
    EXPECT_TRUE(std::equal(shortFile.bytes.begin(), shortFile.bytes.end(), written.begin()));
    // The 22 bytes are the 21 characters of the tag and its end mark.
    EXPECT_EQ(0, memcmp(&written[3840], "[VRN-ConfigExt-V1.02]", 22));
    SaveImage rewritten;
    rewritten.bytes = written;
    // The sum of the new extension runs from 3540 up to the checksum field itself.
    EXPECT_EQ(rewritten.LongAt(3872), SaveSum(written, 3540, 3872));

    const SaveImage longFile = CurrentFile(20000);
    Read(longFile.bytes);
    EXPECT_EQ(config->fileLoaded, 1);
    // The cut takes nothing that a checksum covers, because both sections end at 3876.
    EXPECT_EQ(config->fileLength, 16384);
    ASSERT_TRUE(config->WriteFile()) << GetError();
    EXPECT_EQ(FileBytes(path),
              std::vector<uint8_t>(longFile.bytes.begin(), longFile.bytes.begin() + 16384));

    // A length between the two limits is kept, with the bytes behind the extension unchanged.
    SaveImage middle = CurrentFile(5000);
    Read(middle.bytes);
    ASSERT_TRUE(config->WriteFile()) << GetError();
    EXPECT_EQ(FileBytes(path), middle.bytes);
}

TEST_F(SaveFile, TheOlderMainTagIsAcceptedAndKept)
{
    SaveImage file = CurrentFile();
    file.Text(3504, "[VRN-Config-V1.02]");
    // The tag lies under the main checksum, so it needs a new seal to be judged as a tag and not
    // as damage. The writer must then give back the tag that was read, not the one of a new file.
    file.Seal();
    Read(file.bytes);
    EXPECT_EQ(config->fileLoaded, 1);
    EXPECT_EQ(config->valid, 1);
    ASSERT_TRUE(config->WriteFile()) << GetError();
    EXPECT_EQ(FileBytes(path), file.bytes);
}

TEST_F(SaveFile, ADamagedMainSectionGivesDefaultsAndIsNotWritten)
{
    // The places range over settings, format number, filler, a saved game, a description, the
    // levels, the tag with the rest of its field, the last byte under the checksum and the
    // checksum itself. One flipped bit in any of them must reject the whole section.
    for (size_t at : {size_t(0), size_t(12), size_t(100), size_t(240), size_t(3000), size_t(3264),
                      size_t(3496), size_t(3504), size_t(3520), size_t(3535), size_t(3536)}) {
        SaveImage file = CurrentFile();
        file.bytes[at] ^= 0x10;
        Read(file.bytes);
        ExpectDefaults();
        // Reading must leave the damaged file on disk as it is.
        EXPECT_EQ(FileBytes(path), file.bytes) << at;
    }
    // A tag other than the two, under a right checksum.
    SaveImage file = CurrentFile();
    file.Text(3504, "[VRN-Config-V2]");
    file.Seal();
    Read(file.bytes);
    ExpectDefaults();
}

TEST_F(SaveFile, AMissingOrShortFileGivesDefaultsAndNoFile)
{
    config->ReadFileAt(path.c_str(), GraphicsModesLX);
    ExpectDefaults();
    EXPECT_EQ(std::string(config->filePath), path);
    EXPECT_TRUE(FileBytes(path).empty());
    // A missing file is the normal first start, so it must not leave an error message, and neither
    // must a short one.
    EXPECT_FALSE(GetError() && *GetError()) << GetError();

    // 3539 is one byte less than a main section.
    for (size_t size : {size_t(0), size_t(100), size_t(3539)}) {
        SaveImage file = CurrentFile();
        file.bytes.resize(size);
        Read(file.bytes);
        ExpectDefaults();
        EXPECT_FALSE(GetError() && *GetError()) << GetError();
        EXPECT_EQ(FileBytes(path), file.bytes) << size;
    }
}

TEST_F(SaveFile, ADamagedExtensionLosesOnlyTheCalibrations)
{
    SaveImage file = CurrentFile();
    // The byte belongs to the third joystick's calibration, but the checksum covers the whole
    // extension, so all four joysticks lose theirs.
    file.bytes[3600] ^= 1;
    Read(file.bytes);
    EXPECT_EQ(config->fileLoaded, 1);
    EXPECT_EQ(config->valid, 1);
    EXPECT_EQ(config->visibility, 400u);
    EXPECT_EQ(config->odometers[0], 123456u);
    for (const VRNJoyConfig& joy : config->joysticks) {
        EXPECT_EQ(joy.calibrated, 0);
        EXPECT_EQ(joy.calibration[2], 0.0f);
    }
    // The next write gives it a fresh extension.
    ASSERT_TRUE(config->WriteFile()) << GetError();
    std::vector<uint8_t> written = FileBytes(path);
    ASSERT_EQ(written.size(), 3876u);
    EXPECT_TRUE(std::equal(file.bytes.begin(), file.bytes.begin() + 3540, written.begin()));
    EXPECT_EQ(0, memcmp(&written[3840], "[VRN-ConfigExt-V1.02]", 22));
    // The fresh extension holds zeros for the calibrated marks, the values and the filler. The
    // damaged bytes are not carried over.
    EXPECT_TRUE(std::all_of(written.begin() + 3540, written.begin() + 3840,
                            [](uint8_t b) { return b == 0; }));
}

// Format number 0 marks the settings as absent while the rest of the section still counts: the
// file is loaded but not valid. Writing in that state must store 0 again, or the next read would
// take the empty settings for real ones.
TEST_F(SaveFile, FormatNumberZeroKeepsGamesAndProgressButNotSettings)
{
    SaveImage file = CurrentFile();
    file.Long(12, 0);
    file.Seal();
    Read(file.bytes);
    EXPECT_EQ(config->fileLoaded, 1);
    EXPECT_EQ(config->valid, 0);
    EXPECT_EQ(config->visibility, 0u);
    EXPECT_EQ(config->graphicsMode, 0);
    EXPECT_EQ(config->joysticks[0].calibrated, 0);
    EXPECT_EQ(0, memcmp(&config->savedGames[0], &file.bytes[240], 432));
    EXPECT_STREQ(config->descriptions[0], "Lake at night");
    EXPECT_EQ(config->odometers[1], 789u);
    EXPECT_EQ(config->highestLevel, 4);
    // Written again while not valid: format number 0.
    ASSERT_TRUE(config->WriteFile()) << GetError();
    SaveImage written;
    written.bytes = FileBytes(path);
    EXPECT_EQ(written.LongAt(12), 0u);
}

TEST_F(SaveFile, TheOlderLayoutIsReadAndWrittenInTheCurrentOne)
{
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "check word right" : "check word wrong");
        Read(OlderFile(right).bytes);
        EXPECT_EQ(config->fileLoaded, 1);
        EXPECT_EQ(config->valid, 1);
        EXPECT_EQ(config->visibility, 455u);
        EXPECT_EQ(config->windowSize, 0x50);
        EXPECT_EQ(config->textureFilter, 1);
        EXPECT_EQ(config->automaticGearbox[0], 1);
        EXPECT_EQ(config->cleanExit, 1);
        EXPECT_EQ(config->language, 1);
        // Old code 5 is translated to row 7 of the mode table. The current layout stores the row
        // itself, as the written byte 7 shows further down.
        EXPECT_EQ(config->graphicsMode, 7);
        EXPECT_EQ(config->soundDriver, 1);
        EXPECT_EQ(config->soundPort, 0x240);
        EXPECT_EQ(config->soundIrq, 7);
        EXPECT_EQ(config->soundDma, 1);
        EXPECT_EQ(config->inputDevice[0], 3);
        EXPECT_EQ(config->inputDevice[1], 1);
        EXPECT_EQ(config->joysticks[0].calibrated, 1);
        for (int j = 0; j < 4; j++) {
            const VRNJoyConfig& joy = config->joysticks[j];
            if (right) {
                EXPECT_EQ(joy.forceFeedbackMode, 2 + j);
                EXPECT_EQ(0, memcmp(joy.controls, kControls[3 - j], 9)) << j;
                EXPECT_EQ(0, memcmp(joy.altControls, kControls[3 - j] + 9, 9)) << j;
            } else {
                // A wrong check word costs just what it guards, the control tables and the force
                // feedback modes, which fall back to the defaults. The other settings are still
                // taken.
                EXPECT_EQ(joy.forceFeedbackMode, 1);
                EXPECT_EQ(0, memcmp(joy.controls, DefaultControls, 9)) << j;
                EXPECT_EQ(0, memcmp(joy.altControls, DefaultAltControls, 9)) << j;
            }
        }
        ASSERT_TRUE(config->WriteFile()) << GetError();
        SaveImage written;
        written.bytes = FileBytes(path);
        EXPECT_EQ(written.LongAt(12), 0xBC0DED04u);
        // The older layout holds metres, the current one tens of metres, so 455 is written as 46
        // and the next read gives 460.
        EXPECT_EQ(written.bytes[0], 46);
        EXPECT_EQ(written.bytes[7], 7);
    }

    // Old codes no row has become row 0.
    SaveImage file = OlderFile(true);
    // Byte 18 lies before the range of the check word, so a new seal is enough.
    file.Byte(18, 200);
    file.Seal();
    Read(file.bytes);
    EXPECT_EQ(config->graphicsMode, 0);
}

// Distances are held between 50 and 1500 m: a stored 1 means 10 m and becomes 50, and 255 means
// 2550 m and becomes 1500. The older word is signed, so 0xFF00 is -256 and also becomes 50. A mode
// row that the given table lacks becomes row 1, whereas an unknown older code becomes row 0.
TEST_F(SaveFile, SettingsAreBroughtIntoTheirRanges)
{
    struct Row {
        const char* what;
        bool older;
        size_t at;
        uint16_t value;
        uint32_t visibility;
        uint8_t filter, mode;
    } rows[] = {
        {"filter above 2", false, 2, 7, 400, 2, 7},
        {"row of the other program", false, 7, 18, 400, 1, 1},
        {"row past every table", false, 7, 255, 400, 1, 1},
        {"last row", false, 7, 11, 400, 1, 11},
        {"distance below 50 m", false, 0, 1, 50, 1, 7},
        {"distance above 1500 m", false, 0, 255, 1500, 1, 7},
        {"older distance negative", true, 0, 0xFF00, 50, 1, 7},
        {"older distance above 1500 m", true, 0, 30000, 1500, 1, 7},
        {"older filter above 2", true, 4, 0x0103, 455, 2, 7},
    };
    for (const Row& row : rows) {
        SaveImage file = row.older ? OlderFile(true) : CurrentFile();
        if (row.older)
            file.Word(row.at, row.value);
        else
            file.Byte(row.at, uint8_t(row.value));
        // The check word is renewed before the seal that covers it, so that a row stays valid even
        // if it changes a byte from 26 to 75.
        if (row.older)
            file.Long(76, SaveSum(file.bytes, 26, 76) + 0x5652E31Bu);
        file.Seal();
        Read(file.bytes);
        EXPECT_EQ(config->valid, 1) << row.what;
        EXPECT_EQ(config->visibility, row.visibility) << row.what;
        EXPECT_EQ(config->textureFilter, row.filter) << row.what;
        EXPECT_EQ(config->graphicsMode, row.mode) << row.what;
    }
}

TEST_F(SaveFile, DescriptionsEndInTheirField)
{
    SaveImage file = CurrentFile();
    // Fills all 32 bytes and leaves no room for an end mark. The reader must cut the text to 31
    // characters, the last of which is letter 30 % 26 = 4, an E.
    for (int i = 0; i < 32; i++)
        file.Byte(3264 + 32 * 3 + i, uint8_t('A' + i % 26));
    file.Seal();
    Read(file.bytes);
    EXPECT_EQ(strlen(config->descriptions[3]), 31u);
    EXPECT_EQ(config->descriptions[3][30], 'E');
}

TEST_F(SaveFile, CalibrationsThatScaleToNoNumberGiveTheDefaults)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The accepted range ends at 32768 on either side, which the intact file uses in full, so
    // 32769 is the first whole number above it. One bad value clears all six of that joystick and
    // its mark, while the others keep theirs.
    for (float bad : {inf, -inf, nan, 32769.0f, -40000.0f, 3e38f}) {
        SaveImage file = CurrentFile();
        file.Float(3544 + 4, bad);  // joystick 1's x centre
        // Sealed again so that the value itself is refused and not the checksum. The main section
        // has not changed.
        file.SealExtension();
        Read(file.bytes);
        EXPECT_EQ(config->joysticks[0].calibrated, 0) << bad;
        for (float v : config->joysticks[0].calibration)
            EXPECT_EQ(v, 0.0f) << bad;
        EXPECT_EQ(config->joysticks[3].calibrated, 7) << bad;
        EXPECT_EQ(config->joysticks[3].calibration[0], 450.0f) << bad;
    }
}

TEST_F(SaveFile, ControlWordsPackAllThirtyTwoCodes)
{
    Read(CurrentFile().bytes);
    for (int j = 0; j < 4; j++)
        for (int e = 0; e < 18; e++) {
            // Steps of 5 modulo 32 do not repeat within 18 entries, because 5 and 32 share no
            // factor, and each joystick starts 18 further on. The count below confirms that all 32
            // codes occur.
            uint8_t code = uint8_t((j * 18 + e * 5) % 32);
            (e < 9 ? config->joysticks[j].controls[e] : config->joysticks[j].altControls[e - 9]) =
                code;
        }
    const VRNConfig before = *config;
    ASSERT_TRUE(config->WriteFile()) << GetError();
    const std::vector<uint8_t> written = FileBytes(path);
    std::vector<bool> seen(32);
    for (int j = 0; j < 4; j++) {
        uint8_t codes[18];
        memcpy(codes, before.joysticks[j].controls, 9);
        memcpy(codes + 9, before.joysticks[j].altControls, 9);
        for (int e = 0; e < 18; e++)
            seen[codes[e]] = true;
        for (int k = 0; k < 6; k++) {
            // Words 0 to 2 hold the controls and 3 to 5 the alternative ones, low byte first, at
            // odd offsets. They are therefore put together from single bytes.
            const size_t at = 23 + 12 * j + 2 * k;
            EXPECT_EQ(written[at] | written[at + 1] << 8, PackedWord(codes + 3 * k))
                << j << " " << k;
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 32);
    config->ReadFileAt(path.c_str(), GraphicsModesLX);
    for (int j = 0; j < 4; j++) {
        EXPECT_EQ(0, memcmp(config->joysticks[j].controls, before.joysticks[j].controls, 9));
        EXPECT_EQ(0, memcmp(config->joysticks[j].altControls, before.joysticks[j].altControls, 9));
    }
}

// Reading from a folder that does not exist just sets the path, so the failure comes from the
// write. The loaded flag is forced to both values to show that a failed write leaves it as it was.
TEST_F(SaveFile, AWriteIntoAFolderThatIsNotThereFailsAndChangesNothing)
{
    for (uint8_t loaded : {0, 1}) {
        const std::string missing = folder.At("none/.varnel.sav");
        config->ReadFileAt(missing.c_str(), GraphicsModesLX);
        config->fileLoaded = loaded;
        ClearError();
        EXPECT_FALSE(config->WriteFile());
        EXPECT_NE(std::string(GetError()).find("can not create"), std::string::npos) << GetError();
        EXPECT_EQ(config->fileLoaded, loaded);
    }
    // The message is global state, and other tests here expect it to be empty.
    ClearError();
}

}  // namespace
