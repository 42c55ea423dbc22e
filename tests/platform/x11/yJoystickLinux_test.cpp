/*
 * The tests run two joystick drivers, yJoystick_LEV on event devices and yJoystick_Linux on the
 * joystick interface, against a table of fake devices. A test fills the table, calls Init, queues
 * input events and lets Update turn them into axis values, button bits and the bits that changed.
 * Force feedback goes the other way: the fake records uploads, removals and writes, and the test
 * compares them. The last test redirects js0 to a real FIFO and feeds it records of the old
 * protocol. The table is shared between the tests, so the fixture resets it before each one.
 */
#include "platform/x11/yJoystickLinux.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "tests/support/yTempFolder.h"
#include "tests/support/yTestLinuxJoystick.h"

namespace {

using FakeDevice = yTestJoyDevice;
// Both names are references: what a test stores through them lands in the shared state of the
// support code, not in a copy.
auto& devices = yTestJoyDevices;
auto& redirectJs0 = yTestJoyRedirectJs0;

class LinuxJoystick : public testing::Test {
protected:
    void SetUp() override
    {
        // Devices or an error text left by an earlier test could otherwise decide the next Init or
        // GetError comparison.
        yTestJoyDevicesReset();
        ClearError();
    }
    void TearDown() override
    {
        yTestJoyDevicesRestore();
        // The table is still filled after the restore. The locals of the test body are destroyed
        // by now, so a device that is still open was leaked.
        for (const auto& d : devices)
            EXPECT_FALSE(d.second.open) << d.first << " left open";
    }
};

}  // namespace

// With a 64-bit long the record is a 16-byte time plus type, code and value (2 + 2 + 4), 24 bytes
// in all; with a 32-bit long the time takes 8 and the sum is 16.
static_assert(sizeof(input_event) == (sizeof(long) == 8 ? 24 : 16), "the running system's layout");
// Four bytes of time, two of value and one each for type and number.
static_assert(sizeof(js_event) == 8, "joystick interface events");

// Joystick numbers count just the devices that qualify, in the order of their event numbers.
// Keyboard, mouse and the stick with a single axis are passed over, so event2 is joystick 1 and
// event5 is joystick 2; the gap at event4 does not end the search.
TEST_F(LinuxJoystick, EventDevicesKeepTheirOrder)
{
    FakeDevice keyboard;
    keyboard.keys = {KEY_A, KEY_B, KEY_ENTER};
    keyboard.abs = {};
    FakeDevice mouse;
    mouse.keys = {BTN_LEFT, BTN_RIGHT};
    FakeDevice oneAxis = yTestStick({{ABS_X, 0, 255}});
    devices["/dev/input/event0"] = keyboard;
    devices["/dev/input/event1"] = mouse;
    devices["/dev/input/event2"] = yTestStick();
    devices["/dev/input/event3"] = oneAxis;
    devices["/dev/input/event5"] = yTestStick();

    yJoystick_LEV second, first, again, third, zero;
    // Joystick 2 is opened before joystick 1, so the numbering must not depend on which devices
    // are already in use.
    ASSERT_TRUE(second.Init(2, false)) << GetError();
    ASSERT_TRUE(first.Init(1, false)) << GetError();
    EXPECT_EQ(first.eventDevice, 2);
    EXPECT_EQ(second.eventDevice, 5);
    // Indexed by event device, the array holds the number of the joystick that uses it, or 0 when
    // the device is free.
    EXPECT_EQ(yJoystick_LEV::deviceUsers[2], 1);
    EXPECT_EQ(yJoystick_LEV::deviceUsers[5], 2);
    EXPECT_EQ(first.GetNumButtons(), 3);
    EXPECT_EQ(first.GetNumAxes(), 2);
    EXPECT_FALSE(first.NeedsCalibration());

    EXPECT_FALSE(again.Init(2, false));
    EXPECT_STREQ(GetError(), "joystick 2 already in use\n");
    EXPECT_FALSE(third.Init(3, false));
    EXPECT_STREQ(GetError(), "no suitable functioning event device found for joystick 3\n");
    // Numbers start at 1 and 65 is past the accepted range. Both get their own message instead of
    // being reported as missing devices.
    EXPECT_FALSE(zero.Init(0, false));
    EXPECT_STREQ(GetError(), "illegal joystick number: 0\n");
    EXPECT_FALSE(zero.Init(65, false));
    EXPECT_STREQ(GetError(), "illegal joystick number: 65\n");

    // Done has to give the entry back, or the same number could not be opened again through
    // another object.
    second.Done();
    EXPECT_EQ(yJoystick_LEV::deviceUsers[5], 0);
    ASSERT_TRUE(again.Init(2, false));
    EXPECT_EQ(again.eventDevice, 5);
    again.Done();
    first.Done();
    EXPECT_EQ(yJoystick_LEV::deviceUsers[2], 0);
}

