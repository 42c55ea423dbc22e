// The graphics-mode tables: one row per driver and resolution a program
// offers. The row index is what the configuration stores; the option menus,
// the view dialog and the save file's older format read the same rows.
#pragma once

#include <cstdint>

struct VRNGraphicsMode {
    // Order of automatic choice: the lowest non-negative value is the
    // default; -1 is never chosen automatically.
    int32_t priority;
    const char* driverName;  // menu label of the driver
    const char* modeName;    // menu label of the resolution
    int32_t driverKind;      // which driver class the program creates
    const char* colourName;  // colour depth, part of resource file names
    int32_t width;
    int32_t height;
    uint16_t flags;
    int32_t oldCode;  // row number in the older save-file format; -1: none
};

// Flag bits.
constexpr uint16_t kModeBackBuffer = 0x001;     // draws into a back buffer
constexpr uint16_t kModeTextureFilter = 0x100;  // a texture filter can be chosen

// Driver kinds.
enum {
    kDriverX11 = 0,         // varnelo-lx: X11 software driver
    kDriverOpenGL = 1,      // OpenGL with the system's library (both programs)
    kDriverDirectDraw = 5,  // varnelo-win
    kDriverDirect3D = 6,    // varnelo-win: OpenGL subset over Direct3D
};

struct VRNGraphicsModeTable {
    const VRNGraphicsMode* rows;
    int count;
};

// The row chosen first: the lowest non-negative priority, 0 when no row has
// one.
int DefaultModeRow(const VRNGraphicsModeTable& modes);

extern const VRNGraphicsModeTable GraphicsModesLX;
extern const VRNGraphicsModeTable GraphicsModesWin;
// The running program's table, defined by its platform part.
extern const VRNGraphicsModeTable& GraphicsModes;
