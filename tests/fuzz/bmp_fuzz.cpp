// Loads a BMP file made from the fuzzer's bytes and checks that a failure
// has its text and leaves nothing behind, and that a loaded bitmap has the
// size ReadBMPInfo gives.
// Input: byte 0 chooses the driver (bit 0: one that says it uses palette
// pixels, so that the palette path runs too); the other bytes are the file.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lib/base/yError.h"
#include "lib/gfx/yBMP.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "tests/support/yGraphics16Mem.h"

namespace {

// The 16-bit driver taken for a palette driver: its bitmaps hold the
// indices.
class yGraphicsPaletteMem : public yGraphics16Mem {
public:
    bool UsesPalette() override { return true; }
};

std::string path;
yGraphics16Mem direct;
yGraphicsPaletteMem indexed;

void RemoveFile()
{
    unlink(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char templ[] = "/tmp/ybmpfuzzXXXXXX";
    int fd = mkstemp(templ);
    if (fd < 0)
        abort();
    close(fd);
    path = templ;
    atexit(RemoveFile);
    if (!direct.Init() || !indexed.Init())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1)
        return 0;
    yGraphics16Mem* driver = bytes[0] & 1 ? &indexed : &direct;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f || fwrite(bytes + 1, 1, size - 1, f) != size - 1 || fclose(f) != 0)
        abort();

    ClearError();
    yPalette* palette;
    yBitmap* bitmap;
    if (!LoadBMP(&palette, &bitmap, path.c_str(), driver)) {
        if (!GetError() || !*GetError())
            abort();  // a failure without a text
        if (palette || bitmap)
            abort();  // a failure that leaves something behind
        return 0;
    }
    int width, height, bits;
    if (!ReadBMPInfo(&width, &height, &bits, path.c_str()) || width != bitmap->GetWidth() ||
        height != bitmap->GetHeight())
        abort();
    if ((palette != nullptr) != (driver == &indexed && bits != 24))
        abort();
    if (palette) {
        palette->Done();
        delete palette;
    }
    bitmap->Done();
    delete bitmap;
    return 0;
}
