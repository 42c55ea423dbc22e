/*
 * Writes and reads BMP files of 1, 4, 8 and 24 bits and checks the bytes on disk as well as the
 * pixels that come back. The fixture supplies a temporary folder and frees the bitmaps and
 * palettes that its helpers have handed out. Some files come from the writers, some are built by
 * hand with Header to reach unusual or damaged forms, and some come from ImageMagick as an
 * independent judge. Most comparisons run through the test driver, whose pixels hold 5, 6 and 5
 * bits of red, green and blue.
 */
#include "lib/gfx/yBMP.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/base/yPath.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yColor.h"
#include "tests/lib/gfx/yGfxTestDriver.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"
#ifndef _WIN32
#include "tests/support/yTestMount.h"
#endif
#include "tests/support/yTestRequire.h"

namespace {

// A driver whose pixels are palette indices.
class PaletteDriver : public yGraphics16Mem {
public:
    bool UsesPalette() override { return true; }
};

class BMPFiles : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running without its folder.
    void SetUp() override { ASSERT_TRUE(temp.Made()); }
    void TearDown() override
    {
        // Runs even when a test has left early on a failed assertion, which is why the tests do
        // not free what NewBitmap and Load return.
        for (yBitmap* b : bitmaps) {
            b->Done();
            delete b;
        }
        for (yPalette* p : palettes) {
            p->Done();
            delete p;
        }
    }
    std::string Path(const char* name) const { return temp.At(name); }
    // The pixels are listed row by row from the top, and there must be at least w * h of them. The
    // fixture keeps ownership of the bitmap.
    yBitmap* NewBitmap(int w, int h, std::vector<uint16_t> pixels)
    {
        yBitmap* b = nullptr;
        TestDriver()->CreateBitmap(&b, w, h);
        for (int i = 0; i < w * h; i++)
            b->SetPixel(i % w, i / w, pixels[i]);
        bitmaps.push_back(b);
        return b;
    }
    // Loads through the memory driver (or the given one) and keeps the results.
    bool Load(const std::string& path, yBitmap** b, yPalette** p = nullptr, yGraphics* d = nullptr)
    {
        // Both results start as pointers that are not null, so a failing load that leaves them
        // untouched is caught by the checks below. They are never followed.
        yPalette* pal = reinterpret_cast<yPalette*>(this);
        *b = reinterpret_cast<yBitmap*>(this);
        bool ok = LoadBMP(&pal, b, path.c_str(), d ? d : TestDriver());
        // Whatever was returned is kept for TearDown, without looking at the success flag first.
        if (*b)
            bitmaps.push_back(*b);
        if (pal)
            palettes.push_back(pal);
        if (p)
            *p = pal;
        if (!ok) {
            EXPECT_EQ(*b, nullptr);
            EXPECT_EQ(pal, nullptr);
        }
        return ok;
    }
    static uint32_t Long(const std::vector<uint8_t>& b, size_t at)
    {
        // The top byte is widened to unsigned before the shift; as an int, a value of 128 or more
        // would be shifted into the sign bit.
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    }

    yTempFolder temp;
    std::vector<yBitmap*> bitmaps;
    std::vector<yPalette*> palettes;
};

// Headers of a hand-made file: 40-byte information header, then colours.
std::vector<uint8_t> Header(int32_t w, int32_t h, int bits, uint32_t compression,
                            uint32_t colorsUsed, uint32_t dataOffset, uint32_t headerSize = 40)
{
    // The fields below are written up to offset 49 whatever headerSize says, so the buffer never
    // gets shorter than 54 bytes, even for a 12-byte header.
    std::vector<uint8_t> b(std::max<uint32_t>(14 + headerSize, 54), 0);
    // Stores the low n bytes of v, lowest first, as the format demands. Negative sizes arrive
    // converted to unsigned and keep their bit pattern.
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; i++)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // The file size at offset 2 stays zero, and the loader accepts the valid files built this way.
    b[0] = 'B';
    b[1] = 'M';
    put(10, dataOffset, 4);
    put(14, headerSize, 4);
    put(18, static_cast<uint32_t>(w), 4);
    put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bits), 2);
    put(30, compression, 4);
    put(46, colorsUsed, 4);
    return b;
}

