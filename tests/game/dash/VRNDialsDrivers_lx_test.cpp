// A dial's captured background through the OpenGL driver (Mesa) on a
// private Xvfb at depth 16: the speedometer's hand window reads the finished
// face back from the screen, and the copy it keeps is the memory driver's
// within the GL tolerance.
#include <gtest/gtest.h>

#include <vector>

#include "lib/base/yError.h"
#include "lib/gfx/yBitmap.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGLXLib.h"
#include "tests/game/dash/VRNDashTestKit.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/yGLCompare.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

// The speedometer on a panel over the driver; the hand's copy of the face.
std::vector<uint16_t> CapturedFace(yGraphics* gfx, yRegion* screen, int* width)
{
    std::vector<uint16_t> face;
    VRNScreenSet set;
    if (!set.Open(gfx, screen, VARNELO_RES_DIR)) {
        ADD_FAILURE() << GetError();
        return face;
    }
    auto* panel = new VRNTestPanel;
    EXPECT_TRUE(panel->Create(App.background, 20, 20, 200, 160, kWindowNoOverlapClip, 0, nullptr));
    panel->pixel = InstrumentPixel(panel, 50, 50, 50);
    VRNSpeedometer* dial = nullptr;
    EXPECT_TRUE(NewChild(&dial, [&](VRNSpeedometer* w) {
        return w->Create(panel, 100, 80, 70, 68, App.fontDb);
    })) << GetError();
    if (dial) {
        dial->SetSpeed(50.0f);
        App.background->Update();
        auto* copy = dynamic_cast<yBitmap16*>(dial->hand->background);
        EXPECT_NE(copy, nullptr);
        if (copy) {
            *width = copy->GetWidth();
            face.assign(copy->GetPixels(),
                        copy->GetPixels() + size_t(copy->GetWidth()) * copy->GetHeight());
        }
    }
    panel->Close();
    delete panel;
    set.Close();
    return face;
}

class DialDrivers : public yX11ServerSuite<kWidth, kHeight, 16> {};

TEST_F(DialDrivers, TheCapturedFaceReadsBackThroughOpenGL)
{
    std::vector<uint16_t> want;
    int width = 0;
    {
        yTestInputDriver memory;
        yRegion* screen = nullptr;
        ASSERT_TRUE(memory.Init() &&
                    memory.GraphicsOn(&screen, kWidth, kHeight, false, -1, -1, -1, -1));
        want = CapturedFace(&memory, screen, &width);
    }
    ASSERT_FALSE(want.empty());

    yGraphics16GL gfx;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("varnelo-test", nullptr));
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, false, -1, -1, -1, -1)) << GetError();
#ifdef __SANITIZE_ADDRESS__
    yGL::KeepModulesMapped();
#endif
    int glWidth = 0;
    const std::vector<uint16_t> got = CapturedFace(&gfx, screen, &glWidth);
    gfx.Done();
    ASSERT_EQ(glWidth, width);
    ASSERT_EQ(got.size(), want.size());
    // Not a blank copy: the face's marks and numbers are there.
    int light = 0;
    for (uint16_t p : got)
        light += (p >> 11) > 20;
    EXPECT_GT(light, 50);
    const yGLTolerance t = CompareWithinGLTolerance(got, want, width);
    EXPECT_EQ(t.beyond, 0) << t.first;
    EXPECT_LT(t.moved, int(got.size()) / 50);
}

}  // namespace
