// The DirectDraw driver on Wine's DirectDraw: modes, pictures read back from
// the primary surface and from the screen, on/off cycles, lost surfaces.
#include "platform/win32/yGraphics16WD.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "platform/win32/yMSWIO.h"
#include "tests/platform/win32/yWinTestUtil.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yWDTestScene.h"

using namespace yWinTest;

namespace {

// Pairs the DirectDraw driver with a memory driver that draws the same scene as the reference.
class WD16 : public testing::Test {
protected:
    void SetUp() override
    {
        SetForegroundWindow(yMSWIO::GetWindowHandle());
        PumpFor(20);
        // The window rectangle before any mode change, which the tests expect back after
        // GraphicsOff and after a failed GraphicsOn.
        GetWindowRect(yMSWIO::GetWindowHandle(), &before);
        ASSERT_TRUE(driver.Init());
        ASSERT_TRUE(memory.Init());
    }
    // Runs after a failed ASSERT too, so a driver that is still on is shut down here.
    void TearDown() override
    {
        driver.Done();
        memory.Done();
    }

    // The scene as the memory driver draws it at the driver's size.
    std::vector<uint16_t> MemoryFrame()
    {
        // The driver must be on, since its actual size is used, not the requested one. The pixels
        // are copied out, so the frame stays valid when the memory driver is turned on again.
        yRegion* r = nullptr;
        EXPECT_TRUE(
            memory.GraphicsOn(&r, driver.GetWidth(), driver.GetHeight(), false, -1, -1, -1, -1));
        yBitmap16* texture = NewSceneTexture(&memory);
        DrawScene(r, texture);
        texture->Done();
        delete texture;
        const uint16_t* p = memory.GetScreenPixels();
        return std::vector<uint16_t>(p, p + driver.GetWidth() * driver.GetHeight());
    }
    // What the primary surface shows, one entry per picture pixel (the left
    // one of a doubled pair); every right one must equal its left one.
    std::vector<uint16_t> PrimaryFrame(int* pairsDiffering)
    {
        // The surface can only be read between lock and unlock, and each path below reaches the
        // unlock.
        yMSWIO::LockSurface(0);
        auto* base = static_cast<const uint8_t*>(yMSWIO::GetLockedPointer(0));
        const int pitch = yMSWIO::GetSurfacePitch(), step = driver.IsPixelDoubled() ? 2 : 1;
        std::vector<uint16_t> frame;
        *pairsDiffering = 0;
        for (int y = 0; y < driver.GetHeight(); y++) {
            // The pitch counts bytes, so it is added to a byte pointer before the cast. In a
            // doubled mode picture pixel 5 is read from word 10 and compared with word 11.
            auto* row = reinterpret_cast<const uint16_t*>(base + y * pitch);
            for (int x = 0; x < driver.GetWidth(); x++) {
                frame.push_back(row[x * step]);
                *pairsDiffering += step == 2 && row[x * 2 + 1] != row[x * 2];
            }
        }
        yMSWIO::UnlockSurface(0);
        return frame;
    }
    // The screen through GDI, one entry per picture pixel.
    std::vector<uint16_t> ScreenFrame()
    {
        return ScreenPixels565(driver.GetWidth(), driver.GetHeight(),
                               driver.IsPixelDoubled() ? 2 : 1);
    }
    void DrawAndPresent(bool doubleBuffer)
    {
        // Must match the doubleBuffer flag given to GraphicsOn, as there is no back region without
        // it. The ASSERT leaves this helper only, not the calling test.
        yRegion* target = doubleBuffer ? driver.GetBackRegion() : driver.GetScreenRegion();
        ASSERT_NE(target, nullptr);
        yBitmap16* texture = NewSceneTexture(&driver);
        DrawScene(target, texture);
        texture->Done();
        delete texture;
        driver.Present();
    }

    yGraphics16WD driver;
    yGraphics16Mem memory;
    RECT before;
};

// A request gets a mode that holds it, and the picture takes the full height of that mode: 700x300
// gives 800x600. 320x480 gives 640x480 with two words per pixel. The aspect values equal pixel
// height over width on a 4:3 screen, so 320x200 gives (3/200) / (4/320) = 1.2.
TEST_F(WD16, SizeLadderWithDoubling)
{
    const struct {
        int w, h;
        bool ok;
        int screenW, screenH, width;
        bool doubled;
        float aspect;
    } kRows[] = {
        {320, 480, true, 640, 480, 320, true, 0.5f},
        {700, 300, true, 800, 600, 800, false, 1.0f},
        {320, 200, true, 320, 200, 320, false, 1.2f},
        {800, 1200, true, 1600, 1200, 800, true, 0.5f},
        {1700, 1300, false, 0, 0, 0, false, 1.0f},
    };
    for (const auto& r : kRows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h);
        yRegion* region = nullptr;
        // Clears the old message, so the check below sees only what this call reported.
        SetError("");
        ASSERT_EQ(driver.GraphicsOn(&region, r.w, r.h, false, -1, -1, -1, -1), r.ok);
        if (!r.ok) {
            // The text names the size of the one failing row, so another failing row would need
            // its own message. A refused mode must leave no region and an unmoved window.
            EXPECT_STREQ(GetError(), "16WD: invalid resolution 1700x1300\n");
            EXPECT_EQ(region, nullptr);
            EXPECT_FALSE(driver.IsOn());
            RECT now;
            GetWindowRect(yMSWIO::GetWindowHandle(), &now);
            EXPECT_TRUE(EqualRect(&now, &before));
            continue;
        }
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), r.screenW);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), r.screenH);
        EXPECT_EQ(driver.GetWidth(), r.width);
        EXPECT_EQ(driver.GetHeight(), r.screenH);
        EXPECT_EQ(region->GetWidth(), r.width);
        EXPECT_EQ(driver.IsPixelDoubled(), r.doubled);
        EXPECT_FLOAT_EQ(driver.GetPixelAspect(), r.aspect);
        EXPECT_EQ(driver.GetCapabilities(), 0u);
        EXPECT_EQ(driver.GetBackRegion(), nullptr);
        yBitmap* bm = nullptr;
        ASSERT_TRUE(driver.CreateBitmap(&bm, 3, 2));
        EXPECT_NE(dynamic_cast<yBitmap16*>(bm), nullptr);
        bm->Done();
        delete bm;
        // Each row starts with the driver off, and the aspect falls back to 1.
        driver.GraphicsOff();
        EXPECT_FLOAT_EQ(driver.GetPixelAspect(), 1.0f);
    }
}

