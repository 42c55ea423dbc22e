// The level icons: the box filter on hand-computed cases, the size table,
// the builder's icon file read through the memory driver, and damaged
// copies of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/screens/VRNLevelIcons.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "tests/support/yGolden.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFiles.h"
#include "tests/support/yTestInput.h"

namespace {

const std::string kIconFile = std::string(VARNELO_RES_DIR) + "/vrnli16.yrc";

class VRNIcons : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(driver.Init()); }
    // The driver's screen size decides the icon size.
    void Screen(int w, int h)
    {
        yRegion* screen = nullptr;
        ASSERT_TRUE(driver.GraphicsOn(&screen, w, h, false, -1, -1, -1, -1));
    }
    yBitmap* Bitmap(int w, int h, const std::vector<uint16_t>& pixels)
    {
        yBitmap* b = nullptr;
        EXPECT_TRUE(driver.CreateBitmap(&b, w, h));
        for (int i = 0; i < w * h && i < int(pixels.size()); ++i)
            b->SetPixel(i % w, i / w, pixels[size_t(i)]);
        bitmaps.push_back(b);
        return b;
    }
    std::vector<uint16_t> Pixels(yBitmap* b)
    {
        std::vector<uint16_t> out;
        for (int y = 0; y < b->GetHeight(); ++y)
            for (int x = 0; x < b->GetWidth(); ++x)
                out.push_back(uint16_t(b->GetPixel(x, y)));
        return out;
    }
    void TearDown() override
    {
        for (yBitmap* b : bitmaps) {
            b->Done();
            delete b;
        }
    }

    yTestInputDriver driver;
    std::vector<yBitmap*> bitmaps;
};

