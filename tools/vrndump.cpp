// Prints resource files as text, one record per line:
//   include <path>
//   <type> <name>[ keep] <summary>
// The files are read by the library itself (with their includes), so every
// type reads as in the game.
//   vrndump <file>...
//   vrndump --sheet <prefix> <picture.ppm> <file>   all glyphs of a font on one sheet
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "lib/base/yWholeFile.h"
#include "lib/dev/ySoundDrv.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yGraphics.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tools/VRNDataTypes.h"

namespace {

// Loads the file through the manager and prints its includes, then its records. On a failed load
// it prints nothing and returns false, and main reports the error.
bool Dump(yResManager* manager, const char* path)
{
    yResFile* file;
    if (!manager->LoadResFile(path, &file))
        return false;
    printf("file %s\n", path);
    for (yResInclude* inc = file->includes.first; inc; inc = inc->next)
        printf("include %s\n", inc->text ? inc->text : inc->file->name);
    // The list belongs to the manager, not to one file, so records that came from other files,
    // such as the includes, are passed over.
    for (yRes* r = manager->resources.first; r; r = r->next) {
        if (r->file == file)
            printf("%s\n", DumpRecord(r).c_str());
    }
    manager->ReleaseResFile(file);
    return true;
}

// 16 glyphs a row in cells of the largest glyph, on magenta.
bool Sheet(yResManager* manager, const char* prefix, const char* picture, const char* path)
{
    yResFile* file;
    if (!manager->LoadResFile(path, &file))
        return false;
    // Indexed by character code; null marks a code without a glyph. The bitmaps belong to the
    // resources, so the pointers are used only while the file is loaded.
    std::vector<yBitmap*> glyphs(256, nullptr);
    int cellW = 1, cellH = 1;
    for (int code = 0; code < 256; code++) {
        char name[96];
        // The code becomes two lowercase hex digits: prefix "f" and code 65 look up "f41".
        snprintf(name, sizeof name, "%s%02x", prefix, code);
        yRes* res = manager->FindRes(name, "bitmap");
        if (!res)
            continue;
        // Gives the lookup's reference back at once; the loaded file keeps the glyph until
        // ReleaseResFile below.
        res->refcount--;
        glyphs[code] = static_cast<yResBitmap*>(res)->bitmap;
        // The 2 extra pixels leave a magenta border of one pixel on each side of the widest glyph.
        if (glyphs[code]->GetWidth() + 2 > cellW)
            cellW = glyphs[code]->GetWidth() + 2;
        if (glyphs[code]->GetHeight() + 2 > cellH)
            cellH = glyphs[code]->GetHeight() + 2;
    }
    // One past the last row that has a glyph: a highest code of 0x7a is in row 7 and gives 8 rows.
    // Empty rows before it stay, so a glyph's place still tells its code.
    int rows = 0;
    for (int row = 0; row < 16; row++) {
        for (int col = 0; col < 16; col++) {
            if (glyphs[row * 16 + col])
                rows = row + 1;
        }
    }
    const int w = cellW * 16, h = cellH * (rows ? rows : 1);
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = 255;
        rgb[i + 1] = 0;
        rgb[i + 2] = 255;
    }
    for (int code = 0; code < rows * 16; code++) {
        yBitmap* g = glyphs[code];
        if (!g)
            continue;
        // With cells of 10 by 12, code 65 is in column 1, row 4, so its top left pixel is at 11,
        // 49.
        int x0 = (code % 16) * cellW + 1, y0 = (code / 16) * cellH + 1;
        for (int y = 0; y < g->GetHeight(); y++) {
            for (int x = 0; x < g->GetWidth(); x++) {
                yRGBColor c = manager->graphics->PixelToColor(g->GetPixel(x, y));
                uint8_t* p = &rgb[(static_cast<size_t>(y0 + y) * w + x0 + x) * 3];
                p[0] = c.red;
                p[1] = c.green;
                p[2] = c.blue;
            }
        }
    }
    // Only now, as the loop above still reads the glyphs' pixels; from here on only the rgb copy
    // is used.
    manager->ReleaseResFile(file);
    // A failed write keeps what the file held (see yWholeFile).
    yWholeFile sheet;
    if (!sheet.Open(picture, 65536)) {
        SetErrorF("can not create %s\n", picture);
        return false;
    }
    yOutput* out = sheet.GetOutput();
    out->Printf("P6\n%d %d\n255\n", w, h);
    // Write takes a signed 32-bit count, so the pixels go out in parts of at most 1 GiB.
    for (size_t at = 0; at < rgb.size(); at += 0x40000000u) {
        size_t part = std::min<size_t>(rgb.size() - at, 0x40000000u);
        out->Write(rgb.data() + at, static_cast<int32_t>(part));
    }
    // Flushed before the test, so that ok also covers bytes still in the buffer.
    out->Flush();
    if (!out->ok) {
        sheet.Abandon();
        SetErrorF("can not write %s\n", picture);
        return false;
    }
    return sheet.Commit();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr,
                "usage: vrndump <file>... | vrndump --sheet <prefix> <picture.ppm> <file>\n");
        return 2;
    }
    InstallEngineTypes();
    yGraphics16 graphics;
    ySoundDrv16 sound;
    yResManager* manager;
    if (!sound.Init() || !CreateResManager(&manager, &graphics, &sound)) {
        fprintf(stderr, "vrndump: %s", GetError());
        return 1;
    }
    bool ok = true;
    if (strcmp(argv[1], "--sheet") == 0) {
        // Sheet runs only with exactly five arguments, so argv[2] to argv[4] exist.
        ok = argc == 5 && Sheet(manager, argv[2], argv[3], argv[4]);
        if (argc != 5)
            SetError("--sheet needs a prefix, a picture and a file\n");
    } else {
        // Stops at the first file that fails; the text of those before it is already printed.
        for (int i = 1; i < argc && ok; i++)
            ok = Dump(manager, argv[i]);
    }
    if (!ok)
        fprintf(stderr, "vrndump: %s", GetError() ? GetError() : "unreported error\n");
    manager->Done();
    delete manager;
    return ok ? 0 : 1;
}
