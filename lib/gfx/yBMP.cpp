/*
 * Converts between uncompressed BMP files and a graphics driver's bitmaps. Reading only moves
 * forward: OpenBMP consumes the first two bytes and the later skips count on from there, so one
 * changed header read shifts all that follow. LoadBMP checks the header against the bytes left,
 * creates the bitmap, turns the colour table into a lookup table and then decodes the rows; a
 * failure after the bitmap exists destroys it and the palette. The four writers share WriteBMP,
 * which reports success only through the final Commit.
 */
#include "lib/gfx/yBMP.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "lib/base/yError.h"
#include "lib/base/yStream.h"
#include "lib/base/yWholeFile.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "lib/gfx/yGraphics.h"

namespace {

constexpr uint16_t kMagic = 0x4D42;  // "BM"

// Closes the stream on every way out.
struct InputGuard {
    yInputFile file;
    ~InputGuard() { file.Done(); }
};

bool OpenBMP(yInputFile* in, const char* fileName)
{
    if (!in->Open(fileName, 32768))
        return false;
    // On success the stream stands at offset 2, which the skips in both readers rely on.
    if (in->ReadWordLE() != kMagic || !in->ok) {
        SetErrorF("%s is not a BMP-file\n", fileName);
        return false;
    }
    return true;
}

// Bytes in a stored row: bits rounded up to whole bytes, then to a multiple of 4. A width of 5 at
// 24 bits needs 15 bytes and takes 16; a width of 10 at 1 bit needs 2 and takes 4.
int64_t RowSize(int64_t width, int bits)
{
    return ((width * bits + 7) / 8 + 3) & ~int64_t{3};
}

// Accepts a null bitmap and clears the caller's pointer, so nothing is left pointing at freed
// memory.
void DestroyBitmap(yBitmap** bitmap)
{
    if (!*bitmap)
        return;
    (*bitmap)->Done();
    delete *bitmap;
    *bitmap = nullptr;
}

}  // namespace

bool ReadBMPInfo(int* width, int* height, int* bitsPerPixel, const char* fileName)
{
    InputGuard g;
    if (!OpenBMP(&g.file, fileName))
        return false;
    // From offset 2 this reaches the width at 18; the skip of 2 after the height passes the plane
    // count to the depth at 28.
    g.file.Skip(16);
    int32_t w = static_cast<int32_t>(g.file.ReadLongLE());
    int32_t h = static_cast<int32_t>(g.file.ReadLongLE());
    g.file.Skip(2);
    *bitsPerPixel = g.file.ReadWordLE();
    *width = w;
    // A negative height marks rows stored from the top.
    *height = h < 0 && h != INT32_MIN ? -h : h;
    // The outputs are written even when a read failed, so callers must test the result before
    // using them.
    return g.file.ok != 0;
}

