// Renders a level file to a BMP picture, from a given camera (its sky, then
// its grid) or as its map.
//   vrnrender <level file> <picture.bmp> view <eye x y z> <target x y z>
//             [<width> <height> [<visibility m>]]
//   vrnrender <level file> <picture.bmp> map [<width> <height>]
// Positions are scene centimetres. Exits with 1 and the error text on failure.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine3d/yEngineTypes.h"
#include "engine3d/yObjArrayOfSeg.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBMP.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"
#include "tools/VRNRenderLevel.h"

namespace {

int Usage()
{
    fprintf(stderr,
            "usage: vrnrender <level file> <picture.bmp> view <eye x y z> <target x y z> "
            "[<width> <height> [<visibility m>]]\n"
            "       vrnrender <level file> <picture.bmp> map [<width> <height>]\n");
    return 2;
}

bool Number(const char* text, float* out)
{
    char* end;
    errno = 0;
    float v = strtof(text, &end);
    if (end == text || *end || errno || !std::isfinite(v))
        return false;
    *out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    bool map = strcmp(argv[3], "map") == 0;
    if (!map && strcmp(argv[3], "view") != 0)
        return Usage();
    float values[9] = {0, 0, 0, 0, 0, 0, 0, 0, 400};
    int required = map ? 0 : 6, given = argc - 4;
    if (given < required || given > required + 3 || given == required + 1 || (map && given > 2))
        return Usage();
    for (int i = 0; i < given; i++) {
        if (!Number(argv[4 + i], &values[i]))
            return Usage();
    }
    float* size = values + required;
    int width = 640, height = 480;
    if (given > required && !PictureSize(size[0], size[1], &width, &height)) {
        fprintf(stderr, "vrnrender: %s", GetError());
        return 1;
    }

    InstallEngineTypes();
    yGraphics16 graphics;
    yResManager* manager = nullptr;
    yBitmap* bitmap = nullptr;
    yResFile* file = nullptr;
    bool ok = graphics.BuildShadeTable() && CreateResManager(&manager, &graphics, nullptr) &&
              manager->LoadResFile(argv[1], &file) && graphics.CreateBitmap(&bitmap, width, height);
    yObjArrayOfSeg* grid = ok ? FindLevelGrid(manager) : nullptr;
    ok = ok && grid;
    if (ok && map) {
        ok = grid->DrawMap(bitmap, 0);
    } else if (ok) {
        VRNLevelView view;
        view.eye = {values[0], values[1], values[2]};
        view.target = {values[3], values[4], values[5]};
        view.visibility = given == 9 ? values[8] : 400.0f;
        // Shows where a level without a sky has no ground.
        yRGBColor background = {120, 160, 220, 255};
        view.background = graphics.ColorToPixel(&background);
        ok = RenderLevelView(manager, grid, view, bitmap);
    }
    ok = ok && WriteBMP24(argv[2], bitmap);
    if (bitmap) {
        bitmap->Done();
        delete bitmap;
    }
    if (manager) {
        manager->Done();
        delete manager;
    }
    if (!ok) {
        fprintf(stderr, "vrnrender: %s", GetError() ? GetError() : "unreported error\n");
        return 1;
    }
    return 0;
}