TEST_F(BMPFiles, TwentyFourBitsRoundTripWithPadding)
{
    // 0xF800, 0x07E0 and 0x001F are pure red, green and blue. 0x8410 is a grey that widens to 132,
    // 130, 132, so its green differs and a wrong channel order or scale shows.
    yBitmap* b = NewBitmap(3, 2, {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410});
    ASSERT_TRUE(WriteBMP24(Path("a.bmp").c_str(), b)) << GetError();
    std::vector<uint8_t> file = FileBytes(Path("a.bmp"));
    ASSERT_EQ(file.size(), 78u);  // 54 + 2 rows of 9 bytes and 3 padding
    EXPECT_EQ(Long(file, 2), 78u);
    EXPECT_EQ(Long(file, 10), 54u);
    EXPECT_EQ(Long(file, 34), 24u);
    // Bottom row first, blue green red.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 66),
              (std::vector<uint8_t>{255, 255, 255, 0, 0, 0, 132, 130, 132, 0, 0, 0}));
    // The top row comes last in the file and starts at 66. Red is the third byte of a pixel.
    EXPECT_EQ(file[66 + 2], 255);  // red of (0, 0)

    int w, h, bits;
    ASSERT_TRUE(ReadBMPInfo(&w, &h, &bits, Path("a.bmp").c_str()));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(bits, 24);
    yBitmap* back;
    ASSERT_TRUE(Load(Path("a.bmp"), &back)) << GetError();
    // Widening 5 or 6 bits to 8 and cutting them back loses nothing, so the pixels must match
    // exactly.
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(back->GetPixel(i % 3, i / 3), b->GetPixel(i % 3, i / 3)) << i;
}

TEST_F(BMPFiles, IndexedWritersAndReader)
{
    yPalette palette;
    ASSERT_TRUE(palette.Create(256));
    for (uint32_t i = 0; i < 256; i++)
        palette.entries[i] = yRGBColor{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                       static_cast<uint8_t>(i * 3), 255};
    // The file size is 54 bytes of headers, four bytes for each palette entry and the padded rows.
    // For 4 bits that is 54 + 16 * 4 = 118, plus three rows of 8 bytes.
    struct Case {
        const char* name;
        bool (*write)(const char*, yPalette*, yBitmap*);
        int bits, maxIndex;
        size_t fileSize;
    } cases[] = {
        {"one.bmp", WriteBMP1, 1, 1, 62 + 3 * 4},     // width 10: 2 bytes + 2 padding
        {"four.bmp", WriteBMP4, 4, 15, 118 + 3 * 8},  // 5 bytes + 3 padding
        {"eight.bmp", WriteBMP8, 8, 255, 1078 + 3 * 12},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> indices(30);
        // The remainder keeps each index inside the palette of its depth, for example 0..15 for 4
        // bits.
        for (int i = 0; i < 30; i++)
            indices[i] = static_cast<uint16_t>((i * 7) % (c.maxIndex + 1));
        yBitmap* b = NewBitmap(10, 3, indices);
        ASSERT_TRUE(c.write(Path(c.name).c_str(), &palette, b)) << GetError();
        EXPECT_EQ(FileBytes(Path(c.name)).size(), c.fileSize) << c.name;
        yBitmap* back;
        ASSERT_TRUE(Load(Path(c.name), &back)) << GetError();
        // A driver without a palette gets the colour looked up already, as one of its own pixels.
        for (int i = 0; i < 30; i++)
            ASSERT_EQ(back->GetPixel(i % 10, i / 10),
                      TestDriver()->ColorToPixel(&palette.entries[indices[i]]))
                << c.name << " " << i;
        // A palette driver gets the indices and the palette itself.
        PaletteDriver paletteDriver;
        ASSERT_TRUE(paletteDriver.Init());
        yPalette* p;
        ASSERT_TRUE(Load(Path(c.name), &back, &p, &paletteDriver));
        ASSERT_NE(p, nullptr);
        // The palette has the full size of the depth, 2, 16 or 256 entries, though the one handed
        // to the writers has 256 in each case.
        EXPECT_EQ(p->count, 1u << c.bits);
        // Entry 1 was made with blue = 1 * 3, and its alpha has to come back as 255.
        EXPECT_EQ(p->entries[1].blue, 3);
        EXPECT_EQ(p->entries[1].alpha, 255);
        for (int i = 0; i < 30; i++)
            ASSERT_EQ(back->GetPixel(i % 10, i / 10), indices[i]);
    }
    palette.Done();
}

