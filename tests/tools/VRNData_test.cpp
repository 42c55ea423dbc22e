/*
 * Runs the data builder and the dump tool on real and on damaged content and compares the files,
 * the printed text and the exit status with what is expected. Whole builds go through the command
 * line, each into its own result and staging folders inside the test's temporary folder. Tests
 * that need records of their own choosing drive a VRNDataBuilder directly: they open a file, add
 * records and call Finish, which validates and writes. The tests of mistakes copy the content
 * folder, change one text file and build from the copy, so the real sources stay as they are.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine3d/yEngineTypes.h"
#include "lib/base/yError.h"
#include "lib/dev/ySound.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yFontSB.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/yTempFolder.h"
#include "tools/VRNDataBuilder.h"

namespace {

// GetError may return null, from which a std::string must not be made.
std::string Err()
{
    return GetError() ? GetError() : "";
}

// A file that cannot be opened reads as empty, so two missing files would compare equal. The tests
// therefore compare the sets of file names before the contents.
std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

// Names that start with a dot are skipped, "." and ".." among them. A folder that does not exist
// gives the empty set, just like an empty one.
std::set<std::string> FilesIn(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.')
                names.insert(e->d_name);
        }
        closedir(d);
    }
    return names;
}

// Runs a command; its exit status, with standard output and error in *out.
int RunCommand(const std::string& command, const std::string& outFile, std::string* out)
{
    // The output redirection has to come before 2>&1, or standard error would not follow it into
    // the file. system() waits for the command, so the file is complete when it is read.
    int status = system((command + " >" + outFile + " 2>&1").c_str());
    *out = ReadText(outFile);
    // system() returns a wait status, not the exit code itself; -1 stands for a shell that did not
    // exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts line ends, so a last line without one is left out: "a\nb" gives 1. For text that ends in
// a newline the result is the number of its last line.
int CountLines(const std::string& text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// Names that a build must produce at least; further files, such as the levels, are allowed.
const char* const kFiles[] = {"vrn16.yrc",   "vrnga16.yrc", "vrnc816.yrc", "vrn9616.yrc",
                              "vrn8516.yrc", "vrn6416.yrc", "vrn3416.yrc", "vrn3216.yrc"};
// The order matters: the checks below take indices 0 to 2 as menu fonts, 3 to 5 as dashboard
// fonts, and address 3, 4 and 5 directly.
const char* const kFonts[] = {"font_n_",  "font_a_",      "font_d_",
                              "font_db_", "font_dbdigi_", "font_dblcd_"};

class DataBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Made());
        dir = temp.Path();
    }
    // vrnbuild from a source folder into res/staging folders under dir.
    int Build(const std::string& data, const std::string& res, std::string* out)
    {
        // The result folder's name also makes the staging folder's, so builds under different
        // names do not mix. out.txt is shared and overwritten by each run, its text having been
        // copied to *out.
        return RunCommand(std::string(VRNBUILD) + " --data " + data + " --res " + dir + "/" + res +
                              " --staging " + dir + "/" + res + "-staging",
                          dir + "/out.txt", out);
    }
    yTempFolder temp;  // removed with everything in it when the test ends
    std::string dir;
};

// Two builds give the same bytes; the files hold the six fonts, loaded as
// start-up loads them (main file first, same manager, no sound driver).
TEST_F(DataBuild, BuildsTheSameValidFontFilesEveryTime)
{
    std::string out;
    ASSERT_EQ(Build(VARNELO_DATA_DIR, "a", &out), 0) << out;
    ASSERT_EQ(Build(VARNELO_DATA_DIR, "b", &out), 0) << out;
    const std::set<std::string> built = FilesIn(dir + "/a");
    for (const char* name : kFiles)
        EXPECT_EQ(built.count(name), 1u) << name;
    EXPECT_EQ(FilesIn(dir + "/b"), built);
    // A finished build leaves nothing behind in staging.
    EXPECT_TRUE(FilesIn(dir + "/a-staging").empty());
    for (const std::string& name : built)
        EXPECT_EQ(ReadText(dir + "/a/" + name), ReadText(dir + "/b/" + name)) << name;

    yGraphics16 graphics;
    InstallEngineTypes();  // the main file holds the cars' scene objects
    struct SizeFile {
        const char* name;
        int menuHeight;
        int dashHeight;
    } sizes[] = {{"vrnga16.yrc", 39, 28}, {"vrnc816.yrc", 32, 22}, {"vrn9616.yrc", 24, 17},
                 {"vrn8516.yrc", 20, 14}, {"vrn6416.yrc", 15, 11}, {"vrn3416.yrc", 16, 11},
                 {"vrn3216.yrc", 7, 8}};
    for (const SizeFile& size : sizes) {
        SCOPED_TRACE(size.name);
        yResManager* m;
        // A new manager for each size, because the size files define fonts under the same names
        // and two of them in one manager would clash.
        ASSERT_TRUE(CreateResManager(&m, &graphics, nullptr));
        ASSERT_TRUE(m->LoadResFile((dir + "/a/vrn16.yrc").c_str(), nullptr)) << Err();
        ASSERT_TRUE(m->LoadResFile((dir + "/a/" + size.name).c_str(), nullptr)) << Err();
        yFontSB fonts[6];
        for (int i = 0; i < 6; i++) {
            fonts[i].Create(m, kFonts[i], yFontSB::kOpaque, 0, 0);
            EXPECT_EQ(fonts[i].Height(), i < 3 ? size.menuHeight : size.dashHeight) << kFonts[i];
            EXPECT_GT(fonts[i].CharWidth('8'), 0) << kFonts[i];
        }
        for (int i = 0; i < 3; i++) {
            for (int code : {int('A'), int('z'), 0xe4, 0xdf, 0x80, 0x81, 0x82, 0x83})
                EXPECT_GT(fonts[i].CharWidth(uint8_t(code)), 0) << kFonts[i] << " " << code;
        }
        // Menu fonts: every glyph of the text set but the flags in one cell,
        // its ink centred; the macron a bar across the cell at the cap line.
        for (int i = 0; i < 3; i++) {
            // The width of '0' is the measure that the other glyphs of the font must match.
            const int cell = fonts[i].CharWidth('0');
            // Codes 0x80 and 0x81 are left out: above they need only some width, not the common
            // cell.
            std::vector<int> codes = {0x82, 0x83, 169, 0xaf, 196, 214, 220, 223, 228, 246, 252};
            for (int code = 32; code <= 126; code++)
                codes.push_back(code);
            for (int code : codes) {
                SCOPED_TRACE(std::string(kFonts[i]) + " " + std::to_string(code));
                yBitmap* glyph = fonts[i].GetGlyph(uint8_t(code));
                ASSERT_TRUE(glyph);
                EXPECT_EQ(glyph->GetWidth(), cell);
                yRGBColor face = {144, 144, 218, 255};  // the menu fonts' paper
                // Converted by the driver, so that the colour is compared in the same pixel format
                // that GetPixel returns.
                const uint32_t paper = graphics.ColorToPixel(&face);
                // Starts as an inside-out box that the first ink pixel turns round. right and
                // bottom are one past the ink, and a blank glyph such as the space keeps right
                // below left.
                int left = cell, right = 0, top = glyph->GetHeight(), bottom = 0;
                for (int y = 0; y < glyph->GetHeight(); y++) {
                    for (int x = 0; x < cell; x++) {
                        if (glyph->GetPixel(x, y) != paper) {
                            left = std::min(left, x);
                            right = std::max(right, x + 1);
                            top = std::min(top, y);
                            bottom = std::max(bottom, y + 1);
                        }
                    }
                }
                if (right > left) {
                    // The margins may differ by one pixel, since an odd remainder cannot be split
                    // evenly. In a cell of 20 with ink in columns 3 to 15, left is 3 and right 16,
                    // so the margins are 3 and 4 and the glyph passes.
                    EXPECT_LE(std::abs(left - (cell - right)), 1) << left << " " << right;
                }
                if (code == 0xaf) {
                    EXPECT_EQ(left, 0);
                    EXPECT_EQ(right, cell);
                    // For a menu height of 39 the bar must start at row 2 or above, reach past row
                    // 1 and end by row 8. For a height of 7 the limits are 0 and 1, so it is
                    // exactly the top row.
                    EXPECT_LE(top, size.menuHeight / 16);
                    EXPECT_GT(bottom, size.menuHeight / 16);
                    EXPECT_LE(bottom, size.menuHeight / 4);
                }
            }
        }
        for (int code : {int('R'), int('N'), int('1'), 123, 124, 125})
            EXPECT_GT(fonts[3].CharWidth(uint8_t(code)), 0) << code;
        // Digit fonts: one cell width, the blank included; the keyed one
        // paints its whole cell (no black, which the key would leave out).
        for (int i = 4; i < 6; i++) {
            // With equal widths, the blank's included, a number keeps its place when its digits
            // change or a leading one is left empty.
            for (int code : {' ', '0', '1', '7'})
                EXPECT_EQ(fonts[i].CharWidth(uint8_t(code)), fonts[i].CharWidth('8'))
                    << kFonts[i] << code;
        }
        int black = 0, inked = 0;
        for (int code = 0; code < 256; code++) {
            for (int f : {3, 4}) {
                // The loop over all 256 codes also meets those the font has no glyph for; the null
                // test in the row loop skips them.
                yBitmap* glyph = fonts[f].GetGlyph(uint8_t(code));
                for (int y = 0; glyph && y < glyph->GetHeight(); y++) {
                    for (int x = 0; x < glyph->GetWidth(); x++) {
                        uint32_t p = glyph->GetPixel(x, y);
                        // Pixel value 0 is black. Font 4 must not contain it at all, while font 3
                        // needs at least one other pixel or it would show nothing.
                        black += f == 4 && p == 0;
                        inked += f == 3 && p != 0;
                    }
                }
            }
        }
        EXPECT_EQ(black, 0);
        EXPECT_GT(inked, 0);
        // Must come before the count below, since a font in use holds references to its glyphs.
        for (yFontSB& font : fonts)
            font.Done();
        // Only the references the file's own records hold are left.
        std::map<yRes*, int> held;
        // Counts for each resource how many reference fields point at it. The callback captures
        // nothing and gets the map through its void pointer.
        for (yRes* r = m->resources.first; r; r = r->next)
            r->EnumRefs([](yRes** field, const char*,
                           void* c) { (*static_cast<std::map<yRes*, int>*>(c))[*field]++; },
                        &held);
        // A resource that no record refers to gets 0 from the map's operator[] and must then have
        // a count of 0 too. A higher count means that a font kept a reference.
        for (yRes* r = m->resources.first; r; r = r->next)
            EXPECT_EQ(r->refcount, held[r]) << r->name;
        m->Done();
        delete m;
    }
}

// The dump tool reads every type as the library does, one line a record.
TEST_F(DataBuild, DumpListsEveryRecord)
{
    VRNDataBuilder builder;
    ASSERT_TRUE(builder.Init(dir + "/res", dir + "/staging")) << Err();
    VRNDataFile* file = builder.NewFile("all.yrc", true);
    ASSERT_NE(file, nullptr) << Err();
    auto* number = new yResLong;
    number->value = -7;
    // The third argument shows up as the word "keep" in the dumped line.
    ASSERT_TRUE(file->Add(number, "number", true));
    auto* text = new yResString;
    // A quote, a line end and a byte outside ASCII, each of which the dump has to escape to keep
    // the record on one line.
    snprintf(text->text, sizeof text->text, "Zeile \"eins\"\n\xe4");
    ASSERT_TRUE(file->Add(text, "text"));
    auto* pointer = new yResPointer;
    // Looked up among the records already in the file, so "number" has to be added first.
    pointer->target = file->GetManager()->FindResAny("number");
    ASSERT_TRUE(file->Add(pointer, "pointer"));
    auto* color = new yResColor;
    // The dump prints the lowest byte first: 0x10, 0x20, 0x30, 0xff become 16 32 48 255.
    color->value = 0xff302010u;
    ASSERT_TRUE(file->Add(color, "color"));
    auto* glyph = new yResBitmapTransp;
    ASSERT_TRUE(glyph->Create(file->GetFile(), "glyph", 3, 2));
    const uint16_t glyphPixels[2][3] = {{0x0000, 0xf81f, 0x07e0}, {0x001f, 0xffff, 0x1234}};
    // The dump's fingerprint: 32-bit FNV-1a over each pixel's four bytes
    // (little-endian), row by row from the top.
    uint32_t glyphHash = 2166136261u;
    // One loop sets the pixels and hashes them, so the expected fingerprint cannot drift from the
    // picture.
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 3; x++) {
            glyph->bitmap->SetPixel(x, y, glyphPixels[y][x]);
            // The upper two bytes of a 16-bit colour are zero but are hashed as well; each still
            // multiplies the hash, so leaving them out would change the result. The product is
            // meant to wrap at 32 bits.
            for (int i = 0; i < 4; i++)
                glyphHash =
                    (glyphHash ^ ((uint32_t(glyphPixels[y][x]) >> (8 * i)) & 0xff)) * 16777619u;
        }
    }
    char glyphText[64];
    snprintf(glyphText, sizeof glyphText, "bitmap_transp glyph 3x2 #%08x key 0xf81f", glyphHash);
    glyph->hasKey = 1;
    glyph->key = 0xf81f;
    auto* material = new yResTexture;
    material->color = 0x07e0;
    material->blended = 1;
    material->blendPercent = 50.0f;
    material->grip = 0.5f;
    material->rollingResistance = 0.25f;
    ASSERT_TRUE(file->Add(material, "material"));
    auto* sample = new yResSound;
    // With no frames there is nothing to hash, so the fingerprint stays at its start value
    // 2166136261, which is 0x811c9dc5. The empty palette below gives the same.
    ASSERT_TRUE(sample->Create(file->GetFile(), "sample", false, 0, 1.0f, 22050.0f));
    auto* palette = new yResPalette;
    ASSERT_TRUE(palette->Create(file->GetFile(), "palette", 0));
    auto* attribute = new ySegAttribute;
    attribute->mapColor = 0x001f;
    attribute->mapLevel = 2;
    attribute->flag = 1;
    attribute->value = 1;
    ASSERT_TRUE(file->Add(attribute, "water"));
    auto* fraction = new yResFloat;
    // No float is exactly 0.1; the dump shows nine significant digits, 0.100000001, which are
    // enough to tell any two floats apart.
    fraction->value = 0.1f;
    ASSERT_TRUE(file->Add(fraction, "fraction"));
    // Writes the file, which the dump tool then reads as a separate process.
    ASSERT_TRUE(builder.Finish()) << Err();

    std::string out;
    ASSERT_EQ(RunCommand(std::string(VRNDUMP) + " " + dir + "/res/all.yrc", dir + "/out.txt", &out),
              0)
        << out;
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> got;
    while (std::getline(lines, line))
        got.push_back(line);
    // The records come in the order they were added, after one line for the file. The lists are
    // compared whole, so a missing, extra or misplaced line fails as well.
    const std::vector<std::string> expected = {
        "file " + dir + "/res/all.yrc",
        "long number keep -7",
        "string text \"Zeile \\\"eins\\\"\\x0a\\xe4\"",
        "pointer pointer -> number",
        "color color 16 32 48 255",
        glyphText,
        "texture material no bitmap colour 0x07e0 blended 50% grip 0.5 rolling 0.25",
        "sound sample mono 0 frames a 1 b 22050 #811c9dc5",
        "palette palette 0 colours #811c9dc5",
        "segattribute water map 0x001f level 2 flag 0x01 value 0x00000001",
        "float fraction 0.100000001",
    };
    EXPECT_EQ(got, expected);

    ASSERT_EQ(
        RunCommand(std::string(VRNDUMP) + " " + dir + "/res/none.yrc", dir + "/out.txt", &out), 1);
    EXPECT_EQ(out, "vrndump: can not open " + dir + "/res/none.yrc (No such file or directory)\n");
}

// A mistake in a content source stops the build with the file, the line and
// the reason; the resource folder keeps what it held and nothing is staged.
TEST_F(DataBuild, MistakesStopTheBuildAndWriteNothing)
{
    std::string out;
    ASSERT_EQ(Build(VARNELO_DATA_DIR, "res", &out), 0) << out;
    const std::set<std::string> built = FilesIn(dir + "/res");
    // Contents in the order of the set built; the loop after each failed build walks the same set,
    // so its index finds the matching entry.
    std::vector<std::string> before;
    for (const std::string& name : built)
        before.push_back(ReadText(dir + "/res/" + name));

    const std::string data = dir + "/data";
    struct Case {
        const char* source;
        // May hold several lines, of which the last is the one at fault: "long twice 1" is
        // accepted and the second definition is reported.
        std::string lines;
        std::string error;  // after "<file>:<line of the last added line>: ", or whole
    } cases[] = {
        {"main.txt", "long vrnlevelcount 1.5", "'1.5' is not a whole number"},
        {"main.txt", "bogus thing 1", "unknown record type 'bogus'"},
        {"main.txt", "long twice 1\nlong twice 2", "double defined resource: twice"},
        {"lake.txt",
         "obj_seg_flat_poly crossing roadattr 1000 1 1 - 0 0 1 0 1 1 0 1 | roadmat 0 1 0 0 64 0 0 "
         "1 2 3",
         "double defined resource: crossing"},
        {"main.txt", "string long " + std::string(255, 'x'),
         "text of long has 255 characters, at most 254 fit"},
        {"main.txt", "long Upper 1", "name 'Upper' may hold only a-z, 0-9 and '_'"},
        {"main.txt", "pointer p absent", "pointer p names absent, which is not defined before it"},
        {"main.txt", "color c 255 0", "'color' needs 1 more word(s)"},
        {"fonts.txt", "font font_x_ dash dial keyed ink 0 0 0 paper 0 0 0",
         "the ink of keyed font font_x_ is black and would not be drawn"},
        {"fonts.txt", "font font_n_ menu text opaque ink 0 0 0 paper 0 0 0",
         "font font_n_ is defined twice"},
        {"fonts.txt", "size vrn6416.yrc 16 1.0 2.0 2.0 11 1.0 1.2 1.2",
         "resource file vrn6416.yrc is built twice"},
        {"main.txt", "file Extra.yrc",
         "resource file name Extra.yrc is not lower-case letters, digits and '_' with .yrc or "
         ".yrb"},
        {"icons.txt", "icon demo16.yrc 0 0 1000 100 100 0",
         "demo16.yrc is no level of the main file"},
        {"icons.txt", "icon meadow16.yrc 0 0 1000 100 100 0",
         "level 1 (meadow16.yrc) has an icon already"},
        {"icons.txt", "icon lakeside16.yrc 0 0 1000 100 100 0 glow 2",
         "unknown icon option 'glow'"},
        {"icons.txt", "icons vrnlevels.yrc vrn16.yrc",
         "icon file vrnlevels.yrc is not named vrnli<colour>.yrc"},
        // Found by validation, after every file was written.
        {"main.txt", "long font_n_41 1",
         "!validating vrnga16.yrc: double defined resource: font_n_41"},
        {"main.txt", "expect nothere long",
         "!validating vrn16.yrc: resource nothere of type long not present"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.substr(0, 60));
        // Each case starts from a clean copy, without the mistake of the one before. The old
        // folder has to go first, because cp -r into an existing folder would put the copy inside
        // it.
        ASSERT_EQ(
            system(
                ("rm -rf '" + data + "' && cp -r '" VARNELO_DATA_DIR "' '" + data + "'").c_str()),
            0);
        const std::string path = data + "/" + c.source;
        // The added lines rely on the source ending in a newline; otherwise the first would be
        // joined to its last line.
        std::string text = ReadText(path) + c.lines + "\n";
        WriteText(path, text);
        EXPECT_EQ(Build(data, "res", &out), 1);
        // A leading '!' marks a message without file and line. Otherwise the line is that of the
        // last one added: 10 lines in the source and two more give 12.
        std::string expected = c.error[0] == '!'
                                   ? c.error.substr(1)
                                   : path + ":" + std::to_string(CountLines(text)) + ": " + c.error;
        // The whole output is compared, so a second message after the first mistake would fail the
        // case.
        EXPECT_EQ(out, "vrnbuild: " + expected + "\n");
        // Every case builds into the folder that the good build filled, so neither the names nor
        // the bytes there may change.
        EXPECT_EQ(FilesIn(dir + "/res"), built);
        size_t i = 0;
        for (const std::string& name : built)
            EXPECT_EQ(ReadText(dir + "/res/" + name), before[i++]) << name;
        EXPECT_TRUE(FilesIn(dir + "/res-staging").empty());
    }
}

// Every level of the main file needs its icon line: one left out stops the
// build at the icons line.
TEST_F(DataBuild, ALevelWithoutAnIconStopsTheBuild)
{
    const std::string data = dir + "/data";
    ASSERT_EQ(system(("cp -r '" VARNELO_DATA_DIR "' '" + data + "'").c_str()), 0);
    const std::string path = data + "/icons.txt";
    std::string text = ReadText(path);
    const size_t at = text.find("icon grandtour16.yrc");
    // Needed before the erase, which throws when given npos as its position.
    ASSERT_NE(at, std::string::npos);
    // Takes the newline along, so that no empty line is left and the lines below move up by one.
    text.erase(at, text.find('\n', at) + 1 - at);
    WriteText(path, text);
    // Counted after the erase, since the builder sees the shortened file. The error belongs to the
    // icons line, not to the place of the removed one: its number is the line ends before it plus
    // one.
    const int line = CountLines(text.substr(0, text.find("icons vrnli16.yrc"))) + 1;
    std::string out;
    EXPECT_EQ(Build(data, "res", &out), 1);
    EXPECT_EQ(out, "vrnbuild: " + path + ":" + std::to_string(line) +
                       ": level 6 (grandtour16.yrc) has no icon line\n");
    EXPECT_TRUE(FilesIn(dir + "/res").empty());
}

// Files are loaded with exactly the drivers the game uses for them: a sound
// in a file that the game loads without a sound driver fails the build.
TEST_F(DataBuild, ValidationUsesTheGamesDrivers)
{
    VRNDataBuilder builder;
    ASSERT_TRUE(builder.Init(dir + "/res", dir + "/staging")) << Err();
    VRNDataFile* file = builder.NewFile("icons.yrc", true);
    ASSERT_NE(file, nullptr);
    auto* sample = new yResSound;
    ASSERT_TRUE(sample->Create(file->GetFile(), "beep", false, 4, 0.0f, 11025.0f));
    static_cast<ySound16*>(sample->sound)->Clear();
    // Makes validation load the file without a sound driver, which a sound record does not allow.
    file->withSound = false;
    EXPECT_FALSE(builder.Finish());
    EXPECT_EQ(Err(), "validating icons.yrc: sound beep in " + dir +
                         "/staging/icons.yrc needs a sound driver\n");
    EXPECT_TRUE(FilesIn(dir + "/res").empty());
    EXPECT_TRUE(FilesIn(dir + "/staging").empty());

    // The failed Finish left the records in the builder, so with the driver allowed the same
    // builder can finish and write the file.
    file->withSound = true;
    EXPECT_TRUE(builder.Finish()) << Err();
    EXPECT_EQ(FilesIn(dir + "/res"), std::set<std::string>{"icons.yrc"});
}

}  // namespace
