/*
 * Checks the keyboard, joystick, mouse and empty input devices against scripted hardware. A test
 * puts held keys, stick positions or wheel steps into test devices, calls Read with the
 * milliseconds the frame is to last, and compares the steering, pedal, hand brake and command
 * fields that result. Create comes first, then Start hands over the driver. An input keeps ramps,
 * button states and its centre between reads, so many of the row tables are scripts of consecutive
 * frames, and moving a row changes what later rows must expect. The joystick tests also work
 * through the global App record, which their fixture fills and puts back.
 */
#include "game/core/VRNInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "game/core/VRNApp.h"
#include "game/core/VRNConfig.h"
#include "lib/base/yError.h"
#include "tests/support/yTestInput.h"
#include "tests/support/yTestJoystick.h"

namespace {

// The commands of a record as one string, for compact expectations.
std::string Commands(const VRNBasicInput& in)
{
    // The order of the tests below fixes the order of the words, so an expectation must say "up
    // show", not "show up".
    std::string s;
    if (in.shiftUp)
        s += "up ";
    if (in.shiftDown)
        s += "down ";
    if (in.showMap)
        s += "show ";
    if (in.closeMap)
        s += "close ";
    if (in.externalView)
        s += "view ";
    // Drops the space after the last word; pop_back on an empty string is undefined, hence the
    // check.
    if (!s.empty())
        s.pop_back();
    return s;
}

class KeyboardInput : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(input.Create(nullptr));
        input.Start(&driver);
    }
    // The key code goes through the member, not the parameter, so that a test can look afterwards
    // whether Read set it to 0. Held keys come from the driver's keyboard instead, and the force
    // is 0 throughout.
    void Read(int ms, int key = 0, bool mapShown = false)
    {
        this->key = key;
        input.Read(&this->key, mapShown, ms, 0);
    }
    yTestInputDriver driver;
    VRNKeyboardInput input;
    int key = 0;
};

TEST_F(KeyboardInput, SteeringRampsAndPassesThroughTheCentre)
{
    // A held key steers at 0.1 per ms, so 500 ms give -50. Released, the wheel returns at 0.02 per
    // ms: 2400 ms take off 48 and leave -2, and the next 100 ms take off exactly the rest.
    driver.keyboard.Hold(kKeyLeft, true);
    Read(500);
    EXPECT_FLOAT_EQ(input.steer, -50);
    driver.keyboard.Hold(kKeyLeft, false);
    Read(2400);
    EXPECT_NEAR(input.steer, -2, 1e-3);
    Read(100);
    EXPECT_EQ(input.steer, 0);
    Read(100);
    EXPECT_EQ(input.steer, 0);  // no overshoot

    // The opposite key does not ramp back through -50. The first frame only snaps to 0 and its 10
    // ms add nothing, so the 100 ms after it give 10, not 11. 5000 ms would then add 500, which is
    // cut at 100.
    driver.keyboard.Hold(kKeyLeft, true);
    Read(500);
    driver.keyboard.Hold(kKeyLeft, false);
    driver.keyboard.Hold(kKeyRight, true);
    Read(10);
    EXPECT_EQ(input.steer, 0);  // -50 jumps to the centre
    Read(100);
    EXPECT_FLOAT_EQ(input.steer, 10);
    Read(5000);
    EXPECT_EQ(input.steer, 100);

    // 200 ms at 0.1 per ms take 20 off 100. At the slow return rate of a released key the result
    // would be 96, so the value tells the two rates apart.
    driver.keyboard.Hold(kKeyLeft, true);  // both: back at the fast rate
    Read(200);
    EXPECT_FLOAT_EQ(input.steer, 80);
}