TEST_F(LinuxJoystick, EventAxesAndButtons)
{
    // Axis indices follow the driver's list, not the order given here: ABS_RZ comes last but
    // becomes axis 1.
    FakeDevice d = yTestStick({{ABS_X, -2000000000, 2000000000},
                               {ABS_BRAKE, 0, 255},
                               {ABS_HAT0X, -1, 1},
                               {ABS_RZ, 5, 5}});
    d.keys = {BTN_BASE, BTN_TRIGGER, KEY_A};  // list order: trigger first
    devices["/dev/input/event0"] = d;
    yJoystick_LEV j;
    ASSERT_TRUE(j.Init(1, false)) << GetError();
    ASSERT_EQ(j.GetNumAxes(), 4);  // list order: X, RZ, BRAKE, HAT0X
    ASSERT_EQ(j.GetNumButtons(), 2);
    // The device's range is mapped linearly to -100 to 100. For ABS_X, 1000000000 lies 3000000000
    // above the minimum in a span of 4000000000, so 0.75 * 200 - 100 = 50; that span does not fit
    // in 32 bits. ABS_BRAKE runs the other way round. An axis whose minimum equals its maximum has
    // no span to divide by and keeps its value.
    struct Row {
        int type, code, value;
        int axis;
        float expected;
    } rows[] = {
        {EV_ABS, ABS_X, -2000000000, 0, -100},
        {EV_ABS, ABS_X, 2000000000, 0, 100},  // needs 64 bits
        {EV_ABS, ABS_X, 1000000000, 0, 50},
        {EV_ABS, ABS_X, 2100000000, 0, 100},  // clamped
        {EV_ABS, ABS_BRAKE, 0, 2, 100},       // a pedal at rest
        {EV_ABS, ABS_BRAKE, 255, 2, -100},
        {EV_ABS, ABS_HAT0X, 0, 3, 0},
        {EV_ABS, ABS_RZ, 5, 1, 0},  // no range: unchanged
    };
    for (const Row& row : rows) {
        devices["/dev/input/event0"].events.push_back(
            yTestInputEvent(row.type, row.code, row.value));
        j.Update();
        EXPECT_EQ(j.axes[row.axis], row.expected) << row.code << " " << row.value;
    }
    auto& events = devices["/dev/input/event0"].events;
    // BTN_TRIGGER is bit 0 and BTN_BASE bit 1, whatever order the events arrive in, so both held
    // give 3. One Update takes in the three queued events.
    events.push_back(yTestInputEvent(EV_KEY, BTN_BASE, 1));
    events.push_back(yTestInputEvent(EV_KEY, KEY_A, 1));  // not a button of the list
    events.push_back(yTestInputEvent(EV_KEY, BTN_TRIGGER, 1));
    j.Update();
    EXPECT_EQ(j.buttons, 3u);
    EXPECT_EQ(j.pressed, 3u);
    // Just the trigger's bit changes: buttons go from 3 to 2, and released holds the bit that was
    // let go, 1.
    events.push_back(yTestInputEvent(EV_KEY, BTN_TRIGGER, 0));
    j.Update();
    EXPECT_EQ(j.buttons, 2u);
    EXPECT_EQ(j.released, 1u);
    j.Done();
}