// Compares the surface memory and the visible screen with the same reference, with and without a
// back buffer.
TEST_F(WD16, PresentedSceneEqualsTheMemoryFrame)
{
    const struct {
        int w, h;
        bool doubleBuffer;
    } kRows[] = {{640, 480, false},
                 {640, 480, true},
                 {320, 480, false},
                 {320, 480, true},
                 {1600, 1200, true}};
    for (const auto& r : kRows) {
        SCOPED_TRACE(testing::Message() << r.w << "x" << r.h << " back " << r.doubleBuffer);
        yRegion* region = nullptr;
        ASSERT_TRUE(driver.GraphicsOn(&region, r.w, r.h, r.doubleBuffer, -1, -1, -1, -1))
            << GetError();
        DrawAndPresent(r.doubleBuffer);
        std::vector<uint16_t> want = MemoryFrame();
        int differing = 0;
        // Compared inside EXPECT_TRUE, so a mismatch does not print whole frames.
        EXPECT_TRUE(PrimaryFrame(&differing) == want);
        EXPECT_EQ(differing, 0);
        PumpFor(50);
        EXPECT_TRUE(ScreenFrame() == want);
        // The last pixel of the top row must be white, which an all-black pair of frames would not
        // pass.
        EXPECT_EQ(ScreenFrame()[driver.GetWidth() - 1], 0xFFFF);  // the white bar
        // Keeps the picture on the screen for the given time, so that it can be looked at.
        if (const char* hold = getenv("VARNELO_WIN_HOLD_MS"))
            PumpFor(DWORD(atoi(hold)));
        driver.GraphicsOff();
    }
}

// First checks that repeated cycles give back the window and the mouse, then that a frame can be
// restored after another process has changed the mode.
TEST_F(WD16, OnOffCyclesAndLostSurfaces)
{
    for (int cycle = 0; cycle < 3; cycle++) {
        yRegion* region = nullptr;
        ASSERT_TRUE(driver.GraphicsOn(&region, 640, 480, true, -1, -1, -1, -1)) << GetError();
        yMouse* mouse = nullptr;
        ASSERT_TRUE(driver.SetupMouse(&mouse));
        ASSERT_TRUE(driver.SetupKeyboard(nullptr));
        EXPECT_NE(driver.GetKeyboard(), nullptr);
        DrawAndPresent(true);
        driver.GraphicsOff();
        EXPECT_FALSE(driver.IsOn());
        EXPECT_EQ(driver.GetMouse(), nullptr);
        RECT now;
        GetWindowRect(yMSWIO::GetWindowHandle(), &now);
        EXPECT_TRUE(EqualRect(&now, &before)) << "cycle " << cycle;
    }
    yRegion* region = nullptr;
    ASSERT_TRUE(driver.GraphicsOn(&region, 640, 480, true, -1, -1, -1, -1)) << GetError();
    DrawAndPresent(true);
    Process switcher;
    // The switcher holds 800x600 at 16 bits for 200 ms and then switches back.
    ASSERT_TRUE(switcher.Start(Quoted(ModuleFolder() + "winmodeswitch.exe") + " 800 600 16 200"));
    ProcessResult result = switcher.Wait(20000);
    ASSERT_TRUE(result.finished);
    // The window has to be in front again before the driver can take back the screen; the repaint
    // request may come later, hence the wait of up to 10 seconds.
    SetForegroundWindow(yMSWIO::GetWindowHandle());
    EXPECT_TRUE(WaitUntil([&] { return driver.RepaintNeeded(); }, 10000));
    // The full redraw after the repaint request shows the frame again.
    DrawAndPresent(true);
    int differing = 0;
    // The driver is still on here, as MemoryFrame needs its size, and TearDown shuts it down.
    EXPECT_TRUE(PrimaryFrame(&differing) == MemoryFrame());
}

}  // namespace
