// Keys and mouse through the real window: SendInput and posted messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/base/yTimer.h"
#include "platform/win32/yKeyboardMSW.h"
#include "platform/win32/yMSWIO.h"
#include "platform/win32/yMouseMSW.h"
#include "tests/platform/win32/yWinTestUtil.h"

using namespace yWinTest;

namespace {

// Injected input goes to whichever window has the focus, not to a handle, so key and mouse tests
// both start with the program's window in front and an empty key queue.
class WindowInFront : public testing::Test {
protected:
    void SetUp() override
    {
        HWND w = yMSWIO::GetWindowHandle();
        ASSERT_NE(w, nullptr);
        SetForegroundWindow(w);
        SetFocus(w);
        // Pumping comes before the flush: keys still waiting as messages are queued first and then
        // dropped together with the rest.
        PumpFor(50);
        yMSWIO::FlushKeys();
    }
    void TearDown() override
    {
        // All three modifiers are released whether or not the test pressed them. One left down
        // would change the characters that the next test types.
        for (WORD v : {VK_SHIFT, VK_CONTROL, VK_MENU})
            SendKey(v, false);
        PumpFor(20);
        yMSWIO::FlushKeys();
    }
};

using MSWIOKeys = WindowInFront;

TEST_F(MSWIOKeys, KeyTableAndTypedCharacters)
{
    // Each row gives a key, whether Shift is held around it, and the one code it must queue. Code
    // 0 means that the key queues nothing, as for the modifiers themselves.
    const struct {
        WORD virtualKey;
        bool shift;
        yKeyCode code;
    } kCases[] = {
        {VK_BACK, false, kKeyBackspace},
        {VK_TAB, false, kKeyTab},
        {VK_RETURN, false, kKeyEnter},
        {VK_ESCAPE, false, kKeyEscape},
        {VK_PRIOR, false, kKeyPageUp},
        {VK_NEXT, false, kKeyPageDown},
        {VK_END, false, kKeyEnd},
        {VK_HOME, false, kKeyHome},
        {VK_LEFT, false, kKeyLeft},
        {VK_UP, false, kKeyUp},
        {VK_RIGHT, false, kKeyRight},
        {VK_DOWN, false, kKeyDown},
        {VK_INSERT, false, kKeyInsert},
        {VK_DELETE, false, kKeyDelete},
        {VK_F1, false, kKeyF1},
        {VK_F10, false, kKeyF10},
        {'A', false, 'a'},
        {'A', true, 'A'},
        {'1', false, '1'},
        {'1', true, '!'},
        {VK_SPACE, false, ' '},
        {VK_SHIFT, false, 0},
        {VK_CONTROL, false, 0},
        {VK_MENU, false, 0},
    };
    for (const auto& c : kCases) {
        if (c.shift)
            SendKey(VK_SHIFT, true);
        TapKey(c.virtualKey);
        if (c.shift)
            SendKey(VK_SHIFT, false);
        // The whole string is compared, so surplus keys fail too: Shift with 'A' must give exactly
        // "A", with nothing added for Shift.
        std::string expected = c.code ? std::string(1, char(c.code)) : std::string();
        EXPECT_EQ(KeysBeforeSentinel(), expected) << "virtual key " << c.virtualKey;
    }
}

TEST_F(MSWIOKeys, ControlAQueuesNothingAndAltF4DoesNotClose)
{
    SendKey(VK_CONTROL, true);
    // Windows translates Ctrl+A to the control character 1, which must not reach the key queue.
    TapKey('A');
    SendKey(VK_CONTROL, false);
    EXPECT_EQ(KeysBeforeSentinel(), "");

    // Alt+F4 queues F4 like any other F4 and nothing more.
    SendKey(VK_MENU, true);
    TapKey(VK_F4);
    SendKey(VK_MENU, false);
    // Relies on the function keys having consecutive codes, so F4 is F1 + 3.
    EXPECT_EQ(KeysBeforeSentinel(), std::string(1, char(kKeyF1 + 3)));
    EXPECT_FALSE(yMSWIO::CloseRequested());
    EXPECT_TRUE(IsWindow(yMSWIO::GetWindowHandle()));
}

TEST_F(MSWIOKeys, QueueHolds256Keys)
{
    HWND w = yMSWIO::GetWindowHandle();
    // Posts one key more than the queue holds, and only that last one is Escape. The result must
    // be all Enter: a full queue drops the newest key and keeps the older ones.
    for (int i = 0; i < yMSWIO::kKeyQueueSize + 1; ++i)
        PostMessageA(w, WM_KEYDOWN, i < yMSWIO::kKeyQueueSize ? VK_RETURN : VK_ESCAPE, 0);
    PumpFor(50);
    std::string keys = TakeKeys();
    EXPECT_EQ(keys, std::string(yMSWIO::kKeyQueueSize, char(kKeyEnter)));
}

TEST_F(MSWIOKeys, HeldKeysAndFlush)
{
    yKeyboardMSW keyboard;
    ASSERT_TRUE(keyboard.Init());
    const struct {
        WORD virtualKey;
        yKeyCode codes[2];  // both must read as held
    } kCases[] = {
        {'G', {'g', 'G'}},
        {VK_LEFT, {kKeyLeft, kKeyLeft}},
        {VK_DOWN, {kKeyDown, kKeyDown}},
        {VK_SHIFT, {kKeyShift, kKeyShift}},
        {VK_CONTROL, {kKeyControl, kKeyControl}},
        {VK_MENU, {kKeyAlt, kKeyAlt}},
    };
    for (const auto& c : kCases) {
        SendKey(c.virtualKey, true);
        // Injected keys arrive with a delay, so the state is polled while pumping instead of being
        // read once.
        EXPECT_TRUE(PumpUntil([&] { return keyboard.IsKeyDown(c.codes[0]); })) << c.virtualKey;
        EXPECT_TRUE(keyboard.IsKeyDown(c.codes[1])) << c.virtualKey;
        uint8_t flags[128];
        // The filler 7 is neither 0 nor 1, so an entry that GetKeyStates fails to write shows up
        // below.
        memset(flags, 7, sizeof flags);
        keyboard.GetKeyStates(flags, 128);
        for (int k = 0; k < 128; ++k) {
            bool held = k == c.codes[0] || k == c.codes[1];
            // A letter's two cases share one key.
            if (c.codes[0] >= 'a' && c.codes[0] <= 'z')
                held = held || k == c.codes[0] - 'a' + 'A';
            EXPECT_EQ(flags[k], held ? 1 : 0) << c.virtualKey << " code " << k;
        }
        SendKey(c.virtualKey, false);
        EXPECT_TRUE(PumpUntil([&] { return !keyboard.IsKeyDown(c.codes[0]); })) << c.virtualKey;
        // Drops the codes queued by this press. Left in place, they would let the KeyAvailable
        // check further down succeed without Q.
        keyboard.FlushKeys();
    }

    // Flushing forgets held keys and queued ones.
    SendKey('Q', true);
    ASSERT_TRUE(PumpUntil([&] { return keyboard.IsKeyDown('q'); }));
    ASSERT_TRUE(keyboard.KeyAvailable());
    // Q is still held down at this moment, so the checks below show that the flush clears the
    // recorded state without waiting for a release.
    keyboard.FlushKeys();
    EXPECT_FALSE(keyboard.IsKeyDown('q'));
    EXPECT_FALSE(keyboard.KeyAvailable());
    // TearDown releases only the modifiers, so Q has to be let go here.
    SendKey('Q', false);
    PumpFor(20);
}

using MSWIOMouse = WindowInFront;

TEST_F(MSWIOMouse, PointerAndButtons)
{
    HWND w = yMSWIO::GetWindowHandle();
    POINT p = {37, 41};
    // SetCursorPos works in screen coordinates while GetMouseState reports client ones, so the
    // target is converted once and compared in its original form.
    ClientToScreen(w, &p);
    int x = -1, y = -1;
    // A window just shown may miss a move: nudge the pointer on every try.
    EXPECT_TRUE(PumpUntil([&] {
        yMSWIO::GetMouseState(&x, &y, nullptr, nullptr, nullptr, nullptr);
        if (x == 37 && y == 41)
            return true;
        // Moving three pixels aside and back gives a real movement even if the pointer already
        // stands on the target.
        SetCursorPos(p.x + 3, p.y);
        PumpFor(20);
        SetCursorPos(p.x, p.y);
        return false;
    })) << x
        << "," << y;

    const struct {
        DWORD down, up;
        int button;  // 0 left, 1 middle, 2 right
    } kButtons[] = {
        {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0},
        {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 1},
        {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 2},
    };
    for (const auto& b : kButtons) {
        int state[3] = {};
        auto read = [&] {
            yMSWIO::GetMouseState(nullptr, nullptr, &state[0], &state[1], &state[2], nullptr);
        };
        // The click lands wherever the pointer is, which the first half of the test has put inside
        // the client area.
        SendMouse(b.down);
        EXPECT_TRUE(PumpUntil([&] {
            read();
            return state[b.button] == 1;
        })) << b.button;
        // Catches mixed-up buttons: while one is down, the other two must read 0.
        for (int other = 0; other < 3; ++other) {
            if (other != b.button) {
                EXPECT_EQ(state[other], 0) << b.button;
            }
        }
        SendMouse(b.up);
        EXPECT_TRUE(PumpUntil([&] {
            read();
            return state[b.button] == 0;
        })) << b.button;
    }
    EXPECT_FALSE(yMSWIO::CloseRequested());
}

TEST_F(MSWIOMouse, WheelSumIsSixteenBit)
{
    HWND w = yMSWIO::GetWindowHandle();
    short before = 0, after = 0;
    yMSWIO::GetMouseState(nullptr, nullptr, nullptr, nullptr, nullptr, &before);
    // 300 notches of 120 make 36000, more than a short can hold. Starting from 0, the sum must
    // wrap to 36000 - 65536 = -29536.
    for (int i = 0; i < 300; ++i)
        PostMessageA(w, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    PumpFor(30);
    yMSWIO::GetMouseState(nullptr, nullptr, nullptr, nullptr, nullptr, &after);
    EXPECT_EQ(after, short(uint16_t(before) + uint16_t(300 * WHEEL_DELTA)));
    EXPECT_EQ(yMSWIO::GetWheelStep(), 120);
}

// These tests post messages straight to the window, so they do not depend on the real pointer.
// Each helper pumps afterwards, so the window has handled the messages before the mouse object is
// read.
class MSWIOMouseDevice : public WindowInFront {
protected:
    void Wheel(int delta, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            // The distance travels in the high word of wParam. Going through int16_t keeps the
            // sign: -120 is sent as 0xFF88.
            PostMessageA(yMSWIO::GetWindowHandle(), WM_MOUSEWHEEL,
                         MAKEWPARAM(0, WORD(int16_t(delta))), 0);
        }
        PumpFor(10);
    }
    void Left(bool down)
    {
        PostMessageA(yMSWIO::GetWindowHandle(), down ? WM_LBUTTONDOWN : WM_LBUTTONUP,
                     down ? MK_LBUTTON : 0, MAKELPARAM(5, 5));
        PumpFor(10);
    }
    // Reading is not neutral: a call uses up a wheel step and reports a press or release once, so
    // the number of calls matters in the tests below.
    uint32_t Bits(yMouseMSW& mouse) { return mouse.GetState(nullptr, nullptr, nullptr); }
};

TEST_F(MSWIOMouseDevice, WheelSteps)
{
    yMouseMSW mouse;
    ASSERT_TRUE(mouse.Init(false, false));
    EXPECT_FALSE(mouse.GetFlag());
    const uint32_t kWheel = kMouseWheelUp | kMouseWheelDown;
    Wheel(240);  // before the first call: it steps already
    // 240 is two steps of 120, and each call hands out one: up, up, then nothing.
    EXPECT_EQ(Bits(mouse) & kWheel, kMouseWheelUp);
    EXPECT_EQ(Bits(mouse) & kWheel, kMouseWheelUp);
    EXPECT_EQ(Bits(mouse) & kWheel, 0u);
    // Half a step reports nothing but is not lost: with the next 60 it makes a full 120.
    Wheel(60);
    EXPECT_EQ(Bits(mouse) & kWheel, 0u);
    Wheel(60);
    EXPECT_EQ(Bits(mouse) & kWheel, kMouseWheelUp);
    EXPECT_EQ(Bits(mouse) & kWheel, 0u);
    Wheel(-120);
    EXPECT_EQ(Bits(mouse) & kWheel, kMouseWheelDown);
    // Across the 16-bit wrap of the sum the distance still counts.
    short sum = 0;
    yMSWIO::GetMouseState(nullptr, nullptr, nullptr, nullptr, nullptr, &sum);
    // Counts the whole notches from the current sum up to 32700, in unsigned 16-bit arithmetic so
    // that a negative sum works too. With a sum of 240 the distance is 32460, giving 270 notches
    // and a new sum of 32640.
    int toTop = int(uint16_t(uint16_t(32700) - uint16_t(sum))) / 120;
    // In batches: a distance beyond 32767 reads as one the other way.
    for (int left = toTop; left > 0; left -= 200) {
        // 200 notches are 24000, which stays below the 32767 limit. Each batch is read out
        // completely before the next one is sent.
        int batch = left < 200 ? left : 200;
        Wheel(120, batch);
        for (int i = 0; i < batch; ++i)
            ASSERT_EQ(Bits(mouse) & kWheel, kMouseWheelUp);
    }
    yMSWIO::GetMouseState(nullptr, nullptr, nullptr, nullptr, nullptr, &sum);
    // Makes sure that the next 50 notches, 6000 in all, really cross the top: from 32640 the sum
    // goes to 38640, read as -26896.
    ASSERT_GT(sum, 32767 - 50 * 120);
    ASSERT_EQ(Bits(mouse) & kWheel, 0u);
    Wheel(120, 50);
    short wrapped = 0;
    yMSWIO::GetMouseState(nullptr, nullptr, nullptr, nullptr, nullptr, &wrapped);
    ASSERT_EQ(wrapped, short(uint16_t(sum) + 50 * 120));
    ASSERT_LT(wrapped, 0);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Bits(mouse) & kWheel, kMouseWheelUp) << i;
    // Exactly 50 steps came out, so the wrap neither added nor swallowed any.
    EXPECT_EQ(Bits(mouse) & kWheel, 0u);
}