TEST_F(LinuxJoystick, ForceFeedbackIsWrittenToTheDevice)
{
    FakeDevice d = yTestStick();
    d.ff = {FF_CONSTANT, FF_AUTOCENTER};
    devices["/dev/input/event0"] = d;
    // The table holds its own copy of d, so the log and the writes have to be read from the entry.
    FakeDevice& dev = devices["/dev/input/event0"];
    yJoystick_LEV j;
    ASSERT_TRUE(j.Init(1, true));
    EXPECT_TRUE(j.HasForceFeedback());
    // Mask 1 asks for axis 0 alone. Autocenter is switched off before the effect is played, and
    // the effect starts at level 0, so it exerts no force yet. The play command carries the id
    // that the upload returned, here 7.
    ASSERT_TRUE(j.StartForceFeedback(1)) << GetError();
    EXPECT_EQ(j.GetForceFeedbackAxes(), 1u);
    ASSERT_EQ(dev.written.size(), 2u);
    EXPECT_EQ(dev.written[0].type, EV_FF);
    EXPECT_EQ(dev.written[0].code, FF_AUTOCENTER);
    EXPECT_EQ(dev.written[0].value, 0);
    EXPECT_EQ(dev.written[1].code, 7);  // play the uploaded effect
    EXPECT_EQ(dev.written[1].value, 1);
    EXPECT_EQ(dev.log, std::vector<std::string>{
                           "upload id 7 type 82 dir c000 level 0 attack 0 fade 0 lengths 0 0 "
                           "replay 65535 0"});

    // The force is percent * 32767 / 100, limited to that range and rounded down: -93.8 gives
    // -30735.4 and so -30736. The level is its absolute value; the sign is in the direction, c000
    // for positive and 4000 for negative. A new force replaces the effect, so the old id is
    // removed and the upload gets the next one.
    struct Step {
        float percent;
        int32_t force;
        std::vector<std::string> log;
    } steps[] = {
        {100,
         32767,
         {"remove 7",
          "upload id 8 type 82 dir c000 level 32767 attack 32767 "
          "fade 32767 lengths 0 0 replay 65535 0"}},
        {-100,
         -32767,
         {"remove 8",
          "upload id 9 type 82 dir 4000 level 32767 attack 32767 "
          "fade 32767 lengths 0 0 replay 65535 0"}},
        {-96.95f, -31768, {}},  // a change of 999: not sent
        {-93.8f,
         -30736,
         {"remove 9",
          "upload id 10 type 82 dir 4000 level 30736 attack 30736 "
          "fade 30736 lengths 0 0 replay 65535 0"}},
        {500,
         32767,
         {"remove 10",
          "upload id 11 type 82 dir c000 level 32767 attack 32767 "
          "fade 32767 lengths 0 0 replay 65535 0"}},
    };
    for (const Step& step : steps) {
        dev.log.clear();
        dev.written.clear();
        // The second value belongs to an axis that was not requested; the force follows the first
        // one alone.
        float forces[2] = {step.percent, 100};
        j.SetForce(forces);
        EXPECT_EQ(j.force, step.force) << step.percent;
        j.Update();
        EXPECT_EQ(dev.log, step.log) << step.percent;
        // The one write plays the newly uploaded effect; where the upload is skipped, nothing may
        // be written.
        EXPECT_EQ(dev.written.size(), step.log.empty() ? 0u : 1u) << step.percent;
    }

    // Exactly at the threshold: 1000 stays, 1024 goes.
    dev.log.clear();
    j.force = 32767 - 1000;
    j.Update();
    EXPECT_TRUE(dev.log.empty());
    // The change counts from the uploaded 32767, not from the 31767 just held back. Against that
    // it would be a step of 24, and a force that creeps in small steps would never be sent.
    j.force = 32767 - 1024;
    j.Update();
    EXPECT_EQ(dev.log.size(), 2u);
    EXPECT_EQ(j.uploadedForce, 32767 - 1024);

    dev.log.clear();
    dev.written.clear();
    // The threshold check above went on to id 12, so that effect is stopped with value 0 and
    // removed. The autocenter that the start switched off is then set again.
    j.StopForceFeedback();
    EXPECT_EQ(dev.log, std::vector<std::string>{"remove 12"});
    ASSERT_EQ(dev.written.size(), 2u);
    EXPECT_EQ(dev.written[0].code, 12);
    EXPECT_EQ(dev.written[0].value, 0);
    EXPECT_EQ(dev.written[1].code, FF_AUTOCENTER);
    EXPECT_EQ(dev.written[1].value, 0x4000);
    EXPECT_EQ(j.GetForceFeedbackAxes(), 0u);
    EXPECT_EQ(j.effect, nullptr);
    j.Done();
}

