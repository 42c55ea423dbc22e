// DirectDraw display modes on Wine's virtual desktop.
#include <gtest/gtest.h>

#include <ddraw.h>

#include <string>

#include "platform/win32/yMSWIO.h"
#include "tests/platform/win32/yWinTestUtil.h"

using namespace yWinTest;

namespace {

class MSWIODisplay : public testing::Test {
protected:
    void SetUp() override
    {
        SetForegroundWindow(yMSWIO::GetWindowHandle());
        PumpFor(20);
        GetWindowRect(yMSWIO::GetWindowHandle(), &before);
    }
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
            bool back = variant & 1, for3D = variant & 2;
            SCOPED_TRACE(testing::Message()
                         << s.width << "x" << s.height << " back " << back << " 3D " << for3D);
            const char* error = yMSWIO::SetDisplayMode(s.width, s.height, 16, back, for3D);
            ASSERT_EQ(error, nullptr) << error;
            EXPECT_TRUE(yMSWIO::IsGraphicsMode());
            EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), s.width);
            EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), s.height);
            EXPECT_EQ(yMSWIO::GetSurfaceFormat(), 0u);  // 565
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

TEST_F(MSWIODisplay, ModeLargerThanTheScreenFails)
{
    const char* error = yMSWIO::SetDisplayMode(2048, 1536, 16, false, false);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(
        std::string(error).rfind("DirectDraw Display Mode not available: 2048x1536 - 16 Bit (", 0),
        0u)
        << error;
    EXPECT_FALSE(yMSWIO::IsGraphicsMode());
    ExpectWindowBack();
}

// Run with DirectDraw switched off (VARNELO_WINEDLLOVERRIDES=ddraw=).
TEST(MSWIODisplayMissing, LibraryNotFound)
{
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
    ASSERT_TRUE(switcher.Start(Quoted(ModuleFolder() + "winmodeswitch.exe") + " 800 600 16 200"));
    ProcessResult r = switcher.Wait(20000);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0u) << r.output;
    SetForegroundWindow(yMSWIO::GetWindowHandle());
    // The pump restores the surfaces, setting the mode again first.
    EXPECT_TRUE(WaitUntil([] { return yMSWIO::RepaintNeeded(); }, 10000));
    EXPECT_EQ(yMSWIO::GetSurface(0)->IsLost(), DD_OK);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
}

}  // namespace