TEST_F(KeyboardInput, PedalAndHandbrake)
{
    // Accelerate and brake are two ends of one ramp at 0.15 per ms: 400 ms give 60.
    driver.keyboard.Hold(kKeyUp, true);
    Read(400);
    EXPECT_FLOAT_EQ(input.accelerate, 60);
    EXPECT_EQ(input.brake, 0);
    driver.keyboard.Hold(kKeyDown, true);  // both: back at 0.15 per ms
    Read(200);
    EXPECT_FLOAT_EQ(input.accelerate, 30);
    driver.keyboard.Hold(kKeyUp, false);
    driver.keyboard.Hold(kKeyDown, false);
    Read(200);  // released: 0.075 per ms
    EXPECT_FLOAT_EQ(input.accelerate, 15);
    // Unlike the steering, the pedal does not stop at the centre. From 15 the brake key needs 100
    // ms to get to 0, and the remaining 200 ms give 30 of brake within the same frame.
    driver.keyboard.Hold(kKeyDown, true);
    Read(300);  // a long frame passes through the centre
    EXPECT_EQ(input.accelerate, 0);
    EXPECT_FLOAT_EQ(input.brake, 30);

    // The hand brake key has no ramp: one frame of 10 ms is enough for the full 100.
    EXPECT_EQ(input.handbrake, 0);
    driver.keyboard.Hold('h', true);
    Read(10);
    EXPECT_EQ(input.handbrake, 100);
}

TEST_F(KeyboardInput, CommandKeysAreConsumedOthersLeft)
{
    // The map state decides what a key means: 'm' and Tab open or close the map, while Escape,
    // Enter and Space do something only when it is shown. Both 'y' and 'z' shift down, in either
    // case of the letter.
    struct Row {
        int key;
        bool mapShown;
        const char* commands;
    } rows[] = {
        {kKeyPageUp, false, "up"},  {'a', false, "up"},
        {'A', true, "up"},          {kKeyPageDown, false, "down"},
        {'y', false, "down"},       {'Y', false, "down"},
        {'z', true, "down"},        {'Z', false, "down"},
        {'m', false, "show"},       {'M', false, "show"},
        {kKeyTab, false, "show"},   {kKeyEscape, false, ""},
        {kKeyEnter, false, ""},     {kKeySpace, false, ""},
        {'m', true, "close"},       {'M', true, "close"},
        {kKeyTab, true, "close"},   {kKeyEscape, true, "close"},
        {kKeyEnter, true, "close"}, {kKeySpace, true, "close"},
        {'h', false, ""},           {'x', true, ""},
        {kKeyLeft, false, ""},
    };
    for (const Row& row : rows) {
        Read(10, row.key, row.mapShown);
        EXPECT_EQ(Commands(input), row.commands) << row.key << " " << row.mapShown;
        // A key that gave a command is set to 0 so that nobody handles it twice; one that gave
        // none must reach the caller unchanged. That includes 'h' and the arrow, which act through
        // their held state.
        EXPECT_EQ(key, *row.commands ? 0 : row.key) << row.key << " " << row.mapShown;
    }
    Read(10);
    EXPECT_EQ(Commands(input), "");  // one frame only
}

// A joystick in slot 0 of the application record with the default tables.
class JoystickInput : public testing::Test {
protected:
    void SetUp() override
    {
        // The record starts as zero bytes, so only slot 0 has control tables. The 9 bytes copied
        // are one code for each function, and a code of 0 leaves a function unassigned.
        config = std::make_unique<VRNConfig>();
        memset(config.get(), 0, sizeof(VRNConfig));
        memcpy(config->joysticks[0].controls, DefaultControls, 9);
        memcpy(config->joysticks[0].altControls, DefaultAltControls, 9);
        // App outlives the test, so its former config is kept here for TearDown to put back.
        savedConfig = App.config;
        App.config = config.get();
        App.joysticks[0] = &joystick;
        ASSERT_TRUE(joystick.Init());
    }
    // The slot and the config pointer refer to members of this fixture. They must be taken out of
    // App before the fixture is destroyed, or a later test would find dangling pointers there.
    void TearDown() override
    {
        App.joysticks[0] = nullptr;
        App.config = savedConfig;
    }
    // Kept apart from SetUp so that a test can first change the control tables or choose a
    // secondary input.
    void Make(VRNBasicInput* secondary = nullptr)
    {
        ASSERT_TRUE(input.Create(0, secondary)) << GetError();
        input.Start(&driver);
    }
    // Clears the key on each call, so a test that wants a key press or more than two axes has to
    // call input.Read itself.
    void Read(float x, float y, uint32_t buttons, bool mapShown = false, int ms = 10)
    {
        joystick.Hold({x, y}, buttons);
        key = 0;
        input.Read(&key, mapShown, ms, 0);
    }
    uint8_t* Controls() { return config->joysticks[0].controls; }
    uint8_t* AltControls() { return config->joysticks[0].altControls; }

    std::unique_ptr<VRNConfig> config;
    VRNConfig* savedConfig = nullptr;
    yTestInputDriver driver;
    yTestJoystick joystick;
    VRNJoystickInput input;
    int key = 0;
};