TEST_F(BMPFiles, TopDownFilesAndShortPalettes)
{
    // 2 x 2, 24 bits, rows stored from the top (negative height).
    std::vector<uint8_t> f = Header(2, -2, 24, 0, 0, 54);
    // Two pixels take 6 bytes and need 2 bytes of padding, so each row is 8 bytes long. The first
    // 8 bytes are red and green and belong to the top row.
    const uint8_t rows[] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    f.insert(f.end(), rows, rows + 16);
    PutBytes(Path("top.bmp"), f);
    yBitmap* b;
    ASSERT_TRUE(Load(Path("top.bmp"), &b)) << GetError();
    // The negative height only tells the row order; callers see the positive number.
    EXPECT_EQ(b->GetHeight(), 2);
    EXPECT_EQ(b->GetPixel(0, 0), 0xF800u);
    EXPECT_EQ(b->GetPixel(1, 0), 0x07E0u);
    EXPECT_EQ(b->GetPixel(0, 1), 0x001Fu);
    EXPECT_EQ(b->GetPixel(1, 1), 0xFFFFu);
    int w, h, bits;
    ASSERT_TRUE(ReadBMPInfo(&w, &h, &bits, Path("top.bmp").c_str()));
    EXPECT_EQ(h, 2);

    // 8 bits with two palette entries, as the colour count says: the pixel
    // data follows at once.
    std::vector<uint8_t> g = Header(3, 1, 8, 0, 2, 54 + 8);
    // Entry 0 is red and entry 1 is blue, each stored as blue, green, red and a spare byte.
    const uint8_t colours[] = {0, 0, 255, 0, 255, 0, 0, 0};
    g.insert(g.end(), colours, colours + 8);
    // Three indices and one byte of padding. If the loader assumed 256 palette entries, it would
    // look for them far beyond the end of this file.
    const uint8_t pixels[] = {1, 0, 1, 0};
    g.insert(g.end(), pixels, pixels + 4);
    PutBytes(Path("short.bmp"), g);
    ASSERT_TRUE(Load(Path("short.bmp"), &b)) << GetError();
    EXPECT_EQ(b->GetPixel(0, 0), 0x001Fu);
    EXPECT_EQ(b->GetPixel(1, 0), 0xF800u);
}

TEST_F(BMPFiles, PicturesWithoutPixelsLoadAtOnce)
{
    // Rows of no bytes, however many the header claims, and no rows at all.
    struct Case {
        const char* name;
        int32_t width, height;
    } cases[] = {
        {"nowidth.bmp", 0, INT32_MAX},
        {"noheight.bmp", 1 << 30, 0},
    };
    for (const Case& c : cases) {
        // 62 is 54 bytes of headers plus the two palette entries of a 1-bit picture; no pixel
        // bytes follow. The width of 0 comes with the largest possible height, so a loop over the
        // rows would run for about two billion rounds.
        std::vector<uint8_t> f = Header(c.width, c.height, 1, 0, 0, 62);
        f.resize(62);
        PutBytes(Path(c.name), f);
        yBitmap* b;
        ASSERT_TRUE(Load(Path(c.name), &b)) << c.name << ": " << GetError();
        EXPECT_EQ(b->GetWidth(), c.width) << c.name;
        EXPECT_EQ(b->GetHeight(), c.height) << c.name;
    }
}

