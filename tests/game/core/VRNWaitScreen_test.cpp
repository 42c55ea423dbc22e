// The level-loading screen on the memory driver with the plain look and
// the block font: the bar's measures and pixels, progress from real file
// reads through the hook, and the hook's removal on every way out.
#include "game/core/VRNWaitScreen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "lib/base/yError.h"
#include "lib/base/yLanguage.h"
#include "lib/base/yStream.h"
#include "lib/gui/yBackgroundWindow.h"
#include "lib/gui/yToolsLookBad.h"
#include "tests/support/yGolden.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestFont.h"

namespace {

// The 16-bit screen values of a lit and an unlit segment. BarMeasuresFollowTheScreen ties them to
// the bar's own litPixel and unlitPixel, the other tests look for them on the screen.
constexpr uint16_t kLit = 0xFFF5, kUnlit = 0x8417;

// Holds what a wait screen draws with. The members outlive a screen that is local to a test body,
// and look is destroyed before the font and driver it was given.
class WaitScreen : public ::testing::Test {
protected:
    void Open(int w, int h, float aspect = 1.0f)
    {
        width = w;
        ASSERT_TRUE(driver.Init());
        yRegion* screen;
        ASSERT_TRUE(driver.GraphicsOn(&screen, w, h, false, -1, -1, -1, -1));
        driver.SetPixelAspect(aspect);
        ASSERT_TRUE(look.Init(0x0000, 0xC618, &font, &driver)) << GetError();
        ASSERT_TRUE(temp.Made());
    }
    // Runs after the test body has returned, so its local screens are gone by then and must have
    // taken the hook with them. The language is global and PicturesInBothLanguages ends in German,
    // hence the reset.
    void TearDown() override
    {
        SetLanguage(0);
        EXPECT_EQ(ReadProgressHook, nullptr);
    }