TEST_F(JoystickInput, DefaultTablesSteerAndPedal)
{
    Make();
    // The first read shows the stick at rest and the second a small move away from it. Without
    // this pair the first row would be a jump to full travel, which does not count as a move.
    Read(0, 0, 0);
    Read(30, 0, 0);  // the stick leaves its rest
    EXPECT_FLOAT_EQ(input.steer, 30);
    // Forward is negative y: -80 gives 80 of accelerate, and 60 gives 60 of brake. The last row
    // checks that the two axes do not disturb each other.
    struct Row {
        float x, y;
        float steer, accelerate, brake;
    } rows[] = {
        {-100, 0, -100, 0, 0}, {-50, 0, -50, 0, 0},  {0, 0, 0, 0, 0},   {100, 0, 100, 0, 0},
        {0, -80, 0, 80, 0},    {0, -100, 0, 100, 0}, {0, 60, 0, 0, 60}, {25, 100, 25, 0, 100},
    };
    for (const Row& row : rows) {
        Read(row.x, row.y, 0);
        EXPECT_FLOAT_EQ(input.steer, row.steer) << row.x << " " << row.y;
        EXPECT_FLOAT_EQ(input.accelerate, row.accelerate) << row.x << " " << row.y;
        EXPECT_FLOAT_EQ(input.brake, row.brake) << row.x << " " << row.y;
    }
}

TEST_F(JoystickInput, ButtonsOfBothTables)
{
    Make();
    // Rows are consecutive frames, and bit n-1 stands for button n. Commands fire on the frame a
    // button goes down, so the rows with 0 release the buttons to make the next press a new one.
    // The hand brake instead follows the button for as long as it is held.
    struct Row {
        uint32_t buttons;
        bool mapShown;
        const char* commands;
        float handbrake;
    } rows[] = {
        {0, false, "", 0},
        {0b1, false, "up", 0},          // button 1
        {0b1, false, "", 0},            // held: once
        {0, false, "", 0},              //
        {0b10, false, "down", 0},       // button 2
        {0b11, false, "up show", 0},    // 1 joins 2: the map, and 1 shifts
        {0, true, "", 0},               //
        {0b1, true, "close", 0},        // either button closes it, no shift
        {0, true, "", 0},               //
        {0b10, true, "close", 0},       //
        {0, false, "", 0},              //
        {0b1000, false, "view", 0},     // button 4
        {0b10000, false, "", 100},      // button 5: hand brake
        {0b10000000, false, "up", 0},   // button 8
        {0b1000000, false, "down", 0},  // button 7
        {0b100, false, "show", 0},      // button 3
        {0, true, "", 0},               //
        {0b100, true, "close", 0},      //
        {0b10000000, true, "up", 0},    // buttons 3..8 fire with the map shown
    };
    for (const Row& row : rows) {
        Read(0, 0, row.buttons, row.mapShown);
        EXPECT_EQ(Commands(input), row.commands) << row.buttons << " " << row.mapShown;
        EXPECT_EQ(input.handbrake, row.handbrake) << row.buttons;
    }
}

TEST_F(JoystickInput, ButtonsHeldAtStartFireNothing)
{
    Make();
    // Buttons 1, 2 and 4 are down in the very first read. It has no earlier state to compare with
    // and must take them as already held, or the start would shift gears and switch the view.
    Read(0, 0, 0b1011);
    EXPECT_EQ(Commands(input), "");
    Read(0, 0, 0b1011);
    EXPECT_EQ(Commands(input), "");
}

TEST_F(JoystickInput, WithoutTheChordButtonsOneAndTwoShiftWithTheMapShown)
{
    // Button n has code 15 + n, so 18 is button 3. With the default tables button 1 closes a shown
    // map; once no function uses the chord, it is a plain shift button even then.
    Controls()[kJoyShowMap] = 18;  // button 3: no table opens the map by 1+2
    Make();
    Read(0, 0, 0, true);
    Read(0, 0, 0b1, true);
    EXPECT_EQ(Commands(input), "up");
}