TEST_F(MSWIOMouseDevice, DoublePressWithin250Ms)
{
    // With a fake clock the gaps are exact to the millisecond and do not depend on how long the
    // pumping takes.
    yFakeClock clock;
    clock.Set(100000);
    clock.Install();
    yMouseMSW mouse;
    ASSERT_TRUE(mouse.Init(false, false));
    const struct {
        uint32_t gap;
        bool isDouble;
    } kCases[] = {{0, false}, {250, true}, {251, false}, {100, true}};
    for (const auto& c : kCases) {
        clock.Advance(c.gap);
        Left(true);
        uint32_t bits = Bits(mouse);
        EXPECT_EQ(bits & (kMouseLeftHeld | kMouseLeftPressed), kMouseLeftHeld | kMouseLeftPressed);
        EXPECT_EQ((bits & kMouseLeftDouble) != 0, c.isDouble) << c.gap;
        Left(false);
        // The read after the release must show the button as released and no longer held.
        EXPECT_EQ(Bits(mouse) & (kMouseLeftHeld | kMouseLeftReleased), kMouseLeftReleased);
    }
    clock.Uninstall();
}

TEST_F(MSWIOMouseDevice, PixelDoubledPosition)
{
    yMouseMSW mouse;
    // The second argument turns on pixel doubling, which affects x only: 401 in the window reads
    // as 401 / 2 = 200, while y stays 7.
    ASSERT_TRUE(mouse.Init(false, true));
    HWND w = yMSWIO::GetWindowHandle();
    PostMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(401, 7));
    PumpFor(10);
    int x = -1, y = -1;
    mouse.GetState(&x, &y, nullptr);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 7);

    // The opposite direction doubles x again, so 200 must put the pointer at 400 from the client
    // origin, with y unchanged at 30.
    mouse.SetPosition(200, 30);
    POINT origin = {0, 0};
    ClientToScreen(w, &origin);
    POINT p = {};
    EXPECT_TRUE(PumpUntil([&] {
        GetCursorPos(&p);
        return p.x - origin.x == 400 && p.y - origin.y == 30;
    })) << p.x - origin.x
        << "," << p.y - origin.y;
}

}  // namespace
