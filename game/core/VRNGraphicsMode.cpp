/*
 * Holds the constant mode tables of the two programs and picks the row to start with when nothing
 * else has chosen one. Rows are known elsewhere by their index, so inserting or reordering them
 * changes what a stored number means.
 */
#include "game/core/VRNGraphicsMode.h"

namespace {

// The last column counts separately from the row index, skipping rows that have no old code: the
// OpenGL 640x480 row has index 7 but old code 5.
const VRNGraphicsMode kRowsLX[] = {
    {1, "Conventional", "320x240 16 Bit", kDriverX11, "16", 320, 240, 0x001, 0},
    {0, "Conventional", "640x480 16 Bit", kDriverX11, "16", 640, 480, 0x001, 1},
    {-1, "Conventional", "800x600 16 Bit", kDriverX11, "16", 800, 600, 0x001, 2},
    {-1, "Conventional", "1024x768 16 Bit", kDriverX11, "16", 1024, 768, 0x001, 3},
    {-1, "Conventional", "1280x1024 16 Bit", kDriverX11, "16", 1280, 1024, 0x001, 4},
    {-1, "Conventional", "1600x1200 16 Bit", kDriverX11, "16", 1600, 1200, 0x001, -1},
    {-1, "OpenGL", "320x240 16 Bit", kDriverOpenGL, "16", 320, 240, 0x101, -1},
    {-1, "OpenGL", "640x480 16 Bit", kDriverOpenGL, "16", 640, 480, 0x101, 5},
    {-1, "OpenGL", "800x600 16 Bit", kDriverOpenGL, "16", 800, 600, 0x101, 6},
    {-1, "OpenGL", "1024x768 16 Bit", kDriverOpenGL, "16", 1024, 768, 0x101, 7},
    {-1, "OpenGL", "1280x1024 16 Bit", kDriverOpenGL, "16", 1280, 1024, 0x101, 8},
    {-1, "OpenGL", "1600x1200 16 Bit", kDriverOpenGL, "16", 1600, 1200, 0x101, -1},
};

// Old codes hold only within their own table: 5 is DirectDraw 1280x1024 here but OpenGL 640x480 in
// the table above. The DirectDraw rows have no flag bits, unlike the X11 ones, which set
// kModeBackBuffer.
const VRNGraphicsMode kRowsWin[] = {
    {2, "Conventional", "320x240 16 Bit", kDriverDirectDraw, "16", 320, 240, 0x000, 0},
    {-1, "Conventional", "320x480 16 Bit", kDriverDirectDraw, "16", 320, 480, 0x000, 1},
    {0, "Conventional", "640x480 16 Bit", kDriverDirectDraw, "16", 640, 480, 0x000, 2},
    {1, "Conventional", "800x600 16 Bit", kDriverDirectDraw, "16", 800, 600, 0x000, 3},
    {3, "Conventional", "1024x768 16 Bit", kDriverDirectDraw, "16", 1024, 768, 0x000, 4},
    {-1, "Conventional", "1280x1024 16 Bit", kDriverDirectDraw, "16", 1280, 1024, 0x000, 5},
    {-1, "Conventional", "1600x1200 16 Bit", kDriverDirectDraw, "16", 1600, 1200, 0x000, -1},
    {-1, "Direct3D", "320x240 16 Bit", kDriverDirect3D, "16", 320, 240, 0x101, -1},
    {-1, "Direct3D", "640x480 16 Bit", kDriverDirect3D, "16", 640, 480, 0x101, 6},
    {-1, "Direct3D", "800x600 16 Bit", kDriverDirect3D, "16", 800, 600, 0x101, 7},
    {-1, "Direct3D", "1024x768 16 Bit", kDriverDirect3D, "16", 1024, 768, 0x101, 8},
    {-1, "Direct3D", "1280x1024 16 Bit", kDriverDirect3D, "16", 1280, 1024, 0x101, 9},
    {-1, "Direct3D", "1600x1200 16 Bit", kDriverDirect3D, "16", 1600, 1200, 0x101, -1},
    {-1, "OpenGL", "320x240 16 Bit", kDriverOpenGL, "16", 320, 240, 0x101, -1},
    {-1, "OpenGL", "640x480 16 Bit", kDriverOpenGL, "16", 640, 480, 0x101, 10},
    {-1, "OpenGL", "800x600 16 Bit", kDriverOpenGL, "16", 800, 600, 0x101, 11},
    {-1, "OpenGL", "1024x768 16 Bit", kDriverOpenGL, "16", 1024, 768, 0x101, 12},
    {-1, "OpenGL", "1280x1024 16 Bit", kDriverOpenGL, "16", 1280, 1024, 0x101, 13},
    {-1, "OpenGL", "1600x1200 16 Bit", kDriverOpenGL, "16", 1600, 1200, 0x101, -1},
};

}  // namespace

// The counts come from the array sizes, so they follow when rows are added.
const VRNGraphicsModeTable GraphicsModesLX = {kRowsLX, int(sizeof kRowsLX / sizeof kRowsLX[0])};
const VRNGraphicsModeTable GraphicsModesWin = {kRowsWin, int(sizeof kRowsWin / sizeof kRowsWin[0])};

// In the Windows table the search starts at row 0 with priority 2, skips row 1 with -1, takes row
// 2 with 0 and finds nothing lower, so it returns 2. Equal priorities keep the earlier row. An
// empty table also gives 0, which is then no valid index.
int DefaultModeRow(const VRNGraphicsModeTable& modes)
{
    int best = 0;
    for (int i = 0; i < modes.count; i++) {
        int p = modes.rows[i].priority;
        if (p >= 0 && (modes.rows[best].priority < 0 || p < modes.rows[best].priority))
            best = i;
    }
    return best;
}