TEST_F(JoystickInput, AnAxisCountsAsMovedOnlyInsideItsTravel)
{
    // Axis n has code n + 1, so 4 is the third value given to Hold. Clearing the brake matters if
    // it shares the axis: a pedal alone uses the whole travel, (100 - axis) / 2, so a reading of
    // 60 gives 20 and -100 gives 100.
    Controls()[kJoyAccelerate] = 4;  // a pedal alone on axis 3
    Controls()[kJoyBrake] = 0;
    Make();
    struct Row {
        float axis;
        uint8_t moved;
        float accelerate;
    } rows[] = {
        {100, 0, 0},     // at rest (a pedal reads 100 released)
        {-100, 0, 0},    // a jump through its travel is no move
        {100, 0, 0},     //
        {99.5f, 0, 0},   //
        {60, 1, 20},     // pressed a little: its own value from now on
        {100, 1, 0},     //
        {-100, 1, 100},  //
    };
    for (const Row& row : rows) {
        joystick.Hold({0, 0, row.axis}, 0);
        // The elapsed time is 0 on purpose. An axis that has not moved yet works as a switch with
        // a ramp, and without time the ramp stays at 0, so a nonzero accelerate here can only be
        // the axis's own value.
        input.Read(&key, false, 0, 0);
        EXPECT_EQ(input.state[0][kJoyAccelerate].moved, row.moved) << row.axis;
        EXPECT_FLOAT_EQ(input.accelerate, row.accelerate) << row.axis;
    }

    // Unmoved, the pedal works as a switch: fully down ramps at 0.15 per ms.
    VRNJoystickInput fresh;
    // A new input is needed because the moved mark of the first one stays set once a reading
    // inside the travel was seen.
    ASSERT_TRUE(fresh.Create(0, nullptr));
    fresh.Start(&driver);
    joystick.Hold({0, 0, 100}, 0);
    fresh.Read(&key, false, 10, 0);
    joystick.Hold({0, 0, -100}, 0);
    fresh.Read(&key, false, 100, 0);
    EXPECT_FLOAT_EQ(fresh.accelerate, 15);
    // The reading of 50 gives (100 - 50) / 2 = 25 directly. Had the ramp gone on, it would be 30.
    joystick.Hold({0, 0, 50}, 0);  // leaves the rest: the ramp gives way
    fresh.Read(&key, false, 100, 0);
    EXPECT_EQ(fresh.pedalState, 0);
    EXPECT_FLOAT_EQ(fresh.accelerate, 25);
}

TEST_F(JoystickInput, HysteresisOfAnAxisUsedAsAButton)
{
    Controls()[kJoyShiftUp] = 5;  // axis 4 alone: inverted, forward gives shift up
    Make();
    // The switch point differs by direction: going forward it turns on between -66 and -66.6,
    // going back it turns off only between -34 and -33.3. A stick trembling near one point
    // therefore shifts once. The pressed field is 1 just on the frame of turning on, as in the
    // step from -66.6 to -100.
    struct Row {
        float axis;
        uint8_t on, pressed;
    } rows[] = {
        {0, 0, 0},   {-66, 0, 0},    {-66.6f, 1, 1}, {-100, 1, 0},
        {-34, 1, 0}, {-33.3f, 0, 0}, {-70, 1, 1},    {0, 0, 0},
    };
    for (const Row& row : rows) {
        joystick.Hold({0, 0, 0, row.axis}, 0);
        input.Read(&key, false, 10, 0);
        EXPECT_EQ(input.state[0][kJoyShiftUp].on, row.on) << row.axis;
        EXPECT_EQ(input.state[0][kJoyShiftUp].pressed, row.pressed) << row.axis;
        EXPECT_EQ(input.shiftUp, row.pressed) << row.axis;
    }
}

