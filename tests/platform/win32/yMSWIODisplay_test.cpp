// DirectDraw display modes on Wine's virtual desktop.
#include <gtest/gtest.h>

#include <ddraw.h>

#include <cstdlib>
#include <string>

#include "platform/win32/yMSWIO.h"
#include "tests/platform/win32/yWinTestUtil.h"

using namespace yWinTest;

namespace {

// The fixture records where the window stood before a test touches the display, so that the test
// can later check that leaving graphics mode puts it back to the pixel.
class MSWIODisplay : public testing::Test {
protected:
    void SetUp() override
    {
        SetForegroundWindow(yMSWIO::GetWindowHandle());
        PumpFor(20);
        // Measured after the pump has run, so that moves or messages caused by bringing the window
        // forward are not mistaken for a change made by the mode switch.
        GetWindowRect(yMSWIO::GetWindowHandle(), &before);
    }
    // Runs after a failed ASSERT too, so a mode never leaks into the next test. Some tests have
    // already left the mode by then, so leaving twice must be harmless.
    void TearDown() override { yMSWIO::LeaveGraphicsMode(); }
    void ExpectWindowBack()
    {
        RECT now;
        GetWindowRect(yMSWIO::GetWindowHandle(), &now);
        EXPECT_TRUE(EqualRect(&now, &before))
            << now.left << "," << now.top << " " << now.right << "," << now.bottom;
    }
    RECT before;
};

TEST_F(MSWIODisplay, SwitchesEverySize)
{
    const struct {
        int width, height;
    } kSizes[] = {{320, 200}, {320, 240}, {400, 300},  {512, 384},
                  {640, 480}, {800, 600}, {1024, 768}, {1600, 1200}};
    for (const auto& s : kSizes) {
        for (int variant = 0; variant < 4; ++variant) {
            // Bit 0 of variant asks for a back surface and bit 1 for 3D: 0 is neither, 1 back
            // only, 2 3D only, 3 both.
            bool back = variant & 1, for3D = variant & 2;
            SCOPED_TRACE(testing::Message()
                         << s.width << "x" << s.height << " back " << back << " 3D " << for3D);
            const char* error = yMSWIO::SetDisplayMode(s.width, s.height, 16, back, for3D);
            // Null means success. The text is streamed only when the check fails, and then error
            // is not null.
            ASSERT_EQ(error, nullptr) << error;
            EXPECT_TRUE(yMSWIO::IsGraphicsMode());
            EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), s.width);
            EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), s.height);
            EXPECT_EQ(yMSWIO::GetSurfaceFormat(), 0u);  // 565
            // The pitch is in bytes, two per 16-bit pixel: a 640 wide mode needs at least 1280,
            // and rows may be padded beyond that.
            EXPECT_GE(yMSWIO::GetSurfacePitch(), s.width * 2);
            EXPECT_NE(yMSWIO::GetSurface(0), nullptr);
            EXPECT_EQ(yMSWIO::GetSurface(1) != nullptr, back);
            yMSWIO::LockSurface(0);
            auto* pixels = static_cast<uint16_t*>(yMSWIO::GetLockedPointer(0));
            ASSERT_NE(pixels, nullptr);
            pixels[0] = 0xF800;
            yMSWIO::UnlockSurface(0);
            EXPECT_EQ(yMSWIO::GetLockedPointer(0), nullptr);
            if (back) {
                // Surface 1 is still locked when the flip is called. The flip has to end that lock
                // itself, which shows as a null pointer afterwards.
                yMSWIO::LockSurface(1);
                EXPECT_NE(yMSWIO::GetLockedPointer(1), nullptr);
                yMSWIO::FlipSurfaces();
                EXPECT_EQ(yMSWIO::GetLockedPointer(1), nullptr);
            }
            yMSWIO::LeaveGraphicsMode();
            EXPECT_FALSE(yMSWIO::IsGraphicsMode());
            EXPECT_EQ(yMSWIO::GetSurface(0), nullptr);
        }
    }
    ExpectWindowBack();
}

