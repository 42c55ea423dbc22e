/*
 * Drives the joystick base class with scripted raw readings and checks what it derives from them:
 * scaled axes, button edges and calibration points. A test fills the script after Init, and Update
 * or a calibration call then pulls one reading at a time through ReadRaw. The base class keeps the
 * axes, the button masks and six calibration values between calls, so the order of the readings
 * decides the expected results. The first test uses the plain base class and pins its default
 * answers.
 */
#include "lib/dev/yJoystick.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "lib/base/yError.h"

namespace {

// Plays back a script of raw readings; the last one repeats.
struct Reading {
    float x, y;
    uint32_t buttons;
};

// The script must hold at least one reading before a call that reads the stick, because ReadRaw
// indexes its last entry once the script has run out.
class ScriptedJoystick : public yJoystick {
public:
    std::vector<Reading> script;
    size_t next = 0;
    bool calibrated = true;

    bool NeedsCalibration() override { return calibrated; }
    int GetNumber() override { return 3; }
    void ReadRaw(float raw[kMaxAxes], uint32_t* rawButtons) override
    {
        const Reading& r = script[std::min(next, script.size() - 1)];
        // Counts on past the end of the script, so a test can check how many readings a call has
        // taken.
        next++;
        raw[0] = r.x;
        raw[1] = r.y;
        raw[2] = 7.0f;  // other axes are left as read
        *rawButtons = r.buttons;
    }
};

}  // namespace

TEST(JoystickBase, InitZeroesAndBaseAnswers)
{
    yJoystick j;
    // The fields are made dirty first; otherwise an Init that cleared nothing could pass
    // unnoticed.
    j.axes[5] = 3.0f;
    j.buttons = j.pressed = j.released = 9;
    j.calibration[4] = 1.0f;
    ASSERT_TRUE(j.Init());
    for (float a : j.axes)
        EXPECT_EQ(a, 0.0f);
    for (float c : j.calibration)
        EXPECT_EQ(c, 0.0f);
    // The OR of the three masks is zero exactly when each of them is zero.
    EXPECT_EQ(j.buttons | j.pressed | j.released, 0u);

    EXPECT_TRUE(j.IsOk());
    EXPECT_TRUE(j.IsConnected());
    EXPECT_EQ(j.GetNumber(), 1);
    EXPECT_EQ(j.GetNumButtons(), 0);
    EXPECT_EQ(j.GetNumAxes(), 0);
    EXPECT_FALSE(j.NeedsCalibration());
    EXPECT_FALSE(j.HasForceFeedback());
    EXPECT_EQ(j.GetForceFeedbackAxes(), 0u);

    ClearError();
    EXPECT_FALSE(j.StartForceFeedback(1));
    EXPECT_STREQ(GetError(), "no force feedback support\n");
    ClearError();
    const float forces[1] = {50.0f};
    j.SetForce(forces);
    j.StopForceFeedback();
    j.Done();
}

TEST(JoystickBase, ButtonEdges)
{
    ScriptedJoystick j;
    ASSERT_TRUE(j.Init());
    j.calibrated = false;
    // The edges come from comparing neighbouring readings. From 0b011 to 0b110, bit 2 is new and
    // counts as pressed, bit 0 is gone and counts as released, and bit 1 stays held without an
    // edge.
    j.script = {{0, 0, 0b001}, {0, 0, 0b011}, {0, 0, 0b011}, {0, 0, 0b110}, {0, 0, 0}};
    struct Row {
        uint32_t held, pressed, released;
    } rows[] = {
        {0b001, 0b001, 0b000},  // first press
        {0b011, 0b010, 0b000},  // second button joins
        {0b011, 0b000, 0b000},  // held across updates: no edges
        {0b110, 0b100, 0b001},  // one up, one down at once
        {0b000, 0b000, 0b110},  // all released
    };
    for (const Row& row : rows) {
        j.Update();
        EXPECT_EQ(j.buttons, row.held);
        EXPECT_EQ(j.pressed, row.pressed);
        EXPECT_EQ(j.released, row.released);
    }
}

TEST(JoystickBase, ThreePointScaling)
{
    // The order is minimum, centre, maximum, first for x and then for y. The two sides of the
    // centre scale separately: x = -25 is half of the way to -50 and gives -50, while x = 100 is
    // half of the way to 200 and gives 50.
    const float calibration[6] = {-50, 0, 200, 1000, 2000, 2100};
    struct Row {
        float rawX, x, rawY, y;
    } rows[] = {
        {-25, -50, 1500, -50}, {100, 50, 2050, 50}, {300, 100, 3000, 100},  // limited above
        {-80, -100, 0, -100},                                               // limited below
        {0, 0, 2000, 0},                                                    // centre
    };
    ScriptedJoystick j;
    ASSERT_TRUE(j.Init());
    j.SetCalibration(calibration);
    for (const Row& row : rows) {
        j.script = {{row.rawX, row.rawY, 0}};
        j.next = 0;
        j.Update();
        EXPECT_FLOAT_EQ(j.axes[0], row.x) << row.rawX;
        EXPECT_FLOAT_EQ(j.axes[1], row.y) << row.rawY;
        // Axis 2 has no calibration values, so its 7 must come through unscaled even while the
        // stick is calibrated.
        EXPECT_EQ(j.axes[2], 7.0f);
    }

    // Without calibration the readings pass unchanged.
    j.calibrated = false;
    j.script = {{300, -4000, 0}};
    j.next = 0;
    j.Update();
    EXPECT_EQ(j.axes[0], 300.0f);
    EXPECT_EQ(j.axes[1], -4000.0f);
}