TEST_F(JoystickInput, AxisFlagsFollowTheSharing)
{
    Make();
    // The flags depend on which other functions use the code in either table: accelerate alone
    // gets 3, but 1 beside the brake, which then gets 0. A function listed in both tables still
    // counts as alone. When three or more share a code, one of them gets 0 and the others asked
    // about here get 1.
    struct Row {
        const char* what;
        std::vector<int> functions;     // on code 2 in controls
        std::vector<int> altFunctions;  // on code 2 in altControls
        int function, flags;
    } rows[] = {
        {"accelerate alone", {kJoyAccelerate}, {}, kJoyAccelerate, 3},
        {"brake alone", {}, {kJoyBrake}, kJoyBrake, 3},
        {"steer left alone", {kJoySteerLeft}, {}, kJoySteerLeft, 1},
        {"hand brake alone", {kJoyHandbrake}, {}, kJoyHandbrake, 1},
        {"same in both tables", {kJoyBrake}, {kJoyBrake}, kJoyBrake, 3},
        {"steering left", {kJoySteerLeft, kJoySteerRight}, {}, kJoySteerLeft, 3},
        {"steering right", {kJoySteerLeft}, {kJoySteerRight}, kJoySteerRight, 2},
        {"pedal accelerate", {kJoyAccelerate, kJoyBrake}, {}, kJoyAccelerate, 1},
        {"pedal brake", {kJoyAccelerate, kJoyBrake}, {}, kJoyBrake, 0},
        {"hand brake pedal", {kJoyAccelerate}, {kJoyHandbrake}, kJoyAccelerate, 1},
        {"hand brake pedal back", {kJoyAccelerate}, {kJoyHandbrake}, kJoyHandbrake, 0},
        {"gears up", {kJoyShiftUp, kJoyShiftDown}, {}, kJoyShiftUp, 1},
        {"gears down", {kJoyShiftUp, kJoyShiftDown}, {}, kJoyShiftDown, 0},
        {"no priority", {kJoySteerLeft, kJoyAccelerate}, {}, kJoyAccelerate, 1},
        {"no priority other", {kJoySteerLeft, kJoyAccelerate}, {}, kJoySteerLeft, 1},
        {"brake over hand brake", {kJoyBrake, kJoyHandbrake}, {}, kJoyBrake, 0},
        {"hand brake under brake", {kJoyBrake, kJoyHandbrake}, {}, kJoyHandbrake, 1},
        {"view over map", {kJoyShowMap, kJoyExternalView, kJoySteerLeft}, {}, kJoyExternalView, 0},
        {"map under view", {kJoyShowMap, kJoyExternalView, kJoySteerLeft}, {}, kJoyShowMap, 1},
        {"pedal and hand brake", {kJoyAccelerate, kJoyBrake, kJoyHandbrake}, {}, kJoyBrake, 0},
        {"pedal and hand brake", {kJoyAccelerate, kJoyBrake, kJoyHandbrake}, {}, kJoyHandbrake, 1},
        {"first of equals", {kJoyShiftDown, kJoyShiftUp, kJoySteerRight}, {}, kJoyShiftUp, 0},
        {"first of equals", {kJoyShiftDown, kJoyShiftUp, kJoySteerRight}, {}, kJoyShiftDown, 1},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, kJoyBrake, 0},
        {"all", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, kJoySteerRight, 1},
    };
    for (const Row& row : rows) {
        // Both tables are emptied for each row, as a code left from the row before would count as
        // one more sharer. AxisFlags looks at the tables when called, so the input need not be
        // created again.
        memset(Controls(), 0, 9);
        memset(AltControls(), 0, 9);
        for (int f : row.functions)
            Controls()[f] = 2;
        for (int f : row.altFunctions)
            AltControls()[f] = 2;
        EXPECT_EQ(input.AxisFlags(row.function, 2), row.flags) << row.what;
    }
}

TEST_F(JoystickInput, ForceFadesInAndStopsAtZero)
{
    Make();
    // The ramp grows by ms / 2000 up to 1 and scales both forces. In the third row it stands at
    // 0.75: -200 is cut to -100 first and becomes -75, while the second force is minus the y of
    // the previous read, -40 * 0.75 = -30.
    struct Row {
        int ms;
        float force, y;
        float sent[2];
    } rows[] = {
        {0, 80, 40, {0, 0}},         // y is read after the force is sent
        {1000, 80, 40, {40, -20}},   // half way
        {500, -200, 0, {-75, -30}},  // limited to -100
        {500, 50, 0, {50, 0}},       // full after 2000 ms
        {1000, 50, 0, {50, 0}},      //
    };
    for (const Row& row : rows) {
        joystick.Hold({0, row.y}, 0);
        input.Read(&key, false, row.ms, row.force);
        // Must end the test if nothing was sent, since back() on an empty vector is undefined.
        ASSERT_FALSE(joystick.forces.empty());
        EXPECT_FLOAT_EQ(joystick.forces.back()[0], row.sent[0]) << row.ms << " " << row.force;
        EXPECT_FLOAT_EQ(joystick.forces.back()[1], row.sent[1]) << row.ms << " " << row.force;
    }
    EXPECT_EQ(input.forceRamp, 1);
    // The count is taken before Stop, because zero forces that are only stored would not reach the
    // stick; one more read shows that they were passed on.
    const int reads = joystick.reads;
    input.Stop();
    EXPECT_EQ(joystick.forces.back()[0], 0);
    EXPECT_EQ(joystick.forces.back()[1], 0);
    EXPECT_EQ(joystick.reads, reads + 1);  // and sent on by an update
    EXPECT_EQ(input.forceRamp, 0);
}

