// The game's dialogs through the real drivers on a private Xvfb at depth 16:
// the X11 software driver shows exactly the memory driver's picture, the
// OpenGL driver (Mesa) one within the GL tolerance.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/screens/VRNErrorBox.h"
#include "game/screens/VRNSaveConfigDialog.h"
#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGLXLib.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/yX11.h"
#include "tests/platform/x11/yDriverTestUtil.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yGLCompare.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// An error box over a save question, as a failed first save would show.
void MakeDialogs(std::vector<yWindow*>* made)
{
    auto* question = new VRNSaveConfigDialog;
    ASSERT_TRUE(question->Create(App.background, App.look, "/home/player/.varnelo/varnelo.cfg"))
        << GetError();
    made->push_back(question);
    auto* box = new VRNErrorBox;
    ASSERT_TRUE(box->Create(App.background, App.look, "Writing the save file failed.", nullptr))
        << GetError();
    made->push_back(box);
}

// The dialogs painted on the given driver's screen region, as the front end
// paints them (nothing presents them: a present would show the back buffer,
// which nothing drew); the screen read back. With shown, also the X window
// after the event pump, whose poll hook flushes the GL drawing.
std::vector<uint16_t> Paint(yGraphics* gfx, yRegion* screen, std::vector<uint16_t>* shown = nullptr)
{
    VRNScreenSet set;
    if (!set.Open(gfx, screen, VARNELO_RES_DIR)) {
        ADD_FAILURE() << GetError();
        return {};
    }
    std::vector<yWindow*> made;
    MakeDialogs(&made);
    App.background->Update();
    if (shown) {
        yX11::PumpEvents();
        const std::vector<uint32_t> window = ReadWindowPixels(kWidth, kHeight);
        for (uint32_t v : window)
            shown->push_back(VisualTo565(v));
    }
    yBitmap* grabbed = nullptr;
    std::vector<uint16_t> pixels;
    if (gfx->GrabScreen(&grabbed, false, false, false)) {
        const uint16_t* p = static_cast<yBitmap16*>(grabbed)->GetPixels();
        pixels.assign(p, p + kWidth * kHeight);
        grabbed->Done();
        delete grabbed;
    } else {
        ADD_FAILURE() << GetError();
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        (*it)->Close();
        delete *it;
    }
    set.Close();
    return pixels;
}

std::vector<uint16_t> MemoryPicture()
{
    yTestInputDriver driver;
    yRegion* screen = nullptr;
    if (!driver.Init() || !driver.GraphicsOn(&screen, kWidth, kHeight, false, -1, -1, -1, -1))
        return {};
    return Paint(&driver, screen);
}

class VRNLookDrivers : public yX11ServerSuite<kWidth, kHeight, 16> {};

TEST_F(VRNLookDrivers, TheSoftwareDriverShowsTheMemoryPicture)
{
    const std::vector<uint16_t> want = MemoryPicture();
    ASSERT_FALSE(want.empty());
    yGraphics16LX gfx;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("varnelo-test", false, false));
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, false, -1, -1, -1, -1)) << GetError();
    std::vector<uint16_t> shown;
    const std::vector<uint16_t> got = Paint(&gfx, screen, &shown);
    gfx.Done();
    std::string first;
    EXPECT_EQ(CountPictureDifferences(got, want, kWidth, &first), 0) << first;
    EXPECT_EQ(CountPictureDifferences(shown, want, kWidth, &first), 0) << first;
}

TEST_F(VRNLookDrivers, TheOpenGLDriverMeetsTheTolerance)
{
    const std::vector<uint16_t> want = MemoryPicture();
    ASSERT_FALSE(want.empty());
    yGraphics16GL gfx;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("varnelo-test", nullptr));
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, true, -1, -1, -1, -1)) << GetError();
#ifdef __SANITIZE_ADDRESS__
    yGL::KeepModulesMapped();
#endif
    std::vector<uint16_t> shown;
    const std::vector<uint16_t> got = Paint(&gfx, screen, &shown);
    gfx.Done();
    const std::vector<uint16_t>* pictures[] = {&got, &shown};
    for (const std::vector<uint16_t>* picture : pictures) {
        SCOPED_TRACE(picture == &got ? "grabbed" : "shown");
        const yGLTolerance t = CompareWithinGLTolerance(*picture, want, kWidth);
        EXPECT_EQ(t.beyond, 0) << t.first;
        EXPECT_LT(t.moved, kWidth * kHeight / 100);
    }
}

}  // namespace
