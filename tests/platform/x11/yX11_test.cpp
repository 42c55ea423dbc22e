/*
 * Drives the X11 window, keyboard, mouse, image and message-box code, mostly against X servers
 * started for the tests. The loader, keysym and closed-window checks need no server, while the
 * fixture tests open a window first and then act on it. Simulated keys and buttons go to the
 * server and come back through the window, so those tests mostly poll with Eventually instead of
 * reading once. The window and display belong to yX11 as a whole, not to an object, so the
 * keyboard and mouse objects read whichever window is open. Failures are read back as text through
 * GetError.
 */
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/base/yError.h"
#include "lib/base/yTimer.h"
#include "platform/x11/yKeyboardX11.h"
#include "platform/x11/yMouseX11.h"
#include "platform/x11/yX11.h"
#include "tests/platform/x11/yX11TestUtil.h"

namespace {

// The loaders open each library once per process, so what they report
// depends on what ran before; the checks run in a fresh process, the test
// program started again for this test alone. Each failed check is printed
// and makes the exit code non-zero.
int CheckLoadersInThisProcess()
{
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            // GetError can be null when nothing has failed, and a null must not reach %s.
            fprintf(stderr, "failed: %s (%s)\n", what, GetError() ? GetError() : "");
            failures++;
        }
    };
    auto startsWith = [](const char* prefix) {
        // Only the start is compared; the text after the opening bracket is left free.
        return GetError() && strncmp(GetError(), prefix, strlen(prefix)) == 0;
    };
    // The failing names come first: once a library is open it stays open for the process, so a
    // failure could no longer be provoked after a good load.
    yX11::SetXf86vmLibraryName("libvarnelo-missing.so.1");
    check(!yX11::LoadXf86vmLibrary(), "a missing library is refused");
    check(startsWith("can not open libvarnelo-missing.so.1 ("), "open failure text");
    // A library without the rows counts as missing.
    yX11::SetXf86vmLibraryName("libXext.so.6");
    // This library can be opened but lacks the video-mode functions, so it gets past the open step
    // and stops at the link step.
    check(!yX11::LoadXf86vmLibrary(), "a library without the rows is refused");
    check(startsWith("can not link libXext.so.6 ("), "link failure text");
    yX11::SetXf86vmLibraryName("libXxf86vm.so.1");
    check(yX11::LoadXf86vmLibrary(), "the video-mode library loads");
    check(yX11::LoadX11Library(), "the X11 library loads");
    check(yX11::LoadXextLibrary(), "the extension library loads");
    // The rows are function pointers filled in by the loaders, so a non-null one shows that the
    // lookup really took place.
    check(yX11::XF86VidModeSwitchToMode != nullptr, "a video-mode row is resolved");
    check(yX11::_XSend != nullptr, "an X11 row is resolved");
    return failures;
}