TEST_F(JoystickInput, BadTablesGiveDefinedValues)
{
    // With four buttons the codes 20 and 23 are well formed but name buttons the stick does not
    // have.
    joystick.numButtons = 4;
    struct Row {
        const char* what;
        uint8_t code;
    } rows[] = {{"unused 10", 10}, {"unused 15", 15},     {"unused 24", 24},    {"unused 31", 31},
                {"beyond", 255},   {"button 5 of 4", 20}, {"button 8 of 4", 23}};
    for (const Row& row : rows) {
        memset(Controls(), row.code, 9);
        memset(AltControls(), row.code, 9);
        Make();
        // Three reads with all button bits set and x going 100, 50, 100. A single read would prove
        // little, as first readings are taken as the state at rest; the 50 lies inside the travel
        // and would mark a working axis as moved.
        for (int i = 0; i < 3; i++) {
            Read(i == 1 ? 50 : 100, -100, 0xffffffffu);
            EXPECT_EQ(input.steer, 0) << row.what;
            EXPECT_EQ(input.accelerate, 0) << row.what;
            EXPECT_EQ(input.brake, 0) << row.what;
            EXPECT_EQ(input.handbrake, 0) << row.what;
            EXPECT_EQ(Commands(input), "") << row.what;
            for (const auto& table : input.state)
                for (const auto& s : table)
                    EXPECT_TRUE(s.value == 0 && !s.on && !s.pressed && !s.moved) << row.what;
        }
    }

    // Every function on one axis: finite values inside the ranges.
    memset(Controls(), 9, 9);  // axis 8, the last one a code names
    // The first 9 is the code and the second the number of table entries.
    memset(AltControls(), 9, 9);
    Make();
    // NaN comes before the last value, so the read after it also shows that no NaN stays behind in
    // the ramps. The finite check is needed beside the range check to tell NaN from a plain
    // overflow.
    for (float v : {0.0f, 50.0f, -50.0f, 100.0f, -100.0f, NAN, 1e30f}) {
        joystick.Hold({0, 0, 0, 0, 0, 0, 0, v}, 0);
        input.Read(&key, false, 10, 0);
        for (float out : {input.steer, input.accelerate, input.brake, input.handbrake})
            EXPECT_TRUE(std::isfinite(out) && std::fabs(out) <= 100) << v << " " << out;
    }
}

TEST_F(JoystickInput, MissingJoystickIsReported)
{
    App.joysticks[0] = nullptr;
    // Slots count from 0 and the message from 1, so slot 0 is reported as joystick 1.
    EXPECT_FALSE(input.Create(0, nullptr));
    EXPECT_STREQ(GetError(), "joystick 1 not available\n");
    EXPECT_FALSE(input.Create(4, nullptr));
    EXPECT_STREQ(GetError(), "joystick 5 not available\n");
}

TEST_F(JoystickInput, PlayerOneKeepsTheKeyboard)
{
    VRNKeyboardInput keyboard;
    ASSERT_TRUE(keyboard.Create(nullptr));
    Make(&keyboard);
    EXPECT_EQ(keyboard.keyboard, &driver.keyboard);  // started through the joystick
    Read(0, 0, 0);
    Read(30, 0, 0);
    EXPECT_FLOAT_EQ(input.steer, 30);
    // The keyboard goes on with its own ramp while the stick is held at 30. Merging takes the
    // value farther from 0, not the sum: after 200 ms -20 loses, after 500 ms -50 wins.
    driver.keyboard.Hold(kKeyLeft, true);
    Read(30, 0, 0, false, 200);
    EXPECT_FLOAT_EQ(input.steer, 30);  // -20 is the weaker
    Read(30, 0, 0, false, 300);
    EXPECT_FLOAT_EQ(input.steer, -50);  // -50 wins
    driver.keyboard.Hold(kKeyLeft, false);

    // The two sources press different pedals: 400 ms of the brake key give 60, the stick at -40
    // gives 40 of accelerate. They are merged pedal by pedal, so both can be nonzero at once,
    // which neither ramp gives alone.
    driver.keyboard.Hold(kKeyDown, true);
    driver.keyboard.Hold('h', true);
    joystick.Hold({0, -40}, 0b1000);
    key = kKeyPageUp;
    // Called directly because the helper would clear the key. Page Up is consumed by the keyboard
    // input behind the joystick, hence the 0 expected below.
    input.Read(&key, false, 400, 0);
    EXPECT_FLOAT_EQ(input.accelerate, 40);  // each pedal the larger
    EXPECT_FLOAT_EQ(input.brake, 60);
    EXPECT_EQ(input.handbrake, 100);
    EXPECT_EQ(Commands(input), "up view");  // commands add up
    EXPECT_EQ(key, 0);
}

