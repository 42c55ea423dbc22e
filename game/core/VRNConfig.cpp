/*
 * Translates between the in-memory record and a save file of two separately checked sections.
 * Loading reads the raw file into fileImage, replaces a section that fails its length, checksum or
 * tag test with an empty tagged one, then unpacks the current or the older layout and limits a few
 * settings. Saving packs the record over the same image in the current layout, renews both
 * checksums and replaces the file. Loading has to come first, because the tags, the path and the
 * bytes that no field covers reach the new file through what it left in the record.
 */
#include "game/core/VRNConfig.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "game/core/VRNGraphicsMode.h"
#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/base/yWholeFile.h"
#include "lib/dev/yJoystick.h"

const uint8_t DefaultControls[9] = {2, 2, 3, 3, 16, 17, 1, 19, 20};
const uint8_t DefaultAltControls[9] = {0, 0, 0, 0, 23, 22, 18, 0, 0};

// The bytes {1, 2} give s1 = 1, then 3, and s2 = 1, then 4, so the result is 0x00040003. Once s1
// passes 65535, its upper bits are ORed into the half that holds s2; masking them would reject
// files already written.
uint32_t ConfigChecksum(const uint8_t* data, int length)
{
    uint32_t s1 = 0, s2 = 0;
    for (int i = 0; i < length; i++) {
        s1 += data[i];
        s2 += s1;
    }
    return (s2 << 16) | s1;
}