TEST_F(LinuxJoystick, ForceFeedbackRefusals)
{
    // Init succeeds in each row, even where the device refuses to be opened for writing, since
    // input needs reading alone; the refusal comes from StartForceFeedback. Mask 3 asks for axes 0
    // and 1, while mask 0 asks for none and succeeds without a write.
    struct Row {
        const char* what;
        bool wanted, constant, refuseReadWrite;
        uint32_t mask;
        const char* error;  // null: success
    } rows[] = {
        {"not asked for", false, true, false, 1, "no force feedback support\n"},
        {"empty mask", true, true, false, 0, nullptr},
        {"another axis", true, true, false, 3,
         "device or device driver has no force feedback support for the requested axes\n"},
        {"no constant force", true, false, false, 1,
         "device or device driver has no force feedback support\n"},
        {"read-only device", true, true, true, 1,
         "can not open device /dev/input/event0 for writing (Permission denied)\n"},
    };
    for (const Row& row : rows) {
        FakeDevice d = yTestStick();
        if (row.constant)
            d.ff = {FF_CONSTANT};
        d.refuseReadWrite = row.refuseReadWrite;
        // Replacing the whole entry also drops what the row before left in it.
        devices["/dev/input/event0"] = d;
        yJoystick_LEV j;
        ASSERT_TRUE(j.Init(1, row.wanted)) << row.what;
        // Whatever Init left is dropped, so the text compared below comes from StartForceFeedback.
        ClearError();
        EXPECT_EQ(j.StartForceFeedback(row.mask), row.error == nullptr) << row.what;
        if (row.error) {
            EXPECT_STREQ(GetError(), row.error) << row.what;
        }
        EXPECT_TRUE(devices["/dev/input/event0"].written.empty()) << row.what;
        j.Done();
    }
}

