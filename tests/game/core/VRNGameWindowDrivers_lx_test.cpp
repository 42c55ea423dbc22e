// The game window through the X11 drivers on a private Xvfb at depth 16,
// beside the memory modes that emulate them: the software driver
// (capability 6, copied, with and without a back buffer) and the OpenGL
// driver on Mesa (capability 0, presented). After every scripted frame,
// fades included, the screen read back and the X window equal the memory
// screen: exactly, and within the OpenGL tolerance for GL's tilted rows.
// The status line stands in a band of its own, so that the fade frames
// leave it as the last presented frame showed it. The server is a little
// larger than the window, so that the window's border keeps all of it on
// the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/core/VRNApp.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "lib/base/yError.h"
#include "lib/base/yTimer.h"
#include "lib/gfx/yBitmap.h"
#include "lib/gfx/yFontVBI.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGLXLib.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/yX11.h"
#include "tests/platform/x11/yDriverTestUtil.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/yGLCompare.h"
#include "tests/support/yGraphics16Mem.h"
#include "tests/support/yTestWindow.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
// Two views of 80 lines: bands of 26, higher than the status font.
constexpr int kView = 80, kTop = (kHeight - 2 * kView) / 3;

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

using Frames = std::vector<std::vector<uint16_t>>;

// The scripted frames on a driver: each frame's screen read back (the
// memory driver's directly), and with shown also the X window.
Frames Play(yGraphics* gfx, yGraphics16Mem* memory, Frames* shown = nullptr)
{
    VRNPlayerViewMaker saved = MakePlayerView;
    MakePlayerView = &MakePattern;
    Frames frames;
    // The fade copy's 40 ms cut-off only when a test moves the clock: a
    // slow copy through GL must not grey out the rows it had no time for.
    yFakeClock clock;
    clock.Install();
    const yRGBColor grey = {192, 192, 192, 255};
    yFontVBI font;
    if (!font.Create(gfx->ColorToPixel(&grey), 16, 1.0f, 2.0f, 2.0f, true, 0.0f)) {
        ADD_FAILURE() << GetError();
        return frames;
    }
    EXPECT_LT(font.Height(), kTop);
    App.vectorFont = &font;
    VRNGame game;
    snprintf(game.statusText, sizeof game.statusText, "%s", "Flags 2/5");
    game.statusAlpha = 100;
    VRNGameWindow window;
    const bool made = window.Create(gfx, &game, 2, kView);
    EXPECT_TRUE(made) << GetError();
    for (int f = 0; made && f < 8; ++f) {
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
        if (shown) {
            // The game's event pump flushes GL's drawing to the window.
            yX11::PumpEvents();
            std::vector<uint16_t> picture;
            for (uint32_t v : ReadWindowPixels(kWidth, kHeight))
                picture.push_back(VisualTo565(v));
            shown->push_back(picture);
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
    if (made)
        window.Close();
    App.vectorFont = nullptr;
    font.Done();
    clock.Uninstall();
    MakePlayerView = saved;
    return frames;
}

Frames MemoryFrames(bool back, uint32_t capabilities, bool flipping)
{
    yGraphics16Mem driver;
    yRegion* screen = nullptr;
    if (!driver.Init() || !driver.GraphicsOn(&screen, kWidth, kHeight, back, -1, -1, -1, -1))
        return {};
    driver.SetCapabilities(capabilities);
    driver.SetFlipping(flipping);
    return Play(&driver, &driver);
}

// The scripted frames on an X11 driver that is on, read back and shown,
// against the memory frames; the driver is turned off. Exactly, but for
// player 1's rows in frames 3 and 4, which GL tilts its own way.
void ExpectTheMemoryFrames(yGraphics* gfx, const Frames& want, bool gl)
{
    Frames shown;
    const Frames got = Play(gfx, nullptr, &shown);
    gfx->Done();
    ASSERT_EQ(got.size(), want.size());
    ASSERT_EQ(shown.size(), want.size());
    const Frames* both[] = {&got, &shown};
    for (size_t f = 0; f < want.size(); ++f) {
        const bool tilted = gl && (f == 3 || f == 4);
        for (const Frames* frames : both) {
            SCOPED_TRACE("frame " + std::to_string(f) + (frames == &got ? " grabbed" : " shown"));
            const std::vector<uint16_t>& picture = (*frames)[f];
            std::vector<uint16_t> rest = picture, view, wantView;
            if (tilted)
                for (int y = kTop; y < kTop + kView; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        const size_t i = size_t(y) * kWidth + size_t(x);
                        view.push_back(picture[i]);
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
}

class GameWindowDrivers : public yX11ServerSuite<kWidth + 20, kHeight + 20, 16> {};

TEST_F(GameWindowDrivers, TheSoftwareDriverShowsTheMemoryFrames)
{
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "back buffer" : "own bitmap");
        const Frames want = MemoryFrames(back, 6, false);
        ASSERT_EQ(want.size(), 8u);
        yGraphics16LX gfx;
        yRegion* screen = nullptr;
        ASSERT_TRUE(gfx.Init("varnelo-test", false, false));
        ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, back, -1, -1, -1, -1)) << GetError();
        ASSERT_EQ(gfx.GetBackRegion() != nullptr, back);
        ExpectTheMemoryFrames(&gfx, want, false);
    }
}

TEST_F(GameWindowDrivers, TheOpenGLDriverShowsTheMemoryFrames)
{
    const Frames want = MemoryFrames(true, 0, false);
    ASSERT_EQ(want.size(), 8u);
    yGraphics16GL gfx;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("varnelo-test", nullptr)) << GetError();
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, true, -1, -1, -1, -1)) << GetError();
    yGL::KeepModulesMapped();
    ASSERT_EQ(gfx.GetCapabilities(), 0u);
    ASSERT_NE(gfx.GetBackRegion(), nullptr);
    ExpectTheMemoryFrames(&gfx, want, true);
}

}  // namespace