TEST(X11Library, LoaderReportsOpenAndLinkFailuresThenLoads)
{
    // The other style only forks, and the child would then inherit the libraries that earlier
    // tests had opened.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The count is reduced to 0 or 1 because an exit status keeps only its low eight bits, where
    // 256 failures would read as success. The empty pattern accepts any output.
    EXPECT_EXIT(exit(CheckLoadersInThisProcess() == 0 ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(X11Keys, KeysymTable)
{
    // Code 0 means that the keysym has no key. F1 to F10 run from 17 to 26, and F11 and F12 give
    // 0. Latin-1 keysyms keep their own value, such as 255 for XK_ydiaeresis, while 0x1F and 0x100
    // lie just outside that range. Left and right modifiers share a code, except that XK_Meta_R
    // has none.
    struct Case {
        KeySym keysym;
        yKeyCode code;
    } cases[] = {
        {XK_BackSpace, 8},
        {XK_Tab, 9},
        {XK_ISO_Left_Tab, 9},
        {XK_KP_Tab, 9},
        {XK_Return, 13},
        {XK_KP_Enter, 13},
        {XK_Escape, 27},
        {XK_Delete, 7},
        {XK_KP_Delete, 7},
        {XK_Home, 14},
        {XK_KP_Home, 14},
        {XK_End, 15},
        {XK_KP_End, 15},
        {XK_Left, 3},
        {XK_Up, 1},
        {XK_Right, 4},
        {XK_Down, 2},
        {XK_KP_Left, 3},
        {XK_KP_Up, 1},
        {XK_KP_Right, 4},
        {XK_KP_Down, 2},
        {XK_Prior, 5},
        {XK_Next, 6},
        {XK_KP_Prior, 5},
        {XK_KP_Next, 6},
        {XK_Insert, 16},
        {XK_KP_Insert, 16},
        {XK_F1, 17},
        {XK_F10, 26},
        {XK_F11, 0},
        {XK_F12, 0},
        {XK_KP_F1, 17},
        {XK_KP_F4, 20},
        {XK_Shift_L, 28},
        {XK_Shift_R, 28},
        {XK_Control_L, 30},
        {XK_Control_R, 30},
        {XK_Multi_key, 30},
        {XK_Alt_L, 29},
        {XK_Alt_R, 29},
        {XK_Meta_L, 29},
        {XK_Mode_switch, 29},
        {XK_KP_Space, 32},
        {XK_KP_Multiply, '*'},
        {XK_KP_Add, '+'},
        {XK_KP_Separator, ','},
        {XK_KP_Subtract, '-'},
        {XK_KP_Decimal, '.'},
        {XK_KP_Divide, '/'},
        {XK_KP_0, '0'},
        {XK_KP_9, '9'},
        {XK_KP_Equal, '='},
        {XK_dead_grave, 96},
        {XK_dead_acute, 180},
        {XK_dead_circumflex, 94},
        {XK_dead_tilde, 126},
        {XK_space, 32},
        {XK_a, 'a'},
        {XK_A, 'A'},
        {XK_ydiaeresis, 255},
        {0x1F, 0},
        {0x100, 0},
        {XK_Caps_Lock, 0},
        {XK_Meta_R, 0},
    };
    // The keysym is printed in hex to match the way the X headers list it.
    for (const Case& c : cases)
        EXPECT_EQ(c.code, yX11::KeysymToKey(c.keysym)) << std::hex << c.keysym;
}

// Both devices must initialise and answer with neutral values while no window is open, so callers
// need not check for a window first.
TEST(X11Devices, ClosedWindowGivesNothing)
{
    yKeyboardX11 keyboard;
    ASSERT_TRUE(keyboard.Init());
    EXPECT_FALSE(keyboard.KeyAvailable());
    EXPECT_EQ(0, keyboard.GetKey());  // at once
    EXPECT_FALSE(keyboard.IsKeyDown('a'));
    uint8_t flags[8];
    // Filled with a non-zero value so that the zeros below can only come from GetKeyStates.
    memset(flags, 7, sizeof flags);
    keyboard.GetKeyStates(flags, 8);
    for (uint8_t f : flags)
        EXPECT_EQ(0, f);
    yMouseX11 mouse;
    ASSERT_TRUE(mouse.Init(true));
    EXPECT_TRUE(mouse.GetFlag());
    // Non-zero starting values show that GetState writes its outputs even without a window.
    int x = 5, y = 5;
    uint32_t bits = 9;
    EXPECT_EQ(0u, mouse.GetState(&x, &y, &bits));
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(0u, bits);
}

TEST(X11Window, NoDisplayIsReported)
{
    // Relies on no server listening at this display number.
    yX11::SetDisplayName(":32767");
    EXPECT_FALSE(yX11::OpenWindow(64, 64, "t", nullptr, false, false, false, -1, -1, -1, -1));
    EXPECT_STREQ("creating window failed (can't open display named :32767)\n", GetError());
    EXPECT_FALSE(yX11::IsWindowOpen());
}

// The centring, size limits and desktop offsets in the tests below are worked out from this 1024
// by 768 screen.
class X11Window24 : public yX11ServerSuite<1024, 768, 24> {};

TEST_F(X11Window24, FixedWindowIsCentredWithExactSize)
{
    ASSERT_TRUE(OpenFixed(640, 480)) << GetError();
    EXPECT_TRUE(yX11::IsWindowOpen());
    // Centred: (1024 - 640) / 2 = 192 across and (768 - 480) / 2 = 144 down.
    EXPECT_EQ(192, yX11::GetWindowX());
    EXPECT_EQ(144, yX11::GetWindowY());
    EXPECT_EQ(640, yX11::GetWindowWidth());
    EXPECT_EQ(480, yX11::GetWindowHeight());
    // A fixed window has its minimum and maximum both equal to its size.
    EXPECT_EQ(640, yX11::GetMinWindowWidth());
    EXPECT_EQ(480, yX11::GetMinWindowHeight());
    EXPECT_EQ(640, yX11::GetMaxWindowWidth());
    EXPECT_EQ(480, yX11::GetMaxWindowHeight());
    EXPECT_EQ(4, yX11::GetBytesPerPixel());
    EXPECT_EQ(0xFF0000u, yX11::GetRedMask());
    EXPECT_FALSE(yX11::IsPseudoColor());
    yX11::CloseWindow();
    EXPECT_FALSE(yX11::IsWindowOpen());
    yX11::CloseWindow();  // nothing open: nothing happens
}

TEST_F(X11Window24, SizeLimits)
{
    ASSERT_TRUE(yX11::OpenWindow(640, 480, "t", nullptr, false, false, false, 320, 200, 2000, 600))
        << GetError();
    EXPECT_EQ(320, yX11::GetMinWindowWidth());
    EXPECT_EQ(200, yX11::GetMinWindowHeight());
    // The maximum is cut to the desktop separately on each axis: 2000 becomes 1024, while 600
    // already fits and stays.
    EXPECT_EQ(1024, yX11::GetMaxWindowWidth());
    EXPECT_EQ(600, yX11::GetMaxWindowHeight());
    yX11::CloseWindow();
    // Larger than the desktop: the minimum does not fit.
    EXPECT_FALSE(OpenFixed(640, 800));
    EXPECT_STREQ("creating window failed (window does not fit on desktop)\n", GetError());
    EXPECT_FALSE(yX11::IsWindowOpen());
    // A larger request with a small minimum shrinks to the desktop.
    ASSERT_TRUE(yX11::OpenWindow(2000, 480, "t", nullptr, false, false, false, 320, -1, -1, -1))
        << GetError();
    EXPECT_EQ(1024, yX11::GetWindowWidth());
}

TEST_F(X11Window24, XErrorsAreRecordedNotFatal)
{
    ASSERT_TRUE(OpenFixed(64, 64)) << GetError();
    // Cleared first so that an error left by an earlier call can not satisfy the check below.
    yX11::ClearXError();
    // The id names no window, so the server answers with an error. Xlib's default handler would
    // end the process here.
    yX11::XDestroyWindow(yX11::GetDisplay(), 0x7FFFFF);
    // Requests are buffered and errors arrive later; XSync waits until the server has handled
    // everything, so the error is recorded by the next line.
    yX11::XSync(yX11::GetDisplay(), False);
    EXPECT_NE(0, yX11::GetLastXError());
    EXPECT_TRUE(yX11::IsWindowOpen());
}

TEST_F(X11Window24, FullScreenWithoutVidModeShowsErrorAndStaysWindowed)
{
    ASSERT_TRUE(OpenFixed(640, 480)) << GetError();
    // Must exist before the switch is tried, because the error box waits for a key and nothing
    // else here would press one.
    yBoxAnswer answer(server->Name(), "Error", {XK_Return});
    yX11::SetFullScreen(true);
    EXPECT_TRUE(answer.Found());
    EXPECT_FALSE(yX11::IsFullScreen());
    EXPECT_EQ(640, yX11::GetWindowWidth());
}

TEST_F(X11Window24, FullScreenWishWithoutWindowWaitsForOpen)
{
    yX11::SetFullScreen(true);  // no window: nothing shown
    // Without a window the wish is only stored, and IsFullScreen reports the wish.
    EXPECT_TRUE(yX11::IsFullScreen());
    yBoxAnswer answer(server->Name(), "Error", {XK_Escape});
    ASSERT_TRUE(OpenFixed(320, 200)) << GetError();
    EXPECT_TRUE(answer.Found());  // the switch was tried at the open
    // The failed switch drops the stored wish, but the open itself still succeeds with a normal
    // window.
    EXPECT_FALSE(yX11::IsFullScreen());
}

TEST_F(X11Window24, EnterVidModeReportsMissingExtension)
{
    ASSERT_TRUE(OpenFixed(320, 200)) << GetError();
    EXPECT_EQ(nullptr, yX11::EnterVidMode(yX11::GetDisplay(), 0, yX11::GetWindowHandle(), 320, 200,
                                          320, 200, false));
    EXPECT_STREQ("XF86VidMode Extension not available", GetError());
    // Null is accepted, so the result of a failed EnterVidMode can be passed on unchecked.
    yX11::LeaveVidMode(nullptr);
}

TEST_F(X11Window24, KeysQueueInOrderAndTheQueueHolds128)
{
    ASSERT_TRUE(OpenFixed(320, 200)) << GetError();
    // With the input focus at its default, an X server sends keys to the window under the pointer.
    PointAt(10, 10);
    yKeyboardX11 keyboard;
    ASSERT_TRUE(keyboard.Init());
    input.TapKey(XK_a);
    input.Key(XK_Shift_L, true);
    input.TapKey(XK_b);
    input.Key(XK_Shift_L, false);
    input.TapKey(XK_Return);
    input.TapKey(XK_F1);
    input.TapKey(XK_Up);
    input.TapKey(XK_KP_Add);
    // Key events take time to come back from the server, so the events are pumped until the first
    // key shows up in both the window and the keyboard object.
    ASSERT_TRUE(Eventually([&] {
        yX11::PumpEvents();
        return yX11::KeyAvailable() && keyboard.KeyAvailable();
    }));
    // Pressing Shift queues its own code, 28, and turns the following b into 'B'. Releases queue
    // nothing, so eight key actions give seven codes.
    const yKeyCode expected[] = {'a', 28, 'B', 13, 17, 1, '+'};
    for (yKeyCode k : expected) {
        // Later presses may still be on their way, so each one is waited for.
        ASSERT_TRUE(Eventually([&] { return keyboard.KeyAvailable(); }));
        EXPECT_EQ(k, keyboard.GetKey());
    }
    EXPECT_FALSE(keyboard.KeyAvailable());

    // One tap more than the queue holds, with the last one a different letter to show which end is
    // lost.
    for (int i = 0; i < 129; ++i)
        input.TapKey(i < 128 ? XK_x : XK_y);
    // Let every press arrive before the queue is read.
    for (long start = MonotonicMs(); MonotonicMs() - start < 300;)
        yX11::PumpEvents();
    int count = 0;
    while (keyboard.KeyAvailable()) {
        // A queue that dropped its oldest entry would deliver the 'y' here; the full queue must
        // refuse the newest instead.
        EXPECT_EQ('x', keyboard.GetKey());
        ++count;
    }
    EXPECT_EQ(128, count);
    input.TapKey(XK_z);
    ASSERT_TRUE(Eventually([&] { return keyboard.KeyAvailable(); }));
    keyboard.FlushKeys();
    EXPECT_FALSE(keyboard.KeyAvailable());
}

TEST_F(X11Window24, HeldKeysReportUnshiftedCodes)
{
    ASSERT_TRUE(OpenFixed(320, 200)) << GetError();
    PointAt(10, 10);
    yKeyboardX11 keyboard;
    input.Key(XK_a, true);
    input.Key(XK_Left, true);
    EXPECT_TRUE(keyboard.IsKeyDown('a'));
    // The same physical key, but held keys are known by their unshifted code only.
    EXPECT_FALSE(keyboard.IsKeyDown('A'));
    EXPECT_TRUE(keyboard.IsKeyDown(3));
    EXPECT_FALSE(keyboard.IsKeyDown(0));
    uint8_t flags[128];
    keyboard.GetKeyStates(flags, 128);
    // Compared both ways: the two held keys must be set and the other 126 clear.
    for (int c = 0; c < 128; ++c)
        EXPECT_EQ(c == 'a' || c == 3, flags[c] == 1) << c;
    // A count of 4 covers codes 0 to 3, so Left is the last entry that fits and 'a', 97, must not
    // be written.
    uint8_t few[4];
    keyboard.GetKeyStates(few, 4);  // 'a' is beyond count
    EXPECT_EQ(1, few[3]);
    input.Key(XK_a, false);
    input.Key(XK_Left, false);
    EXPECT_FALSE(keyboard.IsKeyDown('a'));
}

TEST_F(X11Window24, F11TogglesFullScreenAndQueuesNothing)
{
    ASSERT_TRUE(yX11::OpenWindow(320, 200, "t", nullptr, false, true, false, -1, -1, -1, -1))
        << GetError();
    PointAt(10, 10);
    // Set up before the key is sent, since the failed switch shows its box while the events are
    // being pumped.
    yBoxAnswer answer(server->Name(), "Error", {XK_Return});
    input.TapKey(XK_F11);
    ASSERT_TRUE(Eventually(
        [&] {
            yX11::PumpEvents();
            return !yX11::KeyAvailable() && answer.Found();
        },
        12000));
    EXPECT_FALSE(yX11::IsFullScreen());
    // F11 is used up by the toggle and must not reach the program as a key.
    EXPECT_FALSE(yX11::KeyAvailable());
}

TEST_F(X11Window24, MouseBitsEdgesAndWheel)
{
    ASSERT_TRUE(OpenFixed(320, 200)) << GetError();
    yFakeClock clock;
    // With a clock that moves only on request, the double-click limit can be tested to the exact
    // unit.
    clock.Set(100000);
    clock.Install();
    yMouseX11 mouse;
    ASSERT_TRUE(mouse.Init(false));
    EXPECT_FALSE(mouse.GetFlag());
    PointAt(10, 20);
    int x = 0, y = 0;
    uint32_t bits = 0;
    ASSERT_TRUE(Eventually([&] {
        mouse.GetState(&x, &y, &bits);
        return x == 10 && y == 20;
    }));
    // Returns the very read in which the held bit changed. Press and release bits are handed out
    // once, so one more GetState after the wait would lose them.
    auto stateAfter = [&](unsigned button, bool press, uint32_t heldBit) {
        input.Button(button, press);
        uint32_t b = 0;
        Eventually([&] {
            b = mouse.GetState(nullptr, nullptr, nullptr);
            return ((b & heldBit) != 0) == press;
        });
        return b;
    };
    // Each button has three bits: held, just pressed and just released. They are 0x1, 0x2, 0x4 for
    // button 1, then 0x8, 0x10, 0x20 for button 2 and 0x40, 0x80, 0x100 for button 3.
    EXPECT_EQ(0x3u, stateAfter(1, true, 0x1));
    // The press bit is gone after one read; the held bit stays until the release.
    EXPECT_EQ(0x1u, mouse.GetState(nullptr, nullptr, nullptr));
    EXPECT_EQ(0x4u, stateAfter(1, false, 0x1));
    EXPECT_EQ(0x0u, mouse.GetState(nullptr, nullptr, nullptr));
    clock.Advance(250);
    // 0x800 marks a double click. The presses are at 100000 and 100250, and a gap of 250 still
    // counts.
    EXPECT_EQ(0x3u | 0x800u, stateAfter(1, true, 0x1));
    EXPECT_EQ(0x4u, stateAfter(1, false, 0x1));
    clock.Advance(251);
    // This press is at 100501, 251 after the last one, so it is a single click again.
    EXPECT_EQ(0x3u, stateAfter(1, true, 0x1));
    stateAfter(1, false, 0x1);
    EXPECT_EQ(0x8u | 0x10u, stateAfter(2, true, 0x8));
    EXPECT_EQ(0x20u, stateAfter(2, false, 0x8));
    EXPECT_EQ(0x40u | 0x80u, stateAfter(3, true, 0x40));
    EXPECT_EQ(0x100u, stateAfter(3, false, 0x40));

    // X reports a wheel step as a press and release of button 4 or 5.
    for (int i = 0; i < 3; ++i) {
        input.Button(4, true);
        input.Button(4, false);
    }
    // Waits until all three steps are in, reading the window's own count, which this call does not
    // use up. Button 4 counts downwards.
    ASSERT_TRUE(Eventually([&] {
        int wheel = 0;
        yX11::GetMouseState(nullptr, nullptr, nullptr, nullptr, nullptr, &wheel);
        return wheel == -3;
    }));
    // Each GetState hands out one wheel step, so three steps take three reads and the fourth finds
    // nothing.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(0x200u, mouse.GetState(nullptr, nullptr, nullptr));
    EXPECT_EQ(0u, mouse.GetState(nullptr, nullptr, nullptr));
    input.Button(5, true);
    input.Button(5, false);
    ASSERT_TRUE(Eventually([&] { return mouse.GetState(nullptr, nullptr, nullptr) == 0x400u; }));
    // Gives real time back to the code that runs after this test.
    clock.Uninstall();
}

TEST_F(X11Window24, MousePositionIsClampedToTheWindow)
{
    ASSERT_TRUE(OpenFixed(320, 200)) << GetError();
    yMouseX11 mouse;
    mouse.Init(false);
    struct Case {
        // A 320 by 200 window allows 0 to 319 and 0 to 199. Each case leaves the window on one
        // side, and the other coordinate must stay as given.
        int x, y, wantX, wantY;
    } cases[] = {{-5, 10, 0, 10}, {5000, 10, 319, 10}, {30, -7, 30, 0}, {30, 900, 30, 199}};
    for (const Case& c : cases) {
        mouse.SetPosition(c.x, c.y);
        // Starts outside the window so that an unwritten result can not pass as a match.
        int x = -1, y = -1;
        EXPECT_TRUE(Eventually([&] {
            mouse.GetState(&x, &y, nullptr);
            return x == c.wantX && y == c.wantY;
        })) << c.x
            << "," << c.y << " gave " << x << "," << y;
    }
}

TEST_F(X11Window24, PixelsColoursAndScreenReads)
{
    ASSERT_TRUE(OpenFixed(640, 480)) << GetError();
    EXPECT_EQ(0xFFFFFFu, yX11::RGBToPixel(255, 255, 255));
    // At this depth a pixel is red, green and blue from the high byte down, so the three parts can
    // be read straight from the number.
    EXPECT_EQ(0x123456u, yX11::RGBToPixel(0x12, 0x34, 0x56));
    uint8_t r, g, b;
    yX11::PixelToRGB(0x123456, &r, &g, &b);
    EXPECT_EQ(0x12, r);
    EXPECT_EQ(0x34, g);
    EXPECT_EQ(0x56, b);
    // Gives the whole window a known colour, so that points outside the later drawing can be
    // checked too.
    yX11::FillRectangle(0, 0, 640, 480, 0x000000);
    yX11::FillRectangle(10, 10, 5, 5, 0x00FF00);
    yX11::DrawPoint(0, 0, 0xABCDEF);
    yX11::DrawPoint(639, 479, 0x0000FF);
    yX11::XSync(yX11::GetDisplay(), False);
    // The interior's corner, not the border's.
    EXPECT_EQ(0xABCDEFu, yX11::ReadScreenPixel(0, 0));
    EXPECT_EQ(0x0000FFu, yX11::ReadScreenPixel(639, 479));
    EXPECT_EQ(0x00FF00u, yX11::ReadScreenPixel(12, 12));
    // The rectangle covers 10 to 14 on both axes, so this point is just outside its corner.
    EXPECT_EQ(0u, yX11::ReadScreenPixel(9, 9));
    EXPECT_EQ(0u, yX11::ReadScreenPixel(-500, 3));  // left of the desktop
}

TEST_F(X11Window24, SharedImagesArePrivateAndRemovedAtOnce)
{
    ASSERT_TRUE(OpenFixed(64, 32)) << GetError();
    // Has to succeed before CreateImage, which otherwise makes plain images.
    ASSERT_TRUE(yX11::InitMitShm()) << GetError();
    yX11::yX11Image image;
    ASSERT_TRUE(yX11::CreateImage(&image, 64, 32, 0, nullptr)) << GetError();
    ASSERT_TRUE(yX11::ImageUsesShm(&image));
    shmid_ds info;
    ASSERT_EQ(0, shmctl(image.shm->shmid, IPC_STAT, &info));
    // Only the owner may read or write the segment.
    EXPECT_EQ(0600u, info.shm_perm.mode & 0777u);
    // A segment marked this way disappears with its last detach, even if the process dies without
    // cleaning up.
    EXPECT_NE(0u, info.shm_perm.mode & SHM_DEST);  // marked for removal
    uint32_t* pixels = static_cast<uint32_t*>(image.data);
    // The odd factor gives every pixel a different 24-bit value, so a shifted or swapped row is
    // noticed. The top byte is kept zero because the memcmp below compares it as well.
    for (int i = 0; i < 64 * 32; ++i)
        pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    yX11::PutImage(&image, 0, 0, 64, 32, 0, 0);
    // Row 5, column 7 of a 64-pixel-wide image is index 5 * 64 + 7 = 327.
    EXPECT_EQ(pixels[5 * 64 + 7], yX11::ReadScreenPixel(7, 5));
    yX11::yX11Image back;
    ASSERT_TRUE(yX11::CreateImage(&back, 64, 32, 0, nullptr)) << GetError();
    yX11::ReadScreenImage(&back, 0, 0, 64, 32, 0, 0);
    EXPECT_EQ(0, memcmp(back.data, image.data, 64 * 32 * 4));
    // Kept now because DestroyImage clears the image's shm pointer.
    int id = image.shm->shmid;
    yX11::DestroyImage(&image);
    yX11::DestroyImage(&back);
    EXPECT_EQ(nullptr, image.data);
    EXPECT_EQ(nullptr, image.shm);
    EXPECT_NE(0, shmctl(id, IPC_STAT, &info));  // gone with the detach
}

TEST_F(X11Window24, CallerBufferImagesArePlainAndNotOwned)
{
    ASSERT_TRUE(OpenFixed(64, 32)) << GetError();
    ASSERT_TRUE(yX11::InitMitShm()) << GetError();
    uint32_t buffer[8 * 4] = {};
    yX11::yX11Image image;
    ASSERT_TRUE(yX11::CreateImage(&image, 8, 4, 0, buffer)) << GetError();
    // Shared memory is available here, but a buffer from the caller is not a shared segment, so
    // the image must be plain.
    EXPECT_FALSE(yX11::ImageUsesShm(&image));
    EXPECT_EQ(32, image.bytesPerLine);
    // Null tells that the pixels belong to the caller; DestroyImage then only forgets them, which
    // matters for an array on the stack.
    EXPECT_EQ(nullptr, image.ownBuffer);
    yX11::DestroyImage(&image);
    EXPECT_EQ(nullptr, image.data);
    EXPECT_EQ(0, image.width);
}

TEST_F(X11Window24, GrabScreenCopiesTheDesktop)
{
    ASSERT_TRUE(OpenFixed(64, 32)) << GetError();
    yX11::FillRectangle(0, 0, 64, 32, 0xFF8000);
    yX11::yX11Image image;
    ASSERT_TRUE(yX11::GrabScreen(&image, false, false)) << GetError();
    EXPECT_EQ(1024, image.width);
    EXPECT_EQ(768, image.height);
    const uint32_t* p = static_cast<const uint32_t*>(image.data);
    // The interior of the centred window.
    EXPECT_EQ(0xFF8000u, p[(368 + 1 + 3) * 1024 + 480 + 1 + 3] & 0xFFFFFF);
    yX11::DestroyImage(&image);
}

// A named array, since a string literal can not be a template argument itself.
constexpr char kNoShm[] = "-extension MIT-SHM";
class X11Window16NoShm : public yX11ServerSuite<1024, 768, 16, kNoShm> {};

TEST_F(X11Window16NoShm, PlainImagesAndKeyedPuts)
{
    ASSERT_TRUE(OpenFixed(64, 32)) << GetError();
    EXPECT_EQ(2, yX11::GetBytesPerPixel());
    // Sixteen-bit pixels hold five bits of red, six of green and five of blue, so red takes the
    // top five.
    EXPECT_EQ(0xF800u, yX11::GetRedMask());
    EXPECT_EQ(0xFFFFu, yX11::RGBToPixel(255, 255, 255));
    EXPECT_FALSE(yX11::InitMitShm());
    EXPECT_STREQ("MIT-SHM not available", GetError());
    yX11::yX11Image image;
    ASSERT_TRUE(yX11::CreateImage(&image, 4, 2, 0, nullptr)) << GetError();
    EXPECT_FALSE(yX11::ImageUsesShm(&image));
    EXPECT_EQ(8, image.bytesPerLine);
    // Zero is tried as well, since it must work as a key like any other value.
    struct Case {
        uint32_t key;
    } cases[] = {{0}, {0xF800}};
    for (const Case& c : cases) {
        uint16_t* p = static_cast<uint16_t*>(image.data);
        // The key stands at indexes 0, 3 and 5, so both rows have see-through pixels at an edge or
        // inside.
        const uint16_t picture[8] = {uint16_t(c.key), 0x07E0,          0x001F, uint16_t(c.key),
                                     0xFFFF,          uint16_t(c.key), 0x1234, 0x0841};
        memcpy(p, picture, sizeof picture);
        // This background occurs nowhere in the picture, so a pixel that was skipped can be told
        // from one that was drawn.
        yX11::FillRectangle(0, 0, 64, 32, 0x39E7);
        yX11::PutImageKeyed(&image, 0, 0, 4, 2, 5, 6, c.key);
        yX11::XSync(yX11::GetDisplay(), False);
        for (int i = 0; i < 8; ++i) {
            // Keyed pixels must still show the background. For example, index 5 is column 1 of row
            // 1 and is read at (6, 7).
            uint32_t want = picture[i] == c.key ? 0x39E7 : picture[i];
            EXPECT_EQ(want, yX11::ReadScreenPixel(5 + i % 4, 6 + i / 4)) << i << " key " << c.key;
        }
        EXPECT_EQ(0, memcmp(p, picture, sizeof picture)) << "the image is restored";
    }
    yX11::DestroyImage(&image);
}

TEST(X11MessageBox, AnsweredByKeys)
{
    // This test opens no window of its own: the message box has to work from the display name
    // alone.
    yTestXServer server;
    ASSERT_TRUE(server.Start(800, 600, 24));
    yX11::SetDisplayName(server.Name());
    // The result is the index of the chosen button. Escape picks the last button, which is 0 when
    // there is only one. Tab wraps around, so two Tabs return to the first button, while Right
    // stops at the last one and Left goes back.
    struct Case {
        const char* button2;
        std::vector<KeySym> keys;
        int want;
    } cases[] = {
        {nullptr, {XK_Return}, 0},
        {nullptr, {XK_Escape}, 0},
        {nullptr, {XK_KP_Enter}, 0},
        {"No", {XK_Return}, 0},
        {"No", {XK_Escape}, 1},
        {"No", {XK_Tab, XK_Return}, 1},
        {"No", {XK_Right, XK_Right, XK_Return}, 1},
        {"No", {XK_Tab, XK_Tab, XK_Return}, 0},
        {"No", {XK_Right, XK_Left, XK_Return}, 0},
    };
    for (const Case& c : cases) {
        // A new helper for each case, in place before the box opens and blocks.
        yBoxAnswer answer(server.Name(), "Error", c.keys);
        EXPECT_EQ(c.want, yX11::ShowMessageBox("Error", "first line\nsecond line\n",
                                               c.button2 ? "Yes" : "OK", c.button2));
        EXPECT_TRUE(answer.Found());
    }
    yX11::SetDisplayName(":32767");
    // Without a display no box can be shown, and -1 can not be mistaken for a button.
    EXPECT_EQ(-1, yX11::ShowMessageBox("Error", "x", "OK", nullptr));
}

}  // namespace