TEST_F(LinuxJoystick, JoystickInterfaceEvents)
{
    FakeDevice d;
    d.joystickInterface = true;
    // A device that reports this version needs no calibration; the FIFO in the next test leaves
    // the version at 0 and does need it.
    d.version = 0x20100;
    d.buttons = 4;
    d.axes = 3;
    d.axisMap = {ABS_X, ABS_Y, ABS_BRAKE};
    devices["/dev/input/js0"] = d;  // /dev/js0 is missing: the second path
    yJoystick_Linux j;
    ASSERT_TRUE(j.Init(1, false)) << GetError();
    EXPECT_FALSE(j.NeedsCalibration());
    EXPECT_TRUE(j.IsConnected());
    EXPECT_EQ(j.GetNumButtons(), 4);
    EXPECT_EQ(j.GetNumAxes(), 3);
    auto& events = devices["/dev/input/js0"].events;
    // Values are divided by 32768, so -32768 reaches -100 exactly while 32767 stops at 99.996948.
    // Axis 2 is mapped to ABS_BRAKE, which changes its sign.
    struct Row {
        int number, value;
        float expected;
    } rows[] = {{0, -32768, -100.0f},
                {0, 32767, 99.996948f},
                {1, 16384, 50.0f},
                {2, 32767, -99.996948f}};  // the brake is turned round
    for (const Row& row : rows) {
        events.push_back(yTestJsEvent(JS_EVENT_AXIS, row.number, row.value));
        j.Update();
        EXPECT_FLOAT_EQ(j.axes[row.number], row.expected) << row.number << " " << row.value;
    }
    // The INIT flag marks a state report rather than a change and must not hide the event type, so
    // button 1 counts as held. Buttons 1 and 3 give 0b1010; number 9 is not below the count of 4
    // and sets no bit.
    events.push_back(yTestJsEvent(JS_EVENT_BUTTON | JS_EVENT_INIT, 1, 1));
    events.push_back(yTestJsEvent(JS_EVENT_BUTTON, 3, 1));
    events.push_back(yTestJsEvent(JS_EVENT_BUTTON, 9, 1));  // beyond the count
    j.Update();
    EXPECT_EQ(j.buttons, 0b1010u);
    events.push_back(yTestJsEvent(JS_EVENT_BUTTON, 3, 0));
    j.Update();
    EXPECT_EQ(j.released, 0b1000u);
    j.Done();

    // Joystick 2 means js1, as the file numbers start at 0.
    yJoystick_Linux missing;
    EXPECT_FALSE(missing.Init(2, false));
    EXPECT_STREQ(GetError(), "joystick device /dev/js1 (or /dev/input/js1) not available\n");
}

TEST_F(LinuxJoystick, OldProtocolThroughAFifo)
{
    yTempFolder folder;
    ASSERT_TRUE(folder.Made());
    redirectJs0 = folder.At("js0");
    ASSERT_EQ(mkfifo(redirectJs0.c_str(), 0600), 0);
    // Opening for both directions does not wait for a partner either, and the write end held here
    // keeps the driver's reads from meeting end of file.
    int writer = open(redirectJs0.c_str(), O_RDWR);  // keeps the reader's open from blocking
    ASSERT_GE(writer, 0);

    yJoystick_Linux j;
    ASSERT_TRUE(j.Init(1, false)) << GetError();
    EXPECT_EQ(j.version, 0u);  // a FIFO answers no queries
    EXPECT_TRUE(j.NeedsCalibration());
    // Three values for each axis, x before y: minimum, centre and maximum.
    float c[6];
    j.GetCalibration(c);
    EXPECT_EQ(std::vector<float>(c, c + 6),
              (std::vector<float>{-32768, 0, 32768, -32768, 0, 32768}));
    // A record is three 32-bit values, 12 bytes. Axes are scaled by 100 / 32768, so 16384 gives 50
    // and -8192 gives -25.
    struct Record {
        uint32_t buttons;
        int32_t x, y;
    } records[] = {{0b111, 16384, -32768}, {0b010, -8192, 32768}};
    float expected[][2] = {{50, -100}, {-25, 100}};
    uint32_t held[] = {0b11, 0b10};  // two buttons: higher bits are dropped
    for (int i = 0; i < 2; i++) {
        // The record must be in the FIFO before Update, whose read would otherwise wait for ever.
        ASSERT_EQ(write(writer, &records[i], 12), 12);
        j.Update();  // one blocking read of one record
        EXPECT_EQ(j.axes[0], expected[i][0]);
        EXPECT_EQ(j.axes[1], expected[i][1]);
        EXPECT_EQ(j.buttons, held[i]);
    }
    ASSERT_EQ(write(writer, &records[0], 12), 12);
    EXPECT_TRUE(j.IsConnected());
    j.Done();
    close(writer);
}
