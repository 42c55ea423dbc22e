// The pictures of the levels for the new-game dialog: read once from the
// level icon file ("vrnli" + colour name + ".yrc") and scaled down to a
// size that follows the screen's.
#pragma once

#include <cstdint>

class yBitmap;
class yGraphics;
class ySoundDrv;

// The icon size for a screen of width x height.
void LevelIconSize(int width, int height, int* iconWidth, int* iconHeight);

// Box filter: every pixel of target takes the weighted mean of the source
// pixels under it, through the driver's colour conversions.
void ScaleBitmapBox(yGraphics* display, yBitmap* source, yBitmap* target);

class VRNLevelIcons {
public:
    // The levels are bytes in the save file.
    static constexpr int kMaxIcons = 255;

    VRNLevelIcons() = default;
    ~VRNLevelIcons();
    VRNLevelIcons(const VRNLevelIcons&) = delete;
    VRNLevelIcons& operator=(const VRNLevelIcons&) = delete;

    // Reads dir + "vrnli" + suffix + ".yrc" with a manager of its own, which
    // is released again. False with the failing step's text; nothing is
    // kept then.
    bool Create(yGraphics* display, ySoundDrv* sound, const char* dir, const char* suffix);

    int32_t iconWidth = 0;
    int32_t iconHeight = 0;
    int32_t iconCount = 0;
    yBitmap** icons = nullptr;

private:
    void Release();
};
