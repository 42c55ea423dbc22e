// The flag run and a screenshot through the X11 software driver and the
// OpenGL driver (Mesa) on a private Xvfb at depth 16: keys through XTEST to
// the driver's own keyboard, the fake clock at 20 ms a frame. The three
// flags are taken in order, and the snap file equals the window read back
// with GrabScreen at the same moment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine3d/yObjArrayOfSeg.h"
#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNGame.h"
#include "game/core/VRNGameWindow.h"
#include "game/core/VRNInput.h"
#include "lib/base/yError.h"
#include "lib/base/yPath.h"
#include "lib/base/yTimer.h"
#include "lib/gfx/yBMP.h"
#include "lib/gfx/yBitmap.h"
#include "lib/res/yResManager.h"
#include "lib/res/yResTypes.h"
#include "platform/gl/yGraphicsGL.h"
#include "platform/x11/yGLXLib.h"
#include "platform/x11/yGraphicsX11.h"
#include "tests/game/core/levels/VRNTinyLevels.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/VRNScreenHarness.h"
#include "tests/support/yGLCompare.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFrameMs = 20;

class GameLoopDrivers : public yX11ServerSuite<kWidth + 20, kHeight + 20, 16> {
protected:
    void SetUp() override
    {
        yX11ServerSuite::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(temp.Made());
        ASSERT_NE(getcwd(oldDir, sizeof oldDir), nullptr);
        ASSERT_EQ(chdir(temp.Path().c_str()), 0);
    }
    void TearDown() override
    {
        GameFrameHook = nullptr;
        if (input.GetDisplay())
            input.Key(XK_Up, false);
        if (oldDir[0]) {
            EXPECT_EQ(chdir(oldDir), 0);
        }
        ClearError();
        yX11ServerSuite::TearDown();
    }

    yResString* FindString(const char* name)
    {
        yRes* res = App.resources->FindResAny(name);
        if (!res)
            return nullptr;
        res->refcount--;
        return dynamic_cast<yResString*>(res);
    }

    // The straight level as the only level on gfx, which is on: 'a', Up
    // held, "vrnprint" typed on the way, Return on the dialogs.
    void FlagRun(yGraphics* gfx, yRegion* screen)
    {
        ASSERT_TRUE(gfx->SetupKeyboard(nullptr)) << GetError();
        VRNScreenSet set;
        ASSERT_TRUE(set.Open(gfx, screen, VARNELO_RES_DIR)) << GetError();
        ASSERT_TRUE(BuildTinyLevels(temp, {StraightLevel("straight", 60000)})) << GetError();
        yResString* level1 = FindString("vrnlevel1");
        yRes* count = App.resources->FindResAny("vrnlevelcount");
        ASSERT_TRUE(level1 && count);
        count->refcount--;
        snprintf(level1->text, sizeof level1->text, "straight");
        dynamic_cast<yResLong*>(count)->value = 1;
        snprintf(App.resourceDir, sizeof App.resourceDir, "%s/", temp.At("res").c_str());

        VRNConfig config = {};
        config.visibility = 400;
        config.windowSize = 100;
        VRNKeyboardInput keys;
        VRNNilInput nobody;
        ASSERT_TRUE(keys.Create(nullptr) && nobody.Create(nullptr));
        VRNGame game;  // gone before the screens' resources
        ASSERT_TRUE(game.Create(gfx, nullptr, App.memoryStack)) << GetError();
        game.Attach(&keys, &nobody, nullptr, &config, false);
        ASSERT_TRUE(game.StartLevel(1, 1)) << GetError();

        yFakeClock clock;
        clock.Install();
        static std::function<void()> onFrame;
        GameFrameHook = [](VRNGame*) { onFrame(); };
        std::vector<int> remaining;  // after each flag taken
        std::vector<bool> collectedShown;
        std::string pending;
        int frame = 0, shotFrame = -1;
        onFrame = [&]() {
            clock.Advance(kFrameMs);
            ++frame;
            if (frame > 3000) {  // a run that does not end: leave it
                if (frame == 3001)
                    ADD_FAILURE() << "the run did not end";
                input.Key(XK_Up, false);
                input.TapKey(frame % 2 ? XK_Return : XK_Escape);
                return;
            }
            if (frame == 2) {
                PointAt(10, 10);
                input.TapKey(XK_a);
                input.Key(XK_Up, true);
            }
            if (frame == 40)
                pending = "vrnprint";
            if (!pending.empty()) {  // one key a frame: the last of a frame counts
                input.TapKey(yTestXInput::KeysymOf(pending.substr(0, 1).c_str()));
                pending.erase(0, 1);
            }
            if (game.flagsRemaining < 3 - int(remaining.size())) {
                const int k = int(remaining.size());
                remaining.push_back(game.flagsRemaining);
                collectedShown.push_back(
                    game.grid->Entry(game.flagI[k], game.flagJ[k], game.flagK[k]).segment ==
                    game.flagCollectedSegment[k]);
            }
            if (shotFrame < 0 && FileExists("snap0000.bmp")) {
                // Written at the end of the last frame: the screen is as it was.
                shotFrame = frame;
                CompareShot(gfx);
            }
            if (game.gameWindow && game.gameWindow->GetFirstChild() && frame % 5 == 0)
                input.TapKey(XK_Return);  // a dialog: level made, all levels made
        };
        EXPECT_TRUE(game.Run()) << GetError();
        input.Key(XK_Up, false);
        GameFrameHook = nullptr;
        clock.Uninstall();
        EXPECT_EQ(remaining, (std::vector<int>{2, 1, 0}));
        EXPECT_EQ(collectedShown, (std::vector<bool>{true, true, true}));
        EXPECT_EQ(game.collectedCount[0], 3);
        EXPECT_TRUE(game.freeDrive);  // the last level made
        EXPECT_GT(shotFrame, 40);
        EXPECT_LT(shotFrame, 60);
        EXPECT_FALSE(FileExists("snap0001.bmp"));
        game.DestroyViews();
    }