TEST(NilInput, ClearsAndMergesItsSecondary)
{
    yTestInputDriver driver;
    VRNKeyboardInput keyboard;
    VRNNilInput nil;
    ASSERT_TRUE(keyboard.Create(nullptr));
    ASSERT_TRUE(nil.Create(nullptr));
    // Stale values are planted to show that Read clears the fields even with no secondary to
    // overwrite them. The key stays, as nobody used it, and serves for the second half.
    nil.steer = 5;
    nil.shiftUp = 1;
    int key = kKeyPageUp;
    nil.Read(&key, false, 10, 0);
    EXPECT_EQ(nil.steer, 0);
    EXPECT_EQ(Commands(nil), "");
    EXPECT_EQ(key, kKeyPageUp);

    ASSERT_TRUE(nil.Create(&keyboard));
    nil.Start(&driver);
    driver.keyboard.Hold(kKeyRight, true);
    nil.Read(&key, false, 100, 0);
    EXPECT_FLOAT_EQ(nil.steer, 10);
    EXPECT_EQ(Commands(nil), "up");
}

class MouseInput : public testing::Test {
protected:
    void SetUp() override
    {
        yRegion* screen = nullptr;
        ASSERT_TRUE(driver.Init());
        // The screen has to exist before Start, which places the pointer and the centre in its
        // middle, here 320, 240.
        ASSERT_TRUE(driver.GraphicsOn(&screen, 640, 480, false, -1, -1, -1, -1)) << GetError();
        ASSERT_TRUE(input.Create(nullptr));
        // A place away from the middle, so that the test can see Start move the pointer.
        driver.mouse.SetPosition(3, 4);
        input.Start(&driver);
    }
    void TearDown() override { driver.Done(); }
    // Passes a key with each read to check that the mouse input leaves the keyboard's keys alone.
    void Read(int ms, bool mapShown = false)
    {
        int key = 'q';
        input.Read(&key, mapShown, ms, 0);
        EXPECT_EQ(key, 'q');
    }
    yTestInputDriver driver;
    VRNMouseInput input;
};

TEST_F(MouseInput, TheCentreFollowsThePointer)
{
    EXPECT_EQ(driver.mouse.x, 320);
    EXPECT_EQ(input.centreX, 320);
    EXPECT_EQ(input.centreY, 240);
    // The steering is the distance from the centre, and a pointer more than 100 away drags the
    // centre along. At x = 620 the centre moves to 520, so 470 is then 50 to the left. Likewise y
    // = 500 drags it from 240 to 400, and 420 leaves 20 of brake.
    struct Row {
        int x, y;
        float steer, accelerate, brake;
    } rows[] = {
        {370, 240, 50, 0, 0},   {620, 240, 100, 0, 0},  // 300 right: full right
        {520, 240, 0, 0, 0},                            // 100 back: straight on
        {470, 190, -50, 50, 0}, {470, 500, -50, 0, 100}, {470, 420, -50, 0, 20},
    };
    for (const Row& row : rows) {
        driver.mouse.SetPosition(row.x, row.y);
        Read(10);
        EXPECT_FLOAT_EQ(input.steer, row.steer) << row.x << " " << row.y;
        EXPECT_FLOAT_EQ(input.accelerate, row.accelerate) << row.x << " " << row.y;
        EXPECT_FLOAT_EQ(input.brake, row.brake) << row.x << " " << row.y;
    }
}