// Each target pixel is the mean of the source under its box, by weights of
// the lines it covers; rounded to the nearest RGB565 step.
TEST_F(VRNIcons, BoxFilterOnHandComputedCases)
{
    const struct {
        const char* name;
        int sw, sh, tw, th;
        std::vector<uint16_t> source, target;
    } cases[] = {
        // 2 x 2 blocks: one red of four gives red 64; white and black give
        // grey 128.
        {"4x4 to 2x2",
         4,
         4,
         2,
         2,
         {0xF800, 0, 0xF800, 0xF800, 0, 0, 0xF800, 0xF800, 0xFFFF, 0, 0x001F, 0x001F, 0, 0xFFFF,
          0x001F, 0x001F},
         {0x4000, 0xF800, 0x8410, 0x001F}},
        // Lines weigh 1 and 1/2: white in the corner counts 1 of 2.25, red
        // in the middle 0.25 in every pixel.
        {"3x3 to 2x2",
         3,
         3,
         2,
         2,
         {0xFFFF, 0, 0, 0, 0xF800, 0, 0, 0, 0},
         {0x8B8E, 0x1800, 0x1800, 0x1800}},
        // Scaled up each target pixel takes one source pixel or two alike;
        // red 255 and 0 weigh 1/3 + 1/3 as floats and round to red 128.
        {"2x2 to 3x3",
         2,
         2,
         3,
         3,
         {0xF800, 0x1800, 0x001F, 0xFFFF},
         {0xF800, 0x8800, 0x1800, 0x8010, 0x8210, 0x8C10, 0x001F, 0x841F, 0xFFFF}},
        {"1x1 to 2x2", 1, 1, 2, 2, {0x1234}, {0x1234, 0x1234, 0x1234, 0x1234}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        yBitmap* source = Bitmap(c.sw, c.sh, c.source);
        yBitmap* target = Bitmap(c.tw, c.th, {});
        ScaleBitmapBox(&driver, source, target);
        EXPECT_EQ(Pixels(target), c.target);
    }
}

TEST_F(VRNIcons, SizeFollowsTheScreen)
{
    const struct {
        int w, h, iw, ih;
    } rows[] = {
        {1600, 1200, 320, 240}, {1600, 1000, 320, 240}, {1600, 999, 256, 192},
        {1280, 1024, 256, 192}, {1024, 768, 192, 144},  {960, 600, 192, 144},
        {800, 600, 160, 120},   {800, 500, 160, 120},   {640, 480, 128, 96},
        {640, 400, 128, 96},    {320, 480, 64, 96},     {639, 400, 64, 96},
        {320, 240, 64, 48},     {1600, 399, 64, 48},
    };
    for (const auto& r : rows) {
        int iw = 0, ih = 0;
        LevelIconSize(r.w, r.h, &iw, &ih);
        EXPECT_EQ(iw, r.iw) << r.w << "x" << r.h;
        EXPECT_EQ(ih, r.ih) << r.w << "x" << r.h;
    }
}

// The builder's file: one icon per level, none alike; a sheet of them at
// 320 x 240 and 64 x 48 is written for a person to look at.
TEST_F(VRNIcons, ReadsTheBuildersIconFile)
{
    for (const auto& size : {std::pair<int, int>{1600, 1200}, {320, 240}}) {
        Screen(size.first, size.second);
        VRNLevelIcons icons;
        ASSERT_TRUE(icons.Create(&driver, nullptr, VARNELO_RES_DIR "/", "16")) << GetError();
        ASSERT_EQ(icons.iconCount, 6);
        const int iw = icons.iconWidth, ih = icons.iconHeight;
        EXPECT_EQ(iw, size.first / 5);
        std::vector<std::vector<uint16_t>> pictures;
        for (int i = 0; i < icons.iconCount; ++i) {
            ASSERT_TRUE(icons.icons[i]);
            EXPECT_EQ(icons.icons[i]->GetWidth(), iw);
            EXPECT_EQ(icons.icons[i]->GetHeight(), ih);
            pictures.push_back(Pixels(icons.icons[i]));
            for (int j = 0; j < i; ++j)
                EXPECT_NE(pictures[size_t(i)], pictures[size_t(j)]) << i << " " << j;
        }
        std::filesystem::create_directories("golden-out");
        // Three to a row with a 4-pixel gap.
        const int sw = 3 * iw + 16, sh = 2 * ih + 12;
        std::vector<uint16_t> sheet(size_t(sw * sh), 0x4208);
        for (int i = 0; i < icons.iconCount; ++i)
            for (int y = 0; y < ih; ++y)
                for (int x = 0; x < iw; ++x)
                    sheet[size_t((4 + (i / 3) * (ih + 4) + y) * sw + 4 + (i % 3) * (iw + 4) + x)] =
                        pictures[size_t(i)][size_t(y * iw + x)];
        EXPECT_FALSE(
            WriteTestPicture("golden-out/level_icons_" + std::to_string(iw), sheet.data(), sw, sh)
                .empty());
    }
}

// Damaged copies fail with the manager's or the count's text; nothing is
// kept (the sanitizer build sees leaks).
TEST_F(VRNIcons, DamagedFilesFailWithTheirText)
{
    Screen(640, 480);
    const std::vector<uint8_t> good = FileBytes(kIconFile);
    ASSERT_FALSE(good.empty());
    yTempFolder temp;
    ASSERT_TRUE(temp.Made());
    const std::string dir = temp.Path() + "/", path = temp.At("vrnli16.yrc");
    // Changes the copy's records in memory and saves it again.
    auto edit = [&](auto change) {
        PutBytes(path, good);
        yResManager* manager = nullptr;
        yResFile* file = nullptr;
        ASSERT_TRUE(CreateResManager(&manager, &driver, nullptr));
        ASSERT_TRUE(manager->LoadResFile(path.c_str(), &file)) << GetError();
        change(manager);
        ASSERT_TRUE(manager->SaveResFile(file, 2)) << GetError();
        manager->Done();
        delete manager;
    };
    auto expectFailure = [&](const std::string& text) {
        VRNLevelIcons icons;
        EXPECT_FALSE(icons.Create(&driver, nullptr, dir.c_str(), "16"));
        EXPECT_EQ(GetError() ? std::string(GetError()) : "", text);
        EXPECT_EQ(icons.iconCount, 0);
        EXPECT_EQ(icons.icons, nullptr);
    };
    auto setCount = [](int32_t value) {
        return [value](yResManager* m) {
            yRes* count = m->FindRes("vrnlicount", "long");
            ASSERT_TRUE(count);
            static_cast<yResLong*>(count)->value = value;
            count->refcount--;
        };
    };

    // Missing.
    {
        VRNLevelIcons icons;
        EXPECT_FALSE(icons.Create(&driver, nullptr, dir.c_str(), "16"));
        ASSERT_TRUE(GetError());
        EXPECT_NE(std::string(GetError()).find("vrnli16"), std::string::npos) << GetError();
    }
    // Cut short: the manager's text, whatever it is.
    PutBytes(path, std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)));
    {
        VRNLevelIcons icons;
        EXPECT_FALSE(icons.Create(&driver, nullptr, dir.c_str(), "16"));
        EXPECT_TRUE(GetError() && *GetError());
        EXPECT_EQ(icons.icons, nullptr);
    }
    edit(setCount(-1));
    expectFailure("level icon count -1 in " + path + " outside 0..255\n");
    edit(setCount(256));
    expectFailure("level icon count 256 in " + path + " outside 0..255\n");
    // A picture missing after some were made.
    edit([](yResManager* m) {
        yRes* picture = m->FindRes("vrnli4", "bitmap");
        ASSERT_TRUE(picture);
        picture->SetName("gone");
        picture->refcount--;
    });
    expectFailure("resource vrnli4 of type bitmap not present\n");
    // More icons than the file holds.
    edit(setCount(7));
    expectFailure("resource vrnli7 of type bitmap not present\n");
    // No icons at all is a valid file.
    edit(setCount(0));
    VRNLevelIcons none;
    EXPECT_TRUE(none.Create(&driver, nullptr, dir.c_str(), "16")) << GetError();
    EXPECT_EQ(none.iconCount, 0);
}

}  // namespace