// A 320x240 mode shows what is drawn on its primary surface: four coloured
// quarters, read back from the screen. VARNELO_WIN_HOLD_MS holds the picture
// for a screenshot.
TEST_F(MSWIODisplay, ShowsWhatIsDrawnAt320x240)
{
    const char* error = yMSWIO::SetDisplayMode(320, 240, 16, false, false);
    ASSERT_EQ(error, nullptr) << error;
    const struct {
        int x, y;
        uint16_t pixel;
        COLORREF colour;
    } kQuarters[] = {{0, 0, 0xF800, RGB(255, 0, 0)},
                     {160, 0, 0x07E0, RGB(0, 255, 0)},
                     {0, 120, 0x001F, RGB(0, 0, 255)},
                     {160, 120, 0xFFFF, RGB(255, 255, 255)}};
    yMSWIO::LockSurface(0);
    auto* pixels = static_cast<uint16_t*>(yMSWIO::GetLockedPointer(0));
    ASSERT_NE(pixels, nullptr);
    // Converts bytes to 16-bit pixels for the indexing below. Rows are stepped by the pitch and
    // not by 320, because padding would otherwise slant the picture.
    const int pitch = yMSWIO::GetSurfacePitch() / 2;
    for (const auto& q : kQuarters)
        for (int y = q.y; y < q.y + 120; ++y)
            for (int x = q.x; x < q.x + 160; ++x)
                pixels[y * pitch + x] = q.pixel;
    // The lock ends before the screen is read, so the drawing is finished when GetPixel looks at
    // it.
    yMSWIO::UnlockSurface(0);
    PumpFor(50);
    HDC screen = GetDC(nullptr);
    for (const auto& q : kQuarters) {
        SCOPED_TRACE(testing::Message() << q.x << "," << q.y);
        // Samples the middle of each 160x120 quarter, for example (80, 180) for the one at (0,
        // 120). Exact equality works because every channel is either zero or full, so widening 5
        // or 6 bits to 8 loses nothing.
        EXPECT_EQ(GetPixel(screen, q.x + 80, q.y + 60), q.colour);
    }
    ReleaseDC(nullptr, screen);
    if (const char* hold = getenv("VARNELO_WIN_HOLD_MS"))
        PumpFor(DWORD(atoi(hold)));
    yMSWIO::LeaveGraphicsMode();
    ExpectWindowBack();
}

TEST_F(MSWIODisplay, ModeLargerThanTheScreenFails)
{
    const char* error = yMSWIO::SetDisplayMode(2048, 1536, 16, false, false);
    ASSERT_NE(error, nullptr);
    // rfind with position 0 can match only at the start, so this is a "starts with" check. What
    // follows the bracket is left open.
    EXPECT_EQ(
        std::string(error).rfind("DirectDraw Display Mode not available: 2048x1536 - 16 Bit (", 0),
        0u)
        << error;
    // A refused mode must leave the program in text mode with its window where it was.
    EXPECT_FALSE(yMSWIO::IsGraphicsMode());
    ExpectWindowBack();
}

// Run with DirectDraw switched off (VARNELO_WINEDLLOVERRIDES=ddraw=).
TEST(MSWIODisplayMissing, LibraryNotFound)
{
    // Without the variable the test is skipped before it sets a mode, so an ordinary run with
    // DirectDraw present does not fail here.
    if (!getenv("VARNELO_EXPECT_NO_DDRAW"))
        GTEST_SKIP() << "needs DirectDraw switched off";
    const char* error = yMSWIO::SetDisplayMode(640, 480, 16, false, false);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "DDRAW.DLL not found\nDirectX probably not installed correctly\n");
    EXPECT_FALSE(yMSWIO::IsGraphicsMode());
}

TEST_F(MSWIODisplay, LostSurfacesComeBack)
{
    ASSERT_EQ(yMSWIO::SetDisplayMode(640, 480, 16, true, false), nullptr);
    Process switcher;
    // A separate process changes the display mode while this one holds its surfaces, and that is
    // what makes DirectDraw mark them as lost.
    ASSERT_TRUE(switcher.Start(Quoted(ModuleFolder() + "winmodeswitch.exe") + " 800 600 16 200"));
    ProcessResult r = switcher.Wait(20000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0u) << r.output;
    SetForegroundWindow(yMSWIO::GetWindowHandle());
    // The pump restores the surfaces, setting the mode again first.
    EXPECT_TRUE(WaitUntil([] { return yMSWIO::RepaintNeeded(); }, 10000));
    // IsLost gives DD_OK only once the surface has its memory again. The screen size is checked as
    // well, since the mode has to return along with the surfaces.
    EXPECT_EQ(yMSWIO::GetSurface(0)->IsLost(), DD_OK);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
}

}  // namespace
