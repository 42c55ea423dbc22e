// The configuration record: everything the game keeps between runs, as it
// lies in memory. The save file packs it into its own layout and keeps the
// raw image of the file, so that bytes this program does not read survive
// a rewrite.
#pragma once

#include <cstdint>

#include "game/core/VRNGameState.h"

struct VRNGraphicsModeTable;

struct VRNJoyConfig {
    uint8_t calibrated;
    float calibration[6];  // x minimum, centre, maximum; y minimum, centre, maximum
    // Bit 0: force feedback on or working; bit 1: the joystick was in use
    // when it was tried.
    uint8_t forceFeedbackMode;
    // Control codes in the order steer left, steer right, accelerate, brake,
    // shift up, shift down, show map, external view, handbrake.
    uint8_t controls[9];
    uint8_t altControls[9];
};

struct VRNConfig {
    uint32_t visibility;    // view distance, m
    uint8_t windowSize;     // 3D view size, percent
    uint8_t textureFilter;  // 0 none, 1 medium, 2 full
    uint8_t automaticGearbox[2];
    uint8_t valid;           // the settings hold values
    uint8_t cleanExit;       // the last run ended through the full shut-down
    uint8_t language;        // 0 English, 1 German
    uint8_t graphicsMode;    // row of GraphicsModes
    uint8_t soundDriver;     // 0 silent, 1 16-bit output
    uint16_t soundPort;      // kept, not used
    uint8_t soundIrq;        // kept, not used
    uint8_t soundDma;        // kept, not used
    uint8_t inputDevice[2];  // VRNInputDeviceCode per player
    VRNJoyConfig joysticks[4];
    VRNGameState savedGames[7];
    char descriptions[7][32];
    uint32_t odometers[2];  // m
    uint8_t highestLevel;
    uint8_t lastLevel;
    char filePath[256];
    uint8_t fileLoaded;  // read or written successfully: automatic writes happen
    int32_t fileLength;  // bytes to write
    uint8_t fileImage[16384];

    static constexpr int kImageSize = 16384;
    static constexpr int kFileSize = 3876;  // both sections: the shortest file written

    // Builds filePath from the program's folder (its platform part) and
    // loads the record from the file there; never fails. A missing, short
    // or damaged file leaves the settings not valid.
    void ReadFile();
    // The same from the file at path over the program's mode table; an
    // empty path (a home folder too long for filePath) names no file.
    void ReadFileAt(const char* path, const VRNGraphicsModeTable& modes);
    // Packs the record into the image and writes fileLength bytes of it in
    // place of the file. False with the stream's text when the file can not
    // be written; the old file is then as it was.
    bool WriteFile();
};

// The joystick controls of the defaults, VRNJoyConfig::controls and
// VRNJoyConfig::altControls.
extern const uint8_t DefaultControls[9];
extern const uint8_t DefaultAltControls[9];

// s1, the sum of the bytes, and s2, the sum of s1 after each byte:
// (s2 << 16) | s1, with s1 not masked.
uint32_t ConfigChecksum(const uint8_t* data, int length);
