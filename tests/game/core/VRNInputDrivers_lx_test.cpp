// The player inputs on the Linux devices: the keyboard of the X11 software
// driver under a private Xvfb with keys held through XTEST, and a joystick of
// the event interface with force feedback on a scripted device.
#include <linux/input.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "game/core/VRNInput.h"
#include "lib/base/yError.h"
#include "platform/x11/yGraphicsX11.h"
#include "platform/x11/yJoystickLinux.h"
#include "tests/platform/x11/yX11TestUtil.h"
#include "tests/support/yTestLinuxJoystick.h"

namespace {

class InputX11 : public yX11ServerSuite<320, 240, 16> {};

TEST_F(InputX11, HeldKeysReachTheKeyboardInput)
{
    yGraphics16LX gfx;
    yRegion* screen = nullptr;
    ASSERT_TRUE(gfx.Init("varnelo-test", false, false));
    ASSERT_TRUE(gfx.GraphicsOn(&screen, 320, 240, false, -1, -1, -1, -1)) << GetError();
    ASSERT_TRUE(gfx.SetupKeyboard(nullptr)) << GetError();
    PointAt(10, 10);

    VRNKeyboardInput keys;
    ASSERT_TRUE(keys.Create(nullptr));
    // Start fetches the keyboard from the driver, so SetupKeyboard has to come before it.
    keys.Start(&gfx);
    ASSERT_NE(keys.keyboard, nullptr);
    ASSERT_EQ(keys.keyboard, gfx.GetKeyboard());
    input.Key(XK_Left, true);
    input.Key(XK_Up, true);
    input.Key(XK_H, true);  // Shift does not matter: 'h' is held
    int key = 0;
    // Held keys ramp with the elapsed time: 500 ms at 100 per second steers to -50, and at 150 per
    // second accelerates to 75. The handbrake has no ramp and is at 100 at once.
    keys.Read(&key, false, 500, 0);
    EXPECT_FLOAT_EQ(keys.steer, -50);
    EXPECT_FLOAT_EQ(keys.accelerate, 75);
    EXPECT_EQ(keys.handbrake, 100);
    input.Key(XK_Left, false);
    input.Key(XK_Up, false);
    input.Key(XK_H, false);
    // Released steering drifts back slowly, 20 in 1000 ms, from -50 to -30, while the accelerator
    // and handbrake drop to 0 at once.
    keys.Read(&key, false, 1000, 0);
    EXPECT_FLOAT_EQ(keys.steer, -30);
    EXPECT_EQ(keys.accelerate, 0);
    EXPECT_EQ(keys.handbrake, 0);
    input.Key(XK_Right, true);
    // Steering the other way starts from where the drift left off: -30 plus 40 for 400 ms gives
    // 10.
    keys.Read(&key, false, 400, 0);
    EXPECT_FLOAT_EQ(keys.steer, 10);
    input.Key(XK_Right, false);
    keys.Stop();
    gfx.Done();
}

class InputLinuxJoystick : public testing::Test {
protected:
    void SetUp() override
    {
        yTestJoyDevicesReset();
        ClearError();
        config = std::make_unique<VRNConfig>();
        memset(config.get(), 0, sizeof(VRNConfig));
        memcpy(config->joysticks[0].controls, DefaultControls, 9);
        memcpy(config->joysticks[0].altControls, DefaultAltControls, 9);
        savedConfig = App.config;
        App.config = config.get();
    }
    void TearDown() override
    {
        // The slot points at a joystick local to the test body, which is already gone when
        // TearDown runs.
        App.joysticks[0] = nullptr;
        App.config = savedConfig;
        yTestJoyDevicesRestore();
    }
    std::unique_ptr<VRNConfig> config;
    VRNConfig* savedConfig = nullptr;
};

TEST_F(InputLinuxJoystick, EventDeviceDrivesAndFeelsTheForce)
{
    yTestJoyDevice stick = yTestStick();
    stick.ff = {FF_CONSTANT};
    yTestJoyDevices["/dev/input/event0"] = stick;
    // The map holds a copy of the stick, so later events and the log have to go through this
    // reference and not through the local variable.
    yTestJoyDevice& dev = yTestJoyDevices["/dev/input/event0"];
    yJoystick_LEV joystick;
    ASSERT_TRUE(joystick.Init(1, true)) << GetError();
    ASSERT_TRUE(joystick.StartForceFeedback(1)) << GetError();
    // The input below is created for slot 0, so the opened joystick is put there first.
    App.joysticks[0] = &joystick;

    VRNJoystickInput in;
    ASSERT_TRUE(in.Create(0, nullptr)) << GetError();
    in.Start(nullptr);
    int key = 0;
    // This read gives the ramp its rest position and may upload a first effect, which is why the
    // log is cleared after it.
    in.Read(&key, false, 10, 0);  // at rest
    dev.log.clear();

    dev.events.push_back(yTestInputEvent(EV_ABS, ABS_X, 16383));   // half right
    dev.events.push_back(yTestInputEvent(EV_ABS, ABS_Y, -32768));  // fully forward
    dev.events.push_back(yTestInputEvent(EV_KEY, BTN_TRIGGER, 1));
    in.Read(&key, false, 990, 80);  // the force at half its strength: 40 %
    EXPECT_FLOAT_EQ(in.steer, 49);  // 16383 of 32767: the device's integer scale
    EXPECT_EQ(in.accelerate, 100);  // a jump from the rest: the ramp, full after 667 ms
    EXPECT_EQ(in.shiftUp, 1);
    // A changed force replaces the effect: the old id is removed and a new one uploaded. The level
    // is 40 % of 32767, cut to 13106.
    EXPECT_EQ(dev.log,
              (std::vector<std::string>{"remove 7",
                                        "upload id 8 type 82 dir c000 level 13106 attack 13106 "
                                        "fade 13106 lengths 0 0 replay 65535 0"}));

    dev.events.push_back(yTestInputEvent(EV_ABS, ABS_Y, -16384));
    dev.events.push_back(yTestInputEvent(EV_ABS, ABS_X, -32768));
    // Only 10 ms pass, yet the accelerator falls from 100 to 50 and the steering swings to -100,
    // so neither move is ramped. The force stays at 80.
    in.Read(&key, false, 10, 80);
    EXPECT_FLOAT_EQ(in.accelerate, 50);
    EXPECT_FLOAT_EQ(in.steer, -100);

    dev.log.clear();
    in.Stop();
    // Stop removes effect 8, so the read with the unchanged force had not replaced it, and uploads
    // one of level 0 so that the stick goes slack.
    EXPECT_EQ(dev.log,
              (std::vector<std::string>{"remove 8",
                                        "upload id 9 type 82 dir 4000 level 0 attack 0 fade 0 "
                                        "lengths 0 0 replay 65535 0"}));
    joystick.StopForceFeedback();
    joystick.Done();
}

}  // namespace