TEST_F(BMPFiles, BadFilesAreRefusedWithTheirTexts)
{
    // Sound headers with two rows of 8 bytes behind them; the first two bad files are made from
    // this one by a single change.
    std::vector<uint8_t> ok = Header(2, 2, 24, 0, 0, 54);
    ok.resize(54 + 16);
    std::vector<uint8_t> notBmp = ok;
    notBmp[0] = 'P';
    std::vector<uint8_t> cut = ok;
    // Leaves 6 of the 16 pixel bytes.
    cut.resize(60);
    std::vector<uint8_t> huge = Header(60000, 60000, 24, 0, 0, 54);  // 10 GB claimed
    huge.resize(100);
    // The pixel data would begin at byte 20, inside the headers.
    std::vector<uint8_t> badOffset = Header(2, 2, 24, 0, 0, 20);
    badOffset.resize(80);
    std::vector<uint8_t> core = Header(2, 2, 24, 0, 0, 26, 12);  // the old 12-byte header
    core.resize(80);
    std::vector<uint8_t> wide = Header(-4, 2, 8, 0, 0, 1078);
    wide.resize(1200);
    // The unsupported files named sixteen and rle consist of headers alone, yet they must give the
    // format text. The format is therefore judged before missing data counts as damage.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;  // %s: the file name
    } cases[] = {
        {"notbmp.bmp", notBmp, "%s is not a BMP-file\n"},
        {"tiny.bmp", {'B'}, "%s is not a BMP-file\n"},
        {"sixteen.bmp", Header(2, 2, 16, 0, 0, 54), "Format of BMP-file %s not supported\n"},
        {"rle.bmp", Header(2, 2, 8, 1, 0, 1078), "Format of BMP-file %s not supported\n"},
        {"core.bmp", core, "Format of BMP-file %s not supported\n"},
        {"cut.bmp", cut, "BMP-file %s is damaged\n"},
        {"huge.bmp", huge, "BMP-file %s is damaged\n"},
        {"offset.bmp", badOffset, "BMP-file %s is damaged\n"},
        {"negative.bmp", wide, "BMP-file %s is damaged\n"},
    };
    for (const Case& c : cases) {
        PutBytes(Path(c.name), c.bytes);
        yBitmap* b;
        // Removes the text of the previous case, so that a refusal without a message of its own
        // cannot pass.
        ClearError();
        EXPECT_FALSE(Load(Path(c.name), &b)) << c.name;
        char want[512];
        std::snprintf(want, sizeof want, c.error, Path(c.name).c_str());
        EXPECT_STREQ(GetError(), want);
    }
    yBitmap* b;
    EXPECT_FALSE(Load(Path("missing.bmp"), &b));
    EXPECT_NE(GetError(), nullptr);
    int w, h, bits;
    // The function that reads the headers alone refuses a wrong signature too.
    EXPECT_FALSE(ReadBMPInfo(&w, &h, &bits, Path("notbmp.bmp").c_str()));
    // A file that cannot be created is reported, and nothing is left behind.
    yBitmap* small = NewBitmap(1, 1, {0});
    EXPECT_FALSE(WriteBMP24(Path("no/such/folder.bmp").c_str(), small));
}

// The writers go through the shared writer (yWholeFile): a device at the
// picture's place is written and stays; a picture that does not fit the
// disk keeps the old one, and no temporary file is left.
TEST_F(BMPFiles, FailedWritesKeepWhatWasThere)
{
#ifdef _WIN32
    GTEST_SKIP() << "full disks and device nodes are made on Linux only";
#else
    yBitmap* small = NewBitmap(2, 2, {1, 2, 3, 4});
    std::string why;
    if (!MakeFullDevice(Path("full"), &why))
        SKIP_UNLESS_REQUIRED() << why;
    EXPECT_FALSE(WriteBMP24(Path("full").c_str(), small));
    EXPECT_EQ(std::string(GetError()),
              "can not write to " + Path("full") + " (No space left on device)\n");
    struct stat st;
    // Looks at the path itself and does not follow a link, so a writer that had replaced the
    // device with another file would be noticed.
    ASSERT_EQ(lstat(Path("full").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));

    yTestMount disk;
    if (!disk.Mount(Path("disk"), 64 * 1024, &why))
        SKIP_UNLESS_REQUIRED() << why;
    const std::string picture = Path("disk/view.bmp");
    // A picture of 2 x 2 pixels takes 1086 bytes and fits the disk. A null palette is accepted
    // here.
    ASSERT_TRUE(WriteBMP8(picture.c_str(), nullptr, small)) << GetError();
    const std::vector<uint8_t> old = FileBytes(picture);
    // 200 * 200 * 3 + 54 is 120054 bytes, nearly twice the 64 KiB of the disk, so the write has to
    // fail on the way.
    yBitmap* big = NewBitmap(200, 200, std::vector<uint16_t>(200 * 200, 0x1234));
    EXPECT_FALSE(WriteBMP24(picture.c_str(), big));
    EXPECT_EQ(std::string(GetError()),
              "can not write to " + picture + " (No space left on device)\n");
    EXPECT_EQ(FileBytes(picture), old);
    yDirectory listing;
    ASSERT_TRUE(listing.Read(Path("disk").c_str(), false));
    ASSERT_NE(listing.entries.first, nullptr);
    EXPECT_STREQ(listing.entries.first->name, "view.bmp");
    // First and last being the same entry means that the folder holds the picture and nothing
    // else, so no partly written file has stayed.
    EXPECT_EQ(listing.entries.first, listing.entries.last);
#endif
}

bool HaveImageMagick()
{
    return access("/usr/bin/convert", X_OK) == 0;
}

int Shell(const std::string& command)
{
    // Returns 0 when the command succeeded. Its error output is dropped, so a failing test shows
    // the status alone.
    return std::system((command + " 2>/dev/null").c_str());
}

