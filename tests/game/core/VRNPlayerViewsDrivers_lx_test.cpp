// A night frame of the lake level through the OpenGL driver (Mesa) on a
// private Xvfb at depth 16, beside the same frame on the memory driver: the
// view with its headlights and the dashboard within the GL tolerance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/VRNGameWindow.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGLXLib.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/VRNViewKit.h"
#include "tests/support/yGLCompare.h"
#include "tests/support/yGolden.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The frame on the kit's driver, read back from the screen.
std::vector<uint16_t> NightFrame(VRNViewKit* kit)
{
    std::vector<uint16_t> pixels;
    if (!kit->game->CreateViews()) {
        ADD_FAILURE() << GetError();
        return pixels;
    }
    kit->Place(0, 65.0f, 120.0f);
    int key = 0;
    EXPECT_TRUE(kit->game->gameWindow->Update(0, 0, 0, &key, false));
    yBitmap* grabbed = nullptr;
    if (kit->gfx->GrabScreen(&grabbed, false, false, false)) {
        const uint16_t* p = static_cast<yBitmap16*>(grabbed)->GetPixels();
        pixels.assign(p, p + kWidth * kHeight);
        grabbed->Done();
        delete grabbed;
    } else {
        ADD_FAILURE() << GetError();
    }
    kit->game->DestroyViews();
    return pixels;
}

class PlayerViewDrivers : public yX11ServerSuite<kWidth, kHeight, 16> {};

TEST_F(PlayerViewDrivers, ANightFrameThroughOpenGLMatchesTheMemoryFrame)
{
    std::vector<uint16_t> want;
    {
        VRNViewKit memory;
        ASSERT_TRUE(memory.Open(kWidth, kHeight, "lakenight", 1)) << GetError();
        want = NightFrame(&memory);
    }
    ASSERT_EQ(want.size(), size_t(kWidth) * kHeight);
    EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", "view_night_memory", want.data(),
                              kWidth, kHeight));

    yGraphics16GL gfx;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("varnelo-test", nullptr));
    // Without a back buffer: the game window paints into a bitmap of its own
    // and copies it to the screen, which is what is read back.
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, false, -1, -1, -1, -1)) << GetError();
#ifdef __SANITIZE_ADDRESS__
    yGL::KeepModulesMapped();
#endif
    std::vector<uint16_t> got;
    {
        VRNViewKit kit;
        ASSERT_TRUE(kit.OpenOn(&gfx, screen, "lakenight", 1)) << GetError();
        got = NightFrame(&kit);
    }
    gfx.Done();
    ASSERT_EQ(got.size(), want.size());
    EXPECT_TRUE(MatchesGolden(VARNELO_TEST_DATA_DIR "/golden", "view_night_gl", got.data(), kWidth,
                              kHeight));
    const yGLTolerance t = CompareWithinGLTolerance(got, want, kWidth);
    EXPECT_EQ(t.beyond, 0) << t.first;
    EXPECT_LT(t.moved, kWidth * kHeight / 100);
}

}  // namespace