namespace {

// The save file's layout: the main section, then the extension.
constexpr int kMainSize = 3540;
// Each checksum lies behind the bytes it covers: 0 to 3535 in the main section, 3540 to 3871 in
// the extension. A new field has to stay below the sum of its section.
constexpr int kMainSum = 3536;
constexpr int kMainTag = 3504;
constexpr int kExtension = 3540;
constexpr int kExtensionSum = 3872;
constexpr int kExtensionTag = 3840;
constexpr int kCalibrated = 3540;
constexpr int kCalibrations = 3544;
// These blocks adjoin without gaps: 240 + 7 * 432 = 3264, 3264 + 7 * 32 = 3488, and two 4-byte
// odometers end at 3496.
constexpr int kSavedGames = 240;
constexpr int kDescriptions = 3264;
constexpr int kOdometers = 3488;
constexpr int kHighestLevel = 3496;
constexpr int kLastLevel = 3497;
constexpr int kFormat = 12;
constexpr int kControlWords = 23;
constexpr uint32_t kFormatCurrent = 0xBC0DED04u;
// The older layout, read but never written.
constexpr uint32_t kFormatOld = 0xBC0DED03u;
constexpr int kOldControlWords = 28;
constexpr int kOldCheckStart = 26;
constexpr int kOldCheckWord = 76;
constexpr uint32_t kOldCheckAddend = 0x5652E31Bu;

// Tags with their NUL.
const char kMainTagText[] = "[VRN-Config-V1]";
const char kOldMainTagText[] = "[VRN-Config-V1.02]";
const char kExtensionTagText[] = "[VRN-ConfigExt-V1.02]";

// The raw values of the joysticks that are calibrated lie in this range.
constexpr float kAxisLimit = 32768.0f;

uint16_t Word(const uint8_t* at)
{
    return uint16_t(at[0] | at[1] << 8);
}
uint32_t Long(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
void PutWord(uint8_t* at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}
void PutLong(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        at[i] = uint8_t(value >> (8 * i));
}

bool HasTag(const uint8_t* at, const char* tag, size_t size)
{
    return memcmp(at, tag, size) == 0;
}

// The 18 control bytes of a joystick (controls, then altControls) as six
// words of three 5-bit codes.
void UnpackControls(VRNJoyConfig* joy, const uint8_t* words)
{
    // Word k holds entries 3k to 3k + 2, lowest five bits first, with bit 15 unused. The codes 2,
    // 2, 3 are stored as 2 + (2 << 5) + (3 << 10) = 3138. Word 3 begins with entry 9, which is
    // altControls[0].
    for (int k = 0; k < 6; k++) {
        uint16_t value = Word(words + 2 * k);
        for (int n = 0; n < 3; n++) {
            int entry = 3 * k + n;
            uint8_t code = uint8_t((value >> (5 * n)) & 31);
            if (entry < 9)
                joy->controls[entry] = code;
            else
                joy->altControls[entry - 9] = code;
        }
    }
}
void PackControls(const VRNJoyConfig& joy, uint8_t* words)
{
    for (int k = 0; k < 6; k++) {
        uint16_t value = 0;
        for (int n = 0; n < 3; n++) {
            int entry = 3 * k + n;
            uint8_t code = entry < 9 ? joy.controls[entry] : joy.altControls[entry - 9];
            // The mask keeps a code above 31 from spilling into its neighbour's bits; such a code
            // loses its upper part.
            value = uint16_t(value | (code & 31) << (5 * n));
        }
        PutWord(words + 2 * k, value);
    }
}

// A calibration that would scale the axes to NaN gives the defaults'.
void LoadCalibration(VRNJoyConfig* joy, const uint8_t* calibrated, const uint8_t* values)
{
    joy->calibrated = *calibrated;
    bool sound = true;
    for (int v = 0; v < 6; v++) {
        uint32_t bits = Long(values + 4 * v);
        memcpy(&joy->calibration[v], &bits, 4);
        sound = sound && std::isfinite(joy->calibration[v]) &&
                std::fabs(joy->calibration[v]) <= kAxisLimit;
    }
    // One bad value discards all six and the calibrated flag, so a joystick does not keep part of
    // a calibration.
    if (!sound) {
        joy->calibrated = 0;
        memset(joy->calibration, 0, sizeof joy->calibration);
    }
}

}  // namespace

void VRNConfig::ReadFileAt(const char* path, const VRNGraphicsModeTable& modes)
{
    // A path that was cut short could name some other file, so it is emptied instead.
    if (snprintf(filePath, sizeof filePath, "%s", path) >= int(sizeof filePath))
        filePath[0] = 0;
    fileLoaded = 0;
    memset(fileImage, 0, sizeof fileImage);
    fileLength = 0;

    yInputFile in;
    if (!filePath[0] || !in.Open(filePath, 32768)) {
        // A file that can't be opened is no error here: fileLength stays 0, so both sections fail
        // their tests below and are rebuilt.
        ClearError();
    } else {
        uint32_t got = in.Read(fileImage, kImageSize);
        fileLength = got > uint32_t(kImageSize) ? kImageSize : int32_t(got);
        ClearError();
        in.Done();
    }

    uint8_t* image = fileImage;
    bool mainValid = fileLength >= kMainSize &&
                     Long(image + kMainSum) == ConfigChecksum(image, kMainSum) &&
                     (HasTag(image + kMainTag, kMainTagText, sizeof kMainTagText) ||
                      HasTag(image + kMainTag, kOldMainTagText, sizeof kOldMainTagText));
    if (mainValid) {
        fileLoaded = 1;
    } else {
        if (fileLength < kMainSize)
            fileLength = kMainSize;
        // The zeroed section has format 0, which matches neither layout, so valid stays 0. The
        // bytes from 3540 on are untouched, and an intact extension can still pass its own test.
        memset(image, 0, kMainSize);
        image[kHighestLevel] = 1;
        image[kLastLevel] = 1;
        memcpy(image + kMainTag, kMainTagText, sizeof kMainTagText);
    }
    bool extensionValid =
        fileLength >= kFileSize &&
        Long(image + kExtensionSum) ==
            ConfigChecksum(image + kExtension, kExtensionSum - kExtension) &&
        HasTag(image + kExtensionTag, kExtensionTagText, sizeof kExtensionTagText);
    if (fileLength < kFileSize)
        fileLength = kFileSize;
    if (!extensionValid) {
        memset(image + kExtension, 0, kFileSize - kExtension);
        memcpy(image + kExtensionTag, kExtensionTagText, sizeof kExtensionTagText);
    }

    // Clears the record up to filePath. The path, length and image declared from there on were
    // filled above and are still needed, so a new loaded setting has to be declared before
    // filePath.
    memset(this, 0, offsetof(VRNConfig, filePath));
    uint32_t format = Long(image + kFormat);
    if (format == kFormatCurrent) {
        valid = 1;
        visibility = image[0] * 10u;
        windowSize = image[1];
        textureFilter = image[2];
        automaticGearbox[0] = image[3];
        automaticGearbox[1] = image[4];
        cleanExit = image[5];
        language = image[6];
        graphicsMode = image[7];
        soundDriver = image[8];
        soundPort = Word(image + 9);
        soundIrq = image[11];
        soundDma = image[16];
        inputDevice[0] = image[17];
        inputDevice[1] = image[18];
        for (int j = 0; j < 4; j++) {
            joysticks[j].forceFeedbackMode = image[19 + j];
            UnpackControls(&joysticks[j], image + kControlWords + 12 * j);
        }
    } else if (format == kFormatOld) {
        valid = 1;
        // The older layout keeps a signed 16-bit distance in metres; a negative one becomes 0 and
        // is raised to 50 below.
        visibility = uint32_t(int16_t(Word(image + 0)) < 0 ? 0 : int16_t(Word(image + 0)));
        windowSize = image[2];
        textureFilter = image[4];
        automaticGearbox[0] = image[6];
        automaticGearbox[1] = image[7];
        cleanExit = image[16];
        language = image[17];
        // The older layout stores a mode's code instead of its row, so the row is searched for; an
        // unknown code leaves row 0.
        graphicsMode = 0;
        for (int row = 0; row < modes.count; row++) {
            if (modes.rows[row].oldCode == image[18]) {
                graphicsMode = uint8_t(row);
                break;
            }
        }
        soundDriver = image[19];
        soundPort = Word(image + 20);
        soundIrq = image[22];
        soundDma = image[23];
        inputDevice[0] = image[24];
        inputDevice[1] = image[25];
        bool controlsValid =
            Long(image + kOldCheckWord) ==
            ConfigChecksum(image + kOldCheckStart, kOldCheckWord - kOldCheckStart) +
                kOldCheckAddend;
        for (int j = 0; j < 4; j++) {
            if (controlsValid) {
                joysticks[j].forceFeedbackMode = image[8 + j];
                UnpackControls(&joysticks[j], image + kOldControlWords + 12 * j);
            } else {
                joysticks[j].forceFeedbackMode = 1;
                memcpy(joysticks[j].controls, DefaultControls, 9);
                memcpy(joysticks[j].altControls, DefaultAltControls, 9);
            }
        }
    }
    if (valid) {
        for (int j = 0; j < 4; j++)
            LoadCalibration(&joysticks[j], image + kCalibrated + j, image + kCalibrations + 24 * j);
        // Values another program's file or an older layout may hold, each
        // of which would index past a table or show a view of no sense.
        if (textureFilter > 2)
            textureFilter = 2;
        if (graphicsMode >= modes.count)
            graphicsMode = uint8_t(DefaultModeRow(modes));
        visibility = visibility < 50 ? 50 : visibility > 1500 ? 1500 : visibility;
    }

    // Saved games, odometers and levels are loaded even when the settings are not valid. The games
    // are copied as raw bytes, which makes the memory layout of VRNGameState part of the file
    // format.
    for (int s = 0; s < 7; s++) {
        memcpy(&savedGames[s], image + kSavedGames + 432 * s, 432);
        memcpy(descriptions[s], image + kDescriptions + 32 * s, 32);
        descriptions[s][31] = 0;
    }
    odometers[0] = Long(image + kOdometers);
    odometers[1] = Long(image + kOdometers + 4);
    highestLevel = image[kHighestLevel];
    lastLevel = image[kLastLevel];
}

bool VRNConfig::WriteFile()
{
    uint8_t* image = fileImage;
    // Kept in tens of metres, rounded: 128 becomes 13 and loads as 130. The upper limit of 1500
    // gives 150, while 2555 or more would overflow the byte.
    image[0] = uint8_t((visibility + 5) / 10);
    image[1] = windowSize;
    image[2] = textureFilter;
    image[3] = automaticGearbox[0];
    image[4] = automaticGearbox[1];
    image[5] = cleanExit;
    image[6] = language;
    image[7] = graphicsMode;
    image[8] = soundDriver;
    PutWord(image + 9, soundPort);
    image[11] = soundIrq;
    // Settings that are not valid are written with format 0, so the next load finds them not valid
    // again but still gets the saved games.
    PutLong(image + kFormat, valid ? kFormatCurrent : 0);
    image[16] = soundDma;
    image[17] = inputDevice[0];
    image[18] = inputDevice[1];
    for (int j = 0; j < 4; j++) {
        image[19 + j] = joysticks[j].forceFeedbackMode;
        PackControls(joysticks[j], image + kControlWords + 12 * j);
    }
    for (int s = 0; s < 7; s++) {
        memcpy(image + kSavedGames + 432 * s, &savedGames[s], 432);
        memcpy(image + kDescriptions + 32 * s, descriptions[s], 32);
    }
    PutLong(image + kOdometers, odometers[0]);
    PutLong(image + kOdometers + 4, odometers[1]);
    image[kHighestLevel] = highestLevel;
    image[kLastLevel] = lastLevel;
    // Taken after the last main field is packed. The calibrations below lie outside its range and
    // are covered by the extension's sum, which for the same reason comes after them.
    PutLong(image + kMainSum, ConfigChecksum(image, kMainSum));
    for (int j = 0; j < 4; j++) {
        image[kCalibrated + j] = joysticks[j].calibrated;
        for (int v = 0; v < 6; v++) {
            uint32_t bits;
            memcpy(&bits, &joysticks[j].calibration[v], 4);
            PutLong(image + kCalibrations + 24 * j + 4 * v, bits);
        }
    }
    PutLong(image + kExtensionSum, ConfigChecksum(image + kExtension, kExtensionSum - kExtension));

    if (!filePath[0]) {
        SetError("save file path too long\n");
        return false;
    }
    // The tail of a longer file is written back too, up to the 16384 bytes the image holds.
    int32_t length = fileLength < kFileSize    ? kFileSize
                     : fileLength > kImageSize ? kImageSize
                                               : fileLength;
    yWholeFile file;
    if (!file.Open(filePath, 16364))
        return false;
    file.GetOutput()->Write(image, length);
    if (!file.Commit())
        return false;
    fileLoaded = 1;
    return true;
}