TEST_F(BMPFiles, ImageMagickReadsOurFiles)
{
#ifdef _WIN32
    GTEST_SKIP() << "runs ImageMagick, a host program";
#endif
    if (!HaveImageMagick())
        SKIP_UNLESS_REQUIRED() << "ImageMagick's convert is not installed";
    // Seven pixels take 21 bytes in a row, so the reader has to skip three bytes of padding as
    // well.
    std::vector<uint16_t> pixels(7 * 5);
    // The largest value is 34 * 1871 + 13 = 63627, so nothing wraps at 16 bits and the 35 pixels
    // are all different.
    for (int i = 0; i < 35; i++)
        pixels[i] = static_cast<uint16_t>(i * 1871 + 13);
    yBitmap* b = NewBitmap(7, 5, pixels);
    ASSERT_TRUE(WriteBMP24(Path("ours.bmp").c_str(), b));
    // The raw output has three bytes a pixel, no header and no padding, which makes the size check
    // below exact.
    ASSERT_EQ(Shell("convert " + Path("ours.bmp") + " -depth 8 rgb:" + Path("ours.rgb")), 0);
    std::vector<uint8_t> rgb = FileBytes(Path("ours.rgb"));
    ASSERT_EQ(rgb.size(), 35u * 3);
    for (int i = 0; i < 35; i++) {
        yRGBColor c = TestDriver()->PixelToColor(pixels[i]);
        ASSERT_EQ(rgb[3 * i], c.red) << i;  // top row first
        ASSERT_EQ(rgb[3 * i + 1], c.green) << i;
        ASSERT_EQ(rgb[3 * i + 2], c.blue) << i;
    }
}

TEST_F(BMPFiles, WeReadImageMagicksFilesOfEachDepth)
{
#ifdef _WIN32
    GTEST_SKIP() << "runs ImageMagick, a host program";
#endif
    if (!HaveImageMagick())
        SKIP_UNLESS_REQUIRED() << "ImageMagick's convert is not installed";
    struct Case {
        int colours, bits;
        const char* options;
    } cases[] = {{2, 1, "-type Palette"},
                 {16, 4, "-type Palette"},
                 {256, 8, "-type Palette"},
                 {5, 24, "-type TrueColor"}};
    for (const Case& c : cases) {
        // A width of 19 needs padding at each depth: rows of 3, 10, 19 and 57 bytes grow to 4, 12,
        // 20 and 60.
        const int w = 19, h = 6;
        std::vector<uint8_t> ppm;
        std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
        ppm.assign(head.begin(), head.end());
        std::vector<yRGBColor> colours(static_cast<size_t>(w) * h);
        for (int i = 0; i < w * h; i++) {
            // Adding the row number shifts the pattern from row to row, so a reader that mixes up
            // rows gets wrong pixels.
            int k = (i * 37 + i / w) % c.colours;
            // Green alone already differs for each k, so two colour numbers never give the same
            // colour.
            colours[i] = yRGBColor{static_cast<uint8_t>(k * 97), static_cast<uint8_t>(255 - k),
                                   static_cast<uint8_t>(k * 13 + (c.colours == 2 ? 200 : 0)), 255};
            ppm.push_back(colours[i].red);
            ppm.push_back(colours[i].green);
            ppm.push_back(colours[i].blue);
        }
        std::string base = Path(("im" + std::to_string(c.bits)).c_str());
        PutBytes(base + ".ppm", ppm);
        ASSERT_EQ(Shell("convert " + base + ".ppm " + c.options + " -compress None BMP3:" + base +
                        ".bmp"),
                  0);
        int fw, fh, bits;
        ASSERT_TRUE(ReadBMPInfo(&fw, &fh, &bits, (base + ".bmp").c_str())) << GetError();
        // Confirms that the file really has the depth this case is meant to cover, before its
        // pixels are compared.
        EXPECT_EQ(bits, c.bits);
        yBitmap* b;
        ASSERT_TRUE(Load(base + ".bmp", &b)) << GetError();
        ASSERT_EQ(b->GetWidth(), w);
        ASSERT_EQ(b->GetHeight(), h);
        // The expected colour goes through the driver as well, because its pixels drop the low
        // bits of each channel.
        for (int i = 0; i < w * h; i++)
            ASSERT_EQ(b->GetPixel(i % w, i / w), TestDriver()->ColorToPixel(&colours[i]))
                << c.bits << " bits, pixel " << i;
    }
    // ImageMagick's run-length files are refused, not misread.
    ASSERT_EQ(Shell("convert " + Path("im8.ppm") +
                    " -type Palette -compress RLE BMP3:" + Path("rle.bmp")),
              0);
    yBitmap* b;
    EXPECT_FALSE(Load(Path("rle.bmp"), &b));
}

}  // namespace
