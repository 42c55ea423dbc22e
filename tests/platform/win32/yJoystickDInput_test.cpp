// The DirectInput joystick over the tests' own DINPUT.DLL (Win32.DInputFake),
// over Wine's (no joysticks here) and with none at all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lib/base/yError.h"
#include "platform/win32/yJoystickDInput.h"
#include "tests/platform/win32/fakes/yFakeDInput.h"

namespace {

// Compares VARNELO_DINPUT with the group's name exactly. An unset variable matches no group, so a
// plain run skips the tests that depend on a particular DINPUT.DLL. One value matches one name, so
// a single run cannot mix the fake, Wine's library and the missing library.
bool RunsAs(const char* group)
{
    const char* g = getenv("VARNELO_DINPUT");
    return g && strcmp(g, group) == 0;
}

// DirectInput packs the device type into the low byte and the subtype into the next one, so this
// is 4 | 2 << 8 = 0x0204.
constexpr DWORD kJoystick = DIDEVTYPE_JOYSTICK | (DIDEVTYPEJOYSTICK_TRADITIONAL << 8);
constexpr DWORD kAttachedFF = DIDC_ATTACHED | DIDC_FORCEFEEDBACK;

// Drives the fake through its exported control functions while yJoystick_DInput uses it as an
// ordinary DINPUT.DLL. A skipped test leaves module null; gtest still runs TearDown, which then
// makes no calls into the fake.
class DInputFake : public testing::Test {
protected:
    void SetUp() override
    {
        if (!RunsAs("DInputFake"))
            GTEST_SKIP() << "needs the fake DINPUT.DLL (Win32.DInputFake)";
        // The fixture holds its own reference to the library, so the function pointers below stay
        // valid after the last joystick has been closed.
        module = LoadLibraryA("DINPUT.DLL");
        ASSERT_NE(module, nullptr);
        Reset = Get<FakeDI_ResetFn>("FakeDI_Reset");
        Add = Get<FakeDI_AddDeviceFn>("FakeDI_AddDevice");
        SetState = Get<FakeDI_SetStateFn>("FakeDI_SetState");
        SetFlags = Get<FakeDI_SetFlagsFn>("FakeDI_SetFlags");
        Fail = Get<FakeDI_FailFn>("FakeDI_Fail");
        SetAutocenter = Get<FakeDI_SetAutocenterFn>("FakeDI_SetAutocenter");
        GetAutocenter = Get<FakeDI_GetAutocenterFn>("FakeDI_GetAutocenter");
        Log = Get<FakeDI_LogFn>("FakeDI_Log");
        Live = Get<FakeDI_LiveObjectsFn>("FakeDI_LiveObjects");
        ASSERT_TRUE(Reset && Add && SetState && SetFlags && Fail && SetAutocenter && Log && Live)
            << "not the fake DINPUT.DLL";
        Reset();
    }
    void TearDown() override
    {
        // The order matters: Done releases the DirectInput objects, Live then counts what remains,
        // and FreeLibrary comes last because Live points into the module.
        for (auto& j : open)
            j->Done();
        open.clear();
        if (module) {
            EXPECT_EQ(Live(), 0) << "objects left unreleased";
            FreeLibrary(module);
        }
    }
    template <typename F>
    F Get(const char* name)
    {
        return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    // Opens the joystick with this number, counted from 1. After a failed Init the object is
    // destroyed and GetError keeps the text for the test. On success `open` owns it; the returned
    // pointer survives later calls, since a growing vector moves the unique_ptrs and not the
    // joysticks, but it dangles after open.clear().
    yJoystick_DInput* Open(int number)
    {
        auto j = std::make_unique<yJoystick_DInput>();
        if (!j->Init(number))
            return nullptr;
        open.push_back(std::move(j));
        return open.back().get();
    }
    // Takes the fake's log and splits it at the newlines. Reading the log also empties it, which
    // the tests rely on: a bare Log() drops the lines so far, and the next LogLines holds just the
    // calls made since.
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        std::string all = Log(), line;
        for (char c : all) {
            if (c == '\n')
                lines.push_back(line), line.clear();
            else
                line += c;
        }
        return lines;
    }
    // Counts by prefix, so "SetCooperativeLevel" matches whatever its arguments are, while
    // "Acquire" does not match "Unacquire".
    int Count(const std::vector<std::string>& lines, const std::string& prefix)
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    HMODULE module = nullptr;
    FakeDI_ResetFn Reset = nullptr;
    FakeDI_AddDeviceFn Add = nullptr;
    FakeDI_SetStateFn SetState = nullptr;
    FakeDI_SetFlagsFn SetFlags = nullptr;
    FakeDI_FailFn Fail = nullptr;
    FakeDI_SetAutocenterFn SetAutocenter = nullptr;
    FakeDI_GetAutocenterFn GetAutocenter = nullptr;
    FakeDI_LogFn Log = nullptr;
    FakeDI_LiveObjectsFn Live = nullptr;
    std::vector<std::unique_ptr<yJoystick_DInput>> open;
};

// A usable number in the name "joystick N" is kept. Devices with another name, a duplicate or a
// number out of range take the lowest free numbers, in enumeration order.
TEST_F(DInputFake, DevicesAreNumberedByInstanceName)
{
    struct Row {
        std::vector<const char*> names;
        std::vector<int> numbers;  // per device, in enumeration order
    };
    // In the first row "joystick 2" and "joystick 1" keep their numbers and "Gamepad" gets 3. In
    // the third, 20 is not kept: "joystick 1" holds 1, so "joystick 20" gets 2 and "Pad" 3. In the
    // fourth, the huge number does not fit and that device gets the free 1, while "joystick 3"
    // stays 3.
    const Row rows[] = {
        {{"joystick 2", "Gamepad", "joystick 1"}, {2, 3, 1}},
        {{"joystick 1", "joystick 1"}, {1, 2}},
        {{"joystick 20", "Pad", "joystick 1"}, {2, 3, 1}},
        {{"joystick 99999999999", "joystick 3"}, {1, 3}},
        {{"joystick x", "joystick 0", "joystick -1"}, {1, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.names[0]);
        Reset();
        for (size_t i = 0; i < row.names.size(); i++)
            Add(row.names[i], kJoystick, DWORD(4 + i), 0, DIDC_ATTACHED);
        // For the first row this opens 2, 3 and 1 and expects 4, 5 and 6 buttons.
        for (size_t i = 0; i < row.names.size(); i++) {
            yJoystick_DInput* j = Open(row.numbers[i]);
            ASSERT_NE(j, nullptr) << GetError();
            // Buttons tell the devices apart.
            EXPECT_EQ(j->GetNumButtons(), int(4 + i));
        }
        // Closing the last joystick drops the device list. Without this the next row would still
        // be numbered from the devices of this one.
        for (auto& j : open)
            j->Done();
        open.clear();
    }
    // A device that is not a joystick is passed over.
    Reset();
    Add("joystick 1", DIDEVTYPE_MOUSE, 4, 0, DIDC_ATTACHED);
    Add("joystick 2", kJoystick, 4, 0, DIDC_ATTACHED);
    // The mouse's number is not handed on: "joystick 2" stays 2 and number 1 remains empty.
    EXPECT_EQ(Open(1), nullptr);
    EXPECT_STREQ(GetError(), "joystick device 1 not present\n");
    EXPECT_NE(Open(2), nullptr) << GetError();
}

TEST_F(DInputFake, InitSetsUpTheDevice)
{
    Add("joystick 1", kJoystick, 40, 0, kAttachedFF);
    EXPECT_EQ(Open(2), nullptr);
    EXPECT_STREQ(GetError(), "joystick device 2 not present\n");
    // The failed Open(2) has released its DirectInput objects, so the Open(1) below creates and
    // enumerates again and its log holds the whole sequence.
    Log();
    yJoystick_DInput* j = Open(1);
    ASSERT_NE(j, nullptr) << GetError();
    std::vector<std::string> lines = LogLines();
    // The device has 40 buttons, but the state is a 32-bit mask, so the count stops at 32.
    EXPECT_EQ(j->GetNumButtons(), 32);
    EXPECT_EQ(j->GetNumAxes(), 2);
    EXPECT_FALSE(j->NeedsCalibration());
    EXPECT_TRUE(j->HasForceFeedback());
    EXPECT_TRUE(j->IsConnected());
    // GetObjectInfo takes offsets into DIJOYSTATE: 8 is the Z axis and 44 the last hat. X and Y
    // are counted without being asked for. Cooperative level 9 is DISCL_EXCLUSIVE |
    // DISCL_BACKGROUND.
    for (const char* expected :
         {"GetCapabilities 44", "SetDataFormat 32 24 1 80 44", "GetObjectInfo 316 8 1",
          "GetObjectInfo 316 44 1", "SetCooperativeLevel 9 window", "Acquire", "Poll",
          "GetDeviceState 80", "DirectInputCreateA 500", "EnumDevices 4 0"})
        EXPECT_EQ(Count(lines, expected), 1) << expected;
    // IsConnected asks the device again, so a stick unplugged after Init is noticed.
    SetFlags(0, 0);
    EXPECT_FALSE(j->IsConnected());

    Add("joystick 2", kJoystick, 1, 0, DIDC_ATTACHED);
    // The list was built by the first Init: device 2 is not in it.
    EXPECT_EQ(Open(2), nullptr);
    j->Done();
    open.clear();
    // The last Done freed everything; the next Init enumerates afresh.
    EXPECT_EQ(Live(), 0);
    yJoystick_DInput* two = Open(2);
    ASSERT_NE(two, nullptr) << GetError();
    // The device was added with one button; the count is raised to two.
    EXPECT_EQ(two->GetNumButtons(), 2);
}

TEST_F(DInputFake, InitFailuresNameTheResult)
{
    struct Row {
        const char* method;
        HRESULT result;
        const char* text;
    };
    // The last row uses a code without a name, which appears in the text as hexadecimal digits.
    const Row rows[] = {
        {"DirectInputCreateA", HRESULT(0x8007047E),
         "DirectInput creation failed (OLDDIRECTINPUTVERSION)\n"},
        {"EnumDevices", HRESULT(0x80070057),
         "DirectInput device enumeration failed (INVALIDPARAM)\n"},
        {"CreateDevice", HRESULT(0x80040154),
         "DirectInput device creation failed (DEVICENOTREG)\n"},
        {"QueryInterface", HRESULT(0x80004002), "DirectInputDevice2 not present (NOINTERFACE)\n"},
        {"GetCapabilities", HRESULT(0x8007000E),
         "Getting DirectInputDevice capabilities failed (OUTOFMEMORY)\n"},
        {"SetDataFormat", HRESULT(0x800700AA),
         "Setting data format on DirectInputDevice failed (ACQUIRED)\n"},
        {"SetCooperativeLevel", HRESULT(0x80004001),
         "Setting cooperative level on DirectInput failed (UNSUPPORTED)\n"},
        {"Acquire", HRESULT(0x8007001E), "Acquire DirectInputDevice failed (INPUTLOST)\n"},
        {"Poll", HRESULT(0x8007000C), "Polling DirectInputDevice failed (NOTACQUIRED)\n"},
        {"GetDeviceState", HRESULT(0x8123ABCD),
         "Getting DirectInputDevice State failed (8123ABCDh)\n"},
    };
    Add("joystick 1", kJoystick, 4, 0, DIDC_ATTACHED);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        // The failure is armed for one call. Init must clean up after itself here, as no Done is
        // called before Live is checked, and the next row then starts from DirectInputCreateA
        // again.
        Fail(row.method, row.result, 1);
        EXPECT_EQ(Open(1), nullptr);
        EXPECT_STREQ(GetError(), row.text);
        EXPECT_EQ(Live(), 0);  // everything released
    }
    EXPECT_NE(Open(1), nullptr) << GetError();
}

TEST_F(DInputFake, ReadRawScalesAxesAndHats)
{
    // Z, slider 0 and two hats present: X Y Z S0, hat 0 x y, hat 1 x y.
    Add("joystick 1", kJoystick, 3, (1u << 2) | (1u << 6) | (1u << 8) | (1u << 9), DIDC_ATTACHED);
    yJoystick_DInput* j = Open(1);
    ASSERT_NE(j, nullptr) << GetError();
    // Bit n of the mask given to the fake stands for the object at offset 4 * n in DIJOYSTATE: bit
    // 2 is Z, 6 slider 0, 8 and 9 the hats. X and Y make 2, Z and the slider 2 more, and two hats
    // with two axes each 4: 8 in all.
    ASSERT_EQ(j->GetNumAxes(), 8);
    struct Row {
        LONG x;
        float axis;
        DWORD hat0, hat1;
        float h0x, h0y, h1x, h1y;
    };
    // An axis maps 0..65536 to -100..100 and is clamped: 16384 / 32768 * 100 - 100 = -50, and
    // 70000 gives 100. Hats are in hundredths of a degree clockwise from up, with up negative:
    // 4500 is right and up, (100, -100). Both 0xFFFFFFFF and 65535 mean centred.
    const Row rows[] = {
        {-5, -100.f, 4500, 9000, 100, -100, 100, 0},
        {16384, -50.f, 18000, 0xFFFFFFFF, 0, 100, 0, 0},
        {32768, 0.f, 27000, 31500, -100, 0, -100, -100},
        {70000, 100.f, 65535, 0, 0, 0, 0, -100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        DIJOYSTATE s = {};
        s.lX = row.x;
        s.lY = 65536 - 0;
        s.lZ = 0;
        s.rglSlider[0] = 32768;
        s.rgdwPOV[0] = row.hat0;
        s.rgdwPOV[1] = row.hat1;
        // The high bit alone means pressed, so 0x81 counts like 0x80. Buttons 0 and 2 give 1 + 4 =
        // 5; button 3 is ignored on a device with three.
        s.rgbButtons[0] = 0x80;
        s.rgbButtons[2] = 0x81;
        s.rgbButtons[3] = 0x80;  // beyond the button count
        SetState(0, &s);
        float axes[32] = {};
        uint32_t buttons = 0;
        j->ReadRaw(axes, &buttons);
        EXPECT_EQ(buttons, 0x5u);
        EXPECT_FLOAT_EQ(axes[0], row.axis);
        EXPECT_FLOAT_EQ(axes[1], 100.f);
        EXPECT_FLOAT_EQ(axes[2], -100.f);
        // Axes the device lacks leave no gap: slider 0 follows Z directly.
        EXPECT_FLOAT_EQ(axes[3], 0.f);
        EXPECT_EQ(axes[4], row.h0x);
        EXPECT_EQ(axes[5], row.h0y);
        EXPECT_EQ(axes[6], row.h1x);
        EXPECT_EQ(axes[7], row.h1y);
    }
}

TEST_F(DInputFake, LostDeviceKeepsItsValues)
{
    Add("joystick 1", kJoystick, 2, 0, DIDC_ATTACHED);
    yJoystick_DInput* j = Open(1);
    ASSERT_NE(j, nullptr) << GetError();
    DIJOYSTATE s = {};
    s.lX = 65536;
    s.rgbButtons[1] = 0x80;
    SetState(0, &s);
    j->Update();
    EXPECT_EQ(j->buttons, 2u);
    Log();
    s.lX = 0;
    SetState(0, &s);
    // Armed for many calls, so that a second read after reacquiring fails as well.
    Fail("GetDeviceState", DIERR_INPUTLOST, 1000);
    j->Update();
    EXPECT_FLOAT_EQ(j->axes[0], 100.f);
    EXPECT_EQ(j->buttons, 2u);
    // Button 1 was already down, so keeping the old state must not look like a new press.
    EXPECT_EQ(j->pressed, 0u);
    std::vector<std::string> lines = LogLines();
    // One attempt to reacquire per Update, even though the reads go on failing; a lost device must
    // not hold up the caller in a loop.
    EXPECT_EQ(Count(lines, "Acquire"), 1);
    j->Update();
    EXPECT_EQ(Count(LogLines(), "Acquire"), 1);
    // A count of 0 ends the failures. The next Update then shows the lX of 0 set above as -100.
    Fail("GetDeviceState", 0, 0);
    j->Update();
    EXPECT_FLOAT_EQ(j->axes[0], -100.f);
}

TEST_F(DInputFake, NewWindowSetsTheCooperativeLevelAgain)
{
    Add("joystick 1", kJoystick, 2, 0, DIDC_ATTACHED);
    yJoystick_DInput* j = Open(1);
    ASSERT_NE(j, nullptr) << GetError();
    j->device->window = nullptr;  // as if the window had been made anew
    Log();
    float axes[32];
    uint32_t buttons;
    j->ReadRaw(axes, &buttons);
    std::vector<std::string> lines = LogLines();
    ASSERT_GE(lines.size(), 3u);
    // DirectInput refuses a new cooperative level while the device is acquired, so Unacquire has
    // to come first and Acquire last.
    EXPECT_EQ(lines[0], "Unacquire");
    EXPECT_EQ(lines[1], "SetCooperativeLevel 9 window");
    EXPECT_EQ(lines[2], "Acquire");
    // The first read has stored the current window, so this one leaves the level alone.
    j->ReadRaw(axes, &buttons);
    EXPECT_EQ(Count(LogLines(), "SetCooperativeLevel"), 0);
}

TEST_F(DInputFake, ForceFeedback)
{
    Add("joystick 1", kJoystick, 2, 0, kAttachedFF);
    yJoystick_DInput* j = Open(1);
    ASSERT_NE(j, nullptr) << GetError();
    // The argument is a mask of axes. This device takes a force on axis 0 alone, so 2 is refused
    // and 1 accepted.
    EXPECT_FALSE(j->StartForceFeedback(2));
    EXPECT_STREQ(GetError(),
                 "device or device driver has no force feedback support for the requested axes\n");
    Log();
    ASSERT_TRUE(j->StartForceFeedback(1)) << GetError();
    EXPECT_EQ(j->GetForceFeedbackAxes(), 1u);
    EXPECT_EQ(GetAutocenter(), DWORD(DIPROPAUTOCENTER_OFF));
    std::vector<std::string> lines = LogLines();
    EXPECT_EQ(Count(lines, "CreateEffect 72 12 ffffffff 10000 1 ffffffff 0 4 0 0"), 1);
    EXPECT_EQ(Count(lines, "GetProperty 9 20 16"), 1);
    EXPECT_EQ(Count(lines, "Start 1 0"), 1);
    struct Row {
        float percent;
        const char* sent;  // null: nothing sent
    };
    // The force is percent * -100, clamped to 10000 either way and rounded: 50 gives -5000, and
    // -0.005 gives 0.5, sent as 1. The rows depend on their order, because a value equal to the
    // last one sent is not sent again. NAN sends nothing.
    const Row rows[] = {
        {50.f, "SetParameters 72 100 -5000"},   {50.f, nullptr},
        {150.f, "SetParameters 72 100 -10000"}, {-100.f, "SetParameters 72 100 10000"},
        {-0.005f, "SetParameters 72 100 1"},    {NAN, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.percent);
        j->SetForce(&row.percent);
        lines = LogLines();
        if (row.sent) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], row.sent);
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
    j->StopForceFeedback();
    EXPECT_EQ(j->GetForceFeedbackAxes(), 0u);
    EXPECT_EQ(GetAutocenter(), DWORD(DIPROPAUTOCENTER_ON));

    // A failure after the autocenter went off switches it on again.
    Fail("Start", DIERR_INCOMPLETEEFFECT, 1);
    EXPECT_FALSE(j->StartForceFeedback(1));
    EXPECT_STREQ(GetError(), "Starting ConstantForce failed (INCOMPLETEEFFECT)\n");
    EXPECT_EQ(GetAutocenter(), DWORD(DIPROPAUTOCENTER_ON));
    EXPECT_EQ(j->GetForceFeedbackAxes(), 0u);
    // Starting also sends parameters, so this failure surfaces in StartForceFeedback and not in a
    // later SetForce.
    Fail("SetParameters", DIERR_EFFECTPLAYING, 1);
    EXPECT_FALSE(j->StartForceFeedback(1));
    EXPECT_STREQ(GetError(), "Changing ConstantForce-Feedback failed (EFFECTPLAYING)\n");
    // DI_TRUNCATED is a success code, so the start goes through.
    Fail("SetParameters", DI_TRUNCATED, 1);
    EXPECT_TRUE(j->StartForceFeedback(1)) << GetError();
    // The effect from the start above is still running and has the autocenter off. The failed
    // restart must bring back the ON found before it, not take that OFF for the user's setting.
    Fail("CreateEffect", DIERR_DEVICEFULL, 1);
    EXPECT_FALSE(j->StartForceFeedback(1));
    EXPECT_STREQ(GetError(), "Creating ConstantForce failed (DEVICEFULL)\n");
    EXPECT_EQ(GetAutocenter(), DWORD(DIPROPAUTOCENTER_ON));
    // An autocenter that was off stays off.
    SetAutocenter(DIPROPAUTOCENTER_OFF);
    Log();
    ASSERT_TRUE(j->StartForceFeedback(1));
    j->StopForceFeedback();
    // Neither the start nor the stop writes the property when there is nothing to change.
    EXPECT_EQ(Count(LogLines(), "SetProperty"), 0);
}

// Known codes give the DIERR_ name without its prefix; others give upper-case hexadecimal without
// leading zeros, followed by "h".
TEST(DInputErrorNames, KnownAndUnknown)
{
    EXPECT_STREQ(DInputErrorName(HRESULT(0x80070481)), "BETADIRECTINPUTVERSION");
    EXPECT_STREQ(DInputErrorName(HRESULT(0x80040205)), "NOTEXCLUSIVEACQUIRED");
    EXPECT_STREQ(DInputErrorName(HRESULT(0x80070015)), "NOTINITIALIZED");
    EXPECT_STREQ(DInputErrorName(1), "1h");
    EXPECT_STREQ(DInputErrorName(HRESULT(0xDEADBEEF)), "DEADBEEFh");
}

// With a real library that lists no joystick, Init fails with the same text as for a number that
// is not taken.
TEST(DInputWine, NoJoysticks)
{
    if (!RunsAs("DInputWine"))
        GTEST_SKIP() << "needs Wine's DINPUT.DLL (Win32.DInputWine)";
    yJoystick_DInput j;
    EXPECT_FALSE(j.Init(1));
    EXPECT_STREQ(GetError(), "joystick device 1 not present\n");
}

// A library that cannot be loaded gets its own text, without the device number, so that it can be
// told from an absent joystick.
TEST(DInputMissing, LibraryNotFound)
{
    if (!RunsAs("DInputMissing"))
        GTEST_SKIP() << "needs DINPUT.DLL switched off (Win32.DInputMissing)";
    yJoystick_DInput j;
    EXPECT_FALSE(j.Init(1));
    EXPECT_STREQ(GetError(),
                 "DINPUT.DLL not found\nDirectX 5.0 or higher probably not installed correctly\n");
}

}  // namespace