bool LoadBMP(yPalette** palette, yBitmap** bitmap, const char* fileName, yGraphics* driver)
{
    *palette = nullptr;
    *bitmap = nullptr;
    InputGuard g;
    yInputFile* in = &g.file;
    if (!OpenBMP(in, fileName))
        return false;
    // Moves from offset 2 to 10, where the offset of the pixel data is stored.
    in->Skip(8);
    uint32_t dataOffset = in->ReadLongLE();
    uint32_t headerSize = in->ReadLongLE();
    int32_t width = static_cast<int32_t>(in->ReadLongLE());
    int32_t height = static_cast<int32_t>(in->ReadLongLE());
    in->Skip(2);
    int bits = in->ReadWordLE();
    uint32_t compression = in->ReadLongLE();
    in->Skip(12);
    uint32_t colorsUsed = in->ReadLongLE();  // offset 50 reached
    if (!in->ok)
        return false;
    // A header under 40 bytes would not contain all the fields just read; compression 0 means
    // plain rows.
    if ((bits != 1 && bits != 4 && bits != 8 && bits != 24) || compression != 0 ||
        headerSize < 40) {
        SetErrorF("Format of BMP-file %s not supported\n", fileName);
        return false;
    }
    bool topDown = height < 0;
    // INT32_MIN has no positive counterpart, so it becomes -1 and the size check below refuses it.
    if (topDown)
        height = height == INT32_MIN ? -1 : -height;
    // The sizes must fit the file before anything is allocated.
    int64_t rowSize = RowSize(width, bits);
    int64_t paletteStart = 14 + static_cast<int64_t>(headerSize);
    __extension__ typedef __int128 int128;
    // 50 bytes are already consumed, so a 2 x 2 picture of 24 bits with data at 54 needs 4 + 2 x 8
    // = 20 more. The lower bound on dataOffset keeps the later skip lengths from going negative,
    // and the row limit lets rowSize pass to ReadBlock as an int32_t.
    if (width < 0 || height < 0 || dataOffset < paletteStart || rowSize > INT32_MAX ||
        static_cast<int128>(dataOffset) - 50 + static_cast<int128>(rowSize) * height >
            in->BytesLeft()) {
        SetErrorF("BMP-file %s is damaged\n", fileName);
        return false;
    }
    if (!driver->CreateBitmap(bitmap, width, height))
        return false;

    // Zeroed because a short colour table leaves the upper entries unset, yet pixels may still
    // index them.
    uint32_t lut[256] = {};
    if (bits != 24) {
        uint32_t maxColors = 1u << bits;
        // Zero colours used means a full table, and a count above the depth's maximum is cut so
        // that lut is not overrun.
        uint32_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        // The table must end before the pixel data: with the table at 54 and data at 118, at most
        // 16 entries are read.
        if (paletteStart + 4 * static_cast<int64_t>(count) > dataOffset)
            count = static_cast<uint32_t>((dataOffset - paletteStart) / 4);
        if (driver->UsesPalette()) {
            *palette = new (std::nothrow) yPalette;
            if (!*palette || !(*palette)->Create(maxColors)) {
                if (*palette)
                    delete *palette;
                else
                    OutOfMemory();
                *palette = nullptr;
                DestroyBitmap(bitmap);
                return false;
            }
            // Entries the file does not supply stay opaque black.
            for (uint32_t i = 0; i < maxColors; i++)
                (*palette)->entries[i] = yRGBColor{0, 0, 0, 255};
        }
        // Passes the rest of the header: 4 bytes for a header of 40, more for longer ones.
        in->Skip(static_cast<uint32_t>(paletteStart - 50));
        for (uint32_t i = 0; i < count; i++) {
            uint8_t bgra[4] = {};
            in->ReadBlock(bgra, 4);
            // Entries are stored blue, green, red; the fourth byte is ignored and alpha is set to
            // opaque.
            yRGBColor c{bgra[2], bgra[1], bgra[0], 255};
            if (*palette) {
                (*palette)->entries[i] = c;
                // With a palette the pixel is the index itself; otherwise each colour is converted
                // once here instead of once per pixel.
                lut[i] = i;
            } else {
                lut[i] = driver->ColorToPixel(&c);
            }
        }
        for (uint32_t i = count; *palette && i < maxColors; i++)
            lut[i] = i;
        // Passes any gap after the table, so that the rows are read from dataOffset.
        in->Skip(
            static_cast<uint32_t>(dataOffset - paletteStart - 4 * static_cast<int64_t>(count)));
    } else {
        in->Skip(dataOffset - 50);
    }

    // A picture without columns has rows of no bytes: nothing to read.
    std::vector<uint8_t> row;
    if (in->ok && height > 0 && width > 0) {
        row.resize(static_cast<size_t>(rowSize));
        for (int i = 0; i < height && in->ok; i++) {
            in->ReadBlock(row.data(), static_cast<int32_t>(rowSize));
            // Rows normally run from the bottom up: with height 3, the first row read becomes y =
            // 2.
            int y = topDown ? i : height - 1 - i;
            yBitmap* b = *bitmap;
            for (int x = 0; x < width; x++) {
                uint32_t p;
                switch (bits) {
                    case 24: {
                        yRGBColor c{row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
                        p = driver->ColorToPixel(&c);
                        break;
                    }
                    case 8:
                        p = lut[row[x]];
                        break;
                    case 4:
                        // The left pixel of a pair is the high half: byte 0x2F gives index 2 at x
                        // = 0 and 15 at x = 1.
                        p = lut[(row[x / 2] >> (x & 1 ? 0 : 4)) & 15];
                        break;
                    default:
                        // The leftmost pixel is the top bit: byte 0x80 sets only the first of its
                        // eight pixels.
                        p = lut[(row[x / 8] >> (7 - (x & 7))) & 1];
                        break;
                }
                b->SetPixel(x, y, p);
            }
        }
    }
    if (!in->ok) {
        if (*palette) {
            (*palette)->Done();
            delete *palette;
            *palette = nullptr;
        }
        DestroyBitmap(bitmap);
        return false;
    }
    return true;
}

namespace {

// Writes the headers and rows of a bits-per-pixel file; index(x, y) gives a
// row's byte values (24 bits: the colour).
bool WriteBMP(const char* fileName, yBitmap* bitmap, int bits, yPalette* palette)
{
    int width = bitmap->GetWidth(), height = bitmap->GetHeight();
    // A 24-bit file has no table and its data starts at 54; an 8-bit one has 256 entries and
    // starts at 54 + 1024 = 1078.
    int colors = bits == 24 ? 0 : 1 << bits;
    int64_t rowSize = RowSize(width, bits);
    int64_t imageSize = rowSize * height;
    uint32_t dataOffset = 54 + 4 * colors;
    // The file size and image size fields are 32 bits wide and would wrap beyond this.
    if (imageSize + dataOffset > 0xFFFFFFFFu) {
        SetErrorF("bitmap of %d x %d pixels is too large for %s\n", width, height, fileName);
        return false;
    }
    // A failed write keeps what the file held (see yWholeFile).
    yWholeFile file;
    if (!file.Open(fileName, 16364))
        return false;
    yOutput& out = *file.GetOutput();
    out.WriteWordLE(kMagic);
    out.WriteLongLE(static_cast<uint32_t>(dataOffset + imageSize));
    out.WriteLongLE(0);
    out.WriteLongLE(dataOffset);
    out.WriteLongLE(40);
    out.WriteLongLE(static_cast<uint32_t>(width));
    // A positive height declares bottom-up rows, so the row loop below must run from height - 1
    // down to 0.
    out.WriteLongLE(static_cast<uint32_t>(height));
    out.WriteWordLE(1);
    out.WriteWordLE(static_cast<uint16_t>(bits));
    out.WriteLongLE(0);
    out.WriteLongLE(static_cast<uint32_t>(imageSize));
    // The third of these zeros is the number of colours used, which tells readers to expect the
    // full table written next.
    for (int i = 0; i < 4; i++)
        out.WriteLongLE(0);
    for (int i = 0; i < colors; i++) {
        yRGBColor c{0, 0, 0, 0};
        if (palette && static_cast<uint32_t>(i) < palette->count)
            c = palette->entries[i];
        uint8_t bgra[4] = {c.blue, c.green, c.red, 0};
        out.Write(bgra, 4);
    }
    yGraphics* driver = bitmap->GetDriver();
    std::vector<uint8_t> row(static_cast<size_t>(rowSize));
    for (int y = height - 1; y >= 0 && out.ok; y--) {
        // The 4-bit and 1-bit cases OR into the row, so bits of the previous row must be gone;
        // padding bytes are zero as well.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; x++) {
            uint32_t p = bitmap->GetPixel(x, y);
            switch (bits) {
                case 24: {
                    yRGBColor c = driver->PixelToColor(p);
                    row[3 * x] = c.blue;
                    row[3 * x + 1] = c.green;
                    row[3 * x + 2] = c.red;
                    break;
                }
                case 8:
                    // Only the low byte is kept, so the bitmap must hold palette indices and not
                    // colours.
                    row[x] = static_cast<uint8_t>(p);
                    break;
                case 4:
                    row[x / 2] |= static_cast<uint8_t>((p & 15) << (x & 1 ? 0 : 4));
                    break;
                default:
                    row[x / 8] |= static_cast<uint8_t>((p & 1) << (7 - (x & 7)));
                    break;
            }
        }
        out.Write(row.data(), static_cast<int32_t>(rowSize));
    }
    return file.Commit();
}

}  // namespace

bool WriteBMP24(const char* fileName, yBitmap* bitmap)
{
    // No palette is needed, since the table loop runs zero times at 24 bits.
    return WriteBMP(fileName, bitmap, 24, nullptr);
}

bool WriteBMP1(const char* fileName, yPalette* palette, yBitmap* bitmap)
{
    return WriteBMP(fileName, bitmap, 1, palette);
}

bool WriteBMP4(const char* fileName, yPalette* palette, yBitmap* bitmap)
{
    return WriteBMP(fileName, bitmap, 4, palette);
}

bool WriteBMP8(const char* fileName, yPalette* palette, yBitmap* bitmap)
{
    return WriteBMP(fileName, bitmap, 8, palette);
}