    // The snap file against the window read back.
    void CompareShot(yGraphics* gfx)
    {
        int w = 0, h = 0, bits = 0;
        ASSERT_TRUE(ReadBMPInfo(&w, &h, &bits, "snap0000.bmp")) << GetError();
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        EXPECT_EQ(bits, 24);
        yPalette* palette = nullptr;
        yBitmap* shot = nullptr;
        ASSERT_TRUE(LoadBMP(&palette, &shot, "snap0000.bmp", gfx)) << GetError();
        std::vector<uint16_t> got;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                got.push_back(uint16_t(shot->GetPixel(x, y)));
        shot->Done();
        delete shot;
        yBitmap* grabbed = nullptr;
        ASSERT_TRUE(gfx->GrabScreen(&grabbed, false, false, false)) << GetError();
        const uint16_t* p = static_cast<yBitmap16*>(grabbed)->GetPixels();
        const std::vector<uint16_t> want(p, p + kWidth * kHeight);
        grabbed->Done();
        delete grabbed;
        // Both are read from the same surface: exactly, on GL too.
        std::string first;
        EXPECT_EQ(CountPictureDifferences(got, want, kWidth, &first), 0) << first;
    }

    yTempFolder temp;
    char oldDir[1024] = {};
};

TEST_F(GameLoopDrivers, TheFlagRunAndAScreenshotOnTheSoftwareDriver)
{
    yGraphics16LX gfx;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("varnelo-test", false, false));
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, false, -1, -1, -1, -1)) << GetError();
    FlagRun(&gfx, screen);
    gfx.Done();
}

TEST_F(GameLoopDrivers, TheFlagRunAndAScreenshotOnTheOpenGLDriver)
{
    yGraphics16GL gfx;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("varnelo-test", nullptr)) << GetError();
    ASSERT_TRUE(gfx.GraphicsOn(&screen, kWidth, kHeight, true, -1, -1, -1, -1)) << GetError();
    yGL::KeepModulesMapped();
    FlagRun(&gfx, screen);
    gfx.Done();
}

}  // namespace