    std::string File(uint32_t bytes)
    {
        const std::string path = temp.At("level" + std::to_string(bytes) + ".yrc");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. The name comes from the size: asking for the same size again
        // rewrites the same file.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }
    // Uses width as the row length, so it holds only after Open and only for the fixture's driver.
    uint16_t At(int x, int y) const { return driver.GetScreenPixels()[y * width + x]; }
    // The screen pixel inside segment i of the screen's bar.
    uint16_t Segment(const VRNWaitScreen& s, int i) const
    {
        const VRNLoadLevelBar* bar = s.window->bar;
        // Adds up window, bar, client area and segment offsets, then goes one pixel inside. With
        // unitX 2 and segmentWidth 4, segment 2 starts at 2 + 2 * 6 = 14 in the client area and is
        // sampled at 15.
        return At(s.window->GetX1() + bar->GetX1() + bar->clientX + bar->unitX +
                      i * (bar->unitX + bar->segmentWidth) + 1,
                  s.window->GetY1() + bar->GetY1() + bar->clientY + bar->unitY + 1);
    }
    int LitSegments(const VRNWaitScreen& s) const
    {
        int lit = 0;
        for (int i = 0; i < s.window->bar->count; i++) {
            // A sample that hits a gap or a border has neither colour and fails here, rather than
            // passing as unlit.
            const uint16_t p = Segment(s, i);
            EXPECT_TRUE(p == kLit || p == kUnlit) << i << ": " << std::hex << p;
            lit += p == kLit;
        }
        return lit;
    }
    // Reads the whole file as a level load does.
    void ReadAll(const std::string& path)
    {
        yInputFile in;
        ASSERT_TRUE(in.Open(path.c_str(), 4096)) << GetError();
        char buf[1000];
        // A short read ends the loop. A file of 100000 bytes gives 100 full reads and then one of
        // nothing.
        while (in.Read(buf, sizeof buf) == sizeof buf) {
        }
        in.Done();
    }

    yGraphics16Mem driver;
    yTestFont font;
    yToolsLookBad look;
    yTempFolder temp;
    int width = 0;
};

TEST_F(WaitScreen, BarMeasuresFollowTheScreen)
{
    struct Case {
        int w, h;
        float aspect;
        int unitX, unitY, count, clientW, clientH;
    };
    // The client area is count segments with a gap of one unit before, between and after them: 53
    // * (2 + 4) + 2 = 320 wide and 2 + 14 + 2 = 18 high at 640 x 480. The aspect changes unitY
    // alone: 0.5 turns 2 into 4, and 3.0 still leaves 1, not 0.
    const Case cases[] = {
        {640, 480, 1.0f, 2, 2, 53, 320, 18}, {320, 240, 1.0f, 1, 1, 53, 160, 9},
        {300, 200, 1.0f, 1, 1, 50, 151, 9},  {200, 150, 3.0f, 1, 1, 33, 100, 9},
        {640, 400, 0.5f, 2, 4, 53, 320, 36}, {1024, 768, 1.0f, 3, 3, 56, 507, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        yGraphics16Mem mem;
        ASSERT_TRUE(mem.Init());
        yRegion* screen;
        ASSERT_TRUE(mem.GraphicsOn(&screen, c.w, c.h, false, -1, -1, -1, -1));
        mem.SetPixelAspect(c.aspect);
        yToolsLookBad plain;
        ASSERT_TRUE(plain.Init(0x0000, 0xC618, &font, &mem));
        auto* root = new yBackgroundWindow;
        ASSERT_TRUE(root->Create(nullptr, 0, 0, &plain, c.w, c.h, 0, 0, screen));
        auto* bar = new VRNLoadLevelBar;
        ASSERT_TRUE(bar->Create(root, 0, 0, &plain));
        EXPECT_EQ(bar->unitX, c.unitX);
        EXPECT_EQ(bar->unitY, c.unitY);
        EXPECT_EQ(bar->segmentWidth, 2 * c.unitX);
        EXPECT_EQ(bar->segmentHeight, 7 * c.unitY);
        EXPECT_EQ(bar->count, c.count);
        EXPECT_EQ(bar->clientWidth, c.clientW);
        EXPECT_EQ(bar->clientHeight, c.clientH);
        EXPECT_EQ(bar->litPixel, kLit);
        EXPECT_EQ(bar->unlitPixel, kUnlit);
        root->Close();
        delete root;
    }
}

TEST_F(WaitScreen, ProgressLightsSegmentsAtOnceAndGoingBackRepaints)
{
    Open(640, 480);
    const std::string path = File(1000);
    auto* s = new VRNWaitScreen;
    ASSERT_TRUE(s->Create(3, &driver, &look, path.c_str())) << GetError();
    EXPECT_EQ(ReadProgressHook, LoadProgressCallback);
    EXPECT_EQ(s->total, 1000u);
    EXPECT_EQ(LitSegments(*s), 0);
    VRNLoadLevelBar* bar = s->window->bar;
    struct Step {
        float percent;
        int lit;
    };
    // Forward steps are drawn at once, without an Update.
    for (const Step& step : {Step{50, 27}, Step{50.9f, 27}, Step{60, 32}, Step{1000, 53}}) {
        // Of 53 segments, 50 percent is 26.5 and 50.9 percent is 26.98, both shown as 27; 60
        // percent is 31.8, shown as 32. 1000 percent stops at the full count.
        bar->SetProgress(step.percent);
        EXPECT_EQ(bar->lit, step.lit) << step.percent;
        EXPECT_EQ(LitSegments(*s), step.lit) << step.percent;
    }
    // 20 percent is 10.6 segments, shown as 11. Going back only marks the bar for redraw, so the
    // pixels are checked after the background's Update.
    bar->SetProgress(20);
    EXPECT_EQ(bar->lit, 11);
    EXPECT_NE(bar->GetFlags() & kWindowRedraw, 0u);
    s->background->Update();
    EXPECT_EQ(LitSegments(*s), 11);
    bar->SetProgress(-5);
    s->background->Update();
    EXPECT_EQ(LitSegments(*s), 0);
    // Must come before TearDown, which expects the hook to be gone.
    delete s;
}

TEST_F(WaitScreen, AFileReadToItsEndLightsEverySegment)
{
    Open(640, 480);
    for (uint32_t size : {0u, 1u, 100000u}) {
        SCOPED_TRACE(size);
        const std::string path = File(size);
        // Local to the loop, so one size's screen and hook are gone before the next Create.
        VRNWaitScreen s;
        ASSERT_TRUE(s.Create(1, &driver, &look, path.c_str())) << GetError();
        EXPECT_EQ(s.total, size ? size : 1u);  // an empty file counts as one byte
        ReadAll(path);
        // For the empty file done stays 0 against a total of 1, so no segment lights. For one byte
        // a single read takes the bar from 0 to 53.
        EXPECT_EQ(s.done, size);
        EXPECT_EQ(LitSegments(s), size ? 53 : 0);
        // Further reads leave the bar full and done at the total.
        if (size) {
            ReadAll(path);
            EXPECT_EQ(s.done, s.total);
            EXPECT_EQ(LitSegments(s), 53);
        }
    }
    EXPECT_EQ(ReadProgressHook, nullptr);
    // No screen: the hook passes reads through.
    EXPECT_TRUE(LoadProgressCallback(10));
}

TEST_F(WaitScreen, HalfTheFileLightsHalfTheBar)
{
    Open(640, 480);
    const std::string path = File(2000);
    VRNWaitScreen s;
    ASSERT_TRUE(s.Create(1, &driver, &look, path.c_str())) << GetError();
    // Calls the hook's function directly in place of a file read: 1000 of 2000 bytes is 26.5
    // segments, shown as 27.
    EXPECT_TRUE(LoadProgressCallback(1000));
    EXPECT_EQ(LitSegments(s), 27);
    // The sum would be 4000001000, more than a signed 32-bit value holds; done has to stop at
    // 2000.
    EXPECT_TRUE(LoadProgressCallback(4000000000u));  // no overflow past the total
    EXPECT_EQ(s.done, 2000u);
    EXPECT_EQ(LitSegments(s), 53);
}

TEST_F(WaitScreen, AnUnreadableSizeFailsAndLeavesNothing)
{
    Open(640, 480);
    VRNWaitScreen s;
    // Starts from a known empty hook, so that the check below speaks for the failed Create alone.
    ReadProgressHook = nullptr;
    EXPECT_FALSE(s.Create(1, &driver, &look, temp.At("missing.yrc").c_str()));
    // rfind with position 0 tests for a prefix; the reason that follows it is left open.
    EXPECT_EQ(std::string(GetError()).rfind("obtaining file size failed: ", 0), 0u) << GetError();
    EXPECT_EQ(ReadProgressHook, nullptr);
    EXPECT_EQ(s.background, nullptr);
    EXPECT_EQ(s.window, nullptr);
    EXPECT_TRUE(LoadProgressCallback(10));
}

TEST_F(WaitScreen, PicturesInBothLanguages)
{
    struct Case {
        int w, h, language;
        const char* name;
    };
    const Case cases[] = {{640, 480, 0, "wait_640_en"},
                          {640, 480, 1, "wait_640_de"},
                          {320, 240, 0, "wait_320_en"},
                          {320, 240, 1, "wait_320_de"}};
    for (const Case& c : cases) {
        yGraphics16Mem mem;
        ASSERT_TRUE(mem.Init());
        yRegion* screen;
        ASSERT_TRUE(mem.GraphicsOn(&screen, c.w, c.h, false, -1, -1, -1, -1));
        yToolsLookBad plain;
        ASSERT_TRUE(plain.Init(0x0000, 0xC618, &font, &mem));
        // Set before Create, so that the screen is built in the language of its golden picture.
        SetLanguage(c.language);
        ASSERT_TRUE(temp.Made());
        const std::string path = File(1000);
        // Declared after mem and plain, so it is destroyed before the driver and look it draws
        // with.
        VRNWaitScreen s;
        ASSERT_TRUE(s.Create(12, &mem, &plain, path.c_str())) << GetError();
        // 40 percent, so that the picture shows lit and unlit segments side by side.
        LoadProgressCallback(400);
        EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", c.name, mem.GetScreenPixels(),
                                  c.w, c.h));
    }
}

}  // namespace