TEST(JoystickBase, ZeroOrNarrowCalibrationReadsZero)
{
    const float zero[6] = {0, 0, 0, 0, 0, 0};
    const float narrow[6] = {-0.00005f, 0, 0.00005f, 5, 5, 5};
    // Calibrations that scale to a value that is no number.
    const float inf = std::numeric_limits<float>::infinity();
    const float infinite[6] = {-inf, 0, inf, -inf, inf, inf};
    // The distance from -3e38 to 3e38 is 6e38, which is beyond the range of float and becomes
    // infinity.
    const float huge[6] = {-3e38f, 3e38f, 3e38f, -3e38f, -3e38f, 3e38f};
    for (const float* calibration : {zero, narrow, infinite, huge}) {
        ScriptedJoystick j;
        ASSERT_TRUE(j.Init());
        j.SetCalibration(calibration);
        for (float raw : {-30000.0f, -1.0f, 0.0f, 1.0f, 30000.0f}) {
            j.script = {{raw, raw, 0}};
            j.next = 0;
            j.Update();
            // A result that is no number compares unequal to zero, so this check catches it too.
            EXPECT_EQ(j.axes[0], 0.0f) << raw;
            EXPECT_EQ(j.axes[1], 0.0f) << raw;
        }
    }
}

TEST(JoystickBase, CalibrationFollowsTheStickAndComesBack)
{
    ScriptedJoystick j;
    ASSERT_TRUE(j.Init());
    // Begin takes the first reading as minimum, centre and maximum. The four steps widen the range
    // to -90..110 and -70..220 while the centre follows the latest reading, 12 and 21. The end
    // step reads the last entry, 13 and 22.
    j.script = {{10, 20, 0}, {-90, 20, 0}, {110, -70, 0}, {10, 220, 0}, {12, 21, 0}, {13, 22, 0}};
    j.BeginCalibration();
    float c[6];
    j.GetCalibration(c);
    EXPECT_EQ(std::vector<float>(c, c + 6), (std::vector<float>{10, 10, 10, 20, 20, 20}));
    EXPECT_EQ(j.axes[0], 0.0f);
    for (int i = 0; i < 4; i++)
        j.CalibrationStep();
    j.GetCalibration(c);
    EXPECT_EQ(std::vector<float>(c, c + 6), (std::vector<float>{-90, 12, 110, -70, 21, 220}));
    j.EndCalibration();  // one more step: the centre moves to the resting stick
    j.GetCalibration(c);
    EXPECT_EQ(std::vector<float>(c, c + 6), (std::vector<float>{-90, 13, 110, -70, 22, 220}));
    EXPECT_EQ(j.axes[0], 0.0f);

    ScriptedJoystick other;
    ASSERT_TRUE(other.Init());
    other.SetCalibration(c);
    float back[6];
    other.GetCalibration(back);
    EXPECT_EQ(std::vector<float>(back, back + 6), std::vector<float>(c, c + 6));
}

TEST(JoystickBase, ConsoleCalibrationEndsOnANewPress)
{
    // The press that ends the calibration is bit 2 in the fifth reading, so it need not be button
    // 0.
    ScriptedJoystick j;
    ASSERT_TRUE(j.Init());
    // Button 0 is held at the start: only a new press ends the calibration.
    j.script = {{0, 0, 1}, {-100, 50, 1}, {100, -50, 0}, {2, 3, 0}, {2, 3, 4}, {2, 3, 0}};
    testing::internal::CaptureStdout();
    j.ConsoleCalibration();
    std::string out = testing::internal::GetCapturedStdout();
    // Each status line shows minimum, centre and maximum of x and then of y, and ends in a
    // carriage return so that the next one overwrites it. The begin reading and the first three
    // steps have a line; the step with the new press ends the loop without one.
    EXPECT_EQ(out,
              "Calibration of Joystick 3:\n"
              "Please move the joystick in all directions.\n"
              "Then release it and press button\n"
              "   0.0    0.0    0.0        0.0    0.0    0.0      \r"
              "-100.0 -100.0    0.0        0.0   50.0   50.0      \r"
              "-100.0  100.0  100.0      -50.0  -50.0   50.0      \r"
              "-100.0    2.0  100.0      -50.0    3.0   50.0      \r"
              "\n");
    EXPECT_EQ(j.next, 6u);  // begin, four steps, the end step
    float c[6];
    j.GetCalibration(c);
    EXPECT_EQ(std::vector<float>(c, c + 6), (std::vector<float>{-100, 2, 100, -50, 3, 50}));
}