TEST_F(MouseInput, WheelPullsTheHandbrakeAndSwitchesTheView)
{
    // A step down adds 25 and a step up takes off 25, while time takes off 0.04 per ms, so 250 ms
    // lower 50 to 40. The level runs up to 150 but the hand brake is cut at 100: from 150 it still
    // reads 100 after a second, at level 110.
    struct Row {
        int ms;
        uint32_t wheel;
        float level, handbrake;
    } rows[] = {
        {0, kMouseWheelDown, 25, 25},
        {0, kMouseWheelDown, 50, 50},
        {250, 0, 40, 40},
        {0, kMouseWheelDown, 65, 65},
        {0, kMouseWheelDown, 90, 90},
        {0, kMouseWheelDown, 115, 100},
        {0, kMouseWheelDown, 140, 100},
        {0, kMouseWheelDown, 150, 100},
        {1000, 0, 110, 100},
        {0, kMouseWheelUp, 85, 85},
        {2000, 0, 5, 5},
        {0, kMouseWheelUp, 0, 0},
    };
    for (const Row& row : rows) {
        // In the rows with 0 the wheel does not turn and only time passes.
        driver.mouse.AddEvent(row.wheel);
        Read(row.ms);
        EXPECT_FLOAT_EQ(input.handbrakeLevel, row.level) << row.ms << " " << row.wheel;
        EXPECT_FLOAT_EQ(input.handbrake, row.handbrake) << row.ms << " " << row.wheel;
        EXPECT_EQ(input.externalView, 0);
    }

    // The steps up below are counted from a known start, whatever the rows above left in the
    // level.
    input.viewLevel = 0;
    // With no time between them ten steps up are needed; the tenth switches the view and sets the
    // level back to 0, so another switch takes a full new turn.
    for (int step = 1; step <= 10; step++) {
        driver.mouse.AddEvent(kMouseWheelUp);
        Read(0);
        EXPECT_EQ(input.externalView, step == 10) << step;
    }
    EXPECT_EQ(input.viewLevel, 0);
    for (int step = 1; step <= 10; step++) {  // slower steps decay
        driver.mouse.AddEvent(kMouseWheelUp);
        Read(20);
        EXPECT_EQ(input.externalView, 0) << step;
    }
    // Turning the wheel the other way lowers the view level too: about 7 remain after one step,
    // and the five that follow bring it to 0.
    driver.mouse.AddEvent(kMouseWheelDown);
    Read(0);
    EXPECT_NEAR(input.viewLevel, 7, 1e-4);
    for (int i = 0; i < 5; i++) {
        driver.mouse.AddEvent(kMouseWheelDown);
        Read(0);
    }
    EXPECT_EQ(input.viewLevel, 0);
}

TEST_F(MouseInput, Buttons)
{
    // Rows are consecutive frames. With the map hidden, the second button of a pair opens it and
    // also shifts, whichever comes second. With the map shown, a new press of any of the three
    // closes it without a shift, and a button merely held does nothing.
    struct Row {
        uint32_t held;
        bool mapShown;
        const char* commands;
    } rows[] = {
        {kMouseLeftHeld, false, "up"},
        {0, false, ""},
        {kMouseRightHeld, false, "down"},
        {kMouseRightHeld | kMouseLeftHeld, false, "up show"},
        {kMouseLeftHeld, false, ""},
        {kMouseLeftHeld | kMouseRightHeld, false, "down show"},
        {0, false, ""},
        {kMouseMiddleHeld, false, "show"},
        {0, true, ""},
        {kMouseLeftHeld, true, "close"},
        {kMouseLeftHeld | kMouseRightHeld, true, "close"},
        {kMouseMiddleHeld, true, "close"},
        {kMouseMiddleHeld, true, ""},
    };
    for (const Row& row : rows) {
        driver.mouse.SetHeld(row.held);
        Read(10, row.mapShown);
        EXPECT_EQ(Commands(input), row.commands) << row.held << " " << row.mapShown;
    }
}

TEST(MouseInputWithoutMouse, ReadsNothing)
{
    yTestInputDriver driver;
    // Set before Start, which would otherwise look for the mouse. There is no screen here either,
    // so neither Start nor Read may rely on one.
    driver.hasMouse = false;
    VRNMouseInput input;
    ASSERT_TRUE(input.Create(nullptr));
    input.Start(&driver);
    int key = 0;
    input.Read(&key, false, 100, 0);
    EXPECT_EQ(input.steer, 0);
    EXPECT_EQ(input.accelerate, 0);
    EXPECT_EQ(Commands(input), "");
}

}  // namespace
