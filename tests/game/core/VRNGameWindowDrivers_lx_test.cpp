// The game window through the X11 drivers on a private Xvfb at depth 16,
// beside the memory modes that emulate them: the software driver
// (capability 6, copied, with and without a back buffer) and the OpenGL
// driver on Mesa (capability 0, presented). After every scripted frame,
// fades included, the screen read back equals the memory screen: exactly,
// and within the OpenGL tolerance for GL's tilted rows. The server is a
// little larger than the window, so that the window's border keeps all of
// it on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "lib/base/yError.h"
#include "lib/base/yTimer.h"
#include "lib/gfx/yBitmap.h"
#include "platform/x11/yGLLib.h"
#include "platform/x11/yGraphicsGL.h"
#include "platform/x11/yGraphicsX11.h"
#include "tests/platform/x11/yDriverTestUtil.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/yGLCompare.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yTestModules.h"
#include "tests/support/yTestWindow.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

class PatternView : public VRNPlayerView {
public:
    uint32_t base = 0;
    void Draw(yRegion* region) override
    {
        DrawTestPattern(region, GetWidth(), GetHeight(), base, false);
    }
    void TickView() override { Invalidate(); }
    int GetPolygonCount() override { return 0; }
};

PatternView* gView[2] = {};

VRNPlayerView* MakePattern(int x, int y, int w, int h, VRNGame*, int player, bool, yRegion* display)
{
    auto* v = new PatternView;
    if (!v->Create(nullptr, x, y, w, h, kWindowNoOverlapClip, 0, display)) {
        delete v;
        return nullptr;
    }
    v->base = 0x2222u * uint32_t(player + 1);
    gView[player] = v;
    return v;
}

// The scripted frames on a driver: each frame's screen read back (the
// memory driver's directly).
std::vector<std::vector<uint16_t>> Play(yGraphics* gfx, yGraphics16Mem* memory)
{
    VRNPlayerViewMaker saved = MakePlayerView;
    MakePlayerView = &MakePattern;
    std::vector<std::vector<uint16_t>> frames;
    // The fade copy's 40 ms cut-off only when a test moves the clock: a
    // slow copy through GL must not grey out the rows it had no time for.
    yFakeClock clock;
    clock.Install();
    VRNGame game;
    VRNGameWindow window;
    if (!window.Create(gfx, &game, 2, 100)) {
        ADD_FAILURE() << GetError();
        clock.Uninstall();
        MakePlayerView = saved;
        return frames;
    }
    for (int f = 0; f < 8; ++f) {
        if (f == 2 || f == 5) {
            gView[f & 1]->base += 0x0841;
            gView[f & 1]->Invalidate();
        }
        game.fade[0] = f == 3 ? 40 : f == 4 ? -70 : 0;
        int key = 0;
        window.TickViews();
        EXPECT_TRUE(window.Update(0, 0, 0, &key, false));
        if (memory) {
            const uint16_t* p = memory->GetScreenPixels();
            frames.emplace_back(p, p + kWidth * kHeight);
            continue;
        }
        if (getenv("DIAG")) {
            yGL::glFinish();
            auto px = ReadWindowPixels(kWidth, kHeight);
            std::vector<uint16_t> w(px.size());
            for (size_t i = 0; i < px.size(); ++i)
                w[i] = VisualTo565(px[i]);
            frames.push_back(w);
            continue;
        }
        yBitmap* grabbed = nullptr;
        if (!gfx->GrabScreen(&grabbed, false, false, false)) {
            ADD_FAILURE() << GetError();
            break;
        }
        const uint16_t* p = static_cast<yBitmap16*>(grabbed)->GetPixels();
        frames.emplace_back(p, p + kWidth * kHeight);
        grabbed->Done();
        delete grabbed;
    }
    window.Close();
    clock.Uninstall();
    MakePlayerView = saved;
    return frames;
}

std::vector<std::vector<uint16_t>> MemoryFrames(bool back, uint32_t capabilities, bool flipping)
{
    yGraphics16Mem driver;
    yRegion* screen = nullptr;
    if (!driver.Init() || !driver.GraphicsOn(&screen, kWidth, kHeight, back, -1, -1, -1, -1))
        return {};
    driver.SetCapabilities(capabilities);
    driver.SetFlipping(flipping);
    return Play(&driver, &driver);
}

class GameWindowDrivers : public yX11ServerSuite<kWidth + 20, kHeight + 20, 16> {};

TEST_F(GameWindowDrivers, TheSoftwareDriverShowsTheMemoryFrames)
{
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back buffer" : "own bitmap");
        const auto want = MemoryFrames(back, 6, false);
        ASSERT_EQ(want.size(), 8u);
        yGraphics16LX gfx;
        yRegion* screen = nullptr;
        ASSERT_TRUE(gfx.Init("varnelo-test", false, false));
        ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, back, -1, -1, -1, -1)) << GetError();
        ASSERT_EQ(gfx.GetBackRegion() != nullptr, back);
        const auto got = Play(&gfx, nullptr);
        gfx.Done();
        ASSERT_EQ(got.size(), want.size());
        for (size_t f = 0; f < got.size(); ++f) {
            std::string first;
            EXPECT_EQ(CountPictureDifferences(got[f], want[f], kWidth, &first), 0)
                << "frame " << f << ": " << first;
        }
    }
}

TEST_F(GameWindowDrivers, TheOpenGLDriverShowsTheMemoryFrames)
{
    const auto want = MemoryFrames(true, 0, false);
    ASSERT_EQ(want.size(), 8u);
    yGraphics16GL gfx;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("varnelo-test", nullptr)) << GetError();
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, true, -1, -1, -1, -1)) << GetError();
    KeepModulesMapped();
    ASSERT_EQ(gfx.GetCapabilities(), 0u);
    ASSERT_NE(gfx.GetBackRegion(), nullptr);
    const auto got = Play(&gfx, nullptr);
    gfx.Done();
    ASSERT_EQ(got.size(), want.size());
    // Player 1's rows (two views of 100 lines: bands of 13) are tilted in
    // frames 3 and 4; GL stretches them its own way.
    constexpr int kTop = 13, kView = 100;
    for (size_t f = 0; f < got.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const bool tilted = f == 3 || f == 4;
        std::vector<uint16_t> rest = got[f], view, wantView;
        if (tilted)
            for (int y = kTop; y < kTop + kView; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const size_t i = size_t(y) * kWidth + size_t(x);
                    view.push_back(got[f][i]);
                    wantView.push_back(want[f][i]);
                    rest[i] = want[f][i];
                }
        std::string first;
        EXPECT_EQ(CountPictureDifferences(rest, want[f], kWidth, &first), 0) << first;
        if (!tilted)
            continue;
        const yGLTolerance t = CompareWithinGLTolerance(view, wantView, kWidth);
        EXPECT_EQ(t.beyond, 0) << t.first;
        EXPECT_LE(t.moved, kWidth * kView / 20);
    }
}

}  // namespace
